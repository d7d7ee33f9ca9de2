// The clock-enable extractor gives up on a tree whose inputs, counted once
// per path, exceed 1000, however large the count grows; the marks of that
// analysis are gone from the result.

#include "equivalence/vykequivalence.h"
#include "flow/vykbasicinfsteps.h"
#include "macro/vykmacroff.h"
#include "macro/vykpatutils.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

// The multiplexers in front of a two-bit register's data input: `grow`
// builds them from the first hold multiplexer, the selectors s and t and the
// data input d.
using GrowHold = std::function<Vyk_Edge_Ptr(Vyk_Edge_Ptr first, const Vyk_Edge_Ptr& s, const Vyk_Edge_Ptr& t,
                                            const Vyk_Edge_Ptr& d, const Vyk_SourceInfo::Pointer& src)>;

std::unique_ptr<Vyk_Graph> HoldRegister(const GrowHold& grow) {
    auto graph = std::make_unique<Vyk_Graph>();
    Vyk_HierBlock* top = graph->CreateBlockTop("hold");
    const Vyk_SourceInfo::Pointer src("hold.vhd", 1);
    auto input = [&](const char* name, const Vyk_HdlType& type) {
        Vyk_Edge_Ptr edge = top->CreateEdge(name, type);
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    };
    Vyk_Edge_Ptr clk = input("clk", Vyk_HdlType::Bit()), s = input("s", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr t = input("t", Vyk_HdlType::Bit()), d = input("d", Vyk_HdlType::BitVector(2));
    Vyk_Edge_Ptr q = top->CreateEdge("q", Vyk_HdlType::BitVector(2));
    Vyk_Edge_Ptr next = grow(Op::MuxCompact::Create({s}, {q, d}, src), s, t, d, src);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), src, top);
    Vyk_Edge_Ptr out = Op::Dffrs::Create(next, zero, zero, clk, src);
    out->ConnectToEdge(q.get());
    out->ConnectToPort(top->CreatePort("q", Vyk_Port::DIR_OUT));
    return graph;
}

// A hold tree whose expanded input count is the number given: a
// multiplexer reached by both inputs of the next one counts twice, a data
// input once.
std::unique_ptr<Vyk_Graph> HoldTree(int expanded) {
    return HoldRegister([expanded](Vyk_Edge_Ptr next, const Vyk_Edge_Ptr& s, const Vyk_Edge_Ptr& t,
                                   const Vyk_Edge_Ptr& d, const Vyk_SourceInfo::Pointer& src) {
        int bit = 30;
        while (!(expanded >> bit & 1)) --bit;
        for (--bit; bit >= 0; --bit) {
            next = Op::MuxCompact::Create({t}, {next, next}, src);
            if (expanded >> bit & 1) next = Op::MuxCompact::Create({s}, {next, d}, src);
        }
        return next;
    });
}

// The same hold tree with every level doubled: 2^levels expanded inputs,
// more than 32 bits can count from 31 levels on.
std::unique_ptr<Vyk_Graph> DoublingTree(int levels) {
    return HoldRegister([levels](Vyk_Edge_Ptr next, const Vyk_Edge_Ptr&, const Vyk_Edge_Ptr& t, const Vyk_Edge_Ptr&,
                                 const Vyk_SourceInfo::Pointer& src) {
        for (int level = 0; level < levels; ++level) next = Op::MuxCompact::Create({t}, {next, next}, src);
        return next;
    });
}

std::string Written(const Vyk_Graph& graph) {
    std::string text, why;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &why)) << why;
    return text;
}

// Basic inference alone, without its multiplexer rule: the flow's
// multiplexer simplification folds the doubled multiplexers (both inputs one
// signal) that make the tree count.
// The clock enable's polarity of the register the flow made; none without one.
std::optional<Vyk_Polarity> EnablePolarityAfterFlow(Vyk_Graph& graph) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_BasicInfSteps steps;
    steps.GetCleanVisitor()->sigMuxCompact.disconnect_all_slots();
    steps.Run(graph.GetTopNode());
    for (Vyk_HierBlock::NodeItr it = graph.GetTopNode()->GetNodeItr(); it.More();)
        if (auto* reg = dynamic_cast<Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(it.GetAndIncrement())))
            return reg->GetPolClkEn();
    return std::nullopt;
}

TEST(ClockEnableLimit, AThousandExpandedInputsPassAndOneMoreDoesNot) {
    ScopedParam keepAsync("async_to_sync", 0);
    for (int expanded : {1000, 1001}) {
        std::unique_ptr<Vyk_Graph> graph = HoldTree(expanded);
        const std::optional<Vyk_Polarity> polarity = EnablePolarityAfterFlow(*graph);
        EXPECT_EQ(polarity != Vyk_MacroBas::POL_NONE, expanded == 1000) << expanded;
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(
            [expanded] { return HoldTree(expanded); }, [](Vyk_Graph& g) { EnablePolarityAfterFlow(g); });
        EXPECT_TRUE(result.equivalent) << expanded << ": " << result.ToString();
        const std::string text = Written(*graph);
        EXPECT_EQ(std::string::npos, text.find("nb_expanded_tree_inputs")) << text;
        EXPECT_EQ(std::string::npos, text.find("mux_max_depth_in_ce_tree")) << text;
    }
}

// 2^31 and 2^32 expanded inputs: a count that wrapped around 32 bits would
// read as negative or zero and pass the limit.
TEST(ClockEnableLimit, CountsTooLargeForThirtyTwoBitsAreRefused) {
    ScopedParam keepAsync("async_to_sync", 0);
    for (int levels : {31, 32, 40}) {
        std::unique_ptr<Vyk_Graph> graph = DoublingTree(levels);
        EXPECT_EQ(Vyk_MacroBas::POL_NONE, EnablePolarityAfterFlow(*graph)) << levels;
        const std::string text = Written(*graph);
        EXPECT_EQ(std::string::npos, text.find("nb_expanded_tree_inputs")) << levels;
        EXPECT_EQ(std::string::npos, text.find("mux_max_depth_in_ce_tree")) << levels;
    }
}

}  // namespace
