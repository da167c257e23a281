#pragma once
// BusinessTypeModel: the "Business type" screen: the nine types (the personal one with its
// "NORMAL PEOPLE" badge and its description line), the one whose text the setting holds exactly
// (none for any other text), and, while the stored text is "Other" or no type's text at all, the
// person's own description of the business.
//
// Choosing a row writes its text to the setting, then switches the book's use (personal for the
// personal type, business for every other) through the store, which saves; the same row again
// writes and saves again. A switch the books refuse writes nothing and `error` says why (the
// reason the books are read-only when they are). The description is written at every keystroke and never cleared. The
// account service takes the business as the store now has it.
//
// Thread-safety: GUI thread only.

#include "business/BusinessScreenModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class BusinessTypeModel : public vorstel::BusinessScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Each {title, selected, personal}: the nine types in their fixed order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString stored READ stored NOTIFY changed)
    Q_PROPERTY(bool describing READ describing NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(int rowCount READ rowCount CONSTANT)
    // Why the last choice was refused; empty once a choice goes through.
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit BusinessTypeModel(QObject* parent = nullptr);
    explicit BusinessTypeModel(ScreenServices& services, QObject* parent = nullptr);

    QVariantList rows() const;
    static int rowCount() { return 9; }
    // The stored text ("Personal & Daily Life" while never written).
    QString stored() const;
    // The description field shows: the stored text names "Other" or no type.
    bool describing() const;
    QString description() const;
    QString error() const { return error_; }

    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void describe(const QString& text);

private:
    QString error_;
};

}  // namespace vorstel
