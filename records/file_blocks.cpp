// A file's blocks: its records read out of a block of 1024 bytes read
// ahead, its output gathered into a block written when full, before a read
// and at the close, and the cut of the file at the first write. The
// console read from a pipe or a file takes its records out of blocks too,
// of up to 132 bytes, where Ctrl-Z CR LF at a block's end ends the input.
#include <cstring>

#include "records/text_channel.h"
#include "records/text_channel_parts.h"

namespace sotra::channel_parts {
namespace {

// The next input byte, reading the next block when the buffer is used
// up: a byte 0..255, kEndOfFile when no byte is left, or kReadFailure.
int take_input_byte(TextChannel& channel) {
    if (channel.buffer_pos == channel.buffer_fill) {
        if (channel.read_failure_pending) {
            channel.read_failure_pending = false;
            return read_failure(channel);
        }
        const bool console = channel.style == ChannelStyle::console;
        if (!console) channel.file_position += static_cast<std::int64_t>(channel.buffer_fill);
        channel.buffer_fill = 0;
        channel.buffer_pos = 0;
        if (channel.input_ends_after_buffer) return kEndOfFile;
        std::size_t got = 0;
        const os::OsError error =
            console ? os::read_some(channel.input_handle, channel.buffer.data(), kConsoleBufferSize, got)
                    : os::read_some(channel.handle, channel.buffer.data(), kFileBufferSize, got);
        if (error != os::OsError::none) return read_failure(channel);
        // A console block whose third byte from its end is Ctrl-Z (input
        // ending in Ctrl-Z CR LF) ends the input there; the bytes before it
        // in the block are still read.
        if (console && got >= 3 && channel.buffer[got - 3] == kCtrlZ) {
            got -= 3;
            channel.input_ends_after_buffer = true;
        }
        if (got == 0) return kEndOfFile;
        channel.buffer_fill = got;
    }
    return static_cast<unsigned char>(channel.buffer[channel.buffer_pos++]);
}

void append_to_file(TextChannel& channel, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t room = kFileBufferSize - channel.buffer_fill;
        const std::size_t n = bytes.size() < room ? bytes.size() : room;
        std::memcpy(channel.buffer.data() + channel.buffer_fill, bytes.data(), n);
        channel.buffer_fill += n;
        bytes.remove_prefix(n);
        if (channel.buffer_fill == kFileBufferSize) flush_buffer(channel);
    }
}

// The first write after the open or after reading cuts the file at the
// position of the record about to be written.
void enter_write_mode(TextChannel& channel) {
    // A record partly read is read to its end first: the cut comes after it.
    skip_rest_of_record(channel);
    const std::int64_t position = channel.file_position + static_cast<std::int64_t>(channel.buffer_pos);
    if (const os::OsError error = os::truncate_at(channel.handle, position); error != os::OsError::none) {
        report_write_failure(channel, error);
    }
    channel.file_position = position;
    channel.buffer_fill = 0;
    channel.buffer_pos = 0;
    forget_record(channel);
    channel.at_end = false;
    channel.writing = true;
}

}  // namespace

// A record is the bytes up to LF; a CR ends its data; a last line without
// LF is a record too.
int next_streamed_char(TextChannel& channel) {
    for (;;) {
        if (channel.record_ended) return kEndOfRecord;
        const int c = take_input_byte(channel);
        if (c == kReadFailure) return kReadFailure;
        if (c == kEndOfFile) {
            if (!channel.record_current) {
                channel.at_end = true;
                return kEndOfFile;
            }
            channel.record_ended = true;  // the line end supplied after the last block
            return kEndOfRecord;
        }
        channel.record_current = true;
        if (c == '\n') {
            channel.record_ended = true;
            return kEndOfRecord;
        }
        if (c == '\r') channel.record_data_ended = true;
        if (!channel.record_data_ended) return c;
    }
}

// A read that fails meanwhile is told by the next read.
void skip_rest_of_record(TextChannel& channel) {
    while (channel.record_current && !channel.record_ended) {
        const int c = take_input_byte(channel);
        if (c == kReadFailure) {
            channel.read_failure_pending = true;
            return;
        }
        if (c == kEndOfFile || c == '\n') return;
    }
}

// The buffer is emptied before a failure is reported, so that the exit
// sequence the report starts does not write the same bytes again.
void flush_buffer(TextChannel& channel) {
    if (channel.buffer_fill == 0) return;
    const os::OsError error = os::write_all(channel.handle, channel.buffer.data(), channel.buffer_fill);
    channel.file_position += static_cast<std::int64_t>(channel.buffer_fill);
    channel.buffer_fill = 0;
    if (error != os::OsError::none) report_write_failure(channel, error);
}

void write_file_record(TextChannel& channel, std::string_view text) {
    if (!channel.writing) enter_write_mode(channel);
    // A record that fits in the block with its line end is copied in whole.
    if (char* const record = claim_record_room(channel, text.size())) {
        std::memcpy(record, text.data(), text.size());
        return;
    }
    append_to_file(channel, text);
    append_to_file(channel, "\r\n");
}

// What was written is in the file before anything is read from it.
void stop_writing(TextChannel& channel) {
    if (!channel.writing) return;
    flush_buffer(channel);
    channel.writing = false;
    channel.buffer_fill = 0;
    channel.buffer_pos = 0;
}

}  // namespace sotra::channel_parts
