/*
 * Finds a Hunspell dictionary for a locale and wraps it as a SpellChecker. The locale is reduced
 * to a dictionary name, the exact name is tried first, then others of the same language, and a
 * null result tells the caller that there is none.
 */
#include "companion/SpellChecker.h"

#include "kit/Log.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace vorstel::companion {
namespace {

class HunspellChecker final : public SpellChecker {
public:
    HunspellChecker(const std::string& aff, const std::string& dic) : hunspell_(aff.c_str(), dic.c_str()) {}

    bool isCorrect(std::string_view word) const override {
        // Hunspell's spell() is not const, although a lookup changes nothing a caller can see.
        return hunspell_.spell(std::string(word)) != 0;
    }

private:
    mutable Hunspell hunspell_;
};

// "en-AU" and "en_AU.UTF-8" both name en_AU.
std::string dictionaryName(std::string_view localeId) {
    // With no "." or "@" the search gives npos, and substr then keeps the whole id.
    std::string name(localeId.substr(0, localeId.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

}  // namespace

std::unique_ptr<SpellChecker> makeHunspellChecker(std::string_view localeId, const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string wanted = dictionaryName(localeId);
    const std::string language = wanted.substr(0, wanted.find('_'));
    // A dictionary counts only with both files present. The error_code overloads turn a missing
    // folder into false instead of an exception.
    const auto has = [&](const std::string& name) {
        std::error_code error;
        return fs::is_regular_file(fs::path(folder) / (name + ".aff"), error) &&
               fs::is_regular_file(fs::path(folder) / (name + ".dic"), error);
    };
    std::string chosen;
    if (!wanted.empty() && has(wanted)) {
        chosen = wanted;
    } else if (!language.empty()) {
        std::vector<std::string> sameLanguage;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const auto path = entry.path();
            if (path.extension() != ".aff") continue;
            const std::string stem = path.stem().string();
            // The underscore keeps a longer language code that merely starts with the same letters
            // from matching.
            if ((stem == language || stem.starts_with(language + "_")) && has(stem)) sameLanguage.push_back(stem);
        }
        // Directory order is unspecified, so sorting makes the choice repeatable: for en_GB with
        // en_US and en_AU installed, en_AU is taken.
        std::sort(sameLanguage.begin(), sameLanguage.end());
        if (!sameLanguage.empty()) chosen = sameLanguage.front();
    }
    if (chosen.empty()) {
        log::info("Companion", "no spelling dictionary for {}: typos are not pointed out", std::string(localeId));
        return nullptr;
    }
    const fs::path base = fs::path(folder) / chosen;
    return std::make_unique<HunspellChecker>(base.string() + ".aff", base.string() + ".dic");
}

}  // namespace vorstel::companion
