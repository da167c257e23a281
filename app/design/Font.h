#pragma once
// A font as the design system describes it: the system font at a point size and weight, in one of
// four designs, optionally with monospaced digits. It records values only; the desktop window maps
// them onto its bundled font family.
//
// The named fonts are built once, on first use, and immutable afterwards: any thread may read them.
// The four making functions build a new value on every call and share nothing.

namespace vorstel {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The numeric weight on the 100..900 scale that font files and QML use (regular 400, bold 700).
int numericWeight(FontWeight weight);

enum class FontDesign { standard, serif, rounded, monospaced };

struct Font {
    double pointSize = 0;
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::standard;
    // Every digit takes the same advance width, so columns of figures line up; the rest of the
    // font is unchanged.
    bool monospacedDigits = false;

    bool operator==(const Font&) const = default;

    // The standard design despite the name: the screens once used a serif here.
    static Font editorialSerif(double size, FontWeight weight);
    // As editorialSerif, with monospaced digits.
    static Font ledgerNumber(double size, FontWeight weight);
    static Font cleanSans(double size, FontWeight weight, FontDesign design = FontDesign::standard);
    // Bold, standard design.
    static Font stamp(double size);

    static const Font& ledgerTitle();
    static const Font& ledgerSubtitle();
    static const Font& ledgerCardTitle();
    static const Font& ledgerAmount();
    static const Font& bodyText();
    static const Font& subText();
    static const Font& metadata();
};

}  // namespace vorstel
