// The logic restructuring fixtures: each netlist under fixtures/ is run
// through the visitor or rule its header names (on every block, followed by
// a full cleaning as the step runner does), or through the whole flow. The
// status lines printed must be exactly those listed, the written result must
// hold (and lack) the texts listed, and the result, in memory, read back and
// through the rest of the flow, must compute what the original computed.
//
// Header directives of a fixture (tests/README.md):
//   # rule: NAME           a visitor of the basic inference step set by the
//                          name it gives it (xorcollapse, shifter, muxlogic,
//                          xorlogic, veto, constreport), equivdc (that row
//                          of the simplification rule table) or flow
//   # param: NAME=VALUE    an integer parameter for the run
//   # text: NAME=VALUE     a string parameter for the run
//   # expect: TEXT         the next status line, in order (all of them;
//                          not checked for flow)
//   # status: NODE=N       the status the rule gave on that latch
//   # has: TEXT / # lacks: TEXT
//   # file: NAME           a file the run must have written in the dump
//                          directory

#ifdef EXAMPLES_DIR

#include "../simplif/simplifrunner.h"
#include "core/vykcleaningvisitor.h"
#include "equivalence/vykequivalence.h"
#include "flow/vykbasicflow.h"
#include "flow/vykbasicinfsteps.h"
#include "logic/xor/vykxorcollapsevisitor.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykstepchecks.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Fixture {
    std::string path, run;
    std::vector<std::pair<std::string, int>> params;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::string> expected, has, lacks, files;
    std::map<std::string, int> statuses;
};

Fixture Load(const std::string& path) {
    const Vyk_FixtureDirectives d =
        Vyk_FixtureDirectives::Load(path, {"rule", "status", "expect", "has", "lacks", "file"});
    Fixture f;
    f.path = path;
    f.run = d.Value("rule");
    f.params = d.IntegerAssignments("param");
    f.texts = d.Assignments("text");
    for (const auto& status : d.IntegerAssignments("status")) f.statuses.insert(status);
    f.expected = d.Values("expect");
    f.has = d.Values("has");
    f.lacks = d.Values("lacks");
    f.files = d.Values("file");
    return f;
}

fs::path FixtureDir() { return fs::path(TESTS_DIR) / "src" / "logic" / "fixtures"; }

std::vector<std::string> FixtureFiles() { return Vyk_FixtureFiles(FixtureDir().string()); }

std::unique_ptr<Vyk_Graph> Read(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// Every block, in definition order, as the step runner walks them.
void ForEachBlock(Vyk_Graph& graph, Vyk_Visitor& visitor) {
    std::vector<Vyk_HierBlock*> blocks{graph.GetTopNode()};
    for (auto itr = graph.GetDefinitionItr(); itr.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(itr.GetAndIncrement())) blocks.push_back(block);
    for (Vyk_HierBlock* block : blocks)
        if (block) block->Accept(&visitor);
}

void RunFixture(Vyk_Graph& graph, const Fixture& f, std::map<std::string, int>& statuses) {
    if (f.run == "flow") {
        std::string report;
        Vyk_RunFlowCheckingSteps(graph, report);
        EXPECT_EQ("", report);
        return;
    }
    if (f.run == "equivdc") {
        // The row of the simplification rule table, on a visitor of its own
        // whose answers the walking visitor records.
        simpliftest::RuleObjects objects;
        Vyk_RTLCleanVisitor rule(Vyk_RTLCleanVisitor::LOGIC_ONLY);
        simpliftest::ConnectRule(rule, f.run, objects);
        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::LOGIC_ONLY);
        clean.sigLatchrs.connect([&](Vyk_HdlOperator::Latchrs* latch, Vyk_RTLVisitor* visitor) {
            const std::string name = latch->GetName();
            const boost::optional<Vyk_Visitor::Status> status = rule.sigLatchrs(latch, visitor);
            const Vyk_Visitor::Status answer = status ? *status : Vyk_Visitor::FAILURE;
            statuses.insert({name, answer});
            return answer;
        });
        ForEachBlock(graph, clean);
    } else {
        const Vyk_BasicInfSteps steps;
        Vyk_RTLVisitor* visitor = steps.GetVisitorNamed(f.run);
        ASSERT_TRUE(visitor) << "unknown run " << f.run;
        ForEachBlock(graph, *visitor);
    }
    Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
    graph.Accept(&cleaning);
}

// The status texts joined, cut into lines (a message may hold several).
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  [" + line + "]\n";
    return out;
}

class LogicFixture : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        dumpDir = fs::temp_directory_path() / ("vyk_logic_" + std::to_string(::getpid()));
        fs::remove_all(dumpDir);
        fs::create_directories(dumpDir);
    }
    void TearDown() override { fs::remove_all(dumpDir); }
    fs::path dumpDir;
};

TEST_P(LogicFixture, RewritesAsListedAndKeepsTheFunction) {
    const Fixture f = Load(GetParam());
    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& p : f.params) params.emplace_back(new ScopedParam(p.first.c_str(), p.second));
    for (const auto& p : f.texts) params.emplace_back(new ScopedParam(p.first.c_str(), p.second.c_str()));
    Vyk_RunValues::ForgetAll();
    Port::ScopedDumpDirectory dumps(dumpDir.string());

    std::unique_ptr<Vyk_Graph> graph = Read(f.path);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    std::map<std::string, int> statuses;
    {
        Port::ScopedMsgSink scoped(sink);
        RunFixture(*graph, f, statuses);
    }
    Vyk_RunValues::ForgetAll();
    if (f.run != "flow") {
        EXPECT_EQ(Joined(f.expected), Joined(Vyk_StatusLines(sink)));
    }
    for (const auto& wanted : f.statuses) {
        ASSERT_TRUE(statuses.count(wanted.first)) << wanted.first << " was not visited";
        EXPECT_EQ(wanted.second, statuses[wanted.first]) << wanted.first;
    }
    // Dumps land in the dump directory, whatever their names are made of
    // (the debug fixture's prefix climbs to "../up").
    for (const std::string& file : f.files) EXPECT_TRUE(fs::exists(dumpDir / file)) << file;
    EXPECT_FALSE(fs::exists(dumpDir.parent_path() / "up"));

    std::string text, why;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &why)) << why;
    for (const std::string& wanted : f.has) EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    for (const std::string& unwanted : f.lacks)
        EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted << "\n" << text;
    Vyk_ExpectRewriteHolds(
        f.path, [&f]() { return Read(f.path); }, *graph,
        f.run == "flow" ? Vyk_RewriteCheckWithoutFlow() : Vyk_RewriteCheckAfter(f.run));
}

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Logic, LogicFixture, testing::ValuesIn(FixtureFiles()), Name);

// Designs too large to list as fixtures, built as text.
std::unique_ptr<Vyk_Graph> ReadGenerated(const std::string& text) { return Vyk_ReadTestNetlist(text, "generated.vnl"); }

// A chain of eight hundred XORs: the leaf walk keeps its own stack, the
// chain becomes one XorN of all its inputs, and its lowering is one pass.
TEST(LogicScale, ALongXorChainCollapsesAndLowersWithoutDeepRecursion) {
    const int n = 800;
    std::string text = "top block tb\n  port in x0 : bit\n";
    for (int i = 1; i <= n; ++i) text += "  port in x" + std::to_string(i) + " : bit\n";
    text += "  port out y : bit on c" + std::to_string(n) + "\n  op c1x XorN (x0, x1) -> c1\n";
    for (int i = 2; i <= n; ++i)
        text += "  op c" + std::to_string(i) + "x XorN (c" + std::to_string(i - 1) + ", x" + std::to_string(i) +
                ") -> c" + std::to_string(i) + "\n";
    text += "end\n";
    std::unique_ptr<Vyk_Graph> graph = ReadGenerated(text);
    ASSERT_TRUE(graph);
    Vyk_RunValues::ForgetAll();
    Vyk_XorCollapseVisitor collapse;
    graph->Accept(&collapse);
    const auto* wide =
        Vyk_SoleDriver<const Vyk_HdlOperator::XorN>(graph->GetTopNode()->GetEdgeByName("c" + std::to_string(n)));
    ASSERT_TRUE(wide);
    EXPECT_EQ(n + 1, wide->GetNbInputs());

    Vyk_XorToLogicVisitor lowering;
    graph->Accept(&lowering);
    long xors = 0;
    for (auto itr = graph->GetTopNode()->GetNodeItr(); itr.More();)
        xors += dynamic_cast<const Vyk_HdlOperator::XorN*>(itr.GetAndIncrement()) != nullptr;
    EXPECT_EQ(0, xors);
    std::unique_ptr<Vyk_Graph> original = ReadGenerated(text);
    ASSERT_TRUE(original);
    EXPECT_TRUE(Vyk_EquivalenceCheck::Compare(*original, *graph).equivalent);
}

// Thirty levels of multiplexers that read the level below on both inputs
// reach the bottom along 2^30 select paths: the report stops after its
// budget of examined signals and says so.
TEST(LogicScale, TheTreeReportStopsOnExponentiallyManyPaths) {
    std::string text = "top block tb\n  port in d : bit\n";
    for (int i = 0; i < 30; ++i) text += "  port in s" + std::to_string(i) + " : bit\n";
    text += "  port out y : bit on m30\n  signal m0 : bit\n  op b Buffer (d) -> m0\n";
    for (int i = 1; i <= 30; ++i)
        text += "  op k" + std::to_string(i) + " MuxCompact[selectors=1] (m" + std::to_string(i - 1) + ", m" +
                std::to_string(i - 1) + ", s" + std::to_string(i - 1) + ") -> m" + std::to_string(i) + "\n";
    text += "end\n";
    std::unique_ptr<Vyk_Graph> graph = ReadGenerated(text);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_ConsMuxTree report;
        graph->Accept(&report);
    }
    const std::vector<std::string> lines = Vyk_StatusLines(sink);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("  ... the analysis stopped after " + std::to_string(Vyk_ConsMuxTree::kMaxExamined) + " signals",
              lines.back());
    EXPECT_LT(lines.size(), static_cast<size_t>(Vyk_ConsMuxTree::kMaxExamined) + 10);
}

}  // namespace

#endif
