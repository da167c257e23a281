#pragma once
// Lets GoogleTest show a colour as its hex text and components instead of raw bytes.

#include <ostream>

#include "design/Color.h"

namespace vorstel {

inline void PrintTo(const Color& color, std::ostream* os) {
    *os << color.hexText() << " (" << color.red << ", " << color.green << ", " << color.blue << ", opacity "
        << color.opacity << ")";
}

}  // namespace vorstel
