#ifndef VYK_MACRO_MACROFSM_H
#define VYK_MACRO_MACROFSM_H

#include "macro/vykfsmstatecontainer.h"
#include "macro/vykfsmtransition.h"
#include "macro/vykmacrobas.h"
#include "macro/vykmacropipereg.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Vyk_Node;

// A finite state machine: a state register holding one of a list of
// states, transitions between states under conditions over one-bit inputs,
// and one-bit outputs active in some states (Moore) or on the way into
// some states (Mealy). docs/macro-objects.md gives what it computes.
//
// Pins: the clock, clock-enable and reset pins of its pipe register (the
// reset is the pipe register's constant pin: it loads the reset state,
// synchronously or asynchronously), one input pin per input and one output
// pin per output, each named after its signal.
//
// Conditions are function trees over input ids (FctTreeFromVar). The macro
// keeps its own copy of every tree it is given.
class Vyk_MacroFsm : public Vyk_MacroBas {
public:
    // Of type int, as a description read from a netlist may carry any code.
    enum FsmStyle : int { STYLE_LUT = 0, STYLE_BRAM = 1, STYLE_BRAM_L = 2, STYLE_AUTO = 3 };
    // Macro port ids: the pipe register's pins, then inputs and outputs by
    // their record id above a base.
    enum PortId { PORT_CLK = 0, PORT_CE = 1, PORT_RST = 2, PORT_INPUT_BASE = 0x10000, PORT_OUTPUT_BASE = 0x20000 };

    Vyk_MacroFsm(const std::string& name, Vyk_Macro* macroBlock);
    Vyk_MacroFsm(const Vyk_MacroFsm& other, Vyk_Macro* macroBlock);
    ~Vyk_MacroFsm() override;
    Vyk_UserObj* Clone() const override { return new Vyk_MacroFsm(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_FSM; }
    std::string GetKindName() const override { return "FSM"; }
    // The length of the state codes (the state register's width).
    int GetWidth() const override { return GetCodeLength(); }
    // The name given at construction (the state register's instance name).
    const std::string& GetFsmName() const { return m_name; }
    // The name reports show; the construction name unless set.
    const std::string& GetHierName() const;
    void SetHierName(const std::string& name) { m_hierName = name; }
    // The design's signal the machine holds the state of (the state
    // register's output), which reports name; empty when not known.
    const std::string& GetStateSignalName() const { return m_stateSignal; }
    void SetStateSignalName(const std::string& name) { m_stateSignal = name; }

    // --- States ---------------------------------------------------------
    // The state created under that name, or a new state whose name and
    // code are the text. Returns its id.
    int AddState(const std::string& name);
    // The id of the state named so (creation name, then display name);
    // -1 when none.
    int GetStateId(const std::string& name) const;
    // Sets the code of the state named stateName; false when none.
    bool AddCode(const std::string& stateName, const std::string& code);
    // Sets the display name of the state whose code is `code`; false when
    // none.
    bool AddStateName(const std::string& displayName, const std::string& code);
    int GetNbState() const { return m_states.Size(); }
    // The states, with their equations up to date.
    const StateContainer& GetStates() const;
    // Removes a state with its transitions and activation conditions; the
    // special state ids naming it become -1.
    bool RemoveState(int id);
    // The code length: that of the first state, or the width set for a
    // machine whose list is empty.
    int GetCodeLength() const;
    void SetCodeLength(int width) { m_codeLength = width; }

    // --- Inputs ---------------------------------------------------------
    int AddInput(const std::string& name);
    // -1 when none.
    int GetInputId(const std::string& name) const;
    int GetNbInput() const { return m_inputs.Size(); }
    const StateContainer& GetInputs() const { return m_inputs; }

    // --- Transitions ----------------------------------------------------
    // Adds a copy of cond (null: the constant 1) from one state to another;
    // false for an unknown state id.
    bool AddTransition(int from, int to, const DomFctTree* cond);
    std::uint16_t GetNbTransition() const;
    const std::vector<Vyk_FsmTransition>& GetTransitions() const { return m_transitions; }
    // Joins the transitions between the same two states into one (their
    // conditions or-ed, in the place of the first) and minimises every
    // condition within the limits (kept as joined when the minimiser
    // refuses); transitions whose condition is 0 go.
    void MinimizeTransitions(int maxProductTerms, int maxInputs);

    // --- Outputs --------------------------------------------------------
    // The output of that name, or a new one of that type. Returns its id.
    int AddOutput(const std::string& name, bool isMealy);
    bool IsAlreadyAddedOutput(const std::string& name) const;
    // Adds a copy of cond (null: the constant 1) as a further condition
    // under which the output is 1 in (Moore) or on the way into (Mealy)
    // the state. False for an unknown output or state.
    bool AddOutputActivateCond(int stateId, const std::string& outputName, const DomFctTree* cond);
    bool RemoveOutput(const std::string& name);
    int GetNbOutput() const { return m_outputs.Size(); }
    // The outputs, with their equations and constancy up to date. An
    // output's equation is its activation: per current state for a Moore
    // output, per state the machine goes to for a Mealy one.
    const StateContainer& GetOutputs() const;

    // --- Special states and attributes ------------------------------------
    int GetResetStateId() const { return m_resetStateId; }
    void SetResetStateId(int id) { m_resetStateId = id; }
    int GetPowerUpStateId() const { return m_powerUpStateId; }
    void SetPowerUpStateId(int id) { m_powerUpStateId = id; }
    int GetRecoveryStateId() const { return m_recoveryStateId; }
    void SetRecoveryStateId(int id) { m_recoveryStateId = id; }
    bool IsSafeImplementation() const { return m_safe; }
    void SetSafeImplementation(bool safe) { m_safe = safe; }

    FsmStyle GetStyle() const { return m_style; }
    void SetStyle(FsmStyle style) { m_style = style; }
    const std::string& GetFFType() const { return m_ffType; }
    void SetFFType(const std::string& type) { m_ffType = type; }
    int GetCodingMethod() const { return m_codingMethod; }
    void SetCodingMethod(int method) { m_codingMethod = method; }
    const std::string& GetCodingMethodName() const { return m_codingMethodName; }
    void SetCodingMethodName(const std::string& name) { m_codingMethodName = name; }
    int GetOptLevel() const { return m_optLevel; }
    void SetOptLevel(int level) { m_optLevel = level; }

    // --- Pipe register (clock, clock enable, reset) -------------------------
    // Keeps a copy. Only its clock, clock-enable and constant pins are pins
    // of the machine; the constant pin is the reset.
    void SetPipeReg(const Vyk_MacropiperegWithSet& pipeReg);
    void SetPipeReg(const Vyk_MacropiperegWithSet* pipeReg);
    // Null until set.
    const Vyk_MacropiperegWithSet* GetPipeReg() const { return m_pipeReg.get(); }
    Vyk_MacropiperegWithSet* GetPipeReg() { return m_pipeReg.get(); }
    // Polarities of the pins (Vyk_MacroBas::POL_*, POL_NONE when absent).
    Polarity GetClockPol() const;
    Polarity GetClockEnablePol() const;
    Polarity GetResetPol() const;
    bool IsResetSynchronous() const;
    // The input that ExtractResetFromEquations took as reset; -1 when none.
    int GetResetInputId() const { return m_resetInputId; }
    void SetResetInputId(int id) { m_resetInputId = id; }

    // --- Reset extraction -------------------------------------------------
    // For a machine without reset state: finds a state that every state
    // goes to while one input (or its inverse) is active, whatever the
    // others; that state becomes the reset state, the input the reset input
    // and the pipe register gets a synchronous reset pin of that level.
    bool ExtractResetFromEquations();
    // Drops what the reset pin now does: the transitions into the reset
    // state under the reset input, and the reset input from the other
    // conditions (read as inactive).
    void RemoveResetFromFSM();
    // Drops inputs no condition reads. Given the machine's instance, an
    // input that a Moore output of that instance drives is replaced by that
    // output's equation first.
    void RemoveLoopbackInputs(const Vyk_Node* instance = nullptr);

    // --- Reachability -----------------------------------------------------
    // States no path of transitions (condition not 0) leads to from the
    // reset or power-up state, in list order. Empty when the machine has
    // neither.
    std::vector<int> GetUnreachedStates() const;
    // Removes them; returns how many.
    int RemoveUnreachedStates();
    // Issues one info line per unreached state.
    void ReportUnreachedStates() const;
    // The same lines for names read earlier (a report made before printing).
    static void ReportUnreachedStates(const std::string& fsmName, const std::vector<std::string>& stateNames);

    // --- Ports --------------------------------------------------------------
    // Brings the macro ports and the macro block's node ports in line with
    // the pins: missing ports are made, ports no pin stands for are
    // deleted from the block.
    void UpdatePorts();
    // The pin names.
    std::string GetNameClk() const;
    std::string GetNameClkEn() const;
    std::string GetNameRst() const;
    // Whether the name is one of the control pins' (Clk, ClkEn, SConst,
    // AConst), which no input or output may take, whether or not the
    // machine has that pin.
    static bool IsControlPinName(const std::string& name);

protected:
    void DescribePorts() override;

private:
    void MarkDirty() { m_derivedValid = false; }
    void RefreshDerived() const;
    bool CanTakeResetFromEquations() const;
    // The state every state goes to while the input is at the level; -1
    // when there is none.
    int StateEveryStateGoesToWhen(int inputId, int level) const;
    std::set<int> InputsReadByConditions() const;
    const FsmState* MooreOutputDriving(const Vyk_Node* instance, const std::string& inputName) const;
    bool ReplaceInputByMooreOutput(int inputId, const FsmState& output);
    bool HasResetPin() const;

    std::string m_name;
    std::string m_hierName;
    std::string m_stateSignal;
    StateContainer m_states;
    StateContainer m_inputs;
    StateContainer m_outputs;
    std::vector<Vyk_FsmTransition> m_transitions;
    int m_codeLength = 0;
    int m_resetStateId = -1;
    int m_powerUpStateId = -1;
    int m_recoveryStateId = -1;
    bool m_safe = false;
    FsmStyle m_style = STYLE_AUTO;
    std::string m_ffType = "D";
    int m_codingMethod = 0;
    std::string m_codingMethodName;
    int m_optLevel = 1;
    std::unique_ptr<Vyk_MacropiperegWithSet> m_pipeReg;
    int m_resetInputId = -1;
    // Equations of states and outputs, derived when read after a change.
    mutable bool m_derivedValid = false;
};

#endif
