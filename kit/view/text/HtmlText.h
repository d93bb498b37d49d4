#pragma once

#include <string>
#include <string_view>

#include "kit/view/text/StyledText.h"

namespace view::text {

// The HTML subset of text fields: <p align>, <font face size color>, <b>, <i>, <u>, <br> and the
// entities &lt; &gt; &amp; &quot; &apos; &nbsp; &#N; &#xN;. Unknown tags and entities, stray closing
// tags and a "<" without its ">" are never errors: unknown tags are dropped, the rest is kept as text.
// A closed paragraph ends its line. Nesting deeper than a fixed limit applies no further formats, so
// any input parses in linear time and bounded memory.
StyledText parseHtmlText(std::string_view html, const TextFormat& base);

// The text as that subset: one <P> per paragraph, its runs as <FONT> with <B>, <I> and <U>.
std::string writeHtmlText(const StyledText& text);

}  // namespace view::text
