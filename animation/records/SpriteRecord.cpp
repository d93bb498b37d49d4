// The reader of sprite records: a sprite symbol with its frames and their frame objects.
#include <memory>

#include "animation/AnimSpriteSymbol.h"
#include "animation/LibraryData.h"
#include "animation/TransformRecords.h"
#include "animation/Twips.h"
#include "animation/records/FilterRecords.h"
#include "animation/records/RecordReaders.h"

namespace anim {

namespace {

// Null gives no grid; an array gives x, y, width and height in pixels (missing elements 0); any other
// value gives the empty rectangle at the origin.
std::optional<view::geom::Rectangle> readScale9Grid(const core::Value& value) {
    if (value.isNull()) return std::nullopt;
    const auto pixels = [&value](std::size_t index) { return twipsToPixels(core::toFloat(value.element(index))); };
    return view::geom::Rectangle{pixels(0), pixels(1), pixels(2), pixels(3)};
}

AnimFrameObject readFrameObject(const core::Value& record) {
    AnimFrameObject frameObject;
    frameObject.blendMode = view::display::BlendMode::fromString(core::toText(readLoose(record, "blendMode")));
    frameObject.cacheAsBitmap = readLoose(record, "cacheAsBitmap");
    frameObject.clipDepth = readInt(record, "clipDepth");
    frameObject.colorTransform = parseColorTransform(readLoose(record, "colorTransform"));
    frameObject.depth = readInt(record, "depth");
    frameObject.filters = readFilterList(readLoose(record, "filters"));
    frameObject.id = readInt(record, "id");
    frameObject.matrix = parseMatrix(readFloatArray(record, "matrix"));
    frameObject.name = readString(record, "name");
    frameObject.symbol = readInt(record, "symbol");
    frameObject.type = readInt(record, "type");
    frameObject.visible = readLoose(record, "visible");
    return frameObject;
}

// A frame record; anything that is not a record reads as a record without keys.
AnimFrame readFrame(const core::Value& element) {
    AnimFrame frame;
    const core::RecordPtr record = element.isRecord() ? element.asRecord() : nullptr;
    if (record && record->has("label")) {
        frame.labels = std::vector<core::OptionalString>{core::toStringOrNull(record->get("label"))};
    } else if (record && record->has("labels")) {
        frame.labels = toStringArray(record->get("labels"));
    }
    if (record && record->has("scriptSource")) frame.scriptSource = core::toStringOrNull(record->get("scriptSource"));

    const core::ArrayPtr objects = readArray(element, "objects");
    if (objects && !objects->empty()) {
        frame.objects.emplace();
        frame.objects->reserve(objects->size());
        for (const core::Value& object : *objects) {
            // A null entry is no change at all; reading it as a record would place symbol 0.
            if (!object.isNull()) frame.objects->push_back(readFrameObject(object));
        }
    }
    return frame;
}

}  // namespace

std::shared_ptr<AnimSpriteSymbol> readSpriteRecord(const core::Value& record) {
    if (record.isNull()) return nullptr;
    auto symbol = std::make_shared<AnimSpriteSymbol>();
    symbol->id = readInt(record, "id");
    symbol->className = readString(record, "className");
    symbol->baseClassName = readString(record, "baseClassName");
    symbol->scale9Grid = readScale9Grid(readLoose(record, "scale9Grid"));

    // Without a frame list the sprite has no frames and its clips stay empty. A null frame is kept as
    // an empty one, so the frames after it keep their numbers.
    if (const core::ArrayPtr frames = readArray(record, "frames")) {
        symbol->frames.reserve(frames->size());
        for (const core::Value& element : *frames) symbol->frames.push_back(readFrame(element));
    }
    return symbol;
}

}  // namespace anim
