/*
 * Drives Preloader with libraries whose preload futures the test controls. ManualLibrary hands out
 * its promise's future and finishes it on request, ReadyLibrary returns one that is already
 * complete, and Recorder logs every onProgress and onComplete call. The fixture saves and restores
 * the static library loader, because some tests install their own. Together the tests fix when
 * load starts libraries, how progress adds up, when completion fires and how failures surface.
 */
#include "kit/core/utils/Preloader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/app/Application.h"

namespace core::utils {
namespace {

// A library whose preload the test finishes by hand.
class ManualLibrary : public PreloadableLibrary, public std::enable_shared_from_this<ManualLibrary> {
public:
    app::Promise<PreloadableLibraryPtr> promise;
    // Counts preloadLibrary calls, so tests can see whether and how often load started this
    // library.
    int starts = 0;

    PreloadFuture preloadLibrary() override {
        ++starts;
        return promise.future();
    }
    // The finished promise is let go, so that its value does not keep this library alive.
    void finish() {
        const auto finished = std::exchange(promise, app::Promise<PreloadableLibraryPtr>());
        finished.complete(shared_from_this());
    }
};

// A library that is ready before the preloader asks.
class ReadyLibrary : public PreloadableLibrary, public std::enable_shared_from_this<ReadyLibrary> {
public:
    PreloadFuture preloadLibrary() override { return PreloadFuture::withValue(shared_from_this()); }
};

struct Recorder {
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    int completions = 0;

    void attach(Preloader& preloader) {
        preloader.onProgress.add(
            [this](std::int64_t loaded, std::int64_t total) { progress.emplace_back(loaded, total); });
        preloader.onComplete.add([this] { ++completions; });
    }
};

class PreloaderTest : public ::testing::Test {
protected:
    // The library loader is static and shared by every Preloader, so a loader set in one test must
    // not outlive it.
    void SetUp() override { savedLoader_ = Preloader::libraryLoader(); }
    void TearDown() override { Preloader::setLibraryLoader(savedLoader_); }

    std::shared_ptr<Preloader> preloader = Preloader::create();
    Recorder recorder;

private:
    LibraryLoader savedLoader_;
};

TEST_F(PreloaderTest, SumsProgressOfAllLibrariesAndCompletesAfterTheLast) {
    auto first = std::make_shared<ManualLibrary>();
    auto second = std::make_shared<ManualLibrary>();
    recorder.attach(*preloader);
    preloader->addLibrary(first);
    preloader->addLibrary(second);
    preloader->load();
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(second->starts, 1);

    first->promise.progress(50, 200);
    second->promise.progress(10, 100);
    first->promise.progress(200, 200);
    first->finish();
    EXPECT_FALSE(preloader->complete());
    EXPECT_EQ(recorder.completions, 0);
    second->promise.progress(100, 100);
    second->finish();

    // Each report updates one library's pair, and the sums cover only libraries that have
    // reported. 50/200 first; adding 10/100 gives 60/300; the first at 200 gives 210/300; the
    // second at 100 gives 300/300. finish adds no entry.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{50, 200}, {60, 300}, {210, 300}, {300, 300}};
    EXPECT_EQ(recorder.progress, expected);
    EXPECT_TRUE(preloader->complete());
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(PreloaderTest, NothingToLoadCompletesInsideLoad) {
    recorder.attach(*preloader);
    // With nothing added, load completes at once, and a second load does not fire onComplete
    // again.
    preloader->load();
    EXPECT_TRUE(preloader->complete());
    EXPECT_EQ(recorder.completions, 1);
    preloader->load();
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(PreloaderTest, ReadyLibraryDoesNotCompleteBeforeLaterOnesStart) {
    auto later = std::make_shared<ManualLibrary>();
    recorder.attach(*preloader);
    preloader->addLibrary(std::make_shared<ReadyLibrary>());
    preloader->addLibrary(later);
    // The ready library's future is already done, yet completion waits until the later library has
    // been started and finished.
    preloader->load();
    EXPECT_EQ(later->starts, 1);
    EXPECT_FALSE(preloader->complete());
    later->finish();
    EXPECT_TRUE(preloader->complete());
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(PreloaderTest, AllReadyLibrariesCompleteOnceInsideLoad) {
    recorder.attach(*preloader);
    preloader->addLibrary(std::make_shared<ReadyLibrary>());
    preloader->addLibrary(std::make_shared<ReadyLibrary>());
    preloader->load();
    EXPECT_TRUE(preloader->complete());
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(PreloaderTest, LibraryNamesLoadThroughTheInstalledLoaderInOrder) {
    std::vector<std::string> asked;
    auto library = std::make_shared<ManualLibrary>();
    // Both names get futures of the same promise, so one finish completes both loads.
    Preloader::setLibraryLoader([&](const std::string& name) {
        asked.push_back(name);
        return library->preloadLibrary();
    });
    preloader->addLibraryName("loading");
    preloader->addLibraryName("default");
    preloader->load();
    EXPECT_EQ(asked, (std::vector<std::string>{"loading", "default"}));
    library->finish();
    EXPECT_TRUE(preloader->complete());
}

TEST_F(PreloaderTest, LibraryAddedAfterLoadIsNotWaitedFor) {
    auto library = std::make_shared<ManualLibrary>();
    preloader->load();
    // Only libraries added before load are started and waited for, so this one changes nothing.
    preloader->addLibrary(library);
    EXPECT_EQ(library->starts, 0);
    EXPECT_TRUE(preloader->complete());
}

TEST_F(PreloaderTest, FailedLibraryIsRaisedThroughTheLog) {
    auto failing = std::make_shared<ManualLibrary>();
    auto other = std::make_shared<ManualLibrary>();
    recorder.attach(*preloader);
    preloader->addLibrary(failing);
    preloader->addLibrary(other);
    preloader->load();
    try {
        // The failure is raised from inside promise.error, tagged with the preloader's log name.
        // Afterwards the preloader stays incomplete even when the other library finishes.
        failing->promise.error(Value("There is no asset library with an ID of \"default\""));
        FAIL() << "the failure was not raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "[core.utils.Preloader] ERROR: There is no asset library with an ID of \"default\"");
    }
    other->finish();
    EXPECT_FALSE(preloader->complete());
    EXPECT_EQ(recorder.completions, 0);
}

TEST_F(PreloaderTest, NameWithoutLoaderIsRaisedThroughTheLog) {
    // A library name with no loader installed raises out of load itself.
    Preloader::setLibraryLoader(nullptr);
    preloader->addLibraryName("default");
    try {
        preloader->load();
        FAIL() << "the failure was not raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "[core.utils.Preloader] ERROR: No library loader for library \"default\"");
    }
    EXPECT_FALSE(preloader->complete());
}

TEST(ApplicationTest, FirstApplicationIsCurrentUntilDestroyed) {
    // The first Application becomes current and a second one does not replace it; once both are
    // gone, current is null again. A fresh Application has a preloader that has not completed.
    EXPECT_EQ(app::Application::current(), nullptr);
    {
        app::Application first;
        app::Application second;
        EXPECT_EQ(app::Application::current(), &first);
        ASSERT_NE(first.preloader, nullptr);
        EXPECT_FALSE(first.preloader->complete());
    }
    EXPECT_EQ(app::Application::current(), nullptr);
}

}  // namespace
}  // namespace core::utils
