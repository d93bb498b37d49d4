/*
 * Checks that Callback<void(int)> compares bindings by object and method. A binding through a
 * shared_ptr equals one through the raw pointer, and one made through a derived or
 * multiply-inherited class equals one made through its Listener base. Each lambda callback has its
 * own identity, which its copies share. Calls reach the bound method through virtual dispatch. A
 * shared_ptr binding becomes a no-op once its object is destroyed, and an empty callback is false
 * and ignores calls.
 */
#include "kit/core/Callback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace core {
namespace {

// Appends each call to heard, so a test can read back which method ran and with which argument.
struct Listener {
    std::string heard;
    void first(int value) { heard += "first" + std::to_string(value) + ";"; }
    void second(int value) { heard += "second" + std::to_string(value) + ";"; }
    // Virtual so that a binding made through a Listener pointer reaches DerivedListener's
    // override, as the second test checks.
    virtual void overridable(int) { heard += "base;"; }
    virtual ~Listener() = default;
};

struct DerivedListener : Listener {
    void overridable(int) override { heard += "derived;"; }
};

// A second base puts Listener at a nonzero offset inside the object.
struct Padding {
    virtual ~Padding() = default;
    long padding = 0;
};
struct MixedListener : Padding, Listener {};

using IntCallback = Callback<void(int)>;

TEST(Callback, BindingsOfTheSameMethodOnTheSameObjectAreEqual) {
    auto object = std::make_shared<Listener>();
    auto other = std::make_shared<Listener>();
    EXPECT_TRUE(IntCallback::bind(object, &Listener::first) == IntCallback::bind(object, &Listener::first));
    // A raw-pointer binding and a shared_ptr binding of the same object compare equal, so
    // ownership plays no part in identity.
    EXPECT_TRUE(IntCallback::bind(object.get(), &Listener::first) == IntCallback::bind(object, &Listener::first));
    EXPECT_FALSE(IntCallback::bind(object, &Listener::first) == IntCallback::bind(object, &Listener::second));
    EXPECT_FALSE(IntCallback::bind(object, &Listener::first) == IntCallback::bind(other, &Listener::first));
    // Two bindings of a virtual method compare equal just as non-virtual ones do.
    EXPECT_TRUE(IntCallback::bind(object, &Listener::overridable) == IntCallback::bind(object, &Listener::overridable));
}

TEST(Callback, BindingsThroughDerivedAndMixedClassesKeepTheirIdentity) {
    auto derived = std::make_shared<DerivedListener>();
    std::shared_ptr<Listener> asBase = derived;
    EXPECT_TRUE(IntCallback::bind(derived, &Listener::first) == IntCallback::bind(asBase, &Listener::first));
    IntCallback::bind(asBase, &Listener::overridable)(0);
    EXPECT_EQ(derived->heard, "derived;");

    auto mixed = std::make_shared<MixedListener>();
    std::shared_ptr<Listener> mixedAsBase = mixed;
    // Without differing addresses the equality check below would prove nothing about the Listener
    // subobject.
    ASSERT_NE(static_cast<void*>(mixed.get()), static_cast<void*>(mixedAsBase.get()));
    // Equal even though mixed and mixedAsBase hold different addresses, so both bindings must end
    // up at the same Listener subobject.
    EXPECT_TRUE(IntCallback::bind(mixed, &Listener::second) == IntCallback::bind(mixedAsBase, &Listener::second));
    // The call must run on that subobject too, or heard would be written at the wrong offset.
    IntCallback::bind(mixed, &Listener::second)(4);
    EXPECT_EQ(mixed->heard, "second4;");
}

TEST(Callback, LambdasHaveTheirOwnIdentitySharedByCopies) {
    const IntCallback lambda([](int) {});
    const IntCallback copy = lambda;
    const IntCallback sameCode([](int) {});
    EXPECT_TRUE(lambda == copy);
    // Two lambdas with identical bodies still differ, so identity comes from the callback object
    // rather than from its code.
    EXPECT_FALSE(lambda == sameCode);
    auto object = std::make_shared<Listener>();
    EXPECT_FALSE(lambda == IntCallback::bind(object, &Listener::first));
    EXPECT_FALSE(IntCallback::bind(object, &Listener::first) == lambda);
}

TEST(Callback, CallsTheBoundMethod) {
    auto object = std::make_shared<Listener>();
    IntCallback::bind(object, &Listener::first)(1);
    IntCallback::bind(object.get(), &Listener::second)(2);
    EXPECT_EQ(object->heard, "first1;second2;");
}

TEST(Callback, ABindingThroughSharedPtrDoesNothingOnceTheObjectIsGone) {
    auto object = std::make_shared<Listener>();
    std::weak_ptr<Listener> watch = object;
    const IntCallback callback = IntCallback::bind(object, &Listener::first);
    object.reset();
    EXPECT_TRUE(watch.expired());
    // Calling after the object is gone does nothing, and the callback still tests true: truth only
    // means a target was bound.
    callback(1);
    EXPECT_TRUE(static_cast<bool>(callback));
}

TEST(Callback, AnEmptyCallbackDoesNothing) {
    const IntCallback empty;
    EXPECT_FALSE(static_cast<bool>(empty));
    // Calling an empty callback must neither throw nor crash.
    empty(1);
}

}  // namespace
}  // namespace core
