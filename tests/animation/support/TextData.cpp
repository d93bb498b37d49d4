/*
 * Builds test library data for a static text drawn from glyph outlines. A four-glyph sample font
 * is drawn in em units with the Outline builder. sampleRun turns a string into glyph indices and
 * advances scaled to a font height. The toValue writers turn FontData and TextRecordData into core
 * records, and staticTextRecord wraps the text records. glyphOutlineTextBundle puts the font, the
 * text and a root sprite that places them into a BundleBuilder.
 */
#include "tests/animation/support/TextData.h"

#include <cmath>
#include <map>

namespace test_support {

namespace {

// Overload for the text records' offset and advances, each number appended in order.
core::ArrayPtr arrayOf(const std::vector<double>& numbers) {
    core::ArrayPtr array = core::makeArray();
    for (double number : numbers) appendValue(*array, number);
    return array;
}

// Overload for character codes and glyph indices; a vector<int> must be converted to int32 first
// to pick it.
core::ArrayPtr arrayOf(const std::vector<std::int32_t>& numbers) {
    core::ArrayPtr array = core::makeArray();
    for (std::int32_t number : numbers) appendValue(*array, number);
    return array;
}

// Outlines are drawn in em units (1024 to the em, baseline at 0, upwards negative) and written in
// the stream's unit. Each begins its own green fill, which a static text never shows.
class Outline {
public:
    Outline() { commands_.beginFill(0x00FF00); }
    // Needs at least one point, since points[0] is read unchecked; the factor 20 takes em units
    // into the stream's twentieths.
    Outline& polygon(const std::vector<std::pair<int, int>>& points) {
        commands_.moveTo(points[0].first * 20, points[0].second * 20);
        for (std::size_t index = 1; index < points.size(); ++index) {
            commands_.lineTo(points[index].first * 20, points[index].second * 20);
        }
        // The last point is joined back to the first, so callers list each corner once and never
        // repeat the start.
        commands_.lineTo(points[0].first * 20, points[0].second * 20);
        return *this;
    }
    // One pixel of ShapeCommands::circle is one stream unit of twentieths, so em units pass as they are.
    Outline& ring(double centerX, double centerY, double outer, double inner) {
        // Outer radius 350 and inner 200 leave a band 150 em units wide, the same width as the
        // stems of 'H' and 'T'.
        commands_.circle(centerX, centerY, outer).circle(centerX, centerY, inner);
        return *this;
    }
    // Closes the fill begun in the constructor and returns the commands, so call it once, after
    // the last polygon or ring.
    ShapeCommands done() {
        commands_.endFill();
        return commands_;
    }

private:
    ShapeCommands commands_;
};

// index must match the glyph's position in sampleFont; advance is used only by sampleRun.
struct Glyph {
    int index;
    int advance;  // em units
};

// Indices follow the order of the font.glyph calls in sampleFont. Any other character makes at()
// throw std::out_of_range in sampleRun.
const std::map<char, Glyph> SAMPLE_GLYPHS = {{'H', {0, 700}}, {'I', {1, 260}}, {'O', {2, 760}}, {'T', {3, 660}}};

FontData sampleFont(int id) {
    FontData font;
    font.id = id;
    // 905 and 212 em units times 20 give 18100 and 4240 in stream units, on the scale of the
    // outlines.
    font.ascent = 905 * 20;
    font.descent = 212 * 20;
    // Glyph order here fixes each glyph's index, so it must stay H, I, O, T to match
    // SAMPLE_GLYPHS.
    font.glyph('H', Outline()
                        .polygon({{0, 0},
                                  {0, -700},
                                  {150, -700},
                                  {150, -420},
                                  {450, -420},
                                  {450, -700},
                                  {600, -700},
                                  {600, 0},
                                  {450, 0},
                                  {450, -280},
                                  {150, -280},
                                  {150, 0}})
                        .done());
    font.glyph('I', Outline().polygon({{0, 0}, {0, -700}, {160, -700}, {160, 0}}).done());
    font.glyph('O', Outline().ring(340, -350, 350, 200).done());
    font.glyph(
        'T',
        Outline()
            .polygon({{0, -700}, {600, -700}, {600, -560}, {375, -560}, {375, 0}, {225, 0}, {225, -560}, {0, -560}})
            .done());
    return font;
}

// A run of the sample font's glyphs at a font height in pixels.
TextRecordData sampleRun(const std::string& text, double heightInPixels) {
    TextRecordData record;
    // fontHeight is set first because each advance below is scaled by it.
    record.fontHeight = twips(heightInPixels);
    for (char character : text) {
        const Glyph& glyph = SAMPLE_GLYPHS.at(character);
        record.glyphs.push_back(glyph.index);
        // Em advance times height over 1024. For 'H' at 60 px, or 1200 twentieths: 700 × 1200 /
        // 1024 = 820.3, rounded to 820.
        record.advances.push_back(std::round(glyph.advance * *record.fontHeight / 1024));
    }
    return record;
}

}  // namespace

// codes and glyphs grow together, so one index reaches a glyph's code and its outline alike.
FontData& FontData::glyph(char32_t code, ShapeCommands outline) {
    codes.push_back(static_cast<std::int32_t>(code));
    glyphs.push_back(std::move(outline));
    return *this;
}

core::Value FontData::toValue() const {
    core::RecordPtr record = core::Record::create();
    // Type 3 marks a font record; outlines are written in the order they were added, which gives
    // the glyph indices.
    record->set("type", 3);
    record->set("id", id);
    record->set("ascent", ascent);
    record->set("descent", descent);
    record->set("codes", arrayOf(codes));
    core::ArrayPtr outlines = core::makeArray();
    for (const ShapeCommands& outline : glyphs) appendValue(*outlines, outline.toValue());
    record->set("glyphs", outlines);
    return record;
}

core::Value TextRecordData::toValue() const {
    core::RecordPtr record = core::Record::create();
    // Each optional key is written only when set, so a record can inherit font and pen from the
    // ones before it.
    if (fontId) record->set("fontID", *fontId);
    if (offset) record->set("offset", arrayOf(std::vector<double>{offset->first, offset->second}));
    if (color) record->set("color", *color);
    if (fontHeight) record->set("fontHeight", *fontHeight);
    // Converted to int32 so that the integer overload of arrayOf is chosen.
    record->set("glyphs", arrayOf(std::vector<std::int32_t>(glyphs.begin(), glyphs.end())));
    record->set("advances", arrayOf(advances));
    return record;
}

core::Value staticTextRecord(int id, const MatrixData& matrix, const std::vector<TextRecordData>& records) {
    core::RecordPtr record = core::Record::create();
    // Records keep the given order, which decides where a record without an offset carries on.
    record->set("type", 6);
    record->set("id", id);
    record->set("matrix", matrix.toValue());
    core::ArrayPtr texts = core::makeArray();
    for (const TextRecordData& text : records) appendValue(*texts, text.toValue());
    record->set("records", texts);
    return record;
}

BundleBuilder glyphOutlineTextBundle() {
    constexpr int FONT_ID = 1;
    // Font id 1 is shared by the font record and the first text record; the text itself gets id 2.
    TextRecordData first = sampleRun("HI", 60);
    first.fontId = FONT_ID;
    first.offset = {twips(5), twips(50)};
    // Casts are needed because ARGB values with a high alpha byte do not fit a signed int32; alpha
    // FF is opaque.
    first.color = static_cast<std::int32_t>(0xFFD02020);
    // No font or offset of its own: it runs on in the font and at the pen of the first.
    TextRecordData second = sampleRun("TO", 60);
    // Alpha 0x80 makes this run the half-transparent one.
    second.color = static_cast<std::int32_t>(0x802040E0);
    TextRecordData third = sampleRun("HOT", 40);
    third.offset = {twips(5), twips(110)};
    third.color = static_cast<std::int32_t>(0xFF208040);

    LibraryData data;
    data.record(sampleFont(FONT_ID).toValue());
    // The text's matrix scales by 2 and moves by 10, 10.
    data.record(staticTextRecord(2, MatrixData::scaleThenTranslate(2, 2, 10, 10), {first, second, third}));
    // The frame places the font, the text, and a second copy of the text scaled by half and moved
    // by 110, 75.
    data.rootSprite(
        100, {{{FrameObjectData::place(1, FONT_ID, 1), FrameObjectData::place(2, 2, 2),
                FrameObjectData::place(3, 2, 3).withMatrix(MatrixData::scaleThenTranslate(0.5, 0.5, 110, 75))}}});
    BundleBuilder builder;
    builder.libraryData(data);
    return builder;
}

}  // namespace test_support
