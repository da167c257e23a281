/*
 * Backs the country and tax screen with the settings and the books reached through the services.
 * The stored country text is read afresh whenever it is needed, and it decides which registration
 * fields show and which edits are accepted. An export runs from the save dialog to
 * writeTaxRecords(), then to the ledger worker, and its outcome comes back to set the notice. The
 * `exporting_` flag spans that last stretch and keeps a second export from starting.
 */
#include "business/CountryTaxModel.h"

#include "figures/BookFigures.h"
#include "insights/BookLedger.h"
#include "platform/AtomicFile.h"
#include "settings/CountryPanelModel.h"

#include <QVariantMap>

#include <cmath>
#include <filesystem>
#include <optional>

namespace vorstel {

namespace {

// One row of the table. `id` is at once the name shown, the text compared with the setting and the
// text choose() hands to the switch, so a new spelling would leave a book that holds the old one
// with no marked row. The other three are only joined into the detail line; the rate is text,
// which is why "State-based" can stand beside "10%".
struct CountryTaxOption {
    const char* id;
    const char* currency;
    const char* taxLabel;
    const char* defaultRate;
};

constexpr CountryTaxOption kCountryTaxOptions[] = {
    {"Australia", "AUD ($)", "GST", "10%"},
    {"United States", "USD ($)", "Sales Tax", "State-based"},
    {"United Kingdom", "GBP (\u00A3)", "VAT", "20%"},
    {"Nepal", "NPR (Rs)", "PAN / VAT", "13%"},
};
// choose() checks a row against optionCount() and then indexes this table, so the table and the 4
// in the header have to change together.
static_assert(std::size(kCountryTaxOptions) == 4, "CountryTaxModel::optionCount");

}  // namespace

// The keys handed to the base are the settings that the getters here read through text() and
// flag().
CountryTaxModel::CountryTaxModel(QObject* parent)
    : BusinessScreenModel(
          {std::string(AccountingStore::kSelectedCountryKey), std::string(kAbnKey), std::string(kPanKey),
           std::string(kVatKey), std::string(CountryPanelModel::kGstRegisteredKey)},
          parent),
      work_(*this, bookLedgerWork()) {}

CountryTaxModel::CountryTaxModel(ScreenServices& services, QObject* parent) : CountryTaxModel(parent) {
    setServices(&services);
}

QString CountryTaxModel::country() const { return text(AccountingStore::kSelectedCountryKey, "Australia"); }

QVariantList CountryTaxModel::options() const {
    const QString stored = country();
    QVariantList list;
    for (const CountryTaxOption& option : kCountryTaxOptions) {
        const QString id = QString::fromUtf8(option.id);
        // The comparison is exact, so a stored "australia" marks no row.
        list << QVariantMap{{QStringLiteral("name"), id},
                            {QStringLiteral("detail"), QString::fromUtf8(option.currency) + QStringLiteral(" \u00B7 ") +
                                                           QString::fromUtf8(option.taxLabel) + QStringLiteral(" (") +
                                                           QString::fromUtf8(option.defaultRate) + QStringLiteral(")")},
                            {QStringLiteral("selected"), id == stored}};
    }
    return list;
}

bool CountryTaxModel::gstRegistered() const { return flag(CountryPanelModel::kGstRegisteredKey, true); }

void CountryTaxModel::setGstRegistered(bool registered) { setFlag(CountryPanelModel::kGstRegisteredKey, registered); }

// Follows gstRegistered(), so a setting never written reads "Registered".
QString CountryTaxModel::gstStatus() const {
    return gstRegistered() ? QStringLiteral("Registered") : QStringLiteral("Not registered");
}

QString CountryTaxModel::abnLabel() const {
    const QString place = country();
    if (place == QLatin1String("Australia")) return QStringLiteral("ABN");
    if (place == QLatin1String("Nepal")) return {};
    // Every other country keeps its one tax number where the ABN is kept.
    return QStringLiteral("Tax Registration / ID");
}

// Nepal gives two rows; any other country gives one, the ABN's setting under the label abnLabel()
// picks. Nepal has to be handled first, because its abnLabel() is empty.
QVariantList CountryTaxModel::fields() const {
    const auto field = [](const char* label, const QString& value) {
        return QVariantMap{{QStringLiteral("label"), QString::fromUtf8(label)}, {QStringLiteral("value"), value}};
    };
    if (nepal()) return {field("PAN", pan()), field("VAT Number (optional)", vat())};
    return {QVariantMap{{QStringLiteral("label"), abnLabel()}, {QStringLiteral("value"), abn()}}};
}

// A keystroke counts only for a field the present country shows: with Nepal stored, "abn" is
// dropped and "pan" is written. An unknown field name writes nothing.
void CountryTaxModel::edit(const QString& field, const QString& typed) {
    if (field == QLatin1String("abn") && !nepal()) setText(kAbnKey, typed);
    else if (field == QLatin1String("pan") && nepal()) setText(kPanKey, typed);
    else if (field == QLatin1String("vat") && nepal()) setText(kVatKey, typed);
}

void CountryTaxModel::choose(int row) {
    // The row comes from QML, so it is checked before it indexes the table: -1 and 4 both do
    // nothing.
    if (!services() || row < 0 || row >= optionCount()) return;
    CountryPanelModel::switchCountry(*services(), QString::fromUtf8(kCountryTaxOptions[row].id));
}

// After the rounding nothing is left for the formatting to round, and 'f' keeps large sums out of
// exponent form: "$" with 1000.5 gives "$1000 buffer".
QString CountryTaxModel::bufferText(const QString& sign, double setAside) {
    // nearbyint rounds an exact half to the even neighbour: 2.5 → 2, 3.5 → 4.
    return sign + QString::number(std::nearbyint(setAside), 'f', 0) + QStringLiteral(" buffer");
}

QString CountryTaxModel::taxSummary() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    return bufferText(QString::fromStdString(store.moneySign()), BookFigures(store).taxReserved());
}

std::string CountryTaxModel::taxRecordsText() const {
    return services() ? bookLedgerCsv(services()->store()) : std::string();
}

void CountryTaxModel::exportTaxRecords() {
    if (!services() || exporting_) return;
    FileRequest request;
    request.kind = FileKind::exports;
    request.title = QStringLiteral("Export tax records");
    request.nameFilters = {QStringLiteral("CSV file (*.csv)")};
    services()->files().chooseSaveFile(this, request, QStringLiteral("Vorstel_Tax_Records.csv"),
                                       [this](const QUrl& file) { writeTaxRecords(file); });
}

void CountryTaxModel::writeTaxRecords(const QUrl& file) {
    // Asked again here because the dialog answers later: the services may have gone or another
    // export may have begun since exportTaxRecords() looked.
    if (!services() || exporting_) return;
    const QString path = file.toLocalFile();
    exporting_ = true;
    exportFailed_ = false;
    // The last outcome is cleared before the run starts, so an old notice does not stand beside an
    // export under way.
    exportNotice_.clear();
    emit exportNoticeChanged();
    // The source is taken from the store while the job is being made, on the calling thread; the
    // job itself works on that source and the path and does not reach for the store.
    work_.run([source = BookLedgerSource::of(services()->store()),
               target = std::filesystem::path(path.toStdString())] { return saveBookLedger(source, target, 0644); },
              [this, path](const std::optional<FileError>& failure) {
                  // The flag drops before the signal, so whoever reads `exporting` on that signal
                  // sees the export finished. An empty failure means the file was written.
                  exporting_ = false;
                  exportFailed_ = failure.has_value();
                  exportNotice_ = !failure ? QStringLiteral("Saved to ") + path
                                           : QStringLiteral("Couldn't save ") + path + QStringLiteral(": ") +
                                                 QString::fromStdString(failure->message);
                  emit exportNoticeChanged();
              });
}

}  // namespace vorstel

#include "moc_CountryTaxModel.cpp"
