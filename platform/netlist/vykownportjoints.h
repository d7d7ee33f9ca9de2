#ifndef VYK_NETLIST_OWNPORTJOINTS_H
#define VYK_NETLIST_OWNPORTJOINTS_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_Node;
class Vyk_Port;

// Whether the own ports of a block below the top join its signals with more
// at the block's instances, kept per port and summed per signal. A signal
// that reaches many ports of such a block (an output net read by every port
// once equal operators merge) would otherwise cost a look at each of its
// ports, and at every instance of each, at every join: quadratic. What a
// port joins depends only on the blocks around the instances, so the
// answers hold while those keep their wiring and the instances stay the
// same; any change there makes the next question ask every port again, and
// a port that moves between signals inside the block is asked on its own.
class Vyk_OwnPortJoints {
public:
    // Whether, at some instance of the block, the signal on the pin of the
    // own port's name has readers (reading) or drivers other than the pin,
    // or a port that joins it with a signal beyond the parent in turn. A
    // block without instances may get them later (the bit-level conversion
    // builds the children first): every port of it counts then.
    static bool InstancesJoinMore(const Vyk_Port* own, const Vyk_HierBlock* block, bool reading);
    // A block other than the top: the signal on a pin of its own ports at
    // each of its instances is one net with the signal inside.
    static bool IsLowerBlock(const Vyk_HierBlock* block);

    // The own port joined (Add) or left (Remove) the signal's drivers
    // and/or readers.
    void Add(const Vyk_Port* port, const Vyk_Edge* signal, bool drives, bool reads);
    void Remove(const Vyk_Port* port, const Vyk_Edge* signal, bool drives, bool reads);
    // Whether one of the block's own ports among the signal's readers
    // (amongReaders: what an instance's pin drives outside) or drivers joins
    // it with more at an instance.
    bool AnyJoinsMore(const Vyk_HierBlock* block, const Vyk_Edge* signal, bool amongReaders);
    // A port of the block or a pin of an instance changed its name: the
    // pins an answer was found on may be others now.
    void Forget() { m_current = false; }

private:
    // What the answers depend on besides the block's ports: the graph's top,
    // the instances (ids only grow, so a new one raises the largest) and the
    // wiring of the blocks that hold them (one clock for every block, so a
    // change anywhere raises the largest stamp).
    struct Surroundings {
        const Vyk_Node* top = nullptr;
        size_t instances = 0;
        uint64_t lastInstanceId = 0;
        uint64_t lastWiringStamp = 0;
        bool operator==(const Surroundings& other) const;
    };
    // The answers of one port: as a driver of its signal inside (what the
    // pins read outside) and as a reader.
    enum AnswerBits : uint8_t { AS_DRIVER = 1, AS_READER = 2 };
    struct Joining {
        uint32_t drivers = 0;
        uint32_t readers = 0;
    };

    static Surroundings SurroundingsOf(const Vyk_HierBlock* block);
    static uint8_t AnswersOf(const Vyk_Port* port, const Vyk_HierBlock* block, bool drives, bool reads);
    void Count(const Vyk_Edge* signal, uint8_t answers, bool drives, bool reads, bool up);
    void Rebuild(const Vyk_HierBlock* block);

    bool m_current = false;
    Surroundings m_surroundings;
    std::unordered_map<const Vyk_Port*, uint8_t> m_answers;
    // Signals without a joining own port have no entry.
    std::unordered_map<const Vyk_Edge*, Joining> m_bySignal;
};

#endif
