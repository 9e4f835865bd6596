#include "process/stop.h"

#include <string>

#include "platform/os.h"

namespace sotra {
namespace {

ChannelHooks channels;
// Set once the exit sequence has begun: the status it ends the process with.
std::optional<int> ending_with;

void write_to_standard_output(std::string_view bytes) {
    // Where standard output goes is the user's choice; a failure to write
    // the closing lines is not reported.
    (void)os::write_all(os::standard_output(), bytes.data(), bytes.size());
}

}  // namespace

void register_channel_hooks(const ChannelHooks& hooks) { channels = hooks; }

void stop_run(std::optional<std::string_view> message) {
    // End the open console line; the line stays marked open, so the exit
    // sequence ends the message's line with one more CR LF.
    if (channels.console_line_open != nullptr && channels.console_line_open()) write_to_standard_output("\r\n");
    // The message itself, not a record: its first character is shown.
    // Without one, the standard words.
    if (message) {
        std::string_view text = *message;
        if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
        std::string line(text);
        line += "\r\n";
        write_to_standard_output(line);
    } else {
        write_to_standard_output("Stop - Program terminated.\r\n");
    }
    // The exit sequence closes what is still open, with status 0.
    end_process(0);
}

void end_process(int status) {
    if (ending_with) os::exit_process(*ending_with);
    ending_with = status;
    if (channels.close_all != nullptr) channels.close_all();
    os::exit_process(status);
}

}  // namespace sotra
