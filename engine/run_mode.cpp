#include "engine/run_mode.h"

#include "common/texts.h"
#include "engine/ascii.h"

namespace installer::engine {

RunMode ReadRunMode(platform::System& system) {
    return LowerAscii(system.FirstArgument()) == texts::kUninstallArgument ? RunMode::Uninstall
                                                                           : RunMode::Install;
}

} // namespace installer::engine
