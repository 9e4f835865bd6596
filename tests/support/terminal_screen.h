// What a terminal window shows for the bytes it receives: enough of a
// terminal to tell which lines are on the screen, for tests of what a user
// sees at a pseudo-terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sotra::testing_support {

struct TerminalScreen {
    // Every line the bytes wrote, from the first, each as wide as what was
    // written on it (no trailing blanks are added).
    std::vector<std::string> lines;
    std::size_t cursor_line = 0;
    std::size_t cursor_column = 0;
    // A character went past the last column and continued on the next line.
    bool wrapped = false;

    // The last `rows` lines up to the cursor's: what the window shows.
    std::vector<std::string> visible(std::size_t rows) const;
};

// Plays the bytes on a terminal `columns` wide that never runs out of lines,
// as xterm does: carriage return, line feed, and form feed and vertical tab
// as line feeds; backspace and tab; a printable byte at the cursor, which
// moves on, and after the last column wraps to the next line before the next
// printable byte. Of the escape sequences, erase in line (CSI K) and the
// cursor moves along the line (CSI C, D, G) act; the others are skipped
// (modes, colours, title strings).
TerminalScreen play_on_terminal(std::string_view bytes, std::size_t columns);

}  // namespace sotra::testing_support
