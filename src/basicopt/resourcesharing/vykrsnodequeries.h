// What resource sharing asks of a node of the netlist: which kind of macro
// instance it is, its data inputs and output, and whether constraints let
// it take part. None of these changes the netlist.
#ifndef VYK_BASICOPT_RESOURCESHARING_VYKRSNODEQUERIES_H
#define VYK_BASICOPT_RESOURCESHARING_VYKRSNODEQUERIES_H

#include "basicopt/resourcesharing/vykrstree.h"

#include <string>
#include <vector>

class Vyk_Edge;
class Vyk_MacroMult;
class Vyk_MacroMux;
class Vyk_MacroRegAddSub;
class Vyk_Node;
class Vyk_Port;

// (category, type, extra) of a node: 1 instance, 2 block-like node, 3 HDL
// operator, 0 anything else; the node type or operator kind; the macro
// type of a macro's description where there is one, else -1.
struct Vyk_NodeSignature {
    int category = 0;
    int type = -1;
    int extra = -1;
};

Vyk_NodeSignature Vyk_GetNodeSignature(const Vyk_Node* node);

class Vyk_RSNodeQueries {
public:
    // 1 adder/subtractor, 2 multiplier, 3 multiplexer (instances of those
    // macros only), 0 otherwise.
    static Vyk_RSNode::Kind GetOperatorKind(const Vyk_Node* node);
    static bool IsShareableOperator(const Vyk_Node* node);
    // KEEP on the node, else its output port, else that port's signal.
    static bool HasKeep(const Vyk_Node* node);
    // False when the multiplexer's output signal says resource_sharing
    // "no" or "false".
    static bool IsSharingAllowed(const Vyk_Node* node);
    static unsigned GetSelectWidth(const Vyk_Node* mux);
    static std::string GetOutputPortName(const Vyk_Node* node);
    // The macro's output port, else the node's first output port.
    static Vyk_Port* GetOutputPort(const Vyk_Node* node);
    static Vyk_Edge* GetOutputSignal(const Vyk_Node* node);
    static std::vector<Vyk_Port*> GetDataInputPorts(const Vyk_Node* node);
    // The number of readers of the node's output signal (0 without one).
    static int GetReadCount(const Vyk_Node* node);
    static bool IsReadOnce(const Vyk_Node* node) { return GetReadCount(node) == 1; }

    static const Vyk_MacroRegAddSub* AddSubOf(const Vyk_Node* node);
    static const Vyk_MacroMult* MultOf(const Vyk_Node* node);
    static const Vyk_MacroMux* MuxOf(const Vyk_Node* node);
    // The signal on the node's port of that name (null when none).
    static Vyk_Edge* SignalOn(const Vyk_Node* node, const std::string& portName);
    // Node names for dumps: control characters become '?'.
    static std::string PrintableName(const std::string& name);
};

#endif
