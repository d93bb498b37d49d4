/*
 * Runs the program's main loop on the calling thread and keeps track of which application is
 * current. Each turn of exec() goes through update(): SDL events first, then the main-thread
 * queue, then, if the pacer says a frame is due, the owed steps through frame() and a single
 * show(). Between turns exec sleeps for the pacer's remaining wait. quit() sets the exit code and
 * stops the loop, and its request counter lets runSteps cut a turn short.
 */
#include "kit/core/app/Application.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "kit/core/app/MainQueue.h"
#include "kit/core/app/QuitSignals.h"
#include "kit/core/ui/Window.h"
#include "kit/core/ui/WindowAttributes.h"

namespace core::app {

namespace {

// A function-local static, so the slot exists on first use whatever the order of static
// initialisation.
Application*& currentSlot() {
    static Application* current = nullptr;
    return current;
}

}  // namespace

Application::Application(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {
    if (currentSlot() == nullptr) currentSlot() = this;
}

Application::~Application() {
    if (currentSlot() == this) currentSlot() = nullptr;
}

Application* Application::current() {
    return currentSlot();
}

void Application::createWindow(const RecordPtr& attributes) {
    const auto windowAttributes = ui::WindowAttributes::fromRecord(attributes);
    window = std::make_shared<ui::Window>(windowAttributes);
    pacer_.setFrameRate(windowAttributes.frameRate);
}

int Application::exec() {
    // exec takes the slot even from another live application, and the QuitSignals guard lasts
    // exactly as long as the loop.
    currentSlot() = this;
    const QuitSignals quitSignals;
    running_ = true;
    exitCode_ = 0;
    while (running_) {
        update();
        // Checked again so that a quit asked for during the turn returns at once instead of
        // sleeping first.
        if (!running_) break;
        const auto wait = millisecondsUntilNextFrame();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    return exitCode_;
}

void Application::quit(int exitCode) {
    exitCode_ = exitCode;
    running_ = false;
    ++quitRequests_;
}

bool Application::update() {
    handleEvents();
    MainQueue::instance().drain();
    const std::int64_t now = clock_->milliseconds();
    if (!pacer_.due(now)) return false;
    runSteps(pacer_.takeDueSteps(now), now);
    show();
    return true;
}

void Application::runSteps(const FrameSteps& steps, std::int64_t turnStart) {
    const std::int64_t quitsBefore = quitRequests_;
    for (std::int64_t step = 0; step < steps.count; ++step) {
        // A quit asked for by a step ends the turn's stepping; the turn still shows where it got to.
        if (quitRequests_ != quitsBefore) return;
        const std::int64_t now = clock_->milliseconds();
        // The step > 0 test lets one step always run. With 33 ms frames, five owed steps and steps
        // of 100 ms each, steps 0 to 2 run, then step 3 sees 300 ms spent and the rest are let go.
        if (step > 0 && now - turnStart >= FramePacer::STEPPING_MILLISECONDS) {
            pacer_.startAfresh(now);
            return;
        }
        frame(steps.milliseconds);
    }
}

std::int64_t Application::millisecondsUntilNextFrame() const {
    return pacer_.millisecondsUntilDue(clock_->milliseconds());
}

void Application::handleEvents() {
    // Without a window SDL's queue still carries the quit event of SIGINT and SIGTERM.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            quit(0);
        else if (window)
            window->handleEvent(event);
    }
}

void Application::notifyExit(int exitCode) {
    if (exitNotified_) return;
    exitNotified_ = true;
    onExit.dispatch(exitCode);
}

}  // namespace core::app
