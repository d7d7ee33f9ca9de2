#include "sequential/fsm/vykfsmreplacedregister.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykinst.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

#include <set>
#include <vector>

namespace {

// Some bits known ('0', '1'), the others not: the register may start with
// any value of those, and the machine starts with them '0'.
bool PartlyUnknown(const std::string& init) {
    bool known = false, unknown = false;
    for (char c : init) {
        if (c == '0' || c == '1') known = true;
        else if (c == 'X' || c == 'Z' || c == 'U' || c == 'W' || c == '-') unknown = true;
        else return false;
    }
    return known && unknown;
}

// The operators whose outputs reach the register's inputs without passing
// another instance or a block port; the register itself included.
std::set<const Vyk_Node*> FaninCone(Vyk_Node* reg) {
    std::set<const Vyk_Node*> cone{reg};
    std::vector<Vyk_Node*> pending{reg};
    while (!pending.empty()) {
        Vyk_Node* node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->GetNbInPorts(); ++i) {
            const Vyk_Edge* signal = node->GetInPort(i)->GetEdge();
            if (!signal) continue;
            for (Vyk_Port* source : signal->GetSrcPorts()) {
                Vyk_Node* driver = source->GetNode();
                if (!dynamic_cast<Vyk_HdlOperator::Base*>(driver) || !cone.insert(driver).second) continue;
                pending.push_back(driver);
            }
        }
    }
    return cone;
}

// An operator whose outputs nothing reads (the comparisons and bits whose
// signals moved to the state machine) is left for the cleaning pass.
bool IsUnreadOperator(const Vyk_Node* node) {
    if (!dynamic_cast<const Vyk_HdlOperator::Base*>(node)) return false;
    for (int i = 0; i < node->GetNbOutPorts(); ++i) {
        const Vyk_Edge* signal = node->GetOutPort(i)->GetEdge();
        if (signal && signal->GetNbDstPorts() > 0) return false;
    }
    return true;
}

bool HasReaderOutside(const Vyk_Node* node, const std::set<const Vyk_Node*>& cone) {
    for (int i = 0; i < node->GetNbOutPorts(); ++i) {
        const Vyk_Edge* signal = node->GetOutPort(i)->GetEdge();
        if (!signal) continue;
        for (Vyk_Port* reader : signal->GetDstPorts()) {
            const Vyk_Node* owner = reader->GetNode();
            if (reader->IsOwnPortOfBlock() || !owner) return true;
            if (!cone.count(owner) && !IsUnreadOperator(owner)) return true;
        }
    }
    return false;
}

}  // namespace

// A node of the cone that something outside reads must stay, and so must
// everything it reads in the cone; the register may go when that never
// reaches it.
bool Vyk_FsmReplacedRegister::ReleaseWhenUnread(Vyk_Node* reg) {
    if (!reg) return false;
    const std::set<const Vyk_Node*> cone = FaninCone(reg);
    std::set<const Vyk_Node*> live;
    std::vector<const Vyk_Node*> pending;
    for (const Vyk_Node* node : cone)
        if (HasReaderOutside(node, cone) && live.insert(node).second) pending.push_back(node);
    while (!pending.empty()) {
        const Vyk_Node* node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->GetNbInPorts(); ++i) {
            const Vyk_Edge* signal = node->GetInPort(i)->GetEdge();
            if (!signal) continue;
            for (Vyk_Port* source : signal->GetSrcPorts())
                if (cone.count(source->GetNode()) && live.insert(source->GetNode()).second)
                    pending.push_back(source->GetNode());
        }
    }
    if (live.count(reg)) return false;
    reg->DisconnectNodeWithoutDelete();
    return true;
}

void Vyk_FsmReplacedRegister::PowerUpAsTheMachine(Vyk_Node* reg, const std::string& code) {
    const auto* inst = dynamic_cast<const Vyk_Inst*>(reg);
    auto* ff = dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(reg));
    if (!inst || !ff || !ff->GetInit() || !inst->GetDefinition()) return;
    const std::string init = ff->GetInit();
    if (code.size() != init.size() || !PartlyUnknown(init) || inst->GetDefinition()->GetNbInstanciatedBy() != 1) return;
    ff->SetInit(code.c_str());
}
