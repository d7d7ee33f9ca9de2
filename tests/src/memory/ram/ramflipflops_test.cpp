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

}  // namespace

#endif
