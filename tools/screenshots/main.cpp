// Writes screenshots of the window for a look by eye: offscreen, software scene graph, 1360 × 820,
// the clock fixed at 13 December 2025 10:00 in Sydney, the en_AU locale, and small books of two
// entries. Files: screenshot-A-onboarding.png, screenshot-B-shell-overview.png,
// screenshot-C-assistant-drawer.png, screenshot-D-workbench-money-out.png (the new-entry workbench over
// the overview), screenshot-E-transactions.png and screenshot-F-transaction-detail.png (the page with
// the Officeworks entry open in the drawer), screenshot-G-quotes.png and screenshot-H-recurring.png (the
// invoices area's pages over a few quotes and recurring invoices), screenshot-I-credit-sheet.png and
// screenshot-J-statement.png (the credit note sheet and a customer's statement with unused credit, over
// the shell), screenshot-K-assistant-thread.png (the chat with an answer's calculation open and a card
// waiting), screenshot-L-assistant-evidence.png (the records behind an answer), and
// screenshot-M-quick-add.png and screenshot-N-voice-review.png (the two entry review sheets over the
// overview), in the folder given as the first argument (default: the build folder). The chat's
// answers there are canned.

#include "assistant/AskVorstelModel.h"
#include "controls/ControlsEnvironment.h"
#include "kit/Log.h"
#include "quickentry/SheetPresenter.h"
#include "quickentry/VoiceReviewSheetModel.h"
#include "shell/DesktopSession.h"
#include "shell/RootModel.h"
#include "shell/WindowLoader.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/quotes/QuoteOperations.h"
#include "store/receivables/ReceivablesOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <tuple>
#include <vector>

using namespace vorstel;

namespace {

// Runs an event loop for the given time, so timers, animations and queued calls make progress. A
// plain sleep would freeze the window. This is real time; the session's fixed clock does not move.
void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Each call makes a new random id. A caller that needs the entry later, as for the detail picture,
// has to keep the returned value.
Transaction entry(const char* title, double amount, TransactionType type, const char* category, Date date) {
    Transaction t;
    t.id = Uuid::random();
    t.title = title;
    t.amount = amount;
    t.type = type;
    t.category = category;
    t.date = date;
    return t;
}

// Takes one picture and reports whether it reached the disk. A failure is logged and returned, and
// it is left to the caller to go on with the next picture.
bool save(QQuickWindow* window, const QDir& folder, const char* name) {
    // Gives the change made just before the call time to lay out and finish its animation.
    wait(300);
    const QImage image = window->grabWindow();
    const QString file = folder.filePath(QString::fromLatin1(name));
    // The image format follows from the file name's extension, so names have to end in a type that
    // Qt can write.
    if (image.isNull() || !image.save(file)) {
        log::error("Screenshots", "could not write {}", file.toStdString());
        return false;
    }
    log::info("Screenshots", "wrote {}", file.toStdString());
    return true;
}

// The chat's answers for the pictures, in the order asked.
class SampleAnswers final : public ChatAssistant {
public:
    explicit SampleAnswers(ConversationStore& conversations) : conversations_(conversations) {}

    // Taken from the front, one for each question, so the order of the questions in main decides
    // which answer each one gets.
    std::deque<AskVorstelMessage> answers;

    // Ignores the question's text, the progress callback and the stop token. The first question
    // gets the first queued answer, and once the queue is empty the answer is "Done.".
    Task<AskVorstelMessage> ask(std::string, std::function<void(const Stage&)>, std::stop_token) override {
        AskVorstelMessage next = AskVorstelMessage::answer("Done.");
        if (!answers.empty()) {
            next = answers.front();
            answers.pop_front();
        }
        co_return next;
    }
    // No message follows when a card is accepted or declined.
    Task<std::optional<AskVorstelMessage>> afterDecision(LedgerMutationProposal, bool) override {
        co_return std::nullopt;
    }
    std::vector<Uuid> drainSupersededCards() override { return {}; }
    // Passed on to the real store, so that conversations are kept for the business in use although
    // the answers are canned.
    void scope(const Uuid& businessID) override { conversations_.scope(businessID); }
    ConversationStore& conversations() override { return conversations_; }

private:
    // Borrowed from the session, which must outlive this object.
    ConversationStore& conversations_;
};

void fillSampleAnswers(SampleAnswers& sample, Date now) {
    AskVorstelMessage spend = AskVorstelMessage::answer(
        "You can safely spend **$1,840** this week, after the bills due before Friday and your GST set aside.");
    // The lines have to add up to the amount in the sentence above, since the picture shows both:
    // 4,120 - 1,480 - 560 - 240 = 1,840. The tax reserve is marked as not set and has no amount,
    // so it takes no part in the sum.
    spend.snapshot = ResultSnapshot(Uuid::random(), ToolName::getSafeToSpend, std::nullopt, "Safe to spend",
                                    {CalculationLine("Cash in bank", "$4,120.00", FigureSource::recorded),
                                     CalculationLine("Bills due this week", "-$1,480.00", FigureSource::recorded),
                                     CalculationLine("GST set aside", "-$560.00", FigureSource::estimated),
                                     CalculationLine("Buffer", "-$240.00", FigureSource::provided, "your buffer"),
                                     CalculationLine("Tax reserve", "", FigureSource::notSet)},
                                    now, 2);
    spend.actionLabel = "Coming up";
    spend.actionTarget = "coming_up";

    LedgerMutationProposal lunch;
    lunch.id = Uuid::random();
    ProposedMutation::AddTransaction add;
    add.title = "Cafe Luna";
    add.amount = 12.5;
    add.category = "Meals";
    add.date = now;
    lunch.mutation = add;
    // The merchant and amount repeat what the mutation holds, and the change to the safe-to-spend
    // figure is the same 12.50 with a minus sign. Nothing here derives one from another, so change
    // them together.
    lunch.merchantOrCounterparty = "Cafe Luna";
    lunch.amount = 12.5;
    lunch.safeToSpendDelta = -12.5;
    lunch.createdAt = now;
    AskVorstelMessage card = AskVorstelMessage::answer("I'll record this lunch as a meal expense.");
    card.proposal = lunch;

    AskVorstelMessage moneyIn = AskVorstelMessage::answer("Money in this month is **$1,250**.");
    CalculationEvidence evidence;
    evidence.metricName = "Money In This Month";
    evidence.formattedValue = "$1250";
    evidence.formulaExplanation = "Every amount received from 1 December to today";
    // The items must add up to the answer's figure: 1,234.50 + 10 + 5.50 = 1,250.
    for (auto [title, amount] :
         {std::pair{"Acme retainer", 1234.5}, {"Bank interest", 10.0}, {"Supplier refund", 5.5}}) {
        EvidenceItem item;
        item.id = Uuid::random();
        item.title = title;
        item.amount = amount;
        item.date = now;
        item.category = "Income";
        item.source = "Manual";
        evidence.items.push_back(item);
    }
    moneyIn.evidence = evidence;
    // Must match the order in which main asks: the weekly spend, the lunch, then the month's
    // income.
    sample.answers = {spend, card, moneyIn};
}

// Quotes of several states, two recurring invoices (one paused), and two invoices for Acme: the first
// part paid and credited beyond what was owed, so the customer holds unused credit.
bool addReceivables(AccountingStore& store, const Calendar& sydney) {
    const Date day = sydney.date({2025, 12, 1, 12, 0, 0}).value();
    const std::vector<std::tuple<QuoteStatus, const char*, double>> quotes{
        {QuoteStatus::converted, "Stark Industries", 4200},
        {QuoteStatus::declined, "Hooli", 990},
        {QuoteStatus::accepted, "Umbrella", 2750},
        {QuoteStatus::sent, "Initech", 640},
        {QuoteStatus::draft, "Acme", 1500}};
    for (const auto& [status, client, total] : quotes) {
        Quote quote;
        // Asked for again on each pass, after the previous quote has been saved, so the numbers
        // follow on from the books.
        quote.number = QuoteOperations(store).nextQuoteNumber();
        quote.clientName = client;
        quote.item = "Website redesign";
        quote.total = total;
        quote.issueDate = day;
        // The sent quote is valid until 6 December, a week before the fixed clock's 13 December,
        // so it shows as a quote whose time has run out. The others run 40 days, to 10 January.
        quote.validUntil = status == QuoteStatus::sent ? sydney.addingDays(day, 5) : sydney.addingDays(day, 40);
        // A converted quote is saved as a draft first and then taken through convertQuote below,
        // so that its state comes from a real conversion. If that is refused, the function stops
        // and returns false.
        quote.status = status == QuoteStatus::converted ? QuoteStatus::draft : status;
        QuoteOperations(store).saveQuote(quote);
        if (status == QuoteStatus::converted && !QuoteOperations(store).convertQuote(quote.id, day, 14)) return false;
    }
    RecurringInvoice retainer;
    retainer.clientName = "Acme";
    retainer.item = "Monthly retainer";
    retainer.total = 1200;
    retainer.nextDate = sydney.date({2026, 1, 5, 9, 0, 0}).value();
    QuoteOperations(store).saveRecurringInvoice(retainer);
    RecurringInvoice hosting = retainer;
    // The copy carries the retainer's id, so it needs one of its own to be a second record.
    hosting.id = Uuid::random();
    hosting.clientName = "Globex";
    hosting.item = "Hosting";
    hosting.total = 99.5;
    hosting.every = RecurringInvoice::Every::quarterly;
    hosting.isActive = false;
    QuoteOperations(store).saveRecurringInvoice(hosting);

    Invoice invoice;
    invoice.id = Uuid::random();
    invoice.number = "INV-0101";
    invoice.clientName = "Acme";
    invoice.item = "Logo";
    invoice.total = 1100;
    invoice.taxRate = 0.1;
    invoice.issueDate = sydney.date({2025, 10, 20, 12, 0, 0}).value();
    invoice.dueDate = sydney.addingDays(invoice.issueDate, 14);
    invoice.status = InvoiceStatus::sent;
    // Copied for the shared client and item; the id and number must differ. It falls due on 16
    // December, three days after the fixed clock, while the first was due on 3 November.
    Invoice later = invoice;
    later.id = Uuid::random();
    later.number = "INV-0102";
    later.total = 450;
    later.issueDate = sydney.date({2025, 12, 2, 12, 0, 0}).value();
    later.dueDate = sydney.addingDays(later.issueDate, 14);
    // The order matters: the payment and the credit note refer to an invoice that must already be
    // in the books, and the first refusal skips the rest. Of 1,100 owed, 1,000 is paid, which
    // leaves 100. The credit of 140 covers that and leaves 40 unused for the statement.
    return InvoiceOperations(store).addInvoice(invoice).ok() && InvoiceOperations(store).addInvoice(later).ok() &&
           InvoiceOperations(store)
               .recordInvoicePayment(invoice.id, 1000, sydney.date({2025, 11, 3, 12, 0, 0}).value(), std::nullopt)
               .ok() &&
           ReceivablesOperations(store)
               .issueCreditNote(invoice.id, 140, "Goods returned", sydney.date({2025, 11, 10, 12, 0, 0}).value())
               .ok();
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads these variables while the application object and the window are being set up, so
    // they come first. The last argument replaces any value from the caller's environment, so the
    // pictures do not depend on the desktop in use.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QUICK_BACKEND", "software", 1);
    // Stays ahead of the QGuiApplication, as process-wide preparation.
    WindowLoader::prepareProcess();
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(VORSTEL_SCREENSHOT_DIR));

    DesktopSession::Options options;
    // The books live in memory, so each run starts empty and the sample entries go no further than
    // this process.
    options.inMemory = true;
    options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));  // 2025-12-13 10:00 Sydney
    options.timeZoneId = "Australia/Sydney";
    options.localeId = "en_AU";
    DesktopSession session(options);
    // Comes before the window is loaded, so its controls start with the session's fixed clock,
    // calendar and locale and not the machine's.
    ControlsEnvironment::install(session.sharedClock(), session.calendar(), session.localeId());
    const Calendar sydney = Calendar::make("Australia/Sydney").value();

    // Declared after the session and before the loader. Destruction runs the other way, so the
    // window's loader goes first, then the model, then the session they rest on.
    RootModel root;
    root.attach(session);
    WindowLoader loader(root);
    QQuickWindow* window = loader.load();
    if (!window) return 1;
    window->resize(RootModel::kInitialWidth, RootModel::kInitialHeight);

    // Taken before anything is booked, so the onboarding page is shown over empty books.
    bool written = save(window, folder, "screenshot-A-onboarding.png");

    Transaction officeworks =
        entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney.date({2025, 12, 12, 9, 0, 0}).value());
    officeworks.isTaxDeductible = true;
    officeworks.taxRate = 0.1;
    // The tax contained in a price that includes it: 45.50 × 0.1 / 1.1 = 4.136, rounded to 4.14.
    officeworks.taxAmount = 4.14;
    // The second entry is added only if the first was accepted.
    const bool booked = TransactionOperations(session.store())
                            .addTransaction(entry("Acme retainer", 120, TransactionType::income, "Client",
                                                  sydney.date({2025, 12, 10, 9, 0, 0}).value()))
                            .ok() &&
                        TransactionOperations(session.store()).addTransaction(officeworks).ok();
    if (!booked) log::error("Screenshots", "the sample books were refused");
    root.onboarding()->startLocallyPressed();  // books with records: the alert, then open them
    root.onboarding()->openExistingBooks();
    // `save` stands on the left of && here and below, so the picture is attempted even after an
    // earlier one failed, and one failure still keeps `written` false.
    written = save(window, folder, "screenshot-B-shell-overview.png") && written;

    root.shell()->setShowAI(true);
    written = save(window, folder, "screenshot-C-assistant-drawer.png") && written;

    // The drawer is closed before the workbench opens, so that it does not cover part of the next
    // picture. The later steps tidy up in the same way.
    root.shell()->setShowAI(false);
    root.shell()->setAddingTx(true);
    written = save(window, folder, "screenshot-D-workbench-money-out.png") && written;

    root.shell()->setAddingTx(false);
    root.shell()->selectSection(QStringLiteral("Transactions"));
    written = save(window, folder, "screenshot-E-transactions.png") && written;

    // The shell takes the entry's id as text, which is why `officeworks` was kept in a variable.
    root.shell()->setSelectedTx(QString::fromStdString(officeworks.id.text()));
    written = save(window, folder, "screenshot-F-transaction-detail.png") && written;

    // Added only now, so the overview and transaction pictures above show the two entries and
    // nothing from the invoices area.
    if (!addReceivables(session.store(), sydney)) log::error("Screenshots", "the sample receivables were refused");
    root.shell()->selectSection(QStringLiteral("Quotes"));
    written = save(window, folder, "screenshot-G-quotes.png") && written;
    root.shell()->selectSection(QStringLiteral("Recurring"));
    written = save(window, folder, "screenshot-H-recurring.png") && written;

    // addReceivables returns no ids, so the invoice is found by its number. It is the one that was
    // part paid and credited.
    for (const Invoice& invoice : session.store().invoices())
        if (invoice.number == "INV-0101")
            root.shell()->openCreditSheet(QString::fromStdString(invoice.id.text()), false);
    written = save(window, folder, "screenshot-I-credit-sheet.png") && written;
    root.shell()->closeBookSheet();
    root.shell()->openStatement(QStringLiteral("Acme"));
    written = save(window, folder, "screenshot-J-statement.png") && written;

    root.shell()->closeBookSheet();
    // The chat model is looked up in the window below, so the drawer that holds it has to be open
    // first.
    root.shell()->setShowAI(true);
    SampleAnswers sample(session.conversations());
    fillSampleAnswers(sample, session.clock().now());
    // Found by object name. Without it the chat pictures cannot be made, so the run ends here with
    // status 1.
    auto* chat = window->findChild<AskVorstelModel*>("askVorstelModel");
    if (!chat || !chat->services()) {
        log::error("Screenshots", "the chat is not in the drawer");
        return 1;
    }
    chat->services()->setAssistant(&sample);
    chat->ask("How much can I spend this week?");
    wait(700);
    // Each question adds two rows, itself and its answer, so row 1 is the answer to the first
    // question and row 5 the answer to the third. The wait before this lets the answer arrive;
    // until then the row has no key to read.
    chat->toggleCalculation(chat->rowList()->value(1, "key").toString());
    chat->ask("Spent 12.50 at Cafe Luna");
    wait(700);
    // Taken with the calculation still open and the lunch card undecided, so both show in one
    // picture.
    written = save(window, folder, "screenshot-K-assistant-thread.png") && written;
    chat->ask("How much came in this month?");
    wait(700);
    chat->openEvidence(chat->rowList()->value(5, "key").toString());
    written = save(window, folder, "screenshot-L-assistant-evidence.png") && written;
    chat->closeEvidence();
    // `sample` is declared last and so is destroyed before the loader, the model and the session.
    // The session's own assistant is put back so that the services do not keep a pointer to it.
    chat->services()->setAssistant(&session.chatAssistant());

    // The two entry review sheets over the shell, as their presenter will show them.
    root.shell()->setShowAI(false);
    root.shell()->selectSection(QStringLiteral("Overview"));
    // A null result means that the sheet could not be shown. That counts as a failed picture, and
    // the run goes on to the next sheet.
    if (QQuickItem* quickAdd =
            quickentry::present(*window, *root.services(), QStringLiteral("QuickAddSheet"),
                                {{QStringLiteral("line"), QStringLiteral("Netflix 15.99 monthly on the 15th")}})) {
        written = save(window, folder, "screenshot-M-quick-add.png") && written;
        // The sheet is known here only as a QQuickItem, so its close method is called by name. It
        // is closed before the voice sheet opens over the same window.
        QMetaObject::invokeMethod(quickAdd, "close");
    } else {
        written = false;
    }
    if (QQuickItem* voice = quickentry::present(*window, *root.services(), QStringLiteral("VoiceReviewSheet"))) {
        auto* rules = qobject_cast<VoiceReviewSheetModel*>(voice->property("rules").value<QObject*>());
        // Stands in for a spoken entry, so no recording is needed. The amount is marked uncertain
        // so that the picture includes that state of the sheet.
        VoiceReviewEntry heard;
        heard.merchantTitle = "Sparkle";
        heard.amount = 40;
        heard.category = "car wash";
        heard.frequency = RepeatFrequency::weekly;
        heard.date = session.clock().now();
        heard.isTaxDeductible = true;
        heard.isAmountUncertain = true;
        if (rules) rules->start(heard);
        written = save(window, folder, "screenshot-N-voice-review.png") && written;
        QMetaObject::invokeMethod(voice, "close");
    } else {
        written = false;
    }
    // Zero only if each picture was written and both entry sheets opened. Refused sample books are
    // logged but do not change the status.
    return written ? 0 : 1;
}
