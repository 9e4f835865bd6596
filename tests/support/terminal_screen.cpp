/*
 * Replays the bytes a terminal receives into a TerminalScreen. play_on_terminal builds a Player at
 * least one column wide, feeds it all the bytes and copies out its screen. Player splits the
 * stream into escape sequences and single bytes and moves the cursor in screen_. It grows a line
 * only when something is written on it, and visible later cuts the window back out of those lines.
 */
#include "terminal_screen.h"

#include <algorithm>

namespace sotra::testing_support {

std::vector<std::string> TerminalScreen::visible(std::size_t rows) const {
    const std::size_t end = std::min(cursor_line + 1, lines.size());
    const std::size_t begin = end > rows ? end - rows : 0;
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                    lines.begin() + static_cast<std::ptrdiff_t>(end));
}

namespace {

// The first number of an escape sequence's parameters, or `fallback` when
// it has none (or 0, which means the same for the sequences played here).
std::size_t first_parameter(std::string_view parameters, std::size_t fallback) {
    std::size_t value = 0;
    bool any = false;
    for (const char c : parameters) {
        // Reading stops at the first non-digit, so "5;3" gives 5, while ";3" gives the fallback.
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::size_t>(c - '0');
        any = true;
    }
    return any && value != 0 ? value : fallback;
}

class Player {
public:
    // Starts with one empty line so that cursor_line 0 always indexes a line.
    explicit Player(std::size_t columns) : columns_(columns) { screen_.lines.emplace_back(); }

    void play(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const char c = bytes[i];
            if (c == '\x1B') {
                i = escape_sequence(bytes, i + 1);
                continue;
            }
            control_or_printable(c);
            ++i;
        }
    }

    TerminalScreen screen() const { return screen_; }

private:
    void control_or_printable(char c) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\r': screen_.cursor_column = 0; return;
        case '\n':
        case '\f':
        case '\v': line_feed(); return;
        case '\b':
            if (screen_.cursor_column > 0) --screen_.cursor_column;
            return;
        case '\t':
            // Moves to the next multiple of 8, held to the last column; column 5 goes to 8, and
            // column 78 of 80 goes to 79, not 80.
            screen_.cursor_column = std::min(columns_ - 1, (screen_.cursor_column / 8 + 1) * 8);
            return;
        default: break;
        }
        if (byte < 0x20 || byte == 0x7F) return;  // the bell and the like
        // After the last column is written the cursor rests at columns_, and the wrap waits for
        // the next printable byte, so a carriage return there leaves no empty line.
        if (screen_.cursor_column >= columns_) {
            screen_.wrapped = true;
            screen_.cursor_column = 0;
            line_feed();
        }
        std::string& line = screen_.lines[screen_.cursor_line];
        // Columns skipped by cursor moves are filled with blanks.
        if (line.size() <= screen_.cursor_column) line.resize(screen_.cursor_column + 1, ' ');
        line[screen_.cursor_column++] = c;
    }

    void line_feed() {
        ++screen_.cursor_line;
        if (screen_.lines.size() <= screen_.cursor_line) screen_.lines.emplace_back();
        // The column is kept as a line feed does not return it, but it is pulled back from the
        // rest position past the last column.
        screen_.cursor_column = std::min(screen_.cursor_column, columns_ - 1);
    }

    // Plays the sequence after an escape byte at `i`; returns where the
    // bytes after it start.
    std::size_t escape_sequence(std::string_view bytes, std::size_t i) {
        if (i >= bytes.size()) return i;
        if (bytes[i] == '[') {
            std::size_t end = i + 1;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
            // An unterminated sequence swallows the rest of the bytes.
            if (end >= bytes.size()) return end;
            control_sequence(bytes.substr(i + 1, end - i - 1), bytes[end]);
            return end + 1;
        }
        if (bytes[i] == ']') {
            // An operating-system command (a window title): to BEL or ESC \.
            std::size_t end = i + 1;
            while (end < bytes.size() && bytes[end] != '\a' && bytes[end] != '\x1B') ++end;
            if (end < bytes.size() && bytes[end] == '\x1B') ++end;
            return end + 1;
        }
        // ESC, intermediate bytes, a final byte (a character set, a keypad mode).
        while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
        return i + 1;
    }

    void control_sequence(std::string_view parameters, char final_byte) {
        std::string& line = screen_.lines[screen_.cursor_line];
        std::size_t& column = screen_.cursor_column;
        switch (final_byte) {
        case 'K':
            // Erasing to the end truncates the line, since lines hold only what was written.
            if (parameters.empty() || parameters == "0") {
                if (line.size() > column) line.resize(column);
            } else if (parameters == "1") {
                std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(std::min(line.size(), column + 1)),
                          ' ');
            } else if (parameters == "2") {
                line.clear();
            }
            break;
        case 'C': column = std::min(columns_ - 1, column + first_parameter(parameters, 1)); break;
        // Stops at column 0 rather than letting the unsigned column wrap.
        case 'D': column -= std::min(column, first_parameter(parameters, 1)); break;
        // G counts from 1: no parameter or 1 gives column 0, and a value past the width gives the
        // last column.
        case 'G': column = std::min(columns_, first_parameter(parameters, 1)) - 1; break;
        default: break;
        }
    }

    std::size_t columns_;
    TerminalScreen screen_;
};

}  // namespace

TerminalScreen play_on_terminal(std::string_view bytes, std::size_t columns) {
    // A zero width would make columns_ - 1 wrap around, so it is raised to 1.
    Player player(columns == 0 ? 1 : columns);
    player.play(bytes);
    return player.screen();
}

}  // namespace sotra::testing_support
