/*
 * Helpers that walk UTF-8 text by character without decoding code points. Every byte that is not a
 * continuation byte (10xxxxxx) starts a character, so counting, indexing and stepping all just
 * skip continuation bytes.
 */
#pragma once

#include <cstddef>
#include <string_view>

namespace view::text::utf8 {

inline bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of characters in [0, end).
inline std::size_t characterCount(std::string_view text, std::size_t end = std::string_view::npos) {
    if (end > text.size()) end = text.size();
    std::size_t count = 0;
    // For example, "né" is 6E C3 A9: bytes 0 and 1 start characters and byte 2 does not, so the
    // count is 2.
    for (std::size_t i = 0; i < end; ++i) count += isContinuation(text[i]) ? 0 : 1;
    return count;
}

// The byte offset of the character with this index; the text's size past the end.
inline std::size_t byteOffset(std::string_view text, std::size_t characterIndex) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i])) continue;
        if (count++ == characterIndex) return i;
    }
    return text.size();
}

inline std::size_t nextBoundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    // Moves at least one byte, then past any continuation bytes; from 1 in "né" it returns 3.
    do ++offset;
    while (offset < text.size() && isContinuation(text[offset]));
    return offset;
}

inline std::size_t previousBoundary(std::string_view text, std::size_t offset) {
    if (offset == 0) return 0;
    // From 3 in "né" it steps to 2, a continuation byte, and then on to 1.
    do --offset;
    while (offset > 0 && isContinuation(text[offset]));
    return offset;
}

}  // namespace view::text::utf8
