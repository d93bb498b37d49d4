/*
 * Gives the container objects their text and lookups, converts between local calendar fields,
 * epoch milliseconds and date text, and provides two walks over value graphs that may share
 * containers or contain themselves. hasBoundedText measures the written-out tree without building
 * it, and the text of every list and map element goes through it, so an element whose text would
 * not end or would grow too large is written as "...". dismantle breaks reference cycles by
 * emptying every container it can reach. A container kind missing from childrenOf, identityOf or
 * dismantle's branches is a leaf to that walk.
 */
#include "kit/core/Containers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

#include "kit/core/ClassRegistry.h"
#include "kit/core/Conversions.h"

namespace core {

namespace {

// The text of an element, or "..." when it has none of bounded size.
std::string elementText(const Value& value) {
    // Each element is checked on its own: a list holding itself writes "{...}", since its element
    // is the list, already on the walk's path.
    return hasBoundedText(value) ? core::toText(value) : "...";
}

// The values a container holds, in the order its text writes them; none for other values.
std::vector<Value> childrenOf(const Value& value) {
    // Order follows the text: record fields, map keys, and each ObjectMap key before its value; a
    // Date or other object yields none.
    std::vector<Value> children;
    if (value.isArray()) {
        children = *value.asArray();
    } else if (value.isRecord()) {
        for (const auto& field : value.asRecord()->fields()) children.push_back(field.second);
    } else if (auto list = value.objectAs<List>()) {
        children = list->items();
    } else if (auto strings = value.objectAs<StringMap>()) {
        for (const auto& entry : strings->entries()) children.push_back(entry.second);
    } else if (auto integers = value.objectAs<IntMap>()) {
        for (const auto& entry : integers->entries()) children.push_back(entry.second);
    } else if (auto objects = value.objectAs<ObjectMap>()) {
        for (const auto& entry : objects->entries()) {
            children.push_back(entry.first);
            children.push_back(entry.second);
        }
    } else if (auto enumValue = value.objectAs<EnumValue>()) {
        children = enumValue->arguments();
    }
    return children;
}

// Only arrays, records and objects have identity; null marks a leaf.
const void* identityOf(const Value& value) {
    if (value.isArray()) return value.asArray().get();
    if (value.isRecord()) return value.asRecord().get();
    if (value.isObject()) return value.asObject().get();
    return nullptr;
}

template <typename Entries, typename KeyText>
std::string mapText(const Entries& entries, KeyText keyText) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!first) text += ", ";
        first = false;
        text += keyText(key) + " => " + elementText(value);
    }
    return text + "}";
}

}  // namespace

std::string List::toText() const {
    std::string text = "{";
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (index > 0) text += ", ";
        text += elementText(items_[index]);
    }
    return text + "}";
}

Value StringMap::get(const std::string& key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? Value() : found->second;
}

std::string StringMap::toText() const {
    return mapText(entries_, [](const std::string& key) { return key; });
}

Value IntMap::get(std::int32_t key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? Value() : found->second;
}

std::string IntMap::toText() const {
    return mapText(entries_, [](std::int32_t key) { return std::to_string(key); });
}

void ObjectMap::set(const Value& key, Value value) {
    // A linear scan with Value's ==; an existing key keeps its place and only its value changes,
    // while a new key goes last.
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.first == key; });
    if (found != entries_.end()) {
        found->second = std::move(value);
    } else {
        entries_.emplace_back(key, std::move(value));
    }
}

Value ObjectMap::get(const Value& key) const {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.first == key; });
    return found == entries_.end() ? Value() : found->second;
}

bool ObjectMap::has(const Value& key) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.first == key; });
}

std::string ObjectMap::toText() const {
    return mapText(entries_, [](const Value& key) { return elementText(key); });
}

std::shared_ptr<Date> Date::fromLocal(int year, int month, int day, int hours, int minutes, int seconds) {
    std::tm fields{};
    // fromLocal(2020, 1, 2, ...) gives tm_year 120 and tm_mon 0; tm_isdst -1 lets mktime choose
    // daylight saving.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hours;
    fields.tm_min = minutes;
    fields.tm_sec = seconds;
    fields.tm_isdst = -1;
    const std::time_t epochSeconds = std::mktime(&fields);
    return fromTime(static_cast<double>(epochSeconds) * 1000.0);
}

std::string Date::toText() const {
    // time_t holds whole seconds; beyond what it and the calendar can carry there is no text.
    constexpr double limit = 8.64e15;  // 100 million days either side of 1970
    if (!std::isfinite(time_) || std::fabs(time_) > limit) return "Invalid Date";
    // floor keeps times before 1970 on the right second: -1500 ms becomes -2 s, not the -1 s that
    // truncation would give.
    const auto seconds = static_cast<std::time_t>(std::floor(time_ / 1000.0));
    std::tm fields{};
    if (!localtime_r(&seconds, &fields)) return "Invalid Date";
    char buffer[64];
    // %04d is only a minimum width; the limit above keeps the year within a few hundred thousand,
    // so the fields fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return buffer;
}

bool hasBoundedText(const Value& root) {
    if (!identityOf(root)) return true;
    // Depth-first without recursion: a container still on the path means a cycle; finished ones
    // remember the size and height of their written-out tree, so shared parts are walked once.
    struct Measure {
        // size counts every value the written-out tree holds, the container included; height
        // counts container levels. For [1, [2, 3]] the inner array ends at {3, 1} and the root at
        // {5, 2}.
        std::size_t size;
        int height;
    };
    struct Frame {
        Value value;
        std::vector<Value> children;
        std::size_t next = 0;
        Measure measure{1, 1};
    };
    std::unordered_map<const void*, Measure> finished;
    std::unordered_set<const void*> onPath;
    std::vector<Frame> path;
    auto enter = [&](const Value& value) {
        onPath.insert(identityOf(value));
        path.push_back(Frame{value, childrenOf(value)});
    };
    enter(root);
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.children.size()) {
            const Measure measure = frame.measure;
            const void* identity = identityOf(frame.value);
            onPath.erase(identity);
            finished.emplace(identity, measure);
            path.pop_back();
            // The root's totals were checked as each child folded in, so popping it means the text
            // is bounded.
            if (path.empty()) return true;
            Measure& parent = path.back().measure;
            parent.size += measure.size;
            parent.height = std::max(parent.height, measure.height + 1);
            if (parent.size > MAX_TEXT_VALUES || parent.height > MAX_TEXT_DEPTH) return false;
            continue;
        }
        // The child is copied out because enter may grow path and leave frame and its children
        // dangling; frame is fetched anew each pass for the same reason.
        const Value child = frame.children[frame.next++];
        const void* identity = identityOf(child);
        if (!identity) {
            if (++frame.measure.size > MAX_TEXT_VALUES) return false;
            continue;
        }
        // A child still on the path is one of its own ancestors, so the text would never end.
        if (onPath.contains(identity)) return false;
        // A shared container adds its measure again without a second walk: for [a, a] with a =
        // [1], a is walked once, yet the root reaches size 5 because its text writes a twice.
        if (auto known = finished.find(identity); known != finished.end()) {
            frame.measure.size += known->second.size;
            frame.measure.height = std::max(frame.measure.height, known->second.height + 1);
            if (frame.measure.size > MAX_TEXT_VALUES || frame.measure.height > MAX_TEXT_DEPTH) return false;
            continue;
        }
        enter(child);
    }
    return true;
}

void dismantle(const Value& root) {
    std::vector<Value> pending{root};
    std::unordered_set<const void*> seen;
    // Children are collected before a container is emptied, so the walk reaches everything.
    auto visit = [&](const Value& value) {
        const void* identity = nullptr;
        if (value.isArray()) identity = value.asArray().get();
        if (value.isRecord()) identity = value.asRecord().get();
        if (value.isObject()) identity = value.asObject().get();
        // A container is queued only the first time its identity is seen, so shared and cyclic
        // parts are walked once.
        if (identity && seen.insert(identity).second) pending.push_back(value);
    };
    std::vector<Value> emptied;
    while (!pending.empty()) {
        const Value value = std::move(pending.back());
        pending.pop_back();
        if (value.isArray()) {
            for (const Value& element : *value.asArray()) visit(element);
        } else if (value.isRecord()) {
            for (const auto& field : value.asRecord()->fields()) visit(field.second);
        } else if (auto list = value.objectAs<List>()) {
            for (const Value& item : list->items()) visit(item);
        } else if (auto strings = value.objectAs<StringMap>()) {
            for (const auto& entry : strings->entries()) visit(entry.second);
        } else if (auto integers = value.objectAs<IntMap>()) {
            for (const auto& entry : integers->entries()) visit(entry.second);
        } else if (auto objects = value.objectAs<ObjectMap>()) {
            for (const auto& entry : objects->entries()) visit(entry.first), visit(entry.second);
        } else if (auto enumValue = value.objectAs<EnumValue>()) {
            // Arguments are walked so that containers among them are emptied; the EnumValue itself
            // has no branch below and keeps them.
            for (const Value& argument : enumValue->arguments()) visit(argument);
        }
        // Every value taken off the stack is kept here, so each stays alive until the emptying
        // below.
        emptied.push_back(value);
    }
    // Emptied in reverse order of discovery, deepest first, so that no release recurses far.
    for (auto it = emptied.rbegin(); it != emptied.rend(); ++it) {
        const Value& value = *it;
        if (value.isArray()) {
            // Swapping with a fresh Array frees the storage, not just the size.
            Array().swap(*value.asArray());
        } else if (value.isRecord()) {
            // The last key is copied before remove, since the removal destroys the string it came
            // from.
            const RecordPtr& record = value.asRecord();
            while (record->size() > 0) record->remove(std::string(record->fields().back().first));
        } else if (auto list = value.objectAs<List>()) {
            list->clear();
        } else if (auto strings = value.objectAs<StringMap>()) {
            strings->clear();
        } else if (auto integers = value.objectAs<IntMap>()) {
            integers->clear();
        } else if (auto objects = value.objectAs<ObjectMap>()) {
            objects->clear();
        }
    }
}

}  // namespace core
