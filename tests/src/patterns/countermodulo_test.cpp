#ifdef EXAMPLES_DIR

#include "patterns/vykcountermodulo.h"

#include "netlist/vykhdloperator.h"
#include "netlist/vykproperty.h"
#include "patternfixture.h"

#include <gtest/gtest.h>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

bool RewriteCounters(Vyk_Graph& graph) {
    Vyk_CounterModuloOptimizer variant0(Vyk_CounterModuloOptimizer::REGISTER_ON_DATA_A),
        variant1(Vyk_CounterModuloOptimizer::REGISTER_ON_DATA_B);
    return RunPatterns(graph, {&variant0, &variant1});
}

// The multiplexer that now feeds a register input: the count when it
// differs from N - 1, zero when it equals it.
void ExpectWrap(const Vyk_Edge* input, const char* count, const char* last) {
    auto* mux = dynamic_cast<Op::MuxCompact*>(DriverOf(input));
    ASSERT_TRUE(mux) << count;
    auto* equal = dynamic_cast<Op::Equal*>(DriverOf(mux->GetSelectors()[0].get()));
    ASSERT_TRUE(equal) << count;
    EXPECT_EQ(count, equal->GetInputEdge(0)->GetName());
    auto* value = dynamic_cast<Op::Const*>(DriverOf(equal->GetInputEdge(1).get()));
    ASSERT_TRUE(value);
    EXPECT_EQ(last, value->GetConst().GetVectorValue());
    auto* zero = dynamic_cast<Op::Const*>(DriverOf(mux->GetMuxInputs()[1].get()));
    ASSERT_TRUE(zero);
    EXPECT_EQ("0000", zero->GetConst().GetVectorValue());
}

TEST(CounterModuloOptimizer, RewritesTheWrapOfCountersByOne) {
    const std::string path = FixturePath("countermodulo.vnl");
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    Vyk_CounterModuloOptimizer named(Vyk_CounterModuloOptimizer::REGISTER_ON_DATA_A);
    EXPECT_EQ("CounterModulo", named.GetName().str());
    EXPECT_EQ("Mod", named.GetPattern()->GetName());
    EXPECT_TRUE(RewriteCounters(*graph));

    for (const char* reg : {"reg1", "reg2", "reg3"}) {
        Vyk_Property* modulo = NodeNamed(*graph, reg)->GetProperty("with_modulo", 0);
        ASSERT_TRUE(modulo) << reg;
        EXPECT_EQ(10, modulo->GetPropertyInt32()) << reg;
    }
    ExpectWrap(SignalOnPort(NodeNamed(*graph, "reg1"), "D"), "c1", "1001");
    ExpectWrap(SignalOnPort(NodeNamed(*graph, "reg2"), "D"), "c2", "1001");
    // The load multiplexer keeps its loaded input; only the modulo input
    // is replaced.
    Vyk_Node* load = NodeNamed(*graph, "load3");
    EXPECT_EQ(EdgeNamed(*graph, "k3"), SignalOnPort(load, "in1"));
    ExpectWrap(SignalOnPort(load, "in0"), "c3", "1001");
    // The modulo results are left without reader for the cleaning passes.
    EXPECT_EQ(0, EdgeNamed(*graph, "n1")->GetNbDstPorts());

    ExpectSameFunction(path, [](Vyk_Graph& g) { RewriteCounters(g); });
}

TEST(CounterModuloOptimizer, LeavesOtherCountersAlone) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(R"(
macro MFF4
  description Vyk_Macroff(left=3, right=0, kind=9, init="0000", clk=11)
end
macro MAdd5
  description Vyk_MacroRegAddSub(width_a=5, width_b=5, width_sum=5, rep_a=4, rep_b=4, rep_sum=4, direction=5)
end
macro MSub5
  description Vyk_MacroRegAddSub(width_a=5, width_b=5, width_sum=5, rep_a=4, rep_b=4, rep_sum=4, direction=6)
end
top block t
  port in clk : bit
  port in load : bit
  port in data : unsigned(3 downto 0)
  port out q4 : unsigned(3 downto 0) on c4
  port out q5 : unsigned(3 downto 0) on c5
  port out q6 : unsigned(3 downto 0) on c6
  port out q7 : unsigned(3 downto 0) on c7
  port out q8 : unsigned(3 downto 0) on c8
  port out m4 : unsigned(3 downto 0) on n4
  signal c4 : unsigned(3 downto 0)
  signal c5 : unsigned(3 downto 0)
  signal c6 : unsigned(3 downto 0)
  signal c7 : unsigned(3 downto 0)
  signal c8 : unsigned(3 downto 0)
  op zero Const["0"] -> z
  op one Const["00001"] -> k1
  op two Const["00010"] -> k2
  op ten Const["1010"] -> k10

  # Refused: the modulo result has a second reader.
  op e4 Aggregate (z, c4) -> x4
  inst add4 MAdd5 (DataA=x4, DataB=k1, Result=s4)
  op mod4 Mod (s4, k10) -> n4
  inst reg4 MFF4 (D=n4, Clk=clk, Q=c4)

  # Refused: counting by 2.
  op e5 Aggregate (z, c5) -> x5
  inst add5 MAdd5 (DataA=x5, DataB=k2, Result=s5)
  op mod5 Mod (s5, k10) -> n5
  inst reg5 MFF4 (D=n5, Clk=clk, Q=c5)

  # Refused: a subtractor, (count - 1) mod 10.
  op e6 Aggregate (z, c6) -> x6
  inst sub6 MSub5 (DataA=x6, DataB=k1, Result=s6)
  op mod6 Mod (s6, k10) -> n6
  inst reg6 MFF4 (D=n6, Clk=clk, Q=c6)

  # Refused: a load of any value, which may reach 10 or more.
  op e7 Aggregate (z, c7) -> x7
  inst add7 MAdd5 (DataA=x7, DataB=k1, Result=s7)
  op mod7 Mod (s7, k10) -> n7
  op load7 MuxCompact (n7, data, sel0=load) -> d7
  inst reg7 MFF4 (D=d7, Clk=clk, Q=c7)

  # Refused: the adder counts another register.
  op e8 Aggregate (z, c7) -> x8
  inst add8 MAdd5 (DataA=x8, DataB=k1, Result=s8)
  op mod8 Mod (s8, k10) -> n8
  inst reg8 MFF4 (D=n8, Clk=clk, Q=c8)
end
)");
    ASSERT_TRUE(graph);
    EXPECT_FALSE(RewriteCounters(*graph));
    for (const char* reg : {"reg4", "reg5", "reg6", "reg7", "reg8"})
        EXPECT_EQ(nullptr, NodeNamed(*graph, reg)->GetProperty("with_modulo", 0)) << reg;
    EXPECT_EQ(EdgeNamed(*graph, "n7"), SignalOnPort(NodeNamed(*graph, "load7"), "in0"));
}

// Only the instance whose data input order matches rewrites a counter.
TEST(CounterModuloOptimizer, EachVariantMatchesItsOperandOrder) {
    const std::string path = FixturePath("countermodulo.vnl");
    const struct {
        Vyk_CounterModuloOptimizer::Variant variant;
        const char* rewritten;
        const char* other;
    } cases[] = {{Vyk_CounterModuloOptimizer::REGISTER_ON_DATA_A, "reg1", "reg2"},
                 {Vyk_CounterModuloOptimizer::REGISTER_ON_DATA_B, "reg2", "reg1"}};
    for (const auto& c : cases) {
        std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
        ASSERT_TRUE(graph);
        Vyk_CounterModuloOptimizer optimizer(c.variant);
        RunPatterns(*graph, {&optimizer});
        EXPECT_TRUE(NodeNamed(*graph, c.rewritten)->GetProperty("with_modulo", 0)) << c.variant;
        EXPECT_FALSE(NodeNamed(*graph, c.other)->GetProperty("with_modulo", 0)) << c.variant;
    }
}

// A register whose INIT is at or above the modulo would count past it
// where the modulo wrapped at once, and so would one without INIT, which
// powers up at any value; a modulo of 0 has no wrap at all.
TEST(CounterModuloOptimizer, RefusesValuesTheRewriteWouldNotKeep) {
    const char* const text = R"(
macro MFF4
  description Vyk_Macroff(left=3, right=0, kind=9%s, clk=11)
end
macro MAdd5
  description Vyk_MacroRegAddSub(width_a=5, width_b=5, width_sum=5, rep_a=4, rep_b=4, rep_sum=4, direction=5)
end
top block t
  port in clk : bit
  port out q : unsigned(3 downto 0) on c
  signal c : unsigned(3 downto 0)
  op zero Const["0"] -> z
  op one Const["00001"] -> k1
  op n Const["%s"] -> kn
  op e Aggregate (z, c) -> x
  inst add MAdd5 (DataA=x, DataB=k1, Result=s)
  op mod Mod (s, kn) -> d
  inst reg MFF4 (D=d, Clk=clk, Q=c)
end
)";
    const struct {
        const char* init;
        const char* modulo;
        bool rewritten;
    } cases[] = {{"0011", "1010", true},  {"1010", "1010", false}, {"1100", "1010", false},
                 {"0000", "0000", false}, {"1111", "0000", false}, {"1100", "1111", true},
                 {"", "0011", false},     {"", "1010", false},     {"0X00", "1010", false}};
    for (const auto& c : cases) {
        const std::string init = *c.init ? std::string(", init=\"") + c.init + "\"" : std::string();
        char netlist[2048];
        std::snprintf(netlist, sizeof netlist, text, init.c_str(), c.modulo);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(netlist);
        ASSERT_TRUE(graph);
        EXPECT_EQ(c.rewritten, RewriteCounters(*graph)) << c.init << " mod " << c.modulo;
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(
            [&]() { return ReadNetlist(netlist); }, [](Vyk_Graph& g) { RewriteCounters(g); });
        EXPECT_TRUE(result.equivalent) << c.init << " mod " << c.modulo << ": " << result.ToString();
    }
}

// The Mod reads its operands by its input ports' types: signed when both
// are. A signed sum that reaches 2^(w-1) reads negative there (8 in 4 bits
// is -8, and -8 mod 10 is 2), where the rewrite would count on to 8.
TEST(CounterModuloOptimizer, ReadsTheSumAsTheModuloDoes) {
    const char* const text = R"(
macro MFF5
  description Vyk_Macroff(left=4, right=0, kind=9, init="00000", clk=11)
end
macro MAdd
  description Vyk_MacroRegAddSub(width_a=5, width_b=5, width_sum=%d, rep_a=4, rep_b=4, rep_sum=4, direction=5)
end
top block t
  port in clk : bit
  port out q : unsigned(4 downto 0) on c
  signal c : unsigned(4 downto 0)
  signal s : %s
  op one Const["00001"] -> k1
  op n Const[value="%s", type=%s] -> kn
  inst add MAdd (DataA=c, DataB=k1, Result=s)
  op mod Mod (s, kn) -> d
  inst reg MFF5 (D=d, Clk=clk, Q=c)
end
)";
    const struct {
        int sumWidth;
        const char* sumType;
        const char* modulo;
        const char* moduloType;
        bool rewritten;
    } cases[] = {
        {4, "signed(3 downto 0)", "01010", "signed(4 downto 0)", false},
        {4, "integer(4)", "01010", "integer(5)", false},
        {4, "signed(0 to 3)", "01010", "signed(0 to 4)", false},
        {4, "signed(-1 downto -4)", "01010", "signed(5 downto 1)", false},
        // Read unsigned as soon as one operand is not signed.
        {4, "signed(3 downto 0)", "01010", "unsigned(4 downto 0)", true},
        {4, "unsigned(3 downto 0)", "01010", "signed(4 downto 0)", true},
        // Signed, but every sum up to the modulo stays positive.
        {5, "signed(4 downto 0)", "01010", "signed(4 downto 0)", true},
        {4, "signed(3 downto 0)", "00111", "signed(4 downto 0)", true},
    };
    for (const auto& c : cases) {
        char netlist[2048];
        std::snprintf(netlist, sizeof netlist, text, c.sumWidth, c.sumType, c.modulo, c.moduloType);
        SCOPED_TRACE(std::string(c.sumType) + " mod " + c.moduloType + " " + c.modulo);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(netlist);
        ASSERT_TRUE(graph);
        EXPECT_EQ(c.rewritten, RewriteCounters(*graph));
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(
            [&]() { return ReadNetlist(netlist); }, [](Vyk_Graph& g) { RewriteCounters(g); });
        EXPECT_TRUE(result.equivalent) << result.ToString();
        EXPECT_GT(result.comparedBits, 0);
    }
}

}  // namespace

#endif
