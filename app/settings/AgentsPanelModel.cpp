/*
 * Lists and settles the agents' request files, and keeps their access level and program path in
 * the settings. `servicesSet` opens the booking object over the request folders, takes a first
 * listing and starts a timer chain that posts itself again after each reload. `relist` fills the
 * cached rows, which `requests` and `setAside` turn into display text without touching the disk.
 * Approving, rejecting and removing act on the files first and then list again. The commands are
 * built on demand from the stored path by the two quoting functions.
 */
#include "settings/AgentsPanelModel.h"

#include "shell/AgentRequestPoll.h"
#include "shell/DesktopSession.h"

#include <QVariantMap>

#include <cmath>
#include <system_error>

namespace vorstel {

namespace {

struct AccessLevel {
    const char* key;
    const char* title;
    const char* description;
};

constexpr AccessLevel kAccessLevels[] = {
    {"off", "Off", "Agents get nothing."},
    {"figures", "Summary figures", "Cash, safe to spend, tax, bills, owed, runway."},
    {"auto", "Full access",
     "Figures and transaction search. To add a bill or record a payment, the agent asks you in its own chat first."},
};

// The booking's own words for a refused payment, which the row's sentence already says.
constexpr std::string_view kPaymentRefusal = "Could not record the payment: ";

// A character that would break the command's line or hide in it.
bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// Pads on the left but never cuts: 0x7 at width 2 gives "07", 0x2028 at width 4 gives "2028".
QString hex(char32_t c, int width) { return QString::number(static_cast<uint>(c), 16).rightJustified(width, u'0'); }

// The booking's prefix is dropped only for a failed payment, so "Could not record the payment: no
// account" reads "Couldn't record this payment: no account". An empty reason, also one that was
// nothing but the prefix, leaves the opening without a colon.
QString sentenceFor(const SetAsideRequest& entry) {
    const bool failedPayment = entry.subfolder == AgentRequestFolder<AgentPaymentRequest>::kFailed;
    std::string_view reason = entry.reason;
    if (failedPayment && reason.starts_with(kPaymentRefusal)) reason.remove_prefix(kPaymentRefusal.size());
    const QString opening =
        failedPayment ? QStringLiteral("Couldn't record this payment") : QStringLiteral("Couldn't read this request");
    if (reason.empty()) return opening;
    return opening + QStringLiteral(": ") + QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
}

}  // namespace

AgentsPanelModel::AgentsPanelModel(QObject* parent)
    : SettingsPanelModel({std::string(kPathKey), std::string(AgentRequestPoll::kAccessKey)}, parent) {
    // `changed` also fires for the access level; comparing with `shownPath_` keeps such a change
    // from announcing the commands again and having their rows rebuilt.
    connect(this, &SettingsPanelModel::changed, this, [this] {
        if (path() == shownPath_) return;
        shownPath_ = path();
        emit commandsChanged();
    });
}

AgentsPanelModel::AgentsPanelModel(ScreenServices& services, const std::filesystem::path& applicationSupport,
                                   QObject* parent)
    : AgentsPanelModel(parent) {
    // Has to come before the services: `servicesSet` reads this folder and falls back on the
    // session's only when it is unset.
    folder_ = applicationSupport;
    setServices(&services);
}

// The posted reload holds a bare `this`, so it must not outlive the panel.
AgentsPanelModel::~AgentsPanelModel() { nextReload_.cancel(); }

void AgentsPanelModel::servicesSet() {
    // The running chain stops before a new one can start; `nextReload_` holds a single handle, so
    // a second chain beside it could not be cancelled.
    nextReload_.cancel();
    booking_.reset();
    requests_.clear();
    setAside_.clear();
    billsSetAside_ = 0;
    if (!services()) return;
    shownPath_ = path();
    std::optional<std::filesystem::path> folder = folder_;
    if (!folder && session() && session()->paths()) folder = session()->paths()->applicationSupport;
    // Books in memory have no folder to read: the queue stays empty.
    if (folder) booking_ = std::make_unique<AgentRequestBooking>(services()->store(), *folder);
    if (text(AgentRequestPoll::kAccessKey).toStdString() == kOldFullAccess)
        setText(AgentRequestPoll::kAccessKey, QString::fromStdString(std::string(AgentRequestPoll::kAutomatic)));
    relist();
    // Sent whatever `relist` answers: the cache was emptied above, so empty folders count as
    // unchanged although rows of the last services may still be on screen.
    emit queueChanged();
    scheduleReload();
}

// One timer at a time: the callback reloads and only then posts the next, so the interval counts
// from the end of a listing and slow ones don't pile up. Without a booking the chain never starts.
void AgentsPanelModel::scheduleReload() {
    if (!services() || !booking_) return;
    nextReload_ = services()->mainQueue().postAfter(kReloadInterval, [this] {
        reload();
        scheduleReload();
    });
}

// ---- Access ---------------------------------------------------------------------------------------

QString AgentsPanelModel::access() const { return text(AgentRequestPoll::kAccessKey, "off"); }

QVariantList AgentsPanelModel::accessLevels() const {
    QVariantList list;
    for (const AccessLevel& level : kAccessLevels)
        list << QVariantMap{{QStringLiteral("key"), QString::fromUtf8(level.key)},
                            {QStringLiteral("title"), QString::fromUtf8(level.title)},
                            {QStringLiteral("description"), QString::fromUtf8(level.description)}};
    return list;
}

// Only a key from the table is stored, so "full" or an unknown key changes nothing.
void AgentsPanelModel::chooseAccess(const QString& key) {
    for (const AccessLevel& level : kAccessLevels)
        if (key == QLatin1String(level.key)) setText(AgentRequestPoll::kAccessKey, key);
}

// ---- Server location and commands -----------------------------------------------------------------

QString AgentsPanelModel::path() const { return text(kPathKey); }
void AgentsPanelModel::setPath(const QString& path) { setText(kPathKey, path); }

// Works through the text one character at a time inside an open single quote, which each branch
// leaves open again for the next. "it's" becomes 'it'\''s', and a tab between a and b becomes
// 'a'$'\t''b'. Empty text gives '', still one argument. Going by code points keeps a character
// outside the 16-bit range in one piece rather than as two surrogates.
QString AgentsPanelModel::shellWord(const QString& text) {
    QString out = QStringLiteral("'");
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\'') {
            out += QStringLiteral("'\\''");
        } else if (isControl(c)) {
            // Out of the quotes for a moment: $'\n' keeps the character and the line whole.
            QString escaped;
            switch (c) {
                case U'\n': escaped = QStringLiteral("\\n"); break;
                case U'\t': escaped = QStringLiteral("\\t"); break;
                case U'\r': escaped = QStringLiteral("\\r"); break;
                default: escaped = c < 0x80 ? QStringLiteral("\\x") + hex(c, 2) : QStringLiteral("\\u") + hex(c, 4);
            }
            out += QStringLiteral("'$'") + escaped + QStringLiteral("''");
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out + u'\'';
}

QString AgentsPanelModel::jsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
            case U'"': out += QStringLiteral("\\\""); break;
            case U'\\': out += QStringLiteral("\\\\"); break;
            case U'\n': out += QStringLiteral("\\n"); break;
            case U'\t': out += QStringLiteral("\\t"); break;
            case U'\r': out += QStringLiteral("\\r"); break;
            default:
                if (isControl(c)) out += QStringLiteral("\\u") + hex(c, 4);
                else out += QString::fromUcs4(&c, 1);
        }
    }
    return out + u'"';
}

// Both the shown rows and `copy` take their text from here, so what lands on the clipboard is what
// the panel shows for the same path. The names double as the keys `copy` looks up.
std::vector<std::pair<QString, QString>> AgentsPanelModel::commandTexts(const QString& path) {
    const QString bin = path.isEmpty() ? QString::fromStdString(std::string(kPlaceholderPath)) : path;
    return {
        {QStringLiteral("Claude Code"), QStringLiteral("claude mcp add vorstel -- ") + shellWord(bin)},
        {QStringLiteral("OpenAI Codex"), QStringLiteral("codex mcp add vorstel -- ") + shellWord(bin)},
        {QStringLiteral("Claude Desktop (config JSON)"),
         QStringLiteral("{ \"mcpServers\": { \"vorstel\": { \"command\": ") + jsonString(bin) +
             QStringLiteral(" } } }")},
    };
}

QVariantList AgentsPanelModel::commands() const {
    QVariantList list;
    for (const auto& [name, command] : commandTexts(path()))
        list << QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("text"), command}};
    return list;
}

// An unknown name changes nothing, whereas a failed copy clears the mark, even one left by an
// earlier command.
void AgentsPanelModel::copy(const QString& name) {
    if (!services()) return;
    for (const auto& [entry, command] : commandTexts(path())) {
        if (entry != name) continue;
        // "Copied" only says so when the clipboard took the text.
        copied_ = services()->clipboard().copy(command) ? name : QString();
        emit copiedChanged();
        return;
    }
}

// ---- Queue ----------------------------------------------------------------------------------------

void AgentsPanelModel::reload() {
    if (relist()) emit queueChanged();
}

// Gathers everything into locals first and replaces the cache only when something differs.
// Pointers from `request` into `requests_` are invalid after a replacement. Without a booking the
// new lists are empty, so any old rows go.
bool AgentsPanelModel::relist() {
    std::vector<PendingRequest<AgentBillRequest>> requests;
    std::vector<SetAsideRequest> setAside;
    std::size_t billsSetAside = 0;
    if (booking_) {
        requests = booking_->billFolder().pending();
        setAside = booking_->billFolder().setAsideFiles();
        // Counted before the payments are appended, because it marks where they begin: with 2 bill
        // files and 1 payment file, rows 0 and 1 are bills and row 2 is the payment.
        billsSetAside = setAside.size();
        for (SetAsideRequest& entry : booking_->paymentFolder().setAsideFiles()) setAside.push_back(std::move(entry));
    }
    // An unchanged folder changes nothing on screen: the rows, and the keys' place among them, stay.
    if (requests == requests_ && setAside == setAside_ && billsSetAside == billsSetAside_) return false;
    requests_ = std::move(requests);
    setAside_ = std::move(setAside);
    billsSetAside_ = billsSetAside;
    return true;
}

QVariantList AgentsPanelModel::requests() const {
    QVariantList list;
    if (!services()) return list;
    const AccountingStore& store = services()->store();
    for (const auto& pending : requests_) {
        const AgentBillRequest& request = pending.request;
        // Rounds to whole cents before looking for a remainder, so floating-point noise shows no
        // cents: 12.5 gives 1250, remainder 50, with cents; 19.999 gives 2000, remainder 0,
        // without.
        const bool cents = std::llround(request.amount * 100) % 100 != 0;
        QString amount = QString::fromStdString(store.formatMoney(request.amount, cents));
        if (!request.detail.empty()) amount += QStringLiteral(" \u00B7 ") + QString::fromStdString(request.detail);
        list << QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(request.id.text())},
            {QStringLiteral("supplier"), QString::fromStdString(request.supplier)},
            {QStringLiteral("title"), QStringLiteral("Bill \u00B7 ") + QString::fromStdString(request.supplier)},
            {QStringLiteral("amount"), amount}};
    }
    return list;
}

QVariantList AgentsPanelModel::setAside() const {
    QVariantList list;
    for (std::size_t i = 0; i < setAside_.size(); ++i) {
        const SetAsideRequest& entry = setAside_[i];
        const QString kind = i < billsSetAside_ ? QStringLiteral("Bill request") : QStringLiteral("Payment request");
        list << QVariantMap{{QStringLiteral("file"), QString::fromStdString(entry.file.string())},
                            {QStringLiteral("text"), sentenceFor(entry)},
                            {QStringLiteral("place"), kind + QStringLiteral(" \u00B7 ") +
                                                          QString::fromStdString(entry.file.filename().string())}};
    }
    return list;
}

// Points into `requests_`, so use it before the next `relist`; null when the row has gone since it
// was drawn.
const PendingRequest<AgentBillRequest>* AgentsPanelModel::request(const QString& id) const {
    for (const auto& pending : requests_)
        if (QString::fromStdString(pending.request.id.text()) == id) return &pending;
    return nullptr;
}

void AgentsPanelModel::approve(const QString& id) {
    const auto* pending = request(id);
    if (!pending || !booking_) return;
    // The booking gets the request as it was listed, and `pending` is not used after `relist`,
    // which may free it.
    const auto outcome = booking_->approveAgentBill(*pending);
    note_ = outcome ? std::optional<QString>(QString::fromStdString(*outcome)) : std::nullopt;
    relist();
    // Sent even when the listing is unchanged, since the note may have changed alone.
    emit queueChanged();
}

void AgentsPanelModel::reject(const QString& id) {
    const auto* pending = request(id);
    if (!pending) return;
    // The file that was read; a failure to delete shows as the row coming back.
    std::error_code ignored;
    std::filesystem::remove(pending->file, ignored);
    reload();
}

void AgentsPanelModel::removeSetAside(const QString& file) {
    if (!booking_) return;
    const std::filesystem::path path = file.toStdString();
    // Each folder takes only its own set-aside files.
    if (!booking_->billFolder().removeSetAside(path)) booking_->paymentFolder().removeSetAside(path);
    reload();
}

}  // namespace vorstel

#include "moc_AgentsPanelModel.cpp"
