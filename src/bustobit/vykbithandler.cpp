#include "bustobit/vykbithandler.h"

#include "netlist/vykbitnodes.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The block last asked for, its gate and its next pair number: a block
// asks for many pairs in a row.
Vyk_HierBlock* s_block = nullptr;
Vyk_Node* s_gate = nullptr;
int s_nextPair = 0;

}  // namespace

std::pair<Vyk_Port*, Vyk_Port*> Vyk_BitHandler::GetBitHandlerPorts(Vyk_HierBlock* block) {
    // The name lookup also tells a stale cache (a block that went) apart.
    if (block != s_block || block->GetNodeByName(GATE_NAME) != s_gate) {
        s_block = block;
        s_gate = block->GetNodeByName(GATE_NAME);
        if (s_gate) {
            s_nextPair = s_gate->GetNbInPorts();
        } else {
            s_gate = block->CreateBlockUntypedUGate(GATE_NAME, GATE_NAME, 0.0, false);
            s_nextPair = 0;
        }
    }
    const std::string number = std::to_string(s_nextPair++);
    Vyk_Port* in = s_gate->CreatePort("I" + number, Vyk_Port::DIR_IN);
    Vyk_Port* out = s_gate->CreatePort("O" + number, Vyk_Port::DIR_OUT);
    return std::make_pair(in, out);
}

void Vyk_BitHandler::RemoveBitHandler(Vyk_HierBlock* block) {
    Vyk_Node* gate = block->GetNodeByName(GATE_NAME);
    if (!gate) return;
    std::vector<std::pair<Vyk_Port*, Vyk_Port*>> pairs;
    for (int k = 0; k < gate->GetNbInPorts() && k < gate->GetNbOutPorts(); ++k)
        pairs.emplace_back(gate->GetInPort(k), gate->GetOutPort(k));
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first->GetName() < b.first->GetName(); });
    for (const auto& pair : pairs) {
        Vyk_Edge* before = pair.first->GetSignal();
        Vyk_Edge* after = pair.second->GetSignal();
        if (before) before->DisconnectFromPort(pair.first);
        if (!before || !after) continue;
        after->DisconnectFromPort(pair.second);
        VykConnectEdgeToEdgeSafe(before, after, true);
    }
    block->DeleteNodeFromBlock(gate);
    s_block = nullptr;
    s_gate = nullptr;
}
