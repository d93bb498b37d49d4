/*
 * Adds the shell to its container before constructScene, so the scene has a stage throughout, then
 * dispatches addedToStage itself.
 */
#include "startup/DocumentClass.h"

#include "kit/view/events/Event.h"

std::shared_ptr<DocumentClass> DocumentClass::create(
    const std::shared_ptr<view::display::DisplayObjectContainer>& current, Services services) {
    auto shell = construct<DocumentClass>(std::move(services));
    current->addChild(shell);
    shell->constructScene();
    shell->dispatchEvent(view::events::Event(view::events::Event::ADDED_TO_STAGE));
    return shell;
}
