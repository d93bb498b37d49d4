/*
 * Turns the tool's argument list into RenderOptions: parseArguments walks the words once and hands
 * option values to small parsers, each of which throws UsageError quoting the offending text. The
 * two plain words become the bundle and output paths.
 */
#include "tools/merrowin-render/RenderOptions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace render_tool {

namespace {

// The whole text as a number of type T; nothing when it holds anything else.
template <typename T>
bool parseWhole(std::string_view text, T& result) {
    // from_chars must consume the whole text: "12" passes, while "12a", " 12", "+12" or a value
    // out of T's range fail.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [position, error] = std::from_chars(text.data(), end, result);
    return error == std::errc() && position == end;
}

int parsePositive(std::string_view text, const std::string& what) {
    int number = 0;
    if (!parseWhole(text, number) || number < 1) {
        throw UsageError(what + " must be a whole number of at least 1, not \"" + std::string(text) + "\"");
    }
    return number;
}

// Splits at commas and requires every item to be a frame of at least 1: "2,5" gives {2, 5}, while
// "2,,5" or a trailing comma leave an empty item and raise.
std::vector<int> parseFrameList(const std::string& list) {
    std::vector<int> frames;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item =
            std::string_view(list).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        frames.push_back(parsePositive(item, "a frame number"));
        if (comma == std::string::npos) return frames;
        start = comma + 1;
    }
}

void parseSize(const std::string& text, RenderOptions& options) {
    // Splits at the first 'x': "640x480" gives 640 by 480, while "640x480x2" leaves "480x2" as the
    // height, which fails.
    const std::size_t separator = text.find('x');
    if (separator == std::string::npos) throw UsageError("--size takes WxH, not \"" + text + "\"");
    options.width = parsePositive(std::string_view(text).substr(0, separator), "the width");
    options.height = parsePositive(std::string_view(text).substr(separator + 1), "the height");
}

double parseScale(const std::string& text) {
    double scale = 0;
    // from_chars accepts "inf" and "nan", so the finiteness test is what rejects them; "0" and
    // "-1" fail the sign test.
    if (!parseWhole(text, scale) || !std::isfinite(scale) || scale <= 0) {
        throw UsageError("--scale takes a number above 0, not \"" + text + "\"");
    }
    return scale;
}

}  // namespace

RenderOptions parseArguments(const std::vector<std::string>& arguments) {
    RenderOptions options;
    std::vector<std::string> positional;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Takes the next word as this option's value and moves index past it, so the value is
        // never read again as a positional argument.
        auto value = [&]() -> const std::string& {
            if (index + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
            return arguments[++index];
        };
        if (argument == "--info") {
            options.info = true;
        } else if (argument == "--frames") {
            const std::string& list = value();
            // Options may repeat and the last one wins; with "all", the old frames list is left in
            // place but unused.
            options.allFrames = list == "all";
            if (!options.allFrames) options.frames = parseFrameList(list);
        } else if (argument == "--size") {
            parseSize(value(), options);
        } else if (argument == "--scale") {
            options.scale = parseScale(value());
        } else if (argument.starts_with("--")) {
            throw UsageError("unknown option " + argument);
        } else {
            positional.push_back(argument);
        }
    }
    // Checked after the loop, so options may come before, between or after the two paths.
    if (positional.size() != 2) throw UsageError("expected BUNDLE.zip and OUTDIR");
    options.bundlePath = positional[0];
    options.outputDirectory = positional[1];
    return options;
}

}  // namespace render_tool
