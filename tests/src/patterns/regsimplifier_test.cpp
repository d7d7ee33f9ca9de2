/*
 * Checks that a register which can only ever hold one value is replaced by a constant, and that
 * other instances are left alone. The first two tests run the rule through the cleaning visitor,
 * look up the driver of each output by name, and then check that the rewritten netlist still
 * computes the same function. The last test calls the rule directly on single instances, because
 * there the answer itself is what matters.
 */
#ifdef EXAMPLES_DIR

#include "patterns/vykregsimplifier.h"

#include "netlist/vykhdloperator.h"
#include "patternfixture.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>
#include <boost/bind/bind.hpp>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;
using boost::placeholders::_1;
using boost::placeholders::_2;

// The cleaning visitor of basic inference with the constant-register
// removal on its instance signal, as the step set connects it.
void RemoveConstantRegisters(Vyk_Graph& graph) {
    // The visitor's signal holds only the address of the simplifier, so the simplifier is declared
    // first and outlives the visitor and its connection.
    Vyk_RegSimplifier simplifier;
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    clean.sigInst.connect(boost::bind(&Vyk_RegSimplifier::SimplifyConstantRegister, &simplifier, _1, _2));
    graph.GetTopNode()->Accept(&clean);
}

TEST(RegSimplifier, ReplacesRegistersThatHoldOneValue) {
    const std::string path = FixturePath("constreg.vnl");
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    RemoveConstantRegisters(*graph);

    const struct {
        const char* output;
        const char* constant;  // null: still driven by its register
    } cases[] = {
        {"q1", "1111"},  {"q2", nullptr},  {"q3", nullptr}, {"q4", nullptr}, {"q5", "0000"},
        {"q6", nullptr}, {"q7", nullptr},  {"q8", "1111"},  {"q9", "1111"},  {"q10", nullptr},
        {"q11", "1111"}, {"q12", nullptr}, {"q13", "1"},
    };
    for (const auto& c : cases) {
        Vyk_Edge* output = EdgeNamed(*graph, c.output);
        ASSERT_TRUE(output) << c.output;
        Vyk_Node* driver = Vyk_SoleDriver(output);
        auto* constant = dynamic_cast<Op::Const*>(driver);
        // A replaced output needs the full-width value and also the type of its edge; a constant
        // of another type would fail even with the right bits.
        if (c.constant) {
            ASSERT_TRUE(constant) << c.output;
            EXPECT_EQ(c.constant, constant->GetConst().GetVectorValue()) << c.output;
            EXPECT_EQ(output->GetHdlType(), constant->GetConst().GetType()) << c.output;
        } else {
            EXPECT_TRUE(dynamic_cast<Vyk_Inst*>(driver)) << c.output;
        }
    }
    ExpectSameFunction(path, RemoveConstantRegisters);
}

// An output of an integer type gets every bit set, not a '1' widened with
// '0's.
TEST(RegSimplifier, IntegerOutputsGetEveryBit) {
    const char* const text = R"(
macro MFF4
  description Vyk_Macroff(left=3, right=0, kind=9, clk=11, set=11)
end
top block t
  port in a : integer(4, unsigned)
  port in clk : bit
  port out y : integer(4, unsigned) on q
  signal q : integer(4, unsigned)
  op one Const["1"] -> o
  inst r MFF4 (D=a, Clk=clk, SSet=o, Q=q)
end
)";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    RemoveConstantRegisters(*graph);
    auto* constant = Vyk_SoleDriver<Op::Const>(EdgeNamed(*graph, "q"));
    ASSERT_TRUE(constant);
    EXPECT_EQ("1111", constant->GetConst().GetVectorValue());
    // The graph above has already been rewritten, so the check gets a reader that parses the text
    // afresh and applies the rewrite itself.
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite([&]() { return ReadNetlist(text); }, RemoveConstantRegisters);
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

// The adder is an instance but not a register. The register noout has D and its initial value both
// at 1111, so it would hold one value, but its Q is unconnected and there is no output to drive
// with a constant. A null instance must also get NOT_APPLIED.
TEST(RegSimplifier, LeavesAnythingButARegisterWithAnOutputAlone) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(R"(
macro MFF4
  description Vyk_Macroff(left=3, right=0, kind=9, init="1111", clk=11)
end
macro MAdd
  description Vyk_MacroRegAddSub(width_a=4, width_b=4, width_sum=4, rep_a=4, rep_b=4, rep_sum=4, direction=5)
end
top block t
  port in clk : bit
  port out y : unsigned(3 downto 0)
  op ones Const["1111"] -> k
  inst add MAdd (DataA=k, DataB=k, Result=y)
  inst noout MFF4 (D=k, Clk=clk)
end
)");
    ASSERT_TRUE(graph);
    Vyk_RegSimplifier simplifier;
    for (const char* name : {"add", "noout"}) {
        auto* inst = dynamic_cast<Vyk_Inst*>(NodeNamed(*graph, name));
        EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, simplifier.SimplifyConstantRegister(inst, nullptr)) << name;
    }
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, simplifier.SimplifyConstantRegister(nullptr, nullptr));
}

}  // namespace

#endif
