/*
 * Feeds small text tables to the asset catalog and compares the sizes it then reports and the log
 * lines it writes. Every table goes through a real file, so reading in pieces is covered as well
 * as parsing. The catalog and the trace are shared by the whole process, so tests clear them
 * wherever earlier content would disturb the result. Failed reads are checked for their error
 * code, their message and for leaving known sizes alone.
 */
#include "engine/assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/trace.h"

namespace fs = std::filesystem;
using engine::Size;

namespace {

// What a table should give for a name; nullopt: no size at all.
using Expected = std::vector<std::pair<std::string, std::optional<Size>>>;

// Catalog and trace are emptied before and after each test, since both outlive the fixture object.
class SizeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalog.clear();
        engine::trace().clear();
        // Rejected lines are expected here by the dozen; they are read back from the trace, so
        // stderr can stay quiet.
        engine::setLogToStderr(false);
        fs::create_directories(dir);
    }
    void TearDown() override {
        catalog.clear();
        engine::trace().clear();
        engine::setLogToStderr(true);
        fs::remove_all(dir);
    }

    // True when the table loads.
    bool load(const std::string& table) {
        // Every load overwrites the same file. Binary mode keeps the CR and LF bytes as the test
        // wrote them.
        const fs::path file = dir / "table.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << table;
        // An error code converts to true when it holds an error, hence the negation.
        return !catalog.loadSizeTable(file);
    }
    void expect_sizes(const Expected& expected) const {
        // sizeOf gives an optional, so an expected nullopt checks that the name is unknown, not
        // that its size is zero.
        for (const auto& [name, size] : expected) EXPECT_EQ(catalog.sizeOf(name), size) << name;
    }
    // The trace's log lines since the test began, without their frame numbers.
    static std::vector<std::string> logged() {
        std::vector<std::string> lines;
        for (const std::string& line : engine::trace().lines())
            if (const auto at = line.find(" log "); at != std::string::npos) lines.push_back(line.substr(at + 5));
        return lines;
    }
    // Builds the full expected log in order, so a missing, extra or misnumbered rejection fails
    // the comparison.
    static std::vector<std::string> rejected(const std::vector<int>& numbers) {
        std::vector<std::string> lines;
        for (const int n : numbers) lines.push_back("picture sizes: line " + std::to_string(n) + " rejected");
        return lines;
    }

    engine::AssetCatalog& catalog = engine::AssetCatalog::instance();
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("dravolin-sizes-" + std::to_string(::getpid()));
};

// Names absent from sizes are not checked, but rejected has to list every refused line.
struct TableCase {
    const char* name;
    std::string table;
    Expected sizes;
    std::vector<int> rejected;  // line numbers, as the log gives them
};

// A line needs a name and two non-negative numbers; further words are ignored, and blank or
// note-only lines are skipped without a log line. A # cuts the line even inside a word, so "b#3 4"
// leaves just a name and is rejected. As a lone CR is mere white space, "c 5 6\rd 7 8\r" is one
// line that sizes c and never defines d.
TEST_F(SizeTableTest, LinesGiveANameAndTwoSizesOrAreRejected) {
    const Size a{1, 2};
    const TableCase cases[] = {
        {"no newline at the end", "a 1 2\nb 3 4", {{"a", a}, {"b", Size{3, 4}}}, {}},
        {"a bad last line without its newline", "a 1 2\nb 3", {{"a", a}, {"b", {}}}, {2}},
        {"notes and blank lines",
         "# note 9 9\n\na 1 2 # b 3 4\n  c\t5\t6  \n#d 7 8\n\n",
         {{"a", a}, {"b", {}}, {"c", Size{5, 6}}, {"d", {}}},
         {}},
        {"a note cuts a word", "a 1 2#x\nb#3 4\nc 5#6\n", {{"a", a}, {"b", {}}, {"c", {}}}, {2, 3}},
        // A CR before the newline is white space; a lone CR does not end a line.
        {"CR line ends",
         "a 1 2\r\nb 3\r\n\r\nc 5 6\rd 7 8\r",
         {{"a", a}, {"b", {}}, {"c", Size{5, 6}}, {"d", {}}},
         {2}},
        {"sizes that are not sizes",
         "a -1 2\nb 1 -0.5\nc x y\nd 5\n",
         {{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}},
         {1, 2, 3, 4}},
        {"words after the size", "a 1 2 -3 x\nb 1.5e1 2e0 # 9\n", {{"a", a}, {"b", Size{15, 2}}}, {}},
        {"white space of every kind", "\t\v\f a \t\v\f 7 \r\r 8 \f\n", {{"a", Size{7, 8}}}, {}},
        {"a later line wins", "a 3 4\na 1 2\n", {{"a", a}}, {}},
        {"notes longer than any read",
         "a 1 2 #" + std::string(300000, 'n') + "\nb 3 4 #" + std::string(300000, '#') + "\nc 5 #" +
             std::string(300000, ' ') + "6\n",
         {{"a", a}, {"b", Size{3, 4}}, {"c", {}}},
         {3}},
        {"white space longer than any read",
         std::string(300000, ' ') + "a" + std::string(300000, '\t') + "1 " + std::string(300000, '\r') + "2\nb 3" +
             std::string(300000, ' '),
         {{"a", a}, {"b", {}}},
         {2}},
        {"a long name", std::string(100000, 'n') + " 1 2\n", {{std::string(100000, 'n'), a}}, {}},
        {"nothing", "", {{"a", {}}}, {}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows reuse names such as a and b, and loading adds to what is there, so leftovers could
        // hide a failure.
        catalog.clear();
        engine::trace().clear();
        EXPECT_TRUE(load(c.table));
        expect_sizes(c.sizes);
        EXPECT_EQ(logged(), rejected(c.rejected));
    }
}

// Wherever one read of the table ends, in a note, a word or the white space between.
TEST_F(SizeTableTest, LinesCutBetweenTwoReadsReadAsWhole) {
    const std::string lines = " pic\t12 34 # n\r\nbad 5\nlast 7 8";
    // Trying each power of two from 4096 to 65536 puts the cut at the end of a first read of any
    // of these sizes, without tying the test to one of them.
    for (std::size_t read = 4096; read <= 65536; read *= 2) {
        // The cut runs up to the full length, where the lines end exactly with the read and only
        // the end of the file follows.
        for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
            SCOPED_TRACE("cut " + std::to_string(cut) + " bytes after a read of " + std::to_string(read));
            catalog.clear();
            engine::trace().clear();
            // A note line up to where the lines are to be cut.
            std::string table(read - cut, 'x');
            // The filler is read - cut bytes long, so the first cut bytes of the lines still fall
            // inside the read. With 4096 and 5 it takes 4091 bytes, and the read ends right after
            // " pic\t".
            table.front() = '#';
            table.back() = '\n';
            EXPECT_TRUE(load(table + lines));
            expect_sizes({{"pic", Size{12, 34}}, {"bad", {}}, {"last", Size{7, 8}}});
            EXPECT_EQ(logged(), rejected({3}));
        }
    }
}

// b appears in both tables and takes the later size, while a, missing from the second, keeps its
// own.
TEST_F(SizeTableTest, LaterTableGivesItsNamesTheirSizesAndKeepsTheOthers) {
    ASSERT_TRUE(load("a 1 2\nb 3 4\n"));
    ASSERT_TRUE(load("b 5 6\nc 7 8\n"));
    expect_sizes({{"a", Size{1, 2}}, {"b", Size{5, 6}}, {"c", Size{7, 8}}});
}

// error is compared with the returned code, and why is the system's text for it as it appears in
// the log.
struct Refused {
    const char* name;
    fs::path table;
    std::errc error;
    std::string why;
};

// The rows cover both ways to fail, at opening and at the first read. On Linux a folder can be
// opened for reading but not read, and reading /proc/self/mem from offset 0 hits an unmapped
// address.
TEST_F(SizeTableTest, TableThatCannotBeReadIsRefusedAndSaysWhy) {
    const Refused cases[] = {
        {"missing", dir / "none.txt", std::errc::no_such_file_or_directory, "No such file or directory"},
        // These two open, then fail their first read.
        {"a folder", dir, std::errc::is_a_directory, "Is a directory"},
        {"memory that is not there", "/proc/self/mem", std::errc::io_error, "Input/output error"},
    };
    // This table gives the catalog something to lose; its size must survive each refused load.
    ASSERT_TRUE(load("a 1 2\n"));
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the line from the previous row would still be in the trace and break
        // the one-line comparison.
        engine::trace().clear();
        EXPECT_EQ(catalog.loadSizeTable(c.table), c.error);
        EXPECT_EQ(logged(),
                  std::vector<std::string>{"picture sizes: cannot read " + c.table.string() + " (" + c.why + ")"});
        expect_sizes({{"a", Size{1, 2}}});
    }
}

}  // namespace
