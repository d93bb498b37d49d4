#pragma once

#include <memory>

#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Sprite.h"

namespace view::events {
class Event;
}

// The loading overlay: the first child of the "loading" library's root timeline, held on its first
// frame while the animation library loads, then played on from frame 3 to rest on the frame before
// its last.
class MyLoading : public view::display::Sprite {
public:
    // Raises the display-side asset access's error when the library "loading" or its root is missing,
    // "Invalid Cast" when the root's child 0 is no movie clip, and a clear error when it has no child 0.
    static std::shared_ptr<MyLoading> create() { return construct<MyLoading>(); }

    void loadingStart();
    void loadingNext();
    void loadingStop();
    void onEnterFrame_loading(view::events::Event& event);

    bool loadingF = false;
    std::shared_ptr<view::display::MovieClip> loading;

protected:
    void _initialize() override;

private:
    Listener enterFrameListener();
    // Sets the visibility of the loading animation's child at this index, when it has one.
    void setChildVisible(int index, bool visible);
};
