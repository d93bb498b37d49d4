/*
 * Decodes the token text that Serializer writes back into values. run builds a decoder over the
 * text and calls unserialize, which reads one token letter and dispatches through readToken to a
 * reader that consumes the payload by advancing pos; containers recurse back through unserialize.
 * As decoding goes, scache collects every string read, and cache collects containers, instances,
 * dates, byte arrays and enumeration values. "R" and "r" tokens index into these caches by order
 * of appearance. Class and enumeration names go through the resolver, and both nesting depth and
 * total null-run length are capped.
 */
#include "assetlib/Unserializer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "kit/core/Containers.h"
#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/utils/Bytes.h"

using core::Value;

TypeResolverPtr Unserializer::DEFAULT_RESOLVER = std::make_shared<RegistryResolver>();
// Shared with Serializer's byte writer, so a character's position here is the six-bit value it
// stands for in both directions.
const std::string Unserializer::BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";
// Built from BASE64 on first use by readBytes.
std::shared_ptr<const std::vector<int>> Unserializer::CODES;

namespace {

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// A character that is not a hex digit counts as 0.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// "+" is a blank, "%XX" a byte, raw characters of 128 or more a "?". Bytes made from escapes are
// kept as they stand: a run of them is the UTF-8 of the characters they encode.
std::string urlDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && index + 2 < text.size()) {
            // For example, "%41" gives "A" and consumes both hex digits along with the "%". A "%"
            // without two characters after it is kept as it stands.
            decoded += static_cast<char>(hexValue(text[index + 1]) * 16 + hexValue(text[index + 2]));
            index += 2;
        } else if (static_cast<unsigned char>(c) >= 128) {
            decoded += '?';
        } else {
            decoded += c;
        }
    }
    return decoded;
}

// The leading decimal number of a run of "+,-./0123456789eE", or NaN when it has none. Beyond the
// range of doubles it gives an infinity or zero, as the standard conversion does.
double leadingNumber(std::string_view run) {
    std::size_t index = 0;
    // The sign is read here and applied at the end, because from_chars does not accept a leading
    // "+" and the run it receives starts after the sign.
    const bool negative = index < run.size() && run[index] == '-';
    if (index < run.size() && (run[index] == '+' || run[index] == '-')) ++index;
    const std::size_t start = index;
    std::size_t integerDigits = 0;
    std::size_t fractionDigits = 0;
    while (index < run.size() && isDigit(run[index])) ++index, ++integerDigits;
    if (index < run.size() && run[index] == '.') {
        ++index;
        while (index < run.size() && isDigit(run[index])) ++index, ++fractionDigits;
    }
    // No digits on either side of the point, as in "-" or ".", means there is no number.
    if (integerDigits + fractionDigits == 0) return std::numeric_limits<double>::quiet_NaN();
    const std::size_t mantissaEnd = index;
    long exponent = 0;
    // An "e" with no digits after it is not part of the number: index stays at the mantissa end,
    // so "2e" reads as 2.
    if (index < run.size() && (run[index] == 'e' || run[index] == 'E')) {
        std::size_t cursor = index + 1;
        const bool exponentNegative = cursor < run.size() && run[cursor] == '-';
        if (cursor < run.size() && (run[cursor] == '+' || run[cursor] == '-')) ++cursor;
        if (cursor < run.size() && isDigit(run[cursor])) {
            while (cursor < run.size() && isDigit(run[cursor])) {
                // The exponent is capped at one million so a long run of digits cannot overflow
                // the long.
                exponent = std::min(exponent * 10 + (run[cursor] - '0'), 1000000L);
                ++cursor;
            }
            if (exponentNegative) exponent = -exponent;
            index = cursor;
        }
    }
    double number = 0;
    // from_chars reports out-of-range instead of returning an infinity or zero, so that case is
    // settled below by magnitude.
    if (std::from_chars(run.data() + start, run.data() + index, number).ec == std::errc::result_out_of_range) {
        // The decimal place of the first significant digit decides between overflow and underflow.
        std::size_t cursor = start;
        while (cursor < mantissaEnd && (run[cursor] == '0' || run[cursor] == '.')) ++cursor;
        const std::size_t point = start + integerDigits;
        // In "1e999" the first significant digit sits one place before the point, so place is 1,
        // and 1 + 999 > 0 gives infinity. In "0.001e-400" place is -2, and -2 - 400 is not above
        // 0, so it gives zero.
        const long place = cursor < point ? static_cast<long>(point - cursor) : -static_cast<long>(cursor - point - 1);
        number = place + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -number : number;
}

}  // namespace

Unserializer::Unserializer(std::string text) : buf(std::move(text)) {
    // Texts beyond 2^31 bytes are cut to what an Int index reaches.
    length = static_cast<int>(std::min<std::size_t>(buf.size(), std::numeric_limits<int>::max()));
    // Restores the default resolver if it has been cleared, so every decoder starts with one.
    if (!DEFAULT_RESOLVER) DEFAULT_RESOLVER = std::make_shared<RegistryResolver>();
    resolver = DEFAULT_RESOLVER;
}

Value Unserializer::run(const std::string& text) {
    Unserializer decoder(text);
    try {
        return decoder.unserialize();
    } catch (...) {
        // What was decoded is dropped; containers that refer to themselves would otherwise keep
        // one another alive. The error's text was taken when it was raised.
        for (const Value& entry : decoder.cache) core::dismantle(entry);
        throw;
    }
}

std::vector<int> Unserializer::initCodes() {
    std::vector<int> codes;
    for (std::size_t index = 0; index < BASE64.size(); ++index) {
        const auto code = static_cast<unsigned char>(BASE64[index]);
        // The table is sized to the largest code character, and characters not in BASE64 stay 0.
        if (codes.size() <= code) codes.resize(code + 1, 0);
        codes[code] = static_cast<int>(index);
    }
    return codes;
}

int Unserializer::charAt(int index) const {
    // An index out of range gives -1, which matches no token or digit, so readers stop or fail
    // there instead of reading past the text.
    return index >= 0 && index < length ? static_cast<unsigned char>(buf[static_cast<std::size_t>(index)]) : -1;
}

int Unserializer::nextChar() {
    return charAt(pos++);
}

void Unserializer::invalidChar(int position) const {
    // At the end of the text the message shows no character, only the position.
    const std::string character = position >= 0 && position < length ? buf.substr(position, 1) : "";
    throw core::Error("Invalid char " + character + " at position " + std::to_string(position));
}

Value Unserializer::unserialize() {
    // The limit is checked before this call is counted. The scope object lowers the depth again on
    // both return and throw, so a failed nested read leaves the counter balanced.
    if (depth_ >= MAX_DEPTH) throw core::Error("Nesting too deep at position " + std::to_string(pos));
    struct DepthScope {
        int& depth;
        explicit DepthScope(int& counter) : depth(counter) { ++depth; }
        ~DepthScope() { --depth; }
    } scope(depth_);
    const int token = nextChar();
    return readToken(token);
}

// Reads an optional leading "-" and then decimal digits, stopping at the first other character.
// With no digits it returns 0, so at "-42h" it yields -42 and stops at "h".
std::int32_t Unserializer::readDigits() {
    std::uint32_t value = 0;
    bool negative = false;
    const int start = pos;
    while (pos < length) {
        const int c = charAt(pos);
        if (c == '-' && pos == start) {
            negative = true;
        } else if (isDigit(c)) {
            value = value * 10u + static_cast<std::uint32_t>(c - '0');
        } else {
            break;
        }
        ++pos;
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

double Unserializer::readFloat() {
    const int start = pos;
    while (pos < length) {
        const int c = charAt(pos);
        // Codes 43 through 57 are "+,-./" and the digits. Together with "e" and "E" they form the
        // run handed to leadingNumber, which takes the number from its front.
        if (!((c >= 43 && c <= 57) || c == 'e' || c == 'E')) break;
        ++pos;
    }
    return leadingNumber(std::string_view(buf).substr(start, pos - start));
}

void Unserializer::unserializeObject(const Value& target) {
    for (;;) {
        // A text that ends before the closing "g" fails with this message.
        if (pos >= length) throw core::Error("Invalid object");
        if (charAt(pos) == 'g') {
            ++pos;
            return;
        }
        const Value key = unserialize();
        if (!key.isString()) throw core::Error("Invalid object key");
        Value value = unserialize();
        // Records keep each field by name and objects get setField; for any other target the pair
        // is read and dropped.
        if (target.isRecord()) {
            target.asRecord()->set(key.asString(), std::move(value));
        } else if (target.isObject()) {
            target.asObject()->setField(key.asString(), value);
        }
    }
}

Value Unserializer::unserializeEnum(const core::EnumInfo& edecl, const std::string& tag) {
    // Arguments follow as ":", a count and that many values.
    if (nextChar() != ':') throw core::Error("Invalid enum format");
    const std::int32_t count = readDigits();
    core::Array arguments;
    for (std::int32_t index = 0; index < count; ++index) arguments.push_back(unserialize());
    return core::ClassRegistry::instance().createEnum(edecl, tag, arguments);
}

Value Unserializer::readToken(int token) {
    switch (token) {
        case 'n':
            return {};
        case 't':
            return true;
        case 'f':
            return false;
        case 'z':
            return 0;
        case 'i':
            return readDigits();
        case 'd':
            return readFloat();
        case 'k':
            return std::numeric_limits<double>::quiet_NaN();
        case 'm':
            return -std::numeric_limits<double>::infinity();
        case 'p':
            return std::numeric_limits<double>::infinity();
        case 'y':
            return readString();
        case 'R':
            return readStringReference();
        case 'r':
            return readReference();
        case 'a':
            return readArray();
        case 'o':
            return readRecord();
        case 'c':
            return readInstance();
        case 'C':
            return readCustomInstance();
        case 'l':
            return readList();
        case 'b':
            return readStringMap();
        case 'q':
            return readIntMap();
        case 'M':
            return readObjectMap();
        case 'v':
            return readDate();
        case 's':
            return readBytes();
        case 'w':
            return readEnumByName();
        case 'j':
            return readEnumByIndex();
        case 'A':
            return readClassValue();
        case 'B':
            return readEnumValue();
        case 'x':
            // An "x" token raises the next value's text as the error message.
            throw core::Error(textBounded(unserialize()));
        default:
            // Steps back so the reported position is the token's own.
            --pos;
            invalidChar(pos);
    }
}

std::string Unserializer::readString() {
    const std::int32_t size = readDigits();
    // The size counts encoded characters and must fit in what is left of the text. Every string
    // read enters scache in reading order, whether or not it is referred to later.
    if (nextChar() != ':' || size < 0 || length - pos < size) throw core::Error("Invalid string length");
    std::string text = urlDecode(std::string_view(buf).substr(pos, size));
    pos += size;
    scache.push_back(text);
    return text;
}

Value Unserializer::readStringReference() {
    const std::int32_t index = readDigits();
    if (index < 0 || static_cast<std::size_t>(index) >= scache.size()) throw core::Error("Invalid string reference");
    return scache[index];
}

Value Unserializer::readReference() {
    const std::int32_t index = readDigits();
    // Indices count from 0 in caching order, so "r0" is the first container or object cached.
    if (index < 0 || static_cast<std::size_t>(index) >= cache.size()) throw core::Error("Invalid reference");
    return cache[index];
}

void Unserializer::appendNullRun(core::Array& array) {
    // position is the "u" just consumed and is used in both error messages.
    const int position = pos - 1;
    const std::int32_t count = readDigits();
    if (count < 1) invalidChar(position);
    // The total is summed over the whole decoding, not per array, so many short runs count against
    // one cap.
    nullRunTotal_ += count;
    if (nullRunTotal_ > MAX_NULL_RUN_TOTAL) {
        throw core::Error("Null run too long at position " + std::to_string(position));
    }
    array.resize(array.size() + static_cast<std::size_t>(count));
}

Value Unserializer::readArray() {
    auto array = core::makeArray();
    // Cached before its elements, so an element can be an "r" reference to this very array.
    cache.emplace_back(array);
    for (;;) {
        // There is no end-of-text check here: at the end charAt gives -1, which unserialize
        // rejects as an invalid char.
        const int c = charAt(pos);
        if (c == 'h') {
            ++pos;
            return array;
        }
        if (c == 'u') {
            ++pos;
            appendNullRun(*array);
        } else {
            Value element = unserialize();
            array->push_back(std::move(element));
        }
    }
}

Value Unserializer::readRecord() {
    auto record = core::Record::create();
    cache.emplace_back(record);
    unserializeObject(record);
    return record;
}

std::string Unserializer::readName() {
    // Any value with bounded text can serve as a name and is converted to its text, such as a
    // string or an "R" reference to one.
    return core::toText(textBounded(unserialize()));
}

Value Unserializer::textBounded(Value value) const {
    if (!core::hasBoundedText(value)) throw core::Error("Value too large for text at position " + std::to_string(pos));
    return value;
}

const core::ClassInfo& Unserializer::readClass(std::string& name) {
    name = readName();
    const core::ClassInfo* info = resolver->resolveClass(name);
    if (!info) throw core::Error("Class not found " + name);
    return *info;
}

const core::EnumInfo& Unserializer::readEnum(std::string& name) {
    name = readName();
    const core::EnumInfo* info = resolver->resolveEnum(name);
    if (!info) throw core::Error("Enum not found " + name);
    return *info;
}

core::ObjectPtr Unserializer::makeEmpty(const core::ClassInfo& info, const std::string& name) {
    // A class without createEmpty, or one whose createEmpty yields null, cannot be decoded.
    core::ObjectPtr instance = info.createEmpty ? info.createEmpty() : nullptr;
    if (!instance) throw core::Error("Class " + name + " cannot be made empty");
    return instance;
}

Value Unserializer::readClassValue() {
    std::string name;
    // Class and enumeration values are not cached, so "r" indices skip them.
    return std::make_shared<ClassReference>(readClass(name));
}

Value Unserializer::readEnumValue() {
    std::string name;
    return std::make_shared<EnumReference>(readEnum(name));
}

Value Unserializer::readInstance() {
    std::string name;
    const core::ClassInfo& info = readClass(name);
    core::ObjectPtr instance = makeEmpty(info, name);
    // Cached before its fields, so a field may refer back to the instance.
    cache.emplace_back(instance);
    unserializeObject(instance);
    return instance;
}

Value Unserializer::readCustomInstance() {
    std::string name;
    const core::ClassInfo& info = readClass(name);
    core::ObjectPtr instance = makeEmpty(info, name);
    cache.emplace_back(instance);
    // The class reads its own data from this decoder, which must then stand at a "g".
    auto custom = std::dynamic_pointer_cast<CustomUnserializable>(instance);
    if (!custom) throw core::Error("Class " + name + " reads no custom data");
    custom->readCustom(*this);
    if (nextChar() != 'g') throw core::Error("Invalid custom data");
    return instance;
}

Value Unserializer::readList() {
    auto list = core::List::create();
    cache.emplace_back(list);
    while (charAt(pos) != 'h') {
        Value item = unserialize();
        list->add(std::move(item));
    }
    ++pos;
    return list;
}

Value Unserializer::readStringMap() {
    auto map = core::StringMap::create();
    cache.emplace_back(map);
    while (charAt(pos) != 'h') {
        // String-map keys may be any value with bounded text, taken as that text.
        const std::string key = core::toText(textBounded(unserialize()));
        Value value = unserialize();
        map->set(key, std::move(value));
    }
    ++pos;
    return map;
}

Value Unserializer::readObjectMap() {
    auto map = core::ObjectMap::create();
    cache.emplace_back(map);
    while (charAt(pos) != 'h') {
        const Value key = unserialize();
        Value value = unserialize();
        map->set(key, std::move(value));
    }
    ++pos;
    return map;
}

Value Unserializer::readIntMap() {
    auto map = core::IntMap::create();
    cache.emplace_back(map);
    // Each pair starts with ":" and an inline integer key, and the first other character must be
    // "h". For example, "q:5t:-1nh" gives {5: true, -1: null}.
    int c = nextChar();
    while (c == ':') {
        const std::int32_t key = readDigits();
        Value value = unserialize();
        map->set(key, std::move(value));
        c = nextChar();
    }
    if (c != 'h') throw core::Error("Invalid IntMap format");
    return map;
}

Value Unserializer::readDate() {
    std::shared_ptr<core::Date> date;
    // Four digits followed by "-" select the calendar form. Anything else is read as a float of
    // milliseconds, and an empty run gives NaN.
    const bool calendar = isDigit(charAt(pos)) && isDigit(charAt(pos + 1)) && isDigit(charAt(pos + 2)) &&
                          isDigit(charAt(pos + 3)) && charAt(pos + 4) == '-';
    if (calendar) {
        // "YYYY-MM-DD HH:MM:SS": anything else in those 19 characters is refused.
        static constexpr std::string_view pattern = "0000-00-00 00:00:00";
        for (int index = 0; index < static_cast<int>(pattern.size()); ++index) {
            const int c = charAt(pos + index);
            const bool fits = pattern[index] == '0' ? isDigit(c) : c == pattern[index];
            if (!fits) throw core::Error("Invalid date format");
        }
        auto field = [&](int offset, int size) {
            int value = 0;
            // Each field is read from its fixed offset in the pattern: year at 0, month 5, day 8,
            // hour 11, minute 14 and second 17.
            for (int index = 0; index < size; ++index) value = value * 10 + (charAt(pos + offset + index) - '0');
            return value;
        };
        date = core::Date::fromLocal(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2));
        pos += static_cast<int>(pattern.size());
    } else {
        date = core::Date::fromTime(readFloat());
    }
    // Cached only after its payload, matching the order in which the writer enters dates.
    cache.emplace_back(date);
    return date;
}

Value Unserializer::readBytes() {
    const std::int32_t size = readDigits();
    if (nextChar() != ':' || size < 0 || length - pos < size) throw core::Error("Invalid bytes length");
    if (!CODES) CODES = std::make_shared<const std::vector<int>>(initCodes());
    const std::vector<int>& codes = *CODES;
    auto code = [&](int index) -> unsigned {
        const auto c = static_cast<unsigned char>(buf[static_cast<std::size_t>(pos + index)]);
        // Characters outside the table count as 0.
        return c < codes.size() ? static_cast<unsigned>(codes[c]) : 0u;
    };
    // A remainder of 2 adds one byte, 3 adds two and 1 adds nothing, so 6 characters give 3 + 1 =
    // 4 bytes.
    const int remainder = size % 4;
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(size / 4 * 3 + 2));
    int index = 0;
    for (; index + 4 <= size; index += 4) {
        const unsigned c1 = code(index), c2 = code(index + 1), c3 = code(index + 2), c4 = code(index + 3);
        // Each group of four six-bit codes makes three bytes, and the high bits of each next code
        // complete the byte before it.
        data.push_back(static_cast<std::uint8_t>(c1 * 4 + c2 / 16));
        data.push_back(static_cast<std::uint8_t>(c2 * 16 + c3 / 4));
        data.push_back(static_cast<std::uint8_t>(c3 * 64 + c4));
    }
    if (remainder >= 2) {
        const unsigned c1 = code(index), c2 = code(index + 1);
        data.push_back(static_cast<std::uint8_t>(c1 * 4 + c2 / 16));
        if (remainder == 3) {
            const unsigned c3 = code(index + 2);
            data.push_back(static_cast<std::uint8_t>(c2 * 16 + c3 / 4));
        }
    }
    pos += size;
    auto bytes = core::utils::Bytes::create(std::move(data));
    cache.emplace_back(bytes);
    return bytes;
}

Value Unserializer::readEnumByName() {
    std::string name;
    const core::EnumInfo& info = readEnum(name);
    const std::string tag = readName();
    Value value = unserializeEnum(info, tag);
    // Cached after its arguments, so no argument can be an "r" reference to this value.
    cache.push_back(value);
    return value;
}

Value Unserializer::readEnumByIndex() {
    std::string name;
    const core::EnumInfo& info = readEnum(name);
    // Skips the one character between the enumeration name and the index without looking at it.
    ++pos;
    const std::int32_t index = readDigits();
    if (index < 0 || static_cast<std::size_t>(index) >= info.constructors.size()) {
        throw core::Error("Unknown enum index " + name + "@" + std::to_string(index));
    }
    Value value = unserializeEnum(info, info.constructors[static_cast<std::size_t>(index)]);
    cache.push_back(value);
    return value;
}
