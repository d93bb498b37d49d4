#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/AnimSymbol.h"
#include "animation/DataNode.h"

namespace anim {

class AnimBitmapSymbol;
class AnimSpriteSymbol;

// What one read of library data yields. The library takes it over only once every record was read,
// so a failed read leaves the library's earlier symbols in place.
struct LibraryContents {
    double frameRate = 0;
    std::map<std::int32_t, AnimSymbolPtr> symbols;
    std::map<std::string, AnimSymbolPtr, std::less<>> symbolsByClassName;
    std::vector<std::shared_ptr<AnimBitmapSymbol>> bitmapSymbols;
    // Class name to image path of every bitmap record with both, in record order.
    std::vector<std::pair<std::string, std::string>> bitmapClassNames;
    // The sprite record at the "root" position, or null.
    std::shared_ptr<AnimSpriteSymbol> root;
};

// Reads parsed library data (the JSON object with "frameRate", "root" and "symbols") into symbols,
// straight from the parsed document (or from loose values),
// each record by the reader of its type code (RecordReaders.h). Null records are skipped but count as
// positions for "root"; records of unknown codes make no symbol; a later record with the same id or
// class name takes the entry over. Data without a "symbols" array raises
// "Library data " + quoted data id + " has no "symbols" array".
LibraryContents readLibraryData(const DataNode& data, const std::string& dataId);

}  // namespace anim
