#pragma once
// One check of a record's stored form against the coding rules every record shares, from a sample
// document that holds every key the record writes:
//   - the sample reads;
//   - every top-level key of the sample is named below as required or optional, so a key added
//     to the record without a decision about it fails here;
//   - a required key missing or null fails the record, and the error names that key;
//   - an optional key (optional or with a fallback) missing or null still reads;
//   - each wrong value fails the record at its key.
// Keys are paths into the sample: "notes", "lineItems[1].unitCost". A key the sample lacks is a
// fault of the test and fails it too. Failures are reported per key and the check goes on.
//
// What is particular to one record (fallback values, enumeration texts, rounding, round trips)
// stays in that record's own tests.

#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorstel::testing {

struct WrongValue {
    std::string key;
    json::Json value;
};

struct RecordKeys {
    std::vector<std::string> required = {};
    std::vector<std::string> optional = {};
    std::vector<WrongValue> wrong = {};
};

// "lineItems[1].unitCost" as a JSON pointer: "/lineItems/1/unitCost".
inline json::Json::json_pointer keyPointer(const std::string& key) {
    std::string pointer = "/";
    for (char c : key) {
        if (c == '.' || c == '[') pointer += '/';
        else if (c == ']') continue;
        else if (c == '~') pointer += "~0";
        else if (c == '/') pointer += "~1";
        else pointer += c;
    }
    return json::Json::json_pointer(pointer);
}

inline void removeKey(json::Json& document, const std::string& key) {
    const auto pointer = keyPointer(key);
    json::Json& parent = document.at(pointer.parent_pointer());
    if (parent.is_array()) parent.erase(static_cast<std::size_t>(std::stoul(pointer.back())));
    else parent.erase(pointer.back());
}

template <class T>
void expectRecordCoding(const json::Json& sample, const RecordKeys& keys, const json::CodingOptions& options = {}) {
    const std::string name(T::codingName);
    auto read = json::decode<T>(sample, options);
    if (!read.ok()) ADD_FAILURE() << name << ": the sample does not read: " << read.error().description();

    auto listed = [&](const std::string& key) {
        return std::find(keys.required.begin(), keys.required.end(), key) != keys.required.end() ||
               std::find(keys.optional.begin(), keys.optional.end(), key) != keys.optional.end();
    };
    for (auto it = sample.begin(); it != sample.end(); ++it)
        if (!listed(it.key()))
            ADD_FAILURE() << name << "." << it.key() << " is in the sample but neither required nor optional";

    auto inSample = [&](const std::string& key) {
        if (sample.contains(keyPointer(key))) return true;
        ADD_FAILURE() << name << "." << key << " is not in the sample";
        return false;
    };
    auto expectFailureAt = [&](const json::Json& document, const std::string& key, const std::string& change) {
        auto decoded = json::decode<T>(document, options);
        if (decoded.ok()) ADD_FAILURE() << name << " read with " << key << " " << change;
        else if (decoded.error().path != name + "." + key)
            ADD_FAILURE() << name << " with " << key << " " << change << " failed at " << decoded.error().path
                          << ", not at " << name << "." << key;
    };
    auto expectRead = [&](const json::Json& document, const std::string& key, const std::string& change) {
        auto decoded = json::decode<T>(document, options);
        if (!decoded.ok())
            ADD_FAILURE() << name << " with " << key << " " << change
                          << " did not read: " << decoded.error().description();
    };

    for (const auto& key : keys.required) {
        if (!inSample(key)) continue;
        json::Json missing = sample;
        removeKey(missing, key);
        expectFailureAt(missing, key, "missing");
        json::Json null = sample;
        null[keyPointer(key)] = nullptr;
        expectFailureAt(null, key, "null");
    }
    for (const auto& key : keys.optional) {
        if (!inSample(key)) continue;
        json::Json missing = sample;
        removeKey(missing, key);
        expectRead(missing, key, "missing");
        json::Json null = sample;
        null[keyPointer(key)] = nullptr;
        expectRead(null, key, "null");
    }
    for (const auto& [key, value] : keys.wrong) {
        if (!inSample(key)) continue;
        json::Json changed = sample;
        changed[keyPointer(key)] = value;
        expectFailureAt(changed, key, "set to " + value.dump());
    }
}

}  // namespace vorstel::testing
