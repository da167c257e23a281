/*
 * Builds the chooser's rows from the pictures flag and the state of dictation, and accepts one
 * pick from them. The rows are computed at each read, so whatever alters them must raise
 * rowsChanged. answered_ is set by the first accepted pick and is not reset here, so one model
 * serves one answer.
 */
#include "entry/AddMoneyChooserModel.h"

#include "accounts/HapticsService.h"

#include <QVariantMap>

namespace vorstel {

void AddMoneyChooserModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // Without this, the old services' switch would go on raising rowsChanged here.
    if (switchWatch_) disconnect(switchWatch_);
    services_ = services;
    // "Say it" comes and goes with the dictation switch.
    if (services_)
        switchWatch_ = connect(services_, &ScreenServices::dictationSwitched, this, &AddMoneyChooserModel::rowsChanged);
    emit rowsChanged();
}

bool AddMoneyChooserModel::dictation() const { return services_ && services_->dictation().canDictate(); }

void AddMoneyChooserModel::setPictures(bool on) {
    if (on == pictures_) return;
    pictures_ = on;
    emit rowsChanged();
}

QVariantList AddMoneyChooserModel::rows() const {
    // The texts are read as Latin-1, so a row's literals must stay within plain ASCII to show as
    // written.
    const auto row = [](const char* choice, const char* symbol, const char* title, const char* subtitle) {
        return QVariantMap{{QStringLiteral("choice"), QString::fromLatin1(choice)},
                           {QStringLiteral("symbol"), QString::fromLatin1(symbol)},
                           {QStringLiteral("title"), QString::fromLatin1(title)},
                           {QStringLiteral("subtitle"), QString::fromLatin1(subtitle)}};
    };
    QVariantList rows;
    if (pictures_) rows << row("photo", "photo", "Choose a photo", "A receipt or a bill");
    rows << row("file", "doc", "Choose a file", "A bank statement or spreadsheet");
    if (dictation()) rows << row("say", "mic", "Say it", "Tell Vorstel what happened");
    rows << row("type", "keyboard", "Type it in", "Enter it yourself");
    return rows;
}

void AddMoneyChooserModel::choose(const QString& choice) {
    if (answered_) return;
    bool offered = false;
    // Checked against the rows as they are now: "say" is refused if dictation stopped being
    // possible after the row was drawn.
    for (const QVariant& row : rows())
        if (row.toMap().value(QStringLiteral("choice")).toString() == choice) offered = true;
    if (!offered) return;
    // Set before any signal goes out, so a handler that calls choose again is turned away at the
    // top.
    answered_ = true;
    if (services_) HapticsService(services_->settings()).selection();
    emit answeredChanged();
    // Goes out before closeRequested, so directly connected receivers have the choice before the
    // chooser is asked to close.
    emit chosen(choice);
    emit closeRequested();
}

}  // namespace vorstel

#include "moc_AddMoneyChooserModel.cpp"
