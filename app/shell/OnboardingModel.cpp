#include "shell/OnboardingModel.h"

#include "shell/DesktopSession.h"

namespace vorstel {

OnboardingModel::OnboardingModel(DesktopSession& session, QObject* parent)
    : QObject(parent), session_(session), promises_({"symbol", "text"}) {
    promises_.setRows({
        {{"symbol", "arrow.down.doc"}, {"text", "Share a bank statement. Vorstel reads it for you."}},
        {{"symbol", "percent"}, {"text", "See what to set aside for tax, as you earn."}},
        {{"symbol", "sparkles"}, {"text", "Ask anything about your money in plain words."}},
    });
    const AccountingStore& store = session_.store();
    banner_ = ShellModel::bannerFor(store.isReadOnlyForIntegrity(), store.persistenceError(), store.integrityNotice());
}

QString OnboardingModel::note() const {
    return QStringLiteral(
        "Start locally keeps your books on this computer only. Encrypted backup, restore and sync can be added "
        "later.");
}

bool OnboardingModel::booksHaveRecords() const {
    const AccountingStore& store = session_.store();
    return !store.transactions().empty() || !store.invoices().empty() || !store.bills().empty() ||
           !store.people().empty();
}

void OnboardingModel::startLocallyPressed() {
    if (booksHaveRecords()) setExistingBooksShown(true);
    else startLocally();
}

void OnboardingModel::startLocally() {
    // The root shows the first-run sheet over the shell while this is set.
    session_.settings().setBool(kFirstRunPendingKey, true);
    session_.auth().createLocalWorkspace(AppUsageMode::business);
    reloadBooks();
}

void OnboardingModel::openExistingBooks() {
    setExistingBooksShown(false);
    session_.auth().reopenLocalWorkspace(session_.store().currentBusiness());
    reloadBooks();
}

void OnboardingModel::reloadBooks() {
    // Reloading reads the books file; a change still waiting for its debounced write would be lost.
    if (session_.store().hasPendingSave()) session_.store().saveDataNow();
    session_.store().loadData();
}

void OnboardingModel::cancelExistingBooks() { setExistingBooksShown(false); }

void OnboardingModel::setExistingBooksShown(bool shown) {
    if (shown == existingBooksShown_) return;
    existingBooksShown_ = shown;
    emit existingBooksShownChanged();
}

QString OnboardingModel::existingBooksTitle() const { return QStringLiteral("Existing books found on this computer"); }

QString OnboardingModel::existingBooksMessage() const {
    const auto counted = [](std::size_t count, const char* one, const char* many) {
        return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
    };
    return QStringLiteral("This computer already holds a ledger (") +
           counted(session_.store().transactions().size(), "transaction", "transactions") + QStringLiteral(", ") +
           counted(session_.store().invoices().size(), "invoice", "invoices") +
           QStringLiteral("). Nothing is changed until you choose.");
}

}  // namespace vorstel
