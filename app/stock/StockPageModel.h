#pragma once
// StockPageModel: the "Stock & Purchasing" screen: the value of the stock on hand, the counts of
// active, low and ordered items, the four tabs and their lists, and receiving an order.
//
// - `tab`: 0 items, 1 low stock (items at or below their reorder point, inactive ones too), 2
//   purchase orders, 3 profitability. `search` narrows tabs 0 and 1 to the items whose name, SKU or
//   category holds it in any case (untrimmed; supplier and unit are not searched); it is kept while
//   another tab shows.
// - Header: `totalValue` in the country's form with cents only when there are any ("$0",
//   "Rs. 1,234.50", "-$12"); `activeItems`, `lowStock` (active items only) and `openOrders`
//   (approved, sent and partly received orders); `itemsTab` "Items (3)" counts every item,
//   `lowStockTab` "Low Stock (1)" the `lowStock` figure.
// - `items` rows: `key`, `name`, `badge` ("OUT OF STOCK" at 0.001 or less, else "LOW" at or below the
//   reorder point, else empty), `badgeColor` and `badgeFill`, `detail` ("Bags · Buy $12.50 · Sell $20.00"),
//   `quantity` ("12 kg"), `value` ("$150 value").
// - `orders` rows, in the books' order: `key`, `number` ("PO #1001"), `supplier`, `status`
//   ("PARTIALLY RECEIVED"), `units` ("4 / 10 units received"), `total` ("$125.50"), `receivable`
//   (sent and partly received orders only).
// - `profits` rows, highest gross profit first (equal profits keep the items' order): `key`, `name`,
//   `sales` ("12 sold · $240 sales"), `profit` ("+$96", a loss "-$12"), `margin` ("40.0% margin"),
//   `marginGood` (40 or more: green).
// - `receive(key)` receives everything still outstanding on each line of the order (each line
//   capped at its own outstanding quantity), dated now: the stock rises, each product's cost moves
//   to the weighted average, and the value received is owed to the supplier in one journal entry.
//   A refusal is said in `problem` until the next receive or the next time the page is opened.
//
// The page reads the books only while it has services (shown); given them again it starts afresh
// on tab 0 with an empty search.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "store/AccountingStore.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class StockPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QString totalValue READ totalValue NOTIFY figuresChanged)
    Q_PROPERTY(int activeItems READ activeItems NOTIFY figuresChanged)
    Q_PROPERTY(int lowStock READ lowStock NOTIFY figuresChanged)
    Q_PROPERTY(int openOrders READ openOrders NOTIFY figuresChanged)
    Q_PROPERTY(QString itemsTab READ itemsTab NOTIFY figuresChanged)
    Q_PROPERTY(QString lowStockTab READ lowStockTab NOTIFY figuresChanged)
    Q_PROPERTY(vorstel::RowListModel* items READ items CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* orders READ orders CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* profits READ profits CONSTANT)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit StockPageModel(QObject* parent = nullptr);
    explicit StockPageModel(ScreenServices& services, QObject* parent = nullptr);

    static constexpr const char* kOrange = "#FF9500";
    static constexpr const char* kRed = "#FF3B30";
    // The badges' fills: their colour at 10 % (#AARRGGBB).
    static constexpr const char* kOrangeFill = "#1AFF9500";
    static constexpr const char* kRedFill = "#1AFF3B30";

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    int tab() const { return tab_; }
    void setTab(int tab);
    QString search() const { return search_; }
    void setSearch(const QString& search);

    QString totalValue() const;
    int activeItems() const;
    int lowStock() const;
    int openOrders() const;
    QString itemsTab() const;
    QString lowStockTab() const;
    RowListModel* items() const { return items_; }
    RowListModel* orders() const { return orders_; }
    RowListModel* profits() const { return profits_; }
    QString problem() const { return problem_; }

    // The items the tab and the search leave, in the books' order.
    std::vector<StockItem> filteredItems() const;
    // Receives what is outstanding on the order; true when the store took it.
    Q_INVOKABLE bool receive(const QString& key);
    // Every figure and row afresh from the books (the page also follows the store by itself).
    Q_INVOKABLE void refresh();

signals:
    void servicesChanged();
    void tabChanged();
    void searchChanged();
    void figuresChanged();
    void problemChanged();

private:
    void refreshItems();

    ScreenServices* services_ = nullptr;
    QMetaObject::Connection watch_;
    int tab_ = 0;
    QString search_;
    QString problem_;
    RowListModel* items_;
    RowListModel* orders_;
    RowListModel* profits_;
};

}  // namespace vorstel
