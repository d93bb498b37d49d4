/*
 * Drives the scene from setup to replay. constructScene reads the design size, builds the stage
 * sprite holding a placeholder clip, the loading overlay and the start button, starts the library
 * load and enters LOADING. When the library completes, AnimeCompelete swaps in its root clip with
 * music frame scripts and moves to LOADING_OK; clicks then move through MOVIE, STOP and END, while
 * onEnterFrame watches frame labels and the frame before the last. Callbacks bind to
 * shared_from_this, so the object must be owned by a shared_ptr.
 */
#include "Source/Main.h"

#include <cmath>
#include <string>

#include "Source/ClipInfoFile.h"
#include "Source/ClipLookups.h"
#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/Trace.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/Event.h"
#include "kit/view/events/MouseEvent.h"
#include "viewassets/Assets.h"

namespace {

constexpr const char* SOURCE = "Source/Main";
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000;
// Where the start button's picture is taken from and where it goes, in design coordinates.
constexpr int BUTTON_PICTURE_FRAME = 5;
constexpr int BUTTON_PICTURE_CHILD = 1;
constexpr double BUTTON_PICTURE_X = 300;
constexpr double BUTTON_PICTURE_Y = 200;

}  // namespace

std::shared_ptr<Main> Main::self() {
    return std::static_pointer_cast<Main>(shared_from_this());
}

void Main::constructScene() {
    // The design size is read first because the finish overlay's position and the button's hit
    // area below depend on it.
    readClipInfo();
    myStage = view::display::Sprite::create();
    addChild(myStage);
    clip = view::display::MovieClip::create();
    myFin = MyFin::create(stage()->timers());
    myFin->setX(basic_width - myFin->width());
    myFin->setY(basic_height - myFin->height());
    myStage->addChild(clip);
    myLoading = MyLoading::create();
    myStage->addChild(myLoading);
    const LibraryFuture load = view::utils::Assets::loadLibrary(id);
    buildStageButton();
    mySound = services_.makeMusicPlayer();
    // SecenInit stops the music player and finish overlay, and SecneLoading hides StageButton, so
    // both need the objects made above.
    SecenInit();
    SecneLoading();
    services_.window->resize(designSide(clipInfo->get("width")), designSide(clipInfo->get("height")));
    stage()->addEventListener(view::events::Event::RESIZE, Listener::bind(self(), &Main::resize));
    // Listening only once the scene stands: a library that has loaded already completes at once.
    listenToLibraryLoad(load);
}

void Main::readClipInfo() {
    const std::string assetId = data_dir + id + ".dat";
    const ClipInfoFile file = ClipInfoFile::read(view::utils::Assets::getText(assetId), assetId);
    basic_width = file.width;
    basic_height = file.height;
    clipInfo = file.clipInfo;
}

void Main::listenToLibraryLoad(const LibraryFuture& load) {
    // The callbacks hold only a weak reference, so a pending load neither keeps the scene alive
    // nor calls into a destroyed one.
    const std::weak_ptr<Main> weak = self();
    load.onComplete([weak](const core::utils::AssetLibraryPtr& library) {
            if (auto main = weak.lock()) main->AnimeCompelete(library);
        })
        .onError([weak](const core::Value& error) {
            if (auto main = weak.lock()) main->AnimeError(error);
        })
        .onProgress([weak](std::int64_t loaded, std::int64_t total) {
            if (auto main = weak.lock()) main->AnimeProgress(loaded, total);
        });
}

void Main::buildStageButton() {
    const auto animation = newLoadingAnimation();
    const auto up = view::display::Sprite::create();
    animation->gotoAndStop(BUTTON_PICTURE_FRAME);
    const auto picture = animation->getChildAt(BUTTON_PICTURE_CHILD);
    if (!picture) {
        throw core::Error("The loading animation has no child " + std::to_string(BUTTON_PICTURE_CHILD) + " at frame " +
                          std::to_string(BUTTON_PICTURE_FRAME) + " for the start button");
    }
    picture->setX(BUTTON_PICTURE_X);
    picture->setY(BUTTON_PICTURE_Y);
    picture->setVisible(true);
    up->addChild(picture);
    // The hit area is a bitmap of the full design size, so the button takes clicks over the whole
    // design area.
    const auto hit = view::display::Bitmap::create(view::display::BitmapData::create(
        basic_width, basic_height, view::display::Transparency::Transparent, OPAQUE_BLACK));
    StageButton = view::display::SimpleButton::create(up, nullptr, nullptr, hit);
    myStage->addChild(StageButton);
    StageButton->addEventListener(view::events::MouseEvent::CLICK, Listener::bind(self(), &Main::stageClick));
}

void Main::resize(view::events::Event&) {
    core::trace(SOURCE, 303, "[Resize]");
    // The scale follows the window's shorter side. Example: window 1000 by 600, design 400 by 300:
    // width is not below height, so the scale is 600/300 = 2, x is (1000 - 800) * 0.5 = 100 and y
    // is 0.
    const int width = services_.window->width();
    const int height = services_.window->height();
    const double scale =
        width < height ? static_cast<double>(width) / basic_width : static_cast<double>(height) / basic_height;
    myStage->setScaleX(scale);
    myStage->setScaleY(scale);
    myStage->setX((width - basic_width * scale) * 0.5);
    myStage->setY((height - basic_height * scale) * 0.5);
}

void Main::SecenInit() {
    core::trace(SOURCE, 214, "[SecenInit]");
    // -1 means no "loop" label has been seen, so endMovie stops rather than loops.
    loopF = -1;
    mySound->stop();
    myFin->stop();
}

void Main::SecneLoading() {
    core::trace(SOURCE, 191, "[SecneLoading]");
    stageF = STAGE_F::LOADING;
    myLoading->setVisible(true);
    StageButton->setVisible(false);
    services_.window->setCursor("arrow");
    myLoading->loadingStart();
}

void Main::SecneLoading_ok() {
    core::trace(SOURCE, 198, "[SecneLoading_ok]");
    StageButton->setVisible(true);
    services_.window->setCursor("button");
    stageF = STAGE_F::LOADING_OK;
    myLoading->loadingNext();
}

void Main::SecneMovieStart() {
    core::trace(SOURCE, 204, "[SecneMovieStart]");
    StageButton->setVisible(false);
    services_.window->setCursor("arrow");
    myLoading->setVisible(false);
    stageF = STAGE_F::MOVIE;
    clip->gotoAndPlay(1);
}

void Main::StageButtonShow() {
    StageButton->setVisible(true);
    services_.window->setCursor("button");
}

void Main::StageButtonHide() {
    StageButton->setVisible(false);
    services_.window->setCursor("arrow");
}

void Main::AnimeCompelete(const std::shared_ptr<core::utils::AssetLibrary>&) {
    core::trace(SOURCE, 232, "!!! AnimeCompelete !!!");
    std::shared_ptr<view::display::MovieClip> animation;
    try {
        animation = newRootClip(id);
    } catch (const core::Error&) {
        // A library without a root timeline ends like a failed load: the scene stays in LOADING.
        traceAnimeError("null");
        return;
    }
    clip = animation;
    addMusicScripts();
    clip->stop();
    clip->addEventListener(view::events::Event::ENTER_FRAME, Listener::bind(self(), &Main::onEnterFrame));
    clip->addChild(myFin);
    // Index 1 puts the library's clip above the placeholder clip and below the loading overlay and
    // start button.
    myStage->addChildAt(clip, 1);
    SecneLoading_ok();
}

void Main::addMusicScripts() {
    const core::Value table = clipInfo->get("frame_sound");
    if (!table.isRecord()) return;
    const auto script = core::Callback<void()>::bind(self(), &Main::fSoundPlay);
    for (const auto& [key, entry] : table.asRecord()->fields()) {
        core::trace(SOURCE, 237, "f:" + key + " add fSoundPlay()");
        // Every key gets the same script, which looks up its own entry when it runs; a key that is
        // no number lands on frame 0.
        clip->addFrameScript(frameIndexOfKey(key), script);
    }
}

void Main::AnimeError(const core::Value& error) {
    traceAnimeError(core::toText(error.field("text")));
}

void Main::traceAnimeError(const std::string& text) {
    core::trace(SOURCE, 228, "!!! AnimeError : " + text);
}

void Main::AnimeProgress(std::int64_t loaded, std::int64_t total) {
    // Without a total there is no fraction to show; the line says 0.
    const std::int32_t percent =
        total == 0 ? 0
                   : core::truncateToInt(std::floor(static_cast<double>(loaded) / static_cast<double>(total) * 100));
    // Example: 512 of 2048 loaded gives floor(25.0) = 25.
    core::trace(SOURCE, 225, "!!! AnimeProgress : " + std::to_string(percent));
}

void Main::fSoundPlay() {
    core::trace(SOURCE, 252, "[fSoundPlay]");
    // Table keys are 0-based while currentFrame counts from 1: the script on index 4 runs at frame
    // 5 and reads key "4".
    const std::string key = std::to_string(clip->currentFrame() - 1);
    const core::OptionalString entry = core::toStringOrNull(clipInfo->get("frame_sound").field(key));
    // "none" silences the music; any other entry becomes sound_dir + name + sound_exp, e.g.
    // "data/audio/theme.ogg" for "theme".
    if (entry == "none") {
        mySound->stop();
    } else {
        mySound->BGM(sound_dir + core::toText(entry) + sound_exp);
    }
}

void Main::onEnterFrame(view::events::Event&) {
    const std::optional<std::string> label = clip->currentFrameLabel();
    // The label is read on every frame, but only the MOVIE state acts on it.
    if (stageF != STAGE_F::MOVIE) return;
    // Every frame but the one before the last checks the labels: "stop" pauses and waits for a
    // click, "loop" records where play resumes after the end.
    if (clip->currentFrame() != clip->totalFrames() - 1) {
        if (label == "stop") {
            clip->stop();
            stageF = STAGE_F::STOP;
            StageButtonShow();
        } else if (label == "loop") {
            loopF = clip->currentFrame();
        }
        return;
    }
    endMovie();
}

void Main::endMovie() {
    core::trace(SOURCE, 268, "loopF:" + std::to_string(loopF));
    if (loopF == -1) {
        clip->stop();
    } else {
        clip->gotoAndPlay(loopF);
    }
    // The fade starts only once; when the movie loops back to this frame, the overlay is already
    // visible and keeps its state.
    if (!myFin->visible()) {
        core::trace(SOURCE, 273, "myFin start");
        myFin->start();
    }
    stageF = STAGE_F::END;
    StageButtonShow();
}

void Main::stageClick(view::events::Event&) {
    core::trace(SOURCE, 164, "[stageClick]" + toText(stageF));
    // A click in LOADING or MOVIE, or before any state is set, does nothing.
    if (stageF == STAGE_F::LOADING_OK) {
        SecneMovieStart();
    } else if (stageF == STAGE_F::END) {
        // Replay first resets the loop point, the music and the finish overlay.
        SecenInit();
        SecneMovieStart();
    } else if (stageF == STAGE_F::STOP) {
        stepOneFrame();
    }
}

void Main::stepOneFrame() {
    // Each click in STOP steps one frame; play resumes only on a frame labelled "play", otherwise
    // the state stays STOP.
    clip->gotoAndStop(clip->currentFrame() + 1);
    if (clip->currentFrameLabel() == "play") {
        StageButtonHide();
        clip->play();
        stageF = STAGE_F::MOVIE;
    }
}
