#include "engine/licence.h"
#include "engine/startup.h"
#include "engine_fixture.h"

#include "common/error.h"

namespace installer::testing {
namespace {

TEST(LicenceText, EveryLineBreakBecomesCarriageReturnAndLineFeed) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"eine Zeile", "eine Zeile"},
        {"a\r\nb", "a\r\nb"},
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"\n\nEnde\r", "\r\n\r\nEnde\r\n"},
        {"Gr\xFC\xDF"
         "e \xA9\x80",
         "Gr\xFC\xDF"
         "e \xA9\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(engine::NormaliseLineBreaks(c.given), c.shown);
    }
}

TEST_F(EngineTest, TheLicenceFileLiesBesideTheProgramAndIsNamedByTheManifest) {
    os.SetProgramPath("C:\\Setup\\Install.exe");
    os.PutFile("C:\\Setup\\Lizenz.txt", "Standard\n");
    os.PutFile("C:\\Setup\\Texte\\Vertrag.txt", "Vertrag\r\nZeile 2");
    engine::StartUp(state);
    EXPECT_EQ(engine::LoadLicenceText(state), "Standard\r\n");

    os.PutFile("C:\\Setup\\Install.ini", "[Produktinformationen]\r\nLizenz=Texte\\Vertrag.txt\r\n");
    engine::StartUp(state);
    EXPECT_EQ(engine::LicenceFilePath(state), "C:\\Setup\\Texte\\Vertrag.txt");
    EXPECT_EQ(engine::LoadLicenceText(state), "Vertrag\r\nZeile 2");
}

TEST_F(EngineTest, AMissingLicenceFileRaisesTheGermanErrorWithItsPath) {
    os.SetProgramPath("C:\\Setup\\Install.exe");
    os.PutFile("C:\\Setup\\Install.ini", "[Produktinformationen]\r\nLizenz=Fehlt.txt\r\n");
    os.PutFolder("C:\\Setup\\Ordner.txt");
    engine::StartUp(state);
    try {
        engine::LoadLicenceText(state);
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Datei C:\\Setup\\Fehlt.txt kann nicht ge\xF6"
                                "ffnet werden");
    }
    // A folder of that name cannot be opened as a file either.
    os.PutFile("C:\\Setup\\Install.ini", "[Produktinformationen]\r\nLizenz=Ordner.txt\r\n");
    EXPECT_THROW(engine::LoadLicenceText(state), Error);
}

} // namespace
} // namespace installer::testing
