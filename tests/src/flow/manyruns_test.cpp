// A library runs many designs in one process: every run of the flow must
// give what it gives when it is the process's only one, whatever ran
// before it and with whatever parameters, and the netlist it leaves must
// carry none of the marks the inference keeps for itself while it works.
#include "flow/vykbasicflow.h"

#include "flowfixture.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "sequential/fsm/vykfsmpatternexpander.h"
#include "support/vykreadtestnetlist.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"
#include "vykbitlevel.h"
#include "workingmarknames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using flowtest::kUnset;
using flowtest::ScopedParams;

std::string SourceFile(const std::string& relative) {
    return (std::filesystem::path(EXAMPLES_DIR).parent_path() / relative).string();
}

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << "cannot read " << path;
    return text.str();
}

std::string Example(const std::string& name) { return Contents(SourceFile("examples/" + name)); }

// Empty when the texts are equal, else their first line that differs.
std::string FirstDifference(const std::string& first, const std::string& again) {
    std::istringstream a(first), b(again);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, x)), moreB = static_cast<bool>(std::getline(b, y));
        if (!moreA && !moreB) return std::string();
        if (moreA != moreB || x != y)
            return "line " + std::to_string(line) + ":\n  first: " + (moreA ? x : "(end)") +
                   "\n  again: " + (moreB ? y : "(end)");
    }
}

std::string Written(const Vyk_Graph& graph) {
    std::string text, error;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) << error;
    return text;
}

class ManyRunsTest : public ::testing::Test {
protected:
    ManyRunsTest() : m_sink(m_messages) {}

    // The netlist the flow makes of the design, as text; at bit level on
    // request, as vykinfer --bit-level writes it.
    std::string Inferred(Vyk_BasicFlow& flow, const std::string& design, bool bitLevel = false) {
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(design);
        if (!graph) return std::string();
        EXPECT_TRUE(flow.Run(graph.get()));
        if (bitLevel) graph = Vyk_ConvertToBitLevel(*graph);
        return Written(*graph);
    }

    std::string Inferred(const std::string& design, bool bitLevel = false) {
        Vyk_BasicFlow flow;
        return Inferred(flow, design, bitLevel);
    }

private:
    Port::CapturingSink m_messages;
    Port::ScopedMsgSink m_sink;
};

// Designs that make names: multiplexer and RAM macro blocks, the tristate
// macro blocks, registers and latches renamed aside while they are
// rebuilt, a state machine.
const char* const kNamingExamples[] = {"multiplexer.vnl",     "ram.vnl",     "rom.vnl", "tristate.vnl",
                                       "latch.vnl",           "counter.vnl", "fsm.vnl", "case_and_if_chain.vnl",
                                       "resource_sharing.vnl"};

TEST_F(ManyRunsTest, ADesignRunAgainGivesTheSameText) {
    for (const char* name : kNamingExamples) {
        SCOPED_TRACE(name);
        const std::string design = Example(name);
        const std::string first = Inferred(design);
        // Every other design runs in between, so that each counter and
        // cache has moved on before the design comes back.
        for (const char* other : kNamingExamples) Inferred(Example(other));
        EXPECT_EQ("", FirstDifference(first, Inferred(design)));
    }
}

TEST_F(ManyRunsTest, OneFlowRunOnTheSameDesignTwiceGivesTheSameText) {
    for (const char* name : kNamingExamples) {
        SCOPED_TRACE(name);
        const std::string design = Example(name);
        Vyk_BasicFlow flow;
        const std::string first = Inferred(flow, design);
        EXPECT_EQ("", FirstDifference(first, Inferred(flow, design)));
    }
}

TEST_F(ManyRunsTest, ABitLevelDesignRunAgainGivesTheSameText) {
    for (const char* name : {"ram.vnl", "multiplexer.vnl", "tristate.vnl", "counter.vnl"}) {
        SCOPED_TRACE(name);
        const std::string design = Example(name);
        const std::string first = Inferred(design, true);
        for (const char* other : kNamingExamples) Inferred(Example(other), true);
        EXPECT_EQ("", FirstDifference(first, Inferred(design, true)));
    }
}

// One run with one parameter setting and what its netlist must show. The
// rows alternate the settings of one parameter, so a value kept from an
// earlier run (another test's, or the row before) shows as the wrong
// netlist.
struct ParameterRun {
    const char* parameter;
    int value;
    const char* design;  // a path under the source tree
    const char* text;    // what the written netlist holds, or lacks
    bool holds;
};

const char* const kChains = "tests/src/logic/mux/fixtures/collapse_chain.vnl";
const char* const kGuardMarked = "signal y_y : array(3 downto 0) {mux_extract=\"no\"}";

const ParameterRun kParameterRuns[] = {
    // Multiplexer inference: read at the first multiplexer of a run.
    {"size_min_to_infer_mux", 16, "examples/multiplexer.vnl", "inst Mmux_y ", false},
    {"size_min_to_infer_mux", 1, "examples/multiplexer.vnl", "inst Mmux_y ", true},
    {"size_min_to_infer_mux", 16, "examples/multiplexer.vnl", "inst Mmux_y ", false},
    // State machine extraction: the path limit.
    {"fsm_max_paths", 1, "examples/fsm.vnl", " MFsm ", false},
    {"fsm_max_paths", kUnset, "examples/fsm.vnl", " MFsm ", true},
    {"fsm_max_paths", 1, "examples/fsm.vnl", " MFsm ", false},
    // Multiplexer chain collapsing: read when the step sets are built; a
    // limit of 2 keeps the chain on y apart, and its guard unmarked.
    {"max_mux_inputs_collapse", 2, kChains, kGuardMarked, false},
    {"max_mux_inputs_collapse", kUnset, kChains, kGuardMarked, true},
    {"max_mux_inputs_collapse", 2, kChains, kGuardMarked, false},
};

TEST_F(ManyRunsTest, EachFlowSeesItsOwnParameters) {
    for (const ParameterRun& run : kParameterRuns) {
        SCOPED_TRACE(std::string(run.parameter) + " = " + flowtest::ValueText(run.value));
        ScopedParams params;
        params.Set(run.parameter, run.value);
        const std::string text = Inferred(Contents(SourceFile(run.design)));
        EXPECT_EQ(run.holds, text.find(run.text) != std::string::npos) << run.text;
    }
}

// Designs on which the flow has been seen to leave marks, with the
// parameters they run under.
struct MarkedDesign {
    const char* path;
    std::vector<std::pair<const char*, int>> params;
};

const MarkedDesign kMarkedDesigns[] = {
    {"examples/multiplexer.vnl", {}},
    {"examples/counter.vnl", {}},
    {"tests/src/memory/ram/fixtures/refusal_two_processes.vnl", {}},
    {"tests/src/memory/ram/fixtures/contents_read_whole.vnl", {}},
    {"tests/src/flow/modulo_power_of_two.vnl", {}},
    {"tests/support/randomfindings/mux_z_constant_into_register.vnl", {}},
    {"tests/src/logic/mux/fixtures/context_bounds.vnl", {{"simplif_muxcompact_context", 1}}},
    {"tests/src/sequential/fixtures/refused_machines.vnl",
     {{"async_to_sync", 0}, {"allow_FsmInference_msg", 1}, {"extract_sync_control", 0}}},
    {"examples/resource_sharing.vnl", {}},
};

TEST_F(ManyRunsTest, NoWorkingMarkReachesTheWrittenNetlist) {
    for (const MarkedDesign& design : kMarkedDesigns) {
        SCOPED_TRACE(design.path);
        ScopedParams params;
        for (const auto& param : design.params) params.Set(param.first, param.second);
        const std::string text = Inferred(Contents(SourceFile(design.path)));
        for (const char* mark : kInferenceWorkingMarks) {
            const std::regex property(std::string("[{ ]\"?") + mark + "\"?(:[a-z]+)?=");
            EXPECT_FALSE(std::regex_search(text, property)) << mark;
        }
    }
}

}  // namespace

// Within a moment the value read first is kept, whatever the parameter says
// later; the moment's start reads it afresh.
TEST(RunParameters, AReadValueIsKeptUntilItsMomentStartsAgain) {
    Vyk_RunValues::Forget(Vyk_RunMoment::FLOW_BUILD);
    {
        ScopedParam paths("fsm_max_paths", 8);
        EXPECT_EQ(Vyk_FsmPatternExpander::GetMaxPaths(), 8);
    }
    EXPECT_EQ(Vyk_FsmPatternExpander::GetMaxPaths(), 8);
    Vyk_RunValues::Forget(Vyk_RunMoment::FLOW_RUN);
    EXPECT_EQ(Vyk_FsmPatternExpander::GetMaxPaths(), 8);
    Vyk_RunValues::Forget(Vyk_RunMoment::FLOW_BUILD);
    EXPECT_EQ(Vyk_FsmPatternExpander::GetMaxPaths(), 8192);
}
