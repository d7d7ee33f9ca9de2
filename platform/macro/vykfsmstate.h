#ifndef VYK_MACRO_FSMSTATE_H
#define VYK_MACRO_FSMSTATE_H

#include "macro/vykfsmequation.h"

#include <string>

// One record of a state machine macro: a state, an input or an output.
//
// Every record has an id and the name it was created under (a state's
// first code text, an input's or output's signal name). A state also has a
// code (its value in the state register, leftmost bit first) and a display
// name, both the creation name until set. An output has a type (Moore: read
// from the current state; Mealy: read from the state the machine goes to)
// and activation conditions: per state, conditions over input ids of which
// any makes the output 1. The equation is what the macro derived from these
// (see Vyk_MacroFsm::GetOutputs).
class FsmState {
public:
    enum OutputType { OUTPUT_MOORE = 0, OUTPUT_MEALY = 1 };

    FsmState(int id, const std::string& name);

    int GetId() const { return m_id; }
    // The creation name; for a state the key its code was first known by.
    const std::string& GetKey() const { return m_key; }
    // The display name (reports, dumps).
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name);
    const std::string& GetCode() const { return m_code; }
    void SetCode(const std::string& code) { m_code = code; }

    OutputType GetOutputType() const { return m_outputType; }
    void SetOutputType(OutputType type) { m_outputType = type; }
    bool IsMealy() const { return m_outputType == OUTPUT_MEALY; }

    // Activation conditions of an output, per state.
    const Vyk_FsmEquation& GetActivation() const { return m_activation; }
    Vyk_FsmEquation& GetActivation() { return m_activation; }

    // The derived function of the record (output or state); empty until
    // the macro derived it.
    const Vyk_FsmEquation* GetEquation() const { return &m_equation; }
    void SetEquation(Vyk_FsmEquation equation) { m_equation = std::move(equation); }
    // Whether the equation is one constant in every state the macro listed
    // when it derived it; value gets the constant.
    bool IsConstant(int& value) const;
    void SetConstant(bool constant, int value);

    // Where to note that a display name differs from the creation name (the
    // container's flag; null for none).
    void SetRenameFlag(bool* flag) { m_renameFlag = flag; }

private:
    bool* m_renameFlag = nullptr;
    int m_id;
    std::string m_key;
    std::string m_name;
    std::string m_code;
    OutputType m_outputType = OUTPUT_MOORE;
    Vyk_FsmEquation m_activation;
    Vyk_FsmEquation m_equation;
    bool m_constant = false;
    int m_constantValue = 0;
};

#endif
