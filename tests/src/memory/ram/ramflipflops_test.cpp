// Memories the late RAM inference builds of flip-flops: what it leaves
// converts to bit level, as every other inferred register does.
#ifdef EXAMPLES_DIR

#include "bustobit/vykbustobit.h"
#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "support/vykexpectflowfixture.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(RamLateFlipFlops, ConvertToBitLevel) {
    const std::string path = (fs::path(TESTS_DIR) / "src" / "memory" / "fixtures" / "ram_flip_flops_late.vnl").string();
    ScopedParam asyncToSync("async_to_sync", 0);
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadFixtureGraph(path);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_BasicFlow().Run(graph.get());
    Vyk_Graph bits;
    Vyk_PropertyHelper::CopyProperties(&bits, graph.get());
    bool converted = true;
    try {
        Vyk_BusToBitConverter(graph.get(), &bits).Convert();
    } catch (const Vyk_SessionEnd&) {
        converted = false;
    }
    EXPECT_TRUE(converted) << Vyk_IndentedLines(sink.TextsAt(Port::MsgLevel::Error));
}

// With the simplification's write rule off (simplif_ram=0) the RAM
// analysis alone takes the writes that never write off their memories
// before it counts ports: each memory keeps its two write ports, one on each
// clock, and becomes a true dual-port RAM. (The flow runs here without the
// step checks: a write the analysis takes off waits for the next cleaning.)
TEST(RamNeverWritingWrites, TheAnalysisTakesThemOffWithTheSimplificationRuleOff) {
    const std::string path =
        (fs::path(TESTS_DIR) / "src" / "memory" / "ram" / "fixtures" / "never_writing_lane_enables.vnl").string();
    ScopedParam ruleOff("simplif_ram", 0);
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadFixtureGraph(path);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_BasicFlow().Run(graph.get());
    EXPECT_TRUE(sink.TextsAt(Port::MsgLevel::Error).empty()) << Vyk_IndentedLines(sink.TextsAt(Port::MsgLevel::Error));
    std::string all;
    for (const Port::MsgRecord& record : sink.records()) all += record.text;
    for (const char* memory : {"bit", "zeros"}) {
        const std::string found =
            std::string("Found 4x8-bit true dual-port RAM <Mram_") + memory + "> for signal <" + memory + ">.";
        EXPECT_NE(std::string::npos, all.find(found)) << found << "\n" << all;
    }
}

}  // namespace

#endif
