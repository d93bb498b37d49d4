#pragma once

#include <string>

// What the scene controller asks of its music: play a music asset, or fall silent.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    virtual void BGM(const std::string& file) = 0;
    virtual void stop() = 0;
};
