/*
 * Builds LibraryContents from parsed library data in one pass over the "symbols" array. Each
 * record goes by its "type" to the reader that recordReaderFor gives; the symbol it makes is filed
 * by id and by class name, bitmaps are also listed by noteBitmap, and the sprite at the "root"
 * position becomes the root. The contents stay local until returned, so a throw midway hands the
 * caller nothing.
 */
#include "animation/records/LibraryDataReader.h"

#include "animation/AnimBitmapSymbol.h"
#include "animation/AnimSpriteSymbol.h"
#include "animation/LibraryData.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Error.h"
#include "kit/core/app/Worker.h"

namespace anim {

namespace {

void noteBitmap(const std::shared_ptr<AnimBitmapSymbol>& bitmap, LibraryContents& contents) {
    // A bitmap record whose symbol does not cast to AnimBitmapSymbol arrives as null and is left
    // out of both bitmap lists.
    if (!bitmap) return;
    if (bitmap->className && bitmap->path) contents.bitmapClassNames.emplace_back(*bitmap->className, *bitmap->path);
    contents.bitmapSymbols.push_back(bitmap);
}

}  // namespace

LibraryContents readLibraryData(const DataNode& data, const std::string& dataId) {
    const DataNode records = data.field("symbols");
    if (!records.isArray()) throw core::Error(core::Value("Library data " + core::quoted(dataId) + " has no \"symbols\" array"));

    LibraryContents contents;
    contents.frameRate = readFloat(data, "frameRate");
    const std::int64_t rootPosition = readInt(data, "root");
    // Starts at -1 and is incremented before the null check, so null records still take a
    // position: with root 2, the list [a, null, s] makes s the root.
    std::int64_t position = -1;
    records.forEachElement([&](const DataNode& record) {
        // Read on the worker while the process ends, the data is given up: nobody will take it.
        if (core::app::Worker::stopRequested()) throw core::Error("The process is ending; library data is not read");
        ++position;
        if (record.isNull()) return;
        const std::int32_t typeCode = readInt(record, "type");
        const RecordReader* reader = recordReaderFor(typeCode);
        if (!reader) return;
        const AnimSymbolPtr symbol = (*reader)(record);
        if (!symbol) return;

        if (typeCode == std::int32_t(SymbolType::BITMAP)) {
            noteBitmap(std::dynamic_pointer_cast<AnimBitmapSymbol>(symbol), contents);
        }
        // A record of another kind at the root position leaves root null.
        if (typeCode == std::int32_t(SymbolType::SPRITE) && position == rootPosition) {
            contents.root = std::dynamic_pointer_cast<AnimSpriteSymbol>(symbol);
        }
        contents.symbols[symbol->id] = symbol;
        if (symbol->className) contents.symbolsByClassName[*symbol->className] = symbol;
    });
    return contents;
}

}  // namespace anim
