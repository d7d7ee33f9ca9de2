/*
 * Checks the file layer that debug dumps go through. A name given to open is turned into a plain
 * file name and placed in the dump directory that a ScopedDumpDirectory sets, so the tests that
 * open files install such a scope first. Results are judged from outside, by listing a temporary
 * directory and reading files back with standard streams. A second scope holds the files that
 * dumps must leave alone, matched by identity instead of by name.
 */
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A set drops the order in which the directory lists its names, so a comparison checks exactly
// which files exist.
std::set<std::string> Entries(const Vyk_ScopedTempDir& dir) {
    const std::vector<std::string> names = dir.Names();
    return std::set<std::string>(names.begin(), names.end());
}

// Yields an empty string for a file that cannot be opened as well as for an empty one.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(PortFile, SanitizeNameCases) {
    // Separators and characters such as '<', ':' and '~' each become one underscore, so "blk<3>:q
    // ~x" gives "blk_3__q__x". A leading dot gets an underscore in front and an empty name becomes
    // "_", so neither ".." nor "" survives as a file name.
    const std::pair<const char*, const char*> cases[] = {
        {"top_basicinf_state.dbg", "top_basicinf_state.dbg"},
        {"../x", "_.._x"},
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {"..", "_.."},
        {".hidden", "_.hidden"},
        {"", "_"},
        {"/etc/passwd", "_etc_passwd"},
        {"blk<3>:q ~x", "blk_3__q__x"},
        {"mux-1.txt", "mux-1.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(Port::File::SanitizeName(c.first), c.second) << c.first;

    // The two names have 309 and 310 characters and differ only in their count of 'a'. Keeping
    // just the head and the nine-character ending would make them equal, and two dumps would then
    // share one file.
    const std::string longName = std::string(300, 'a') + "_step.dbg";
    const std::string shortened = Port::File::SanitizeName(longName);
    EXPECT_LE(shortened.size(), 200u);
    EXPECT_EQ(shortened.substr(shortened.size() - 9), "_step.dbg");
    EXPECT_NE(shortened, Port::File::SanitizeName(std::string(301, 'a') + "_step.dbg"));
}

TEST(PortFile, HostileNamesLandInsideTheDumpDirectory) {
    Vyk_ScopedTempDir dir("vyk_file_test_");
    ASSERT_FALSE(dir.Path().empty());
    Port::ScopedDumpDirectory scope(dir.Path());
    const char* names[] = {"../escape", "a/b", "..", "", "/tmp/abs", "."};
    for (const char* name : names) {
        Port::File f;
        ASSERT_TRUE(f.open(name, Port::File::Write)) << name;
        // The slash is part of the comparison, since a sibling directory whose name starts with
        // the same text would otherwise pass.
        EXPECT_EQ(f.path().substr(0, dir.Path().size() + 1), dir.Path() + "/") << name;
        EXPECT_TRUE(f.write("x"));
    }
    // Six names give six separate files, and nothing else appears in the directory.
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"_.._escape", "a_b", "_..", "_", "_tmp_abs", "_."}));
}

TEST(PortFile, WriteAppendReadRoundTrip) {
    Vyk_ScopedTempDir dir("vyk_file_test_");
    // The directory is given with a trailing slash here, and DumpPath must not double it.
    Port::ScopedDumpDirectory scope(dir.Path() + "/");
    EXPECT_EQ(Port::File::DumpPath("n.txt"), dir.Path() + "/n.txt");
    {
        Port::File f;
        ASSERT_TRUE(f.open("dbg_top.txt", Port::File::Write));
        EXPECT_TRUE(f.isOpen());
        f.printf("%s_%d\n", "node", 1);
        f.write("node_2\n");
    }  // destructor closes and flushes
    {
        Port::File f;
        ASSERT_TRUE(f.open("dbg_top.txt", Port::File::Append));
        f.write(std::string("node_3\n"));
        f.close();
        EXPECT_FALSE(f.isOpen());
        EXPECT_FALSE(f.write("after close"));
    }
    EXPECT_EQ(ReadAll(dir.Path() + "/dbg_top.txt"), "node_1\nnode_2\nnode_3\n");

    Port::File r;
    ASSERT_TRUE(r.open("dbg_top.txt", Port::File::Read));
    std::string line;
    std::vector<std::string> lines;
    while (r.readLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"node_1", "node_2", "node_3"}));

    // Opening for Write empties an existing file even when nothing is written afterwards.
    Port::File truncating;
    ASSERT_TRUE(truncating.open("dbg_top.txt", Port::File::Write));
    truncating.close();
    EXPECT_EQ(ReadAll(dir.Path() + "/dbg_top.txt"), "");
}

TEST(PortFile, OpenFailuresAreReported) {
    Port::File f;
    {
        Port::ScopedDumpDirectory scope("/nonexistent_vyk_dir/sub");
        EXPECT_FALSE(f.open("x.txt", Port::File::Write));
        EXPECT_FALSE(f.isOpen());
    }
    Vyk_ScopedTempDir dir("vyk_file_test_");
    Port::ScopedDumpDirectory scope(dir.Path());
    EXPECT_FALSE(f.open("missing.txt", Port::File::Read));
    // An unknown mode must be refused before a file is created, which the empty directory below
    // confirms.
    EXPECT_FALSE(f.open("x.txt", static_cast<Port::File::Mode>(7)));
    EXPECT_FALSE(f.printf("%d", 1));
    EXPECT_TRUE(Entries(dir).empty());
}

// A dump never replaces a kept file (one the run reads), by whatever name
// reaches it: neither writing nor appending opens it, a warning names it,
// and reading it, or writing another file, goes on as before.
TEST(PortFile, KeptFilesAreNeverWrittenByADump) {
    Vyk_ScopedTempDir dir("vyk_file_test_");
    Port::ScopedDumpDirectory scope(dir.Path());
    std::ofstream(dir.File("input.txt")) << "design\n";
    // A hard link is a second name for the same device and inode, so comparing paths would miss
    // it.
    ASSERT_EQ(link(dir.File("input.txt").c_str(), dir.File("hard.txt").c_str()), 0);
    struct stat info;
    ASSERT_EQ(stat(dir.File("input.txt").c_str(), &info), 0);
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    {
        Port::KeptFromDumps kept({{info.st_dev, info.st_ino, "the input netlist 'input.txt'"}});
        for (const char* name : {"input.txt", "hard.txt"})
            for (const Port::File::Mode mode : {Port::File::Write, Port::File::Append}) {
                Port::File f;
                EXPECT_FALSE(f.open(name, mode)) << name << " " << mode;
            }
        // Write truncates on opening, so intact contents show that the refusal came before the
        // file was opened.
        EXPECT_EQ(ReadAll(dir.File("input.txt")), "design\n");
        // Two names times two modes make four warnings; index 1 is "input.txt" opened for Append.
        ASSERT_EQ(messages.TextsAt(Port::MsgLevel::Warning).size(), 4u);
        EXPECT_EQ(
            messages.TextsAt(Port::MsgLevel::Warning)[1],
            "The debug dump '" + dir.File("input.txt") + "' was not written: it is the input netlist 'input.txt'.\n");
        Port::File reading;
        EXPECT_TRUE(reading.open("input.txt", Port::File::Read));
        Port::File other;
        EXPECT_TRUE(other.open("other.txt", Port::File::Write));
    }
    // Out of the scope, the file is a file like any other.
    Port::File f;
    // Append is used because it leaves the contents in place.
    EXPECT_TRUE(f.open("input.txt", Port::File::Append));
    EXPECT_TRUE(Port::File::GetKeptFiles().empty());
}

TEST(PortFile, DirNameCases) {
    // Both separators count, runs of them collapse and a trailing one is ignored, so "a/b/" gives
    // "a". The root stays "/", and a name without a directory gives ".".
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c.ngc", "a/b"}, {"c.ngc", "."},          {"", "."},    {"/c.ngc", "/"}, {"a//b", "a"}, {"a/b/", "a"},
        {"/", "/"},           {"d\\e\\f.ngc", "d\\e"}, {"./x", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(FileGetDirName(c.first), c.second) << c.first;
}
