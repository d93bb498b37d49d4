#include "Source/SongPlayer.h"

#include <utility>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/Trace.h"
#include "kit/view/events/Event.h"
#include "viewassets/Assets.h"

namespace {

constexpr int LOOPS = 999;

}  // namespace

view::events::EventDispatcher::Listener SongPlayer::completeListener() {
    return view::events::EventDispatcher::Listener::bind(shared_from_this(), &SongPlayer::_soundCompleteHandler);
}

void SongPlayer::BGM(const std::string& file) {
    if (file == soundfile) return;
    spoolFile = soundfile;
    stopLoop();
    loadSound(file);
    playLoop();
}

void SongPlayer::stop() {
    stopLoop();
}

void SongPlayer::loadSound(const std::string& file) {
    if (file == soundfile) return;
    soundfile = file;
    _sound = nullptr;
    loading_ = true;
    playOnArrival_ = false;
    // The music is read and decoded on the worker; it arrives through the main queue, and only the
    // file asked for last is taken.
    const std::weak_ptr<SongPlayer> weak = weak_from_this();
    try {
        view::utils::Assets::loadSound(file)
            .onComplete([weak, file](const view::media::SoundPtr& sound) {
                if (const auto self = weak.lock()) self->soundArrived(file, sound);
            })
            .onError([weak, file](const core::Value& error) {
                if (const auto self = weak.lock()) self->soundFailed(file, error);
            });
    } catch (const core::Error& error) {
        soundFailed(file, error.value());
    }
}

void SongPlayer::soundArrived(const std::string& file, const view::media::SoundPtr& sound) {
    if (file != soundfile) return;
    loading_ = false;
    // Listed music that cannot be read or decoded arrives as no sound: play() does nothing, and the
    // channel stopped last (if any) keeps its place and gets the listener, silently.
    _sound = sound;
    if (std::exchange(playOnArrival_, false)) playLoop();
}

void SongPlayer::soundFailed(const std::string& file, const core::Value& error) {
    if (file != soundfile) return;
    loading_ = false;
    // Music the library does not list leaves the player silent, with one line (the text the asset
    // layer's log raised): a sound without data, which plays no channel.
    core::trace("Source/SongPlayer", 85, core::toText(error));
    _sound = view::media::Sound::create();
    if (std::exchange(playOnArrival_, false)) playLoop();
}

void SongPlayer::loadSound_spool() {
    if (!spoolFile.empty()) loadSound(spoolFile);
}

void SongPlayer::play() {
    if (stopflag || !_sound) return;
    _soundTransform.volume = _volume;
    try {
        _soundChannel = _sound->play(0, LOOPS, _soundTransform);
    } catch (const core::Error&) {
        // A sound that cannot play keeps the channel there was.
    }
}

void SongPlayer::playLoop() {
    // Music still on its way starts when it arrives.
    if (loading_) {
        playOnArrival_ = !stopflag;
        return;
    }
    play();
    if (_soundChannel) _soundChannel->addEventListener(view::events::Event::SOUND_COMPLETE, completeListener());
}

void SongPlayer::_soundCompleteHandler(view::events::Event&) {
    play();
}

void SongPlayer::stopLoop() {
    playOnArrival_ = false;
    if (!_soundChannel) return;
    soundStop();
    _soundChannel->removeEventListener(view::events::Event::SOUND_COMPLETE, completeListener());
}

void SongPlayer::soundStop() {
    if (!_soundChannel) return;
    _soundChannel->stop();
    _soundChannel->setPosition(0);
}

void SongPlayer::BGM_prev() {
    if (spoolFile == soundfile || spoolFile.empty()) return;
    stopLoop();
    loadSound_spool();
    playLoop();
}

void SongPlayer::setVolume(int index) {
    _volume = index >= 0 && index < static_cast<int>(Vols.size()) ? Vols[static_cast<std::size_t>(index)] : 0.0;
    if (!_soundChannel) return;
    _soundTransform.volume = _volume;
    _soundChannel->setSoundTransform(_soundTransform);
}
