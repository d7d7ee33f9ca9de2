#include "logic/mux/vykequivcompactmux.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykport.h"

#include <map>

namespace Op = Vyk_HdlOperator;

Vyk_EquivCompactMux::~Vyk_EquivCompactMux() = default;

bool Vyk_EquivCompactMux::IsDontCare(const Vyk_Edge_Ptr& signal) {
    if (!signal) return false;
    for (const Vyk_Port* port : signal->GetSrcPorts()) {
        const auto* constant = port ? dynamic_cast<const Op::Const*>(port->GetNode()) : nullptr;
        if (!constant) continue;
        const Vyk_HdlConst value = constant->GetConst();
        if (value.HasVectorValue()) {
            const long width = value.GetType().GetCardinalityStatic();
            if (width > 0 && value.GetVectorValue() == std::string(static_cast<size_t>(width), 'X')) return true;
        } else if (value.GetType().GetType() == Vyk_HdlType::BIT && value.GetBitValue() == 'X') {
            return true;
        }
    }
    return false;
}

bool Vyk_EquivCompactMux::SameSelectors(const Op::MuxCompact* a, const Op::MuxCompact* b) {
    if (a->GetNbSelectors() != b->GetNbSelectors()) return false;
    for (int i = 0; i < a->GetNbSelectors(); ++i)
        if (a->GetSelector(i) != b->GetSelector(i)) return false;
    return true;
}

// Input counts must match: a position the reference does not have is not
// known to agree.
bool Vyk_EquivCompactMux::Agrees(const Op::MuxCompact* reference, const Op::MuxCompact* candidate) {
    if (reference->GetNbInputs() != candidate->GetNbInputs()) return false;
    for (int j = 0; j < candidate->GetNbInputs(); ++j) {
        const Vyk_Edge_Ptr own = reference->GetMuxInput(j);
        if (!IsDontCare(own) && own != candidate->GetMuxInput(j)) return false;
    }
    return true;
}

// D itself is never a candidate: when it reads the latch output, it agrees
// with itself, and joining its output (the latch's data) with the latch
// output would close the latch on itself. Every candidate is compared with
// D, so the order of the candidates does not change which are redirected.
Vyk_Visitor::Status Vyk_EquivCompactMux::ShareEquivalentMux(Op::Latchrs* latch, Vyk_RTLVisitor*) {
    if (!latch || !latch->GetOutput()) return Vyk_Visitor::FAILURE;
    const auto* data = dynamic_cast<const Op::MuxCompact*>(Op::Base::SingleDriver(latch->GetData().get()));
    if (!data) return Vyk_Visitor::FAILURE;
    bool anyDontCare = false;
    for (int j = 0; j < data->GetNbInputs() && !anyDontCare; ++j) anyDontCare = IsDontCare(data->GetMuxInput(j));
    if (!anyDontCare) return Vyk_Visitor::FAILURE;

    std::map<uint64_t, Op::MuxCompact*> candidates;
    for (const Vyk_Port* reader : latch->GetOutput()->GetDstPorts()) {
        auto* mux = reader ? dynamic_cast<Op::MuxCompact*>(reader->GetNode()) : nullptr;
        if (mux && mux != data && SameSelectors(data, mux)) candidates.emplace(mux->GetId(), mux);
    }
    bool shared = false;
    for (const auto& entry : candidates) {
        Op::MuxCompact* candidate = entry.second;
        const Vyk_Edge_Ptr out = candidate->GetOutput();
        if (!out || !Agrees(data, candidate)) continue;
        const Vyk_Edge_Ptr latchOut = latch->GetOutput();
        out->DisconnectFromPort(candidate->GetOutputPort());
        if (!Vyk_Edge_Utility::ConnectEdgeToEdge(latchOut, out)) {
            out->ConnectToPort(candidate->GetOutputPort());
            continue;
        }
        shared = true;
    }
    return shared ? Vyk_Visitor::SUCCESS : Vyk_Visitor::FAILURE;
}
