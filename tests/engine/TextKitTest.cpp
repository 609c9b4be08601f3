// The text toolkit: lines and where they are, words, strict numbers, files read and written.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/TextKit.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

using namespace engine;

namespace {

// Reads `text` to its end and copies each line out, so the result does not depend on the buffer.
// `complete`, when given, gets one flag per line, in step with the result. The line number must
// equal the count of lines returned so far, so numbering starts at 1.
std::vector<std::string> allLines(std::string_view text, std::vector<bool>* complete = nullptr) {
    LineReader reader(text, "t");
    std::vector<std::string> out;
    std::string_view line;
    while (reader.next(line)) {
        out.emplace_back(line);
        if (complete) complete->push_back(reader.lineComplete());
        EXPECT_EQ(reader.lineNumber(), static_cast<int>(out.size()));
    }
    return out;
}

}  // namespace

TEST(LineReader, SplitsAtNewlinesAndTellsACutLastLine) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
        bool lastComplete;
    } cases[] = {
        {"", {}, true},           {"\n", {""}, true}, {"a\nb\n", {"a", "b"}, true}, {"a\n\nb", {"a", "", "b"}, false},
        {"a\r\n", {"a\r"}, true},  // a reader that wants to drops the '\r' itself
    };
    for (const auto& c : cases) {
        std::vector<bool> complete;
        EXPECT_EQ(allLines(c.text, &complete), c.lines) << c.text;
        // A text without any line leaves `complete` empty, and back() on an empty vector is
        // undefined.
        if (!complete.empty()) {
            EXPECT_EQ(complete.back(), c.lastComplete) << c.text;
        }
    }
}

TEST(LineReader, SkippedBytesCountTheirLinesAndErrorsSayWhere) {
    LineReader reader("store 3\na\nb\n0 dt 1\ncheck\n", "r.replay");
    EXPECT_EQ(reader.error("not a replay"), "r.replay: not a replay") << "before the first line: the whole file";
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(reader.rest().substr(0, 4), "a\nb\n");
    reader.skip(4);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "0 dt 1");
    EXPECT_EQ(reader.error("bad"), "r.replay:4: bad");
    // The end is set where reading stands, so "check" is still in the text but is no longer handed
    // out.
    reader.endAt(reader.offset());
    EXPECT_FALSE(reader.next(line)) << "nothing past the end set";
}

TEST(Words, SplitAtBlanksOrAtTheSeparatorsGiven) {
    EXPECT_EQ(words("  0.5\ttouch-down 1 2\r"), (std::vector<std::string_view>{"0.5", "touch-down", "1", "2"}));
    // With a blank as the only separator the tab is an ordinary character and stays inside the
    // word.
    EXPECT_EQ(words("0\tdt 1", " "), (std::vector<std::string_view>{"0\tdt", "1"}));
    EXPECT_TRUE(words(" \t ").empty());
}

// Parsing is all or nothing: a blank at either end, a plus sign or a 0x prefix gives no value
// rather than a partial one. Range counts too: 2147483648 is one past the largest int32_t and
// 18446744073709551616 is 2^64, one past the largest uint64_t, yet both are powers of two that a
// float holds exactly.
TEST(StrictNumbers, TakeTheWholeTextAndNothingElse) {
    const struct {
        const char* text;
        std::optional<std::int32_t> whole;
        std::optional<std::uint64_t> unsignedWhole;
        std::optional<float> real;
    } cases[] = {
        {"12", 12, 12u, 12.0f},
        {"-3", -3, std::nullopt, -3.0f},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt, std::nullopt},
        {"+1", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, 2147483648u, 2147483648.0f},
        {"18446744073709551616", std::nullopt, std::nullopt, 18446744073709551616.0f},
        {"1.5e3", std::nullopt, std::nullopt, 1500.0f},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"1e39", std::nullopt, std::nullopt, std::nullopt},  // finite as a double, not as a float
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readWhole<std::int32_t>(c.text), c.whole) << c.text;
        EXPECT_EQ(readWhole<std::uint64_t>(c.text), c.unsignedWhole) << c.text;
        EXPECT_EQ(readReal<float>(c.text), c.real) << c.text;
    }
    EXPECT_EQ(readWhole<std::uint32_t>("7c1f02aa", 16), 0x7c1f02aau);
    EXPECT_EQ(readReal<double>("1e39"), 1e39);
    EXPECT_EQ(numberText(1.0f / 60.0f), "0.016666668") << "the shortest text that reads back";
    EXPECT_EQ(readReal<float>(numberText(1.0f / 60.0f)), 1.0f / 60.0f);
}

TEST(ErrnoText, IsTheSystemsText) { EXPECT_EQ(errnoText(ENOENT), "No such file or directory"); }

// readFileWhole puts the path in front of the reason, and the reason uses the two phrases passed
// in. The limit is 2 MiB (2u << 20) and the big file has 3 MiB. The FIFO has no writer, so a plain
// blocking open for reading would hang the test.
TEST(ReadFileWhole, RefusesWhatIsNoFileOrTooLargeAndSaysWhy) {
    testsupport::ScratchDir dir;
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // it is read.
    std::ofstream(dir.file("big")) << std::string(3u << 20, 'x');
    std::ofstream(dir.file("small")) << "0 quit\n";
    ASSERT_TRUE(special::fifo(dir.file("fifo")));
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {dir.file("small"), ""},
        {dir.file("missing"), "cannot be read (No such file or directory)"},
        {dir.file("fifo"), "not a regular file; a script is text"},
        {dir.path().string(), "not a regular file; a script is text"},
        {dir.file("big"), "larger than the 2 MiB a script may hold"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto text = readFileWhole(c.path, 2u << 20, "a script is text", "a script", error);
        if (*c.error == '\0') {
            ASSERT_TRUE(text) << error;
            EXPECT_EQ(*text, "0 quit\n");
        } else {
            EXPECT_FALSE(text) << c.path;
            EXPECT_EQ(error, c.path + ": " + c.error);
        }
    }
}

TEST(WriteFile, RefusesATakenNameWhenAskedAndNeverWritesANonFile) {
    testsupport::ScratchDir dir;
    const std::string file = dir.file("run.replay");
    std::string why;
    ASSERT_TRUE(writeFile(file, "one", ExistingFile::Refuse, why)) << why;
    EXPECT_FALSE(writeFile(file, "two", ExistingFile::Refuse, why));
    EXPECT_EQ(why, errnoText(EEXIST));
    EXPECT_EQ(testsupport::fileBytes(file), "one");
    ASSERT_TRUE(writeFile(file, "three", ExistingFile::Replace, why)) << why;
    EXPECT_EQ(testsupport::fileBytes(file), "three");
    ASSERT_TRUE(special::fifo(dir.file("fifo")));
    EXPECT_FALSE(writeFile(dir.file("fifo"), "x", ExistingFile::Replace, why)) << "a FIFO never blocks the game";
    EXPECT_FALSE(writeFile("/dev/null", "x", ExistingFile::Replace, why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(writeFile("/dev/full", "x", ExistingFile::Replace, why));
}

TEST(WriteFileAtomic, ReplacesTheFileWholeAndLeavesNoTemporary) {
    testsupport::ScratchDir dir;
    const std::string file = dir.file("prefs.txt");
    std::ofstream(file) << "old";
    // The result converts to true on failure, so ASSERT_FALSE here means that the write worked.
    ASSERT_FALSE(writeFileAtomic(file, "new", 0600));
    EXPECT_EQ(testsupport::fileBytes(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary is left";

    // Missing folders are not created: the write already fails at its temporary file, and the
    // result carries that step and the errno value.
    const AtomicWriteFailure failed = writeFileAtomic(dir.file("no/such/folder/prefs.txt"), "new");
    ASSERT_TRUE(failed);
    EXPECT_STREQ(failed.step, "creating the temporary file");
    EXPECT_EQ(failed.error, ENOENT);
}

// A temporary is named after its target, then .tmp-, the writer's process id and, in the longer
// form, a dash and 16 hex digits. The other names here give 0, meaning no owner: a short suffix
// such as 0123, a second dash that would make the id negative, the id 0 itself, or another file's
// name.
TEST(WriteFileAtomic, TemporariesNameTheirWriter) {
    const struct {
        const char* name;
        pid_t owner;
    } cases[] = {
        {"prefs.txt.tmp-42-0123456789abcdef", 42},
        {"prefs.txt.tmp-42", 42},  // the form of earlier versions
        {"prefs.txt.tmp-42-0123", 0},
        {"prefs.txt.tmp--42", 0},
        {"prefs.txt.tmp-0", 0},
        {"other.txt.tmp-42", 0},
        {"prefs.txt", 0},
        {"prefs.txt.damaged-20260101-000000", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(atomicWriteOwner(c.name, "prefs.txt"), c.owner) << c.name;
}
