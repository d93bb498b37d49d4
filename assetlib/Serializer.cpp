/*
 * Encodes a value tree as single-letter tokens with payloads, in the form Unserializer reads back.
 * run makes a fresh Writer, whose write method counts nesting depth and dispatches on the value's
 * kind. Strings go through a string table, and containers, dates, byte arrays and enumeration
 * values go through a reference table. Both tables are numbered in first-written order, so their
 * indices match the ones the decoder assigns as it reads.
 */
#include "assetlib/Serializer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "assetlib/TypeResolver.h"
#include "assetlib/Unserializer.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/Containers.h"
#include "kit/core/Error.h"
#include "kit/core/utils/Bytes.h"

using core::Value;

namespace {

// Letters, digits and the nine marks below pass through unescaped. Every other byte is escaped,
// including each byte of a multibyte UTF-8 character.
bool isUnreserved(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '-':
        case '_':
        case '.':
        case '!':
        case '~':
        case '*':
        case '\'':
        case '(':
        case ')':
            return true;
        default:
            return false;
    }
}

// Each escaped byte becomes "%" and two upper-case hex digits. For example, a blank becomes "%20"
// and "é" (UTF-8 C3 A9) becomes "%C3%A9".
std::string urlEncode(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        }
    }
    return encoded;
}

class Writer {
public:
    std::string text;

    void write(const Value& value) {
        // The check comes before the increment, so the top-level value is depth 1 and the limit
        // matches the decoder's own check in unserialize.
        if (depth_ >= Unserializer::MAX_DEPTH) throw core::Error("Nesting too deep");
        ++depth_;
        writeValue(value);
        --depth_;
    }

private:
    void writeValue(const Value& value) {
        switch (value.kind()) {
            case Value::Kind::Null:
                text += 'n';
                return;
            case Value::Kind::Bool:
                text += value.asBool() ? 't' : 'f';
                return;
            case Value::Kind::Int:
                writeInt(value.asInt());
                return;
            case Value::Kind::Float:
                writeFloat(value.asFloat());
                return;
            case Value::Kind::String:
                writeString(value.asString());
                return;
            case Value::Kind::Array:
                writeArray(value);
                return;
            case Value::Kind::Record:
                writeRecord(value);
                return;
            case Value::Kind::Object:
                writeObject(value);
                return;
        }
    }

    void writeInt(std::int32_t number) {
        // Zero takes the one-letter token; other integers take "i" and their decimal digits, so
        // -12 becomes "i-12".
        if (number == 0) {
            text += 'z';
        } else {
            text += 'i';
            text += std::to_string(number);
        }
    }

    void writeFloat(double number) {
        // NaN and the two infinities get their own tokens because no digit text stands for them.
        // Finite values are "d" plus digits, so 0.1 becomes "d0.1".
        if (std::isnan(number)) {
            text += 'k';
        } else if (std::isinf(number)) {
            text += number > 0 ? 'p' : 'm';
        } else {
            text += 'd';
            appendNumber(number);
        }
    }

    // The shortest text that reads back as the same double.
    void appendNumber(double number) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        text.append(buffer, result.ptr);
    }

    // Milliseconds as float text. The decoder's float reading gives NaN for no number and an
    // infinity for an exponent beyond range.
    void appendDateTime(double time) {
        if (std::isnan(time)) return;
        if (std::isinf(time)) {
            text += time > 0 ? "1e999" : "-1e999";
            return;
        }
        appendNumber(time);
    }

    void writeString(const std::string& value) {
        // The index is the count of distinct strings written so far, which is the size the
        // decoder's string cache has reached at that point. For example, ["x","x"] is written
        // "ay1:xR0h".
        auto [entry, added] = strings_.try_emplace(value, strings_.size());
        if (!added) {
            text += 'R';
            text += std::to_string(entry->second);
            return;
        }
        const std::string encoded = urlEncode(value);
        text += 'y';
        // The length counts encoded characters, so "a b" is written "y5:a%20b".
        text += std::to_string(encoded.size());
        text += ':';
        text += encoded;
    }

    // Writes "r" + index for a thing written before; otherwise enters it at the index that the
    // decoder will give it and returns false.
    bool writeReferenceOrEnter(const void* identity) {
        // Keyed by address, so two equal but distinct arrays are written twice, while one array
        // reached twice is written once.
        auto [entry, added] = references_.try_emplace(identity, references_.size());
        if (added) return false;
        text += 'r';
        text += std::to_string(entry->second);
        return true;
    }

    void writeArray(const Value& value) {
        const core::ArrayPtr& array = value.asArray();
        if (writeReferenceOrEnter(array.get())) return;
        text += 'a';
        // Runs of nulls are collapsed: one null stays "n" and longer runs become "u" plus the
        // count. For example, [1,null,null,2] is written "ai1u2i2h".
        std::size_t nulls = 0;
        auto flushNulls = [&] {
            if (nulls == 1) text += 'n';
            if (nulls > 1) text += 'u' + std::to_string(nulls);
            nulls = 0;
        };
        for (const Value& element : *array) {
            if (element.isNull()) {
                ++nulls;
                continue;
            }
            flushNulls();
            write(element);
        }
        // Trailing nulls are flushed before the closing "h", so the decoded array keeps its
        // length.
        flushNulls();
        text += 'h';
    }

    void writeRecord(const Value& value) {
        const core::RecordPtr& record = value.asRecord();
        if (writeReferenceOrEnter(record.get())) return;
        text += 'o';
        for (const auto& [name, field] : record->fields()) {
            writeString(name);
            write(field);
        }
        text += 'g';
    }

    void writeObject(const Value& value) {
        const core::ObjectPtr& object = value.asObject();
        // Class and enumeration references are never entered in the reference table, since the
        // decoder caches neither. A repeat of the same name comes out as an "R" string reference.
        if (auto reference = value.objectAs<ClassReference>()) {
            text += 'A';
            write(reference->info().name);
            return;
        }
        if (auto reference = value.objectAs<EnumReference>()) {
            text += 'B';
            write(reference->info().name);
            return;
        }
        // An object already written, of any kind handled below, becomes an "r" reference here
        // before its kind is examined.
        if (references_.contains(object.get())) {
            writeReferenceOrEnter(object.get());
            return;
        }
        if (auto list = value.objectAs<core::List>()) {
            // Containers are entered before their contents, as the decoder caches them before
            // reading items. This lets an item that refers back to its own container resolve to
            // the index just taken.
            writeReferenceOrEnter(object.get());
            text += 'l';
            for (const Value& item : list->items()) write(item);
            text += 'h';
        } else if (auto strings = value.objectAs<core::StringMap>()) {
            writeReferenceOrEnter(object.get());
            text += 'b';
            for (const auto& [key, item] : strings->entries()) {
                writeString(key);
                write(item);
            }
            text += 'h';
        } else if (auto integers = value.objectAs<core::IntMap>()) {
            writeReferenceOrEnter(object.get());
            text += 'q';
            for (const auto& [key, item] : integers->entries()) {
                // Integer keys are written inline as ":" and digits, not as values, so {5: true}
                // becomes "q:5th".
                text += ':' + std::to_string(key);
                write(item);
            }
            text += 'h';
        } else if (auto objects = value.objectAs<core::ObjectMap>()) {
            writeReferenceOrEnter(object.get());
            text += 'M';
            for (const auto& [key, item] : objects->entries()) {
                write(key);
                write(item);
            }
            text += 'h';
        } else if (auto date = value.objectAs<core::Date>()) {
            // Dates, byte arrays and enumeration values are entered only after their content,
            // because the decoder caches them only once fully read. Entering them earlier would
            // shift every later index by one.
            text += 'v';
            appendDateTime(date->time());
            writeReferenceOrEnter(object.get());
        } else if (auto bytes = value.objectAs<core::utils::Bytes>()) {
            writeBytes(*bytes);
            writeReferenceOrEnter(object.get());
        } else if (auto enumValue = value.objectAs<core::EnumValue>()) {
            text += 'w';
            // Names are nested values to the decoder and count towards its depth.
            write(enumValue->className());
            write(enumValue->constructor());
            // The argument count tells the decoder how many values follow; two arguments write
            // ":2" and then both values.
            text += ':' + std::to_string(enumValue->arguments().size());
            for (const Value& argument : enumValue->arguments()) write(argument);
            writeReferenceOrEnter(object.get());
        } else {
            throw core::Error("Cannot serialize " + object->className());
        }
    }

    void writeBytes(const core::utils::Bytes& bytes) {
        const std::string& alphabet = Unserializer::BASE64;
        const auto& data = bytes.data();
        std::string encoded;
        // The encoding uses four characters per full three-byte group and no padding. A trailing
        // byte gives two characters and two trailing bytes give three, so 4 bytes encode to 6
        // characters.
        encoded.reserve((data.size() + 2) / 3 * 4);
        std::size_t index = 0;
        for (; index + 3 <= data.size(); index += 3) {
            const unsigned group = unsigned{data[index]} << 16 | unsigned{data[index + 1]} << 8 | data[index + 2];
            for (int shift = 18; shift >= 0; shift -= 6) encoded += alphabet[(group >> shift) & 63];
        }
        const std::size_t rest = data.size() - index;
        if (rest > 0) {
            const unsigned group = unsigned{data[index]} << 16 | (rest == 2 ? unsigned{data[index + 1]} << 8 : 0u);
            encoded += alphabet[(group >> 18) & 63];
            encoded += alphabet[(group >> 12) & 63];
            if (rest == 2) encoded += alphabet[(group >> 6) & 63];
        }
        text += 's' + std::to_string(encoded.size()) + ':' + encoded;
    }

    int depth_ = 0;
    std::unordered_map<std::string, std::size_t> strings_;
    std::unordered_map<const void*, std::size_t> references_;
};

}  // namespace

// A fresh Writer on each call means string and reference numbering start at zero, as each decoding
// does.
std::string Serializer::run(const Value& value) {
    Writer writer;
    writer.write(value);
    return std::move(writer.text);
}
