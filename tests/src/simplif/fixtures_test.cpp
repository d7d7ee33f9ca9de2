// The catalogue of simplification fixtures: each netlist in fixtures/ names
// the rules it runs and what must come out, in directives (tests/README.md):
//   # rule: comparators              rows of the step set's rule table
//                                    (flow/vyksimplifrules.h) or donotinfer,
//                                    in connection order
//   # param: name=value              parameters set while the rules run
//   # count: Equal=1 Not=0           operators of the top block afterwards
//   # expect: INFO:Vyk - text        the messages collected, in order
//   # unchanged                      the netlist is written back as it was
//   # property: sig NAME=VALUE       a signal property afterwards
//   # no-property: sig NAME          a property the signal must not carry
//   # driver: sig=Kind               the operator kind driving a signal
//   # const: sig=BITS                a signal driven by that constant
//   # signals: a b / # no-signals: c   signals that remain / that are gone
// Every fixture's result, in memory, read back and through the rest of the
// flow, computes what the fixture computes (support/vykrewritecheck.h).

#ifdef EXAMPLES_DIR

#include "simpliffixturechecks.h"
#include "simplifrunner.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykedge.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace simpliftest;

struct Expectations {
    std::vector<std::string> rules;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> messages;
    CommonExpectations common;
    std::vector<std::pair<std::string, std::string>> drivers;
    std::vector<std::pair<std::string, std::string>> constants;
    std::vector<std::pair<std::string, bool>> signals;
};

Expectations Parse(const std::string& text, const std::string& file) {
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Parse(
        text, CommonExpectations::KeysWith({"rule", "expect", "driver", "const", "signals", "no-signals"}), file);
    Expectations e;
    for (const std::string& rule : d.Values("rule")) {
        EXPECT_TRUE(IsKnownRule(Vyk_FixtureTrim(rule))) << file << ": unknown rule " << rule;
        e.rules.push_back(Vyk_FixtureTrim(rule));
    }
    e.params = d.Assignments("param");
    e.messages = d.Values("expect");
    e.drivers = d.Assignments("driver");
    e.constants = d.Assignments("const");
    for (const Vyk_DirectiveLine& line : d.All()) {
        if (line.key != "signals" && line.key != "no-signals") continue;
        std::istringstream items(line.value);
        for (std::string name; items >> name;) e.signals.emplace_back(name, line.key == "signals");
    }
    e.common.Take(d);
    EXPECT_FALSE(e.rules.empty()) << file << ": no rule";
    return e;
}

// The encoder fixtures have their own runner.
std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "simplif" / "fixtures").string(), "encoder_", false);
}

class SimplifFixture : public testing::TestWithParam<std::string> {};

TEST_P(SimplifFixture, RewritesAsExpectedAndKeepsTheFunction) {
    const std::string file = GetParam();
    const std::string text = Vyk_ReadFixtureText(file);
    const Expectations e = Parse(text, file);
    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& p : e.params) params.emplace_back(new ScopedParam(p.first.c_str(), std::stoi(p.second)));
    Vyk_RunValues::ForgetAll();

    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, file);
    ASSERT_TRUE(graph);
    const std::unique_ptr<Vyk_Graph> reference = CleanedReference(text, file);

    ExpectPrintedMessages(ApplyRulesAndPrint(*graph, e.rules), e.messages, file);

    ExpectCommon(*graph, *reference, e.common, file);
    if (HasFatalFailure()) return;

    for (const auto& driver : e.drivers) {
        const Vyk_Edge* edge = graph->GetTopNode()->GetEdgeByName(driver.first);
        ASSERT_TRUE(edge) << file << ": no signal " << driver.first;
        const auto* op = Vyk_SoleDriver<const Vyk_HdlOperator::Base>(edge);
        EXPECT_EQ(driver.second, op ? op->GetOperatorName() : "none") << file << ": driver of " << driver.first;
    }
    for (const auto& constant : e.constants) {
        const Vyk_Edge* edge = graph->GetTopNode()->GetEdgeByName(constant.first);
        ASSERT_TRUE(edge) << file << ": no signal " << constant.first;
        const auto* op = Vyk_SoleDriver<const Vyk_HdlOperator::Const>(edge);
        EXPECT_EQ(constant.second, op ? op->GetConst().GetText() : "<not a constant>")
            << file << ": constant on " << constant.first;
    }
    for (const auto& signal : e.signals)
        EXPECT_EQ(signal.second, graph->GetTopNode()->GetEdgeByName(signal.first) != nullptr)
            << file << ": signal " << signal.first;

    Vyk_ExpectRewriteHolds(
        file, [&]() { return ReadNetlist(text, file); }, *graph, Vyk_RewriteCheckAfter(e.rules));
}

std::string FixtureName(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Catalogue, SimplifFixture, testing::ValuesIn(FixtureFiles()), FixtureName);

}  // namespace

#endif
