#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace anim {

// A PCRE2 regular expression with replacement. The flag "g" replaces every match, otherwise only the
// first; "i" ignores case. A pattern PCRE2 cannot compile raises "Invalid regular expression: " +
// the pattern.
class RegularExpression {
public:
    RegularExpression(std::string_view pattern, std::string_view flags);
    ~RegularExpression();
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

    // The subject with the matches replaced by `replacement` taken literally.
    std::string replace(std::string_view subject, std::string_view replacement) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
    bool global_ = false;
};

}  // namespace anim
