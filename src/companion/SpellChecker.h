#pragma once
// SpellChecker: the spelling check the companion asks about the word just typed. The window uses
// Hunspell with the dictionary of the person's locale (HunspellChecker); tests use a fake. With no
// dictionary there is no checker, and the companion reports no typos.
//
// Called on the main thread only.

#include <memory>
#include <string>
#include <string_view>

namespace vorstel::companion {

class SpellChecker {
public:
    virtual ~SpellChecker() = default;
    // True when the checker knows the UTF-8 word.
    virtual bool isCorrect(std::string_view word) const = 0;
};

// A Hunspell checker over the dictionary for `localeId` ("en_AU", "en-US", "en"), looked up in
// `folder` as <language>_<REGION>.aff and .dic, then any dictionary of the same language (en_AU
// before en_US, in name order). Nothing when no dictionary fits.
std::unique_ptr<SpellChecker> makeHunspellChecker(std::string_view localeId,
                                                  const std::string& folder = "/usr/share/hunspell");

}  // namespace vorstel::companion
