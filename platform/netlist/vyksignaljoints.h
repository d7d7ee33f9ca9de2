#ifndef VYK_NETLIST_SIGNALJOINTS_H
#define VYK_NETLIST_SIGNALJOINTS_H

#include <cstdint>
#include <memory>
#include <unordered_map>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_OwnPortJoints;
class Vyk_Port;

// The ports through which a signal may be one net with a signal of another
// block, counted per signal and side, so that whether a net has drivers or
// readers beyond its block is answered without a walk of its ports (a clock
// or an input read by every instance of a block has as many readers as the
// design has instances). Two kinds of port count: a pin of an instance of a
// user block (the signal inside joins through it) and a port of the block
// itself (the signal on the pin at each of the block's instances joins
// through it). The block keeps the counts of its signals, and its signals
// change them at every connection and disconnection; a signal without such
// a port has no entry.
class Vyk_SignalJoints {
public:
    enum Kind : uint8_t { NOT_A_JOINT = 0, INSTANCE_PIN = 1, OWN_PORT = 2 };

    struct Counts {
        uint32_t instancePinDrivers = 0;
        uint32_t instancePinReaders = 0;
        uint32_t ownPortDrivers = 0;
        uint32_t ownPortReaders = 0;
        bool IsEmpty() const {
            return instancePinDrivers == 0 && instancePinReaders == 0 && ownPortDrivers == 0 && ownPortReaders == 0;
        }
    };

    // What the port is to a signal of the block: a pin of an instance whose
    // definition is a user block, a port of the block itself, or neither.
    // Fixed for the port's life: an instance keeps its definition, and a
    // port its node.
    static Kind KindOf(const Vyk_Port* port, const Vyk_HierBlock* block);

    Vyk_SignalJoints();
    ~Vyk_SignalJoints();
    Vyk_SignalJoints(const Vyk_SignalJoints&) = delete;
    Vyk_SignalJoints& operator=(const Vyk_SignalJoints&) = delete;

    // The port, of that kind, joins (Add) or leaves (Remove) the signal's
    // drivers and/or readers.
    void Add(const Vyk_Edge* signal, const Vyk_Port* port, Kind kind, bool drives, bool reads);
    void Remove(const Vyk_Edge* signal, const Vyk_Port* port, Kind kind, bool drives, bool reads);
    // All zero for a signal without such a port.
    Counts Of(const Vyk_Edge* signal) const;
    bool IsEmpty() const { return m_bySignal.empty(); }

    // Whether one of the block's own ports among the signal's readers
    // (amongReaders) or drivers joins it with more at an instance of the
    // block (Vyk_OwnPortJoints), for a signal with many such ports.
    bool OwnPortsJoinMore(const Vyk_HierBlock* block, const Vyk_Edge* signal, bool amongReaders);
    // A port of the block or a pin of one of its instances was renamed.
    void ForgetOwnPortAnswers();

private:
    std::unordered_map<const Vyk_Edge*, Counts> m_bySignal;
    // Made at the first question about a signal with many own ports.
    std::unique_ptr<Vyk_OwnPortJoints> m_ownPorts;
};

#endif
