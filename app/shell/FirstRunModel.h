#pragma once
// FirstRunModel: the short guided sheet over the shell right after a new local workspace starts
// ("Start locally", or a new workspace after a safety backup). Four steps, never back: the business
// name, an invitation to import a first bank statement, what the books show so far (only when they
// hold entries), and the warning that the books live only on this computer. "Go to Home" on the last
// step clears `vorstel_first_run_pending`, which closes the sheet; nothing else closes it.
//
// The name is trimmed of white space and line breaks at both ends, one rule for the button and for
// what is stored; a name that trims to nothing keeps "Continue" disabled. "Continue" stores the
// name in the books' business, in the account service's business record (stored, so it lasts
// after a restart) and under `vorstel_biz_name`.
//
// The statement import is the shell's own sheet; when it closes, by whatever way, the flow goes on
// to what the books show, or to the warning when they hold no entries.
//
// Made by the sheet each time it shows, so an interrupted flow starts again at the name (the
// stored name stays stored, and the field shows it).
//
// Thread-safety: GUI thread only.

#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class FirstRunModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::ShellModel* shell READ shell WRITE setShell NOTIFY servicesChanged)
    // "name", "numbers", "payoff", "warning".
    Q_PROPERTY(QString step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY nameChanged)
    Q_PROPERTY(QString payoffTitle READ payoffTitle NOTIFY stepChanged)
    Q_PROPERTY(QString moneyIn READ moneyIn NOTIFY stepChanged)
    Q_PROPERTY(QString moneyOut READ moneyOut NOTIFY stepChanged)
    // The orbs of the warning, in the order of the thinking states.
    Q_PROPERTY(QStringList orbStates READ orbStates CONSTANT)
public:
    explicit FirstRunModel(QObject* parent = nullptr) : QObject(parent) {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    ShellModel* shell() const { return shell_; }
    void setShell(ShellModel* shell);

    QString step() const { return step_; }
    QString name() const { return name_; }
    void setName(const QString& name);
    bool canContinue() const { return !trimmedName(name_).isEmpty(); }
    QString payoffTitle() const;
    QString moneyIn() const;
    QString moneyOut() const;
    static QStringList orbStates();

    // "Continue" on the name: stores the trimmed name, then the statement step.
    Q_INVOKABLE void continueFromName();
    // "Choose a file or photo": the shell's statement import sheet opens.
    Q_INVOKABLE void chooseFile();
    // "Skip for now" and "Continue" after the figures: the warning.
    Q_INVOKABLE void skipToWarning();
    // "Go to Home": the flag goes, and the sheet with it.
    Q_INVOKABLE void goHome();

    // The name as it is stored: white space and line breaks gone from both ends.
    static QString trimmedName(const QString& typed);
    // "$1,235" for 1234.56, "$-50" for -50: whole units in the locale's grouping, after the sign
    // the book's screens use ("£1,235" in pound books).
    static QString money(double amount, const std::string& localeId, std::string_view sign = "$");

signals:
    void servicesChanged();
    void stepChanged();
    void nameChanged();

private:
    void setStep(const QString& step);
    void importClosed();

    QPointer<ScreenServices> services_;
    QPointer<ShellModel> shell_;
    QString step_ = QStringLiteral("name");
    QString name_;
    bool importing_ = false;
};

}  // namespace vorstel
