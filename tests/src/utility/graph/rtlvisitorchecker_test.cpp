/*
 * Runs operators of a test netlist through the checker and compares which slots ran and what
 * answer came back. The direct tests connect logging slots, or none, call the checker's visit
 * methods on an operator and read both the boolean and the log. The filter tests go through a
 * whole block instead: Accept asks the visitor for its node filter, the checker's slot decides on
 * an operator, and an accepted one reaches the visitor's own method. Slots write into vectors they
 * hold by reference, so those vectors must outlive the calls that fire the slots.
 */
#include "utility/graph/vykrtlvisitorchecker.h"

#include "netlist/vykinst.h"
#include "src/utility/graph/rtltestnetlist.h"

#include <gtest/gtest.h>
#include <boost/bind/bind.hpp>

#include <string>
#include <vector>

namespace {

using vyk_test::RtlNetlist;
namespace Op = Vyk_HdlOperator;

// Connects one slot to every signal of the checker; each slot logs the
// kind of its signal and answers `answer`.
void ConnectLoggers(Vyk_RTLVisitorChecker& checker, std::vector<std::string>& log, bool answer) {
// One token yields the signal, the operator type and the logged text, so KIND must be spelled as
// in all three: Tri gives sigTri, Op::Tri and "VisitTri". That text is what OperatorCase::visit is
// compared with.
#define VYK_LOG_SLOT(KIND)                                \
    checker.sig##KIND.connect([&log, answer](Op::KIND*) { \
        log.push_back("Visit" #KIND);                     \
        return answer;                                    \
    });
    // A kind listed in AllOperatorCases needs an entry here. Without one, the refusing checker
    // answers false and the log stays empty, which fails the first test.
    VYK_LOG_SLOT(Aggregate)
    VYK_LOG_SLOT(MuxCompact)
    VYK_LOG_SLOT(Tri)
    VYK_LOG_SLOT(Const)
    VYK_LOG_SLOT(Index)
    VYK_LOG_SLOT(Slice)
    VYK_LOG_SLOT(Buffer)
    VYK_LOG_SLOT(Conv_Buffer)
    VYK_LOG_SLOT(Not)
    VYK_LOG_SLOT(Minus1)
    VYK_LOG_SLOT(And1)
    VYK_LOG_SLOT(Or1)
    VYK_LOG_SLOT(Xor1)
    VYK_LOG_SLOT(OperatorKind22)
    VYK_LOG_SLOT(Minus2)
    VYK_LOG_SLOT(OperatorKind18)
    VYK_LOG_SLOT(Mod)
    VYK_LOG_SLOT(OperatorKind20)
    VYK_LOG_SLOT(OperatorKind21)
    VYK_LOG_SLOT(Sup)
    VYK_LOG_SLOT(Sll)
    VYK_LOG_SLOT(Srl)
    VYK_LOG_SLOT(Sla)
    VYK_LOG_SLOT(Sra)
    VYK_LOG_SLOT(Rol)
    VYK_LOG_SLOT(Ror)
    VYK_LOG_SLOT(OperatorKind13)
    VYK_LOG_SLOT(Plus2)
    VYK_LOG_SLOT(Mult2)
    VYK_LOG_SLOT(Equal)
    VYK_LOG_SLOT(Encoder)
    VYK_LOG_SLOT(Decoder)
    VYK_LOG_SLOT(AndN)
    VYK_LOG_SLOT(OrN)
    VYK_LOG_SLOT(XorN)
    VYK_LOG_SLOT(Dffrs)
    VYK_LOG_SLOT(Latchrs)
    VYK_LOG_SLOT(MemoryRead)
    VYK_LOG_SLOT(MemoryWrite)
    VYK_LOG_SLOT(ClockedMemoryWrite)
#undef VYK_LOG_SLOT
}

TEST(RTLVisitorChecker, EachKindFiresItsOwnSignalAndAnswersTheSlot) {
    for (const vyk_test::OperatorCase& c : vyk_test::AllOperatorCases()) {
        SCOPED_TRACE(c.visit);
        RtlNetlist net;
        Op::Base* op = RtlNetlist::FirstDriver(c.make(net));
        ASSERT_NE(op, nullptr);
        for (bool answer : {true, false}) {
            // A fresh checker for each answer: slots of the previous round would still point to
            // that round's destroyed log.
            Vyk_RTLVisitorChecker checker(/*acceptUnconnected=*/false);
            std::vector<std::string> log;
            ConnectLoggers(checker, log, answer);
            EXPECT_EQ(checker.VisitRTLNode(op), answer);
            // With answer false the returned value equals that of a refused, unconnected kind, so
            // the log is what proves the slot ran. The one-entry comparison also catches a second
            // signal firing.
            EXPECT_EQ(log, std::vector<std::string>{c.visit});
        }
    }
}

TEST(RTLVisitorChecker, KindWithoutSlotAnswersTheAcceptUnconnectedFlag) {
    for (const vyk_test::OperatorCase& c : vyk_test::AllOperatorCases()) {
        RtlNetlist net;
        Op::Base* op = RtlNetlist::FirstDriver(c.make(net));
        Vyk_RTLVisitorChecker refusing(/*acceptUnconnected=*/false);
        Vyk_RTLVisitorChecker accepting(/*acceptUnconnected=*/true);
        EXPECT_FALSE(refusing.VisitHdlOperator(op)) << c.visit;
        EXPECT_TRUE(accepting.VisitHdlOperator(op)) << c.visit;
    }
}

TEST(RTLVisitorChecker, EverySlotRunsInConnectionOrderAndTheLastOneAnswers) {
    RtlNetlist net;
    // The cast is unchecked and holds because the edge comes straight from MuxCompact::Create.
    auto* mux = static_cast<Op::MuxCompact*>(RtlNetlist::FirstDriver(
        Op::MuxCompact::Create({net.Input("s")}, {net.Input("a", 2), net.Input("b", 2)}, net.src)));
    // Both orders are needed to single out the last answer. For true, false the result must be
    // false, which rules out "any slot accepts"; for false, true it must be true, which rules out
    // "all slots accept".
    const bool orders[2][2] = {{true, false}, {false, true}};
    for (const auto& answers : orders) {
        Vyk_RTLVisitorChecker checker(/*acceptUnconnected=*/false);
        std::vector<std::string> calls;
        checker.sigMuxCompact.connect([&](Op::MuxCompact* seen) {
            calls.push_back("first " + seen->GetName());
            return answers[0];
        });
        checker.sigMuxCompact.connect([&](Op::MuxCompact* seen) {
            calls.push_back("second " + seen->GetName());
            return answers[1];
        });
        EXPECT_EQ(checker.VisitMuxCompact(mux), answers[1]);
        EXPECT_EQ(calls, (std::vector<std::string>{"first " + mux->GetName(), "second " + mux->GetName()}));
    }
}

// A restructuring visitor as the owners build them: one handler, a member
// function bound to the owner, taking the operator alone.
class MuxRewriter : public Vyk_RTLFilteredVisitor {
public:
    MuxRewriter() {
        SetName("Mux Rewriter");
        // The slot stores the bare `this`, so it calls into this very object and the rewriter must
        // stay where it was built.
        m_checker.sigMuxCompact.connect(boost::bind(&MuxRewriter::IsCandidate, this, boost::placeholders::_1));
    }

    std::string wanted;
    std::vector<std::string> offered;
    std::vector<std::string> visited;

    Vyk_RuleResult VisitMuxCompact(Op::MuxCompact* mux) override {
        visited.push_back(mux->GetName());
        return Vyk_RuleResult::APPLIED;
    }
    // An instance is no HDL operator and has no signal here; it shares the visited list so the
    // last test can see it arrive.
    Vyk_RuleResult VisitRTLInst(Vyk_Inst* inst) override {
        visited.push_back(inst->GetName());
        return Vyk_RuleResult::APPLIED;
    }

private:
    bool IsCandidate(Op::MuxCompact* mux) {
        // Logged before the decision, so a refused multiplexer shows in offered but not in
        // visited.
        offered.push_back(mux->GetName());
        return mux->GetName() == wanted;
    }
};

TEST(RTLVisitorCheckerAsFilter, OwnerVisitsOnlyTheOperatorsItsHandlerAccepts) {
    RtlNetlist net;
    Vyk_Edge_Ptr a = net.Input("a", 2);
    Vyk_Edge_Ptr b = net.Input("b", 2);
    Vyk_Edge_Ptr s = net.Input("s");
    for (const char* name : {"m1", "m2"}) {
        Vyk_Edge_Ptr out = Op::MuxCompact::Create({s}, {a, b}, net.src);
        RtlNetlist::FirstDriver(out)->ChangeName(name);
        net.Output(std::string("o_") + name, out);
    }
    // A kind without a slot, which must show in neither list.
    net.Output("x", Op::XorN::Create({a, b}, net.src));

    MuxRewriter rewriter;
    rewriter.wanted = "m2";
    EXPECT_EQ(rewriter.GetNodeFilter(net.top), &rewriter.GetChecker());
    EXPECT_TRUE(net.top->Accept(&rewriter));
    // The expected order is the order of creation: m1 is offered and refused, m2 is offered and
    // visited.
    EXPECT_EQ(rewriter.offered, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(rewriter.visited, std::vector<std::string>{"m2"});
}

TEST(RTLVisitorCheckerAsFilter, NoOperatorOfTheConnectedKindSelectsNothing) {
    RtlNetlist net;
    Vyk_Edge_Ptr a = net.Input("a", 2);
    Vyk_Edge_Ptr b = net.Input("b", 2);
    net.Output("x", Op::XorN::Create({a, b}, net.src));
    net.Output("y", Op::Aggregate::Create({a, b}, Vyk_HdlType::BitVector(4), net.src));

    MuxRewriter rewriter;
    // Accept still returns true when the filter lets nothing through.
    EXPECT_TRUE(net.top->Accept(&rewriter));
    EXPECT_TRUE(rewriter.offered.empty());
    EXPECT_TRUE(rewriter.visited.empty());
}

TEST(RTLVisitorCheckerAsFilter, NodesOtherThanOperatorsPassTheFilter) {
    RtlNetlist net;
    net.top->CreateBlockInst("u1", net.graph.CreateBlockDef("sub"));
    MuxRewriter rewriter;
    EXPECT_TRUE(net.top->Accept(&rewriter));
    EXPECT_EQ(rewriter.visited, std::vector<std::string>{"u1"});
}

}  // namespace
