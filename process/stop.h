// Stopping the program: the closing message and the exit sequence.
#pragma once

#include <optional>
#include <string_view>

namespace sotra {

// What the stop and the exit sequence need of the channels, which live on
// a floor above: registered once at start-up by the channel layer. Until
// then there is no open line and nothing to close.
struct ChannelHooks {
    // Whether the console output has a line open whose end is owed.
    bool (*console_line_open)() = nullptr;
    // Writes and closes every channel still open, then ends an open
    // console line.
    void (*close_all)() = nullptr;
};
void register_channel_hooks(const ChannelHooks& hooks);

// Ends the console line if one is open, writes `message` (up to a NUL byte
// if it holds one) or "Stop - Program terminated." with CR LF straight to
// standard output, and ends the process with status 0.
[[noreturn]] void stop_run(std::optional<std::string_view> message);

// The exit sequence: writes and closes every channel still open, ends an
// open console line, and ends the process with `status`. It runs once: a
// call made while it runs (a failure reported during the sequence) ends
// the process at once, closing nothing more, with the status the sequence
// was already ending it with.
[[noreturn]] void end_process(int status);

}  // namespace sotra
