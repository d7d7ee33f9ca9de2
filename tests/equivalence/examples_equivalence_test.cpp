// Every example netlist and every netlist fixture of the tests, under every
// rewrite of the list below, must compute what it computed before: each
// rewrite added to the list is checked on all of them without new test code.

#ifdef EXAMPLES_DIR

#include "core/vykcleaningvisitor.h"
#include "flow/vykbasicflow.h"
#include "flow/vykbypassconst.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "support/vykequivalence.h"
#include "support/vykevaluator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct NamedRewrite {
    const char* name;
    Vyk_GraphRewrite rewrite;
};

// The rewrites every netlist is checked under. A step set or one expander
// joins as one more entry, like the flow's.
const std::vector<NamedRewrite>& Rewrites() {
    static const std::vector<NamedRewrite> rewrites = {
        {"identity", [](Vyk_Graph&) {}},
        {"basic_flow", [](Vyk_Graph& graph) { Vyk_BasicFlow().Run(&graph); }},
        {"constant_bypass",
         [](Vyk_Graph& graph) {
             std::vector<Vyk_HierBlock*> walked;
             Vyk_BypassConst().Run(graph.GetTopNode(), walked);
         }},
        {"cleaning",
         [](Vyk_Graph& graph) {
             Vyk_CleaningVisitor cleaner(1, 1, 0, 0, 4, 1, 1001, false);
             graph.Accept(&cleaner);
         }},
    };
    return rewrites;
}

// The example netlists, then the netlist fixtures anywhere under tests/.
std::vector<std::string> NetlistFiles() {
    std::vector<std::string> files;
    const fs::path examples(EXAMPLES_DIR);
    const fs::path tests = examples.parent_path() / "tests";
    for (const fs::path& root : {examples, tests}) {
        std::error_code error;
        if (!fs::is_directory(root, error)) continue;
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
             it.increment(error)) {
            if (error) break;
            if (it->is_regular_file() && it->path().extension() == ".vnl") found.push_back(it->path().string());
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

Vyk_GraphFactory Reader(const std::string& path) {
    return [path]() -> std::unique_ptr<Vyk_Graph> {
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
        EXPECT_TRUE(graph) << error.ToString();
        return graph;
    };
}

struct Case {
    std::string file;
    size_t rewrite;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const std::string& file : NetlistFiles())
        for (size_t r = 0; r < Rewrites().size(); ++r) cases.push_back(Case{file, r});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = fs::path(info.param.file).stem().string() + "_" + Rewrites()[info.param.rewrite].name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

class NetlistEquivalence : public testing::TestWithParam<Case> {};

TEST_P(NetlistEquivalence, RewriteKeepsTheFunction) {
    const Case& c = GetParam();
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(Reader(c.file), Rewrites()[c.rewrite].rewrite);
    EXPECT_TRUE(result.equivalent) << c.file << " under " << Rewrites()[c.rewrite].name << ": " << result.ToString();
}

INSTANTIATE_TEST_SUITE_P(AllNetlists, NetlistEquivalence, testing::ValuesIn(Cases()), CaseName);

// The check proves something on the examples only if the evaluator knows
// every node of them and their outputs take known values.
TEST(ExampleNetlists, AreEvaluatedEntirelyWithKnownOutputs) {
    const std::vector<std::string> files = NetlistFiles();
    ASSERT_GE(files.size(), 12u);
    for (const std::string& file : files) {
        if (file.find(EXAMPLES_DIR) != 0) continue;
        std::unique_ptr<Vyk_Graph> graph = Reader(file)();
        ASSERT_TRUE(graph) << file;
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*graph, *graph);
        EXPECT_TRUE(result.equivalent) << file << ": " << result.ToString();
        EXPECT_TRUE(result.notes.empty()) << file << ": " << result.ToString();
        EXPECT_GT(result.comparedBits, 0L) << file;
    }
}

// The evaluator computes what the examples' comments say they compute.
TEST(ExampleNetlists, ComputeWhatTheirCommentsSay) {
    struct Step {
        std::vector<std::pair<const char*, const char*>> inputs;
        int ticks;
        const char* output;
        const char* expected;
    };
    struct Example {
        const char* file;
        std::vector<Step> steps;
    } examples[] = {
        {"adder.vnl", {{{{"a", "11001000"}, {"b", "01100100"}}, 0, "s", "00101100"}}},
        {"comparator.vnl", {{{{"a", "11111111"}, {"b", "00000001"}}, 0, "gt", "0"}}},
        {"counter.vnl",
         {{{{"rst", "1"}, {"en", "1"}}, 1, "q", "0000"}, {{{"rst", "0"}}, 3, "q", "0011"}, {{{"en", "0"}}, 2, "q", "0011"}}},
        {"decoder.vnl", {{{{"a", "101"}}, 0, "y", "00100000"}}},
        {"fsm.vnl",
         {{{{"rst", "1"}, {"start", "0"}, {"stop", "0"}}, 1, "busy", "0"},
          {{{"rst", "0"}, {"start", "1"}}, 1, "busy", "1"},
          {{{"start", "0"}, {"stop", "1"}}, 1, "busy", "0"}}},
        {"latch.vnl", {{{{"d", "10100101"}, {"g", "1"}}, 0, "q", "10100101"}, {{{"g", "0"}, {"d", "0"}}, 0, "q", "10100101"}}},
        {"multiplexer.vnl",
         {{{{"sel", "10"}, {"d0", "00000000"}, {"d1", "00000001"}, {"d2", "00000010"}, {"d3", "00000011"}},
           0, "y", "00000010"}}},
        {"priority_encoder.vnl", {{{{"req", "0110"}}, 0, "code", "10"}, {{{"req", "0001"}}, 0, "code", "00"}}},
        {"ram.vnl",
         {{{{"we", "1"}, {"addr", "0101"}, {"din", "11110000"}}, 1, "dout", "11110000"},
          {{{"we", "0"}, {"addr", "0110"}}, 0, "dout", "XXXXXXXX"}}},
        {"rom.vnl", {{{{"addr", "011"}}, 0, "data", "1001"}, {{{"addr", "111"}}, 0, "data", "0001"}}},
        {"shifter.vnl", {{{{"d", "0000000000000011"}, {"amount", "0100"}}, 0, "y", "0000000000110000"}}},
        {"tristate.vnl", {{{{"d", "10101010"}, {"oe", "1"}}, 0, "y", "10101010"}, {{{"oe", "0"}}, 0, "y", "ZZZZZZZZ"}}},
    };
    for (const Example& example : examples) {
        std::unique_ptr<Vyk_Graph> graph = Reader(std::string(EXAMPLES_DIR) + "/" + example.file)();
        ASSERT_TRUE(graph) << example.file;
        Vyk_NetlistEvaluator evaluator(*graph);
        for (const Step& step : example.steps) {
            for (const auto& input : step.inputs) ASSERT_TRUE(evaluator.SetInput(input.first, input.second));
            evaluator.Settle();
            for (int i = 0; i < step.ticks; ++i) evaluator.Tick();
            EXPECT_EQ(evaluator.GetPortValue(step.output), step.expected) << example.file;
        }
    }
}

// Writing a netlist and reading it back gives the same design.
TEST(ExampleNetlists, TextRoundTripKeepsTheFunction) {
    for (const std::string& file : NetlistFiles()) {
        std::unique_ptr<Vyk_Graph> original = Reader(file)();
        ASSERT_TRUE(original) << file;
        std::string text, why;
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*original, &text, &why)) << file << ": " << why;
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> copy = Vyk_NetlistTextReader::ReadText(text, file, &error);
        ASSERT_TRUE(copy) << error.ToString();
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *copy);
        EXPECT_TRUE(result.equivalent) << file << ": " << result.ToString();
    }
}

}  // namespace

#endif
