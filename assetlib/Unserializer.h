#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assetlib/TypeResolver.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/Value.h"

class Unserializer;

// A class whose instances carry their own data in the text ("C" tokens). The decoder makes the
// instance empty, then calls readCustom, which reads its data through the decoder's operations.
class CustomUnserializable {
public:
    virtual ~CustomUnserializable() = default;
    virtual void readCustom(Unserializer& decoder) = 0;
};

// Decodes the text serialization format: every value is one letter that tells its kind, followed by
// the value's own characters. Characters are the bytes of the text, one index each. Failures raise
// core::Error with a fixed text.
//
// Beyond the format itself, the decoder refuses input that would exhaust the process:
// - nesting deeper than MAX_DEPTH values raises "Nesting too deep at position " + the position;
// - a "u" null run below 1 raises "Invalid char u at position " + the position of the "u", and
//   null runs that would make more than MAX_NULL_RUN_TOTAL nulls in one text raise
//   "Null run too long at position " + the position of the "u";
// - a negative length in a "y" or "s" token raises that token's length error;
// - a name, map key or raised ("x") value whose text would not end (a container that contains
//   itself) or would be huge raises "Value too large for text at position " + the position.
class Unserializer {
public:
    static constexpr int MAX_DEPTH = 512;
    static constexpr std::int64_t MAX_NULL_RUN_TOTAL = std::int64_t{1} << 20;

    static TypeResolverPtr DEFAULT_RESOLVER;
    static const std::string BASE64;
    // Character code to position in BASE64; null until the first "s" token.
    static std::shared_ptr<const std::vector<int>> CODES;

    std::string buf;
    int pos = 0;
    int length = 0;
    std::vector<core::Value> cache;
    std::vector<std::string> scache;
    TypeResolverPtr resolver;

    explicit Unserializer(std::string text);

    // The value decoded from the start of a text; whatever follows it is ignored. On failure the
    // containers decoded so far are emptied (see core::dismantle) before the error leaves.
    static core::Value run(const std::string& text);
    static std::vector<int> initCodes();

    core::Value unserialize();
    std::int32_t readDigits();
    double readFloat();
    // Reads name/value pairs up to "g" into a record or an instance.
    void unserializeObject(const core::Value& target);
    core::Value unserializeEnum(const core::EnumInfo& edecl, const std::string& tag);

private:
    // The character at an index, or -1 past the end.
    int charAt(int index) const;
    int nextChar();
    [[noreturn]] void invalidChar(int position) const;

    core::Value readToken(int token);
    std::string readString();
    core::Value readStringReference();
    core::Value readReference();
    core::Value readArray();
    core::Value readRecord();
    core::Value readInstance();
    core::Value readCustomInstance();
    core::Value readList();
    core::Value readStringMap();
    core::Value readIntMap();
    core::Value readObjectMap();
    core::Value readDate();
    core::Value readBytes();
    core::Value readEnumByName();
    core::Value readEnumByIndex();
    // Read a name and resolve it; the name read is stored in `name` for messages.
    const core::ClassInfo& readClass(std::string& name);
    const core::EnumInfo& readEnum(std::string& name);
    core::Value readClassValue();
    core::Value readEnumValue();
    // A name, tag or map key as text.
    std::string readName();
    // The value itself when its text form is bounded (core::hasBoundedText), else an error.
    core::Value textBounded(core::Value value) const;
    core::ObjectPtr makeEmpty(const core::ClassInfo& info, const std::string& name);
    void appendNullRun(core::Array& array);

    int depth_ = 0;
    std::int64_t nullRunTotal_ = 0;
};
