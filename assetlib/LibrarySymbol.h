#pragma once

#include <string>

#include "assetlib/AssetLibrary.h"
#include "kit/core/Conversions.h"

namespace core::utils::_Assets {

// An asset identifier split at its first colon into library and symbol name, with the library
// registered under that name (looked up once, when the symbol is made).
class LibrarySymbol {
public:
    explicit LibrarySymbol(const std::string& id);

    // The registered library of libraryName; null when there is none.
    AssetLibraryPtr library;
    // The text before the first colon; empty when the identifier has none.
    std::string libraryName;
    // The text after the first colon; the whole identifier when it has none.
    std::string symbolName;

    // What the library answers for the symbol; both require a library.
    bool exists(const OptionalString& type) const { return library->exists(symbolName, type); }
    bool isLocal(const OptionalString& type) const { return library->isLocal(symbolName, type); }
};

}  // namespace core::utils::_Assets
