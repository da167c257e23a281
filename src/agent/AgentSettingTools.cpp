/*
 * Changes one setting of the business profile in two stages that share a single table of setters.
 * The run step matches the setting's name, tries the value on a copy of the profile and returns a
 * proposal holding the table's name and the cleaned value. The commit step looks that name up
 * again, applies the value to a fresh copy and hands the copy to the store. Setters check before
 * they write, so a refused value leaves the profile they were given as it was. A separate step
 * describes the current profile in one line.
 */
#include "agent/AgentSettingTools.h"

#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"
#include "store/settings/SettingsOperations.h"

#include <cmath>

namespace vorstel {

namespace {

// Builds a setter for one optional text member from a pointer to that member, so the table needs
// no function per field. The length is checked before the assignment because a refusing setter
// must leave the profile unchanged. An accepted value is stored as text, so this setter never puts
// the field back to nullopt.
std::function<bool(Business&, std::string_view)> optionalText(std::optional<std::string> Business::*field) {
    return [field](Business& business, std::string_view value) {
        if (AccountingStore::anyTooLong({value})) return false;
        business.*field = std::string(value);
        return true;
    };
}

// The counterpart of optionalText for members that are plain strings; the two member pointer types
// differ, so one function cannot take both.
std::function<bool(Business&, std::string_view)> plainText(std::string Business::*field) {
    return [field](Business& business, std::string_view value) {
        if (AccountingStore::anyTooLong({value})) return false;
        business.*field = std::string(value);
        return true;
    };
}

// Other words, such as "yes" or "true", are refused first; without that check the assignment would
// read them as off.
std::function<bool(Business&, std::string_view)> onOff(bool Business::*field) {
    return [field](Business& business, std::string_view value) {
        const std::string lower = text::lowercased(value);
        if (lower != "on" && lower != "off") return false;
        business.*field = lower == "on";
        return true;
    };
}

// The value with every "%" removed, read as a number; white space left where a sign was ("10 %")
// makes it unreadable.
std::optional<double> percentage(std::string_view value) {
    std::string digits;
    for (char c : value)
        if (c != '%') digits += c;
    if (digits.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
    return numbertext::parseDecimal(digits);
}

// The limits apply to the percentage, before the division: "12.5%" is read as 12.5 and stored as
// 0.125, and 100 is still accepted and gives 1. Zero is refused here like any other bad value;
// run() tells it apart afterwards by calling percentage again.
bool taxRate(Business& business, std::string_view value) {
    const auto percent = percentage(value);
    if (!percent || *percent <= 0 || *percent > 100) return false;
    business.customTaxRate = *percent / 100;
    return true;
}

// Zero is accepted here, unlike for the tax rate.
bool safetyBuffer(Business& business, std::string_view value) {
    const auto amount = numbertext::parseDecimal(value);
    if (!amount || *amount < 0) return false;
    business.safetyBuffer = *amount;
    return true;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so pointers to its entries stay
// valid. A name is at once what run() matches, the key commit() compares exactly and the wording
// shown to the person. The order here is also the order in which run() lists the settings it can
// change.
const std::vector<AgentSettingTools::Setting>& AgentSettingTools::settings() {
    static const std::vector<Setting> table = {
        {"business name", plainText(&Business::name)},
        {"trading name", optionalText(&Business::tradingName)},
        {"email", optionalText(&Business::email)},
        {"phone", optionalText(&Business::phone)},
        {"address", optionalText(&Business::address)},
        {"abn", optionalText(&Business::abn)},
        {"country", plainText(&Business::country)},
        {"tax rate", taxRate},
        {"safety buffer", safetyBuffer},
        {"stock", onOff(&Business::hasStockEnabled)},
        {"invoices", onOff(&Business::hasInvoicesEnabled)},
        {"bills", onOff(&Business::hasBillsEnabled)},
        {"banking", onOff(&Business::hasBankingEnabled)},
    };
    return table;
}

AgentToolOutcome AgentSettingTools::commit(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto failure = [] { return AgentToolOutcome(makeFailure(AgentToolFailure{std::string(kNotChanged)})); };
    auto setting = arguments.find("setting");
    if (setting == arguments.end()) return failure();
    const Setting* entry = nullptr;
    for (const auto& candidate : settings())
        if (candidate.name == setting->second) entry = &candidate;
    if (!entry) return failure();
    // A missing value is passed on as empty text, which leaves the decision to the setting's own
    // setter.
    auto given = arguments.find("value");
    const std::string value = given == arguments.end() ? std::string() : given->second;
    // The profile is read again instead of being carried in the proposal, so changes made to other
    // settings while the card was open are kept.
    Business changed = store.currentBusiness();
    if (!entry->apply(changed, value)) return failure();
    if (auto stored = SettingsOperations(store).updateBusiness(changed); !stored)
        return makeFailure(AgentToolFailure{std::string(description(stored.error()))});
    return "The " + std::string(entry->name) + " is now " + value + ".";
}

AgentToolResult AgentSettingTools::getSettings(const AgentToolArguments&, const AgentToolContext& context) {
    const Business& business = context.store.currentBusiness();
    std::string rate = "default";
    if (business.customTaxRate) {
        // Rounded to nine places first, so 0.07 reads "7.0" and not the product's "7.000000000000001".
        rate = numbertext::shortest(std::round(*business.customTaxRate * 100 * 1e9) / 1e9) + "%";
    }
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    return AgentToolResult::text("Business " + business.name + ", country " + business.country + ", tax rate " + rate +
                                 ", stock " + onOff(business.hasStockEnabled) + ", invoices " +
                                 onOff(business.hasInvoicesEnabled) + ", bills " + onOff(business.hasBillsEnabled) +
                                 ", banking " + onOff(business.hasBankingEnabled) + ".");
}

AgentToolResult AgentSettingTools::run(const AgentToolArguments& arguments, const AgentToolContext& context) {
    std::vector<std::string> names;
    for (const auto& setting : settings()) names.emplace_back(setting.name);
    const auto name = AgentTools::match(AgentTools::clean(AgentTools::argument(arguments, "setting")), names);
    if (!name) {
        std::string listed;
        for (const auto& each : names) listed += (listed.empty() ? "" : ", ") + each;
        return AgentToolResult::failed("That setting can't be changed from chat. Settings I can change: " + listed +
                                       ".");
    }
    const std::string value = AgentTools::clean(AgentTools::argument(arguments, "value"));
    if (value.empty()) return AgentToolResult::ask("What should the " + *name + " be?");
    // A value the books cannot keep is refused without repeating it.
    if (AccountingStore::anyTooLong({value})) return AgentToolResult::failed("That is too long for the " + *name + ".");
    // The dereference below rests on match returning one of the names it was given, spelled as in
    // the table.
    const Setting* entry = nullptr;
    for (const auto& setting : settings())
        if (setting.name == *name) entry = &setting;
    // Only the setter's verdict is wanted; the copy is discarded, and the store is left alone
    // until commit().
    Business copy = context.store.currentBusiness();
    if (!entry->apply(copy, value)) {
        // Both "0" and "0%" get the sentence about zero. An unreadable value gives nullopt, which
        // does not equal 0.0, so it falls through to the general refusal.
        if (*name == "tax rate" && percentage(value) == 0.0) return AgentToolResult::failed(std::string(kZeroTaxRate));
        return AgentToolResult::failed(value + " is not a valid " + *name + ".");
    }
    // These two keys are the ones commit() looks up. The amount is 0 because a setting is not a
    // payment.
    return {AgentToolResult::Propose{"Set the " + *name + " to " + value + ".",
                                     *name,
                                     0,
                                     {{"setting", *name}, {"value", value}}}};
}

void AgentSettingTools::attach(AgentTools& tools) {
    [[maybe_unused]] bool attached = tools.attachRun("getSettings", getSettings);
    // Run and commit are attached under the same name, which pairs a proposal with the step that
    // carries it out.
    attached = tools.attachRun(kToolName, run) && attached;
    attached = tools.attachCommit(kToolName, commit) && attached;
}

}  // namespace vorstel
