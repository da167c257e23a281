#pragma once
// ReportsIndexModel: the Reports page. The index lists the thirteen report kinds in their three
// groups, narrowed by the search (a kind whose title, or else whose description, holds the search
// text, ignoring case; the text is used as typed), and every saved report of the business, which
// the search never narrows. The tax report is shown by the book's tax ("VAT" in VAT books); a row's
// `kind` stays the raw value openKind takes. Opening a kind or a saved report makes a new report page (its own
// choices, fresh each time); going back drops it and closes the drill panel.
//
// A report asked for elsewhere (the assistant's report tool, through the navigation coordinator)
// is read when it arrives and when the page is made: one whose kind is a report title opens, and
// the request is cleared; an unknown kind is ignored and left waiting. A saved report whose kind is
// unknown is listed but opens nothing; it can still be removed.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "accounts/AppIntentCoordinator.h"
#include "model/SavedReport.h"
#endif
#include "reports/ReportPageModel.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ReportsIndexModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by QML (services first or shell first, either way); tests use the constructor instead.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::ShellModel* shell READ shell WRITE setShell NOTIFY servicesChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY kindsChanged)
    // Per row: title (the kind), blurb, group (the group's name), groupStart (the first of its group).
    Q_PROPERTY(vorstel::RowListModel* kinds READ kindList CONSTANT)
    // Per row: reportId, name, detail ("Sales · This quarter"), opens (the kind is known).
    Q_PROPERTY(vorstel::RowListModel* saved READ savedList CONSTANT)
    Q_PROPERTY(bool hasSaved READ hasSaved NOTIFY savedChanged)
    // The report shown; none shows the index.
    Q_PROPERTY(vorstel::ReportPageModel* page READ page NOTIFY pageChanged)
public:
    explicit ReportsIndexModel(QObject* parent = nullptr);
    ReportsIndexModel(ScreenServices& services, ShellModel* shell, QObject* parent = nullptr);
    ~ReportsIndexModel() override;

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    ShellModel* shell() const { return shell_; }
    void setShell(ShellModel* shell);

    QString search() const { return search_; }
    void setSearch(const QString& search);
    RowListModel* kindList() { return &kindRows_; }
    RowListModel* savedList() { return &savedRows_; }
    bool hasSaved() const;
    ReportPageModel* page() const { return page_.get(); }
    // The group names shown for the search, in order.
    QStringList shownGroups() const;

    Q_INVOKABLE void openKind(const QString& title);
    Q_INVOKABLE void openSaved(const QString& reportId);
    Q_INVOKABLE void removeSaved(const QString& reportId);
    // Back to the index: the report and the drill panel close.
    Q_INVOKABLE void back();

signals:
    void servicesChanged();
    void kindsChanged();
    void savedChanged();
    void pageChanged();

private:
    void start();
    void open(ReportKind kind, const std::optional<SavedReport>& saved);
    void takeRequest();
    void rebuildKinds();
    void rebuildSaved();

    QPointer<ScreenServices> services_;
    QPointer<ShellModel> shell_;
    AppIntentCoordinator::SubscriptionToken requestToken_ = 0;
    QMetaObject::Connection storeConnection_;
    QString search_;
    RowListModel kindRows_{{"kind", "title", "blurb", "group", "groupStart"}};
    RowListModel savedRows_{{"reportId", "name", "detail", "opens"}};
    using PagePointer = std::unique_ptr<ReportPageModel, void (*)(ReportPageModel*)>;
    static void dropPage(ReportPageModel* page) {
        if (page) page->deleteLater();
    }
    PagePointer page_{nullptr, &dropPage};
    // The page shown before: kept until the next change, so the view that showed it goes first.
    PagePointer retired_{nullptr, &dropPage};
};

}  // namespace vorstel
