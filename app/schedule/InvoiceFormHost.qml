import QtQuick
import Vorstel.Shell
import Vorstel.Invoices
import Vorstel.Schedule

// The new-invoice form a done appointment's "Convert to Invoice" opens, made anew at each opening
// and gone when it closes; the form shows over the window.
Loader {
    id: host
    required property ScreenServices services
    required property AppointmentDetailModel detail
    active: host.detail.invoicing
    sourceComponent: Component {
        NewInvoiceForm {
            services: host.services
            form: host.detail.invoiceForm
            onClosed: host.detail.closeInvoiceForm()
        }
    }
}
