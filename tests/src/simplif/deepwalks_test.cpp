// Walks over netlists a hundred thousand operators deep: each keeps a stack
// of its own, so none of them may exhaust the call stack, and each must
// still reach the far end of the chain.

#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "simplif/vykconstregsimplif.h"
#include "simplif/vyklatch.h"
#include "simplif/vykmuxbasic.h"
#include "utility/mux/vykmuxbasictree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

const int kDepth = 100000;

class DeepNetlist {
public:
    DeepNetlist() : m_graph(new Vyk_Graph), m_top(m_graph->CreateBlockTop("deep")), m_src("deep.vhd", 1) {}

    Vyk_Edge_Ptr Input(const char* name, const Vyk_HdlType& type) {
        Vyk_Edge_Ptr edge = m_top->CreateEdge(name, type);
        edge->ConnectToPort(m_top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    }
    void Output(const char* name, const Vyk_Edge_Ptr& edge) {
        edge->ConnectToPort(m_top->CreatePort(name, Vyk_Port::DIR_OUT));
    }
    Vyk_Edge_Ptr Constant(const std::string& text, const Vyk_HdlType& type) {
        return Op::Const::Create(Vyk_HdlConst(text, type), m_src, m_top);
    }
    const Vyk_SourceInfo::Pointer& Src() const { return m_src; }

private:
    std::unique_ptr<Vyk_Graph> m_graph;
    Vyk_HierBlock* m_top;
    Vyk_SourceInfo::Pointer m_src;
};

// The comparison context of a head multiplexer reaches an Equal at the
// bottom of a chain of one-selector multiplexers and narrows it.
TEST(DeepWalks, ContextNarrowingFollowsALongMultiplexerChain) {
    DeepNetlist n;
    const Vyk_HdlType byte = Vyk_HdlType::BitVector(8);
    const Vyk_Edge_Ptr x = n.Input("x", byte), s = n.Input("s", Vyk_HdlType::Bit());
    const Vyk_Edge_Ptr a = n.Input("a", Vyk_HdlType::Bit()), b = n.Input("b", Vyk_HdlType::Bit());
    const Vyk_Edge_Ptr isThree = Op::Equal::Create(x, n.Constant("00000011", byte), n.Src());
    Vyk_Edge_Ptr chain = Op::MuxCompact::Create({isThree}, {a, b}, n.Src());
    for (int i = 1; i < kDepth; ++i) chain = Op::MuxCompact::Create({s}, {chain, a}, n.Src());
    const Vyk_Edge_Ptr big = Op::Sup::Create(x, n.Constant("00000101", byte), n.Src(), false, false);
    const Vyk_Edge_Ptr out = Op::MuxCompact::Create({big}, {chain, b}, n.Src());
    n.Output("y", out);

    auto* head = Vyk_SoleDriver<Op::MuxCompact>(out);
    ASSERT_TRUE(head);
    EXPECT_EQ(Vyk_Visitor::SUCCESS, Vyk_MuxBasic(Vyk_MuxBasic::KEEP_GROUPS).SimplifyContext(head, nullptr));
    // The bottom multiplexer now compares x's three low bits.
    Vyk_Edge_Ptr bottom = chain;
    for (int i = 1; i < kDepth; ++i) bottom = Vyk_SoleDriver<Op::MuxCompact>(bottom)->GetMuxInput(0);
    const auto* narrowed = Vyk_SoleDriver<Op::Equal>(Vyk_SoleDriver<Op::MuxCompact>(bottom)->GetSelector(0));
    ASSERT_TRUE(narrowed);
    EXPECT_EQ(3, Vyk_HdlType::WidthOf(narrowed->GetLeft()));
}

// A latch enabled by one literal sees it at 1 in its data logic, however
// deep in an AND/OR chain the literal is read.
TEST(DeepWalks, LatchLiteralReplacementFollowsALongGateChain) {
    DeepNetlist n;
    const Vyk_Edge_Ptr en = n.Input("en", Vyk_HdlType::Bit()), b = n.Input("b", Vyk_HdlType::Bit());
    const Vyk_Edge_Ptr first = Op::AndN::Create({en, b}, n.Src());
    Vyk_Edge_Ptr data = first;
    for (int i = 1; i < kDepth; ++i)
        data = i % 2 ? Op::OrN::Create({data, b}, n.Src()) : Op::AndN::Create({data, b}, n.Src());
    const Vyk_Edge_Ptr zero = n.Constant("0", Vyk_HdlType::Bit());
    const Vyk_Edge_Ptr q = Op::Latchrs::Create(data, zero, zero, en, n.Src());
    n.Output("q", q);

    auto* latch = Vyk_SoleDriver<Op::Latchrs>(q);
    ASSERT_TRUE(latch);
    Vyk_Latch rule;
    EXPECT_EQ(Vyk_Visitor::SUCCESS, rule.SimplifyLatchrs(latch, nullptr));
    auto* gate = Vyk_SoleDriver<Op::AndN>(first);
    ASSERT_TRUE(gate);
    EXPECT_TRUE(IsAllOneConst(gate->GetInput(0)));
}

// A bit of a signal is found through a long chain of concatenations: the
// constant at its far end, or the signal it ends on.
TEST(DeepWalks, BitsAreFoundThroughLongConcatenationChains) {
    DeepNetlist n;
    const Vyk_HdlType pair = Vyk_HdlType::BitVector(2);
    const Vyk_Edge_Ptr x = n.Input("x", pair);
    Vyk_Edge_Ptr constant = n.Constant("10", pair), signal = x;
    for (int i = 0; i < kDepth; ++i) {
        constant = Op::Aggregate::Create({constant}, pair, n.Src());
        signal = Op::Aggregate::Create({signal}, pair, n.Src());
    }
    n.Output("c", constant);
    n.Output("s", signal);

    EXPECT_EQ('1', Vyk_ConstRegSimplif::ConstantBitAt(constant, 1));
    EXPECT_EQ('0', Vyk_ConstRegSimplif::ConstantBitAt(constant, 0));
    const std::vector<Vyk_Edge_Ptr> bits = Vyk_Edge_Utility::Split(signal, 1, true);
    ASSERT_EQ(2u, bits.size());
    for (const Vyk_Edge_Ptr& bit : bits) {
        const auto* index = Vyk_SoleDriver<Op::Index>(bit);
        ASSERT_TRUE(index);
        EXPECT_EQ(x, index->GetBase());
    }
}

}  // namespace
