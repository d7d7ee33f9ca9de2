// The run every whole-flow fixture harness makes (see
// support/vykflowfixture.h): with the fixture's parameters set, the flow runs
// on the fixture; no step may leave a graph the flow's graph checks reject
// (support/vykstepchecks.h); the lines the harness picks from what it
// printed must be the expected ones, each trace must show in some message,
// the written netlist must hold (and lack) the texts listed, and the result,
// in memory and read back, must compute what the original computed.
#ifndef VYK_TESTS_SUPPORT_VYKEXPECTFLOWFIXTURE_H
#define VYK_TESTS_SUPPORT_VYKEXPECTFLOWFIXTURE_H

#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturefiles.h"
#include "support/vykflowfixture.h"
#include "support/vykstepchecks.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The lines of a run a harness compares with the fixture's expect lines.
using Vyk_ReportedLines = std::vector<std::string> (*)(const Port::CapturingSink&);

inline std::unique_ptr<Vyk_Graph> Vyk_ReadFixtureGraph(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// Whether the graph could be written; the text must hold every wanted and
// no unwanted text.
inline bool Vyk_ExpectWrittenTexts(const Vyk_Graph& graph, const std::vector<std::string>& wanted,
                                   const std::vector<std::string>& unwanted) {
    std::string text, why;
    const bool written = Vyk_NetlistTextWriter::WriteText(graph, &text, &why);
    EXPECT_TRUE(written) << why;
    if (!written) return false;
    for (const std::string& one : wanted) EXPECT_NE(text.find(one), std::string::npos) << one << "\n" << text;
    for (const std::string& one : unwanted) EXPECT_EQ(text.find(one), std::string::npos) << one << "\n" << text;
    return true;
}

inline void Vyk_ExpectFlowFixtureHolds(const std::string& path, Vyk_ReportedLines reported) {
    const Vyk_FlowFixture f = Vyk_FlowFixture::Load(path);
    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& p : f.params) params.emplace_back(new ScopedParam(p.first.c_str(), p.second));

    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadFixtureGraph(f.path);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_BasicFlow flow;
        const Vyk_StepGraphChecks checks(flow, *graph);
        flow.Run(graph.get());
        EXPECT_EQ("", checks.Report()) << f.path;
    }
    EXPECT_EQ(Vyk_IndentedLines(reported(sink)), Vyk_IndentedLines(f.expected));
    const std::string all = sink.Text();
    for (const std::string& trace : f.traces) EXPECT_NE(all.find(trace), std::string::npos) << trace << "\n" << all;

    if (!Vyk_ExpectWrittenTexts(*graph, f.has, f.lacks)) return;
    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    options.requireNoNotes = true;
    Vyk_ExpectRewriteHolds(
        f.path, [&f]() { return Vyk_ReadFixtureGraph(f.path); }, *graph, options);
}

#endif
