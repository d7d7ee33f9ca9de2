/*
 * Matches registers in a netlist, one pattern node per register. Verif judges each candidate: the
 * basic pattern runs the inherited check, then asks for a register description and, if requested,
 * a single reader. The fully synchronous pattern builds on that verdict, refuses asynchronous
 * pins, then records or compares the controls through variables it reaches only by pointer, so the
 * order in which registers are verified decides which one sets the reference. The list builds
 * chains of basic patterns, each hung on the data input of the one before.
 */
#include "macro/vykffpattern.h"

#include "macro/vykmacroff.h"
#include "netlist/vykedge.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "port/vykstring.h"

namespace {

// The register macro's data input: each element of a chain is reached
// through the data input of the one before it.
const char* const kRegisterDataInput = "D";

// A control the register lacks (null pin), a pin without a port on the node and a port without a
// signal give the same null, so callers need no checks of their own.
Vyk_Edge* SignalOnPin(const Vyk_Node* node, const Vyk_MacroPort* pin) {
    const Vyk_Port* port = pin ? node->GetPortByName(pin->GetName()) : nullptr;
    return port ? port->GetEdge() : nullptr;
}

}  // namespace

// ---- Vyk_BasicFFPattern ----------------------------------------------------

const char* const Vyk_BasicFFPattern::NOT_A_REGISTER_TEXT = "Macro is not a register";
const char* const Vyk_BasicFFPattern::SHARED_OUTPUT_TEXT = "Register output has more than one reader";

Vyk_BasicFFPattern::Vyk_BasicFFPattern(bool optional, const std::string& name, bool singleReader)
    : Vyk_ModularInst(optional, name), m_singleReader(singleReader) {}

Vyk_BasicFFPattern::~Vyk_BasicFFPattern() {
    // The pointer is cleared before the delete because the list's destructor looks at element 0,
    // which is this node: finding itself no longer recorded there, it leaves the node alone. The
    // list frees none of its elements.
    Vyk_FFPatternList* list = m_headedList;
    m_headedList = nullptr;
    delete list;
}

// The cast turns a null or any other kind of macro description into null, so one null test covers
// both.
Vyk_Macroff* Vyk_BasicFFPattern::RegisterOf(const Vyk_Node* node) { return dynamic_cast<Vyk_Macroff*>(MacroOf(node)); }

Vyk_PatternErrorCode Vyk_BasicFFPattern::Verif(Vyk_Node* node) {
    Vyk_PatternErrorCode verdict = ApplyCheck(node);
    if (!verdict) return verdict;
    const Vyk_Macroff* reg = RegisterOf(node);
    if (!reg) return Vyk_PatternErrorCode(false, NOT_A_REGISTER_TEXT);
    if (m_singleReader) {
        const Vyk_Port* q = node->GetOutPortByName(reg->GetNameDout());
        // An output that nobody reads is refused as well as a shared one: the count must be
        // exactly 1, and a missing port or signal fails before it is asked for.
        if (!q || !q->GetEdge() || q->GetEdge()->GetNbDstPorts() != 1)
            return Vyk_PatternErrorCode(false, SHARED_OUTPUT_TEXT);
    }
    return Vyk_PatternErrorCode(true, "");
}

// ---- Vyk_FullSyncFFPattern -------------------------------------------------

const char* const Vyk_FullSyncFFPattern::ASYNC_TEXT = "Register has asynchronous controls";
const char* const Vyk_FullSyncFFPattern::DIFFERENT_CTRL_TEXT = "Register controls differ from the first register";

Vyk_FullSyncFFPattern::Vyk_FullSyncFFPattern(bool optional, Vyk_Edge** clk, Vyk_Polarity* clkCode, Vyk_Edge** ce,
                                             Vyk_Polarity* ceCode, Vyk_Edge** sclr, Vyk_Polarity* sclrCode,
                                             Vyk_Edge** sset, Vyk_Polarity* ssetCode, Vyk_Edge** sconst,
                                             Vyk_Polarity* sconstCode, const std::string& name, bool singleReader)
    : Vyk_BasicFFPattern(optional, name, singleReader),
      m_slots{{{clk, clkCode}, {ce, ceCode}, {sclr, sclrCode}, {sset, ssetCode}, {sconst, sconstCode}}} {}

Vyk_FullSyncFFPattern::~Vyk_FullSyncFFPattern() = default;

Vyk_FullSyncFFPattern::Controls Vyk_FullSyncFFPattern::ControlsOf(const Vyk_Node* node, const Vyk_Macroff& reg) {
    // The order must be that of m_slots in the constructor, since Record and Agrees pair the two
    // arrays by index alone.
    const Vyk_MacroBitPortWithPol* pins[5] = {reg.GetPortClk(), reg.GetPortClkEn(), reg.GetPortSClr(),
                                              reg.GetPortSSet(), reg.GetPortSConst()};
    Controls controls;
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i] = Control{SignalOnPin(node, pins[i]), pins[i] ? pins[i]->GetPol() : Vyk_MacroBas::POL_NONE};
    return controls;
}

bool Vyk_FullSyncFFPattern::SlotsEmpty() const {
    for (const Slot& slot : m_slots) {
        if (slot.signal && *slot.signal) return false;
        if (slot.code && *slot.code != Vyk_MacroBas::POL_NONE) return false;
    }
    return true;
}

bool Vyk_FullSyncFFPattern::NothingRecorded() const { return m_recorded ? !*m_recorded : SlotsEmpty(); }

void Vyk_FullSyncFFPattern::Record(const Controls& controls) {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // Signal and code are tested apart, so a slot may keep one without the other.
        if (m_slots[i].signal) *m_slots[i].signal = controls[i].signal;
        if (m_slots[i].code) *m_slots[i].code = controls[i].code;
    }
    if (m_recorded) *m_recorded = true;
}

// Signals are compared by pointer, so only the very same edge agrees. A register on the recorded
// enable signal but with POL_LOW against a recorded POL_HIGH is refused through its code.
bool Vyk_FullSyncFFPattern::Agrees(const Controls& controls) const {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].signal && *m_slots[i].signal != controls[i].signal) return false;
        if (m_slots[i].code && *m_slots[i].code != controls[i].code) return false;
    }
    return true;
}

Vyk_PatternErrorCode Vyk_FullSyncFFPattern::Verif(Vyk_Node* node) {
    Vyk_PatternErrorCode verdict = Vyk_BasicFFPattern::Verif(node);
    if (!verdict) return verdict;
    // The basic check has already refused nodes without a register description, so the dereference
    // relies on that call coming first.
    const Vyk_Macroff& reg = *RegisterOf(node);
    if (reg.GetPortAClr() || reg.GetPortASet() || reg.GetPortAConst()) return Vyk_PatternErrorCode(false, ASYNC_TEXT);
    const Controls controls = ControlsOf(node, reg);
    // The root overwrites whatever an earlier candidate left in the slots. Without that, a new
    // match would be compared with the controls of a previous one.
    if (IsMatchRoot() || NothingRecorded()) {
        Record(controls);
        return Vyk_PatternErrorCode(true, "");
    }
    if (!Agrees(controls)) return Vyk_PatternErrorCode(false, DIFFERENT_CTRL_TEXT);
    return Vyk_PatternErrorCode(true, "");
}

// ---- Vyk_FFPatternList -----------------------------------------------------

Vyk_FFPatternList::Vyk_FFPatternList(bool optional, const std::string& name, bool singleReader)
    : m_optional(optional), m_name(name), m_singleReader(singleReader) {}

Vyk_FFPatternList::~Vyk_FFPatternList() {
    // Deleted by its owner rather than by its head: the head must not
    // delete it a second time.
    if (!m_elements.empty() && m_elements.front()->m_headedList == this) m_elements.front()->m_headedList = nullptr;
}

void Vyk_FFPatternList::AddFFs(int minCount, int maxCount, bool singleReader) {
    for (int i = 0; i < maxCount; ++i) {
        // The minimum counts within this call, not over the chain: AddFFs(1, 3, false) on an
        // empty, required list named "ff" makes ff0 required and ff1 and ff2 optional. The number
        // in the name is the chain position, so a second call goes on with ff3.
        const bool optional = m_optional || i >= minCount;
        const std::string name = Port::FormatText("%s%d", m_name.c_str(), GetNbFFs());
        auto* element = new Vyk_BasicFFPattern(optional, name, m_singleReader || singleReader);
        // The new element is pushed only afterwards, so back() is still its predecessor here.
        if (!m_elements.empty()) m_elements.back()->AddChild(Vyk_PatternBus(kRegisterDataInput, false), element);
        m_elements.push_back(element);
    }
    if (!m_elements.empty()) m_elements.front()->m_headedList = this;
}

Vyk_BasicFFPattern* Vyk_FFPatternList::operator[](int i) const {
    return i >= 0 && i < GetNbFFs() ? m_elements[static_cast<size_t>(i)] : nullptr;
}
