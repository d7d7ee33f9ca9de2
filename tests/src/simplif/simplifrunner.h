// Runs simplification rules, or the do-not-infer marker, on the top block of
// a netlist read from text, the way the simplification step set runs them:
// the rules on an RTL clean visitor, then a cleaning. Shared by the fixture
// catalogue and the rule tests.
#ifndef VYK_TESTS_SRC_SIMPLIF_SIMPLIFRUNNER_H
#define VYK_TESTS_SRC_SIMPLIF_SIMPLIFRUNNER_H

#include "core/vykcleaningvisitor.h"
#include "macro/vykmacroprint.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "simplif/vykaddsub.h"
#include "simplif/vykcomparators.h"
#include "simplif/vykconstregsimplif.h"
#include "simplif/vykconvbuffersimplif.h"
#include "simplif/vykdonotinfermarker.h"
#include "simplif/vyklatch.h"
#include "simplif/vykmultsignsimplifier.h"
#include "simplif/vykplus2simplif.h"
#include "simplif/vyktristates.h"
#include "utility/graph/vykrtlcleanvisitor.h"
#include "support/vykreadtestnetlist.h"

#include <boost/bind/bind.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace simpliftest {

inline const std::vector<std::string>& RuleNames() {
    static const std::vector<std::string> names = {"donotinfer", "unary_to_slice", "comparators", "convbuffer",
                                                   "tri",        "plus2",          "dffrs",       "addsub", "latch", "multsign"};
    return names;
}

inline bool IsKnownRule(const std::string& rule) {
    for (const std::string& name : RuleNames())
        if (name == rule) return true;
    return false;
}

// Connects one rule to the clean visitor, as the step set does.
inline void ConnectRule(Vyk_RTLCleanVisitor& clean, const std::string& rule) {
    using boost::placeholders::_1;
    using boost::placeholders::_2;
    if (rule == "dffrs") clean.sigDffrs.connect(boost::bind(&Vyk_ConstRegSimplif::SimplifyDffrs, Vyk_ConstRegSimplif(), _1, _2));
    if (rule == "comparators") clean.sigEqual.connect(boost::bind(&Vyk_Comparators::SimplifyEqual, Vyk_Comparators(), _1, _2));
    if (rule == "unary_to_slice")
        clean.sigMinus1.connect(boost::bind(&Vyk_UnaryToSliceSimplif::SimplifyMinus1, Vyk_UnaryToSliceSimplif(), _1, _2));
    if (rule == "convbuffer") {
        clean.sigConv_Buffer.connect(
            boost::bind(&Vyk_ConvBufferSimplif::SimplifyConvBuffer, Vyk_ConvBufferSimplif(), _1, _2));
        clean.sigBuffer.connect(boost::bind(&Vyk_ConvBufferSimplif::SimplifyBuffer, Vyk_ConvBufferSimplif(), _1, _2));
    }
    if (rule == "tri") clean.sigTri.connect(boost::bind(&Vyk_TriStates::SimplifyTri, Vyk_TriStates(), _1, _2));
    if (rule == "addsub") {
        clean.sigPlus2.connect(boost::bind(&Vyk_AddSub::SimplifyAddSub, Vyk_AddSub(), _1, _2));
        clean.sigMinus2.connect(boost::bind(&Vyk_AddSub::SimplifyAddSub, Vyk_AddSub(), _1, _2));
    }
    if (rule == "latch") clean.sigLatchrs.connect(boost::bind(&Vyk_Latch::SimplifyLatchrs, Vyk_Latch(), _1, _2));
    if (rule == "multsign") {
        static Vyk_MultSignSimplifier simplifier;
        clean.sigMult2.connect(boost::bind(&Vyk_MultSignSimplifier::SimplifyMult2, &simplifier, _1, _2));
    }
    if (rule == "plus2") clean.sigPlus2.connect(boost::bind(&Vyk_Plus2Simplif::SimplifyPlus2, Vyk_Plus2Simplif(), _1, _2));
}

inline void ApplyRules(Vyk_Graph& graph, const std::vector<std::string>& rules) {
    Vyk_HierBlock* top = graph.GetTopNode();
    bool marker = false;
    bool callbacks = false;
    Vyk_RTLCleanVisitor clean(false);
    for (const std::string& rule : rules) {
        if (rule == "donotinfer") {
            marker = true;
        } else {
            callbacks = true;
            ConnectRule(clean, rule);
        }
    }
    if (marker) Vyk_DoNotInferMarker().VisitHierBlock(top);
    if (callbacks) clean.VisitHierBlock(top);
    Vyk_CleaningVisitor cleaner(1, 1, 0, 0, 4, 1, 1001, false);
    graph.Accept(&cleaner);
}

// The messages the rules collected, as printed (level prefix included).
inline std::vector<std::string> ApplyRulesAndPrint(Vyk_Graph& graph, const std::vector<std::string>& rules) {
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_MacroPrint collector(&graph, 0);
        ApplyRules(graph, rules);
        collector.Print();
    }
    std::vector<std::string> texts;
    for (const Port::MsgRecord& record : sink.records()) texts.push_back(Port::StdoutSink::Render(record));
    return texts;
}

inline std::unique_ptr<Vyk_Graph> ReadNetlist(const std::string& text, const std::string& name = "fixture.vnl") {
    return Vyk_ReadTestNetlist(text, name);
}

inline std::string WriteNetlist(const Vyk_Graph& graph) {
    std::string text;
    std::string why;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &why)) << why;
    return text;
}

inline int CountOperators(const Vyk_Graph& graph, const std::string& kind) {
    int count = 0;
    for (Vyk_HierBlock::NodeItr itr = graph.GetTopNode()->GetNodeItr(); itr.More();) {
        const auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(itr.GetAndIncrement());
        if (op && kind == op->GetOperatorName()) ++count;
    }
    return count;
}

}  // namespace simpliftest

#endif
