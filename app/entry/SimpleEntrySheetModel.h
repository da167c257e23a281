#pragma once
// SimpleEntrySheetModel: the rules of the plain "New Entry" sheet (the window's File › New Entry…):
// a direction ("Outflow" or "Inflow"), a description, an amount, a category or a custom one typed
// by the person, and for money out whether it is a tax-deductible write-off. "Done" records one
// manual entry dated now and closes the sheet; a second "Done" adds nothing. An amount that cannot
// be saved keeps "Done" off with a sentence under the amount; a refusal of the store keeps the
// sheet open with what was typed and the reason.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Transaction.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class SimpleEntrySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY formChanged)
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY formChanged)  // "Outflow" or "Inflow"
    Q_PROPERTY(QStringList directions READ directions CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY formChanged)
    Q_PROPERTY(QStringList categoryOptions READ categoryOptions NOTIFY formChanged)
    Q_PROPERTY(QString customCategory READ customCategory WRITE setCustomCategory NOTIFY formChanged)
    Q_PROPERTY(bool showCustomCategory READ showCustomCategory NOTIFY formChanged)
    Q_PROPERTY(QString customCategoryTitle READ customCategoryTitle NOTIFY formChanged)
    Q_PROPERTY(bool deductible READ deductible WRITE setDeductible NOTIFY formChanged)
    Q_PROPERTY(bool showDeductible READ showDeductible NOTIFY formChanged)
    // The tax the entry will carry (EntryTax): "includes $50.00 GST" or "GST-free"; empty while the
    // business charges no tax. `gstFree` marks the entry GST-free.
    Q_PROPERTY(QString gstText READ gstText NOTIFY formChanged)
    Q_PROPERTY(bool gstFree READ gstFree WRITE setGstFree NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
    Q_PROPERTY(QString amountProblem READ amountProblem NOTIFY formChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY formChanged)

public:
    static constexpr std::string_view kOutflow = "Outflow";
    static constexpr std::string_view kInflow = "Inflow";
    static constexpr std::string_view kOther = "Other";

    explicit SimpleEntrySheetModel(QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    QString direction() const;
    QStringList directions() const;
    // Another direction takes the first category of that direction; the typed texts stay.
    void setDirection(const QString& direction);
    // Opens the sheet on a direction without touching the category ("Software" or "Sales").
    Q_INVOKABLE void start(const QString& direction);
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString amount() const { return amount_; }
    void setAmount(const QString& amount);
    QString category() const { return category_; }
    void setCategory(const QString& category);
    // The direction's categories, most used first, "Other" last; the chosen one first when the
    // list lacks it (the sheet opens on "Software" or "Sales").
    QStringList categoryOptions() const;
    QString customCategory() const { return customCategory_; }
    void setCustomCategory(const QString& text);
    bool showCustomCategory() const { return category_ == QLatin1String(kOther.data()); }
    QString customCategoryTitle() const;
    bool deductible() const { return deductible_; }
    void setDeductible(bool on);
    bool showDeductible() const { return type_ == TransactionType::expense; }
    QString gstText() const;
    bool gstFree() const { return gstFree_; }
    void setGstFree(bool on);

    // The amount trimmed, commas dropped, rounded to cents; none while it cannot be saved.
    std::optional<double> value() const;
    // The category the entry gets: the custom text trimmed and capitalised while "Other" is chosen
    // and it is not empty, else the chosen category.
    QString finalCategory() const;
    bool canSave() const;
    bool saving() const { return saving_; }
    QString amountProblem() const;
    QString saveError() const { return saveError_; }

    // "Done": records the entry and asks to close. False when nothing was recorded.
    Q_INVOKABLE bool save();

signals:
    void formChanged();
    void closeRequested();

private:
    void edited();

    QPointer<ScreenServices> services_;
    TransactionType type_ = TransactionType::expense;
    QString title_;
    QString amount_;
    QString category_ = QStringLiteral("Software");
    QString customCategory_;
    bool deductible_ = true;
    bool gstFree_ = false;
    bool saving_ = false;
    QString saveError_;
};

}  // namespace vorstel
