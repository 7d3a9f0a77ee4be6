#include "check/tests/package_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

namespace installer::check::testing {
namespace {

std::set<std::string> Codes(const Report& report) {
    std::set<std::string> codes;
    for (const Finding& finding : report.findings) {
        codes.insert(finding.code);
    }
    return codes;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

void EditManifest(Files& files, std::string_view from, std::string_view to) {
    files["Install.ini"] = Replaced(files["Install.ini"], from, to);
}

void AddFiles(Files& files, std::string_view lines) {
    EditManifest(files, "ea={windir}\r\n", std::string("ea={windir}\r\n") + std::string(lines));
}

TEST(Findings, TheSamplePackageIsClean) {
    const Report report = Check(SamplePackage());
    EXPECT_TRUE(report.findings.empty()) << report.findings.front().code;

    EXPECT_EQ(report.product.productLine, "Zandorik (Version 2001)");
    EXPECT_EQ(report.product.copyrightLine, "Copyright \xA9 2001 Zandorik Software");
    EXPECT_TRUE(report.licence.found);
    EXPECT_TRUE(report.licence.boxTakes);
    ASSERT_EQ(report.install.files.size(), 5u);
    for (const FileResult& file : report.install.files) {
        EXPECT_EQ(file.result, "copied") << file.key;
    }
    EXPECT_EQ(report.install.files[4].target, "C:\\WINDOWS\\Zandorik_Uninstall.bat");
    ASSERT_EQ(report.install.shortcuts.size(), 2u);
    EXPECT_EQ(report.install.shortcuts[1].options, std::vector<std::string>{"desktop"});
    EXPECT_TRUE(report.install.shortcuts[1].written);
    EXPECT_EQ(report.install.entryPath, "C:\\Programme\\Zandorik\\");
    // The uninstall sets only itself aside, and so keeps its folder, which the batch
    // file removes and the next restart would; the farewell is the only box.
    EXPECT_TRUE(report.uninstall.entryGone);
    EXPECT_FALSE(report.uninstall.folderGone);
    ASSERT_EQ(report.uninstall.boxes.size(), 1u);
    EXPECT_EQ(report.uninstall.atRestart,
              (std::vector<std::string>{"C:\\Programme\\Zandorik\\Install.exe.1.tmp",
                                        "C:\\Programme\\Zandorik\\"}));
    ASSERT_EQ(report.uninstall.kept.size(), 1u);
    EXPECT_EQ(report.uninstall.kept[0].why, "at-restart");
}

struct FindingCase {
    const char* name;
    std::function<void(Files&)> change;
    std::set<std::string> codes;
};

TEST(Findings, EachFlawGivesItsFindingAndNoOther) {
    const FindingCase cases[] = {
        {"entry after a gap",
         [](Files& f) { AddFiles(f, "g=Extra.txt\r\n"); },
         {"unreached-entry"}},
        {"shortcut after a gap",
         [](Files& f) { f["Install.ini"] += "da=Zandorik.exe\r\ndb=Z\r\n"; },
         {"unreached-entry"}},
        {"token glued onto the name",
         [](Files& f) {
             AddFiles(f, "f=Daten.txt\r\nfa=daten\r\n");
             f["Daten.txt"] = "data";
         },
         {"glued-token"}},
        {"icon that nothing installs",
         [](Files& f) { EditManifest(f, "Symbol=Zandorik.exe", "Symbol=Zandorik.ico"); },
         {"icon-not-installed"}},
        {"missing source file",
         [](Files& f) { AddFiles(f, "f=Fehlt.txt\r\n"); },
         {"missing-source"}},
        {"folder two levels deep",
         [](Files& f) {
             AddFiles(f, "f=Tief.txt\r\nfa=eins\\zwei\\\r\n");
             f["Tief.txt"] = "deep";
         },
         {"copy-failed"}},
        {"manifest not copied",
         [](Files& f) {
             EditManifest(f, "a=Install.ini\r\naa={installdir}\r\n", "a=Lizenz.txt\r\naa=\r\n");
         },
         {"manifest-not-copied"}},
        {"manifest copied last",
         [](Files& f) {
             EditManifest(f, "a=Install.ini\r\naa={installdir}\r\n", "a=Lizenz.txt\r\naa=\r\n");
             AddFiles(f, "f=Install.ini\r\nfa={installdir}\r\n");
         },
         {"manifest-not-first"}},
        {"manifest first, but to another folder",
         [](Files& f) {
             EditManifest(f, "aa={installdir}", "aa={windir}");
             AddFiles(f, "f=Install.ini\r\nfa={installdir}\r\n");
         },
         {"manifest-not-first", "left-behind"}}, // the other copy has a kept name
        {"no uninstall batch file",
         [](Files& f) { EditManifest(f, "e=Zandorik_Uninstall.bat\r\nea={windir}\r\n", ""); },
         {"no-uninstall-batch"}},
        {"batch file with a fixed folder",
         [](Files& f) {
             f["Zandorik_Uninstall.bat"] = "C:\\PROGRAMME\\Zandorik\\Install.exe -uninstall\r\n";
         },
         {"batch-fixed-folder"}},
        {"batch file that installs again",
         [](Files& f) { f["Zandorik_Uninstall.bat"] = "\"%Pfad%Install.exe\"\r\n"; },
         {"batch-without-uninstall"}},
        {"program not installed",
         [](Files& f) {
             EditManifest(
                 f, "d=Install.exe\r\nda={installdir}\r\ne=Zandorik_Uninstall.bat\r\nea={windir}",
                 "d=Zandorik_Uninstall.bat\r\nda={windir}");
         },
         {"program-not-installed"}},
        {"shortcut to a file nobody installs",
         [](Files& f) {
             f["Install.ini"] += "ca=Handbuch.pdf\r\ncb=Handbuch\r\ncd={startmenu}\r\n";
         },
         {"shortcut-target-missing"}},
        {"two entries, one target",
         [](Files& f) { AddFiles(f, "f=LIESMICH.TXT\r\nfa={installdir}\r\n"); },
         {"same-target"}},
        {"two shortcuts, one file",
         [](Files& f) { f["Install.ini"] += "ca=Liesmich.txt\r\ncb=Liesmich\r\ncd={desktop}\r\n"; },
         {"same-target"}},
        {"value beyond 1023 characters",
         [](Files& f) {
             EditManifest(f, "Name=Zandorik", "Name=Zandorik" + std::string(1100, 'x'));
         },
         {"value-cut"}},
        {"misspelt product key",
         [](Files& f) { EditManifest(f, "Copyrigth=", "Copyright="); },
         {"misspelt-key"}},
        {"UTF-8 manifest",
         [](Files& f) { EditManifest(f, "Copyright \xA9", "Copyright \xC2\xA9"); },
         {"not-windows-1252"}},
        {"UTF-8 licence",
         [](Files& f) { f["Lizenz.txt"] = "Lizenzvertrag f\xC3\xBCr Zandorik\r\n"; },
         {"not-windows-1252"}},
        {"licence the box cannot take",
         [](Files& f) { f["Lizenz.txt"] = std::string("Lizenz\0vertrag\r\n", 16); },
         {"licence-too-large"}},
        {"no licence", [](Files& f) { f.erase("Lizenz.txt"); }, {"licence-missing"}},
        {"file kept by its name in a subfolder",
         [](Files& f) {
             AddFiles(f, "f=AUninstall.bat\r\nfa=Daten\\\r\n");
             f["AUninstall.bat"] = "rem";
         },
         {"left-behind"}},
        {"file kept by its name",
         [](Files& f) {
             AddFiles(f, "f=AUninstall.bat\r\nfa={installdir}\r\n");
             f["AUninstall.bat"] = "rem";
         },
         {"left-behind"}},
        {"name without a Windows-1252 spelling",
         [](Files& f) { f["\xD0\x96urnal.txt"] = "x"; }, // Cyrillic Zhe
         {"host-name"}},
        {"name that is no UTF-8", [](Files& f) { f["\xFF.txt"] = "x"; }, {"host-name"}},
    };
    for (const FindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Files files = SamplePackage();
        c.change(files);
        const Report report = Check(files);
        EXPECT_EQ(Codes(report), c.codes);
        for (const Finding& finding : report.findings) {
            EXPECT_FALSE(finding.message.empty());
            EXPECT_FALSE(finding.advice.empty());
        }
    }
}

TEST(Findings, NameTheKeyTheyConcern) {
    Files files = SamplePackage();
    AddFiles(files, "f=Daten.txt\r\nfa=data\r\n");
    EditManifest(files, "Copyrigth=", "Copyright=");
    files["Daten.txt"] = "data";
    const Report report = Check(files);
    std::set<std::tuple<std::string, std::string, std::string>> where;
    for (const Finding& finding : report.findings) {
        where.emplace(finding.code, finding.section, finding.key);
    }
    EXPECT_EQ(where, (std::set<std::tuple<std::string, std::string, std::string>>{
                         {"misspelt-key", "Produktinformationen", "Copyright"},
                         {"glued-token", "Installationsdateien", "fa"},
                     }));
    Files gap = SamplePackage();
    AddFiles(gap, "h=Extra.txt\r\n");
    const Report gapReport = Check(gap);
    ASSERT_EQ(gapReport.findings.size(), 1u);
    EXPECT_EQ(gapReport.findings[0].key, "h");
    EXPECT_EQ(gapReport.findings[0].section, "Installationsdateien");

    Files last = SamplePackage();
    EditManifest(last, "a=Install.ini\r\naa={installdir}\r\n", "a=Lizenz.txt\r\naa=\r\n");
    AddFiles(last, "f=Install.ini\r\nfa={installdir}\r\n");
    const Report lastReport = Check(last);
    ASSERT_EQ(lastReport.findings.size(), 1u);
    EXPECT_EQ(lastReport.findings[0].key, "f");
    EXPECT_EQ(lastReport.findings[0].advice, "list Install.ini first");
}

} // namespace
} // namespace installer::check::testing
