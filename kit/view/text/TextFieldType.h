#pragma once

namespace view::text {

// Whether the user can edit a field's text.
enum class TextFieldType : int { DYNAMIC = 0, INPUT = 1 };

}  // namespace view::text
