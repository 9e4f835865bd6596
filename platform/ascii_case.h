// Letter case in names, as device names ignore it: only the ASCII letters
// a-z have an upper case here; every other byte, code-page letters
// included, is its own.
#pragma once

namespace sotra::os {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace sotra::os
