// The plotter launcher, tools/wgnuplot, as a user meets it: an interactive
// shell at a pseudo-terminal of a given size, the program on PATH beside
// the launcher, the answers typed at the prompts, and the real gnuplot
// drawing the curve in the terminal. What the window shows is played from
// the bytes the terminal received.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <pty.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "run_fixture.h"
#include "tests/support/program_command.h"
#include "tests/support/terminal_master.h"
#include "tests/support/terminal_screen.h"

#ifndef SOTRA_EXECUTABLE
#error "SOTRA_EXECUTABLE must name the built sotra program"
#endif
#ifndef SOTRA_SOURCE_DIR
#error "SOTRA_SOURCE_DIR must name the source tree"
#endif

namespace sotra {
namespace {

namespace fs = std::filesystem;
using testing_support::play_on_terminal;
using testing_support::TerminalScreen;

constexpr const char* kGnuplot = "/usr/bin/gnuplot";
constexpr const char* kShell = "/bin/bash";
// Kills a session that neither shows what is awaited nor ends.
constexpr std::chrono::seconds kSafetyNet{20};

constexpr std::string_view kHint = "wgnuplot: type quit or press Ctrl-D to leave gnuplot's prompt";
constexpr std::string_view kGnuplotPrompt = "gnuplot> ";
constexpr std::string_view kClosingMessage = " Resultados en SOTRA.DAT";
// The shell's prompt shows the status of the last command.
constexpr std::string_view kPromptAfterSuccess = "[0]$ ";
constexpr std::string_view kPromptAfterInterrupt = "[130]$ ";

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A process of the session that has not ended (a zombie has).
struct LiveProcess {
    pid_t pid;
    std::string name;
};

// The processes of session `session` that are still running, from /proc.
std::vector<LiveProcess> live_processes_of_session(pid_t session) {
    std::vector<LiveProcess> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat_file(entry.path() / "stat");
        std::string stat;
        if (!std::getline(stat_file, stat)) continue;  // it has just ended
        // pid (comm) state ppid pgrp session ...; comm may hold blanks.
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long parent = 0, group = 0, its_session = 0;
        if (!(rest >> state >> parent >> group >> its_session)) continue;
        if (its_session != session || state == 'Z' || state == 'X') continue;
        found.push_back({static_cast<pid_t>(std::stol(name)), stat.substr(open + 1, close - open - 1)});
    }
    return found;
}

std::string describe(const std::vector<LiveProcess>& processes) {
    std::string text;
    for (const LiveProcess& p : processes) text += " " + p.name + "(" + std::to_string(p.pid) + ")";
    return text.empty() ? " none" : text;
}

// Whether the file comes to hold `text` within the safety net.
::testing::AssertionResult file_comes_to_hold(const std::string& path, std::string_view text) {
    const auto until = std::chrono::steady_clock::now() + kSafetyNet;
    std::string bytes;
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionFailure() << path << " holds \"" << printable(bytes) << "\", awaiting \""
                                         << printable(text) << "\"";
}

// An interactive shell at a new pseudo-terminal, as in a terminal window:
// the shell leads the terminal's session, runs each command line as a job
// in the terminal's foreground, and prompts with the last command's status.
class ShellAtTerminal {
public:
    ShellAtTerminal(const ShellAtTerminal&) = delete;
    ShellAtTerminal& operator=(const ShellAtTerminal&) = delete;

    // `environment`: entries besides the shell's own (PATH among them).
    ShellAtTerminal(unsigned short rows, unsigned short columns, const std::string& directory,
                    std::vector<std::string> environment)
        : columns_(columns) {
        environment.insert(environment.end(), {"HOME=" + directory, "TERM=xterm", "LANG=C", "PS1=[$?]$ ",
                                               "HISTFILE=", "INPUTRC=/dev/null"});
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string shell = kShell, no_rc = "--norc", no_profile = "--noprofile", interactive = "-i";
        char* const argv[] = {shell.data(), no_rc.data(), no_profile.data(), interactive.data(), nullptr};

        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        shell_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (shell_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
        if (shell_ == 0) {
            // Only async-signal-safe calls from here to exec.
            ::signal(SIGPIPE, SIG_DFL);
            if (::chdir(directory.c_str()) != 0) ::_exit(127);
            ::execve(kShell, argv, envp.data());
            ::_exit(127);
        }
        deadline_ = std::chrono::steady_clock::now() + kSafetyNet;
    }

    ~ShellAtTerminal() {
        // Whatever of the session is left, the shell first.
        for (const LiveProcess& p : live_processes_of_session(shell_)) ::kill(p.pid, SIGKILL);
        if (master_ >= 0) ::close(master_);
        int status = 0;
        if (!shell_ended_) (void)::waitpid(shell_, &status, 0);
    }

    pid_t session() const { return shell_; }

    // Reads what the terminal receives until, after what earlier waits
    // found, it holds `text`; fails when the terminal closes or time runs out.
    ::testing::AssertionResult wait_for(std::string_view text) {
        for (;;) {
            const std::size_t at = transcript_.find(text, awaited_from_);
            if (at != std::string::npos) {
                awaited_from_ = at + text.size();
                return ::testing::AssertionSuccess();
            }
            if (!read_some()) {
                return ::testing::AssertionFailure()
                       << (timed_out_ ? "timed out" : "the terminal closed") << " awaiting \"" << printable(text)
                       << "\"; the terminal received:\n"
                       << printable(transcript_);
            }
        }
    }

    void type(std::string_view keys) {
        if (!testing_support::type_at_master(master_, keys)) ADD_FAILURE() << "typing failed: " << std::strerror(errno);
    }

    // The terminal goes away, as when its window is closed.
    void hang_up() {
        ::close(master_);
        master_ = -1;
    }

    // Waits until no process of the session but those named in `kept` runs,
    // at most `limit`; returns those still running.
    std::vector<LiveProcess> wait_for_session_to_empty(std::chrono::milliseconds limit,
                                                       const std::vector<std::string>& kept = {}) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::vector<LiveProcess> left = live_processes_of_session(shell_);
            std::erase_if(left, [&](const LiveProcess& p) {
                return p.pid == shell_ || std::find(kept.begin(), kept.end(), p.name) != kept.end();
            });
            if (left.empty() || std::chrono::steady_clock::now() >= until) return left;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Whether the shell has ended, waiting for it at most `limit`.
    bool shell_ends_within(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            const pid_t done = ::waitpid(shell_, &status, WNOHANG);
            if (done == shell_) {
                shell_ended_ = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    const std::string& transcript() const { return transcript_; }
    // Where the text found by the last wait ends in the transcript.
    std::size_t position() const { return awaited_from_; }
    TerminalScreen screen() const { return play_on_terminal(transcript_, columns_); }

private:
    bool read_some() {
        if (master_ < 0) return false;
        const testing_support::MasterRead outcome = testing_support::read_from_master(master_, deadline_, transcript_);
        if (outcome == testing_support::MasterRead::timed_out) timed_out_ = true;
        return outcome == testing_support::MasterRead::received;
    }

    std::size_t columns_;
    int master_ = -1;
    pid_t shell_ = -1;
    bool shell_ended_ = false;
    std::string transcript_;
    std::size_t awaited_from_ = 0;
    bool timed_out_ = false;
    std::chrono::steady_clock::time_point deadline_;
};

// The two runs of the README: the typical one with a constant theta, and
// the copper example with its data file named on the command line.
struct RunAtTerminal {
    const char* command;
    std::vector<std::pair<std::string, std::string>> prompts_and_answers;
    const char* theta_line;  // the run's first title line as the console shows it
};

const RunAtTerminal kTypicalRun{"sotra\r",
                                {{" TEMPERATURA INICIAL, INCREMENTO Y FINAL", "10 10 30\r"},
                                 {" Si THETA =< 0 se supone variable con T", "2 345\r"}},
                                "ITLE TOP \"Th Debye:   345.000K\""};
const RunAtTerminal kCopperRun{"sotra theta_copper.dat\r",
                               {{" TEMPERATURA INICIAL, INCREMENTO Y FINAL", "5 5 300\r"},
                                {" Si THETA =< 0 se supone variable con T", "1 0\r"},
                                {" Fichero de datos de THETA(T)", "\r"}},
                               "ITLE TOP \"Th Debye(media):   328.727K\""};

class LauncherAtTerminal : public EndToEnd {
protected:
    void SetUp() override {
        if (::access(kShell, X_OK) != 0) GTEST_SKIP() << kShell << " is needed for the shell at the terminal";
        // The program and the launcher of the source tree on PATH.
        fs::remove(dir_.path_of("bin/wgnuplot"));
        fs::create_symlink(std::string(SOTRA_SOURCE_DIR) + "/tools/wgnuplot", dir_.path_of("bin/wgnuplot"));
        put_program_on_path();
        dir_.write_file("theta_copper.dat", read_source_file("examples/theta_copper.dat"));
    }

    // bin/sotra: the built program, or, where it runs under an emulator (a
    // cross build), a script that starts it there, since the shell cannot
    // start a program for another processor itself. The emulator is named
    // by its full path: some tests leave nothing else on PATH.
    void put_program_on_path() const {
        std::vector<std::string> command = testing_support::program_command(SOTRA_EXECUTABLE);
        if (command.size() == 1) {
            fs::create_symlink(SOTRA_EXECUTABLE, dir_.path_of("bin/sotra"));
            return;
        }
        if (command.front().find('/') == std::string::npos) command.front() = on_path(command.front());
        std::string script = "#!/bin/sh\nexec";
        for (const std::string& word : command) script += " '" + word + "'";
        script += " \"$@\"\n";
        dir_.write_file("bin/sotra", script);
        fs::permissions(dir_.path_of("bin/sotra"), fs::perms::owner_all | fs::perms::group_read |
                                                         fs::perms::group_exec | fs::perms::others_read |
                                                         fs::perms::others_exec);
    }

    // The full path of a program found on this process's PATH.
    static std::string on_path(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string_view rest = path != nullptr ? path : "";
        while (!rest.empty()) {
            const std::size_t end = rest.find(':');
            const std::string candidate = std::string(rest.substr(0, end)) + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        return name;
    }

    // Skips the test without the real gnuplot, or fails it where the
    // environment requires gnuplot (SOTRA_REQUIRE_GNUPLOT, as in CI).
    static void require_gnuplot() {
        if (::access(kGnuplot, X_OK) == 0) return;
        if (std::getenv("SOTRA_REQUIRE_GNUPLOT") != nullptr) FAIL() << kGnuplot << " is needed";
        GTEST_SKIP() << "gnuplot is not installed (apt-get install gnuplot-nox)";
    }

    std::string path_with_gnuplot() const { return "PATH=" + dir_.path() + "/bin:/usr/bin:/bin"; }

    // Starts the run at the shell's first prompt and answers its questions;
    // returns once gnuplot prompts.
    static void run_to_gnuplot_prompt(ShellAtTerminal& shell, const RunAtTerminal& run) {
        ASSERT_TRUE(shell.wait_for(kPromptAfterSuccess));
        shell.type(run.command);
        for (const auto& [prompt, answer] : run.prompts_and_answers) {
            ASSERT_TRUE(shell.wait_for(prompt));
            shell.type(answer);
        }
        ASSERT_TRUE(shell.wait_for(run.theta_line));
        ASSERT_TRUE(shell.wait_for(kGnuplotPrompt));
    }
};

// ---------------------------------------------------------------------------
// The curve as text, at terminals of two sizes, for both runs; with a
// display but a gnuplot that opens no window there, the same.

struct DrawingCase {
    const char* name;
    unsigned short rows;
    unsigned short columns;
    const RunAtTerminal* run;
    bool display;  // DISPLAY set, for a gnuplot without windows
};

void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

const DrawingCase kDrawingCases[] = {
    {"Typical80x24", 24, 80, &kTypicalRun, false},
    {"Copper80x24", 24, 80, &kCopperRun, false},
    {"Typical120x40", 40, 120, &kTypicalRun, false},
    {"Copper120x40", 40, 120, &kCopperRun, false},
    {"CopperWithDisplayButNoWindow80x24", 24, 80, &kCopperRun, true},
};

// gnuplot's terminal where it would draw with DISPLAY set: 'unknown' for a
// gnuplot built without windows.
std::string gnuplot_terminal_with_display() {
    FILE* pipe = ::popen("DISPLAY=:99 /usr/bin/gnuplot -e 'print GPVAL_TERM' 2>&1 < /dev/null", "r");
    if (pipe == nullptr) return "";
    std::string text;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) text += chunk;
    ::pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The plot's frame on the screen: the lines of its top and bottom border
// and the column of its left border.
struct Frame {
    std::size_t top = 0;
    std::size_t bottom = 0;
    std::size_t left = 0;
    std::size_t right = 0;
};

// A border line: optional tick label, '+', dashes (and tick marks), '+'.
bool is_border(const std::string& line, std::size_t& left, std::size_t& right) {
    left = line.find('+');
    right = line.rfind('+');
    if (left == std::string::npos || right <= left + 10) return false;
    return line.find_first_not_of("-+", left) > right;
}

std::optional<Frame> find_frame(const std::vector<std::string>& lines) {
    Frame frame;
    bool found_top = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t left = 0, right = 0;
        if (!is_border(lines[i], left, right)) continue;
        if (!found_top) {
            frame = {i, i, left, right};
            found_top = true;
        } else if (left == frame.left && right == frame.right) {
            frame.bottom = i;
        }
    }
    if (!found_top || frame.bottom == frame.top) return std::nullopt;
    return frame;
}

bool has_line(const std::vector<std::string>& lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return "";
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

class LauncherDrawing : public LauncherAtTerminal, public ::testing::WithParamInterface<DrawingCase> {};

TEST_P(LauncherDrawing, CurveFitsTheTerminalBelowTheRunsTitleLines) {
    require_gnuplot();
    if (IsSkipped() || HasFatalFailure()) return;
    const DrawingCase& c = GetParam();
    std::vector<std::string> environment{path_with_gnuplot()};
    if (c.display) {
        const std::string terminal = gnuplot_terminal_with_display();
        if (terminal != "unknown") GTEST_SKIP() << "this gnuplot draws in a window (" << terminal << ") with a display";
        environment.push_back("DISPLAY=:99");
    }
    ShellAtTerminal shell(c.rows, c.columns, dir_.path(), environment);
    run_to_gnuplot_prompt(shell, *c.run);
    if (HasFatalFailure()) return;

    const TerminalScreen screen = shell.screen();
    const std::vector<std::string> shown = screen.visible(c.rows);
    const std::string window = joined(shown);
    EXPECT_FALSE(screen.wrapped) << "a line is wider than the terminal:\n" << window;
    ASSERT_EQ(shown.size(), c.rows) << window;
    // From the bottom: gnuplot's prompt, the curve, the hint, then the
    // run's open line and its title lines, the Debye temperature's first.
    EXPECT_EQ(trimmed(shown.back()), trimmed(kGnuplotPrompt)) << window;
    EXPECT_TRUE(has_line(shown, c.run->theta_line)) << "the Debye temperature scrolled away:\n" << window;
    EXPECT_TRUE(has_line(shown, kHint)) << window;

    const std::optional<Frame> frame = find_frame(shown);
    ASSERT_TRUE(frame.has_value()) << "no plot frame on the screen:\n" << window;
    // The frame spans the terminal, one column short of its width.
    EXPECT_GE(frame->right + 1, c.columns - 6u) << window;
    EXPECT_LT(frame->right, c.columns - 1u) << window;
    // The y label stands on the line above the frame and nowhere near a
    // tick label.
    ASSERT_GT(frame->top, 0u);
    EXPECT_EQ(trimmed(shown[frame->top - 1]), "Cv/R Debye") << window;
    for (std::size_t i = frame->top; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].find("Cv/R"), std::string::npos) << "the y label meets the plot:\n" << window;
    }
    // The left margin holds the tick labels, right-justified, and no more
    // than two blank columns before the widest.
    std::size_t widest = 0;
    for (std::size_t i = frame->top; i <= frame->bottom; ++i) {
        const std::string margin = shown[i].substr(0, std::min(frame->left, shown[i].size()));
        EXPECT_EQ(margin.find_first_not_of(" 0123456789.-+e"), std::string::npos) << shown[i];
        widest = std::max(widest, trimmed(margin).size());
    }
    EXPECT_GT(widest, 0u) << "no tick labels:\n" << window;
    EXPECT_LE(frame->left, widest + 3) << "the left margin is wider than its labels need:\n" << window;
    // The x tick labels and the x label under the frame.
    ASSERT_LT(frame->bottom + 2, shown.size());
    EXPECT_EQ(trimmed(shown[frame->bottom + 2]), "T(K)") << window;
    // The curve: rising, from the left of the frame to its right.
    std::size_t points = 0, leftmost_row = 0, leftmost_column = c.columns, rightmost_row = 0, rightmost_column = 0;
    for (std::size_t row = frame->top + 1; row < frame->bottom; ++row) {
        for (std::size_t column = frame->left + 1; column < std::min(frame->right, shown[row].size()); ++column) {
            if (shown[row][column] != '*') continue;
            ++points;
            if (column < leftmost_column) leftmost_column = column, leftmost_row = row;
            if (column >= rightmost_column) rightmost_column = column, rightmost_row = row;
        }
    }
    EXPECT_GE(points, 20u) << window;
    EXPECT_GT(leftmost_row, rightmost_row) << "Cv/R does not rise:\n" << window;
    EXPECT_GT(2 * (rightmost_column - leftmost_column), frame->right - frame->left)
        << "the curve does not span the plot:\n" << window;

    // quit ends gnuplot, and the run ends as always.
    shell.type("quit\r");
    EXPECT_TRUE(shell.wait_for(kClosingMessage));
    EXPECT_TRUE(shell.wait_for(kPromptAfterSuccess));
    EXPECT_EQ(shell.transcript().find("unknown' terminal"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LauncherDrawing, ::testing::ValuesIn(kDrawingCases),
                         [](const ::testing::TestParamInfo<DrawingCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Interrupted at gnuplot's prompt: gnuplot ends with the run, and the shell
// gets the terminal back as it was.

TEST_F(LauncherAtTerminal, InterruptAtGnuplotPromptEndsGnuplotAndGivesTheShellACleanTerminal) {
    require_gnuplot();
    if (IsSkipped() || HasFatalFailure()) return;
    ShellAtTerminal shell(24, 80, dir_.path(), {path_with_gnuplot()});
    run_to_gnuplot_prompt(shell, kTypicalRun);
    if (HasFatalFailure()) return;

    shell.type("\x03");  // Ctrl-C
    // The run ends by the interrupt, as by default: status 130.
    ASSERT_TRUE(shell.wait_for(kPromptAfterInterrupt));
    const std::size_t shell_prompt_end = shell.position();
    const std::vector<LiveProcess> left = shell.wait_for_session_to_empty(std::chrono::seconds(3));
    EXPECT_TRUE(left.empty()) << "still running after the interrupt:" << describe(left);

    // The next line typed reaches the shell whole, at a terminal in its
    // usual modes.
    shell.type("echo $((6*7))reached; stty -a\r");
    ASSERT_TRUE(shell.wait_for("42reached"));
    ASSERT_TRUE(shell.wait_for(kPromptAfterSuccess));
    const std::string after_prompt = shell.transcript().substr(shell_prompt_end);
    EXPECT_EQ(after_prompt.find("gnuplot"), std::string::npos) << printable(after_prompt);
    EXPECT_NE(after_prompt.find("echo $((6*7))reached; stty -a"), std::string::npos) << printable(after_prompt);
    std::istringstream modes(after_prompt.substr(after_prompt.find("42reached")));
    std::vector<std::string> words{std::istream_iterator<std::string>(modes), std::istream_iterator<std::string>()};
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"}) {
        EXPECT_TRUE(std::find(words.begin(), words.end(), mode) != words.end())
            << mode << " is off:\n" << printable(after_prompt);
    }
}

TEST_F(LauncherAtTerminal, HangUpAtGnuplotPromptLeavesNoProcess) {
    require_gnuplot();
    if (IsSkipped() || HasFatalFailure()) return;
    ShellAtTerminal shell(24, 80, dir_.path(), {path_with_gnuplot()});
    run_to_gnuplot_prompt(shell, kTypicalRun);
    if (HasFatalFailure()) return;

    shell.hang_up();
    EXPECT_TRUE(shell.shell_ends_within(std::chrono::seconds(5)));
    const std::vector<LiveProcess> left = shell.wait_for_session_to_empty(std::chrono::seconds(5));
    EXPECT_TRUE(left.empty()) << "still running after the hang-up:" << describe(left);
}

// ---------------------------------------------------------------------------
// Nowhere to draw, and no gnuplot: the run ends as always.

TEST_F(LauncherAtTerminal, OutputToAFileDrawsNothing) {
    ShellAtTerminal shell(24, 80, dir_.path(), {path_with_gnuplot()});
    ASSERT_TRUE(shell.wait_for(kPromptAfterSuccess));
    const std::size_t start = shell.position();
    // The dialogue goes to the file; each answer is typed once its
    // question is there.
    shell.type("sotra > console.txt\r");
    ASSERT_TRUE(file_comes_to_hold(dir_.path_of("console.txt"), kSweepPromptShown));
    shell.type("10 10 30\r");
    ASSERT_TRUE(file_comes_to_hold(dir_.path_of("console.txt"), kVariablePromptShown));
    shell.type("2 345\r");
    ASSERT_TRUE(shell.wait_for(kPromptAfterSuccess));

    EXPECT_EQ(dir_.read_file("console.txt"), kTypicalConsoleShown);
    const std::string shown = shell.transcript().substr(start);
    EXPECT_EQ(shown.find("wgnuplot"), std::string::npos) << printable(shown);
    EXPECT_EQ(shown.find("+---"), std::string::npos) << printable(shown);
    EXPECT_EQ(dir_.read_file("SOTRA.DAT"), kTypicalResultsFile);
}

TEST_F(LauncherAtTerminal, WithoutGnuplotSaysWhatToInstallAndTheRunEnds) {
    // Nothing on PATH but the program and the launcher.
    ShellAtTerminal shell(24, 80, dir_.path(), {"PATH=" + dir_.path() + "/bin"});
    ASSERT_TRUE(shell.wait_for(kPromptAfterSuccess));
    shell.type("sotra\r");
    ASSERT_TRUE(shell.wait_for(" TEMPERATURA INICIAL, INCREMENTO Y FINAL"));
    shell.type("10 10 30\r");
    ASSERT_TRUE(shell.wait_for(" Si THETA =< 0 se supone variable con T"));
    shell.type("2 345\r");
    EXPECT_TRUE(shell.wait_for("wgnuplot: gnuplot is not installed, so no curve is drawn (on Debian: apt-get install "
                               "gnuplot-nox for a terminal, gnuplot-qt for a window)"));
    EXPECT_TRUE(shell.wait_for(kClosingMessage));
    EXPECT_TRUE(shell.wait_for(kPromptAfterSuccess));
    EXPECT_EQ(dir_.read_file("SOTRA.DAT"), kTypicalResultsFile);
}

}  // namespace
}  // namespace sotra
