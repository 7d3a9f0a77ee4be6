#include "check/package.h"

#include "check/host_text.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace installer::check {

namespace {

std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// The relative name in Windows-1252, or its shown spelling when a part has none.
HostName RelativeName(const std::filesystem::path& relative) {
    HostName whole{std::string(), std::string()};
    for (const auto& part : relative) {
        HostName name = NameOf(part);
        // Characters Windows does not allow in a name leave it without a spelling too.
        if (name.cp1252 && name.cp1252->find_first_of("\\/:*?\"<>|") != std::string::npos) {
            name.cp1252.reset();
        }
        if (!whole.shown.empty()) {
            whole.shown += '\\';
            if (whole.cp1252) {
                *whole.cp1252 += '\\';
            }
        }
        whole.shown += name.shown;
        if (whole.cp1252 && name.cp1252) {
            *whole.cp1252 += *name.cp1252;
        } else {
            whole.cp1252.reset();
        }
    }
    return whole;
}

std::string Describe(const std::filesystem::path& folder, const std::error_code& error) {
    const std::u8string name = folder.u8string();
    return "cannot read the package folder \"" + std::string(name.begin(), name.end()) +
           "\": " + error.message();
}

} // namespace

Package ReadPackage(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw PackageError(
            Describe(folder, error ? error : std::make_error_code(std::errc::not_a_directory)));
    }
    // Opened once on its own: a folder that cannot be listed must not pass for an
    // empty package.
    std::filesystem::directory_iterator probe(folder, error);
    if (error) {
        throw PackageError(Describe(folder, error));
    }
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) {
        throw PackageError(Describe(folder, error));
    }
    Package package;
    for (; it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            break;
        }
        const std::filesystem::path relative = it->path().lexically_relative(folder);
        const HostName name = RelativeName(relative);
        if (!name.cp1252) {
            package.problems.push_back({PackageProblem::Kind::NoSpelling, name.shown});
            it.disable_recursion_pending(); // nothing below it can be named either
            continue;
        }
        if (it->is_directory(error)) {
            continue;
        }
        const auto bytes = ReadBytes(it->path());
        if (!bytes) {
            package.problems.push_back({PackageProblem::Kind::Unreadable, name.shown});
            continue;
        }
        const std::u8string host = relative.generic_u8string();
        package.files.push_back({*name.cp1252, *bytes, std::string(host.begin(), host.end())});
    }
    if (error) {
        throw PackageError(Describe(folder, error));
    }
    std::ranges::sort(package.files, {}, &PackageFile::name);
    std::ranges::sort(package.problems, {}, &PackageProblem::name);
    return package;
}

} // namespace installer::check
