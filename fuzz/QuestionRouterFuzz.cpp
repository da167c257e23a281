// Fuzz target for the assistant's answers without a language model: whatever a person types goes
// to the question router over a small set of books (income, expenses, an overdue invoice, a
// subscription, stock at its reorder point), with and without a conversation that names a last
// figure and waits for an amount. The input holds the question, then the conversation's topic,
// separated by 0x1E.
//
// What must hold: every question gets an answer with text and a confidence from 0 to 1; the books
// keep every transaction as it was; only a proposal answer carries a proposal, its button opens
// that proposal, and an entry's amount is above 0 and at most the entry cap.

#include "FuzzSupport.h"
#include "support/LearntMemory.h"

#include "ask/RuleBasedAssistant.h"
#include "language/LanguageService.h"
#include "ledger/AccountingDatabase.h"
#include "llm/LocalModelBackend.h"
#include "platform/SerialQueue.h"
#include "store/AccountingStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace vorstel;

class Books : public testing::LearntMemory {
public:
    Books()
        : LearntMemory(Date::fromReferenceSeconds(800'000'000)),  // 2026-05-09
          database_(AccountingDatabase::makeInMemory(std::make_shared<FakeClock>(clock.now())).value()),
          store_(AccountingStore::Services{.database = database_,
                                           .settings = booksSettings_,
                                           .clock = clock,
                                           .calendar = Calendar::utc(),
                                           .mainQueue = queue,
                                           .saveQueue = saveQueue_},
                 false) {
        merchants.learn("Harbour Bakery", "Meals", true, std::nullopt);
        memory.recordCategoryUsage("Fuel", TransactionType::expense);
        const double day = 86'400;
        add("Invoice 12 paid", 4200, TransactionType::income, "Sales", -3 * day);
        add("Rent", 1800, TransactionType::expense, "Rent", -5 * day);
        add("UBER *TRIP", 45.5, TransactionType::expense, "Travel", -1 * day);
        add("Harbour Bakery", 45.5, TransactionType::expense, "Meals", -2 * day);
        add("Servo", 88.1, TransactionType::expense, "Fuel", -35 * day);
        add("", 12, TransactionType::expense, "Other", -4 * day);
        RecurringItem subscription;
        subscription.id = Uuid::random();
        subscription.name = "Design software";
        subscription.amount = 29.99;
        subscription.type = TransactionType::expense;
        subscription.dayOfMonth = 12;
        subscription.category = "Subscriptions";
        subscription.frequency = "Weekly";
        static_cast<void>(store_.addRecurring(subscription));
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = "1001";
        invoice.clientName = "Acme Corp";
        invoice.total = 1200;
        invoice.issueDate = clock.now().addingSeconds(-20 * day);
        invoice.dueDate = clock.now().addingSeconds(-5 * day);
        invoice.status = InvoiceStatus::sent;
        static_cast<void>(store_.addInvoice(invoice));
        static_cast<void>(
            store_.addStockItem(StockItem(Uuid::random(), "Bolts", "B-1", "Parts", 1, 0.5, 5, 5, 20, "each",
                                          std::nullopt, std::nullopt, true, clock.now(), clock.now())));
    }

    AccountingStore& store() { return store_; }
    const QuestionRouter& router() const { return assistant_.router(); }
    std::size_t transactionCount() const { return store_.transactions().size(); }

private:
    void add(std::string title, double amount, TransactionType type, std::string category, double offset) {
        const Transaction t(Uuid::random(), std::move(title), amount, type, std::move(category),
                            clock.now().addingSeconds(offset));
        if (!store_.addTransaction(t).ok()) fuzzing::fail("the books refused a fixture transaction");
    }

    InMemorySettings booksSettings_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;
    AccountingStore store_;
    UnavailableModelBackend noModel_;
    LanguageService language_{LanguageService::Services{settings, queue, noModel_}};
    RuleBasedAssistant assistant_{RuleBasedAssistant::Services{.language = language_,
                                                               .learning = memory,
                                                               .merchants = merchants,
                                                               .clock = clock,
                                                               .calendar = Calendar::utc(),
                                                               .localeId = "en_US",
                                                               .auditLog = database_,
                                                               .sendsBooksToCloud = {}}};
};

void check(const AgentExecutionResult& result) {
    if (result.text.empty()) fuzzing::fail("an answer without text");
    if (!(result.confidence >= 0 && result.confidence <= 1)) fuzzing::fail("a confidence outside 0 to 1");
    const bool proposes = result.operationKind == AgentOperationKind::mutatingProposal;
    if (proposes != result.proposal.has_value()) fuzzing::fail("a proposal outside a proposal answer");
    if (!result.proposal) return;
    if (result.actionTarget != "proposal:" + result.proposal->id.text()) fuzzing::fail("a button to another proposal");
    if (const auto* added = std::get_if<AddTransactionMutation>(&result.proposal->mutation.value);
        added && !(added->amount > 0 && added->amount <= EntryParser::kLargestAmount))
        fuzzing::fail("an entry amount outside the cap");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzzing::silenceLog(), true);
    (void)quiet;
    static Books books;

    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 2);
    ConversationContext context;
    context.topic = std::string(parts[1]);
    context.lastMetric = "safe_to_spend";
    context.pendingTool = PendingToolCall(StructuredToolCall(ToolName::simulateScenario, {}), PendingQuestion::argument,
                                          "hypotheticalExpense", std::nullopt);

    const std::size_t before = books.transactionCount();
    for (const auto& withContext : {std::optional<ConversationContext>(), std::optional(context)})
        check(books.router().processUserQuery(parts[0], books.store(), withContext));
    if (books.transactionCount() != before) fuzzing::fail("a question changed the books");
    return 0;
}
