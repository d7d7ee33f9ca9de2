#include "logicnet/vykcomponents.h"
#include "logicnet/vykxorengine.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using AbcI::IAbc;
using AbcI::Network;
using AbcI::Object;

const char* const kDefaultScript = "set fx_gain_min 0;collapse;fx -z";

// The names of the inputs that an object's cone reads an odd number of times.
std::set<std::string> Parity(IAbc& engine, Object* object) {
    std::set<std::string> leaves;
    std::vector<Object*> stack{object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (engine.IsOutput(o)) {
            stack.push_back(engine.GetDriver(o));
        } else if (engine.IsInput(o)) {
            std::string name;
            engine.GetName(o, name);
            if (!leaves.erase(name)) leaves.insert(name);
        } else {
            for (int i = 0; i < engine.GetFaninCount(o); ++i) stack.push_back(engine.GetFanin(o, i));
        }
    }
    return leaves;
}

struct Built {
    std::unique_ptr<IAbc> engine = LogicNet::CreateEngine(LogicNet::kEngineComponent);
    Network* net = nullptr;
    std::map<std::string, Object*> inputs;
    Built() {
        engine->Start();
        net = engine->CreateNetwork("abc_rewrite");
    }
    void Cone(const std::string& root, const std::vector<std::string>& leaves) {
        Object* acc = nullptr;
        for (const auto& leaf : leaves) {
            Object*& in = inputs[leaf];
            if (!in) in = engine->CreateInput(net, leaf);
            acc = acc ? engine->CombinePair(net, acc, in) : in;
        }
        engine->SetDriver(net, engine->CreateOutput(net, root), acc);
    }
    std::vector<Object*> Outputs() {
        std::vector<Object*> list;
        engine->GetOutputs(net, list);
        return list;
    }
    std::vector<Object*> Nodes() {
        std::vector<Object*> list;
        engine->GetNodes(net, list);
        return list;
    }
};

TEST(LogicNetEngine, TwoConesSharingThreeLeavesGetASharedGate) {
    Built b;
    b.Cone("o1", {"a", "b", "c", "d"});
    b.Cone("o2", {"e", "c", "b", "a"});
    ASSERT_TRUE(b.engine->Execute(kDefaultScript));
    EXPECT_EQ(b.engine->CurrentNetwork(), b.net);
    std::vector<Object*> shared;
    for (Object* node : b.Nodes())
        if (b.engine->GetFanoutCount(node) >= 2) shared.push_back(node);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(Parity(*b.engine, shared[0]), (std::set<std::string>{"a", "b", "c"}));
    auto outputs = b.Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    for (Object* output : outputs) {
        Object* gate = b.engine->GetDriver(output);
        ASSERT_EQ(b.engine->GetFaninCount(gate), 2);
        std::set<Object*> fanins{b.engine->GetFanin(gate, 0), b.engine->GetFanin(gate, 1)};
        EXPECT_EQ(fanins.count(shared[0]), 1u);
    }
    EXPECT_EQ(Parity(*b.engine, outputs[0]), (std::set<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Parity(*b.engine, outputs[1]), (std::set<std::string>{"a", "b", "c", "e"}));
}

TEST(LogicNetEngine, CollapseCancelsRepeatedLeaves) {
    Built b;
    b.Cone("buf", {"a", "b", "a"});
    b.Cone("zero", {"a", "a"});
    b.Cone("same1", {"c", "d"});
    b.Cone("same2", {"d", "c"});
    ASSERT_TRUE(b.engine->Execute("collapse"));
    auto outputs = b.Outputs();
    EXPECT_EQ(b.engine->GetDriver(outputs[0]), b.inputs["b"]);
    Object* zero = b.engine->GetDriver(outputs[1]);
    EXPECT_FALSE(b.engine->IsInput(zero));
    EXPECT_EQ(b.engine->GetFaninCount(zero), 0);
    // Outputs over the same inputs share one gate.
    EXPECT_EQ(b.engine->GetDriver(outputs[2]), b.engine->GetDriver(outputs[3]));
    EXPECT_EQ(b.engine->GetFanoutCount(b.engine->GetDriver(outputs[2])), 2);
}

// Many cones over a few leaves: every output keeps its function, every gate
// is read, and the same build gives the same structure.
TEST(LogicNetEngine, FactoringKeepsEveryFunctionAndIsDeterministic) {
    auto build = [](Built& b, std::vector<std::set<std::string>>& expected) {
        std::mt19937 random(7);
        for (int o = 0; o < 40; ++o) {
            std::vector<std::string> leaves;
            std::set<std::string> parity;
            int count = 1 + static_cast<int>(random() % 12);
            for (int i = 0; i < count; ++i) {
                std::string leaf = "x" + std::to_string(random() % 16);
                leaves.push_back(leaf);
                if (!parity.erase(leaf)) parity.insert(leaf);
            }
            b.Cone("o" + std::to_string(o), leaves);
            expected.push_back(parity);
        }
    };
    Built first, second;
    std::vector<std::set<std::string>> expected, unused;
    build(first, expected);
    build(second, unused);
    ASSERT_TRUE(first.engine->Execute(kDefaultScript));
    ASSERT_TRUE(second.engine->Execute(kDefaultScript));
    auto outputs = first.Outputs();
    for (size_t o = 0; o < outputs.size(); ++o) EXPECT_EQ(Parity(*first.engine, outputs[o]), expected[o]) << o;
    auto nodes1 = first.Nodes(), nodes2 = second.Nodes();
    ASSERT_EQ(nodes1.size(), nodes2.size());
    int shared = 0;
    for (size_t i = 0; i < nodes1.size(); ++i) {
        std::string n1, n2;
        first.engine->GetName(nodes1[i], n1);
        second.engine->GetName(nodes2[i], n2);
        EXPECT_EQ(n1, n2);
        EXPECT_GE(first.engine->GetFanoutCount(nodes1[i]), 1);
        if (first.engine->GetFanoutCount(nodes1[i]) >= 2) ++shared;
    }
    EXPECT_GT(shared, 0);
}

TEST(LogicNetEngine, UnknownScriptCommandsAreRefusedAndNothingRuns) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    for (const char* script : {"collapse;source evil.scr", "read_blif in.blif", "collapse; write_blif out.blif",
                               "fx -q", "set other 1", "set fx_gain_min many", "collapse now", "!ls"}) {
        sink.Clear();
        Built b;
        b.Cone("o1", {"a", "b", "c"});
        b.Cone("o2", {"a", "b", "d"});
        const size_t before = b.Nodes().size();
        EXPECT_FALSE(b.engine->Execute(script)) << script;
        EXPECT_EQ(b.Nodes().size(), before) << script;
        EXPECT_NE(sink.Text().find("is not known"), std::string::npos) << script;
    }
}

TEST(LogicNetEngine, GainThresholdAndVersion) {
    Built b;
    b.Cone("o1", {"a", "b", "c"});
    b.Cone("o2", {"a", "b", "d"});
    ASSERT_TRUE(b.engine->Execute("set fx_gain_min 1; collapse; fx"));
    for (Object* node : b.Nodes()) EXPECT_EQ(b.engine->GetFanoutCount(node), 1);
    std::string version;
    b.engine->GetVersion(version);
    EXPECT_EQ(version, LogicNet::kEngineVersion);
    EXPECT_FALSE(LogicNet::CreateEngine("./libengine.so"));
    b.engine->DeleteNetwork(b.net);
    EXPECT_EQ(b.engine->CurrentNetwork(), nullptr);
    b.engine->Stop();
}

}  // namespace
