/*
 * Builds small blocks by hand and checks how a visitor refuses the modulo operators it meets: it
 * reports an error for each one that still drives a signal and leaves the number of nodes as it
 * was. The errors take one of two paths to the capturing sink. While a Vyk_MacroPrint object
 * exists they wait in it until Print is called; without one they are printed at once. A test that
 * expects held messages must therefore create the collector before the visit.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/vykreportingvisitor.h"
#include "macro/vykmacroprint.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"

namespace {

const char* const kModuloError =
    "line %d: Operator <MODULO> is only supported when the second operand is a power of 2\n";

std::string ModuloError(const char* file, int line) {
    return "\"" + std::string(file) + "\" " + Port::FormatText(kModuloError, line);
}

class ReportingVisitorTest : public ::testing::Test {
protected:
    // A modulo operator of the block whose output comes from file:line.
    Vyk_HdlOperator::Mod* AddModulo(const char* file, int line) {
        return AddModulo(Vyk_SourceInfo::Pointer(file, line));
    }
    Vyk_HdlOperator::Mod* AddModulo(const Vyk_SourceInfo::Pointer& source) {
        // Both operands are plain 4-bit signals without a driver, so the divisor is no constant.
        // Create returns the output signal, and the operator is reached through that signal's
        // source port.
        Vyk_Edge_Ptr a = top->CreateEdge("", Vyk_HdlType::BitVector(4));
        Vyk_Edge_Ptr b = top->CreateEdge("", Vyk_HdlType::BitVector(4));
        Vyk_Edge_Ptr out = Vyk_HdlOperator::Mod::Create(a, b, source);
        EXPECT_TRUE(out);
        return dynamic_cast<Vyk_HdlOperator::Mod*>(out->GetSrcPort(0)->GetNode());
    }

    // The order of the members matters: top is made from graph, and scope refers to sink, which
    // must be built before it and destroyed after it.
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope{sink};
};

TEST_F(ReportingVisitorTest, EveryModuloOfTheBlockIsReportedOnce) {
    AddModulo("a.vhd", 10);
    // An adder between the two modulos must add no message, so the count below stays at two.
    Vyk_HdlOperator::Plus2::Create(top->CreateEdge("", Vyk_HdlType::BitVector(4)),
                                   top->CreateEdge("", Vyk_HdlType::BitVector(4)), Vyk_SourceInfo::Pointer());
    AddModulo("a.vhd", 12);
    const std::size_t nbNodes = top->GetNbNodes();

    Vyk_ReportingVisitor visitor;
    EXPECT_EQ("Reporting Visitor", visitor.GetName());
    EXPECT_FALSE(visitor.HasError());
    Vyk_MacroPrint collector(&graph, 0);
    EXPECT_TRUE(top->Accept(&visitor));
    EXPECT_TRUE(visitor.HasError());
    EXPECT_EQ(nbNodes, top->GetNbNodes());

    // Nothing is printed until the collector prints the block's messages.
    EXPECT_TRUE(sink.records().empty());
    ASSERT_EQ(2u, collector.GetNbObjects());
    collector.Print();
    ASSERT_EQ(2u, sink.records().size());
    EXPECT_EQ(ModuloError("a.vhd", 10), sink.records()[0].text);
    EXPECT_EQ(ModuloError("a.vhd", 12), sink.records()[1].text);
    for (const Port::MsgRecord& r : sink.records()) {
        EXPECT_EQ(Port::MsgLevel::Error, r.level);
        EXPECT_EQ("macromsg/vykmoduloprintobj", r.source);
    }
}

TEST_F(ReportingVisitorTest, ModuloWithoutOutputSignalIsLeftAlone) {
    Vyk_HdlOperator::Mod* mod = AddModulo("c.v", 5);
    ASSERT_NE(nullptr, mod);
    // With its output signal deleted the operator computes nothing that is read, so the visit must
    // succeed without an error.
    ASSERT_TRUE(top->DeleteEdgeFromBlock(mod->GetOutputPort()->GetEdge()));

    Vyk_ReportingVisitor visitor;
    Vyk_MacroPrint collector(&graph, 0);
    EXPECT_TRUE(top->Accept(&visitor));
    EXPECT_FALSE(visitor.HasError());
    EXPECT_EQ(0u, collector.GetNbObjects());
}

// Without a place anywhere the error names the operator instead, so that
// a netlist without source lines still says which modulo it refuses.
TEST_F(ReportingVisitorTest, ModuloWithoutSourceInformationIsNamed) {
    Vyk_HdlOperator::Mod* mod = AddModulo(Vyk_SourceInfo::Pointer());
    ASSERT_NE(nullptr, mod);
    // A fixed name makes the exact text below predictable.
    ASSERT_TRUE(mod->ChangeName("wrap"));
    // A collector still registered here would hold the message back and leave the sink empty.
    ASSERT_EQ(nullptr, Vyk_MacroPrint::GetInstance());
    Vyk_ReportingVisitor visitor;
    // NOT_APPLIED says only that the netlist was not changed; the refusal shows in HasError.
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, visitor.VisitMod(mod));
    EXPECT_TRUE(visitor.HasError());
    // No collector: printed at once.
    EXPECT_EQ("Operator <MODULO> <wrap> is only supported when the second operand is a power of 2\n", sink.Text());
}

}  // namespace
