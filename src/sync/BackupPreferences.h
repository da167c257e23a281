#pragma once
// BackupPreferences: which settings travel inside a backup file, and their form there.
//
// Carried: the ten keys of `exact`, and every key that begins with one of the seven `prefixes`
// (a plain, case-sensitive test). Every other key (the archive's own settings, the app lock, the
// chosen model, vorstel_onboarded, ...) never travels in a backup and is never written by a
// restore, whatever a file holds.
//
// Each carried value travels as one binary property list (version 1.0) holding that value alone.
// The setting kinds map one to one: a bool to a Boolean, an integer to an integer, a double to a
// real, text to a string, data to data, and JSON to arrays and dictionaries (JSON numbers to
// integers or reals, strings to strings; JSON null has no form and leaves the key out). Reading
// back, a property-list date becomes a double of seconds since 2001-01-01 UTC, and a date or data
// inside an array or dictionary becomes that number or Base64 text.
//
// Thread-safety: collect() and encode/decode run on any thread; restore() writes the settings and
// calls the reloads on the calling thread (the main thread in the application).

#include "platform/Settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct BackupPreferences {
    using Carried = std::map<std::string, std::vector<std::uint8_t>>;

    static constexpr std::array<std::string_view, 10> exact{
        "vorstel_currency_symbol",       "vorstel_show_decimals",    "vorstel_first_day_week",
        "vorstel_compact_rows",          "vorstel_gst_registered",   "vorstel_custom_business_type_desc",
        "vorstel_trading_name",          "vorstel_selected_country", "vorstel_selected_business_type",
        "vorstel_privacy_shield_enabled"};
    static constexpr std::array<std::string_view, 7> prefixes{"vorstel_biz_",
                                                              "vorstel_invoice_",
                                                              "vorstel_notify_",
                                                              "vorstel_ai_",
                                                              "vorstel_mem_",
                                                              "vorstel_needs_review_items",
                                                              "vorstel_neural_vector_memory"};

    // What reads settings into memory and must read them again after a restore: the learning
    // memory, the needs-review queue and the merchant vector memory, in that order.
    using Reloads = std::vector<std::function<void()>>;

    static bool carries(std::string_view key);

    // The carried settings of `settings`; nothing when none could be gathered. A value that has no
    // property-list form is left out without a message.
    static std::optional<Carried> collect(const Settings& settings);

    // Writes back the carried keys of `carried` (other keys are ignored; bytes that do not read as
    // a property list are skipped; keys the backup lacks stay as they are), then runs every
    // reload, also when nothing was written.
    static void restore(const Carried& carried, Settings& settings, const Reloads& reloads);

    // One value as a binary property list; nothing when it has no form there.
    static std::optional<std::vector<std::uint8_t>> encode(const SettingValue& value);
    // The value a property list holds; nothing when the bytes are not one, or when a string or
    // dictionary key in it is not UTF-8 (the settings hold only UTF-8 text).
    static std::optional<SettingValue> decode(const std::vector<std::uint8_t>& bytes);
};

}  // namespace vorstel
