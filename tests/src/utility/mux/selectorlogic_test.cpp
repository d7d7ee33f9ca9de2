// What the selector logic proves of encoder selectors: complements and
// tautologies through comparisons (unsigned and signed), bits of buses in
// either direction, concatenations holding constants; free signals stay
// free, loops prove nothing, and very deep logic never overflows.
#include "utility/mux/vykselectorlogic.h"

#include "../../simplif/simplifrunner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using simpliftest::ReadNetlist;

const char* const kSelectors =
    "top block t\n"
    "  port in s : array(1 downto 0)\n"
    "  port in u : array(0 to 1)\n"
    "  port in m : signed(1 downto 0)\n"
    "  port in l : array(1 downto 0)\n"
    "  port in c0 : bit\n  port in c1 : bit\n"
    "  port out y : bit\n"
    "  op k0 Const[\"00\"] -> k0\n  op k1 Const[\"01\"] -> k1\n"
    "  op k2 Const[\"10\"] -> k2\n  op k3 Const[\"11\"] -> k3\n"
    "  op e0 Equal (s, k0) -> e0\n  op e1 Equal (s, k1) -> e1\n"
    "  op e2 Equal (s, k2) -> e2\n  op e3 Equal (k3, s) -> e3\n"
    "  op o01 OrN (e0, e1) -> o01\n  op none01 Not (o01) -> none01\n"
    "  op gt1 Sup (s, k1) -> gt1\n"
    "  op s1 Index[1] (s) -> s1\n"
    "  op u0 Index[0] (u) -> u0\n"
    "  op f0 Equal (u, k0) -> f0\n  op f1 Equal (u, k1) -> f1\n"
    "  op z Const[\"00\", type=signed(1 downto 0)] -> z\n"
    "  op m1 Const[\"11\", type=signed(1 downto 0)] -> m1\n"
    "  op m2 Const[\"10\", type=signed(1 downto 0)] -> m2\n"
    "  op positive Sup (m, z) -> positive\n"
    "  op mz Equal (m, z) -> mz\n  op mm1 Equal (m, m1) -> mm1\n  op mm2 Equal (m, m2) -> mm2\n"
    "  op one Const[\"1\"] -> one\n"
    "  op hi Aggregate (one, l) -> hi\n"
    "  op k4 Const[\"100\"] -> k4\n  op k5 Const[\"101\"] -> k5\n"
    "  op k6 Const[\"110\"] -> k6\n  op k7 Const[\"111\"] -> k7\n"
    "  op h4 Equal (hi, k4) -> h4\n  op h5 Equal (hi, k5) -> h5\n"
    "  op h6 Equal (hi, k6) -> h6\n  op h7 Equal (hi, k7) -> h7\n"
    "  op nc0 Not (c0) -> nc0\n"
    "  op keep OrN (e0, e1, e2, e3, none01, gt1, s1, u0, f0, f1, positive, mz, mm1, mm2, h4, h5, h6, h7, c0,"
    " c1, nc0) -> y\n"
    "end\n";

struct Case {
    const char* what;
    std::vector<const char*> some;
    std::vector<const char*> others;
    bool complements;
};

std::vector<Vyk_Edge_Ptr> Edges(Vyk_Graph& graph, const std::vector<const char*>& names) {
    std::vector<Vyk_Edge_Ptr> edges;
    for (const char* name : names) {
        Vyk_Edge* edge = graph.GetTopNode()->GetEdgeByName(name);
        EXPECT_TRUE(edge) << name;
        edges.emplace_back(edge);
    }
    return edges;
}

TEST(SelectorLogic, ComplementsProvedThroughComparisonsBitsAndConcatenations) {
    const Case cases[] = {
        {"values of a 2-bit bus split in two halves", {"e0", "e2"}, {"e1", "e3"}, true},
        {"two of four values: incomplete", {"e0"}, {"e1"}, false},
        {"values and none of them", {"e0", "e1"}, {"none01"}, true},
        {"s > 1 against s = 0 or 1", {"gt1"}, {"e0", "e1"}, true},
        {"s > 1 against s = 0 only", {"gt1"}, {"e0"}, false},
        {"bit 1 of a downto bus", {"s1"}, {"e0", "e1"}, true},
        {"bit 0 of a 0-to bus is its most significant", {"u0"}, {"f0", "f1"}, true},
        {"signed m > 0 is m = 1 only", {"positive"}, {"mz", "mm1", "mm2"}, true},
        {"the constant top bit of a concatenation", {"h4", "h6"}, {"h5", "h7"}, true},
        {"free signals", {"c0"}, {"c1"}, false},
        {"a free signal and its inverse", {"c0"}, {"nc0"}, true},
        {"overlapping groups", {"e0", "e1"}, {"e1", "e2", "e3"}, false},
    };
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kSelectors, "selectors.vnl");
    ASSERT_TRUE(graph);
    for (const Case& c : cases) {
        Vyk_SelectorLogic logic;
        EXPECT_EQ(c.complements, logic.AreComplements(Edges(*graph, c.some), Edges(*graph, c.others))) << c.what;
    }
}

TEST(SelectorLogic, AlwaysOneOnlyWhenTheSelectorsCoverEveryValue) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kSelectors, "selectors.vnl");
    ASSERT_TRUE(graph);
    const std::pair<std::vector<const char*>, bool> cases[] = {
        {{"e0", "e1", "e2", "e3"}, true},
        {{"e0", "e1", "e2"}, false},
        {{"h4", "h5", "h6", "h7"}, true},
        {{"c0", "nc0"}, true},
        {{"c0", "c1"}, false},
    };
    for (const auto& c : cases) {
        Vyk_SelectorLogic logic;
        EXPECT_EQ(c.second, logic.IsAlwaysOne(Edges(*graph, c.first))) << c.first.front();
    }
}

// Conditions that never hold two at once, each read at its own level; the
// bits of a concatenation typed 0 downto -2 that drives a 2 downto 0 signal
// are found by their positions.
TEST(SelectorLogic, NeverTwoAtOnceReadsEachConditionAtItsLevel) {
    std::unique_ptr<Vyk_Graph> graph =
        ReadNetlist(std::string(kSelectors)
                        .insert(std::string(kSelectors).rfind("end\n"),
                                "  signal w : array(2 downto 0)\n"
                                "  op cat Aggregate[type=array(0 downto -2)] (c0, c0, c1) -> w\n"
                                "  op w0 Index[index=0] (w) -> w0\n  op w2 Index[index=2] (w) -> w2\n"
                                "  op keepw OrN (w0, w2) -> yw\n"),
                    "selectors.vnl");
    ASSERT_TRUE(graph);
    const struct {
        const char* what;
        std::vector<std::pair<const char*, bool>> conditions;
        bool exclusive;
    } cases[] = {
        {"values of a bus", {{"e0", true}, {"e1", true}, {"e3", true}}, true},
        {"a value and a range that holds it", {{"e2", true}, {"gt1", true}}, false},
        {"a free signal high and low", {{"c0", true}, {"c0", false}}, true},
        {"two free signals", {{"c0", true}, {"c1", true}}, false},
        {"a free signal low and its inverse low", {{"c0", false}, {"nc0", false}}, true},
        {"the low bit of the concatenation is c1", {{"w0", true}, {"c1", false}}, true},
        {"its high bit is c0", {{"w2", true}, {"nc0", true}}, true},
        {"one condition", {{"c1", true}}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<Vyk_Edge_Ptr, bool>> conditions;
        for (const auto& condition : c.conditions)
            conditions.emplace_back(Edges(*graph, {condition.first}).front(), condition.second);
        Vyk_SelectorLogic logic;
        EXPECT_EQ(c.exclusive, logic.NeverTwoAtOnce(conditions)) << c.what;
    }
}

// One-bit multiplexers are the conditions front ends write: "c ? '1' : '0'"
// is c, "c0 ? '0' : c1" is c1 while c0 is off, and two selectors choose by
// the number they spell (selector 0 the most significant). A multiplexer
// with fewer data inputs than its selectors spell reads any value past
// them: a free signal.
TEST(SelectorLogic, OneBitMultiplexersAreFollowed) {
    const std::string text =
        "top block mux\n  port in c0 : bit\n  port in c1 : bit\n  port out y : bit\n"
        "  op lo Const[\"0\"] -> lo\n  op hi Const[\"1\"] -> hi\n"
        "  op on0 MuxCompact[selectors=1] (lo, hi, c0) -> on0\n"
        "  op on1 MuxCompact[selectors=1] (lo, hi, c1) -> on1\n"
        "  op off0 MuxCompact[selectors=1] (hi, lo, c0) -> off0\n"
        "  op after MuxCompact[selectors=1] (on1, lo, c0) -> after\n"
        "  op both AndN (c0, c1) -> both\n"
        "  op differ MuxCompact[selectors=2] (lo, hi, hi, lo, c0, c1) -> differ\n"
        "  op agree MuxCompact[selectors=2] (hi, lo, lo, hi, c0, c1) -> agree\n"
        "  op first MuxCompact[selectors=2] (lo, lo, hi, hi, c0, c1) -> first\n"
        "  op short MuxCompact[selectors=2] (hi, lo, lo, c0, c1) -> short\n"
        "  op keep OrN (on0, off0, after, both, differ, agree, first, short) -> y\nend\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, "mux.vnl");
    ASSERT_TRUE(graph);
    const struct {
        const char* what;
        std::vector<std::pair<const char*, bool>> conditions;
        bool exclusive;
    } cases[] = {
        {"if (c0) ... else if (c1) ...", {{"on0", true}, {"after", true}}, true},
        {"c0 ? '1' : '0' is c0", {{"on0", true}, {"c0", false}}, true},
        {"c0 ? '0' : '1' is not c0", {{"off0", true}, {"c0", true}}, true},
        {"c0 ? '1' : '0' and c1", {{"on0", true}, {"c1", true}}, false},
        {"the second branch and both", {{"after", true}, {"both", true}}, true},
        {"the first selector is the high bit", {{"first", true}, {"c0", false}}, true},
        {"c0 xor c1 and c0 and c1", {{"differ", true}, {"both", true}}, true},
        {"past the data inputs any value", {{"short", true}, {"both", true}}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<Vyk_Edge_Ptr, bool>> conditions;
        for (const auto& condition : c.conditions)
            conditions.emplace_back(Edges(*graph, {condition.first}).front(), condition.second);
        Vyk_SelectorLogic logic;
        EXPECT_EQ(c.exclusive, logic.NeverTwoAtOnce(conditions)) << c.what;
    }
    Vyk_SelectorLogic logic;
    EXPECT_TRUE(logic.AreComplements(Edges(*graph, {"differ"}), Edges(*graph, {"agree"})));
}

// The AND and OR of every bit of a bus are followed bit by bit, and a
// signal's value where conditions hold is 0 or 1 when they decide it, -1
// when they leave it open; conditions that never hold together leave
// nothing to see, read as 0.
TEST(SelectorLogic, ReductionsAndValuesWhereConditionsHold) {
    const std::string text =
        "top block reduce\n  port in a : bit\n  port in b : array(2 downto 0)\n  port out y : bit\n"
        "  op zeros Const[\"0000\"] -> zeros\n  op ones Const[\"111\"] -> ones\n"
        "  op partly Const[\"101\"] -> partly\n"
        "  op anyzero Or1 (zeros) -> anyzero\n  op allones And1 (ones) -> allones\n"
        "  op allpartly And1 (partly) -> allpartly\n  op anyb Or1 (b) -> anyb\n"
        "  op dead AndN (a, anyzero) -> dead\n  op na Not (a) -> na\n"
        "  op keep OrN (dead, allones, allpartly, anyb, na) -> y\nend\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, "reduce.vnl");
    ASSERT_TRUE(graph);
    auto edge = [&](const char* name) { return Edges(*graph, {name}).front(); };
    const struct {
        const char* signal;
        std::vector<std::pair<const char*, bool>> where;
        int value;
    } cases[] = {
        {"anyzero", {}, 0},
        {"dead", {}, 0},
        {"allones", {}, 1},
        {"allpartly", {}, 0},
        {"anyb", {}, -1},
        {"a", {}, -1},
        {"a", {{"a", true}}, 1},
        {"na", {{"a", true}}, 0},
        {"na", {{"a", false}}, 1},
        {"anyb", {{"a", true}}, -1},
        {"anyb", {{"a", true}, {"na", true}}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<Vyk_Edge_Ptr, bool>> where;
        for (const auto& condition : c.where) where.emplace_back(edge(condition.first), condition.second);
        Vyk_SelectorLogic logic;
        EXPECT_EQ(c.value, logic.ValueWhere(edge(c.signal), where)) << c.signal << " under " << c.where.size();
    }
}

// A loop through inverters proves nothing, and a chain far deeper than the
// walk follows ends in a free signal; neither hangs nor overflows.
TEST(SelectorLogic, LoopsAndDeepChainsAreFreeSignals) {
    std::ostringstream text;
    text << "top block deep\n  port in c : bit\n  port out y : bit\n  port out z : bit\n"
         << "  signal f : bit\n  op n1 Not (f) -> g\n  op n2 Not (g) -> f\n  op nf Not (f) -> nf\n";
    const int depth = 2000;
    std::string previous = "c";
    for (int i = 0; i < depth; ++i) {
        const std::string next = "d" + std::to_string(i);
        text << "  op i" << i << " Not (" << previous << ") -> " << next << "\n";
        previous = next;
    }
    text << "  op keep OrN (" << previous << ", nf) -> y\n  op keep2 Buffer (g) -> z\nend\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text.str(), "deep.vnl");
    ASSERT_TRUE(graph);

    // The loop may not settle: even f against its own inverse is no proof.
    Vyk_SelectorLogic loop;
    EXPECT_FALSE(loop.AreComplements(Edges(*graph, {"f"}), Edges(*graph, {"nf"})));
    Vyk_SelectorLogic again;
    EXPECT_FALSE(again.IsAlwaysOne(Edges(*graph, {"f", "g"})));

    // An even number of inverters: the end is c again, but past the depth
    // the walk reads a free signal and proves nothing.
    Vyk_SelectorLogic deep;
    const std::string end = "d" + std::to_string(depth - 1);
    EXPECT_FALSE(deep.AreComplements(Edges(*graph, {end.c_str()}), Edges(*graph, {"c"})));
}

}  // namespace

// Two wide buses compared with each other: the diagrams stay small, so the
// three orders are shown to cover every case.
TEST(SelectorLogic, WideBusesComparedWithEachOther) {
    const std::string text =
        "top block wide\n  port in x : array(999 downto 0)\n  port in w : array(999 downto 0)\n"
        "  port out y : bit\n"
        "  op gt Sup (x, w) -> gt\n  op lt Sup (w, x) -> lt\n  op eq Equal (x, w) -> eq\n"
        "  op keep OrN (gt, lt, eq) -> y\nend\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, "wide.vnl");
    ASSERT_TRUE(graph);
    Vyk_SelectorLogic logic;
    EXPECT_TRUE(logic.IsAlwaysOne(Edges(*graph, {"gt", "lt", "eq"})));
    EXPECT_TRUE(logic.AreComplements(Edges(*graph, {"gt"}), Edges(*graph, {"lt", "eq"})));
    EXPECT_FALSE(logic.AreComplements(Edges(*graph, {"gt"}), Edges(*graph, {"lt"})));
}

namespace {

// The cone of a write enable in a flattened system-on-chip: an order
// comparison reads the address a first ("a > K", as "mem_addr < 4*WORDS"
// is written), then an equality compares a with another bus b, and r is b
// with its bits in reverse order. The variables of a come first; those of
// b can sit beside them, those of r cannot.
std::string BusDecode(int width) {
    const std::string top = std::to_string(width - 1);
    std::ostringstream text;
    text << "top block decode\n  port in valid : bit\n  port in a : unsigned(" << top << " downto 0)\n"
         << "  port in b : unsigned(" << top << " downto 0)\n  port out y : bit\n"
         << "  op k Const[\"" << std::string(static_cast<size_t>(width - 11), '0') << "1" << std::string(10, '0')
         << "\"] -> kk\n"
         << "  op s Sup (kk, a) -> low\n  op c Equal (a, b) -> hit\n  op n Not (hit) -> miss\n"
         << "  op g AndN (valid, low, miss) -> cond\n"
         << "  op gt Sup (a, b) -> gt\n  op lt Sup (b, a) -> lt\n";
    std::string reversed;
    for (int i = 0; i < width; ++i) {
        text << "  op b" << i << " Index[" << i << "] (b) -> b" << i << "\n";
        reversed += (i ? ", b" : "b") + std::to_string(i);
    }
    text << "  op r Aggregate[type=unsigned(" << top << " downto 0)] (" << reversed << ") -> r\n"
         << "  op cr Equal (a, r) -> mirror\n  op both AndN (hit, mirror) -> both\n"
         << "  op keep OrN (cond, gt, lt, both) -> y\nend\n";
    return text.str();
}

}  // namespace

// The form: with the variables of the two compared buses side by
// side, the equality and both orders take a few steps per bit, at 24 and
// 32 bits alike (they doubled with each bit when every bit of b came after
// every bit of a).
TEST(SelectorLogic, BusesComparedBitByBitTakeAFewStepsPerBit) {
    for (int width : {24, 32}) {
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(BusDecode(width), "decode.vnl");
        ASSERT_TRUE(graph);
        Vyk_SelectorLogic logic;
        EXPECT_FALSE(logic.IsAlwaysZero(Edges(*graph, {"cond"}).front())) << width;
        EXPECT_LE(logic.StepsOfLastQuestion(), 40L * width) << width;
        EXPECT_TRUE(logic.IsAlwaysOne(Edges(*graph, {"gt", "lt", "hit"}))) << width;
        EXPECT_TRUE(logic.AreComplements(Edges(*graph, {"gt"}), Edges(*graph, {"lt", "hit"}))) << width;
        EXPECT_LE(logic.StepsOfLastQuestion(), 40L * width) << width;
        EXPECT_EQ(logic.QuestionsCutOff(), 0) << width;
    }
}

// An equality whose bits cannot sit side by side (a against b reversed,
// once a and b are paired) grows past any budget: the question stops at its
// limit and is not known, and the comparison is a free signal for the
// questions after it, which cost what the rest of their logic costs.
TEST(SelectorLogic, AQuestionPastItsStepsIsNotKnownAndItsSignalIsNotBuiltAgain) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(BusDecode(32), "decode.vnl");
    ASSERT_TRUE(graph);
    const long limit = 20000;
    Vyk_SelectorLogic logic(limit);
    EXPECT_FALSE(logic.IsAlwaysZero(Edges(*graph, {"hit"}).front()));
    EXPECT_FALSE(logic.IsAlwaysZero(Edges(*graph, {"both"}).front()));
    EXPECT_EQ(logic.QuestionsCutOff(), 1);
    EXPECT_EQ(logic.StepsOfLastQuestion(), limit);
    EXPECT_FALSE(logic.IsAlwaysZero(Edges(*graph, {"both"}).front()));
    EXPECT_EQ(logic.QuestionsCutOff(), 1);
    EXPECT_LE(logic.StepsOfLastQuestion(), 200);
    // Without a limit of its own a question may take more steps as it reads
    // more, up to the ceiling: still cut off, at a few hundred thousand.
    Vyk_SelectorLogic adaptive;
    EXPECT_FALSE(adaptive.IsAlwaysZero(Edges(*graph, {"both"}).front()));
    EXPECT_EQ(adaptive.QuestionsCutOff(), 1);
    EXPECT_LE(adaptive.StepsOfLastQuestion(),
              Vyk_SelectorLogic::kQuestionSteps + 200 * Vyk_SelectorLogic::kStepsPerRead);
}

// One object reads a signal once for every question: a second question on
// the same decode reads nothing again and costs only its own operations.
TEST(SelectorLogic, SignalsAreReadOnceForEveryQuestionOfOneObject) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(BusDecode(32), "decode.vnl");
    ASSERT_TRUE(graph);
    const Vyk_Edge_Ptr cond = Edges(*graph, {"cond"}).front();
    Vyk_SelectorLogic logic;
    EXPECT_FALSE(logic.IsAlwaysZero(cond));
    const long first = logic.StepsOfLastQuestion();
    EXPECT_FALSE(logic.IsAlwaysZero(cond));
    EXPECT_EQ(logic.StepsOfLastQuestion(), 0);
    EXPECT_TRUE(logic.NeverTwoAtOnce({{cond, true}, {Edges(*graph, {"hit"}).front(), true}}));
    const long third = logic.StepsOfLastQuestion();
    EXPECT_EQ(logic.StepsTaken(), first + third);
    Vyk_SelectorLogic fresh;
    EXPECT_TRUE(fresh.NeverTwoAtOnce({{cond, true}, {Edges(*graph, {"hit"}).front(), true}}));
    EXPECT_EQ(fresh.StepsOfLastQuestion(), first + third);
}

// A question that met a loop keeps nothing of it, not even the free
// signal a multiplexer on the loop fell back to: the same object asked
// again still proves nothing of the loop.
TEST(SelectorLogic, ALoopMetOnceIsNoProofForTheSameObjectLater) {
    const std::string text =
        "top block loop\n  port out y : bit\n  port out z : bit\n  signal f : bit\n"
        "  op lo Const[\"0\"] -> lo\n  op hi Const[\"1\"] -> hi\n"
        "  op m MuxCompact[selectors=1] (lo, hi, f) -> g\n  op n Not (g) -> f\n  op nf Not (f) -> nf\n"
        "  op keep OrN (f, nf) -> y\n  op keep2 Buffer (g) -> z\nend\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, "loop.vnl");
    ASSERT_TRUE(graph);
    Vyk_SelectorLogic logic;
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(logic.AreComplements(Edges(*graph, {"f"}), Edges(*graph, {"nf"}))) << i;
        EXPECT_FALSE(logic.IsAlwaysOne(Edges(*graph, {"f", "nf"}))) << i;
    }
}
