#pragma once

#include <memory>

#include "animation/AnimFontSymbol.h"
#include "kit/core/Value.h"

namespace anim {

// Reads a font record (symbol type 3) into a new font symbol. The record's "className" is not read.
// "glyphs" holds one command stream per glyph: a stream that is not an array leaves a null outline
// at its index, and the list ends after its last array. A "glyphs" key whose value is not an array
// (null included) gives an empty list; without the key the font has no outline list at all.
std::shared_ptr<AnimFontSymbol> readFontRecord(const core::Value& record);

}  // namespace anim
