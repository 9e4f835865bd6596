// sotra-theta: measured heat capacity in, the theta(T) file that sotra
// reads out. Everything but the reading and writing is in theta_table.h.
#include <string>
#include <string_view>
#include <vector>

#include "platform/os.h"
#include "theta/command_line.h"
#include "theta/theta_file.h"
#include "theta/theta_table.h"

#ifndef SOTRA_THETA_VERSION
#error "SOTRA_THETA_VERSION must hold the project's version"
#endif

namespace {

using sotra::os::OsError;

constexpr std::string_view kName = "sotra-theta: ";

// "sotra-theta: cannot open data.txt: access refused", the cause left
// out where the system gives none that the program tells apart.
std::string failure_text(std::string_view what, OsError error) {
    std::string text = std::string(kName) + "cannot " + std::string(what);
    switch (error) {
        case OsError::no_space: text += ": no space left on device"; break;
        case OsError::access_refused: text += ": access refused"; break;
        case OsError::not_found: text += ": file or directory not found"; break;
        case OsError::invalid_name: text += ": file name not valid"; break;
        case OsError::too_many_files: text += ": too many open files"; break;
        default: break;
    }
    return text + "\n";
}

void write_error(std::string_view text) {
    // Nothing is left to do when standard error cannot be written.
    static_cast<void>(sotra::os::write_all(sotra::os::standard_error(), text.data(), text.size()));
}

OsError read_all(sotra::os::Handle handle, std::string& text) {
    char block[65536];
    for (;;) {
        std::size_t got = 0;
        const OsError error = sotra::os::read_some(handle, block, sizeof block, got);
        if (error != OsError::none) return error;
        if (got == 0) return OsError::none;
        text.append(block, got);
    }
}

int convert(const sotra::ThetaCommand& command) {
    // 1. The measured data, whole.
    const std::string name = command.file.empty() ? "standard input" : command.file;
    sotra::os::Handle handle = sotra::os::standard_input();
    if (!command.file.empty()) {
        const OsError error = sotra::os::open_existing(command.file.c_str(), sotra::os::Access::read_only, handle);
        if (error != OsError::none) {
            write_error(failure_text("open " + name, error));
            return 1;
        }
    }
    std::string measured;
    const OsError read_error = read_all(handle, measured);
    if (!command.file.empty()) static_cast<void>(sotra::os::close_handle(handle));
    if (read_error != OsError::none) {
        write_error(failure_text("read " + name, read_error));
        return 1;
    }
    // 2. The table, or why there is none.
    const sotra::ThetaTable table =
        sotra::make_theta_table(measured, {command.atoms_per_formula_unit, command.joules, name});
    std::string messages;
    for (const std::string& notice : table.notices) messages += std::string(kName) + notice + "\n";
    if (!table.error.empty()) messages += std::string(kName) + table.error + "\n";
    write_error(messages);
    if (!table.error.empty()) return 1;
    // 3. The file, on standard output.
    const std::string text = sotra::theta_file_text(table.points);
    const OsError write_failure = sotra::os::write_all(sotra::os::standard_output(), text.data(), text.size());
    if (write_failure != OsError::none) {
        write_error(failure_text("write standard output", write_failure));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A standard descriptor the command starts without is opened on the
    // null device first, so that the data file opened later cannot take its
    // number and receive the table or the messages.
    if (sotra::os::open_missing_standard_handles() != OsError::none) {
        write_error(std::string(kName) + "cannot open the null device for a closed standard descriptor\n");
        return 1;
    }
    sotra::os::make_refused_writes_fail();
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const sotra::ThetaCommand command = sotra::read_command_line(arguments);
    switch (command.action) {
        case sotra::ThetaCommand::Action::help: {
            const std::string text = sotra::help_text();
            return sotra::os::write_all(sotra::os::standard_output(), text.data(), text.size()) == OsError::none ? 0 : 1;
        }
        case sotra::ThetaCommand::Action::version: {
            const std::string text = sotra::version_text(SOTRA_THETA_VERSION);
            return sotra::os::write_all(sotra::os::standard_output(), text.data(), text.size()) == OsError::none ? 0 : 1;
        }
        case sotra::ThetaCommand::Action::usage_error:
            write_error(std::string(kName) + command.error + "\n" + sotra::usage_text());
            return 2;
        case sotra::ThetaCommand::Action::convert: break;
    }
    return convert(command);
}
