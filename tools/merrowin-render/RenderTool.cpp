/*
 * Runs the tool in three stages, each with its own exit code: parse the arguments, open the bundle
 * and make its root clip, then either print the clip's description or render the chosen frames to
 * PNG files. Every error is caught and written to `errors`, with the usage line added for
 * UsageError.
 */
#include "tools/merrowin-render/RenderTool.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <numeric>

#include "animation/AnimLibrary.h"
#include "kit/core/Conversions.h"
#include "kit/view/display/MovieClip.h"
#include "tools/merrowin-render/BundleOpening.h"
#include "tools/merrowin-render/ClipRenderer.h"
#include "tools/merrowin-render/RenderOptions.h"

namespace render_tool {

namespace {

double frameRateOf(view::utils::AssetLibrary& library) {
    // Only an anim::AnimLibrary carries a frame rate; any other library reports 0.
    auto animationLibrary = dynamic_cast<anim::AnimLibrary*>(&library);
    return animationLibrary ? animationLibrary->frameRate : 0;
}

std::vector<int> framesToRender(const RenderOptions& options, int totalFrames) {
    if (!options.allFrames) {
        for (int frame : options.frames) {
            // The parser already refuses frames below 1, so only the upper bound is checked here.
            if (frame > totalFrames) {
                throw UsageError("frame " + std::to_string(frame) + " is past the last frame, " +
                                 std::to_string(totalFrames));
            }
        }
        return options.frames;
    }
    // With totalFrames 3 this gives {1, 2, 3}; with 0 it is empty and nothing is drawn.
    std::vector<int> frames(static_cast<std::size_t>(totalFrames));
    std::iota(frames.begin(), frames.end(), 1);
    return frames;
}

int renderFrames(const RenderOptions& options, const std::shared_ptr<view::display::MovieClip>& clip,
                 std::ostream& errors) {
    // Frames are checked before the directory is made, so a frame past the end leaves nothing on
    // disk.
    const std::vector<int> frames = framesToRender(options, clip->totalFrames());
    std::error_code failure;
    // The error_code overload does not throw, and a directory that already exists is accepted.
    std::filesystem::create_directories(options.outputDirectory, failure);
    ClipRenderer renderer(clip, options.width, options.height, options.scale);
    // One renderer serves every frame, and each render replaces the previous pixels before they
    // are written. The first write that fails stops the run, and frames written before it stay on
    // disk.
    for (int frame : frames) {
        renderer.render(frame);
        const std::string path = (std::filesystem::path(options.outputDirectory) / frameFileName(frame)).string();
        if (!renderer.writePng(path)) {
            errors << "Cannot write " << path << "\n";
            return EXIT_CANNOT_OPEN;
        }
    }
    return EXIT_WRITTEN;
}

}  // namespace

std::vector<std::string> describeClip(const view::display::MovieClip& clip, view::utils::AssetLibrary& library) {
    std::vector<std::string> lines{"frames: " + std::to_string(clip.totalFrames()),
                                   "frameRate: " + core::numberToText(frameRateOf(library))};
    for (const view::display::FrameLabel& label : clip.currentLabels()) {
        lines.push_back("label: " + core::toText(label.name) + " " + std::to_string(label.frame));
    }
    return lines;
}

std::string frameFileName(int frame) {
    char name[32];
    // Pads to four digits: 12 gives "frame-0012.png", and 12345 gives "frame-12345.png".
    std::snprintf(name, sizeof name, "frame-%04d.png", frame);
    return name;
}

int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
    RenderOptions options;
    try {
        options = parseArguments(arguments);
    } catch (const UsageError& error) {
        errors << error.what() << "\n" << USAGE << "\n";
        return EXIT_USAGE;
    }
    view::utils::AssetLibraryPtr library;
    std::shared_ptr<view::display::MovieClip> clip;
    try {
        library = openBundle(options.bundlePath);
        clip = rootClip(*library);
    } catch (const std::exception& error) {
        // OpenError, and anything else opening raised: no error leaves the tool but as a message.
        errors << error.what() << "\n";
        return EXIT_CANNOT_OPEN;
    }
    if (options.info) {
        for (const std::string& line : describeClip(*clip, *library)) out << line << "\n";
        return EXIT_WRITTEN;
    }
    // A frame past the end surfaces here as UsageError, so it gets exit code 2 and the usage line
    // even though the bundle opened.
    try {
        return renderFrames(options, clip, errors);
    } catch (const UsageError& error) {
        errors << error.what() << "\n" << USAGE << "\n";
        return EXIT_USAGE;
    } catch (const std::exception& error) {
        errors << error.what() << "\n";
        return EXIT_CANNOT_OPEN;
    }
}

}  // namespace render_tool
