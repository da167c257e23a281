// The manage tools for money accounts, transfers between them, budgets, category renames and
// regular payments.
#include "agent/AgentLedgerTools.h"
#include "agent/AgentManageTools.h"
#include "agent/AgentPick.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "model/RepeatFrequency.h"
#include "store/banking/BankingOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <functional>

namespace vorstel {

namespace {

using agentmanage::arg;
using agentmanage::failure;
using agentmanage::propose;
using agentmanage::refused;

constexpr std::string_view kInstitution = "Bank";
// Used by commitRecurring when the proposal's category is empty, which addRecurring allows: it
// asks no question about the category.
constexpr std::string_view kDefaultCategory = "Other";
constexpr std::array<FinancialAccountType, 4> kAccountTypes = {
    FinancialAccountType::bankChecking, FinancialAccountType::bankSavings, FinancialAccountType::creditCard,
    FinancialAccountType::cashOnHand};
// addRecurring matches against these, and its question spells out the same four by hand, so a
// change here needs one there.
constexpr std::array<RepeatFrequency, 4> kFrequencies = {RepeatFrequency::weekly, RepeatFrequency::fortnightly,
                                                         RepeatFrequency::monthly, RepeatFrequency::yearly};

// Nothing when the text under the key does not parse as an id. The commit functions then refuse
// before they ask the store for a change.
std::optional<Uuid> uuidArg(const AgentToolArguments& arguments, std::string_view key) {
    return Uuid::parse(arg(arguments, key));
}

// The accounts that are not archived, in the store's order.
std::vector<FinancialAccount> activeAccounts(const AccountingStore& store) {
    // The tools that pick an account by name choose from this list, so a new proposal cannot
    // rename an archived account, archive it again or move money through it.
    std::vector<FinancialAccount> out;
    for (const auto& account : store.financialAccounts())
        if (!account.archivedAt) out.push_back(account);
    return out;
}

// Looks through archived accounts too, unlike activeAccounts, so one archived after its proposal
// was made is still found at commit. The pointer leads into the store's list: copy the account
// before asking the store to change it.
const FinancialAccount* accountWithId(const AccountingStore& store, const Uuid& id) {
    const auto& accounts = store.financialAccounts();
    const auto found =
        std::find_if(accounts.begin(), accounts.end(), [&](const FinancialAccount& a) { return a.id == id; });
    return found == accounts.end() ? nullptr : &*found;
}

Pick<FinancialAccount> pickAccount(const std::vector<FinancialAccount>& accounts, std::string_view text,
                                   std::string_view what) {
    // One function serves for both of the texts pick takes from an account, its name alone;
    // deleteRecurring passes a second one that adds the amount.
    const std::function<std::string(const FinancialAccount&)> name = [](const FinancialAccount& a) { return a.name; };
    return AgentPick::pick(accounts, text, what, name, name);
}

// ---- createAccount, renameAccount, archiveAccount ------------------------------------------------

AgentToolResult createAccount(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // Settles name, type and balance in that order and leaves the store unchanged. Only the name
    // has to be given: "Till" with nothing else is proposed as a checking account with a balance
    // of 0.
    const std::string name = arg(arguments, "name");
    if (name.empty()) return AgentToolResult::ask("What is the account called?");
    if (auto refusal = agentmanage::tooLong({{"name", name}})) return *refusal;
    // The first type whose name starts with four letters the text holds: "Visa credit card" is a
    // credit card; "bank", "card" or nothing is a checking account.
    const std::string typed = text::lowercased(arg(arguments, "type"));
    FinancialAccountType type = FinancialAccountType::bankChecking;
    for (FinancialAccountType candidate : kAccountTypes)
        if (typed.find(text::lowercased(rawValue(candidate).substr(0, 4))) != std::string::npos) {
            type = candidate;
            break;
        }
    double balance = 0;
    // No balance given means 0, but one given must pass context.stated; if it does not, the person
    // is asked, and 0 is not put in its place.
    if (!arg(arguments, "balance").empty()) {
        const auto stated = context.stated(AgentTools::argument(arguments, "balance"));
        if (!stated) return AgentToolResult::ask("What is the opening balance?");
        balance = *stated;
    }
    // The sentence shows the type in lower case, while the proposal keeps the raw value, because
    // commitAccount reads it back with enumFromRaw.
    const std::string raw(rawValue(type));
    return propose("Add a " + text::lowercased(raw) + " called " + name + " with " + AgentTools::money(balance) + ".",
                   name, balance, {{"name", name}, {"type", raw}, {"balance", numbertext::shortest(balance)}});
}

// Reads the keys createAccount wrote. A type that does not read becomes a checking account and a
// balance that does not read becomes 0, so an empty name is the one argument refused here; the
// store may still refuse the account.
AgentToolOutcome commitAccount(const AgentToolArguments& arguments, AccountingStore& store) {
    const std::string name = arg(arguments, "name");
    if (name.empty()) return failure(description(StoreRefusal::blankName));
    const auto type =
        enumFromRaw<FinancialAccountType>(arg(arguments, "type")).value_or(FinancialAccountType::bankChecking);
    const auto balance = AgentTools::number(AgentTools::argument(arguments, "balance"));
    // The id comes from the proposal, so a repeated commit finds the account it made.
    const Uuid id = agentledger::recordId(arguments, "account");
    // Must come before the add: a second commit of one proposal reports the same success and
    // leaves the account as it is, even if it was renamed or archived since.
    if (accountWithId(store, id)) return AgentToolOutcome("Account " + name + " added.");
    // An account made in chat holds the book's own currency; its number is not known, so none is shown.
    const FinancialAccount account(id, name, std::string(kInstitution), type, "", roundMoney(balance.value_or(0)),
                                   store.currencyCode(), false);
    if (auto done = BankingOperations(store).addFinancialAccount(account); !done)
        return failure(description(done.error()));
    return AgentToolOutcome("Account " + name + " added.");
}

// The new name is settled before the account is looked for, so a missing name is asked about
// first. The proposal carries the account's id, so the commit reaches the same account even if its
// name has changed by then.
AgentToolResult renameAccount(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const std::string renamed = arg(arguments, "name");
    if (renamed.empty()) return AgentToolResult::ask("What should it be called?");
    if (auto refusal = agentmanage::tooLong({{"name", renamed}})) return *refusal;
    const auto picked = pickAccount(activeAccounts(context.store), arg(arguments, "account"), "account");
    if (picked.stopped()) return picked.stop;
    const FinancialAccount& account = *picked.one;
    return propose("Rename " + account.name + " to " + renamed + ".", account.name, account.balance,
                   {{"id", account.id.text()}, {"name", renamed}});
}

AgentToolOutcome commitAccountRename(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = uuidArg(arguments, "id");
    const FinancialAccount* found = id ? accountWithId(store, *id) : nullptr;
    if (!found) return failure(AgentManageTools::kAccountNotFound);
    // A copy is changed and handed over whole, so the fields not touched here keep what the store
    // holds now, not what it held when the proposal was made.
    FinancialAccount renamed = *found;
    if (const std::string name = arg(arguments, "name"); !name.empty()) renamed.name = name;
    if (auto done = BankingOperations(store).updateFinancialAccount(renamed); !done)
        return refused(done.error(), AgentManageTools::kAccountNotFound);
    return AgentToolOutcome("Renamed to " + renamed.name + ".");
}

AgentToolResult archiveAccount(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const auto picked = pickAccount(activeAccounts(context.store), arg(arguments, "account"), "account");
    if (picked.stopped()) return picked.stop;
    const FinancialAccount& account = *picked.one;
    return propose("Archive the account " + account.name + ".", account.name, account.balance,
                   {{"id", account.id.text()}});
}

AgentToolOutcome commitAccountArchive(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = uuidArg(arguments, "id");
    const FinancialAccount* found = id ? accountWithId(store, *id) : nullptr;
    if (!found) return failure(AgentManageTools::kAccountNotFound);
    FinancialAccount archived = *found;
    // Archiving sets this date and nothing else: activeAccounts then leaves the account out, while
    // accountWithId still finds it. The time is that of the commit, not of the proposal.
    archived.archivedAt = store.clock().now();
    if (auto done = BankingOperations(store).updateFinancialAccount(archived); !done)
        return refused(done.error(), AgentManageTools::kAccountNotFound);
    return AgentToolOutcome(archived.name + " archived.");
}

// ---- transferMoney -------------------------------------------------------------------------------

AgentToolResult transferMoney(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // The amount is settled before any account is looked for, and the source before the destination.
    const auto amount = AgentTools::statedAmount(arguments, context);
    if (!amount) return AgentToolResult::ask("How much should move?");
    const auto accounts = activeAccounts(context.store);
    const std::string fromText = arg(arguments, "from");
    const auto from = pickAccount(accounts, fromText, "account to take it from");
    if (from.stopped()) return AgentPick::pickStop(accounts, fromText, "account to take it from");
    const std::string toText = arg(arguments, "to");
    const auto to = pickAccount(accounts, toText, "account to put it in");
    if (to.stopped()) return AgentPick::pickStop(accounts, toText, "account to put it in");
    // Compared by id and not by name, since two accounts may be called the same.
    if (from.one->id == to.one->id) return AgentToolResult::failed("Those are the same account.");
    return propose(
        "Move " + AgentTools::money(*amount) + " from " + from.one->name + " to " + to.one->name + ".", to.one->name,
        *amount, {{"from", from.one->id.text()}, {"to", to.one->id.text()}, {"amount", numbertext::shortest(*amount)}});
}

// Gives one answer when either id or the amount does not read. The accounts are not looked up
// here: recordInternalTransfer gets the bare ids, and the reason for its refusal is added after
// kTransferNotRecorded.
AgentToolOutcome commitTransfer(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto from = uuidArg(arguments, "from");
    const auto to = uuidArg(arguments, "to");
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    if (!from || !to || !amount) return failure(AgentManageTools::kTransferIncomplete);
    if (auto done = BankingOperations(store).recordInternalTransfer(*from, *to, *amount, store.clock().now()); !done)
        return failure(std::string(AgentManageTools::kTransferNotRecorded) + " " +
                       std::string(description(done.error())));
    return AgentToolOutcome("Moved " + AgentTools::money(roundMoney(*amount)) + ".");
}

// ---- setBudget, removeBudget, renameCategory -----------------------------------------------------

AgentToolResult setBudget(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // Only a category the person gave or the books file entries under.
    const std::string category = AgentTools::knownCategory(arguments, context);
    if (category.empty()) return AgentToolResult::ask("Which category?");
    if (auto refusal = agentmanage::tooLong({{"category", category}})) return *refusal;
    const auto amount = AgentTools::statedAmount(arguments, context);
    if (!amount) return AgentToolResult::ask("How much a month for " + category + "?");
    return propose("Budget " + AgentTools::money(*amount) + " a month for " + category + ".", category, *amount,
                   {{"category", category}, {"amount", numbertext::shortest(*amount)}});
}

// Refuses an amount that does not read, then one that is not above 0 after rounding, so a tiny
// amount that rounds to 0 is refused as well. Written as "not greater than 0", the test also
// catches a not-a-number, for which the comparison is false.
AgentToolOutcome commitBudget(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    if (!amount) return failure(description(StoreRefusal::notFinite));
    // The store takes an amount of 0 or less as removing the budget; that is not what was confirmed.
    if (!(roundMoney(*amount) > 0)) return failure(description(StoreRefusal::notPositive));
    if (auto done = SettingsOperations(store).setBudget(*amount, arg(arguments, "category")); !done)
        return failure(description(done.error()));
    return AgentToolOutcome("Budget set.");
}

// Takes the category as the arguments give it, without the knownCategory step of setBudget, and
// does not look whether it has a budget. The 0 fills the place of an amount, as a removal has
// none.
AgentToolResult removeBudget(const AgentToolArguments& arguments, const AgentToolContext&) {
    const std::string category = arg(arguments, "category");
    if (category.empty()) return AgentToolResult::ask("Which category?");
    if (auto refusal = agentmanage::tooLong({{"category", category}})) return *refusal;
    return propose("Remove the budget for " + category + ".", category, 0, {{"category", category}});
}

AgentToolOutcome commitBudgetRemoval(const AgentToolArguments& arguments, AccountingStore& store) {
    // The same store operation as in commitBudget; nullopt in place of an amount is what asks for
    // the removal.
    if (auto done = SettingsOperations(store).setBudget(std::nullopt, arg(arguments, "category")); !done)
        return failure(description(done.error()));
    return AgentToolOutcome("Budget removed.");
}

AgentToolResult renameCategory(const AgentToolArguments& arguments, const AgentToolContext&) {
    const std::string from = arg(arguments, "from");
    const std::string to = arg(arguments, "to");
    if (from.empty() || to.empty()) return AgentToolResult::ask("Which category, and what should it be called?");
    if (auto refusal = agentmanage::tooLong({{"from", from}, {"to", to}})) return *refusal;
    return propose("Rename the category " + from + " to " + to + ".", from, 0, {{"from", from}, {"to", to}});
}

AgentToolOutcome commitCategoryRename(const AgentToolArguments& arguments, AccountingStore& store) {
    const std::string from = arg(arguments, "from");
    // On success this holds the number of entries that kept the old name, so failure is tested on
    // the result itself and a count of 0 is a plain success.
    const auto kept = TransactionOperations(store).renameCategory(from, arg(arguments, "to"));
    if (!kept) return failure(description(kept.error()));
    // With "Travel" as the old name, a count of 1 adds "1 entry in a closed period keeps Travel."
    // and a count of 3 adds "3 entries in a closed period keep Travel."
    if (*kept == 0) return AgentToolOutcome("Category renamed.");
    // Entries in a closed period cannot change; the person should know some still carry the old name.
    return AgentToolOutcome("Category renamed. " + std::to_string(*kept) + (*kept == 1 ? " entry" : " entries") +
                            " in a closed period " + (*kept == 1 ? "keeps " : "keep ") + from + ".");
}

// ---- addRecurring, deleteRecurring ---------------------------------------------------------------

AgentToolResult addRecurring(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // What it is called and filed under, only as the person said them or the books hold them.
    const std::string name =
        context.knownName(AgentTools::argument(arguments, "name"), AgentTools::namesOnFile(context.store)).value_or("");
    if (name.empty()) return AgentToolResult::ask("What is it called?");
    if (auto refusal = agentmanage::tooLong(AgentManageTools::optional(arguments, {"name", "category"})))
        return *refusal;
    const auto amount = AgentTools::statedAmount(arguments, context);
    if (!amount) return AgentToolResult::ask("How much is " + name + "?");

    // A type or frequency no rule reads is asked about, never guessed.
    std::string type = "expense";
    // Left out, the type stays an expense. Given, it must match one of the two words, and the
    // matched word goes into the proposal, not the text as typed.
    if (const std::string given = arg(arguments, "type"); !given.empty()) {
        const auto matched = AgentTools::match(given, {"income", "expense"});
        if (!matched) return AgentToolResult::ask("Is " + name + " an income or an expense?");
        type = *matched;
    }
    std::string frequency(rawValue(RepeatFrequency::monthly));
    if (const std::string given = arg(arguments, "frequency"); !given.empty()) {
        // The choices are the raw values, so the match is text that commitRecurring can put into
        // the item unchanged.
        std::vector<std::string> choices;
        for (RepeatFrequency f : kFrequencies) choices.emplace_back(rawValue(f));
        const auto matched = AgentTools::match(given, choices);
        if (!matched)
            return AgentToolResult::ask("How often does " + name + " repeat: weekly, fortnightly, monthly or yearly?");
        frequency = *matched;
    }
    // Settled before the proposal, so the person confirms the day that will be used: the same
    // number goes into the sentence and into the arguments.
    const int day = AgentManageTools::dayOfMonth(arg(arguments, "day"));
    return propose("Repeat " + name + ", " + AgentTools::money(*amount) + " " + type + ", " +
                       text::lowercased(frequency) + " from day " + std::to_string(day) + ".",
                   name, *amount,
                   {{"name", name},
                    {"amount", numbertext::shortest(*amount)},
                    {"type", type},
                    {"frequency", frequency},
                    {"day", std::to_string(day)},
                    {"category", AgentTools::knownCategory(arguments, context)}});
}

// Rebuilds the item from the proposal's text. An amount that does not read stops it; other gaps
// fall back: a type other than "income" is an expense, an empty category becomes kDefaultCategory,
// and an empty frequency leaves the one a new item starts with.
AgentToolOutcome commitRecurring(const AgentToolArguments& arguments, AccountingStore& store) {
    RecurringItem item;
    item.id = agentledger::recordId(arguments, "recurring");
    item.name = arg(arguments, "name");
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    if (!amount) return failure(description(StoreRefusal::notFinite));
    item.amount = *amount;
    item.type = arg(arguments, "type") == "income" ? TransactionType::income : TransactionType::expense;
    item.dayOfMonth = AgentManageTools::dayOfMonth(arg(arguments, "day"));
    const std::string category = arg(arguments, "category");
    item.category = category.empty() ? std::string(kDefaultCategory) : category;
    if (const std::string frequency = arg(arguments, "frequency"); !frequency.empty()) item.frequency = frequency;

    const auto& items = store.recurringItems();
    // A repeated commit under the same proposal finds the item it made.
    if (std::none_of(items.begin(), items.end(), [&](const RecurringItem& i) { return i.id == item.id; }))
        if (auto done = TransactionOperations(store).addRecurring(item); !done)
            return failure(description(done.error()));
    return AgentToolOutcome(item.name + " will repeat.");
}

// Names alone may not tell two payments apart, so the second function adds the amount to the name.
// The proposal then carries the id, which keeps the commit to the payment that was picked.
AgentToolResult deleteRecurring(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const auto picked = AgentPick::pick<RecurringItem>(
        context.store.recurringItems(), arg(arguments, "name"), "regular payment",
        [](const RecurringItem& i) { return i.name; },
        [](const RecurringItem& i) { return i.name + ", " + AgentTools::money(i.amount); });
    if (picked.stopped()) return picked.stop;
    const RecurringItem& item = *picked.one;
    return propose("Stop repeating " + item.name + ".", item.name, item.amount, {{"id", item.id.text()}});
}

// Looks for the item before deleting it, so a payment already gone is answered with kNotFound. A
// second commit of one proposal therefore fails, where commitRecurring would report success again.
AgentToolOutcome commitRecurringDelete(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = uuidArg(arguments, "id");
    if (!id) return failure(AgentManageTools::kNotFound);
    const auto& items = store.recurringItems();
    if (std::none_of(items.begin(), items.end(), [&](const RecurringItem& i) { return i.id == *id; }))
        return failure(AgentManageTools::kNotFound);
    if (auto done = TransactionOperations(store).deleteRecurring(*id); !done)
        return refused(done.error(), AgentManageTools::kNotFound);
    return AgentToolOutcome("Stopped.");
}

}  // namespace

// Ties each tool name to two functions. The run reads the arguments, asks for what is missing and
// ends in a proposal, leaving the store unchanged; the commit reads the proposal's values and
// makes the change. The keys given to propose link the two, so a key renamed in one must be
// renamed in the other. The books may change in between, which is why commits look records up
// again by id.
void agentmanage::attachAccountTools(AgentTools& tools) {
    // The 9 must match the rows: one row more does not compile, while one fewer leaves a last row
    // with an empty name and no functions.
    const std::array<std::tuple<std::string_view, AgentTool::Run, AgentTool::Commit>, 9> steps = {{
        {"createAccount", createAccount, commitAccount},
        {"renameAccount", renameAccount, commitAccountRename},
        {"archiveAccount", archiveAccount, commitAccountArchive},
        {"transferMoney", transferMoney, commitTransfer},
        {"setBudget", setBudget, commitBudget},
        {"removeBudget", removeBudget, commitBudgetRemoval},
        {"renameCategory", renameCategory, commitCategoryRename},
        {"addRecurring", addRecurring, commitRecurring},
        {"deleteRecurring", deleteRecurring, commitRecurringDelete},
    }};
    bool attached = true;
    for (const auto& [name, run, commit] : steps) {
        // The call stands to the left of &&, so it is made even after an earlier one gave false;
        // the other way round, the first failure would leave the later tools unattached.
        attached = tools.attachRun(name, run) && attached;
        attached = tools.attachCommit(name, commit) && attached;
    }
    // The attaching is done outside the assert because a build with NDEBUG drops the asserted
    // expression; the cast below then keeps the variable from being reported as unused.
    assert(attached && "every manage row is in the table");
    (void)attached;
}

}  // namespace vorstel
