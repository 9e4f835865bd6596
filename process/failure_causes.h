// The causes of the failures that end the program with a diagnostic: the
// F-class causes, each with a fixed number from 6000 on and a short
// message, and the M-class floating-point traps, from 6100 on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/float_traps.h"

namespace sotra {

// The limits that diagnostics name. Their messages spell the numbers out,
// and a check at compile time keeps each message's number its limit's.
inline constexpr std::size_t kTerminalLineLimit = 130;  // characters of an answer line typed at a terminal
inline constexpr std::size_t kValueTextLimit = 260;     // characters of one value of a free-format record
inline constexpr std::int32_t kDataPairLimit = 5000;    // temperature pairs in a data file

enum class FailureCause {
    // Channels: opening, writing, reading.
    access_refused,
    no_space,
    path_not_found,
    file_appeared,
    invalid_name,
    too_many_open_files,
    too_many_channels,
    already_open,
    write_failed,
    read_failed,
    end_of_file,
    line_too_long,
    close_failed,
    // Free-format and fixed-width reading.
    invalid_number,
    number_out_of_range,
    real_overflow,
    text_not_real,
    repeat_count_not_positive,
    invalid_repeat_count,
    repeat_count_twice,
    value_too_long,
    // The temperature sweep.
    sweep_step_not_positive,
    sweep_stalled,
    // The Debye-temperature table.
    too_many_pairs,
    // The floating-point set-up.
    float_exceptions_undetected,
};

// How many causes there are: one more than the last of the enumeration.
inline constexpr std::size_t kFailureCauseCount =
    static_cast<std::size_t>(FailureCause::float_exceptions_undetected) + 1;

struct FailureCauseEntry {
    FailureCause cause;
    std::int32_t number;
    std::string_view message;
};

// The table of every cause, in the order of the enumeration (a check at
// compile time keeps it so): a cause's row is found by its value.
extern const FailureCauseEntry kFailureCauses[kFailureCauseCount];

std::int32_t failure_number(FailureCause cause);
std::string_view failure_message(FailureCause cause);

// A floating-point trap's diagnostic: its number, and its name, which the
// message gives after "floating-point error: ".
struct MathFailureEntry {
    os::FloatTrap trap;
    std::int32_t number;
    std::string_view name;
};

// The trap's entry; a trap the platform cannot name is an invalid
// operation, the most general of the three that are enabled.
const MathFailureEntry& math_failure(os::FloatTrap trap);

}  // namespace sotra
