// Don't-care inputs: tied to a constant input, to 0 across a multiplexer
// tree, or to their partner in the other half under a selector level.
#include "simplif/vykmuxbasic.h"

#include "simplif/vykmuxbasicutil.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "utility/mux/vykmuxbasictree.h"

#include <algorithm>
#include <unordered_set>

namespace Op = Vyk_HdlOperator;
using namespace VykMuxBasicUtil;

namespace {

// The tree below a multiplexer: its don't-care input ports, its leaves and
// its multiplexers, each multiplexer entered once (a shared one, or a loop,
// does not make the walk repeat itself).
struct MuxTree {
    std::vector<Vyk_Port*> dontCares;
    std::vector<Vyk_Edge_Ptr> leaves;
    std::vector<Op::MuxCompact*> muxes;
};

// A multiplexer in `settled` has had the don't-cares below it tied already:
// it counts as a multiplexer of the tree but is not entered again, so a
// deep chain costs one walk in all and not one per link.
void CollectMuxTree(Op::MuxCompact* root, MuxTree& tree, const std::unordered_set<const Vyk_Node*>& settled) {
    std::unordered_set<const Vyk_Node*> visited;
    std::vector<std::pair<Op::MuxCompact*, int>> stack;
    visited.insert(root);
    tree.muxes.push_back(root);
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Op::MuxCompact* mux = stack.back().first;
        const int i = stack.back().second++;
        if (i >= mux->GetNbInputs()) {
            stack.pop_back();
            continue;
        }
        Vyk_Port* port = mux->GetMuxInputPort(i);
        const Vyk_Edge_Ptr signal = PortSignal(port);
        if (!signal) continue;
        if (IsAllDontCare(signal)) {
            tree.dontCares.push_back(port);
        } else if (auto* child = Vyk_SoleDriver<Op::MuxCompact>(signal)) {
            if (visited.insert(child).second) {
                tree.muxes.push_back(child);
                if (!settled.count(child)) stack.push_back({child, 0});
            }
        } else {
            tree.leaves.push_back(signal);
        }
    }
}

void PrintNonDontCareInputs(const Op::MuxCompact* mux, const std::vector<Vyk_Edge_Ptr>& leaves) {
    StatusMessage(__LINE__).Status("Mux_Tree_NonDC_Inputs starting from %s:\n", mux->GetName().c_str());
    for (const Vyk_Edge_Ptr& leaf : leaves) {
        const auto* aggregate = Vyk_SoleDriver<const Op::Aggregate>(leaf);
        // The operator's text ends without a newline: the line gets one like
        // every other, or the next input would run on in it.
        if (aggregate) StatusMessage(__LINE__).Status("... %s\n", aggregate->ToString("").c_str());
        else StatusMessage(__LINE__).Status("... %s\n", leaf->GetName().c_str());
    }
}

}  // namespace

void Vyk_MuxBasic::AssignDontCares(Op::MuxCompact* mux) {
    if (!mux || mux->GetNbInputs() < 3) return;
    std::vector<Vyk_Port*> dontCares;
    Vyk_Edge_Ptr zero, one;
    for (Vyk_Port* port : DataPorts(mux)) {
        const Vyk_Edge_Ptr signal = PortSignal(port);
        if (IsAllDontCare(signal)) dontCares.push_back(port);
        else if (IsAllZeroConst(signal)) zero = signal;
        else if (IsAllOneConst(signal)) one = signal;
    }
    if (dontCares.empty()) return;
    Vyk_Edge_Ptr target = zero;
    if (!target && one && Vyk_Param::MUX_ASSIGN_DC_2_1.IsOn()) target = one;
    if (target) {
        for (Vyk_Port* port : dontCares)
            if (PortSignal(port)->GetHdlType().GetCardinalityStatic() == target->GetHdlType().GetCardinalityStatic())
                Rewire(port, target);
        return;
    }
    MuxTree tree;
    CollectMuxTree(mux, tree, m_dontCaresTied);
    if (tree.muxes.size() < 2) return;
    PrintNonDontCareInputs(mux, tree.leaves);
    for (const Op::MuxCompact* walked : tree.muxes) m_dontCaresTied.insert(walked);
    if (tree.dontCares.empty()) return;
    const Vyk_Edge_Ptr model = PortSignal(tree.dontCares.front());
    const Vyk_HdlType type = model->GetHdlType();
    const std::string zeros(static_cast<size_t>(std::max(1L, type.GetCardinalityStatic())), '0');
    const Vyk_Edge_Ptr constant =
        Op::Const::Create(Vyk_HdlConst(zeros, type), model->GetSourceInfo(), model->GetBlock());
    if (!constant) return;
    for (Vyk_Port* port : tree.dontCares)
        if (PortSignal(port)->GetHdlType().GetCardinalityStatic() == constant->GetHdlType().GetCardinalityStatic())
            Rewire(port, constant);
}

void FillDontCareInputs(size_t selectorCount, const std::vector<Vyk_Port*>& ports, size_t depth) {
    if (depth >= selectorCount || ports.size() < 2) return;
    const size_t h = ports.size() / 2;
    size_t real = 0;
    Vyk_Edge_Ptr last;
    bool anyDontCare = false, lowerDontCare = false, upperDontCare = false;
    for (size_t i = 0; i < ports.size(); ++i) {
        const Vyk_Edge_Ptr signal = PortSignal(ports[i]);
        if (!signal) return;
        if (IsAllDontCare(signal)) {
            anyDontCare = true;
            (i < h ? lowerDontCare : upperDontCare) = true;
        } else {
            ++real;
            last = signal;
        }
    }
    const std::vector<Vyk_Port*> lower(ports.begin(), ports.begin() + h);
    const std::vector<Vyk_Port*> upper(ports.begin() + h, ports.end());
    if (real == 1 && anyDontCare) {
        for (Vyk_Port* port : ports)
            if (PortSignal(port) != last &&
                PortSignal(port)->GetHdlType().GetCardinalityStatic() == last->GetHdlType().GetCardinalityStatic())
                Rewire(port, last);
    } else {
        if (lowerDontCare) FillDontCareInputs(selectorCount, lower, depth + 1);
        if (upperDontCare) FillDontCareInputs(selectorCount, upper, depth + 1);
    }
    for (size_t i = 0; i < h && i < upper.size(); ++i) {
        const Vyk_Edge_Ptr li = PortSignal(lower[i]);
        const Vyk_Edge_Ptr ui = PortSignal(upper[i]);
        if (!li || !ui || li->GetHdlType().GetCardinalityStatic() != ui->GetHdlType().GetCardinalityStatic()) continue;
        if (IsAllDontCare(li) && !IsAllDontCare(ui)) Rewire(lower[i], ui);
        else if (IsAllDontCare(ui) && !IsAllDontCare(li)) Rewire(upper[i], li);
    }
}
