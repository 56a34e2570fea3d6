// The program's layers: platform <- core <- play <- boss, screens, classic <-
// app. Every include of the game's sources points at its own layer or one
// below it; boss, screens and classic never include each other. The build
// enforces the same rule (each layer sees only the headers of the layers it
// links); this test names the offending line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A layer's height; layers of one height are siblings.
const std::map<std::string, int> LAYER_HEIGHT = {
    {"platform", 0}, {"core", 1}, {"play", 2}, {"boss", 3}, {"screens", 3}, {"classic", 3}, {"app", 4},
};

// Where an include from layer `from` to layer `to` is allowed.
bool Allowed(const std::string& from, const std::string& to) {
    if (from == to) return true;
    const int a = LAYER_HEIGHT.at(from), b = LAYER_HEIGHT.at(to);
    return b < a;
}

struct Finding {
    std::string where;  // file:line
    std::string include;
};

std::vector<Finding> UpwardIncludes(const fs::path& root) {
    std::vector<Finding> found;
    const std::regex include_line(R"(^\s*#\s*include\s*"([a-z_]+)/[^"]*")");
    for (const auto& [layer, height] : LAYER_HEIGHT) {
        const fs::path dir = root / layer;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include_line)) continue;
                const std::string target = m[1];
                if (LAYER_HEIGHT.count(target) == 0) {
                    // tools/ or tests/ from game code, or an unknown folder.
                    found.push_back({fs::relative(entry.path(), root).string() + ":" + std::to_string(n), line});
                } else if (!Allowed(layer, target)) {
                    found.push_back({fs::relative(entry.path(), root).string() + ":" + std::to_string(n), line});
                }
            }
        }
    }
    return found;
}

TEST(Layers, TheRuleItselfKeepsSiblingsApartAndPointsDown) {
    EXPECT_TRUE(Allowed("play", "core"));
    EXPECT_TRUE(Allowed("app", "screens"));
    EXPECT_TRUE(Allowed("boss", "platform"));
    EXPECT_FALSE(Allowed("core", "play"));
    EXPECT_FALSE(Allowed("play", "boss"));
    EXPECT_FALSE(Allowed("boss", "screens"));
    EXPECT_FALSE(Allowed("classic", "boss"));
    EXPECT_FALSE(Allowed("platform", "core"));
}

TEST(Layers, NoIncludeOfTheGameSourcesPointsUp) {
    const std::vector<Finding> found = UpwardIncludes(KW_SOURCE_DIR);
    for (const Finding& f : found) ADD_FAILURE() << f.where << ": " << f.include;
    EXPECT_TRUE(found.empty());
}

TEST(Layers, AnIncludeThatPointsUpIsFound) {
    kwtest::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "core");
    fs::create_directories(root / "boss");
    std::ofstream(root / "core" / "bad.cpp") << "#include \"core/ok.h\"\n#include \"play/hero.h\"\n";
    std::ofstream(root / "boss" / "also.h") << "// a comment\n  #include \"screens/title.h\"\n#include <vector>\n";
    const std::vector<Finding> found = UpwardIncludes(root);
    ASSERT_EQ(found.size(), 2u);
    std::map<std::string, std::string> by_place;
    for (const Finding& f : found) by_place[f.where] = f.include;
    EXPECT_EQ(by_place["core/bad.cpp:2"], "#include \"play/hero.h\"");
    EXPECT_EQ(by_place["boss/also.h:2"], "  #include \"screens/title.h\"");
}

}  // namespace
