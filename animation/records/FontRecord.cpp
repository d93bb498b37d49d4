// The font record: its metrics and, when it has the key "glyphs", one command stream per glyph. A
// stream that is not an array leaves a null outline at its index, and the list ends after its last
// array. A "glyphs" key whose value is not an array (null included) gives an empty list; without the
// key the font has no outline list at all. The record's "className" is not read.
#include <vector>

#include "animation/AnimFontSymbol.h"
#include "animation/LibraryData.h"
#include "animation/ShapeCommandReader.h"
#include "animation/records/RecordReaders.h"

namespace anim {

namespace {

std::vector<AnimFontSymbol::GlyphOutline> readGlyphOutlines(const DataNode& streams) {
    std::vector<AnimFontSymbol::GlyphOutline> outlines;
    std::size_t index = 0;
    streams.forEachElement([&](const DataNode& stream) {
        if (stream.isArray()) {
            outlines.resize(index + 1);
            outlines[index] = readShapeCommands(stream);
        }
        ++index;
    });
    return outlines;
}

}  // namespace

std::shared_ptr<AnimFontSymbol> readFontRecord(const DataNode& record) {
    auto font = std::make_shared<AnimFontSymbol>();
    font->id = readInt(record, "id");
    font->advances = readIntArray(record, "advances");
    font->ascent = readInt(record, "ascent");
    font->bold = readBool(record, "bold");
    font->codes = readIntArray(record, "codes");
    font->descent = readInt(record, "descent");
    font->italic = readBool(record, "italic");
    font->leading = readInt(record, "leading");
    font->name = readString(record, "name");
    if (record.has("glyphs")) font->glyphs = readGlyphOutlines(record.field("glyphs"));
    return font;
}

}  // namespace anim
