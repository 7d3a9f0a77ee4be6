#include "check/output.h"
#include "check/text_1252.h"

#include <algorithm>

namespace installer::check {

namespace {

// Windows-1252 to UTF-8; each line break of a box ("\n\r", or a lone one) starts an
// indented line.
std::string Shown(std::string_view text, std::string_view indent = "") {
    std::string out;
    bool lineStart = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            if (i + 1 < text.size() && text[i] == '\n' && text[i + 1] == '\r') {
                ++i;
            }
            out += '\n';
            lineStart = true;
        } else {
            if (lineStart) {
                out += indent; // empty lines stay empty
                lineStart = false;
            }
            out += Utf8From1252(text.substr(i, 1));
        }
    }
    return out;
}

class Text {
public:
    void Heading(std::string_view title) {
        if (!out_.empty()) {
            out_ += '\n';
        }
        out_ += title;
        out_ += '\n';
    }
    void Line(std::string_view text, int depth = 1) {
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        out_ += text;
        out_ += '\n';
    }
    void Field(std::string_view name, std::string_view value) {
        std::string line(name);
        line.resize(std::max<std::size_t>(line.size() + 1, 18), ' ');
        Line(line + Shown(value));
    }
    void Boxes(const std::vector<Box>& boxes) {
        Line("boxes:");
        if (boxes.empty()) {
            Line("none", 2);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& box = boxes[i];
            std::string head = std::to_string(i + 1) + ". " + box.kind;
            if (!box.answer.empty()) {
                head += " (answered " + box.answer + ")";
            }
            Line(head + ": " + Shown(box.text, "         "), 2);
        }
    }
    void List(std::string_view title, const std::vector<std::string>& paths) {
        Line(std::string(title) + ":");
        if (paths.empty()) {
            Line("none", 2);
        }
        for (const std::string& path : paths) {
            Line(Shown(path), 2);
        }
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

std::string YesNo(bool value, std::string_view yes, std::string_view no) {
    return std::string(value ? yes : no);
}

std::string WhyText(std::string_view why) {
    if (why == "program") {
        return "the running program: deleted at the next restart";
    }
    if (why == "failed") {
        return "its deletion failed";
    }
    if (why == "not-empty") {
        return "not empty";
    }
    if (why == "at-restart") {
        return "deleted at the next restart";
    }
    if (why == "skipped") {
        return "listed, but kept by its name";
    }
    return "not listed in the installed manifest";
}

void Install(Text& text, const Report& report) {
    const Report::Install& install = report.install;
    text.Heading("Install into " + Shown(install.path));
    text.Boxes(install.boxes);
    text.List("folders created", install.foldersCreated);
    text.Line("files:");
    if (install.files.empty()) {
        text.Line("none", 2);
    }
    for (const FileResult& file : install.files) {
        std::string result = file.result;
        if (file.size) {
            result += ", " + std::to_string(*file.size) + " bytes";
        }
        text.Line(
            file.key + "  " + Shown(file.source) + " -> " + Shown(file.target) + "  " + result, 2);
    }
    text.Line("shortcuts:");
    if (install.shortcuts.empty()) {
        text.Line("none", 2);
    }
    for (const ShortcutResult& shortcut : install.shortcuts) {
        std::string options;
        for (const std::string& option : shortcut.options) {
            options += (options.empty() ? "" : ", ") + option;
        }
        text.Line(shortcut.key + "  " + Shown(shortcut.link) + " -> " + Shown(shortcut.target) +
                      "  " + YesNo(shortcut.written, "written", "skipped"),
                  2);
        text.Line("working folder " + Shown(shortcut.workingFolder) +
                      "; option: " + (options.empty() ? "none" : options),
                  5);
    }
    text.Line("registry entry " + Shown(install.entryKey) + ":");
    text.Line("DisplayName      " + Shown(install.displayName), 2);
    text.Line("UninstallString  " + Shown(install.uninstallString), 2);
    text.Line("Pfad             " + Shown(install.entryPath), 2);
    for (const auto& value : install.otherEntryValues) {
        std::string name = value.name;
        name.resize(std::max<std::size_t>(name.size() + 1, 17), ' ');
        text.Line(name + (value.number ? std::to_string(*value.number) : Shown(value.text)), 2);
    }
}

void Uninstall(Text& text, const Report& report) {
    const Report::Uninstall& uninstall = report.uninstall;
    text.Heading("Uninstall as " + Shown(uninstall.program) + " -uninstall");
    text.Field("manifest", uninstall.manifest + (uninstall.manifestFound ? "" : " (missing)"));
    text.Boxes(uninstall.boxes);
    text.List("deleted", uninstall.deleted);
    text.List("could not delete", uninstall.failed);
    text.List("deleted at the next restart", uninstall.atRestart);
    text.Line("kept:");
    if (uninstall.kept.empty()) {
        text.Line("none", 2);
    }
    for (const Kept& kept : uninstall.kept) {
        text.Line(Shown(kept.path) + "  (" + WhyText(kept.why) + ")", 2);
    }
    text.Field("registry entry", YesNo(uninstall.entryGone, "gone", "still there"));
    text.Field("installation folder", YesNo(uninstall.folderGone, "gone", "still there"));
}

} // namespace

std::string Summary(const Report& report) {
    const std::size_t count = report.findings.size();
    return count == 0   ? "no findings"
           : count == 1 ? "1 finding"
                        : std::to_string(count) + " findings";
}

std::string TextReport(const Report& report) {
    Text text;
    text.Heading("Package");
    text.Field("source folder", report.seed.sourceFolder + " (" +
                                    std::to_string(report.seed.packageFiles) + " files)");
    text.Field("Windows folder", report.seed.windowsFolder);
    text.Field("system folder", report.seed.systemFolder);
    text.Field("desktop", report.seed.desktopFolder);
    text.Field("start menu", report.seed.startMenuFolder);
    text.Field("quick launch", report.seed.quickLaunchFolder);

    text.Heading("Product");
    text.Field("product line", report.product.productLine);
    text.Field("copyright line", report.product.copyrightLine);
    text.Field("default path", report.product.defaultPath);
    const Report::Licence& licence = report.licence;
    text.Field("licence",
               licence.path + (licence.found ? ", " + std::to_string(licence.size) + " bytes, " +
                                                   YesNo(licence.boxTakes, "the box takes it",
                                                         "the box cannot take it")
                                             : ", missing"));

    Install(text, report);
    Uninstall(text, report);

    text.Heading("Findings");
    if (report.findings.empty()) {
        text.Line("none");
    }
    for (const Finding& finding : report.findings) {
        std::string where = finding.code;
        if (!finding.key.empty()) {
            where += " [" + Shown(finding.section) + "] " + Shown(finding.key);
        } else if (!finding.section.empty()) {
            where += " [" + Shown(finding.section) + "]";
        }
        text.Line(where + ": " + Shown(finding.message));
        text.Line("-> " + Shown(finding.advice), 2);
    }
    std::string out = text.Take();
    out += '\n' + Summary(report) + '\n';
    return out;
}

} // namespace installer::check
