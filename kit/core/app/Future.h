#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/Value.h"

namespace core::app {

template <typename T>
class Future;

template <typename T>
class Promise;

namespace detail {

template <typename T>
struct FutureState {
    bool completed = false;
    bool failed = false;
    std::optional<T> value;
    Value error;
    std::vector<std::function<void(const T&)>> completeListeners;
    std::vector<std::function<void(const Value&)>> errorListeners;
    std::vector<std::function<void(std::int64_t, std::int64_t)>> progressListeners;

    bool finished() const { return completed || failed; }

    void clearListeners() {
        completeListeners.clear();
        errorListeners.clear();
        progressListeners.clear();
    }
};

template <typename>
struct IsFuture : std::false_type {};
template <typename U>
struct IsFuture<Future<U>> : std::true_type {
    using ValueType = U;
};

}  // namespace detail

// An asynchronous result: it completes with a value, fails with an error value, or reports progress
// (loaded and total bytes) before either. The first outcome wins; nothing is reported after it.
// A listener added to a finished future runs at once, inside the call that adds it.
// Futures complete on the main thread.
template <typename T>
class Future {
public:
    using ValueType = T;

    // An invalid handle: "no future at all". Every other future comes from a promise or a factory.
    Future() = default;

    static Future withValue(T value) {
        Promise<T> promise;
        promise.complete(std::move(value));
        return promise.future();
    }

    static Future withError(Value error) {
        Promise<T> promise;
        promise.error(std::move(error));
        return promise.future();
    }

    bool valid() const { return static_cast<bool>(state_); }
    bool isComplete() const { return state_ && state_->completed; }
    bool isError() const { return state_ && state_->failed; }
    bool isFinished() const { return state_ && state_->finished(); }
    // The value of a completed future; raises "Future not complete" before that.
    const T& value() const {
        if (!isComplete()) throw Error("Future not complete");
        return *state_->value;
    }
    // The error value of a failed future (null while it has not failed).
    const Value& error() const { return requireState().error; }

    const Future& onComplete(std::function<void(const T&)> listener) const {
        requireState();
        if (state_->completed) {
            listener(*state_->value);
        } else if (!state_->failed) {
            state_->completeListeners.push_back(std::move(listener));
        }
        return *this;
    }

    const Future& onError(std::function<void(const Value&)> listener) const {
        requireState();
        if (state_->failed) {
            listener(state_->error);
        } else if (!state_->completed) {
            state_->errorListeners.push_back(std::move(listener));
        }
        return *this;
    }

    const Future& onProgress(std::function<void(std::int64_t loaded, std::int64_t total)> listener) const {
        if (!requireState().finished()) state_->progressListeners.push_back(std::move(listener));
        return *this;
    }

    // The future of the converted value: it reports this future's progress and error, and completes
    // with `convert` applied to its value.
    template <typename Convert>
    auto map(Convert convert) const {
        using U = std::invoke_result_t<Convert, const T&>;
        Promise<U> promise;
        onProgress([promise](std::int64_t loaded, std::int64_t total) { promise.progress(loaded, total); });
        onComplete([promise, convert = std::move(convert)](const T& value) { promise.complete(convert(value)); });
        onError([promise](const Value& error) { promise.error(error); });
        return promise.future();
    }

    // Chains a further future: when this one completes, the continuation turns its value into a
    // future whose outcome and progress the result takes on. Errors of this future pass through.
    template <typename Continuation>
    auto then(Continuation continuation) const {
        using Next = std::invoke_result_t<Continuation, const T&>;
        static_assert(detail::IsFuture<Next>::value, "a continuation returns a future");
        using U = typename detail::IsFuture<Next>::ValueType;
        Promise<U> promise;
        onComplete([promise, continuation = std::move(continuation)](const T& value) {
            promise.completeWith(continuation(value));
        });
        onError([promise](const Value& error) { promise.error(error); });
        return promise.future();
    }

private:
    friend class Promise<T>;
    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

    // The shared state; an invalid handle raises "Invalid future" rather than being dereferenced.
    detail::FutureState<T>& requireState() const {
        if (!state_) throw Error("Invalid future");
        return *state_;
    }

    std::shared_ptr<detail::FutureState<T>> state_;
};

// The producing side of a future. Copies share one outcome.
template <typename T>
class Promise {
public:
    Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}

    Future<T> future() const { return Future<T>(state_); }
    bool isFinished() const { return state_->finished(); }

    void complete(T value) const {
        if (state_->finished()) return;
        state_->completed = true;
        state_->value = std::move(value);
        auto listeners = std::move(state_->completeListeners);
        state_->clearListeners();
        for (auto& listener : listeners) listener(*state_->value);
    }

    void error(Value error) const {
        if (state_->finished()) return;
        state_->failed = true;
        state_->error = std::move(error);
        auto listeners = std::move(state_->errorListeners);
        state_->clearListeners();
        for (auto& listener : listeners) listener(state_->error);
    }

    void progress(std::int64_t loaded, std::int64_t total) const {
        if (state_->finished()) return;
        auto listeners = state_->progressListeners;
        for (auto& listener : listeners) {
            // A progress listener may finish the future; nothing is reported after that.
            if (state_->finished()) return;
            listener(loaded, total);
        }
    }

    // Forwards another future's completion, error and progress to this promise.
    void completeWith(const Future<T>& other) const {
        if (!other.valid()) {
            error(Value("No future to complete with"));
            return;
        }
        Promise self = *this;
        other.onProgress([self](std::int64_t loaded, std::int64_t total) { self.progress(loaded, total); });
        other.onComplete([self](const T& value) { self.complete(value); });
        other.onError([self](const Value& failure) { self.error(failure); });
    }

private:
    std::shared_ptr<detail::FutureState<T>> state_;
};

}  // namespace core::app
