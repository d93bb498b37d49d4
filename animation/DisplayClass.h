#pragma once

#include <memory>
#include <string>
#include <utility>

#include "kit/core/ClassRegistry.h"
#include "kit/core/Value.h"
#include "kit/view/display/DisplayObject.h"

namespace anim {

// The class registry makes core objects, and display objects are not core objects. A display class
// is therefore registered with a factory that hands its new display object over in this carrier;
// symbols exported under a class name unwrap it.
class DisplayObjectCarrier final : public core::Object {
public:
    DisplayObjectCarrier(std::string className, std::shared_ptr<view::display::DisplayObject> displayObject)
        : className_(std::move(className)), displayObject_(std::move(displayObject)) {}

    std::string className() const override { return className_; }
    const std::shared_ptr<view::display::DisplayObject>& displayObject() const { return displayObject_; }

private:
    std::string className_;
    std::shared_ptr<view::display::DisplayObject> displayObject_;
};

// Registers a display class under its full name: the registry then makes an instance with
// Class::create(), which runs the class's construction (and a sprite's constructor hook).
template <typename DisplayClass>
void registerDisplayClass(const std::string& className) {
    core::ClassRegistry::instance().registerClass(core::ClassInfo{className,
                                                                  [className](const core::Array&) -> core::ObjectPtr {
                                                                      return std::make_shared<DisplayObjectCarrier>(
                                                                          className, DisplayClass::create());
                                                                  },
                                                                  nullptr});
}

// The display object a registered class made, or null when the object is no display object.
inline std::shared_ptr<view::display::DisplayObject> displayObjectOf(const core::ObjectPtr& object) {
    const auto carrier = std::dynamic_pointer_cast<DisplayObjectCarrier>(object);
    return carrier ? carrier->displayObject() : nullptr;
}

}  // namespace anim
