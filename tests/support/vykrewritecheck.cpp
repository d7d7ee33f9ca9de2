#include "support/vykrewritecheck.h"

#include "core/vykcleaningvisitor.h"
#include "factorization/vykbasicfactorization.h"
#include "flow/vykbasicflow.h"
#include "flow/vykbasicsteps.h"
#include "inference/vykcompactmuxexpander.h"
#include "logic/xor/vykxorcollapsevisitor.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "simplif/vykencoder.h"
#include "simplif/vykmuxbasic.h"
#include "support/vykstepchecks.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

namespace {

using Failure = Vyk_RewriteCheck::Failure;
using Options = Vyk_RewriteCheck::Options;

const char* const kInMemory = "in memory";
const char* const kReadBack = "read back";
const char* const kAfterFlow = "after the flow";
const char* const kAfterFlowReadBack = "after the flow, read back";

// The first line where two texts part, for a message that stays short.
std::string FirstDifferentLine(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight) return "the texts differ";
        if (!moreLeft || !moreRight || l != r)
            return "line " + std::to_string(line) + ": '" + (moreLeft ? l : "<end>") + "' then '" +
                   (moreRight ? r : "<end>") + "'";
    }
}

std::string LineOf(const std::string& text, int number) {
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n)
        if (n == number) return line;
    return "<none>";
}

void CheckAgainst(const Vyk_Graph& original, const Vyk_Graph& candidate, const char* stage, const Options& options,
                  std::vector<Failure>& failures) {
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(original, candidate, options.equivalence);
    if (!result.equivalent) failures.push_back(Failure{stage, result.ToString()});
    else if (options.requireNoNotes && !result.notes.empty())
        failures.push_back(Failure{stage, "not every node was evaluated: " + result.ToString()});
    if (result.equivalent && options.requireComparedBits && result.comparedBits == 0)
        failures.push_back(Failure{stage, "no output of the original took a known value: nothing was compared"});
    if (options.requireEveryOutputCompared && std::string(stage) == kInMemory)
        for (const std::string& problem : Vyk_RewriteCheck::UncomparedProblems(result, options.uncompared))
            failures.push_back(Failure{stage, problem});
}

// The nodes of the graph that outlive the cleaning that follows every step,
// named as the graph checks name them ("block/node"). A node a rule
// replaced and left for that cleaning is not among them: the flow never
// checks a step before it. Empty when the graph cannot be written and read
// back (the read-back stage reports that).
std::set<std::string> NodesAfterCleaning(const Vyk_Graph& graph) {
    std::set<std::string> names;
    std::string text, why;
    if (!Vyk_NetlistTextWriter::WriteText(graph, &text, &why)) return names;
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> copy = Vyk_NetlistTextReader::ReadText(text, "cleaned.vnl", &error);
    if (!copy) return names;
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    copy->Accept(&cleaner);
    std::vector<Vyk_HierBlock*> blocks{copy->GetTopNode()};
    for (auto itr = copy->GetDefinitionItr(); itr.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(itr.GetAndIncrement())) blocks.push_back(block);
    for (Vyk_HierBlock* block : blocks)
        for (auto it = block ? block->GetNodeItr() : Vyk_HierBlock::NodeItr(); block && it.More();)
            if (const Vyk_Node* node = it.GetAndIncrement())
                names.insert(std::string(block->GetName()) + "/" + node->GetName());
    return names;
}

// Whether a graph check's node text ("block/node of type Kind") names one
// of the nodes.
bool NamesOneOf(const std::string& nodeText, const std::set<std::string>& names) {
    const size_t end = nodeText.find(" of type ");
    return names.count(end == std::string::npos ? nodeText : nodeText.substr(0, end)) > 0;
}

// The graph checks the rewritten graph fails and the original passes. A
// check the original already fails is left out: a rule that builds on what
// the input breaks breaks it again through no fault of its own. The
// nodes a rule left for the cleaning after it are not checked.
void CheckGraph(const Vyk_Graph& original, const Vyk_Graph& rewritten, const Options& options,
                std::vector<Failure>& failures) {
    std::set<std::string> inputRules, reported;
    for (const Vyk_StepGraphChecks::Failure& failure : Vyk_StepGraphChecks::GraphFailures(original))
        inputRules.insert(failure.rule);
    const std::set<std::string> kept = NodesAfterCleaning(rewritten);
    for (const Vyk_StepGraphChecks::Failure& failure : Vyk_StepGraphChecks::GraphFailures(rewritten)) {
        if (inputRules.count(failure.rule) || !NamesOneOf(failure.node, kept)) continue;
        const std::string text = "after " + options.rule + ": " + failure.rule + ": " + failure.node;
        if (reported.insert(text).second) failures.push_back(Failure{kInMemory, text});
    }
}

// The graph written with the text writer and read again; null, with the
// failure, when the writer refuses it or our reader refuses its text. The
// graph read must write the same text again.
std::unique_ptr<Vyk_Graph> WriteAndReadBack(const Vyk_Graph& graph, const char* stage, std::vector<Failure>& failures) {
    std::string text, why;
    if (!Vyk_NetlistTextWriter::WriteText(graph, &text, &why)) {
        failures.push_back(Failure{stage, "the writer refuses the graph: " + why});
        return nullptr;
    }
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> copy = Vyk_NetlistTextReader::ReadText(text, "written.vnl", &error);
    if (!copy) {
        failures.push_back(Failure{stage, "our reader refuses the written netlist: " + error.ToString() +
                                              "\n  the line: " + LineOf(text, error.line)});
        return nullptr;
    }
    std::string again;
    if (!Vyk_NetlistTextWriter::WriteText(*copy, &again, &why))
        failures.push_back(Failure{stage, "the writer refuses the graph read back: " + why});
    else if (again != text)
        failures.push_back(
            Failure{stage, "the graph read back writes another text, " + FirstDifferentLine(text, again)});
    return copy;
}

// The flow keeps some parameter values for the process; a run here must
// neither see a test's nor leave its own.
void ForgetKeptValues() { Vyk_RunValues::ForgetAll(); }

// The values the driver's shipped defaults give, for the parameters the
// test left unset: asynchronous controls stay asynchronous (turning them
// synchronous changes when they act, which no equivalence covers), no
// dumps, no graph check before inference.
class ShippedDefaults {
public:
    ShippedDefaults() {
        Default("async_to_sync");
        Default("Dbg_Vyk_BasicStep");
        Default("VYK_VERIFIC_CHECK");
    }

private:
    void Default(const char* name) {
        if (!ParamDefIsSet(name)) m_params.emplace_back(new ScopedParam(name, 0));
    }
    std::vector<std::unique_ptr<ScopedParam>> m_params;
};

// Runs the basic flow on the graph, its messages kept off the screen, the
// graph checks after every step. False, with the failure, when it ended the
// session or reported an internal error; a step that broke a graph check is
// a failure, but the stages after still run.
bool RunFlow(Vyk_Graph& graph, std::vector<Failure>& failures) {
    ShippedDefaults defaults;
    Port::CapturingSink messages;
    ForgetKeptValues();
    Vyk_BasicFlow flow;
    const Vyk_StepGraphChecks checks(flow, graph);
    try {
        Port::ScopedMsgSink sink(messages);
        flow.Run(&graph);
    } catch (const Vyk_SessionEnd& end) {
        ForgetKeptValues();
        failures.push_back(
            Failure{kAfterFlow, "the flow ended the session (code " + std::to_string(end.Code()) + "): " + end.Text()});
        return false;
    }
    ForgetKeptValues();
    for (const Port::MsgRecord& record : messages.records()) {
        if (!Port::IsInternalError(record)) continue;
        failures.push_back(Failure{kAfterFlow, "the flow reported: " + record.text});
        return false;
    }
    for (const std::string& failure : checks.GetFailures()) failures.push_back(Failure{kAfterFlow, failure});
    return true;
}

}  // namespace

std::vector<std::string> Vyk_RewriteCheck::UncomparedProblems(const Vyk_EquivalenceResult& result,
                                                              const std::vector<std::string>& allowed) {
    std::vector<std::string> problems;
    if (!result.equivalent) return problems;
    const auto has = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (const std::string& output : result.neverCompared)
        if (!has(allowed, output))
            problems.push_back("output " + output +
                               " is never compared: the original never knows a bit of it, so any rewrite of it "
                               "passes; give the state behind it a reset or an initial value, or say why not: "
                               "'# uncompared: " +
                               output + " (WHY)'");
    for (const std::string& output : allowed)
        if (!has(result.neverCompared, output))
            problems.push_back("'# uncompared: " + output + "' names no output that is never compared");
    return problems;
}

const std::vector<std::string>& Vyk_RewriteCheck::Stages() {
    static const std::vector<std::string> stages = {kInMemory, kReadBack, kAfterFlow, kAfterFlowReadBack};
    return stages;
}

std::vector<Failure> Vyk_RewriteCheck::Run(const Vyk_GraphFactory& make, const Vyk_Graph& rewritten,
                                           const Options& options) {
    std::vector<Failure> failures;
    std::unique_ptr<Vyk_Graph> original = make();
    if (!original) {
        failures.push_back(Failure{kInMemory, "the original design could not be made"});
        return failures;
    }
    CheckGraph(*original, rewritten, options, failures);
    CheckAgainst(*original, rewritten, kInMemory, options, failures);
    std::unique_ptr<Vyk_Graph> copy = WriteAndReadBack(rewritten, kReadBack, failures);
    if (!copy) return failures;
    CheckAgainst(*original, *copy, kReadBack, options, failures);
    if (!options.runFlow || !RunFlow(*copy, failures)) return failures;
    CheckAgainst(*original, *copy, kAfterFlow, options, failures);
    std::unique_ptr<Vyk_Graph> flowed = WriteAndReadBack(*copy, kAfterFlowReadBack, failures);
    if (flowed) CheckAgainst(*original, *flowed, kAfterFlowReadBack, options, failures);
    return failures;
}
