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
    auto* mux = Vyk_SoleDriver<Op::MuxCompact>(input);
    ASSERT_TRUE(mux) << count;
    auto* equal = Vyk_SoleDriver<Op::Equal>(mux->GetSelectors()[0].get());
    ASSERT_TRUE(equal) << count;
    EXPECT_EQ(count, equal->GetInputEdge(0)->GetName());
    auto* value = Vyk_SoleDriver<Op::Const>(equal->GetInputEdge(1).get());
    ASSERT_TRUE(value);
    EXPECT_EQ(last, value->GetConst().GetVectorValue());
    auto* zero = Vyk_SoleDriver<Op::Const>(mux->GetMuxInputs()[1].get());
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
  port in data : unsigned(3 downto 0)
  port out q4 : unsigned(3 downto 0) on c4
  port out q5 : unsigned(3 downto 0) on c5
  port out q6 : unsigned(3 downto 0) on c6
  port out q7 : unsigned(3 downto 0) on c7
  port out q8 : unsigned(3 downto 0) on c8
  port out q9 : unsigned(3 downto 0) on c9
  port out q10 : unsigned(3 downto 0) on c10
  port out q11 : unsigned(3 downto 0) on c11
  port out m4 : unsigned(3 downto 0) on n4
  signal c4 : unsigned(3 downto 0)
  signal c5 : unsigned(3 downto 0)
  signal c6 : unsigned(3 downto 0)
  signal c7 : unsigned(3 downto 0)
  signal c8 : unsigned(3 downto 0)
  signal c9 : unsigned(3 downto 0)
  signal c10 : unsigned(3 downto 0)
  signal c11 : unsigned(3 downto 0)
  signal n9 : unsigned(4 downto 0)
  op zero Const["0"] -> z
  op uno Const["1"] -> o
  op one Const["00001"] -> k1
  op two Const["00010"] -> k2
  op ten Const["1010"] -> k10
  op ten5 Const[value="01010", type=unsigned(4 downto 0)] -> k10w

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

  # Refused: the adder counts another register.
  inst reg7 MFF4 (D=data, Clk=clk, Q=c7)
  op e8 Aggregate (z, c7) -> x8
  inst add8 MAdd5 (DataA=x8, DataB=k1, Result=s8)
  op mod8 Mod (s8, k10) -> n8
  inst reg8 MFF4 (D=n8, Clk=clk, Q=c8)

  # Refused: the slice back to the register drops the result's low bit.
  op e9 Aggregate (z, c9) -> x9
  inst add9 MAdd5 (DataA=x9, DataB=k1, Result=s9)
  op mod9 Mod (s9, k10w) -> n9
  op cut9 Slice[4, 1] (n9) -> d9
  inst reg9 MFF4 (D=d9, Clk=clk, Q=c9)

  # Refused: a '1' above the register, (count + 17) mod 10.
  op e10 Aggregate (o, c10) -> x10
  inst add10 MAdd5 (DataA=x10, DataB=k1, Result=s10)
  op mod10 Mod (s10, k10) -> n10
  inst reg10 MFF4 (D=n10, Clk=clk, Q=c10)

  # Refused: the register cut to 3 bits before it is widened.
  op cv11 Conv_Buffer[type=unsigned(2 downto 0)] (c11) -> y11
  op e11 Aggregate (z, z, y11) -> x11
  inst add11 MAdd5 (DataA=x11, DataB=k1, Result=s11)
  op mod11 Mod (s11, k10) -> n11
  inst reg11 MFF4 (D=n11, Clk=clk, Q=c11)
end
)");
    ASSERT_TRUE(graph);
    EXPECT_FALSE(RewriteCounters(*graph));
    for (const char* reg : {"reg4", "reg5", "reg6", "reg8", "reg9", "reg10", "reg11"})
        EXPECT_EQ(nullptr, NodeNamed(*graph, reg)->GetProperty("with_modulo", 0)) << reg;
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

// How the register's next value wraps after the rewrite: "none", "reload 0
// at N - 1" (the multiplexer that now feeds it, behind a slice back to the
// register's width, chooses by an equality with N - 1), or "subtract N k
// times" (a chain of k multiplexers, each choosing by an order comparison
// with N - 1 between what the one before gave and that less N).
std::string WrapOf(Vyk_Graph& graph) {
    const Vyk_Node* driver = Vyk_SoleDriver(SignalOnPort(NodeNamed(graph, "reg"), "D"));
    if (dynamic_cast<const Op::Slice*>(driver)) driver = Vyk_SoleDriver(driver->GetInPort(0)->GetEdge());
    const auto* mux = dynamic_cast<const Op::MuxCompact*>(driver);
    if (!mux) return "none";
    if (Vyk_SoleDriver<const Op::Equal>(mux->GetSelectors()[0].get())) return "reload 0 at N - 1";
    int steps = 0;
    for (; mux && Vyk_SoleDriver<const Op::Sup>(mux->GetSelectors()[0].get()); ++steps)
        mux = Vyk_SoleDriver<const Op::MuxCompact>(mux->GetMuxInputs()[0].get());
    return steps ? "subtract N " + std::to_string(steps) + " times" : "none";
}

// A register that never holds N or more keeps "reload 0 at N - 1". One that
// may (no INIT, an INIT at N or above, an INIT with unknown bits) takes the
// sum less N as often as what is left is N or more, which is the modulo
// for every sum it can give: the register's largest value plus one, or
// every value of the sum's width where the sum wraps or the register is
// widened by its sign. As many subtractions as the largest sum holds N
// are built, up to eight; past that the modulo stays. Every power-up of
// the register is tried.
TEST(CounterModuloOptimizer, BuildsTheWrapEveryPowerUpKeeps) {
    const struct {
        int width;
        int sumWidth;
        bool concat;  // the register widened by a '0' concatenation
        bool signedRep;
        const char* init;
        int modulo;
        const char* wrap;
    } cases[] = {
        {4, 5, true, false, "0011", 10, "reload 0 at N - 1"},
        {4, 5, true, false, "1010", 10, "subtract N 1 times"},
        {4, 5, true, false, "1100", 10, "subtract N 1 times"},
        {4, 5, true, false, "0X00", 10, "subtract N 1 times"},
        {4, 5, true, false, "", 10, "subtract N 1 times"},
        {4, 5, true, false, "1100", 15, "reload 0 at N - 1"},
        {4, 5, true, false, "", 0, "none"},
        // Sums up to 16: 9 is the smallest modulo one subtraction serves,
        // 7 takes two.
        {4, 5, false, false, "", 9, "subtract N 1 times"},
        {4, 5, false, false, "", 7, "subtract N 2 times"},
        {4, 5, false, false, "", 3, "subtract N 5 times"},
        {3, 4, false, false, "", 3, "subtract N 2 times"},
        {3, 4, false, false, "", 5, "subtract N 1 times"},
        // Sums up to 128: eight subtractions of 15, nine of 14.
        {7, 8, false, false, "", 15, "subtract N 8 times"},
        {7, 8, false, false, "", 14, "none"},
        {5, 6, false, false, "", 3, "none"},
        // A sum as wide as the register wraps from 15 to 0.
        {4, 4, false, false, "", 10, "subtract N 1 times"},
        {4, 4, false, true, "", 10, "subtract N 1 times"},
        {4, 4, false, false, "", 7, "subtract N 2 times"},
        // Widened by its sign, a negative value gives every sum up to 31.
        {4, 5, false, true, "", 10, "subtract N 3 times"},
        {4, 5, false, true, "", 3, "none"},
        {4, 5, false, true, "0000", 7, "reload 0 at N - 1"},
        {4, 5, true, true, "", 10, "subtract N 1 times"},
        // A register wider than the smallest that holds N - 1: still read
        // from its own width, however wide the sum.
        {5, 12, true, false, "", 10, "subtract N 3 times"},
    };
    for (const auto& c : cases) {
        const std::string w = std::to_string(c.width), ws = std::to_string(c.sumWidth);
        const std::string vector = "unsigned(" + std::to_string(c.width - 1) + " downto 0)";
        const std::string sumVector = "unsigned(" + std::to_string(c.sumWidth - 1) + " downto 0)";
        const std::string operandWidth = c.concat ? std::to_string(c.width + 1) : w;
        const std::string netlist =
            "macro MFF\n  description Vyk_Macroff(left=" + std::to_string(c.width - 1) + ", right=0, kind=9" +
            (*c.init ? std::string(", init=\"") + c.init + "\"" : std::string()) +
            ", clk=11)\nend\n"
            "macro MAdd\n  description Vyk_MacroRegAddSub(width_a=" +
            operandWidth + ", width_b=" + ws + ", width_sum=" + ws + ", rep_a=" + (c.signedRep ? "3" : "4") +
            ", rep_b=4, rep_sum=4, direction=5)\nend\n"
            "top block t\n"
            "  port in clk : bit\n"
            "  port out q : " +
            vector + " on c\n  signal c : " + vector + "\n  signal s : " + sumVector +
            "\n"
            "  op zero Const[\"0\"] -> z\n"
            "  op one Const[value=\"" +
            std::string(c.sumWidth - 1, '0') + "1\", type=" + sumVector + "] -> k1\n  op n Const[value=\"" +
            Vyk_HdlConst::FromInteger(c.modulo, Vyk_HdlType::BitVector(c.width, Vyk_HdlType::UNSIGNED))
                .GetVectorValue() +
            "\", type=" + vector + "] -> kn\n" +
            (c.concat ? "  op e Aggregate (z, c) -> x\n  inst add MAdd (DataA=x, DataB=k1, Result=s)\n"
                      : "  inst add MAdd (DataA=c, DataB=k1, Result=s)\n") +
            "  op mod Mod (s, kn) -> d\n"
            "  inst reg MFF (D=d, Clk=clk, Q=c)\n"
            "end\n";
        SCOPED_TRACE(w + "-bit register, " + ws + "-bit sum" + (c.concat ? " behind a '0'" : "") +
                     (c.signedRep ? ", read signed" : "") + ", init \"" + c.init + "\", mod " +
                     std::to_string(c.modulo));
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(netlist);
        ASSERT_TRUE(graph);
        EXPECT_EQ(std::string(c.wrap) != "none", RewriteCounters(*graph));
        EXPECT_EQ(c.wrap, WrapOf(*graph));
        Vyk_EquivalenceOptions options;
        options.alignedEveryValueBits = c.width;
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(
            [&]() { return ReadNetlist(netlist); }, [](Vyk_Graph& g) { RewriteCounters(g); }, options);
        EXPECT_TRUE(result.equivalent) << result.ToString();
        // Every power-up the register may take was tried.
        EXPECT_TRUE(result.alignedEveryValue || result.alignedStateBits == 0) << result.ToString();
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
