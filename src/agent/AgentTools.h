#pragma once
// AgentTools: the assistant's tool table, all 59 tools in their fixed order and groups, the
// per-request shortlist the model is offered, and the commit entry the store calls for a
// confirmed agent proposal.
//
// The rows (name, summary, parameters, kind) are fixed here; each tool group attaches its run and
// commit steps with attachRun / attachCommit. The application owns one table and registers it
// with the store (AccountingStore::setAgentTools) for ProposalOperations; tests make their own.
//
// Shortlist for a text (the person's messages of the request joined with single spaces):
// with the environment variable VORSTEL_NO_SHORTLIST set (any value, also empty) every tool;
// otherwise five word patterns decide. The request is focused when no manage word matched and a
// bill, ledger or more word did. The list is `reads` always; `bills` on a bill word or when not
// focused; `ledger` on a ledger word or when not focused; `manage` only when not focused; `more`
// on a more word or when not focused; `screens` only on a screen word. Only the screen words end
// at a word boundary: the others match any word that begins with their stems ("payment" is pay,
// "settings" is set, "address" is add).
//
// Thread-safety: main thread only. The environment reader is called on every shortlist.

#include "agent/AgentTool.h"
#include "kit/Calendar.h"
#include "model/Invoice.h"
#include "model/Person.h"
#include "store/StoreServices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class AgentTools final : public AgentToolCommits {
public:
    enum class Group { reads, bills, ledger, manage, base, importers, screens };
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;
    using CommitListener = std::function<void(const Uuid& proposalId, const AgentToolOutcome& outcome)>;

    static constexpr std::string_view answerName = "answer";
    static constexpr std::string_view kNotAvailable = "That action is not available.";
    static constexpr std::string_view kNoShortlistVariable = "VORSTEL_NO_SHORTLIST";

    // The 59 rows without steps. `environment` reads the process environment (tests give theirs).
    explicit AgentTools(Environment environment);

    // Every tool in table order: reads, bills, ledger, manage, more (base, then importers), screens.
    const std::vector<AgentTool>& all() const { return tools_; }
    // The tools of one group, in table order.
    std::vector<AgentTool> group(Group group) const;
    // The first tool whose name equals `name` exactly (case included); never the answer.
    const AgentTool* named(std::string_view name) const;
    // The tools offered to the model for the request's words.
    std::vector<AgentTool> shortlist(std::string_view text) const;

    // Attaches a step to the tool of that name; false when the table has no such tool.
    bool attachRun(std::string_view name, AgentTool::Run run);
    bool attachCommit(std::string_view name, AgentTool::Commit commit);

    // The tool's commit step's outcome, or the failure "That action is not available." when there
    // is no such tool or it has no commit step (nothing runs then).
    AgentToolOutcome commitTool(std::string_view tool, const AgentToolArguments& arguments, AccountingStore& store);

    // ---- Arguments and texts (AgentToolArguments.cpp) ------------------------------------------
    // The model writes every argument as text; these read it, and word dates and money for
    // results. None of them fails: what they cannot read gives nothing. Thread-safe.

    // The argument of that name, or nothing when the model left it out.
    static std::optional<std::string_view> argument(const AgentToolArguments& arguments, std::string_view name);
    // The text without white space and line breaks at either end; nothing gives "".
    static std::string clean(std::optional<std::string_view> text);
    // The cleaned text without any "$" or ",", read as a decimal number: optional sign, digits,
    // optional fraction and exponent. Anything else gives nothing: letters or spaces inside, hex,
    // "inf", "nan".
    static std::optional<double> number(std::optional<std::string_view> text);
    // The "amount" argument when the person typed it; else the one amount the person typed, when
    // they typed exactly one; else nothing.
    static std::optional<double> statedAmount(const AgentToolArguments& arguments, const AgentToolContext& context);
    // A day the model named, at the start of that day in the calendar's zone, relative to `now`:
    // an ISO date ("2025-03-14", the local day; a full date-time gives its local day), "today",
    // "tomorrow", a weekday name anywhere in the text or its first three letters alone (the next
    // such day after today; with "last" or "past" before it, the latest such day before today), a
    // month name or its first three letters alone (the 1st of that month this year), else the first
    // date the date reader finds in the text ("5 March", "in 3 days"). Names are the locale's.
    static std::optional<Date> date(std::string_view text, Date now, const Calendar& calendar,
                                    const std::string& localeId);
    // The "due" argument when the person named or implied that day (AgentToolContext::saidDate);
    // `now` plus 14 days when it is missing, unreadable or a day the person never gave.
    static Date dueDate(const AgentToolArguments& arguments, const AgentToolContext& context);
    // The names a card may take from the books: every contact's display name and every bill's
    // supplier, in the store's order.
    static std::vector<std::string> namesOnFile(const AccountingStore& store);
    // The categories entries are filed under (EntryCategories, expense then income), then those
    // with a budget.
    static std::vector<std::string> categoriesOnFile(const AccountingStore& store);
    // The "category" argument by the name rule over categoriesOnFile; "" when it is missing or a
    // category the person never gave, so the tool files the entry by its own rule.
    static std::string knownCategory(const AgentToolArguments& arguments, const AgentToolContext& context);
    // The date for people: abbreviated weekday, day, abbreviated month and year in the locale's
    // order ("Mon, 3 Mar 2025" in en_AU), in the calendar's zone.
    static std::string day(Date date, const Calendar& calendar, const std::string& localeId);
    // Internet date-time in UTC, "2025-03-14T00:00:00Z": the form proposal arguments carry.
    static std::string iso(Date date);
    // The date of an internet date-time text; nothing for other texts ("2025-03-14") or none.
    static std::optional<Date> fromISO(std::optional<std::string_view> text);
    // The cards' form, moneytext::cents: "$" and two decimals as printf's "%.2f" writes them,
    // the minus first: "$1234.50", "-$12.00".
    static std::string money(double amount);
    // The candidate the text names, compared lower-cased with only letters and digits kept: the
    // first equal one, else the only one that contains the text or is contained in it; nothing when
    // none or several do, or the text is empty.
    static std::optional<std::string> match(std::optional<std::string_view> text,
                                            const std::vector<std::string>& candidates);

    // ---- Customers and invoices (AgentLedgerTools.cpp) -----------------------------------------
    // Shared by the customer, invoice and account tools. Main thread, like the store.

    // The contacts with the customer role that are not archived, in the store's order.
    static std::vector<Person> customers(const AccountingStore& store);
    // "<client>, invoice <number>: <balance> owed of <total>, due <day>, <status>", the status as
    // stored ("partially_paid").
    static std::string describe(const Invoice& invoice, const AccountingStore& store);
    // "INV-<yyyyMMdd of now in UTC>-<counter>": the counter starts at the number of invoices + 1
    // and moves past every number another invoice has, ignoring case and surrounding spaces (the
    // store refuses those).
    static std::string nextInvoiceNumber(const AccountingStore& store, Date now);
    // The description to print on an invoice, or "" when it is blank, names the customer, holds a
    // command word ("invoice", "create", "bill me", …) or runs to seven words or more (then the
    // model has copied the request rather than named the work).
    static std::string usableDescription(std::optional<std::string_view> description, std::string_view customer);
    // True when the person's text holds the count in digits (not inside a longer figure) or, up to
    // twelve, as a word ("three"); case-sensitive over the lower-cased text.
    static bool countStated(std::int64_t count, const AgentToolContext& context);

    // Who hears a confirmed proposal's commit outcome (the agent loop's noteCommit).
    void setCommitListener(CommitListener listener) { listener_ = std::move(listener); }

    // AgentToolCommits, for the store's commit of an agent proposal.
    std::optional<AgentToolOutcome> commit(std::string_view tool, const AgentToolArguments& arguments,
                                           AccountingStore& store) override;
    void recordCommitResult(const Uuid& proposalId, const AgentToolOutcome& outcome) override;

private:
    Environment environment_;
    CommitListener listener_;
    std::vector<AgentTool> tools_;
    std::vector<Group> groups_;  // the group of each tool, by index
    AgentTool* find(std::string_view name);
};

}  // namespace vorstel
