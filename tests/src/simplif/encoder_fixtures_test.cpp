// The encoder fixtures (fixtures/encoder_*.vnl): each netlist names the
// callbacks it runs on an RTL clean visitor and what must come out, in
// directives (tests/README.md):
//   # rule: encoder | encoder_rule | encoder_range
//        encoder: the range recoding then the encoder rule, as the step
//        set connects them; the others one callback alone
//   # param: name=value              parameters set while the rules run
//   # count: Encoder=1 MuxCompact=0  operators of the top block afterwards
//   # expect: STATUS:Vyk - text      the messages printed, in order
//   # unchanged                      the netlist is written back as it was
//   # driver: sig=Kind               the operator kind driving a signal
//   # priority: sig=true             the encoder driving sig is (not) priority
// and the property lines the other catalogues read (simpliffixturechecks.h).
// Every fixture's result, in memory, read back and through the rest of the
// flow, computes what the fixture computes (support/vykrewritecheck.h).

#ifdef EXAMPLES_DIR

#include "simpliffixturechecks.h"
#include "simplifrunner.h"

#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "simplif/vykencoder.h"
#include "simplif/vykencoderrange.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace simpliftest;

struct Expectations {
    std::string rule;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> messages;
    CommonExpectations common;
    std::vector<std::pair<std::string, std::string>> drivers;
    std::vector<std::pair<std::string, bool>> priorities;
};

Expectations Parse(const std::string& text, const std::string& file) {
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Parse(
        text, CommonExpectations::KeysWith({"rule", "expect", "driver", "priority"}), file);
    Expectations e;
    e.rule = d.Value("rule");
    e.params = d.Assignments("param");
    e.messages = d.Values("expect");
    e.drivers = d.Assignments("driver");
    for (const auto& a : d.Assignments("priority")) e.priorities.emplace_back(a.first, a.second == "true");
    e.common.Take(d);
    EXPECT_TRUE(e.rule == "encoder" || e.rule == "encoder_rule" || e.rule == "encoder_range")
        << file << ": rule " << e.rule;
    return e;
}

// Runs the callbacks on the top block as the third cleaning visitor of the
// simplification step set does, connected through its rule table, then
// cleans the block.
void ApplyEncoderRules(Vyk_Graph& graph, const std::string& rule) {
    RuleObjects objects;
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    if (rule != "encoder_rule") ConnectRule(clean, "encoder_range", objects);
    if (rule != "encoder_range") ConnectRule(clean, "encoder_rule", objects);
    clean.VisitHierBlock(graph.GetTopNode());
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    graph.Accept(&cleaner);
}

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "simplif" / "fixtures").string(), "encoder_", true);
}

// The operator that alone drives the top's signal of that name, or null.
const Vyk_HdlOperator::Base* SoleDriverOfSignal(const Vyk_Graph& graph, const std::string& signal) {
    return Vyk_SoleDriver<const Vyk_HdlOperator::Base>(graph.GetTopNode()->GetEdgeByName(signal));
}

class EncoderFixture : public testing::TestWithParam<std::string> {};

TEST_P(EncoderFixture, RewritesAsExpectedAndKeepsTheFunction) {
    const std::string file = GetParam();
    const std::string text = Vyk_ReadFixtureText(file);
    const Expectations e = Parse(text, file);
    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& p : e.params) params.emplace_back(new ScopedParam(p.first.c_str(), std::stoi(p.second)));
    Vyk_RunValues::ForgetAll();

    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, file);
    ASSERT_TRUE(graph);
    const std::unique_ptr<Vyk_Graph> reference = CleanedReference(text, file);

    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        ApplyEncoderRules(*graph, e.rule);
    }
    std::vector<std::string> printed;
    for (const Port::MsgRecord& record : sink.records()) printed.push_back(Port::StdoutSink::Render(record));
    ExpectPrintedMessages(printed, e.messages, file);

    ExpectCommon(*graph, *reference, e.common, file);
    if (HasFatalFailure()) return;
    for (const auto& driver : e.drivers) {
        const Vyk_HdlOperator::Base* op = SoleDriverOfSignal(*graph, driver.first);
        EXPECT_EQ(driver.second, op ? op->GetOperatorName() : "none") << file << ": driver of " << driver.first;
    }
    for (const auto& priority : e.priorities) {
        const auto* op = dynamic_cast<const Vyk_HdlOperator::Encoder*>(SoleDriverOfSignal(*graph, priority.first));
        ASSERT_TRUE(op) << file << ": no encoder drives " << priority.first;
        EXPECT_EQ(priority.second, op->IsPriorityEncoder()) << file << ": " << priority.first;
    }

    Vyk_ExpectRewriteHolds(
        file, [&]() { return ReadNetlist(text, file); }, *graph, Vyk_RewriteCheckAfter(e.rule));
}

std::string FixtureName(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Catalogue, EncoderFixture, testing::ValuesIn(FixtureFiles()), FixtureName);

}  // namespace

#endif
