#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Value.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/animation/support/LibraryData.h"

// Writers of the font and static text records of library data, for tests.
namespace test_support {

// A font record: one outline and one character code per glyph. Outline coordinates are in the
// stream's unit, where 20 × 1024 make one em.
struct FontData {
    int id = 0;
    std::vector<std::int32_t> codes;
    std::vector<ShapeCommands> glyphs;
    int ascent = 0;
    int descent = 0;

    FontData& glyph(char32_t code, ShapeCommands outline);
    core::Value toValue() const;
};

// One text record of a static text. Keys left unset are not written; lengths in twentieths of a pixel.
struct TextRecordData {
    std::optional<int> fontId;
    std::optional<std::pair<double, double>> offset;
    std::optional<std::int32_t> color;  // ARGB
    std::optional<double> fontHeight;
    std::vector<int> glyphs;
    std::vector<double> advances;

    core::Value toValue() const;
};

// A static text record (symbol type 6).
core::Value staticTextRecord(int id, const MatrixData& matrix, const std::vector<TextRecordData>& records);

// A 200 by 150 scene: two lines of text drawn from the outlines of a small four-glyph font, in three
// colours (one half transparent), placed twice, the second copy at half size. The text's matrix
// scales by 2, which the drawing ignores; the font is placed too and shows nothing.
BundleBuilder glyphOutlineTextBundle();

}  // namespace test_support
