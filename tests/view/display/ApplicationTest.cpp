/*
 * Tests Application on SDL's dummy video driver with a manual clock. It checks how the stage's
 * frame rate paces frames and when frames are presented. It also checks how SDL events pushed onto
 * the queue reach the stage as pointer, keyboard, resize and full-screen events. Each test pushes
 * events or advances the clock, then calls update(), which handles what is queued and runs a frame
 * when one is due. exec() loops until quit() or a quit event.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/core/app/MainQueue.h"
#include "kit/core/ui/Window.h"
#include "kit/view/Lib.h"
#include "kit/view/display/Application.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/FullScreenEvent.h"
#include "kit/view/events/KeyboardEvent.h"
#include "kit/view/events/MouseEvent.h"
#include "kit/view/ui/Keyboard.h"
#include "tests/support/WindowRecord.h"

namespace view::display {
namespace {

using events::Event;

// A display application on SDL's dummy video driver and a manual clock; a red 100 x 100 sprite at
// the top left of its 400 x 300 stage.
class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        // The window record gives the stage its 400 x 300 size and background, which the first
        // test checks.
        application.createWindow(test_support::windowRecord("test", 400, 300, 0x336699));
        stage = application.stage();
        sprite->graphics()->beginFill(0xFF0000);
        sprite->graphics()->drawRect(0, 0, 100, 100);
        sprite->graphics()->endFill();
        stage->addChild(sprite);
    }

    // Counts the frames the window actually presented, which tells drawn frames from skipped ones.
    std::uint64_t presented() const { return application.window->framesPresented(); }

    // SDL_PushEvent copies the event into its queue, so a local may be passed.
    void push(SDL_Event event) { SDL_PushEvent(&event); }
    void pushButton(std::uint32_t type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        // The event carries this window's id, as one from the system would.
        event.button.windowID = SDL_GetWindowID(application.window->nativeHandle());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }

    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    Application application{clock};
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> sprite = Sprite::create();
};

TEST_F(ApplicationTest, TheWindowsStageTakesItsSizeRateAndBackground) {
    EXPECT_EQ(Lib::application(), &application);
    EXPECT_EQ(stage->stageWidth(), 400);
    EXPECT_EQ(stage->stageHeight(), 300);
    EXPECT_EQ(stage->frameRate(), 30);
    EXPECT_EQ(stage->color(), 0x336699u);
    EXPECT_EQ(stage->window(), application.window);
}

TEST_F(ApplicationTest, FramesRunAtTheFrameRateOnTheClock) {
    std::vector<std::int64_t> frames;
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { frames.push_back(clock->milliseconds()); });
    // Stepping one millisecond at a time, 30 frames a second gives a frame every 33 ms, from 0 to
    // 198. The clock ends at 201, so the next frame at 231 is 30 ms away.
    for (int millisecond = 0; millisecond <= 200; ++millisecond) {
        application.update();
        clock->advance(1);
    }
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 33, 66, 99, 132, 165, 198}));
    EXPECT_EQ(application.millisecondsUntilNextFrame(), 30);
}

TEST_F(ApplicationTest, TheStagesFrameRatePacesTheFrames) {
    std::vector<std::int64_t> frames;
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        frames.push_back(clock->milliseconds());
        // From the second frame, at 33 ms, the rate becomes 10 a second, so frames follow every
        // 100 ms: 133 and 233.
        if (frames.size() == 2) stage->setFrameRate(10);
    });
    for (int millisecond = 0; millisecond <= 300; ++millisecond) {
        application.update();
        clock->advance(1);
    }
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 33, 133, 233}));
}

TEST_F(ApplicationTest, DrawsOnlyWhenSomethingChanged) {
    // The first update presents. Later frames without changes still run and return true, but
    // present nothing.
    EXPECT_TRUE(application.update());
    EXPECT_EQ(presented(), 1u);
    for (int frame = 0; frame < 5; ++frame) {
        clock->advance(34);
        EXPECT_TRUE(application.update());
    }
    EXPECT_EQ(presented(), 1u);

    // A moved sprite and a resized window each cause one more presented frame.
    sprite->setX(10);
    clock->advance(34);
    application.update();
    EXPECT_EQ(presented(), 2u);
    application.window->resize(200, 100);
    clock->advance(34);
    application.update();
    EXPECT_EQ(presented(), 3u);
}

TEST_F(ApplicationTest, MainQueueTasksRunOnTheLoopEvenBetweenFrames) {
    application.update();
    int ran = 0;
    core::app::MainQueue::instance().post([&] { ++ran; });
    // No frame is due at the same instant, so update() returns false, yet the posted task has run.
    EXPECT_FALSE(application.update());
    EXPECT_EQ(ran, 1);
}

TEST_F(ApplicationTest, PointerInputReachesTheStageAndTheCursorFollowsIt) {
    std::vector<std::string> log;
    for (const char* type : {events::MouseEvent::MOUSE_DOWN, events::MouseEvent::MOUSE_UP, events::MouseEvent::CLICK,
                             events::MouseEvent::ROLL_OVER}) {
        sprite->addEventListener(type, [&log](Event& event) {
            auto& mouse = event.as<events::MouseEvent>();
            log.push_back(event.type() + " " + std::to_string(static_cast<int>(mouse.stageX())) + "," +
                          std::to_string(static_cast<int>(mouse.stageY())));
        });
    }
    sprite->setButtonMode(true);
    // The press on the sprite first rolls over it, then gives down, up and click, all at stage
    // coordinates 40,30.
    pushButton(SDL_MOUSEBUTTONDOWN, 40, 30);
    pushButton(SDL_MOUSEBUTTONUP, 40, 30);
    pushButton(SDL_MOUSEBUTTONDOWN, 300, 30);  // off the sprite: no click on it
    application.update();
    EXPECT_EQ(log, (std::vector<std::string>{"rollOver 40,30", "mouseDown 40,30", "mouseUp 40,30", "click 40,30"}));
    EXPECT_EQ(application.window->cursor(), "arrow");  // the last press was off the sprite

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(application.window->nativeHandle());
    motion.motion.x = 50;
    motion.motion.y = 50;
    push(motion);
    application.update();
    EXPECT_EQ(application.window->cursor(), "button");
}

TEST_F(ApplicationTest, KeysArriveAsKeyboardCodesAndTextAsTextInput) {
    std::vector<std::string> log;
    stage->addEventListener(events::KeyboardEvent::KEY_DOWN, [&log](Event& event) {
        log.push_back("keyDown " + std::to_string(event.as<events::KeyboardEvent>().keyCode()));
    });
    stage->addEventListener("textInput", [&log](Event&) { log.push_back("textInput"); });
    const auto windowId = SDL_GetWindowID(application.window->nativeHandle());
    // Letter keys arrive as their upper-case codes (a as 65) and digits as their characters (5 as
    // 53). The text event comes after them.
    for (const SDL_Keycode key : {SDLK_a, SDLK_RETURN, SDLK_F2, SDLK_5}) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = windowId;
        event.key.keysym.sym = key;
        push(event);
    }
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = windowId;
    SDL_strlcpy(text.text.text, "é", sizeof(text.text.text));
    push(text);
    application.update();
    EXPECT_EQ(log, (std::vector<std::string>{"keyDown 65", "keyDown 13", "keyDown 113", "keyDown 53", "textInput"}));
}

TEST_F(ApplicationTest, ResizeAndFullScreenReachTheStage) {
    std::vector<std::string> log;
    stage->addEventListener(Event::RESIZE, [&](Event&) {
        log.push_back("resize " + std::to_string(stage->stageWidth()) + "x" + std::to_string(stage->stageHeight()));
    });
    stage->addEventListener(events::FullScreenEvent::FULL_SCREEN, [&](Event& event) {
        log.push_back(event.as<events::FullScreenEvent>().fullScreen() ? "fullScreen on" : "fullScreen off");
    });
    // A resize made by the program dispatches at once, before any update.
    application.window->resize(640, 480);
    EXPECT_EQ(log, (std::vector<std::string>{"resize 640x480"}));
    // The system's own report of the same size changes nothing; a size it gives the window is taken.
    application.update();
    SDL_SetWindowSize(application.window->nativeHandle(), 500, 400);
    application.update();
    // A report whose size the window no longer has (a later resize overtook it) changes nothing.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(application.window->nativeHandle());
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = 300;
    event.window.data2 = 200;
    push(event);
    application.update();
    // Full screen gives the window the screen's size (the dummy driver's 1024x768).
    application.window->setFullscreen(true);
    EXPECT_EQ(log, (std::vector<std::string>{"resize 640x480", "resize 500x400", "resize 1024x768", "fullScreen on"}));
}

// A quit code posted on the main queue ends exec() with 7. A second exec() then ends with 0 when
// SDL reports quit.
TEST_F(ApplicationTest, ExecReturnsTheExitCodeOfQuitAndZeroWhenTheWindowCloses) {
    core::app::MainQueue::instance().post([&] { application.quit(7); });
    EXPECT_EQ(application.exec(), 7);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_EQ(application.exec(), 0);
}

}  // namespace
}  // namespace view::display
