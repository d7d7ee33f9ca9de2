// Pattern node bases: checks, ownership, child links.
#include "macro/vykpatterntree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Shared record that checks write to, even from their destructors, so it has to be declared before
// the node that owns them.
struct CheckLog {
    std::vector<std::string> calls;
    int destroyed = 0;
};

class LoggedCheck : public Vyk_PatternNodeCheck {
public:
    LoggedCheck(CheckLog& log, std::string name, bool pass) : m_log(log), m_name(std::move(name)), m_pass(pass) {}
    ~LoggedCheck() override { ++m_log.destroyed; }
    Vyk_PatternErrorCode Check(Vyk_Node*) override {
        m_log.calls.push_back(m_name);
        // The refusal text carries the check's name, so a test can tell which check's verdict was
        // passed on.
        return m_pass ? Vyk_PatternErrorCode(true, "") : Vyk_PatternErrorCode(false, m_name + " refused");
    }

private:
    CheckLog& m_log;
    std::string m_name;
    bool m_pass;
};

class CountedNode : public Vyk_PatternTree {
public:
    CountedNode(int& destroyed, const std::string& name, bool optional = false)
        : Vyk_PatternTree(optional, name), m_destroyed(destroyed) {}
    // Counts every destruction, so a node deleted twice or leaked shifts the total.
    ~CountedNode() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST(EnginePatternNodeTest, ChecksRunInOrderUntilTheFirstRefusal) {
    struct Case {
        std::vector<bool> passes;
        bool accepted;
        std::string text;
        std::vector<std::string> calls;
    };
    // In the second case c1 refuses, so its text is returned and c2 is not called. A node without
    // checks accepts.
    const std::vector<Case> cases = {
        {{true, true, true}, true, "", {"c0", "c1", "c2"}},
        {{true, false, true}, false, "c1 refused", {"c0", "c1"}},
        {{false, false}, false, "c0 refused", {"c0"}},
        {{}, true, "", {}},
    };
    for (const Case& c : cases) {
        CheckLog log;
        {
            Vyk_ModularNode node(false, "Node");
            for (size_t i = 0; i < c.passes.size(); ++i)
                node.AddCheck(new LoggedCheck(log, "c" + std::to_string(i), c.passes[i]));
            // A null check is ignored: it is neither counted nor called, as the count below shows.
            node.AddCheck(nullptr);
            // Passing no node works here only because LoggedCheck does not look at its argument.
            const Vyk_PatternErrorCode verdict = node.Verif(nullptr);
            EXPECT_EQ(c.accepted, verdict.IsOk());
            EXPECT_EQ(c.text, verdict.GetText());
            EXPECT_EQ(c.calls, log.calls);
            EXPECT_EQ(static_cast<int>(c.passes.size()), node.GetNbChecks());
        }
        // The node has left its scope and deleted all its checks, including those that were not
        // called after a refusal.
        EXPECT_EQ(static_cast<int>(c.passes.size()), log.destroyed);
    }
}

TEST(EnginePatternNodeTest, DeletingTheRootDeletesTheTree) {
    int destroyed = 0;
    auto* root = new CountedNode(destroyed, "root");
    auto* mid = new CountedNode(destroyed, "mid");
    root->AddChild(Vyk_PatternBus("in0"), mid);
    mid->AddChild(Vyk_PatternBus("out", true), new CountedNode(destroyed, "leaf", true));
    root->AddChild(Vyk_PatternBus("in1"), new CountedNode(destroyed, "other"));
    delete root;
    // Root, mid, leaf and other: deletion reaches grandchildren and optional nodes alike.
    EXPECT_EQ(4, destroyed);
}

TEST(EnginePatternNodeTest, ChildrenKeepTheirOrderAndAreLinkedOnce) {
    int destroyed = 0;
    {
        // The root sits on the stack and is destroyed with the block, while the children are
        // allocated with new because their parent deletes them.
        CountedNode root(destroyed, "root");
        EXPECT_FALSE(root.HasNext());
        auto* first = new CountedNode(destroyed, "first");
        auto* second = new CountedNode(destroyed, "second", true);
        auto* third = new CountedNode(destroyed, "third");
        root.AddChild(Vyk_PatternBus("Reset"), first);
        root.AddChild(Vyk_PatternBus("Reset", false, Vyk_PatternBus::InExtensionType(2)), second);
        root.AddChild(Vyk_PatternBus("out", true), third);
        root.AddChild(Vyk_PatternBus("in0"), first);  // already a child
        // A node linked below itself would be its own owner, and walks down the tree would not
        // end, so the call must have no effect.
        root.AddChild(Vyk_PatternBus("in0"), &root);  // itself
        root.AddChild(Vyk_PatternBus("in0"), nullptr);
        // Only the first three calls create links; the repeated child, the root itself and null
        // are dropped.
        EXPECT_EQ(3, root.GetNbChildren());
        EXPECT_TRUE(root.HasNext());

        // Two children on one bus name stay distinct links.
        std::vector<std::string> names;
        std::vector<std::string> buses;
        // The walk starts with null and continues from the bus pointer it was just given; a null
        // child marks the end.
        for (auto link = root.NextChild(nullptr); link.second; link = root.NextChild(link.first)) {
            names.push_back(link.second->GetName());
            buses.push_back(link.first->GetName() + (link.first->IsOutputSide() ? "/out" : "/in") +
                            std::to_string(link.first->GetInExtensionType()));
        }
        EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), names);
        EXPECT_EQ((std::vector<std::string>{"Reset/in0", "Reset/in2", "out/out0"}), buses);

        int count = 0;
        // The same variable serves as input and output: Next reads the current bus, stores the
        // following one, and returns false after the last.
        for (const Vyk_PatternBus* bus = nullptr; root.Next(bus, bus);) ++count;
        EXPECT_EQ(3, count);
        // A link is recognised by the address of its bus, not by name. This separate "Reset" leads
        // nowhere although two links carry that name.
        const Vyk_PatternBus foreign("Reset");
        EXPECT_EQ(nullptr, root.NextChild(&foreign).second);

        EXPECT_EQ("root\n  in Reset:\n    first\n  in Reset:\n    second (optional)\n  out out:\n    third\n",
                  root.ToText(false));
        EXPECT_NE(std::string::npos, root.ToText(true).find("third unbound"));
    }
    // The root and its three children, each destroyed once; a second link to "first" would have
    // deleted it twice.
    EXPECT_EQ(4, destroyed);
}

// Outside a match nothing is bound and no node may be bound.
TEST(EnginePatternNodeTest, UnboundOutsideAMatch) {
    Vyk_PatternTree required(false, "required");
    Vyk_PatternTree optional(true, "optional");
    EXPECT_EQ(nullptr, required.GetNode());
    EXPECT_EQ(nullptr, required.GetInstInfos());
    EXPECT_EQ("", required.GetReachedByBus().GetName());
    EXPECT_FALSE(required.AllowCurrentInstance());
    // Only the optional node accepts the state in which nothing is bound to it.
    EXPECT_TRUE(optional.AllowCurrentInstance());
    EXPECT_FALSE(required.AllowCurrentInstance(nullptr));
}

TEST(EnginePatternNodeTest, ABusHandedOutLeadsOnAfterMoreChildrenAreLinked) {
    int destroyed = 0;
    CountedNode root(destroyed, "root");
    root.AddChild(Vyk_PatternBus("in0"), new CountedNode(destroyed, "first"));
    // This pointer is held while 49 more links are added. Storage that moved its elements when
    // growing would leave it dangling.
    const Vyk_PatternBus* early = root.NextChild(nullptr).first;
    for (int i = 1; i < 50; ++i)
        root.AddChild(Vyk_PatternBus("in" + std::to_string(i)), new CountedNode(destroyed, "n"));
    ASSERT_NE(nullptr, root.NextChild(early).first);
    EXPECT_EQ("in1", root.NextChild(early).first->GetName());
}

// A node with one child per input of a wide concatenation: every child is
// found once, in order, a child given twice is linked once, and linking and
// walking take linear work.
uint64_t LinkAndWalk(int children, std::vector<std::string>& walked) {
    int destroyed = 0;
    CountedNode root(destroyed, "root");
    std::vector<CountedNode*> nodes;
    for (int i = 0; i < children; ++i) nodes.push_back(new CountedNode(destroyed, "c" + std::to_string(i)));
    for (int i = 0; i < children; ++i) {
        root.AddChild(Vyk_PatternBus("in" + std::to_string(i)), nodes[static_cast<size_t>(i)]);
        // Offers a node that is already linked, since i / 2 is at most i: at i = 5 it is nodes[2].
        // The call must be recognised as a repeat without scanning all children.
        root.AddChild(Vyk_PatternBus("again"), nodes[static_cast<size_t>(i / 2)]);
    }
    walked.clear();
    for (auto link = root.NextChild(nullptr); link.second; link = root.NextChild(link.first))
        walked.push_back(link.second->GetName());
    EXPECT_EQ(children, root.GetNbChildren());
    // The counter covers both linking and walking, and is read before the root goes out of scope.
    return root.GetWork().Steps();
}

TEST(EnginePatternNodeTest, ThousandsOfChildrenAreLinkedAndWalkedInLinearWork) {
    // Small and medium sizes are compared name by name, so a lookup that changes its method as the
    // children grow in number must still keep the order.
    for (int children : {3, 9, 100}) {
        std::vector<std::string> walked;
        LinkAndWalk(children, walked);
        ASSERT_EQ(static_cast<size_t>(children), walked.size());
        for (int i = 0; i < children; ++i) EXPECT_EQ("c" + std::to_string(i), walked[static_cast<size_t>(i)]);
    }
    std::vector<std::string> walked;
    const uint64_t smallSteps = LinkAndWalk(1000, walked);
    const uint64_t largeSteps = LinkAndWalk(4000, walked);
    EXPECT_EQ(4000u, walked.size());
    // At least one step per child is expected; a counter stuck at zero would otherwise satisfy the
    // ratio below.
    EXPECT_GE(smallSteps, 1000u);
    // Four times the children: linear work is about four times as much, a
    // scan of the children per child 16 times.
    EXPECT_LE(largeSteps * 10, smallSteps * 53) << smallSteps << " steps, then " << largeSteps;
}

}  // namespace
