// Compiles a pattern once with PCRE2 and substitutes into subjects. The PCRE2 handle lives in a
// struct defined only here, so the header needs no pcre2.h. The width must be defined before the
// include to select the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "animation/RegularExpression.h"

#include <pcre2.h>

#include "kit/core/Error.h"

namespace anim {

struct RegularExpression::Compiled {
    pcre2_code* code = nullptr;
    ~Compiled() { pcre2_code_free(code); }
};

RegularExpression::RegularExpression(std::string_view pattern, std::string_view flags)
    : compiled_(std::make_unique<Compiled>()), global_(flags.find('g') != std::string_view::npos) {
    // PCRE2_UTF makes the pattern and the subjects UTF-8. Flag letters other than g and i are
    // ignored.
    std::uint32_t options = PCRE2_UTF;
    if (flags.find('i') != std::string_view::npos) options |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &errorCode,
                                    &errorOffset, nullptr);
    if (!compiled_->code) throw core::Error("Invalid regular expression: " + std::string(pattern));
}

// Defaulted here, where Compiled is complete, so the unique_ptr can destroy it.
RegularExpression::~RegularExpression() = default;

std::string RegularExpression::replace(std::string_view subject, std::string_view replacement) const {
    // Literal means a `$` in the replacement is not expanded. Overflow length makes a buffer that
    // is too small report the size it needs.
    std::uint32_t options = PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_LITERAL;
    if (global_) options |= PCRE2_SUBSTITUTE_GLOBAL;
    // The extra byte is for PCRE2's terminating zero. A larger result, such as "abc" with "b"
    // replaced by "xyz", needs 6 bytes against 4. It fails once with the needed length and
    // succeeds on the second attempt.
    std::string output(subject.size() + 1, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = output.size();
        const int result =
            pcre2_substitute(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, options,
                             nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
                             reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
        if (result >= 0) {
            output.resize(length);
            return output;
        }
        if (result != PCRE2_ERROR_NOMEMORY) break;
        output.assign(length, '\0');
    }
    // Text that is not valid UTF-8 cannot be matched; it stays as it is.
    return std::string(subject);
}

}  // namespace anim
