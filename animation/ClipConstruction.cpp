/*
 * Limits nesting and object counts for one clip through counters shared by its Level scopes. Each
 * Level raises depth_ for its lifetime, and the destruction of the outermost Level resets the
 * object count and both warn-once flags. takeObject spends the budget for the clip currently being
 * built.
 */
#include "animation/ClipConstruction.h"

#include <string>

#include "kit/core/utils/Log.h"

namespace anim {

namespace {

constexpr const char* LOG_CLASS_NAME = "anim.AnimTimeline";

}  // namespace

ClipConstruction::Level::Level(ClipConstruction& construction)
    : construction_(construction), withinLimit_(construction.depth_ < construction.nestingLimit_) {
    ++construction_.depth_;
    if (withinLimit_ || construction_.nestingWarned_) return;
    construction_.nestingWarned_ = true;
    core::utils::Log::warn(LOG_CLASS_NAME, "Clips nested deeper than " + std::to_string(construction_.nestingLimit_) +
                                               " levels are left empty");
}

ClipConstruction::Level::~Level() {
    // Only the outermost level ends the clip and resets the counters.
    if (--construction_.depth_ > 0) return;
    construction_.objectsCreated_ = 0;
    construction_.nestingWarned_ = false;
    construction_.budgetWarned_ = false;
}

bool ClipConstruction::takeObject() {
    // Once the budget is spent, nothing more is counted, so the count never exceeds objectBudget_.
    if (objectsCreated_ < objectBudget_) {
        ++objectsCreated_;
        return true;
    }
    if (!budgetWarned_) {
        budgetWarned_ = true;
        core::utils::Log::warn(LOG_CLASS_NAME, "A clip may create at most " + std::to_string(objectBudget_) +
                                                   " display objects; the rest are left out");
    }
    return false;
}

}  // namespace anim
