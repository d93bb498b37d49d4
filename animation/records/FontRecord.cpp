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

std::vector<AnimFontSymbol::GlyphOutline> readGlyphOutlines(const core::Value& value) {
    std::vector<AnimFontSymbol::GlyphOutline> outlines;
    const core::ArrayPtr streams = asArray(value);
    if (!streams) return outlines;
    for (std::size_t index = 0; index < streams->size(); ++index) {
        const core::Value& stream = (*streams)[index];
        if (!stream.isArray()) continue;
        outlines.resize(index + 1);
        outlines[index] = readShapeCommands(stream);
    }
    return outlines;
}

bool hasKey(const core::Value& record, std::string_view key) {
    return record.isRecord() && record.asRecord()->has(key);
}

}  // namespace

std::shared_ptr<AnimFontSymbol> readFontRecord(const core::Value& record) {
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
    if (hasKey(record, "glyphs")) font->glyphs = readGlyphOutlines(readLoose(record, "glyphs"));
    return font;
}

}  // namespace anim
