#pragma once

#include <cstdint>
#include <string>

#include "kit/core/Value.h"

namespace test_support {

// A window-attribute record as a program hands it to createWindow: title, size, 30 frames per second,
// resizable, and a render context with the background colour.
inline core::RecordPtr windowRecord(const std::string& title, int width, int height, std::int32_t background) {
    auto context = core::Record::create();
    context->set("background", background);
    auto attributes = core::Record::create();
    attributes->set("title", title);
    attributes->set("width", width);
    attributes->set("height", height);
    attributes->set("resizable", true);
    attributes->set("fullscreen", false);
    attributes->set("frameRate", 30);
    attributes->set("parameters", core::Record::create());
    attributes->set("context", context);
    return attributes;
}

}  // namespace test_support
