// Graphviz dumps of the synthesis core: a state machine as a graph of its
// states, written as a .dot file in the dump directory.
#ifndef VYK_CORE_DOT_H
#define VYK_CORE_DOT_H

#include "macro/vykfsmequation.h"

#include <string>
#include <vector>

class Vyk_Dot {
public:
    // Names of condition variables (input ids) in labels.
    class Id2String {
    public:
        virtual ~Id2String() = default;
        // "i<id>" by default.
        virtual std::string Name(int id) const;
    };

    // A state machine: states with their equations (the condition, per
    // current state, of going to the state) and the inputs. Each non-zero
    // condition is an edge from the current state to the state.
    class FSM {
    public:
        // The label is the state's name in the graph; "state<id>" when empty.
        void AddState(int id, const Vyk_FsmEquation* equation, const std::string& label = std::string());
        void AddInput(int id);
        // The graph text, digraph named `name`.
        std::string ToText(const std::string& name, const Id2String& names) const;
        // Writes <name>.dot in the dump directory (the name sanitised);
        // false when the file cannot be written.
        bool Write(const std::string& name, const Id2String& names) const;

    private:
        struct State {
            int id;
            std::string label;
            Vyk_FsmEquation equation;
        };
        std::vector<State> m_states;
        std::vector<int> m_inputs;
    };
};

#endif
