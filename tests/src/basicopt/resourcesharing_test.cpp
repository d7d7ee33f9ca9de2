// The resource sharing fixtures: each netlist under fixtures/ goes through
// the whole flow (whose last step set shares), or through the sharing
// visitor alone, run twice on every block as the step set runs it. The
// written result must hold (and lack) the texts listed, the advisor
// message must be issued exactly when something was shared, the debug
// trace must hold the lines listed, and the result, in memory and read
// back, must compute what the original computed.
//
// Header directives of a fixture (tests/README.md):
//   # rule: flow | sharing
//   # param: NAME=VALUE    an integer parameter for the run
//   # switch: NAME=VALUE   a debug switch for the run
//   # advisor: yes | no    whether the advisor message is issued (once)
//   # has: TEXT / # lacks: TEXT   in the written result
//   # dump: TEXT           a text the debug trace must hold
//   # nodump: TEXT         a text it must not hold ("\n" a line break)

#ifdef EXAMPLES_DIR

#include "basicopt/resourcesharing/vykresourcesharing.h"
#include "core/vykcleaningvisitor.h"
#include "equivalence/vykequivalence.h"
#include "flow/vykbasicflow.h"
#include "flow/vykbasicoptsteps.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vykexpectflowfixture.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykstepchecks.h"
#include "util/vykcstrmgr.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kAdvisor = "HDL ADVISOR - Resource sharing has identified";

struct Fixture {
    std::string path, run;
    std::vector<std::pair<std::string, std::string>> params, switches;
    std::vector<std::string> has, lacks, dump, nodump;
    bool advisor = false;
};

std::string Unescaped(std::string text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, "\n");
    return text;
}

Fixture Load(const std::string& path) {
    const Vyk_FixtureDirectives d =
        Vyk_FixtureDirectives::Load(path, {"rule", "advisor", "has", "lacks", "dump", "nodump"});
    Fixture f;
    f.path = path;
    f.run = d.Value("rule");
    f.params = d.Assignments("param");
    f.switches = d.Assignments("switch");
    f.advisor = d.Value("advisor") == "yes";
    f.has = d.Values("has");
    f.lacks = d.Values("lacks");
    f.dump = d.Values("dump");
    for (const std::string& text : d.Values("nodump")) f.nodump.push_back(Unescaped(text));
    return f;
}

fs::path FixtureDir() { return fs::path(TESTS_DIR) / "src" / "basicopt" / "fixtures"; }

// The basic optimisation step set (the sharing visitor twice, each run
// followed by a cleaning pass) on every block, as the flow runs it.
void RunSharing(Vyk_Graph& graph) {
    Vyk_BasicOptSteps steps;
    std::vector<Vyk_HierBlock*> blocks{graph.GetTopNode()};
    for (auto itr = graph.GetDefinitionItr(); itr.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(itr.GetAndIncrement())) blocks.push_back(block);
    for (Vyk_HierBlock* block : blocks) steps.Run(block);
}

int CountAdvisors(const Port::CapturingSink& sink) {
    int count = 0;
    for (const Port::MsgRecord& record : sink.records())
        count += Port::StdoutSink::Render(record).find(kAdvisor) != std::string::npos;
    return count;
}

class SharingFixture : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        dumpDir = fs::temp_directory_path() / ("vyk_rs_" + std::to_string(::getpid()));
        fs::remove_all(dumpDir);
        fs::create_directories(dumpDir);
    }
    void TearDown() override { fs::remove_all(dumpDir); }
    fs::path dumpDir;
};

TEST_P(SharingFixture, SharesAsListedAndKeepsTheFunction) {
    const Fixture f = Load(GetParam());
    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& p : f.params) params.emplace_back(new ScopedParam(p.first.c_str(), std::stoi(p.second)));
    std::vector<std::unique_ptr<ScopedDebugSwitch>> switches;
    for (const auto& s : f.switches) switches.emplace_back(new ScopedDebugSwitch(s.first.c_str(), s.second.c_str()));
    Port::ScopedDumpDirectory dumps(dumpDir.string());

    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadFixtureGraph(f.path);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        if (f.run == "flow") {
            std::string report;
            Vyk_RunFlowCheckingSteps(*graph, report);
            EXPECT_EQ("", report);
        } else {
            RunSharing(*graph);
        }
    }
    // One advisor message per flow, however many blocks shared.
    EXPECT_EQ(f.advisor ? 1 : 0, CountAdvisors(sink));
    if (!f.dump.empty() || !f.nodump.empty()) {
        const std::string trace = Vyk_ReadFixtureText((dumpDir / "resourcesharing.dbg").string());
        for (const std::string& wanted : f.dump)
            EXPECT_NE(trace.find(wanted), std::string::npos) << wanted << "\n" << trace;
        for (const std::string& unwanted : f.nodump) EXPECT_EQ(trace.find(unwanted), std::string::npos) << unwanted;
    }

    // The visitor's record numbers never outlive a block visit.
    std::vector<std::string> lacks = f.lacks;
    lacks.push_back("rs_node");
    if (!Vyk_ExpectWrittenTexts(*graph, f.has, lacks)) return;
    Vyk_ExpectRewriteHolds(
        f.path, [&f]() { return Vyk_ReadFixtureGraph(f.path); }, *graph,
        f.run == "flow" ? Vyk_RewriteCheckWithoutFlow() : Vyk_RewriteCheckAfter(f.run));
}

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Sharing, SharingFixture, testing::ValuesIn(Vyk_FixtureFiles(FixtureDir().string())), Name);

TEST(ResourceSharingSwitches, OffOnlyWhenActivateIsMinusOneAndTracedOnlyWhenDebugIsOne) {
    EXPECT_TRUE(Vyk_ResourceSharing().IsActive());
    {
        ScopedDebugSwitch off("activate_rs", -1);
        EXPECT_FALSE(Vyk_ResourceSharing().IsActive());
    }
    {
        ScopedDebugSwitch other("activate_rs", 0);
        EXPECT_TRUE(Vyk_ResourceSharing().IsActive());
    }
    const fs::path dir = fs::temp_directory_path() / ("vyk_rs_switch_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        Port::ScopedDumpDirectory dumps(dir.string());
        EXPECT_FALSE(Vyk_ResourceSharing().HasDebugFile());
        ScopedDebugSwitch trace("dbg_rs", 1);
        EXPECT_TRUE(Vyk_ResourceSharing().HasDebugFile());
    }
    EXPECT_TRUE(fs::exists(dir / "resourcesharing.dbg"));
    fs::remove_all(dir);
}

}  // namespace

#endif
