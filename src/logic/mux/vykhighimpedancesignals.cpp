#include "logic/mux/vykhighimpedancesignals.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"

#include <string>
#include <vector>

namespace Op = Vyk_HdlOperator;

void Vyk_HighImpedanceSignals::Collect(const Vyk_HierBlock* block) {
    m_signals.clear();
    if (!block) return;
    std::vector<const Vyk_Edge*> pending;
    Vyk_HierBlock::EdgeItr edges = block->GetEdgeItr();
    while (edges.More()) {
        const Vyk_Edge* edge = edges.GetAndIncrement();
        if (edge && IsSource(edge) && m_signals.insert(edge).second) pending.push_back(edge);
    }
    while (!pending.empty()) {
        const Vyk_Edge* edge = pending.back();
        pending.pop_back();
        for (const Vyk_Port* reader : edge->GetDstPorts()) {
            const Vyk_Node* node = reader ? reader->GetNode() : nullptr;
            if (!node || !PassesBitsOn(node)) continue;
            for (int i = 0; i < node->GetNbOutPorts(); ++i) {
                const Vyk_Port* out = node->GetOutPort(i);
                const Vyk_Edge* next = out ? out->GetEdge() : nullptr;
                if (next && m_signals.insert(next).second) pending.push_back(next);
            }
        }
    }
}

bool Vyk_HighImpedanceSignals::IsSource(const Vyk_Edge* edge) {
    if (edge->GetNbSrcPorts() == 0 || IsHighImpedanceConstant(edge)) return true;
    for (const Vyk_Port* port : edge->GetSrcPorts())
        if (dynamic_cast<const Op::Tri*>(port ? port->GetNode() : nullptr)) return true;
    return false;
}

bool Vyk_HighImpedanceSignals::IsHighImpedanceConstant(const Vyk_Edge* edge) {
    Vyk_HdlConst value;
    if (!edge || !Op::Base::ConstValueOf(edge, value)) return false;
    const std::string text = value.HasVectorValue() ? value.GetVectorValue() : std::string(1, value.GetBitValue());
    return text.find_first_of("Zz") != std::string::npos;
}

bool Vyk_HighImpedanceSignals::PassesBitsOn(const Vyk_Node* node) {
    return dynamic_cast<const Op::Slice*>(node) || dynamic_cast<const Op::Index*>(node) ||
           dynamic_cast<const Op::Aggregate*>(node) || dynamic_cast<const Op::Buffer*>(node) ||
           dynamic_cast<const Op::Conv_Buffer*>(node) || dynamic_cast<const Op::Shift*>(node) ||
           dynamic_cast<const Op::MuxCompact*>(node) || dynamic_cast<const Op::Encoder*>(node) ||
           dynamic_cast<const Op::Dffrs*>(node) || dynamic_cast<const Op::Latchrs*>(node) ||
           dynamic_cast<const Op::MemoryElement*>(node) || dynamic_cast<const Vyk_Inst*>(node);
}
