// Records shown on the console: the first character of each is carriage
// control, which decides what comes before the rest; the line end of a
// record is owed until something follows it (the next record, a read, the
// close, the stop or the end of the process). Each record goes out at once,
// so a prompt is on the screen before the program waits for its answer.
#include <string>

#include "records/text_channel.h"
#include "records/text_channel_parts.h"

namespace sotra {
namespace {

// What the carriage-control character asks to be written before the record.
std::string_view carriage_control(char control, bool line_open) {
    switch (control) {
        case '+': return "\r";
        case '0': return line_open ? "\r\n\r\n" : "\r\n";
        case '1': return std::string_view("\r\n\f\r \r", 6);
        default: return line_open ? "\r\n" : "";
    }
}

}  // namespace

void channel_parts::write_console_record(TextChannel& channel, std::string_view text) {
    const char control = text.empty() ? ' ' : text.front();
    std::string bytes(carriage_control(control, channel.line_open));
    if (!text.empty()) bytes.append(text.substr(1));
    if (const os::OsError error = os::write_all(channel.handle, bytes.data(), bytes.size());
        error != os::OsError::none) {
        report_write_failure(channel, error);
    }
    // Only a record that was written leaves a line open: after a failed
    // write the exit sequence owes the console no line end for it.
    channel.line_open = true;
    channel.line_closed_by_close = false;
}

// The answer is typed on a fresh line of the shared console; with separate
// input and output nothing is written.
void channel_parts::begin_console_read(TextChannel& channel) {
    if (is_shared_console(channel) && channel.line_open && !channel.line_closed_by_close) {
        write_to_console("\r\n");
    }
}

// The line end typed with the answer ended the shared console's line.
void channel_parts::end_console_read(TextChannel& channel) {
    if (is_shared_console(channel)) channel.line_open = false;
}

void write_to_console(std::string_view bytes) {
    TextChannel& console = console_output();
    if (const os::OsError error = os::write_all(console.handle, bytes.data(), bytes.size());
        error != os::OsError::none) {
        channel_parts::report_write_failure(console, error);
    }
}

}  // namespace sotra
