/*
 * Tests the startup layer. ManifestResources registers two bundle paths and a library manifest
 * under a root path taken from an optional configuration, and lists the libraries to preload.
 * ApplicationMain supplies the window attributes. Its start attaches a DocumentClass shell to a
 * real window's stage, which resizes the window to the design size and fits the content. The
 * Assets registry is static, so the manifest tests reset it before and after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "assetlib/AssetLibrary.h"
#include "assetlib/Assets.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/ui/Window.h"
#include "kit/view/display/Application.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/FullScreenEvent.h"
#include "startup/ApplicationMain.h"
#include "startup/DocumentClass.h"
#include "startup/ManifestResources.h"
#include "tests/player/support/PlayerScene.h"

namespace {

using core::utils::Assets;

class ManifestResourcesTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps registrations made by one test out of the next.
    void SetUp() override { Assets::_reset(); }
    void TearDown() override { Assets::_reset(); }
};

TEST_F(ManifestResourcesTest, RegistersTheThreeLibrariesBelowTheRootPath) {
    struct Case {
        const char* name;
        core::RecordPtr config;
        std::string root;
    };
    auto withRoot = [](core::Value root) {
        auto config = core::Record::create();
        config->set("rootPath", std::move(root));
        return config;
    };
    // No configuration or a null root falls back to "./". A trailing slash is added only when the
    // root lacks one.
    const std::vector<Case> cases = {
        {"no configuration", nullptr, "./"},
        {"without a trailing slash", withRoot("/srv/show"), "/srv/show/"},
        {"with a trailing slash", withRoot("/srv/show/"), "/srv/show/"},
        {"a null root", withRoot(core::Value()), "./"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ManifestResources::init(testCase.config);
        EXPECT_EQ(ManifestResources::rootPath, testCase.root);
        EXPECT_EQ(Assets::bundlePaths.at("merrowin"), testCase.root + "lib/merrowin.zip");
        EXPECT_EQ(Assets::bundlePaths.at("loading"), testCase.root + "lib/loading.zip");
        EXPECT_EQ(Assets::libraryPaths.at("default"), testCase.root + "manifest/default.json");
        // With nothing registered yet, nothing preloads as an object: both "loading" and "default"
        // preload by name.
        EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
        EXPECT_EQ(ManifestResources::preloadLibraryNames, (std::vector<std::string>{"loading", "default"}));
    }
}

TEST_F(ManifestResourcesTest, ALibraryRegisteredAlreadyPreloadsAsAnObject) {
    const auto library = core::utils::AssetLibrary::create();
    Assets::registerLibrary("default", library);
    ManifestResources::init(nullptr);
    // The already registered "default" library preloads as that same object and leaves the name
    // list, leaving only "loading".
    ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1U);
    EXPECT_EQ(ManifestResources::preloadLibraries[0], library);
    EXPECT_EQ(ManifestResources::preloadLibraryNames, std::vector<std::string>{"loading"});
}

TEST(ApplicationMainTest, WindowAttributesAreTheBuiltInOnesInOrder) {
    const auto attributes = ApplicationMain::windowAttributes();
    std::vector<std::string> names;
    for (const auto& [name, value] : attributes->fields()) names.push_back(name);
    // The exact order of fields() is asserted, so adding or moving an attribute breaks this test.
    EXPECT_EQ(names, (std::vector<std::string>{"resizable", "allowHighDPI", "width", "fullscreen", "maximized", "x",
                                               "y", "height", "element", "title", "alwaysOnTop", "borderless",
                                               "minimized", "frameRate", "hidden", "parameters", "context"}));
    EXPECT_EQ(attributes->get("title").asString(), "Merrowin");
    EXPECT_EQ(attributes->get("width").asInt(), 800);
    EXPECT_EQ(attributes->get("height").asInt(), 600);
    EXPECT_EQ(attributes->get("frameRate").asInt(), 30);
    const auto context = attributes->get("context").asRecord();
    EXPECT_EQ(context->get("background").asInt(), 0xFFFFFF);
    // The context record must hold eight entries; only background is checked by value.
    EXPECT_EQ(context->size(), 8U);
}

// start() on the stage of a real application window (the test environment's dummy video driver).
TEST(ApplicationMainTest, StartAttachesTheShellThenFitsTheContent) {
    // Two stage layouts. With a shape as child 0, the shell's host is the stage's topmost child
    // once start has run. With a container as child 0, that container becomes the host.
    for (const bool stageHasContainer : {false, true}) {
        SCOPED_TRACE(stageHasContainer ? "child 0 is a container" : "child 0 is a shape");
        player_test::PlayerScene content;
        content.prepare();
        view::display::Application application;
        application.createWindow(ApplicationMain::windowAttributes());
        const auto stage = application.stage();
        const std::shared_ptr<view::display::DisplayObject> first =
            stageHasContainer ? std::shared_ptr<view::display::DisplayObject>(view::display::MovieClip::create())
                              : view::display::Shape::create();
        stage->addChild(first);
        // The window starts at 1000x700. start must bring it back to 800x600, so the final Resize
        // leaves scale 1 and x 0.
        application.window->resize(1000, 700);
        content.traces.take();

        ApplicationMain::start(stage);

        const auto host = stageHasContainer ? std::dynamic_pointer_cast<view::display::DisplayObjectContainer>(first)
                                            : std::dynamic_pointer_cast<view::display::DisplayObjectContainer>(
                                                  stage->getChildAt(stage->numChildren() - 1));
        ASSERT_NE(host, nullptr);
        const auto shell = std::dynamic_pointer_cast<DocumentClass>(host->getChildAt(0));
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(application.window->width(), 800);
        EXPECT_EQ(application.window->height(), 600);
        const auto traces = content.traces.take();
        ASSERT_FALSE(traces.empty());
        EXPECT_EQ(traces.back(), "Source/Main:303: [Resize]");
        EXPECT_DOUBLE_EQ(shell->myStage->scaleX(), 1);
        EXPECT_DOUBLE_EQ(shell->myStage->x(), 0);
        EXPECT_EQ(application.window->cursor(), "arrow");
        // The movie's load ends here, not in the next case's registry.
        EXPECT_TRUE(core::app::MainQueue::instance().drainUntil(
            [&shell] { return shell->stageF == STAGE_F::LOADING_OK; }, std::chrono::seconds(10)));
        EXPECT_EQ(application.window->cursor(), "button");
    }
}

}  // namespace
