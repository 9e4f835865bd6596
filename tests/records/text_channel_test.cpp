/*
 * Checks how text channels write and read records. Console channels, built here by ConsoleOnFile
 * on a temporary file, turn each record's first character into carriage control and leave the line
 * open after it. File channels, opened by number through open_channel, end records with CR LF,
 * write in blocks of 1024 bytes, cut an existing file only at the first write, and read records
 * ended by CR LF or LF. records_of drives next_char and next_record to collect what a channel
 * reads.
 */
#include "records/text_channel.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/open_channel.h"
#include "platform/os.h"
#include "tests/support/pipe.h"
#include "tests/support/temp_dir.h"

namespace sotra {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// A console-style channel whose output goes to a file.
struct ConsoleOnFile {
    TempDir dir;
    TextChannel channel;
    // The handle comes from the test support rather than open_channel, so the destructor closes it
    // itself.
    ConsoleOnFile() {
        channel.style = ChannelStyle::console;
        channel.name = "CON";
        channel.handle = testing_support::create_for_writing(dir.file("console").c_str());
    }
    ~ConsoleOnFile() { os::close_handle(channel.handle); }
    std::string shown() { return read_file(dir.file("console")); }
};

// The first character is never shown. A blank or any other ordinary character, like the T of
// TITLE, starts a new line only when one is open; 0 adds an empty line; + returns to the start of
// the line; 1 sends the page sequence either way. Every record leaves line_open set, and bytes
// above 127 pass through unchanged.
TEST(ConsoleChannelTest, CarriageControlByFirstCharacter) {
    const struct {
        bool line_open;
        std::string record;
        std::string bytes;
    } rows[] = {
        {false, " text", "text"},
        {true, " text", "\r\ntext"},
        {false, "TITLE", "ITLE"},
        {true, "TITLE", "\r\nITLE"},
        {false, "+over", "\rover"},
        {true, "+over", "\rover"},
        {false, "0gap", "\r\ngap"},
        {true, "0gap", "\r\n\r\ngap"},
        {false, "1page", std::string("\r\n\f\r \r", 6) + "page"},
        {true, "1page", std::string("\r\n\f\r \r", 6) + "page"},
        {false, " \xE1\xF3", "\xE1\xF3"},
    };
    for (const auto& row : rows) {
        ConsoleOnFile console;
        console.channel.line_open = row.line_open;
        write_record(console.channel, row.record);
        EXPECT_EQ(console.shown(), row.bytes) << row.record;
        EXPECT_TRUE(console.channel.line_open);
    }
}

// The line end is written before the next record, not after the last, so the output stops with the
// second line still open.
TEST(ConsoleChannelTest, LineEndOnlyWhenSomethingFollows) {
    ConsoleOnFile console;
    write_record(console.channel, " one");
    write_record(console.channel, " two");
    EXPECT_EQ(console.shown(), "one\r\ntwo");
}

// Closing 30, 31 and 32 after each case keeps the numbers the cases use free for the next case,
// even when one stops at a failed assertion.
class FileChannelTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::int32_t number : {30, 31, 32}) close_channel(number);
    }
    TempDir dir;
};

TEST_F(FileChannelTest, RecordsEndWithCrLfAndGoOutInBlocksOf1024) {
    const std::string path = dir.file("out.dat");
    open_channel(30, path);
    TextChannel& channel = *writing_channel(30);
    const std::string record(31, 'r');  // 33 bytes with its line end
    // 40 records of 33 bytes make 1320 bytes: one block of 1024 goes out as it fills, and the
    // other 296 wait for the close.
    for (int i = 0; i < 40; ++i) write_record(channel, record);
    EXPECT_EQ(read_file(path).size(), 1024u) << "one full block written, the rest buffered";
    close_channel(30);
    std::string expected;
    for (int i = 0; i < 40; ++i) expected += record + "\r\n";
    EXPECT_EQ(read_file(path), expected);
}

// Opening leaves the old 5000 bytes in place; the first record written replaces them all, so only
// that record remains.
TEST_F(FileChannelTest, ExistingFileIsCutAtTheFirstWrite) {
    const std::string path = dir.file("SOTRA.DAT");
    write_file(path, std::string(5000, 'x'));
    open_channel(30, path);
    EXPECT_EQ(read_file(path).size(), 5000u) << "opening alone changes nothing";
    write_record(*writing_channel(30), " new");
    close_channel(30);
    EXPECT_EQ(read_file(path), " new\r\n");
}

TEST_F(FileChannelTest, MissingFileIsCreatedEmpty) {
    const std::string path = dir.file("created.txt");
    // The blanks around the name are dropped, and a file opened and closed with nothing written
    // still exists, empty.
    open_channel(30, "  " + path + "   ");
    close_channel(30);
    EXPECT_TRUE(testing_support::file_exists(path));
    EXPECT_EQ(read_file(path), "");
}

TEST_F(FileChannelTest, SameFileOnAnotherChannelIsRefused) {
    const std::string path = dir.file("twice.txt");
    open_channel(30, path);
    // The refusal ends the process, so it runs in a death-test child; the name reaches the same
    // file through ./ and appears in the F6008 message.
    EXPECT_EXIT(open_channel(31, dir.path() + "/./twice.txt"), ::testing::ExitedWithCode(1),
                "F6008: OPEN\\(.*twice.txt\\)");
}

// Reads every record of a file channel, as next_char delivers them.
std::vector<std::string> records_of(TextChannel& channel) {
    std::vector<std::string> records;
    for (;;) {
        std::string record;
        int c;
        while ((c = next_char(channel)) >= 0) record.push_back(static_cast<char>(c));
        // next_char gives characters as values from 0 up; a negative value ends the record, and
        // only kEndOfFile ends the reading, so an empty file yields no records while a last line
        // without its end still yields one.
        if (c == kEndOfFile) return records;
        records.push_back(record);
        next_record(channel);
    }
}

// A lone CR ends the record's text and the bytes after it up to the LF are skipped; Ctrl-Z inside
// a file is an ordinary character; a 1500-character record spans the 1024-byte block boundary.
TEST_F(FileChannelTest, ReadingRecordsAndLineEnds) {
    const struct {
        std::string bytes;
        std::vector<std::string> records;
    } rows[] = {
        {"a b\r\nc\r\n", {"a b", "c"}},
        {"a b\nc\n", {"a b", "c"}},
        {"last without end", {"last without end"}},
        {"x\rhidden\ny\n", {"x", "y"}},
        {"\n\n", {"", ""}},
        {"z\x1Az\n", {"z\x1Az"}},
        {"", {}},
        {std::string(1500, 'q'), {std::string(1500, 'q')}},
    };
    for (const auto& row : rows) {
        const std::string path = dir.file("in.txt");
        write_file(path, row.bytes);
        open_channel(32, path);
        TextChannel& channel = *reading_channel(32);
        EXPECT_EQ(records_of(channel), row.records);
        EXPECT_TRUE(channel.at_end);
        EXPECT_EQ(next_char(channel), kEndOfFile) << "end of file stays";
        close_channel(32);
    }
}

// Console input that is not a terminal comes in blocks; a block ending in
// Ctrl-Z CR LF ends the input there, after the bytes before it.
TEST(ConsoleChannelTest, CtrlZAtTheEndOfABlockEndsTheInput) {
    // The bytes reach the channel through a pipe, so the input is not a terminal. Ctrl-Z CR LF at
    // the end ends the input, keeping the bytes before it on that line as a record; where the
    // bytes do not end that way, a Ctrl-Z stays in its record.
    const struct {
        std::string bytes;
        std::vector<std::string> records;
    } rows[] = {
        {"1 2\n\x1A\r\n", {"1 2"}},
        {"1 2\nlast\x1A\r\n", {"1 2", "last"}},
        {"\x1A\r\n", {}},
        {"a\x1A\nb\n", {"a\x1A", "b"}},
        {"no end", {"no end"}},
    };
    for (const auto& row : rows) {
        TextChannel channel;
        channel.style = ChannelStyle::console;
        channel.input_handle = testing_support::pipe_holding(row.bytes);
        EXPECT_EQ(records_of(channel), row.records) << row.bytes;
        EXPECT_TRUE(channel.at_end);
        os::close_handle(channel.input_handle);
    }
}

// A record that fills the block exactly is written out with it at once,
// not held until the next record or the close: 32-character records, as
// the run writes them, fill 17 blocks exactly at the 512th.
TEST_F(FileChannelTest, BlockFilledExactlyIsWrittenAtOnce) {
    // Each record takes its length plus 2 bytes: 1022 + 2 fills one block, two of 510 + 2 fill it,
    // and 512 records of 34 bytes make 17408 = 17 x 1024, so no row leaves anything buffered
    // before the close.
    const struct {
        std::size_t length;  // of each record, without its line end
        int count;
        std::size_t written_before_close;
    } rows[] = {
        {1022, 1, 1024},
        {510, 2, 1024},
        {32, 512, 17 * 1024},
    };
    for (const auto& row : rows) {
        const std::string path = dir.file("exact.dat");
        open_channel(30, path);
        TextChannel& channel = *writing_channel(30);
        const std::string record(row.length, 'r');
        std::string expected;
        for (int i = 0; i < row.count; ++i) {
            write_record(channel, record);
            expected += record + "\r\n";
        }
        EXPECT_EQ(read_file(path).size(), row.written_before_close) << row.length << " x " << row.count;
        close_channel(30);
        EXPECT_EQ(read_file(path), expected) << row.length << " x " << row.count;
        std::remove(path.c_str());
    }
}

// The first write after reading cuts the file where reading stopped: after
// the records read, and after the whole of a record read only in part.
TEST_F(FileChannelTest, WritingAfterReadingCutsAtTheReadPosition) {
    const struct {
        const char* name;
        std::string bytes;
        int records_read;     // whole records, as far as the end of the file
        int characters_read;  // then of the next record
        std::string after_close;
    } rows[] = {
        {"one record", "a\r\nb\r\nc\r\n", 1, 0, "a\r\n new\r\n"},
        {"first record in part", "ab\r\nc\r\n", 0, 1, "ab\r\n new\r\n"},
        {"second record in part", "a\r\nbcd\r\nc\r\n", 1, 2, "a\r\nbcd\r\n new\r\n"},
        {"past the first block", std::string(1500, 'q') + "\r\nb\r\n", 1, 0,
         std::string(1500, 'q') + "\r\n new\r\n"},
        {"to the end of the file", "a\r\nb\r\n", 3, 0, "a\r\nb\r\n new\r\n"},
    };
    for (const auto& row : rows) {
        const std::string path = dir.file("cut.txt");
        write_file(path, row.bytes);
        open_channel(32, path);
        TextChannel& channel = *reading_channel(32);
        begin_read(channel);
        // The at_end test ends the loop early when more records are asked for than the file holds,
        // as in the last row, which asks for 3 of 2.
        for (int i = 0; i < row.records_read && !channel.at_end; ++i) {
            while (next_char(channel) >= 0) {
            }
            next_record(channel);
        }
        for (int i = 0; i < row.characters_read; ++i) ASSERT_GE(next_char(channel), 0);
        end_read(channel);
        write_record(*writing_channel(32), " new");
        close_channel(32);
        EXPECT_EQ(read_file(path), row.after_close) << row.name;
    }
}

}  // namespace
}  // namespace sotra
