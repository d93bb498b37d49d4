#include "kit/view/render/DamageTracker.h"

#include <algorithm>
#include <unordered_map>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/DrawingRules.h"
#include "kit/view/render/LayerBounds.h"
#include "kit/view/render/PaintedBounds.h"
#include "kit/view/render/Scale9Grid.h"
#include "kit/view/text/TextField.h"

namespace view::render {

namespace {

bool isDrawn(const display::DisplayObject& object) {
    return object.visible() && !object.isMask();
}

std::optional<Scale9Grid> gridOf(const display::DisplayObject& object) {
    const auto* sprite = dynamic_cast<const display::Sprite*>(&object);
    return sprite ? Scale9Grid::of(*sprite) : std::nullopt;
}

// Objects whose parts reach each other's pixels are compared as a whole.
bool drawnAsWhole(const display::DisplayObject& object) {
    return object.mask() || needsLayer(object) || gridOf(object);
}

// Where the walker places a mask, in the root's coordinates: a mask that left the display list moves
// with the parent it last had.
geom::Matrix maskPlace(const display::DisplayObject& mask) {
    return mask.matrix().concatenated(mask.lastOwnersMatrix());
}

bool maskMoved(const DrawnObject& record, const display::DisplayObject& object) {
    const auto& mask = object.mask();
    if (!mask) return record.maskPlace.has_value();
    return !record.maskPlace || *record.maskPlace != maskPlace(*mask) || mask->changedSinceRender();
}

// Mask shapes are drawn from their drawings later, perhaps on several threads at once; the drawings
// are made here, on one.
void prepareDrawings(const display::DisplayObject& object) {
    if (const display::Graphics* graphics = object.contentGraphics()) graphics->drawing();
    for (const auto& child : object.displayedChildren()) prepareDrawings(*child);
}

PixelRectangle grown(const PixelRectangle& area, const FilterMargins& margins) {
    if (isEmpty(area)) return area;
    return {area.x - margins.left, area.y - margins.top, area.width + margins.left + margins.right,
            area.height + margins.top + margins.bottom};
}

FilterMargins added(const FilterMargins& first, const FilterMargins& second) {
    return {first.left + second.left, first.top + second.top, first.right + second.right, first.bottom + second.bottom};
}

// Adds a layer's margins to the spread for the objects recorded inside it.
class SpreadScope {
public:
    SpreadScope(FilterMargins& spread, const FilterMargins& margins) : spread_(spread), outer_(spread) {
        spread_ = added(spread_, margins);
    }
    ~SpreadScope() { spread_ = outer_; }
    SpreadScope(const SpreadScope&) = delete;
    SpreadScope& operator=(const SpreadScope&) = delete;

private:
    FilterMargins& spread_;
    FilterMargins outer_;
};

PixelRectangle contentPixels(const display::DisplayObject& object, const RenderState& state) {
    PixelRectangle area;
    if (const display::Graphics* graphics = object.contentGraphics()) {
        area = united(area, paintedPixels(*graphics, state.matrix));
    }
    if (const auto* bitmap = dynamic_cast<const display::Bitmap*>(&object); bitmap && bitmap->bitmapData()) {
        const display::BitmapData& data = *bitmap->bitmapData();
        const geom::Rectangle box{0, 0, double(data.width()), double(data.height())};
        area = united(area, paintedPixels(box, snapped(state.matrix, bitmap->pixelSnapping())));
    }
    if (const auto* field = dynamic_cast<const text::TextField*>(&object)) {
        area = united(area, paintedPixels({0, 0, field->boxWidth(), field->boxHeight()}, state.matrix));
    }
    return area;
}

bool isEditableText(const display::DisplayObject& object) {
    const auto* field = dynamic_cast<const text::TextField*>(&object);
    return field && field->type() == text::TextFieldType::INPUT;
}

// Objects that may change without being marked: their content's changes are counted, or they are
// clipped by a mask, which moves with its own parents.
bool changesUnmarked(const display::DisplayObject& object) {
    if (object.mask()) return true;
    if (const display::Graphics* graphics = object.contentGraphics(); graphics && graphics->hasBitmapFills())
        return true;
    if (const auto* bitmap = dynamic_cast<const display::Bitmap*>(&object)) return bitmap->bitmapData() != nullptr;
    return dynamic_cast<const text::TextField*>(&object) != nullptr;
}

void markCountedChangesBelow(display::DisplayObject& object);

// Marks what changed unmarked in an object and its mask, so that it is marked rendered once drawn. A
// counted change is one of the object's drawing also when the object was marked already, for a move or a
// colour change: its kept layer image is then out of date.
void markCountedChanges(display::DisplayObject& object) {
    const auto& mask = object.mask();
    const bool maskChanged = mask && mask->changedSinceRender();
    const bool contentChanged = maskChanged || object.ownContentChangedSinceRender();
    if (contentChanged || (!object.changeMarkedBelow() && object.changedItselfSinceRender()))
        object.markContentChanged();
    if (maskChanged) markCountedChangesBelow(*mask);
}

void markCountedChangesBelow(display::DisplayObject& object) {
    markCountedChanges(object);
    for (const auto& child : object.displayedChildren()) markCountedChangesBelow(*child);
}

// Whether something watched in a record's objects changed, following the watched records only.
bool watchedChanged(const DrawnObject& record, const display::DisplayObject& object) {
    if (object.changedItselfSinceRender() || maskMoved(record, object)) return true;
    const auto children = object.displayedChildren();
    return std::ranges::any_of(record.watchedChildren, [&](std::size_t index) {
        const DrawnObject& child = record.children[index];
        if (index >= children.size() || children[index].get() != child.object) return true;
        return children[index]->changeMarkedBelow() || watchedChanged(child, *children[index]);
    });
}

bool reachesEdge(const PixelRectangle& inner, const PixelRectangle& outer) {
    if (isEmpty(inner)) return false;
    return inner.x <= outer.x || inner.y <= outer.y || inner.x + inner.width >= outer.x + outer.width ||
           inner.y + inner.height >= outer.y + outer.height;
}

// The record's union of its own and its children's footprints, and what it learns from its children.
void summarize(DrawnObject& record, const display::DisplayObject& object) {
    record.footprint = record.own;
    record.holdsEditableText = isEditableText(object);
    record.holdsLayers = needsLayer(object);
    record.watched = changesUnmarked(object);
    record.watchedChildren.clear();
    for (std::size_t index = 0; index < record.children.size(); ++index) {
        const DrawnObject& child = record.children[index];
        record.footprint = united(record.footprint, child.footprint);
        record.holdsEditableText = record.holdsEditableText || child.holdsEditableText;
        record.holdsLayers = record.holdsLayers || child.holdsLayers;
        if (child.watched) record.watchedChildren.push_back(index);
    }
    record.watched = record.watched || !record.watchedChildren.empty();
}

void indexChildren(DrawnObject& record) {
    record.childIndices.clear();
    record.childIndices.reserve(record.children.size());
    for (std::size_t index = 0; index < record.children.size(); ++index)
        record.childIndices.emplace_back(record.children[index].object, index);
    std::ranges::sort(record.childIndices);
}

// Where the record keeps a child, if it keeps one.
std::optional<std::size_t> childIndexOf(const DrawnObject& record, const display::DisplayObject* child) {
    const auto found =
        std::ranges::lower_bound(record.childIndices, child, {}, [](const auto& entry) { return entry.first; });
    if (found == record.childIndices.end() || found->first != child) return std::nullopt;
    return found->second;
}

// The children to compare when the child list stands: those marked and those watched, in order.
std::vector<std::size_t> changedChildren(const DrawnObject& record, const display::DisplayObject& object) {
    std::vector<std::size_t> indices = record.watchedChildren;
    for (const auto& marked : object.markedChildren()) {
        const auto child = marked.lock();
        if (!child || !child->changeMarkedBelow()) continue;
        if (const std::optional<std::size_t> index = childIndexOf(record, child.get())) indices.push_back(*index);
    }
    std::ranges::sort(indices);
    // Iterators rather than the range form: clang 14, which builds the fuzzers, cannot take the latter.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

}  // namespace

void DamageTracker::update(display::DisplayObject& root, const FrameSetup& setup, DamageRegion& damage) {
    damage_ = &damage;
    filterSpace_ = {setup.rootMatrix};
    TransformStack stack({setup.rootMatrix, {}});
    if (setup_ != setup || root_.object != &root) {
        damage.add({0, 0, setup.width, setup.height});
        record(root_, root, stack);
    } else {
        compare(root_, root, stack);
    }
    setup_ = setup;
    damage_ = nullptr;
}

void DamageTracker::compare(DrawnObject& record, display::DisplayObject& object, TransformStack& stack) {
    // The place the object is compared in is the one it had: whatever moved above it was recorded afresh.
    if (record.object == &object && (isDrawn(object) || isEmpty(record.footprint)) && !object.changeMarkedBelow() &&
        !(record.watched && watchedChanged(record, object))) {
        return;
    }
    const PixelRectangle before = record.footprint;
    if (record.object != &object || !isDrawn(object)) {
        this->record(record, object, stack);
        damage(before);
        damage(record.footprint);
        return;
    }
    TransformStack::Scope scope(stack, object.matrix(), object.colorTransform());
    if (object.changedItselfSinceRender() || stack.top() != record.state || maskMoved(record, object) ||
        drawnAsWhole(object) || hidesEverything(stack.top().colorTransform)) {
        recordEntered(record, object, stack);
        damage(before);
        damage(record.footprint);
        return;
    }
    compareChildren(record, object, stack);
}

void DamageTracker::compareChildren(DrawnObject& record, display::DisplayObject& object, TransformStack& stack) {
    if (!compareChangedChildren(record, object, stack)) compareAllChildren(record, object, stack);
}

// A container whose own properties stand has the child list it had, so only the children marked or
// watched may have changed; the record's summary is redone only when one of theirs changed.
bool DamageTracker::compareChangedChildren(DrawnObject& record, const display::DisplayObject& object,
                                           TransformStack& stack) {
    const auto children = object.displayedChildren();
    if (children.size() != record.children.size()) return false;
    const std::vector<std::size_t> indices = changedChildren(record, object);
    const bool sameChildren = std::ranges::all_of(
        indices, [&](std::size_t index) { return children[index].get() == record.children[index].object; });
    if (!sameChildren) return false;
    bool summaryChanged = false;
    for (const std::size_t index : indices) {
        DrawnObject& child = record.children[index];
        const PixelRectangle footprint = child.footprint;
        const bool holdsEditableText = child.holdsEditableText;
        const bool holdsLayers = child.holdsLayers;
        const bool watched = child.watched;
        compare(child, *children[index], stack);
        if (holdsEditableText != child.holdsEditableText || holdsLayers != child.holdsLayers ||
            watched != child.watched) {
            summaryChanged = true;
        }
        if (footprint == child.footprint) continue;
        // A footprint that set none of the union's edges leaves the others' union as it was.
        if (reachesEdge(footprint, record.footprint)) summaryChanged = true;
        record.footprint = united(record.footprint, child.footprint);
    }
    if (summaryChanged) summarize(record, object);
    return true;
}

void DamageTracker::compareAllChildren(DrawnObject& record, const display::DisplayObject& object,
                                       TransformStack& stack) {
    const auto children = object.displayedChildren();
    std::unordered_map<const display::DisplayObject*, std::size_t> formerIndex;
    for (std::size_t index = 0; index < record.children.size(); ++index)
        formerIndex[record.children[index].object] = index;
    std::vector<bool> kept(record.children.size());
    std::vector<DrawnObject> current;
    current.reserve(children.size());
    bool reordered = false;
    std::size_t lastFormerIndex = 0;
    for (const auto& child : children) {
        const auto found = formerIndex.find(child.get());
        if (found == formerIndex.end() || kept[found->second]) {
            DrawnObject added;
            this->record(added, *child, stack);
            damage(added.footprint);
            current.push_back(std::move(added));
            continue;
        }
        reordered = reordered || (found->second < lastFormerIndex);
        lastFormerIndex = found->second;
        kept[found->second] = true;
        current.push_back(std::move(record.children[found->second]));
        compare(current.back(), *child, stack);
    }
    for (std::size_t index = 0; index < kept.size(); ++index) {
        if (!kept[index]) damage(record.children[index].footprint);
    }
    if (reordered) {
        for (const DrawnObject& child : current) damage(child.footprint);
    }
    record.children = std::move(current);
    summarize(record, object);
    indexChildren(record);
}

void DamageTracker::record(DrawnObject& record, display::DisplayObject& object, TransformStack& stack) {
    if (!isDrawn(object)) {
        record = DrawnObject{};
        record.object = &object;
        return;
    }
    TransformStack::Scope scope(stack, object.matrix(), object.colorTransform());
    recordEntered(record, object, stack);
}

// Mirrors the walker's steps, so a record says where the walker paints the object.
void DamageTracker::recordEntered(DrawnObject& record, display::DisplayObject& object, TransformStack& stack) {
    record = DrawnObject{};
    record.object = &object;
    record.state = stack.top();
    if (hidesEverything(stack.top().colorTransform)) return;
    markCountedChanges(object);
    if (const auto& mask = object.mask()) {
        record.maskPlace = maskPlace(*mask);
        prepareDrawings(*mask);
    }
    if (!needsLayer(object)) {
        recordContent(record, object, stack);
        return;
    }
    // What the layer holds is spread by its filters; objects inside it are drawn wherever their pixels
    // may land once spread.
    const SpreadScope spread(spread_, filterMargins(object.filters(), filterSpace_));
    {
        TransformStack::LayerScope inside(stack);
        recordContent(record, object, stack);
    }
    // The layer may paint all of its image (a colour transform or matrix that adds alpha does): its
    // content bounds with a pixel of antialiasing, as the renderer sizes it.
    const geom::Rectangle content = layerContentBounds(object, record.state.matrix, filterSpace_);
    record.footprint = united(record.footprint, grown(pixelsAround(content), spread_));
}

void DamageTracker::recordContent(DrawnObject& record, const display::DisplayObject& object, TransformStack& stack) {
    const RenderState& state = stack.top();
    record.own = grown(contentPixels(object, state), spread_);
    if (const std::optional<Scale9Grid> grid = gridOf(object)) {
        display::Graphics ownMapped;
        grid->map(*object.contentGraphics(), {}, ownMapped);
        record.own = united(record.own, grown(paintedPixels(ownMapped, state.matrix), spread_));
        for (const auto& child : object.displayedChildren()) {
            if (!Scale9Grid::stretches(*child)) continue;
            display::Graphics mapped;
            grid->map(*child->contentGraphics(), child->matrix(), mapped);
            record.own = united(record.own, grown(paintedPixels(mapped, state.matrix), spread_));
        }
    }
    const auto children = object.displayedChildren();
    record.children.resize(children.size());
    for (std::size_t index = 0; index < children.size(); ++index)
        this->record(record.children[index], *children[index], stack);
    summarize(record, object);
    indexChildren(record);
}

}  // namespace view::render
