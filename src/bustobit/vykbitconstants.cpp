/*
 * Supplies the port that drives a constant bit and recognises bits already on a supply.
 * ConstantBit takes the block's shared ground or power output unless NeedsOwnDrivers finds several
 * drivers, a kept signal or one that leaves a non-top block; then the bit gets a constant equation
 * of its own.
 */
#include "bustobit/vykbitconstants.h"

#include "netlist/vykbitnodes.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"

Vyk_Port* Vyk_BitConstants::SupplyPort(Vyk_HierBlock* block, bool one) {
    Vyk_Node* supply = one ? static_cast<Vyk_Node*>(block->GetVcc(true)) : block->GetGnd(true);
    return supply->GetOutPort(0);
}

Vyk_Port* Vyk_BitConstants::CreateOwnDriver(Vyk_HierBlock* block, const std::string& bitName, bool one) {
    Vyk_Eqn* eqn = block->CreateBlockEqn(bitName);
    // The port takes its name from the equation, not from bitName, so the two agree whatever name
    // the block gave it.
    Vyk_Port* out = eqn->CreatePort(eqn->GetName(), Vyk_Port::DIR_OUT);
    Vyk_Eqn_Helper::CoverTreeAndCreatePorts(eqn, FctTreeFromConst(one ? 1 : 0));
    return out;
}

bool Vyk_BitConstants::NeedsOwnDrivers(const Vyk_Edge* bus) {
    return bus && (bus->GetNbSrcPorts() > 1 || Vyk_IsKeptSignal(bus) || LeavesDefinition(bus));
}

bool Vyk_BitConstants::LeavesDefinition(const Vyk_Edge* signal) {
    const Vyk_HierBlock* block = signal ? signal->GetBlock() : nullptr;
    if (!block || !block->GetGraph() || block->GetGraph()->GetTopNode() == block) return false;
    // A reading port whose node is the block itself is the block's own port, where the signal goes
    // out.
    for (const Vyk_Port* reader : signal->GetDstPorts())
        if (reader && reader->GetNode() == block) return true;
    return false;
}

Vyk_Port* Vyk_BitConstants::ConstantBit(Vyk_HierBlock* block, const Vyk_Edge* bus, const std::string& bitName,
                                        bool one) {
    return NeedsOwnDrivers(bus) ? CreateOwnDriver(block, bitName, one) : SupplyPort(block, one);
}

int Vyk_BitConstants::SupplyValueOf(Vyk_HierBlock* block, const Vyk_Edge* bit) {
    if (!bit) return -1;
    // Asked with false so that a mere query does not add supply nodes; either may be null. A
    // constant from CreateOwnDriver is not recognised and gives -1.
    const Vyk_Node* ground = block->GetGnd(false);
    const Vyk_Node* power = block->GetVcc(false);
    for (const Vyk_Port* driver : bit->GetSrcPorts()) {
        if (ground && driver == ground->GetOutPort(0)) return 0;
        if (power && driver == power->GetOutPort(0)) return 1;
    }
    return -1;
}
