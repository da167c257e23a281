// Fuzz target for tool calls and their arguments: a language model's reply is read for the tool it
// picks (ToolSchemas::parseToolCall), and saved conversations keep calls in their JSON form
// (StructuredToolCall); both come from outside the program's control. Every call read either way
// is checked, grounded and run by the executor over a small set of books, as the assistant does.
//
// What must hold: no reply or argument text crashes a reader or a calculation; a call the schemas
// refuse is refused by the executor with their message and reads nothing; grounding only removes
// arguments; running a call never changes the books; a stored call writes and reads back equal.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "finance/ToolExecutor.h"
#include "finance/ToolSchemas.h"
#include "ledger/AccountingDatabase.h"
#include "platform/SerialQueue.h"
#include "store/transactions/TransactionOperations.h"

namespace {

using namespace vorstel;

// The books every call runs over: income and expenses this month and last, and a subscription.
class Books {
public:
    Books()
        : clock_(std::make_shared<FakeClock>(Date::fromReferenceSeconds(800'000'000))),  // 2026-05-09
          database_(AccountingDatabase::makeInMemory(clock_).value()),
          store_(AccountingStore::Services{.database = database_,
                                           .settings = settings_,
                                           .clock = *clock_,
                                           .calendar = Calendar::utc(),
                                           .mainQueue = mainQueue_,
                                           .saveQueue = saveQueue_},
                 false) {
        const double day = 86'400;
        add("Invoice 12 paid", 4200, TransactionType::income, "Sales", -3 * day);
        add("Rent", 1800, TransactionType::expense, "Rent", -5 * day);
        add("Coffee beans", 42.5, TransactionType::expense, "Supplies", -1 * day);
        add("Fuel", 88.1, TransactionType::expense, "Travel", -35 * day);
        add("Refund", 15, TransactionType::income, "Refunds", -40 * day);
        RecurringItem subscription;
        subscription.id = *Uuid::parse("CCCCCCCC-0000-4000-8000-000000000001");
        subscription.name = "Design software";
        subscription.amount = 29.99;
        subscription.type = TransactionType::expense;
        subscription.dayOfMonth = 12;
        subscription.category = "Subscriptions";
        subscription.frequency = "monthly";
        static_cast<void>(TransactionOperations(store_).addRecurring(subscription));
    }

    const AccountingStore& store() const { return store_; }
    std::size_t transactionCount() const { return store_.transactions().size(); }

    ToolExecutionResult run(const StructuredToolCall& call) {
        FinancialTools tools(store_, FinancialTools::Environment{
                                         .clock = *clock_,
                                         .calendar = Calendar::utc(),
                                         .localeId = "en_AU",
                                         .auditLog = database_,
                                     });
        ToolExecutor executor(tools, store_, ToolExecutor::Environment{*clock_, Calendar::utc()});
        return executor.execute(call);
    }

private:
    void add(std::string title, double amount, TransactionType type, std::string category, double offset) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = amount;
        t.type = type;
        t.category = std::move(category);
        t.date = clock_->now().addingSeconds(offset);
        if (!TransactionOperations(store_).addTransaction(t).ok())
            fuzzing::fail("the books refused a fixture transaction");
    }

    std::shared_ptr<FakeClock> clock_;
    InMemorySettings settings_;
    ManualMainQueue mainQueue_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;
    AccountingStore store_;
};

void check(Books& books, const StructuredToolCall& call) {
    const auto validation = ToolSchemas::validate(call.tool, call.arguments);
    static_cast<void>(ToolSchemas::clarification(call.tool, call.arguments));

    const StructuredToolCall grounded = ToolSchemas::groundedArguments(call, {});
    VORSTEL_FUZZ_CHECK(grounded.tool == call.tool);
    for (const auto& [name, value] : grounded.arguments) {
        const auto original = call.arguments.find(name);
        VORSTEL_FUZZ_CHECK(original != call.arguments.end() && original->second == value);
    }

    const std::size_t before = books.transactionCount();
    for (const StructuredToolCall* run : {&call, &grounded}) {
        const ToolExecutionResult result = books.run(*run);
        VORSTEL_FUZZ_CHECK(result.toolName == rawValue(run->tool));
        const auto runValidation = run == &call ? validation : ToolSchemas::validate(run->tool, run->arguments);
        if (!runValidation.isValid) {
            VORSTEL_FUZZ_CHECK(!result.success && result.error == runValidation.error);
            VORSTEL_FUZZ_CHECK(result.outputText == std::string(ToolExecutor::kRefusalPrefix) + *runValidation.error);
            VORSTEL_FUZZ_CHECK(!result.proposal);
        }
        if (result.requiresConfirmation) VORSTEL_FUZZ_CHECK(result.proposal.has_value());
        VORSTEL_FUZZ_CHECK(books.transactionCount() == before);
    }
}

}  // namespace

VORSTEL_FUZZ_TARGET(ToolCallFuzz) {
    fuzzing::silenceLog();
    static Books books;
    const std::string_view text = fuzzing::inputText(data, size);

    if (const auto picked = ToolSchemas::parseToolCall(text)) check(books, *picked);

    const auto stored = json::decodeText<StructuredToolCall>(text);
    if (stored) {
        const auto written = json::encode(*stored);
        VORSTEL_FUZZ_CHECK(written.ok());
        VORSTEL_FUZZ_CHECK(json::decodeText<StructuredToolCall>(written->dump()).value() == *stored);
        check(books, *stored);
    }
    return 0;
}
