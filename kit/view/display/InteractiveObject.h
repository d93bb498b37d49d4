#pragma once

#include "kit/view/display/DisplayObject.h"

namespace view::display {

// A display object that can be the target of pointer events.
class InteractiveObject : public DisplayObject {
public:
    // When false the object is never a pointer target itself; the pointer passes through to what
    // lies below (its children may still be targets).
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }

    // Whether a press on the object gives it the keyboard focus (editable text fields do).
    virtual bool focusable() const { return false; }

protected:
    InteractiveObject() = default;

private:
    bool mouseEnabled_ = true;
};

}  // namespace view::display
