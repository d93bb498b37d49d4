#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Source/MusicPlayer.h"
#include "Source/MyFin.h"
#include "Source/MyLoading.h"
#include "Source/STAGE_F.h"
#include "Source/SceneWindow.h"
#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/SimpleButton.h"
#include "kit/view/display/Sprite.h"

namespace core::utils {
class AssetLibrary;
}
namespace view::events {
class Event;
}

// The scene controller: reads the clip info file, builds the scene (loading overlay, start button,
// finish overlay), loads the animation library, and runs the showing through its states LOADING,
// LOADING_OK, MOVIE, STOP and END, with the music scripts of the listed frames.
//
// Construction has two steps: the object is made, joins a container on the stage, and only then runs
// constructScene() (the stage shell DocumentClass does both), because the scene uses the stage.
class Main : public view::display::Sprite {
public:
    // What the scene needs from outside the display list.
    struct Services {
        std::shared_ptr<SceneWindow> window;
        std::function<std::shared_ptr<MusicPlayer>()> makeMusicPlayer;
    };

    static inline const std::string id = "merrowin";
    static inline const std::string data_dir = "data/";
    static inline const std::string sound_dir = data_dir + "audio/";
    static inline const std::string sound_exp = ".ogg";

    explicit Main(Services services) : services_(std::move(services)) {}

    // The construction steps; the object must already be on the stage. Raises on a missing or
    // malformed clip info file, a missing finish picture or loading library, and a loading animation
    // without the children the start button needs.
    void constructScene();

    void resize(view::events::Event& event);

    void SecenInit();
    void SecneLoading();
    void SecneLoading_ok();
    void SecneMovieStart();
    void StageButtonShow();
    void StageButtonHide();
    void AnimeCompelete(const std::shared_ptr<core::utils::AssetLibrary>& library);
    void AnimeError(const core::Value& error);
    void AnimeProgress(std::int64_t loaded, std::int64_t total);
    void fSoundPlay();
    void onEnterFrame(view::events::Event& event);
    void stageClick(view::events::Event& event);

    std::shared_ptr<MyFin> myFin;
    std::shared_ptr<MyLoading> myLoading;
    std::shared_ptr<view::display::Sprite> myStage;
    std::shared_ptr<view::display::MovieClip> clip;
    std::optional<STAGE_F> stageF;
    std::int32_t loopF = -1;
    std::shared_ptr<MusicPlayer> mySound;
    std::shared_ptr<view::display::SimpleButton> StageButton;
    core::RecordPtr clipInfo;
    std::int32_t basic_width = 300;
    std::int32_t basic_height = 300;

private:
    std::shared_ptr<Main> self();
    void readClipInfo();
    using LibraryFuture = core::app::Future<std::shared_ptr<core::utils::AssetLibrary>>;
    void listenToLibraryLoad(const LibraryFuture& load);
    void buildStageButton();
    void addMusicScripts();
    void traceAnimeError(const std::string& text);
    // The scene's end at the frame before the last.
    void endMovie();
    void stepOneFrame();

    Services services_;
};
