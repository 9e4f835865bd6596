// The fault seam of the fault-test build (fault_injection.h); the program
// itself is compiled without any of it.
#ifdef SOTRA_FAULT_INJECTION

#include "platform/fault_injection.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sotra::os::fault {
namespace {

// Indexed by Operation's value: parse_fault turns the matching index into an Operation, and
// before_call uses the operation as an index here and into State::counts, so the order must match
// the enum's.
constexpr std::array<std::string_view, 4> kOperationNames{"open", "read", "write", "close"};

struct ErrorName {
    std::string_view name;
    OsError error;
};
// Names are matched exactly; an error part not listed leaves the fault's error at none, which
// parse_fault refuses.
constexpr ErrorName kErrorNames[] = {
    {"no_space", OsError::no_space},         {"access_refused", OsError::access_refused},
    {"not_found", OsError::not_found},       {"already_exists", OsError::already_exists},
    {"invalid_name", OsError::invalid_name}, {"too_many_files", OsError::too_many_files},
    {"other", OsError::other},
};

// Stays inactive when SOTRA_FAULT is unset or empty, so no call fails. "write:3+:no_space" gives
// operation write, call 3, and_later true, error no_space.
struct Fault {
    bool active = false;
    Operation operation = Operation::write;
    std::uint64_t call = 0;  // counted from 1
    bool and_later = false;
    OsError error = OsError::none;
};

// counts holds, per Operation, the calls made so far; names gives each known handle its log
// target; log lines stay in memory until at_exit writes them.
struct State {
    Fault fault;
    std::array<std::uint64_t, 4> counts{};
    std::map<Handle, std::string> names;
    std::string log_path;
    std::vector<std::string> log;
};

// std::_Exit runs no exit handlers, so nothing else is written on the way out.
[[noreturn]] void refuse(std::string_view why) {
    const std::string text = "sotra_faulty: SOTRA_FAULT " + std::string(why) + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(2);
}

// Splits at the first two colons: "read:12+:other" gives kind "read", call "12+", error "other".
// Any later colon stays in the error part, which then matches no name.
Fault parse_fault(std::string_view text) {
    Fault fault;
    const auto first = text.find(':');
    const auto second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos) refuse("must be <kind>:<k>[+]:<error>");
    const std::string_view kind = text.substr(0, first);
    std::string_view call = text.substr(first + 1, second - first - 1);
    const std::string_view error = text.substr(second + 1);

    bool known_kind = false;
    for (std::size_t i = 0; i < kOperationNames.size(); ++i) {
        if (kind == kOperationNames[i]) {
            fault.operation = static_cast<Operation>(i);
            known_kind = true;
        }
    }
    if (!known_kind) refuse("kind must be open, read, write or close");

    if (!call.empty() && call.back() == '+') {
        fault.and_later = true;
        call.remove_suffix(1);
    }
    // At most nine digits keeps the number below 10^9, so accumulating it cannot overflow.
    if (call.empty() || call.size() > 9) refuse("call number must be 1 to 999999999");
    for (const char c : call) {
        if (c < '0' || c > '9') refuse("call number must be decimal digits");
        fault.call = fault.call * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (fault.call == 0) refuse("call numbers start at 1");

    for (const ErrorName& entry : kErrorNames) {
        if (error == entry.name) fault.error = entry.error;
    }
    if (fault.error == OsError::none) refuse("error must be a name of OsError other than none");
    fault.active = true;
    return fault;
}

// A function-local static: its initialiser runs once, on the first call.
State& state() {
    // Set up by the first call, which comes before any other platform call
    // of these kinds.
    static State instance = [] {
        State s;
        if (const char* text = std::getenv("SOTRA_FAULT"); text != nullptr && *text != '\0') {
            // A malformed value ends the process here, inside the first platform call.
            s.fault = parse_fault(text);
        }
        if (const char* path = std::getenv("SOTRA_FAULT_LOG"); path != nullptr) s.log_path = path;
        s.names[standard_input()] = "stdin";
        s.names[standard_output()] = "stdout";
        s.names[standard_error()] = "stderr";
        return s;
    }();
    return instance;
}

}  // namespace

OsError before_call(Operation operation, Handle handle, const char* name, std::size_t bytes) {
    State& s = state();
    // Returns before counting, so writes to standard error take no number, no log line and no
    // fault.
    if (operation == Operation::write && handle == standard_error()) return OsError::none;
    // The count rises before the fault is tested, so a failing call still uses up its number.
    const std::uint64_t call = ++s.counts[static_cast<std::size_t>(operation)];
    if (!s.log_path.empty()) {
        std::string target;
        if (name != nullptr) {
            target = name;
        } else if (const auto known = s.names.find(handle); known != s.names.end()) {
            target = known->second;
        } else {
            target = "handle" + std::to_string(handle);
        }
        s.log.push_back(std::string(kOperationNames[static_cast<std::size_t>(operation)]) + " " +
                        std::to_string(call) + " " + target + " " + std::to_string(bytes));
    }
    const Fault& f = s.fault;
    // With "write:3:..." only the third write fails; with "write:3+:..." the third and every later
    // one fail.
    if (f.active && f.operation == operation && (call == f.call || (f.and_later && call > f.call))) {
        return f.error;
    }
    return OsError::none;
}

// A handle reused by a later open takes the newer name.
void opened(Handle handle, const char* name) { state().names[handle] = name; }

// The log is written in one piece at the end; if the file cannot be opened, the log is dropped
// without a message.
void at_exit() {
    State& s = state();
    if (s.log_path.empty()) return;
    std::string text;
    for (const std::string& line : s.log) text += line + "\n";
    std::FILE* file = std::fopen(s.log_path.c_str(), "wb");
    if (file == nullptr) return;
    (void)std::fwrite(text.data(), 1, text.size(), file);
    (void)std::fclose(file);
}

namespace {

enum class FloatFault { none, traps_lost, all_lost };

FloatFault float_fault() {
    // Read once, on the first query; an unknown value ends the process with status 2.
    static const FloatFault fault = [] {
        const char* text = std::getenv("SOTRA_FLOAT_FAULT");
        if (text == nullptr || *text == '\0') return FloatFault::none;
        const std::string_view value(text);
        if (value == "traps_lost") return FloatFault::traps_lost;
        if (value == "all_lost") return FloatFault::all_lost;
        std::fputs("sotra_faulty: SOTRA_FLOAT_FAULT must be traps_lost or all_lost\n", stderr);
        std::fflush(stderr);
        std::_Exit(2);
    }();
    return fault;
}

}  // namespace

// all_lost loses the traps as well as the flags, so both queries are true for it.
bool float_traps_lost() { return float_fault() != FloatFault::none; }
bool float_flags_lost() { return float_fault() == FloatFault::all_lost; }

}  // namespace sotra::os::fault

#endif  // SOTRA_FAULT_INJECTION
