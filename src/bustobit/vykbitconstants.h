// The constant bits of a bit-level block under conversion: the block's one
// ground and one power net, and constant drivers of their own where a
// shared supply net would be wrong.
#ifndef VYK_BUSTOBIT_VYKBITCONSTANTS_H
#define VYK_BUSTOBIT_VYKBITCONSTANTS_H

#include <string>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_Node;
class Vyk_Port;

// A bit on a signal with drivers besides its constant, or of a kept
// signal, cannot be the block's supply net: the other drivers would drive
// the supply (and every other reader of '0' or '1' would read what they
// drive), and the supply net has one name for every kept bit it would
// stand for. A pin of an instance of a block counts as such a driver: the
// block may pass the pin on to a net with drivers of its own (a
// feedthrough onto a bus). Nor can a bit that leaves a block instantiated
// elsewhere: the instance's signal outside may have drivers of its own,
// and would join the supply net inside with every other port on it. Such a
// bit gets an equation of no variable, its own driver of '0' or '1'.
class Vyk_BitConstants {
public:
    // The output port of the block's ground (value false) or power node,
    // the node made when the block has none.
    static Vyk_Port* SupplyPort(Vyk_HierBlock* block, bool one);
    // A new equation of the constant value, named after the bit; answers
    // its output port.
    static Vyk_Port* CreateOwnDriver(Vyk_HierBlock* block, const std::string& bitName, bool one);
    // The bit port for a constant bit of the signal that driver drives: its
    // own driver when the signal has others or is kept, the supply
    // otherwise.
    static Vyk_Port* ConstantBit(Vyk_HierBlock* block, const Vyk_Edge* bus, const Vyk_Node* driver,
                                 const std::string& bitName, bool one);
    static bool NeedsOwnDrivers(const Vyk_Edge* bus, const Vyk_Node* driver);
    // The signal is on an output or inout port of its block, and the block
    // is not its graph's top.
    static bool LeavesDefinition(const Vyk_Edge* signal);
    // 0 or 1 when the block's ground or power node drives the bit signal,
    // -1 otherwise.
    static int SupplyValueOf(Vyk_HierBlock* block, const Vyk_Edge* bit);
};

#endif
