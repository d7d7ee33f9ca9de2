// The walk that decides whether the next-state logic of a register looks
// like a state machine: a tree of multiplexers (or encoders) whose leaves
// are constants, the register itself, or aggregates of these, and whose
// selectors read the register somewhere. It counts the ways from the root
// to a leaf, so that trees too costly to turn into transitions are left
// alone, and the selector references to the register ("loop-backs").
//
// The walk is iterative: deep trees of real designs (long priority chains)
// must not grow the call stack. A sub-tree shared by several branches is
// walked once; its path count is then counted once per reference.
//
// On the way, an aggregate that joins constants to the output of one
// multiplexer is pushed through that multiplexer (one aggregate per data
// input, under a copy of the multiplexer), so that the leaves become whole
// state codes. That rewrite keeps the function and stays even when the
// register is refused afterwards.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMMUXPATHCOUNTER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMMUXPATHCOUNTER_H

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Vyk_Node;
class Vyk_Port;

namespace Vyk_HdlOperator {
class Aggregate;
}

class Vyk_FsmMuxPathCounter {
public:
    struct Result {
        bool valid = true;
        int loopBacks = 0;
        int64_t paths = 0;
    };

    Vyk_FsmMuxPathCounter(Vyk_Node* stateRegister, bool messages) : m_register(stateRegister), m_messages(messages) {}

    // Walks the tree below root (a MuxCompact or an Encoder).
    Result Count(Vyk_Node* root);

    // Adds to count the references to the state register in the condition
    // cone of the signal on port (through comparisons, bit selections,
    // inverters and conjunctions); true when there was one.
    static bool CountStateReferences(const Vyk_Port* port, const Vyk_Node* stateRegister, int& count);

private:
    struct Frame {
        Vyk_Node* mux;
        int depth;
        int nextInput;
        int64_t paths;
    };

    void Enter(Vyk_Node* mux, int depth);
    void Leave();
    // One data input: a leaf (its count goes to the current frame) or a
    // nested multiplexer not walked yet (returned, to be entered).
    Vyk_Node* VisitInput(Vyk_Port* port, int depth);
    Vyk_Node* VisitNestedMux(Vyk_Node* mux);
    void CheckConstant(const Vyk_Node* constant);
    // True when the aggregate was pushed through its multiplexer, so the
    // port must be looked at again.
    bool VisitAggregate(Vyk_HdlOperator::Aggregate* aggregate);
    Vyk_Node* PushableMux(const Vyk_HdlOperator::Aggregate* aggregate) const;
    static bool PassesConstantsThrough(const Vyk_Node* mux);
    // False, with the aggregate left as it is, when the choice cannot be
    // rebuilt over the pushed inputs.
    bool PushThroughMux(Vyk_HdlOperator::Aggregate* aggregate, Vyk_Node* mux);
    void CheckOneBitAggregate(const Vyk_HdlOperator::Aggregate* aggregate);
    void AddPaths(int64_t paths);

    Vyk_Node* m_register;
    bool m_messages;
    Result m_result;
    std::vector<Frame> m_frames;
    std::map<const Vyk_Node*, Result> m_memo;
    std::set<const Vyk_Node*> m_open;
};

#endif
