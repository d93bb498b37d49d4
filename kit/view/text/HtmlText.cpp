#include "kit/view/text/HtmlText.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace view::text {

namespace {

// At most this many tags stay open above the base format; open() drops any tag past that.
constexpr std::size_t NESTING_LIMIT = 256;

std::string lowercase(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char, because std::tolower is undefined for negative char values
    // other than EOF.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void appendUtf8(std::string& out, std::uint32_t code) {
    // Zero, values past U+10FFFF and UTF-16 surrogate halves become U+FFFD. For example, 0x20AC is
    // below 0x10000 and so takes three bytes: E2 82 AC.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::optional<std::uint32_t> parseNumber(std::string_view digits, int base) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars fails on 32-bit overflow and on an empty string. Requiring end to reach the last
    // character rejects trailing text such as "12px". It also rejects a leading sign, which is why
    // sizeFrom strips the sign first.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

// The character an entity name (between "&" and ";") stands for, as UTF-8; none when unknown.
std::optional<std::string> entityText(std::string_view name) {
    static const std::map<std::string_view, std::string_view> named = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    // Named entities match case-sensitively, so "LT" is unknown.
    if (const auto found = named.find(name); found != named.end()) return std::string(found->second);
    // Numeric references: "#65" is read as decimal and "#x41" as hexadecimal. A bare "#" or "#x"
    // has no digits and gives none.
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const auto code = parseNumber(name.substr(hex ? 2 : 1), hex ? 16 : 10);
    if (!code) return std::nullopt;
    std::string text;
    appendUtf8(text, *code);
    return text;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::map<std::string, std::string> attributes;  // lower-case names
};

// Reads the inside of "<...>".
Tag readTag(std::string_view inside) {
    // A leading "/" marks a closing tag, and the name runs to the first space, "/" or "=". Each
    // attribute is a name, an optional "=", and a value. The value is either quoted, running to
    // the matching quote, or bare, running to the next space. An attribute without "=" gets an
    // empty value, and emplace keeps the first of any repeated names.
    Tag tag;
    std::size_t at = 0;
    if (at < inside.size() && inside[at] == '/') {
        tag.closing = true;
        ++at;
    }
    const auto nameEnd = [&] {
        std::size_t end = at;
        while (end < inside.size() && !isSpace(inside[end]) && inside[end] != '/' && inside[end] != '=') ++end;
        return end;
    };
    std::size_t end = nameEnd();
    tag.name = lowercase(inside.substr(at, end - at));
    at = end;
    while (at < inside.size()) {
        while (at < inside.size() && (isSpace(inside[at]) || inside[at] == '/')) ++at;
        end = nameEnd();
        // A character that cannot start a name, such as a stray "=", is skipped so the loop always
        // moves forward.
        if (end == at) {
            ++at;
            continue;
        }
        std::string name = lowercase(inside.substr(at, end - at));
        at = end;
        while (at < inside.size() && isSpace(inside[at])) ++at;
        std::string value;
        if (at < inside.size() && inside[at] == '=') {
            ++at;
            while (at < inside.size() && isSpace(inside[at])) ++at;
            if (at < inside.size() && (inside[at] == '"' || inside[at] == '\'')) {
                const char quote = inside[at++];
                // With no closing quote, find returns npos and min turns that into the end. The
                // value then runs to the end, and at moves past it, which ends the loop.
                const std::size_t close = std::min(inside.find(quote, at), inside.size());
                value = inside.substr(at, close - at);
                at = close + 1;
            } else {
                const std::size_t start = at;
                while (at < inside.size() && !isSpace(inside[at])) ++at;
                value = inside.substr(start, at - start);
            }
        }
        tag.attributes.emplace(std::move(name), std::move(value));
    }
    return tag;
}

std::optional<TextFormatAlign> alignNamed(const std::string& name) {
    const std::string lower = lowercase(name);
    if (lower == "left") return TextFormatAlign::LEFT;
    if (lower == "center") return TextFormatAlign::CENTER;
    if (lower == "right") return TextFormatAlign::RIGHT;
    if (lower == "justify") return TextFormatAlign::JUSTIFY;
    return std::nullopt;
}

// "12" sets the size; "+2" and "-2" change the current one, to a size from 0 to the largest laid out.
std::optional<int> sizeFrom(const std::string& text, int current) {
    // With current 12, "+2" gives 14, "-20" clamps to 0, and "12" gives 12 as written. Digits
    // above 10000 are refused.
    if (text.empty()) return std::nullopt;
    const bool relative = text[0] == '+' || text[0] == '-';
    const auto digits = parseNumber(std::string_view(text).substr(relative ? 1 : 0), 10);
    if (!digits || *digits > 10000) return std::nullopt;
    const int value = int(*digits);
    if (!relative) return value;
    const double changed = text[0] == '+' ? double(current) + value : double(current) - value;
    return int(std::clamp(changed, 0.0, double(MAX_FONT_SIZE)));
}

std::optional<std::uint32_t> colorFrom(const std::string& text) {
    std::string_view digits = text;
    // "#FF0000", "0xFF0000" and "FF0000" all read the same. Bits above the low 24 are dropped, so
    // "#12345678" gives 0x345678.
    if (digits.starts_with('#')) digits.remove_prefix(1);
    if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
    const auto value = parseNumber(digits, 16);
    if (!value) return std::nullopt;
    return *value & 0xFFFFFF;
}

class HtmlReader {
public:
    // The bottom entry holds the base format under an empty name. close() stops at one entry, so
    // this entry is never popped.
    explicit HtmlReader(const TextFormat& base) { stack_.push_back({"", base}); }

    StyledText read(std::string_view html) {
        std::size_t at = 0;
        while (at < html.size()) {
            const char c = html[at];
            if (c == '<') {
                const std::size_t close = html.find('>', at);
                // A "<" with no ">" after it ends the scan, and the rest is kept as plain text.
                if (close == std::string_view::npos) {
                    addText(html.substr(at));
                    break;
                }
                handle(readTag(html.substr(at + 1, close - at - 1)));
                at = close + 1;
            } else if (c == '&') {
                at = readEntity(html, at);
            } else {
                const std::size_t next = std::min(html.find_first_of("<&", at), html.size());
                addText(html.substr(at, next - at));
                at = next;
            }
        }
        return std::move(result_);
    }

private:
    struct Open {
        std::string name;
        TextFormat format;
    };

    std::size_t readEntity(std::string_view html, std::size_t at) {
        // An entity counts only when its ";" is at most 10 characters past the "&" and its name is
        // known. Otherwise only the "&" is kept as text, and scanning resumes right after it, so
        // "AT&T" keeps its ampersand.
        const std::size_t semicolon = html.find(';', at);
        if (semicolon != std::string_view::npos && semicolon - at <= 10) {
            if (auto text = entityText(html.substr(at + 1, semicolon - at - 1))) {
                addText(*text);
                return semicolon + 1;
            }
        }
        addText("&");
        return at + 1;
    }

    void addText(std::string_view text) {
        // A paragraph closed by </p> holds back its line end until more text comes, so a trailing
        // </p> adds none. The held-back "\n" takes the format the paragraph had when it closed.
        if (text.empty()) return;
        if (paragraphEnded_) {
            paragraphEnded_ = false;
            result_.append("\n", endedParagraphFormat_);
        }
        result_.append(text, current());
    }

    const TextFormat& current() const { return stack_.back().format; }

    void handle(const Tag& tag) {
        // <br> adds a line end in the current format and opens nothing, so </br> is also ignored.
        if (tag.name == "br") {
            addText("\n");
            return;
        }
        // For </p> the format is read before close() pops it. A second </p> in a row keeps the
        // first one's format.
        if (tag.closing) {
            // The line end of a paragraph belongs to it.
            if (tag.name == "p" && !paragraphEnded_) endedParagraphFormat_ = current();
            close(tag.name);
            if (tag.name == "p") paragraphEnded_ = true;
            return;
        }
        if (tag.name == "p") {
            // <p> starts on a fresh line. A held-back paragraph end is written now, or a line end
            // is added when text stops mid-line. At the very start, or right after a line end,
            // nothing is added.
            const bool midLine = !result_.text().empty() && result_.text().back() != '\n';
            if (paragraphEnded_) {
                paragraphEnded_ = false;
                result_.append("\n", endedParagraphFormat_);
            } else if (midLine) {
                result_.append("\n", current());
            }
        }
        // Unknown tags have no format and are never pushed, so their closing tags find no count
        // and do nothing.
        if (auto format = formatOf(tag)) open(tag.name, *format);
    }

    // The format a known tag opens; none for the others.
    std::optional<TextFormat> formatOf(const Tag& tag) const {
        // Each tag starts from the current format and changes only what it names, so formats nest:
        // <b><i> gives bold italic.
        TextFormat format = current();
        const auto attribute = [&](const char* name) -> const std::string* {
            const auto found = tag.attributes.find(name);
            return found == tag.attributes.end() ? nullptr : &found->second;
        };
        if (tag.name == "b") {
            format.bold = true;
        } else if (tag.name == "i") {
            format.italic = true;
        } else if (tag.name == "u") {
            format.underline = true;
        } else if (tag.name == "p") {
            if (const auto* align = attribute("align")) format.align = alignNamed(*align).value_or(*format.align);
        } else if (tag.name == "font") {
            // An empty face is ignored. An unreadable size or colour keeps the current value,
            // using 12 and 0 when the format has none.
            if (const auto* face = attribute("face"); face && !face->empty()) format.font = *face;
            if (const auto* size = attribute("size"))
                format.size = sizeFrom(*size, format.size.value_or(12)).value_or(format.size.value_or(12));
            if (const auto* color = attribute("color"))
                format.color = colorFrom(*color).value_or(format.color.value_or(0));
        } else {
            return std::nullopt;
        }
        return format;
    }

    void open(const std::string& name, const TextFormat& format) {
        // A dropped tag gets no count. Its closing tag then closes an outer open tag of the same
        // name if there is one, and otherwise does nothing.
        if (stack_.size() > NESTING_LIMIT) return;
        stack_.push_back({name, format});
        ++openCounts_[name];
    }

    // Closes the innermost open tag of that name and every tag opened inside it.
    void close(const std::string& name) {
        // One lookup tells whether any tag of that name is open. Without it, a stray closing tag
        // would pop the whole stack. In <b><i>x</b>, the </b> pops i and then b, so a </i> after
        // it is ignored.
        const auto count = openCounts_.find(name);
        if (count == openCounts_.end() || count->second == 0) return;
        while (stack_.size() > 1) {
            const std::string top = std::move(stack_.back().name);
            stack_.pop_back();
            --openCounts_[top];
            if (top == name) return;
        }
    }

    std::vector<Open> stack_;
    std::map<std::string, std::size_t> openCounts_;
    StyledText result_;
    bool paragraphEnded_ = false;
    TextFormat endedParagraphFormat_;
};

// Only <, >, & and the double quote are escaped. Attribute values are written inside double
// quotes, so "'" needs no escape.
std::string escaped(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '&':
                result += "&amp;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

const char* alignName(std::optional<TextFormatAlign> align) {
    // END is written as RIGHT, and an unset or other alignment as LEFT, since the written subset
    // names only these four.
    switch (align.value_or(TextFormatAlign::LEFT)) {
        case TextFormatAlign::CENTER:
            return "CENTER";
        case TextFormatAlign::RIGHT:
        case TextFormatAlign::END:
            return "RIGHT";
        case TextFormatAlign::JUSTIFY:
            return "JUSTIFY";
        default:
            return "LEFT";
    }
}

std::string colorText(std::uint32_t color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    // Shifts 20 down to 0 give six hex digits, most significant first, so 0xFF8000 gives
    // "#FF8000". Bits above the low 24 are not written.
    for (int shift = 20; shift >= 0; shift -= 4) text += digits[(color >> shift) & 0xF];
    return text;
}

std::string runHtml(std::string_view text, const TextFormat& format) {
    std::string inner = escaped(text);
    if (format.underline.value_or(false)) inner = "<U>" + inner + "</U>";
    if (format.italic.value_or(false)) inner = "<I>" + inner + "</I>";
    if (format.bold.value_or(false)) inner = "<B>" + inner + "</B>";
    return "<FONT FACE=\"" + escaped(format.font.value_or("")) + "\" SIZE=\"" +
           std::to_string(format.size.value_or(12)) + "\" COLOR=\"" + colorText(format.color.value_or(0)) + "\">" +
           inner + "</FONT>";
}

}  // namespace

StyledText parseHtmlText(std::string_view html, const TextFormat& base) {
    return HtmlReader(base).read(html);
}

std::string writeHtmlText(const StyledText& text) {
    const std::string& all = text.text();
    // Each "\n" closes a <P> and opens the next, which takes its alignment from the format of the
    // character after the line end. The line ends themselves are not written as text. Text
    // "ab\ncd" in one run gives <P ...><FONT ...>ab</FONT></P><P ...><FONT ...>cd</FONT></P>.
    const auto paragraphStart = [&](std::size_t offset) {
        const TextFormat& first = text.formatAt(offset, TextFormat::kitDefault());
        return std::string("<P ALIGN=\"") + alignName(first.align) + "\">";
    };
    // With no runs, formatAt returns the kit default, so empty text writes one empty paragraph.
    std::string html = paragraphStart(0);
    for (const TextRun& run : text.runs()) {
        std::size_t at = run.begin;
        while (at < run.end) {
            // find returns npos when no line end is left, and min turns that into the run's end.
            const std::size_t lineEnd = std::min(all.find('\n', at), run.end);
            if (at < lineEnd) html += runHtml(std::string_view(all).substr(at, lineEnd - at), run.format);
            // Reaching the run's end leaves the paragraph open, so the next run's text carries on
            // in it.
            if (lineEnd == run.end) break;
            html += "</P>" + paragraphStart(lineEnd + 1);
            at = lineEnd + 1;
        }
    }
    return html + "</P>";
}

}  // namespace view::text
