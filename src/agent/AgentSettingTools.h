#pragma once
// AgentSettingTools: the settings of the business profile the assistant may change, and the
// commit step of `changeSetting`, which makes a confirmed change of one of them.
//
// The table, in order: "business name", "trading name", "email", "phone", "address", "abn",
// "country" (any text), "tax rate" (a percentage from 0 to 100 once every "%" is removed, stored as
// a fraction: 15 gives 0.15), "safety buffer" (a decimal number of at least 0; "$" or "," make it
// unreadable), "stock", "invoices", "bills", "banking" ("on" or "off" in any capitals).
//
// The commit reads the arguments "setting" (a name of the table, exactly) and "value"; a name not
// in the table or a value the setting refuses gives "That setting could not be changed." and
// changes nothing. Otherwise the changed profile goes to the store's updateBusiness (which saves)
// and the outcome is "The <name> is now <value>.".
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

    struct Setting {
        std::string_view name;
        // Sets the value on the profile; false, with the profile unchanged, when it does not take it.
        std::function<bool(Business&, std::string_view)> apply;
    };
    static const std::vector<Setting>& settings();

    static AgentToolOutcome commit(const AgentToolArguments& arguments, AccountingStore& store);
    // Attaches the commit step to the table's changeSetting row.
    static void attach(AgentTools& tools);
};

}  // namespace vorstel
