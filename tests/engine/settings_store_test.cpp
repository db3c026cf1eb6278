#include "engine/settings_store.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/store_files.h"
#include "engine/trace.h"

namespace fs = std::filesystem;
using engine::SettingsStore;
using Values = std::map<std::string, int, std::less<>>;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

// Trace details of one kind, without the frame number.
std::vector<std::string> traced(std::string_view kind) {
    std::vector<std::string> out;
    for (const std::string& line : engine::trace().lines()) {
        auto a = line.find(' ');
        if (a == std::string::npos) continue;
        auto b = line.find(' ', a + 1);
        if (b == std::string::npos) continue;
        if (std::string_view(line).substr(a + 1, b - a - 1) == kind) out.push_back(line.substr(b + 1));
    }
    return out;
}

std::vector<std::string> logs() { return traced("log"); }

// The files in a folder, but for the store's lock file: it holds no data and stays as long
// as the folder does.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() != ".lock") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Everything in a folder, the lock file too.
std::vector<std::string> everythingIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::trace().clear();
        engine::trace().setKeepLines(true);
        std::string pattern = ::testing::TempDir() + "settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "settings.txt";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path file_;
};

// --- writing and reading back ---------------------------------------------------------

TEST_F(SettingsStoreTest, FlushWritesSortedLinesThatLoadBack) {
    SettingsStore store;
    store.open(file_);
    store.setIntegerForKey("sound", 1);
    store.setIntegerForKey("level.2.found", 7);
    store.setIntegerForKey("Music", INT_MIN);
    store.setIntegerForKey("gems", INT_MAX);
    store.setIntegerForKey("caf\xc3\xa9", -42);
    store.setIntegerForKey("sound", 0);
    ASSERT_TRUE(store.flush());

    EXPECT_EQ(readBytes(file_),
              "Music=-2147483648\n"
              "caf\xc3\xa9=-42\n"
              "gems=2147483647\n"
              "level.2.found=7\n"
              "sound=0\n");
    EXPECT_EQ(traced("store"),
              (std::vector<std::string>{"set sound 1", "set level.2.found 7", "set Music -2147483648",
                                        "set gems 2147483647", "set caf\xc3\xa9 -42", "set sound 0", "flush"}));

    SettingsStore again;
    again.open(file_);
    EXPECT_EQ(again.values(), store.values());
    EXPECT_EQ(again.getIntegerForKey("gems"), INT_MAX);
    EXPECT_EQ(again.getIntegerForKey("never-set"), 0);
    EXPECT_TRUE(logs().empty());
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"settings.txt"});
}

TEST_F(SettingsStoreTest, MissingFileIsAnEmptyStoreAndLeavesNoTrace) {
    SettingsStore store;
    store.setIntegerForKey("stale", 3);
    store.open(file_);
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(store.getIntegerForKey("stale"), 0);
    EXPECT_TRUE(logs().empty());
    EXPECT_TRUE(filesIn(dir_).empty());
}

TEST_F(SettingsStoreTest, ResetDropsMemoryButNotTheFile) {
    SettingsStore store;
    store.open(file_);
    store.setIntegerForKey("coins", 12);
    ASSERT_TRUE(store.flush());
    const std::string before = readBytes(file_);

    store.reset();
    EXPECT_EQ(store.getIntegerForKey("coins"), 0);
    EXPECT_EQ(readBytes(file_), before);
    store.open(file_);
    EXPECT_EQ(store.getIntegerForKey("coins"), 12);
}

TEST_F(SettingsStoreTest, KeysTheFileCannotHoldAreRefused) {
    const std::string longest(SettingsStore::kMaxKeyBytes, 'k');
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"", "empty key"},
        {"a=b", "bad character in key"},
        {"a\nb", "bad character in key"},
        {std::string("a\0b", 3), "bad character in key"},
        {"tab\there", "bad character in key"},
        {"del\x7f", "bad character in key"},
        {longest + "k", "key too long"},
    };
    SettingsStore store;
    store.open(file_);
    for (const auto& [key, reason] : bad) store.setIntegerForKey(key, 1);
    store.setIntegerForKey(longest, INT_MIN);

    std::vector<std::string> expected;
    for (const auto& [key, reason] : bad) expected.push_back("settings: set ignored (" + reason + ")");
    EXPECT_EQ(logs(), expected);
    EXPECT_EQ(traced("store").size(), 1u);  // only the valid key was recorded
    EXPECT_EQ(store.values(), (Values{{longest, INT_MIN}}));

    // The longest key with the widest value still makes a line the loader accepts.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readBytes(file_).size(), SettingsStore::kMaxLineBytes + 1);
    engine::trace().clear();
    SettingsStore again;
    again.open(file_);
    EXPECT_EQ(again.values(), store.values());
    EXPECT_TRUE(logs().empty());
}

TEST_F(SettingsStoreTest, LeftoverTempFileIsIgnoredAndRemoved) {
    writeBytes(file_, "coins=5\n");
    // Temp files of killed processes; another store's temp file in the same folder stays.
    writeBytes(dir_ / "settings.txt.tmp-4242-1", "coins=9\n");
    writeBytes(dir_ / "settings.txt.tmp-99-12", "coins=");
    writeBytes(dir_ / "other.txt.tmp-4242-1", "gems=1\n");
    // Names the store never gives its temp files are someone else's: a store named
    // "settings.txt.tmp" among them.
    writeBytes(dir_ / "settings.txt.tmp", "coins=9\n");
    writeBytes(dir_ / "settings.txt.tmp-backup", "coins=1\n");
    writeBytes(dir_ / "settings.txt.tmp-4242-", "coins=1\n");
    writeBytes(dir_ / "settings.txt.tmpfile", "coins=1\n");
    SettingsStore store;
    store.open(file_);
    EXPECT_EQ(store.values(), (Values{{"coins", 5}}));
    EXPECT_TRUE(logs().empty());
    EXPECT_EQ(filesIn(dir_),
              (std::vector<std::string>{"other.txt.tmp-4242-1", "settings.txt", "settings.txt.tmp",
                                        "settings.txt.tmp-4242-", "settings.txt.tmp-backup", "settings.txt.tmpfile"}));
}

// --- one process at a time ------------------------------------------------------------

// Runs fn in a child process; its result is the child's exit status (-1: it did not exit).
// The child uses no test macros: it reports through the status alone.
int inChild(const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SettingsStoreTest, ASecondProcessIsRefusedAndLosesNothingOfTheFirst) {
    SettingsStore first;
    ASSERT_EQ(first.open(file_), SettingsStore::State::Loaded);
    first.setIntegerForKey("coins", 5);
    ASSERT_TRUE(first.flush());
    EXPECT_TRUE(fs::exists(dir_ / "settings.txt.lock"));

    const int second = inChild([this] {
        engine::trace().clear();
        SettingsStore store;
        if (store.open(file_) != SettingsStore::State::InUse || !store.values().empty()) return 1;
        if (logs() != std::vector<std::string>{"settings: " + file_.string() +
                                               " is in use by another process; running on defaults, nothing will "
                                               "be saved"})
            return 2;
        for (int i = 0; i < 2; ++i) {
            engine::trace().clear();
            store.setIntegerForKey("coins", 0);
            if (store.flush()) return 3;
            if (logs() != std::vector<std::string>{"settings: flush refused (" + file_.string() +
                                                   " is in use by another process)"})
                return 4;
        }
        return 0;
    });
    EXPECT_EQ(second, 0) << "1: not refused; 2: load log; 3, 4: a flush";
    EXPECT_EQ(readBytes(file_), "coins=5\n");

    // Instances in one process share the lock; one going away keeps it for the other.
    {
        SettingsStore again;
        EXPECT_EQ(again.open(file_), SettingsStore::State::Loaded);
        EXPECT_EQ(again.values(), (Values{{"coins", 5}}));
    }
    EXPECT_EQ(inChild([this] { return SettingsStore().open(file_) == SettingsStore::State::InUse ? 0 : 1; }), 0);
    first.setIntegerForKey("coins", 6);
    ASSERT_TRUE(first.flush());

    // Once the first lets go, the next process gets all that it flushed.
    first.open(dir_ / "elsewhere.txt");
    EXPECT_EQ(
        inChild([this] {
            SettingsStore store;
            return store.open(file_) == SettingsStore::State::Loaded && store.values() == Values{{"coins", 6}} ? 0 : 1;
        }),
        0);
}

// --- oversized files ------------------------------------------------------------------

TEST_F(SettingsStoreTest, OversizedFileIsRenamedAsideUnreadAndTheStoreStartsEmpty) {
    const long long sizes[] = {static_cast<long long>(SettingsStore::kMaxFileBytes) + 1, 4LL << 30};
    int n = 0;
    for (const long long size : sizes) {
        SCOPED_TRACE(size);
        engine::trace().clear();
        // Sparse: the bytes are never read, so their content does not matter.
        writeBytes(file_, "coins=5\n");
        fs::resize_file(file_, static_cast<std::uintmax_t>(size));
        struct stat before {};
        ASSERT_EQ(::stat(file_.c_str(), &before), 0);

        SettingsStore store;
        EXPECT_EQ(store.open(file_), SettingsStore::State::Loaded);
        EXPECT_TRUE(store.values().empty());
        const fs::path aside = dir_ / ("settings.txt.oversized-" + std::to_string(++n));
        EXPECT_EQ(logs(), std::vector<std::string>{"settings: " + file_.string() + " is " + std::to_string(size) +
                                                   " bytes, far more than a store holds; kept as " + aside.string() +
                                                   ", starting empty"});
        struct stat after {};
        ASSERT_EQ(::stat(aside.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "renamed, not copied";
        EXPECT_EQ(after.st_size, size);
        EXPECT_FALSE(fs::exists(file_));

        store.setIntegerForKey("gems", 1);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(readBytes(file_), "gems=1\n");
    }
    EXPECT_EQ(filesIn(dir_),
              (std::vector<std::string>{"settings.txt", "settings.txt.oversized-1", "settings.txt.oversized-2"}));
}

TEST_F(SettingsStoreTest, OversizedFileThatCannotBeRenamedIsNeverReplaced) {
    writeBytes(file_, "coins=5\n");
    fs::resize_file(file_, SettingsStore::kMaxFileBytes + 1);
    writeBytes(dir_ / "settings.txt.lock", "");  // the lock can be taken; only the rename fails
    // A folder the child may read but not write, so the rename fails.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const int child = inChild([this] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
        engine::trace().clear();
        SettingsStore store;
        if (store.open(file_) != SettingsStore::State::Unreadable || !store.values().empty()) return 4;
        const auto lines = logs();
        if (lines.size() != 1 || lines[0].find("could not be kept aside") == std::string::npos) return 5;
        engine::trace().clear();
        store.setIntegerForKey("gems", 1);
        if (store.flush() || logs().size() != 1 || !startsWith(logs()[0], "settings: flush refused (")) return 6;
        return 0;
    });
    EXPECT_EQ(child, 0) << "3: could not drop root; 4: not refused; 5: load log; 6: the flush";
    EXPECT_EQ(fs::file_size(file_), SettingsStore::kMaxFileBytes + 1);
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"settings.txt"});
}

// --- damaged files --------------------------------------------------------------------

// Damaged: its last line has no '='.
const std::string kDamaged = "coins=5\n" + std::string(2000, 'x') + "\n";

struct DamagedCase {
    std::string name;
    std::string bytes;
    Values loads;
    std::vector<std::string> rejected;  // expected log lines, in order
};

std::string rejected(int line, const std::string& reason) {
    return "settings: line " + std::to_string(line) + " rejected (" + reason + ")";
}

std::vector<DamagedCase> damagedCases() {
    using namespace std::string_literals;
    const std::size_t max = SettingsStore::kMaxLineBytes;
    const std::string widest = "=-2147483648";
    const std::string keyAtLimit(max - widest.size(), 'k');
    return {
        {"Clean", "a=1\nb=-2\n", {{"a", 1}, {"b", -2}}, {}},
        {"EmptyFile", "", {}, {}},
        {"LastLineWithoutNewline", "a=1\nb=5", {{"a", 1}, {"b", 5}}, {}},
        {"TornAfterEquals", "a=1\nb=", {{"a", 1}}, {rejected(2, "missing value")}},
        {"TornInsideKey", "a=1\nb", {{"a", 1}}, {rejected(2, "missing '='")}},
        {"TornInsideValue", "a=1\nb=-", {{"a", 1}}, {rejected(2, "value not a number")}},
        {"Garbage",
         "a=1\n\x01\xff\xfe junk\n\x02k=3\n=4\nb=2\n",
         {{"a", 1}, {"b", 2}},
         {rejected(2, "missing '='"), rejected(3, "bad character in key"), rejected(4, "empty key")}},
        {"NulBytes",
         "a=1\n\0\0\0\0\nb\0=2\nc=3\0\nd=4\n"s,
         {{"a", 1}, {"d", 4}},
         {rejected(2, "missing '='"), rejected(3, "bad character in key"), rejected(4, "value not a number")}},
        {"NotNumbers",
         "a=1x\nb=+1\nc= 1\nd=1 \ne=0x10\nf=1=2\ng=1\r\r\nh=007\n",
         {{"h", 7}},
         {rejected(1, "value not a number"), rejected(2, "value not a number"), rejected(3, "value not a number"),
          rejected(4, "value not a number"), rejected(5, "value not a number"), rejected(6, "value not a number"),
          rejected(7, "value not a number")}},
        {"OutOfRange",
         "a=2147483647\nb=2147483648\nc=-2147483648\nd=-2147483649\ne=99999999999999999999999\n",
         {{"a", INT_MAX}, {"c", INT_MIN}},
         {rejected(2, "value out of range"), rejected(4, "value out of range"), rejected(5, "value out of range")}},
        {"BlankLines", "\na=1\n\n", {{"a", 1}}, {rejected(1, "empty line"), rejected(3, "empty line")}},
        {"DuplicatesKeepTheLast",
         "a=1\nb=2\na=3\na=4\nb=x\n",
         {{"a", 4}, {"b", 2}},
         {rejected(1, "duplicate key, replaced by line 3"), rejected(3, "duplicate key, replaced by line 4"),
          rejected(5, "value not a number")}},
        // As a text editor saves it: the mark is not part of the first key.
        {"ByteOrderMark",
         "\xEF\xBB\xBF"
         "case2=1\nno_of_hint=9\n",
         {{"case2", 1}, {"no_of_hint", 9}},
         {}},
        {"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}, {}},
        {"ByteOrderMarkBeforeADamagedLine",
         "\xEF\xBB\xBF"
         "=1\nb=2\n",
         {{"b", 2}},
         {rejected(1, "empty key")}},
        // As saved on another system: a CR before the newline is part of the line's end.
        {"CrlfLineEndings",
         "\xEF\xBB\xBF"
         "case2=1\r\nno_of_hint=9\r\nlast=3",
         {{"case2", 1}, {"last", 3}, {"no_of_hint", 9}},
         {}},
        {"CrlfBlankAndDamagedLines",
         "a=1\r\n\r\nb=x\r\nc=2\r",
         {{"a", 1}},
         {rejected(2, "empty line"), rejected(3, "value not a number"), rejected(4, "value not a number")}},
        {"CrlfLineAtLimit", keyAtLimit + widest + "\r\n", {{keyAtLimit, INT_MIN}}, {}},
        {"LineAtLimit", keyAtLimit + widest + "\n", {{keyAtLimit, INT_MIN}}, {}},
        {"LineOneOverLimit",
         "a=1\n" + keyAtLimit + "k" + widest + "\nb=2\n",
         {{"a", 1}, {"b", 2}},
         {rejected(2, "line too long")}},
        {"KeyTooLong", keyAtLimit + "k=1\n", {}, {rejected(1, "key too long")}},
        // Files just under the size a store may have, nearly all of it one line.
        {"AMegabyteOnOneLine",
         "a=1\n" + std::string(SettingsStore::kMaxFileBytes - 9, 'x') + "\nb=2",
         {{"a", 1}, {"b", 2}},
         {rejected(2, "line too long")}},
        {"AMegabyteOfNulWithoutNewline",
         "a=1\n" + std::string(SettingsStore::kMaxFileBytes - 4, '\0'),
         {{"a", 1}},
         {rejected(2, "line too long")}},
    };
}

// Keeps failure output short: some cases hold megabytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, KeepsWhatIsReadableAndSetsTheFileAside) {
    const DamagedCase& c = GetParam();
    writeBytes(file_, c.bytes);
    SettingsStore store;
    store.open(file_);

    EXPECT_EQ(store.values(), c.loads);
    std::vector<std::string> expectedLogs = c.rejected;
    if (!c.rejected.empty()) {
        expectedLogs.push_back("settings: damaged file kept as " + (dir_ / "settings.txt.damaged-1").string());
    }
    EXPECT_EQ(logs(), expectedLogs);

    EXPECT_EQ(readBytes(file_), c.bytes) << "loading must not touch the file";
    if (c.rejected.empty()) {
        EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"settings.txt"});
    } else {
        EXPECT_EQ(filesIn(dir_), (std::vector<std::string>{"settings.txt", "settings.txt.damaged-1"}));
        EXPECT_TRUE(readBytes(dir_ / "settings.txt.damaged-1") == c.bytes) << "copy differs";
    }

    // Once the damage is kept aside, one flush writes the file clean, so the next start has
    // nothing to copy aside again.
    EXPECT_EQ(store.cleanWritePending(), !c.rejected.empty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.cleanWritePending());
    engine::trace().clear();
    SettingsStore again;
    again.open(file_);
    EXPECT_EQ(again.values(), c.loads);
    EXPECT_TRUE(logs().empty());
    EXPECT_FALSE(again.cleanWritePending());
    EXPECT_EQ(filesIn(dir_).size(), c.rejected.empty() ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Store, DamagedFileTest, ::testing::ValuesIn(damagedCases()),
                         [](const auto& param) { return param.param.name; });

// Each damage is copied once, under the first free number; an earlier copy is never replaced.
TEST_F(SettingsStoreTest, DamageIsCopiedOnceUnderAFreeNumberNeverOverAnEarlierCopy) {
    const std::string damaged = "coins=5\ncoins=\n";
    writeBytes(file_, damaged);
    writeBytes(dir_ / "settings.txt.damaged-1", "an earlier copy");

    SettingsStore store;
    store.open(file_);
    // A start that finds the same damage again (its rewrite never happened) keeps the copy it has.
    engine::trace().clear();
    store.open(file_);
    EXPECT_EQ(readBytes(dir_ / "settings.txt.damaged-1"), "an earlier copy");
    EXPECT_EQ(readBytes(dir_ / "settings.txt.damaged-2"), damaged);
    EXPECT_FALSE(fs::exists(dir_ / "settings.txt.damaged-3"));
    EXPECT_EQ(logs().back(), "settings: damaged file already kept as " + (dir_ / "settings.txt.damaged-2").string());
    EXPECT_TRUE(store.cleanWritePending());

    // The next flush replaces the damaged file; the copies stay and the reload is clean.
    store.setIntegerForKey("gems", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readBytes(file_), "coins=5\ngems=2\n");
    EXPECT_EQ(readBytes(dir_ / "settings.txt.damaged-2"), damaged);
    engine::trace().clear();
    store.open(file_);
    EXPECT_TRUE(logs().empty());
    EXPECT_EQ(filesIn(dir_).size(), 3u);

    // Other damage than the newest copy holds is copied anew.
    writeBytes(file_, "coins=\n");
    store.open(file_);
    EXPECT_EQ(readBytes(dir_ / "settings.txt.damaged-3"), "coins=\n");

    // The same damage again is found in an older copy than the newest, past a gap left by a copy
    // removed by hand: no new copy fills the gap.
    fs::remove(dir_ / "settings.txt.damaged-1");
    writeBytes(file_, damaged);
    engine::trace().clear();
    store.open(file_);
    EXPECT_FALSE(fs::exists(dir_ / "settings.txt.damaged-1"));
    EXPECT_EQ(logs().back(), "settings: damaged file already kept as " + (dir_ / "settings.txt.damaged-2").string());
}

// In a shared sticky folder, a store another user owns can be copied aside but not replaced:
// each start finds the same damage, and copies it once.
TEST_F(SettingsStoreTest, DamagedFileThatCannotBeWrittenBackIsCopiedOnce) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root";
    writeBytes(file_, kDamaged);
    ASSERT_EQ(::chown(file_.c_str(), 65533, 65533), 0);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(dir_, fs::perms::all | fs::perms::sticky_bit);
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const int child = inChild([this] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 3;
            engine::trace().clear();
            SettingsStore store;
            if (store.open(file_) != SettingsStore::State::Loaded || store.values() != Values{{"coins", 5}}) return 4;
            store.setIntegerForKey("gems", 1);
            if (store.flush()) return 5;
            return logs().back().find("rename " + file_.string() + ": Operation not permitted") == std::string::npos
                       ? 6
                       : 0;
        });
        EXPECT_EQ(child, 0) << "3: could not drop root; 4: the open; 5: the rewrite did not fail; 6: its log";
        EXPECT_EQ(filesIn(dir_), (std::vector<std::string>{"settings.txt", "settings.txt.damaged-1"}));
    }
    EXPECT_TRUE(readBytes(file_) == kDamaged);
}

// A copy that looks finished must be whole: the next start would otherwise trust a short one.
TEST_F(SettingsStoreTest, KilledMidCopyLeavesNoCopyAside) {
    const std::string damaged = "coins=5\n" + std::string(200 * 1024, 'x') + "\n";
    writeBytes(file_, damaged);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The kernel kills the process as the copy passes 64 KiB.
        const rlimit noCore{0, 0}, small{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        SettingsStore().open(file_);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the copy was not cut short";
    for (const std::string& name : filesIn(dir_)) EXPECT_FALSE(startsWith(name, "settings.txt.damaged")) << name;

    // The next start makes the copy again, whole, and clears away what the killed one left.
    SettingsStore store;
    store.open(file_);
    EXPECT_EQ(filesIn(dir_), (std::vector<std::string>{"settings.txt", "settings.txt.damaged-1"}));
    EXPECT_TRUE(readBytes(dir_ / "settings.txt.damaged-1") == damaged);
}

// A newline in a path would split a log line, and the trace's one event a line.
TEST_F(SettingsStoreTest, ControlBytesOfPathsShowEscaped) {
    const fs::path folder = dir_ / "new\nline\x1b";
    const std::string shown = dir_.string() + "/new\\x0aline\\x1b";
    fs::create_directory(folder);
    writeBytes(folder / "settings.txt", "coins=5\nbad\n");
    SettingsStore damaged;
    damaged.open(folder / "settings.txt");
    fs::create_directory(folder / "folder.txt");
    SettingsStore notAFile;
    notAFile.open(folder / "folder.txt");
    notAFile.flush();
    EXPECT_EQ(logs(),
              (std::vector<std::string>{
                  rejected(2, "missing '='"),
                  "settings: damaged file kept as " + shown + "/settings.txt.damaged-1",
                  "settings: " + shown + "/folder.txt is not a regular file, starting empty; it is kept as it is",
                  "settings: flush failed (" + shown + "/folder.txt is not a regular file and is never replaced)",
              }));
    EXPECT_EQ(notAFile.unsaved().firstReason, shown + "/folder.txt is not a regular file and is never replaced");
}

TEST_F(SettingsStoreTest, FloodOfRejectedLinesIsCountedNotListed) {
    writeBytes(file_, std::string(1500, '\n') + "a=1\n");
    SettingsStore store;
    store.open(file_);
    EXPECT_EQ(store.values(), (Values{{"a", 1}}));
    const auto lines = logs();
    ASSERT_EQ(lines.size(), 1002u);
    EXPECT_EQ(lines.front(), rejected(1, "empty line"));
    EXPECT_EQ(lines[999], rejected(1000, "empty line"));
    EXPECT_EQ(lines[1000], "settings: 500 more rejected lines not listed");
    EXPECT_TRUE(startsWith(lines[1001], "settings: damaged file kept as "));
}

// --- who may read the store ----------------------------------------------------------

// Sets the umask for a scope and puts the old one back, however the scope is left.
class UmaskFor {
public:
    explicit UmaskFor(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskFor() { ::umask(old_); }
    UmaskFor(const UmaskFor&) = delete;
    UmaskFor& operator=(const UmaskFor&) = delete;

private:
    mode_t old_;
};

constexpr const char* kAclAttribute = "system.posix_acl_access";
// What a folder gives the files made in it.
constexpr const char* kDefaultAclAttribute = "system.posix_acl_default";

// ACL entry tags, and the id the kernel gives the entries that name nobody.
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kNoId = 0xffffffff;

struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perms;  // rwx as 4, 2, 1
    std::uint32_t id = kNoId;
};

// An access ACL as its extended attribute holds it: version 2, then its entries, little-endian.
std::string aclBytes(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perms, 2);
        put(e.id, 4);
    }
    return bytes;
}

// The file's access ACL; empty where it has none.
std::string aclOf(const fs::path& file) {
    std::string acl(4096, '\0');
    const ssize_t size = ::lgetxattr(file.c_str(), kAclAttribute, acl.data(), acl.size());
    // ENOTSUP: its file system keeps no ACLs, so it has none.
    EXPECT_TRUE(size >= 0 || errno == ENODATA || errno == ENOTSUP) << file << ": " << std::strerror(errno);
    acl.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return acl;
}

// Gives the file an access ACL (or a folder its default one); false where its file system keeps none.
[[nodiscard]] bool putAcl(const fs::path& file, const std::string& acl, const char* attribute = kAclAttribute) {
    if (::lsetxattr(file.c_str(), attribute, acl.data(), acl.size(), 0) == 0) return true;
    EXPECT_EQ(errno, ENOTSUP) << file << ": " << std::strerror(errno);
    return false;
}

// Owner rw-, another user r--, the owning group kept out: ls shows 0640.
const std::string kAclKeepingTheGroupOut =
    aclBytes({{kUserObj, 6}, {kUser, 4, 65533}, {kGroupObj, 0}, {kMask, 4}, {kOther, 0}});

// A folder default that lets another user read and write what is made in the folder.
const std::string kFolderDefaultLettingAnotherUserIn =
    aclBytes({{kUserObj, 7}, {kUser, 6, 65533}, {kGroupObj, 5}, {kMask, 7}, {kOther, 0}});

struct AccessCase {
    std::string name;
    mode_t mode;   // the store's before the start; 0: there is no store yet
    mode_t saved;  // what every save, and a copy aside, has
    std::string bytes = "coins=5\n";
    bool otherUser = false;  // the store belongs to another user, and the test runs as root
    std::string acl = "";    // the store's access ACL, which every save and copy has too; empty: none
    std::string folderDefaultAcl = "";  // given to the folder once the store is there; empty: none
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class StoreAccessTest : public SettingsStoreTest, public ::testing::WithParamInterface<AccessCase> {};

struct stat statOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st;
}

TEST_P(StoreAccessTest, SavesAndCopiesKeepWhoMayReadAndOwnTheFile) {
    const AccessCase& c = GetParam();
    if (c.otherUser && ::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root";
    // Narrower than the 0644 a new store asks for, so one made without it would show.
    const UmaskFor umask(027);
    constexpr uid_t kOtherUser = 65533;
    const uid_t owner = c.otherUser ? kOtherUser : ::geteuid();
    const gid_t group = c.otherUser ? kOtherUser : statOf(dir_).st_gid;
    if (c.mode != 0) {
        writeBytes(file_, c.bytes);
        ASSERT_EQ(::chown(file_.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(file_.c_str(), c.mode), 0);
        if (!c.acl.empty() && !putAcl(file_, c.acl)) GTEST_SKIP() << "no ACLs on this file system";
    }
    if (!c.folderDefaultAcl.empty() && !putAcl(dir_, c.folderDefaultAcl, kDefaultAclAttribute))
        GTEST_SKIP() << "no ACLs on this file system";
    auto expectKept = [&](const fs::path& file) {
        const struct stat st = statOf(file);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << file;
        EXPECT_EQ(st.st_mode & 07777, c.saved) << file;
        EXPECT_EQ(st.st_uid, owner) << file;
        EXPECT_EQ(st.st_gid, group) << file;
        EXPECT_EQ(aclOf(file), c.acl) << file;
    };
    SettingsStore store;
    ASSERT_EQ(store.open(file_), SettingsStore::State::Loaded);
    if (c.bytes != "coins=5\n") {
        EXPECT_TRUE(readBytes(dir_ / "settings.txt.damaged-1") == c.bytes);
        expectKept(dir_ / "settings.txt.damaged-1");
    }
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        store.setIntegerForKey("gems", save);
        ASSERT_TRUE(store.flush());
        expectKept(file_);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreAccessTest,
    ::testing::Values(AccessCase{"OwnerOnlyStoreSavedTwice", 0600, 0600},
                      AccessCase{"GroupReadableDamagedStoreAndItsCopy", 0640, 0640, kDamaged},
                      AccessCase{"WiderThanTheUmask", 0666, 0666}, AccessCase{"SetIdAndStickyBitsDropped", 07755, 0755},
                      // Made as any new file is: the umask has its say.
                      AccessCase{"NewStore", 0, 0640},
                      // A root run must leave the store to its user, or that user's next run fails.
                      AccessCase{"AnotherUsersDamagedStoreSavedAsRoot", 0640, 0640, kDamaged, true},
                      // Without its ACL the group would read it, and the other user no longer could.
                      AccessCase{"AclKeepsTheGroupOutOfADamagedStoreAndItsCopy", 0640, 0640, kDamaged, false,
                                 kAclKeepingTheGroupOut},
                      // Others may read what the group may not: kept so, as the group is kept too.
                      AccessCase{"AclOfAKeptGroupIsNotNarrowed", 0664, 0664, "coins=5\n", false,
                                 aclBytes({{kUserObj, 6}, {kUser, 6, 65533}, {kGroupObj, 0}, {kMask, 6}, {kOther, 4}})},
                      // The folder's default would let the user it names read the store and its copy.
                      AccessCase{"StoreWithoutAnAclInAFolderWithADefaultOne", 0640, 0640, kDamaged, false, "",
                                 kFolderDefaultLettingAnotherUserIn},
                      // Made as any new file is: the folder's default, masked by the mode asked for.
                      AccessCase{"NewStoreInAFolderWithADefaultAcl", 0, 0640, "coins=5\n", false,
                                 aclBytes({{kUserObj, 6}, {kUser, 6, 65533}, {kGroupObj, 5}, {kMask, 4}, {kOther, 0}}),
                                 kFolderDefaultLettingAnotherUserIn}),
    [](const auto& param) { return param.param.name; });

// A user outside the store's group saves: the group cannot be given, so the new one gets
// nothing and others only what both others and the old group had.
struct NarrowedCase {
    std::string name;
    mode_t mode;  // the store's, which its ACL agrees with
    std::string acl;
    mode_t saved;
    std::string savedAcl;
};

void PrintTo(const NarrowedCase& c, std::ostream* os) { *os << c.name; }

class NarrowedAccessTest : public SettingsStoreTest, public ::testing::WithParamInterface<NarrowedCase> {};

TEST_P(NarrowedAccessTest, ASaveOutsideTheStoresGroupGivesTheNewGroupNothing) {
    const NarrowedCase& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "saving as a user outside the store's group needs root";
    constexpr uid_t kSaver = 65532;  // a user of its own group, no member of the store's
    writeBytes(file_, "coins=5\n");
    ASSERT_EQ(::chmod(file_.c_str(), c.mode), 0);
    if (!c.acl.empty() && !putAcl(file_, c.acl)) GTEST_SKIP() << "no ACLs on this file system";
    ASSERT_EQ(statOf(file_).st_mode & 07777, c.mode);
    ASSERT_NE(statOf(file_).st_gid, kSaver);
    // A folder the saver may write.
    fs::permissions(dir_, fs::perms::all);
    const int child = inChild([this] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kSaver) != 0 || ::setuid(kSaver) != 0) return 3;
        SettingsStore store;
        if (store.open(file_) != SettingsStore::State::Loaded) return 4;
        store.setIntegerForKey("gems", 1);
        return store.flush() ? 0 : 5;
    });
    ASSERT_EQ(child, 0) << "3: could not become the saver; 4: the open; 5: the save";
    const struct stat st = statOf(file_);
    EXPECT_EQ(st.st_mode & 07777, c.saved);
    EXPECT_EQ(st.st_uid, kSaver);
    EXPECT_EQ(st.st_gid, kSaver);
    EXPECT_EQ(aclOf(file_), c.savedAcl);
    EXPECT_EQ(readBytes(file_), "coins=5\ngems=1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Store, NarrowedAccessTest,
    ::testing::Values(NarrowedCase{"PlainMode", 0754, "", 0704, ""},
                      // The group entry gets nothing, others only what the old group's masked entry
                      // had too; the mask, and with it what ls shows as the group's, stays.
                      NarrowedCase{
                          "WithAnAcl", 0755,
                          aclBytes({{kUserObj, 7}, {kUser, 4, 65533}, {kGroupObj, 4}, {kMask, 5}, {kOther, 5}}), 0754,
                          aclBytes({{kUserObj, 7}, {kUser, 4, 65533}, {kGroupObj, 0}, {kMask, 5}, {kOther, 4}})},
                      // The old group had what its entry and the mask both allow: r-x under rw- is r--.
                      NarrowedCase{
                          "GroupEntryUnderAMaskOfItsOwn", 0767,
                          aclBytes({{kUserObj, 7}, {kUser, 4, 65533}, {kGroupObj, 5}, {kMask, 6}, {kOther, 7}}), 0764,
                          aclBytes({{kUserObj, 7}, {kUser, 4, 65533}, {kGroupObj, 0}, {kMask, 6}, {kOther, 4}})}),
    [](const auto& param) { return param.param.name; });

// The names this process gives its next temp files beside a file: "FILE.tmp-PID-N", N counting up.
class NextTempNames {
public:
    explicit NextTempNames(const fs::path& file) {
        const std::string given = engine::store_files::tempFileFor(file).string();
        prefix_ = given.substr(0, given.rfind('-') + 1);
        next_ = std::stoi(given.substr(prefix_.size())) + 1;
    }
    const std::string& prefix() const { return prefix_; }
    fs::path take() { return prefix_ + std::to_string(next_++); }

private:
    std::string prefix_;
    int next_;
};

// Takes, with put, every name the next write would try; what that write then says.
std::string takeEveryTempName(NextTempNames& names, const std::function<void(const fs::path&)>& put) {
    fs::path first, last;
    for (int i = 0; i < engine::store_files::kMaxTempTries; ++i) {
        last = names.take();
        if (i == 0) first = last;
        put(last);
    }
    return "create " + first.string() + " to " + last.filename().string() + ", all 100 temp names taken: File exists";
}

// In a shared folder, anyone may plant a link at the store's next temp names.
TEST_F(SettingsStoreTest, SaveNeverWritesThroughALinkPlantedAtItsTempName) {
    writeBytes(file_, "coins=5\n");
    const fs::path victim = dir_ / "victim.txt";
    writeBytes(victim, "victim\n");
    SettingsStore store;
    ASSERT_EQ(store.open(file_), SettingsStore::State::Loaded);
    NextTempNames names(file_);
    auto plant = [&](const fs::path& name) { fs::create_symlink(victim, name); };

    // Taken names are passed over.
    for (int i = 0; i < 3; ++i) plant(names.take());
    store.setIntegerForKey("gems", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readBytes(file_), "coins=5\ngems=1\n");
    EXPECT_FALSE(fs::is_symlink(file_));
    EXPECT_EQ(readBytes(victim), "victim\n");
    names.take();  // the name the save took

    // With every name it would try taken, the save fails and writes nothing.
    const std::string taken = takeEveryTempName(names, plant);
    engine::trace().clear();
    store.setIntegerForKey("gems", 2);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_TRUE(startsWith(logs()[0], "settings: flush failed (create " + names.prefix())) << logs()[0];
    EXPECT_NE(logs()[0].find(": File exists)"), std::string::npos) << logs()[0];
    EXPECT_EQ(logs()[0], "settings: flush failed (" + taken + ")");
    EXPECT_EQ(readBytes(file_), "coins=5\ngems=1\n");
    EXPECT_EQ(readBytes(victim), "victim\n");
    for (const std::string& name : filesIn(dir_)) {
        if (startsWith(name, "settings.txt.tmp-")) {
            EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name << " replaced";
        }
    }
}

// A copy aside needs a temp name too; where all are taken it says so, not that copy names are.
TEST_F(SettingsStoreTest, DamagedStoreWhoseTempNamesAreAllTakenIsKeptAsItIs) {
    writeBytes(file_, kDamaged);
    NextTempNames names(file_);
    // Folders, which the open's clean-up of leftover temp files cannot take away.
    const std::string taken = takeEveryTempName(names, [](const fs::path& name) { fs::create_directory(name); });
    SettingsStore store;
    EXPECT_EQ(store.open(file_), SettingsStore::State::Unreadable);
    EXPECT_EQ(store.values(), (Values{{"coins", 5}}));
    EXPECT_EQ(logs().back(), "settings: could not keep damaged " + file_.string() + " aside (" + taken +
                                 "); nothing will be saved, the file is kept as it is");
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(readBytes(file_) == kDamaged);
    EXPECT_FALSE(fs::exists(dir_ / "settings.txt.damaged-1"));
}

// --- files that cannot be read, flushes that cannot be written ------------------------

struct UnreadableCase {
    std::string name;
    std::function<fs::path(const fs::path& dir)> make;  // returns the store path
    std::string openLogHas;                             // text the one expected log line contains
    bool flushSucceeds;
};

// A store file with something else than a lock file of its own in the lock's place.
std::function<fs::path(const fs::path&)> inPlaceOfTheLock(std::function<void(const fs::path& lock)> put) {
    return [put](const fs::path& dir) {
        writeBytes(dir / "settings.txt", "coins=5\n");
        put(dir / "settings.txt.lock");
        return dir / "settings.txt";
    };
}

// A row shows by its name in the test list and in a failure, not as raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableTest : public SettingsStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableTest, StartsEmptyWithOneLogLineAndNeverCrashes) {
    const UnreadableCase& c = GetParam();
    const fs::path file = c.make(dir_);
    const auto before = everythingIn(dir_);
    const fs::file_type kind = fs::symlink_status(file).type(), target = fs::status(file).type();
    // Where the lock would go beside the file the path names (as root, /dev/null.lock).
    const fs::path lockBeside = fs::weakly_canonical(file).string() + ".lock";
    const bool lockThere = fs::exists(fs::symlink_status(lockBeside));
    SettingsStore store;
    store.open(file);
    EXPECT_TRUE(store.values().empty());
    auto lines = logs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(startsWith(lines[0], "settings: ")) << lines[0];
    EXPECT_NE(lines[0].find(c.openLogHas), std::string::npos) << lines[0];
    EXPECT_EQ(everythingIn(dir_), before) << "nothing is set aside or created, not even a lock file";
    EXPECT_EQ(fs::exists(fs::symlink_status(lockBeside)), lockThere) << lockBeside;

    engine::trace().clear();
    store.setIntegerForKey("coins", 3);
    EXPECT_EQ(store.flush(), c.flushSucceeds);
    lines = logs();
    if (c.flushSucceeds) {
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(readBytes(file), "coins=3\n");
    } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(startsWith(lines[0], "settings: flush failed (")) << lines[0];
        EXPECT_EQ(everythingIn(dir_), before) << "no temp file is left behind";
        EXPECT_EQ(fs::symlink_status(file).type(), kind) << "what stands at the path is never replaced";
        EXPECT_EQ(fs::status(file).type(), target);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnreadableTest,
    ::testing::Values(UnreadableCase{"FolderInPlaceOfFile",
                                     [](const fs::path& dir) {
                                         fs::create_directory(dir / "settings.txt");
                                         return dir / "settings.txt";
                                     },
                                     "is not a regular file", false},
                      // No lock can be made there, so nothing is read either.
                      UnreadableCase{"FileInPlaceOfFolder",
                                     [](const fs::path& dir) {
                                         writeBytes(dir / "save", "not a folder");
                                         return dir / "save" / "settings.txt";
                                     },
                                     "cannot lock", false},
                      UnreadableCase{"FifoInPlaceOfFile",
                                     [](const fs::path& dir) {
                                         ::mkfifo((dir / "settings.txt").c_str(), 0644);
                                         return dir / "settings.txt";
                                     },
                                     "is not a regular file", false},
                      // Run as root, a flush would otherwise rename over the device.
                      UnreadableCase{"LinkToADevice",
                                     [](const fs::path& dir) {
                                         fs::create_symlink("/dev/null", dir / "settings.txt");
                                         return dir / "settings.txt";
                                     },
                                     "/dev/null is not a regular file", false},
                      UnreadableCase{"FolderInPlaceOfTheLock",
                                     inPlaceOfTheLock([](const fs::path& lock) { fs::create_directory(lock); }),
                                     "cannot lock", false},
                      // The lock is a regular file of its own or nothing: a
                      // FIFO would hang the start, a link to the store would let
                      // a second process in, a dangling one would create its file.
                      UnreadableCase{"FifoInPlaceOfTheLock",
                                     inPlaceOfTheLock([](const fs::path& lock) { ::mkfifo(lock.c_str(), 0644); }),
                                     "cannot lock", false},
                      UnreadableCase{"LinkToTheStoreInPlaceOfTheLock", inPlaceOfTheLock([](const fs::path& lock) {
                                         fs::create_symlink("settings.txt", lock);
                                     }),
                                     "cannot lock", false},
                      UnreadableCase{"DanglingLinkInPlaceOfTheLock", inPlaceOfTheLock([](const fs::path& lock) {
                                         fs::create_symlink("made-by-the-lock", lock);
                                     }),
                                     "cannot lock", false},
                      // It reports 0 bytes and never ends; no lock can be made
                      // beside it.
                      UnreadableCase{"LinkToAFileThatNeverEnds",
                                     [](const fs::path& dir) {
                                         fs::create_symlink("/proc/self/pagemap", dir / "settings.txt");
                                         return dir / "settings.txt";
                                     },
                                     "cannot lock", false}),
    [](const auto& param) { return param.param.name; });

// Stores the player cannot use as they stand: each is left exactly as it is.
struct RefusedCase {
    std::string name;
    std::function<void(const fs::path& dir)> make;  // around a store file holding bytes
    SettingsStore::State state;
    std::string openLogHas;  // text the last line open logs holds
    std::string flushLogStarts;
    std::string bytes = "coins=5\n";
    Values loads = {};
    std::size_t openLines = 1;
    // Run in the child before it gives up root (limits, mounts); false: it could not.
    std::function<bool(const fs::path& file)> inChild = [](const fs::path&) { return true; };
    bool needsRoot = false;  // and keeps it: the mounted file answers its mounter
    fs::perms folder = fs::perms::all;
};

// A row whose store is, for the child, a kernel file bind-mounted over it (the test's own
// process still sees the store file), and that the store must keep as it is.
RefusedCase kernelFileOverTheStore(std::string name, const char* source, std::string openLogHas) {
    return {.name = std::move(name),
            .make = [](const fs::path&) {},
            .state = SettingsStore::State::Unreadable,
            .openLogHas = std::move(openLogHas),
            .flushLogStarts = "settings: flush refused (",
            .inChild =
                [source](const fs::path& file) {
                    return ::unshare(CLONE_NEWNS) == 0 &&
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           ::mount(source, file.c_str(), nullptr, MS_BIND, nullptr) == 0;
                },
            .needsRoot = true};
}

// What makes the copy of a damaged store fail; the store must then stay as it is.
struct CopyBreaker {
    std::function<void(const fs::path& dir)> make = [](const fs::path&) {};
    std::function<bool(const fs::path& file)> inChild = [](const fs::path&) { return true; };
    fs::perms folder = fs::perms::all;
    std::string why = "";  // what the log line says went wrong, where a row pins it
};

RefusedCase damagedAndNotCopied(std::string name, CopyBreaker breaker) {
    return {.name = std::move(name),
            .make = std::move(breaker.make),
            .state = SettingsStore::State::Unreadable,
            .openLogHas = breaker.why.empty() ? "settings: could not keep damaged " : " aside (" + breaker.why + ")",
            .flushLogStarts = "settings: flush refused (",
            .bytes = kDamaged,
            .loads = Values{{"coins", 5}},
            .openLines = 2,
            .inChild = std::move(breaker.inChild),
            .folder = breaker.folder};
}

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStoreTest, IsNeverReplaced) {
    const RefusedCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "bind mounts need root";
    writeBytes(file_, c.bytes);
    c.make(dir_);
    const auto before = filesIn(dir_);
    const auto mode = fs::symlink_status(file_).permissions();
    // A folder anyone may write, so only the store's own refusal keeps the file.
    fs::permissions(dir_, c.folder);
    // Root reads any file, so the store runs in a child that gives up root first.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!c.inChild(file_)) ::_exit(8);
        if (!c.needsRoot && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        SettingsStore store;
        if (store.open(file_) != c.state || store.values() != c.loads) ::_exit(4);
        auto lines = logs();
        if (lines.size() != c.openLines || !startsWith(lines.back(), "settings: ") ||
            lines.back().find(c.openLogHas) == std::string::npos)
            ::_exit(5);
        for (int i = 0; i < 2; ++i) {
            engine::trace().clear();
            store.setIntegerForKey("coins", 1);
            if (store.flush()) ::_exit(6);
            lines = logs();
            if (lines.size() != 1 || !startsWith(lines[0], c.flushLogStarts)) ::_exit(7);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "3: could not drop root; 4: not refused; 5: load log; 6, 7: a flush; 8: could not set up";
    fs::permissions(dir_, fs::perms::all);
    EXPECT_EQ(filesIn(dir_), before);
    EXPECT_EQ(fs::symlink_status(file_).permissions(), mode);
    if (fs::is_regular_file(fs::symlink_status(file_))) {
        fs::permissions(file_, fs::perms::owner_read);
        EXPECT_TRUE(readBytes(file_) == c.bytes) << "the file changed";
    }
}

const auto kNoWriteFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;

INSTANTIATE_TEST_SUITE_P(
    Store, RefusedStoreTest,
    ::testing::Values(
        RefusedCase{.name = "FileWithoutReadPermission",
                    .make = [](const fs::path& dir) { fs::permissions(dir / "settings.txt", fs::perms::none); },
                    .state = SettingsStore::State::Unreadable,
                    .openLogHas = "settings: cannot read ",
                    .flushLogStarts = "settings: flush refused ("},
        // Without its lock a second process would lose flushes again.
        RefusedCase{.name = "LockWithoutPermission",
                    .make =
                        [](const fs::path& dir) {
                            writeBytes(dir / "settings.txt.lock", "");
                            fs::permissions(dir / "settings.txt.lock", fs::perms::none);
                        },
                    .state = SettingsStore::State::NoLock,
                    .openLogHas = "settings: cannot lock ",
                    .flushLogStarts = "settings: flush failed (lock "},
        RefusedCase{.name = "FolderWithoutWritePermission",
                    .make = [](const fs::path&) {},
                    .state = SettingsStore::State::NoLock,
                    .openLogHas = "settings: cannot lock ",
                    .flushLogStarts = "settings: flush failed (lock ",
                    .folder = kNoWriteFolder},
        RefusedCase{.name = "LinkToItself",
                    .make =
                        [](const fs::path& dir) {
                            fs::rename(dir / "settings.txt", dir / "kept.txt");
                            fs::create_symlink("settings.txt", dir / "settings.txt");
                        },
                    .state = SettingsStore::State::Unreadable,
                    .openLogHas = "settings: cannot read ",
                    .flushLogStarts = "settings: flush refused ("},
        // A damaged file is written back only once a whole copy of it is kept: here the disk has
        // room for a clean rewrite, not for the copy.
        damagedAndNotCopied("DamagedAndTheCopyDoesNotFit", {.inChild =
                                                                [](const fs::path&) {
                                                                    ::signal(SIGXFSZ, SIG_IGN);
                                                                    const rlimit small{100, 100};
                                                                    return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
                                                                }}),
        damagedAndNotCopied("DamagedAndEveryCopyNameTaken",
                            {.make =
                                 [](const fs::path& dir) {
                                     for (int n = 1; n <= 10000; ++n)
                                         writeBytes(dir / ("settings.txt.damaged-" + std::to_string(n)), "");
                                 },
                             .why = "too many copies kept aside"}),
        // A folder that can be written but not read cannot be synced: the copy fails, and is
        // taken away again, or each start would add one it cannot recognise.
        damagedAndNotCopied("DamagedInAFolderThatCannotBeRead",
                            {.folder = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                       fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec}),
        // A read error leaves keys unread: defaults written for them would replace the player's.
        kernelFileOverTheStore("ReadErrorPartWay", "/proc/self/mem", "settings: read error in "),
        // It reports 0 bytes and never ends: reading stops at the size a store may have.
        kernelFileOverTheStore("FileThatNeverEnds", "/proc/self/pagemap", " holds more than 1048576 bytes")),
    [](const auto& param) { return param.param.name; });

// --- a store reached through symlinks -------------------------------------------------

struct LinkCase {
    std::string name;
    std::string link;    // what the store path's link holds, relative to the test folder's "a"; empty: target, absolute
    std::string middle;  // what a second link, "a/middle", holds; empty: none
    std::string target;  // the file the store is, relative to the test folder
    bool targetThere;    // false: a dangling link
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkedStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedStoreTest, FlushReplacesTheFileTheLinkNamesAndTheLinkStays) {
    const LinkCase& c = GetParam();
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    const fs::path target = dir_ / c.target;
    if (c.targetThere) writeBytes(target, "coins=5\n");
    if (!c.middle.empty()) fs::create_symlink(c.middle, dir_ / "a" / "middle");
    const fs::path link = dir_ / "a" / "settings.txt";
    fs::create_symlink(c.link.empty() ? target : fs::path(c.link), link);

    SettingsStore store;
    ASSERT_EQ(store.open(link), SettingsStore::State::Loaded);
    EXPECT_TRUE(logs().empty());
    const Values before = c.targetThere ? Values{{"coins", 5}} : Values{};
    EXPECT_EQ(store.values(), before);
    store.setIntegerForKey("gems", 1);
    ASSERT_TRUE(store.flush());

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(target), c.targetThere ? "coins=5\ngems=1\n" : "gems=1\n");
    EXPECT_TRUE(fs::exists(target.string() + ".lock")) << "the lock goes with the file";
    // A second process reaching the file by its own name is refused.
    EXPECT_EQ(inChild([&] { return SettingsStore().open(target) == SettingsStore::State::InUse ? 0 : 1; }), 0);
}

INSTANTIATE_TEST_SUITE_P(Store, LinkedStoreTest,
                         ::testing::Values(LinkCase{"Relative", "../b/store.txt", "", "b/store.txt", true},
                                           LinkCase{"Absolute", "", "", "b/store.txt", true},
                                           LinkCase{"Chain", "middle", "../b/store.txt", "b/store.txt", true},
                                           LinkCase{"Dangling", "../b/new.txt", "", "b/new.txt", false}),
                         [](const auto& param) { return param.param.name; });

// A store that grows past the size a start reads would be set aside at the next start; one of
// just that size is a store like any other.
TEST_F(SettingsStoreTest, FlushNeverWritesAFileTheNextStartRefuses) {
    // Lines of 4000-byte keys and "=1", the last one cut to make the file exactly the bound.
    SettingsStore store;
    store.open(file_);
    std::size_t size = 0;
    for (int i = 0; size < SettingsStore::kMaxFileBytes; ++i) {
        std::string key = std::to_string(i);
        key.resize(std::min<std::size_t>(4000, SettingsStore::kMaxFileBytes - size - 3), 'k');
        store.setIntegerForKey(key, 1);
        size += key.size() + 3;
    }
    ASSERT_EQ(size, SettingsStore::kMaxFileBytes);
    ASSERT_TRUE(store.flush());
    const std::string bytes = readBytes(file_);
    ASSERT_EQ(bytes.size(), SettingsStore::kMaxFileBytes);

    engine::trace().clear();
    SettingsStore full;
    ASSERT_EQ(full.open(file_), SettingsStore::State::Loaded);
    EXPECT_EQ(full.values(), store.values());
    EXPECT_TRUE(logs().empty());

    // One byte more: a value of two digits.
    full.setIntegerForKey(std::string(1, '0') + std::string(3999, 'k'), 10);
    EXPECT_FALSE(full.flush());
    const auto lines = logs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "settings: flush failed (" + file_.string() + " would be 1048577 bytes, more than a store may hold)");
    EXPECT_TRUE(readBytes(file_) == bytes) << "the file changed";
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"settings.txt"});

    engine::trace().clear();
    SettingsStore again;
    again.open(file_);
    EXPECT_EQ(again.values(), store.values());
    EXPECT_TRUE(logs().empty());
}

TEST_F(SettingsStoreTest, FlushWithoutOpenFails) {
    SettingsStore store;
    store.setIntegerForKey("coins", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(logs(), std::vector<std::string>{"settings: flush failed (no file opened)"});
}

// Each setup breaks the next flush; undo makes flushing possible again.
struct BrokenFlushCase {
    std::string name;
    std::function<void(const fs::path& file)> breakIt;
    std::function<void(const fs::path& file)> undo;
};

void PrintTo(const BrokenFlushCase& c, std::ostream* os) { *os << c.name; }

class BrokenFlushTest : public SettingsStoreTest, public ::testing::WithParamInterface<BrokenFlushCase> {};

TEST_P(BrokenFlushTest, ReturnsFalseAndKeepsTheOldFile) {
    const BrokenFlushCase& c = GetParam();
    SettingsStore store;
    store.open(file_);
    store.setIntegerForKey("coins", 5);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("coins", 6);
    store.setIntegerForKey("gems", 100000);
    store.setIntegerForKey("level.1.found", 12);

    engine::trace().clear();
    c.breakIt(file_);
    const bool flushed = store.flush();
    c.undo(file_);

    EXPECT_FALSE(flushed);
    const auto lines = logs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(startsWith(lines[0], "settings: flush failed (")) << lines[0];
    EXPECT_EQ(readBytes(file_), "coins=5\n");
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"settings.txt"});
    const SettingsStore::Unsaved unsaved = store.unsaved();
    EXPECT_EQ(unsaved.writes, 1u);
    EXPECT_EQ("settings: flush failed (" + unsaved.firstReason + ")", lines[0]);

    EXPECT_TRUE(store.flush());
    EXPECT_EQ(readBytes(file_), "coins=6\ngems=100000\nlevel.1.found=12\n");
    EXPECT_EQ(store.unsaved().writes, 0u) << "a flush that succeeds saves all before it";
}

rlimit g_savedFileLimit{};
rlimit g_savedDescriptorLimit{};

// Lowers a limit of this process, keeping the old one to put back.
void lowerLimit(__rlimit_resource_t resource, rlimit& saved, rlim_t to) {
    ::getrlimit(resource, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = to;
    ::setrlimit(resource, &lowered);
}

INSTANTIATE_TEST_SUITE_P(
    Store, BrokenFlushTest,
    ::testing::Values(BrokenFlushCase{"NoDescriptorForTheTempFile",
                                      [](const fs::path&) { lowerLimit(RLIMIT_NOFILE, g_savedDescriptorLimit, 0); },
                                      [](const fs::path&) { ::setrlimit(RLIMIT_NOFILE, &g_savedDescriptorLimit); }},
                      // A real short write as root: the kernel stops the file at the size limit.
                      BrokenFlushCase{"WriteErrorMidFile",
                                      [](const fs::path&) {
                                          ::signal(SIGXFSZ, SIG_IGN);
                                          lowerLimit(RLIMIT_FSIZE, g_savedFileLimit, 8);
                                      },
                                      [](const fs::path&) {
                                          ::setrlimit(RLIMIT_FSIZE, &g_savedFileLimit);
                                          ::signal(SIGXFSZ, SIG_DFL);
                                      }}),
    [](const auto& param) { return param.param.name; });

// No lock can be made in a missing folder, so the store is never written there, even once
// the folder appears and another process saves into it.
TEST_F(SettingsStoreTest, StoreInMissingFolderIsNeverWritten) {
    const fs::path folder = dir_ / "missing";
    SettingsStore store;
    EXPECT_EQ(store.open(folder / "settings.txt"), SettingsStore::State::NoLock);
    const std::string lockFile = (folder / "settings.txt.lock").string();
    EXPECT_EQ(logs(), std::vector<std::string>{"settings: cannot lock " + lockFile +
                                               " (No such file or directory); running on defaults, nothing will "
                                               "be saved"});
    EXPECT_EQ(store.lockError(), "No such file or directory");
    store.setIntegerForKey("coins", 1);
    engine::trace().clear();
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(logs(),
              std::vector<std::string>{"settings: flush failed (lock " + lockFile + ": No such file or directory)"});
    EXPECT_TRUE(filesIn(dir_).empty());

    fs::create_directory(folder);
    writeBytes(folder / "settings.txt", "coins=7\n");
    engine::trace().clear();
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(logs().size(), 1u);
    EXPECT_EQ(readBytes(folder / "settings.txt"), "coins=7\n") << "the newer save stays";
    EXPECT_EQ(everythingIn(folder), std::vector<std::string>{"settings.txt"});
}

// --- crash safety ---------------------------------------------------------------------

constexpr int kCrashKeys = 12;

std::string crashKey(int j) { return "level." + std::to_string(j) + ".found_objects"; }

// Values change length with the iteration, so a torn write would show as a bad line.
int crashValue(int iteration, int j) {
    int v = iteration * (j * 997 + 1);
    return j % 2 ? -v : v;
}

[[noreturn]] void runCrashChild(const fs::path& file, int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::trace().setKeepLines(false);
    SettingsStore store;
    store.open(file);
    int i = store.getIntegerForKey("counter");
    for (;;) {
        ++i;
        store.setIntegerForKey("counter", i);
        for (int j = 0; j < kCrashKeys; ++j) store.setIntegerForKey(crashKey(j), crashValue(i, j));
        if (!store.flush()) ::_exit(3);
        char msg[48];
        int len = std::snprintf(msg, sizeof msg, "iteration %d done\n", i);
        if (::write(reportFd, msg, static_cast<std::size_t>(len)) != len) ::_exit(4);
    }
}

// Reads whole report lines; returns false at end of stream.
class Reports {
public:
    explicit Reports(int fd) : fd_(fd) {}
    bool next(int& iteration) {
        for (;;) {
            auto nl = buf_.find('\n');
            if (nl != std::string::npos) {
                int value = 0;
                bool ok = std::sscanf(buf_.c_str(), "iteration %d done", &value) == 1;
                buf_.erase(0, nl + 1);
                if (!ok) ADD_FAILURE() << "bad report";
                iteration = value;
                return true;
            }
            char chunk[256];
            ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    std::string buf_;
};

TEST_F(SettingsStoreTest, KilledMidFlushLeavesTheLastFlushWhole) {
    constexpr unsigned kSeed = 20240611;
    constexpr int kKills = 300;
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> reportsBeforeKill(0, 3);
    std::uniform_int_distribution<long> spin(0, 3'000'000);
    SCOPED_TRACE("seed " + std::to_string(kSeed));

    int onDisk = 0;  // counter the last check found on disk
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runCrashChild(file_, fds[1]);
        }
        ::close(fds[1]);

        Reports reports(fds[0]);
        int lastDone = onDisk;
        const int wanted = reportsBeforeKill(rng);
        for (int got = 0; got < wanted && reports.next(lastDone); ++got) {
        }
        volatile long sink = 0;
        for (long n = spin(rng); n > 0; --n) sink = n;
        (void)sink;
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child stopped by itself, exit code " << WEXITSTATUS(status);
        // Reports already in the pipe are flushes that returned before the kill.
        for (int done = 0; reports.next(done);) lastDone = done;
        ::close(fds[0]);

        engine::trace().clear();
        SettingsStore store;
        ASSERT_EQ(store.open(file_), SettingsStore::State::Loaded) << "a killed process lets its lock go";
        ASSERT_EQ(logs(), std::vector<std::string>{}) << "load after a kill must be clean";
        const int counter = store.getIntegerForKey("counter");
        // The last returned flush is there; at most the one in flight went further.
        ASSERT_GE(counter, lastDone);
        ASSERT_LE(counter, lastDone + 1);
        Values expected;
        if (counter > 0) {
            expected["counter"] = counter;
            for (int j = 0; j < kCrashKeys; ++j) expected[crashKey(j)] = crashValue(counter, j);
        }
        ASSERT_EQ(store.values(), expected) << "values from different flushes";
        onDisk = counter;
    }
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"settings.txt"});
}

}  // namespace
