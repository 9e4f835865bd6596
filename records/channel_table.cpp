// The table of channels: the console channels, set up once at start-up and
// never closed, and the file channels by number, at most 61 at once; and
// which channel the number of a read or a write statement names.
#include <memory>
#include <utility>

#include "records/text_channel.h"
#include "records/text_channel_parts.h"

namespace sotra {
namespace {

// The open file channels, in table order; an empty slot is a free one.
std::array<std::unique_ptr<TextChannel>, kMaxFileChannels> file_channels;
TextChannel console_in;
TextChannel console_out;
bool shared_console = false;

void init_console(TextChannel& channel, os::Handle input, os::Handle output) {
    channel = TextChannel{};
    channel.name = "CON";
    channel.style = ChannelStyle::console;
    channel.standard_handle = true;
    channel.input_handle = input;
    channel.handle = output;
    channel.interactive = input != os::kNoHandle && os::is_interactive(input);
}

}  // namespace

void set_up_console_channels() {
    os::make_refused_writes_fail();
    channel_parts::register_with_exit_sequence();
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
    for (auto& slot : file_channels) {
        if (!slot) {
            slot = std::make_unique<TextChannel>(std::move(channel));
            return slot.get();
        }
    }
    return nullptr;
}

void channel_parts::remove_file_channel(const TextChannel& channel) {
    for (auto& slot : file_channels) {
        if (slot.get() == &channel) slot.reset();
    }
}

void reset_channels_for_testing() {
    for (auto& slot : file_channels) slot.reset();
    console_in = TextChannel{};
    console_out = TextChannel{};
    shared_console = false;
    channel_parts::register_with_exit_sequence();
}

}  // namespace sotra
