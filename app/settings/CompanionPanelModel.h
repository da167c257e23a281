#pragma once
// CompanionPanelModel: the Companion panel: "Show companion" (`vorstel_companion_on`, on while never
// written) and, shown only while it is on, the colour (`vorstel_companion_color`, "orange") among
// six swatches "orange", "blue", "green", "purple", "pink" and "ink", and under "While you type"
// "Hints and warnings from my books" (`vorstel_companion_hints`, on) and "Point out typos"
// (`vorstel_companion_typos`, on). Hidden settings keep their values. A stored colour outside the
// six rings no swatch and stays until one is chosen.
//
// Thread-safety: GUI thread only.

#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class CompanionPanelModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY changed)
    // Each {name, label, colour, selected}; "ink" has no colour of its own (the text colour is used).
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY changed)
    Q_PROPERTY(QString colour READ colour NOTIFY changed)
    Q_PROPERTY(bool hints READ hints WRITE setHints NOTIFY changed)
    Q_PROPERTY(bool typos READ typos WRITE setTypos NOTIFY changed)
public:
    static constexpr std::string_view kOnKey = "vorstel_companion_on";
    static constexpr std::string_view kColourKey = "vorstel_companion_color";
    static constexpr std::string_view kHintsKey = "vorstel_companion_hints";
    static constexpr std::string_view kTyposKey = "vorstel_companion_typos";

    explicit CompanionPanelModel(QObject* parent = nullptr);
    explicit CompanionPanelModel(ScreenServices& services, QObject* parent = nullptr);

    bool on() const;
    void setOn(bool on);
    QVariantList swatches() const;
    QString colour() const;
    Q_INVOKABLE void chooseColour(const QString& name);
    bool hints() const;
    void setHints(bool on);
    bool typos() const;
    void setTypos(bool on);
    // Each word's first letter capitalised: "Orange" for "orange".
    static QString capitalised(const QString& name);
};

}  // namespace vorstel
