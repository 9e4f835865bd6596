#include "records/text_channel.h"

#include <cstring>
#include <memory>
#include <utility>

#include "process/report_failure.h"
#include "process/stop.h"

namespace sotra {

namespace {

// The open file channels, in table order; an empty slot is a free one.
std::array<std::unique_ptr<TextChannel>, kMaxFileChannels> file_channels;
TextChannel console_in;
TextChannel console_out;
bool shared_console = false;

constexpr char kCtrlZ = 26;

void report_write_failure(const TextChannel& channel, os::OsError error) {
    report_failure(error, StatementKind::write, channel.name);
}

int read_failure(TextChannel& channel, FailureCause cause = FailureCause::read_failed) {
    channel.read_failure = cause;
    return kReadFailure;
}

// Forgets the current record, read or not.
void forget_record(TextChannel& channel) {
    channel.record_current = false;
    channel.record_ended = false;
    channel.record_data_ended = false;
    channel.record.clear();
    channel.record_pos = 0;
}

// Whether the channel's records are read straight out of its buffer, byte
// by byte, so that a record costs no memory however long it is. Only the
// lines typed at a terminal, at most 132 bytes each, are taken whole, to
// be checked before any of their characters is read.
bool streamed(const TextChannel& channel) {
    return !(channel.style == ChannelStyle::console && channel.interactive);
}

// The next input byte of a streamed channel, reading the next block when
// the buffer is used up: a byte 0..255, kEndOfFile when no byte is left,
// or kReadFailure. Files are read in blocks of 1024 bytes, the console in
// blocks of up to 132.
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

// The next character of a streamed channel's current record, starting one
// when none is current. A record is the bytes up to LF; a CR ends its data;
// a last line without LF is a record too.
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

// Reads what is left of a streamed channel's current record, up to its
// line end. A read that fails meanwhile is told by the next read.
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

// Writes the buffered output of a file channel. The buffer is emptied
// before a failure is reported, so that the exit sequence the report
// starts does not write the same bytes again.
void flush_buffer(TextChannel& channel) {
    if (channel.buffer_fill == 0) return;
    const os::OsError error = os::write_all(channel.handle, channel.buffer.data(), channel.buffer_fill);
    channel.file_position += static_cast<std::int64_t>(channel.buffer_fill);
    channel.buffer_fill = 0;
    if (error != os::OsError::none) report_write_failure(channel, error);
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

// What the carriage-control character asks to be written before the record.
std::string_view carriage_control(char control, bool line_open) {
    switch (control) {
        case '+': return "\r";
        case '0': return line_open ? "\r\n\r\n" : "\r\n";
        case '1': return std::string_view("\r\n\f\r \r", 6);
        default: return line_open ? "\r\n" : "";
    }
}

void write_console_record(TextChannel& channel, std::string_view text) {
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

// Takes the next buffered byte into the record: LF ends the record (true),
// a CR ends its data, so nothing between a CR and the LF is kept.
bool take_record_byte(TextChannel& channel, bool& after_cr) {
    const char c = channel.buffer[channel.buffer_pos++];
    if (c == '\n') return true;
    if (c == '\r') after_cr = true;
    if (!after_cr) channel.record.push_back(c);
    return false;
}

// How much of a line typed at a terminal is taken: a read statement's
// record, at most 130 characters, or an answer read whole however long.
enum class TerminalLine { record, whole };

// Fetches the next line typed at a terminal, which delivers one line per
// read; a line longer than the 132-byte buffer comes in pieces. For a
// record the first piece is already too long; a whole line is read on
// piece by piece.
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

int next_char_of(TextChannel& channel, TerminalLine taken) {
    if (!channel.record_current && channel.at_end) return kEndOfFile;
    if (streamed(channel)) return next_streamed_char(channel);
    if (!channel.record_current) {
        if (const int fetched = fetch_terminal_line(channel, taken); fetched != 0) return fetched;
    }
    if (channel.record_pos >= channel.record.size()) return kEndOfRecord;
    return static_cast<unsigned char>(channel.record[channel.record_pos++]);
}

void close_open_channel(TextChannel& channel) {
    if (channel.reaches_console) return;  // the console channels stay
    if (channel.style == ChannelStyle::file && channel.writing) flush_buffer(channel);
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

void init_console(TextChannel& channel, os::Handle input, os::Handle output) {
    channel = TextChannel{};
    channel.name = "CON";
    channel.style = ChannelStyle::console;
    channel.standard_handle = true;
    channel.input_handle = input;
    channel.handle = output;
    channel.interactive = input != os::kNoHandle && os::is_interactive(input);
}

// Tells the stop and the exit sequence how to reach the channels: done at
// start-up, and again with every channel opened, so that a channel is
// closed at the end of the process however it was opened.
void register_with_exit_sequence() {
    register_channel_hooks({[] { return console_out.line_open; }, close_all_channels});
}

}  // namespace

void set_up_console_channels() {
    os::fail_writes_to_broken_pipes();
    register_with_exit_sequence();
    const os::Handle in = os::standard_input();
    const os::Handle out = os::standard_output();
    shared_console = os::is_interactive(in) && os::is_interactive(out);
    if (shared_console) {
        init_console(console_out, in, out);
    } else {
        init_console(console_in, in, os::kNoHandle);
        console_in.number = kConsoleInputChannel;
        init_console(console_out, os::kNoHandle, out);
    }
    console_out.number = kConsoleOutputChannel;
}

TextChannel& console_input() { return shared_console ? console_out : console_in; }
TextChannel& console_output() { return console_out; }
bool console_is_shared() { return shared_console; }

void for_each_file_channel(const std::function<void(TextChannel&)>& f) {
    for (const auto& channel : file_channels) {
        if (channel) f(*channel);
    }
}

TextChannel* find_file_channel(std::int32_t number) {
    for (const auto& channel : file_channels) {
        if (channel && channel->number == number) return channel.get();
    }
    return nullptr;
}

TextChannel* reading_channel(std::int32_t number) {
    if (number == kConsoleInputChannel || number == kDefaultChannel) return &console_input();
    TextChannel* channel = find_file_channel(number);
    // The console's own channel, so that what it has read ahead is not lost.
    return channel != nullptr && channel->reaches_console ? &console_input() : channel;
}

TextChannel* writing_channel(std::int32_t number) {
    if (number == kConsoleOutputChannel || number == kDefaultChannel) return &console_output();
    TextChannel* channel = find_file_channel(number);
    return channel != nullptr && channel->reaches_console ? &console_output() : channel;
}

TextChannel* add_file_channel(TextChannel&& channel) {
    register_with_exit_sequence();
    for (auto& slot : file_channels) {
        if (!slot) {
            slot = std::make_unique<TextChannel>(std::move(channel));
            return slot.get();
        }
    }
    return nullptr;
}

void write_any_record(TextChannel& channel, std::string_view text) {
    if (channel.style == ChannelStyle::console) {
        write_console_record(channel, text);
    } else {
        write_file_record(channel, text);
    }
}

int next_char(TextChannel& channel) { return next_char_of(channel, TerminalLine::record); }

int next_answer_char(TextChannel& channel) { return next_char_of(channel, TerminalLine::whole); }

void next_record(TextChannel& channel) {
    if (streamed(channel)) skip_rest_of_record(channel);
    forget_record(channel);
    if (channel.style == ChannelStyle::console && shared_console && &channel == &console_out) {
        channel.line_open = false;
    }
}

void write_to_console(std::string_view bytes) {
    if (const os::OsError error = os::write_all(console_out.handle, bytes.data(), bytes.size());
        error != os::OsError::none) {
        report_write_failure(console_out, error);
    }
}

void begin_read(TextChannel& channel) {
    if (channel.style == ChannelStyle::console) {
        if (shared_console && &channel == &console_out && channel.line_open && !channel.line_closed_by_close) {
            write_to_console("\r\n");
        }
        return;
    }
    if (channel.writing) {
        flush_buffer(channel);
        channel.writing = false;
        channel.buffer_fill = 0;
        channel.buffer_pos = 0;
    }
}

void end_read(TextChannel& channel) {
    if (channel.style == ChannelStyle::console && shared_console && &channel == &console_out) {
        channel.line_open = false;
    }
}

void close_channel(std::int32_t number) {
    for (auto& slot : file_channels) {
        if (slot && slot->number == number) {
            close_open_channel(*slot);
            slot.reset();
            return;
        }
    }
}

void close_all_channels() {
    for (auto& slot : file_channels) {
        if (slot) {
            close_open_channel(*slot);
            slot.reset();
        }
    }
    if (console_out.line_open) (void)os::write_all(console_out.handle, "\r\n", 2);
}

void reset_channels_for_testing() {
    for (auto& slot : file_channels) slot.reset();
    console_in = TextChannel{};
    console_out = TextChannel{};
    shared_console = false;
}

}  // namespace sotra
