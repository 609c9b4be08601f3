// The log and the trace at their edges: held early lines, warnings on a quiet terminal, the
// bounded log file, bytes that are not text, and a trace the disk will not take.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "support/ScratchDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
protected:
    // Line ends are stripped. A file that cannot be opened gives an empty list rather than an
    // error, so callers compare the content or check the size.
    std::vector<std::string> lines(const fs::path& file) {
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // Must stay declared before `dir_`, which is bound to a path taken from it; members are
    // initialised in the order of declaration.
    const testsupport::ScratchDir scratch_{"starlance-log"};
    const fs::path& dir_ = scratch_.path();
};

/// Whether every byte of `text` belongs to well-formed UTF-8 and no control byte is raw.
bool cleanText(std::string_view text) {
    // Steps from one sequence to the next by its length, so continuation bytes are not judged
    // alone. A length of 0 marks a malformed or cut sequence, and stopping there also keeps the
    // loop from standing still.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        const std::size_t n = utf8SequenceLength(text.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST_F(LogTest, LinesBeforeTheTraceOpensAreWrittenIntoIt) {
    Trace trace;
    Log log;
    log.setQuiet(true);
    log.setTrace(&trace);
    log.warn("Preference file p is damaged");
    log.write("early line");
    ASSERT_TRUE(trace.open((dir_ / "t.jsonl").string()));
    // The two lines logged before `open` are held until this call. It comes before "later line" is
    // written, so that the file keeps the order of logging.
    log.releaseHeld();
    log.write("later line");
    trace.close();
    EXPECT_EQ(
        lines(dir_ / "t.jsonl"),
        (std::vector<std::string>{
            R"({"f":0,"t":0.000000,"rt":0.000000,"ev":"log","msg":"Preference file p is damaged","level":"warning"})",
            R"({"f":0,"t":0.000000,"rt":0.000000,"ev":"log","msg":"early line"})",
            R"({"f":0,"t":0.000000,"rt":0.000000,"ev":"log","msg":"later line"})",
        }));
}

TEST_F(LogTest, HeldLinesAreBoundedAndTheMissingOnesCounted) {
    Trace trace;
    Log log;
    log.setQuiet(true);
    log.setTrace(&trace);
    const std::string line(100, 'x');
    // Ten lines more than the quotient make at least 900 bytes over the limit, whatever the
    // division rounds off, so some lines must be dropped.
    const int written = static_cast<int>(Log::kHeldBytes / 100) + 10;
    for (int i = 0; i < written; ++i) log.write(line);
    ASSERT_TRUE(trace.open((dir_ / "t.jsonl").string()));
    log.releaseHeld();
    log.releaseHeld();  // once only
    trace.close();
    const auto got = lines(dir_ / "t.jsonl");
    ASSERT_GT(got.size(), 30u);
    ASSERT_LT(got.size(), static_cast<std::size_t>(written));
    // The file's last line is the notice, and the others are the lines kept. If 60 were written
    // and the file had 51 lines, 50 were kept and the notice must say 10. A second release that
    // repeated anything would upset this sum.
    const int kept = static_cast<int>(got.size()) - 1;
    EXPECT_NE(got.back().find(std::to_string(written - kept) + " earlier log lines did not fit"), std::string::npos)
        << got.back();
}

TEST_F(LogTest, QuietTerminalStillShowsWarningsAndEscapesControlBytes) {
    Log log;
    log.setQuiet(true);
    ::testing::internal::CaptureStderr();
    log.write("Border!");
    // 0x1b would start a terminal command and 0xff cannot occur in UTF-8, so both must come out as
    // visible `\x..` text. The ordinary line above is expected to leave no output at all.
    log.warn("save failed \x1b[2J\xff");
    const std::string quiet = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet, "save failed \\x1b[2J\\xff\n");

    log.setQuiet(false);
    ::testing::internal::CaptureStderr();
    log.write("Border!");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Border!\n");
}

TEST_F(LogTest, LogFileIsOwnerOnlyRotatedAndBounded) {
    const fs::path file = dir_ / "starlance.log";
    Log log;
    log.setQuiet(true);
    std::string error;
    ASSERT_TRUE(log.openFile(file.string(), 1000, error)) << error;
    // The text alone is 10 lines of 46 bytes and 90 of 47, or 4690 bytes. Two files of at most
    // 1000 bytes cannot hold that, so the log has to rotate more than once and drop its oldest
    // lines.
    for (int i = 0; i < 100; ++i) log.write("line " + std::to_string(i) + std::string(40, '.'));
    EXPECT_LE(fs::file_size(file), 1000u);
    EXPECT_LE(fs::file_size(file.string() + ".1"), 1000u);
    // Counts the directory's entries: the current file and one earlier one, with no further
    // generations left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 2);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const auto last = lines(file);
    ASSERT_FALSE(last.empty());
    EXPECT_NE(last.back().find("line 99"), std::string::npos) << last.back();

    // A file already over the limit is rotated when the next run opens it.
    Log next;
    ASSERT_TRUE(next.openFile(file.string(), 100, error)) << error;
    EXPECT_EQ(fs::file_size(file), 0u);

    // Never through a link.
    fs::remove(file);
    // The link's target does not exist, so an open that followed the link would create it, and the
    // check below would find it.
    fs::create_symlink(dir_ / "elsewhere", file);
    Log linked;
    EXPECT_FALSE(linked.openFile(file.string(), 1000, error));
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

TEST(TraceText, EveryStringBecomesValidJson) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "FireButton", R"("FireButton")"},
        {"two, three and four byte UTF-8", "\xc3\xa9\xe2\x98\x85\xf0\x9f\x9a\x80",
         "\"\xc3\xa9\xe2\x98\x85\xf0\x9f\x9a\x80\""},
        {"stray bytes",
         "a\xff\xfe"
         "b",
         R"("a\u00ff\u00feb")"},
        {"lone continuation byte", "\x80", R"("\u0080")"},
        {"overlong slash", "\xc0\xaf", R"("\u00c0\u00af")"},
        {"surrogate", "\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},
        {"cut sequence at the end", "ok\xe2\x98", R"("ok\u00e2\u0098")"},
        {"control bytes and DEL", std::string("\x1b[2J\x7f\0", 6), R"("\u001b[2J\u007f\u0000")"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendJsonString(out, c.in);
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_TRUE(cleanText(out)) << c.name;
    }
}

TEST(TraceText, TerminalTextKeepsUtf8AndEscapesTheRest) {
    EXPECT_EQ(printable("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(printable("\x1b]0;owned\x07"), "\\x1b]0;owned\\x07");
    EXPECT_EQ(printable("\xe2\x98"), "\\xe2\\x98");
    // A line break is escaped as well, so one message cannot pass for two lines on a terminal.
    EXPECT_EQ(printable("line\nbreak"), "line\\x0abreak");
}

TEST(TraceFile, APathThatIsNoFileIsNeverOpenedNorReplaced) {
    // A trace goes beside its path and is renamed over it: never over a device.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Trace trace;
    std::string why;
    EXPECT_FALSE(trace.open("/dev/full", &why));
    EXPECT_EQ(why, "is a device");
    // The trace did not open, so this event has nowhere to go, and closing afterwards still
    // reports success. The device check below would fail if a finished trace had been renamed over
    // the path.
    trace.event("log", {{"msg", "a line with nowhere to go"}});
    EXPECT_TRUE(trace.close());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}
