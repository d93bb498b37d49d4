/*
 * Splits at the first colon only, so "a:b:c" gives library "a" and symbol "b:c". An id without a
 * colon looks up the empty library name.
 */
#include "assetlib/LibrarySymbol.h"

#include "assetlib/Assets.h"

namespace core::utils::_Assets {

LibrarySymbol::LibrarySymbol(const std::string& id) {
    const std::size_t colon = id.find(':');
    if (colon == std::string::npos) {
        symbolName = id;
    } else {
        libraryName = id.substr(0, colon);
        symbolName = id.substr(colon + 1);
    }
    library = Assets::getLibrary(libraryName);
}

}  // namespace core::utils::_Assets
