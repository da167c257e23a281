/*
 * Turns named notifications with string maps into Qt signals for the companions; a name it doesn't
 * know emits nothing.
 */
#include "shell/CompanionBus.h"

#include "store/invoices/InvoiceOperations.h"

namespace vorstel {

static_assert(CompanionBus::kCheer == InvoiceOperations::kCompanionCheerNotification,
              "the store posts the cheer the companions listen for");

void CompanionBus::post(std::string_view name, const std::map<std::string, std::string>& userInfo) {
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto found = userInfo.find(key);
        if (found == userInfo.end()) return std::nullopt;
        return QString::fromStdString(found->second);
    };
    if (name == kCheer) {
        // The flag tells a missing line from an empty one, which value_or() alone would make look
        // the same.
        const auto line = text("line");
        emit cheer(line.has_value(), line.value_or(QString()));
    } else if (name == kWarn) {
        const auto line = text("line");
        emit warn(line.has_value(), line.value_or(QString()));
    } else if (name == kThinking) {
        // Without an "on" entry the comparison is false, so the signal says thinking is off.
        emit thinking(text("on") == QStringLiteral("true"));
    }
}

}  // namespace vorstel

#include "moc_CompanionBus.cpp"
