#include "Source/SongPlayer.h"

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
    try {
        _sound = view::media::Sound::create();
        _sound = view::utils::Assets::getSound(file);
    } catch (const core::Error& error) {
        // Music the library does not list leaves the player silent, with one line.
        core::trace("Source/SongPlayer", 85, error.text());
    }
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
    play();
    if (_soundChannel) _soundChannel->addEventListener(view::events::Event::SOUND_COMPLETE, completeListener());
}

void SongPlayer::_soundCompleteHandler(view::events::Event&) {
    play();
}

void SongPlayer::stopLoop() {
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
