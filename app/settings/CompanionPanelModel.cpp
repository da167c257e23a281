/*
 * Maps four stored settings to the properties of a QML panel and keeps no copy of them, so each
 * getter asks the base class again. A getter's second argument is the value used while nothing is
 * stored. swatches() combines the fixed colour table with the stored colour to mark the chosen
 * one.
 */
#include "settings/CompanionPanelModel.h"

#include <QVariantMap>

namespace vorstel {

namespace {

struct CompanionSwatch {
    const char* name;
    const char* colour;  // empty: the text colour
};

// The names are what chooseColour() is meant to store and what swatches() compares with, so
// renaming one would leave an earlier choice without a selected swatch. The order here is the
// order shown.
constexpr CompanionSwatch kCompanionSwatches[] = {
    {"orange", "#FF9500"}, {"blue", "#007AFF"}, {"green", "#34C759"},
    {"purple", "#AF52DE"}, {"pink", "#FF2D55"}, {"ink", ""},
};

}  // namespace

CompanionPanelModel::CompanionPanelModel(QObject* parent)
    : SettingsPanelModel({std::string(kOnKey), std::string(kColourKey), std::string(kHintsKey), std::string(kTyposKey)},
                         parent) {}

// The delegated constructor finishes first, so the base class has its keys before the services are
// set.
CompanionPanelModel::CompanionPanelModel(ScreenServices& services, QObject* parent) : CompanionPanelModel(parent) {
    setServices(&services);
}

bool CompanionPanelModel::on() const { return flag(kOnKey, true); }
void CompanionPanelModel::setOn(bool on) { setFlag(kOnKey, on); }
QString CompanionPanelModel::colour() const { return text(kColourKey, "orange"); }
// Stores the name as given, without checking it against the table.
void CompanionPanelModel::chooseColour(const QString& name) { setText(kColourKey, name); }
bool CompanionPanelModel::hints() const { return flag(kHintsKey, true); }
void CompanionPanelModel::setHints(bool on) { setFlag(kHintsKey, on); }
bool CompanionPanelModel::typos() const { return flag(kTyposKey, true); }
void CompanionPanelModel::setTypos(bool on) { setFlag(kTyposKey, on); }

QVariantList CompanionPanelModel::swatches() const {
    const QString chosen = colour();
    QVariantList list;
    for (const CompanionSwatch& swatch : kCompanionSwatches) {
        const QString name = QString::fromUtf8(swatch.name);
        // The comparison is exact and uses the stored name, not the label: "orange" selects the
        // first swatch, "Orange" selects none.
        list << QVariantMap{{QStringLiteral("name"), name},
                            {QStringLiteral("label"), capitalised(name)},
                            {QStringLiteral("colour"), QString::fromUtf8(swatch.colour)},
                            {QStringLiteral("selected"), name == chosen}};
    }
    return list;
}

QString CompanionPanelModel::capitalised(const QString& name) {
    QString out = name;
    bool wordStart = true;
    for (QChar& c : out) {
        // Only a letter straight after a space or at the start is raised, and the others stay as
        // they are: "sky blue" gives "Sky Blue", while "2nd" is unchanged because the digit
        // already ended the word start.
        if (wordStart && c.isLetter()) c = c.toUpper();
        wordStart = c.isSpace();
    }
    return out;
}

}  // namespace vorstel

#include "moc_CompanionPanelModel.cpp"
