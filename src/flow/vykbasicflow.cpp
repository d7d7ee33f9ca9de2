/*
 * Takes a netlist graph in place through inference, one block at a time. Run first works on the
 * whole graph (optional check, constant inputs, optional merge) and only then lists the blocks,
 * since merging folds some of them into their parents. RunBlock sends a block through the three
 * step sets, a cleaning and a report, while messages gather in a collector reached through a
 * global instance. A failed walk travels back as a bool and later blocks still run, whereas a
 * reported error or a failed check ends the session. The graph and its blocks are borrowed, not
 * owned.
 */
#include "flow/vykbasicflow.h"

#include "checkers/vykgraphchecks.h"
#include "core/vykcleaningvisitor.h"
#include "core/vykgraphmerge.h"
#include "flow/vykbasicinfsteps.h"
#include "flow/vykbasicoptsteps.h"
#include "flow/vykbypassconst.h"
#include "flow/vykreportingvisitor.h"
#include "flow/vyksimplifsteps.h"
#include "flow/vykworkingmarks.h"
#include "macro/vykmacrologger.h"
#include "macro/vykmacroprint.h"
#include "macro/vykrtlview.h"
#include "macromsg/vyksrcprintobj.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksourceinfo.h"
#include "port/vykmsg.h"
#include "util/vykcstrmgr.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"

#include <memory>
#include <string>
#include <utility>

namespace {

const char* const kSource = "flow/vykbasicflow";
const char* const kRevision = "$Revision: 1.2 $";

// The caller passes its own __LINE__, so a message carries the place that issued it and not this
// helper's.
Port::Message FlowMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

bool DumpsStates() { return Vyk_Param::DBG_VYK_BASICSTEP.Value() == 1; }

void DumpBlockState(const Vyk_HierBlock* block, const char* format) {
    if (!DumpsStates()) return;
    // The format must hold exactly one %s, for the block name: "%s_basicinf_state.dbg" on a block
    // named alu gives alu_basicinf_state.dbg.
    const Port::StringBase<char> fileName = Port::StringBase<char>::Format(format, block->GetName().c_str());
    block->PrintDbg(fileName.c_str(), 0, "");
}

// The block's message collector: made when there is none, and then deleted
// when the block is done, also when the session ends in the middle of the
// block. A collector the caller installed stays the caller's: the block's
// messages are printed through it and it lives on.
class BlockCollector {
public:
    explicit BlockCollector(Vyk_Graph* graph)
        : m_made(Vyk_MacroPrint::GetInstance() ? nullptr : new Vyk_MacroPrint(graph, /*section=*/0)) {}
    BlockCollector(const BlockCollector&) = delete;
    BlockCollector& operator=(const BlockCollector&) = delete;

    // Reads the global instance and not m_made, which is null when the caller installed the
    // collector, so both cases go through one path.
    Vyk_MacroPrint& Get() const { return *Vyk_MacroPrint::GetInstance(); }

private:
    std::unique_ptr<Vyk_MacroPrint> m_made;
};

// The operators that do not count towards a block's size for the merge of
// small blocks: wiring and constants.
bool IsWiring(const Vyk_Node* node) {
    // This test must come before the static_cast below. Nodes that are not operators leave here as
    // not wiring, so they count towards the size.
    if (node->GetNodeType() != Vyk_Node::TYPE_HDLOPERATOR) return false;
    switch (static_cast<const Vyk_HdlOperator::Base*>(node)->GetOperatorKind()) {
    case Vyk_HdlOperator::KIND_BUFFER:
    case Vyk_HdlOperator::KIND_CONV_BUFFER:
    case Vyk_HdlOperator::KIND_SLICE:
    case Vyk_HdlOperator::KIND_INDEX:
    case Vyk_HdlOperator::KIND_AGGREGATE:
    case Vyk_HdlOperator::KIND_CONST: return true;
    default: return false;
    }
}

}  // namespace

// The step sets read their parameters as this flow's, not as those of a
// flow built before it.
Vyk_BasicFlow::Vyk_BasicFlow() {
    Vyk_RunValues::Forget(Vyk_RunMoment::FLOW_BUILD);
    m_simplifSteps.reset(new Vyk_SimplifSteps);
    m_basicInfSteps.reset(new Vyk_BasicInfSteps);
    m_basicOptSteps.reset(new Vyk_BasicOptSteps);
}

// A copy shares the step sets and the printer, but has its own graph pointer, block list and
// observer member.
Vyk_BasicFlow::Vyk_BasicFlow(const Vyk_BasicFlow& other) = default;

Vyk_BasicFlow& Vyk_BasicFlow::operator=(const Vyk_BasicFlow& other) = default;

// The step sets go in creation order (each only when no copy still shares
// it), then the printer share.
Vyk_BasicFlow::~Vyk_BasicFlow() {
    // Left to the compiler, members would go in reverse declaration order, printer first and
    // simplification set last; the explicit resets turn that round.
    m_simplifSteps.reset();
    m_basicInfSteps.reset();
    m_basicOptSteps.reset();
    m_printer.reset();
}

Vyk_Graph& Vyk_BasicFlow::GetGraph() { return *m_graph; }

const Vyk_Graph& Vyk_BasicFlow::GetGraph() const { return *m_graph; }

void Vyk_BasicFlow::SetPrinter(boost::shared_ptr<Vyk::Utility::KeyedPrinter> printer) {
    if (printer != m_printer) m_printer = printer;
}

void Vyk_BasicFlow::SetStepObserver(const StepObserver& observer) {
    m_stepObserver = observer;
    const std::pair<Vyk_BasicSteps*, const char*> sets[] = {{m_simplifSteps.get(), "simplification"},
                                                            {m_basicInfSteps.get(), "basic inference"},
                                                            {m_basicOptSteps.get(), "basic optimisation"}};
    for (const auto& set : sets) {
        Vyk_BasicSteps* steps = set.first;
        const std::string name = set.second;
        // An empty observer must not be wrapped: the lambda below would itself be non-empty, and
        // calling it would throw std::bad_function_call.
        if (!observer) {
            steps->SetStepObserver(nullptr);
            continue;
        }
        // The observer and the name are captured by value because the locals end with this call.
        // The step set is captured as a plain pointer, since a shared one held by the set's own
        // callback would keep the set alive for good.
        steps->SetStepObserver([observer, steps, name](Vyk_HierBlock* block, size_t position) {
            observer(block, name + " " + steps->DescribeStep(position));
        });
    }
}

// A run reads its own parameters and makes the same names whatever ran
// before it in the process.
bool Vyk_BasicFlow::Run(Vyk_Graph* graph) {
    Vyk_RunValues::Forget(Vyk_RunMoment::FLOW_RUN);
    m_graph = graph;
    if (graph && DumpsStates()) graph->PrintDbg("init_state.dbg");
    Vyk_BusInfo::SetBusDelim(Vyk_Param::BUS_DELIMITER.Text());
    if (graph && Vyk_Param::VYK_VERIFIC_CHECK.IsOn()) {
        CheckGraph();
        TimeDisplayIntermediateCPU("Graph Checking CPUSTAT");
    }
    // Printed before the null test, so a run without a graph or top block still shows the banner.
    PrintBanner();
    if (!graph || !graph->GetTopNode()) return false;

    Vyk_BypassConst bypass;
    m_blocks.clear();
    // Whatever this leaves in m_blocks is replaced by CollectBlocks, which has to run after the
    // merge.
    bypass.Run(graph->GetTopNode(), m_blocks);
    // The parameter is both switch and size limit: zero or less skips the merge, a positive value
    // is the largest count that IsSmallBlock accepts.
    if (Vyk_Param::RTL_MERGE.Value() > 0) MergeSmallBlocks();
    CollectBlocks();
    bool walked = true;
    // RunBlock stands on the left of && so that it is called even after an earlier block failed;
    // swapped, the first failure would skip the remaining blocks.
    for (Vyk_HierBlock* block : m_blocks) walked = RunBlock(block) && walked;

    Vyk_MacroLogger logger(Vyk_MacroLogger::Summary());
    graph->Accept(&logger);
    TimeDisplayIntermediateCPU("HDLSynthesis CPUSTAT");
    if (Vyk_Param::DUMP_RTL_VIEW.IsOn()) DumpRTLView(graph, "infered_graph.rtl");
    if (Vyk_Param::DUMP_INFERED_GRAPH.IsOn()) graph->PrintDbg("infered_graph.txt");
    return walked;
}

// The top block, then every block definition in definition order.
void Vyk_BasicFlow::CollectBlocks() {
    m_blocks.clear();
    m_blocks.push_back(m_graph->GetTopNode());
    for (Vyk_SnapshotItr<Vyk_Node*> it = m_graph->GetDefinitionItr(); it.More();) {
        Vyk_Node* definition = it.GetAndIncrement();
        if (definition && definition->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK) {
            m_blocks.push_back(static_cast<Vyk_HierBlock*>(definition));
        }
    }
}

// The collector is declared before the marks, so if the session ends midway the marks are released
// first and a collector made here goes last.
bool Vyk_BasicFlow::RunBlock(Vyk_HierBlock* block) {
    BlockCollector collector(m_graph);
    const std::string blockName = block->GetName();
    // The cast gives null when the block has no source information, and the block then runs
    // without the source file entry.
    const auto* source = dynamic_cast<const Vyk_SourceInfo::Pointer*>(block->GetObj(Vyk_SourceInfo::OBJ_ID, false));
    if (source)
        collector.Get().Add(new Vyk_SrcPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, blockName, source->GetSourceFile()));
    collector.Get().Add(new Vyk::AdaptorMacroPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, blockName, m_printer));
    Vyk_WorkingMarksScope marks(block);

    const bool walked = RunStepSets(block);
    Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
    block->Accept(&cleaning);
    // The closing cleaning belongs to no step set, so their observers do not see it and the flow
    // calls its own.
    if (m_stepObserver) m_stepObserver(block, "closing cleaning");
    DumpBlockState(block, "%s_basicopt_state.dbg");

    // Visits the block after the cleaning, so it judges the final operators and not ones that the
    // steps or the cleaning removed.
    Vyk_ReportingVisitor reporting;
    block->Accept(&reporting);
    marks.Close();
    collector.Get().Print();
    // Comes after Print, so that the messages explaining the error are out before the session
    // ends.
    if (reporting.HasError()) ExitToSession(0);
    return walked;
}

bool Vyk_BasicFlow::RunStepSets(Vyk_HierBlock* block) {
    // The results go into separate variables on purpose: chaining the calls with && would skip the
    // later sets once one had failed.
    const bool simplified = m_simplifSteps->Run(block);
    DumpBlockState(block, "%s_simplification_state.dbg");
    const bool inferred = m_basicInfSteps->Run(block);
    DumpBlockState(block, "%s_basicinf_state.dbg");
    const bool optimised = m_basicOptSteps->Run(block);
    return simplified && inferred && optimised;
}

void Vyk_BasicFlow::CheckGraph() {
    const Vyk_GraphChecks checks;
    // Failures are displayed after each pass, and a failing pass is fatal, so a later pass starts
    // only on a graph that passed the earlier ones.
    for (int pass = 0; pass < Vyk_GraphChecks::kPasses; ++pass) DisplayFailures(checks.Run(pass, m_graph));
}

void Vyk_BasicFlow::DisplayFailures(const std::vector<Vyk_GraphCheckFailure>& failing) {
    if (failing.empty()) return;
    FlowMessage(__LINE__).Status("Error while checking the analysis graph !\n");
    for (const Vyk_GraphCheckFailure& failure : failing) {
        FlowMessage(__LINE__).Status("  %s\n", failure.message.c_str());
        for (const Port::StringBase<char>& text : failure.texts) {
            FlowMessage(__LINE__).Status("    - %s\n", text.c_str());
        }
    }
    // Raised once, after the loop, so that the full list of failures of this pass is printed
    // first.
    FlowMessage(__LINE__).Fatal(-1, "Analysis graph checking failed\n");
}

void Vyk_BasicFlow::PrintBanner() const {
    const std::string rule(73, '=');
    Vyk_Msg::QuietEnableScreen();
    FlowMessage(__LINE__).Status("\n%s\n", rule.c_str());
    // The paddings make this line as wide as the rule: 1 + 27 + 13 + 31 + 1 = 73 characters. A
    // change to the title needs a matching change in a padding.
    FlowMessage(__LINE__).Status("*%27sHDL Synthesis%31s*\n", "", "");
    FlowMessage(__LINE__).Status("%s\n", rule.c_str());
}

void Vyk_BasicFlow::MergeSmallBlocks() {
    // Marking is finished before the merge starts, so each size is measured on the unmerged blocks
    // and does not depend on the order of definitions.
    for (Vyk_SnapshotItr<Vyk_Node*> it = m_graph->GetDefinitionItr(); it.More();) {
        auto* block = dynamic_cast<Vyk_HierBlock*>(it.GetAndIncrement());
        if (block && IsSmallBlock(block)) block->SetMergeMark(true);
    }
    Vyk_GraphMerge merge(m_graph);
    merge.Execute();
}

bool Vyk_BasicFlow::IsSmallBlock(const Vyk_HierBlock* block) {
    // Either property keeps a block out of the merge whatever its size, so both are tested before
    // any counting.
    if (Vyk_Prop::KEEP_HIERARCHY.IsOn(block, Vyk_PropertyHelper::INHERIT_NONE)) return false;
    if (Vyk_Prop::INCREMENTAL_SYNTHESIS.IsOn(block)) return false;
    long counted = 0;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        const Vyk_Node* node = it.GetAndIncrement();
        if (node && !IsWiring(node)) ++counted;
    }
    // The limit is inclusive. With RTL_MERGE at 5, a block of 5 adders and 20 slices counts 5 and
    // is small; a sixth adder makes it 6 and it stays separate.
    return counted <= Vyk_Param::RTL_MERGE.Value();
}
