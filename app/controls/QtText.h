#pragma once
// The books' UTF-8 text as the QString that QML shows.

#include <QString>

#include <string_view>

namespace vorstel {

inline QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace vorstel
