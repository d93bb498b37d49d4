#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/core/Value.h"

// The clip info file: line 1 the design size {"width": W, "height": H}, line 2 (optional) the table
// from 0-based frame index to music name or "none". The text is trimmed, split at line feeds, and each
// line read as one JSON value; lines after the second are ignored.
struct ClipInfoFile {
    // The largest design side accepted: the hit area is a bitmap of the design size, and bitmap data
    // holds sides up to 32,767 pixels.
    static constexpr std::int32_t MAXIMUM_SIDE = 32767;

    // `width`, `height` as read, and `frame_sound` (null without a line 2).
    core::RecordPtr clipInfo;
    // The sizes as 32-bit integers.
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Reads the file's text; `assetId` names it in errors. Raises a core::Error for a missing or empty
    // file, a line 1 of null, a design side outside 1..MAXIMUM_SIDE, and a line that is not one JSON
    // value ("Invalid JSON: ...").
    static ClipInfoFile read(const std::optional<std::string>& text, const std::string& assetId);
};

// A design side as an integer: a number truncated toward zero, true and false as 1 and 0, anything else
// (text, null) 0.
std::int32_t designSide(const core::Value& value);

// A key of the music table as a frame index: decimal (or hexadecimal after "0x"), leading blanks and a
// sign allowed, text after the number ignored; a key that is no number gives 0.
std::int32_t frameIndexOfKey(std::string_view key);
