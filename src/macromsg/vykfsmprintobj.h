#ifndef VYK_MACROMSG_VYKFSMPRINTOBJ_H
#define VYK_MACROMSG_VYKFSMPRINTOBJ_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/vykdot.h"
#include "macro/vykfsmequation.h"
#include "macro/vykmacrobas.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// What the state machine report shows of one state machine macro, read from
// the macro when the report is printed.
struct Vyk_FsmReportData {
    struct State {
        int id = 0;
        std::string name;
        // Shown under the name in the dump: the state's code for a read macro.
        std::string equation;
    };

    std::string hierName;
    std::vector<State> states;                 // the macro's state list, in list order
    std::vector<int> inputIds;                 // the macro's input list, in list order
    std::vector<std::string> inputNames;       // by the same position; may be empty
    std::vector<std::string> unreachedStates;  // names, in list order
    // By state id: per current state, the condition of going to the state
    // (the dump's edges into it).
    std::map<int, Vyk_FsmEquation> entering;
    int nbOutputs = 0;
    std::uint16_t nbTransitions = 0;
    Vyk_Polarity clockPol = Vyk_Polarity::POL_NONE;        // POL_HIGH rising edge, POL_LOW falling, POL_BOTH dual
    Vyk_Polarity clockEnablePol = Vyk_Polarity::POL_NONE;  // POL_HIGH positive, otherwise negative
    Vyk_Polarity resetPol = Vyk_Polarity::POL_NONE;        // POL_HIGH positive, otherwise negative
    bool resetSynchronous = false;
    int resetStateId = -1;
    int powerUpStateId = -1;   // -1: none
    int recoveryStateId = -1;  // -1: none
    std::string codingMethodName;
    Vyk_MacroFsm::FsmStyle style = Vyk_MacroFsm::STYLE_LUT;

    // The name of the state with this id; "" when the list has none.
    std::string StateName(int id) const;
    // The state machine dump of these data.
    Vyk_Dot::FSM MakeDump() const;
};

// Reports a finite state machine found for a signal, as a table. The macro
// is read when the report is made: its block may go (with its last
// instance) before the block's messages are printed. Empty clock, reset or
// clock-enable names leave their rows out.
class Vyk_FsmPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_FsmPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, const Port::String& signal,
                    const Vyk_MacroFsm* fsm, const Port::String& clockName, const Port::String& resetName,
                    const Port::String& clockEnableName);
    ~Vyk_FsmPrintObj() override;
    // Prints the report of the macro as it was read at creation.
    void Print() override;
    // Prints the report of these macro data with this object's signal and
    // control names: the unreached states, the prefix, the state machine dump
    // when the debug switch dot_fsm is 1, then the table.
    void Print(const Vyk_FsmReportData& data);

    // The report data of a macro (empty data for none).
    static Vyk_FsmReportData ReadMacro(const Vyk_MacroFsm* fsm);
    // "LUT", "BRAM", "BRAM_L", "automatic"; "unknown" for any other style.
    static const char* StyleText(Vyk_MacroFsm::FsmStyle style);

private:
    void PrintTable(const Vyk_FsmReportData& data) const;
    void PrintControlRows(const Vyk_FsmReportData& data) const;

    Port::String m_signal;
    Vyk_FsmReportData m_data;
    Port::String m_clockName;
    Port::String m_resetName;
    Port::String m_clockEnableName;
};

// Advice for a register that could become a state machine with an
// operational reset or an explicit power-up state.
class Vyk_FsmRejectPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_FsmRejectPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                          const Port::String& registerName);
    ~Vyk_FsmRejectPrintObj() override;
    void Print() override;

private:
    Port::String m_registerName;
};

#endif  // VYK_MACROMSG_VYKFSMPRINTOBJ_H
