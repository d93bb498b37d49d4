/*
 * Writes the bundle that shelltest preloads: a 30-frames-per-second library with one blue 160x240
 * shape (STAGE_WIDTH / 2 by STAGE_HEIGHT), placed on the root timeline's first frame and moved to
 * (0, 0) on its second.
 */
#include "tests/e2e/programs/shelltest/ShellFixture.h"

#include "tests/animation/support/BundleBuilder.h"
#include "tests/animation/support/LibraryData.h"

namespace shelltest {

void writeBundle(const std::string& path) {
    using namespace test_support;
    LibraryData data;
    data.frameRate(30);
    data.shape(1, ShapeCommands::filledRectangle(0, 0, STAGE_WIDTH / 2.0, STAGE_HEIGHT, CLIP_COLOR));
    data.rootSprite(2,
                    {FrameData({FrameObjectData::place(1, 1, 1)}), FrameData({FrameObjectData::update(1).at(0, 0)})});
    BundleBuilder().libraryData(data).writeTo(path);
}

}  // namespace shelltest
