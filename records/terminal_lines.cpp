// Lines typed at a terminal. The terminal delivers one line per read, a
// line longer than the console's 132-byte buffer in pieces. A read
// statement's record is a line of at most 130 characters, checked whole
// before any of its characters is read; a line whose last character is
// Ctrl-Z ends the input.
#include "records/text_channel.h"
#include "records/text_channel_parts.h"

namespace sotra::channel_parts {
namespace {

// Takes the next buffered byte into the record: LF ends the record (true),
// a CR ends its data, so nothing between a CR and the LF is kept.
bool take_record_byte(TextChannel& channel, bool& after_cr) {
    const char c = channel.buffer[channel.buffer_pos++];
    if (c == '\n') return true;
    if (c == '\r') after_cr = true;
    if (!after_cr) channel.record.push_back(c);
    return false;
}

}  // namespace

// For a record the first piece is already too long; a whole line is read
// on piece by piece.
int fetch_terminal_line(TextChannel& channel, TerminalLine taken) {
    channel.record.clear();
    for (bool first_piece = true;; first_piece = false) {
        std::size_t got = channel.buffer_fill - channel.buffer_pos;
        if (got == 0) {
            channel.buffer_fill = 0;
            channel.buffer_pos = 0;
            const os::OsError error =
                os::read_some(channel.input_handle, channel.buffer.data(), kConsoleBufferSize, got);
            if (error != os::OsError::none) return read_failure(channel);
            if (got == 0 && first_piece) {
                channel.at_end = true;
                return kEndOfFile;
            }
            channel.buffer_fill = got;
        }
        // The line ends at its LF, or where the read ended (Ctrl-D typed
        // mid-line); only a piece that filled the buffer goes on.
        bool after_cr = false;
        bool ended = false;
        while (channel.buffer_pos < channel.buffer_fill && !ended) ended = take_record_byte(channel, after_cr);
        if (ended || got < kConsoleBufferSize || taken == TerminalLine::record) break;
    }
    if (taken == TerminalLine::record && channel.record.size() > kTerminalLineLimit) {
        return read_failure(channel, FailureCause::line_too_long);
    }
    if (!channel.record.empty() && channel.record.back() == kCtrlZ) {
        channel.at_end = true;
        return kEndOfFile;
    }
    channel.record_pos = 0;
    channel.record_current = true;
    return 0;
}

}  // namespace sotra::channel_parts
