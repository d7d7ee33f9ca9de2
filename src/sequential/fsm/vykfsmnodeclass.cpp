/*
 * Sorts the driver of a signal into a small set of kinds and answers the structural questions the
 * walks ask about it, keeping no state between calls. Classify goes by the operator kind first and
 * looks behind an instance only when the node is no operator. DataInputPort and SelectorPort lean
 * on NbDataInputs and NbSelectors: the -1 these give for other nodes makes every index fail the
 * range check, so the port comes back null.
 */
#include "sequential/fsm/vykfsmnodeclass.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"

#include <set>

namespace Op = Vyk_HdlOperator;

// The machine's walks classify every node they pass. The operator classes
// have no subclasses, so the kind names the class: one cast, not one per
// class tried.
int Vyk_FsmNodeClass::Classify(const Vyk_Node* node) {
    if (!node) return OTHER;
    const auto* op = dynamic_cast<const Op::Base*>(node);
    // An instance counts as a register only when its definition is a macro whose expansion is a
    // Vyk_Macroff; an instance of anything else is OTHER.
    if (!op) {
        const auto* inst = dynamic_cast<const Vyk_Inst*>(node);
        if (!inst) return OTHER;
        const auto* macro = dynamic_cast<const Vyk_Macro*>(inst->GetDefinition());
        return macro && dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(macro)) ? REGISTER_MACRO : OTHER;
    }
    switch (op->GetOperatorKind()) {
    case Op::KIND_DFFRS: return DFFRS;
    case Op::KIND_MUXCOMPACT: return MUX;
    case Op::KIND_ENCODER: return ENCODER;
    case Op::KIND_CONST: return CONSTANT;
    // Two operator kinds share this class, so a caller that must tell them apart has to look at
    // the operator itself.
    case Op::KIND_EQUAL:
    case Op::KIND_SUP: return COMPARISON;
    case Op::KIND_INDEX: return INDEX;
    case Op::KIND_NOT: return NOT;
    case Op::KIND_ANDN: return AND;
    case Op::KIND_XORN: return XOR;
    case Op::KIND_ORN: return OR;
    case Op::KIND_AGGREGATE: return AGGREGATE;
    default: return OTHER;
    }
}

Vyk_Node* Vyk_FsmNodeClass::DriverOfPort(const Vyk_Port* port) {
    return port ? Vyk_SoleDriver(port->GetEdge()) : nullptr;
}

std::string Vyk_FsmNodeClass::ConstText(const Op::Const* constant) {
    if (!constant) return "";
    const Vyk_HdlConst value = constant->GetConst();
    if (value.HasVectorValue()) return value.GetVectorValue();
    return std::string(1, value.GetBitValue());
}

// For a signal c behind two inverters fed by a, the result is a with inversions 2. An odd count
// means that the returned signal has the opposite value.
Vyk_Edge* Vyk_FsmNodeClass::ThroughInverters(Vyk_Edge* signal, int& inversions) {
    inversions = 0;
    // A loop of inverters would never end: each signal is passed once.
    std::set<const Vyk_Edge*> passed;
    while (signal && signal->GetNbSrcPorts() == 1 && passed.insert(signal).second) {
        auto* inverter = Vyk_SoleDriver<Op::Not>(signal);
        // An inverter without an input is not passed: the walk stops on its output signal and does
        // not count it.
        if (!inverter || !inverter->GetInput()) break;
        signal = inverter->GetInput().get();
        ++inversions;
    }
    return signal;
}

int Vyk_FsmNodeClass::CountReaderNodes(const Vyk_Edge* signal) {
    if (!signal) return 0;
    // A set, as a node reading the signal on two of its ports has to count once.
    std::set<const Vyk_Node*> readers;
    for (Vyk_Port* port : signal->GetDstPorts())
        if (port && port->GetNode()) readers.insert(port->GetNode());
    return static_cast<int>(readers.size());
}

int Vyk_FsmNodeClass::NbDataInputs(const Vyk_Node* node) {
    const auto* op = dynamic_cast<const Op::Base*>(node);
    if (!op || (!dynamic_cast<const Op::MuxCompact*>(node) && !dynamic_cast<const Op::Encoder*>(node))) return -1;
    return op->GetNbInputs();
}

int Vyk_FsmNodeClass::NbSelectors(const Vyk_Node* node) {
    const auto* op = dynamic_cast<const Op::Base*>(node);
    if (!op || (!dynamic_cast<const Op::MuxCompact*>(node) && !dynamic_cast<const Op::Encoder*>(node))) return -1;
    return op->GetNbSelectors();
}

// Both kinds list their data inputs first, then their selectors.
Vyk_Port* Vyk_FsmNodeClass::DataInputPort(const Vyk_Node* node, int i) {
    const int n = NbDataInputs(node);
    if (i < 0 || i >= n) return nullptr;
    return static_cast<const Op::Base*>(node)->GetInputPort(i);
}

Vyk_Port* Vyk_FsmNodeClass::SelectorPort(const Vyk_Node* node, int i) {
    const int n = NbDataInputs(node);
    const int s = NbSelectors(node);
    if (i < 0 || i >= s) return nullptr;
    // With n = 4 data inputs, selector 1 is input port 5.
    return static_cast<const Op::Base*>(node)->GetInputPort(n + i);
}
