// The debug dumps of RAM inference are named after the memory, a design
// name: whatever it holds, the file lands in the dump directory.
#include "memory/ram/vykramutil.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs one RAM check on a memory whose name holds a path step, then looks at which files appeared.
// The dump directory is nested in a parent that the test empties first, so a file that escaped
// through "../" would show up there.
TEST(RamDumpsTest, ADumpNamedAfterAMemoryStaysInTheDumpDirectory) {
    const fs::path dir = fs::path(testing::TempDir()) / "ramdumps" / "inner";
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir);
    Port::ScopedDumpDirectory dumps(dir.string());
    ScopedParam debug("debug_ram", 1);
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(
        "top block m\n  port in clk : bit\n  port in we : bit\n  port in a : unsigned(3 downto 0)\n"
        "  port in d : array(7 downto 0)\n  port out q : array(7 downto 0)\n"
        "  signal \"../up\" : array(0 to 15) of array(7 downto 0) {FULL_RANGE=\"[0:15][7:0]\"}\n"
        "  op one Const[\"1\"] -> one\n"
        "  op w ClockedMemoryWrite (address=a, enable=we, data=d, clock=clk) -> \"../up\"\n"
        "  op r MemoryRead (memory=\"../up\", address=a, enable=one) -> q\nend\n");
    ASSERT_TRUE(graph);
    Vyk_Edge* memory = graph->GetTopNode()->GetEdgeByName("../up");
    ASSERT_TRUE(memory);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_RAMUtil util;
    util.CheckIsOk(memory->GetDstPort(0)->GetNode(), false);
    // The slash becomes an underscore while the dots stay, which leaves one plain file name.
    EXPECT_TRUE(fs::exists(dir / "RAM_.._up_0.dbg"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "up_0.dbg"));
    // The one entry allowed in the parent is the directory "inner" itself, so a file that escaped
    // under another name is caught too.
    EXPECT_EQ(1, static_cast<int>(std::distance(fs::directory_iterator(dir.parent_path()), fs::directory_iterator())));
}

}  // namespace
