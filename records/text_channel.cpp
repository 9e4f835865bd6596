// The way of a statement's records through a channel: the entry points of
// text_channel.h, each sending the record to the part that serves the
// channel's kind (a file's blocks, the console's records, the lines typed
// at a terminal).
#include "records/text_channel.h"

#include "records/text_channel_parts.h"

namespace sotra {

using namespace channel_parts;

namespace {

int next_char_of(TextChannel& channel, TerminalLine taken) {
    if (!channel.record_current && channel.at_end) return kEndOfFile;
    if (streamed(channel)) return next_streamed_char(channel);
    if (!channel.record_current) {
        if (const int fetched = fetch_terminal_line(channel, taken); fetched != 0) return fetched;
    }
    if (channel.record_pos >= channel.record.size()) return kEndOfRecord;
    return static_cast<unsigned char>(channel.record[channel.record_pos++]);
}

}  // namespace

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
    end_console_read(channel);
}

void begin_read(TextChannel& channel) {
    if (channel.style == ChannelStyle::console) {
        begin_console_read(channel);
    } else {
        stop_writing(channel);
    }
}

void end_read(TextChannel& channel) { end_console_read(channel); }

}  // namespace sotra
