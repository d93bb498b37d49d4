#pragma once

namespace anim {

// Empties a one-shot constructor hook (a sprite's or a button's) when the function armed in it as
// the scope began is still in the slot at its end: the class made nothing that took it, or its
// construction raised. No later object then receives a symbol's content by mistake.
template <typename Hook>
class ConstructorHookDisarm {
public:
    explicit ConstructorHookDisarm(Hook& slot) : slot_(slot), armed_(slot) {}
    ~ConstructorHookDisarm() {
        if (slot_ == armed_) slot_ = {};
    }
    ConstructorHookDisarm(const ConstructorHookDisarm&) = delete;
    ConstructorHookDisarm& operator=(const ConstructorHookDisarm&) = delete;

private:
    Hook& slot_;
    Hook armed_;
};

}  // namespace anim
