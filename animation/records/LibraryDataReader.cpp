#include "animation/records/LibraryDataReader.h"

#include "animation/AnimBitmapSymbol.h"
#include "animation/AnimSpriteSymbol.h"
#include "animation/LibraryData.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Error.h"

namespace anim {

namespace {

void noteBitmap(const std::shared_ptr<AnimBitmapSymbol>& bitmap, LibraryContents& contents) {
    if (!bitmap) return;
    if (bitmap->className && bitmap->path) contents.bitmapClassNames.emplace_back(*bitmap->className, *bitmap->path);
    contents.bitmapSymbols.push_back(bitmap);
}

}  // namespace

LibraryContents readLibraryData(const core::Value& data, const std::string& dataId) {
    const core::ArrayPtr records = readArray(data, "symbols");
    if (!records) throw core::Error(core::Value("Library data " + core::quoted(dataId) + " has no \"symbols\" array"));

    LibraryContents contents;
    contents.frameRate = readFloat(data, "frameRate");
    const std::int64_t rootPosition = readInt(data, "root");
    const std::size_t count = records->size();
    for (std::size_t position = 0; position < count; ++position) {
        const core::Value& record = (*records)[position];
        if (record.isNull()) continue;
        const std::int32_t typeCode = readInt(record, "type");
        const RecordReader* reader = recordReaderFor(typeCode);
        if (!reader) continue;
        const AnimSymbolPtr symbol = (*reader)(record);
        if (!symbol) continue;

        if (typeCode == std::int32_t(SymbolType::BITMAP)) {
            noteBitmap(std::dynamic_pointer_cast<AnimBitmapSymbol>(symbol), contents);
        }
        if (typeCode == std::int32_t(SymbolType::SPRITE) && std::int64_t(position) == rootPosition) {
            contents.root = std::dynamic_pointer_cast<AnimSpriteSymbol>(symbol);
        }
        contents.symbols[symbol->id] = symbol;
        if (symbol->className) contents.symbolsByClassName[*symbol->className] = symbol;
    }
    return contents;
}

}  // namespace anim
