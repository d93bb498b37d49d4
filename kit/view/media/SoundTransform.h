#pragma once

namespace view::media {

// How loud a channel plays and where it stands between the speakers. `volume` runs from 0 (silent) to
// 1 (full), `pan` from -1 (left only) through 0 (centre) to 1 (right only); values outside are taken
// at the nearest end, and a volume or pan that is not a number as 0.
class SoundTransform {
public:
    double volume = 1.0;
    double pan = 0;

    SoundTransform() = default;
    SoundTransform(double volumeValue, double panValue) : volume(volumeValue), pan(panValue) {}
};

}  // namespace view::media
