// What the files of the text channels share among themselves, and nothing
// else includes. Each part of a channel's work is a file of its own:
//
//   text_channel.cpp     which part a statement's record goes to
//   channel_table.cpp    the table of open channels and the console's
//   file_blocks.cpp      records read and written a block at a time
//   console_records.cpp  records shown on the console, carriage control
//   terminal_lines.cpp   lines typed at a terminal
//   channel_closing.cpp  closing a channel, and all of them at the end
#pragma once

#include <cstdint>
#include <string_view>

#include "process/failure_causes.h"
#include "process/report_failure.h"
#include "records/text_channel.h"

namespace sotra::channel_parts {

constexpr char kCtrlZ = 26;

// A failed read of the channel, told as kReadFailure with its cause.
inline int read_failure(TextChannel& channel, FailureCause cause = FailureCause::read_failed) {
    channel.read_failure = cause;
    return kReadFailure;
}

[[noreturn]] inline void report_write_failure(const TextChannel& channel, os::OsError error) {
    report_failure(error, StatementKind::write, channel.name);
}

// Forgets the current record, read or not.
inline void forget_record(TextChannel& channel) {
    channel.record_current = false;
    channel.record_ended = false;
    channel.record_data_ended = false;
    channel.record.clear();
    channel.record_pos = 0;
}

// Whether the channel's records are read straight out of its buffer, byte
// by byte, so that a record costs no memory however long it is. Only a
// line typed at a terminal is taken whole, to be checked before any of its
// characters is read.
inline bool streamed(const TextChannel& channel) {
    return !(channel.style == ChannelStyle::console && channel.interactive);
}

// The one channel that both reads and writes the console.
inline bool is_shared_console(const TextChannel& channel) {
    return console_is_shared() && &channel == &console_output();
}

// channel_table.cpp: takes a channel out of the table (and frees it).
void remove_file_channel(const TextChannel& channel);

// file_blocks.cpp
// The next character of a channel read block by block (a file, or the
// console on a pipe), as next_char gives it.
int next_streamed_char(TextChannel& channel);
// Reads what is left of the current record up to its line end; a read
// that fails meanwhile is told by the next read.
void skip_rest_of_record(TextChannel& channel);
// Writes the buffered output of a file channel; a failure ends the program.
void flush_buffer(TextChannel& channel);
// A record and CR LF into the file's block; the first write cuts the file.
void write_file_record(TextChannel& channel, std::string_view text);
// Before a read: what is buffered is written, and the channel reads.
void stop_writing(TextChannel& channel);

// console_records.cpp
void write_console_record(TextChannel& channel, std::string_view text);
// A read starts or ends on a console channel: the shared console's open
// line is ended before the answer is typed, and the answer's own line end
// ends it after.
void begin_console_read(TextChannel& channel);
void end_console_read(TextChannel& channel);

// terminal_lines.cpp: how much of a line typed at a terminal is taken: a
// read statement's record, at most 130 characters, or an answer read
// whole however long. The line becomes the channel's current record; 0,
// or kEndOfFile or kReadFailure.
enum class TerminalLine { record, whole };
int fetch_terminal_line(TextChannel& channel, TerminalLine taken);

// channel_closing.cpp: tells the stop and the exit sequence how to reach
// the channels.
void register_with_exit_sequence();

}  // namespace sotra::channel_parts
