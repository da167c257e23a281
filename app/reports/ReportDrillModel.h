#pragma once
// ReportDrillModel: the ledger lines behind one report figure, for the shell's right-hand panel.
// The lines are the drill's own when it lists them, else the store's lines of its accounts in its
// range, newest first; the total is their sum rounded to cents ("–" for 0), with the count
// ("1 line", "2 lines"). A line that came from a transaction opens it in the shell's panel; one
// that did not does nothing. Closing (the panel's button or Escape) clears the shell's drill.
// Everything is worked out again when the books change, so the panel follows them while open.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "reports/ReportData.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ReportDrillModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the report page")
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // Per line: lineId, day ("13 Dec"), memo, amount, opens (it came from a transaction).
    Q_PROPERTY(vorstel::RowListModel* lines READ lineList CONSTANT)
public:
    ReportDrillModel(ScreenServices& services, ShellModel* shell, QObject* parent = nullptr);

    // The figure to explain; none empties the panel.
    void show(std::optional<ReportDrill> drill);
    const std::optional<ReportDrill>& drill() const { return drill_; }

    bool active() const { return drill_.has_value(); }
    QString title() const;
    QString subtitle() const;
    QString total() const { return total_; }
    QString countText() const;
    RowListModel* lineList() { return &lineRows_; }
    const std::vector<LedgerLine>& lines() const { return lines_; }

    // Shows the line's transaction in the shell's panel, when it came from one.
    Q_INVOKABLE void open(int row);
    // Clears the shell's drill, which closes the panel.
    Q_INVOKABLE void close();

signals:
    void changed();

private:
    void refresh();

    ScreenServices& services_;
    QPointer<ShellModel> shell_;
    std::optional<ReportDrill> drill_;
    std::vector<LedgerLine> lines_;
    QString total_;
    RowListModel lineRows_{{"lineId", "day", "memo", "amount", "opens"}};
};

}  // namespace vorstel
