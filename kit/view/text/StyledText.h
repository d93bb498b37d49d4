#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/view/text/TextFormat.h"

namespace view::text {

// A stretch of text in one format: bytes [begin, end) of the UTF-8 text.
struct TextRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    TextFormat format;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// UTF-8 text with formats over it. Runs cover the text from start to end without gaps, never empty,
// and neighbours differ in format. Paragraphs are separated by '\n'.
class StyledText {
public:
    const std::string& text() const { return text_; }
    const std::vector<TextRun>& runs() const { return runs_; }

    void clear() {
        text_.clear();
        runs_.clear();
    }
    void append(std::string_view text, const TextFormat& format);
    // Inserts at a byte offset on a character boundary.
    void insert(std::size_t offset, std::string_view text, const TextFormat& format);
    // Removes bytes [begin, end).
    void erase(std::size_t begin, std::size_t end);
    // The format of the character at a byte offset; `fallback` for an empty text.
    const TextFormat& formatAt(std::size_t offset, const TextFormat& fallback) const;

private:
    void mergeNeighbours();

    std::string text_;
    std::vector<TextRun> runs_;
};

}  // namespace view::text
