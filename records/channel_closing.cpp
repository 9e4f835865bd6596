// Closing: a file channel's buffered output written, an open console line
// ended, the handle closed (never a standard one) and the channel taken
// out of the table, the file kept. At the end of the process every channel
// still open is closed so, in table order, and the console line ended.
#include <utility>

#include "process/stop.h"
#include "records/text_channel.h"
#include "records/text_channel_parts.h"

namespace sotra {
namespace {

void close_open_channel(TextChannel& channel) {
    if (channel.reaches_console) return;  // the console channels stay
    if (channel.style == ChannelStyle::file && channel.writing) channel_parts::flush_buffer(channel);
    if (channel.style == ChannelStyle::console && channel.line_open) {
        (void)os::write_all(channel.handle, "\r\n", 2);
        channel.line_open = false;
        channel.line_closed_by_close = true;
    }
    // The handle is gone once close is called, whatever it returns, so the
    // exit sequence that a failure starts does not close it again.
    if (!channel.standard_handle && channel.handle != os::kNoHandle) {
        const os::Handle handle = std::exchange(channel.handle, os::kNoHandle);
        if (const os::OsError error = os::close_handle(handle); error != os::OsError::none) {
            // A close that fails may have lost output the system still
            // held (a full disk or a quota met only then, a network file
            // system): it is reported.
            report_failure(error, StatementKind::close, channel.name);
        }
    }
}

// Closes and removes the channel. A failure ends the process, and the exit
// sequence it starts meets the channel still in the table, with nothing
// left to write or close.
void close_and_remove(TextChannel& channel) {
    close_open_channel(channel);
    channel_parts::remove_file_channel(channel);
}

}  // namespace

void close_channel(std::int32_t number) {
    if (TextChannel* channel = find_file_channel(number)) close_and_remove(*channel);
}

void close_all_channels() {
    for_each_file_channel(close_and_remove);
    if (console_output().line_open) (void)os::write_all(console_output().handle, "\r\n", 2);
}

// Done once, when the console channels are set up.
void channel_parts::register_with_exit_sequence() {
    register_channel_hooks({[] { return console_output().line_open; }, close_all_channels});
}

}  // namespace sotra
