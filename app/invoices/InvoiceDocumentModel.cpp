/*
 * Turns one invoice, together with the current business, the people and the settings, into
 * finished display strings. The invoice in shown_ arrives either through lookUp, which copies it
 * from the store by id, or through show, which takes it as a value. Both end in rebuild, which
 * clears the texts, fills them again and emits documentChanged once. byValue_ records which way
 * was used last, so a change in the books re-reads the store in the first case and only formats
 * the held copy again in the second. Without services or an invoice the texts stay empty, and the
 * signal still goes out.
 */
#include "invoices/InvoiceDocumentModel.h"

#include "books/BooksFormat.h"
#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "invoices/InvoiceTexts.h"

#include <QByteArray>
#include <QImage>
#include <QLocale>

namespace vorstel {

namespace {

QString nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty() ? QString::fromStdString(*text) : QString();
}

// The stored logo as a data URL, when the text is Base64 of a picture.
QString logoUrl(const Settings& settings) {
    const std::string stored = settings.textValue(InvoiceDocumentModel::kLogoKey).value_or("");
    if (stored.empty()) return {};
    // The strict option makes a stray character fail the whole decode; the default would skip it
    // and carry on with the remaining bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(stored), QByteArray::AbortOnBase64DecodingErrors);
    // The decoded image only serves as a test and is dropped. The URL carries the stored bytes, so
    // the picture keeps its own format.
    if (!decoded || QImage::fromData(*decoded).isNull()) return {};
    return QStringLiteral("data:image;base64,") + QString::fromLatin1((*decoded).toBase64());
}

}  // namespace

InvoiceDocumentModel::InvoiceDocumentModel(QObject* parent)
    : QObject(parent), lineRows_({"description", "quantity", "unitPrice", "amount"}) {}

InvoiceDocumentModel::InvoiceDocumentModel(ScreenServices& services, const QString& invoiceId, QObject* parent)
    : InvoiceDocumentModel(parent) {
    // With no services yet, this lookup finds nothing; setServices then repeats it with a store to
    // search.
    setInvoiceId(invoiceId);
    setServices(&services);
}

void InvoiceDocumentModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    // People are watched as well because the customer's address, and the check of the notes
    // against their e-mail, come from the stored contact.
    if (services_)
        storeConnection_ = services_->bridge().onChange(
            this, {StoreProperty::invoices, StoreProperty::people, StoreProperty::currentBusiness}, [this] {
                if (byValue_) rebuild();
                else lookUp();
            });
    if (byValue_) rebuild();
    else lookUp();
}

void InvoiceDocumentModel::setInvoiceId(const QString& id) {
    // After show, even the same id must go through, because the held value has to give way to the
    // stored invoice.
    if (id == invoiceId_ && !byValue_) return;
    invoiceId_ = id;
    byValue_ = false;
    lookUp();
}

void InvoiceDocumentModel::show(const Invoice& invoice) {
    byValue_ = true;
    invoiceId_ = QString::fromStdString(invoice.id.text());
    shown_ = invoice;
    rebuild();
}

void InvoiceDocumentModel::lookUp() {
    shown_.reset();
    // An id that does not parse is treated like an unknown one: shown_ stays empty and the rebuild
    // blanks the document.
    const auto id = Uuid::parse(invoiceId_.toStdString());
    if (services_ && id)
        for (const Invoice& invoice : services_->store().invoices())
            if (invoice.id == *id) shown_ = invoice;
    rebuild();
}

void InvoiceDocumentModel::clearTexts() {
    businessName_ = logoLetter_ = logoSource_ = title_ = number_ = issueLine_ = dueLine_ = clientName_ =
        clientAddress_ = subtotal_ = taxLabel_ = taxAmount_ = total_ = notes_ = QString();
    businessLines_.clear();
    lines_.clear();
}

void InvoiceDocumentModel::rebuild() {
    clearTexts();
    if (shown_ && services_) {
        const Invoice& inv = *shown_;
        const AccountingStore& store = services_->store();
        const Business& business = store.currentBusiness();
        const CountryTaxSystem system = TaxEngine::currentSystem(business.country);
        const std::string& locale = services_->localeId();
        const std::string sign = store.moneySign();
        const auto money = [&](double amount) { return InvoiceTexts::money(amount, locale, sign); };
        const QLocale numbers(QString::fromStdString(locale));

        businessName_ = QString::fromStdString(business.tradingName.value_or(business.name));
        // The letter comes from the business's name even when a trading name is the heading: name
        // "Acme", trading as "Blue", gives "Blue" with the letter "A".
        logoLetter_ = QString::fromStdString(business.name).left(1).toUpper();
        logoSource_ = logoUrl(services_->settings());
        title_ = InvoiceTexts::documentTitle(system, store.isTaxRegistered());
        number_ = QString::fromStdString(inv.number);
        if (const QString id = InvoiceTexts::taxIdentifierLine(system, nonEmpty(business.abn), nonEmpty(business.pan),
                                                               nonEmpty(business.vat));
            !id.isEmpty())
            businessLines_ << id;
        if (const QString address = nonEmpty(business.address); !address.isEmpty()) businessLines_ << address;
        if (const QString email = nonEmpty(business.email); !email.isEmpty()) businessLines_ << email;
        issueLine_ = QStringLiteral("Issue date  ") + BooksFormat::day(inv.issueDate, *services_);
        dueLine_ = QStringLiteral("Due date  ") + BooksFormat::day(inv.dueDate, *services_);
        clientName_ = QString::fromStdString(inv.clientName);

        // The contact is matched by id and supplies only the address and the e-mail check. The
        // client's name printed above is the invoice's own, so renaming the contact does not
        // change it.
        const Person* customer = nullptr;
        if (inv.clientPersonId)
            for (const Person& person : store.people())
                if (person.id == *inv.clientPersonId) {
                    customer = &person;
                    break;
                }
        if (customer) clientAddress_ = nonEmpty(customer->address);

        std::vector<InvoiceLineItem> items = inv.lineItems;
        // The fallback line goes into the copy, not into shown_. Its random id only fills the
        // field and never reaches the texts.
        if (items.empty()) items.push_back(InvoiceLineItem{Uuid::random(), inv.item, 1, inv.total});
        // The shortest form prints a quantity of 2 as "2" and 1.5 as "1.5", with the locale's
        // decimal mark and no padding zeros.
        for (const InvoiceLineItem& item : items)
            lines_.push_back({QString::fromStdString(item.itemDescription),
                              numbers.toString(item.quantity, 'f', QLocale::FloatingPointShortest),
                              money(item.unitPrice), money(item.unitPrice * item.quantity)});

        subtotal_ = money(inv.calculatedSubtotal());
        taxLabel_ = InvoiceTexts::taxLabel(system);
        // The test is whether a rate is present, not whether it is above 0, so a stored rate of 0
        // still gets its brackets.
        if (inv.taxRate)
            taxLabel_ += QStringLiteral(" (") + QString::fromStdString(TaxEngine::ratePercent(*inv.taxRate, locale)) +
                         QStringLiteral("%)");
        taxAmount_ = money(inv.calculatedTaxAmount());
        total_ = money(inv.total);
        const QString notes = nonEmpty(inv.notes);
        // Only an exact match hides the notes; a different case or one extra word keeps them.
        const bool customerEmail = customer && customer->email && *customer->email == inv.notes.value_or("");
        if (!customerEmail) notes_ = notes;
    }
    // Runs for an empty document too: clearTexts does not touch lineRows_, so the old rows would
    // otherwise remain. The keys must match the role names given in the constructor.
    std::vector<QVariantMap> rows;
    for (const Line& line : lines_)
        rows.push_back({{"description", line.description},
                        {"quantity", line.quantity},
                        {"unitPrice", line.unitPrice},
                        {"amount", line.amount}});
    lineRows_.setRows(std::move(rows));
    emit documentChanged();
}

}  // namespace vorstel

#include "moc_InvoiceDocumentModel.cpp"
