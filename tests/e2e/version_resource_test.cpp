// The version every program handed out reports to Windows (its Properties page, an
// inventory tool, a package maker's support desk): the project's VERSION, read back
// through the system's own version API.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace installer::e2e {
namespace {

// Reads the version resource out of each listed executable and compares it with PROJECT_VERSION,
// once as packed numbers and once as strings. The list pairs a path fixed at build time with the
// name expected in OriginalFilename. VersionResource loads the whole resource into one buffer when
// constructed, and its readers look things up in that buffer, so the test asserts Present before
// it calls them.
struct Program {
    const char* path;
    const char* file_name;
};

std::vector<Program> ProgramsHandedOut() {
    std::vector<Program> programs = {{INSTALL_EXE, "Install.exe"},
                                     {CHECK_EXE, "zandorik-check.exe"}};
#ifdef SHIPPED_INSTALL_EXE
    // This entry expects the same file name as the first; the traced path tells the two apart when
    // a check fails.
    programs.push_back({SHIPPED_INSTALL_EXE, "Install.exe"});
#endif
    return programs;
}

// "1.2.3" as the resource's four numbers, the parts not given as 0.
std::vector<unsigned> FourNumbers(const std::string& version) {
    std::vector<unsigned> numbers;
    std::istringstream parts(version);
    for (std::string part; std::getline(parts, part, '.');) {
        // std::stoul throws on a part that does not begin with a number, which fails the test.
        numbers.push_back(static_cast<unsigned>(std::stoul(part)));
    }
    // "1.2.3" becomes {1, 2, 3, 0}; a fifth part would be cut off.
    numbers.resize(4, 0);
    return numbers;
}

class VersionResource {
public:
    explicit VersionResource(const char* path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
        if (size == 0) {
            return;
        }
        data_.resize(size);
        if (!GetFileVersionInfoA(path, 0, size, data_.data())) {
            // Without this the sized but unfilled buffer would count as present.
            data_.clear();
        }
    }

    bool Present() const { return !data_.empty(); }

    std::vector<unsigned> FixedFileVersion() const { return Fixed(false); }
    std::vector<unsigned> FixedProductVersion() const { return Fixed(true); }

    std::string Text(const char* name) const {
        void* value = nullptr;
        UINT length = 0;
        // The eight hex digits pick one language and code page table; strings stored only under
        // another come back as "(missing)".
        const std::string query = std::string("\\StringFileInfo\\040704E4\\") + name;
        if (!VerQueryValueA(data_.data(), query.c_str(), &value, &length) || length == 0) {
            return "(missing)";
        }
        return static_cast<const char*>(value);
    }

private:
    std::vector<unsigned> Fixed(bool product) const {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), "\\", &value, &length) ||
            length < sizeof(VS_FIXEDFILEINFO)) {
            // An empty list never equals the four expected numbers, so the comparison fails.
            return {};
        }
        const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
        const DWORD high = product ? info->dwProductVersionMS : info->dwFileVersionMS;
        const DWORD low = product ? info->dwProductVersionLS : info->dwFileVersionLS;
        return {HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low)};
    }

    std::vector<char> data_;
};

TEST(VersionResource, EveryProgramHandedOutCarriesTheProjectVersion) {
    const std::vector<unsigned> numbers = FourNumbers(PROJECT_VERSION);
    for (const Program& program : ProgramsHandedOut()) {
        SCOPED_TRACE(program.path);
        const VersionResource resource(program.path);
        // A failed ASSERT leaves the whole test, so later programs go unchecked.
        ASSERT_TRUE(resource.Present()) << "no version resource, error " << GetLastError();
        EXPECT_EQ(resource.FixedFileVersion(), numbers);
        EXPECT_EQ(resource.FixedProductVersion(), numbers);
        EXPECT_EQ(resource.Text("FileVersion"), PROJECT_VERSION);
        EXPECT_EQ(resource.Text("ProductVersion"), PROJECT_VERSION);
        EXPECT_EQ(resource.Text("OriginalFilename"), program.file_name);
    }
}

} // namespace
} // namespace installer::e2e
