// The window's areas form one order too, bottom up: a screen may import its own module, the modules
// of the areas below it, and those beside it in the same layer. Each folder of app/ that holds QML
// is one module (`app/compactsettings/` is Vorstel.CompactSettings), and no QML hides in a mirror
// folder. docs/ARCHITECTURE.md says why each layer sits where it does.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// Bottom up. The pages reach one another (the books' tabs hold the accounts and the invoices, an
// entry sheet opens the assistant's scan, the assistant's answers open pages), so they share a
// layer; what they may never reach is the compact window or the frame above them.
const std::vector<std::vector<std::string_view>>& windowLayers() {
    static const std::vector<std::vector<std::string_view>> layers = {
        {"design"},
        {"controls"},
        {"lock"},
        {"shell"},
        {"accounts",        "activity", "assistant", "bills",    "books",      "business",   "categories", "companion",
         "compactsettings", "entry",    "insights",  "invoices", "money",      "onboarding", "overview",   "people",
         "quickentry",      "reports",  "schedule",  "settings", "statements", "stock"},
        {"compact"},
        {"root"},
    };
    return layers;
}

std::optional<std::size_t> windowLayerOf(std::string_view folder) {
    const auto& layers = windowLayers();
    for (std::size_t index = 0; index < layers.size(); ++index)
        if (std::find(layers[index].begin(), layers[index].end(), folder) != layers[index].end()) return index;
    return std::nullopt;
}

// The folder of a module the window imports ("import Vorstel.CompactSettings" → "compactsettings"),
// or nothing for Qt's own modules and directory imports.
std::optional<std::string> importedFolder(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    line.remove_prefix(first);
    constexpr std::string_view kPrefix = "import Vorstel.";
    if (!line.starts_with(kPrefix)) return std::nullopt;
    line.remove_prefix(kPrefix.size());
    std::string folder;
    for (const char c : line) {
        if (!std::isalnum(static_cast<unsigned char>(c))) break;
        folder += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (folder.empty()) return std::nullopt;
    return folder;
}

fs::path windowFolder() { return fs::path(VORSTEL_SOURCE_DIR) / "app"; }

bool holdsQml(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".qml") return true;
    return false;
}

TEST(WindowLayerOrder, EveryFolderWithScreensIsAModuleInTheOrder) {
    std::size_t modules = 0;
    for (const auto& entry : fs::directory_iterator(windowFolder())) {
        if (!entry.is_directory() || !holdsQml(entry.path())) continue;
        ++modules;
        EXPECT_TRUE(windowLayerOf(entry.path().filename().string()))
            << "app/" << entry.path().filename().string() << " holds QML but is not in the window's layer order";
    }
    EXPECT_GT(modules, 20u) << "the walk found the window's modules";
}

TEST(WindowLayerOrder, NoScreenSitsInAMirrorFolder) {
    std::vector<std::string> stray;
    for (const auto& entry : fs::recursive_directory_iterator(windowFolder())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".qml") continue;
        const auto relative = fs::relative(entry.path(), windowFolder());
        // app/<area>/<File>.qml, nothing deeper.
        if (std::distance(relative.begin(), relative.end()) != 2) stray.push_back("app/" + relative.string());
    }
    std::string report;
    for (const auto& path : stray) report += path + "\n";
    EXPECT_TRUE(stray.empty()) << "screens outside their area's folder:\n" << report;
}

TEST(WindowLayerOrder, NoScreenImportsAModuleAboveIt) {
    std::vector<std::string> offending;
    std::size_t files = 0;
    for (const auto& area : fs::directory_iterator(windowFolder())) {
        if (!area.is_directory()) continue;
        const auto own = windowLayerOf(area.path().filename().string());
        if (!own) continue;  // reported above when it holds QML
        for (const auto& entry : fs::directory_iterator(area.path())) {
            if (!entry.is_regular_file() || entry.path().extension() != ".qml") continue;
            ++files;
            const auto name = "app/" + fs::relative(entry.path(), windowFolder()).string();
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const auto folder = importedFolder(line);
                if (!folder) continue;
                const auto target = windowLayerOf(*folder);
                if (!target) {
                    offending.push_back(name + ":" + std::to_string(number) + ": " + line +
                                        "  (no folder of the window is that module)");
                } else if (*target > *own) {
                    offending.push_back(name + ":" + std::to_string(number) + ": " + line + "  (" +
                                        area.path().filename().string() + " may not import " + *folder + ")");
                }
            }
        }
    }
    EXPECT_GT(files, 200u) << "the walk found the window's screens";
    std::string report;
    for (const auto& line : offending) report += line + "\n";
    EXPECT_TRUE(offending.empty()) << offending.size() << " imports point up the order:\n" << report;
}

TEST(WindowLayerOrder, ReadsTheModuleOfAnImport) {
    struct Case {
        std::string_view line;
        std::optional<std::string> folder;
    };
    const std::array<Case, 6> cases = {{
        {"import Vorstel.Shell", "shell"},
        {"  import Vorstel.CompactSettings  // the settings page", "compactsettings"},
        {"import Vorstel.QuickEntry 1.0", "quickentry"},
        {"import QtQuick.Layouts", std::nullopt},
        {"import \"../controls\"", std::nullopt},
        {"// import Vorstel.Root is a comment", std::nullopt},
    }};
    for (const auto& c : cases) EXPECT_EQ(importedFolder(c.line), c.folder) << c.line;
}

}  // namespace
}  // namespace vorstel::testing
