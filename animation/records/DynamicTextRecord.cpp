// The dynamic text record.
#include "animation/AnimDynamicTextSymbol.h"
#include "animation/LibraryData.h"
#include "animation/Twips.h"
#include "animation/records/RecordReaders.h"

namespace anim {

// Each field is filled from its own key, and the read chosen (Int, Bool, String or loose) decides
// how a missing or odd value comes out.
AnimSymbolPtr readDynamicTextRecord(const DataNode& record) {
    auto symbol = std::make_shared<AnimDynamicTextSymbol>();
    symbol->id = readInt(record, "id");
    symbol->align = readString(record, "align");
    symbol->border = readBool(record, "border");
    symbol->color = readLoose(record, "color");
    symbol->fontHeight = readInt(record, "fontHeight");
    symbol->fontID = readInt(record, "fontID");
    symbol->fontName = readString(record, "fontName");
    symbol->html = readBool(record, "html");
    symbol->indent = readLoose(record, "indent");
    symbol->input = readBool(record, "input");
    symbol->leading = readLoose(record, "leading");
    symbol->leftMargin = readLoose(record, "leftMargin");
    symbol->multiline = readBool(record, "multiline");
    symbol->password = readBool(record, "password");
    symbol->rightMargin = readLoose(record, "rightMargin");
    symbol->selectable = readBool(record, "selectable");
    symbol->text = readString(record, "text");
    symbol->wordWrap = readBool(record, "wordWrap");
    // A missing or null "rect" (or element) reads 0: a field of size 0 at offset (0, 0).
    const DataNode rect = record.field("rect");
    // The rect elements are divided by 20 without truncation, so a width of 2005 gives 100.25
    // pixels. The lambda holds rect by reference, so rect must outlive the four calls below.
    const auto element = [&](std::size_t index) { return twipsToPixels(rect.element(index).toFloat()); };
    // Elements are taken in the order x, y, width, height.
    symbol->x = element(0);
    symbol->y = element(1);
    symbol->width = element(2);
    symbol->height = element(3);
    return symbol;
}

}  // namespace anim
