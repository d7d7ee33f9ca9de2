#include "logicnet/vykcomponents.h"
#include "logicnet/vykxorengine.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// Gates by id, each with its fanins' ids in order.
using GateMap = std::map<int, std::vector<int>>;

GateMap Gates(Built& b) {
    GateMap gates;
    for (Object* node : b.Nodes())
        for (Object* fanin : node->fanins) gates[node->id].push_back(fanin->id);
    return gates;
}

// The sharing a plain recount gives: every pair of every gate counted again
// at each step, the most read pair taken (ties: smallest ids), the last gate
// over exactly that pair reused or else a new gate made, and every other
// gate that reads both reads the divisor instead.
GateMap RecountSharing(const std::vector<int>& order, GateMap gates, int nextId, int gainMin) {
    std::vector<int> ids = order;
    for (;;) {
        std::map<std::pair<int, int>, int> counts;
        for (int id : ids) {
            const auto& f = gates[id];
            for (size_t i = 0; i < f.size(); ++i)
                for (size_t j = i + 1; j < f.size(); ++j) ++counts[{f[i], f[j]}];
        }
        std::pair<int, int> best{-1, -1};
        int bestCount = 1;
        for (const auto& entry : counts)
            if (entry.second > bestCount) bestCount = entry.second, best = entry.first;
        if (bestCount - 1 <= std::max(0, gainMin)) return gates;
        const std::vector<int> pair{best.first, best.second};
        int divisor = -1;
        for (int id : ids)
            if (gates[id] == pair) divisor = id;
        if (divisor < 0) {
            divisor = nextId++;
            gates[divisor] = pair;
            ids.push_back(divisor);
        }
        for (int id : ids) {
            auto& f = gates[id];
            if (id == divisor || !std::count(f.begin(), f.end(), best.first) ||
                !std::count(f.begin(), f.end(), best.second))
                continue;
            f.erase(std::find(f.begin(), f.end(), best.first));
            f.erase(std::find(f.begin(), f.end(), best.second));
            f.insert(std::upper_bound(f.begin(), f.end(), divisor), divisor);
        }
    }
}

void RandomCones(Built& b, unsigned seed, int outputs, int maxLeaves, int pool) {
    std::mt19937 random(seed);
    for (int o = 0; o < outputs; ++o) {
        std::vector<std::string> leaves;
        const int count = 1 + static_cast<int>(random() % maxLeaves);
        for (int i = 0; i < count; ++i) leaves.push_back("x" + std::to_string(random() % pool));
        b.Cone("o" + std::to_string(o), leaves);
    }
}

// Gates whose shared fanins fit in one group are shared exactly as a
// recount of every pair at every step would share them: same divisors,
// same ids, same fanins (which are the engine's names).
TEST(LogicNetEngine, NarrowGatesAreSharedAsAPlainRecountSharesThem) {
    struct Case {
        unsigned seed;
        int outputs, maxLeaves, pool, gainMin;
    };
    for (const Case& c : {Case{1, 40, 12, 16, 0}, Case{2, 60, 20, 24, 0}, Case{3, 30, 30, 40, 1}, Case{4, 80, 6, 10, 0},
                          Case{5, 50, 60, 64, 2}}) {
        Built engine, reference;
        RandomCones(engine, c.seed, c.outputs, c.maxLeaves, c.pool);
        RandomCones(reference, c.seed, c.outputs, c.maxLeaves, c.pool);
        const std::string gain = "set fx_gain_min " + std::to_string(c.gainMin);
        ASSERT_TRUE(engine.engine->Execute(gain + ";collapse;fx"));
        ASSERT_TRUE(reference.engine->Execute("collapse"));
        std::vector<int> order;
        for (Object* node : reference.Nodes()) order.push_back(node->id);
        const GateMap expected =
            RecountSharing(order, Gates(reference), static_cast<int>(reference.net->objects.size()), c.gainMin);
        EXPECT_EQ(Gates(engine), expected) << "seed " << c.seed;
        EXPECT_LT(Gates(reference).size(), expected.size()) << "seed " << c.seed << " shared nothing";
    }
}

// Which inputs (by id) each object computes the exclusive-or of, each
// gate's set built once from its fanins'.
std::map<int, std::vector<uint64_t>> ParityBits(Built& b) {
    int inputs = 0;
    for (Object* input : b.net->inputs) inputs = std::max(inputs, input->id + 1);
    const size_t words = (static_cast<size_t>(inputs) + 63) / 64;
    std::map<int, std::vector<uint64_t>> bits;
    for (Object* input : b.net->inputs) {
        auto& set = bits[input->id];
        set.assign(words, 0);
        set[input->id / 64] |= uint64_t(1) << (input->id % 64);
    }
    for (Object* gate : b.Nodes()) {
        std::vector<uint64_t> set(words, 0);
        for (Object* fanin : gate->fanins)
            for (size_t w = 0; w < words; ++w) set[w] ^= bits[fanin->id][w];
        bits[gate->id] = std::move(set);
    }
    return bits;
}

// Gates far wider than a group over one pool of inputs: the first pass
// shares within groups, later passes across them; every output keeps its
// function and the gates read far fewer fanins in all.
TEST(LogicNetEngine, WideGatesOverOnePoolKeepTheirFunctionsAndShare) {
    Built b;
    std::mt19937 random(11);
    const int outputs = 10, pool = 1500, width = 1000;
    for (int o = 0; o < outputs; ++o) {
        std::vector<int> all(pool);
        for (int i = 0; i < pool; ++i) all[i] = i;
        std::shuffle(all.begin(), all.end(), random);
        std::vector<std::string> leaves;
        for (int i = 0; i < width; ++i) leaves.push_back("x" + std::to_string(all[i]));
        b.Cone("o" + std::to_string(o), leaves);
    }
    ASSERT_TRUE(b.engine->Execute("collapse"));
    const auto before = ParityBits(b);
    std::vector<std::vector<uint64_t>> expected;
    for (Object* output : b.Outputs()) expected.push_back(before.at(b.engine->GetDriver(output)->id));
    ASSERT_TRUE(b.engine->Execute("fx"));
    const auto after = ParityBits(b);
    const auto outputsAfter = b.Outputs();
    for (size_t o = 0; o < outputsAfter.size(); ++o)
        EXPECT_EQ(after.at(b.engine->GetDriver(outputsAfter[o])->id), expected[o]) << o;
    size_t edges = 0;
    for (Object* node : b.Nodes()) edges += node->fanins.size();
    EXPECT_LT(edges, static_cast<size_t>(outputs * width) * 3 / 4);
}

// Two cones over the same three thousand inputs, one with an extra input:
// the passes find the whole common part, so the wider cone reads the
// narrower one's gate and one more input.
TEST(LogicNetEngine, TwoWideConesOverTheSameInputsShareAllOfThem) {
    Built b;
    std::vector<std::string> leaves;
    for (int i = 0; i < 3000; ++i) leaves.push_back("x" + std::to_string(i));
    b.Cone("c", leaves);
    leaves.push_back("w");
    b.Cone("d", leaves);
    ASSERT_TRUE(b.engine->Execute(kDefaultScript));
    auto outputs = b.Outputs();
    Object* c = b.engine->GetDriver(outputs[0]);
    Object* d = b.engine->GetDriver(outputs[1]);
    ASSERT_EQ(b.engine->GetFaninCount(d), 2);
    std::set<Object*> fanins{b.engine->GetFanin(d, 0), b.engine->GetFanin(d, 1)};
    EXPECT_EQ(fanins, (std::set<Object*>{c, b.inputs["w"]}));
    EXPECT_EQ(Parity(*b.engine, c).size(), 3000u);
}

// A gate that reads a pair and also the gate over that pair (which only a
// network built by hand holds) loses all three: a ^ b ^ (a ^ b) is 0. The
// pair's gate is either read by that gate only, or by another too (then
// it is paired along with a and b).
TEST(LogicNetEngine, AGateReadingAPairAndItsGateCancelsThem) {
    for (bool pairReadTwice : {false, true}) {
        Built b;
        for (const char* name : {"a", "b", "c"}) b.inputs[name] = b.engine->CreateInput(b.net, name);
        Object* pair = b.engine->CombinePair(b.net, b.inputs["a"], b.inputs["b"]);
        Object* both = b.engine->CombinePair(b.net, pair, b.inputs["a"]);
        both->fanins.push_back(b.inputs["b"]);
        Object* other = b.engine->CombinePair(b.net, b.inputs["a"], b.inputs["b"]);
        other->fanins.push_back(b.inputs["c"]);
        std::map<std::string, Object*> drivers{{"p", pair}, {"z", both}, {"o", other}};
        if (pairReadTwice) drivers["e"] = b.engine->CombinePair(b.net, pair, b.inputs["c"]);
        for (const auto& d : drivers) b.engine->SetDriver(b.net, b.engine->CreateOutput(b.net, d.first), d.second);
        ASSERT_TRUE(b.engine->Execute("fx"));
        EXPECT_EQ(b.engine->GetFaninCount(both), 0) << pairReadTwice;
        EXPECT_EQ(Parity(*b.engine, other), (std::set<std::string>{"a", "b", "c"})) << pairReadTwice;
        ASSERT_EQ(b.engine->GetFaninCount(other), 2) << pairReadTwice;
        EXPECT_TRUE(b.engine->GetFanin(other, 0) == pair || b.engine->GetFanin(other, 1) == pair);
    }
}

}  // namespace
