/*
 * Turns font descriptions into values. The named fonts are built by the making functions, and
 * numericWeight translates the weight enum into the number that QmlTheme.cpp hands to Qt.
 */
#include "design/Font.h"

namespace vorstel {

// The switch has no default, so a compiler with switch warnings on can point out an enumerator
// added without a number here.
int numericWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight: return 100;
        case FontWeight::thin: return 200;
        case FontWeight::light: return 300;
        case FontWeight::regular: return 400;
        case FontWeight::medium: return 500;
        case FontWeight::semibold: return 600;
        case FontWeight::bold: return 700;
        case FontWeight::heavy: return 800;
        case FontWeight::black: return 900;
    }
    // Reached only by a value cast from outside the enumeration, which then counts as regular.
    return 400;
}

Font Font::editorialSerif(double size, FontWeight weight) { return Font{size, weight, FontDesign::standard, false}; }

// Starts from editorialSerif, so a change of design there also reaches ledgerAmount.
Font Font::ledgerNumber(double size, FontWeight weight) {
    Font font = editorialSerif(size, weight);
    font.monospacedDigits = true;
    return font;
}

Font Font::cleanSans(double size, FontWeight weight, FontDesign design) { return Font{size, weight, design, false}; }

Font Font::stamp(double size) { return Font{size, FontWeight::bold, FontDesign::standard, false}; }

// The static lives until the program exits, so callers may keep the reference.
const Font& Font::ledgerTitle() {
    static const Font value = editorialSerif(28, FontWeight::bold);
    return value;
}

const Font& Font::ledgerSubtitle() {
    static const Font value = editorialSerif(16, FontWeight::medium);
    return value;
}

const Font& Font::ledgerCardTitle() {
    static const Font value = editorialSerif(18, FontWeight::bold);
    return value;
}

const Font& Font::ledgerAmount() {
    static const Font value = ledgerNumber(24, FontWeight::bold);
    return value;
}

const Font& Font::bodyText() {
    static const Font value = editorialSerif(15, FontWeight::medium);
    return value;
}

const Font& Font::subText() {
    static const Font value = editorialSerif(13, FontWeight::regular);
    return value;
}

const Font& Font::metadata() {
    static const Font value = editorialSerif(11, FontWeight::semibold);
    return value;
}

}  // namespace vorstel
