import QtQuick
import Vorstel.Shell
import Vorstel.Stock

// The stock screen's sheets, one at a time and made anew at every opening: "addItem", "newOrder",
// "stocktake" or "detail" (with the product's key). Each goes when it closes, and the keys go
// back to what had them. Its own file: Qt 6.4's Loader cannot make a component of a file that binds
// its components.
Loader {
    id: host
    required property ScreenServices services
    property string kind
    property string itemKey
    function open(kind: string, itemKey: string) {
        host.active = false
        host.kind = kind
        host.itemKey = itemKey
        host.active = true
    }
    active: false
    sourceComponent: host.kind === "addItem" ? addItem
                   : host.kind === "newOrder" ? newOrder
                   : host.kind === "stocktake" ? stocktake : detail

    Component {
        id: addItem
        AddStockItemSheet {
            services: host.services
            onClosed: host.active = false
        }
    }
    Component {
        id: newOrder
        NewPurchaseOrderSheet {
            services: host.services
            onClosed: host.active = false
        }
    }
    Component {
        id: stocktake
        StocktakeSheet {
            services: host.services
            onClosed: host.active = false
        }
    }
    Component {
        id: detail
        StockDetailSheet {
            services: host.services
            itemKey: host.itemKey
            onClosed: host.active = false
        }
    }
}
