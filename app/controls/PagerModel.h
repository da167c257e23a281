#pragma once
// The paging rules of a list footer: which page is shown, whether "Previous" and "Next" can be
// pressed and which page each goes to. The host owns `page` and `pageCount`; the pager never writes
// `page` back by itself, so a page beyond the end (after a filter shrank the list) keeps its value
// until a button is pressed, and is shown as the last page meanwhile.
//
// The shown page is always a real page number: never below 0, even with no pages at all, and
// both buttons lead somewhere between 0 and the last page.

#include <QObject>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class PagerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount NOTIFY changed)
    Q_PROPERTY(int shownPage READ shownPage NOTIFY changed)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)

public:
    explicit PagerModel(QObject* parent = nullptr) : QObject(parent) {}

    // min(page, pageCount − 1), but never below 0.
    static int shownPage(int page, int pageCount);
    static bool previousEnabled(int page, int pageCount);
    static bool nextEnabled(int page, int pageCount);
    // The page each button goes to; both stay within 0 … max(pageCount − 1, 0).
    static int previousPage(int page, int pageCount);
    static int nextPage(int page, int pageCount);

    int page() const { return page_; }
    void setPage(int page);
    int pageCount() const { return pageCount_; }
    void setPageCount(int pageCount);
    int shownPage() const { return shownPage(page_, pageCount_); }
    bool previousEnabled() const { return previousEnabled(page_, pageCount_); }
    bool nextEnabled() const { return nextEnabled(page_, pageCount_); }
    Q_INVOKABLE int previousPage() const { return previousPage(page_, pageCount_); }
    Q_INVOKABLE int nextPage() const { return nextPage(page_, pageCount_); }

signals:
    void changed();

private:
    int page_ = 0;
    int pageCount_ = 0;
};

}  // namespace vorstel
