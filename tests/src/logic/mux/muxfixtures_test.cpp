// The multiplexer fixtures: each netlist under fixtures/ is simplified by
// the multiplexer rules its header names, connected to a cleaning visitor
// the way the step sets connect them (or by the whole flow), then cleaned.
// The written result must hold (and lack) the texts listed, the status
// messages must be those listed, each named multiplexer's first callback
// must report what is listed, and the result, in memory, read back and
// through the rest of the flow, must compute what the original computed.
//
// Header directives of a fixture (tests/README.md):
//   # rule: NAME           a callback on the MuxCompact signal, in order:
//                          a row of the simplification rule table
//                          (muxcontext, muxrecode, muxdistinct) or
//                          "inference", basic inference's own (through
//                          that step set's cleaning visitor); or one of
//                          "collapse", "reorder" (the visitor alone) and
//                          "flow" (the whole flow)
//   # param: NAME=VALUE    an integer parameter for the run
//   # expect: TEXT         the next status message, in order (all of them)
//   # status: MUX=WORD     what the first callback call on MUX gave: applied
//                          or not applied
//   # has: TEXT / # lacks: TEXT

#ifdef EXAMPLES_DIR

#include "../../simplif/simplifrunner.h"
#include "core/vykcleaningvisitor.h"
#include "flow/vykbasicflow.h"
#include "flow/vykbasicinfsteps.h"
#include "logic/mux/vykmuxcollapsevisitor.h"
#include "logic/mux/vykmuxselectreordervisitor.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykstepchecks.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Fixture {
    std::string path;
    std::vector<std::string> rules;
    std::vector<std::pair<std::string, int>> params;
    std::vector<std::string> expected, has, lacks;
    std::map<std::string, Vyk_RuleResult> statuses;
};

Fixture Load(const std::string& path) {
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Load(path, {"rule", "status", "expect", "has", "lacks"});
    Fixture f;
    f.path = path;
    f.rules = d.Values("rule");
    f.params = d.IntegerAssignments("param");
    f.statuses = simpliftest::StatedRuleResults(d.Assignments("status"));
    f.expected = d.Values("expect");
    f.has = d.Values("has");
    f.lacks = d.Values("lacks");
    return f;
}

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "logic" / "mux" / "fixtures").string());
}

std::unique_ptr<Vyk_Graph> Read(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// Connects the rule as its step set does: a row of the simplification rule
// table through the table, or basic inference's callback through the
// cleaning visitor of that step set, made once for the run.
void ConnectRuleNamed(Vyk_RTLCleanVisitor& clean, const std::string& rule, simpliftest::RuleObjects& objects,
                      std::unique_ptr<Vyk_BasicInfSteps>& inference) {
    if (rule != "inference") {
        EXPECT_TRUE(simpliftest::IsKnownRule(rule)) << "unknown rule " << rule;
        simpliftest::ConnectRule(clean, rule, objects);
        return;
    }
    if (!inference) inference.reset(new Vyk_BasicInfSteps);
    Vyk_RTLCleanVisitor* own = inference->GetCleanVisitor();
    clean.sigMuxCompact.connect([own](Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor) {
        const boost::optional<Vyk_RuleResult> status = own->sigMuxCompact(mux, visitor);
        return status ? *status : Vyk_RuleResult::NOT_APPLIED;
    });
}

// Runs the callbacks as the step sets do; the first status each
// multiplexer's first callback gave lands in statuses.
void RunRules(Vyk_Graph& graph, const std::vector<std::string>& rules,
              std::map<std::string, Vyk_RuleResult>& statuses) {
    if (rules.empty()) {
        ADD_FAILURE() << "no rule";
        return;
    }
    if (rules.size() == 1 && rules[0] == "flow") {
        std::string report;
        Vyk_RunFlowCheckingSteps(graph, report);
        EXPECT_EQ("", report);
        return;
    }
    if (rules.size() == 1 && (rules[0] == "collapse" || rules[0] == "reorder")) {
        std::unique_ptr<Vyk_RTLVisitor> visitor;
        if (rules[0] == "collapse") visitor.reset(new Vyk_MuxCollapseVisitor);
        else visitor.reset(new Vyk_MuxSelectReorderVisitor);
        visitor->VisitHierBlock(graph.GetTopNode());
        Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
        graph.Accept(&cleaning);
        return;
    }
    simpliftest::RuleObjects objects;
    std::unique_ptr<Vyk_BasicInfSteps> inference;
    // The first rule sits alone on a visitor of its own, which the walking
    // visitor fires first: what it answers is the status the fixture states.
    Vyk_RTLCleanVisitor first(Vyk_RTLCleanVisitor::LOGIC_ONLY);
    ConnectRuleNamed(first, rules.front(), objects, inference);
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::LOGIC_ONLY);
    clean.sigMuxCompact.connect([&first, &statuses](Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor) {
        const std::string name = mux->GetName();
        const boost::optional<Vyk_RuleResult> status = first.sigMuxCompact(mux, visitor);
        const Vyk_RuleResult answer = status ? *status : Vyk_RuleResult::NOT_APPLIED;
        statuses.insert({name, answer});
        return answer;
    });
    for (size_t i = 1; i < rules.size(); ++i) ConnectRuleNamed(clean, rules[i], objects, inference);
    clean.VisitHierBlock(graph.GetTopNode());
    Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
    graph.Accept(&cleaning);
}

class MuxFixture : public testing::TestWithParam<std::string> {};

TEST_P(MuxFixture, RewritesAsListedAndKeepsTheFunction) {
    const Fixture f = Load(GetParam());
    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& p : f.params) params.emplace_back(new ScopedParam(p.first.c_str(), p.second));
    Vyk_RunValues::ForgetAll();

    std::unique_ptr<Vyk_Graph> graph = Read(f.path);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    std::map<std::string, Vyk_RuleResult> statuses;
    {
        Port::ScopedMsgSink scoped(sink);
        RunRules(*graph, f.rules, statuses);
    }
    Vyk_RunValues::ForgetAll();
    if (f.rules != std::vector<std::string>{"flow"}) {
        EXPECT_EQ(Vyk_IndentedLines(Vyk_StatusLines(sink)), Vyk_IndentedLines(f.expected));
    }
    for (const auto& wanted : f.statuses) {
        ASSERT_TRUE(statuses.count(wanted.first)) << wanted.first << " was not visited";
        EXPECT_STREQ(simpliftest::RuleResultWord(wanted.second), simpliftest::RuleResultWord(statuses[wanted.first]))
            << wanted.first;
    }

    std::string text, why;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &why)) << why;
    for (const std::string& wanted : f.has) EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    for (const std::string& unwanted : f.lacks)
        EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted << "\n" << text;

    const bool wholeFlow = f.rules == std::vector<std::string>{"flow"};
    Vyk_ExpectRewriteHolds(
        f.path, [&f]() { return Read(f.path); }, *graph,
        wholeFlow ? Vyk_RewriteCheckWithoutFlow() : Vyk_RewriteCheckAfter(f.rules));
}

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Mux, MuxFixture, testing::ValuesIn(FixtureFiles()), Name);

}  // namespace

#endif
