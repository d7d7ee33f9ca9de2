// Register pattern nodes and macro instance nodes on register instances.
#include "engine_fixture.h"

#include "macro/vykffpattern.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacroff.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

namespace {

const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

using namespace engine_test;
namespace Op = Vyk_HdlOperator;

// Builds small register netlists and the patterns tried on them. Register makes an instance whose
// controls are chosen by its arguments, and FullSync makes a pattern that writes the controls it
// finds into a Controls struct, where the test can inspect them.
class EngineRegisterTest : public EngineFixture {
protected:
    // The pattern gets the address of every field and uses them again on later Verif calls, so
    // this struct has to outlive the pattern. A null edge with POL_NONE stands for a control the
    // register does not have. The edge pointers own nothing.
    struct Controls {
        Vyk_Edge* clk = nullptr;
        Vyk_Polarity clkCode = Vyk_MacroBas::POL_NONE;
        Vyk_Edge* ce = nullptr;
        Vyk_Polarity ceCode = Vyk_MacroBas::POL_NONE;
        Vyk_Edge* sclr = nullptr;
        Vyk_Polarity sclrCode = Vyk_MacroBas::POL_NONE;
        Vyk_Edge* sset = nullptr;
        Vyk_Polarity ssetCode = Vyk_MacroBas::POL_NONE;
        Vyk_Edge* sconst = nullptr;
        Vyk_Polarity sconstCode = Vyk_MacroBas::POL_NONE;
    };

    // A 4-bit register instance reading d, clocked by clk, with a clock
    // enable when ce is given; async adds an asynchronous clear pin.
    Vyk_Inst* Register(const std::string& name, const Vyk_Edge_Ptr& d, const Vyk_Edge_Ptr& clk,
                       const Vyk_Edge_Ptr& ce = Vyk_Edge_Ptr(), bool async = false) {
        Vyk_Macro* macro = graph.CreateBlockMacro("FF");
        auto* reg = new Vyk_Macroff(Vyk_HdlRange::Between(3, 0), Vyk_Macroff::KIND_REGISTER, nullptr, macro,
                                    Vyk_MacroBas::PORT_STYLE_BUS);
        // A control given kNone is absent from the register. The clock enable is switched on here
        // under the same condition that connects ClkEn below, so the two must be changed together.
        reg->GetPipeReg()->SetPipeReg(kHigh, ce ? kHigh : kNone, async ? kHigh : kNone, kNone, kNone, async);
        // Keep this order: the expansion is attached to the macro, its ports are generated, and
        // then the instance is made, whose pins Connect looks up by name.
        Vyk_MacroBridge::SetExpansion(macro, reg);
        reg->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
        Vyk_Inst* inst = block->CreateBlockInst(name, macro);
        Connect(d, inst, "D");
        Connect(clk, inst, "Clk");
        if (ce) Connect(ce, inst, "ClkEn");
        // Q() reads the edge back from the Q pin, so each register needs this edge even when
        // nothing reads it.
        Vyk_Edge_Ptr q = block->CreateEdge(name + "_q", Vyk_HdlType::BitVector(4));
        EXPECT_TRUE(q->ConnectToPort(inst->GetOutPortByName("Q")));
        return inst;
    }
    // The assertion leaves only this helper when the pin is missing; the calling test records the
    // failure and carries on.
    static void Connect(const Vyk_Edge_Ptr& signal, Vyk_Inst* inst, const char* pin) {
        Vyk_Port* port = inst->GetInPortByName(pin);
        ASSERT_NE(nullptr, port) << pin;
        EXPECT_TRUE(signal->ConnectToPort(port));
    }
    static Vyk_Edge_Ptr Q(Vyk_Inst* inst) { return inst->GetOutPortByName("Q")->GetEdge(); }

    // The caller settles ownership: a pattern tried alone is held in a unique_ptr, while one given
    // to an expander or to AddChild is not deleted by the test. Patterns built on the same slots
    // share the recorded controls.
    Vyk_FullSyncFFPattern* FullSync(const std::string& name, Controls& slots, bool optional = false) {
        return new Vyk_FullSyncFFPattern(optional, &slots.clk, &slots.clkCode, &slots.ce, &slots.ceCode, &slots.sclr,
                                         &slots.sclrCode, &slots.sset, &slots.ssetCode, &slots.sconst,
                                         &slots.sconstCode, name, false);
    }

    // These initialisers run after the EngineFixture part is built, and gtest makes a new fixture
    // for each test, so no test sees readers that another one added.
    Vyk_Edge_Ptr clk = Input("clk", 1);
    Vyk_Edge_Ptr clk2 = Input("clk2", 1);
    Vyk_Edge_Ptr en = Input("en", 1);
    Vyk_Edge_Ptr d = Input("d");
};

TEST_F(EngineRegisterTest, BasicRegisterPatternAcceptsOnlyRegisterInstances) {
    Vyk_Inst* reg = Register("r", d, clk);
    Vyk_Node* adder = FirstDriver(Op::Plus2::Create(d, d, src, false));
    Vyk_Macro* cmpMacro = graph.CreateBlockMacro("MComparator");
    auto* cmp = new Vyk_MacroCompare(4, 4, 1, false, Vyk_MacroCompare::CMP_EQUAL, Vyk_MacroCompare::REP_UNSIGNED,
                                     Vyk_MacroStyle::STYLE_DEFAULT, cmpMacro);
    Vyk_MacroBridge::SetExpansion(cmpMacro, cmp);
    cmp->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    Vyk_Inst* comparator = block->CreateBlockInst("c", cmpMacro);
    // This is an instance, but of a plain block with no macro expansion, so it is refused with the
    // same text as the adder.
    Vyk_Inst* userInst = block->CreateBlockInst("u", graph.CreateBlockDef("sub"));

    struct Case {
        Vyk_Node* node;
        const char* text;  // null: accepted
    };
    const Case cases[] = {
        {reg, nullptr},
        {adder, "Instance is not a Macro"},
        {userInst, "Instance is not a Macro"},
        {comparator, "Macro is not a register"},
    };
    // With the last argument false, readers are not counted: r is accepted here although nothing
    // reads its output yet.
    Vyk_BasicFFPattern pattern(false, "_FF", false);
    for (const Case& c : cases) {
        const Vyk_PatternErrorCode verdict = pattern.Verif(c.node);
        EXPECT_EQ(c.text == nullptr, verdict.IsOk()) << c.node->GetName();
        EXPECT_EQ(c.text ? c.text : "", verdict.GetText()) << c.node->GetName();
    }

    // With singleReader the output must have exactly one reader.
    Vyk_BasicFFPattern single(false, "_FF", true);
    // The pattern looks at the netlist on each call, so the same object changes its verdict as
    // readers are added: Not is the first reader and passes, Minus1 is the second and is refused.
    Op::Not::Create(Q(reg), src);
    EXPECT_TRUE(single.Verif(reg).IsOk());
    Op::Minus1::Create(Q(reg), src);
    EXPECT_EQ("Register output has more than one reader", single.Verif(reg).GetText());
}

TEST_F(EngineRegisterTest, ModularInstTestsTheMacroBeforeItsChecksAndExposesIt) {
    Vyk_Inst* reg = Register("r", d, clk);
    // A node that is no macro instance, which the root has to pass over before isOk is called;
    // otherwise its name would show up in matched.
    FirstDriver(Op::Plus2::Create(d, d, src, false));
    auto* root = new Vyk_ModularInst(false, "MACRO");
    ScriptedExpander expander("Registers", root);
    std::vector<std::string> matched;
    // Runs once the pattern is bound to a node. It returns a refusal, so the callback only records
    // what it saw and the search goes on to the next candidate.
    expander.isOk = [&] {
        matched.push_back(root->GetNode()->GetName());
        EXPECT_NE(nullptr, root->GetMacroAs<Vyk_Macroff>());
        // Asking for another macro class gives null rather than a wrongly typed pointer.
        EXPECT_EQ(nullptr, root->GetMacroAs<Vyk_MacroCompare>());
        EXPECT_EQ(reg, root->GetInst());
        return Vyk_PatternErrorCode(false, "");
    };
    Run({&expander});
    EXPECT_EQ((std::vector<std::string>{"r"}), matched);
}

TEST_F(EngineRegisterTest, FullSyncRecordsTheFirstRegisterThenDemandsAgreement) {
    Vyk_Inst* first = Register("r1", d, clk, en);
    Vyk_Inst* same = Register("r2", d, clk, en);
    Vyk_Inst* otherClock = Register("r3", d, clk2, en);
    Vyk_Inst* noEnable = Register("r4", d, clk);
    Vyk_Inst* async = Register("r5", d, clk, en, true);

    Controls slots;
    std::unique_ptr<Vyk_FullSyncFFPattern> pattern(FullSync("FF", slots));
    // The first accepted register fills the slots: clk and en, both active high. It has no
    // synchronous clear, so that code stays POL_NONE.
    EXPECT_TRUE(pattern->Verif(first).IsOk());
    EXPECT_EQ(clk.get(), slots.clk);
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, slots.clkCode);
    EXPECT_EQ(en.get(), slots.ce);
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, slots.ceCode);
    EXPECT_EQ(Vyk_MacroBas::POL_NONE, slots.sclrCode);

    EXPECT_TRUE(pattern->Verif(same).IsOk());
    // r3 differs from r1 only in its clock, and r4 only in having no enable. A missing control
    // therefore counts as a difference and does not match just anything.
    EXPECT_EQ("Register controls differ from the first register", pattern->Verif(otherClock).GetText());
    EXPECT_EQ("Register controls differ from the first register", pattern->Verif(noEnable).GetText());
    // r5 has the recorded clock and enable, so only its asynchronous clear can be the reason for
    // this refusal.
    EXPECT_EQ("Register has asynchronous controls", pattern->Verif(async).GetText());
    EXPECT_EQ(clk.get(), slots.clk);  // refusals leave the slots alone
}

// FF_out <- D <- FF_prev: each candidate root records its own controls, and
// the register before it must agree with them.
TEST_F(EngineRegisterTest, FullSyncRootReRecordsForEveryCandidate) {
    // Three register pairs: r1 to r2 on clk, r3 to r4 on clk2, and r3 to r5, where the clocks
    // differ.
    Vyk_Inst* r1 = Register("r1", d, clk);
    Register("r2", Q(r1), clk);
    Vyk_Inst* r3 = Register("r3", d, clk2);
    Register("r4", Q(r3), clk2);
    Register("r5", Q(r3), clk);

    Controls slots;
    Vyk_FullSyncFFPattern* root = FullSync("FF_out", slots);
    // Both patterns get the same slots: the root writes its controls there, and the register
    // before it is compared with them.
    Vyk_FullSyncFFPattern* prev = FullSync("FF_prev", slots);
    root->AddChild(Vyk_PatternBus("D", false), prev);
    ScriptedExpander expander("RegisterPairs", root);
    std::vector<std::string> matched;
    expander.isOk = [&] {
        matched.push_back(root->GetNode()->GetName() + "<-" + prev->GetNode()->GetName());
        // Were the clock of r2 kept for later roots, r4 on clk2 would be turned down. The slots
        // must hold the clock of the root being tried.
        EXPECT_EQ(root->GetNode()->GetInPortByName("Clk")->GetEdge(), slots.clk);
        return Vyk_PatternErrorCode(false, "");
    };
    Run({&expander});
    // r1 and r3 read the plain input d, so they have no register before them. r5 records clk, but
    // r3 before it runs on clk2, so that pair fails.
    EXPECT_EQ((std::vector<std::string>{"r2<-r1", "r4<-r3"}), matched);
    EXPECT_EQ(clk.get(), slots.clk);  // r5, the last root, recorded clk
}

// The output register shape: FF_out <- D <- Index/Slice <- base <- (at most
// one register) <- D <- adder.
TEST_F(EngineRegisterTest, RegisterListOfAtMostOneLetsTheOperatorBindDirectly) {
    // Two netlists for one pattern: out1 reads an index of adder1 directly, while out2 reads a
    // slice of mid, which in turn registers adder2.
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Node* adder1 = FirstDriver(Op::Plus2::Create(a, b, src, false));
    Vyk_Inst* out1 = Register("out1", Op::Index::Create(adder1->GetOutPort(0)->GetEdge(), 0, src, false, false), clk);
    Vyk_Node* adder2 = FirstDriver(Op::Plus2::Create(b, b, src, false));
    Vyk_Inst* mid = Register("mid", adder2->GetOutPort(0)->GetEdge(), clk);
    Vyk_Inst* out2 = Register("out2", Op::Slice::Create(Q(mid), 1, 0, src, false), clk);

    Controls slots;
    Vyk_FullSyncFFPattern* root = FullSync("FF_out", slots);
    Vyk_ModularNode* sliceOrIndex = OpNode("SliceOrIndex", {Op::KIND_INDEX, Op::KIND_SLICE});
    Vyk_ModularNode* node = OpNode("Node", {Op::KIND_PLUS2});
    auto* list = new Vyk_FFPatternList(false, "FFlist", false);
    // The first number is how many registers are required and the second how many there may be.
    // With 0 and 1 the list has one optional element, and indexing past it gives null.
    list->AddFFs(0, 1, false);
    ASSERT_EQ(1, list->GetNbFFs());
    EXPECT_TRUE((*list)[0]->IsOptional());
    EXPECT_EQ(nullptr, (*list)[1]);
    root->AddChild(Vyk_PatternBus("D", false), sliceOrIndex);
    sliceOrIndex->AddChild(Vyk_PatternBus("base", false), (*list)[0]);
    (*list)[0]->AddChild(Vyk_PatternBus("D", false), node);
    // The element is taken while the list pointer is still at hand, as the callback needs it after
    // that pointer is cleared.
    Vyk_BasicFFPattern* chained = (*list)[0];
    list = nullptr;  // element 0 keeps it

    ScriptedExpander expander("OutputRegisters", root);
    struct Seen {
        Vyk_Node* chained;
        Vyk_Node* node;
        Vyk_Port* bus;
    };
    std::map<Vyk_Node*, Seen> seen;
    // The same pattern objects are bound anew for each root, so their nodes are copied here, keyed
    // by root, instead of being read after Run.
    expander.isOk = [&] {
        Vyk_Port* base = sliceOrIndex->GetNode()->GetInPortByName("base");
        // Gives the port that drives the base pin, which shows what really feeds the slice: the
        // adder output when the register is skipped, otherwise the Q pin of mid.
        seen[root->GetNode()] =
            Seen{chained->GetNode(), node->GetNode(), sliceOrIndex->GetInstInfos()->GetConnectedToPortFromInst(base)};
        return Vyk_PatternErrorCode(false, "");
    };
    Run({&expander});

    // mid is a register too, but its D pin comes straight from adder2 with no index or slice
    // between, so it is no match as a root.
    ASSERT_EQ(2u, seen.size());
    // A skipped optional register is bound to null, and the operator pattern below it is matched
    // on the base pin in its place.
    EXPECT_EQ(nullptr, seen[out1].chained);
    EXPECT_EQ(adder1, seen[out1].node);
    EXPECT_EQ(adder1->GetOutPort(0), seen[out1].bus);
    EXPECT_EQ(mid, seen[out2].chained);
    EXPECT_EQ(adder2, seen[out2].node);
    EXPECT_EQ(mid->GetOutPortByName("Q"), seen[out2].bus);
}

TEST(EngineRegisterListTest, ChainsElementsAndMayBeDeletedByItsOwner) {
    auto* list = new Vyk_FFPatternList(false, "chain", false);
    // One required register and up to three in all: element 0 is mandatory, elements 1 and 2 are
    // optional, and each name is the list name plus the index.
    list->AddFFs(1, 3, false);
    ASSERT_EQ(3, list->GetNbFFs());
    EXPECT_FALSE((*list)[0]->IsOptional());
    EXPECT_TRUE((*list)[1]->IsOptional());
    EXPECT_EQ("chain0", (*list)[0]->GetName());
    EXPECT_EQ("chain2", (*list)[2]->GetName());
    // Passing null asks for the first child. It is the next register of the chain, linked through
    // the D pin, so a match walks backwards from a register to the one feeding it.
    auto link = (*list)[0]->NextChild(nullptr);
    EXPECT_EQ((*list)[1], link.second);
    EXPECT_EQ("D", link.first->GetName());

    // The tree is a local and outlives the list deleted below, so the chain reached through
    // element 0 must still be valid when the tree is destroyed.
    Vyk_PatternTree root(false, "root");
    root.AddChild(Vyk_PatternBus("in0"), (*list)[0]);
    delete list;  // the tree keeps the registers; no second deletion follows
}

}  // namespace
