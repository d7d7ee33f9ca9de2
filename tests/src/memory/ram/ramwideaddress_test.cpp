// A memory behind an address far wider than its words need: the analysis
// and the build cost follow the memory's own words, never the 2^w words the
// address could spell, and the RAM or registers built compute what the
// memory computed, up to addresses of 64 bits.
#include "ramtestmemory.h"

#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykstepchecks.h"
#include "support/vykworktally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const int kWidths[] = {24, 28, 31, 64};

// Sixteen words of 8 bits, declared with neither FULL_RANGE nor ORIG_DEPTH
// (nothing but the type tells the depth), written and read through 4-bit
// addresses widened to the given width.
std::string WideMemory(int width, const std::string& properties) {
    const std::string type = "unsigned(" + std::to_string(width - 1) + " downto 0)";
    return "top block wide\n"
           "  port in clk : bit\n  port in we : bit\n"
           "  port in wa : unsigned(3 downto 0)\n  port in ra : unsigned(3 downto 0)\n"
           "  port in din : array(7 downto 0)\n  port out dout : array(7 downto 0)\n"
           "  signal mem : array(0 to 15) of array(7 downto 0)" +
           properties +
           "\n"
           "  op one Const[\"1\"] -> one\n"
           "  op cw Conv_Buffer[type=" +
           type +
           "] (wa) -> waw\n"
           "  op cr Conv_Buffer[type=" +
           type +
           "] (ra) -> raw\n"
           "  op wr ClockedMemoryWrite (address=waw, enable=we, data=din, clock=clk) -> mem\n"
           "  op rd MemoryRead (memory=mem, address=raw, enable=one) -> dout\n"
           "end\n";
}

TEST(RamWideAddress, TheAnalysisHoldsTheMemorysOwnWords) {
    for (const int width : kWidths) {
        for (const bool registerMode : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + (registerMode ? " bits, register mode" : " bits, macro mode"));
            RamTestMemory m(WideMemory(width, ""), false);
            Port::CapturingSink messages;
            Port::ScopedMsgSink sink(messages);
            m.util.CheckIsOk(m.Node("wr"), registerMode);
            EXPECT_EQ(16u, m.util.GetInitWords().size());
            EXPECT_EQ(width, m.util.GetAddressWidth());
        }
    }
}

struct FlowRun {
    std::string reported;
    uint64_t steps = 0;
};

FlowRun RunFlow(const std::string& text, Vyk_Graph& graph) {
    FlowRun run;
    Port::CapturingSink messages;
    {
        Port::ScopedMsgSink sink(messages);
        Vyk_WorkTally tally;
        tally.Watch(graph);
        std::string report;
        Vyk_RunFlowCheckingSteps(graph, report);
        run.steps = tally.Steps();
        EXPECT_EQ("", report) << text;
    }
    for (const Port::MsgRecord& record : messages.records()) run.reported += record.text;
    return run;
}

// The flow on the wide memory does about the work it does on the same
// memory behind its own 4-bit addresses; a RAM, or registers when the user asks
// for them, computes what the memory did.
TEST(RamWideAddress, TheFlowBuildsTheMemoryAtTheCostOfItsWords) {
    const struct {
        const char* properties;
        const char* built;
    } shapes[] = {
        {"", "Found 16x8-bit dual-port RAM <Mram_mem> for signal <mem>."},
        {" {ram_extract=\"no\"}", "Found 8-bit register for signal <mem"},
    };
    for (const auto& shape : shapes) {
        const std::string narrow = WideMemory(5, shape.properties);
        std::unique_ptr<Vyk_Graph> baseline = Vyk_ReadTestNetlist(narrow);
        ASSERT_TRUE(baseline);
        const uint64_t base = RunFlow(narrow, *baseline).steps;
        for (const int width : kWidths) {
            SCOPED_TRACE(std::to_string(width) + " bits" + shape.properties);
            const std::string text = WideMemory(width, shape.properties);
            std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
            ASSERT_TRUE(graph);
            const FlowRun run = RunFlow(text, *graph);
            EXPECT_NE(std::string::npos, run.reported.find(shape.built)) << run.reported;
            EXPECT_LE(run.steps, 4 * base) << "the narrow memory took " << base << " steps";
            Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
            options.requireNoNotes = true;
            Vyk_ExpectRewriteHolds(
                "wide address " + std::to_string(width), [&text]() { return Vyk_ReadTestNetlist(text); }, *graph,
                options);
        }
    }
}

}  // namespace
