#pragma once

#include <map>
#include <string>

#include "tests/animation/support/TextData.h"

// A font record made from the glyph outlines of a TrueType file, for the characters of given texts,
// and the static text records that draw texts with it.
namespace content_generator {

class GlyphFont {
public:
    // Reads the outlines of every character of `characters` from the font file; raises
    // std::runtime_error when the file or a glyph cannot be read.
    GlyphFont(int id, const std::string& fontFile, const std::u32string& characters);

    const test_support::FontData& record() const { return font_; }
    // One run of text at a height in pixels, its baseline at (x, y) in pixels.
    test_support::TextRecordData run(const std::u32string& text, double heightInPixels, std::int32_t color, double x,
                                     double y) const;
    // The width of a run in pixels.
    double width(const std::u32string& text, double heightInPixels) const;

private:
    struct Glyph {
        int index;
        double advance;  // in ems
    };

    test_support::FontData font_;
    std::map<char32_t, Glyph> glyphs_;
};

// The DejaVu font file of a style name ("Serif-Bold", "Sans"...), as Debian's fonts-dejavu-core installs it.
std::string dejaVuFile(const std::string& style);

}  // namespace content_generator
