/*
 * Parses the clip info text into a record of the raw width, height and music table, plus the
 * design sides as checked integers. read trims the text, keeps at most its first two lines, parses
 * each as JSON, converts both sides with designSide and rejects any side outside 1..MAXIMUM_SIDE
 * through requireSide. frameIndexOfKey turns a table key into a frame index.
 */
#include "Source/ClipInfoFile.h"

#include <vector>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/Json.h"

namespace {

bool isTrimmed(char character) {
    // Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return, so these and
    // the space are the ASCII blanks.
    return (character >= 9 && character <= 13) || character == ' ';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
    return text;
}

// The first two lines; the rest are never read.
std::vector<std::string_view> firstTwoLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // For "A\nB\nC" this yields "A" and "B"; text without a line feed yields itself alone, so the
    // result is never empty.
    while (lines.size() < 2) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::int32_t designSide(const core::Value& value) {
    if (value.isNumber()) return core::truncateToInt(core::toFloat(value));
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return 0;
}

namespace {

void requireSide(std::int32_t side, const char* name, const std::string& assetId) {
    if (side < 1 || side > ClipInfoFile::MAXIMUM_SIDE) {
        throw core::Error("Clip info file " + assetId + ": the design " + name + " " + std::to_string(side) +
                          " is not between 1 and " + std::to_string(ClipInfoFile::MAXIMUM_SIDE));
    }
}

}  // namespace

ClipInfoFile ClipInfoFile::read(const std::optional<std::string>& text, const std::string& assetId) {
    const std::string_view trimmed = text ? trim(*text) : std::string_view();
    if (trimmed.empty()) throw core::Error("Clip info file " + assetId + " is missing or empty");
    const std::vector<std::string_view> lines = firstTwoLines(trimmed);
    // lines[0] always exists because the trimmed text was checked to be non-empty first.
    const core::Value first = core::json::parse(lines[0]);
    if (first.isNull()) throw core::Error("Clip info file " + assetId + ": line 1 is null, not the design size");
    const core::Value second = lines.size() > 1 ? core::json::parse(lines[1]) : core::Value();

    ClipInfoFile file;
    file.clipInfo = core::Record::create();
    file.clipInfo->set("width", first.field("width"));
    file.clipInfo->set("height", first.field("height"));
    file.clipInfo->set("frame_sound", second);
    // Example: {"width": 640.9, "height": true} gives 640 and 1, and both pass; a missing or
    // textual side gives 0 and fails requireSide.
    file.width = designSide(first.field("width"));
    file.height = designSide(first.field("height"));
    requireSide(file.width, "width", assetId);
    requireSide(file.height, "height", assetId);
    return file;
}

std::int32_t frameIndexOfKey(std::string_view key) {
    return core::parseInteger(key).value_or(0);
}
