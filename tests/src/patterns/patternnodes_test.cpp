/*
 * Exercises the pattern nodes that decide whether a netlist node may take a place in a pattern,
 * and the expander base that owns a pattern's root. The node tests share a small netlist with one
 * node of each needed kind and offer these nodes to Verif, looking at the verdict and its text.
 * Counting checks are attached to the pattern nodes to reveal two things the verdict cannot:
 * whether a check ran at all, and whether it was deleted with its owner. The root tests reuse the
 * same counters to follow the lifetime of a whole tree.
 */
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include "macro/vykmacroram.h"
#include "patternfixture.h"

#include <gtest/gtest.h>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

// One node of every kind the nodes are offered below.
const char* const kNodes = R"(
macro MFF
  description Vyk_Macroff(left=3, right=0, kind=9, clk=11)
end
macro MAdd
  description Vyk_MacroRegAddSub(width_a=4, width_b=4, width_sum=4, rep_a=4, rep_b=4, rep_sum=4, direction=1)
end
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port in s0 : bit
  port in s1 : bit
  port in clk : bit
  port in we : bit
  port out y : unsigned(3 downto 0) on q
  signal mem : array(0 to 3) of unsigned(3 downto 0) multidriven
  op plus Plus2 (a, b) -> p
  op minus Minus2 (a, b) -> m
  op mux21 MuxCompact (a, b, sel0=s0) -> y21
  op mux22 MuxCompact (a, b, sel0=s0, sel1=s1) -> y22
  op mux32 MuxCompact (a, b, p, sel0=s0, sel1=s1) -> y32
  op addr Slice[1, 0] (a) -> ad
  op rd MemoryRead (mem, ad, we) -> w
  op wr ClockedMemoryWrite (address=ad, enable=we, data=b, clock=clk) -> mem
  inst reg MFF (D=p, Clk=clk, Q=q)
  inst add MAdd (DataA=a, DataB=b, Result=r)
end
)";

// The graph is read anew for every test and owns the nodes that N returns, so those pointers are
// good for the length of one test. An unknown name is reported as a failure by NodeNamed and comes
// back as null.
class PatternNodes : public testing::Test {
protected:
    void SetUp() override { m_graph = ReadNetlist(kNodes); }
    Vyk_Node* N(const char* name) { return NodeNamed(*m_graph, name); }
    std::unique_ptr<Vyk_Graph> m_graph;
};

// Counts its runs and its destruction, answers as told.
template <class Base, class... Args>
class CountingCheck : public Base {
public:
    // The counters belong to the test and must outlive the pattern node that takes the check,
    // because the destructor still writes to them.
    CountingCheck(bool pass, const char* text, int* runs, int* deleted)
        : m_pass(pass), m_text(text), m_runs(runs), m_deleted(deleted) {}
    ~CountingCheck() override { ++*m_deleted; }
    // Args must repeat the parameter list of Base's Check exactly; override turns a mismatch into
    // a compile error instead of a check that is silently not called. The refusal text is given
    // out only when the check fails.
    Vyk_PatternErrorCode Check(Args...) override {
        ++*m_runs;
        return Vyk_PatternErrorCode(m_pass, m_pass ? "" : m_text);
    }

private:
    bool m_pass;
    const char* m_text;
    int* m_runs;
    int* m_deleted;
};

using OpCheck = CountingCheck<Vyk_PatternHdlOpCheck<Op::Plus2>, Vyk_Node*, Op::Plus2*>;
using NodeCheck = CountingCheck<Vyk_PatternNodeCheck, Vyk_Node*>;
using FFCheck = CountingCheck<Vyk_PatternMacroCheck<Vyk_Macroff>, Vyk_Inst*, Vyk_Macroff*>;

// The pieces are joined without any separator, which is why an underscore has to be part of the
// given name: "FF0" behind MACRO_FF yields MACRO_FFFF0. Vyk_AnaPatternNode adds no prefix and
// answers the bare name.
TEST(PatternNodeNames, PiecesAreJoinedWithTheGivenNameLast) {
    EXPECT_EQ("HDLOP", Vyk_ModularHdlOp<Op::Plus2>(false, "").GetName());
    EXPECT_EQ("HDLOP_Plus", Vyk_ModularHdlOp<Op::Plus2>(false, "_Plus").GetName());
    EXPECT_EQ("MACRO", Vyk_ModularMacro<Vyk_Macroff>(false, "").GetName());
    EXPECT_EQ("HDLOP_HdlMux_2to1", Vyk_HdlMux2to1(false, "").GetName());
    EXPECT_EQ("HDLOP_HdlMux_2to1LoadMux", Vyk_HdlMux2to1(true, "LoadMux").GetName());
    EXPECT_EQ("MACRO_ADDSUB", Vyk_BasicAddSubPattern(false, "").GetName());
    EXPECT_EQ("MACRO_ADDSUB_1", Vyk_BasicAddSubPattern(false, "_1").GetName());
    EXPECT_EQ("MACRO_FF", Vyk_FFforBasicInf("").GetName());
    EXPECT_EQ("MACRO_FFFF0", Vyk_FFforBasicInf("FF0").GetName());
    EXPECT_EQ("Concat", Vyk_AnaPatternNode<Op::Aggregate>(false, "Concat").GetName());
    EXPECT_FALSE(Vyk_FFforBasicInf("FF0").IsOptional());
    EXPECT_TRUE(Vyk_HdlMux2to1(true, "LoadMux").IsOptional());
}

// The memory read and the clocked write are different operator classes, yet both pass as
// Op::MemoryElement, so the test is for "is a", not for the exact class. The register instance is
// refused because it is no operator of that kind.
TEST_F(PatternNodes, AnaNodeAcceptsItsClassAndDerivedClasses) {
    Vyk_AnaPatternNode<Op::MemoryElement> memory(false, "Node");
    EXPECT_TRUE(memory.Verif(N("rd")).IsOk());
    EXPECT_TRUE(memory.Verif(N("wr")).IsOk());
    const Vyk_PatternErrorCode refused = memory.Verif(N("plus"));
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ("The node does not match the expected type in Vyk_AnaNodeCheck", refused.GetText());
    EXPECT_FALSE(memory.Verif(N("reg")).IsOk());

    Vyk_AnaPatternNode<Op::Plus2> plus(false, "Node");
    EXPECT_TRUE(plus.Verif(N("plus")).IsOk());
    EXPECT_TRUE(plus.Verif(N("plus")).GetText().empty());
    EXPECT_FALSE(plus.Verif(N("minus")).IsOk());
}

// The operator class is tested first, because the checks receive an Op::Plus2 pointer that exists
// only for a matching node. The counter stays 0 through two refusals and reaches 1 with the first
// matching node.
TEST_F(PatternNodes, HdlOpRefusesAnotherKindWithoutRunningItsChecks) {
    int runs = 0, deleted = 0;
    Vyk_ModularHdlOp<Op::Plus2> node(false, "_Plus");
    node.AppendCheck(new OpCheck(true, "", &runs, &deleted));
    const Vyk_PatternErrorCode refused = node.Verif(N("minus"));
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ("Node is not an HdlOperator", refused.GetText());
    EXPECT_FALSE(node.Verif(N("reg")).IsOk());
    EXPECT_EQ(0, runs);
    EXPECT_TRUE(node.Verif(N("plus")).IsOk());
    EXPECT_EQ(1, runs);
}

TEST_F(PatternNodes, HdlOpReturnsTheBaseRefusalUnchanged) {
    int runs = 0, deleted = 0, opRuns = 0, opDeleted = 0;
    {
        Vyk_ModularHdlOp<Op::Plus2> node(false, "_Plus");
        // AddCheck takes a check on the plain node, AppendCheck one on the typed operator. The
        // plain one runs first, and its refusal ends Verif before the typed check is reached,
        // hence opRuns stays 0.
        node.AddCheck(new NodeCheck(false, "base says no", &runs, &deleted));
        node.AppendCheck(new OpCheck(true, "", &opRuns, &opDeleted));
        const Vyk_PatternErrorCode refused = node.Verif(N("plus"));
        EXPECT_FALSE(refused.IsOk());
        EXPECT_EQ("base says no", refused.GetText());
        EXPECT_EQ(0, opRuns);
    }
    // Read after the inner scope has ended: the node's destructor must have deleted the checks of
    // both kinds, each exactly once.
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(1, opDeleted);
}

TEST_F(PatternNodes, FirstFailingCheckEndsTheList) {
    int runs1 = 0, runs2 = 0, deleted = 0;
    {
        // Both checks would refuse, so the text tells which one was asked first: they run in the
        // order they were appended, and the second is not reached.
        Vyk_ModularHdlOp<Op::Plus2> node(false, "_Plus");
        node.AppendCheck(new OpCheck(false, "first refuses", &runs1, &deleted));
        node.AppendCheck(new OpCheck(false, "second refuses", &runs2, &deleted));
        const Vyk_PatternErrorCode refused = node.Verif(N("plus"));
        EXPECT_EQ("first refuses", refused.GetText());
        EXPECT_EQ(1, runs1);
        EXPECT_EQ(0, runs2);
    }
    EXPECT_EQ(2, deleted);  // the node owns every check appended
}

TEST_F(PatternNodes, MacroNodeWantsTheMacroClass) {
    int runs = 0, deleted = 0;
    {
        Vyk_FFforBasicInf ff("FF0");
        ff.AppendCheck(new FFCheck(true, "", &runs, &deleted));
        // An adder macro and a plain operator get the same text, so the message does not tell a
        // macro of another class from a node that is no macro instance.
        EXPECT_EQ("Instance is not a Macro", ff.Verif(N("add")).GetText());
        EXPECT_EQ("Instance is not a Macro", ff.Verif(N("plus")).GetText());
        EXPECT_EQ(0, runs);
        EXPECT_TRUE(ff.Verif(N("reg")).IsOk());
        EXPECT_EQ(1, runs);

        Vyk_BasicAddSubPattern adder(false, "Adder");
        EXPECT_TRUE(adder.Verif(N("add")).IsOk());
        EXPECT_FALSE(adder.Verif(N("reg")).IsOk());
        Vyk_ModularMacro<Vyk_MacroRam> ram(false, "Node");
        EXPECT_EQ("MACRONode", ram.GetName());
        EXPECT_FALSE(ram.Verif(N("reg")).IsOk());
    }
    EXPECT_EQ(1, deleted);
}

TEST_F(PatternNodes, MacroCheckRefusalTravelsUnchanged) {
    int runs = 0, deleted = 0;
    Vyk_FFforBasicInf ff("FF1");
    ff.AppendCheck(new FFCheck(false, "not this register", &runs, &deleted));
    EXPECT_EQ("not this register", ff.Verif(N("reg")).GetText());
}

// mux21 has two data inputs and one select. mux22 also has two data inputs but a second select, so
// counting the data inputs alone would wrongly accept it. mux32 has three data inputs and two
// selects.
TEST_F(PatternNodes, TwoToOneMuxCheck) {
    const struct {
        const char* node;
        bool accepted;
    } cases[] = {{"mux21", true}, {"mux22", false}, {"mux32", false}};
    Vyk_HdlMux2to1 mux(false, "");
    for (const auto& c : cases) {
        const Vyk_PatternErrorCode result = mux.Verif(N(c.node));
        EXPECT_EQ(c.accepted, result.IsOk()) << c.node;
        EXPECT_EQ(c.accepted ? "" : "Mux is not of size 2->1", result.GetText()) << c.node;
    }
    // A node that is no mux is turned away by the operator class test, with that test's text,
    // before the size is looked at.
    EXPECT_EQ("Node is not an HdlOperator", mux.Verif(N("plus")).GetText());
}

// The root holder deletes its root, and the tree with it.
class RootOnly : public Vyk_PatternRootExpander {
public:
    RootOnly() : Vyk_PatternRootExpander("RootOnly") {}
    // Templated so that the caller gets back a pointer of the root's own type, while ownership
    // moves into the expander.
    template <class Root>
    Root* Set(std::unique_ptr<Root> root) {
        return SetPatternRoot(std::move(root));
    }
    void Clear() { ClearPatternRoot(); }
    // This answer and Generate's are fixed, as the test below uses the expander only as a holder
    // and calls neither.
    Vyk_PatternErrorCode IsOk() override { return Vyk_PatternErrorCode(true, ""); }
    bool Generate() override { return false; }
};

// A root with one child whose check counts its own deletion, which is the
// deletion of the whole tree.
std::unique_ptr<Vyk_AnaPatternNode<Op::Aggregate>> CountedTree(int* runs, int* deleted) {
    auto root = std::make_unique<Vyk_AnaPatternNode<Op::Aggregate>>(false, "Concat");
    auto* child = new Vyk_ModularHdlOp<Op::Plus2>(true, "_Plus");
    child->AppendCheck(new OpCheck(true, "", runs, deleted));
    // The root takes over the raw child pointer, and the child owns its check. Deleting the root
    // therefore raises the deleted counter by exactly one.
    root->AddChild(Vyk_PatternBus("in0", false), child);
    return root;
}

TEST(PatternRootExpander, AnswersItsRootAndDeletesTheTree) {
    int runs = 0, deleted = 0;
    {
        RootOnly expander;
        EXPECT_EQ(nullptr, expander.GetPattern());
        auto tree = CountedTree(&runs, &deleted);
        // The raw pointer is taken before the move, which leaves tree empty, so that the
        // expander's answers can be compared with it.
        Vyk_AnaPatternNode<Op::Aggregate>* root = tree.get();
        EXPECT_EQ(root, expander.Set(std::move(tree)));  // answered with its own type
        EXPECT_EQ(root, expander.GetPattern());
        expander.Set(CountedTree(&runs, &deleted));
        EXPECT_EQ(1, deleted);  // replacing the root deleted the former tree
        expander.Clear();
        EXPECT_EQ(2, deleted);
        EXPECT_EQ(nullptr, expander.GetPattern());
        // A root set after Clear shows that the expander can be used again. Nothing is deleted at
        // this point, so the counter stays at 2 until the scope ends.
        expander.Set(CountedTree(&runs, &deleted));
        EXPECT_EQ(2, deleted);
    }
    EXPECT_EQ(3, deleted);  // the expander's end deleted the root it held
    // Holding, replacing and clearing a root must not run any check, as no node was ever offered
    // to the tree.
    EXPECT_EQ(0, runs);
}

}  // namespace
