// Started by the contract suite with chosen command lines: writes the program path
// and the first argument its platform reports, one per line, into the file named by
// ZANDORIK_PROBE_OUTPUT.

#include "platform/win32/win32_system.h"

#include <cstdlib>
#include <fstream>

int main() {
    const char* output = std::getenv("ZANDORIK_PROBE_OUTPUT");
    if (!output) {
        return 2;
    }
    installer::platform::win32::Win32System system;
    std::ofstream file(output, std::ios::binary);
    file << system.ProgramPath() << '\n' << system.FirstArgument();
    return file.good() ? 0 : 1;
}
