// A sealed install's copies as the user sees them: each checked by the bytes it wrote,
// the run stopping at the first that differs with nothing after it left, and every box
// shown only once each copy before it is checked.

#include "common/error.h"
#include "engine/install_run.h"
#include "engine/seal.h"
#include "engine/seal_check.h"
#include "engine/startup.h"
#include "engine_fixture.h"
#include "platform/seal_area.h"
#include "tests/support/expected.h"
#include "tests/support/scripted_prompts.h"

#include <optional>
#include <string>
#include <vector>

namespace installer::testing {
namespace {

using platform::memory::MemorySystem;

constexpr const char* kSetup = "C:\\Setup\\";
constexpr const char* kData = "C:\\Programme\\Zandorik\\daten\\";

// Four files: two into the installation folder, two into a folder the third one makes
// (the folder token's case as the token rules give it).
struct File {
    const char* name;
    const char* target;
};
constexpr File kFiles[] = {
    {"Eins.dat", "C:\\Programme\\Zandorik\\Eins.dat"},
    {"Zwei.dat", "C:\\Programme\\Zandorik\\Zwei.dat"},
    {"Drei.dat", "C:\\Programme\\Zandorik\\daten\\Drei.dat"},
    {"Vier.dat", "C:\\Programme\\Zandorik\\daten\\Vier.dat"},
};
constexpr std::size_t kCount = std::size(kFiles);

std::string Sealed(std::size_t i) {
    return std::string("sealed bytes of ") + kFiles[i].name;
}

struct SealedRun {
    SealedRun() {
        os.PutFolder("C:\\Programme\\Zandorik");
        os.PutFile(std::string(kSetup) + "Install.exe", "program");
        os.PutFile(std::string(kSetup) + "Lizenz.txt", "Lizenz");
        const std::string manifest = "[Installationsdateien]\r\n"
                                     "a=Eins.dat\r\nb=Zwei.dat\r\n"
                                     "c=Drei.dat\r\nca=Daten\\\r\nd=Vier.dat\r\nda=Daten\\\r\n";
        os.PutFile(std::string(kSetup) + "Install.ini", manifest);
        engine::Seal seal{.manifest = platform::SealDigestOf(manifest),
                          .licence = platform::SealDigestOf("Lizenz")};
        for (std::size_t i = 0; i < kCount; ++i) {
            os.PutFile(Source(i), Sealed(i));
            seal.Add({.digest = platform::SealDigestOf(Sealed(i))});
        }
        os.SetSealPayload(engine::EncodeSeal(seal, platform::kSealPayloadSize));
    }

    static std::string Source(std::size_t i) { return std::string(kSetup) + kFiles[i].name; }

    // Runs the install; the text of the error that stopped it, if one did.
    std::optional<std::string> Install() {
        engine::StartUp(state);
        try {
            engine::CheckPackageAtStart(state);
            engine::RunInstall(state, prompts, kTarget, {});
        } catch (const Error& error) {
            return error.Text();
        }
        return std::nullopt;
    }

    // What stands installed of each file: its content, or nothing.
    std::vector<std::optional<std::string>> Installed() const {
        std::vector<std::optional<std::string>> installed;
        for (const File& file : kFiles) {
            installed.push_back(os.FileContent(file.target));
        }
        return installed;
    }

    MemorySystem os;
    engine::State state{os};
    ScriptedPrompts prompts;
};

class SealedRunTest : public ::testing::Test, public SealedRun {};

TEST_F(SealedRunTest, TheRunStopsAtTheFirstDifferingFileAndKeepsNothingAfterIt) {
    struct Case {
        std::vector<std::size_t> differing; // sources changed before the run
        std::size_t stopsAt;
    };
    const Case cases[] = {{{0}, 0}, {{1}, 1}, {{2}, 2}, {{3}, 3}, {{1, 3}, 1}, {{3, 0}, 0}};
    for (const Case& c : cases) {
        SealedRun fresh;
        for (const std::size_t i : c.differing) {
            fresh.os.PutFile(Source(i), "changed");
        }
        const std::string trace = "stops at " + std::to_string(c.stopsAt);
        EXPECT_EQ(fresh.Install(), expected::SealMismatch(Source(c.stopsAt))) << trace;
        const auto installed = fresh.Installed();
        for (std::size_t i = 0; i < kCount; ++i) {
            EXPECT_EQ(installed[i], i < c.stopsAt ? std::optional(Sealed(i)) : std::nullopt)
                << trace << ", file " << i;
        }
        // The folder the third file makes stays only when the run got that far.
        EXPECT_EQ(fresh.os.FolderExists(kData), c.stopsAt >= 2) << trace;
        EXPECT_TRUE(fresh.prompts.Boxes().empty()) << trace;
    }
}

TEST_F(SealedRunTest, AQuestionWaitsUntilEveryEarlierCopyIsChecked) {
    // The fourth file's target is there already.
    for (const bool earlierDiffers : {true, false}) {
        SealedRun fresh;
        fresh.os.PutFolder(kData);
        fresh.os.PutFile(kFiles[3].target, "the user's own");
        if (earlierDiffers) {
            fresh.os.PutFile(Source(1), "changed");
        } else {
            fresh.prompts.Answer(true);
        }
        const auto error = fresh.Install();
        if (earlierDiffers) {
            // Stopped before the question, which would have risked the user's file.
            EXPECT_EQ(error, expected::SealMismatch(Source(1)));
            EXPECT_TRUE(fresh.prompts.Boxes().empty());
            EXPECT_EQ(fresh.os.FileContent(kFiles[3].target), "the user's own");
        } else {
            EXPECT_EQ(error, std::nullopt);
            ASSERT_FALSE(fresh.prompts.Boxes().empty());
            EXPECT_EQ(fresh.prompts.Boxes().front(),
                      Question(expected::OverwriteQuestion(kFiles[3].target)));
            EXPECT_EQ(fresh.os.FileContent(kFiles[3].target), Sealed(3));
        }
    }
}

TEST_F(SealedRunTest, AFailedCopyAfterADifferingOneIsNeverReported) {
    os.PutFile(Source(0), "changed");
    os.FailCopyTo(kFiles[1].target);
    EXPECT_EQ(Install(), expected::SealMismatch(Source(0)));
    EXPECT_TRUE(prompts.Boxes().empty());
    EXPECT_EQ(Installed(), std::vector<std::optional<std::string>>(kCount));

    // Without the differing file, the failure is reported where it happened.
    SealedRun fresh;
    fresh.os.FailCopyTo(kFiles[1].target);
    EXPECT_EQ(fresh.Install(), std::nullopt);
    ASSERT_FALSE(fresh.prompts.Boxes().empty());
    EXPECT_EQ(fresh.prompts.Boxes().front(),
              Info(expected::CopyFailed(Source(1), kFiles[1].target)));
    EXPECT_EQ(fresh.os.FileContent(kFiles[3].target), Sealed(3));
}

TEST_F(SealedRunTest, ACopyIsCheckedByWhatWasWrittenNotByTheFilesAfterwards) {
    // Someone who can write the package (or the installation folder) swaps the file
    // for the sealed one once the copy of theirs is written, before it is checked.
    for (const bool swapSource : {true, false}) {
        SealedRun fresh;
        fresh.os.PutFile(Source(1), "theirs");
        fresh.os.WhenCopied([&](std::string_view source, std::string_view target) {
            if (source == Source(1)) {
                fresh.os.PutFile(swapSource ? source : target, Sealed(1));
            }
        });
        EXPECT_EQ(fresh.Install(), expected::SealMismatch(Source(1))) << swapSource;
        EXPECT_EQ(fresh.os.FileContent(kFiles[1].target), std::nullopt) << swapSource;
        EXPECT_EQ(fresh.os.FileContent(kFiles[0].target), Sealed(0)) << swapSource;
    }
}

TEST_F(SealedRunTest, AnOlderSealIsRefusedWithItsOwnText) {
    std::string payload = os.SealPayload();
    payload[4] = 1;
    os.SetSealPayload(payload);
    EXPECT_EQ(Install(), expected::SealOutdated("C:\\Setup\\Install.exe"));
    EXPECT_EQ(Installed(), std::vector<std::optional<std::string>>(kCount));
}

} // namespace
} // namespace installer::testing
