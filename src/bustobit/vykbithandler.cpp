#include "bustobit/vykbithandler.h"

#include "bustobit/vykbitconstants.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <string>
#include <vector>

std::pair<Vyk_Port*, Vyk_Port*> Vyk_BitHandler::GetBitHandlerPorts(Vyk_HierBlock* block) {
    // Looked up by name every time (a hash): a cache could outlive a block
    // whose conversion a fatal message cut short. The next pair number is
    // the gate's count of pairs, which its port index answers at once.
    Vyk_Node* gate = block->GetNodeByName(GATE_NAME);
    if (!gate) gate = block->CreateBlockUntypedUGate(GATE_NAME, GATE_NAME, 0.0, false);
    const std::string number = std::to_string(gate->GetNbInPorts());
    Vyk_Port* in = gate->CreatePort("I" + number, Vyk_Port::DIR_IN);
    Vyk_Port* out = gate->CreatePort("O" + number, Vyk_Port::DIR_OUT);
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
        if (before == after) continue;
        if (DrivesOwnConstant(block, before, after) || DrivesThroughBuffer(block, before, after)) continue;
        // A kept bit keeps its name and flag: the joined signal is the
        // kept one.
        if (Vyk_IsKeptSignal(after) && !Vyk_IsKeptSignal(before)) VykConnectEdgeToEdgeSafe(after, before, true);
        else VykConnectEdgeToEdgeSafe(before, after, true);
    }
    block->DeleteNodeFromBlock(gate);
}

bool Vyk_BitHandler::DrivesOwnConstant(Vyk_HierBlock* block, const Vyk_Edge* before, Vyk_Edge* after) {
    const int value = Vyk_BitConstants::SupplyValueOf(block, before);
    if (value < 0 || Vyk_BitConstants::SupplyValueOf(block, after) == value) return false;
    if (!Vyk_IsKeptSignal(after) && !Vyk_Edge_Utility::HasDriverBeyond(Vyk_Edge_Ptr(after), nullptr)) return false;
    after->ConnectToPort(Vyk_BitConstants::CreateOwnDriver(block, after->GetName(), value == 1));
    return true;
}

bool Vyk_BitHandler::DrivesThroughBuffer(Vyk_HierBlock* block, Vyk_Edge* before, Vyk_Edge* after) {
    if (Vyk_Edge_Utility::JoinKeepsReads(Vyk_Edge_Ptr(before), Vyk_Edge_Ptr(after))) return false;
    Vyk_Eqn* buffer = block->CreateBlockEqn(after->GetName());
    Vyk_Port* out = buffer->CreatePort(buffer->GetName(), Vyk_Port::DIR_OUT);
    Vyk_Eqn_Helper::CoverTreeAndCreatePorts(buffer, FctTreeFromEdge(before));
    after->ConnectToPort(out);
    return true;
}
