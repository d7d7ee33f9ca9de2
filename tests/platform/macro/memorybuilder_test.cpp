// The flip-flop implementation of memories: registers, write decoders and
// read multiplexers that compute what the memory operators computed, from
// the memory's initial contents; and the refusals that leave a memory alone.
#include "core/vykcleaningvisitor.h"
#include "equivalence/vykevaluator.h"
#include "macro/vykmemory.h"
#include "macro/vykmemorybuilder.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistwriter.h"
#include "support/vykexpectrewrite.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One netlist the builder must accept, with the number of storage operators it must leave. The
// label names the case in failure traces.
struct BuilderCase {
    const char* label;
    const char* body;  // the top block's lines after its header
    // Operators of these kinds that remain connected after the build.
    int dffrs;
    // Counted like dffrs: level writes need latches, clocked writes need registers, and a memory
    // that is never written needs neither.
    int latches;
};

std::string Netlist(const BuilderCase& c) { return std::string("top block t\n") + c.body + "end\n"; }

// Builds the memory on the signal named "mem" and changes the graph in place. The view wraps that
// signal and the builder works from the view, so both have to live until Generate returns. The
// problem text is copied out whether or not the build succeeds, so a failed assertion can print
// the reason. The null second argument means that the new operators get no source information.
bool BuildMemory(Vyk_Graph& graph, std::string* problem = nullptr) {
    Vyk_HierBlock* top = graph.GetTopNode();
    Vyk_Edge* memory = top->GetEdgeByName("mem");
    Vyk_Memory view(memory);
    Vyk_MemoryBuilderBus builder(view);
    const bool built = builder.Generate(top, nullptr, "mem");
    if (problem) *problem = builder.GetProblem();
    return built;
}

// Counts the top block's operators of one kind whose first output still has a signal. A replaced
// operator may stay in the block without a signal until a cleaning pass removes it, so counting
// nodes alone would report memory operators that no longer take part in the design.
int ConnectedOfKind(const Vyk_Graph& graph, int kind) {
    int count = 0;
    for (Vyk_HierBlock::NodeItr it(graph.GetTopNode()); it.More();) {
        // The iterator moves on here, before the checks, so the continue below cannot stall the
        // loop. The cast gives null for nodes that are not operators, and those are skipped.
        auto* op = dynamic_cast<Vyk_HdlOperator::Base*>(it.GetAndIncrement());
        if (!op || op->GetOperatorKind() != kind) continue;
        const Vyk_Port* out = op->GetOutPort(0);
        if (out && out->GetSignal()) ++count;
    }
    return count;
}

// The expected counts are one storage operator per memory word, not per write or per lane. The
// first case has 16 initial bits for four words of 4, hence 4 registers. The wide write stores 4
// bits into words of 2, so each write fills two words, yet there are still 4 registers. The
// constant memory has three words under a two-bit address, so address 3 names no word. The first
// entry is also used by the test of register names, which expects four words, so keep it in front.
const BuilderCase kBuilt[] = {
    {"one clocked write, one asynchronous read, initial contents",
     "  port in clk : bit\n  port in we : bit\n  port in wa : unsigned(1 downto 0)\n"
     "  port in ra : unsigned(1 downto 0)\n  port in d : array(3 downto 0)\n  port out q : array(3 downto 0)\n"
     "  signal mem : array(0 to 3) of array(3 downto 0) init \"0001001001001000\"\n"
     "  op one Const[\"1\"] -> one\n"
     "  op wr ClockedMemoryWrite (address=wa, enable=we, data=d, clock=clk) -> mem\n"
     "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> q\n",
     4, 0},
    {"two writes (the later wins), two reads, signed words, offset ascending bounds, read twice",
     "  port in clk : bit\n  port in we1 : bit\n  port in we2 : bit\n  port in a1 : unsigned(1 downto 0)\n"
     "  port in a2 : unsigned(1 downto 0)\n  port in d1 : signed(2 downto 0)\n  port in d2 : signed(2 downto 0)\n"
     "  port in ra : unsigned(0 to 1)\n  port out q1 : signed(2 downto 0)\n  port out q2 : signed(2 downto 0)\n"
     "  port out q3 : signed(3 downto 0)\n"
     "  signal mem : array(5 to 8) of signed(2 downto 0) init \"101010111000\" multidriven\n"
     "  op one Const[\"1\"] -> one\n"
     "  op w1 ClockedMemoryWrite (address=a1, enable=we1, data=d1, clock=clk) -> mem\n"
     "  op w2 ClockedMemoryWrite (address=a2, enable=we2, data=d2, clock=clk) -> mem\n"
     "  op r1 MemoryRead (memory=mem, address=ra, enable=one) -> q1\n"
     "  op r2 MemoryRead (memory=mem, address=a1, enable=we2) -> q2\n"
     "  op ext Conv_Buffer[type=signed(3 downto 0)] (q1) -> q3\n",
     4, 0},
    {"a wide write over narrow reads: lanes of two words",
     "  port in clk : bit\n  port in we : bit\n  port in wa : bit\n  port in ra : unsigned(1 downto 0)\n"
     "  port in d : unsigned(3 downto 0)\n  port out q : unsigned(1 downto 0)\n"
     "  signal mem : array(3 downto 0) of unsigned(1 downto 0) init \"00011011\"\n"
     "  op one Const[\"1\"] -> one\n"
     "  op wr ClockedMemoryWrite (address=wa, enable=we, data=d, clock=clk) -> mem\n"
     "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> q\n",
     4, 0},
    {"level writes become latches",
     "  port in we : bit\n  port in wa : bit\n  port in ra : bit\n  port in d : array(1 downto 0)\n"
     "  port out q : array(1 downto 0)\n"
     "  signal mem : array(0 to 1) of array(1 downto 0)\n"
     "  op one Const[\"1\"] -> one\n"
     "  op wr MemoryWrite (address=wa, enable=we, data=d) -> mem\n"
     "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> q\n",
     0, 2},
    {"a level write whose enable is its one-bit address: only the word it names opens",
     "  port in c : bit\n  port in ra : unsigned(0 downto 0)\n  port out q : unsigned(2 downto 0)\n"
     "  signal mem : array(1 downto 0) of array(0 to 2) init \"011100\"\n"
     "  op zeros Const[\"00\"] -> zeros\n"
     "  op d Aggregate[type=integer(3, unsigned)] (c, zeros) -> d\n"
     "  op one Const[\"1\"] -> one\n"
     "  op wr MemoryWrite (address=c, enable=c, data=d) -> mem\n"
     "  op rd MemoryRead[type=unsigned(2 downto 0)] (memory=mem, address=ra, enable=one) -> q\n",
     0, 2},
    {"a constant memory reads its words; an integer address",
     "  port in ra2 : unsigned(1 downto 0)\n  port out q : array(1 downto 0)\n"
     "  op wide Conv_Buffer[type=integer] (ra2) -> ra\n"
     "  signal mem : array(0 to 2) of array(1 downto 0)\n"
     "  op one Const[\"1\"] -> one\n"
     "  op k Const[\"011011\"] -> mem\n"
     "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> q\n",
     0, 0},
};

// Each case is checked twice: first the structure right after the build, then the behaviour after
// cleaning. The order matters, because the build takes the readers off the memory signal itself,
// while the old clocked writes need not be gone before the cleaning has run.
TEST(MemoryBuilder, RegistersComputeWhatTheMemoryComputed) {
    for (const BuilderCase& c : kBuilt) {
        SCOPED_TRACE(c.label);
        // Kept for the whole round because the comparison at the end reads the same text a second
        // time.
        const std::string text = Netlist(c);
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
        ASSERT_TRUE(graph);
        std::string problem;
        ASSERT_TRUE(BuildMemory(*graph, &problem)) << problem;
        EXPECT_EQ(0, ConnectedOfKind(*graph, Vyk_HdlOperator::KIND_MEMORYREAD));
        // With no reader left on the memory signal, nothing depends on the old writes any more,
        // which lets the cleaning below remove them.
        EXPECT_EQ(0, graph->GetTopNode()->GetEdgeByName("mem")->GetNbDstPorts());
        EXPECT_EQ(c.dffrs, ConnectedOfKind(*graph, Vyk_HdlOperator::KIND_DFFRS));
        EXPECT_EQ(c.latches, ConnectedOfKind(*graph, Vyk_HdlOperator::KIND_LATCHRS));
        // As the flow does after every step: what the build left goes.
        Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
        graph->Accept(&cleaning);
        EXPECT_EQ(0, ConnectedOfKind(*graph, Vyk_HdlOperator::KIND_CLOCKEDMEMORYWRITE));
        // The build changed the graph in place, so the design to compare with has to be read again
        // from the text. The lambda holds a reference to text, which outlives this call.
        Vyk_ExpectRewriteHolds(
            c.label, [&text] { return Vyk_ReadTestNetlist(text); }, *graph);
    }
}

// A refusal must come before the first change to the graph. Both cases have two writes to the same
// two one-bit words: one pair on different clocks, the other with a clocked and a level write. A
// register or latch per word could serve neither pair.
TEST(MemoryBuilder, RefusesWhatRegistersCannotKeepAndChangesNothing) {
    const struct {
        const char* body;
        // Compared in full, so a change to the builder's wording has to be repeated here.
        const char* problem;
    } cases[] = {
        {"  port in c1 : bit\n  port in c2 : bit\n  port in a : bit\n  port in d : bit\n"
         "  signal mem : array(0 to 1) of bit multidriven\n"
         "  op w1 ClockedMemoryWrite (address=a, enable=d, data=d, clock=c1) -> mem\n"
         "  op w2 ClockedMemoryWrite (address=a, enable=d, data=d, clock=c2) -> mem\n",
         "writes on several clocks"},
        {"  port in c1 : bit\n  port in a : bit\n  port in d : bit\n"
         "  signal mem : array(0 to 1) of bit multidriven\n"
         "  op w1 ClockedMemoryWrite (address=a, enable=d, data=d, clock=c1) -> mem\n"
         "  op w2 MemoryWrite (address=a, enable=d, data=d) -> mem\n",
         "clocked and level writes on one memory"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("top block t\n") + c.body + "end\n";
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
        ASSERT_TRUE(graph);
        std::string before, after, error;
        // The written netlist serves as a snapshot: comparing the two texts also catches stray
        // signals or operators that a check of the memory alone would miss.
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &before, &error)) << error;
        std::string problem;
        EXPECT_FALSE(BuildMemory(*graph, &problem));
        EXPECT_EQ(c.problem, problem);
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &after, &error)) << error;
        EXPECT_EQ(before, after);
    }
}

// A memory read whole too (an output port on it, an Index of one word):
// those readers read the registers' words, in the memory's order.
TEST(MemoryBuilder, WholeReadersReadTheRegisters) {
    // The bounds start at -1, so an index is not a position. The initial contents are the words
    // 00, 01, 10 and 11 for the indexes -1, 0, 1 and 2, which makes Index[index=1] the third word,
    // initially 10. Code that took the index for a position counted from zero would read the
    // second.
    const std::string text =
        "top block t\n"
        "  port in clk : bit\n  port in we : bit\n  port in wa : unsigned(1 downto 0)\n"
        "  port in ra : unsigned(1 downto 0)\n  port in d : signed(1 downto 0)\n  port out q : signed(1 downto 0)\n"
        "  port out whole : array(-1 to 2) of signed(1 downto 0) on mem\n  port out third : signed(1 downto 0)\n"
        "  signal mem : array(-1 to 2) of signed(1 downto 0) init \"00011011\"\n"
        "  op one Const[\"1\"] -> one\n"
        "  op wr ClockedMemoryWrite (address=wa, enable=we, data=d, clock=clk) -> mem\n"
        "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> q\n"
        "  op ix Index[index=1] (mem) -> third\n"
        "end\n";
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
    ASSERT_TRUE(graph);
    std::string problem;
    ASSERT_TRUE(BuildMemory(*graph, &problem)) << problem;
    EXPECT_EQ(4, ConnectedOfKind(*graph, Vyk_HdlOperator::KIND_DFFRS));
    // The port and the Index are two whole readers, yet a single Aggregate is expected: the
    // registers' words are put together once, not once per reader. It is counted before the
    // cleaning, which may change what is left.
    EXPECT_EQ(1, ConnectedOfKind(*graph, Vyk_HdlOperator::KIND_AGGREGATE));
    Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
    graph->Accept(&cleaning);
    Vyk_ExpectRewriteHolds(
        "whole readers", [&text] { return Vyk_ReadTestNetlist(text); }, *graph);
}

// The caller's name may hold characters that do not belong in a plain name, and the source
// information given to Generate must reach the registers. The memory is the first case of kBuilt,
// with four words numbered 0 to 3.
TEST(MemoryBuilder, RegistersTakePlainNamesAndTheSourceInformation) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Netlist(kBuilt[0]));
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Memory view(top->GetEdgeByName("mem"));
    Vyk_MemoryBuilderBus builder(view);
    const Vyk_SourceInfo::Pointer src("m.vhd", 12);
    // The two dots, the two slashes and the angle brackets each turn into an underscore, giving
    // ___u1_mem_3_. Another underscore and the word number follow, so word 0 becomes
    // ___u1_mem_3__0.
    ASSERT_TRUE(builder.Generate(top, src, "../u1/mem<3>"));
    for (int i = 0; i < 4; ++i) {
        Vyk_Edge* q = top->GetEdgeByName("___u1_mem_3__" + std::to_string(i));
        ASSERT_NE(nullptr, q) << i;
        // Checked with an assertion because the next line follows the driver's pointer without a
        // test.
        ASSERT_EQ(1, q->GetNbSrcPorts());
        EXPECT_EQ(src, q->GetSrcPort()->GetNode()->GetSourceInfo());  // the register
    }
}

// The condition at place i of the result must be true exactly when the address has the value i.
// Two address bits give four conditions, of which 0 and 2 are wired to output ports and evaluated
// for every address.
TEST(MemoryBuilder, DecoderConditionsCountFromZero) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(
        "top block t\n  port in a : unsigned(1 downto 0)\n  port out y0 : bit\n  port out y2 : bit\n"
        "  op b Buffer (a) -> ab\nend\n");
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Edge_Ptr address(top->GetEdgeByName("ab"));
    const std::vector<Vyk_Edge_Ptr> conditions = Vyk_MemoryBuilder::CreateDecoder(address, Vyk_SourceInfo::Pointer());
    ASSERT_EQ(4u, conditions.size());
    for (int value : {0, 2}) {
        Vyk_Edge* out = top->GetEdgeByName("y" + std::to_string(value));
        // The output port's signal is joined with the condition, so the port shows the condition's
        // value. This happens before the evaluator is made for the graph.
        ASSERT_TRUE(Vyk_Edge_Ptr(out)->ConnectToEdge(conditions[static_cast<size_t>(value)].get()));
    }
    Vyk_NetlistEvaluator eval(*graph);
    // The address is written with its high bit on the left, so 10 is the value 2 and must raise
    // y2, while 01 and 11 must leave both outputs at 0.
    for (const char* a : {"00", "01", "10", "11"}) {
        eval.SetInput("a", a);
        eval.Settle();
        EXPECT_EQ(std::string(a) == "00" ? "1" : "0", eval.GetPortValue("y0")) << a;
        EXPECT_EQ(std::string(a) == "10" ? "1" : "0", eval.GetPortValue("y2")) << a;
    }
    // A null address gives an empty list, not a list with one condition that is true.
    EXPECT_TRUE(Vyk_MemoryBuilder::CreateDecoder(Vyk_Edge_Ptr(), Vyk_SourceInfo::Pointer()).empty());
}

}  // namespace
