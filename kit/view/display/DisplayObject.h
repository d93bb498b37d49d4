#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kit/view/display/BlendMode.h"
#include "kit/view/events/EventDispatcher.h"
#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Point.h"
#include "kit/view/geom/Rectangle.h"
#include "kit/view/geom/Transform.h"

namespace view::display {

class DisplayObjectContainer;
class Graphics;
class Stage;

// A node of the display tree: its place (a matrix), its colour transform, how it is drawn (visibility,
// mask, blend mode, filters, caching), and the links to its parent and stage.
//
// Display objects are made by construct<T>(...) (or a class's own create()), which builds the object
// and then runs its _initialize() step, where wiring that needs shared_from_this() happens.
//
// x, y, scaleX, scaleY and rotation (degrees) are views of the matrix; alpha is the colour
// transform's alpha multiplier. Width and height are those of the bounds in the parent's coordinates.
class DisplayObject : public events::EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    ~DisplayObject() override;

    template <typename T, typename... Args>
    requires std::is_base_of_v<DisplayObject, T>
    static std::shared_ptr<T> construct(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<DisplayObject&>(*object)._initialize();
        return object;
    }

    double x() const { return matrix_.tx; }
    void setX(double x);
    double y() const { return matrix_.ty; }
    void setY(double y);
    double scaleX() const { return scaleX_; }
    void setScaleX(double scaleX);
    double scaleY() const { return scaleY_; }
    void setScaleY(double scaleY);
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double width() const;
    // Scales horizontally so that the bounds get this width; an object without width stays as it is.
    virtual void setWidth(double width);
    double height() const;
    virtual void setHeight(double height);

    // Kept within 0 to 1; reads back the value stored.
    double alpha() const;
    void setAlpha(double alpha);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    const std::string& name() const { return name_; }
    void setName(std::string name);

    // Reading gives a transform whose parts are copies; setting takes the parts of another transform.
    geom::Transform transform();
    void setTransform(const geom::Transform& transform);
    const geom::Matrix& matrix() const { return matrix_; }
    void setMatrix(const geom::Matrix& matrix);
    const geom::ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const geom::ColorTransform& colorTransform);
    // From this object's coordinates to the stage's (or to the root's when off stage).
    geom::Matrix concatenatedMatrix() const;
    // From the coordinates this object is placed in to the stage's, for an object that may be off the
    // display list (a mask that left it): its owners' matrices or, while it has none, those of the
    // owner it last had, the same rule applying up the chain. The chain ends where an object never
    // had an owner, where the last one is gone, or where it would come back to an object passed.
    geom::Matrix lastOwnersMatrix() const;
    geom::ColorTransform concatenatedColorTransform() const;

    // The object whose shape clips this one; it is not drawn itself while it serves as a mask.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    bool isMask() const { return maskUsers_ > 0; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode blendMode);
    const std::vector<filters::BitmapFilter>& filters() const { return filters_; }
    void setFilters(std::vector<filters::BitmapFilter> filters);
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool cacheAsBitmap);

    // The container holding this object; null when it has none (button states have none either).
    std::shared_ptr<DisplayObjectContainer> parent() const;
    // The stage this object is on, or null.
    std::shared_ptr<Stage> stage() const { return stage_.lock(); }

    geom::Point localToGlobal(geom::Point point) const;
    geom::Point globalToLocal(geom::Point point) const;
    // The bounds of this object and what it shows, in the coordinates of `targetCoordinateSpace`.
    geom::Rectangle getBounds(const DisplayObject& targetCoordinateSpace) const;
    // The same, mapped from this object's coordinates by `matrix`.
    geom::Rectangle boundsThrough(const geom::Matrix& matrix) const;
    // The bounds of this object's own content alone (no children), mapped by `matrix`.
    geom::Rectangle contentBoundsThrough(const geom::Matrix& matrix) const;

    // Whether a point (in this object's coordinates) lies on its own drawing or picture.
    virtual bool hitTestContent(geom::Point localPoint) const;
    // Whether a point lies on this object's content or on that of a visible object it shows.
    bool hitTestShape(geom::Point localPoint) const;

    // What the renderer draws above this object's own content, bottom first: a container's children,
    // a button's shown state.
    virtual std::span<const std::shared_ptr<DisplayObject>> displayedChildren() const { return {}; }
    // The vector drawing this object shows, if any.
    virtual const Graphics* contentGraphics() const { return nullptr; }

    // Whether anything that shows here changed since markRendered(): the properties above, the
    // content, and everything below.
    bool changedSinceRender() const;
    // Whether this object's own properties or content changed since markRendered(), not counting
    // what it shows below it.
    bool changedItselfSinceRender() const { return changed_ || contentChangedSinceRender(); }
    void markRendered();

    // Whether this object or one it shows was marked changed since its marks were last cleared: by its
    // properties, its child list or its drawing. A change that is only counted (bitmap pixels, a bitmap
    // fill, a caret's blink, a mask outside the tree) is marked once markContentChanged() is called.
    // A marked object is also marked in the object that shows it, up to the root.
    bool changeMarkedBelow() const { return changeMarkedBelow_; }
    // Counts the times this object became marked. While it stays the same from one look to the next,
    // and the marks are cleared only right after each drawing, nothing here or below changed between.
    std::uint64_t markCount() const { return markCount_; }
    // Whether a change was marked, since the marks were last cleared, in what this object's own layer
    // image shows: anything but the object's own placement and colours (x, y, scale, rotation, matrix,
    // alpha, colour transform), so its drawing, filters, blend mode, mask, visibility, child list, owner,
    // and any change of an object it shows, its placement included.
    bool drawingMarkedBelow() const { return drawingMarkedBelow_; }
    // Counts the times this object became marked so. While it stays the same from one look to the next,
    // and the marks are cleared only right after each drawing, the object's layer image (drawn at its
    // matrix, before its colour transform) is what it was, wherever the object moved or however its
    // colours changed.
    std::uint64_t drawingMarkCount() const { return drawingMarkCount_; }
    // The objects shown here that were marked since the marks were cleared, each at least once; some
    // may have been removed since, or gone.
    const std::vector<std::weak_ptr<DisplayObject>>& markedChildren() const { return markedChildren_; }
    // Marks a change of this object's content or mask made elsewhere (its drawing, or a counted change
    // found by ownContentChangedSinceRender()), so that markChangesRendered() reaches it.
    void markContentChanged() { markChangeBelow(MarkedChange::Drawing); }
    // Whether this object's own drawing, picture or text changed since markRendered(), counted changes
    // (bitmap pixels, a bitmap fill, a caret's blink) included.
    bool ownContentChangedSinceRender() const { return contentChangedSinceRender(); }
    // markRendered() along the marked objects only: counted changes elsewhere stay counted.
    void markChangesRendered();

    // Where this object stands in its tree: its index among what its owner shows, and so on up to
    // the root, root first. Paths in lexicographic order are objects in tree order.
    std::vector<std::size_t> treePath() const;

    // One frame step: advance clips, from this object down, in child order.
    virtual void _enterFrame(int deltaMilliseconds);
    // Stops every movie clip from this object down.
    virtual void _stopAllMovieClips();

protected:
    DisplayObject() = default;

    // The second construction step; an override calls its base first.
    virtual void _initialize() {}
    // The bounds of this object's own drawing or picture, in its coordinates.
    virtual geom::Rectangle contentBounds() const { return {}; }
    virtual bool contentChangedSinceRender() const { return false; }
    virtual void markContentRendered() {}
    // Marks a change of what this object shows (anything but its own placement and colours).
    void markChanged() {
        changed_ = true;
        markChangeBelow(MarkedChange::Drawing);
    }

    std::vector<std::shared_ptr<events::EventDispatcher>> propagationPath(const events::Event& event) const override;
    // Frame-event listeners are known to the stage the object is on.
    void firstListenerAdded(const std::string& type) override;
    void lastListenerRemoved(const std::string& type) override;

    // Links a shown object below this one (a child, a button state) or unlinks it with null.
    static void setOwner(DisplayObject& object, const std::shared_ptr<DisplayObject>& owner);
    // Sets the stage of this object and everything it shows, moving their frame-event listeners
    // from the stage they were on to the new one.
    void setStageBelow(const std::shared_ptr<Stage>& stage);
    // This object and everything it shows, top-down, for broadcasting an event to them.
    void collectSubtree(std::vector<std::shared_ptr<DisplayObject>>& objects);
    void dispatchToSubtree(const char* type);

    std::weak_ptr<Stage> stage_;

private:
    friend class DisplayObjectContainer;
    friend class SimpleButton;

    // What a marked change touches: only the object's own placement and colours, which its layer image
    // does not hold, or what that image shows.
    enum class MarkedChange { Placement, Drawing };

    void rebuildLinearPart();
    void markPlacementChanged() {
        changed_ = true;
        markChangeBelow(MarkedChange::Placement);
    }
    void markChangeBelow(MarkedChange change);
    void noteMarkedChild(DisplayObject& child);
    void pruneMarkedChildren();
    // Enters or withdraws this object's frame-event listeners at a stage.
    void joinFrameEvents(Stage& stage);
    void leaveFrameEvents(Stage& stage);
    // A copy of displayedChildren(), for walks whose steps may add or remove children.
    std::vector<std::shared_ptr<DisplayObject>> displayedChildrenSnapshot() const;

    geom::Matrix matrix_;
    double scaleX_ = 1;
    double scaleY_ = 1;
    double rotation_ = 0;
    geom::ColorTransform colorTransform_;
    bool visible_ = true;
    std::string name_;
    std::shared_ptr<DisplayObject> mask_;
    int maskUsers_ = 0;
    BlendMode blendMode_;
    std::vector<filters::BitmapFilter> filters_;
    bool cacheAsBitmap_ = false;
    std::weak_ptr<DisplayObject> owner_;
    // The owner this object had before it was unlinked; empty while it has one.
    std::weak_ptr<DisplayObject> formerOwner_;
    bool changed_ = true;
    bool changeMarkedBelow_ = true;
    std::uint64_t markCount_ = 0;
    bool drawingMarkedBelow_ = true;
    std::uint64_t drawingMarkCount_ = 0;
    std::vector<std::weak_ptr<DisplayObject>> markedChildren_;
};

}  // namespace view::display
