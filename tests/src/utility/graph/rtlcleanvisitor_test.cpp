/*
 * Checks the cleaning walk on small operator graphs: the order it visits nodes in, how many passes
 * it makes, which rules see a node and what it reports. A walk first orders the block's nodes,
 * then hands each to the signal of its kind, whose rules run in the order they were connected
 * until one applies. A rule that calls SetChanged, or that rewrites a node where a loop was cut,
 * brings another pass, up to the bound in clean_max_complexity. Parameter values are kept once
 * read, so they must be forgotten before a test or a case sets another one.
 */
#include "utility/graph/vykrtlcleanvisitor.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykinst.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "src/utility/graph/rtltestnetlist.h"
#include "support/vykreadtestnetlist.h"
#include "support/vyktempdir.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vyk_test::RtlNetlist;
namespace Op = Vyk_HdlOperator;

// Comparing names instead of pointers lets a failed order print something a reader can follow.
std::vector<std::string> Names(const std::vector<Vyk_Node*>& nodes) {
    std::vector<std::string> names;
    for (const Vyk_Node* node : nodes) names.push_back(node->GetName());
    return names;
}

// Names the operator that drives a signal and answers it. It uses expectations because gtest's
// fatal assertions need a function that returns nothing, so after a failure the answer may be
// null.
Op::Base* Named(const Vyk_Edge_Ptr& output, const std::string& name) {
    Op::Base* op = RtlNetlist::FirstDriver(output);
    EXPECT_NE(op, nullptr);
    if (op) {
        EXPECT_TRUE(op->ChangeName(name));
    }
    return op;
}

// The kept values (pass bound, trace level, report counter) are read again
// by every test.
class RTLCleanVisitor : public ::testing::Test {
protected:
    // Forgetting on both sides keeps a value read under one test's parameters from reaching the
    // next test, whichever fixture that one uses.
    RTLCleanVisitor() { Vyk_RunValues::ForgetAll(); }
    ~RTLCleanVisitor() override { Vyk_RunValues::ForgetAll(); }

    // A buffer of the input, renamed, whose output an output port reads.
    Op::Base* Buffer(const Vyk_Edge_Ptr& input, const std::string& name) {
        Vyk_Edge_Ptr out = Op::Buffer::Create(input, m_net.src, false);
        // The output port keeps the buffer read. Without it the first cleaning would take the
        // buffer away as an unread node.
        m_net.Output("o_" + name, out);
        return Named(out, name);
    }
    bool HasNode(const std::string& name) const { return m_net.top->GetNodeByName(name) != nullptr; }

    // Logs the buffers the visitor hands to the rule.
    void LogBuffers(Vyk_RTLCleanVisitor& clean, std::vector<std::string>& log,
                    Vyk_RuleResult answer = Vyk_RuleResult::NOT_APPLIED) {
        // The log is held by reference and must outlive the visitor's walks, while the answer is
        // copied because the rule is called long after this helper has returned.
        clean.sigBuffer.connect([&log, answer](Op::Buffer* op, Vyk_RTLVisitor*) {
            log.push_back(op->GetName());
            return answer;
        });
    }

    RtlNetlist m_net;
};

// --- Order --------------------------------------------------------------------

TEST_F(RTLCleanVisitor, OrderTakesBlockInputReadersThenSeedsThenWalksDriversFirst) {
    Vyk_Edge_Ptr x = m_net.Input("x");
    Vyk_Edge_Ptr c = m_net.Constant("1");
    Named(c, "c");
    Vyk_Edge_Ptr p = Op::AndN::Create({x, c}, m_net.src);
    Named(p, "p");
    Vyk_Edge_Ptr q = Op::Not::Create(p, m_net.src);
    Named(q, "q");
    Vyk_Edge_Ptr k = m_net.Constant("0");
    Named(k, "k");
    Vyk_Edge_Ptr r = Op::OrN::Create({q, k}, m_net.src);
    Named(r, "r");
    m_net.Output("y", r);

    // Node p reads the block input and otherwise only a constant, and it comes even before that
    // constant. The constants c and k follow as seeds, then q, whose driver p is settled, and last
    // r, which needs both q and k.
    const Vyk_TopologicOrder order = Vyk_RTLTopologicVisitor::OrderTopologically(m_net.top);
    EXPECT_EQ(Names(order.nodes), (std::vector<std::string>{"p", "c", "k", "q", "r"}));
    EXPECT_TRUE(order.forced.empty());
    // The ordering uses the visited mark while it works and must take it off the nodes and the
    // block again, or a later walk would find them already visited.
    for (Vyk_HierBlock::NodeItr itr = m_net.top->GetNodeItr(); itr.More();)
        EXPECT_FALSE(itr.GetAndIncrement()->HasMark(Vyk_Node::MARK_VISITED));
    EXPECT_FALSE(m_net.top->HasMark(Vyk_Node::MARK_VISITED));
}

TEST_F(RTLCleanVisitor, OrderFollowsSignalsNotCreationOrder) {
    Vyk_Edge_Ptr x = m_net.Input("x", 2);
    // The names state the final order, not the order of creation: second is created first and is
    // rewired below to read first.
    Op::Base* second = Buffer(x, "second");
    Op::Base* first = Buffer(x, "first");
    // second now reads first's output instead of x.
    first->GetOutput()->ConnectToPort(second->GetInputPort(0));

    const Vyk_TopologicOrder order = Vyk_RTLTopologicVisitor::OrderTopologically(m_net.top);
    EXPECT_EQ(Names(order.nodes), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(order.forced.empty());
}

// x -> g = AndN(x, q); q = Dffrs(g): a loop through the register.
class RTLCleanVisitorLoop : public RTLCleanVisitor {
protected:
    RTLCleanVisitorLoop() {
        Vyk_Edge_Ptr x = m_net.Input("x");
        // The register does not exist yet when g needs its input, so a plain signal stands in for
        // it and is joined to the register's output further down.
        Vyk_Edge_Ptr feedback = m_net.top->CreateEdge("feedback", Vyk_HdlType::Bit());
        Vyk_Edge_Ptr g = Op::AndN::Create({x, feedback}, m_net.src);
        Named(g, "g");
        Vyk_Edge_Ptr q = Op::Dffrs::Create(g, m_net.Input("rst"), m_net.Input("set"), m_net.Input("clk"), m_net.src);
        Named(q, "reg");
        // This closes the loop: from here on, g reads what the register drives.
        EXPECT_TRUE(feedback->ConnectToEdge(q.get()));
        m_net.Output("q", feedback);
    }
};

TEST_F(RTLCleanVisitorLoop, OrderCutsTheLoopAtAForcedNode) {
    const Vyk_TopologicOrder order = Vyk_RTLTopologicVisitor::OrderTopologically(m_net.top);
    // Gate g waits for the register and the register waits for g, so neither can settle by itself.
    // The register is forced into the list, and g can then follow it.
    EXPECT_EQ(Names(order.nodes), (std::vector<std::string>{"reg", "g"}));
    EXPECT_EQ(Names(order.forced), std::vector<std::string>{"reg"});
}

TEST_F(RTLCleanVisitorLoop, RewritingTheForcedNodeBringsPassesUpToTheBound) {
    struct Case {
        const char* bound;  // nullptr: unset
        int passes;
    };
    for (const Case& c : {Case{nullptr, 6}, Case{"0", 1}, Case{"1", 1}, Case{"2", 2}, Case{"4", 4}}) {
        // The bound is kept after its first reading, so without this each case would run under the
        // bound of the case before it.
        Vyk_RunValues::ForgetAll();
        // Held outside the if so that the parameter stays set until the end of the case; an unset
        // bound leaves the pointer empty.
        std::unique_ptr<ScopedParam> bound;
        if (c.bound) bound = std::make_unique<ScopedParam>("clean_max_complexity", c.bound);
        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
        int registerVisits = 0;
        // The rule changes nothing and does not call SetChanged. Its answer alone, given on the
        // node where the loop was cut, asks for the next pass, and since it answers so each time,
        // only the bound ends the walk.
        clean.sigDffrs.connect([&](Op::Dffrs*, Vyk_RTLVisitor*) {
            ++registerVisits;
            return Vyk_RuleResult::APPLIED;
        });
        // g (AndN of x and the register) is not reducible: the walk still
        // goes on, a node left as it is being no reason to stop it.
        EXPECT_TRUE(m_net.top->Accept(&clean));
        // A bound of 0 still gives one pass, because the first pass is made before the bound can
        // stop anything.
        EXPECT_EQ(registerVisits, c.passes) << (c.bound ? c.bound : "unset");
        EXPECT_EQ(Vyk_RTLTopologicVisitor::GetPassBound(), c.bound ? std::max(0, std::stoi(c.bound)) : 6);
    }
}

TEST_F(RTLCleanVisitorLoop, ARuleNotAppliedToTheForcedNodeChangesNothing) {
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    int registerVisits = 0;
    clean.sigDffrs.connect([&](Op::Dffrs*, Vyk_RTLVisitor*) {
        ++registerVisits;
        return Vyk_RuleResult::NOT_APPLIED;
    });
    EXPECT_TRUE(m_net.top->Accept(&clean));
    // The loop is cut at the same register as before, but with no rewrite there is no reason for a
    // second pass.
    EXPECT_EQ(registerVisits, 1);
    EXPECT_EQ(0u, clean.GetNbRewrites());
}

// A loop cut at a node no rule rewrites, whatever class it is: an equation
// (which no rule looks at) must count for as little as an inverter (whose
// rule finds nothing to do). The walk makes one pass, cleans nothing (the
// unread inverter stays) and counts no rewrite.
TEST_F(RTLCleanVisitor, ALoopCutAtANodeNoRuleRewritesTakesOnePass) {
    // Both forms invert a into b and close the same loop through g. They differ only in the class
    // of the node: an equation in the first, a Not operator in the second.
    for (const char* cut : {"eqn cut \"!($0)\" (a) -> b", "op cut Not (a) -> b"}) {
        SCOPED_TRACE(cut);
        const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(std::string(R"(
            top block loop
              port in x : bit
              port out y : bit on a
              signal b : bit
              op g AndN (x, b) -> a
              )") + cut + R"(
              op spare Not (x) -> unread
            end)");
        ASSERT_TRUE(graph);
        Vyk_HierBlock* top = graph->GetTopNode();
        // The case only says something if the loop is really cut at this node and not at g, so
        // this is settled before the walk.
        ASSERT_EQ(Names(Vyk_RTLTopologicVisitor::OrderTopologically(top).forced), std::vector<std::string>{"cut"});

        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
        int passes = 0;
        // Gate g is the only AndN in the block, so each call of this rule stands for one pass.
        clean.sigAndN.connect([&passes](Op::AndN*, Vyk_RTLVisitor*) {
            ++passes;
            return Vyk_RuleResult::NOT_APPLIED;
        });
        EXPECT_EQ(clean.VisitHierBlock(top), Vyk_Walk::GO_ON);
        EXPECT_EQ(passes, 1);
        EXPECT_NE(top->GetNodeByName("spare"), nullptr) << "a cleaning ran";
        EXPECT_EQ(clean.GetNbRewrites(), 0u);
    }
}

// A node read through many inputs, settling out of port order, one of them
// through a loop: it is listed only once every input is settled but the
// loop's, and the loop is cut at the first node a reader waited for (the
// register waited for it before it waited for the register).
TEST_F(RTLCleanVisitor, AWideNodeWaitsForEveryInputWhateverOrderTheySettleIn) {
    Vyk_Edge_Ptr x = m_net.Input("x");
    std::vector<Vyk_Edge_Ptr> chain;
    // Builds n0 to n10, each buffer reading the one before it and n0 reading x, so they can only
    // settle in that order.
    for (int i = 0; i <= 10; ++i) {
        chain.push_back(Op::Buffer::Create(i ? chain.back() : x, m_net.src, false));
        Named(chain.back(), "n" + std::to_string(i));
    }
    Vyk_Edge_Ptr feedback = m_net.top->CreateEdge("feedback", Vyk_HdlType::Bit());
    // The first input, n10, settles last of the chain, while x, listed fifth, is settled from the
    // start. A walk that looked only at the first or the last input would list the node at the
    // wrong time.
    std::vector<Vyk_Edge_Ptr> inputs{chain[10], feedback, chain[0], chain[5], x};
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9}) inputs.push_back(chain[static_cast<size_t>(i)]);
    Vyk_Edge_Ptr wide = Op::XorN::Create(inputs, m_net.src);
    Named(wide, "wide");
    Vyk_Edge_Ptr q = Op::Dffrs::Create(wide, m_net.Input("rst"), m_net.Input("set"), m_net.Input("clk"), m_net.src);
    Named(q, "reg");
    ASSERT_TRUE(feedback->ConnectToEdge(q.get()));
    m_net.Output("y", feedback);

    const Vyk_TopologicOrder order = Vyk_RTLTopologicVisitor::OrderTopologically(m_net.top);
    // The node reads x directly but must still come after n10. The register follows it, since its
    // data input is then settled.
    EXPECT_EQ(Names(order.nodes), (std::vector<std::string>{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9",
                                                            "n10", "wide", "reg"}));
    EXPECT_EQ(Names(order.forced), std::vector<std::string>{"wide"});
}

TEST_F(RTLCleanVisitor, NodeWithoutDriversIsListedOnlyWhenAReaderWaitsForIt) {
    // A signal with no driver at all, so the buffer that reads it is neither a reader of a block
    // input nor a seed.
    Vyk_Edge_Ptr floating = m_net.top->CreateEdge("floating", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr orphanOut = Op::Buffer::Create(floating, m_net.src, false);
    Named(orphanOut, "orphan");
    m_net.Output("o", orphanOut);
    // The output port o reads the buffer, but a port is not a node that waits, so nothing pulls
    // the buffer into the list.
    EXPECT_TRUE(Vyk_RTLTopologicVisitor::OrderTopologically(m_net.top).nodes.empty());

    Vyk_Edge_Ptr reader = Op::AndN::Create({m_net.Input("x"), orphanOut}, m_net.src);
    Named(reader, "reader");
    m_net.Output("r", reader);
    const Vyk_TopologicOrder order = Vyk_RTLTopologicVisitor::OrderTopologically(m_net.top);
    // The new gate has one input from the block and waits for the other, so the buffer is forced
    // in ahead of it.
    EXPECT_EQ(Names(order.nodes), (std::vector<std::string>{"orphan", "reader"}));
    EXPECT_EQ(Names(order.forced), std::vector<std::string>{"orphan"});
}

TEST_F(RTLCleanVisitor, ASignalWithSeveralDriversNeverHoldsBackItsReaders) {
    // Two tristates that nothing reaches drive one bus.
    Vyk_Edge_Ptr floating = m_net.top->CreateEdge("floating", Vyk_HdlType::Bit());
    // The control has no driver either, so neither tristate can be reached from a block input or a
    // constant.
    Vyk_Edge_Ptr control = m_net.top->CreateEdge("control", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr bus = Op::Tri::Create(floating, control, m_net.src);
    Vyk_Edge_Ptr other = Op::Tri::Create(floating, control, m_net.src);
    bus->ConnectToPort(RtlNetlist::FirstDriver(other)->GetOutputPort());
    // Makes sure that the second tristate was added as a driver of the bus and did not replace the
    // first; with one driver this would be the case of the test above.
    ASSERT_EQ(bus->GetNbSrcPorts(), 2);
    Vyk_Edge_Ptr reader = Op::AndN::Create({m_net.Input("x"), bus}, m_net.src);
    Named(reader, "reader");
    m_net.Output("r", reader);

    const Vyk_TopologicOrder order = Vyk_RTLTopologicVisitor::OrderTopologically(m_net.top);
    // The reader is listed without waiting for the bus, and so nothing forces the tristates: they
    // stay out of the order.
    EXPECT_EQ(Names(order.nodes), std::vector<std::string>{"reader"});
    EXPECT_TRUE(order.forced.empty());
}

// --- Passes -------------------------------------------------------------------

TEST_F(RTLCleanVisitor, EmptyBlockGoesOnAndNullBlockStops) {
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    EXPECT_STREQ(clean.GetName().c_str(), "RTL Cleaning");
    EXPECT_EQ(clean.VisitHierBlock(m_net.top), Vyk_Walk::GO_ON);
    // A null block must be answered with STOP and not be dereferenced, while a block without nodes
    // is an ordinary walk with nothing to do.
    EXPECT_EQ(clean.VisitHierBlock(nullptr), Vyk_Walk::STOP);
    EXPECT_EQ(clean.GetNodeFilter(m_net.top), nullptr);
}

TEST_F(RTLCleanVisitor, SetChangedBringsPassesUpToTheBoundWithACleaningAfterEach) {
    struct Case {
        const char* bound;
        int passes;
    };
    // A bound of -1 gives the same 6 passes as no bound, while 0 and 1 both give a single pass.
    for (const Case& c : {Case{nullptr, 6}, Case{"-1", 6}, Case{"0", 1}, Case{"1", 1}, Case{"3", 3}}) {
        // Each case needs its own netlist, because the cleaning removes the inverter whose removal
        // the next case has to show.
        RtlNetlist net;
        Vyk_Edge_Ptr x = net.Input("x", 2);
        Vyk_Edge_Ptr out = Op::Buffer::Create(x, net.src, false);
        net.Output("o", out);
        Op::Not::Create(x, net.src);  // unread: the first cleaning removes it

        Vyk_RunValues::ForgetAll();
        std::unique_ptr<ScopedParam> bound;
        if (c.bound) bound = std::make_unique<ScopedParam>("clean_max_complexity", c.bound);
        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
        int visits = 0;
        clean.sigBuffer.connect([&](Op::Buffer*, Vyk_RTLVisitor* visitor) {
            ++visits;
            // The rule asks for another pass at every visit, so the walk would never settle by
            // itself and only the bound ends it.
            visitor->SetChanged();
            return Vyk_RuleResult::APPLIED;
        });
        EXPECT_TRUE(net.top->Accept(&clean)) << "the inverter cannot be reduced, which stops no walk";
        EXPECT_EQ(visits, c.passes) << (c.bound ? c.bound : "unset");
        // Of the buffer and the unread inverter only the buffer is left. This holds for a single
        // pass too, so the cleaning also follows the last pass.
        EXPECT_EQ(net.top->GetNbNodes(), 1u) << "a changed pass is followed by a cleaning";
    }
}

TEST_F(RTLCleanVisitor, RewritesWithoutSetChangedRunOnePassAndNoCleaning) {
    Vyk_Edge_Ptr x = m_net.Input("x", 2);
    // Two inverters in a row cancel out, so the built-in rule can replace the output of n2 by x,
    // while n1 alone has nothing to reduce.
    Vyk_Edge_Ptr n1 = Op::Not::Create(x, m_net.src);
    Named(n1, "n1");
    Vyk_Edge_Ptr n2 = Op::Not::Create(n1, m_net.src);
    Named(n2, "n2");
    m_net.Output("y", n2);
    Buffer(x, "buf");

    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    std::vector<std::string> log;
    LogBuffers(clean, log, Vyk_RuleResult::APPLIED);
    // n1 cannot be reduced, which stops no walk; one pass.
    EXPECT_TRUE(m_net.top->Accept(&clean));
    // Two rewrites happen in this pass, the reduction of n2 and the answer of the buffer's rule,
    // but neither calls SetChanged and no loop was cut. The buffer is therefore visited once.
    EXPECT_EQ(log, std::vector<std::string>{"buf"});
    // n2 was reduced to x: it stays in the block without an output until a
    // cleaning, and its output port now reads x.
    ASSERT_TRUE(HasNode("n1"));
    ASSERT_TRUE(HasNode("n2"));
    // Nothing reads n1 any more once y takes x directly. That it is still here with its output
    // shows that no cleaning ran.
    EXPECT_TRUE(static_cast<bool>(static_cast<Op::Base*>(m_net.top->GetNodeByName("n1"))->GetOutput()));
    EXPECT_FALSE(static_cast<bool>(static_cast<Op::Base*>(m_net.top->GetNodeByName("n2"))->GetOutput()));
    EXPECT_EQ(m_net.top->GetPortByName("y")->GetSignal(), m_net.top->GetPortByName("x")->GetSignal());
}

TEST_F(RTLCleanVisitor, ARuleThatRewroteTheNodeIsTheLastToSeeIt) {
    Vyk_Edge_Ptr x = m_net.Input("x", 2);
    Vyk_Edge_Ptr n2 = Op::Not::Create(Op::Not::Create(x, m_net.src), m_net.src);
    // The cast is needed because VisitNot takes the operator by its own class.
    Op::Not* outer = static_cast<Op::Not*>(Named(n2, "outer"));
    m_net.Output("y", n2);

    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::LOGIC_ONLY);
    int later = 0;
    // Connected after the visitor's own rule for inverters and so called after it, if it is called
    // at all.
    clean.sigNot.connect([&](Op::Not*, Vyk_RTLVisitor*) {
        ++later;
        return Vyk_RuleResult::NOT_APPLIED;
    });
    EXPECT_EQ(clean.VisitNot(outer), Vyk_RuleResult::APPLIED) << "the built-in rule rewrote the double inversion";
    EXPECT_EQ(later, 0) << "a rule after it would be handed a node without an output";
    EXPECT_EQ(m_net.top->GetPortByName("y")->GetSignal(), m_net.top->GetPortByName("x")->GetSignal());
}

// Each rule answers in turn until one applied.
TEST_F(RTLCleanVisitor, TheKindAnswersWhetherSomeRuleAppliedAndStopsAtIt) {
    const Vyk_RuleResult S = Vyk_RuleResult::APPLIED;
    const Vyk_RuleResult F = Vyk_RuleResult::NOT_APPLIED;
    struct Case {
        std::vector<Vyk_RuleResult> answers;
        Vyk_RuleResult status;
        int called;
    };
    // Each row gives the rules' answers in the order they are connected, the answer expected of
    // the whole kind and the number of rules called. In {F, S} the second rule is reached because
    // the first did not apply; in {S, S, F} the other two are never called.
    const std::vector<Case> cases = {
        {{S, F}, S, 1},     // the rewrite of the first is not undone by the second's "no"
        {{F, S}, S, 2},     //
        {{F, F}, F, 2},     //
        {{S, S, F}, S, 1},  //
        {{F, F, S}, S, 3},  //
    };
    for (const Case& c : cases) {
        // A fresh netlist and a fresh visitor keep the changed state and the rules of one row out
        // of the next.
        RtlNetlist net;
        Vyk_Edge_Ptr x = net.Input("x", 2);
        Vyk_Edge_Ptr out = Op::Buffer::Create(x, net.src, false);
        net.Output("o", out);
        Op::Buffer* buffer = static_cast<Op::Buffer*>(RtlNetlist::FirstDriver(out));
        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
        int called = 0;
        for (Vyk_RuleResult answer : c.answers) {
            // The answer is copied into the rule, because the loop variable is gone by the time
            // the rule is called.
            clean.sigBuffer.connect([&called, answer](Op::Buffer*, Vyk_RTLVisitor*) {
                ++called;
                return answer;
            });
        }
        EXPECT_EQ(clean.VisitBuffer(buffer), c.status) << c.answers.size() << " rules";
        // A further pass is asked for only when rules were left uncalled: {S, F} stops after 1 of
        // 2 and is marked as changed, while {F, S} has called both and is not.
        EXPECT_EQ(called, c.called) << c.answers.size() << " rules";
        // A node the rule left standing goes to the later rules at the next
        // pass: one that applied asks for it.
        EXPECT_EQ(clean.IsChanged(), c.status == S && c.called < static_cast<int>(c.answers.size()));
    }
}

TEST_F(RTLCleanVisitor, LogicOnlyLeavesAggregateIndexAndSliceAlone) {
    for (bool logicOnly : {true, false}) {
        RtlNetlist net;
        Vyk_Edge_Ptr a = net.Input("a", 4);
        // Bits 3 down to 0 are all of the 4-bit input, so the slice is the same as a and can be
        // reduced to it.
        Vyk_Edge_Ptr slice = Op::Slice::Create(a, 3, 0, net.src, false);  // the whole of a
        net.Output("y", slice);
        auto* op = static_cast<Op::Slice*>(RtlNetlist::FirstDriver(slice));
        Vyk_RTLCleanVisitor clean(logicOnly ? Vyk_RTLCleanVisitor::LOGIC_ONLY : Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
        EXPECT_EQ(clean.VisitSlice(op), logicOnly ? Vyk_RuleResult::NOT_APPLIED : Vyk_RuleResult::APPLIED);
        // Under LOGIC_ONLY the slice keeps its output. Otherwise the reduction hands its readers
        // over to a, and the slice is left without an output signal.
        EXPECT_EQ(static_cast<bool>(op->GetOutput()), logicOnly);
    }
}

TEST_F(RTLCleanVisitor, JoinKeepsTheSignalTheUserNamed) {
    struct Case {
        Vyk_HdlInfo::SignalKind outputKind;
        Vyk_HdlInfo::SignalKind replacementKind;
        const char* survivor;
    };
    const Vyk_HdlInfo::SignalKind generated = Vyk_HdlInfo::KIND_GENERATED, named = Vyk_HdlInfo::KIND_NAMED;
    // When an operator is reduced, its output signal and the replacement become one, and one name
    // has to go. The output's name stays unless it is generated while the replacement's is named:
    // only the second case keeps x.
    for (const Case& c : {Case{generated, generated, "out"}, Case{generated, named, "x"}, Case{named, generated, "out"},
                          Case{named, named, "out"}}) {
        RtlNetlist net;
        Vyk_Edge_Ptr x = net.Input("x", 2);
        Vyk_Edge_Ptr n2 = Op::Not::Create(Op::Not::Create(x, net.src), net.src);
        ASSERT_TRUE(n2->ChangeName("out"));
        // The kinds are set by hand so that all four pairs can be tried on the same small netlist.
        n2->GetHdlInfo()->SetKind(c.outputKind);
        x->GetHdlInfo()->SetKind(c.replacementKind);
        net.Output("y", n2);
        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::LOGIC_ONLY);
        // The reduction is called directly, without a walk, so no cleaning can touch the signals
        // before they are compared.
        ASSERT_EQ(clean.SimplifyOperator(RtlNetlist::FirstDriver(n2), &clean), Vyk_RuleResult::APPLIED);
        const Vyk_Edge* joined = net.top->GetPortByName("y")->GetSignal();
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(joined->GetName(), c.survivor)
            << static_cast<int>(c.outputKind) << "/" << static_cast<int>(c.replacementKind);
        // Whichever name is kept, both ports must end on one signal; the name may not decide
        // whether the two are joined.
        EXPECT_EQ(joined, net.top->GetPortByName("x")->GetSignal());
    }
}

TEST_F(RTLCleanVisitor, OptFailedNodeIsVisitedOnlyWhileADriverLacksTheMark) {
    Vyk_Edge_Ptr x = m_net.Input("x", 2);
    Op::Base* fresh = Buffer(x, "fresh");  // driven by the block input
    // The mark alone does not keep a node from being visited. The driver here is the block input,
    // which carries no mark, so the node has to be tried again.
    fresh->AddPropertyString("opt_failed", "true");
    Op::Base* stale = Buffer(fresh->GetOutput(), "stale");  // driven by fresh, marked too
    stale->AddPropertyString("opt_failed", "true");
    Buffer(stale->GetOutput(), "reader");  // unmarked, driven by a marked node
    Vyk_Edge_Ptr floating = m_net.top->CreateEdge("floating", Vyk_HdlType::BitVector(2));
    // With no driver there is none that lacks the mark, so this marked buffer is passed over even
    // though it is in the order.
    Op::Base* orphan = Buffer(floating, "orphan");  // no driver at all
    orphan->AddPropertyString("opt_failed", "true");
    Buffer(Op::AndN::Create({x, orphan->GetOutput()}, m_net.src), "waits");  // forces orphan into the order

    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    std::vector<std::string> log;
    LogBuffers(clean, log, Vyk_RuleResult::APPLIED);
    m_net.top->Accept(&clean);
    // The buffers stale and orphan are missing, the first because its only driver is marked, the
    // second because it has none. The AndN is visited too, but only buffers are logged.
    EXPECT_EQ(log, (std::vector<std::string>{"fresh", "reader", "waits"}));
}

TEST_F(RTLCleanVisitor, RuleRenamingDeletingOrReplacingNodesMidPass) {
    Vyk_Edge_Ptr x = m_net.Input("x", 2);
    Op::Base* b1 = Buffer(x, "b1");
    // The buffers form a chain, so a pass that has listed all three reaches b1 first and still
    // holds b2 and b3 when the rule changes them.
    Op::Base* b2 = Buffer(b1->GetOutput(), "b2");
    Buffer(b2->GetOutput(), "b3");

    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    std::vector<std::string> log;
    bool rewired = false;
    clean.sigBuffer.connect([&](Op::Buffer* op, Vyk_RTLVisitor* visitor) {
        log.push_back(op->GetName());
        // The second pass reaches b1 again. Without the flag the rule would then look up b2, which
        // no longer has that name, and call through a null pointer.
        if (op->GetName() == "b1" && !rewired) {
            rewired = true;
            m_net.top->GetNodeByName("b2")->ChangeName("renamed");
            // The pass already has this node in its list, so it must find out that the node is
            // gone before it touches it.
            m_net.top->DeleteNodeFromBlock(m_net.top->GetNodeByName("b3"));
            // A new node under the freed name is not the node listed.
            Vyk_Edge_Ptr out = Op::Buffer::Create(x, m_net.src, false);
            RtlNetlist::FirstDriver(out)->ChangeName("b3");
            m_net.Output("o_new", out);
            // The rule answers NOT_APPLIED, so this call is what brings the second pass.
            visitor->SetChanged();
        }
        return Vyk_RuleResult::NOT_APPLIED;
    });
    m_net.top->Accept(&clean);
    // The first pass logs only b1: the renamed, the deleted and the new node are all left out of
    // it. The second pass orders the block anew and finds b3, which reads x directly, and then
    // renamed, which waits for b1.
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "b1", "b3", "renamed"}));
}

TEST_F(RTLCleanVisitor, EachKindWithASignalFiresItAndTheOthersAnswerNotAppliedAtOnce) {
    // The kinds for which a rule can be connected. An operator whose visit is not in this list
    // must answer NOT_APPLIED without calling any rule, so a kind that gains a signal has to be
    // added here and to the logging rules below.
    const std::vector<std::string> withSignal = {"VisitAggregate",  "VisitTri",     "VisitIndex",
                                                 "VisitSlice",      "VisitNot",     "VisitAndN",
                                                 "VisitOrN",        "VisitXorN",    "VisitClockedMemoryWrite",
                                                 "VisitMuxCompact", "VisitEncoder", "VisitPlus2",
                                                 "VisitMinus2",     "VisitMinus1",  "VisitEqual",
                                                 "VisitDffrs",      "VisitLatchrs", "VisitConv_Buffer",
                                                 "VisitBuffer",     "VisitMult2"};
    for (const vyk_test::OperatorCase& c : vyk_test::AllOperatorCases()) {
        SCOPED_TRACE(c.visit);
        RtlNetlist net;
        Op::Base* op = RtlNetlist::FirstDriver(c.make(net));
        ASSERT_NE(op, nullptr);
        // Disconnecting these four signals takes away the rules the visitor connects for itself
        // under LOGIC_ONLY, so that the kinds can be tried with no rule at all.
        Vyk_RTLCleanVisitor bare(Vyk_RTLCleanVisitor::LOGIC_ONLY);
        bare.sigXorN.disconnect_all_slots();
        bare.sigNot.disconnect_all_slots();
        bare.sigAndN.disconnect_all_slots();
        bare.sigOrN.disconnect_all_slots();
        EXPECT_EQ(bare.VisitRTLNode(op), Vyk_RuleResult::NOT_APPLIED) << "no slot";

        // The visitor's own rules stay connected here and are called first. The operators must
        // therefore be ones they cannot reduce, or the logging rule would never be reached.
        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::LOGIC_ONLY);
        std::vector<std::string> log;
// The kind's name is pasted into the signal, the operator class and the logged text, so sigNot
// takes an Op::Not and logs "VisitNot". The logged text must match the name that the operator
// cases and the list above use.
#define VYK_LOG_RULE(KIND)                                                 \
    clean.sig##KIND.connect([&](Op::KIND* seen, Vyk_RTLVisitor* visitor) { \
        EXPECT_EQ(seen, op);                                               \
        EXPECT_EQ(visitor, &clean);                                        \
        log.push_back("Visit" #KIND);                                      \
        return Vyk_RuleResult::APPLIED;                                    \
    });
        VYK_LOG_RULE(Aggregate)
        VYK_LOG_RULE(Tri)
        VYK_LOG_RULE(Index)
        VYK_LOG_RULE(Slice)
        VYK_LOG_RULE(Not)
        VYK_LOG_RULE(AndN)
        VYK_LOG_RULE(OrN)
        VYK_LOG_RULE(XorN)
        VYK_LOG_RULE(ClockedMemoryWrite)
        VYK_LOG_RULE(MuxCompact)
        VYK_LOG_RULE(Encoder)
        VYK_LOG_RULE(Plus2)
        VYK_LOG_RULE(Minus2)
        VYK_LOG_RULE(Minus1)
        VYK_LOG_RULE(Equal)
        VYK_LOG_RULE(Dffrs)
        VYK_LOG_RULE(Latchrs)
        VYK_LOG_RULE(Conv_Buffer)
        VYK_LOG_RULE(Buffer)
        VYK_LOG_RULE(Mult2)
#undef VYK_LOG_RULE
        const bool hasSignal = std::find(withSignal.begin(), withSignal.end(), c.visit) != withSignal.end();
        // The answer alone could come from a rule of the wrong kind, so the log is compared too:
        // it must hold this operator's visit once, or nothing at all for a kind without a signal.
        EXPECT_EQ(clean.VisitRTLNode(op) == Vyk_RuleResult::APPLIED, hasSignal);
        EXPECT_EQ(log, hasSignal ? std::vector<std::string>{c.visit} : std::vector<std::string>{});
    }
}

TEST_F(RTLCleanVisitor, InstancesGoToTheInstSignal) {
    // An instance is a node but not an operator, so it has a signal of its own and no built-in
    // reduction.
    Vyk_Inst* inst = m_net.top->CreateBlockInst("u1", m_net.graph.CreateBlockDef("sub"));
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    EXPECT_EQ(clean.VisitRTLNode(inst), Vyk_RuleResult::NOT_APPLIED);
    clean.sigInst.connect([&](Vyk_Inst* seen, Vyk_RTLVisitor* visitor) {
        EXPECT_EQ(seen, inst);
        EXPECT_EQ(visitor, &clean);
        return Vyk_RuleResult::APPLIED;
    });
    EXPECT_EQ(clean.VisitRTLNode(inst), Vyk_RuleResult::APPLIED);
}

// --- Built-in rule failures -------------------------------------------------

// An operator whose reduction throws what the test asks for.
class ThrowingOperator : public Op::Base {
public:
    enum What { NOTHING, RUNTIME_ERROR, BAD_ALLOC, SESSION_END, NOT_STD };
    explicit ThrowingOperator(What what) : Op::Base("thrower"), m_what(what) {}
    // Answers as an inverter, so the visitor handles it as an operator kind it knows.
    Op::Kind GetOperatorKind() const override { return Op::KIND_NOT; }
    bool Reduce(Vyk_Edge_Ptr&, Op::OpSet&, bool, int, const Vyk_HdlType&) override {
        // Counted before anything is thrown, so the count also shows calls that did not return.
        ++reduceCalls;
        switch (m_what) {
        case RUNTIME_ERROR: throw std::runtime_error("reduction failed");
        case BAD_ALLOC: throw std::bad_alloc();
        case SESSION_END: throw Vyk_SessionEnd(3, "ended");
        // An int does not derive from std::exception, so catching that class alone would let this
        // one through.
        case NOT_STD: throw 42;
        default: return false;
        }
    }
    int reduceCalls = 0;

private:
    What m_what;
};

TEST_F(RTLCleanVisitor, BuiltInRuleSwallowsFailuresButNotAllocationOrSessionEnd) {
    // Adds a throwing operator to the block, which owns it from then on; the pointer is valid as
    // long as the node stays there. Without an output the port exists but has no signal, which is
    // how a rewritten operator looks until the next cleaning.
    auto make = [&](ThrowingOperator::What what, bool withOutput) {
        auto* op = static_cast<ThrowingOperator*>(m_net.top->AddNode(std::make_unique<ThrowingOperator>(what)));
        Vyk_Port* out = op->CreatePort("out", Vyk_Port::DIR_OUT);
        if (withOutput) m_net.top->CreateEdge("", Vyk_HdlType::Bit())->ConnectToPort(out);
        return op;
    };
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);

    ThrowingOperator* error = make(ThrowingOperator::RUNTIME_ERROR, true);
    // A reduction that fails with an ordinary error counts as a rule that did not apply, so one
    // bad operator does not end the walk.
    EXPECT_EQ(clean.SimplifyOperator(error, &clean), Vyk_RuleResult::NOT_APPLIED);
    EXPECT_EQ(clean.SimplifyOperator(make(ThrowingOperator::NOT_STD, true), &clean), Vyk_RuleResult::NOT_APPLIED);
    // Running out of memory and the end of the session concern the whole program and not one
    // operator, so they must reach the caller.
    EXPECT_THROW(clean.SimplifyOperator(make(ThrowingOperator::BAD_ALLOC, true), &clean), std::bad_alloc);
    EXPECT_THROW(clean.SimplifyOperator(make(ThrowingOperator::SESSION_END, true), &clean), Vyk_SessionEnd);

    // An operator already rewritten (no output signal) is left alone.
    ThrowingOperator* rewritten = make(ThrowingOperator::BAD_ALLOC, false);
    // The operator would throw bad_alloc if it were reduced, so a plain answer here already shows
    // that the missing output was noticed first.
    EXPECT_EQ(clean.SimplifyOperator(rewritten, &clean), Vyk_RuleResult::NOT_APPLIED);
    EXPECT_EQ(rewritten->reduceCalls, 0);
    EXPECT_TRUE(static_cast<bool>(error->GetOutput())) << "a failed rule leaves the output in place";
}

// --- Trace ----------------------------------------------------------------------

class RTLCleanVisitorTrace : public RTLCleanVisitor {
protected:
    RTLCleanVisitorTrace() : m_sink(m_capture) {
        // Set in the body once the scratch directory exists; being the last member, it is released
        // before that directory is removed.
        m_dumpDir = std::make_unique<Port::ScopedDumpDirectory>(m_dir.Path());
    }
    // Dumps are numbered by report: the report printed as "step 2" writes DODO2.
    bool DumpExists(int n) const { return access(Port::File::DumpPath("DODO" + std::to_string(n)).c_str(), F_OK) == 0; }

    Port::CapturingSink m_capture;
    // Declared after the capture it refers to, so it stops taking messages before the capture is
    // destroyed.
    Port::ScopedMsgSink m_sink;
    Vyk_ScopedTempDir m_dir{"vyk_clean_trace_"};
    std::unique_ptr<Port::ScopedDumpDirectory> m_dumpDir;
};

TEST_F(RTLCleanVisitorTrace, EachReportDumpsTheBlockAndCountsAcrossVisitors) {
    // The trace level is kept after its first reading, so it has to be set before any visitor
    // reports.
    ScopedParam trace("dbg_rtl_simplif", 1);
    Vyk_Edge_Ptr x = m_net.Input("x", 2);
    Vyk_Edge_Ptr n2 = Op::Not::Create(Op::Not::Create(x, m_net.src), m_net.src);
    Op::Base* outer = Named(n2, "outer");
    m_net.Output("y", n2);
    Op::Base* buffer = Buffer(x, "buf");

    Vyk_RTLCleanVisitor first(Vyk_RTLCleanVisitor::LOGIC_ONLY);
    EXPECT_EQ(first.VisitRTLNode(outer), Vyk_RuleResult::APPLIED);  // built-in report, then the visit's
    // A second visitor must carry on with step 2. The counter is shared, and starting again at 0
    // would overwrite the dumps of the first visitor.
    Vyk_RTLCleanVisitor second(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    std::vector<std::string> log;
    LogBuffers(second, log, Vyk_RuleResult::APPLIED);
    EXPECT_EQ(second.VisitRTLNode(buffer), Vyk_RuleResult::APPLIED);
    // The text passed in takes the place of the operator's kind between the brackets, as "step 3"
    // shows.
    Vyk_RTLCleanVisitor::ReportSimplified(buffer, "by hand");

    EXPECT_EQ(m_capture.TextsAt(Port::MsgLevel::Status),
              (std::vector<std::string>{
                  "step 0: top/outer [Not] is simplified\n", "step 1: top/outer [Not] is simplified\n",
                  "step 2: top/buf [Buffer] is simplified\n", "step 3: top/buf [by hand] is simplified\n"}));
    ASSERT_FALSE(m_capture.records().empty());
    // The place a message claims to come from is compared exactly as well, so a change to it fails
    // this test even when the printed text is the same.
    EXPECT_EQ(m_capture.records()[0].source, "vykrtlcleanvisitor");
    EXPECT_EQ(m_capture.records()[0].line, 91);
    EXPECT_EQ(m_capture.records()[0].revision, "$Revision: 1.2 $");
    // Four reports leave exactly the dumps 0 to 3, one for each.
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(DumpExists(n)) << n;
    EXPECT_FALSE(DumpExists(4));
}

TEST_F(RTLCleanVisitorTrace, ReportOfANodeTheRuleDeletedNamesItAsItWas) {
    ScopedParam trace("dbg_rtl_simplif", 1);
    Op::Base* buffer = Buffer(m_net.Input("x", 2), "gone");
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    clean.sigBuffer.connect([&](Op::Buffer* op, Vyk_RTLVisitor*) {
        // The node is gone before the visitor gets the answer, so the path and the kind in the
        // report must have been taken before the rule was called. The pointer held by the test may
        // not be used after this either.
        m_net.top->DeleteNodeFromBlock(op);
        return Vyk_RuleResult::APPLIED;
    });
    EXPECT_EQ(clean.VisitRTLNode(buffer), Vyk_RuleResult::APPLIED);
    EXPECT_EQ(m_capture.TextsAt(Port::MsgLevel::Status),
              std::vector<std::string>{"step 0: top/gone [Buffer] is simplified\n"});
}

TEST_F(RTLCleanVisitorTrace, NoReportBelowLevelOne) {
    for (int level : {0, -1}) {
        // Without this the second round would still run with the level the first one read.
        Vyk_RunValues::ForgetAll();
        ScopedParam trace("dbg_rtl_simplif", level);
        // Both rounds add to the same netlist, so the names carry the level without its sign: x0
        // and buf0 for 0, x1 and buf1 for -1.
        Op::Base* buffer = Buffer(m_net.Input("x" + std::to_string(-level), 2), "buf" + std::to_string(-level));
        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
        std::vector<std::string> log;
        LogBuffers(clean, log, Vyk_RuleResult::APPLIED);
        // The level only switches the report off; the rule is still called and its answer still
        // counts.
        EXPECT_EQ(clean.VisitRTLNode(buffer), Vyk_RuleResult::APPLIED);
    }
    EXPECT_TRUE(m_capture.records().empty());
    // Looks for the first dump number, since the counter starts at 0 and a single report would
    // have written it.
    EXPECT_FALSE(DumpExists(0));
}

}  // namespace
