// Writes the content folder that the end-to-end tests run the player on.
//
//   playercontent FOLDER
//   playercontent --large-movie FILE MEGABYTES
//
// The movie: 20 frames at 10 per second, "stop" on frame 5, "play" on frame 7; the design size
// 640x480; the music "a" (a real OGG file) from frame 1. The loading library's start button picture
// is a green 100x50 rectangle at (300, 200); the finish picture a 40x30 blue one.
//
// With --large-movie it writes only a movie bundle of 20 frames whose library data holds about
// MEGABYTES million bytes of shapes nothing places, which take the player a while to parse.

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "kit/core/utils/Bytes.h"
#include "tests/player/support/TestContent.h"

int main(int argc, char** argv) {
    const bool largeMovie = argc == 4 && std::string(argv[1]) == "--large-movie";
    if (argc != 2 && !largeMovie) {
        std::fprintf(stderr, "usage: playercontent FOLDER | playercontent --large-movie FILE MEGABYTES\n");
        return 2;
    }
    try {
        if (largeMovie) {
            const auto megabytes = std::stoul(argv[3]);
            const auto movie = test_content::largeMovieBundle(20, megabytes * 1'000'000);
            std::ofstream out(argv[2], std::ios::binary);
            out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
            if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
            return 0;
        }
        test_content::ContentFolder content;
        content.clipInfoText = test_content::clipInfo(640, 480, R"({"0":"a"})");
        content.movie = test_content::movieBundle(20, {{5, "stop"}, {7, "play"}});
        const auto ogg = core::utils::Bytes::fromFile(std::string(MERROWIN_TEST_DATA) + "/bell.ogg");
        if (!ogg) throw std::runtime_error("missing sample bell.ogg");
        content.music = {{"a", ogg->data()}};
        content.writeTo(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "playercontent: %s\n", error.what());
        return 1;
    }
    return 0;
}
