// Runs simplification rules, or the do-not-infer marker, on the top block of
// a netlist read from text, the way the simplification step set runs them:
// the rules, connected through the step set's own rule table, on an RTL
// clean visitor, then a cleaning. Shared by the fixture catalogue and the
// rule tests.
#ifndef VYK_TESTS_SRC_SIMPLIF_SIMPLIFRUNNER_H
#define VYK_TESTS_SRC_SIMPLIF_SIMPLIFRUNNER_H

#include "core/vykcleaningvisitor.h"
#include "flow/vyksimplifrules.h"
#include "logic/mux/vykequivcompactmux.h"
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
#include "simplif/vykdonotinfermarker.h"
#include "simplif/vykencoder.h"
#include "simplif/vykencoderrange.h"
#include "simplif/vyklatch.h"
#include "simplif/vykmultsignsimplifier.h"
#include "simplif/vykmuxbasic.h"
#include "simplif/vyktristates.h"
#include "support/vykreadtestnetlist.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace simpliftest {

// The rule objects of one run, for the table's rows to bind.
struct RuleObjects {
    Vyk_MuxBasic muxBasic{Vyk_MuxBasic::KEEP_GROUPS};
    Vyk_EquivCompactMux equivCompactMux;
    Vyk_Latch latch;
    Vyk_ConstRegSimplif constRegSimplif;
    Vyk_EncodeRange encodeRange;
    Vyk_Encoder encoder;
    Vyk_AddSub addSub;
    Vyk_Comparators comparators;
    Vyk_TriStates triStates;
    Vyk_MultSignSimplifier multSign;

    Vyk_SimplifRuleObjects Pointers() {
        return Vyk_SimplifRuleObjects{&muxBasic, &equivCompactMux, &latch,       &constRegSimplif, &encodeRange,
                                      &encoder,  &addSub,          &comparators, &triStates,       &multSign};
    }
};

// "donotinfer" runs the do-not-infer marker; every other name is a row name
// of the step set's rule table.
inline bool IsKnownRule(const std::string& rule) {
    if (rule == "donotinfer") return true;
    for (const Vyk_SimplifRule& row : Vyk_SimplifRules())
        if (rule == row.name) return true;
    return false;
}

// Connects one rule to the clean visitor as the step set connects it to the
// first cleaning visitor it uses (a rule the step set connects to two
// visitors is connected once).
inline void ConnectRule(Vyk_RTLCleanVisitor& clean, const std::string& rule, RuleObjects& objects) {
    int visitor = 0;
    for (const Vyk_SimplifRule& row : Vyk_SimplifRules()) {
        if (rule != row.name) continue;
        if (visitor == 0) visitor = row.cleanVisitor;
        if (row.cleanVisitor == visitor) row.connect(clean, objects.Pointers());
    }
}

inline void ApplyRules(Vyk_Graph& graph, const std::vector<std::string>& rules) {
    Vyk_HierBlock* top = graph.GetTopNode();
    bool marker = false;
    bool callbacks = false;
    RuleObjects objects;
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    for (const std::string& rule : rules) {
        if (rule == "donotinfer") {
            marker = true;
        } else {
            callbacks = true;
            ConnectRule(clean, rule, objects);
        }
    }
    if (marker) Vyk_DoNotInferMarker().VisitHierBlock(top);
    if (callbacks) clean.VisitHierBlock(top);
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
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

// What a rule gave on a node, as a fixture states it ("# status:
// NODE=applied" or "NODE=not applied").
inline const char* RuleResultWord(Vyk_RuleResult result) {
    return result == Vyk_RuleResult::APPLIED ? "applied" : "not applied";
}

// The "# status:" directives of a fixture; any other word fails the test.
inline std::map<std::string, Vyk_RuleResult> StatedRuleResults(
    const std::vector<std::pair<std::string, std::string>>& statuses) {
    std::map<std::string, Vyk_RuleResult> results;
    for (const auto& status : statuses) {
        bool known = false;
        for (Vyk_RuleResult result : {Vyk_RuleResult::APPLIED, Vyk_RuleResult::NOT_APPLIED}) {
            if (status.second != RuleResultWord(result)) continue;
            results.insert({status.first, result});
            known = true;
        }
        EXPECT_TRUE(known) << status.first << ": '" << status.second << "' is neither applied nor not applied";
    }
    return results;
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
