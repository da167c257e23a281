#pragma once
// AgentSettingTools: the settings of the business profile the assistant may change, and the steps
// of `getSettings` (the profile's main details and feature switches in one line) and
// `changeSetting` (propose a change of one setting; make it once the person confirms the card).
//
// The table, in order: "business name", "trading name", "email", "phone", "address", "abn",
// "country" (any text the books can keep: a longer one is refused, and not repeated back),
// "tax rate" (a percentage above 0 up to 100 once every "%" is removed, stored as a fraction: 15
// gives 0.15; 0 is refused, as the books read a rate of 0 as none of the business's own and go on
// with the country's default), "safety buffer" (a decimal number of at least 0; "$" or "," make it
// unreadable), "stock", "invoices", "bills", "banking" ("on" or "off" in any capitals).
//
// The run step names the setting loosely (AgentTools::match over the table's names) and checks the
// value on a copy of the profile; it changes nothing. The commit reads the arguments "setting" (a
// name of the table, exactly) and "value"; a name not in the table or a value the setting refuses
// gives "That setting could not be changed." and changes nothing; a change the store refuses (books
// read-only) fails with the store's own sentence. Otherwise the changed profile goes to the store's
// updateBusiness (which saves) and the outcome is "The <name> is now <value>.".
//
// Thread-safety: main thread, like the store.

#include "agent/AgentTools.h"
#include "model/Business.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class AgentSettingTools {
public:
    static constexpr std::string_view kToolName = "changeSetting";
    static constexpr std::string_view kNotChanged = "That setting could not be changed.";
    static constexpr std::string_view kZeroTaxRate =
        "The tax rate can't be set to 0: the books would go on using the country's default rate.";

    struct Setting {
        std::string_view name;
        // Sets the value on the profile; false, with the profile unchanged, when it does not take it.
        std::function<bool(Business&, std::string_view)> apply;
    };
    static const std::vector<Setting>& settings();

    // "Business <name>, country <country>, tax rate <rate>, stock <on|off>, invoices <on|off>,
    // bills <on|off>, banking <on|off>.": the rate as a percentage ("12.5%", "7.0%") or "default".
    static AgentToolResult getSettings(const AgentToolArguments& arguments, const AgentToolContext& context);
    static AgentToolResult run(const AgentToolArguments& arguments, const AgentToolContext& context);
    static AgentToolOutcome commit(const AgentToolArguments& arguments, AccountingStore& store);
    // Attaches getSettings and both steps of changeSetting to the table.
    static void attach(AgentTools& tools);
};

}  // namespace vorstel
