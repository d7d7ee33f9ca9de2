// How every walk of state machine extraction sees the driver of a signal:
// a small set of node classes, and the few questions the walks ask of
// signals (who drives it, is it a lone constant, what lies behind a chain
// of inverters).
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMNODECLASS_H
#define VYK_SEQUENTIAL_FSM_VYKFSMNODECLASS_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"

#include <string>

class Vyk_Node;
class Vyk_Port;

class Vyk_FsmNodeClass {
public:
    enum Class {
        OTHER = 0,
        DFFRS = 1,
        REGISTER_MACRO = 2,
        MUX = 3,
        ENCODER = 4,
        CONSTANT = 5,
        COMPARISON = 6,
        INDEX = 7,
        NOT = 8,
        AND = 9,
        XOR = 10,
        OR = 11,
        AGGREGATE = 12
    };

    static int Classify(const Vyk_Node* node);
    // The node that alone drives the port's signal, or null: a bus is the
    // resolution of all its drivers, and a walk must not take it for one of them.
    static Vyk_Node* DriverOfPort(const Vyk_Port* port);
    // A constant's text: its vector value, or its single bit character.
    static std::string ConstText(const Vyk_HdlOperator::Const* constant);
    // Follows the signal back through every inverter that alone drives it;
    // inversions counts the inverters passed.
    static Vyk_Edge* ThroughInverters(Vyk_Edge* signal, int& inversions);
    // The number of distinct nodes that read the signal.
    static int CountReaderNodes(const Vyk_Edge* signal);
    // The data inputs and selectors of a MuxCompact or an Encoder (-1 and
    // null for any other node).
    static int NbDataInputs(const Vyk_Node* node);
    static int NbSelectors(const Vyk_Node* node);
    static Vyk_Port* DataInputPort(const Vyk_Node* node, int i);
    static Vyk_Port* SelectorPort(const Vyk_Node* node, int i);
};

#endif
