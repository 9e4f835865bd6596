// The one way a failure ends the program: a diagnostic on standard error,
// then the exit sequence with status 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os.h"
#include "process/failure_causes.h"

namespace sotra {

// The statement that failed; it chooses the class letter and the text after
// the number. `math` (class M) is a floating-point trap or an elementary
// function; all others are class F.
enum class StatementKind { open, close, read, write, math, none };

// Writes the diagnostic, byte for byte:
//   CR LF "run-time error " class number statement-text [file ")" CR LF ["- "]] message CR LF
// and ends the process through end_process(1): with status 1 after the
// exit sequence, or at once, with the sequence's status, when the failure
// comes while the sequence runs.
[[noreturn]] void report_failure(std::int32_t number, std::string_view message, StatementKind kind,
                                 std::string_view file_name = {});

// The same for one of the F-class causes of the table.
[[noreturn]] void report_failure(FailureCause cause, StatementKind kind, std::string_view file_name = {});

// The same for a platform call that failed in a statement of that kind.
// An open tells apart every cause the platform gives (anything else is
// refused access); a write or a close tells apart only a full device and
// refused access from its own failure.
[[noreturn]] void report_failure(os::OsError error, StatementKind kind, std::string_view file_name);

// The bytes report_failure writes, for the same arguments.
std::string diagnostic_text(std::int32_t number, std::string_view message, StatementKind kind,
                            std::string_view file_name);

}  // namespace sotra
