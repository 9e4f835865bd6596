#include "calc/calculation_run.h"
#include "calc/help_and_version.h"
#include "platform/os.h"
#include "process/float_setup.h"
#include "process/report_failure.h"
#include "records/open_channel.h"
#include "records/text_channel.h"

int main(int argc, char** argv) {
    // "sotra --help" and "sotra --version" print their answer and end,
    // before anything is set up for a run. They open nothing, so a closed
    // standard output only makes the answer fail.
    if (const auto answer = sotra::help_or_version(argc, argv, sotra::os::native_line_end())) {
        const auto written = sotra::os::write_all(sotra::os::standard_output(), answer->data(), answer->size());
        return written == sotra::os::OsError::none ? 0 : 1;
    }
    // Before anything is opened: a standard handle the program was started
    // without would be taken by the first file opened.
    if (const sotra::os::OsError error = sotra::os::open_missing_standard_handles();
        error != sotra::os::OsError::none) {
        sotra::report_failure(error, sotra::StatementKind::open, sotra::os::null_device());
    }
    sotra::set_up_floating_point();
    sotra::set_up_console_channels();
    sotra::set_command_line(argc, argv);
    sotra::calculation_run();
}
