#pragma once

#include <memory>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/utils/Timer.h"

namespace view::events {
class Event;
}
namespace view::utils {
class TimerScheduler;
}

// The finish overlay: the picture "data/fin.png", hidden until start() fades it in over ten timer ticks
// of 100 ms, each raising its alpha by 0.1.
class MyFin : public view::display::Sprite {
public:
    // Raises the asset layer's error when the default library has no image "data/fin.png". The fade's
    // timer runs on the given scheduler (the stage's).
    static std::shared_ptr<MyFin> create(std::shared_ptr<view::utils::TimerScheduler> scheduler) {
        return construct<MyFin>(std::move(scheduler));
    }
    explicit MyFin(std::shared_ptr<view::utils::TimerScheduler> scheduler) : scheduler_(std::move(scheduler)) {}

    void start();
    void stop();
    void updateAnimation(view::events::Event& event);

    std::shared_ptr<view::utils::Timer> myTimer;
    std::shared_ptr<view::display::BitmapData> FinBitmapData;
    std::shared_ptr<view::display::Bitmap> FinBitmap;

protected:
    void _initialize() override;

private:
    Listener updateAnimationListener();

    std::shared_ptr<view::utils::TimerScheduler> scheduler_;
};
