/*
 * Each object keeps its placement as a matrix plus the scale and rotation it was built from, and a
 * weak link to its owner. The link is climbed for the concatenated matrix, the colour transform
 * and the event path. Changes travel up through markChangeBelow and noteMarkedChild, each owner
 * listing its marked children. markChangesRendered then revisits only those branches, while
 * markRendered clears the whole subtree. setStageBelow passes stage membership down and moves the
 * object's frame-event listeners between stages' frame-event registries.
 */
#include "kit/view/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "kit/view/display/DisplayObjectContainer.h"
#include "kit/view/display/Stage.h"

namespace view::display {

namespace {

// The marked-children list of an object is left alone below this size.
constexpr std::size_t MARKED_CHILDREN_BEFORE_PRUNING = 64;

// Events sent to each listening object by itself, without capture or bubbling.
bool isBroadcast(std::string_view type) {
    // Events of these types are delivered to each object directly, so propagationPath gives them
    // no owners.
    return type == events::Event::ENTER_FRAME || type == events::Event::FRAME_CONSTRUCTED ||
           type == events::Event::EXIT_FRAME || type == events::Event::ACTIVATE || type == events::Event::DEACTIVATE ||
           type == events::Event::RENDER;
}

// Cosine and sine of an angle in degrees, exact at the quarter turns.
std::pair<double, double> cosineAndSine(double degrees) {
    // Exact values at the quarter turns keep a 90-degree rotation free of the tiny cos(pi / 2)
    // residue of about 6e-17.
    if (degrees == 0) return {1, 0};
    if (degrees == 90) return {0, 1};
    if (degrees == 180 || degrees == -180) return {-1, 0};
    if (degrees == -90) return {0, -1};
    const double radians = degrees * std::numbers::pi / 180;
    return {std::cos(radians), std::sin(radians)};
}

}  // namespace

DisplayObject::~DisplayObject() {
    // Undoes the count setMask raised on the mask.
    if (mask_) --mask_->maskUsers_;
    // Drops this object from the frame-event registries of a stage that still exists.
    if (const auto onStage = stage_.lock()) leaveFrameEvents(*onStage);
}

void DisplayObject::setX(double x) {
    // An unchanged value marks nothing.
    if (matrix_.tx == x) return;
    matrix_.tx = x;
    markPlacementChanged();
}

void DisplayObject::setY(double y) {
    if (matrix_.ty == y) return;
    matrix_.ty = y;
    markPlacementChanged();
}

void DisplayObject::setScaleX(double scaleX) {
    // Scale setters do not return early; rebuildLinearPart marks the placement changed every time.
    scaleX_ = scaleX;
    rebuildLinearPart();
}

void DisplayObject::setScaleY(double scaleY) {
    scaleY_ = scaleY;
    rebuildLinearPart();
}

void DisplayObject::setRotation(double degrees) {
    // fmod keeps the sign, so the result ends within -180 to 180: 370 gives 10 and -190 gives 170.
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    rotation_ = degrees;
    rebuildLinearPart();
}

void DisplayObject::rebuildLinearPart() {
    const auto [cosine, sine] = cosineAndSine(rotation_);
    // The first column carries the x axis scaled by scaleX, the second the y axis by scaleY;
    // translation is left alone.
    matrix_.a = cosine * scaleX_;
    matrix_.b = sine * scaleX_;
    matrix_.c = -sine * scaleY_;
    matrix_.d = cosine * scaleY_;
    markPlacementChanged();
}

void DisplayObject::setMatrix(const geom::Matrix& matrix) {
    if (matrix_ == matrix) return;
    matrix_ = matrix;
    // Scales come back as the lengths of the two columns, and a mirroring matrix (negative
    // determinant) puts the sign on scaleY: a = 2, b = 0, c = 0, d = -3 gives scaleX 2, scaleY -3,
    // rotation 0.
    scaleX_ = std::hypot(matrix.a, matrix.b);
    scaleY_ = std::hypot(matrix.c, matrix.d);
    if (matrix.a * matrix.d - matrix.b * matrix.c < 0) scaleY_ = -scaleY_;
    // A zero first column has no direction, so rotation is taken as 0; otherwise rotation follows
    // the x axis alone.
    rotation_ = (matrix.a == 0 && matrix.b == 0) ? 0 : std::atan2(matrix.b, matrix.a) * 180 / std::numbers::pi;
    markPlacementChanged();
}

double DisplayObject::width() const {
    // Bounds of the content and children through this object's own matrix, that is, in its owner's
    // space.
    return boundsThrough(matrix_).width;
}

void DisplayObject::setWidth(double width) {
    // Natural width leaves out this object's matrix: natural 50 with setWidth(100) gives scaleX 2.
    // A zero natural width leaves the scale as it is.
    const double natural = boundsThrough({}).width;
    if (natural != 0) setScaleX(width / natural);
}

double DisplayObject::height() const {
    return boundsThrough(matrix_).height;
}

void DisplayObject::setHeight(double height) {
    const double natural = boundsThrough({}).height;
    if (natural != 0) setScaleY(height / natural);
}

double DisplayObject::alpha() const {
    return std::clamp(colorTransform_.alphaMultiplier, 0.0, 1.0);
}

void DisplayObject::setAlpha(double alpha) {
    alpha = alpha >= 0 ? std::min(alpha, 1.0) : 0.0;  // NaN reads as 0
    if (colorTransform_.alphaMultiplier == alpha) return;
    colorTransform_.alphaMultiplier = alpha;
    markPlacementChanged();
}

void DisplayObject::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    // Visibility marks the object changed rather than its placement.
    markChanged();
}

void DisplayObject::setName(std::string name) {
    name_ = std::move(name);
}

geom::Transform DisplayObject::transform() {
    return geom::Transform(weak_from_this());
}

void DisplayObject::setTransform(const geom::Transform& transform) {
    // Matrix first, then colour transform; each setter does nothing when its value is unchanged.
    setMatrix(transform.matrix());
    setColorTransform(transform.colorTransform());
}

void DisplayObject::setColorTransform(const geom::ColorTransform& colorTransform) {
    if (colorTransform_ == colorTransform) return;
    colorTransform_ = colorTransform;
    markPlacementChanged();
}

geom::Matrix DisplayObject::concatenatedMatrix() const {
    geom::Matrix result = matrix_;
    // Folds in each owner's matrix from the nearest outward, which maps local points to the root's
    // space.
    for (auto owner = owner_.lock(); owner; owner = owner->owner_.lock()) result.concat(owner->matrix_);
    return result;
}

// Combines the owners' matrices, leaving out this object's own. Where an object has no owner it
// continues through the owner it was last removed from, so a removed object keeps the placement it
// last had.
geom::Matrix DisplayObject::lastOwnersMatrix() const {
    const auto lastOwnerOf = [](const DisplayObject& object) {
        std::shared_ptr<const DisplayObject> owner = object.owner_.lock();
        return owner ? owner : object.formerOwner_.lock();
    };
    // Whether `candidate` is among the first `count` objects of the walk up from this one.
    const auto passed = [&](const DisplayObject& candidate, std::size_t count) {
        std::shared_ptr<const DisplayObject> held;
        const DisplayObject* object = this;
        for (std::size_t index = 0; index < count && object; ++index, object = held.get()) {
            if (object == &candidate) return true;
            held = lastOwnerOf(*object);
        }
        return false;
    };
    geom::Matrix result;
    std::shared_ptr<const DisplayObject> held;
    // walked counts the objects visited so far, this one included, for passed to check the next
    // owner against.
    std::size_t walked = 1;
    // Owners alone never come back round: only past a former owner can the walk meet an object again.
    bool throughFormer = false;
    for (const DisplayObject* object = this;; object = held.get(), ++walked) {
        std::shared_ptr<const DisplayObject> owner = object->owner_.lock();
        if (!owner) {
            owner = object->formerOwner_.lock();
            // Cycle checks start only once a former owner has been followed, and each check walks
            // up to walked steps.
            throughFormer = throughFormer || owner;
        }
        // Stops before an owner already visited, so no matrix is folded in twice.
        if (!owner || (throughFormer && passed(*owner, walked))) break;
        result.concat(owner->matrix_);
        held = std::move(owner);
    }
    return result;
}

geom::ColorTransform DisplayObject::concatenatedColorTransform() const {
    geom::ColorTransform result = colorTransform_;
    for (auto owner = owner_.lock(); owner; owner = owner->owner_.lock()) {
        // Each owner's transform is applied over the result, outward from the nearest.
        result = owner->colorTransform_.concatenated(result);
    }
    return result;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask_ == mask) return;
    // An object starting or ceasing to serve as a mask is drawn differently.
    if (mask_) {
        --mask_->maskUsers_;
        mask_->markChanged();
    }
    mask_ = std::move(mask);
    if (mask_) {
        ++mask_->maskUsers_;
        mask_->markChanged();
    }
    // The object using the mask is marked as well as the masks themselves.
    markChanged();
}

void DisplayObject::setBlendMode(BlendMode blendMode) {
    if (blendMode_ == blendMode) return;
    blendMode_ = blendMode;
    markChanged();
}

void DisplayObject::setFilters(std::vector<filters::BitmapFilter> filters) {
    if (filters_ == filters) return;
    filters_ = std::move(filters);
    markChanged();
}

void DisplayObject::setCacheAsBitmap(bool cacheAsBitmap) {
    if (cacheAsBitmap_ == cacheAsBitmap) return;
    cacheAsBitmap_ = cacheAsBitmap;
    markChanged();
}

std::shared_ptr<DisplayObjectContainer> DisplayObject::parent() const {
    // An owner that is not a container gives a null parent.
    return std::dynamic_pointer_cast<DisplayObjectContainer>(owner_.lock());
}

geom::Point DisplayObject::localToGlobal(geom::Point point) const {
    return concatenatedMatrix().transformPoint(point);
}

geom::Point DisplayObject::globalToLocal(geom::Point point) const {
    return concatenatedMatrix().inverted().transformPoint(point);
}

geom::Rectangle DisplayObject::getBounds(const DisplayObject& targetCoordinateSpace) const {
    // Maps to global space through this object's matrices, then into the target's space through
    // the inverse of the target's.
    return boundsThrough(concatenatedMatrix().concatenated(targetCoordinateSpace.concatenatedMatrix().inverted()));
}

geom::Rectangle DisplayObject::contentBoundsThrough(const geom::Matrix& matrix) const {
    const geom::Rectangle content = contentBounds();
    // An empty content rectangle gives an empty result instead of being transformed.
    return content.isEmpty() ? geom::Rectangle{} : matrix.transformRectangle(content);
}

geom::Rectangle DisplayObject::boundsThrough(const geom::Matrix& matrix) const {
    geom::Rectangle result = contentBoundsThrough(matrix);
    for (const auto& child : displayedChildren()) {
        // Each child goes through its own matrix and then the given one; unlike hitTestShape,
        // invisible children are counted.
        result = result.united(child->boundsThrough(child->matrix_.concatenated(matrix)));
    }
    return result;
}

bool DisplayObject::hitTestContent(geom::Point) const {
    // A plain display object has no content of its own to hit.
    return false;
}

bool DisplayObject::hitTestShape(geom::Point localPoint) const {
    if (hitTestContent(localPoint)) return true;
    return std::ranges::any_of(displayedChildren(), [&](const auto& child) {
        // The point enters each child's space through the inverse of the child's matrix; invisible
        // children are skipped.
        return child->visible_ && child->hitTestShape(child->matrix_.inverted().transformPoint(localPoint));
    });
}

bool DisplayObject::changedSinceRender() const {
    if (changed_ || contentChangedSinceRender()) return true;
    // A mask with no owner is reached only from here in this walk, so its changes count as this
    // object's.
    if (mask_ && mask_->owner_.expired() && mask_->changedSinceRender()) return true;
    return std::ranges::any_of(displayedChildren(), [](const auto& child) { return child->changedSinceRender(); });
}

void DisplayObject::markRendered() {
    changed_ = false;
    changeMarkedBelow_ = false;
    drawingMarkedBelow_ = false;
    markedChildren_.clear();
    markContentRendered();
    if (mask_ && mask_->owner_.expired()) mask_->markRendered();
    for (const auto& child : displayedChildren()) child->markRendered();
}

void DisplayObject::markChangesRendered() {
    changed_ = false;
    changeMarkedBelow_ = false;
    drawingMarkedBelow_ = false;
    markContentRendered();
    if (mask_ && mask_->owner_.expired()) mask_->markRendered();
    // Clearing after the move leaves the list in a known empty state.
    const std::vector<std::weak_ptr<DisplayObject>> marked = std::move(markedChildren_);
    markedChildren_.clear();
    for (const auto& weakChild : marked) {
        const auto child = weakChild.lock();
        // Only children still marked and still owned by this object are visited. A child listed
        // twice is handled on its first visit, which clears its mark.
        if (child && child->changeMarkedBelow_ && child->owner_.lock().get() == this) child->markChangesRendered();
    }
}

// A marked object is listed with the object showing it, which is marked in turn; for that object any
// change of what it shows is one of its drawing. An object already marked for its placement still counts
// a later change of its drawing.
void DisplayObject::markChangeBelow(MarkedChange change) {
    // drawingMarkCount_ grows once per unset-to-set change of drawingMarkedBelow_, not once per
    // call.
    if (change == MarkedChange::Drawing && !drawingMarkedBelow_) {
        drawingMarkedBelow_ = true;
        ++drawingMarkCount_;
    }
    // A marked object already marked its owners, so the climb stops here.
    if (changeMarkedBelow_) return;
    changeMarkedBelow_ = true;
    ++markCount_;
    // The owner lists this object and marks itself for drawing, which climbs further.
    if (const auto owner = owner_.lock()) owner->noteMarkedChild(*this);
}

void DisplayObject::noteMarkedChild(DisplayObject& child) {
    // Prunes only once the list holds at least 64 entries and the next push would reallocate.
    // erase_if keeps the capacity, so later pushes fill the freed room.
    if (markedChildren_.size() >= MARKED_CHILDREN_BEFORE_PRUNING &&
        markedChildren_.size() == markedChildren_.capacity()) {
        pruneMarkedChildren();
    }
    markedChildren_.push_back(child.weak_from_this());
    markChangeBelow(MarkedChange::Drawing);
}

// A tree that is never drawn never clears its marks, while its children may come and go: entries for
// children that are gone or shown elsewhere are dropped before the list grows, so it stays within
// about twice the children this object shows.
void DisplayObject::pruneMarkedChildren() {
    std::erase_if(markedChildren_, [this](const std::weak_ptr<DisplayObject>& weakChild) {
        const auto child = weakChild.lock();
        // Drops entries whose child is gone or now shown by another owner.
        return !child || child->owner_.lock().get() != this;
    });
}

// The copy keeps iteration steady while the calls add or remove children.
std::vector<std::shared_ptr<DisplayObject>> DisplayObject::displayedChildrenSnapshot() const {
    const auto children = displayedChildren();
    return {children.begin(), children.end()};
}

void DisplayObject::_enterFrame(int deltaMilliseconds) {
    for (const auto& child : displayedChildrenSnapshot()) child->_enterFrame(deltaMilliseconds);
}

void DisplayObject::_stopAllMovieClips() {
    for (const auto& child : displayedChildrenSnapshot()) child->_stopAllMovieClips();
}

std::vector<std::shared_ptr<events::EventDispatcher>> DisplayObject::propagationPath(const events::Event& event) const {
    std::vector<std::shared_ptr<events::EventDispatcher>> path;
    if (isBroadcast(event.type())) return path;
    // The nearest owner comes first.
    for (auto owner = owner_.lock(); owner; owner = owner->owner_.lock()) path.push_back(owner);
    return path;
}

void DisplayObject::setOwner(DisplayObject& object, const std::shared_ptr<DisplayObject>& owner) {
    // formerOwner_ is kept only on removal and cleared when a new owner takes the object;
    // lastOwnersMatrix reads it.
    object.formerOwner_ = owner ? std::weak_ptr<DisplayObject>{} : object.owner_;
    object.owner_ = owner;
    // Adding and removing both mark the object changed for placement and drawing, and both counts
    // grow even when already marked.
    object.changed_ = true;
    object.changeMarkedBelow_ = true;
    ++object.markCount_;
    object.drawingMarkedBelow_ = true;
    ++object.drawingMarkCount_;
    // Only a new owner is told; the old owner's entry goes stale, and its pruning and
    // markChangesRendered skip it.
    if (owner) owner->noteMarkedChild(object);
}

void DisplayObject::setStageBelow(const std::shared_ptr<Stage>& stage) {
    const std::shared_ptr<Stage> previous = stage_.lock();
    // Registrations move only when the stage differs, but the walk still reaches every child.
    if (previous != stage) {
        if (previous) leaveFrameEvents(*previous);
        stage_ = stage;
        if (stage) joinFrameEvents(*stage);
    }
    for (const auto& child : displayedChildren()) child->setStageBelow(stage);
}

void DisplayObject::joinFrameEvents(Stage& stage) {
    for (const char* type : FrameEventListeners::TYPES) {
        // Only types with a listener join; leaveFrameEvents removes every type regardless.
        if (hasEventListener(type)) stage.frameEventListeners().add(type, *this);
    }
}

void DisplayObject::leaveFrameEvents(Stage& stage) {
    for (const char* type : FrameEventListeners::TYPES) stage.frameEventListeners().remove(type, *this);
}

void DisplayObject::firstListenerAdded(const std::string& type) {
    if (!FrameEventListeners::isFrameEvent(type)) return;
    // Off the stage nothing registers; joinFrameEvents adds the type when the object reaches a
    // stage.
    if (const auto onStage = stage()) onStage->frameEventListeners().add(type, *this);
}

void DisplayObject::lastListenerRemoved(const std::string& type) {
    if (!FrameEventListeners::isFrameEvent(type)) return;
    if (const auto onStage = stage()) onStage->frameEventListeners().remove(type, *this);
}

std::vector<std::size_t> DisplayObject::treePath() const {
    std::vector<std::size_t> path;
    const DisplayObject* object = this;
    // Records the object's index among each owner's displayed children, and the reverse puts the
    // outermost first.
    for (auto owner = owner_.lock(); owner; object = owner.get(), owner = owner->owner_.lock()) {
        const auto shown = owner->displayedChildren();
        const auto found = std::ranges::find_if(shown, [object](const auto& child) { return child.get() == object; });
        // An object not among its owner's displayed children gets an index equal to that owner's
        // child count.
        path.push_back(static_cast<std::size_t>(found - shown.begin()));
    }
    std::ranges::reverse(path);
    return path;
}

void DisplayObject::collectSubtree(std::vector<std::shared_ptr<DisplayObject>>& objects) {
    objects.push_back(shared_from_this());
    for (const auto& child : displayedChildren()) child->collectSubtree(objects);
}

void DisplayObject::dispatchToSubtree(const char* type) {
    std::vector<std::shared_ptr<DisplayObject>> objects;
    // The objects are gathered before any dispatch, so listeners that change the tree do not
    // change who receives the event.
    collectSubtree(objects);
    for (const auto& object : objects) object->dispatchEvent(events::Event(type));
}

}  // namespace view::display
