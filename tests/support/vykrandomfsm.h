// Random state machines for the random netlists: a state register behind
// a multiplexer chain over comparisons of the state with its codes, as a
// case statement elaborates (or behind one multiplexer on the state bits,
// or a priority encoder with a default), with binary or one-hot codes, an
// asynchronous, synchronous or power-up start (beside a reset, now and then
// an initial value only partly known, or a reset load with a 'Z'), next
// states now and then written with 32-bit integer constants cut to the
// state's width, and outputs decoded from the state and from the next
// state.
#ifndef VYK_TESTS_SUPPORT_RANDOMFSM_H
#define VYK_TESTS_SUPPORT_RANDOMFSM_H

#include "vykrandomnetlist.h"

#include <string>
#include <vector>

// What the netlist being built offers a state machine.
class Vyk_RandomFsmSink {
public:
    virtual ~Vyk_RandomFsmSink() = default;
    // A new signal of the type text ("bit", "array(3 downto 0)"), with an
    // initial value when init is not empty; its name.
    virtual std::string Signal(const std::string& type, int width, const std::string& init) = 0;
    // The same, named without a draw of the main stream (for the shapes
    // added late, so that the rest of a seed's netlist stays as it was).
    virtual std::string LateSignal(const std::string& type, int width, const std::string& init) = 0;
    virtual void Op(const std::string& kind, const std::vector<std::string>& inputs, const std::string& out) = 0;
    // A one-bit signal the machine may read as an input.
    virtual std::string InputBit() = 0;
    // A one-bit condition of a transition (an input, or logic over one).
    virtual std::string Condition() = 0;
    virtual bool Wants(Vyk_RandomFeature feature) = 0;
    virtual void Output(const std::string& name) = 0;
    // How the machine may start: from an asynchronous reset, from a
    // synchronous one, from its state signal's initial value.
    virtual bool MayResetAsynchronously() = 0;
    virtual bool MayResetSynchronously() = 0;
    virtual bool MayStartFromInitialValue() = 0;
    // No reset: the machine powers up in its last state when it may start
    // from an initial value, else unknown.
    virtual bool MayStartUnknown() = 0;
    virtual int Pick(int n) = 0;
    // The same from a stream of its own, for the shapes added late (so that
    // the rest of a seed's netlist stays as it was).
    virtual int PickLate(int n) = 0;
    // The bits of an output constant, now and then with some 'Z': a bus the
    // machine's outputs release in some states.
    virtual std::string Released(const std::string& bits) = 0;
};

void Vyk_AddRandomStateMachine(Vyk_RandomFsmSink& sink);

#endif
