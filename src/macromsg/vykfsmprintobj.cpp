/*
 * Copies what a report needs out of a state machine macro and later prints it as a table, with a
 * numbered dump on request. The Vyk_FsmPrintObj constructor calls ReadMacro, which fills a
 * Vyk_FsmReportData through ReadStates and ReadControls; after that the macro is not read again.
 * Print works from those data: it reports the unreached states, writes the prefix, has MakeDump
 * build the dump if the switch is on, and ends with PrintTable, which leaves its middle rows to
 * PrintControlRows. The dump counter is shared by all these objects. A second, smaller class
 * prints advice about a single register.
 */
#include "macromsg/vykfsmprintobj.h"

#include "macro/vykmacrofsm.h"
#include "port/vykmsg.h"
#include "util/vykcstrmgr.h"
#include "util/vykparams.h"
#include "util/vykrunvalue.h"

namespace {
const char* const kSource = "macromsg/vykfsmprintobj";
const char* const kRevision = "$Revision: 1.1 $";

const char* const kSeparator = "    -----------------------------------------------------------------------\n";

// Numbers the state machine dumps of the whole run: never reset within it,
// so dumps of later blocks never overwrite earlier ones.
Vyk_RunValue<int> g_nbFsmDumps(Vyk_RunMoment::FLOW_RUN, 0);

// Takes the line from the caller, because __LINE__ written in here would give every message the
// same place.
Port::Message ReportMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

// A polarity outside the three cases adds nothing, so the clock row then shows the bare signal
// name.
const char* ClockEdgeSuffix(Vyk_Polarity pol) {
    switch (pol) {
    case Vyk_MacroBas::POL_HIGH: return " (rising_edge)";
    case Vyk_MacroBas::POL_LOW: return " (falling_edge)";
    case Vyk_MacroBas::POL_BOTH: return " (dual_edge)";
    default: return "";
    }
}

const char* LevelSuffix(Vyk_Polarity pol) { return pol == Vyk_MacroBas::POL_HIGH ? " (positive)" : " (negative)"; }

// Input ids named as the report read them.
class InputNames : public Vyk_Dot::Id2String {
public:
    explicit InputNames(const Vyk_FsmReportData& data) : m_data(data) {}
    std::string Name(int id) const override {
        // Stops at the shorter of the two lists, since the names may be missing while the ids are
        // there; an id left without a name falls back to the base class naming.
        for (size_t i = 0; i < m_data.inputIds.size() && i < m_data.inputNames.size(); ++i) {
            if (m_data.inputIds[i] == id) return m_data.inputNames[i];
        }
        return Vyk_Dot::Id2String::Name(id);
    }

private:
    // Held by reference, so the data must outlive this object; Print meets this by using it only
    // as a temporary within the Write call.
    const Vyk_FsmReportData& m_data;
};

void ReadStates(const Vyk_MacroFsm& fsm, Vyk_FsmReportData& data) {
    for (const auto& state : fsm.GetStates().GetRecords()) {
        data.states.push_back({state->GetId(), state->GetName(), state->GetCode()});
        // Stored by value under the state's id, so MakeDump can look it up after the macro is
        // gone. The pointer is dereferenced unchecked: each state must have an equation.
        data.entering[state->GetId()] = *state->GetEquation();
    }
    // Has to follow the loop above: StateName searches data.states, and would give empty names if
    // the list were not filled yet.
    for (int id : fsm.GetUnreachedStates()) data.unreachedStates.push_back(data.StateName(id));
}

void ReadControls(const Vyk_MacroFsm& fsm, Vyk_FsmReportData& data) {
    data.clockPol = fsm.GetClockPol();
    data.clockEnablePol = fsm.GetClockEnablePol();
    data.resetPol = fsm.GetResetPol();
    data.resetSynchronous = fsm.IsResetSynchronous();
    data.resetStateId = fsm.GetResetStateId();
    data.powerUpStateId = fsm.GetPowerUpStateId();
    data.recoveryStateId = fsm.GetRecoveryStateId();
}

}  // namespace

// Inputs go in by id only; their names are supplied when the dump is written, through InputNames.
Vyk_Dot::FSM Vyk_FsmReportData::MakeDump() const {
    Vyk_Dot::FSM dump;
    for (const State& state : states) {
        // The local hides the member of the same name, hence the this->. Using find keeps the
        // method const and lets a state without an entry pass a null condition instead of gaining
        // an empty one.
        const auto entering = this->entering.find(state.id);
        // The label has two lines: a state "idle" with code "001" is shown as "idle", then "001"
        // below it.
        dump.AddState(state.id, entering == this->entering.end() ? nullptr : &entering->second,
                      state.name + "\n" + state.equation);
    }
    for (int id : inputIds) dump.AddInput(id);
    return dump;
}

// Linear search in which the first match wins. The empty result for an unknown id goes straight
// into table cells and simply leaves them blank.
std::string Vyk_FsmReportData::StateName(int id) const {
    for (const State& state : states) {
        if (state.id == id) return state.name;
    }
    return std::string();
}

Vyk_FsmPrintObj::Vyk_FsmPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                 const Port::String& signal, const Vyk_MacroFsm* fsm, const Port::String& clockName,
                                 const Port::String& resetName, const Port::String& clockEnableName)
    : Vyk_MacroPrintObj(type, blockName.str(), false),
      m_signal(signal),
      m_data(ReadMacro(fsm)),
      m_clockName(clockName),
      m_resetName(resetName),
      m_clockEnableName(clockEnableName) {}

Vyk_FsmPrintObj::~Vyk_FsmPrintObj() = default;

const char* Vyk_FsmPrintObj::StyleText(Vyk_MacroFsm::FsmStyle style) {
    switch (style) {
    case Vyk_MacroFsm::STYLE_LUT: return "LUT";
    case Vyk_MacroFsm::STYLE_BRAM: return "BRAM";
    case Vyk_MacroFsm::STYLE_BRAM_L: return "BRAM_L";
    case Vyk_MacroFsm::STYLE_AUTO: return "automatic";
    default: return "unknown";
    }
}

Vyk_FsmReportData Vyk_FsmPrintObj::ReadMacro(const Vyk_MacroFsm* fsm) {
    Vyk_FsmReportData data;
    // No macro leaves the defaults in place: the table then shows 0 for each count, an empty
    // encoding and "LUT", the default style.
    if (!fsm) return data;
    data.hierName = fsm->GetHierName();
    ReadStates(*fsm, data);
    for (const auto& input : fsm->GetInputs().GetRecords()) {
        data.inputIds.push_back(input->GetId());
        data.inputNames.push_back(input->GetName());
    }
    data.nbOutputs = fsm->GetNbOutput();
    data.nbTransitions = fsm->GetNbTransition();
    ReadControls(*fsm, data);
    data.codingMethodName = fsm->GetCodingMethodName();
    data.style = fsm->GetStyle();
    return data;
}

void Vyk_FsmPrintObj::Print() { Print(m_data); }

// The unreached states are reported ahead of the prefix, so they come before the table's heading
// and not inside it.
void Vyk_FsmPrintObj::Print(const Vyk_FsmReportData& data) {
    Vyk_MacroFsm::ReportUnreachedStates(data.hierName, data.unreachedStates);
    PrintPrefix();
    if (Vyk_Param::DOT_FSM.IsOn()) {
        // The counter moves only when a dump is written, so reports printed with the switch off
        // use up no numbers.
        data.MakeDump().Write(Port::FormatText("fsm_%d", g_nbFsmDumps++), InputNames(data));
    }
    PrintTable(data);
}

// The field widths are minimums that line up the closing bars; a longer value is not cut but
// pushes its bar to the right. The counts are cast because %d expects an int, not a size_t.
void Vyk_FsmPrintObj::PrintTable(const Vyk_FsmReportData& data) const {
    Port::Message message = ReportMessage(__LINE__);
    message.Status("Found finite state machine <%s> for signal <%s>.\n", data.hierName.c_str(), m_signal.c_str());
    message.StatusText(kSeparator);
    message.Status("    | States             | %-5d                                          |\n",
                   static_cast<int>(data.states.size()));
    message.Status("    | Transitions        | %-12d                                   |\n",
                   static_cast<int>(data.nbTransitions));
    message.Status("    | Inputs             | %-5d                                          |\n",
                   static_cast<int>(data.inputIds.size()));
    message.Status("    | Outputs            | %-5d                                          |\n", data.nbOutputs);
    // Called here, between Outputs and Encoding, because the position of the call sets the
    // position of the rows in the table.
    PrintControlRows(data);
    message.Status("    | Encoding           | %-10s                                     |\n",
                   data.codingMethodName.c_str());
    message.Status("    | Implementation     | %-10s                                     |\n", StyleText(data.style));
    message.StatusText(kSeparator);
}

void Vyk_FsmPrintObj::PrintControlRows(const Vyk_FsmReportData& data) const {
    Port::Message message = ReportMessage(__LINE__);
    if (!m_clockName.IsEmpty()) {
        // The suffix is joined to the name first so that both are padded as one cell: "clk
        // (rising_edge)" has 17 characters and gets 23 spaces to fill 40.
        const std::string clock = m_clockName.str() + ClockEdgeSuffix(data.clockPol);
        message.Status("    | Clock              | %-40s       |\n", clock.c_str());
    }
    if (!m_clockEnableName.IsEmpty()) {
        const std::string enable = m_clockEnableName.str() + LevelSuffix(data.clockEnablePol);
        message.Status("    | Clock enable       | %-40s       |\n", enable.c_str());
    }
    // The reset name alone decides on all three reset rows; a reset state id that matches no state
    // leaves the last one with an empty name.
    if (!m_resetName.IsEmpty()) {
        const std::string reset = m_resetName.str() + LevelSuffix(data.resetPol);
        message.Status("    | Reset              | %-40s       |\n", reset.c_str());
        message.Status("    | Reset type         | %-12s                                   |\n",
                       data.resetSynchronous ? "synchronous" : "asynchronous");
        message.Status("    | Reset State        | %-40s       |\n", data.StateName(data.resetStateId).c_str());
    }
    // Tested by id and not by name, so this row and the recovery row can appear even when clock
    // and reset rows are left out.
    if (data.powerUpStateId != -1) {
        message.Status("    | Power Up State     | %-40s       |\n", data.StateName(data.powerUpStateId).c_str());
    }
    if (data.recoveryStateId != -1) {
        message.Status("    | Recovery State     | %-40s       |\n", data.StateName(data.recoveryStateId).c_str());
    }
}

Vyk_FsmRejectPrintObj::Vyk_FsmRejectPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                             const Port::String& registerName)
    : Vyk_MacroPrintObj(type, blockName.str(), true), m_registerName(registerName) {}

Vyk_FsmRejectPrintObj::~Vyk_FsmRejectPrintObj() = default;

void Vyk_FsmRejectPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status(
            "HDL ADVISOR - Describing an operational reset or an explicit power-up state for register <%s> would "
            "allow inference of a finite state machine and as consequence better performance and smaller "
            "area.\n",
            m_registerName.c_str());
}
