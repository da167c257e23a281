#pragma once
// The stored form of the learning memory: eight dictionaries, each kept in the settings under its
// own key as a data value holding the UTF-8 bytes of one compact JSON object, member name → value.
//
//   key                           member name     member value
//   vorstel_mem_cat               merchant key    text: the category last learnt or chosen
//   vorstel_mem_freq              merchant key    text: a repeat frequency's raw value ("Monthly")
//   vorstel_mem_ded               merchant key    true or false: tax deductible
//   vorstel_mem_count             merchant key    integer: times learnt from a transaction
//   vorstel_mem_amt               merchant key    number: the latest amount learnt
//   vorstel_mem_corr              merchant key    text: the category the person chose on correcting
//   vorstel_mem_custom_exp_cat    category name   integer: recorded uses for money out
//   vorstel_mem_custom_inc_cat    category name   integer: recorded uses for money in
//
// A dictionary is read strictly: a member value of the wrong JSON type (a count that is not an
// integer within 64 bits, a frequency that is not one of the raw values) makes that dictionary
// unreadable, and only that one.
//
// Thread-safety: plain functions.

#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "model/RepeatFrequency.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vorstel {

inline constexpr std::string_view memCatKey = "vorstel_mem_cat";
inline constexpr std::string_view memFreqKey = "vorstel_mem_freq";
inline constexpr std::string_view memDedKey = "vorstel_mem_ded";
inline constexpr std::string_view memCountKey = "vorstel_mem_count";
inline constexpr std::string_view memAmtKey = "vorstel_mem_amt";
inline constexpr std::string_view memCorrKey = "vorstel_mem_corr";
inline constexpr std::string_view memCustomExpCatKey = "vorstel_mem_custom_exp_cat";
inline constexpr std::string_view memCustomIncCatKey = "vorstel_mem_custom_inc_cat";

// The eight keys in table order, the order they are loaded and saved in.
inline constexpr std::array<std::string_view, 8> learningMemoryKeys{
    memCatKey, memFreqKey, memDedKey, memCountKey, memAmtKey, memCorrKey, memCustomExpCatKey, memCustomIncCatKey};

template <class Value>
using LearningDictionary = std::map<std::string, Value>;

template <class Value>
Result<LearningDictionary<Value>, json::CodingError> decodeLearningDictionary(std::string_view bytes) {
    return json::decodeText<LearningDictionary<Value>>(bytes);
}

// Fails only for a number JSON cannot carry.
template <class Value>
Result<std::string, json::CodingError> encodeLearningDictionary(const LearningDictionary<Value>& dictionary) {
    auto encoded = json::encode(dictionary);
    if (!encoded) return makeFailure(encoded.error());
    return encoded->dump();
}

}  // namespace vorstel
