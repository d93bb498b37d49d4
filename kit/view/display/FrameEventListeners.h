#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace view::display {

class DisplayObject;

// The objects on one stage that listen to the frame events ("enterFrame", "frameConstructed",
// "exitFrame"), per event. Objects come in as they gain their first listener on the stage or join
// it with listeners, and go as they lose their last one or leave, so a frame step reaches its
// listeners without walking the tree.
//
// Listeners are handed out in tree order (top-down, a container before what it shows, siblings
// bottom first): the list is sorted again only after it changed or objects on the stage moved
// among their siblings.
class FrameEventListeners {
public:
    static constexpr std::array<const char*, 3> TYPES = {"enterFrame", "frameConstructed", "exitFrame"};
    static bool isFrameEvent(std::string_view type);

    void add(std::string_view type, const DisplayObject& object);
    void remove(std::string_view type, const DisplayObject& object);
    // Objects on the stage changed places among their siblings.
    void orderChanged();

    // The objects listening to `type` now, in tree order.
    std::vector<std::shared_ptr<DisplayObject>> inTreeOrder(std::string_view type);

private:
    struct Listeners {
        // In tree order when `sorted`; entries of objects that left stay until the next use.
        std::vector<std::weak_ptr<DisplayObject>> objects;
        std::unordered_set<const DisplayObject*> members;
        bool sorted = true;
        bool someLeft = false;
    };

    static void dropLeavers(Listeners& listeners);
    static void sortInTreeOrder(Listeners& listeners);

    std::map<std::string, Listeners, std::less<>> byType_;
};

}  // namespace view::display
