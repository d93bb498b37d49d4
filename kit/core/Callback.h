#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>

namespace core {

// A callable with identity, used for event listeners, frame scripts and timer handlers.
//
// A callback bound to a method of an object compares equal to any other binding of the same method
// on the same object, so a listener is removed with a freshly made binding. A callback made from a
// plain function object has an identity of its own, shared by its copies.
template <typename Signature>
class Callback;

template <typename... Args>
class Callback<void(Args...)> {
public:
    Callback() = default;

    template <typename Function>
        requires std::is_invocable_v<Function, Args...> && (!std::is_same_v<std::decay_t<Function>, Callback>)
    Callback(Function function) : function_(std::move(function)), serial_(nextSerial()) {}

    // Binds a method of an object held by shared_ptr. The binding does not keep the object alive:
    // once the object is gone the callback does nothing.
    template <typename Target, typename Owner>
        requires std::is_base_of_v<Owner, Target>
    static Callback bind(const std::shared_ptr<Target>& object, void (Owner::*method)(Args...)) {
        std::weak_ptr<Target> weak = object;
        Callback callback([weak, method](Args... args) {
            if (auto locked = weak.lock()) ((*locked).*method)(std::forward<Args>(args)...);
        });
        callback.setMethodIdentity(static_cast<const Owner*>(object.get()), method);
        return callback;
    }

    // Binds a method of an object whose lifetime the caller guarantees to outlast the callback.
    template <typename Target, typename Owner>
        requires std::is_base_of_v<Owner, Target>
    static Callback bind(Target* object, void (Owner::*method)(Args...)) {
        Callback callback([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
        callback.setMethodIdentity(static_cast<const Owner*>(object), method);
        return callback;
    }

    void operator()(Args... args) const {
        if (function_) function_(std::forward<Args>(args)...);
    }

    explicit operator bool() const { return static_cast<bool>(function_); }

    friend bool operator==(const Callback& left, const Callback& right) {
        if (left.object_ || right.object_) {
            return left.object_ == right.object_ && left.methodType_ == right.methodType_ &&
                   left.method_ == right.method_;
        }
        return left.serial_ == right.serial_;
    }

private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    static std::uint64_t nextSerial() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }

    template <typename Owner, typename Method>
    void setMethodIdentity(const Owner* object, Method method) {
        static_assert(sizeof(Method) <= sizeof(MethodBytes));
        object_ = object;
        methodType_ = &typeid(Method);
        method_.fill(0);
        std::memcpy(method_.data(), &method, sizeof(Method));
    }

    std::function<void(Args...)> function_;
    std::uint64_t serial_ = 0;
    const void* object_ = nullptr;
    const std::type_info* methodType_ = nullptr;
    MethodBytes method_{};
};

}  // namespace core
