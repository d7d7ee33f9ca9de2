/*
 * Fills the machine's state and input lists from the state register's controls and from its
 * next-state logic. The walks keep an explicit stack of ports, each tagged as a tree port, whose
 * value is a next state, or a condition port, whose value steers a choice. Constants become states
 * in STATES mode and condition signals become inputs in INPUTS mode, while both modes record
 * shared ports in the candidate. One visited set serves both modes, so a second phase over the
 * same ports finds nothing until ClearVisited is called.
 */
#include "sequential/fsm/vykfsmstatecollector.h"

#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "sequential/fsm/vykfsmattributereader.h"
#include "sequential/fsm/vykfsmmuxpathcounter.h"
#include "sequential/fsm/vykfsmnodeclass.h"
#include "sequential/fsm/vykfsmstatecondition.h"
#include "sequential/fsm/vykfsmtrace.h"

#include <algorithm>

namespace Op = Vyk_HdlOperator;
using NodeClass = Vyk_FsmNodeClass;

namespace {

// An empty text passes, since all_of holds on an empty range; the width test in AddInitialStates
// drops it later.
bool IsBinaryText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

bool IsUnknownBit(char c) { return c == 'X' || c == 'Z' || c == 'U' || c == 'W' || c == '-'; }

// An initial value some of whose bits are known ('0', '1') and the others
// unknown ('X', 'Z', ...): the register may start with any value of the
// unknown bits, so the code with those bits '0' is a right power-up state.
// Empty for a text with no known bit (any state is then right) or with
// another character (an enumeration literal).
std::string KnownBitsCode(const std::string& text) {
    // For example "1X0" gives "100", while "XX" gives an empty text because no bit is known, and
    // "S1" gives one at the 'S'.
    std::string code = text;
    bool known = false;
    for (char& c : code) {
        if (c == '0' || c == '1') known = true;
        else if (IsUnknownBit(c)) c = '0';
        else return std::string();
    }
    return known ? code : std::string();
}

// The value a register's constant load gives: a shorter text is padded
// with '0' on the left, a longer one keeps its last width characters.
std::string FitToWidth(const std::string& text, int width) {
    // For width 4, "11" becomes "0011" and "101100" becomes "1100". The width must not be
    // negative, as the cast would make it a huge size.
    const size_t w = static_cast<size_t>(width);
    if (text.size() >= w) return text.substr(text.size() - w);
    return std::string(w - text.size(), '0') + text;
}

}  // namespace

// The reset state is the last present of clear, set and constant; a
// synchronous control that the state itself drives becomes an input, and
// once one has, every later one does.
void Vyk_FsmStateCollector::AddInitialStates() {
    const Vyk_Macroff* reg = m_candidate.reg;
    const int w = m_candidate.Width();
    bool used = false;
    // Counts the reset sources met so far in the order clear, set, constant. That order also fixes
    // the order of controlInputs, where the transition builder lets the first entry win.
    int n = 0;
    if (reg->GetPortSClr() || reg->GetPortAClr()) {
        const std::string c(static_cast<size_t>(w), '0');
        m_fsm->SetResetStateId(m_fsm->AddState(c));
        n = 1;
        // An asynchronous control gives a reset state but no input; only the synchronous port is
        // offered as one.
        if (reg->GetPortSClr()) AddControlInput(used, reg->GetNameSClear(), c, 1);
    }
    if (reg->GetPortSSet() || reg->GetPortASet()) {
        const std::string c(static_cast<size_t>(w), '1');
        m_fsm->SetResetStateId(m_fsm->AddState(c));
        ++n;
        if (reg->GetPortSSet()) AddControlInput(used, reg->GetNameSSet(), c, n);
    }
    if ((reg->GetPortSConst() || reg->GetPortAConst()) && reg->GetValSConst()) {
        const std::string c = FitToWidth(reg->GetValSConst(), w);
        m_fsm->SetResetStateId(m_fsm->AddState(c));
        ++n;
        if (reg->GetPortSConst()) AddControlInput(used, reg->GetNameSConst(), c, n);
    }
    // The enable is appended after the synchronous controls, so it loses to them when transitions
    // are built. Its empty target means "stay in the current state". It becomes an input when
    // another control did, when there are several reset sources, or when the count over its own
    // cone says so.
    if (reg->GetPortClkEn()) {
        int references = 0;
        const bool mayStay = !m_candidate.controlInputs.empty() || n > 1 ||
                             Vyk_FsmMuxPathCounter::CountStateReferences(m_candidate.RegisterInput(reg->GetNameClkEn()),
                                                                         m_candidate.stateRegister, references);
        if (mayStay) m_candidate.controlInputs.emplace_back(reg->GetNameClkEn(), "");
    }
    if (const char* init = reg->GetInit()) {
        std::string c = init;
        if (!IsBinaryText(c)) {
            // The text is tried as a state name before it is read as partly known bits: a name
            // such as "X1" would otherwise become the code "01".
            const std::string literal = Vyk_FsmAttributeReader::TranslateStateName(m_candidate.StateSignal(), c);
            c = literal.empty() ? KnownBitsCode(c) : literal;
        }
        // Unlike the reset constant, the INIT code is not padded or cut: three characters on a
        // four-bit register set no power-up state.
        if (static_cast<int>(c.size()) == w) m_fsm->SetPowerUpStateId(m_fsm->AddState(c));
    }
}

void Vyk_FsmStateCollector::AddControlInput(bool& used, const std::string& portName, const std::string& target, int n) {
    // Only the first reset source is tested for reading the state. With both a clear and a set, a
    // clear whose cone does not read the state is left out, but the set arrives with n = 2 and is
    // added untested.
    if (!used && n < 2) {
        int references = 0;
        if (!Vyk_FsmMuxPathCounter::CountStateReferences(m_candidate.RegisterInput(portName), m_candidate.stateRegister,
                                                         references))
            return;
    }
    used = true;
    m_candidate.controlInputs.emplace_back(portName, target);
}

void Vyk_FsmStateCollector::Walk(Vyk_Port* port, bool inTree, Mode mode) {
    std::vector<Item> pending{Item(port, inTree)};
    while (!pending.empty()) {
        const Item next = pending.back();
        pending.pop_back();
        // The test is made when a port is popped, so a port pushed twice is handled once and a
        // loop in the logic ends here. The set ignores the tag: a port first met in the tree is
        // not visited again as a condition.
        if (!next.first || !m_visited.insert(next.first).second) continue;
        if (next.second) VisitTreePort(next.first, mode, pending);
        else VisitConditionPort(next.first, mode, pending);
    }
}

// Children are pushed last first, so that they are visited in the order a
// recursive walk would call them: the selectors, then the data inputs.
void Vyk_FsmStateCollector::VisitTreePort(Vyk_Port* port, Mode mode, std::vector<Item>& pending) {
    Vyk_Node* driver = NodeClass::DriverOfPort(port);
    switch (NodeClass::Classify(driver)) {
    case NodeClass::MUX:
    case NodeClass::ENCODER:
        for (int i = NodeClass::NbDataInputs(driver) - 1; i >= 0; --i)
            pending.emplace_back(NodeClass::DataInputPort(driver, i), true);
        for (int j = NodeClass::NbSelectors(driver) - 1; j >= 0; --j)
            pending.emplace_back(NodeClass::SelectorPort(driver, j), false);
        break;
    case NodeClass::CONSTANT:
        // A constant leaf names a next state; it reads no signal, so INPUTS mode has nothing to
        // take from it.
        if (mode == STATES) AddStateOf(NodeClass::ConstText(Op::KindCast<Op::Const>(driver)), true);
        break;
    case NodeClass::AGGREGATE: AddTreeAggregateStates(Op::KindCast<Op::Aggregate>(driver), mode, pending); break;
    default: AddInternalIfShared(port, port->GetEdge()); break;
    }
}

void Vyk_FsmStateCollector::AddTreeAggregateStates(const Op::Aggregate* aggregate, Mode mode,
                                                   std::vector<Item>& pending) {
    if (mode == INPUTS) {
        // The variable parts of an aggregate leaf decide which code is loaded, so they are walked
        // as conditions.
        for (int k = aggregate->GetNbInputPorts() - 1; k >= 0; --k)
            if (NodeClass::Classify(NodeClass::DriverOfPort(aggregate->GetInputPort(k))) != NodeClass::CONSTANT)
                pending.emplace_back(aggregate->GetInputPort(k), false);
        return;
    }
    // The variable parts can be 0 or 1, which gives two codes: the pattern "0A1B" gives "0011" and
    // then "0110". AddStateOf drops a code that does not have one character per register bit.
    const std::string pattern = AggregatePattern(aggregate, nullptr);
    AddStateOf(PatternCode(pattern, '0', '1'), true);
    AddStateOf(PatternCode(pattern, '1', '0'), true);
}

void Vyk_FsmStateCollector::VisitConditionPort(Vyk_Port* port, Mode mode, std::vector<Item>& pending) {
    Vyk_Node* driver = NodeClass::DriverOfPort(port);
    const Vyk_Edge* state = m_candidate.StateSignal();
    int statePort = 0;
    Op::Const* constant = nullptr;
    // A state comparison ends the walk: its value is fixed within a state, so neither it nor its
    // operands become inputs.
    if (Vyk_FsmStateCondition::IsStateComparison(driver, state, statePort, constant)) {
        AddInternalIfShared(port, port->GetEdge());
        if (mode == STATES) AddStateOf(NodeClass::ConstText(constant), false);
        return;
    }
    const auto* op = dynamic_cast<const Op::Base*>(driver);
    switch (NodeClass::Classify(driver)) {
    case NodeClass::INDEX:
        // An index holds no state code. For inputs, a bit of the state is left out because it is
        // known in each state, while an index on another signal goes on to AddInput below.
        if (mode == STATES) return;
        if (Vyk_FsmStateCondition::IsStateBit(driver, state)) {
            AddInternalIfShared(port, port->GetEdge());
            return;
        }
        break;
    case NodeClass::NOT: pending.emplace_back(op->GetInputPort(0), false); return;
    case NodeClass::AND:
        // Pushed first to last, so the last input is visited first. The transition builder
        // evaluates conjunctions in the same order.
        for (int i = 0; i < op->GetNbInputPorts(); ++i) pending.emplace_back(op->GetInputPort(i), false);
        return;
    default: break;
    }
    // The transition builder looks inputs up by this same PinName, so both places must name a
    // signal alike.
    if (mode == INPUTS && port->GetEdge()) m_fsm->AddInput(m_candidate.PinName(port->GetEdge()));
}

// A constant compared with the state is a state only when it is a whole
// code of the register's width.
void Vyk_FsmStateCollector::AddStateOf(const std::string& text, bool traced) {
    if (text.empty() || text.find('X') != std::string::npos) return;
    if (static_cast<int>(text.size()) != m_candidate.Width()) return;
    m_fsm->AddState(text);
    // Constants from the next-state tree are traced; those from comparisons are added silently.
    if (traced && m_candidate.messages) FsmExtractorMessage(__LINE__).Status("   - Adding state %s .\n", text.c_str());
}

void Vyk_FsmStateCollector::AddInternalIfShared(Vyk_Port* port, const Vyk_Edge* signal) {
    // A signal with a single reader node is not recorded.
    if (NodeClass::CountReaderNodes(signal) > 1) m_candidate.internalPorts.insert(port);
}

std::string Vyk_FsmStateCollector::AggregatePattern(const Op::Aggregate* aggregate, Vyk_Edge** variable) {
    std::string pattern;
    // For the inputs "01", x and not x the pattern is "01AB" and the variable is x. When the
    // inputs are all constants the variable is not written, so a caller that tests it must set it
    // to null first.
    for (int k = 0; k < aggregate->GetNbInputPorts(); ++k) {
        Vyk_Edge* input = aggregate->GetInputPort(k)->GetEdge();
        if (const Op::Const* constant = Vyk_SoleDriver<Op::Const>(input)) {
            pattern += NodeClass::ConstText(constant);
            continue;
        }
        int inversions = 0;
        Vyk_Edge* root = input && input->GetNbSrcPorts() == 1 ? NodeClass::ThroughInverters(input, inversions) : input;
        pattern += inversions % 2 ? "B" : "A";
        if (variable) *variable = root;
    }
    return pattern;
}

std::string Vyk_FsmStateCollector::PatternCode(const std::string& pattern, char a, char b) {
    std::string code = pattern;
    for (char& c : code) {
        if (c == 'A') c = a;
        else if (c == 'B') c = b;
    }
    return code;
}
