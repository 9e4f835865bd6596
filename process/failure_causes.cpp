/*
 * Gives each failure cause a fixed number and message from a table indexed by the cause's
 * enumeration value, and each floating-point trap a number and name from a second table searched
 * row by row. Compile-time checks hold the first table to enumeration order, since the lookups
 * read a row straight by position, and make each message that quotes a limit spell the same number
 * as the limit constant it describes, so changing one without the other stops the build.
 */
#include "process/failure_causes.h"

namespace sotra {

// Only a row's position is used for lookup; the numbers jump between groups (6013 to 6021, 6032 to
// 6041) and need not be consecutive.
constexpr FailureCauseEntry kFailureCauses[kFailureCauseCount] = {
    {FailureCause::access_refused, 6001, "access refused"},
    {FailureCause::no_space, 6002, "no space left on device"},
    {FailureCause::path_not_found, 6003, "file or directory not found"},
    {FailureCause::file_appeared, 6004, "file was created by someone else meanwhile"},
    {FailureCause::invalid_name, 6005, "file name not valid"},
    {FailureCause::too_many_open_files, 6006, "too many open files"},
    {FailureCause::too_many_channels, 6007, "all channels in use"},
    {FailureCause::already_open, 6008, "file already open on another channel"},
    {FailureCause::write_failed, 6009, "write failed"},
    {FailureCause::read_failed, 6010, "read failed"},
    {FailureCause::end_of_file, 6011, "end of file"},
    {FailureCause::line_too_long, 6012, "console line longer than 130 characters"},
    {FailureCause::close_failed, 6013, "close failed"},
    {FailureCause::invalid_number, 6021, "value is not a valid number"},
    {FailureCause::number_out_of_range, 6022, "number out of range"},
    {FailureCause::real_overflow, 6023, "number too large for a single-precision real"},
    {FailureCause::text_not_real, 6024, "text or parenthesised value where a real was expected"},
    {FailureCause::repeat_count_not_positive, 6025, "repeat count is not positive"},
    {FailureCause::invalid_repeat_count, 6026, "repeat count not valid"},
    {FailureCause::repeat_count_twice, 6027, "second repeat count for one value"},
    {FailureCause::value_too_long, 6028, "value longer than 260 characters"},
    {FailureCause::sweep_step_not_positive, 6031,
     "temperature increment not positive: the sweep would never reach its end"},
    {FailureCause::sweep_stalled, 6032,
     "temperature no longer changes with the increment: the sweep would never reach its end"},
    {FailureCause::too_many_pairs, 6041, "more than 5000 temperature pairs in the data file"},
    {FailureCause::float_exceptions_undetected, 6051,
     "floating-point exceptions can be neither trapped nor tested on this machine"},
};

namespace {

// Every cause has its row, at the place its value gives. (A row missing at
// the end is an empty one, whose cause is the first.)
constexpr bool rows_follow_the_enumeration() {
    for (std::size_t i = 0; i < kFailureCauseCount; ++i) {
        // A row out of place, or a table shorter than the enumeration, shows here as a cause that
        // differs from its index.
        if (static_cast<std::size_t>(kFailureCauses[i].cause) != i) return false;
    }
    return true;
}
static_assert(rows_follow_the_enumeration(), "the causes' table must hold every cause, in enumeration order");

// Whether `message` holds `limit` in decimal as a word of its own, with
// words on both sides.
constexpr bool names_limit(std::string_view message, std::size_t limit) {
    // The decimal digits, written from the end of a blank-framed word.
    char word[22] = {};
    // Twenty-two bytes hold the twenty digits of the largest 64-bit value plus a blank on each
    // side.
    std::size_t first = sizeof word - 1;
    word[first] = ' ';
    // For 130: the trailing blank goes to index 21, then 0, 3 and 1 to indices 20, 19 and 18, and
    // the leading blank to 17, giving " 130 ".
    do {
        word[--first] = static_cast<char>('0' + limit % 10);
        limit /= 10;
    } while (limit > 0);
    word[--first] = ' ';
    // The blanks on both sides keep 130 from matching inside 1300 or 2130, and keep a number at
    // the very start or end of a message from counting.
    return message.find(std::string_view(word + first, sizeof word - first)) != std::string_view::npos;
}

constexpr std::string_view message_of(FailureCause cause) {
    return kFailureCauses[static_cast<std::size_t>(cause)].message;
}

// Each message quotes its limit in the text, so these checks fail when a limit constant changes
// but its message does not.
static_assert(names_limit(message_of(FailureCause::line_too_long), kTerminalLineLimit));
static_assert(names_limit(message_of(FailureCause::value_too_long), kValueTextLimit));
static_assert(names_limit(message_of(FailureCause::too_many_pairs), static_cast<std::size_t>(kDataPairLimit)));

}  // namespace

std::int32_t failure_number(FailureCause cause) {
    return kFailureCauses[static_cast<std::size_t>(cause)].number;
}

std::string_view failure_message(FailureCause cause) {
    return kFailureCauses[static_cast<std::size_t>(cause)].message;
}

namespace {

constexpr MathFailureEntry kMathFailures[] = {
    {os::FloatTrap::invalid, 6101, "invalid"},
    {os::FloatTrap::denormal, 6102, "denormal"},
    {os::FloatTrap::divide_by_zero, 6103, "divide by zero"},
    {os::FloatTrap::overflow, 6104, "overflow"},
    {os::FloatTrap::underflow, 6105, "underflow"},
    {os::FloatTrap::inexact, 6106, "inexact"},
    {os::FloatTrap::stack_fault, 6110, "stack overflow"},
};

}  // namespace

// A linear search over seven rows; a trap with no row, such as FloatTrap::unknown, gets the first
// row, 6101 "invalid".
const MathFailureEntry& math_failure(os::FloatTrap trap) {
    for (const MathFailureEntry& entry : kMathFailures) {
        if (entry.trap == trap) return entry;
    }
    return kMathFailures[0];
}

}  // namespace sotra
