#include "check/output.h"
#include "check/text_1252.h"

#include <cstdio>

namespace installer::check {

namespace {

// A small writer for one document: values are written in order, commas and
// indentation follow from the nesting.
class Json {
public:
    void Open(char bracket) {
        Comma();
        out_ += bracket;
        first_ = true;
        ++depth_;
    }
    void Close(char bracket) {
        --depth_;
        if (!first_) {
            NewLine();
        }
        out_ += bracket;
        first_ = false;
    }
    void Key(std::string_view name) {
        Comma();
        String(name);
        out_ += ": ";
        afterKey_ = true;
    }
    // Texts are Windows-1252 and written as UTF-8.
    void Text(std::string_view text) {
        Comma();
        String(Utf8From1252(text));
    }
    void Number(std::size_t value) {
        Comma();
        out_ += std::to_string(value);
    }
    void Bool(bool value) {
        Comma();
        out_ += value ? "true" : "false";
    }
    void Null() {
        Comma();
        out_ += "null";
    }
    std::string Take() { return std::move(out_) + '\n'; }

private:
    void NewLine() {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }
    void Comma() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_) {
            out_ += ',';
        }
        if (depth_ > 0) {
            NewLine();
        }
        first_ = false;
    }
    void String(std::string_view utf8) {
        out_ += '"';
        for (const char c : utf8) {
            switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out_ += escape;
                } else {
                    out_ += c;
                }
            }
        }
        out_ += '"';
    }

    std::string out_;
    int depth_ = 0;
    bool first_ = true;
    bool afterKey_ = false;
};

void Field(Json& json, std::string_view name, std::string_view text) {
    json.Key(name);
    json.Text(text);
}

void Boxes(Json& json, const std::vector<Box>& boxes) {
    json.Key("boxes");
    json.Open('[');
    for (const Box& box : boxes) {
        json.Open('{');
        Field(json, "kind", box.kind);
        Field(json, "text", box.text);
        if (!box.answer.empty()) {
            Field(json, "answer", box.answer);
        }
        json.Close('}');
    }
    json.Close(']');
}

void Paths(Json& json, std::string_view name, const std::vector<std::string>& paths) {
    json.Key(name);
    json.Open('[');
    for (const std::string& path : paths) {
        json.Text(path);
    }
    json.Close(']');
}

void Install(Json& json, const Report::Install& install) {
    json.Key("install");
    json.Open('{');
    Field(json, "path", install.path);
    Boxes(json, install.boxes);
    Paths(json, "foldersCreated", install.foldersCreated);
    json.Key("files");
    json.Open('[');
    for (const FileResult& file : install.files) {
        json.Open('{');
        Field(json, "key", file.key);
        Field(json, "source", file.source);
        Field(json, "target", file.target);
        Field(json, "result", file.result);
        json.Key("size");
        file.size ? json.Number(*file.size) : json.Null();
        json.Close('}');
    }
    json.Close(']');
    json.Key("shortcuts");
    json.Open('[');
    for (const ShortcutResult& shortcut : install.shortcuts) {
        json.Open('{');
        Field(json, "key", shortcut.key);
        Field(json, "link", shortcut.link);
        Field(json, "target", shortcut.target);
        Field(json, "workingFolder", shortcut.workingFolder);
        Paths(json, "options", shortcut.options);
        json.Key("written");
        json.Bool(shortcut.written);
        json.Close('}');
    }
    json.Close(']');
    json.Key("registry");
    json.Open('{');
    Field(json, "key", install.entryKey);
    Field(json, "DisplayName", install.displayName);
    Field(json, "UninstallString", install.uninstallString);
    Field(json, "Pfad", install.entryPath);
    for (const auto& value : install.otherEntryValues) {
        if (value.number) {
            json.Key(value.name);
            json.Number(*value.number);
        } else {
            Field(json, value.name, value.text);
        }
    }
    json.Close('}');
    json.Close('}');
}

void Uninstall(Json& json, const Report::Uninstall& uninstall) {
    json.Key("uninstall");
    json.Open('{');
    Field(json, "program", uninstall.program);
    Field(json, "manifest", uninstall.manifest);
    json.Key("manifestFound");
    json.Bool(uninstall.manifestFound);
    Boxes(json, uninstall.boxes);
    Paths(json, "deleted", uninstall.deleted);
    Paths(json, "failed", uninstall.failed);
    Paths(json, "atRestart", uninstall.atRestart);
    json.Key("kept");
    json.Open('[');
    for (const Kept& kept : uninstall.kept) {
        json.Open('{');
        Field(json, "path", kept.path);
        Field(json, "why", kept.why);
        json.Close('}');
    }
    json.Close(']');
    json.Key("entryGone");
    json.Bool(uninstall.entryGone);
    json.Key("folderGone");
    json.Bool(uninstall.folderGone);
    json.Close('}');
}

} // namespace

std::string JsonReport(const Report& report) {
    Json json;
    json.Open('{');
    json.Key("seed");
    json.Open('{');
    Field(json, "sourceFolder", report.seed.sourceFolder);
    json.Key("packageFiles");
    json.Number(report.seed.packageFiles);
    Field(json, "windowsFolder", report.seed.windowsFolder);
    Field(json, "systemFolder", report.seed.systemFolder);
    Field(json, "desktopFolder", report.seed.desktopFolder);
    Field(json, "startMenuFolder", report.seed.startMenuFolder);
    Field(json, "quickLaunchFolder", report.seed.quickLaunchFolder);
    json.Close('}');

    json.Key("product");
    json.Open('{');
    Field(json, "productLine", report.product.productLine);
    Field(json, "copyrightLine", report.product.copyrightLine);
    Field(json, "defaultPath", report.product.defaultPath);
    json.Close('}');

    json.Key("licence");
    json.Open('{');
    Field(json, "path", report.licence.path);
    json.Key("found");
    json.Bool(report.licence.found);
    json.Key("size");
    json.Number(report.licence.size);
    json.Key("boxTakes");
    json.Bool(report.licence.boxTakes);
    json.Close('}');

    Install(json, report.install);
    Uninstall(json, report.uninstall);

    json.Key("findings");
    json.Open('[');
    for (const Finding& finding : report.findings) {
        json.Open('{');
        Field(json, "code", finding.code);
        Field(json, "section", finding.section);
        Field(json, "key", finding.key);
        Field(json, "message", finding.message);
        Field(json, "advice", finding.advice);
        json.Close('}');
    }
    json.Close(']');
    Field(json, "summary", Summary(report));
    json.Close('}');
    return json.Take();
}

} // namespace installer::check
