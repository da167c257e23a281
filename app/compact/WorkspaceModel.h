#pragma once
// WorkspaceModel: the compact view's Workspace tab: the rows of the pages it opens, and the page
// stack they are opened on ("Done" pops). A page joins by one line in the row table
// (WorkspaceModel.cpp): its key, title, subtitle, symbol and the QML page, which is made with the
// screen services as its `services`; a page with a title row of its own emits `done()` to go back.
//
// Thread-safety: GUI thread only.

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

struct WorkspaceRow {
    std::string_view key;
    std::string_view title;
    std::string_view subtitle;
    std::string_view symbol;
    std::string_view page;  // the page's QML file, by its resource address
    // The page draws its own title row with "Done" and says `done()` when it is left; the tab then
    // shows no title row of its own over it.
    bool ownHeader = false;
};

class WorkspaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Maps of `key`, `title`, `subtitle`, `symbol`, in order.
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    // The keys of the pages opened, the top last.
    Q_PROPERTY(QStringList pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(QString topTitle READ topTitle NOTIFY pagesChanged)
    Q_PROPERTY(QUrl topPage READ topPage NOTIFY pagesChanged)
    Q_PROPERTY(bool topHasOwnHeader READ topHasOwnHeader NOTIFY pagesChanged)

public:
    explicit WorkspaceModel(QObject* parent = nullptr) : QObject(parent) {}

    static const std::vector<WorkspaceRow>& table();

    QVariantList rows() const;
    QStringList pages() const { return pages_; }
    QString topTitle() const;
    QUrl topPage() const;
    bool topHasOwnHeader() const;

    // Opens the row's page over the others; an unknown key does nothing.
    Q_INVOKABLE void open(const QString& key);
    // "Done": back to the page below (or the rows).
    Q_INVOKABLE void done();
    // Back to the rows.
    Q_INVOKABLE void reset();

signals:
    void pagesChanged();

private:
    const WorkspaceRow* row(const QString& key) const;

    QStringList pages_;
};

}  // namespace vorstel
