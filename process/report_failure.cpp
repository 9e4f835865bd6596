/*
 * Builds a failure's diagnostic text, writes it to standard error and ends the process through
 * end_process(1). A platform error is first turned into an F-class cause according to the
 * statement kind, and a cause into its number and message through the cause table, so each
 * overload narrows to the one taking a number and a message.
 */
#include "process/report_failure.h"

#include <string>

#include "platform/os.h"
#include "process/stop.h"

namespace sotra {
namespace {

std::string_view statement_text(StatementKind kind) {
    switch (kind) {
        case StatementKind::open: return ": OPEN(";
        case StatementKind::close: return ": CLOSE(";
        case StatementKind::read: return ": READ(";
        case StatementKind::write: return ": WRITE(";
        // Math and none name no file, so their message follows this text directly.
        case StatementKind::math: return ": MATH\r\n- ";
        case StatementKind::none: return "\r\n- ";
    }
    return "";
}

bool names_a_file(StatementKind kind) {
    return kind == StatementKind::open || kind == StatementKind::close ||
           kind == StatementKind::read || kind == StatementKind::write;
}

// No space and refused access keep their cause for every kind; a write or a close reports any
// other error as its own failure. An open or a read tells the rest apart, with an unlisted error
// becoming refused access.
FailureCause failure_cause_of(os::OsError error, StatementKind kind) {
    switch (error) {
        case os::OsError::no_space: return FailureCause::no_space;
        case os::OsError::access_refused: return FailureCause::access_refused;
        default: break;
    }
    if (kind == StatementKind::write) return FailureCause::write_failed;
    if (kind == StatementKind::close) return FailureCause::close_failed;
    switch (error) {
        case os::OsError::not_found: return FailureCause::path_not_found;
        case os::OsError::already_exists: return FailureCause::file_appeared;
        case os::OsError::invalid_name: return FailureCause::invalid_name;
        case os::OsError::too_many_files: return FailureCause::too_many_open_files;
        default: return FailureCause::access_refused;
    }
}

}  // namespace

// Math 6103 with "floating-point error: divide by zero" gives CR LF "run-time error M6103: MATH"
// CR LF "- floating-point error: divide by zero" CR LF.
std::string diagnostic_text(std::int32_t number, std::string_view message, StatementKind kind,
                            std::string_view file_name) {
    std::string text = "\r\nrun-time error ";
    text += kind == StatementKind::math ? 'M' : 'F';
    text += std::to_string(number);
    text += statement_text(kind);
    if (names_a_file(kind)) {
        text += file_name;
        // The "- " only introduces a message; an empty one leaves just the line end.
        text += message.empty() ? ")\r\n" : ")\r\n- ";
    }
    text += message;
    text += "\r\n";
    return text;
}

void report_failure(std::int32_t number, std::string_view message, StatementKind kind,
                    std::string_view file_name) {
    const std::string text = diagnostic_text(number, message, kind, file_name);
    // A failure to write the diagnostic itself is not reported.
    (void)os::write_all(os::standard_error(), text.data(), text.size());
    end_process(1);
}

void report_failure(FailureCause cause, StatementKind kind, std::string_view file_name) {
    report_failure(failure_number(cause), failure_message(cause), kind, file_name);
}

void report_failure(os::OsError error, StatementKind kind, std::string_view file_name) {
    report_failure(failure_cause_of(error, kind), kind, file_name);
}

}  // namespace sotra
