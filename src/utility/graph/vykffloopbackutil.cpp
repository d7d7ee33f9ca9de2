/*
 * Walks the multiplexers in front of a register depth first and leaves the result as marks on the
 * nodes. The entry points find the multiplexer on the data input, then ComputeCeTreeStats runs a
 * CeTreeWalk that adds each finished child's counts to its parent. The visited set lets
 * multiplexers shared between branches be scanned once per register. Marks have to be cleared
 * before a fresh analysis, because counts are added to whatever a node already carries. The list
 * of marked nodes kept on the block makes that clearing cheap.
 */
#include "utility/graph/vykffloopbackutil.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vyknode.h"
#include "netlist/vykproperties.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
const char* const kSource = "utility/graph/vykffloopbackutil";
const char* const kRevision = "$Revision: 1.1 $";

// ClearNode goes through this table; a mark left out of it would survive a clearing, and the next
// analysis would add to the old value.
const Vyk_WorkingMark* const kAllProperties[] = {&Vyk_CeTree::FF_LOOP_BACK, &Vyk_CeTree::NB_LOOP_BACK,
                                                 &Vyk_CeTree::MAX_DEPTH, &Vyk_CeTree::NB_TREE_INPUTS,
                                                 &Vyk_CeTree::NB_EXPANDED_TREE_INPUTS};

// The nodes of a block that carry marks, kept on the block itself. Once a
// block was cleared in full, later clearings visit only the listed nodes.
class CeTreeMarks : public Vyk_UserObj {
public:
    static constexpr const char* KEY = "VykCeTreeMarks";
    Vyk_UserObj* Clone() const override { return new CeTreeMarks(*this); }
    bool complete = false;
    // Ids rather than pointers: clearing looks each one up again and skips those the block does
    // not find. An id may be listed several times, since each mark written adds an entry; clearing
    // a node twice does no harm.
    std::vector<uint64_t> nodes;
};

// Creates the list on first use with complete false, so marks recorded before any clearing still
// lead to one full scan. Gives null only for a null block.
CeTreeMarks* MarksOf(Vyk_HierBlock* block) {
    if (!block) return nullptr;
    CeTreeMarks* marks = block->GetObjAs<CeTreeMarks>(CeTreeMarks::KEY);
    if (!marks) {
        marks = new CeTreeMarks;
        block->AttachObj(marks, CeTreeMarks::KEY, true);
    }
    return marks;
}

void ClearNode(Vyk_Node* node) {
    for (const Vyk_WorkingMark* mark : kAllProperties)
        if (mark->IsSet(node)) node->RemoveProperty(*mark);
    // The flag must go with the counts: if it stayed set, the next walk would take this child as
    // already added and leave its loop-backs out of the parent.
    node->ClearFlags(Vyk_CeTree::COUNTED_FLAG);
}

// Counts and depths stop at the largest 32-bit value: a tree of shared
// sub-trees doubles its expanded count at each level, and a count that
// wrapped would look small to the "too complex" limit.
int32_t SaturatedSum(int32_t a, int32_t b) {
    // The 64-bit sum of two 32-bit values cannot overflow. For example, 1073741824 + 1073741824
    // gives 2147483648, which is cut to 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    return sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

void AddCount(Vyk_Node* node, const Vyk_WorkingMark& count, int32_t value) {
    node->AddPropertyInt32(count, SaturatedSum(Vyk_CeTree::GetCount(node, count), value));
    Vyk_CeTree::RecordCeTreeMark(node);
}

// Writes the depth when the node carries none or a smaller one.
void RaiseDepth(Vyk_Node* node, int32_t depth) {
    if (Vyk_CeTree::MAX_DEPTH.IsSet(node) &&
        static_cast<uint32_t>(Vyk_CeTree::MAX_DEPTH.Integer(node, 0)) >= static_cast<uint32_t>(depth))
        return;
    node->AddPropertyInt32(Vyk_CeTree::MAX_DEPTH, depth);
    Vyk_CeTree::RecordCeTreeMark(node);
}

// The multiplexer that alone drives the signal, when the signal has one
// reader.
Vyk_HdlOperator::MuxCompact* SingleReaderMux(const Vyk_Edge* data) {
    // The single reader is asked only of the multiplexer at the top of the tree. Multiplexers
    // further down may have several readers, which is where shared sub-trees come from.
    if (!data || data->GetNbDstPorts() != 1) return nullptr;
    return Vyk_SoleDriver<Vyk_HdlOperator::MuxCompact>(data);
}

// The walk keeps its own stack: a multiplexer chain of a wide case
// statement may be thousands deep.
class CeTreeWalk {
public:
    CeTreeWalk(const Vyk_Edge_Ptr& loop, Vyk_CeVisitedSet& visited) : m_loop(loop), m_visited(visited) {}

    // Gives true when a path from mux reaches the loop signal. Each turn either finishes the top
    // frame and hands its result to the parent, or handles one more input of the top frame, which
    // may push a child.
    bool Run(Vyk_HdlOperator::MuxCompact* mux, int32_t depth) {
        bool result = false;
        if (Enter(mux, depth, result)) return result;
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next == frame.inputs.size()) {
                result = Finish(frame);
                // The child is taken out of the frame before the pop, which destroys the frame
                // that the reference points to.
                Vyk_HdlOperator::MuxCompact* child = frame.mux;
                m_stack.pop_back();
                if (m_stack.empty()) return result;
                AddChild(m_stack.back(), child, result);
                continue;
            }
            // Passes an index, not the frame: Step may push, and a growing vector moves its frames
            // and leaves references dangling.
            Step(m_stack.size() - 1);
        }
        return result;
    }

private:
    // One multiplexer being scanned: next is the index of the first input not yet handled, and
    // found becomes true once an input handled so far loops back.
    struct Frame {
        Vyk_HdlOperator::MuxCompact* mux;
        int32_t depth;  // d + k: the depth of this multiplexer, inclusive
        std::vector<Vyk_Edge_Ptr> inputs;
        size_t next;
        bool found;
    };

    // True when the multiplexer was entered before: result is then known.
    bool Enter(Vyk_HdlOperator::MuxCompact* mux, int32_t depth, bool& result) {
        // Selectors add up along the path: a top multiplexer with 2 selectors entered at depth 0
        // has depth 2, and a child with 1 selector below it has depth 3.
        const int32_t inclusive = SaturatedSum(depth, mux->GetNbSelectors());
        // A second arrival does not scan the inputs again; it can only raise the depth of this
        // multiplexer. One that is still on the stack gets its ff_loop_back only in Finish, so a
        // cycle of multiplexers ends here instead of running forever.
        if (!m_visited.insert(mux).second) {
            result = Vyk_CeTree::IsLoopBack(mux);
            if (result) RaiseDepth(mux, inclusive);
            return true;
        }
        m_stack.push_back(Frame{mux, inclusive, mux->GetMuxInputs(), 0, false});
        return false;
    }

    void Step(size_t index) {
        Vyk_Edge_Ptr input = m_stack[index].inputs[m_stack[index].next++];
        Vyk_HdlOperator::MuxCompact* mux = m_stack[index].mux;
        // The test for a null input also keeps a null loop signal from matching an unconnected
        // input.
        if (input && input == m_loop) {
            AddCount(mux, Vyk_CeTree::NB_LOOP_BACK, 1);
            // The driver of the loop signal is the register itself; it keeps the largest depth at
            // which any path returned to it.
            if (Vyk_Node* reg = Vyk_SoleDriver(m_loop.get())) RaiseDepth(reg, m_stack[index].depth);
            m_stack[index].found = true;
            return;
        }
        auto* child = Vyk_SoleDriver<Vyk_HdlOperator::MuxCompact>(input.get());
        // Anything other than a multiplexer ends the path and counts as one plain input, an
        // unconnected input included.
        if (!child) {
            AddCount(mux, Vyk_CeTree::NB_TREE_INPUTS, 1);
            AddCount(mux, Vyk_CeTree::NB_EXPANDED_TREE_INPUTS, 1);
            return;
        }
        bool result = false;
        // A child entered for the first time is now on the stack, and Run adds its counts when it
        // finishes. Only a child seen before is added at once.
        if (Enter(child, m_stack[index].depth, result)) AddChild(m_stack[index], child, result);
    }

    static void AddChild(Frame& parent, Vyk_HdlOperator::MuxCompact* child, bool loops) {
        // A child without a loop-back counts as a single input of the parent, however many inputs
        // it has itself.
        if (!loops) {
            AddCount(parent.mux, Vyk_CeTree::NB_TREE_INPUTS, 1);
            AddCount(parent.mux, Vyk_CeTree::NB_EXPANDED_TREE_INPUTS, 1);
            return;
        }
        parent.found = true;
        // The flag lets a shared child give its loop-backs and inputs to one parent only, while
        // the expanded count grows on every path. Take child C with inputs Q and b, where Q is the
        // loop signal, and parent M with inputs Q, a, C and C. M ends with 2 loop-backs, 2 inputs
        // (a, b) and 3 expanded inputs (a, b, b).
        if (!child->TestFlags(Vyk_CeTree::COUNTED_FLAG)) {
            AddCount(parent.mux, Vyk_CeTree::NB_LOOP_BACK, Vyk_CeTree::GetCount(child, Vyk_CeTree::NB_LOOP_BACK));
            AddCount(parent.mux, Vyk_CeTree::NB_TREE_INPUTS, Vyk_CeTree::GetCount(child, Vyk_CeTree::NB_TREE_INPUTS));
            child->SetFlags(Vyk_CeTree::COUNTED_FLAG);
            Vyk_CeTree::RecordCeTreeMark(child);
        }
        AddCount(parent.mux, Vyk_CeTree::NB_EXPANDED_TREE_INPUTS,
                 Vyk_CeTree::GetCount(child, Vyk_CeTree::NB_EXPANDED_TREE_INPUTS));
    }

    static bool Finish(const Frame& frame) {
        // Without a loop-back the multiplexer gets neither ff_loop_back nor a depth, though the
        // input counts added during its scan stay on it.
        if (frame.found) {
            frame.mux->AddPropertyString(Vyk_CeTree::FF_LOOP_BACK, "yes");
            frame.mux->AddPropertyInt32(Vyk_CeTree::MAX_DEPTH, frame.depth);
            Vyk_CeTree::RecordCeTreeMark(frame.mux);
        }
        return frame.found;
    }

    Vyk_Edge_Ptr m_loop;
    Vyk_CeVisitedSet& m_visited;
    std::vector<Frame> m_stack;
};

// debug_ce_tree, read at the first analysis of a run.
Vyk_RunParam g_debugLevel(Vyk_RunMoment::FLOW_RUN, Vyk_Param::DEBUG_CE_TREE);

int DebugLevel() { return g_debugLevel.Value(); }

void PrintDebug(Vyk_Node* inst, const Vyk_CeVisitedSet& visited, int32_t depth, int32_t loops, int32_t inputs,
                int32_t expanded) {
    // Level 1 prints the summary line, level 2 also dumps the block, and level 3 or more also
    // lists the looping multiplexers, in id order because of how the visited set is sorted.
    const int level = DebugLevel();
    if (level <= 0) return;
    const std::string& name = inst->GetName();
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status(" FF CE  %s max depth %d nb loop back %d   nb inputs %d  nb inputs expanded %d\n", name.c_str(), depth,
                loops, inputs, expanded);
    // The dump goes through the node's debug writer, which confines the
    // name to the dump directory.
    if (level > 1 && inst->GetBlock()) inst->GetBlock()->PrintDbg((name + ".ce").c_str(), 0, "");
    if (level <= 2) return;
    Port::Message("Vyk", kSource, __LINE__, kRevision).Status("-------- %s ---------\n", name.c_str());
    for (Vyk_HdlOperator::MuxCompact* mux : visited) {
        if (!Vyk_CeTree::FF_LOOP_BACK.IsSet(mux)) continue;
        Port::Message("Vyk", kSource, __LINE__, kRevision)
            .Status("--- node %s  depth %d\n", mux->GetName().c_str(),
                    Vyk_CeTree::GetCount(mux, Vyk_CeTree::MAX_DEPTH));
    }
    Port::Message("Vyk", kSource, __LINE__, kRevision).Status("--------------------\n");
}

}  // namespace

namespace Vyk_CeTree {
const Vyk_WorkingMark FF_LOOP_BACK(Vyk_Prop::FF_LOOP_BACK);
const Vyk_WorkingMark MAX_DEPTH(Vyk_Prop::MUX_MAX_DEPTH_IN_CE_TREE);
const Vyk_WorkingMark NB_LOOP_BACK(Vyk_Prop::NB_LOOP_BACK);
const Vyk_WorkingMark NB_TREE_INPUTS(Vyk_Prop::NB_TREE_INPUTS);
const Vyk_WorkingMark NB_EXPANDED_TREE_INPUTS(Vyk_Prop::NB_EXPANDED_TREE_INPUTS);

int32_t GetCount(const Vyk_Node* node, const Vyk_WorkingMark& count) { return count.Integer(node, 0); }

bool IsLoopBack(const Vyk_Node* node) { return node && FF_LOOP_BACK.IsOn(node); }

void RecordCeTreeMark(Vyk_Node* node) {
    // A null node, or one that belongs to no block, is not listed.
    if (CeTreeMarks* marks = MarksOf(node ? node->GetBlock() : nullptr)) marks->nodes.push_back(node->GetId());
}

}  // namespace Vyk_CeTree

// Comparing ids instead of addresses gives the same order from run to run. Neither pointer may be
// null.
bool Vyk_NodeIdLess::operator()(const Vyk_Node* a, const Vyk_Node* b) const { return a->GetId() < b->GetId(); }

void ClearLoopBackProperties(Vyk_HierBlock* block) {
    CeTreeMarks* marks = MarksOf(block);
    if (!marks) return;
    // The short way holds only after one full scan, since until then nodes may carry marks that
    // were never listed.
    if (marks->complete) {
        for (uint64_t id : marks->nodes)
            if (Vyk_Node* node = block->GetNodeById(id)) ClearNode(node);
    } else {
        for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) ClearNode(it.GetAndIncrement());
        marks->complete = true;
    }
    marks->nodes.clear();
}

bool ComputeCeTreeStats(Vyk_HdlOperator::MuxCompact* mux, const Vyk_Edge_Ptr& loop, Vyk_CeVisitedSet& visited,
                        int32_t depth) {
    if (!mux) return false;
    return CeTreeWalk(loop, visited).Run(mux, depth);
}

void MarkDffrsCeTree(Vyk_Node* node, bool clearFirst) {
    auto* reg = dynamic_cast<Vyk_HdlOperator::Dffrs*>(node);
    if (!reg) return;
    // A caller that handles several registers clears once itself and passes false; clearing here
    // each time would wipe the marks of the registers done before.
    if (clearFirst) ClearLoopBackProperties(reg->GetBlock());
    Vyk_Edge_Ptr data = reg->GetData();
    Vyk_HdlOperator::MuxCompact* mux = SingleReaderMux(data.get());
    if (!mux) return;
    Vyk_CeVisitedSet visited;
    ComputeCeTreeStats(mux, reg->GetOutput(), visited, 0);
}

void MarkClockEnableTrees(Vyk_HierBlock* block) {
    if (!block) return;
    ClearLoopBackProperties(block);
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        Vyk_Node* node = it.GetAndIncrement();
        if (dynamic_cast<Vyk_HdlOperator::Dffrs*>(node)) MarkDffrsCeTree(node, false);
    }
}

int32_t AnalyseClockEnableTree(Vyk_Node* inst) {
    if (!inst || !inst->GetBlock()) return 0;
    // Clearing comes before the checks on the instance, so a result of 0 for an unsuitable
    // instance in a block still leaves that block without old marks.
    ClearLoopBackProperties(inst->GetBlock());
    auto* asInst = dynamic_cast<Vyk_Inst*>(inst);
    if (!asInst || !dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(asInst))) return 0;
    Vyk_Port* dPort = inst->GetInPortByName("D");
    Vyk_Edge* data = dPort ? dPort->GetEdge() : nullptr;
    Vyk_HdlOperator::MuxCompact* mux = SingleReaderMux(data);
    if (!mux) return 0;
    Vyk_Port* qPort = inst->GetOutPortByName("Q");
    // Without a port named Q, the first output serves as the signal to look for.
    if (!qPort) qPort = inst->GetOutPort(0);
    Vyk_Edge_Ptr output = qPort ? qPort->GetEdge() : nullptr;
    Vyk_CeVisitedSet visited;
    ComputeCeTreeStats(mux, output, visited, 0);
    // The top multiplexer carries this count even when nothing loops back: with plain inputs a and
    // b only, the result is 2. Whether the tree loops is told by ff_loop_back on the multiplexer,
    // whose marks stay until the next clearing.
    const int32_t expanded = Vyk_CeTree::GetCount(mux, Vyk_CeTree::NB_EXPANDED_TREE_INPUTS);
    // The depth is read from the instance, so this must come before its marks are removed below.
    PrintDebug(inst, visited, Vyk_CeTree::GetCount(inst, Vyk_CeTree::MAX_DEPTH),
               Vyk_CeTree::GetCount(mux, Vyk_CeTree::NB_LOOP_BACK),
               Vyk_CeTree::GetCount(mux, Vyk_CeTree::NB_TREE_INPUTS), expanded);
    // The register's own counts serve this analysis alone: left on the
    // instance they would reach the written netlist.
    ClearNode(inst);
    return expanded;
}
