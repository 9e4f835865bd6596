// (POSIX only: the codes a SIGFPE comes with.) Only the three floating-point
// traps the set-up enables end in an M-class diagnostic; a SIGFPE with any
// other code is not one of them and takes the signal's default action.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/os.h"
#include "process/float_setup.h"
#include "tests/support/temp_dir.h"

namespace sotra {
namespace {

using testing_support::read_file;
using testing_support::redirect_to_file;
using testing_support::TempDir;

struct CodeCase {
    const char* name;
    int code;
    std::string diagnostic;  // empty: none, the signal ends the process
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class FloatTrapCodeTest : public ::testing::TestWithParam<CodeCase> {};

// The process sends itself SIGFPE with the code, as the kernel would after
// a trap (a process may name any code in a signal to itself).
void send_sigfpe(int code) {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    info.si_signo = SIGFPE;
    info.si_code = code;
    info.si_pid = ::getpid();
    info.si_uid = ::getuid();
    ::syscall(SYS_rt_sigqueueinfo, ::getpid(), SIGFPE, &info);
}

TEST_P(FloatTrapCodeTest, OnlyTheEnabledTrapsAreReported) {
    const CodeCase& c = GetParam();
    TempDir dir;
    const std::string err = dir.file("stderr");
    if (c.diagnostic.empty()) {
        EXPECT_EXIT(
            {
                redirect_to_file(STDERR_FILENO, err);
                set_up_floating_point();
                send_sigfpe(c.code);
                os::exit_process(7);
            },
            ::testing::KilledBySignal(SIGFPE), "");
        // (An emulator may say on its own that the signal ended the program.)
        EXPECT_EQ(read_file(err).find("run-time error"), std::string::npos) << read_file(err);
    } else {
        EXPECT_EXIT(
            {
                redirect_to_file(STDERR_FILENO, err);
                set_up_floating_point();
                send_sigfpe(c.code);
                os::exit_process(7);
            },
            ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(read_file(err), c.diagnostic);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FloatTrapCodeTest,
    ::testing::Values(
        CodeCase{"Invalid", FPE_FLTINV, "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n"},
        CodeCase{"DivideByZero", FPE_FLTDIV,
                 "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
        CodeCase{"Overflow", FPE_FLTOVF, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n"},
        // Quiet exceptions, a subscript check and integer arithmetic.
        CodeCase{"Underflow", FPE_FLTUND, ""}, CodeCase{"Inexact", FPE_FLTRES, ""},
        CodeCase{"SubscriptOutOfRange", FPE_FLTSUB, ""}, CodeCase{"IntegerDivision", FPE_INTDIV, ""},
        CodeCase{"IntegerOverflow", FPE_INTOVF, ""}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sotra
