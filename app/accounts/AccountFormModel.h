#pragma once
// AccountFormModel: the add and edit form of a bank, savings, card or cash account.
//
// - Add mode (no `accountId`): every field starts empty, the type "Checking Account". Saving adds
//   an account of the typed name (as typed, untrimmed), the institution or "Bank" when none is
//   typed, the type, the mask, the opening balance and the book's currency.
// - Edit mode (`accountId` set): the fields start from the account as it is when the id is set;
//   the mask field shows the digits of the stored mask. There is no opening balance: saving changes
//   the name, institution (an empty one stays empty), type and, when one is typed, the mask, and
//   never the balance. An empty mask keeps the stored one.
// - The mask keeps digits only, at most the last four ("1234 5678 9012 3456" → "3456"), and is
//   stored as four bullets, a space and those digits.
// - The opening balance reads as AccountAmount reads (negative balances too), rounded to cents; an
//   empty field is 0. A text that does not read says `balanceProblem` and keeps "Save" disabled,
//   as does a name that is blank once spaces and tabs are trimmed.
// A saved account emits `saved`, on which the host closes the form; a refused one says why.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/FinancialAccount.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AccountFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // Empty: add mode. Set once, when the form is made.
    Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY fieldsChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY fieldsChanged)
    Q_PROPERTY(QString title READ title NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList types READ types CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString institution READ institution WRITE setInstitution NOTIFY fieldsChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY fieldsChanged)
    Q_PROPERTY(QString mask READ mask WRITE setMask NOTIFY fieldsChanged)
    Q_PROPERTY(QString balance READ balance WRITE setBalance NOTIFY fieldsChanged)
    Q_PROPERTY(QString balanceProblem READ balanceProblem NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static constexpr std::string_view kDefaultInstitution = "Bank";
    // Four bullets and a space before the digits.
    static constexpr std::string_view kMaskPrefix = "\u2022\u2022\u2022\u2022 ";

    explicit AccountFormModel(QObject* parent = nullptr);
    // Add mode without `accountId`, else edit mode for that account.
    AccountFormModel(ScreenServices& services, const QString& accountId = {}, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString accountId() const { return accountId_; }
    void setAccountId(const QString& accountId);
    bool editing() const { return original_.has_value(); }
    QString title() const;
    QStringList types() const;

    QString name() const { return name_; }
    void setName(const QString& name);
    QString institution() const { return institution_; }
    void setInstitution(const QString& institution);
    QString type() const;
    // One of the four type texts; any other text changes nothing.
    void setType(const QString& type);
    QString mask() const { return mask_; }
    // Keeps the digits of `mask`, at most the last four.
    void setMask(const QString& mask);
    QString balance() const { return balance_; }
    void setBalance(const QString& balance);
    QString balanceProblem() const;
    bool canSave() const;
    QString error() const { return error_; }

    // The digits of a typed or stored mask, at most the last four.
    static std::string maskDigits(std::string_view text);
    // The stored form of a mask: empty, or the four bullets, a space and the digits.
    static std::string storedMask(std::string_view digits);
    // The opening balance of a typed text: 0 when empty, none when refused.
    static std::optional<double> openingBalance(std::string_view text);

    // Adds or updates the account; false (nothing saved) while "Save" is disabled or when the
    // books refused it.
    Q_INVOKABLE bool save();

signals:
    void servicesChanged();
    void fieldsChanged();
    void errorChanged();
    void saved();

private:
    void fill();

    QPointer<ScreenServices> services_;
    QString accountId_;
    std::optional<FinancialAccount> original_;
    QString name_;
    QString institution_;
    FinancialAccountType type_ = FinancialAccountType::bankChecking;
    QString mask_;
    QString balance_;
    QString error_;
};

}  // namespace vorstel
