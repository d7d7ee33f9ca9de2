#include "simplif/vykmuxconstslice.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykport.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

// The input of a Buffer, or of a Conv_Buffer that keeps the width: the
// output's very bits. Null for any other operator.
Vyk_Edge_Ptr SameBitsInput(const Op::Base* op) {
    if (!op) return Vyk_Edge_Ptr();
    const Op::Kind kind = op->GetOperatorKind();
    if (kind != Op::KIND_BUFFER && kind != Op::KIND_CONV_BUFFER) return Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr input = op->GetInputEdge(0);
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!input || !output || Vyk_HdlType::WidthOf(input) != Vyk_HdlType::WidthOf(output)) return Vyk_Edge_Ptr();
    return input;
}

// The multiplexer whose bits the signal carries, through buffers and
// conversions that keep the width; null when another driver comes first.
Op::MuxCompact* RootMultiplexer(Vyk_Edge_Ptr signal) {
    std::unordered_set<const Vyk_Edge*> seen;
    while (signal && seen.insert(signal.get()).second) {
        Op::Base* driver = Vyk_SoleDriver<Op::Base>(signal.get());
        if (auto* mux = dynamic_cast<Op::MuxCompact*>(driver)) return mux;
        signal = SameBitsInput(driver);
    }
    return nullptr;
}

// At most as many readers as the root has bits, through the buffers and
// conversions that keep them, and bit and range selections taking no more
// bits together: each of those gets a copy of the tree as wide as it.
bool ReadersWithinBudget(const Vyk_Edge_Ptr& rootOutput, long width) {
    long readers = 0;
    long selected = 0;
    std::unordered_set<const Vyk_Edge*> seen;
    std::vector<const Vyk_Edge*> pending{rootOutput.get()};
    while (!pending.empty()) {
        const Vyk_Edge* signal = pending.back();
        pending.pop_back();
        if (!signal || !seen.insert(signal).second) continue;
        readers += signal->GetNbDstPorts();
        if (readers > width) return false;
        for (Vyk_Port* port : signal->GetDstPorts()) {
            const auto* op = dynamic_cast<const Op::Base*>(port->GetNode());
            if (!op || port->IsOwnPortOfBlock() || !op->GetOutput()) continue;
            const Op::Kind kind = op->GetOperatorKind();
            if (kind == Op::KIND_INDEX || kind == Op::KIND_SLICE) {
                selected += Vyk_HdlType::WidthOf(op->GetOutput());
                if (selected > width) return false;
            } else if (SameBitsInput(op).get() == signal) {
                pending.push_back(op->GetOutput().get());
            }
        }
    }
    return true;
}

// The bits of a leaf: a constant, or a buffer or conversion of one, as
// wide as the tree. Empty when the leaf is none of these.
std::string LeafBits(const Vyk_Edge_Ptr& leaf) {
    const Op::Base* driver = Vyk_SoleDriver<Op::Base>(leaf.get());
    if (!driver) return std::string();
    Vyk_HdlConst value;
    if (const auto* constant = dynamic_cast<const Op::Const*>(driver)) {
        value = constant->GetConst();
    } else {
        const Op::Kind kind = driver->GetOperatorKind();
        if (kind != Op::KIND_BUFFER && kind != Op::KIND_CONV_BUFFER) return std::string();
        Vyk_HdlConst input;
        if (!Op::Base::ConstValueOf(driver->GetInputEdge(0).get(), input)) return std::string();
        const Vyk_HdlType readAs = Vyk_Edge_Utility::TypeReadBy(driver->GetInputPort(0));
        if (!driver->Compute({Vyk_HdlConst(input.GetText(), readAs)}, value)) return std::string();
    }
    const std::string& bits = value.GetText();
    return static_cast<long>(bits.size()) == Vyk_HdlType::WidthOf(leaf) ? bits : std::string();
}

bool SelectorsConnected(const Op::MuxCompact* mux) { return mux->GetNbSelectors() > 0 && mux->ControlPinsConnected(); }

// An inner multiplexer is copied whole into the narrowed tree: it must not
// be read by anything but multiplexers (whether those are the tree's is
// settled once the tree is known).
bool ReadOnlyByMultiplexers(const Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!output || output->GetNbSrcPorts() != 1) return false;
    for (const Vyk_Port* port : output->GetDstPorts())
        if (port->IsOwnPortOfBlock() || !dynamic_cast<const Op::MuxCompact*>(port->GetNode())) return false;
    return true;
}

// The multiplexers of the tree under root, children before parents, each
// once. False for a leaf that is no constant, an input of another width,
// an open input, a loop, an inner multiplexer that something outside the
// tree reads, or a tree past the node bound.
bool CollectTree(Op::MuxCompact* root, long width, std::vector<Op::MuxCompact*>& postOrder) {
    enum { OPEN = 1, DONE = 2 };
    std::unordered_map<const Op::MuxCompact*, int> state{{root, OPEN}};
    std::vector<std::pair<Op::MuxCompact*, int>> stack{{root, 0}};
    if (!SelectorsConnected(root)) return false;
    while (!stack.empty()) {
        Op::MuxCompact* mux = stack.back().first;
        const int next = stack.back().second;
        if (next >= mux->GetNbInputs()) {
            state[mux] = DONE;
            postOrder.push_back(mux);
            stack.pop_back();
            continue;
        }
        ++stack.back().second;
        const Vyk_Edge_Ptr input = mux->GetMuxInput(next);
        if (!input || Vyk_HdlType::WidthOf(input) != width) return false;
        auto* inner = Vyk_SoleDriver<Op::MuxCompact>(input.get());
        if (!inner) {
            if (LeafBits(input).empty()) return false;
            continue;
        }
        const auto found = state.find(inner);
        if (found != state.end()) {
            if (found->second == OPEN) return false;
            continue;
        }
        if (state.size() >= Vyk_MuxConstSliceSimplif::kMaxTreeNodes || !SelectorsConnected(inner) ||
            !ReadOnlyByMultiplexers(inner))
            return false;
        state.emplace(inner, OPEN);
        stack.emplace_back(inner, 0);
    }
    for (const Op::MuxCompact* mux : postOrder) {
        if (mux == root) continue;
        for (const Vyk_Port* port : mux->GetOutput()->GetDstPorts())
            if (!state.count(dynamic_cast<const Op::MuxCompact*>(port->GetNode()))) return false;
    }
    return true;
}

// A new constant of the selection's bits of a leaf.
Vyk_Edge_Ptr NarrowLeaf(const Op::Base& selection, const Vyk_HdlType& baseType, const Vyk_Edge_Ptr& leaf) {
    Vyk_HdlConst value;
    if (!selection.Compute({Vyk_HdlConst(LeafBits(leaf), baseType)}, value)) return Vyk_Edge_Ptr();
    return Op::Const::Create(value, leaf.GetSourceInfo(), selection.GetBlock());
}

// The tree again over the selection's bits: one new multiplexer per
// multiplexer of the tree, on the same selectors, and one new constant per
// leaf signal.
Vyk_Edge_Ptr BuildNarrowTree(const Op::Base& selection, const std::vector<Op::MuxCompact*>& postOrder) {
    const Vyk_HdlType baseType = Vyk_Edge_Utility::TypeReadBy(selection.GetInputPort(0));
    std::unordered_map<const Vyk_Edge*, Vyk_Edge_Ptr> narrowed;
    Vyk_Edge_Ptr made;
    for (const Op::MuxCompact* mux : postOrder) {
        std::vector<Vyk_Edge_Ptr> data;
        for (const Vyk_Edge_Ptr& input : mux->GetMuxInputs()) {
            auto found = narrowed.find(input.get());
            if (found == narrowed.end()) {
                const Vyk_Edge_Ptr leaf = NarrowLeaf(selection, baseType, input);
                if (!leaf) return Vyk_Edge_Ptr();
                found = narrowed.emplace(input.get(), leaf).first;
            }
            data.push_back(found->second);
        }
        made = Op::MuxCompact::Create(mux->GetSelectors(), data, mux->GetOutput().GetSourceInfo(), false);
        if (!made) return Vyk_Edge_Ptr();
        narrowed[mux->GetOutput().get()] = made;
    }
    return made;
}

}  // namespace

Vyk_RuleResult Vyk_MuxConstSliceSimplif::SimplifyIndex(Op::Index* op, Vyk_RTLVisitor* visitor) {
    if (!op || !op->GetOutput() || !Narrow(op)) return Vyk_RuleResult::NOT_APPLIED;
    if (visitor) visitor->SetChanged();
    return Vyk_RuleResult::APPLIED;
}

Vyk_RuleResult Vyk_MuxConstSliceSimplif::SimplifySlice(Op::Slice* op, Vyk_RTLVisitor* visitor) {
    if (!op || !op->GetOutput() || !Narrow(op)) return Vyk_RuleResult::NOT_APPLIED;
    if (visitor) visitor->SetChanged();
    return Vyk_RuleResult::APPLIED;
}

bool Vyk_MuxConstSliceSimplif::Narrow(Op::Base* selection) {
    if (!selection) return false;
    const Vyk_Edge_Ptr output = selection->GetOutput();
    const Vyk_Edge_Ptr base = selection->GetInputEdge(0);
    if (!output || !base) return false;
    const long width = Vyk_HdlType::WidthOf(base);
    if (Vyk_HdlType::WidthOf(output) >= width) return false;
    Op::MuxCompact* root = RootMultiplexer(base);
    if (!root || !ReadersWithinBudget(root->GetOutput(), width)) return false;
    std::vector<Op::MuxCompact*> postOrder;
    if (!CollectTree(root, width, postOrder)) return false;
    const Vyk_Edge_Ptr narrow = BuildNarrowTree(*selection, postOrder);
    if (!narrow) return false;
    Vyk_Port* port = selection->GetOutputPort();
    output->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::ConnectEdgeToEdge(output, narrow)) return true;
    output->ConnectToPort(port);
    return false;
}
