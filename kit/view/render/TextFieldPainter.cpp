/*
 * Lays out and draws text fields with pango on cairo, keeping one layout per field between frames.
 * paint() gets a FieldLayout from layoutFor(), which rebuilds it with FieldLayoutBuilder when the
 * field, its revision, colour transform, paint mode or input caret changed. For an input field,
 * paint() then publishes caret geometry to the field and scrolls to show the caret. Drawing clips
 * to the box, fills the background, shows each placed line under the horizontal scroll, draws the
 * caret, and then strokes the border. endFrame() forgets layouts not drawn since its last call,
 * and refreshFontMap() drops every layout when font registrations change.
 */
#include "kit/view/render/TextFieldPainter.h"

#include <algorithm>
#include <cmath>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/FillPatterns.h"
#include "kit/view/render/PixelColorTransform.h"
#include "kit/view/text/Font.h"
#include "kit/view/text/TextField.h"

namespace view::render {

namespace {

using text::TextField;
using text::TextFormat;

struct FontDescriptionRelease {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using FontDescriptionHandle = std::unique_ptr<PangoFontDescription, FontDescriptionRelease>;

struct AttributeListRelease {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttributeListHandle = std::unique_ptr<PangoAttrList, AttributeListRelease>;

struct LayoutIterRelease {
    void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};
using LayoutIterHandle = std::unique_ptr<PangoLayoutIter, LayoutIterRelease>;

double fromPango(int units) {
    return double(units) / PANGO_SCALE;
}

// Clamps to ±1e6 pixels before scaling, so the product fits an int. With PANGO_SCALE 1024, 1e6
// becomes 1,024,000,000.
int toPango(double pixels) {
    return int(std::lround(std::clamp(pixels, -1e6, 1e6) * PANGO_SCALE));
}

// The size is set as absolute, so laidOutSize() is taken in pixels and converted to pango units.
FontDescriptionHandle fontDescription(const TextFormat& format) {
    FontDescriptionHandle description{pango_font_description_new()};
    const std::string family = text::Font::familyFor(format.font.value_or(""));
    pango_font_description_set_family(description.get(), family.c_str());
    pango_font_description_set_absolute_size(description.get(), format.laidOutSize() * PANGO_SCALE);
    pango_font_description_set_weight(description.get(),
                                      format.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description.get(),
                                     format.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

ColorValue textColor(const TextFormat& format, const PaintState& state) {
    // In coverage mode the text gets a default ColorValue whatever the format's colour and the
    // transform.
    if (state.mode == PaintMode::Coverage) return {};
    return transformColor(colorFromRgb(format.color.value_or(0), 1), state.colorTransform);
}

// Maps a 0..255 channel to pango's 16-bit range. For example, 128 becomes 128 × 257 = 32896.
guint16 colorChannel(double value) {
    return guint16(std::lround(std::clamp(value / 255, 0.0, 1.0) * 65535));
}

// Pango attribute ranges are byte offsets into the layout's own text. Inserting hands the
// attribute to the list.
void addAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t begin, std::size_t end) {
    attribute->start_index = guint(begin);
    attribute->end_index = guint(end);
    pango_attr_list_insert(list, attribute);
}

// The run's looks as pango attributes over bytes [begin, end) of the paragraph.
void addRunAttributes(PangoAttrList* list, const TextFormat& format, const PaintState& state, std::size_t begin,
                      std::size_t end) {
    // pango_attr_font_desc_new copies the description, so the temporary handle may be freed at the
    // end of the statement.
    addAttribute(list, pango_attr_font_desc_new(fontDescription(format).get()), begin, end);
    const ColorValue color = textColor(format, state);
    addAttribute(
        list, pango_attr_foreground_new(colorChannel(color.red), colorChannel(color.green), colorChannel(color.blue)),
        begin, end);
    // Alpha 0..1 to 16 bits. For example, 0.5 gives lround(32767.5) = 32768.
    addAttribute(list, pango_attr_foreground_alpha_new(guint16(std::lround(std::clamp(color.alpha, 0.0, 1.0) * 65535))),
                 begin, end);
    if (format.underline.value_or(false)) {
        addAttribute(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), begin, end);
    }
}

// Returns the share of a line's spare width placed to its left. JUSTIFY and any other value fall
// to 0.
double alignFactor(const TextFormat& format) {
    switch (format.align.value_or(text::TextFormatAlign::LEFT)) {
        case text::TextFormatAlign::CENTER:
            return 0.5;
        case text::TextFormatAlign::RIGHT:
        case text::TextFormatAlign::END:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// One shown line: where its origin goes, and where it lies in the displayed text.
struct PlacedLine {
    // Points into the paragraph's layout in the same FieldLayout and lives only as long as it
    // does.
    PangoLayoutLine* line;
    // The x of the line origin in unscrolled field coordinates, after gutter, margin, indent and
    // alignment.
    double x;
    double baseline;
    double top;
    double bottom;
    // Index into FieldLayout::paragraphs.
    std::size_t paragraph;
    std::size_t begin;  // byte offsets in the displayed text
    std::size_t end;
};

struct Paragraph {
    GObjectHandle<PangoLayout> layout;
    // Byte offset in the displayed text where this layout's text starts.
    std::size_t begin;
    // The paragraph format's colour, used for the caret instead of the run colours.
    std::uint32_t caretColor;
};

struct TextFieldPainter::FieldLayout {
    // Checked together with the address key, so a new field at a reused address does not get the
    // old layout.
    std::weak_ptr<const display::DisplayObject> owner;
    std::uint64_t revision = 0;
    geom::ColorTransform colorTransform;
    PaintMode mode = PaintMode::Color;
    std::size_t caret = 0;  // an editable field is laid out at least as far as its caret
    std::vector<Paragraph> paragraphs;
    std::vector<PlacedLine> lines;
    bool drawnThisFrame = false;
    // Set on each fresh layout, so caret geometry is published once after every rebuild.
    bool geometryDue = true;
};

namespace {

bool sameOwner(const std::weak_ptr<const display::DisplayObject>& stored, const TextField& field) {
    const auto current = field.weak_from_this();
    // Compares control blocks both ways, so the check holds only for the same object. An expired
    // pointer fails even if a new field now has this address.
    return !stored.expired() && !stored.owner_before(current) && !current.owner_before(stored);
}

// Lays out the paragraphs that reach into the box, top to bottom.
class FieldLayoutBuilder {
public:
    FieldLayoutBuilder(PangoContext* context, const TextField& field, const PaintState& state)
        : context_(context), field_(field), state_(state) {}

    // Splits at '\n'. The loop runs while begin ≤ size, so text "ab\n" gives paragraphs [0,2) and
    // [3,3), and empty text gives one empty paragraph. It stops once a paragraph's top reaches the
    // box bottom.
    void build(TextFieldPainter::FieldLayout& result) {
        const text::StyledText displayed = field_._displayedText();
        const std::string& all = displayed.text();
        double top = field_._offsetY() + TextField::GUTTER;
        std::size_t begin = 0;
        while (begin <= all.size() && top < field_.boxHeight()) {
            // find() returns npos on the last paragraph, and the min turns that into the text's
            // end.
            const std::size_t end = std::min(all.find('\n', begin), all.size());
            top = addParagraph(result, displayed, begin, end, top);
            begin = end + 1;
        }
    }

private:
    double addParagraph(TextFieldPainter::FieldLayout& result, const text::StyledText& displayed, std::size_t begin,
                        std::size_t end, double top) {
        // Uses the format at the paragraph's first byte. An empty last paragraph, which starts at
        // the text's end, takes the format of the character before it.
        const TextFormat format = field_.defaultTextFormat().overlaidWith(displayed.formatAt(
            begin == displayed.text().size() && begin > 0 ? begin - 1 : begin, field_.defaultTextFormat()));
        const double available =
            field_.boxWidth() - 2 * TextField::GUTTER - format.leftMargin.value_or(0) - format.rightMargin.value_or(0);
        // A long paragraph is laid out by growing prefixes until what is laid out runs past the box;
        // the rest cannot show.
        GObjectHandle<PangoLayout> layout;
        const std::size_t caret = field_._displayedCaretOffset();
        const bool caretHere = field_.type() == text::TextFieldType::INPUT && begin <= caret && caret <= end;
        // An input field whose caret lies in this paragraph must lay out at least to 256 bytes
        // past the caret, capped at the paragraph end. Otherwise mustReach − begin is 0 and the
        // first prefix is 4096 bytes.
        const std::size_t mustReach = caretHere ? std::min(end, caret + CARET_LOOKAHEAD_BYTES) : begin;
        // Prefix limits grow 4096, 16384, 65536… until the whole paragraph is laid out or the
        // layout already fills the box.
        for (std::size_t limit = std::max(FIRST_PREFIX_BYTES, mustReach - begin);; limit *= 4) {
            const std::size_t cut = prefixEnd(displayed.text(), begin, end, limit);
            layout = makeLayout(displayed, begin, cut, format, available);
            if (cut == end || runsPastBox(layout.get(), format, available, top)) break;
        }

        const double left = field_._offsetX() + TextField::GUTTER + format.leftMargin.value_or(0);
        const std::size_t paragraphIndex = result.paragraphs.size();
        LayoutIterHandle iter{pango_layout_get_iter(layout.get())};
        do {
            // Lines whose top is at or below the box bottom are not placed.
            if (top >= field_.boxHeight()) break;
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
            PangoRectangle lineRect;
            pango_layout_iter_get_line_extents(iter.get(), nullptr, &lineRect);
            const auto [ascent, descent] = lineMetrics(line, format);
            // Pango's own x offset of the line within its layout, for example from indent.
            const double lineLeft = fromPango(lineRect.x);
            // A line wider than the box starts at its left edge, whatever the alignment.
            const double shift =
                std::max(0.0, alignFactor(format) * (available - lineLeft - fromPango(lineRect.width)));
            // start_index counts bytes within the paragraph, so begin is added to get the
            // displayed-text offset.
            const std::size_t lineBegin = begin + std::size_t(line->start_index);
            result.lines.push_back({line, left + lineLeft + shift, top + ascent, top, top + ascent + descent,
                                    paragraphIndex, lineBegin, lineBegin + std::size_t(line->length)});
            // The next line's top is ascent + descent + leading below this one.
            top += ascent + descent + format.leading.value_or(0);
        } while (pango_layout_iter_next_line(iter.get()));
        result.paragraphs.push_back({std::move(layout), begin, format.color.value_or(0)});
        return top;
    }

    static constexpr std::size_t FIRST_PREFIX_BYTES = 4096;
    // What is laid out past the caret, so the text just after it shows when the field scrolls.
    static constexpr std::size_t CARET_LOOKAHEAD_BYTES = 256;

    // The end of the first `limit` bytes of [begin, end), on a character boundary.
    static std::size_t prefixEnd(const std::string& text, std::size_t begin, std::size_t end, std::size_t limit) {
        // When the rest fits the limit, the paragraph end is returned as is. Otherwise the cut
        // backs over UTF-8 continuation bytes (10xxxxxx), so a limit landing on the second byte of
        // a two-byte character steps back one.
        if (end - begin <= limit) return end;
        std::size_t cut = begin + limit;
        while (cut > begin && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        return cut;
    }

    GObjectHandle<PangoLayout> makeLayout(const text::StyledText& displayed, std::size_t begin, std::size_t end,
                                          const TextFormat& format, double available) const {
        GObjectHandle<PangoLayout> layout{pango_layout_new(context_)};
        // The paragraph slice has no terminator, so its length is passed.
        pango_layout_set_text(layout.get(), displayed.text().data() + begin, int(end - begin));
        pango_layout_set_font_description(layout.get(), fontDescription(format).get());
        AttributeListHandle attributes{pango_attr_list_new()};
        const auto& runs = displayed.runs();
        // A run starting before begin may still cover it. The search therefore takes the last run
        // starting at or before begin, then clips each run to [begin, end) and shifts it to
        // layout-relative offsets.
        auto run = std::ranges::upper_bound(runs, begin, {}, &text::TextRun::begin);
        if (run != runs.begin()) --run;
        for (; run != runs.end() && run->begin < end; ++run) {
            if (run->end <= begin) continue;
            addRunAttributes(attributes.get(), run->format, state_, std::max(run->begin, begin) - begin,
                             std::min(run->end, end) - begin);
        }
        pango_layout_set_attributes(layout.get(), attributes.get());
        // Only wrapped fields get a width; unwrapped lines run on and the box clip cuts them. The
        // minimum of 1 keeps the width positive when gutters and margins exceed the box, since
        // pango treats a negative width as unlimited.
        if (field_.wordWrap()) {
            pango_layout_set_width(layout.get(), toPango(std::max(available, 1.0)));
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
            pango_layout_set_justify(layout.get(), format.align == text::TextFormatAlign::JUSTIFY);
        }
        pango_layout_set_indent(layout.get(), toPango(format.indent.value_or(0)));
        return layout;
    }

    // Whether a prefix's layout already fills what the box shows: a wrapped paragraph has two lines
    // below the box (the cut can change only the last two), an unwrapped one is wider than the box by
    // more than a character's width.
    bool runsPastBox(PangoLayout* layout, const TextFormat& format, double available, double top) const {
        // An unwrapped prefix fills the box once its right edge passes the available width by more
        // than twice the font size.
        if (!field_.wordWrap()) {
            PangoRectangle logical;
            pango_layout_get_pixel_extents(layout, nullptr, &logical);
            return logical.x + logical.width > available + 2 * format.laidOutSize();
        }
        // Counts lines starting at or below the box bottom. Two are needed because moving the cut
        // can reflow only the last two lines.
        int linesBelow = 0;
        LayoutIterHandle iter{pango_layout_get_iter(layout)};
        do {
            const auto [ascent, descent] = lineMetrics(pango_layout_iter_get_line_readonly(iter.get()), format);
            if (top >= field_.boxHeight()) ++linesBelow;
            top += ascent + descent + format.leading.value_or(0);
        } while (pango_layout_iter_next_line(iter.get()));
        return linesBelow >= 2;
    }

    // Ascent and descent from the format when it gives them, else from the line's fonts.
    static std::pair<double, double> lineMetrics(PangoLayoutLine* line, const TextFormat& format) {
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const double size = format.laidOutSize();
        // _ascent and _descent are multiples of the size. Otherwise pango's logical y, negative
        // above the baseline, is used: y −12 and height 16 give ascent 12 and descent 4.
        const double ascent = format._ascent ? *format._ascent * size : -fromPango(logical.y);
        const double descent = format._descent ? *format._descent * size : fromPango(logical.height + logical.y);
        return {ascent, descent};
    }

    PangoContext* context_;
    const TextField& field_;
    const PaintState& state_;
};

// Where each caret position of the laid-out lines lies, for clicks and arrow keys.
text::TextLayoutGeometry caretGeometry(const TextField& field, const TextFieldPainter::FieldLayout& layout) {
    text::TextLayoutGeometry geometry;
    geometry.revision = field._revision();
    for (const PlacedLine& placed : layout.lines) {
        // Each line gets a stop at every character boundary from its begin to its end inclusive,
        // with offsets in the displayed text.
        text::TextLineGeometry line{placed.top, placed.bottom, {}};
        const std::size_t paragraphBegin = layout.paragraphs[placed.paragraph].begin;
        int index = int(placed.begin - paragraphBegin);
        const int end = int(placed.end - paragraphBegin);
        while (true) {
            int x = 0;
            // Trailing 0 asks for the leading edge of the character at index.
            pango_layout_line_index_to_x(placed.line, index, 0, &x);
            line.stops.push_back({paragraphBegin + std::size_t(index), placed.x + fromPango(x)});
            if (index >= end) break;
            const gchar* text = pango_layout_get_text(layout.paragraphs[placed.paragraph].layout.get());
            // Steps one UTF-8 character within the paragraph's layout text.
            index = int(g_utf8_next_char(text + index) - text);
        }
        geometry.lines.push_back(std::move(line));
    }
    return geometry;
}

void fillBox(cairo_t* context, const TextField& field, std::uint32_t rgb, const PaintState& state) {
    setSourceColor(context, state.mode == PaintMode::Coverage
                                ? ColorValue{}
                                : transformColor(colorFromRgb(rgb, 1), state.colorTransform));
    cairo_rectangle(context, 0, 0, field.boxWidth(), field.boxHeight());
    cairo_fill(context);
}

void strokeBorder(cairo_t* context, const TextField& field, const PaintState& state) {
    setSourceColor(context, state.mode == PaintMode::Coverage
                                ? ColorValue{}
                                : transformColor(colorFromRgb(field.borderColor(), 1), state.colorTransform));
    cairo_set_line_width(context, 1);
    // Offsets of 0.5 put the 1-pixel stroke on pixel centres, so it covers exactly the outer pixel
    // ring. Sizes are clamped at 0 for boxes under a pixel.
    cairo_rectangle(context, 0.5, 0.5, std::max(field.boxWidth() - 1, 0.0), std::max(field.boxHeight() - 1, 0.0));
    cairo_stroke(context);
}

// Where the caret stands, in unscrolled field coordinates, and the colour of its paragraph.
struct CaretPlace {
    double x;
    double top;
    double bottom;
    std::uint32_t color;
};

// A caret at a wrapped line's end is also at the next line's begin. With lines [0,5) and [5,9) and
// caret 5, the first line is chosen, then replaced by the second, where 5 < 9 ends the search.
// Returns nullopt when the caret is on no placed line.
std::optional<CaretPlace> caretPlace(const TextField& field, const TextFieldPainter::FieldLayout& layout) {
    const std::size_t caret = field._displayedCaretOffset();
    const PlacedLine* chosen = nullptr;
    for (const PlacedLine& line : layout.lines) {
        if (line.begin <= caret && caret <= line.end) {
            chosen = &line;
            if (caret < line.end) break;
        }
    }
    if (!chosen) return std::nullopt;
    const Paragraph& paragraph = layout.paragraphs[chosen->paragraph];
    int x = 0;
    // Pango indexes are relative to the paragraph's layout text.
    pango_layout_line_index_to_x(chosen->line, int(caret - paragraph.begin), 0, &x);
    return CaretPlace{chosen->x + fromPango(x), chosen->top, chosen->bottom, paragraph.caretColor};
}

void drawCaret(cairo_t* context, const CaretPlace& caret, const PaintState& state) {
    TextFormat caretFormat;
    caretFormat.color = caret.color;
    // Going through textColor makes the caret follow the colour transform and coverage mode as the
    // text does.
    setSourceColor(context, textColor(caretFormat, state));
    // Rounding then adding 0.5 keeps the 1-pixel line on a single pixel column.
    const double left = std::round(caret.x) + 0.5;
    cairo_set_line_width(context, 1);
    cairo_move_to(context, left, caret.top);
    cairo_line_to(context, left, caret.bottom);
    cairo_stroke(context);
}

}  // namespace

TextFieldPainter::TextFieldPainter() = default;
TextFieldPainter::~TextFieldPainter() = default;

void TextFieldPainter::refreshFontMap() {
    // Font registrations are compared on each call. Any change rebuilds the font map and context,
    // and first drops every layout, since those belong to the old context.
    if (fontMap_ && fontRegistrations_ == text::Font::_registrations()) return;
    fontRegistrations_ = text::Font::_registrations();
    layouts_.clear();
    fontMap_.reset(pango_cairo_font_map_new());
    pangoContext_.reset(pango_font_map_create_context(fontMap_.get()));
    // Unhinted outlines and metrics: a field lays out the same whatever its scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pangoContext_.get(), options);
    cairo_font_options_destroy(options);
}

TextFieldPainter::FieldLayout& TextFieldPainter::layoutFor(const TextField& field, const PaintState& state) {
    refreshFontMap();
    // Keyed by field address. operator[] creates an empty entry for a field seen for the first
    // time.
    auto& entry = layouts_[&field];
    // Non-input fields use caret 0, so caret movement never forces them to be laid out again.
    const std::size_t caret = field.type() == text::TextFieldType::INPUT ? field._displayedCaretOffset() : 0;
    const bool current = entry && sameOwner(entry->owner, field) && entry->revision == field._revision() &&
                         entry->colorTransform == state.colorTransform && entry->mode == state.mode &&
                         entry->caret == caret;
    if (!current) {
        entry = std::make_unique<FieldLayout>();
        entry->owner = field.weak_from_this();
        entry->revision = field._revision();
        entry->colorTransform = state.colorTransform;
        entry->mode = state.mode;
        entry->caret = caret;
        FieldLayoutBuilder(pangoContext_.get(), field, state).build(*entry);
    }
    entry->drawnThisFrame = true;
    return *entry;
}

void TextFieldPainter::paint(cairo_t* context, const TextField& field, const PaintState& state) {
    FieldLayout& layout = layoutFor(field, state);
    std::optional<CaretPlace> caret;
    if (field.type() == text::TextFieldType::INPUT) {
        // Geometry is republished after a rebuild or whenever the field's stored geometry carries
        // another revision.
        if (layout.geometryDue || field._layoutGeometry().revision != field._revision()) {
            field._setLayoutGeometry(caretGeometry(field, layout));
            layout.geometryDue = false;
        }
        caret = caretPlace(field, layout);
        // The scroll is updated before drawing, so this frame already uses the scroll that shows
        // the caret.
        if (caret) field._scrollToShow(caret->x);
    }
    SavedState saved(context);
    const cairo_matrix_t matrix = toCairoMatrix(state.matrix);
    cairo_transform(context, &matrix);
    // Clears any path left by the caller, since cairo_clip uses the current path.
    cairo_new_path(context);
    cairo_rectangle(context, 0, 0, field.boxWidth(), field.boxHeight());
    cairo_clip(context);
    if (field.background()) fillBox(context, field, field.backgroundColor(), state);
    {
        SavedState scrolled(context);
        // Only text and caret scroll; the background and border stay fixed to the box.
        cairo_translate(context, -field.scrollH(), 0);
        for (const PlacedLine& line : layout.lines) {
            cairo_move_to(context, line.x, line.baseline);
            pango_cairo_show_layout_line(context, line.line);
        }
        if (caret && field._caretShown()) drawCaret(context, *caret, state);
    }
    if (field.border()) strokeBorder(context, field, state);
}

void TextFieldPainter::endFrame() {
    // Drops layouts of fields not drawn since the last call, then clears the flag on the rest for
    // the next frame.
    std::erase_if(layouts_, [](auto& entry) { return !entry.second->drawnThisFrame; });
    for (auto& [field, layout] : layouts_) layout->drawnThisFrame = false;
}

}  // namespace view::render
