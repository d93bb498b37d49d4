#include "kit/core/app/Application.h"

namespace core::app {

namespace {

Application*& currentSlot() {
    static Application* current = nullptr;
    return current;
}

}  // namespace

Application::Application() {
    if (currentSlot() == nullptr) currentSlot() = this;
}

Application::~Application() {
    if (currentSlot() == this) currentSlot() = nullptr;
}

Application* Application::current() {
    return currentSlot();
}

}  // namespace core::app
