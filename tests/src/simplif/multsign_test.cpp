// The multiplier sign rule changes a port type only, which no fixture
// directive shows: the product of two constants is known non-negative, a
// product of signals is not, and an unsigned product stays as it is.
#ifdef EXAMPLES_DIR

#include "simplifrunner.h"

#include "equivalence/vykequivalence.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"

#include <gtest/gtest.h>

namespace {

using namespace simpliftest;

// The constants give 2 * 3 = 6, whose sign bit is 0 in eight bits. The inputs a and b range from
// -8 to 7, so their product can be negative, as in -8 * 7 = -56.
const char* const kNetlist =
    "top block mult_sign\n"
    "  port in a : signed(3 downto 0)\n"
    "  port in b : signed(3 downto 0)\n"
    "  port in u : unsigned(3 downto 0)\n"
    "  port out p_known : signed(7 downto 0)\n"
    "  port out p_any : signed(7 downto 0)\n"
    "  port out p_unsigned : unsigned(7 downto 0)\n"
    "  op k2 Const[value=\"0010\", type=signed(3 downto 0)] -> k2\n"
    "  op k3 Const[value=\"0011\", type=signed(3 downto 0)] -> k3\n"
    "  op known Mult2 (k2, k3) -> p_known\n"
    "  op any Mult2 (a, b) -> p_any\n"
    "  op uns Mult2 (u, u) -> p_unsigned\n"
    "end\n";

// Looks the operator up by its node name, not by the signal it drives. A missing node, port or
// type information records a failure and returns NO_SIGN, which also fails the caller's
// comparison.
Vyk_HdlType::Sign OutputSign(const Vyk_Graph& graph, const char* node) {
    const auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(graph.GetTopNode()->GetNodeByName(node));
    const Vyk_HdlInfo* info = op && op->GetOutputPort() ? op->GetOutputPort()->GetHdlInfo() : nullptr;
    EXPECT_NE(nullptr, info) << node;
    return info ? info->GetType().GetSign() : Vyk_HdlType::NO_SIGN;
}

TEST(MultSignSimplifier, KnownNonNegativeProductBecomesUnsigned) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kNetlist);
    ASSERT_TRUE(graph);
    // Shows that the type starts signed, so the later unsigned result must come from the rule.
    EXPECT_EQ(Vyk_HdlType::SIGNED, OutputSign(*graph, "known"));
    ApplyRules(*graph, {"multsign"});
    EXPECT_EQ(Vyk_HdlType::UNSIGNED, OutputSign(*graph, "known"));
    EXPECT_EQ(Vyk_HdlType::SIGNED, OutputSign(*graph, "any"));
    EXPECT_EQ(Vyk_HdlType::UNSIGNED, OutputSign(*graph, "uns"));
    // The graph above is already rewritten, so the check reads the netlist afresh and applies the
    // rule itself.
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(
        []() { return ReadNetlist(kNetlist); }, [](Vyk_Graph& g) { ApplyRules(g, {"multsign"}); });
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

}  // namespace

#endif
