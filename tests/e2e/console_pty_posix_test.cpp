// The shared console: the built program with standard input and standard
// output both on one pseudo-terminal, answers typed once the program waits
// for them, standard error on a pipe of its own.
//
// The terminal keeps its line editing and echo, but its output
// post-processing (OPOST) is off, so the bytes the program writes reach the
// master unchanged, and the echo of a typed line "x\n" is "x\n". Its
// suspend character is disabled, so that a typed Ctrl-Z is a byte of the
// line, as on a console where it marks the end of the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "run_fixture.h"
#include "tests/support/program_command.h"
#include "tests/support/terminal_master.h"

#ifndef SOTRA_EXECUTABLE
#error "SOTRA_EXECUTABLE must name the built sotra program"
#endif

namespace sotra {
namespace {

// Kills a child that neither writes what is awaited nor ends.
constexpr std::chrono::seconds kSafetyNet{5};

// One run of the program on a pseudo-terminal.
class PtySession {
public:
    PtySession() = default;
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;
    ~PtySession() {
        if (child_ > 0 && !reaped_) {
            ::kill(child_, SIGKILL);
            int status = 0;
            (void)::waitpid(child_, &status, 0);
        }
        if (master_ >= 0) ::close(master_);
        if (err_ >= 0) ::close(err_);
    }

    // Empty on success, else why no terminal could be had. With a
    // `stdout_file`, standard output goes to that file of the directory
    // instead, and only standard input is the terminal.
    std::string start(const E2eDirectory& dir, const char* stdout_file = nullptr) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0) return std::string("posix_openpt: ") + std::strerror(errno);
        if (::fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            return std::string("grantpt/unlockpt: ") + std::strerror(errno);
        }
        const char* slave_name = ::ptsname(master_);
        if (slave_name == nullptr) return std::string("ptsname: ") + std::strerror(errno);
        const int slave = ::open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) return std::string("open ") + slave_name + ": " + std::strerror(errno);
        termios settings;
        if (::tcgetattr(slave, &settings) != 0) {
            ::close(slave);
            return std::string("tcgetattr: ") + std::strerror(errno);
        }
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        settings.c_cc[VSUSP] = _POSIX_VDISABLE;
        if (::tcsetattr(slave, TCSANOW, &settings) != 0) {
            ::close(slave);
            return std::string("tcsetattr: ") + std::strerror(errno);
        }
        int err[2];
        if (::pipe2(err, O_CLOEXEC) != 0) {
            ::close(slave);
            return std::string("pipe2: ") + std::strerror(errno);
        }
        int out = slave;
        if (stdout_file != nullptr) {
            out = ::open(dir.path_of(stdout_file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out < 0) {
                ::close(slave);
                ::close(err[0]);
                ::close(err[1]);
                return std::string("open ") + stdout_file + ": " + std::strerror(errno);
            }
        }

        const std::string executable = SOTRA_EXECUTABLE;
        std::vector<std::string> environment{"PATH=" + dir.path() + "/bin:/usr/bin:/bin"};
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> command = testing_support::program_command(executable);
        std::vector<char*> argv;
        for (std::string& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string working_directory = dir.path();

        child_ = ::fork();
        if (child_ < 0) {
            ::close(slave);
            if (out != slave) ::close(out);
            ::close(err[0]);
            ::close(err[1]);
            return std::string("fork: ") + std::strerror(errno);
        }
        if (child_ == 0) {
            // Only async-signal-safe calls from here to exec.
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            ::dup2(slave, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::signal(SIGPIPE, SIG_DFL);
            if (::chdir(working_directory.c_str()) != 0) ::_exit(127);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(slave);
        if (out != slave) ::close(out);
        ::close(err[1]);
        err_ = err[0];
        deadline_ = std::chrono::steady_clock::now() + kSafetyNet;
        return {};
    }

    // Reads what the terminal receives until it holds `expected`, the whole
    // transcript so far; fails as soon as it differs, ends or times out.
    ::testing::AssertionResult wait_for(const std::string& expected) {
        for (;;) {
            const std::size_t common = std::min(transcript_.size(), expected.size());
            if (transcript_.compare(0, common, expected, 0, common) != 0 || transcript_.size() > expected.size()) {
                return ::testing::AssertionFailure() << "the terminal received \"" << printable(transcript_)
                                                     << "\", awaiting \"" << printable(expected) << "\"";
            }
            if (transcript_.size() == expected.size()) return ::testing::AssertionSuccess();
            if (!read_some()) {
                return ::testing::AssertionFailure() << (timed_out_ ? "timed out" : "the terminal closed")
                                                     << " after \"" << printable(transcript_) << "\", awaiting \""
                                                     << printable(expected) << "\"";
            }
        }
    }

    void type(std::string_view keys) {
        if (!testing_support::type_at_master(master_, keys)) ADD_FAILURE() << "typing failed: " << std::strerror(errno);
    }

    // Reads the rest until the program has ended and the terminal closed,
    // then its standard error; the exit status, or -1 (killed or signalled).
    int finish() {
        while (read_some()) {
        }
        if (timed_out_) ::kill(child_, SIGKILL);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(err_, chunk, sizeof chunk);
            if (got > 0) err_bytes_.append(chunk, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR) break;
        }
        if (timed_out_ || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    const std::string& transcript() const { return transcript_; }
    const std::string& err() const { return err_bytes_; }
    bool timed_out() const { return timed_out_; }

private:
    // One chunk from the master into the transcript; false at its end (the
    // terminal closed) or when the safety net runs out.
    bool read_some() {
        const testing_support::MasterRead outcome = testing_support::read_from_master(master_, deadline_, transcript_);
        if (outcome == testing_support::MasterRead::timed_out) timed_out_ = true;
        return outcome == testing_support::MasterRead::received;
    }

    int master_ = -1;
    int err_ = -1;
    pid_t child_ = -1;
    bool reaped_ = false;
    bool timed_out_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::string transcript_;
    std::string err_bytes_;
};

// The shared console: a read first ends the open line, and ends it itself,
// so the prompt after an answer follows the echo directly.
const std::string kFirstPromptAndReadStart = std::string(kSweepPromptShown) + "\r\n";
std::string second_prompts_and_read_start() {
    return std::string(kAtomsPromptShown) + "\r\n" + std::string(kVariablePromptShown) + "\r\n";
}
const std::string kDataFilePromptAndReadStart = " Fichero de datos de THETA(T)\r\n";
const std::string kAfterSecondAnswers =
    "ITLE TOP \"Th Debye:   345.000K\""
    "\r\nITLE BOTTOM \"T(K)\""
    "\r\nITLE LEFT \"Cv/R Debye\""
    "\r\nJOIN"
    "\r\n Resultados en SOTRA.DAT\r\n\r\n";

class ConsoleOnPty : public EndToEnd {
protected:
    void expect_typical_files() {
        ASSERT_TRUE(dir_.exists("SOTRA.DAT"));
        EXPECT_EQ(dir_.read_file("SOTRA.DAT"), kTypicalResultsFile);
        ASSERT_TRUE(dir_.exists("SOTRA.GNP"));
        EXPECT_EQ(dir_.read_file("SOTRA.GNP"), kTypicalScriptFile);
        ASSERT_TRUE(dir_.exists(kPlotterArgsFile));
        EXPECT_EQ(dir_.read_file(kPlotterArgsFile), "[sotra.gnp][-]\n");
    }

    // The whole dialogue with `first_line` typed as the first answer line.
    void run_typical_dialogue(const std::string& first_line) {
        std::string expected = kFirstPromptAndReadStart;
        ASSERT_TRUE(session_.wait_for(expected));
        session_.type(first_line + "\n");
        expected += first_line + "\n" + second_prompts_and_read_start();
        ASSERT_TRUE(session_.wait_for(expected));
        session_.type("2 345\n");
        expected += "2 345\n" + kAfterSecondAnswers;

        const int status = session_.finish();

        EXPECT_EQ(session_.transcript(), expected)
            << "received: " << printable(session_.transcript()) << "\nexpected: " << printable(expected);
        EXPECT_EQ(status, 0) << "stderr: " << printable(session_.err());
        EXPECT_EQ(session_.err(), "");
        expect_typical_files();
    }

    // The first answer line, typed as `keys` and echoed as `echo`, ends the
    // run with `diagnostic`. The read that failed ended the console line:
    // nothing follows the echo.
    void run_failing_first_answer(std::string_view keys, std::string_view echo, const std::string& diagnostic) {
        ASSERT_TRUE(session_.wait_for(kFirstPromptAndReadStart));
        session_.type(keys);

        expect_failed_after(kFirstPromptAndReadStart + std::string(echo), diagnostic);
    }

    // Answers the dialogue up to the question for the data file's name,
    // theta 0; `expected` becomes the transcript so far.
    void answer_up_to_data_file_name(std::string& expected, const std::string& sweep = "10 10 30") {
        expected = kFirstPromptAndReadStart;
        ASSERT_TRUE(session_.wait_for(expected));
        session_.type(sweep + "\n");
        expected += sweep + "\n" + second_prompts_and_read_start();
        ASSERT_TRUE(session_.wait_for(expected));
        session_.type("2 0\n");
        expected += "2 0\n" + kDataFilePromptAndReadStart;
        ASSERT_TRUE(session_.wait_for(expected));
    }

    // The same for the line that names the data file.
    void run_failing_data_file_name(std::string_view keys, std::string_view echo, const std::string& diagnostic) {
        std::string expected;
        ASSERT_NO_FATAL_FAILURE(answer_up_to_data_file_name(expected));
        session_.type(keys);

        expect_failed_after(expected + std::string(echo), diagnostic);
    }

    void expect_failed_after(const std::string& transcript, const std::string& diagnostic) {
        const int status = session_.finish();

        EXPECT_EQ(status, 1) << (session_.timed_out() ? "timed out" : "");
        EXPECT_EQ(session_.err(), diagnostic);
        EXPECT_EQ(session_.transcript(), transcript)
            << "received: " << printable(session_.transcript()) << "\nexpected: " << printable(transcript);
        EXPECT_FALSE(dir_.exists("SOTRA.DAT"));
        EXPECT_FALSE(dir_.exists("SOTRA.GNP"));
    }

    // The dialogue with a blank data file name, the name then typed at
    // "UNIT 10? " as `keys`, echoed as `echo`: the run reads the file of
    // two pairs it names.
    void run_with_name_asked_for(const std::string& keys, const std::string& echo) {
        std::string expected;
        ASSERT_NO_FATAL_FAILURE(answer_up_to_data_file_name(expected));
        session_.type("\n");
        expected += "\nFile name missing or blank - please enter file name\r\nUNIT 10? ";
        ASSERT_TRUE(session_.wait_for(expected));
        session_.type(keys);
        expected += echo + "ITLE TOP \"Th Debye(media):   300.000K\""
                           "\r\nITLE BOTTOM \"T(K)\"\r\nITLE LEFT \"Cv/R Debye\"\r\nJOIN\r\n Resultados en SOTRA.DAT\r\n\r\n";

        const int status = session_.finish();

        EXPECT_EQ(session_.transcript(), expected)
            << "received: " << printable(session_.transcript()) << "\nexpected: " << printable(expected);
        EXPECT_EQ(status, 0) << "stderr: " << printable(session_.err());
        EXPECT_TRUE(dir_.exists("SOTRA.DAT"));
    }

    PtySession session_;
};

#define START_OR_SKIP()                                                      \
    do {                                                                     \
        const std::string why = session_.start(dir_);                       \
        if (!why.empty()) GTEST_SKIP() << "no pseudo-terminal: " << why;     \
    } while (false)

TEST_F(ConsoleOnPty, TypicalDialogue) {
    START_OR_SKIP();
    run_typical_dialogue("10 10 30");
}

// 130 characters is the longest answer line a terminal may give.
TEST_F(ConsoleOnPty, AnswerOf130CharactersIsRead) {
    START_OR_SKIP();
    const std::string line = "10 10 30" + std::string(122, ' ');
    ASSERT_EQ(line.size(), 130u);
    run_typical_dialogue(line);
}

// A blank data file name is asked for on the terminal: the read of the
// name line ended the console line, so the question starts at once, and
// the answer is typed on the line of "UNIT 10? ", which its echo ends.
TEST_F(ConsoleOnPty, BlankDataFileNameIsAskedOnTheTerminal) {
    dir_.write_file("data.txt", "100 200\n300 400\n");
    START_OR_SKIP();
    run_with_name_asked_for("data.txt\n", "data.txt\n");
}

// That answer is no read statement: the 130-character limit of answer
// lines does not hold for it, and a name longer than the 132-byte buffer
// is read whole.
TEST_F(ConsoleOnPty, NameAskedForMayBeLongerThanAnAnswerLine) {
    const std::string name = std::string(136, 'd') + ".txt";
    dir_.write_file(name, "100 200\n300 400\n");
    START_OR_SKIP();
    run_with_name_asked_for(name + "\n", name + "\n");
}

// A CR typed into that answer (Ctrl-V, then Enter) ends the name, even
// when the line goes on past the first 132 bytes the terminal delivers:
// what follows it is no part of the name, in any piece of the line.
TEST_F(ConsoleOnPty, CarriageReturnEndsTheNameAskedForInAnyPiece) {
    dir_.write_file("d.txt", "100 200\n300 400\n");
    START_OR_SKIP();
    const std::string tail(140, 'x');
    // The terminal echoes the Ctrl-V as a caret taken back, the CR as ^M.
    run_with_name_asked_for("d.txt\x16\r" + tail + "\n", "d.txt^\b^M" + tail + "\n");
}

constexpr const char* kLineTooLong = "\r\nrun-time error F6012: READ(CON)\r\n- console line longer than 130 characters\r\n";
constexpr const char* kEndOfFile = "\r\nrun-time error F6011: READ(CON)\r\n- end of file\r\n";

// An answer line the terminal reads that ends the run. The console line
// the read opened ends with the echo of what was typed, whichever read
// fails: the free-format numbers or the data file's name.
struct FailingLine {
    const char* name;
    std::string keys;
    std::string echo;
    const char* diagnostic;
};

void PrintTo(const FailingLine& c, std::ostream* os) { *os << c.name; }

const FailingLine kFailingLines[] = {
    {"Of131Characters", "10 10 30" + std::string(123, ' ') + "\n", "10 10 30" + std::string(123, ' ') + "\n",
     kLineTooLong},
    // A line longer than the 132-byte buffer reaches the program in
    // pieces; the first piece is already too long.
    {"LongerThanTheBuffer", "10 10 30" + std::string(992, ' ') + "\n", "10 10 30" + std::string(992, ' ') + "\n",
     kLineTooLong},
    {"CtrlZLine", "\x1A\n", "^Z\n", kEndOfFile},
    {"CtrlDOnEmptyLine", "\x04", "", kEndOfFile},
};

class FailingAnswerOnPty : public ConsoleOnPty, public ::testing::WithParamInterface<FailingLine> {};

TEST_P(FailingAnswerOnPty, FirstAnswerEndsTheRun) {
    START_OR_SKIP();
    run_failing_first_answer(GetParam().keys, GetParam().echo, GetParam().diagnostic);
}

TEST_P(FailingAnswerOnPty, DataFileNameEndsTheRun) {
    START_OR_SKIP();
    run_failing_data_file_name(GetParam().keys, GetParam().echo, GetParam().diagnostic);
}

// The pairs typed at the console (the data file name con): a line longer
// than 130 characters fails, and the read of the table skips it as it
// skips any pair it rejects. The whole line is dropped, not only the first
// 132 bytes the terminal delivers: its pair 300 400 past them is not read,
// and the table holds the next line's pair alone.
TEST_F(ConsoleOnPty, OverlongLineOfPairsIsDroppedWhole) {
    START_OR_SKIP();
    std::string expected;
    ASSERT_NO_FATAL_FAILURE(answer_up_to_data_file_name(expected, "100 100 100"));
    const std::string overlong = "1 2" + std::string(129, ' ') + "300 400";
    for (const std::string& line : {std::string("con"), overlong, std::string("500 600")}) {
        session_.type(line + "\n");
        expected += line + "\n";
        ASSERT_TRUE(session_.wait_for(expected));
    }
    session_.type("\x1A\n");
    expected += "^Z\n"
                "ITLE TOP \"Th Debye:   600.000K\""
                "\r\nITLE BOTTOM \"T(K)\"\r\nITLE LEFT \"Cv/R Debye\"\r\nJOIN\r\n Resultados en SOTRA.DAT\r\n\r\n";

    const int status = session_.finish();

    EXPECT_EQ(session_.transcript(), expected)
        << "received: " << printable(session_.transcript()) << "\nexpected: " << printable(expected);
    EXPECT_EQ(status, 0) << "stderr: " << printable(session_.err());
    ASSERT_TRUE(dir_.exists("SOTRA.DAT"));
    EXPECT_EQ(dir_.read_file("SOTRA.DAT"), "      100.000000        1.593565\r\n");
}

INSTANTIATE_TEST_SUITE_P(Lines, FailingAnswerOnPty, ::testing::ValuesIn(kFailingLines),
                         [](const ::testing::TestParamInfo<FailingLine>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Answers typed at a terminal, the output redirected (sotra > log). The
// console's input is read as lines typed at a terminal, with their rules:
// a Ctrl-Z line ends the input, and a line of more than 130 characters
// fails and is dropped whole. Its output is a channel of its own: no read
// ends a line in the log, which gets the bytes a pipe would.

struct RedirectedCase {
    const char* name;
    std::vector<std::string> lines;  // typed, each ended by Enter
    int status;
    std::string err;
    std::string log;
    std::optional<std::string> results;  // SOTRA.DAT; nullopt: not made
};

void PrintTo(const RedirectedCase& c, std::ostream* os) { *os << c.name; }

class OutputRedirectedFromThePty : public ConsoleOnPty, public ::testing::WithParamInterface<RedirectedCase> {};

TEST_P(OutputRedirectedFromThePty, LinesTypedAtTheTerminalAndTheLogAsOnAPipe) {
    const RedirectedCase& c = GetParam();
    const std::string why = session_.start(dir_, "log");
    if (!why.empty()) GTEST_SKIP() << "no pseudo-terminal: " << why;
    // Typed ahead: the terminal holds the lines until each is read. It
    // echoes them, and nothing else comes to it.
    std::string echo;
    for (const std::string& line : c.lines) {
        session_.type(line + "\n");
        echo += (line == "\x1A" ? "^Z" : line) + "\n";
    }

    const int status = session_.finish();

    EXPECT_EQ(status, c.status) << (session_.timed_out() ? "timed out" : "");
    EXPECT_EQ(session_.err(), c.err);
    EXPECT_EQ(session_.transcript(), echo) << "received: " << printable(session_.transcript());
    EXPECT_EQ(dir_.read_file("log"), c.log);
    ASSERT_EQ(dir_.exists("SOTRA.DAT"), c.results.has_value());
    if (c.results) {
        EXPECT_EQ(dir_.read_file("SOTRA.DAT"), *c.results);
    }
}

const std::string kDialogueLogged = std::string(kSweepPromptShown) + "\r\n" + std::string(kAtomsPromptShown) +
                                    "\r\n" + std::string(kVariablePromptShown);

INSTANTIATE_TEST_SUITE_P(
    Lines, OutputRedirectedFromThePty,
    ::testing::Values(
        RedirectedCase{"TypicalDialogue", {"10 10 30", "2 345"}, 0, "", std::string(kTypicalConsoleShown),
                       std::string(kTypicalResultsFile)},
        // On a pipe such a line would be an answer that is not a number.
        RedirectedCase{"CtrlZLineEndsTheInput", {"10 10 30", "\x1A"}, 1, kEndOfFile, kDialogueLogged + "\r\n",
                       std::nullopt},
        RedirectedCase{"LineOf131CharactersFails", {"10 10 30" + std::string(123, ' ')}, 1, kLineTooLong,
                       std::string(kSweepPromptShown) + "\r\n", std::nullopt},
        // The pairs typed at the console: the long line's pair past its
        // first 132 bytes is dropped with it, and 500 600 is the only pair.
        RedirectedCase{"OverlongLineOfPairsDroppedWhole",
                       {"100 100 100", "2 0", "con", "1 2" + std::string(129, ' ') + "300 400", "500 600", "\x1A"},
                       0,
                       "",
                       kDialogueLogged + "\r\n Fichero de datos de THETA(T)\r\nITLE TOP \"Th Debye:   600.000K\"" +
                           "\r\nITLE BOTTOM \"T(K)\"\r\nITLE LEFT \"Cv/R Debye\"\r\nJOIN\r\n Resultados en SOTRA.DAT\r\n\r\n",
                       "      100.000000        1.593565\r\n"}),
    [](const ::testing::TestParamInfo<RedirectedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sotra
