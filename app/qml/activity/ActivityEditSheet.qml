import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Books
import Vorstel.Money

// Correcting an entry of the activity list: the desktop entry form on the entry, over the window.
// The form saves (a changed amount is kept as a correction) or is cancelled, and the sheet goes;
// Escape closes it without saving.
Item {
    id: sheet
    required property ScreenServices services
    required property string key
    signal closed()

    function close() { book.close() }

    BookSheet {
        id: book
        cardName: "activityEditSheet"
        sheetWidth: 460
        onClosed: sheet.closed()

        AddTransactionPanel {
            objectName: "activityEditPanel"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(360, sheet.Window.height - 150)
            services: sheet.services
            editingId: sheet.key
            showHeader: true
            hasBills: false
            onClosed: book.close()
        }
    }
}
