/*
 * Holds the desktop shell's navigation and overlay state and derives from it what the window
 * shows. A setter given the value it already has returns early; otherwise it updates the state,
 * closes what the new state excludes and emits a broad signal, on which QML rereads the properties
 * bound to it. Sidebar rows are rebuilt whole when the page, the collapse or the tax label
 * changes. The banner is not stored but worked out at each read from the store and the backup
 * archive. Page requests and settings changes arrive through subscriptions that last as long as
 * the object.
 */
#include "shell/ShellModel.h"

#include "engines/TaxEngine.h"
#include "model/DesktopPage.h"
#include "shell/AgentRequestPoll.h"

namespace vorstel {

namespace {

// A page without a case here would get the empty string, and selectSection() would then refuse it,
// because it takes an empty icon to mean that no such page exists.
const char* iconOf(DesktopPage page) {
    switch (page) {
        case DesktopPage::overview: return "house";
        case DesktopPage::transactions: return "arrow.left.arrow.right";
        case DesktopPage::accounts: return "building.columns";
        case DesktopPage::invoices: return "doc.text";
        case DesktopPage::quotes: return "doc.badge.plus";
        case DesktopPage::recurring: return "arrow.triangle.2.circlepath";
        case DesktopPage::customers: return "person.2";
        case DesktopPage::bills: return "calendar";
        case DesktopPage::gst: return "percent";
        case DesktopPage::reports: return "chart.bar";
        case DesktopPage::archive: return "archivebox";
        case DesktopPage::settings: return "gearshape";
    }
    return "";
}

}  // namespace

ShellModel::ShellModel(StoreBridge& bridge, Settings& settings, AppIntentCoordinator& coordinator, QObject* parent)
    : QObject(parent),
      bridge_(bridge),
      settings_(settings),
      coordinator_(coordinator),
      sidebarRows_({"kind", "title", "label", "icon", "selected"}) {
    collapsed_ = settings_.boolValue(kCollapsedKey).value_or(false);
    // Also fills taxLabel_, which the listener below compares against.
    refreshSidebar();
    connect(&bridge_, &StoreBridge::changed, this, &ShellModel::storeStateChanged);
    // The tax page's entry is named in the words of the book's tax system.
    connect(&bridge_, &StoreBridge::changed, this, [this] {
        // The signal does not say what changed in the store, so the label is compared first and
        // the rows are rebuilt only when it differs.
        if (taxPageLabel() != taxLabel_) refreshSidebar();
    });
    // The coordinator tells a new observer the current requests at once, so a page asked for while
    // the shell was not on screen is shown now.
    coordinatorToken_ = coordinator_.subscribe([this](AppIntentCoordinator::Request request) {
        if (request == AppIntentCoordinator::Request::requestedPage) takePageRequest();
    });
    // The companion's "Hide companion" and the settings panel switch it; the sidebar follows.
    settingsToken_ = settings_.subscribe([this](const std::string& key) {
        // The signal is queued so that it is emitted on this object's thread and after the
        // settings callback has returned; with `this` as context, Qt drops it if the shell is
        // destroyed first.
        if (key == kCompanionKey)
            QMetaObject::invokeMethod(
                this, [this] { emit overlaysChanged(); }, Qt::QueuedConnection);
    });
}

// Defined here because deleting agentRequests_ needs the complete AgentRequestPoll type, which the
// header only declares.
ShellModel::~ShellModel() {
    // The callbacks capture `this`, so they must be taken back before the members go. The
    // coordinator, the settings and the archive are not owned and must still be alive here.
    coordinator_.unsubscribe(coordinatorToken_);
    settings_.unsubscribe(settingsToken_);
    if (archive_) archive_->onPausedChange(nullptr);
}

// Built once, on first use. Only the pointer from `raw.data()` is kept, so the page names must be
// null-terminated and last as long as the program.
const std::vector<ShellModel::Section>& ShellModel::sections() {
    static const std::vector<Section> all = [] {
        std::vector<Section> made;
        for (const auto& page : allCases<DesktopPage>()) made.push_back({page.raw.data(), iconOf(page.value)});
        return made;
    }();
    return all;
}

// Each title must match one in sections() exactly, or its row has no icon and a click on it
// selects nothing. Overview is missing because refreshSidebar() puts it first itself.
const std::vector<std::pair<const char*, QStringList>>& ShellModel::groups() {
    static const std::vector<std::pair<const char*, QStringList>> all{
        {"SALES", {"Invoices", "Customers"}},
        {"PURCHASES", {"Bills"}},
        {"MONEY", {"Transactions", "Accounts"}},
        {"REPORTING", {"Reports", "GST & Tax"}},
    };
    return all;
}

// Also serves as the test for a page title: an empty result means there is no such page. The match
// is case-sensitive.
QString ShellModel::iconFor(const QString& title) const {
    for (const Section& s : sections())
        if (title == QLatin1String(s.title)) return QString::fromUtf8(s.icon);
    return {};
}

void ShellModel::selectSection(const QString& title) {
    // Choosing the page already shown stops here too, so its selections and open overlays stay.
    if (iconFor(title).isEmpty() || title == section_) return;
    section_ = title;
    // A new page closes what belonged to the old one.
    drill_.clear();
    selectedTx_.clear();
    showAI_ = false;
    addingTx_ = false;
    addingInvoice_ = false;
    selectedBill_.clear();
    selectedInvoice_.clear();
    // The new-bill form belongs to the Bills page, so it survives only a move to that page.
    if (section_ != QLatin1String("Bills")) newBill_ = false;
    // Each row carries its own selected flag, so the rows must be rebuilt after section_ changes.
    refreshSidebar();
    emit sectionChanged();
    emit overlaysChanged();
}

bool ShellModel::rowSelected(const QString& title) const {
    if (title == section_) return true;
    // Quotes and Recurring have no rows of their own in groups(), so the Invoices row stands for
    // them.
    return title == QLatin1String("Invoices") &&
           (section_ == QLatin1String("Quotes") || section_ == QLatin1String("Recurring"));
}

bool ShellModel::invoicesArea() const {
    return section_ == QLatin1String("Invoices") || section_ == QLatin1String("Quotes") ||
           section_ == QLatin1String("Recurring");
}

void ShellModel::setCollapsed(bool collapsed) {
    if (collapsed == collapsed_) return;
    collapsed_ = collapsed;
    settings_.setBool(kCollapsedKey, collapsed_);
    refreshSidebar();
    emit collapsedChanged();
    emit overlaysChanged();  // the assistant entry's form depends on it
}

QString ShellModel::sidebarToggleHelp() const {
    return collapsed_ ? QStringLiteral("Open sidebar  Ctrl+Shift+S") : QStringLiteral("Close sidebar  Ctrl+Shift+S");
}

QString ShellModel::taxPageLabel() const {
    const std::string_view label = taxPageTitle(TaxEngine::currentSystem(bridge_.store().currentBusiness().country));
    // The length is passed along because a string_view need not end in a null.
    return QString::fromUtf8(label.data(), qsizetype(label.size()));
}

// Builds Overview, then each group's heading and its pages: 1 + 4 + 7 = 12 rows. Collapsed, a
// divider takes the place of each heading, so the count stays 12.
void ShellModel::refreshSidebar() {
    std::vector<QVariantMap> rows;
    taxLabel_ = taxPageLabel();
    const QString taxPage = QString::fromUtf8(rawValue(DesktopPage::gst).data());
    // `title` stays the fixed page name even when the tax page's label differs, because selecting
    // a page and marking its row both go by title.
    const auto row = [this, &taxPage](const QString& title) {
        return QVariantMap{{"kind", "row"},
                           {"title", title},
                           {"label", title == taxPage ? taxLabel_ : title},
                           {"icon", iconFor(title)},
                           {"selected", rowSelected(title)}};
    };
    rows.push_back(row("Overview"));
    for (const auto& [group, titles] : groups()) {
        if (collapsed_)
            rows.push_back({{"kind", "divider"},
                            {"title", QString()},
                            {"label", QString()},
                            {"icon", QString()},
                            {"selected", false}});
        else
            rows.push_back({{"kind", "group"},
                            {"title", QString::fromUtf8(group)},
                            {"label", QString::fromUtf8(group)},
                            {"icon", QString()},
                            {"selected", false}});
        for (const QString& title : titles) rows.push_back(row(title));
    }
    sidebarRows_.setRows(std::move(rows));
}

QString ShellModel::businessName() const { return QString::fromStdString(bridge_.store().currentBusiness().name); }

void ShellModel::setShowAI(bool value) {
    if (value == showAI_) return;
    showAI_ = value;
    // Closing the drawer brings back nothing that its opening closed.
    if (value) {
        addingTx_ = false;
        addingInvoice_ = false;
        selectedTx_.clear();
        selectedBill_.clear();
        selectedInvoice_.clear();
    }
    emit overlaysChanged();
}

void ShellModel::setAddingTx(bool value) { switchWorkbench(value, QStringLiteral("Money out")); }

void ShellModel::switchWorkbench(bool value, const QString& tab) {
    // An open workbench returns here and its tab is left alone; openWorkbench() handles that case
    // itself.
    if (value == addingTx_) return;
    addingTx_ = value;
    if (value) {
        // Set before anyone hears of the opening: the workbench reads it as it is made.
        workbenchTab_ = tab;
        showAI_ = false;
        addingInvoice_ = false;
        newBill_ = false;
        selectedBill_.clear();
        selectedInvoice_.clear();
    }
    emit overlaysChanged();
}

void ShellModel::openWorkbench(const QString& tab) {
    // A workbench being opened reads its tab from workbenchTab_, so this path needs no
    // workbenchTabRequested.
    if (!addingTx_) {
        switchWorkbench(true, tab);
        return;
    }
    // The person may have turned the workbench to another tab since: always ask.
    if (tab != workbenchTab_) {
        workbenchTab_ = tab;
        emit overlaysChanged();
    }
    // For example, it opened on "Money out" and the person turned it to "Money in" by hand. A call
    // for "Money out" finds workbenchTab_ unchanged and skips overlaysChanged, so only this signal
    // turns it back.
    emit workbenchTabRequested(tab);
}

void ShellModel::setAddingInvoice(bool value) {
    if (value == addingInvoice_) return;
    addingInvoice_ = value;
    if (value) {
        addingTx_ = false;
        newBill_ = false;
    }
    emit overlaysChanged();
}

void ShellModel::setNewBill(bool value) {
    if (value == newBill_) return;
    newBill_ = value;
    if (value) {
        addingTx_ = false;
        addingInvoice_ = false;
    }
    emit overlaysChanged();
}

// The feedback sheet stands apart: it closes no other overlay, and neither another overlay nor a
// change of page closes it.
void ShellModel::setShowFeedback(bool value) {
    if (value == showFeedback_) return;
    showFeedback_ = value;
    emit overlaysChanged();
}

void ShellModel::setImportingStatement(bool value) {
    if (value == importingStatement_) return;
    importingStatement_ = value;
    if (value) showAI_ = false;
    emit overlaysChanged();
}

void ShellModel::openCreditSheet(const QString& invoiceId, bool writeOff) {
    // An empty id is refused because an empty creditInvoice_ means the sheet is closed.
    if (invoiceId.isEmpty()) return;
    creditInvoice_ = invoiceId;
    creditWriteOff_ = writeOff;
    // The credit and statement sheets replace each other, so at most one of the two names is set.
    statementClient_.clear();
    showAI_ = false;
    emit overlaysChanged();
}

void ShellModel::openStatement(const QString& clientName) {
    if (clientName.isEmpty()) return;
    statementClient_ = clientName;
    creditInvoice_.clear();
    showAI_ = false;
    emit overlaysChanged();
}

void ShellModel::closeBookSheet() {
    if (creditInvoice_.isEmpty() && statementClient_.isEmpty()) return;
    // creditWriteOff_ keeps its last value; it has meaning only while creditInvoice_ is set.
    creditInvoice_.clear();
    statementClient_.clear();
    emit overlaysChanged();
}

void ShellModel::setSelectedTx(const QString& id) {
    if (id == selectedTx_) return;
    selectedTx_ = id;
    // Unlike choosing an invoice or a bill, choosing a transaction leaves the workbench open.
    if (!id.isEmpty()) showAI_ = false;
    emit overlaysChanged();
}

void ShellModel::setSelectedInvoice(const QString& id) {
    if (id == selectedInvoice_) return;
    selectedInvoice_ = id;
    // An empty id only clears the selection and closes nothing else.
    if (!id.isEmpty()) {
        showAI_ = false;
        addingTx_ = false;
    }
    emit overlaysChanged();
}

void ShellModel::setSelectedBill(const QString& id) {
    if (id == selectedBill_) return;
    selectedBill_ = id;
    if (!id.isEmpty()) {
        showAI_ = false;
        addingTx_ = false;
    }
    emit overlaysChanged();
}

void ShellModel::setDrill(const QString& drill) {
    if (drill == drill_) return;
    drill_ = drill;
    emit overlaysChanged();
}

void ShellModel::workbenchOpensBills() {
    setAddingTx(false);
    // When Bills already shows, this does nothing, so a bill selected there stays selected.
    selectSection(QStringLiteral("Bills"));
    setNewBill(true);
}

// A selection counts only on a page that can show it. Quotes and Recurring have no panel here,
// although invoicesArea() includes them.
bool ShellModel::hasDetail() const {
    if (section_ == QLatin1String("Transactions")) return !selectedTx_.isEmpty();
    if (section_ == QLatin1String("Reports")) return !drill_.isEmpty() || !selectedTx_.isEmpty();
    if (section_ == QLatin1String("Bills")) return !selectedBill_.isEmpty();
    if (section_ == QLatin1String("Invoices")) return !selectedInvoice_.isEmpty();
    return false;
}

// The companion counts as on until the setting says otherwise.
bool ShellModel::companionOn() const { return settings_.boolValue(kCompanionKey).value_or(true); }

// With the companion on and the drawer closed the form is 1, collapsed or not. Opening the drawer,
// or following with the walker at a field, gives 2 in the wide sidebar and 3 in the collapsed one.
// With the companion off it is always 3.
int ShellModel::assistantEntryForm() const {
    const bool on = companionOn();
    if (on && !showAI_ && !(following_ && petAtField_)) return 1;
    if (on && !collapsed_) return 2;
    return 3;
}

void ShellModel::setCompanionAway(bool following, bool atField) {
    if (following == following_ && atField == petAtField_) return;
    // Both values are stored before the signal, since assistantEntryForm() reads them together.
    following_ = following;
    petAtField_ = atField;
    emit overlaysChanged();
}

std::optional<ShellModel::Banner> ShellModel::bannerFor(bool readOnlyForIntegrity,
                                                        const std::optional<std::string>& saveError,
                                                        const std::optional<std::string>& integrityNotice,
                                                        const std::optional<std::string>& backupsPaused) {
    const auto text = [](std::string_view sentence) {
        return QString::fromUtf8(sentence.data(), qsizetype(sentence.size()));
    };
    std::optional<Banner> shown;
    // Collects the missing keyring as a cause from both the notice and the pause, so the advice is
    // added once at the end.
    bool noKeyring = false;
    if (readOnlyForIntegrity)
        shown = Banner{QStringLiteral("exclamationmark.shield.fill"), text(kIntegrityBanner), {}, {}};
    else if (saveError)
        shown = Banner{QStringLiteral("exclamationmark.triangle.fill"), QString::fromStdString(*saveError), {}, {}};
    else if (integrityNotice) {
        shown = Banner{QStringLiteral("exclamationmark.shield.fill"), QString::fromStdString(*integrityNotice), {}, {}};
        // Checked only in this branch: behind an integrity failure or a save error the notice is
        // not shown, so it must not bring the keyring advice with it.
        noKeyring = *integrityNotice == AccountingStore::kNoKeyNotice;
    }
    if (backupsPaused) {
        // The cause is recognised by the exact text. If both the notice and the pause name the
        // keyring, the banner reads: the notice, "Automatic backups are paused too.", then the
        // keyring advice.
        const bool pausedForKeyring = *backupsPaused == BackupArchive::pausedForKeyring;
        // After the notice that already names the missing keyring, the pause needs no reason of its own.
        const QString paused =
            noKeyring && pausedForKeyring ? text(kBackupsPausedToo) : QString::fromStdString(*backupsPaused);
        noKeyring = noKeyring || pausedForKeyring;
        if (!shown) shown = Banner{QStringLiteral("exclamationmark.triangle.fill"), paused, {}, {}};
        else shown->text += QStringLiteral(" ") + paused;
    }
    if (shown && noKeyring) {
        shown->text += QStringLiteral(" ") + text(kKeyringAdvice);
        shown->learnMoreTitle = text(kKeyFileTitle);
        shown->learnMoreText = text(kKeyFileExplanation);
    }
    return shown;
}

void ShellModel::followBackups(BackupArchive* archive) {
    // Kept as a plain pointer, and null is allowed: banner() then leaves backups out.
    archive_ = archive;
    if (archive_) archive_->onPausedChange([this] { emit storeStateChanged(); });
}

void ShellModel::followAgentRequests(MainQueue& queue, const std::filesystem::path& applicationSupport) {
    agentRequests_ = std::make_unique<AgentRequestPoll>(bridge_.store(), settings_, queue, applicationSupport);
    agentRequests_->start();
}

void ShellModel::stopAgentRequests() {
    // The stopped poll is kept, so agentRequests() still returns it; followAgentRequests()
    // replaces it with a new one.
    if (agentRequests_) agentRequests_->stop();
}

// Each banner property calls this afresh, so they agree only while the store and archive stay the
// same between reads. The opening sentence comes first and hides even an integrity failure until
// the books are open.
std::optional<ShellModel::Banner> ShellModel::banner() const {
    const AccountingStore& store = bridge_.store();
    // While another business's books are read the window stays usable; changes wait for them.
    if (store.isOpeningBooks())
        return Banner{QStringLiteral("clock.arrow.circlepath"),
                      QString::fromUtf8(kOpeningBanner.data(), qsizetype(kOpeningBanner.size())),
                      {},
                      {}};
    return bannerFor(store.isReadOnlyForIntegrity(), store.persistenceError(), store.integrityNotice(),
                     archive_ ? archive_->notice() : std::nullopt);
}

bool ShellModel::bannerAsksConfirmation() const {
    const auto notice = bridge_.store().waitingEntries().notice(bridge_.store());
    if (!notice) return false;
    auto shown = banner();
    // Waiting entries alone are not enough: another banner may be shown in place of their notice.
    // The start is compared, not the whole text, because bannerFor() may add the backup pause or
    // the keyring advice after it.
    return shown && shown->text.startsWith(QString::fromStdString(*notice));
}

QString ShellModel::bannerConfirmTitle() const {
    return bridge_.store().waitingEntries().shown().ids.size() == 1 ? QStringLiteral("I recorded it")
                                                                    : QStringLiteral("I recorded them");
}

void ShellModel::confirmWaitingEntries() {
    (void)bridge_.store().confirmWaitingEntries();
    // Emitted whatever the store answered, so the banner is read again and shows what still waits.
    emit storeStateChanged();
}

void ShellModel::disownWaitingEntries() {
    bridge_.store().disownWaitingEntries();
    emit storeStateChanged();
}

bool ShellModel::checkingBooks() const { return bridge_.store().isCheckingChain(); }

QString ShellModel::bannerSymbol() const {
    auto shown = banner();
    return shown ? shown->symbol : QString();
}

QString ShellModel::bannerText() const {
    auto shown = banner();
    return shown ? shown->text : QString();
}

QString ShellModel::bannerLearnMoreTitle() const {
    auto shown = banner();
    return shown ? shown->learnMoreTitle : QString();
}

QString ShellModel::bannerLearnMoreText() const {
    auto shown = banner();
    return shown ? shown->learnMoreText : QString();
}

void ShellModel::takePageRequest() {
    const auto& requested = coordinator_.requestedPage();
    if (!requested) return;
    // A copy, because clearing the request below may empty what `requested` refers to.
    QString name = QString::fromStdString(*requested);
    if (name == QLatin1String("Expenses")) name = QStringLiteral("Transactions");
    if (iconFor(name).isEmpty()) return;  // not a page: the request stays for whoever knows it
    selectSection(name);
    // Cleared even when the page was already showing, so the same request is not acted on twice.
    coordinator_.setRequestedPage(std::nullopt);
}

}  // namespace vorstel

#include "moc_ShellModel.cpp"
