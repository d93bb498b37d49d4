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
std::optional<view::geom::Rectangle> readScale9Grid(const DataNode& value) {
    if (value.isNull()) return std::nullopt;
    const auto pixels = [&value](std::size_t index) { return twipsToPixels(value.element(index).toFloat()); };
    return view::geom::Rectangle{pixels(0), pixels(1), pixels(2), pixels(3)};
}

AnimFrameObject readFrameObject(const DataNode& record) {
    AnimFrameObject frameObject;
    frameObject.blendMode = view::display::BlendMode::fromString(core::toText(readString(record, "blendMode")));
    frameObject.cacheAsBitmap = readLoose(record, "cacheAsBitmap");
    frameObject.clipDepth = readInt(record, "clipDepth");
    frameObject.colorTransform = parseColorTransform(record.field("colorTransform"));
    frameObject.depth = readInt(record, "depth");
    frameObject.filters = readFilterList(record.field("filters"));
    frameObject.id = readInt(record, "id");
    frameObject.matrix = parseMatrix(readFloatArray(record, "matrix"));
    frameObject.name = readString(record, "name");
    frameObject.symbol = readInt(record, "symbol");
    frameObject.type = readInt(record, "type");
    frameObject.visible = readLoose(record, "visible");
    return frameObject;
}

// A frame record; anything that is not a record reads as a record without keys.
AnimFrame readFrame(const DataNode& record) {
    AnimFrame frame;
    if (record.has("label")) {
        frame.labels = std::vector<core::OptionalString>{record.field("label").toStringOrNull()};
    } else if (record.has("labels")) {
        frame.labels = toStringArray(record.field("labels"));
    }
    if (record.has("scriptSource")) frame.scriptSource = record.field("scriptSource").toStringOrNull();

    const DataNode objects = record.field("objects");
    if (objects.size() > 0) {
        frame.objects.emplace();
        frame.objects->reserve(objects.size());
        objects.forEachElement([&frame](const DataNode& object) {
            // A null entry is no change at all; reading it as a record would place symbol 0.
            if (!object.isNull()) frame.objects->push_back(readFrameObject(object));
        });
    }
    return frame;
}

}  // namespace

std::shared_ptr<AnimSpriteSymbol> readSpriteRecord(const DataNode& record) {
    if (record.isNull()) return nullptr;
    auto symbol = std::make_shared<AnimSpriteSymbol>();
    symbol->id = readInt(record, "id");
    symbol->className = readString(record, "className");
    symbol->baseClassName = readString(record, "baseClassName");
    symbol->scale9Grid = readScale9Grid(record.field("scale9Grid"));

    // Without a frame list the sprite has no frames and its clips stay empty. A null frame is kept as
    // an empty one, so the frames after it keep their numbers.
    const DataNode frames = record.field("frames");
    symbol->frames.reserve(frames.size());
    frames.forEachElement([&symbol](const DataNode& frame) { symbol->frames.push_back(readFrame(frame)); });
    return symbol;
}

}  // namespace anim
