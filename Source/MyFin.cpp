/*
 * Shows the finish picture and fades it in. _initialize loads and hides it and makes a timer on
 * the given scheduler; start resets the alpha to 0, shows the overlay and runs the timer with
 * updateAnimation as its listener; stop hides the overlay, stops the timer and detaches the
 * listener.
 */
#include "Source/MyFin.h"

#include "kit/core/Trace.h"
#include "kit/view/events/TimerEvent.h"
#include "viewassets/Assets.h"

namespace {

constexpr const char* SOURCE = "Source/MyFin";
constexpr double TICK_MILLISECONDS = 100;
constexpr int TICKS_PER_FADE = 10;

}  // namespace

void MyFin::_initialize() {
    Sprite::_initialize();
    FinBitmapData = view::utils::Assets::getBitmapData("data/fin.png");
    FinBitmap = view::display::Bitmap::create(FinBitmapData);
    addChild(FinBitmap);
    setVisible(false);
    // Ten ticks of 0.1 each take the alpha from 0 to 1 in about one second.
    myTimer = view::utils::Timer::create(scheduler_, TICK_MILLISECONDS, TICKS_PER_FADE);
}

view::events::EventDispatcher::Listener MyFin::updateAnimationListener() {
    return Listener::bind(std::static_pointer_cast<MyFin>(shared_from_this()), &MyFin::updateAnimation);
}

void MyFin::start() {
    core::trace(SOURCE, 33, "[myFin][start]");
    FinBitmap->setAlpha(0);
    setVisible(true);
    myTimer->addEventListener(view::events::TimerEvent::TIMER, updateAnimationListener());
    // Resetting before starting lets a second fade run its full ten ticks again.
    myTimer->reset();
    myTimer->start();
}

void MyFin::stop() {
    core::trace(SOURCE, 41, "[myFin][stop]");
    setVisible(false);
    myTimer->stop();
    if (myTimer->hasEventListener(view::events::TimerEvent::TIMER)) {
        myTimer->removeEventListener(view::events::TimerEvent::TIMER, updateAnimationListener());
    }
}

void MyFin::updateAnimation(view::events::Event&) {
    core::trace(SOURCE, 25, "updateAnimation");
    FinBitmap->setAlpha(FinBitmap->alpha() + 0.1);
    if (FinBitmap->alpha() >= 1.0) {
        // Reaching full alpha ends the fade early by stopping the timer and detaching the
        // listener.
        myTimer->stop();
        myTimer->removeEventListener(view::events::TimerEvent::TIMER, updateAnimationListener());
    }
}
