// The constant equality rewrite over several comparisons of one signal, as
// a case statement's decoding has them: the comparisons read one split of
// the signal and one inverse per bit, and stay what the netlist computes.
#include "inference/vykconstequal.h"

#include "netlist/vykhdloperator.h"

#include "../patterns/patternfixture.h"

#include <map>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

// How many operators read each bit of the signal out, and how many invert
// each of those bits, by bit index.
struct BitReaders {
    std::map<long, int> indexes;
    std::map<long, int> inverses;
};

BitReaders ReadersOfBits(const Vyk_Graph& graph, const Vyk_Edge* signal) {
    BitReaders readers;
    std::map<const Vyk_Edge*, long> bitOf;
    for (Vyk_HierBlock::NodeItr it = graph.GetTopNode()->GetNodeItr(); it.More();) {
        auto* index = dynamic_cast<Op::Index*>(it.GetAndIncrement());
        if (!index || index->GetBase().get() != signal) continue;
        ++readers.indexes[index->GetIndex()];
        bitOf[index->GetOutput().get()] = index->GetIndex();
    }
    for (Vyk_HierBlock::NodeItr it = graph.GetTopNode()->GetNodeItr(); it.More();) {
        auto* inverse = dynamic_cast<Op::Not*>(it.GetAndIncrement());
        auto bit = inverse ? bitOf.find(inverse->GetInput().get()) : bitOf.end();
        if (bit != bitOf.end()) ++readers.inverses[bit->second];
    }
    return readers;
}

std::string CaseDecoding(const std::vector<std::string>& constants) {
    std::string text = "top block t\n  port in v : unsigned(3 downto 0)\n  port in w : unsigned(3 downto 0)\n";
    for (size_t i = 0; i < constants.size(); ++i)
        text += "  port out e" + std::to_string(i) + " : bit on q" + std::to_string(i) + "\n";
    for (size_t i = 0; i < constants.size(); ++i) {
        const std::string n = std::to_string(i);
        text += "  signal q" + n + " : bit\n  op k" + n + " Const[\"" + constants[i] + "\"] -> k" + n + "\n";
    }
    // The last comparison reads another signal: it gets its own bits.
    for (size_t i = 0; i < constants.size(); ++i) {
        const std::string n = std::to_string(i);
        text += "  op eq" + n + " Equal (" + (i + 1 == constants.size() ? "w" : "v") + ", k" + n + ") -> q" + n + "\n";
    }
    return text + "end\n";
}

TEST(ConstEqualRewrite, ComparisonsOfOneSignalShareItsBitsAndInverses) {
    const std::string text = CaseDecoding({"0101", "0110", "1XX0", "0000", "1111", "0101"});
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    Vyk_ConstEqualOptimizer onIn1(Vyk_ConstEqualOptimizer::CONSTANT_ON_IN1, Vyk_ConstEqualOptimizer::ANY_CONSTANT);
    ASSERT_TRUE(RunPatterns(*graph, {&onIn1}));

    for (const char* name : {"v", "w"}) {
        SCOPED_TRACE(name);
        const BitReaders readers = ReadersOfBits(*graph, EdgeNamed(*graph, name));
        EXPECT_EQ((std::map<long, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}), readers.indexes);
        for (const auto& inverse : readers.inverses) EXPECT_EQ(1, inverse.second) << "bit " << inverse.first;
    }
    // v's bits 0 to 3 are each '0' in one of the constants.
    EXPECT_EQ(4u, ReadersOfBits(*graph, EdgeNamed(*graph, "v")).inverses.size());
    ExpectSameAsText(text, *graph, true);
}

// The remembered bits are hints: over a new graph (which may reuse the
// addresses and the node ids of the last one) they are checked, not
// trusted.
TEST(ConstEqualRewrite, OneRewriteOverSuccessiveGraphs) {
    Vyk_ConstEqualOptimizer onIn1(Vyk_ConstEqualOptimizer::CONSTANT_ON_IN1, Vyk_ConstEqualOptimizer::ANY_CONSTANT);
    const std::vector<std::vector<std::string>> designs = {
        {"0101", "0110", "0011"}, {"1X01", "0110", "1100"}, {"0000", "1111", "1010"}};
    for (const auto& constants : designs) {
        const std::string text = CaseDecoding(constants);
        SCOPED_TRACE(text);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph);
        ASSERT_TRUE(RunPatterns(*graph, {&onIn1}));
        EXPECT_EQ(4u, ReadersOfBits(*graph, EdgeNamed(*graph, "v")).indexes.size());
        ExpectSameAsText(text, *graph, true);
    }
}

}  // namespace
