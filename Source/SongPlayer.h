#pragma once

#include <array>
#include <memory>
#include <string>

#include "Source/MusicPlayer.h"
#include "kit/core/Value.h"
#include "kit/view/media/Sound.h"
#include "kit/view/media/SoundChannel.h"
#include "kit/view/media/SoundTransform.h"

namespace view::events {
class Event;
}

// The background music: one music asset at a time, played 999 times over through one channel at a
// volume from a fixed table. A request for the identifier loaded last is ignored, also after a stop;
// the identifier current before the last switch is remembered for BGM_prev. Music is read and decoded
// on the worker: asked to play before it arrives, it starts when it does (unless stopped meanwhile).
// Music the library does not list writes one trace line and leaves the player silent; listed music
// whose file cannot be read or decoded leaves it silent without one.
class SongPlayer : public MusicPlayer, public std::enable_shared_from_this<SongPlayer> {
public:
    static std::shared_ptr<SongPlayer> create() { return std::make_shared<SongPlayer>(); }

    void BGM(const std::string& file) override;
    void stop() override;
    void loadSound(const std::string& file);
    void loadSound_spool();
    void play();
    void playLoop();
    void reStart() { playLoop(); }
    void stopLoop();
    void soundStop();
    void BGM_prev();
    void setVolume(int index);
    void spool_set() { spoolFile = soundfile; }
    void spool_clear() { spoolFile.clear(); }
    void _soundCompleteHandler(view::events::Event& event);
    // Debug hooks; they do nothing.
    void sys(const std::string&) {}
    void sysTitle(const std::string&) {}
    // Whether music asked for is still on its way from the worker.
    bool loading() const { return loading_; }

    std::string soundfile;
    int soundIndex = 0;
    view::media::SoundPtr _sound;
    view::media::SoundChannelPtr _soundChannel;
    std::string _defID;
    view::media::SoundTransform _soundTransform;
    std::array<double, 5> Vols = {0.0, 0.3, 0.5, 0.7, 1.0};
    double _volume = Vols[4];
    bool stopflag = false;
    std::string spoolFile;

private:
    view::events::EventDispatcher::Listener completeListener();
    void soundArrived(const std::string& file, const view::media::SoundPtr& sound);
    void soundFailed(const std::string& file, const core::Value& error);

    // Whether music is on its way, and whether it plays when it arrives.
    bool loading_ = false;
    bool playOnArrival_ = false;
};
