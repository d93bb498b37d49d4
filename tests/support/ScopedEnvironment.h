/*
 * Changes environment variables for a scope and restores them afterwards. set() and remove()
 * record each variable's earlier value, or its absence, before changing it. The destructor writes
 * those values back.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace test_support {

// Sets or removes environment variables for a scope and puts back what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value) {
        save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void remove(const std::string& name) {
        save(name);
        unsetenv(name.c_str());
    }

private:
    void save(const std::string& name) {
        // Only the first change to a name is recorded, so after set("X","1") and then set("X","2")
        // the destructor restores the value X had before both.
        if (saved_.count(name)) return;
        const char* value = std::getenv(name.c_str());
        // nullopt marks a variable that was absent, which the destructor unsets instead of
        // setting.
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace test_support
