#pragma once
// PreferencesPanelModel: the Preferences panel: under "Invoices" the payment terms
// (`vorstel_invoice_default_terms`, "Net 14" while never written, chosen from "On Receipt", "Net 7",
// "Net 14", "Net 30"), the bank details (`vorstel_invoice_bank_details`, empty) and the default note
// (`vorstel_invoice_default_notes`, "Payment due within terms. Thank you for your business!"); under
// "Reminders" "Invoices due" (`vorstel_notify_invoices`, on) and "Bills due" (`vorstel_notify_bills`,
// on); under "Display" "Show cents" (`vorstel_show_decimals`, off) and "Week starts on Monday"
// (`vorstel_first_day_week`, on). Each control writes its key at once; nothing else is written.
// Stored terms outside the list stay as they are until a term is chosen, and no option is checked.
//
// Thread-safety: GUI thread only.

#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class PreferencesPanelModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList termsOptions READ termsOptions CONSTANT)
    Q_PROPERTY(QString terms READ terms WRITE setTerms NOTIFY changed)
    Q_PROPERTY(QString bankDetails READ bankDetails WRITE setBankDetails NOTIFY changed)
    // The bank details field's placeholder in the words of the book's country: "BSB and account
    // number" in Australia, "Routing and account number" in the United States, "Sort code and
    // account number" in the United Kingdom, "Bank and account number" in Nepal.
    Q_PROPERTY(QString bankDetailsHint READ bankDetailsHint NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(bool notifyInvoices READ notifyInvoices WRITE setNotifyInvoices NOTIFY changed)
    Q_PROPERTY(bool notifyBills READ notifyBills WRITE setNotifyBills NOTIFY changed)
    Q_PROPERTY(bool showDecimals READ showDecimals WRITE setShowDecimals NOTIFY changed)
    Q_PROPERTY(bool weekStartsMonday READ weekStartsMonday WRITE setWeekStartsMonday NOTIFY changed)
public:
    static constexpr std::string_view kTermsKey = "vorstel_invoice_default_terms";
    static constexpr std::string_view kBankKey = "vorstel_invoice_bank_details";
    static constexpr std::string_view kNotesKey = "vorstel_invoice_default_notes";
    static constexpr std::string_view kNotifyInvoicesKey = "vorstel_notify_invoices";
    static constexpr std::string_view kNotifyBillsKey = "vorstel_notify_bills";
    static constexpr std::string_view kDecimalsKey = "vorstel_show_decimals";
    static constexpr std::string_view kMondayKey = "vorstel_first_day_week";
    static constexpr std::string_view kDefaultTerms = "Net 14";
    static constexpr std::string_view kDefaultNotes = "Payment due within terms. Thank you for your business!";

    explicit PreferencesPanelModel(QObject* parent = nullptr);
    explicit PreferencesPanelModel(ScreenServices& services, QObject* parent = nullptr);

    QStringList termsOptions() const;
    // The days a new invoice gives its customer by the stored terms: 0 for "On Receipt", N for
    // "Net N"; the default's 14 while the key is unwritten or holds anything else. Every form that
    // starts a due date takes it from here.
    static int defaultTermsDays(const Settings& settings);
    QString terms() const { return text(kTermsKey, kDefaultTerms); }
    void setTerms(const QString& value) { setText(kTermsKey, value); }
    QString bankDetails() const { return text(kBankKey, {}); }
    void setBankDetails(const QString& value) { setText(kBankKey, value); }
    QString bankDetailsHint() const;
    QString notes() const { return text(kNotesKey, kDefaultNotes); }
    void setNotes(const QString& value) { setText(kNotesKey, value); }
    bool notifyInvoices() const { return flag(kNotifyInvoicesKey, true); }
    void setNotifyInvoices(bool on) { setFlag(kNotifyInvoicesKey, on); }
    bool notifyBills() const { return flag(kNotifyBillsKey, true); }
    void setNotifyBills(bool on) { setFlag(kNotifyBillsKey, on); }
    bool showDecimals() const { return flag(kDecimalsKey, false); }
    void setShowDecimals(bool on) { setFlag(kDecimalsKey, on); }
    bool weekStartsMonday() const { return flag(kMondayKey, true); }
    void setWeekStartsMonday(bool on) { setFlag(kMondayKey, on); }
};

}  // namespace vorstel
