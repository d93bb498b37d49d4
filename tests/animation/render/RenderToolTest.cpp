/*
 * Tests the render tool at three levels: argument parsing and frame file names, whole runs through
 * render_tool::runTool with captured streams, and, when the build defines MERROWIN_RENDER_TOOL,
 * the built executable run through the shell. The runs share a three-frame labelled bundle written
 * into a temporary directory. After each run the main queue is drained so that queued work cannot
 * reach the next run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/core/app/MainQueue.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/PixelPlane.h"
#include "kit/view/render/PngWriter.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/animation/support/TextData.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/render/GoldenImage.h"
#include "tools/merrowin-render/BundleOpening.h"
#include "tools/merrowin-render/ClipRenderer.h"
#include "tools/merrowin-render/RenderOptions.h"
#include "tools/merrowin-render/RenderTool.h"

namespace {

namespace fs = std::filesystem;
using render_tool::parseArguments;
using render_tool::RenderOptions;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::ShapeCommands;

TEST(RenderOptions, DefaultsAndEveryOption) {
    // Only the two positional arguments: frame 1 alone, 800 by 600, scale 1, no info.
    const RenderOptions defaults = parseArguments({"a.zip", "out"});
    EXPECT_EQ(defaults.bundlePath, "a.zip");
    EXPECT_EQ(defaults.outputDirectory, "out");
    EXPECT_EQ(defaults.frames, std::vector<int>{1});
    EXPECT_FALSE(defaults.allFrames);
    EXPECT_EQ(defaults.width, 800);
    EXPECT_EQ(defaults.height, 600);
    EXPECT_EQ(defaults.scale, 1);
    EXPECT_FALSE(defaults.info);

    // Options may come before, between and after the positional arguments, and --frames keeps the
    // given order, 3 before 1.
    const RenderOptions given =
        parseArguments({"--frames", "3,1,12", "a.zip", "--size", "320x200", "out", "--scale", "0.5", "--info"});
    EXPECT_EQ(given.bundlePath, "a.zip");
    EXPECT_EQ(given.outputDirectory, "out");
    EXPECT_EQ(given.frames, (std::vector<int>{3, 1, 12}));
    EXPECT_EQ(given.width, 320);
    EXPECT_EQ(given.height, 200);
    EXPECT_EQ(given.scale, 0.5);
    EXPECT_TRUE(given.info);

    EXPECT_TRUE(parseArguments({"a.zip", "out", "--frames", "all"}).allFrames);
}

TEST(RenderOptions, RejectsBadArguments) {
    // Each must throw UsageError: missing or extra positional arguments, an option without its
    // value, empty, zero, negative or malformed frame lists, sizes lacking two positive parts,
    // scales that are not positive numbers, and an unknown option.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"a.zip"},
        {"a.zip", "out", "extra"},
        {"a.zip", "out", "--frames"},
        {"a.zip", "out", "--frames", ""},
        {"a.zip", "out", "--frames", "0"},
        {"a.zip", "out", "--frames", "1,,2"},
        {"a.zip", "out", "--frames", "1,"},
        {"a.zip", "out", "--frames", "2x"},
        {"a.zip", "out", "--frames", "-1"},
        {"a.zip", "out", "--size", "800"},
        {"a.zip", "out", "--size", "0x10"},
        {"a.zip", "out", "--size", "10x"},
        {"a.zip", "out", "--scale", "0"},
        {"a.zip", "out", "--scale", "-2"},
        {"a.zip", "out", "--scale", "two"},
        {"a.zip", "out", "--scale", "nan"},
        {"a.zip", "out", "--colour"},
    };
    for (const auto& arguments : cases) {
        std::string line;
        // Brackets make empty arguments visible, e.g. "[a.zip] [out] [--frames] [] ".
        for (const std::string& argument : arguments) line += "[" + argument + "] ";
        EXPECT_THROW(parseArguments(arguments), render_tool::UsageError) << line;
    }
}

TEST(RenderOptions, FrameFileNamesHaveFourDigits) {
    EXPECT_EQ(render_tool::frameFileName(1), "frame-0001.png");
    EXPECT_EQ(render_tool::frameFileName(123), "frame-0123.png");
    // Numbers wider than four digits keep all their digits.
    EXPECT_EQ(render_tool::frameFileName(12345), "frame-12345.png");
}

// Three frames labelled "start" and "end", a shape that moves between them.
test_support::BundleBuilder labelledBundle() {
    LibraryData data;
    data.frameRate(24);
    data.shape(1, ShapeCommands::filledRectangle(0, 0, 10, 10, 0x000000));
    // Frame 1 carries "start", and frame 3 carries both "end" and "last"; the shape moves 10
    // pixels right on each frame.
    FrameData first{{FrameObjectData::place(1, 1, 1)}, {"start"}};
    FrameData second{{FrameObjectData::update(1).at(10, 0)}};
    FrameData third{{FrameObjectData::update(1).at(20, 0)}, {"end", "last"}};
    data.rootSprite(100, {first, second, third});
    test_support::BundleBuilder builder;
    builder.libraryData(data);
    return builder;
}

class RenderToolRun : public ::testing::Test {
protected:
    void TearDown() override { core::app::MainQueue::instance().drain(); }

    // Keeps both streams in the fixture so failing assertions can print the tool's errors.
    int run(const std::vector<std::string>& arguments) {
        std::ostringstream outStream;
        std::ostringstream errorStream;
        const int code = render_tool::runTool(arguments, outStream, errorStream);
        out = outStream.str();
        errors = errorStream.str();
        return code;
    }

    test_support::TemporaryDirectory directory;
    std::string out;
    std::string errors;
};

TEST_F(RenderToolRun, WritesOneFilePerFrameAndNothingForInfo) {
    const std::string bundle = directory.file("labelled.zip");
    labelledBundle().writeTo(bundle);
    const fs::path frames = directory.path() / "frames";

    ASSERT_EQ(run({bundle, frames.string(), "--frames", "all", "--size", "40x20"}), render_tool::EXIT_WRITTEN)
        << errors;
    for (const char* name : {"frame-0001.png", "frame-0002.png", "frame-0003.png"}) {
        EXPECT_TRUE(fs::exists(frames / name)) << name;
    }
    // Exactly three entries, so nothing else is written into the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(frames), fs::directory_iterator()), 3);
    // The shape moved, so the frames differ.
    std::ifstream first(frames / "frame-0001.png", std::ios::binary);
    std::ifstream third(frames / "frame-0003.png", std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(first), {}),
              std::string(std::istreambuf_iterator<char>(third), {}));

    const fs::path infoFolder = directory.path() / "info";
    ASSERT_EQ(run({bundle, infoFolder.string(), "--info"}), render_tool::EXIT_WRITTEN) << errors;
    // --info prints the frame count, the frame rate and one line per label with its frame, and
    // does not create the output folder.
    EXPECT_EQ(out, "frames: 3\nframeRate: 24\nlabel: start 1\nlabel: end 3\nlabel: last 3\n");
    EXPECT_FALSE(fs::exists(infoFolder));
}

TEST_F(RenderToolRun, FramePastTheEndIsAUsageError) {
    const std::string bundle = directory.file("labelled.zip");
    labelledBundle().writeTo(bundle);
    // Frame 2 exists but frame 4 does not.
    EXPECT_EQ(run({bundle, directory.file("frames"), "--frames", "2,4"}), render_tool::EXIT_USAGE);
    EXPECT_NE(errors.find("frame 4 is past the last frame, 3"), std::string::npos) << errors;
    EXPECT_NE(errors.find(render_tool::USAGE), std::string::npos) << errors;
    // Not even frame 2 is written, so every requested frame is checked before any is drawn.
    EXPECT_FALSE(fs::exists(directory.path() / "frames" / "frame-0002.png"));
}

TEST_F(RenderToolRun, BundlesThatCannotBeOpenedExitWithOne) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> content;
        std::string error;
    };
    test_support::BundleBuilder notJson;
    notJson.libraryDataText("{\"symbols\": [");
    test_support::BundleBuilder unknownType;
    unknownType.manifestText(R"({"version": 3, "libraryType": "anim.NoSuchLibrary", "assets": []})");
    test_support::BundleBuilder manifestNotJson;
    manifestNotJson.manifestText("this is no manifest");
    test_support::BundleBuilder damagedList;
    damagedList.manifestText(R"({"version":2,"assets":"ai1"})");
    // Each entry gives a file name, the bytes written there, and a part of the message the tool
    // must report.
    const std::vector<Case> cases{
        {"garbage.zip", test_support::toByteVector("not a zip archive"), "Invalid Zip Data"},
        {"not-json.zip", notJson.bytes(), "Invalid JSON"},
        {"unknown-type.zip", unknownType.bytes(), "Cannot open library"},
        {"manifest-not-json.zip", manifestNotJson.bytes(), "Invalid JSON"},
        {"damaged-serialized-list.zip", damagedList.bytes(), "Invalid char  at position 3"},
    };
    for (const Case& bundleCase : cases) {
        const std::string path = directory.file(bundleCase.name);
        directory.write(bundleCase.name, std::string_view(reinterpret_cast<const char*>(bundleCase.content.data()),
                                                          bundleCase.content.size()));
        EXPECT_EQ(run({path, directory.file("out")}), render_tool::EXIT_CANNOT_OPEN) << bundleCase.name;
        EXPECT_NE(errors.find(bundleCase.error), std::string::npos) << bundleCase.name << ": " << errors;
        // Drained between cases as well, since the fixture's TearDown runs only once.
        core::app::MainQueue::instance().drain();
    }
    // A path with no file also fails to open, and the message names it.
    EXPECT_EQ(run({directory.file("missing.zip"), directory.file("out")}), render_tool::EXIT_CANNOT_OPEN);
    EXPECT_NE(errors.find("missing.zip"), std::string::npos) << errors;
}

#ifdef MERROWIN_RENDER_TOOL

// Stays -1 unless the process exited normally, e.g. if a signal ended it.
struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string errors;
};

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs the built tool with its output streams in files of the directory, after the shell commands of
// `setup` (which end in "; ").
ProcessResult runBinary(const test_support::TemporaryDirectory& directory, const std::string& arguments,
                        const std::string& setup = "") {
    const std::string outPath = directory.file("stdout.txt");
    const std::string errorPath = directory.file("stderr.txt");
    // Paths are single-quoted for the shell, and both output streams go to files in the directory.
    const std::string command = setup + "'" + MERROWIN_RENDER_TOOL + "' " + arguments + " >'" + outPath + "' 2>'" +
                                errorPath + "'";
    const int status = std::system(command.c_str());
    ProcessResult result;
    // WEXITSTATUS is read only after a normal exit.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = readFile(outPath);
    result.errors = readFile(errorPath);
    return result;
}

TEST(RenderToolBinary, PrintsInfoAndReportsBadBundlesAndArguments) {
    test_support::TemporaryDirectory directory;
    const std::string bundle = directory.file("labelled.zip");
    labelledBundle().writeTo(bundle);

    // Run as a process, --info prints the same lines as runTool does and exits with 0.
    const ProcessResult info = runBinary(directory, "'" + bundle + "' '" + directory.file("out") + "' --info");
    EXPECT_EQ(info.exitCode, 0) << info.errors;
    EXPECT_EQ(info.out, "frames: 3\nframeRate: 24\nlabel: start 1\nlabel: end 3\nlabel: last 3\n");

    const std::string bad = directory.write("bad.zip", "PK but not really");
    const ProcessResult broken = runBinary(directory, "'" + bad + "' '" + directory.file("out") + "'");
    EXPECT_EQ(broken.exitCode, 1);
    // The error stream holds only the message and a newline.
    EXPECT_EQ(broken.errors, "Invalid Zip Data\n");

    // With only one positional argument, the tool exits with 2 and prints the usage text.
    const ProcessResult usage = runBinary(directory, "'" + bundle + "'");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.errors.find(render_tool::USAGE), std::string::npos) << usage.errors;
}

// The tool writes through the kit's own PNG writer: its file is the very file that writer makes of the
// same frame drawn in this process (cairo's encoder compresses otherwise), and a write that fails part
// way leaves no file behind.
TEST(RenderToolBinary, WritesFramesThroughTheKitsPngWriter) {
    test_support::TemporaryDirectory directory;
    const std::string bundle = directory.file("labelled.zip");
    labelledBundle().writeTo(bundle);
    const fs::path frames = directory.path() / "frames";
    const ProcessResult written =
        runBinary(directory, "'" + bundle + "' '" + frames.string() + "' --frames 2 --size 40x20");
    ASSERT_EQ(written.exitCode, 0) << written.errors;

    // The same frame 2 at 40 by 20, drawn in this process and written by the kit's writer, for a
    // byte-for-byte comparison.
    render_tool::ClipRenderer renderer(render_tool::rootClip(*render_tool::openBundle(bundle)), 40, 20, 1);
    const std::string ours = directory.file("ours.png");
    ASSERT_TRUE(view::render::writePng(view::render::pixelPlane(renderer.render(2)), ours));
    core::app::MainQueue::instance().drain();
    const std::string toolFile = readFile(frames / render_tool::frameFileName(2));
    EXPECT_FALSE(toolFile.empty());
    EXPECT_TRUE(toolFile == readFile(ours)) << "the tool's file differs from the PNG writer's";

    // Files of this process may not grow past 4 blocks (2 KiB where the shell counts 512 bytes), far
    // less than the frame's file; with the signal ignored, a write past that fails instead of ending the
    // process.
    const fs::path limited = directory.path() / "limited";
    // A 2000 by 2000 frame is far larger than the file size limit.
    const ProcessResult failed = runBinary(directory, "'" + bundle + "' '" + limited.string() + "' --size 2000x2000",
                                           "trap '' XFSZ; ulimit -f 4; ");
    EXPECT_EQ(failed.exitCode, 1) << failed.errors;
    EXPECT_NE(failed.errors.find("Cannot write"), std::string::npos) << failed.errors;
    // The output folder exists, but no partial frame file remains.
    EXPECT_TRUE(fs::is_directory(limited));
    EXPECT_FALSE(fs::exists(limited / render_tool::frameFileName(1)));
}

// The built tool draws a static text from its font's outlines as the in-process render test does.
TEST(RenderToolBinary, DrawsStaticTextFromGlyphOutlines) {
    test_support::TemporaryDirectory directory;
    const std::string bundle = directory.file("text.zip");
    test_support::glyphOutlineTextBundle().writeTo(bundle);
    const ProcessResult result =
        runBinary(directory, "'" + bundle + "' '" + directory.file("out") + "' --size 200x150");
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    // With no --frames the tool writes frame 1, named by frameFileName, inside the out folder.
    const fs::path rendered = fs::path(directory.file("out")) / render_tool::frameFileName(1);
    view::render::SurfaceHandle renderedImage{cairo_image_surface_create_from_png(rendered.c_str())};
    ASSERT_EQ(cairo_surface_status(renderedImage.get()), CAIRO_STATUS_SUCCESS) << rendered;
    view::render::testing::expectMatchesExpectedImage(
        renderedImage.get(), fs::path(MERROWIN_TEST_DATA) / "anim-render" / "static_text_glyph_outlines", 2);
}

#endif

}  // namespace
