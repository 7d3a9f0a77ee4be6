#include "check/options.h"

#include "check/text_1252.h"

#include <map>
#include <string>

namespace installer::check {

const char* const kUsage =
    "usage: zandorik-check [options] [PACKAGE_FOLDER]\n"
    "\n"
    "Runs the installer's engine over an in-memory Windows seeded from the package\n"
    "folder (default: the current folder) and reports the install and uninstall.\n"
    "\n"
    "  --json                   one JSON document instead of text\n"
    "  --source DIR             where the package lies          (C:\\Setup\\)\n"
    "  --windows DIR            the Windows folder              (C:\\WINDOWS)\n"
    "  --system DIR             the system folder               (C:\\WINDOWS\\system32)\n"
    "  --desktop DIR            shell folder \"Desktop\"          (C:\\Users\\Benutzer\\Desktop)\n"
    "  --programs DIR           shell folder \"Programs\"\n"
    "  --appdata DIR            shell folder \"AppData\"          "
    "(C:\\Users\\Benutzer\\AppData\\Roaming)\n"
    "  --install-path PATH      the path box's text             (the manifest's \"Pfad\")\n"
    "  --uninstall-program PATH the program the uninstall runs as (the installed Install.exe)\n"
    "  --overwrite yes|no       the answer to the overwrite question (yes)\n"
    "  --date YYYY-MM-DD        the day of the installation     (today)\n"
    "  --start-menu yes|no      the shortcut options            (yes)\n"
    "  --desktop-icon yes|no                                    (yes)\n"
    "  --quick-launch yes|no                                    (no)\n"
    "  --list-files             instead: what a seal covers, a line each: its kind\n"
    "                           (manifest, licence, file, program, missing), a tab, its\n"
    "                           path in the package folder\n"
    "  --verify                 instead: whether every file matches the seal of the\n"
    "                           package's Install.exe (with --json as JSON)\n"
    "  --help                   this text\n"
    "\n"
    "Exit status: 0 no findings, 1 findings, 2 the package cannot be read or an option is "
    "wrong.\n"
    "With --verify: 0 every sealed file matches, 1 a file changed or is missing, 2 no seal,\n"
    "a seal that does not parse, or a package that cannot be read.\n";

namespace {

std::string Windows1252(const std::string& name, const std::string& value) {
    auto converted = Utf8To1252(value);
    if (!converted) {
        throw UsageError("the value of " + name + " has no Windows-1252 spelling: " + value);
    }
    return *converted;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A full path of the in-memory Windows: a drive letter, a colon and a backslash.
std::string WindowsPath(const std::string& name, const std::string& value) {
    std::string path = Windows1252(name, value);
    if (path.size() < 3 || !IsLetter(path[0]) || path[1] != ':' || path[2] != '\\') {
        throw UsageError(name + " needs a full Windows path such as C:\\Folder, not \"" + value +
                         "\"");
    }
    return path;
}

// Folder values are kept without a trailing backslash, as Windows reports them.
std::string Folder(const std::string& name, const std::string& value) {
    std::string path = WindowsPath(name, value);
    while (path.size() > 3 && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

platform::Date DateOf(const std::string& name, const std::string& value) {
    const auto digits = [&](std::size_t at, std::size_t count) {
        int number = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (value[i] < '0' || value[i] > '9') {
                throw UsageError(name + " takes a date YYYY-MM-DD, not \"" + value + "\"");
            }
            number = number * 10 + (value[i] - '0');
        }
        return number;
    };
    if (value.size() != 10 || value[4] != '-' || value[7] != '-') {
        throw UsageError(name + " takes a date YYYY-MM-DD, not \"" + value + "\"");
    }
    const platform::Date date{digits(0, 4), digits(5, 2), digits(8, 2)};
    if (date.month < 1 || date.month > 12 || date.day < 1) {
        throw UsageError(name + " takes a date YYYY-MM-DD, not \"" + value + "\"");
    }
    // The entry would name a day that never comes: refuse it as plainly as a typo.
    const int last = DaysInMonth(date.year, date.month);
    if (date.day > last) {
        throw UsageError(name + " takes a day of the calendar: " + value.substr(0, 7) + " has " +
                         std::to_string(last) + " days, not " + std::to_string(date.day));
    }
    return date;
}

bool YesNo(const std::string& name, const std::string& value) {
    if (value == "yes") {
        return true;
    }
    if (value == "no") {
        return false;
    }
    throw UsageError(name + " takes yes or no, not \"" + value + "\"");
}

} // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool folderGiven = false;
    using Setter = void (*)(Options&, const std::string&, const std::string&);
    const std::map<std::string, Setter> valued = {
        {"--source",
         [](Options& o, const std::string& n, const std::string& v) {
             o.sourceFolder = Folder(n, v);
             if (o.sourceFolder.back() != '\\') {
                 o.sourceFolder += '\\';
             }
         }},
        {"--windows", [](Options& o, const std::string& n,
                         const std::string& v) { o.windowsFolder = Folder(n, v); }},
        {"--system", [](Options& o, const std::string& n,
                        const std::string& v) { o.systemFolder = Folder(n, v); }},
        {"--desktop",
         [](Options& o, const std::string& n, const std::string& v) { o.desktop = Folder(n, v); }},
        {"--programs",
         [](Options& o, const std::string& n, const std::string& v) { o.programs = Folder(n, v); }},
        {"--appdata",
         [](Options& o, const std::string& n, const std::string& v) { o.appData = Folder(n, v); }},
        // The path box takes any text; the engine decides what becomes of it.
        {"--install-path", [](Options& o, const std::string& n,
                              const std::string& v) { o.installPath = Windows1252(n, v); }},
        {"--uninstall-program",
         [](Options& o, const std::string& n, const std::string& v) {
             o.uninstallProgram = WindowsPath(n, v);
         }},
        {"--overwrite",
         [](Options& o, const std::string& n, const std::string& v) { o.overwrite = YesNo(n, v); }},
        {"--date",
         [](Options& o, const std::string& n, const std::string& v) { o.date = DateOf(n, v); }},
        {"--start-menu", [](Options& o, const std::string& n,
                            const std::string& v) { o.shortcuts.startMenu = YesNo(n, v); }},
        {"--desktop-icon", [](Options& o, const std::string& n,
                              const std::string& v) { o.shortcuts.desktop = YesNo(n, v); }},
        {"--quick-launch", [](Options& o, const std::string& n,
                              const std::string& v) { o.shortcuts.quickLaunch = YesNo(n, v); }},
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json") {
            options.json = true;
        } else if (argument == "--list-files") {
            options.listFiles = true;
        } else if (argument == "--verify") {
            options.verify = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument.starts_with("--")) {
            const auto equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            const auto setter = valued.find(name);
            if (setter == valued.end()) {
                throw UsageError("unknown option " + name);
            }
            std::string value;
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                throw UsageError(name + " needs a value");
            }
            setter->second(options, name, value);
        } else if (!folderGiven) {
            options.packageFolder = argument;
            folderGiven = true;
        } else {
            throw UsageError("more than one package folder: " + argument);
        }
    }
    if (options.listFiles && options.verify) {
        throw UsageError("--list-files and --verify exclude each other");
    }
    return options;
}

} // namespace installer::check
