pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Invoices

// One invoice the way the customer sees it, on a card: the business and the title with the
// number, the business lines and the dates, "Bill to", the lines, the totals and the notes. It
// draws the texts of an InvoiceDocumentModel and changes nothing.
Rectangle {
    id: card
    required property InvoiceDocumentModel document
    implicitHeight: column.implicitHeight + 40
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    component Caption: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font: Theme.fontCaption
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
    component Cell: Text {
        textFormat: Text.PlainText
        font: Theme.fontCaption
        color: Theme.textPrimary
    }
    component TotalRow: RowLayout {
        id: totalRow
        property string label
        property string amount
        property bool strong: false
        Layout.fillWidth: true
        Text {
            text: totalRow.label
            font.family: Theme.fontCaption.family
            font.pixelSize: Theme.fontCaption.pixelSize
            font.weight: totalRow.strong ? Font.Bold : Theme.fontCaption.weight
            color: Theme.textPrimary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "invoiceDocumentAmount_" + totalRow.label
            text: totalRow.amount
            font.family: Theme.fontCaption.family
            font.pixelSize: Theme.fontCaption.pixelSize
            font.weight: totalRow.strong ? Font.Bold : Theme.fontCaption.weight
            color: Theme.textPrimary
        }
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: card.width - 40
        spacing: 16

        // ---- Business and title ----
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: Theme.surfaceSecondary
                clip: true
                Image {
                    id: logo
                    objectName: "invoiceDocumentLogo"
                    anchors.fill: parent
                    visible: status === Image.Ready
                    source: card.document.logoSource
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: 72
                    sourceSize.height: 72
                }
                Text {
                    anchors.centerIn: parent
                    visible: !logo.visible
                    text: card.document.logoLetter
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                }
            }
            Text {
                objectName: "invoiceDocumentBusiness"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: card.document.businessName
                textFormat: Text.PlainText
                font: Theme.fontHeadline
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Text {
                    objectName: "invoiceDocumentTitle"
                    Layout.alignment: Qt.AlignRight
                    text: card.document.title
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "invoiceDocumentNumber"
                    Layout.alignment: Qt.AlignRight
                    text: card.document.number
                    textFormat: Text.PlainText
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
            }
        }

        // ---- Business lines and dates ----
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            // A positioner, not a layout: a line that wraps in a narrow drawer pushes the next one
            // down by its wrapped height instead of being drawn over it.
            Column {
                id: businessLines
                objectName: "invoiceDocumentBusinessLines"
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.minimumWidth: 0
                spacing: 2
                Repeater {
                    model: card.document.businessLines
                    delegate: Caption {
                        required property string modelData
                        objectName: "invoiceDocumentBusinessLine"
                        width: businessLines.width
                        text: modelData
                    }
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Caption {
                    objectName: "invoiceDocumentIssued"
                    Layout.fillWidth: false
                    Layout.alignment: Qt.AlignRight
                    text: card.document.issueLine
                }
                Caption {
                    objectName: "invoiceDocumentDue"
                    Layout.fillWidth: false
                    Layout.alignment: Qt.AlignRight
                    text: card.document.dueLine
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        // ---- Bill to ----
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Caption { text: "Bill to" }
            Text {
                objectName: "invoiceDocumentClient"
                Layout.fillWidth: true
                text: card.document.clientName
                textFormat: Text.PlainText
                font.family: Theme.fontBody.family
                font.pixelSize: Theme.fontBody.pixelSize
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                wrapMode: Text.Wrap
            }
            Caption {
                objectName: "invoiceDocumentClientAddress"
                visible: text !== ""
                text: card.document.clientAddress
            }
        }

        // ---- Lines ----
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 16
                radius: 6
                color: Theme.surfaceSecondary
                RowLayout {
                    id: header
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 4
                    Repeater {
                        model: ["Description", "Qty", "Unit price", "Amount"]
                        delegate: Text {
                            required property string modelData
                            required property int index
                            Layout.fillWidth: index === 0
                            Layout.preferredWidth: index === 0 ? -1 : index === 1 ? 32 : 72
                            horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                            text: modelData
                            font: Theme.fontCaptionMedium
                            color: Theme.textSecondary
                        }
                    }
                }
            }
            Repeater {
                objectName: "invoiceDocumentLines"
                model: card.document.lines
                delegate: RowLayout {
                    id: line
                    objectName: "invoiceDocumentLine"
                    required property string description
                    required property string quantity
                    required property string unitPrice
                    required property string amount
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    spacing: 4
                    Cell {
                        objectName: "invoiceLineDescription"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.alignment: Qt.AlignTop
                        text: line.description
                        wrapMode: Text.Wrap
                    }
                    Cell {
                        objectName: "invoiceLineQuantity"
                        Layout.preferredWidth: 32
                        Layout.alignment: Qt.AlignTop
                        horizontalAlignment: Text.AlignRight
                        text: line.quantity
                    }
                    Cell {
                        objectName: "invoiceLineUnitPrice"
                        Layout.preferredWidth: 72
                        Layout.alignment: Qt.AlignTop
                        horizontalAlignment: Text.AlignRight
                        text: line.unitPrice
                        elide: Text.ElideLeft
                    }
                    Cell {
                        objectName: "invoiceLineAmount"
                        Layout.preferredWidth: 72
                        Layout.alignment: Qt.AlignTop
                        horizontalAlignment: Text.AlignRight
                        text: line.amount
                        elide: Text.ElideLeft
                    }
                }
            }
        }

        // ---- Totals ----
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            TotalRow {
                label: "Subtotal"
                amount: card.document.subtotal
            }
            TotalRow {
                objectName: "invoiceDocumentTaxRow"
                label: card.document.taxLabel
                amount: card.document.taxAmount
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: totalRow.implicitHeight + 16
                radius: 8
                color: Theme.surfaceSecondary
                TotalRow {
                    id: totalRow
                    x: 8
                    y: 8
                    width: parent.width - 16
                    label: "Total"
                    amount: card.document.total
                    strong: true
                }
            }
        }

        Caption {
            objectName: "invoiceDocumentNotes"
            visible: text !== ""
            text: card.document.notes
        }
    }
}
