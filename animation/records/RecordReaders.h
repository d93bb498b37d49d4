#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "animation/AnimSymbol.h"
#include "animation/DataNode.h"

namespace anim {

class AnimBitmapSymbol;
class AnimFontSymbol;
class AnimSpriteSymbol;
class AnimStaticTextSymbol;

// The readers of the record kinds of library data, one per kind, each in its own file of this folder.
// A reader takes a symbol record that is not null and gives a new symbol of its kind with `id` set
// (and `className` where the kind has one); anything that is not a record reads as a record without
// keys. Keys are read with the conversions of LibraryData.h and lengths converted by Twips.h.
std::shared_ptr<AnimBitmapSymbol> readBitmapRecord(const DataNode& record);
AnimSymbolPtr readButtonRecord(const DataNode& record);
AnimSymbolPtr readDynamicTextRecord(const DataNode& record);
std::shared_ptr<AnimFontSymbol> readFontRecord(const DataNode& record);
AnimSymbolPtr readShapeRecord(const DataNode& record);
// Also reads the states of buttons; a null record gives null.
std::shared_ptr<AnimSpriteSymbol> readSpriteRecord(const DataNode& record);
std::shared_ptr<AnimStaticTextSymbol> readStaticTextRecord(const DataNode& record);

using RecordReader = std::function<AnimSymbolPtr(const DataNode& record)>;

// The reader of a record's type code, or null for a code that names no record kind (such a record
// makes no symbol). A new record kind is one reader above and one entry in the table of
// RecordReaders.cpp.
const RecordReader* recordReaderFor(std::int32_t typeCode);

}  // namespace anim
