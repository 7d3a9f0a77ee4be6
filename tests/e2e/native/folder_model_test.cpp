#include "ui/toolkit/folder_model.h"

#include "platform/memory/memory_system.h"
#include "tests/support/forwarding_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace installer::ui {
namespace {

using platform::memory::MemorySystem;

// The memory model, recording which folders were listed and optionally hiding one
// folder name from every listing (as a hidden folder would be missing from a tree).
class ListingSpy final : public testing::ForwardingSystem {
public:
    explicit ListingSpy(MemorySystem& inner) : ForwardingSystem(inner) {}

    std::vector<std::string> listed;
    std::string hidden;

    std::vector<std::string> Subfolders(std::string_view folder) override {
        listed.emplace_back(folder);
        auto names = ForwardingSystem::Subfolders(folder);
        std::erase_if(names, [&](const std::string& n) { return SameFolderName(n, hidden); });
        return names;
    }
    std::vector<std::string> Drives() override {
        listed.emplace_back("<drives>");
        return ForwardingSystem::Drives();
    }
};

std::vector<std::string> Texts(const std::vector<FolderModel::Entry*>& entries) {
    std::vector<std::string> texts;
    for (auto* e : entries) {
        texts.push_back(e->text);
    }
    return texts;
}

std::vector<std::string> ChildTexts(const FolderModel::Entry& entry) {
    std::vector<std::string> texts;
    for (auto& c : entry.children) {
        texts.push_back(c->text);
    }
    return texts;
}

TEST(FolderPathRules, JoinPutsExactlyOneBackslash) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\", "Neu", "C:\\Neu"},
        {"C:\\Programme", "Neu", "C:\\Programme\\Neu"},
        {"C:\\Programme\\", "Neu", "C:\\Programme\\Neu"},
        {"C:\\Programme\\", "", "C:\\Programme\\"},
        {"C:\\Programme", "", "C:\\Programme\\"},
        {"C:\\a", "b\\c", "C:\\a\\b\\c"},
        {"Drives", "Neu", "Drives\\Neu"},
        {"", "Neu", "\\Neu"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

TEST(FolderPathRules, NamesMatchWithoutRegardToCaseIncludingWindows1252Letters) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Programme", "PROGRAMME", true},
        {"\xC4"
         "pfel",
         "\xE4"
         "pfel",
         true}, // Ä / ä
        {"\xDC"
         "ber",
         "\xFC"
         "ber",
         true},                  // Ü / ü
        {"\x8A", "\x9A", true},  // Š / š
        {"\xD7", "\xF7", false}, // × and ÷ are not a case pair
        {"a", "ab", false},
        {"", "", true},
        {"a b", "a_b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameFolderName(c.a, c.b), c.same) << c.a << " vs " << c.b;
    }
}

TEST(FolderPathRules, SplitDropsEmptyComponents) {
    EXPECT_EQ(SplitPath("C:\\a\\\\b\\"), (std::vector<std::string>{"C:", "a", "b"}));
    EXPECT_EQ(SplitPath("C:"), (std::vector<std::string>{"C:"}));
    EXPECT_TRUE(SplitPath("\\").empty());
}

class FolderModelTest : public ::testing::Test {
protected:
    FolderModelTest() {
        memory.AddDrive('D');
        memory.PutFolder("C:\\Programme\\Zandorik\\Daten");
        memory.PutFolder("C:\\Programme\\Andere\\Tief");
        memory.PutFolder("C:\\Spiele\\Noch");
        memory.PutFolder("D:\\Archiv\\Alt");
    }
    MemorySystem memory;
    ListingSpy spy{memory};
};

TEST_F(FolderModelTest, OpenAtListsOnlyTheFoldersAlongThePathAndMatchesAnyCase) {
    FolderModel model(spy, "C:\\Start");
    auto walked = model.OpenAt("c:\\PROGRAMME\\zandorik");

    EXPECT_EQ(Texts(walked), (std::vector<std::string>{"Drives", "C:", "Programme", "Zandorik"}));
    EXPECT_EQ(model.SelectedPath(), "C:\\Programme\\Zandorik\\");
    // The last folder is expanded too; nothing beside the path is read.
    EXPECT_EQ(spy.listed, (std::vector<std::string>{"<drives>", "C:\\", "C:\\Programme",
                                                    "C:\\Programme\\Zandorik"}));
    EXPECT_EQ(ChildTexts(*walked.back()), (std::vector<std::string>{"Daten"}));
}

TEST_F(FolderModelTest, OpenAtADriveRootSelectsTheDrive) {
    FolderModel model(spy, "C:\\Start");
    auto walked = model.OpenAt("C:\\");
    EXPECT_EQ(Texts(walked), (std::vector<std::string>{"Drives", "C:"}));
    EXPECT_EQ(model.SelectedPath(), "C:\\");
}

TEST_F(FolderModelTest, OpenAtDoesNothingForEmptyShortOrMissingPaths) {
    for (const char* path : {"", "C", "\\", "C:\\Programme\\Fehlt", "C:\\Programme\\Zandorik\\x"}) {
        FolderModel model(spy, "C:\\Start");
        spy.listed.clear();
        EXPECT_TRUE(model.OpenAt(path).empty()) << path;
        EXPECT_EQ(model.SelectedPath(), "C:\\Start") << path;
        EXPECT_TRUE(spy.listed.empty()) << path;
    }
}

TEST_F(FolderModelTest, OpenAtStopsSilentlyWhereAFolderIsNotInTheTree) {
    // A later part of the path that the last folder found happens to hold is not
    // taken: the walk stops for good at the first part it misses.
    memory.PutFolder("C:\\Programme\\Daten");
    spy.hidden = "Zandorik";
    FolderModel model(spy, "C:\\Start");
    auto walked = model.OpenAt("C:\\Programme\\Zandorik\\Daten");
    EXPECT_EQ(Texts(walked), (std::vector<std::string>{"Drives", "C:", "Programme"}));
    EXPECT_EQ(model.SelectedPath(), "C:\\Programme\\");
}

TEST_F(FolderModelTest, AClickSelectsThePathWithoutTrailingBackslash) {
    FolderModel model(spy, "C:\\Start");
    auto walked = model.OpenAt("C:\\Programme");
    ASSERT_EQ(walked.size(), 3u);

    model.Choose(*walked[2]->children.front()); // "Andere"
    EXPECT_EQ(model.SelectedPath(), "C:\\Programme\\Andere");
    model.Choose(*walked[1]);
    EXPECT_EQ(model.SelectedPath(), "C:\\");
    model.Choose(model.Top());
    EXPECT_EQ(model.SelectedPath(), "Drives");
}

TEST_F(FolderModelTest, EntriesAreSortedByTheGivenOrderThenByTheirBytes) {
    const std::string aerger = "\xC4rger"; // Ärger
    const std::string uebersicht = "\xDC"
                                   "bersicht"; // Übersicht
    for (const std::string& name : {std::string("beta"), std::string("Alpha"), aerger,
                                    std::string("gamma"), std::string("Zebra"), uebersicht}) {
        memory.PutFolder("C:\\Sort\\" + name);
    }
    const struct {
        const char* name;
        NameOrder order;
        std::vector<std::string> sorted;
    } cases[] = {
        {"plain: accents and case ignored",
         PlainNameOrder,
         {"Alpha", aerger, "beta", "gamma", uebersicht, "Zebra"}},
        {"given",
         [](std::string_view a, std::string_view b) { return -PlainNameOrder(a, b); },
         {"Zebra", uebersicht, "gamma", "beta", aerger, "Alpha"}},
        {"all equal: bytes",
         [](std::string_view, std::string_view) { return 0; },
         {"Alpha", "Zebra", "beta", "gamma", aerger, uebersicht}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FolderModel model(spy, "C:\\", c.order);
        auto walked = model.OpenAt("C:\\Sort");
        EXPECT_EQ(ChildTexts(*walked.back()), c.sorted);
    }
}

TEST_F(FolderModelTest, ListsOfEverySizeComeOutInTheSameOrderAsTheLibrarySortGivesThem) {
    // Names in a scrambled order, with case, accents and ties under the order, against
    // the order computed here by the library's sort over the same comparison.
    const NameOrder byLength = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    };
    for (const std::size_t count : {0u, 1u, 2u, 3u, 7u, 64u, 257u}) {
        SCOPED_TRACE(count);
        const std::string folder = "C:\\Viele" + std::to_string(count);
        memory.PutFolder(folder);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t scrambled = (i * 7919) % 1009;
            std::string name = std::string(1 + scrambled % 5, i % 3 == 0 ? 'A' : '\xE4') +
                               std::to_string(scrambled);
            memory.PutFolder(folder + "\\" + name);
            names.push_back(name);
        }
        for (const NameOrder order : {PlainNameOrder, byLength}) {
            std::vector<std::string> expected = names;
            std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                const int result = order(a, b);
                return result != 0 ? result < 0 : a < b;
            });
            FolderModel model(spy, "C:\\", order);
            auto walked = model.OpenAt(folder);
            ASSERT_FALSE(walked.empty());
            EXPECT_EQ(ChildTexts(*walked.back()), expected);
        }
    }
}

TEST(FolderPathRules, PlainOrderPutsAccentedLettersWithTheirPlainOnes) {
    EXPECT_LT(PlainNameOrder("apfel", "\xC4pfel"), 0); // plain first, then accented
    EXPECT_LT(PlainNameOrder("\xC4pfel", "Apfelbaum"), 0);
    EXPECT_LT(PlainNameOrder("\xDF", "t"), 0); // ß with s
    EXPECT_LT(PlainNameOrder("\xFF", "z"), 0); // ÿ with y
    EXPECT_LT(PlainNameOrder("\xDC"
                             "bersicht",
                             "Zebra"),
              0);
}

TEST_F(FolderModelTest, ReloadForgetsWhatWasListedAndKeepsTheSelectedPath) {
    FolderModel model(spy, "C:\\");
    model.OpenAt("C:\\Spiele");
    memory.PutFolder("C:\\Spiele\\Neu");
    model.Reload();
    EXPECT_FALSE(model.Top().listed);
    EXPECT_EQ(model.SelectedPath(), "C:\\Spiele\\");

    auto walked = model.OpenAt("C:\\Spiele\\Neu");
    EXPECT_EQ(Texts(walked), (std::vector<std::string>{"Drives", "C:", "Spiele", "Neu"}));
    EXPECT_EQ(ChildTexts(*walked[2]), (std::vector<std::string>{"Neu", "Noch"}));
}

} // namespace
} // namespace installer::ui
