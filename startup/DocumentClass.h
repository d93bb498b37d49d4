#pragma once

#include <memory>

#include "Source/Main.h"
#include "kit/view/display/DisplayObjectContainer.h"

// The stage shell: a Main that joins its container (on the stage) before the scene is built, so the
// scene has its stage from the first step on.
class DocumentClass : public Main {
public:
    // Adds the new object to `current`, builds the scene, then dispatches "addedToStage" on it.
    static std::shared_ptr<DocumentClass> create(const std::shared_ptr<view::display::DisplayObjectContainer>& current,
                                                 Services services);

    explicit DocumentClass(Services services) : Main(std::move(services)) {}
};
