#include "check/options.h"
#include "check/output.h"
#include "check/tests/json_reader.h"
#include "check/tests/package_fixture.h"
#include "check/text_1252.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace installer::check::testing {
namespace {

TEST(BadInput, AFolderThatCannotBeReadIsAnErrorNotAnEmptyPackage) {
    ScratchFolder scratch;
    scratch.Write("file.txt", "x");
    EXPECT_THROW(ReadPackage(scratch.Path() / "missing"), PackageError);
    EXPECT_THROW(ReadPackage(scratch.Path() / "file.txt"), PackageError);
}

TEST(BadInput, StrangeManifestsGiveFindingsNotCrashes) {
    std::mt19937 random(12);
    std::string noise(4096, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    std::string huge =
        "[Produktinformationen]\r\nName=" + std::string(2 * 1024 * 1024, 'Z') + "\r\n";
    const std::pair<const char*, std::string> manifests[] = {
        {"random bytes", noise},
        {"2 MB", huge},
        {"empty", ""},
    };
    for (const auto& [name, manifest] : manifests) {
        SCOPED_TRACE(name);
        Files files = SamplePackage();
        files["Install.ini"] = manifest;
        const Report report = Check(files);
        // Nothing is listed, so nothing can be uninstalled: the package is not usable.
        EXPECT_FALSE(report.findings.empty());
        EXPECT_TRUE(report.install.files.empty());
        JsonReader::Read(JsonReport(report));
    }
}

TEST(Outputs, TextAndJsonSayTheSame) {
    Files files = SamplePackage();
    files["Install.ini"] = kSampleManifest + "ca=Handbuch.pdf\r\ncb=\xDC"
                                             "bersicht \"neu\"\r\ncd={startmenu}\r\n";
    files["Install.ini"].replace(files["Install.ini"].find("Copyrigth="), 10, "Copyright=");
    const Report report = Check(files);
    ASSERT_GE(report.findings.size(), 2u);
    const std::string text = TextReport(report);
    const JsonValue json = JsonReader::Read(JsonReport(report));

    const JsonArray& findings = json["findings"].Array();
    ASSERT_EQ(findings.size(), report.findings.size());
    for (const JsonValue& finding : findings) {
        EXPECT_NE(text.find(finding["code"].Text()), std::string::npos);
        EXPECT_NE(text.find(finding["message"].Text()), std::string::npos)
            << finding["message"].Text();
        EXPECT_NE(text.find(finding["advice"].Text()), std::string::npos);
    }
    EXPECT_TRUE(text.ends_with("\n" + json["summary"].Text() + "\n"));
    // Windows-1252 comes out as UTF-8 in both.
    const JsonArray& shortcuts = json["install"]["shortcuts"].Array();
    ASSERT_EQ(shortcuts.size(), 3u);
    EXPECT_EQ(shortcuts[2]["link"].Text(),
              "C:\\Users\\Benutzer\\AppData\\Roaming\\Microsoft\\Windows\\Start "
              "Menu\\Programs\\Zandorik\\\xC3\x9C"
              "bersicht \"neu\".lnk");
    EXPECT_NE(text.find("\xC3\x9C"
                        "bersicht \"neu\".lnk"),
              std::string::npos);
    const JsonArray& boxes = json["install"]["boxes"].Array();
    ASSERT_EQ(boxes.size(), report.install.boxes.size());
    EXPECT_EQ(boxes.back()["text"].Text(), Utf8From1252(report.install.boxes.back().text));
}

TEST(Options, WrongOnesAreUsageErrors) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--bogus"},
        {"--overwrite", "maybe"},
        {"--windows", "relative\\folder"},
        {"--install-path"},
        {"--desktop", "C:\\\xD0\x96"}, // no Windows-1252 spelling
        {"one", "two"},
        // Days that no calendar has, beside the shape errors.
        {"--date", "2026-02-31"},
        {"--date", "2026-02-29"},
        {"--date", "1900-02-29"},
        {"--date", "2026-04-31"},
        {"--date", "2026-13-01"},
        {"--date", "2026-01-00"},
    };
    for (const auto& arguments : wrong) {
        SCOPED_TRACE(arguments.front());
        EXPECT_THROW(ParseOptions(arguments), UsageError);
    }
    const Options options = ParseOptions({"--json", "--windows=D:\\WIN\\", "--overwrite", "no",
                                          "--install-path", "D:\\Spi\xC3\xA9le", "pkg"});
    EXPECT_TRUE(options.json);
    EXPECT_EQ(options.windowsFolder, "D:\\WIN");
    EXPECT_FALSE(options.overwrite);
    EXPECT_EQ(options.installPath, "D:\\Spi\xE9le");
    EXPECT_EQ(options.packageFolder, "pkg");
    // The last day of a month, leap days included, is a day like any other.
    for (const auto& [text, day] : {std::pair{"2024-02-29", 29}, std::pair{"2000-02-29", 29},
                                    std::pair{"2026-12-31", 31}, std::pair{"2026-04-30", 30}}) {
        SCOPED_TRACE(text);
        const auto date = ParseOptions({"--date", text, "pkg"}).date;
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->day, day);
    }
}

TEST(Options, ChangeTheWindowsTheRunsSee) {
    Files files = SamplePackage();
    files["Install.ini"] += "ca=Zandorik.exe\r\ncb=Schnell\r\ncd={quicklaunch}\r\n";
    Options options = ParseOptions({"--install-path", "D:\\Spiele\\Zandorik", "--quick-launch",
                                    "yes", "--desktop-icon", "no", "--overwrite", "no"});
    const Report report = Check(files, options);
    EXPECT_EQ(report.install.path, "D:\\Spiele\\Zandorik\\");
    EXPECT_EQ(report.install.entryPath, "D:\\Spiele\\Zandorik\\");
    EXPECT_FALSE(report.install.shortcuts[1].written); // the desktop
    EXPECT_TRUE(report.install.shortcuts[2].written);  // quick launch
    EXPECT_TRUE(report.findings.empty());
}

TEST(Windows1252, ConvertsBothWays) {
    const struct {
        char32_t codePoint;
        std::optional<char> byte;
    } cases[] = {
        {U'A', 'A'},      {0x20AC, '\x80'}, {0x0081, '\x81'},       {0x0178, '\x9F'},
        {0x00FC, '\xFC'}, {0x00FF, '\xFF'}, {0x0416, std::nullopt}, {0x1F600, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        EXPECT_EQ(CodePointTo1252(c.codePoint), c.byte);
        if (c.byte) {
            std::string utf8;
            AppendUtf8(utf8, c.codePoint);
            EXPECT_EQ(Utf8From1252(std::string(1, *c.byte)), utf8);
            EXPECT_EQ(Utf8To1252(utf8), std::string(1, *c.byte));
        }
    }
    // Not UTF-8: a lone continuation byte, an overlong slash, an encoded surrogate, a
    // sequence cut short.
    for (const char* bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82"}) {
        EXPECT_FALSE(DecodeUtf8(bad)) << bad;
    }
    EXPECT_FALSE(DecodeUtf16(u"\xD800x"));
    EXPECT_EQ(DecodeUtf16(u"\xD83D\xDE00"), U"\U0001F600");
}

} // namespace
} // namespace installer::check::testing
