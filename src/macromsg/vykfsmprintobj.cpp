#include "macromsg/vykfsmprintobj.h"

#include "macro/vykmacrofsm.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "util/vykcstrmgr.h"

namespace {
const char* const kSource = "macromsg/vykfsmprintobj";
const char* const kRevision = "$Revision: 1.1 $";

const char* const kSeparator = "    -----------------------------------------------------------------------\n";

// Numbers the state machine dumps of the whole run: never reset, so dumps of
// later blocks never overwrite earlier ones.
int g_nbFsmDumps = 0;

Port::Message ReportMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

const char* ClockEdgeSuffix(int pol) {
  switch (pol) {
    case Vyk_MacroBas::POL_HIGH: return " (rising_edge)";
    case Vyk_MacroBas::POL_LOW: return " (falling_edge)";
    case Vyk_MacroBas::POL_BOTH: return " (dual_edge)";
    default: return "";
  }
}

const char* LevelSuffix(int pol) { return pol == Vyk_MacroBas::POL_HIGH ? " (positive)" : " (negative)"; }

// Quotes a text for a dot label.
std::string DotQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

// The state machine dump: every state with its equation and every input,
// as a dot graph in the dump directory.
void WriteFsmDump(const std::string& name, const Vyk_FsmReportData& data) {
  Port::File file;
  if (!file.open((name + ".dot").c_str(), Port::File::Write, true)) return;
  file.printf("digraph %s {\n", name.c_str());
  for (const Vyk_FsmReportData::State& state : data.states) {
    file.printf("  state%d [label=%s];\n", state.id,
                DotQuoted(state.name + "\n" + state.equation).c_str());
  }
  for (int id : data.inputIds) file.printf("  input%d [shape=box];\n", id);
  file.write("}\n");
}

}  // namespace

std::string Vyk_FsmReportData::StateName(int id) const {
  for (const State& state : states) {
    if (state.id == id) return state.name;
  }
  return std::string();
}

Vyk_FsmPrintObj::Vyk_FsmPrintObj(int type, const Port::String& blockName, const Port::String& signal,
                                 const Vyk_MacroFsm* fsm, const Port::String& clockName,
                                 const Port::String& resetName, const Port::String& clockEnableName)
    : Vyk_MacroPrintObj(type, blockName.str(), false),
      m_signal(signal),
      m_data(ReadMacro(fsm)),
      m_clockName(clockName),
      m_resetName(resetName),
      m_clockEnableName(clockEnableName) {}

Vyk_FsmPrintObj::~Vyk_FsmPrintObj() = default;

const char* Vyk_FsmPrintObj::StyleText(int style) {
  switch (style) {
    case STYLE_LUT: return "LUT";
    case STYLE_BRAM: return "BRAM";
    case STYLE_BRAM_L: return "BRAM_L";
    case STYLE_AUTO: return "automatic";
    default: return "unknown";
  }
}

Vyk_FsmReportData Vyk_FsmPrintObj::ReadMacro(const Vyk_MacroFsm* fsm) {
  Vyk_FsmReportData data;
  if (!fsm) return data;
  // The state machine macro knows only its name so far; its states,
  // transitions, controls and encoding come with state machine extraction.
  data.hierName = fsm->GetFsmName();
  return data;
}

void Vyk_FsmPrintObj::Print() { Print(m_data); }

void Vyk_FsmPrintObj::Print(const Vyk_FsmReportData& data) {
  PrintPrefix();
  if (CstrMgr::GetDebugSwitchInt("dot_fsm") == 1) {
    WriteFsmDump(Port::FormatText("fsm_%d", g_nbFsmDumps++), data);
  }
  PrintTable(data);
}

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
  PrintControlRows(data);
  message.Status("    | Encoding           | %-10s                                     |\n",
                 data.codingMethodName.c_str());
  message.Status("    | Implementation     | %-10s                                     |\n", StyleText(data.style));
  message.StatusText(kSeparator);
}

void Vyk_FsmPrintObj::PrintControlRows(const Vyk_FsmReportData& data) const {
  Port::Message message = ReportMessage(__LINE__);
  if (!m_clockName.IsEmpty()) {
    const std::string clock = m_clockName.str() + ClockEdgeSuffix(data.clockPol);
    message.Status("    | Clock              | %-40s       |\n", clock.c_str());
  }
  if (!m_clockEnableName.IsEmpty()) {
    const std::string enable = m_clockEnableName.str() + LevelSuffix(data.clockEnablePol);
    message.Status("    | Clock enable       | %-40s       |\n", enable.c_str());
  }
  if (!m_resetName.IsEmpty()) {
    const std::string reset = m_resetName.str() + LevelSuffix(data.resetPol);
    message.Status("    | Reset              | %-40s       |\n", reset.c_str());
    message.Status("    | Reset type         | %-12s                                   |\n",
                   data.resetSynchronous ? "synchronous" : "asynchronous");
    message.Status("    | Reset State        | %-40s       |\n", data.StateName(data.resetStateId).c_str());
  }
  if (data.powerUpStateId != -1) {
    message.Status("    | Power Up State     | %-40s       |\n", data.StateName(data.powerUpStateId).c_str());
  }
  if (data.recoveryStateId != -1) {
    message.Status("    | Recovery State     | %-40s       |\n", data.StateName(data.recoveryStateId).c_str());
  }
}

Vyk_FsmRejectPrintObj::Vyk_FsmRejectPrintObj(int type, const Port::String& blockName,
                                             const Port::String& registerName)
    : Vyk_MacroPrintObj(type, blockName.str(), true), m_registerName(registerName) {}

Vyk_FsmRejectPrintObj::~Vyk_FsmRejectPrintObj() = default;

void Vyk_FsmRejectPrintObj::Print() {
  Port::Message("Vyk", kSource, __LINE__, kRevision)
      .Status("HDL ADVISOR - Describing an operational reset or an explicit power-up state for register <%s> would "
              "allow inference of a finite state machine and as consequence better performance and smaller "
              "area.\n",
              m_registerName.c_str());
}
