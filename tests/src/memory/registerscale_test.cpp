// The register inference on a design of thousands of registers: a chain of
// 8-bit registers, each with a clock enable and a synchronous reset, must
// come out as register macros in work that grows with the design, not
// with its square.

#include "flow/vykbasicflow.h"
#include "macro/vykmacroff.h"
#include "macro/vykpatutils.h"
#include "memory/vykoptimizeasyncvisitor.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "support/vykworktally.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

// q(i) = rst ? 0 : (en ? q(i-1) : q(i)), q(0) from the input d.
std::unique_ptr<Vyk_Graph> Chain(int registers) {
    auto graph = std::make_unique<Vyk_Graph>();
    Vyk_HierBlock* top = graph->CreateBlockTop("chain");
    const Vyk_SourceInfo::Pointer src("chain.vhd", 1);
    auto input = [&](const std::string& name, const Vyk_HdlType& type) {
        Vyk_Edge_Ptr edge = top->CreateEdge(name, type);
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    };
    const Vyk_HdlType word = Vyk_HdlType::BitVector(8);
    Vyk_Edge_Ptr clk = input("clk", Vyk_HdlType::Bit()), en = input("en", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr rst = input("rst", Vyk_HdlType::Bit()), previous = input("d", word);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), src, top);
    Vyk_Edge_Ptr clear = Op::Const::Create(Vyk_HdlConst("00000000", word), src, top);
    for (int i = 0; i < registers; ++i) {
        Vyk_Edge_Ptr q = top->CreateEdge("q" + std::to_string(i), word);
        Vyk_Edge_Ptr held = Op::MuxCompact::Create({en}, {q, previous}, src);
        Vyk_Edge_Ptr next = Op::MuxCompact::Create({rst}, {held, clear}, src);
        Vyk_Edge_Ptr out = Op::Dffrs::Create(next, zero, zero, clk, src);
        out->ConnectToEdge(q.get());
        previous = out;
    }
    previous->ConnectToPort(top->CreatePort("q", Vyk_Port::DIR_OUT));
    return graph;
}

// The work of the flow, and how many register macros with both controls
// it leaves.
uint64_t RunFlow(int registers, int& controlled) {
    std::unique_ptr<Vyk_Graph> graph = Chain(registers);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_WorkTally tally;
    tally.Watch(*graph);
    Vyk_BasicFlow().Run(graph.get());
    const uint64_t steps = tally.Steps();
    controlled = 0;
    for (Vyk_HierBlock::NodeItr it = graph->GetTopNode()->GetNodeItr(); it.More();) {
        auto* reg = dynamic_cast<Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(it.GetAndIncrement()));
        if (reg && reg->GetPolClkEn() == Vyk_MacroBas::POL_HIGH && reg->GetPolSClear() == Vyk_MacroBas::POL_HIGH)
            ++controlled;
    }
    return steps;
}

TEST(RegisterScale, ThousandsOfRegistersInLinearWork) {
    ScopedParam keepAsync("async_to_sync", 0);
    int small = 0, large = 0;
    const uint64_t smallSteps = RunFlow(400, small);
    const uint64_t largeSteps = RunFlow(1600, large);
    EXPECT_EQ(small, 400);
    EXPECT_EQ(large, 1600);
    // Four times the registers: linear work is about four times as much, a
    // rescan of the block per register sixteen times, and a look for the
    // shared enable's inverter among all its readers per register (which
    // grew it 5.5 times) more than the bound.
    EXPECT_LE(largeSteps * 10, smallSteps * 53) << smallSteps << " steps, then " << largeSteps;
}

// q = s ? d : (s ? d : ... (s ? d : q)): one selector through a deep hold
// tree gives one enable condition, not a chain of gates over it.
std::unique_ptr<Vyk_Graph> HoldChain(int muxes) {
    auto graph = std::make_unique<Vyk_Graph>();
    Vyk_HierBlock* top = graph->CreateBlockTop("hold");
    const Vyk_SourceInfo::Pointer src("hold.vhd", 1);
    auto input = [&](const char* name, const Vyk_HdlType& type) {
        Vyk_Edge_Ptr edge = top->CreateEdge(name, type);
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    };
    Vyk_Edge_Ptr clk = input("clk", Vyk_HdlType::Bit()), s = input("s", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr d = input("d", Vyk_HdlType::BitVector(2));
    Vyk_Edge_Ptr q = top->CreateEdge("q", Vyk_HdlType::BitVector(2));
    Vyk_Edge_Ptr next = q;
    for (int i = 0; i < muxes; ++i) next = Op::MuxCompact::Create({s}, {next, d}, src);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), src, top);
    Vyk_Edge_Ptr out = Op::Dffrs::Create(next, zero, zero, clk, src);
    out->ConnectToEdge(q.get());
    out->ConnectToPort(top->CreatePort("q", Vyk_Port::DIR_OUT));
    return graph;
}

TEST(RegisterScale, DeepHoldTreeOnOneSelector) {
    ScopedParam keepAsync("async_to_sync", 0);
    std::unique_ptr<Vyk_Graph> graph = HoldChain(900);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_BasicFlow().Run(graph.get());
    int enabled = 0, gates = 0;
    for (Vyk_HierBlock::NodeItr it = graph->GetTopNode()->GetNodeItr(); it.More();) {
        Vyk_Node* node = it.GetAndIncrement();
        auto* reg = dynamic_cast<Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(node));
        if (reg && reg->GetPolClkEn() != Vyk_MacroBas::POL_NONE) ++enabled;
        if (dynamic_cast<Op::AndN*>(node) || dynamic_cast<Op::OrN*>(node) || dynamic_cast<Op::Not*>(node)) ++gates;
    }
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(gates, 0);
}

// q(i) = q(i-1) on the clock, cleared by clr and preset by pre while clr
// is low: thousands of registers that share one control group.
std::unique_ptr<Vyk_Graph> AsyncChain(int registers) {
    auto graph = std::make_unique<Vyk_Graph>();
    Vyk_HierBlock* top = graph->CreateBlockTop("achain");
    const Vyk_SourceInfo::Pointer src("achain.vhd", 1);
    auto input = [&](const std::string& name, const Vyk_HdlType& type) {
        Vyk_Edge_Ptr edge = top->CreateEdge(name, type);
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    };
    Vyk_Edge_Ptr clk = input("clk", Vyk_HdlType::Bit()), clr = input("clr", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr pre = input("pre", Vyk_HdlType::Bit()), previous = input("d", Vyk_HdlType::BitVector(8));
    Vyk_Edge_Ptr preset = Op::AndN::Create({pre, Op::Not::Create(clr, src)}, src);
    for (int i = 0; i < registers; ++i) previous = Op::Dffrs::Create(previous, clr, preset, clk, src);
    previous->ConnectToPort(top->CreatePort("q", Vyk_Port::DIR_OUT));
    return graph;
}

// The work of the optimiser, and how many register macros driven by clr
// and pre it leaves.
uint64_t RunAsyncOptimizer(int registers, int& rebuilt) {
    std::unique_ptr<Vyk_Graph> graph = AsyncChain(registers);
    Vyk_OptAsyncFFVisitor optimizer;
    Vyk_WorkTally tally;
    tally.Watch(*graph);
    graph->Accept(&optimizer);
    const uint64_t steps = tally.Steps();
    rebuilt = 0;
    for (Vyk_HierBlock::NodeItr it = graph->GetTopNode()->GetNodeItr(); it.More();) {
        auto* reg = dynamic_cast<Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(it.GetAndIncrement()));
        if (reg && reg->GetPolAClear() == Vyk_MacroBas::POL_HIGH && reg->GetPolASet() == Vyk_MacroBas::POL_HIGH)
            ++rebuilt;
    }
    return steps;
}

TEST(RegisterScale, ThousandsOfRegistersShareOneAsynchronousControlGroup) {
    int small = 0, large = 0;
    const uint64_t smallSteps = RunAsyncOptimizer(400, small);
    const uint64_t largeSteps = RunAsyncOptimizer(1600, large);
    EXPECT_EQ(small, 400);
    EXPECT_EQ(large, 1600);
    EXPECT_LE(largeSteps * 10, smallSteps * 53) << smallSteps << " steps, then " << largeSteps;
}

}  // namespace
