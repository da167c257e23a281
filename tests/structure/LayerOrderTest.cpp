// The core's areas form one order, bottom up, and a file may include only its own area and the
// areas before it. This reads every `#include "area/…"` under src/ and fails on one that points up
// the order, naming the file, the line and the include.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// Bottom up. docs/ARCHITECTURE.md explains what each area holds and why it sits where it does.
constexpr std::array<std::string_view, 20> kLayers = {
    "kit",    "platform", "model", "engines", "ledger",  "store", "figures",  "reports",    "finance", "llm",
    "memory", "language", "agent", "ask",     "capture", "sync",  "accounts", "evaluation", "orb",     "companion",
};

std::optional<std::size_t> layerOf(std::string_view area) {
    const auto found = std::find(kLayers.begin(), kLayers.end(), area);
    if (found == kLayers.end()) return std::nullopt;
    return static_cast<std::size_t>(found - kLayers.begin());
}

// The area a quoted include names ("store/AccountingStore.h" → "store"), or nothing for a file
// beside the includer or outside the core.
std::optional<std::string> includedArea(const std::string& line) {
    std::string_view text(line);
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos || text[first] != '#') return std::nullopt;
    text.remove_prefix(first + 1);
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    if (!text.starts_with("include")) return std::nullopt;
    const auto open = text.find('"');
    if (open == std::string_view::npos) return std::nullopt;
    const auto slash = text.find('/', open + 1);
    const auto close = text.find('"', open + 1);
    if (slash == std::string_view::npos || close == std::string_view::npos || slash > close) return std::nullopt;
    return std::string(text.substr(open + 1, slash - open - 1));
}

TEST(LayerOrder, EveryAreaOfTheCoreHasAPlaceInTheOrder) {
    const fs::path core = fs::path(VORSTEL_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(core)) << core;
    for (const auto& entry : fs::directory_iterator(core)) {
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(layerOf(entry.path().filename().string()))
            << "src/" << entry.path().filename().string() << " is not in the layer order";
    }
}

TEST(LayerOrder, NoIncludePointsUpTheOrder) {
    const fs::path core = fs::path(VORSTEL_SOURCE_DIR) / "src";
    std::vector<std::string> offending;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(core)) {
        if (!entry.is_regular_file()) continue;
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp") continue;
        const auto relative = fs::relative(entry.path(), core);
        const auto own = layerOf(relative.begin()->string());
        if (!own) continue;  // reported by the test above
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const auto area = includedArea(line);
            if (!area) continue;
            const auto target = layerOf(*area);
            if (!target) {
                offending.push_back("src/" + relative.string() + ":" + std::to_string(number) + ": " + line + "  (\"" +
                                    *area + "\" is not an area of the core)");
            } else if (*target > *own) {
                offending.push_back("src/" + relative.string() + ":" + std::to_string(number) + ": " + line + "  (" +
                                    std::string(kLayers[*own]) + " may not include " + *area + ")");
            }
        }
    }
    EXPECT_GT(files, 100u) << "the walk found the core's sources";
    std::string report;
    for (const auto& line : offending) report += line + "\n";
    EXPECT_TRUE(offending.empty()) << offending.size() << " includes point up the order:\n" << report;
}

TEST(LayerOrder, ReadsTheAreaOfAnInclude) {
    struct Case {
        std::string line;
        std::optional<std::string> area;
    };
    const std::vector<Case> cases = {
        {"#include \"store/AccountingStore.h\"", "store"},
        {"  #  include \"kit/Date.h\"  // dates", "kit"},
        {"#include \"Local.h\"", std::nullopt},
        {"#include <nlohmann/json.hpp>", std::nullopt},
        {"// #include \"store/AccountingStore.h\" is a comment", std::nullopt},
        {"#pragma once", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(includedArea(c.line), c.area) << c.line;
}

}  // namespace
}  // namespace vorstel::testing
