/*
 * Reads a window-attribute record into WindowAttributes field by field, starting from the struct's
 * defaults. Booleans are taken whenever present. Integers pass through WindowLimits::accepts, and
 * a rejected one keeps the default and logs a warning naming it. Positions have no range and stay
 * unset when null. The background colour and vsync come from a nested "context" value, and only
 * when that value is a record.
 */
#include "kit/core/ui/WindowAttributes.h"

#include <string>

#include "kit/core/Conversions.h"
#include "kit/core/utils/Log.h"

namespace core::ui {

namespace WindowLimits {

bool accepts(std::string_view name, std::int64_t value) {
    if (name == "width" || name == "height") return value >= MIN_SIZE && value <= MAX_SIZE;
    if (name == "frameRate") return value >= MIN_FRAME_RATE && value <= MAX_FRAME_RATE;
    if (name == "background") return value >= 0 && value <= MAX_COLOR;
    return true;
}

}  // namespace WindowLimits

namespace {

constexpr const char* CLASS_NAME = "core.ui.Window";

void readBool(const Record& record, std::string_view name, bool& target) {
    if (record.has(name)) target = toBool(record.get(name));
}

void readInt(const Record& record, std::string_view name, int& target) {
    const Value value = record.get(name);
    if (value.isNull()) return;
    const int number = toInt(value);
    if (WindowLimits::accepts(name, number)) {
        target = number;
        return;
    }
    // The warning names the rejected value and the value kept. For example, width 0 is below
    // MIN_SIZE 1, so 800 stays and the message ends "using 800".
    utils::Log::warn(CLASS_NAME, "Window attribute " + std::string(name) + " " + toText(value) +
                                     " is out of range; using " + std::to_string(target));
}

std::optional<int> readPosition(const Record& record, std::string_view name) {
    const Value value = record.get(name);
    if (value.isNull()) return std::nullopt;
    return toInt(value);
}

}  // namespace

WindowAttributes WindowAttributes::fromRecord(const RecordPtr& attributes) {
    WindowAttributes result;
    // A null record gives the defaults unchanged.
    if (!attributes) return result;
    const Record& record = *attributes;
    if (auto title = toStringOrNull(record.get("title"))) result.title = *title;
    readInt(record, "width", result.width);
    readInt(record, "height", result.height);
    result.x = readPosition(record, "x");
    result.y = readPosition(record, "y");
    readInt(record, "frameRate", result.frameRate);
    readBool(record, "resizable", result.resizable);
    readBool(record, "fullscreen", result.fullscreen);
    readBool(record, "borderless", result.borderless);
    readBool(record, "alwaysOnTop", result.alwaysOnTop);
    readBool(record, "hidden", result.hidden);
    readBool(record, "maximized", result.maximized);
    readBool(record, "minimized", result.minimized);
    readBool(record, "allowHighDPI", result.allowHighDPI);
    if (const Value context = record.get("context"); context.isRecord()) {
        // The colour goes through readInt's int, which holds every accepted value up to 0xFFFFFF.
        // A negative or larger value keeps the default 0xFFFFFF.
        int background = static_cast<int>(result.background);
        readInt(*context.asRecord(), "background", background);
        result.background = static_cast<std::uint32_t>(background);
        readBool(*context.asRecord(), "vsync", result.vsync);
    }
    return result;
}

}  // namespace core::ui
