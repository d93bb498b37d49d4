/*
 * Turns TrueType glyph outlines into the stream's font record and lays out text runs with it. The
 * constructor loads each distinct character's glyph unscaled. It walks the outline through
 * OutlineWriter's FreeType callbacks into fill commands at 20 × 1024 units per em, with y flipped,
 * and keeps the glyph's record position and its advance in ems. run and width look characters up
 * in that map, so they accept only characters given to the constructor.
 */
#include "tools/merrowin-content/GlyphFont.h"

#include "tools/merrowin-content/FreeTypeFace.h"

#include FT_OUTLINE_H

#include <cmath>
#include <new>
#include <stdexcept>

namespace content_generator {

using test_support::ShapeCommands;

namespace {

// The stream's unit for outlines: 20 × 1024 make one em.
constexpr double STREAM_UNITS_PER_EM = 20 * 1024;

// Turns font units (y upwards) into stream units (y downwards) while FreeType walks an outline.
struct OutlineWriter {
    ShapeCommands* commands;
    // Stream units per font unit: a face with 2048 units per em gives 20480 / 2048 = 10.
    double scale;
    bool open = false;

    int x(const FT_Vector* point) const { return int(std::lround(double(point->x) * scale)); }
    // Negated because font y grows upwards: a point at y = 100 font units becomes -1000 at that
    // scale.
    int y(const FT_Vector* point) const { return int(std::lround(-double(point->y) * scale)); }

    static OutlineWriter& of(void* user) { return *static_cast<OutlineWriter*>(user); }
    // FreeType's walk calls these from C: a command that finds no memory ends the walk with an error.
    template <typename Write>
    static int written(Write&& write) noexcept {
        // Keeps C++ exceptions out of FreeType's C frames; the nonzero code stops
        // FT_Outline_Decompose, which the constructor then turns into std::runtime_error.
        try {
            write();
            return 0;
        } catch (const std::bad_alloc&) {
            return FT_Err_Out_Of_Memory;
        }
    }
    static int moveTo(const FT_Vector* to, void* user) noexcept {
        OutlineWriter& writer = of(user);
        return written([&] { writer.commands->moveTo(writer.x(to), writer.y(to)); });
    }
    static int lineTo(const FT_Vector* to, void* user) noexcept {
        OutlineWriter& writer = of(user);
        return written([&] { writer.commands->lineTo(writer.x(to), writer.y(to)); });
    }
    // Conic segments are quadratic, so each maps to one curveTo with a single control point.
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) noexcept {
        OutlineWriter& writer = of(user);
        return written(
            [&] { writer.commands->curveTo(writer.x(control), writer.y(control), writer.x(to), writer.y(to)); });
    }
    // TrueType outlines have no cubic segments; a straight line stands in should one appear.
    static int cubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* user) noexcept {
        return lineTo(to, user);
    }
};

}  // namespace

GlyphFont::GlyphFont(int id, const std::string& fontFile, const std::u32string& characters) {
    const FreeTypeFace font(fontFile);
    const FT_Face face = font.face();
    const double unitsPerEm = face->units_per_EM;
    font_.id = id;
    // FreeType's descender is negative, so negating it gives a positive depth. An ascender of 1901
    // in a 2048-unit em becomes 19010.
    font_.ascent = int(std::lround(face->ascender / unitsPerEm * STREAM_UNITS_PER_EM));
    font_.descent = int(std::lround(-face->descender / unitsPerEm * STREAM_UNITS_PER_EM));

    // The two zeros are the shift and delta, so points reach the callbacks unchanged.
    const FT_Outline_Funcs walk = {
        OutlineWriter::moveTo, OutlineWriter::lineTo, OutlineWriter::conicTo, OutlineWriter::cubicTo, 0, 0};
    for (const char32_t character : characters) {
        // A repeated character, such as each r of a title, gets only one glyph.
        if (glyphs_.contains(character)) continue;
        const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
        // Index 0 is the missing glyph. FT_LOAD_NO_SCALE keeps the outline and advance in font
        // units, which the writer's scale and the division below expect.
        if (glyphIndex == 0 || FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE) != 0) {
            throw std::runtime_error("the font " + fontFile + " has no glyph for a character of the texts");
        }
        ShapeCommands outline;
        outline.beginFill(0);
        OutlineWriter writer{&outline, STREAM_UNITS_PER_EM / unitsPerEm};
        if (FT_Outline_Decompose(&face->glyph->outline, &walk, &writer) != 0) {
            throw std::runtime_error("cannot read the outline of a glyph of the font " + fontFile);
        }
        outline.endFill();
        // The index is the record's glyph count before font_.glyph adds this glyph, so this line
        // must run first.
        glyphs_[character] = Glyph{int(font_.glyphs.size()), double(face->glyph->metrics.horiAdvance) / unitsPerEm};
        font_.glyph(character, outline);
    }
}

test_support::TextRecordData GlyphFont::run(const std::u32string& text, double heightInPixels, std::int32_t color,
                                            double x, double y) const {
    test_support::TextRecordData record;
    record.fontId = font_.id;
    record.color = color;
    record.fontHeight = test_support::twips(heightInPixels);
    record.offset = {test_support::twips(x), test_support::twips(y)};
    for (const char32_t character : text) {
        const Glyph& glyph = glyphs_.at(character);
        record.glyphs.push_back(glyph.index);
        // Advances are in twips: 0.6 em at 22 pixels (440 twips) gives 264.
        record.advances.push_back(std::round(glyph.advance * *record.fontHeight));
    }
    return record;
}

double GlyphFont::width(const std::u32string& text, double heightInPixels) const {
    double sum = 0;
    // Rounds each advance in twips as run does, so the width matches the record's advances. For
    // example, 0.6 em at 22 pixels adds 264, which is 13.2 pixels after the division.
    for (const char32_t character : text) sum += std::round(glyphs_.at(character).advance * heightInPixels * 20);
    return sum / 20;
}

std::string dejaVuFile(const std::string& style) {
    return "/usr/share/fonts/truetype/dejavu/DejaVu" + style + ".ttf";
}

}  // namespace content_generator
