#pragma once
// BusinessCardModel: the "Business Card" sheet: the card face ("Card") or its QR code ("Scan
// QR"), "Copy Contact Info" and "Save contact card…".
//
// - The face: the header line (the business name when the card has one, even empty, else the name,
//   in capitals), the role when filled, the name, "ABN / ID: " and the tax number when filled, and
//   the phone, e-mail and web address rows that are filled.
// - The QR code of the card's vCard (without its picture) is made once, when the card is set, 500 pixels square; the
//   sheet draws it 210 wide without smoothing. A card too long for a QR code says "Too much for a
//   QR code" in its place.
// - Copy puts the lines (the name; the business name; "Phone: ", "Email: ", "Web: " and the value,
//   each when filled) joined by line feeds on the clipboard; "Copied to Clipboard" shows for 2
//   seconds after each copy.
// - Save asks where to save "<name>.vcf" and writes the vCard text there.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/BusinessCardService.h"
#endif
#include "settings/ProfilePanelModel.h"
#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class BusinessCardModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList modes READ modes CONSTANT)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString header READ header NOTIFY cardChanged)
    Q_PROPERTY(QString role READ role NOTIFY cardChanged)
    Q_PROPERTY(QString name READ name NOTIFY cardChanged)
    Q_PROPERTY(QString taxLine READ taxLine NOTIFY cardChanged)
    // Each {symbol, text}: phone, e-mail and web address, the filled ones.
    Q_PROPERTY(QVariantList contactRows READ contactRows NOTIFY cardChanged)
    // The QR picture as a PNG data address; empty when none could be made.
    Q_PROPERTY(QString qrSource READ qrSource NOTIFY cardChanged)
    Q_PROPERTY(QString qrProblem READ qrProblem NOTIFY cardChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY copiedChanged)
    // The outcome of the last save, when it failed.
    Q_PROPERTY(QString saveProblem READ saveProblem NOTIFY saveProblemChanged)
public:
    static constexpr int kQRSide = 500;
    static constexpr int kCopiedMilliseconds = 2000;

    explicit BusinessCardModel(QObject* parent = nullptr);

    void setCard(BusinessCardData card);
    const BusinessCardData& card() const { return card_; }
    // The card of what the Profile panel's fields hold now.
    Q_INVOKABLE void showProfile(vorstel::ProfilePanelModel* profile);

    QStringList modes() const;
    QString mode() const { return mode_; }
    void setMode(const QString& mode);
    QString header() const;
    QString role() const;
    QString name() const;
    QString taxLine() const;
    QVariantList contactRows() const;
    QString qrSource() const { return qrSource_; }
    QString qrProblem() const;
    bool copied() const { return copied_; }
    QString copyTitle() const;
    QString saveProblem() const { return saveProblem_; }

    Q_INVOKABLE void copy();
    Q_INVOKABLE void saveContactCard();

    static QString copyText(const BusinessCardData& card);
    // The picture as a PNG data address.
    static QString pngSource(const QRPicture& picture);

signals:
    void modeChanged();
    void cardChanged();
    void copiedChanged();
    void saveProblemChanged();

private:
    BusinessCardData card_;
    QString mode_ = QStringLiteral("Card");
    QString qrSource_;
    bool copied_ = false;
    int copies_ = 0;
    QString saveProblem_;
};

}  // namespace vorstel
