// The tool table's rows and the shortlist. The summaries are what the model reads beside each
// tool's name; they are fixed texts and part of the model contract.
#include "agent/AgentTools.h"

#include "agent/AgentSettingTools.h"
#include "kit/Regex.h"
#include "model/DesktopPage.h"
#include "reports/ReportKind.h"

#include <algorithm>

namespace vorstel {

namespace {

using Group = AgentTools::Group;
using Kind = AgentToolKind;

// Builds the assistant's tool table from fixed rows, takes run and commit steps for those rows by
// name, and chooses which tools a request's words call for. The constructor splits each row over
// two parallel vectors, so a tool and its group are tied together only by a shared index. Steps
// start empty and are filled in through the attach methods. The shortlist and the group query hand
// out copies of the tools, so steps have to be attached before either is called for the copies to
// carry them. A commit looks the tool up by name again and runs its commit step against the store
// passed in.
struct ToolRow {
    // Goes into groups_ and not into the AgentTool, so a copied tool no longer tells which group
    // it came from.
    Group group;
    // The key that attachRun, attachCommit and commit look up. Renaming a row without renaming it
    // at the attach call makes that call return false and leaves the tool without its step.
    const char* name;
    // An owning string and not a literal pointer, because the summaries of changeSetting, openPage
    // and openReport are put together when the rows are built.
    std::string summary;
    // Being required is a flag on the parameter and does not follow from its position:
    // createInvoices lists the optional count before the required amount.
    std::vector<AgentToolParam> params;
    Kind kind;
};

// Short forms for the rows below: getRevenue takes req("period"), while getUpcomingBills takes
// opt("days") and can be called without it.
AgentToolParam req(const char* name) { return {name, true}; }
AgentToolParam opt(const char* name) { return {name, false}; }

// The separator goes in front of each part but the first, so there is none at either end: "A" and
// "B" with ", " give "A, B", one part gives itself and an empty list gives "".
std::string joined(const std::vector<std::string_view>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// The desktop pages, the report titlesOf and the settings the assistant may change, as the model
// is told them.
template <RawEnum E>
std::vector<std::string_view> titlesOf() {
    std::vector<std::string_view> made;
    // The raw names go into the summaries unchanged and in the order of allCases, so a new page or
    // report kind reaches the model's text without an edit to the rows.
    for (const auto& c : allCases<E>()) made.push_back(c.raw);
    return made;
}

// Supplies the list in changeSetting's summary from the same settings table that AgentSettingTools
// exposes, so the names offered to the model follow that table. The result holds views, so the
// names must still be alive when joined copies them.
std::vector<std::string_view> settingNames() {
    std::vector<std::string_view> made;
    for (const auto& setting : AgentSettingTools::settings()) made.push_back(setting.name);
    return made;
}

// Makes a fresh list on each call; the constructor is the caller and moves the summaries and
// parameters out of it. The order written here becomes the order of all(), of group() and of the
// shortlist.
std::vector<ToolRow> rows() {
    // A new row needs the right group as well as its texts, because the group alone decides when
    // the shortlist offers it. getReport, for example, is a read by kind but sits in the screens
    // group, so it is offered on a screen word and not with the reads.
    return {
        // reads
        {Group::reads,
         "canAfford",
         "whether the person can afford to buy or spend on something; price only if they said it",
         {req("what"), opt("price")},
         Kind::read},
        {Group::reads,
         "businessSnapshot",
         "how the business is doing overall: cash, this month's money in and out, what is owed; use for any general "
         "'how is it going' question",
         {},
         Kind::read},
        {Group::reads, "getCurrentCash", "cash in the accounts now", {}, Kind::read},
        {Group::reads, "getSafeToSpend", "what is spare after bills, tax and the buffer", {}, Kind::read},
        {Group::reads, "getTaxReserve", "money to set aside for tax", {}, Kind::read},
        {Group::reads, "getUpcomingBills", "regular payments due soon", {opt("days")}, Kind::read},
        {Group::reads, "getMoneyOwed", "unpaid customer invoices", {}, Kind::read},
        {Group::reads,
         "getRevenue",
         "money that came in; period is thisMonth, lastMonth or thisYear",
         {req("period")},
         Kind::read},
        {Group::reads,
         "getExpenses",
         "money that went out; period is thisMonth, lastMonth or thisYear",
         {req("period")},
         Kind::read},
        {Group::reads, "compareSpending", "this month's spending against last month's", {}, Kind::read},
        {Group::reads, "getLargestExpenses", "the biggest individual costs", {}, Kind::read},
        {Group::reads, "getRecurringSubscriptions", "subscriptions and other regular costs", {}, Kind::read},
        {Group::reads,
         "findTransactions",
         "search payments by business name, category or amount",
         {req("query")},
         Kind::read},
        {Group::reads, "getRunway", "how long the cash lasts", {}, Kind::read},
        {Group::reads, "diagnoseCashTightness", "why money feels short", {}, Kind::read},
        {Group::reads,
         "addTransaction",
         "record money already spent or received; type is expense or income",
         {req("type"), req("amount"), req("merchant"), opt("category")},
         Kind::write},
        // bills
        {Group::bills, "listBills", "supplier bills and what is still owed on each", {}, Kind::read},
        {Group::bills,
         "createBill",
         "record a bill a supplier sent that is not paid yet",
         {req("supplier"), req("amount"), opt("due"), opt("category"), opt("number")},
         Kind::write},
        {Group::bills,
         "createBills",
         "record one bill from each of several suppliers: suppliers (comma separated), amount (same for each); one "
         "card for the whole batch",
         {req("suppliers"), req("amount"), opt("category"), opt("due")},
         Kind::write},
        {Group::bills,
         "payBill",
         "record a payment on a supplier bill; give amount when the person names one, leave it out only to pay the "
         "whole bill",
         {req("supplier"), opt("amount"), opt("number")},
         Kind::write},
        {Group::bills,
         "voidBill",
         "cancel a supplier bill that was recorded by mistake",
         {req("supplier"), opt("number")},
         Kind::destructive},
        // ledger
        {Group::ledger, "listCustomers", "the customers on file", {}, Kind::read},
        {Group::ledger, "createCustomer", "add a new customer", {req("name"), opt("email"), opt("phone")}, Kind::write},
        {Group::ledger, "listInvoices", "invoices sent to customers and what is still owed on each", {}, Kind::read},
        {Group::ledger,
         "createInvoice",
         "invoice a customer; a customer who is not on file is added with it",
         {req("customer"), req("amount"), opt("description"), opt("due")},
         Kind::write},
        {Group::ledger,
         "createInvoices",
         "invoice several customers at once, or one customer several times: customers (comma separated), count "
         "(invoices each), amount; one card for the whole batch",
         {req("customers"), opt("count"), req("amount"), opt("description"), opt("due")},
         Kind::write},
        {Group::ledger,
         "payInvoice",
         "record money a customer paid on an invoice; give amount only when the person names one, otherwise the "
         "whole balance",
         {req("customer"), opt("number"), opt("amount")},
         Kind::write},
        {Group::ledger, "listAccounts", "bank and cash accounts with their balances", {}, Kind::read},
        // manage
        {Group::manage,
         "editTransaction",
         "change a recorded payment; match is its business name; give only what changes (title, amount, category, "
         "date, notes)",
         {req("match"), opt("title"), opt("amount"), opt("category"), opt("date"), opt("notes")},
         Kind::write},
        {Group::manage,
         "deleteTransaction",
         "remove a recorded payment (the ledger keeps a reversing entry); match is its business name",
         {req("match")},
         Kind::destructive},
        {Group::manage,
         "editCustomer",
         "change a customer's details; give only what changes (name, email, phone, address, notes)",
         {req("customer"), opt("name"), opt("email"), opt("phone"), opt("address"), opt("notes")},
         Kind::write},
        {Group::manage,
         "archiveCustomer",
         "hide a customer from pickers; their history stays in the books",
         {req("customer")},
         Kind::destructive},
        {Group::manage,
         "deleteInvoice",
         "remove an invoice entirely; give the customer, and the number if they have several",
         {req("customer"), opt("number")},
         Kind::destructive},
        {Group::manage,
         "createAccount",
         "add a bank, savings, credit card or cash account; type is checking, savings, credit card or cash",
         {req("name"), opt("type"), opt("balance")},
         Kind::write},
        {Group::manage, "renameAccount", "rename an account", {req("account"), req("name")}, Kind::write},
        {Group::manage, "archiveAccount", "hide an account; its history stays", {req("account")}, Kind::destructive},
        {Group::manage,
         "transferMoney",
         "move money between two of the person's accounts",
         {req("from"), req("to"), req("amount")},
         Kind::write},
        {Group::manage,
         "setBudget",
         "set the monthly budget for a spending category",
         {req("category"), req("amount")},
         Kind::write},
        {Group::manage, "removeBudget", "remove a category's budget", {req("category")}, Kind::write},
        {Group::manage,
         "renameCategory",
         "rename a spending category everywhere, or merge it into another",
         {req("from"), req("to")},
         Kind::write},
        {Group::manage,
         "addRecurring",
         "set up a regular payment or income; type is expense or income; frequency is Weekly, Fortnightly, Monthly "
         "or Yearly",
         {req("name"), req("amount"), opt("type"), opt("frequency"), opt("day"), opt("category")},
         Kind::write},
        {Group::manage, "deleteRecurring", "stop a regular payment or income", {req("name")}, Kind::destructive},
        // more: base
        {Group::base, "listStock", "stock items with quantity on hand and what is low", {}, Kind::read},
        {Group::base,
         "createStockItem",
         "add a product to stock; price is what it sells for, cost is what it costs, quantity is how many are on "
         "hand",
         {req("name"), opt("price"), opt("cost"), opt("quantity")},
         Kind::write},
        {Group::base,
         "adjustStock",
         "change how many units of a product are on hand (a count, never deleting the product); direction is add "
         "or remove; reason is optional",
         {req("item"), req("quantity"), req("direction"), opt("reason")},
         Kind::write},
        {Group::base,
         "editStockItem",
         "change a product's name, price, cost or reorder level; give only what changes",
         {req("item"), opt("name"), opt("price"), opt("cost"), opt("reorder")},
         Kind::write},
        {Group::base,
         "deleteStockItem",
         "delete a product from stock entirely (no quantity involved)",
         {req("item")},
         Kind::destructive},
        {Group::base, "listBankLines", "bank statement lines still to be matched", {}, Kind::read},
        {Group::base,
         "confirmBankLine",
         "accept the suggested match for a bank line; match is its description",
         {req("match")},
         Kind::write},
        {Group::base,
         "excludeBankLine",
         "leave a bank line out of the books (not a business item); match is its description",
         {req("match")},
         Kind::write},
        {Group::base, "getMemory", "what the person asked you to remember about them and the business", {}, Kind::read},
        {Group::base,
         "remember",
         "save something the person asked you to keep; kind is goal, preference or context; text is their own "
         "words, short",
         {req("text"), opt("kind")},
         Kind::write},
        {Group::base,
         "forget",
         "delete something from memory; match is a word from it",
         {req("match")},
         Kind::destructive},
        {Group::base, "getSettings", "the business details and which features are on", {}, Kind::read},
        {Group::base,
         "changeSetting",
         "change a business setting; setting is one of: " + joined(settingNames(), ", ") + "; features take on or off",
         {req("setting"), req("value")},
         Kind::write},
        // more: importers
        {Group::importers,
         "importStatement",
         "start importing a bank or card statement; the person chooses the file",
         {},
         Kind::navigate},
        // screens
        {Group::screens,
         "openPage",
         "show a page: " + joined(titlesOf<DesktopPage>(), ", "),
         {req("page")},
         Kind::navigate},
        {Group::screens,
         "openReport",
         "show a report on screen: " + joined(titlesOf<ReportKind>(), ", ") +
             "; period is thisMonth, lastMonth, thisQuarter or financialYear",
         {req("report"), opt("period")},
         Kind::navigate},
        {Group::screens,
         "getReport",
         "read a report's figures; same report names and periods as openReport",
         {req("report"), opt("period")},
         Kind::read},
    };
}

// Case is ignored so that "Invoice" at the start of a sentence counts like "invoice". The result
// is unwrapped at once, so a pattern text passed here has to be a valid expression.
Regex pattern(std::string_view text) { return Regex::make(text, {.caseInsensitive = true}).value(); }

}  // namespace

// The environment reader is kept and not called here, so a variable set after construction still
// takes effect at the next shortlist.
AgentTools::AgentTools(Environment environment) : environment_(std::move(environment)) {
    for (auto& row : rows()) {
        // The two empty braces are the run and commit steps. Until a commit step is attached,
        // commit treats the tool as having none.
        tools_.push_back(AgentTool{row.name, std::move(row.summary), std::move(row.params), row.kind, {}, {}});
        // Must stay paired with the push above: group() and shortlist() read groups_[i] for
        // tools_[i], so a tool added without its group would shift the group of each later tool.
        groups_.push_back(row.group);
    }
}

// Returns copies, steps included. A step attached afterwards changes the table but not a list
// already handed out.
std::vector<AgentTool> AgentTools::group(Group wanted) const {
    std::vector<AgentTool> out;
    for (std::size_t i = 0; i < tools_.size(); ++i)
        if (groups_[i] == wanted) out.push_back(tools_[i]);
    return out;
}

// A linear search with an exact, case-sensitive comparison: "listbills" does not find "listBills".
// The pointer refers into tools_, which grows only in the constructor, so attaching a step does
// not invalidate it.
const AgentTool* AgentTools::named(std::string_view name) const {
    for (const auto& tool : tools_)
        if (tool.name == name) return &tool;
    return nullptr;
}

// The writable counterpart of named(), kept private so that callers can change a tool only by
// attaching a step to it.
AgentTool* AgentTools::find(std::string_view name) {
    for (auto& tool : tools_)
        if (tool.name == name) return &tool;
    return nullptr;
}

// A second call for the same name replaces the earlier step. False means that no row has this name
// and the step was dropped, so a caller that ignores the result will not notice a misspelt name.
bool AgentTools::attachRun(std::string_view name, AgentTool::Run run) {
    AgentTool* tool = find(name);
    if (!tool) return false;
    tool->run = std::move(run);
    return true;
}

// Follows the same rules as attachRun. Attaching an empty function counts as no commit step, since
// commit tests the function before calling it.
bool AgentTools::attachCommit(std::string_view name, AgentTool::Commit commit) {
    AgentTool* tool = find(name);
    if (!tool) return false;
    tool->commit = std::move(commit);
    return true;
}

// Sorts the request by its words and then keeps or drops whole groups, in table order. "pay the
// power bill" matches the bill and ledger words and no others, so it gets reads, bills and ledger.
// "how are we doing this month" matches nothing, is therefore not focused, and gets each group but
// screens.
std::vector<AgentTool> AgentTools::shortlist(std::string_view text) const {
    // Asks whether the variable exists, not what it holds, so an empty value also turns the
    // shortlist off. Without an environment reader the word patterns decide.
    if (environment_ && environment_(kNoShortlistVariable)) return tools_;

    // The patterns are static, so they are compiled once, on the first call that gets this far,
    // and reused for later requests.
    static const Regex billWords = pattern(R"(\b(bills?|suppliers?|pay|paid|settle|void))");
    // Shares pay, paid and settle with the bill words, because "pay" alone does not tell a
    // supplier bill from a customer invoice. Both groups are then offered and the model chooses.
    static const Regex ledgerWords =
        pattern(R"(\b(pay|paid|settle|mark|invoices?|customers?|clients?|accounts?|bank|transfer|transactions?))");
    // Covers two groups at once, base and importers, so "import" also brings the stock, memory and
    // settings tools.
    static const Regex moreWords = pattern(
        R"(\b(bank|match|exclude|stock|items?|products?|inventory|statements?|import|bank|lines?|match|remember|forget|memory|settings?|gst))");
    // A match here widens the list instead of narrowing it. The alternatives are stems without a
    // closing boundary, which is how "categor" catches both "category" and "categories".
    static const Regex manageWords = pattern(
        R"(\b(fix|correct|update|wrong|mistake|actually|transfer|move|edit|change|rename|delete|remove|archive|set|add|adjust|budgets?|categor|recurring|regular))");
    // The verbs, "page", "screen" and "P&L" must be whole words, so "show" matches and "showing"
    // does not. The others are open at the end, so "reports" and "profitable" match. The optional
    // spaces accept "cashflow" as well as "cash flow", and "p & l" as well as "P&L".
    static const Regex screenWords = pattern(
        R"(\b(open|show|go|take|switch|navigate|view|see|display)\b|\bpage\b|\bscreen\b|\breport|\bprofit|\bloss|\bsheet|\bcash ?flow|\bsummary|\bp ?& ?l\b)");

    // Each pattern is searched for anywhere in the text and on its own, so one request can set
    // several flags.
    const bool bill = billWords.search(text);
    const bool ledger = ledgerWords.search(text);
    const bool more = moreWords.search(text);
    const bool manage = manageWords.search(text);
    const bool screen = screenWords.search(text);
    // A manage word cancels the focus even beside a bill word: "rename the supplier" matches both
    // and gets bills, ledger, manage, base and importers as well as the reads. Screen words play
    // no part here, so "show my invoices" stays focused and gets reads, ledger and screens.
    const bool focused = !manage && (bill || ledger || more);

    std::vector<AgentTool> out;
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        // The switch has no default, so a group added to the enum without a case here would never
        // be offered.
        bool offered = false;
        switch (groups_[i]) {
            case Group::reads: offered = true; break;
            case Group::bills: offered = bill || !focused; break;
            case Group::ledger: offered = ledger || !focused; break;
            // Needs no flag of its own, since a manage word already makes focused false. The group
            // is also offered when no pattern matched, so an edit worded in an unexpected way
            // still finds its tool.
            case Group::manage: offered = !focused; break;
            case Group::base:
            case Group::importers: offered = more || !focused; break;
            // The one group that does not fall back to being offered when the request is
            // unfocused: without a screen word the model cannot open a page or read a report.
            case Group::screens: offered = screen; break;
        }
        if (offered) out.push_back(tools_[i]);
    }
    return out;
}

AgentToolOutcome AgentTools::commitTool(std::string_view tool, const AgentToolArguments& arguments,
                                        AccountingStore& store) {
    // An outcome from the step itself, failed or not, is passed on unchanged. Only the lack of a
    // step is turned into the fixed failure text.
    if (auto outcome = commit(tool, arguments, store)) return *outcome;
    return makeFailure(AgentToolFailure{std::string(kNotAvailable)});
}

// Returns nothing, and not a failure, when there is no step to run, so the caller can tell that
// case from a commit that ran and failed. The store is not touched then.
std::optional<AgentToolOutcome> AgentTools::commit(std::string_view tool, const AgentToolArguments& arguments,
                                                   AccountingStore& store) {
    const AgentTool* found = named(tool);
    // Both tests are needed: the name may be unknown, and calling an empty std::function throws.
    if (!found || !found->commit) return std::nullopt;
    return found->commit(arguments, store);
}

// Passes failures on as well as successes. There is one listener at a time, and without one the
// result is dropped.
void AgentTools::recordCommitResult(const Uuid& proposalId, const AgentToolOutcome& outcome) {
    if (listener_) listener_(proposalId, outcome);
}

}  // namespace vorstel
