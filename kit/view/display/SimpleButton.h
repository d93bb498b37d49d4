#pragma once

#include <memory>
#include <vector>

#include "kit/core/Callback.h"
#include "kit/view/display/InteractiveObject.h"

namespace view::events {
class Event;
}

namespace view::display {

// A button of four states: it shows the up state, the over state while the pointer is over it and the
// down state while it is pressed; the hit-test state, never shown, decides where the pointer hits.
// A missing over state shows the up state; a missing down state shows the over (or up) state. A
// button without a hit-test state is never hit.
class SimpleButton : public InteractiveObject {
public:
    using ConstructorHook = core::Callback<void(const std::shared_ptr<SimpleButton>&)>;

    // A one-shot slot: the next button constructed anywhere takes the function out, leaving the slot
    // empty, and calls it with itself once its own states and listeners are set.
    static inline ConstructorHook _constructor;

    static std::shared_ptr<SimpleButton> create(std::shared_ptr<DisplayObject> upState = nullptr,
                                                std::shared_ptr<DisplayObject> overState = nullptr,
                                                std::shared_ptr<DisplayObject> downState = nullptr,
                                                std::shared_ptr<DisplayObject> hitTestState = nullptr) {
        return construct<SimpleButton>(std::move(upState), std::move(overState), std::move(downState),
                                       std::move(hitTestState));
    }
    // Use create(); constructing directly skips the initialization step (listeners and hook).
    SimpleButton(std::shared_ptr<DisplayObject> upState, std::shared_ptr<DisplayObject> overState,
                 std::shared_ptr<DisplayObject> downState, std::shared_ptr<DisplayObject> hitTestState);
    ~SimpleButton() override;

    const std::shared_ptr<DisplayObject>& upState() const { return upState_; }
    void setUpState(std::shared_ptr<DisplayObject> state);
    const std::shared_ptr<DisplayObject>& overState() const { return overState_; }
    void setOverState(std::shared_ptr<DisplayObject> state);
    const std::shared_ptr<DisplayObject>& downState() const { return downState_; }
    void setDownState(std::shared_ptr<DisplayObject> state);
    const std::shared_ptr<DisplayObject>& hitTestState() const { return hitTestState_; }
    void setHitTestState(std::shared_ptr<DisplayObject> state);

    // A disabled button stays in its up state and shows the arrow cursor.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool useHandCursor) { useHandCursor_ = useHandCursor; }

    // The state on show now, or null.
    std::shared_ptr<DisplayObject> currentState() const { return shown_.empty() ? nullptr : shown_.front(); }

    // Whether the point lies on the hit-test state.
    bool hitTestContent(geom::Point localPoint) const override;
    std::span<const std::shared_ptr<DisplayObject>> displayedChildren() const override { return shown_; }

protected:
    void _initialize() override;

private:
    enum class Phase { Up, Over, Down };

    void onMouseOver(events::Event& event);
    void onMouseOut(events::Event& event);
    void onMouseDown(events::Event& event);
    void onMouseUp(events::Event& event);
    void enterPhase(Phase phase);
    // Shows the state that belongs to the current phase.
    void updateShownState();

    std::shared_ptr<DisplayObject> upState_;
    std::shared_ptr<DisplayObject> overState_;
    std::shared_ptr<DisplayObject> downState_;
    std::shared_ptr<DisplayObject> hitTestState_;
    std::vector<std::shared_ptr<DisplayObject>> shown_;
    Phase phase_ = Phase::Up;
    bool pressed_ = false;
    bool enabled_ = true;
    bool useHandCursor_ = true;
};

}  // namespace view::display
