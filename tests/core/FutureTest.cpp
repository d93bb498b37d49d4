/*
 * Checks Promise and Future. The first outcome wins and is kept, and later completions, errors and
 * progress are ignored. Listeners added to a finished future run inside the adding call, and
 * listeners run in the order they were added. completeWith, then and map pass progress, values and
 * errors from one future to another. Calls on a default-constructed, invalid future throw Error
 * instead of crashing.
 */
#include "kit/core/app/Future.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/core/Conversions.h"

namespace core::app {
namespace {

// Records everything a future reports, in order.
struct Observer {
    std::vector<std::string> events;

    // Registers listeners for all three kinds of report, so events shows the order of progress,
    // completion and error together.
    template <typename T>
    void watch(const Future<T>& future) {
        future.onProgress([this](std::int64_t loaded, std::int64_t total) {
            events.push_back("progress " + std::to_string(loaded) + "/" + std::to_string(total));
        });
        future.onComplete([this](const T& value) { events.push_back("complete " + std::to_string(value)); });
        future.onError([this](const Value& error) { events.push_back("error " + toText(error)); });
    }
};

TEST(Future, TheFirstOutcomeWins) {
    struct Case {
        const char* name;
        // A plain function pointer, which the table's captureless lambdas convert to.
        void (*act)(const Promise<int>&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"completeThenError",
         [](const Promise<int>& p) { p.complete(1), p.error(Value("late")), p.complete(2); },
         {"complete 1"}},
        {"errorThenComplete",
         [](const Promise<int>& p) { p.error(Value("first")), p.complete(1), p.error(Value("x")); },
         {"error first"}},
        {"progressThenComplete",
         [](const Promise<int>& p) { p.progress(1, 4), p.progress(4, 4), p.complete(9); },
         {"progress 1/4", "progress 4/4", "complete 9"}},
        {"noProgressAfterCompletion", [](const Promise<int>& p) { p.complete(3), p.progress(1, 2); }, {"complete 3"}},
        {"noProgressAfterError", [](const Promise<int>& p) { p.error(Value()), p.progress(1, 2); }, {"error null"}},
    };
    for (const Case& c : cases) {
        // A fresh promise and observer for each case, so no case sees another's reports.
        Promise<int> promise;
        Observer observer;
        observer.watch(promise.future());
        c.act(promise);
        EXPECT_EQ(observer.events, c.expected) << c.name;
    }
}

TEST(Future, KeepsItsOutcome) {
    Promise<int> promise;
    const Future<int> future = promise.future();
    EXPECT_FALSE(future.isFinished());
    promise.complete(5);
    promise.error(Value("late"));
    EXPECT_TRUE(future.isComplete());
    EXPECT_FALSE(future.isError());
    EXPECT_EQ(future.value(), 5);
    // A completed future's error reads as a null Value rather than throwing.
    EXPECT_TRUE(future.error().isNull());

    Promise<int> failing;
    failing.error(Value("bad"));
    failing.complete(1);
    EXPECT_TRUE(failing.future().isError());
    EXPECT_EQ(failing.future().error(), Value("bad"));
}

TEST(Future, AProgressListenerThatFinishesTheFutureEndsTheProgressReport) {
    Promise<int> promise;
    Observer observer;
    // Added before the Observer's listeners. It completes the future during the first progress
    // report, so the Observer gets no progress line for that report, only "complete 1".
    promise.future().onProgress([&](std::int64_t, std::int64_t) { promise.complete(1); });
    observer.watch(promise.future());
    promise.progress(1, 2);
    EXPECT_EQ(observer.events, std::vector<std::string>{"complete 1"});
}

TEST(Future, AListenerAddedToAFinishedFutureRunsInsideTheCall) {
    const Future<int> done = Future<int>::withValue(7);
    int seen = 0;
    done.onComplete([&](const int& value) { seen = value; });
    EXPECT_EQ(seen, 7);

    const Future<int> failed = Future<int>::withError(Value("nope"));
    Value error;
    bool completed = false;
    // onError returns the future, which lets onComplete chain. On an errored future the completion
    // listener never runs.
    failed.onError([&](const Value& value) { error = value; }).onComplete([&](const int&) { completed = true; });
    EXPECT_EQ(error, Value("nope"));
    EXPECT_FALSE(completed);

    bool progressed = false;
    done.onProgress([&](std::int64_t, std::int64_t) { progressed = true; });
    // A finished future gives no progress to a listener added later.
    EXPECT_FALSE(progressed);
}

TEST(Future, ListenersRunInTheOrderAdded) {
    Promise<int> promise;
    std::string order;
    promise.future().onComplete([&](const int&) { order += "a"; }).onComplete([&](const int&) { order += "b"; });
    promise.complete(0);
    EXPECT_EQ(order, "ab");
}

TEST(Future, AnErrorInACompletionListenerLeavesTheCompletingCall) {
    Promise<int> promise;
    promise.future().onComplete([](const int&) { throw Error("listener failed"); });
    // The listener's Error escapes complete, yet the future is already complete, so the outcome is
    // stored before listeners run.
    EXPECT_THROW(promise.complete(1), Error);
    EXPECT_TRUE(promise.future().isComplete());
}

TEST(Future, CompleteWithForwardsCompletionErrorAndProgress) {
    Promise<int> source;
    Promise<int> target;
    Observer observer;
    observer.watch(target.future());
    // From here the target reports whatever the source reports: its progress, then its value or
    // error.
    target.completeWith(source.future());
    source.progress(2, 3);
    source.complete(4);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"progress 2/3", "complete 4"}));

    Promise<int> failingSource;
    Promise<int> failingTarget;
    Observer failures;
    failures.watch(failingTarget.future());
    failingTarget.completeWith(failingSource.future());
    failingSource.error(Value("broken"));
    EXPECT_EQ(failures.events, std::vector<std::string>{"error broken"});
}

TEST(Future, CompleteWithAFinishedFutureFinishesAtOnce) {
    Promise<int> target;
    target.completeWith(Future<int>::withValue(8));
    EXPECT_EQ(target.future().value(), 8);

    Promise<int> failing;
    failing.completeWith(Future<int>::withError(Value("gone")));
    EXPECT_EQ(failing.future().error(), Value("gone"));
}

TEST(Future, CompleteWithAnInvalidFutureFails) {
    Promise<int> target;
    // A default Future has nothing to complete with. The target records that as an error instead
    // of throwing.
    target.completeWith(Future<int>());
    EXPECT_EQ(target.future().error(), Value("No future to complete with"));
}

TEST(Future, ThenChainsAndPassesErrorsThrough) {
    Promise<int> first;
    Promise<std::string> second;
    int seenByContinuation = 0;
    // The continuation runs when first completes, and chained then follows the future it returns.
    // Progress from second reaches chained, and chained finishes only when second does.
    const Future<std::string> chained = first.future().then([&](const int& value) {
        seenByContinuation = value;
        return second.future();
    });
    std::vector<std::string> events;
    chained
        .onProgress([&](std::int64_t loaded, std::int64_t) { events.push_back("progress " + std::to_string(loaded)); })
        .onComplete([&](const std::string& value) { events.push_back("complete " + value); });
    first.complete(3);
    EXPECT_EQ(seenByContinuation, 3);
    EXPECT_FALSE(chained.isFinished());
    second.progress(5, 10);
    second.complete("done");
    EXPECT_EQ(events, (std::vector<std::string>{"progress 5", "complete done"}));

    bool continued = false;
    // An error skips the continuation and passes through to the chained future unchanged.
    const Future<int> failed = Future<int>::withError(Value("early")).then([&](const int&) {
        continued = true;
        return Future<int>::withValue(1);
    });
    EXPECT_FALSE(continued);
    EXPECT_EQ(failed.error(), Value("early"));

    const Future<int> laterFailure =
        Future<int>::withValue(1).then([](const int&) { return Future<int>::withError(Value("late")); });
    EXPECT_EQ(laterFailure.error(), Value("late"));
}

TEST(Future, MapConvertsTheValueAndForwardsProgressAndErrors) {
    Promise<int> source;
    Observer observer;
    observer.watch(source.future().map([](const int& value) { return value * 10; }));
    source.progress(1, 4);
    source.complete(7);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"progress 1/4", "complete 70"}));

    bool converted = false;
    const Future<std::string> failed = Future<int>::withError(Value("broken")).map([&](const int& value) {
        converted = true;
        return std::to_string(value);
    });
    EXPECT_FALSE(converted);
    EXPECT_EQ(failed.error(), Value("broken"));
    // map on an invalid future throws at once, whereas completeWith turned the same case into an
    // error outcome.
    EXPECT_THROW(Future<int>().map([](const int& value) { return value; }), Error);
}

TEST(Future, AnInvalidHandleRaisesInsteadOfCrashing) {
    const Future<int> invalid;
    EXPECT_FALSE(invalid.valid());
    EXPECT_FALSE(invalid.isFinished());
    EXPECT_THROW(invalid.onComplete([](const int&) {}), Error);
    EXPECT_THROW(invalid.onError([](const Value&) {}), Error);
    EXPECT_THROW(invalid.onProgress([](std::int64_t, std::int64_t) {}), Error);
    EXPECT_THROW((void)invalid.error(), Error);
    EXPECT_THROW((void)invalid.value(), Error);
    // A default Promise's future is unfinished, so value() throws instead of returning a default
    // int.
    EXPECT_THROW((void)Promise<int>().future().value(), Error);
}

}  // namespace
}  // namespace core::app
