#pragma once
// taxOfficeInSentence: the tax office of a tax system as a sentence names it after "to" or "from":
// "the ATO", "HMRC", "the IRD", and "the tax office" where the books cannot know which (each
// United States state has its own). Any thread.

#include "engines/CountryTaxSystem.h"

#include <string>

namespace vorstel {

inline std::string taxOfficeInSentence(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "the ATO";
        case CountryTaxSystem::nepal: return "the IRD";
        case CountryTaxSystem::unitedKingdom: return "HMRC";
        case CountryTaxSystem::unitedStates: return "the tax office";
    }
    return "the tax office";
}

}  // namespace vorstel
