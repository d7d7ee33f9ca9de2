// What the state machine extractor knows about the register it works on,
// shared by the phases that build the state machine macro.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMCANDIDATE_H
#define VYK_SEQUENTIAL_FSM_VYKFSMCANDIDATE_H

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_Macroff;
class Vyk_Node;
class Vyk_Port;

struct Vyk_FsmCandidate {
    // A register control turned into a state machine input: the register
    // port's name and the code of the state it leads to (empty: stay).
    typedef std::pair<std::string, std::string> ControlInput;

    Vyk_Node* stateRegister = nullptr;
    Vyk_Macroff* reg = nullptr;
    bool messages = false;
    int maxProductTerms = 500;
    int maxInputs = 50;
    // Readers inside the next-state logic whose signal more than one node
    // reads: they are not outputs of the state machine. Only asked for
    // membership, so the pointer order never reaches the output.
    std::set<const Vyk_Port*> internalPorts;
    std::vector<ControlInput> controlInputs;
    // Inputs and outputs are pins of the machine named after their
    // signals; a signal named like a control pin goes by another name,
    // kept here with the signal. Filled as the phases name inputs and
    // outputs.
    mutable std::map<std::string, Vyk_Edge*> renamedSignals;

    void Clear() {
        internalPorts.clear();
        controlInputs.clear();
        renamedSignals.clear();
    }
    // The name of the input or output that stands for the signal.
    std::string PinName(Vyk_Edge* signal) const;
    // The signal of the input or output of that name.
    Vyk_Edge* PinSignal(const std::string& name, Vyk_HierBlock* block) const;
    int Width() const;
    // The register's output (the state) and the signal on its "D" input.
    Vyk_Edge* StateSignal() const;
    Vyk_Port* NextStatePort() const;
    Vyk_Edge* NextStateSignal() const;
    Vyk_Port* RegisterInput(const std::string& name) const;
    bool IsControlInput(const std::string& portName) const;
};

#endif
