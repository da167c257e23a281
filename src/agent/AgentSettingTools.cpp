#include "agent/AgentSettingTools.h"

#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"

#include <cmath>

namespace vorstel {

namespace {

std::function<bool(Business&, std::string_view)> optionalText(std::optional<std::string> Business::*field) {
    return [field](Business& business, std::string_view value) {
        business.*field = std::string(value);
        return true;
    };
}

std::function<bool(Business&, std::string_view)> plainText(std::string Business::*field) {
    return [field](Business& business, std::string_view value) {
        business.*field = std::string(value);
        return true;
    };
}

std::function<bool(Business&, std::string_view)> onOff(bool Business::*field) {
    return [field](Business& business, std::string_view value) {
        const std::string lower = text::lowercased(value);
        if (lower != "on" && lower != "off") return false;
        business.*field = lower == "on";
        return true;
    };
}

bool taxRate(Business& business, std::string_view value) {
    std::string digits;
    for (char c : value)
        if (c != '%') digits += c;
    const auto percent = numbertext::parseDecimal(digits);
    if (!percent || *percent < 0 || *percent > 100) return false;
    business.customTaxRate = *percent / 100;
    return true;
}

bool safetyBuffer(Business& business, std::string_view value) {
    const auto amount = numbertext::parseDecimal(value);
    if (!amount || *amount < 0) return false;
    business.safetyBuffer = *amount;
    return true;
}

}  // namespace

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
    auto given = arguments.find("value");
    const std::string value = given == arguments.end() ? std::string() : given->second;
    Business changed = store.currentBusiness();
    if (!entry->apply(changed, value)) return failure();
    if (!store.updateBusiness(changed).ok()) return failure();
    return "The " + std::string(entry->name) + " is now " + value + ".";
}

void AgentSettingTools::attach(AgentTools& tools) {
    [[maybe_unused]] const bool attached = tools.attachCommit(kToolName, commit);
}

}  // namespace vorstel
