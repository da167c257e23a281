#pragma once
// PersonFace: how a contact shows itself on the people screens: its picture as a source the
// window's images read, the letter shown when there is no picture, and the whole-unit amounts of
// the money rows.
//
// Thread-safety: any thread.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::PersonFace {

// The four roles' titles in their declared order: "Customer", "Supplier", "Team", "Other".
QStringList roleTitles();
// A data address holding the picture, for an Image's source; empty when there are no bytes or they
// are of no picture kind the window reads (the initial shows instead).
QString pictureSource(const std::optional<std::vector<std::uint8_t>>& bytes);
// The first character of `text`, upper-cased; empty for an empty text.
QString initialOf(const QString& text);
// The book's money sign and the amount rounded to a whole number, no thousands separator:
// "$1500", "$0". The sign comes first, before any minus of the amount.
QString wholeAmount(const QString& sign, double amount);
// A typed contact field with white space and line breaks trimmed from both ends (the store's rule
// for a name); nothing when that leaves it empty.
std::optional<std::string> presentText(const QString& text);

}  // namespace vorstel::PersonFace
