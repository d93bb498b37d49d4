#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimLibrary.h"
#include "animation/AnimSpriteSymbol.h"
#include "kit/core/Json.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Shape.h"

// An animation library filled directly with symbols (no bundle, no load), and writers of sprite
// records as JSON text, for the tests of sprite symbols and their timelines.
namespace sprite_test {

// A symbol that makes shapes: a square as wide as its id, so each symbol's drawing differs.
class ShapeStandIn : public anim::AnimSymbol {
public:
    std::shared_ptr<view::display::DisplayObject> _createObject(const std::shared_ptr<anim::AnimLibrary>&) override {
        ++created;
        auto shape = view::display::Shape::create();
        shape->graphics()->beginFill(0xff0000);
        shape->graphics()->drawRect(0, 0, id, id);
        return shape;
    }
    int created = 0;
};

class SpriteTestLibrary {
public:
    explicit SpriteTestLibrary(double frameRate = 30)
        : library(anim::AnimLibrary::create("sprite-test", std::nullopt)) {
        library->frameRate = frameRate;
        library->symbols.emplace();
    }

    // Reads a sprite record written as JSON and enters it under its id.
    std::shared_ptr<anim::AnimSpriteSymbol> addSprite(const std::string& json) {
        auto symbol = library->_parseSprite(core::json::parse(json));
        (*library->symbols)[symbol->id] = symbol;
        return symbol;
    }

    std::shared_ptr<ShapeStandIn> addShape(int id) {
        auto symbol = std::make_shared<ShapeStandIn>();
        symbol->id = id;
        (*library->symbols)[id] = symbol;
        return symbol;
    }

    std::shared_ptr<view::display::MovieClip> clip(int id) {
        return std::dynamic_pointer_cast<view::display::MovieClip>(library->symbols->at(id)->_createObject(library));
    }

    anim::AnimLibraryPtr library;
};

// Frame-object records. `more` adds keys, written as JSON members (",\"name\":\"a\"").
inline std::string place(int id, int symbol, int depth, const std::string& more = "") {
    return R"({"type":0,"id":)" + std::to_string(id) + R"(,"symbol":)" + std::to_string(symbol) + R"(,"depth":)" +
           std::to_string(depth) + more + "}";
}
inline std::string update(int id, const std::string& more) {
    return R"({"type":1,"id":)" + std::to_string(id) + more + "}";
}
inline std::string remove(int id) {
    return R"({"type":2,"id":)" + std::to_string(id) + "}";
}

// A frame record holding these frame objects ("{}" when there are none).
inline std::string frame(const std::vector<std::string>& objects, const std::string& more = "") {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "{" + a temporary string.
    if (objects.empty()) {
        std::string text = "{";
        if (!more.empty()) text.append(more, 1);
        return text + "}";
    }
    std::string text = R"({"objects":[)";
    for (std::size_t index = 0; index < objects.size(); ++index) text += (index ? "," : "") + objects[index];
    return text + "]" + more + "}";
}

inline std::string sprite(int id, const std::vector<std::string>& frames, const std::string& more = "") {
    std::string text = R"({"type":5,"id":)" + std::to_string(id) + more + R"(,"frames":[)";
    for (std::size_t index = 0; index < frames.size(); ++index) text += (index ? "," : "") + frames[index];
    return text + "]}";
}

}  // namespace sprite_test
