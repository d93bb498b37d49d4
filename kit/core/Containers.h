#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/core/Value.h"

namespace core {

// The value kinds of the text serialization format that are neither basic values nor arrays or
// records: a list, maps keyed by string, integer and object, and a date. Each is an object with
// identity, so a value can refer to the same container twice.

// An ordered sequence of values; text form "{1, 2}".
class List final : public Object {
public:
    static std::shared_ptr<List> create() { return std::make_shared<List>(); }

    std::string className() const override { return "core.List"; }
    std::string toText() const override;

    void add(Value value) { items_.push_back(std::move(value)); }
    std::size_t length() const { return items_.size(); }
    const std::vector<Value>& items() const { return items_; }
    void clear() { items_.clear(); }

private:
    std::vector<Value> items_;
};

// A map from text to values, ordered by key; text form "{a => 1, b => 2}".
class StringMap final : public Object {
public:
    static std::shared_ptr<StringMap> create() { return std::make_shared<StringMap>(); }

    std::string className() const override { return "core.StringMap"; }
    std::string toText() const override;

    void set(const std::string& key, Value value) { entries_.insert_or_assign(key, std::move(value)); }
    // The value of a key, or null when there is none.
    Value get(const std::string& key) const;
    bool has(const std::string& key) const { return entries_.contains(key); }
    const std::map<std::string, Value>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::map<std::string, Value> entries_;
};

// A map from 32-bit integers to values, ordered by key; text form "{1 => a}".
class IntMap final : public Object {
public:
    static std::shared_ptr<IntMap> create() { return std::make_shared<IntMap>(); }

    std::string className() const override { return "core.IntMap"; }
    std::string toText() const override;

    void set(std::int32_t key, Value value) { entries_.insert_or_assign(key, std::move(value)); }
    Value get(std::int32_t key) const;
    bool has(std::int32_t key) const { return entries_.contains(key); }
    const std::map<std::int32_t, Value>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::map<std::int32_t, Value> entries_;
};

// A map keyed by identity: objects and containers by reference, other values by loose equality.
// Entries keep their insertion order.
class ObjectMap final : public Object {
public:
    using Entry = std::pair<Value, Value>;

    static std::shared_ptr<ObjectMap> create() { return std::make_shared<ObjectMap>(); }

    std::string className() const override { return "core.ObjectMap"; }
    std::string toText() const override;

    void set(const Value& key, Value value);
    Value get(const Value& key) const;
    bool has(const Value& key) const;
    const std::vector<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

// A point in time, held as milliseconds since 1970-01-01 00:00 UTC; text form in local time,
// "2020-01-02 03:04:05".
class Date final : public Object {
public:
    explicit Date(double time) : time_(time) {}

    static std::shared_ptr<Date> fromTime(double time) { return std::make_shared<Date>(time); }
    // A date from local calendar fields; month counts from 1. Fields out of range carry over.
    static std::shared_ptr<Date> fromLocal(int year, int month, int day, int hours, int minutes, int seconds);

    std::string className() const override { return "core.Date"; }
    std::string toText() const override;

    double time() const { return time_; }

private:
    double time_;
};

// True when the text form of a value (core::toText) is finite and of moderate size: no container
// contains itself, containers nest at most MAX_TEXT_DEPTH levels, and the written-out tree holds at
// most MAX_TEXT_VALUES values. Decoded values may share containers or refer to themselves, and their
// text would otherwise recurse without end or grow beyond memory.
inline constexpr int MAX_TEXT_DEPTH = 512;
inline constexpr std::size_t MAX_TEXT_VALUES = std::size_t{1} << 20;
bool hasBoundedText(const Value& value);

// Empties every container reachable from a value (arrays, records, lists and maps), so that values
// that refer to themselves no longer keep one another alive. The caller gives the whole graph up.
void dismantle(const Value& root);

}  // namespace core
