/*
 * Runs the preference store against real files: round trips, damaged content, paths that are no
 * files, failing saves, and several stores or processes on one path. The fixture gives each test a
 * fresh folder, and stores made through its `open` report into `logs_` and `levels_`, which pile
 * up until a test clears them. A store loads while it is constructed, so a test prepares the disk
 * first, then opens, changes keys and flushes. Results are checked through the raw bytes or
 * through a second store, which sees just what reached the disk.
 */
#include "engine/Prefs.h"
#include "support/NonRegularFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// A file that cannot be opened reads as an empty string, so a comparison with non-empty content
// fails instead of throwing.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The length comes from the view, so zero bytes in the damaged samples
// are written too.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A temporary name with this process's id but without the 16-digit suffix that the leftover table
// below shows. Tests use it to plant files and links where a save might want to write.
std::string temporaryOf(const fs::path& file) { return file.string() + ".tmp-" + std::to_string(::getpid()); }

// Matches the marker anywhere in the name, so planted files and the store's own are both counted.
// The list is sorted because a directory is read in no fixed order.
std::vector<std::string> temporaries(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

/// The id of a process that has ended and been reaped.
pid_t endedPid() {
    // The child leaves through `_exit`, so it runs none of the test program's exit handlers and
    // flushes no copied buffers. Waiting for it matters: until it is reaped, its id still belongs
    // to a process entry and would not count as ended.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Files that a store has set aside as damaged, recognised by the marker in their names.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
    return found;
}

// The members have to be public: a table of cases below calls `open` through a plain `PrefsTest&`,
// and protected access from a derived test class would not allow that.
class PrefsTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "starlance-prefs-XXXXXX").string();
        // `mkdtemp` writes the chosen name into the buffer it is given, so `pattern` must be a
        // modifiable string and `dir_` can be taken from it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.txt";
    }
    void TearDown() override {
        std::error_code ignored;
        // One test takes away the folder's write permission, and without it the entries could not
        // be deleted. Errors go into `ignored`, so a failing cleanup does not throw.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    Prefs open(const fs::path& path) {
        // The callback captures the fixture, so a store opened here must not outlive its test.
        // Both lists grow together: `levels_[i]` is the level of `logs_[i]`.
        return Prefs(path.string(), [this](std::string_view line, engine::LogLevel level) {
            logs_.emplace_back(line);
            levels_.push_back(level);
        });
    }
    Prefs open() { return open(file_); }

    /// A sound file with an integer, a real and a negative integer, as the store writes it.
    std::string goodFile() {
        // Written under its own name, so `file_` stays untouched for the caller. The damage table
        // relies on these keys and values and on their lines coming in this order after the
        // header.
        Prefs prefs = open(dir_ / "good.txt");
        prefs.setInt("Alpha", 7);
        prefs.setFloat("Beta", 2.5f);
        prefs.setInt("Gamma", -345);
        EXPECT_TRUE(prefs.flush());
        return readBytes(dir_ / "good.txt");
    }

    fs::path dir_;
    fs::path file_;
    std::vector<std::string> logs_;
    std::vector<engine::LogLevel> levels_;
};

TEST_F(PrefsTest, ValuesAndOddKeysRoundTripExactly) {
    // The key with a NUL inside is built with an explicit length of 10, as a plain literal would
    // end at "nul". The last key looks like a line of the file itself, so it fails if quotes in a
    // key are not escaped.
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"BGM", 1},
        {"Stage", 0},
        {"Boom", -1},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"", 42},
        {"with space", 5},
        {"tab\there", 6},
        {"new\nline\r\n", 7},
        {"a=b \"quoted\" back\\slash", 8},
        {std::string("nul\0byte\x01\x7f", 10), 9},
        {"\xc3\xa9nergie \xe2\x98\x85", 10},
        {"int \"BGM\" 1", 11},
    };
    // These probe the text form of a float. 16777217 is one more than 2^24 and has no float of its
    // own, so the literal is already 16777216 here, and that is the value that must come back.
    const std::vector<std::pair<std::string, float>> reals = {
        {"Score", 0.1f},
        {"Energy", -123.456f},
        {"Coin", 16777217.0f},
        {"OldCoin", 3.4028235e38f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"negative zero", -0.0f},
        {"third", 1.0f / 3.0f},
    };
    {
        Prefs prefs = open();
        for (const auto& [key, value] : ints) prefs.setInt(key, value);
        for (const auto& [key, value] : reals) prefs.setFloat(key, value);
        ASSERT_TRUE(prefs.flush());
    }
    // The first store is gone by now, so these values can come only from the file. The fallback of
    // -99 is none of the stored values, and a lost key therefore shows up.
    Prefs loaded = open();
    EXPECT_TRUE(logs_.empty());
    EXPECT_EQ(loaded.quarantinedPath(), "");
    EXPECT_EQ(loaded.size(), ints.size() + reals.size());
    for (const auto& [key, value] : ints) EXPECT_EQ(loaded.getInt(key, -99), value) << key;
    // Compared bit by bit, because `==` takes -0.0 and 0.0 for equal and would miss a lost sign.
    for (const auto& [key, value] : reals)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.getFloat(key, -99.0f)), std::bit_cast<std::uint32_t>(value))
            << key;
    // The file stays readable by a person.
    EXPECT_NE(readBytes(file_).find("\nint \"BGM\" 1\n"), std::string::npos);
}

TEST_F(PrefsTest, AbsentKeysAndWrongTypesReadAsTheFallback) {
    Prefs prefs = open();
    EXPECT_TRUE(logs_.empty());  // no file yet is not damage
    EXPECT_FALSE(prefs.hasKey("Stage"));
    EXPECT_EQ(prefs.getInt("Stage"), 0);
    EXPECT_EQ(prefs.getFloat("Score"), 0.0f);
    EXPECT_EQ(prefs.getInt("Stage", 4), 4);

    prefs.setInt("Stage", 3);
    prefs.setFloat("Score", 1.5f);
    EXPECT_TRUE(prefs.hasKey("Stage"));
    EXPECT_TRUE(prefs.hasKey("Score"));
    // There is no conversion between the two types: the integer 3 asked for as a float gives the
    // fallback -1, not 3.0.
    EXPECT_EQ(prefs.getFloat("Stage", -1.0f), -1.0f);
    EXPECT_EQ(prefs.getInt("Score", -1), -1);

    prefs.setFloat("Stage", 2.0f);  // a setter replaces the type too
    EXPECT_EQ(prefs.getInt("Stage", -1), -1);
    EXPECT_EQ(prefs.getFloat("Stage"), 2.0f);

    prefs.deleteKey("Stage");
    EXPECT_FALSE(prefs.hasKey("Stage"));
    prefs.deleteAll();
    EXPECT_EQ(prefs.size(), 0u);
}

TEST_F(PrefsTest, UnknownKeysSurviveALoadAndFlush) {
    {
        Prefs older = open();
        older.setInt("FutureMode", 12);
        older.setFloat("FutureVolume", 0.75f);
        ASSERT_TRUE(older.flush());
    }
    {
        // This store sets a single key, yet its flush rewrites the whole file. The other two keys
        // survive only because the load keeps what the game does not ask for.
        Prefs game = open();
        game.setInt("BGM", 0);
        ASSERT_TRUE(game.flush());
    }
    Prefs loaded = open();
    EXPECT_EQ(loaded.getInt("FutureMode"), 12);
    EXPECT_EQ(loaded.getFloat("FutureVolume"), 0.75f);
    EXPECT_EQ(loaded.getInt("BGM", -1), 0);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(PrefsTest, NonFiniteRealIsNotStored) {
    Prefs prefs = open();
    prefs.setFloat("Score", 10.0f);
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        prefs.setFloat("Score", bad);
    EXPECT_EQ(prefs.getFloat("Score"), 10.0f);
    prefs.setFloat("Energy", std::nanf(""));
    EXPECT_FALSE(prefs.hasKey("Energy"));
    // Three refused values for "Score" and one for "Energy" make four log lines. A refused value
    // leaves an existing key as it was and does not create a new one.
    EXPECT_EQ(logs_.size(), 4u);
}

TEST_F(PrefsTest, TraceSeesEverySetAndFlush) {
    std::vector<std::string> events;
    // The second argument, the log callback, is left empty here. The trace callback gets views, so
    // the texts are copied into `events` before it returns.
    Prefs prefs(file_.string(), {}, [&](std::string_view op, std::string_view key, std::string_view value) {
        events.push_back(std::string(op) + "|" + std::string(key) + "|" + std::string(value));
    });
    prefs.setInt("BGM", 1);
    prefs.setFloat("Score", 0.1f);
    prefs.deleteKey("BGM");
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(events, (std::vector<std::string>{"set|BGM|1", "set|Score|0.1", "delete|BGM|", "flush||"}));
}

TEST_F(PrefsTest, InterruptedFlushLeavesThePreviousContent) {
    {
        Prefs prefs = open();
        prefs.setInt("Stage", 4);
        prefs.setFloat("Score", 900.0f);
        ASSERT_TRUE(prefs.flush());
    }
    const std::string previous = readBytes(file_);
    // One crash left a complete temporary file, another a torn one of this very process id.
    writeBytes(file_.string() + ".tmp-1", "starlance-prefs 1\nint \"Stage\" 9\nend 00000000\n");
    // Half of a sound file under this process's id. The load must pass over both leftovers, so
    // "Stage" stays 4 and does not become the 9 of the complete one.
    writeBytes(temporaryOf(file_), previous.substr(0, previous.size() / 2));

    Prefs prefs = open();
    EXPECT_TRUE(logs_.empty());
    EXPECT_EQ(prefs.quarantinedPath(), "");
    EXPECT_EQ(prefs.getInt("Stage"), 4);
    EXPECT_EQ(prefs.getFloat("Score"), 900.0f);

    prefs.setInt("Stage", 5);
    ASSERT_TRUE(prefs.flush());
    // Their writers (init, this process) still run, so both stay; the flush adds none.
    EXPECT_EQ(temporaries(dir_).size(), 2u);
    EXPECT_EQ(open().getInt("Stage"), 5);
}

// One way to spoil a sound file, and what must still load from it. `readable` is the full list,
// since `expectHolds` also compares the number of keys.
struct Damage {
    const char* name;
    /// Turns the sound file into the damaged one.
    std::string (*damage)(const std::string& good);
    std::vector<std::pair<std::string, Prefs::Value>> readable;
};

// Changes the first match only. If `from` is not in the text, the check fails and `replace` then
// throws on the invalid position, so a change of the file format cannot quietly turn a damage case
// into a sound file.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Returns the text up to and including the line end number `count`; the text must have at least
// that many. With the sound file, 3 gives the header, "Alpha" and "Beta".
std::string firstLines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int i = 0; i < count; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// The values `goodFile` stores. The integers are spelled as `std::int32_t` so that the variant
// holds the same alternative that `expectHolds` looks for.
const Prefs::Value kAlpha = std::int32_t{7};
const Prefs::Value kBeta = 2.5f;
const Prefs::Value kGamma = std::int32_t{-345};

// Loading is judged line by line. Cutting " -345" to " -34" leaves a number that would parse, but
// the line is unfinished, so "Gamma" must be left out rather than load as -34. A changed digit is
// different: the checksum shows that the file is damaged but not where, so "Alpha" loads as 8 and
// the file still goes aside.
const Damage kDamages[] = {
    {"truncated mid-line, the cut value still looks like a number",
     [](const std::string& good) { return good.substr(0, good.find("-345") + 3); },
     {{"Alpha", kAlpha}, {"Beta", kBeta}}},
    {"truncated at a line boundary",
     [](const std::string& good) { return firstLines(good, 3); },
     {{"Alpha", kAlpha}, {"Beta", kBeta}}},
    {"truncated inside the end marker",
     [](const std::string& good) { return good.substr(0, good.size() - 4); },
     {{"Alpha", kAlpha}, {"Beta", kBeta}, {"Gamma", kGamma}}},
    {"last newline missing",
     [](const std::string& good) { return good.substr(0, good.size() - 1); },
     {{"Alpha", kAlpha}, {"Beta", kBeta}, {"Gamma", kGamma}}},
    {"garbage line",
     [](const std::string& good) { return replaced(good, "real ", "#%&garbage=\xff\xfe\nreal "); },
     {{"Alpha", kAlpha}, {"Beta", kBeta}, {"Gamma", kGamma}}},
    {"binary zeros in place of a line",
     [](const std::string& good) { return replaced(good, "real \"Beta\" 2.5", std::string(16, '\0')); },
     {{"Alpha", kAlpha}, {"Gamma", kGamma}}},
    {"only binary zeros", [](const std::string&) { return std::string(64, '\0'); }, {}},
    {"unknown type word",
     [](const std::string& good) { return replaced(good, "int \"Alpha\"", "bool \"Alpha\""); },
     {{"Beta", kBeta}, {"Gamma", kGamma}}},
    {"real stored under the integer word",
     [](const std::string& good) { return replaced(good, "real \"Beta\"", "int \"Beta\""); },
     {{"Alpha", kAlpha}, {"Gamma", kGamma}}},
    {"NaN value",
     [](const std::string& good) { return replaced(good, " 2.5\n", " nan\n"); },
     {{"Alpha", kAlpha}, {"Gamma", kGamma}}},
    {"infinite value",
     [](const std::string& good) { return replaced(good, " 2.5\n", " -inf\n"); },
     {{"Alpha", kAlpha}, {"Gamma", kGamma}}},
    {"real too large for a float",
     [](const std::string& good) { return replaced(good, " 2.5\n", " 1e39\n"); },
     {{"Alpha", kAlpha}, {"Gamma", kGamma}}},
    {"integer too large",
     [](const std::string& good) { return replaced(good, " -345\n", " 99999999999\n"); },
     {{"Alpha", kAlpha}, {"Beta", kBeta}}},
    {"unterminated key",
     [](const std::string& good) { return replaced(good, "\"Alpha\"", "\"Alpha"); },
     {{"Beta", kBeta}, {"Gamma", kGamma}}},
    {"empty file", [](const std::string&) { return std::string(); }, {}},
    {"header only", [](const std::string& good) { return firstLines(good, 1); }, {}},
    {"header missing",
     [](const std::string& good) { return good.substr(good.find('\n') + 1); },
     {{"Alpha", kAlpha}, {"Beta", kBeta}, {"Gamma", kGamma}}},
    {"changed digit caught by the checksum",
     [](const std::string& good) { return replaced(good, " 7\n", " 8\n"); },
     {{"Alpha", std::int32_t{8}}, {"Beta", kBeta}, {"Gamma", kGamma}}},
    {"text after the end marker",
     [](const std::string& good) { return good + "int \"Delta\" 1\n"; },
     {{"Alpha", kAlpha}, {"Beta", kBeta}, {"Gamma", kGamma}, {"Delta", std::int32_t{1}}}},
};

// The key count catches extra keys, and `hasKey` catches a missing one even if its value equalled
// the fallback. The variant's type decides which getter is asked.
void expectHolds(const Prefs& prefs, const std::vector<std::pair<std::string, Prefs::Value>>& readable) {
    EXPECT_EQ(prefs.size(), readable.size());
    for (const auto& [key, value] : readable) {
        EXPECT_TRUE(prefs.hasKey(key)) << key;
        if (const auto* number = std::get_if<std::int32_t>(&value)) EXPECT_EQ(prefs.getInt(key, -1), *number) << key;
        else EXPECT_EQ(prefs.getFloat(key, -1.0f), std::get<float>(value)) << key;
    }
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndTheReadableKeysLoad) {
    const std::string good = goodFile();
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        logs_.clear();
        const std::string damaged = damage.damage(good);
        writeBytes(file_, damaged);

        Prefs prefs = open();
        expectHolds(prefs, damage.readable);
        // One line covers the whole file however many lines of it are bad, and it must name both
        // the old path and the place where the damaged file went.
        ASSERT_EQ(logs_.size(), 1u);
        const std::string aside = prefs.quarantinedPath();
        ASSERT_NE(aside, "");
        EXPECT_NE(logs_[0].find(file_.string()), std::string::npos) << logs_[0];
        EXPECT_NE(logs_[0].find(aside), std::string::npos) << logs_[0];
        EXPECT_FALSE(fs::exists(file_));
        EXPECT_EQ(readBytes(aside), damaged);

        ASSERT_TRUE(prefs.flush());
        // The flush has put a sound file under the freed name. Loading it must add no log line, so
        // the count is still the 1 from the first load.
        Prefs reloaded = open();
        EXPECT_EQ(logs_.size(), 1u) << logs_.back();
        EXPECT_EQ(reloaded.quarantinedPath(), "");
        expectHolds(reloaded, damage.readable);
        // Removed before the next round, whose damaged bytes are written to the same `file_`.
        fs::remove(aside);
    }
}

TEST_F(PrefsTest, EarlierAsideFilesAreNeverReplaced) {
    writeBytes(file_, "first damage");
    // The store is a temporary that ends with this statement, and its load has already moved the
    // file. The second damage follows at once under the same path, so the aside name has to differ
    // by more than the path.
    const std::string firstAside = open().quarantinedPath();
    writeBytes(file_, "second damage");
    const std::string secondAside = open().quarantinedPath();

    EXPECT_NE(firstAside, secondAside);
    EXPECT_EQ(readBytes(firstAside), "first damage");
    EXPECT_EQ(readBytes(secondAside), "second damage");
    EXPECT_EQ(asideFiles(dir_).size(), 2u);
}

// `said` is the exact reason, expected both from `checkPath` and, after the path, in the log line.
struct NotAFile {
    const char* name;
    /// Makes the thing at `path`; false when this machine cannot (a device without root).
    bool (*make)(const fs::path& path);
    const char* said;
};

const NotAFile kNotFiles[] = {
    {"folder with contents",
     [](const fs::path& p) {
         fs::create_directory(p);
         writeBytes(p / "inside", "kept");
         return true;
     },
     "is a directory"},
    {"device", special::device, "is a device"},
    {"FIFO", special::fifo, "is a FIFO"},
    {"socket", special::socket, "is a socket"},
    {"link to a folder",
     [](const fs::path& p) {
         fs::create_directory(p.string() + "-target");
         fs::create_directory_symlink(p.string() + "-target", p);
         return true;
     },
     "is a link to something that is a directory"},
    {"link to nothing",
     [](const fs::path& p) {
         fs::create_symlink(p.string() + "-missing", p);
         return true;
     },
     "is a link to nothing"},
};

TEST_F(PrefsTest, WhatIsNotAFileIsReportedAndLeftAlone) {
    for (const NotAFile& c : kNotFiles) {
        SCOPED_TRACE(c.name);
        logs_.clear();
        levels_.clear();
        const fs::path path = dir_ / c.name;
        if (!c.make(path)) {
            std::printf("skipped \"%s\": this machine cannot make one\n", c.name);
            continue;
        }
        // `symlink_status` does not follow a link, so for the link cases it is the link itself
        // that must still be there at the end.
        const auto type = fs::symlink_status(path).type();

        std::string why;
        EXPECT_FALSE(Prefs::checkPath(path.string(), why));
        EXPECT_EQ(why, c.said);
        Prefs prefs = open(path);  // a FIFO opened for reading would block here
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_EQ(levels_[0], engine::LogLevel::Warning);
        EXPECT_NE(logs_[0].find(path.string() + " " + c.said), std::string::npos) << logs_[0];
        EXPECT_EQ(prefs.quarantinedPath(), "");
        prefs.setInt("BGM", 1);
        EXPECT_FALSE(prefs.flush());
        // One line from the load and one from the refused flush. The values set meanwhile exist in
        // memory only.
        EXPECT_EQ(logs_.size(), 2u);

        EXPECT_EQ(fs::symlink_status(path).type(), type);
        EXPECT_TRUE(asideFiles(dir_).empty());
        EXPECT_TRUE(temporaries(dir_).empty());
    }
    EXPECT_EQ(readBytes(dir_ / "folder with contents" / "inside"), "kept");
}

TEST_F(PrefsTest, LinkToAFileIsFollowedAndOnlyTheLinkGoesAside) {
    const fs::path target = dir_ / "real.txt";
    writeBytes(target, goodFile());
    fs::create_symlink(target, file_);
    std::string why;
    EXPECT_TRUE(Prefs::checkPath(file_.string(), why)) << why;
    {
        Prefs prefs = open();
        EXPECT_EQ(prefs.getInt("Alpha"), 7);
        prefs.setInt("Alpha", 8);
        ASSERT_TRUE(prefs.flush());
    }
    // A save that renamed its new file over the path would have turned the link into a plain file
    // and left the target with the old value 7.
    EXPECT_TRUE(fs::is_symlink(file_)) << "the save replaced the link";
    EXPECT_EQ(open(target).getInt("Alpha"), 8);

    writeBytes(target, "damaged");
    // Now the target is damaged. The link is what gets moved aside, still pointing to the target,
    // and the target keeps its bytes. That leaves `file_` free, so the next flush makes a regular
    // file there instead of writing through to the target.
    Prefs prefs = open();
    ASSERT_EQ(logs_.size(), 1u);
    const fs::path aside = prefs.quarantinedPath();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(fs::is_symlink(aside));
    EXPECT_EQ(fs::read_symlink(aside), target);
    EXPECT_EQ(readBytes(target), "damaged");
    prefs.setInt("Alpha", 9);
    ASSERT_TRUE(prefs.flush());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
    EXPECT_EQ(readBytes(target), "damaged");
}

TEST_F(PrefsTest, SaveIsCreatedExclusivelyForTheOwnerAndNeverThroughALink) {
    // Links planted where a predictable temporary name would be, in a folder others write to.
    const fs::path victim = dir_ / "victim.txt";
    writeBytes(victim, "not yours");
    fs::create_symlink(victim, temporaryOf(file_));
    fs::create_symlink(victim, temporaryOf(file_) + "-0000000000000000");

    Prefs prefs = open();
    prefs.setInt("Stage", 3);
    ASSERT_TRUE(prefs.flush());
    // The second flush saves over a file that now exists, while the first one had to create it.
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(readBytes(victim), "not yours");
    EXPECT_TRUE(fs::is_symlink(temporaryOf(file_)));
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // These two are the planted links, so neither flush left a temporary file of its own.
    EXPECT_EQ(temporaries(dir_).size(), 2u);
    EXPECT_EQ(open().getInt("Stage"), 3);
}

TEST_F(PrefsTest, UnfinishedSavesOfEndedRunsAreRemovedAtLoad) {
    const std::string dead = std::to_string(endedPid());
    const std::string self = std::to_string(::getpid());
    // A file put in the folder before the load, and whether the load must delete it.
    struct Leftover {
        std::string name;
        bool removed;
    };
    // A leftover goes when its name is this store's, the process id belongs to an ended process,
    // and the suffix is either absent or 16 hex digits. The other rows break one of these
    // conditions each; "0123456789abcde", for example, has 15 digits.
    const std::vector<Leftover> leftovers = {
        {"prefs.txt.tmp-" + dead + "-0123456789abcdef", true},
        {"prefs.txt.tmp-" + dead, true},  // the form earlier versions wrote
        {"prefs.txt.tmp-1-0123456789abcdef", false},  // its writer still runs
        {"prefs.txt.tmp-" + self + "-0123456789abcdef", false},
        {"other.txt.tmp-" + dead + "-0123456789abcdef", false},  // another store's
        {"prefs.txt.tmp-" + dead + "-0123456789abcde", false},  // not a name the store makes
        {"prefs.txt.tmp-" + dead + "-notes", false},
        {"prefs.txt.tmp--" + dead, false},
    };
    for (const Leftover& l : leftovers) writeBytes(dir_ / l.name, "partial");
    // The name meets all the conditions for removal, but the entry is a link, so neither it nor
    // the file it points to may be touched.
    const std::string linkName = "prefs.txt.tmp-" + dead + "-fedcba9876543210";
    fs::create_symlink(dir_ / "elsewhere", dir_ / linkName);
    writeBytes(dir_ / "elsewhere", "kept");

    Prefs prefs = open();
    for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(dir_ / l.name), !l.removed) << l.name;
    EXPECT_TRUE(fs::is_symlink(dir_ / linkName));
    EXPECT_EQ(readBytes(dir_ / "elsewhere"), "kept");
}

TEST_F(PrefsTest, FailedFlushReportsAndLeavesTheOldFile) {
    // A name so long that no temporary file can be made beside it, even by the superuser.
    const fs::path file = dir_ / std::string(240, 'p');
    writeBytes(file, goodFile());
    const std::string previous = readBytes(file);

    Prefs prefs = open(file);
    EXPECT_EQ(prefs.getInt("Alpha"), 7);
    prefs.setInt("Alpha", 3);
    EXPECT_FALSE(prefs.flush());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(file.string()), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[0].find("the file on disk is unchanged"), std::string::npos) << logs_[0];
    EXPECT_EQ(readBytes(file), previous);
}

TEST_F(PrefsTest, FailedRenameRemovesTheTemporaryFile) {
    Prefs prefs = open();
    prefs.setInt("Stage", 3);
    // The load found no file here, so the store expects to be able to save. A regular file cannot
    // be renamed over a directory, and the failed save must take its temporary file away again.
    fs::create_directory(file_);  // something else took the name after the load
    writeBytes(file_ / "inside", "kept");

    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(logs_.size(), 1u);
    EXPECT_TRUE(temporaries(dir_).empty());
    EXPECT_EQ(readBytes(file_ / "inside"), "kept");
}

TEST_F(PrefsTest, FailedSavesWarnOnceAndSayWhatTheDiskHolds) {
    struct Case {
        const char* name;
        /// Opens a store whose every flush fails.
        Prefs (*open)(PrefsTest& test, const fs::path& dir);
        const char* says;
    };
    // In the first case a regular file stands where the folder should be, so the path cannot
    // exist. In the second the load moves the damaged file aside, and a folder then takes its
    // name. Either way no saved file is left under that name, and the message must not claim that
    // one is unchanged.
    const Case cases[] = {
        {"never saved",
         [](PrefsTest& t, const fs::path& dir) {
             writeBytes(dir / "plain", "not a folder");
             return t.open(dir / "plain" / "prefs.txt");
         },
         "nothing is saved; progress lasts until the game closes"},
        {"the damaged file went aside",
         [](PrefsTest& t, const fs::path& dir) {
             writeBytes(dir / "prefs.txt", "damaged");
             Prefs prefs = t.open(dir / "prefs.txt");
             fs::create_directory(dir / "prefs.txt");  // and now the name cannot be written
             return prefs;
         },
         "nothing is saved (the damaged file was kept as "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder under the same path, which is also the one
        // `TearDown` removes.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        logs_.clear();
        levels_.clear();
        Prefs prefs = c.open(*this, dir_);
        // The load may already have logged something, as it does when a damaged file goes aside,
        // so the flush messages are counted from here.
        const std::size_t before = logs_.size();
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(prefs.flush());
        ASSERT_EQ(logs_.size(), before + 3);
        // The first failure is a warning and the repeats are lowered to information, so a game
        // that saves often does not warn again at every attempt.
        EXPECT_EQ(levels_[before], engine::LogLevel::Warning);
        EXPECT_EQ(levels_[before + 1], engine::LogLevel::Info);
        EXPECT_EQ(levels_[before + 2], engine::LogLevel::Info);
        EXPECT_NE(logs_[before].find(c.says), std::string::npos) << logs_[before];
        EXPECT_EQ(logs_[before].find("unchanged"), std::string::npos) << logs_[before];
    }
}

TEST_F(PrefsTest, UnwritableFolderMakesFlushFail) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    {
        Prefs prefs = open();
        prefs.setInt("Stage", 2);
        ASSERT_TRUE(prefs.flush());
    }
    const std::string previous = readBytes(file_);
    // With read and search permission left, the load still works. What fails is creating a new
    // name in the folder, so the flush is refused before the old file is touched.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);

    Prefs prefs = open();
    prefs.setInt("Stage", 3);
    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(logs_.size(), 1u);
    EXPECT_EQ(readBytes(file_), previous);
}

TEST_F(PrefsTest, FlushCreatesNoFolderAndNothingThroughAFile) {
    Prefs nested = open(dir_ / "a" / "b" / "prefs.txt");
    nested.setInt("BGM", 1);
    EXPECT_FALSE(nested.flush());
    EXPECT_FALSE(fs::exists(dir_ / "a")) << "a mistyped folder is never made";
    EXPECT_NE(nested.saveProblem().find("No such file or directory"), std::string::npos) << nested.saveProblem();
    logs_.clear();

    writeBytes(dir_ / "plain", "not a folder");
    Prefs blocked = open(dir_ / "plain" / "prefs.txt");
    blocked.setInt("BGM", 1);
    EXPECT_FALSE(blocked.flush());
    // `logs_` was cleared above, so this one line stands for both the load and the flush: a path
    // below a plain file is no cause for complaint until something has to be saved.
    EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(PrefsTest, EmptyPathKeepsTheStoreInMemory) {
    Prefs prefs("", [this](std::string_view line, engine::LogLevel) { logs_.emplace_back(line); });
    prefs.setInt("BGM", 1);
    // Without a path there is nothing to write, and a flush counts as done rather than as failed.
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(prefs.getInt("BGM"), 1);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(PrefsTest, DefaultPathLiesInTheUsersDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied, because the pointer from `getenv` may no longer be valid once `setenv` changes the
    // variable.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    const std::string path = Prefs::defaultPath();
    // Restored before the check below, so a failure does not leave later tests with the changed
    // folder. A variable that was unset is unset again, which is not the same as setting it to an
    // empty text.
    if (saved != nullptr) ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(path, (dir_ / "Starlance" / "Starlance" / "prefs.txt").string());
}

}  // namespace

TEST_F(PrefsTest, ASaveKeepsThePermissionsAndOwnerOfTheFileItReplaces) {
    struct Case {
        fs::perms mode;  ///< of the file before the save; none: no file yet
        bool otherOwner;  ///< the file belongs to another user (only the superuser can keep that)
    };
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
    const Case cases[] = {
        {fs::perms::none, false},
        {rw | fs::perms::group_read | fs::perms::others_read, false},
        {rw | fs::perms::group_read | fs::perms::group_write, false},
        {rw | fs::perms::group_read | fs::perms::others_read, true},
    };
    constexpr uid_t kNobody = 65534;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        if (c.otherOwner && ::geteuid() != 0) {
            std::printf("skipped keeping another user's ownership: only the superuser can\n");
            continue;
        }
        fs::remove(file_);
        if (c.mode != fs::perms::none) {
            Prefs first = open();
            first.setInt("Stage", 1);
            ASSERT_TRUE(first.flush());
            if (c.otherOwner) {
                ASSERT_EQ(::chown(file_.c_str(), kNobody, kNobody), 0);
            }
            // The first save made the file with the store's own permissions, so the case's mode is
            // put on afterwards. The next save replaces the file with a new one, which has to take
            // this mode over instead of falling back to read and write for the owner.
            fs::permissions(file_, c.mode);
        }
        Prefs prefs = open();
        prefs.setInt("Stage", 2);
        ASSERT_TRUE(prefs.flush());
        struct stat st {};
        ASSERT_EQ(::stat(file_.c_str(), &st), 0);
        // Where no file existed before, the new one is readable and writable by its owner alone.
        EXPECT_EQ(fs::status(file_).permissions(), c.mode == fs::perms::none ? rw : c.mode);
        EXPECT_EQ(st.st_uid, c.otherOwner ? kNobody : ::geteuid());
        if (c.otherOwner) {
            EXPECT_EQ(st.st_gid, kNobody);
        }
        EXPECT_EQ(open().getInt("Stage"), 2);
    }
}

TEST_F(PrefsTest, TwoGamesOnOneStoreNeverLowerTheKeysKeptHighest) {
    // Both stores load before either saves, so B does not know A's values when it flushes.
    Prefs a = open(), b = open();
    for (Prefs* p : {&a, &b}) {
        p->keepHighest("BestStage");
        p->keepHighest("BestScore");
    }
    // Both started from the same file; A went further and saved first.
    a.setInt("BestStage", 122);
    a.setFloat("BestScore", 9000.5f);
    a.setInt("Stage", 122);
    ASSERT_TRUE(a.flush());
    b.setInt("BestStage", 119);
    b.setFloat("BestScore", 12000.0f);
    b.setInt("Stage", 119);
    // B's flush has to take account of the file as it is now. "BestStage" becomes the higher of
    // 119 and 122, "BestScore" the higher of 12000 and 9000.5. "Stage" was not named to
    // `keepHighest`, so B's 119 simply replaces A's 122.
    ASSERT_TRUE(b.flush());
    const Prefs disk = open();
    EXPECT_EQ(disk.getInt("BestStage"), 122) << "the furthest stage stays";
    EXPECT_EQ(disk.getFloat("BestScore"), 12000.0f) << "the best score is B's";
    EXPECT_EQ(disk.getInt("Stage"), 119) << "where to play on is the last game's";
    EXPECT_EQ(b.getInt("BestStage"), 122) << "B now shows the record too";
    // A may still hold its own 9000.5 in memory, and saving again must not bring the 12000 on disk
    // down to it.
    ASSERT_TRUE(a.flush());
    EXPECT_EQ(open().getFloat("BestScore"), 12000.0f);
}

TEST_F(PrefsTest, ManyGamesSavingAtOnceKeepTheHighestRecord) {
    // Four processes raise their own records as fast as they can; whatever order their saves
    // land in, the file ends with the highest of all.
    constexpr int kGames = 4, kSaves = 40;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child opens its own store with a log callback that does nothing, so it leaves
            // the fixture's lists alone.
            Prefs p(file_.string(), [](std::string_view, engine::LogLevel) {});
            p.keepHighest("BestStage");
            bool ok = true;
            for (int i = 1; i <= kSaves; ++i) {
                // The values `i * kGames + g` differ between the processes. After a flush the
                // store may already hold a higher record from another game, and `std::max` keeps
                // this one from setting it lower.
                p.setInt("BestStage", std::max(p.getInt("BestStage"), i * kGames + g));
                // The flush stands first in the condition, so it still runs after an earlier one
                // has failed.
                ok = p.flush() && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        games.push_back(child);
    }
    for (const pid_t g : games) {
        // Every child is waited for before the file is read, so no save is still under way at the
        // final check. A child that crashed fails here as well, not just one that reported a
        // failed flush.
        int status = 0;
        ::waitpid(g, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The last round of the last game gives the highest value: 40 * 4 + 3 = 163. Any save that
    // overwrote a higher record without merging could leave less.
    EXPECT_EQ(open().getInt("BestStage"), kSaves * kGames + kGames - 1);
    EXPECT_TRUE(temporaries(dir_).empty());
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeitherDamageNorWrittenOver) {
    struct Case {
        const char* name;
        // A `std::function` rather than a plain function pointer, because these lambdas capture
        // the fixture to reach `dir_` and `file_`.
        std::function<fs::path()> make;  ///< the store's path; empty when this machine cannot
        const char* says;
    };
    const Case cases[] = {
        {"name too long", [&] { return dir_ / std::string(300, 'n'); }, "cannot be read (File name too long)"},
        {"no permission",
         [&]() -> fs::path {
             if (::geteuid() == 0) return {};  // permissions do not bind the superuser
             writeBytes(file_, goodFile());
             fs::permissions(file_, fs::perms::none);
             return file_;
         },
         "cannot be read (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the obstacle on disk, so it has to run before the store is opened. The 300-byte
        // name is over the usual limit of 255 and fails for any user, while the permission case is
        // skipped for the superuser.
        const fs::path path = c.make();
        if (path.empty()) {
            std::printf("skipped %s: the superuser may read anything\n", c.name);
            continue;
        }
        std::string why;
        EXPECT_FALSE(Prefs::checkPath(path.string(), why));
        EXPECT_EQ(why, c.says);
        logs_.clear();
        Prefs prefs = open(path);
        // The store gives the same reason as `checkPath`, so a caller that asks beforehand and one
        // that opens straight away see the same text.
        EXPECT_EQ(prefs.refusal(), c.says);
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find("it is left as it is and nothing will be saved"), std::string::npos) << logs_[0];
        // The value is accepted in memory, but the flush must fail: writing now would replace a
        // file whose content was never seen.
        prefs.setInt("Stage", 9);
        EXPECT_FALSE(prefs.flush());
        EXPECT_FALSE(prefs.saveProblem().empty());
        EXPECT_TRUE(asideFiles(dir_).empty()) << "not moved aside as damaged";
        EXPECT_TRUE(temporaries(dir_).empty());
    }
}
