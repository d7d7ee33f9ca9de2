// Bus-to-bit conversion over netlists: the fixtures of this folder as they
// are, and every example and inference fixture after the flow. Each
// conversion either computes what its bus-level netlist computed, bit for
// bit and read back from the text it writes, or is refused as a whole
// with an error per node that has no bit-level form.
#ifdef EXAMPLES_DIR

#include "bustobit/vykbustobit.h"
#include "flow/vykbasicflow.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykstepchecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Vyk_Graph> Read(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    if (!graph) ADD_FAILURE() << error.ToString();
    return graph;
}

std::string Expectation(const std::string& path) {
    const std::vector<std::string> expected = Vyk_FixtureDirectives::Peek(path).Values("expect");
    return expected.empty() ? std::string() : expected.front();
}

std::unique_ptr<Vyk_Graph> ToBits(Vyk_Graph& graph) {
    std::unique_ptr<Vyk_Graph> bits(new Vyk_Graph);
    Vyk_PropertyHelper::CopyProperties(bits.get(), &graph);
    Vyk_BusToBitConverter(&graph, bits.get()).Convert();
    return bits;
}

size_t NodeCount(const Vyk_Graph& graph) {
    size_t count = graph.GetTopNode() ? graph.GetTopNode()->GetNbNodes() : 0;
    for (auto it = graph.GetDefinitionItr(); it.More();) {
        const auto* block = dynamic_cast<const Vyk_HierBlock*>(it.GetAndIncrement());
        if (block) count += block->GetNbNodes();
    }
    return count;
}

// What a bit-level graph may hold: one-bit ports, no operator, no
// pass-through gate left.
void ExpectBitLevel(const Vyk_Graph& bits, const std::string& what) {
    std::vector<const Vyk_HierBlock*> blocks{bits.GetTopNode()};
    for (auto it = bits.GetDefinitionItr(); it.More();)
        if (const auto* block = dynamic_cast<const Vyk_HierBlock*>(it.GetAndIncrement())) blocks.push_back(block);
    for (const Vyk_HierBlock* block : blocks) {
        for (int i = 0; i < block->GetNbPorts(); ++i)
            EXPECT_EQ(block->GetPort(i)->GetHdlType().GetCardinalityStatic(), 1)
                << what << ": " << block->GetPort(i)->GetName();
        for (auto it = block->GetNodeItr(); it.More();) {
            const Vyk_Node* node = it.GetAndIncrement();
            EXPECT_NE(node->GetNodeType(), Vyk_Node::TYPE_HDLOPERATOR) << what << ": " << node->GetName();
            EXPECT_NE(node->GetNodeType(), Vyk_Node::TYPE_UGATE) << what << ": " << node->GetName();
        }
    }
}

// "refused Plus2 add, Dffrs reg": an error naming each, and the session
// ends before the source graph changed.
void ExpectRefusal(const std::string& path, const std::string& expectation) {
    std::unique_ptr<Vyk_Graph> graph = Read(path);
    ASSERT_TRUE(graph);
    const size_t nodes = NodeCount(*graph);
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    Vyk_Graph bits;
    EXPECT_THROW(Vyk_BusToBitConverter(graph.get(), &bits).Convert(), Vyk_SessionEnd);
    EXPECT_EQ(NodeCount(*graph), nodes);
    EXPECT_EQ(bits.GetTopNode(), nullptr);
    const std::vector<std::string> errors = messages.TextsAt(Port::MsgLevel::Error);
    std::istringstream named(expectation.substr(std::string("refused").size()));
    std::string item;
    size_t expected = 0;
    while (std::getline(named, item, ',')) {
        item = Vyk_FixtureTrim(item);
        const std::string kind = item.substr(0, item.find(' '));
        const std::string name = item.substr(item.find(' ') + 1);
        const std::string text = kind + " \"" + name + "\"";
        bool found = false;
        for (const std::string& error : errors) found = found || error.find(text) == 0;
        EXPECT_TRUE(found) << text << " not reported:\n" << Vyk_IndentedLines(errors);
        ++expected;
    }
    EXPECT_EQ(errors.size(), expected) << Vyk_IndentedLines(errors);
}

class BusToBitFixture : public testing::TestWithParam<std::string> {};

TEST_P(BusToBitFixture, ConvertsEquivalentlyOrRefuses) {
    const std::string path = GetParam();
    const std::string expectation = Expectation(path);
    Vyk_FixtureDirectives::Load(path, {"expect"});
    if (expectation.rfind("refused", 0) == 0) return ExpectRefusal(path, expectation);
    ASSERT_EQ(expectation, "equivalent") << path;
    std::unique_ptr<Vyk_Graph> graph = Read(path);
    ASSERT_TRUE(graph);
    std::unique_ptr<Vyk_Graph> bits = ToBits(*graph);
    ExpectBitLevel(*bits, path);
    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    options.rule = "bus to bit";
    options.requireNoNotes = true;
    Vyk_ExpectRewriteHolds(
        path, [&path]() { return Read(path); }, *bits, options);
}

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Fixtures, BusToBitFixture,
                         testing::ValuesIn(Vyk_FixtureFiles(std::string(TESTS_DIR) + "/src/bustobit/fixtures")), Name);

// Every example and every fixture of the other folders, through the flow
// and then to bit level: the bits compute what the inferred netlist
// computes. What inference leaves without a bit-level form (memory
// operators, operators a fixture keeps from inference) is refused with
// one error per node and nothing else.
std::vector<std::string> InferredDesigns() {
    std::vector<std::string> paths = Vyk_FixtureFiles(std::string(EXAMPLES_DIR));
    for (const char* folder : {"factorization", "inference", "logic", "memory", "memory/ram", "patterns", "simplif"}) {
        const std::vector<std::string> more = Vyk_FixtureFiles(std::string(TESTS_DIR) + "/src/" + folder + "/fixtures");
        paths.insert(paths.end(), more.begin(), more.end());
    }
    return paths;
}

std::unique_ptr<Vyk_Graph> Inferred(const std::string& path) {
    std::unique_ptr<Vyk_Graph> graph = Read(path);
    if (!graph) return graph;
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    Vyk_BasicFlow flow;
    const Vyk_StepGraphChecks checks(flow, *graph);
    try {
        flow.Run(graph.get());
    } catch (const Vyk_SessionEnd&) {
        return nullptr;
    }
    EXPECT_EQ("", checks.Report()) << path;
    return graph;
}

// The designs are dealt out over a few slices, one test each, so that the
// sharded run can spread them; every slice holds every kind of design.
const int kInferredSlices = 8;

class BusToBitAfterInference : public testing::TestWithParam<int> {};

TEST_P(BusToBitAfterInference, EveryExampleAndFixtureConvertsOrIsRefusedWhole) {
    const std::vector<std::string> designs = InferredDesigns();
    size_t converted = 0, refused = 0;
    for (size_t i = GetParam(); i < designs.size(); i += kInferredSlices) {
        const std::string& path = designs[i];
        std::unique_ptr<Vyk_Graph> graph = Inferred(path);
        if (!graph) continue;  // the flow itself refuses it
        Port::CapturingSink messages;
        std::unique_ptr<Vyk_Graph> bits;
        {
            Port::ScopedMsgSink sink(messages);
            try {
                bits = ToBits(*graph);
            } catch (const Vyk_SessionEnd&) {
            }
        }
        if (!bits) {
            ++refused;
            for (const std::string& error : messages.TextsAt(Port::MsgLevel::Error))
                EXPECT_NE(error.find("has no bit-level form"), std::string::npos) << path << ": " << error;
            continue;
        }
        ++converted;
        ExpectBitLevel(*bits, path);
        Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
        options.rule = "the flow, then bus to bit";
        options.equivalence.cycles = 60;
        options.requireComparedBits = false;
        // The fixture's own check names the outputs its original never
        // knows; here the original is the inferred design.
        options.requireEveryOutputCompared = false;
        Vyk_ExpectRewriteHolds(
            path + " at bit level", [&path]() { return Inferred(path); }, *bits, options);
    }
    // Most designs have a bit-level form once inferred.
    EXPECT_GT(converted, 3 * refused) << converted << " converted, " << refused << " refused";
}

INSTANTIATE_TEST_SUITE_P(Slices, BusToBitAfterInference, testing::Range(0, kInferredSlices));

}  // namespace

#endif
