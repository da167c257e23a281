#pragma once
// AccountsPageModel: the rules of the accounts page. It lists the books' bank, savings, card and
// cash accounts that are not archived, in the order they were added, filtered by a search of the
// name and the institution (as typed, untrimmed, ignoring case), each with its type and stored
// balance. "Archive account" stamps the account archived now; it then leaves this page for the
// archive page. The page computes no figure of its own and shows no total.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/FinancialAccount.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AccountsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // The books hold an account, archived ones counted: the table (with its headers) shows.
    Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY rowsChanged)
    // accountId, name, caption ("CommBank •••• 1234"), typeText, symbol, balance ("-$1,234.50").
    Q_PROPERTY(vorstel::RowListModel* rows READ rowList CONSTANT)
    Q_PROPERTY(QStringList menu READ menu CONSTANT)
public:
    static constexpr std::string_view kTransfer = "Transfer money";
    static constexpr std::string_view kEdit = "Edit account";
    static constexpr std::string_view kArchive = "Archive account";

    explicit AccountsPageModel(QObject* parent = nullptr);
    explicit AccountsPageModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString search() const { return search_; }
    void setSearch(const QString& search);
    bool hasAccounts() const;
    RowListModel* rowList() { return &rows_; }
    QStringList menu() const;

    // The account is listed: not archived, and its name or institution holds `search`.
    static bool listed(const FinancialAccount& account, std::string_view search);
    // The system symbol of the type's row icon.
    static QString symbolOf(FinancialAccountType type);

    // Stamps the account archived now; an id the books no longer hold changes nothing.
    Q_INVOKABLE void archive(const QString& accountId);

signals:
    void servicesChanged();
    void searchChanged();
    void rowsChanged();

private:
    void refresh();

    QPointer<ScreenServices> services_;
    QString search_;
    RowListModel rows_{{"accountId", "name", "caption", "typeText", "symbol", "balance"}};
};

}  // namespace vorstel
