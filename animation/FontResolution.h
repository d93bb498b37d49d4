#pragma once

namespace view::text {
class TextField;
struct TextFormat;
}  // namespace view::text

namespace anim {

// Finds the registered font a text field's format names, and embeds fonts when one is found:
//   - no name, an empty name, "_sans", "_serif" or "_typewriter": embedded, no search;
//   - a registered font of exactly that name;
//   - else the first registered font whose name, with every run of characters other than the ASCII
//     letters removed, starts with the name as given; the format takes that font's name;
//   - else the format keeps the name, `embedFonts` keeps its value, and the first miss of each name
//     in the process writes "Could not find required font "NAME", it has not been embedded".
void resolveFont(view::text::TextFormat& format, view::text::TextField& field);

}  // namespace anim
