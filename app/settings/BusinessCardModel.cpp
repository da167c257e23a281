/*
 * Turns one business card into the texts, rows and QR picture a QML sheet shows, and carries out
 * its copy and save actions. Card data enters through setCard(), directly or by way of
 * showProfile(), and the face's getters work from card_ on each read. The QR picture is the
 * exception: setCard() builds it and keeps it in qrSource_, which qrProblem() also reads. Copying
 * and saving do nothing until services are set.
 */
#include "settings/BusinessCardModel.h"

#include <QBuffer>
#include <QImage>
#include <QTimer>
#include <QVariantMap>

namespace vorstel {

namespace {

// Missing and empty count alike, so a field that was cleared leaves no blank row, label or line
// behind.
bool filledOnCard(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

BusinessCardModel::BusinessCardModel(QObject* parent) : SettingsPanelModel({}, parent) {}

void BusinessCardModel::setCard(BusinessCardData card) {
    card_ = std::move(card);
    // The picture is made before cardChanged goes out, because qrSource and qrProblem are reread
    // on that signal. With no picture qrSource_ is emptied, so the previous card's code can't stay
    // beside the new card's text.
    const std::optional<QRPicture> picture =
        BusinessCardService::generateQRCode(BusinessCardService::qrText(card_), kQRSide);
    qrSource_ = picture ? pngSource(*picture) : QString();
    emit cardChanged();
}

// Takes a copy of the profile's card, so later edits in the profile show here only after another
// call. A null profile leaves the current card in place.
void BusinessCardModel::showProfile(ProfilePanelModel* profile) {
    if (profile) setCard(profile->card());
}

QStringList BusinessCardModel::modes() const { return {QStringLiteral("Card"), QStringLiteral("Scan QR")}; }

void BusinessCardModel::setMode(const QString& mode) {
    // A name outside modes() is ignored, so mode_ holds one of the two listed names.
    if (mode == mode_ || !modes().contains(mode)) return;
    mode_ = mode;
    emit modeChanged();
}

QString BusinessCardModel::header() const {
    return QString::fromStdString(card_.businessName ? *card_.businessName : card_.name).toUpper();
}

QString BusinessCardModel::role() const {
    return filledOnCard(card_.titleOrRole) ? QString::fromStdString(*card_.titleOrRole) : QString();
}

QString BusinessCardModel::name() const { return QString::fromStdString(card_.name); }

QString BusinessCardModel::taxLine() const {
    return filledOnCard(card_.taxIdentifier)
               ? QStringLiteral("ABN / ID: ") + QString::fromStdString(*card_.taxIdentifier)
               : QString();
}

QVariantList BusinessCardModel::contactRows() const {
    QVariantList rows;
    const auto add = [&rows](const char* symbol, const std::optional<std::string>& value) {
        if (filledOnCard(value))
            rows << QVariantMap{{QStringLiteral("symbol"), QString::fromUtf8(symbol)},
                                {QStringLiteral("text"), QString::fromStdString(*value)}};
    };
    add("phone.fill", card_.phone);
    add("envelope.fill", card_.email);
    add("globe", card_.website);
    return rows;
}

QString BusinessCardModel::qrProblem() const {
    return qrSource_.isEmpty() ? QStringLiteral("Too much for a QR code") : QString();
}

QString BusinessCardModel::copyTitle() const {
    return copied_ ? QStringLiteral("Copied to Clipboard") : QStringLiteral("Copy Contact Info");
}

QString BusinessCardModel::copyText(const BusinessCardData& card) {
    // The name is the first line without a filled check; the others follow only when filled. A
    // card with the name "Ana" and the phone "555" gives "Ana", then "Phone: 555".
    QStringList lines{QString::fromStdString(card.name)};
    if (filledOnCard(card.businessName)) lines << QString::fromStdString(*card.businessName);
    if (filledOnCard(card.phone)) lines << QStringLiteral("Phone: ") + QString::fromStdString(*card.phone);
    if (filledOnCard(card.email)) lines << QStringLiteral("Email: ") + QString::fromStdString(*card.email);
    if (filledOnCard(card.website)) lines << QStringLiteral("Web: ") + QString::fromStdString(*card.website);
    return lines.join(QLatin1Char('\n'));
}

void BusinessCardModel::copy() {
    if (!services()) return;
    // The confirmation shows whether or not the clipboard took the text.
    (void)services()->clipboard().copy(copyText(card_));
    copied_ = true;
    // Numbers this copy so its timer can tell whether a later one has replaced it. With copies at
    // 0 s and 1.5 s, the timer firing at 2 s holds 1 while copies_ is 2 and does nothing; the one
    // at 3.5 s matches and clears the confirmation.
    const int copy = ++copies_;
    emit copiedChanged();
    // Each copy keeps the confirmation for its own 2 seconds.
    QTimer::singleShot(kCopiedMilliseconds, this, [this, copy] {
        if (copy != copies_) return;
        copied_ = false;
        emit copiedChanged();
    });
}

void BusinessCardModel::saveContactCard() {
    if (!services()) return;
    FileRequest request;
    request.kind = FileKind::exports;
    request.title = QStringLiteral("Save contact card");
    request.nameFilters = {QStringLiteral("Contact card (*.vcf)")};
    services()->files().chooseSaveFile(
        this, request, QString::fromStdString(BusinessCardService::vCardFileName(card_)), [this](const QUrl& file) {
            // card_ is read when the file has been chosen, not when the question opens. Success
            // empties saveProblem_, so the message of an earlier failure goes away.
            const auto written = BusinessCardService::writeVCardFile(card_, file.toLocalFile().toStdString());
            saveProblem_ = written.ok() ? QString()
                                        : QStringLiteral("Couldn't save the contact card: ") +
                                              QString::fromStdString(written.error()) + QStringLiteral(".");
            emit saveProblemChanged();
        });
}

QString BusinessCardModel::pngSource(const QRPicture& picture) {
    // The pixels are one byte each with no padding between rows, so the row length is passed
    // explicitly; without it QImage expects rows aligned to 4 bytes and would skew a side such as
    // 501. QImage doesn't copy the pixels, so picture has to outlive image, as it does here.
    QImage image(picture.pixels.data(), picture.side, picture.side, picture.side, QImage::Format_Grayscale8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

}  // namespace vorstel

#include "moc_BusinessCardModel.cpp"
