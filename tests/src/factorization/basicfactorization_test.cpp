// The factorization visitor: filing, classes, merging and the iteration
// loop, on small netlists.
#include "equivalence/vykequivalence.h"
#include "factorization/vykbasicfactorization.h"
#include "factorization/vyknodehash.h"
#include "factorizationtest.h"
#include "netlist/vykedge.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "support/vykworktally.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace facttest;
// Runs the factorization visitor on small netlists and checks which operators it merges, in which
// order, and at what cost. Apart from one empty block built by hand, the netlists are written as
// text and read with ReadNetlist. Some tests run the whole pass through Factorize and count what
// is left; others hand single nodes to a visitor and look into its tables and classes before a
// merge can change them. Where the meaning of the design matters, the same rewrite also goes
// through CheckRewrite, which gets a callback that reads the text again. The iteration limit
// outlives a visitor, so tests that set it hold a guard.
typedef Vyk_BasicFactorization Fact;

// Two adders over (a, b) with the properties given: on each node, on each
// output port, and on each output signal.
std::string TwoAdders(const std::string& node1, const std::string& node2, const std::string& port1,
                      const std::string& port2, const std::string& signal1, const std::string& signal2) {
    // Empty text yields nothing at all, not an empty pair of braces; "KEEP=true" becomes "
    // {KEEP=true}" with the leading blank the declaration needs.
    auto props = [](const std::string& p) { return p.empty() ? std::string() : " {" + p + "}"; };
    // The second adder reads (b, a) where the first reads (a, b), so the pair can merge only if
    // operand order is ignored for Plus2.
    return "top block t\n"
           "  port in a : unsigned(3 downto 0)\n  port in b : unsigned(3 downto 0)\n"
           "  port out y1 : unsigned(3 downto 0)\n  port out y2 : unsigned(3 downto 0)\n"
           "  signal y1 : unsigned(3 downto 0)" +
           props(signal1) + "\n  signal y2 : unsigned(3 downto 0)" + props(signal2) + "\n  op p1 Plus2" + props(node1) +
           " (a, b) -> y1" + props(port1) + "\n  op p2 Plus2" + props(node2) + " (b, a) -> y2" + props(port2) +
           "\nend\n";
}

// Only the properties vary; both adders always compute the same sum. The first port and the first
// signal stay bare, so an asymmetry on a port or signal always comes from the second adder.
TEST(BasicFactorizationTest, ConstraintsDecideWhetherTwoEqualAddersMerge) {
    struct Case {
        const char* node1;
        const char* node2;
        const char* port2;
        const char* signal2;
        bool merged;
    };
    // A setting counts wherever it stands on the operator: "yes" on the first node matches "TRUE"
    // on the second one's output signal, while "yes" against nothing, "no" or "auto" keeps the
    // adders apart. KEEP blocks a merge by its value, not its presence, since KEEP=false still
    // merges.
    const Case cases[] = {
        {"", "", "", "", true},
        {"", "KEEP=true", "", "", false},
        {"KEEP=false", "", "", "", true},
        {"", "", "", "LOC=\"X1Y1\"", false},
        {"", "", "max_fanout=4", "", false},
        {"", "", "", "iostandard=\"LVCMOS33\"", false},
        {"use_carry_chain=\"yes\"", "use_carry_chain=\"yes\"", "", "", true},
        {"use_carry_chain=\"yes\"", "", "", "use_carry_chain=\"TRUE\"", true},
        {"use_carry_chain=\"yes\"", "", "", "", false},
        {"use_carry_chain=\"yes\"", "use_carry_chain=\"no\"", "", "", false},
        {"use_carry_chain=\"yes\"", "", "use_carry_chain=\"auto\"", "", false},
        // Values the adder layout does not test do not keep adders apart.
        {"mux_style=\"widemux\"", "", "", "", true},
        {"use_carry_chain=\"maybe\"", "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node1) + " | " + c.node2 + " | " + c.port2 + " | " + c.signal2);
        const std::string text = TwoAdders(c.node1, c.node2, "", c.port2, "", c.signal2);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph);
        ASSERT_TRUE(Factorize(*graph));
        // CountNodes returns a fresh map, so indexing a kind that is absent gives 0 and fails the
        // comparison instead of throwing.
        EXPECT_EQ(c.merged ? 1 : 2, CountNodes(*graph)["Plus2"]);
        // The graph above is already rewritten, so the check is given the text to read again. It
        // runs for the unmerged cases too: leaving two adders must preserve the design just as
        // merging them does.
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(
            [&text]() { return ReadNetlist(text); }, [](Vyk_Graph& graph) { Factorize(graph); });
        EXPECT_TRUE(result.equivalent) << result.ToString();
    }
}

// A node whose visit fails.
class FailingNode : public Vyk_Node {
public:
    FailingNode() : Vyk_Node("failing") {}
    NodeType GetNodeType() const override { return TYPE_EQUATION; }
    // Reports failure without calling back into the visitor, so whatever the block does next
    // follows from the returned value alone.
    bool Accept(Vyk_Visitor*) override { return false; }
    std::string GetClassName() const override { return "failing"; }
};

// One visitor serves both blocks on purpose: nodes filed for the failed block must neither be
// merged late nor disturb the block that follows.
TEST(BasicFactorizationTest, AFailedVisitStopsTheBlockUnmergedAndTheNextBlockIsVisited) {
    std::unique_ptr<Vyk_Graph> failing = ReadNetlist(TwoAdders("", "", "", "", "", ""));
    std::unique_ptr<Vyk_Graph> next = ReadNetlist(TwoAdders("", "", "", "", "", ""));
    ASSERT_TRUE(failing && next);
    // Added to a block that already holds both adders, so there is a mergeable pair present when
    // the visit fails. The block takes ownership of the node.
    failing->GetTopNode()->AddNode(std::unique_ptr<Vyk_Node>(new FailingNode));
    Fact fact;
    EXPECT_FALSE(failing->GetTopNode()->Accept(&fact));
    // Two adders left means the failure came before any merge; the same text without the failing
    // node ends with one, as the second block shows.
    EXPECT_EQ(2, CountNodes(*failing)["Plus2"]);
    EXPECT_TRUE(next->GetTopNode()->Accept(&fact));
    EXPECT_EQ(1, CountNodes(*next)["Plus2"]);
}

// Registers over (d, rst, zero, clk) with the node and output-signal
// properties given.
std::string TwoRegisters(const std::string& node2, const std::string& signal2) {
    // As for the adders, empty text must leave no braces behind.
    auto props = [](const std::string& p) { return p.empty() ? std::string() : " {" + p + "}"; };
    // Only r2 and its signal take properties; r1 is a plain twin on the same four inputs. With
    // empty arguments the two registers are therefore equal and merge.
    return "top block t\n"
           "  port in d : bit\n  port in rst : bit\n  port in clk : bit\n"
           "  port out q1 : bit\n  port out q2 : bit\n"
           "  signal q2 : bit" +
           props(signal2) +
           "\n  op zero Const[\"0\"] -> zero\n"
           "  op r1 Dffrs (D=d, Reset=rst, Set=zero, Clock=clk) -> q1\n"
           "  op r2 Dffrs" +
           props(node2) + " (D=d, Reset=rst, Set=zero, Clock=clk) -> q2\nend\n";
}

// Checks filing alone, before any merge, so a register kept out of the table is told apart from
// one that was filed and found unequal.
TEST(BasicFactorizationTest, RegisterRemovalAndIobSettingsDecideWhetherARegisterIsFiled) {
    struct Case {
        const char* node;
        const char* signal;
        bool filed;
    };
    // An IOB of "true" on the signal keeps the register out when it stands alone, but not beside a
    // removal setting of "auto". On the node, IOB=false alone keeps it out, whereas "false" on the
    // signal does not. A removal setting of "no" or 0 refuses by itself.
    const Case cases[] = {
        {"", "", true},
        {"equivalent_register_removal=true, IOB=true", "", true},
        {"", "equivalent_register_removal=\"auto\", IOB=\"true\"", true},
        {"equivalent_register_removal=\"no\"", "", false},
        {"equivalent_register_removal=0", "", false},
        {"IOB=false", "", false},
        {"", "IOB=\"true\"", false},
        {"", "IOB=\"auto\"", true},
        {"", "IOB=\"false\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " | " + c.signal);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(TwoRegisters(c.node, c.signal));
        ASSERT_TRUE(graph);
        Fact fact;
        Vyk_Node* r2 = NodeNamed(*graph, "r2");
        // The node is visited directly, not through its block, so no merge follows and the table
        // can still be read. Each input of r2 is also read by r1, so a refusal cannot come from r2
        // lacking a possible twin.
        EXPECT_TRUE(r2->Accept(&fact));
        EXPECT_EQ(c.filed, fact.GetTable(Fact::TABLE_DFFRS).Contains(r2));
        // Filing must not leave a frozen hash on the node; freezing belongs to merge mode.
        EXPECT_FALSE(r2->GetProperty("hash_fact"));
    }
}

// Signal a has three readers, but b is read by "only" alone, which rules out a twin for it.
// reader1 and reader2 share both inputs, so reader1 would have a twin and differs just in its open
// output.
const char* const kQueueing = R"(
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port in c : unsigned(3 downto 0)
  port out x : unsigned(3 downto 0)
  op only Plus2 (a, b) -> x
  op twice Plus2 (c, c) -> twice
  op reader1 Minus2 (a, twice) -> open
  op reader2 Minus2 (a, twice) -> r2
end
)";

TEST(BasicFactorizationTest, QueueingFilesOnlyOperatorsThatMayHaveATwin) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kQueueing);
    ASSERT_TRUE(graph);
    Fact fact;
    Vyk_Node* only = NodeNamed(*graph, "only");
    Vyk_Node* twice = NodeNamed(*graph, "twice");
    Vyk_Node* unconnected = NodeNamed(*graph, "reader1");
    // The only reader of b has no twin; a node reading one signal on both
    // inputs counts twice.
    fact.QueueNode(Fact::TABLE_PLUS2, only);
    fact.QueueNode(Fact::TABLE_PLUS2, twice);
    EXPECT_FALSE(fact.GetTable(Fact::TABLE_PLUS2).Contains(only));
    EXPECT_TRUE(fact.GetTable(Fact::TABLE_PLUS2).Contains(twice));
    // Without an output signal a node is neither filed nor frozen.
    for (bool merge : {false, true}) {
        // Both modes are tried because they act differently on a connected node: one files it, the
        // other freezes its hash. The open output must stop either.
        fact.SetMergeMode(merge);
        fact.QueueNode(Fact::TABLE_MINUS2, unconnected);
        EXPECT_FALSE(fact.GetTable(Fact::TABLE_MINUS2).Contains(unconnected));
        EXPECT_FALSE(Vyk_NodeHashFact(unconnected));
    }
    // Merge mode freezes the hash once and files nothing.
    fact.QueueNode(Fact::TABLE_PLUS2, only);
    ASSERT_TRUE(Vyk_NodeHashFact(only));
    // Kept as a copy of the text, so the later comparison is against the value from before the
    // input is cut.
    const std::string frozen = Vyk_NodeHashFact(only)->GetValue();
    EXPECT_EQ(std::to_string(Vyk_NodeCommutativeEdgeHash(only)), frozen);
    // Cutting the first input changes what the hash is computed from. A second queueing that
    // computed it anew would work without signal a, so an unchanged value shows that the first one
    // was kept.
    only->GetInPort(0)->GetSignal()->DisconnectFromPort(only->GetInPort(0));
    fact.QueueNode(Fact::TABLE_PLUS2, only);
    EXPECT_EQ(frozen, Vyk_NodeHashFact(only)->GetValue());
    EXPECT_FALSE(fact.GetTable(Fact::TABLE_PLUS2).Contains(only));
    // Refiling drops the frozen hash; a node turned away keeps it.
    fact.SetMergeMode(false);
    fact.SetIterationMode(true);
    fact.QueueNode(Fact::TABLE_PLUS2, twice);
    // The node was already filed at the start, so queueing it again must leave one entry, not two.
    EXPECT_EQ(1u, fact.GetTable(Fact::TABLE_PLUS2).Size());
    // Its remaining input b has no other reader, so it is turned away again, this time with a
    // frozen hash to keep.
    fact.QueueNode(Fact::TABLE_PLUS2, only);
    EXPECT_TRUE(Vyk_NodeHashFact(only));
}

// The slices read the same signal and fall into two groups by their bounds. Within the first, s2
// and s4 each carry a different property, so the signatures run a, b, a, c, a; in the second, KEEP
// bars k1 from merging.
const char* const kSignatures = R"(
top block t
  port in a : unsigned(3 downto 0)
  op s1 Slice[left=2, right=1] (a) -> s1
  op s2 Slice[left=2, right=1] {clock_buffer="none"} (a) -> s2
  op s3 Slice[left=2, right=1] (a) -> s3
  op s4 Slice[left=2, right=1] {buffer_type="none"} (a) -> s4
  op s5 Slice[left=2, right=1] (a) -> s5
  op k1 Slice[left=3, right=0] {KEEP=true} (a) -> k1
  op k2 Slice[left=3, right=0] (a) -> k2
  op k3 Slice[left=3, right=0] (a) -> k3
  op k4 Slice[left=3, right=0] (a) -> k4
end
)";

// Turns classes into names without sorting, so comparing the result checks the order of the
// classes and of the nodes inside them.
std::vector<std::vector<std::string>> ClassNames(const Vyk_EquivalenceClassList& classes) {
    std::vector<std::vector<std::string>> names;
    for (const Vyk_EquivalenceClass& group : classes) {
        names.emplace_back();
        for (const Vyk_Node* node : group) names.back().push_back(node->GetName());
    }
    return names;
}

TEST(BasicFactorizationTest, ARunSplitsIntoOneClassPerSignatureInRunOrder) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kSignatures);
    ASSERT_TRUE(graph);
    // Builds a run in exactly the order given, bypassing the tables, so the split can be checked
    // apart from the order in which filing would put the nodes.
    auto run = [&](std::initializer_list<const char*> names) {
        std::vector<Vyk_Node*> nodes;
        for (const char* name : names) nodes.push_back(NodeNamed(*graph, name));
        return nodes;
    };
    Vyk_EquivalenceClassList classes;
    // Signatures a, b, a, c, a: only the three a's form a class.
    Fact::SplitBySignature(run({"s1", "s2", "s3", "s4", "s5"}), Vyk_AttributeSignature::COMMON, classes);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"s1", "s3", "s5"}}), ClassNames(classes));
    // A refused first node: the next one leads the class.
    classes.clear();
    Fact::SplitBySignature(run({"k1", "k4", "k3", "k2"}), Vyk_AttributeSignature::COMMON, classes);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"k4", "k3", "k2"}}), ClassNames(classes));
    // Starts from an empty list so the final check speaks for the two runs below alone.
    classes.clear();
    // With k1 refused, k2 is left alone, and the next run has a single node to begin with. Neither
    // gives a class, since a class needs at least two members.
    Fact::SplitBySignature(run({"k1", "k2"}), Vyk_AttributeSignature::COMMON, classes);
    Fact::SplitBySignature(run({"s1"}), Vyk_AttributeSignature::COMMON, classes);
    EXPECT_TRUE(classes.empty());

    // Filed through the visitor, the table gives the same classes: a run
    // filed s1, s3, s5 stands s1, s5, s3.
    Fact fact;
    // The expected order fits each newcomer being placed directly behind the first node: s1, then
    // s1 s3, then s1 s5 s3 once the other signatures are left out. The first node filed thus leads
    // its class.
    for (const char* name : {"s1", "s2", "s3", "s4", "s5"}) fact.QueueNode(Fact::TABLE_SLICE, NodeNamed(*graph, name));
    fact.CollectEquivalenceClasses(Fact::TABLE_SLICE, classes);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"s1", "s5", "s3"}}), ClassNames(classes));
}

TEST(BasicFactorizationTest, EachGroupOfRegistersIsAnnouncedOnceBeforeItIsMerged) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(TwoRegisters("", ""));
    ASSERT_TRUE(graph);
    Fact fact;
    std::vector<std::vector<std::string>> groups;
    bool connectedWhenAnnounced = true;
    fact.sigMergedRegisters.connect([&](const std::vector<Vyk_Node*>& group) {
        // Names are stored rather than node pointers, because r2 is gone from the block by the
        // time the groups are compared.
        groups.emplace_back();
        for (const Vyk_Node* node : group) {
            groups.back().push_back(node->GetName());
            // A listener that reports a register by the signal it drives needs that signal, so
            // every member must still be connected when the group is announced, including the one
            // about to be removed.
            connectedWhenAnnounced = connectedWhenAnnounced && node->GetOutPort(0)->GetSignal();
        }
    });
    EXPECT_TRUE(graph->GetTopNode()->Accept(&fact));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"r1", "r2"}}), groups);
    EXPECT_TRUE(connectedWhenAnnounced);
    EXPECT_FALSE(NodeNamed(*graph, "r2"));
    EXPECT_FALSE(fact.HasPendingNodes());
}

// Comparators whose outputs carry no HDL record at all.
const char* const kUntypedOutputs = R"(
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port out e1 : bit on x1
  port out e2 : bit on x2
  signal x1
  signal x2
  op c1 Equal (a, b) -> x1
  op c2 Equal (a, b) -> x2
end
)";

TEST(BasicFactorizationTest, SignalsWithoutAnHdlRecordMergeLikeUnnamedOnes) {
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite([]() { return ReadNetlist(kUntypedOutputs); },
                                           [](Vyk_Graph& graph) {
                                               // Guards the premise: if the reader gave x2 a
                                               // record, the merge below would say nothing about
                                               // signals without one. A failed ASSERT leaves only
                                               // this lambda, so the equivalence check still goes
                                               // on.
                                               ASSERT_FALSE(graph.GetTopNode()->GetEdgeByName("x2")->GetHdlInfo());
                                               EXPECT_TRUE(Factorize(graph));
                                               EXPECT_EQ(1, CountNodes(graph)["Equal"]);
                                           });
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

TEST(BasicFactorizationTest, AnEmptyBlockSucceedsWithNothingPending) {
    // Built directly rather than read, so the block holds no node, port or signal.
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("empty");
    Fact fact;
    EXPECT_TRUE(top->Accept(&fact));
    EXPECT_FALSE(fact.HasPendingNodes());
    EXPECT_EQ("RTL Factorization", fact.GetName().str());
}

// Concatenations, slices of them, and adders of the slices: three levels,
// of which the first iteration merges two (the slice pass runs before the
// aggregate pass).
const char* const kThreeLevels = R"(
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port out y1 : array(5 downto 2)
  port out y2 : array(5 downto 2)
  op cat1 Aggregate (a, b) -> cat1
  op cat2 Aggregate (a, b) -> cat2
  op mid1 Slice[left=5, right=2] (cat1) -> mid1
  op mid2 Slice[left=5, right=2] (cat2) -> mid2
  op sum1 Plus2 (mid1, mid1) -> y1
  op sum2 Plus2 (mid2, mid2) -> y2
end
)";

// The levels merge one after another: mid1 and mid2 read the same signal only once cat2 has joined
// cat1, and the sums only once the slices have merged. How many slices are left therefore shows
// how many iterations ran.
TEST(BasicFactorizationTest, TheIterationLimitIsReadOnceForEveryLaterBlock) {
    // Declared ahead of the parameters, so it is destroyed after them and the last forgetting
    // takes place once their scopes have ended.
    IterationLimitGuard guard;
    {
        ScopedParam limit("max_fact_iteration", 1);
        std::unique_ptr<Vyk_Graph> first = ReadNetlist(kThreeLevels);
        ASSERT_TRUE(Factorize(*first));
        // One iteration joins the concatenations after the slice pass has gone by, so both slices
        // remain.
        EXPECT_EQ(2, CountNodes(*first)["Slice"]);
    }
    ScopedParam limit("max_fact_iteration", 10);
    std::unique_ptr<Vyk_Graph> second = ReadNetlist(kThreeLevels);
    ASSERT_TRUE(Factorize(*second));
    // Still two although the parameter now says 10: the limit of 1 read for the first graph stays
    // in force.
    EXPECT_EQ(2, CountNodes(*second)["Slice"]);

    // Drops the remembered limit, so the third graph is the first to run under 10 and gets enough
    // iterations for all three levels.
    Vyk_RunValues::ForgetAll();
    std::unique_ptr<Vyk_Graph> third = ReadNetlist(kThreeLevels);
    ASSERT_TRUE(Factorize(*third));
    const std::map<std::string, int> counts = CountNodes(*third);
    EXPECT_EQ(1, counts.at("Aggregate"));
    EXPECT_EQ(1, counts.at("Slice"));
    EXPECT_EQ(1, counts.at("Plus2"));
}

TEST(BasicFactorizationTest, NoIterationRunsUnderALimitOfZero) {
    IterationLimitGuard guard;
    ScopedParam limit("max_fact_iteration", 0);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kThreeLevels);
    ASSERT_TRUE(Factorize(*graph));
    // The concatenations read the same a and b and would merge in a first iteration, so two left
    // means none ran. The call above still has to succeed.
    EXPECT_EQ(2, CountNodes(*graph)["Aggregate"]);
}

// Thousands of registers on one clock and reset, in groups of three equal
// ones, and thousands of bit selects of index 0 over buses of their own.
std::string LookalikeRegisters(int groups) {
    // All registers share clock, reset and set, so only the data input tells one group from
    // another. Anything that compared nodes by their shared inputs would face all of them at once:
    // 750 groups make 2250 registers.
    std::ostringstream text;
    text << "top block t\n  port in clk : bit\n  port in rst : bit\n";
    for (int g = 0; g < groups; ++g) text << "  port in d" << g << " : unsigned(1 downto 0)\n";
    text << "  op zero Const[\"0\"] -> zero\n";
    for (int g = 0; g < groups; ++g) {
        for (int k = 0; k < 3; ++k) {
            text << "  op r" << g << "_" << k << " Dffrs (D=d" << g << ", Reset=rst, Set=zero, Clock=clk) -> q" << g
                 << "_" << k << "\n";
        }
        // The two selects of a group differ in index and those of other groups in bus, so none of
        // them merge; they only crowd the table with near matches.
        text << "  op i" << g << "_a Index[index=0] (d" << g << ") -> i" << g << "_a\n";
        text << "  op i" << g << "_b Index[index=1] (d" << g << ") -> i" << g << "_b\n";
        // Reading every register output and select keeps all of them in use, and gives the merge a
        // reader whose inputs must be moved.
        text << "  op u" << g << " Aggregate (i" << g << "_a, i" << g << "_b, q" << g << "_0, q" << g << "_1, q" << g
             << "_2) -> u" << g << "\n";
        // The width is the sum of the parts: two single bits and three registers of two bits, 1 +
        // 1 + 2 + 2 + 2 = 8.
        text << "  port out o" << g << " : array(7 downto 0) on u" << g << "\n";
    }
    text << "end\n";
    return text.str();
}

// One class of thousands of registers, all read by one wide concatenation.
std::string OneClassOfRegisters(int registers) {
    // With 1500 registers the output runs from 1499 down to 0, one bit for each. Reset and Set
    // both read zero, so every register meets that signal on two ports.
    std::ostringstream text;
    text << "top block t\n  port in clk : bit\n  port in d : bit\n  port out o : array(" << registers - 1
         << " downto 0) on cat\n  op zero Const[\"0\"] -> zero\n";
    for (int r = 0; r < registers; ++r)
        text << "  op r" << r << " Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> q" << r << "\n";
    text << "  op cat Aggregate (";
    for (int r = 0; r < registers; ++r) text << (r ? ", q" : "q") << r;
    text << ") -> cat\nend\n";
    return text.str();
}

struct Factorized {
    std::unique_ptr<Vyk_Graph> graph;
    std::vector<std::string> infos;
    uint64_t steps = 0;
};

Factorized FactorizeCounting(const std::string& text) {
    Factorized run;
    run.graph = ReadNetlist(text);
    // A text that cannot be read returns an empty graph pointer with no steps; callers assert on
    // the graph before using the rest.
    if (!run.graph) return run;
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    Vyk_WorkTally tally;
    // The tally is attached after reading and read right after the pass, so building the netlist
    // is not part of the comparison.
    tally.Watch(*run.graph);
    EXPECT_TRUE(Factorize(*run.graph));
    run.steps = tally.Steps();
    run.infos = messages.TextsAt(Port::MsgLevel::Info);
    return run;
}

// Filing and classes cost per node, not per pair: twice the groups, at
// most 2.3 times the work, where a pairwise scan of the block does four
// times as much.
TEST(BasicFactorizationTest, ThousandsOfLookalikeRegistersMergeInLinearWork) {
    uint64_t steps[2] = {};
    for (const int groups : {750, 1500}) {
        const Factorized run = FactorizeCounting(LookalikeRegisters(groups));
        ASSERT_TRUE(run.graph);
        EXPECT_EQ(groups, CountNodes(*run.graph)["Dffrs"]);
        // Each group of three keeps one register and reports two, so 750 groups give 1500
        // messages.
        EXPECT_EQ(static_cast<size_t>(2 * groups), run.infos.size());
        // The comparison serves as the index: false stores the small run at 0, true the large one
        // at 1.
        steps[groups == 1500] = run.steps;
    }
    // The factor 2.3 is written in whole numbers: if the small run took 1000 steps, the large one
    // may take 2300, and a quadratic 4000 fails.
    EXPECT_LE(steps[1] * 10, steps[0] * 23) << steps[0] << " steps, then " << steps[1];
}

// Every reader is frozen and refiled once per signal, not once per port or
// per duplicate.
TEST(BasicFactorizationTest, AClassOfThousandsOfRegistersMergesInLinearWork) {
    uint64_t steps[2] = {};
    for (const int registers : {1500, 3000}) {
        const Factorized run = FactorizeCounting(OneClassOfRegisters(registers));
        ASSERT_TRUE(run.graph);
        EXPECT_EQ(1, CountNodes(*run.graph)["Dffrs"]);
        // Asserted rather than expected, because the next line takes the last message and needs
        // the list not to be empty.
        ASSERT_EQ(static_cast<size_t>(registers - 1), run.infos.size());
        // q1 comes last although it was filed second: the class runs r0, then the later registers
        // from the newest back to r1.
        EXPECT_EQ("Register <q1> equivalent to <q0> has been removed\n", run.infos.back());
        steps[registers == 3000] = run.steps;
    }
    EXPECT_LE(steps[1] * 10, steps[0] * 23) << steps[0] << " steps, then " << steps[1];
}

// The second adder's signal is also driven by a tristate buffer.
const char* const kSharedDriver = R"(
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port in c : unsigned(3 downto 0)
  port in en : bit
  port out y1 : unsigned(3 downto 0)
  port out y2 : unsigned(3 downto 0)
  signal y2 : unsigned(3 downto 0) multidriven
  op p1 Plus2 (a, b) -> y1
  op p2 Plus2 (a, b) -> y2
  op drive Tri (c, en) -> y2
end
)";

TEST(BasicFactorizationTest, AnOperatorWhoseSignalHasOtherDriversIsNotMerged) {
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite([]() { return ReadNetlist(kSharedDriver); },
                                           [](Vyk_Graph& graph) {
                                               EXPECT_TRUE(Factorize(graph));
                                               EXPECT_EQ(2, CountNodes(graph)["Plus2"]);
                                           });
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

// r3 drives r1's own signal, r2 a signal of its own. The class runs r1, r3,
// r2: folding r3 leaves r1 the only driver of q, so r2 is joined too; and
// each register the pass removes is reported, by the signal it drove.
const char* const kTwinOnSurvivorSignal = R"(
top block t
  port in d : array(0 to 2)
  port in clk : bit
  port in rst : bit
  port out q : array(0 to 2)
  port out y2 : array(0 to 2)
  signal q : array(0 to 2) multidriven
  op zero Const["0"] -> zero
  op r1 Dffrs (D=d, Reset=rst, Set=zero, Clock=clk) -> q
  op r2 Dffrs (D=d, Reset=rst, Set=zero, Clock=clk) -> y2
  op r3 Dffrs (D=d, Reset=rst, Set=zero, Clock=clk) -> q
end
)";

// Checks the outcome and the order: had r2 come up while q still had two drivers, it could not
// have been joined and two registers would be left.
TEST(BasicFactorizationTest, ATwinOnTheSurvivorsSignalFoldsFirstAndFreesItForTheNext) {
    std::vector<std::string> reported;
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite([]() { return ReadNetlist(kTwinOnSurvivorSignal); },
                                           [&reported](Vyk_Graph& graph) {
                                               Port::CapturingSink messages;
                                               {
                                                   // The sink ends before the messages are read, so
                                                   // only those issued by the factorization are
                                                   // collected.
                                                   Port::ScopedMsgSink sink(messages);
                                                   EXPECT_TRUE(Factorize(graph));
                                               }
                                               reported = messages.TextsAt(Port::MsgLevel::Info);
                                               EXPECT_EQ(1, CountNodes(graph)["Dffrs"]);
                                           });
    EXPECT_TRUE(result.equivalent) << result.ToString();
    // r3 drove the survivor's own signal, so its message names q on both sides. The messages stand
    // in the order of folding, r3 before r2.
    const std::vector<std::string> expected = {"Register <q> equivalent to <q> has been removed\n",
                                               "Register <y2> equivalent to <q> has been removed\n"};
    EXPECT_EQ(expected, reported);
}

}  // namespace
