// Lines typed at a terminal. The terminal delivers one line per read, a
// line longer than the console's 132-byte buffer in pieces. A read
// statement's record is a line of at most 130 characters, checked whole
// before any of its characters is read; a longer line is a failure and is
// dropped whole, so that its rest is never read as a record of its own. A
// line whose last character is Ctrl-Z ends the input.
#include <limits>

#include "records/text_channel.h"
#include "records/text_channel_parts.h"

namespace sotra::channel_parts {
namespace {

// Takes the next buffered byte into the record, keeping at most `keep`
// characters: LF ends the record (true), a CR ends its data, so nothing
// between a CR and the LF is kept, whichever piece of the line it is in.
bool take_record_byte(TextChannel& channel, bool& after_cr, std::size_t keep) {
    const char c = channel.buffer[channel.buffer_pos++];
    if (c == '\n') return true;
    if (c == '\r') after_cr = true;
    if (!after_cr && channel.record.size() < keep) channel.record.push_back(c);
    return false;
}

}  // namespace

int fetch_terminal_line(TextChannel& channel, TerminalLine taken) {
    // A record one character longer than allowed is known to be too long:
    // the rest of it is read only to be dropped.
    const std::size_t keep =
        taken == TerminalLine::record ? kTerminalLineLimit + 1 : std::numeric_limits<std::size_t>::max();
    channel.record.clear();
    bool after_cr = false;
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
        bool ended = false;
        while (channel.buffer_pos < channel.buffer_fill && !ended) ended = take_record_byte(channel, after_cr, keep);
        if (ended || got < kConsoleBufferSize) break;
    }
    if (channel.record.size() > kTerminalLineLimit && taken == TerminalLine::record) {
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
