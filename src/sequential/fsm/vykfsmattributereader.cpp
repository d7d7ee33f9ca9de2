/*
 * Transfers the constraints found on a candidate's state signal, and the controls of its register,
 * into the state machine macro. ReadFsmAttributes drives the work: it writes a default for most
 * settings, then overrides it when a property is present. States are the shared data: the reset
 * and power-up codes are looked up among them, the encoding lists may add to them, and the safe
 * implementation step picks a recovery state last. A state id of -1 means that no state matches.
 */
#include "sequential/fsm/vykfsmattributereader.h"

#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "port/vykstring.h"
#include "sequential/fsm/vykfsmtrace.h"
#include "util/vykbitvector.h"
#include "util/vykutil.h"

namespace {

typedef Port::StringBase<char> Text;

// Token order matters: literals and codes are paired by index.
std::vector<std::string> Tokens(const std::string& value) {
    std::vector<std::string> tokens;
    for (const Text& token : Text(value).Split(' ', false)) tokens.push_back(token.str());
    return tokens;
}

std::string Binary(int value, int width) { return Vyk_BitVector(value, width).GetStr(); }

}  // namespace

// False when the signal lacks the property; otherwise the whole text is compared without regard to
// case.
bool Vyk_FsmAttributeReader::HasStringValue(const Vyk_PropertyDecl& declared, const char* value) const {
    std::string text;
    return declared.TextValue(m_candidate.StateSignal(), &text) && StrEqualNoCase(text, value);
}

// The order matters. ReadPipeRegAndReset looks codes up among the states the macro already holds,
// before CollectStateCodes may add more. ReadSafeImplementation comes last because it needs the
// reset and power-up ids as well as the complete set of states.
void Vyk_FsmAttributeReader::ReadFsmAttributes() {
    m_fsm->SetOptLevel(1);
    int level = 0;
    // Only 2 raises the level; any other number, or no property, keeps 1.
    if (Vyk_Prop::OPT_LEVEL.NumberValue(m_candidate.StateSignal(), &level) && level == 2) m_fsm->SetOptLevel(2);
    ReadFsmFFType();
    ReadFsmStyle();
    // Set first so that method 0 remains when the signal has no encoding property.
    m_fsm->SetCodingMethod(0);
    std::string encoding;
    if (Vyk_Prop::FSM_ENCODING.TextValue(m_candidate.StateSignal(), &encoding)) m_fsm->SetCodingMethodName(encoding);
    ReadPipeRegAndReset();
    CollectStateCodes();
    ReadSafeImplementation();
}

// Anything other than "T" or "t", including a missing property, gives "D".
void Vyk_FsmAttributeReader::ReadFsmFFType() {
    m_fsm->SetFFType(HasStringValue(Vyk_Prop::FSM_FFTYPE, "T") ? "T" : "D");
}

// A missing or unknown value keeps STYLE_AUTO. The tests are independent, as one text can equal at
// most one of the three names.
void Vyk_FsmAttributeReader::ReadFsmStyle() {
    m_fsm->SetStyle(Vyk_MacroFsm::STYLE_AUTO);
    if (HasStringValue(Vyk_Prop::FSM_STYLE, "lut")) m_fsm->SetStyle(Vyk_MacroFsm::STYLE_LUT);
    if (HasStringValue(Vyk_Prop::FSM_STYLE, "bram")) m_fsm->SetStyle(Vyk_MacroFsm::STYLE_BRAM);
    if (HasStringValue(Vyk_Prop::FSM_STYLE, "bram_l")) m_fsm->SetStyle(Vyk_MacroFsm::STYLE_BRAM_L);
}

// The pipe register's constant pin becomes the machine's reset: it takes
// the polarity of the control that stays a register control (clear before
// set before constant), and a clock enable turned into an input leaves it.
void Vyk_FsmAttributeReader::ReadPipeRegAndReset() {
    Vyk_Macroff* reg = m_candidate.reg;
    // Changes go to a local pipe register and reach the macro only through SetPipeReg at the end.
    // GetPipeReg must not be null here.
    Vyk_MacropiperegWithSet pipe(*reg->GetPipeReg());
    const int w = m_candidate.Width();
    std::string reset;
    // An asynchronous clear always counts, while a synchronous one counts only if it was not
    // turned into a machine input. At width 3 the reset code is then 000.
    if (reg->GetPortAClr() || (reg->GetPortSClr() && !m_candidate.IsControlInput(reg->GetNameSClear()))) {
        reset.assign(static_cast<size_t>(w), '0');
        // Copy the clear polarity before erasing it; the other order would leave the constant pin
        // with POL_NONE.
        pipe.SetPolCst(pipe.GetPolRst());
        pipe.SetPolRst(Vyk_MacroBas::POL_NONE);
        pipe.SetPolSet(Vyk_MacroBas::POL_NONE);
    } else if (reg->GetPortASet() || (reg->GetPortSSet() && !m_candidate.IsControlInput(reg->GetNameSSet()))) {
        // A set loads ones, so at width 3 the reset code is 111.
        reset.assign(static_cast<size_t>(w), '1');
        pipe.SetPolCst(pipe.GetPolSet());
        pipe.SetPolSet(Vyk_MacroBas::POL_NONE);
    } else if (reg->GetPortAConst() || (reg->GetPortSConst() && !m_candidate.IsControlInput(reg->GetNameSConst()))) {
        // The constant pin keeps the polarity it already has. A null value becomes an empty
        // string, since a std::string cannot be assigned from null.
        reset = reg->GetValSConst() ? reg->GetValSConst() : "";
    } else {
        pipe.SetPolCst(Vyk_MacroBas::POL_NONE);
    }
    if (reg->GetPortClkEn() && m_candidate.IsControlInput(reg->GetNameClkEn())) pipe.SetPolCe(Vyk_MacroBas::POL_NONE);
    // A code that matches no state leaves the macro's reset state untouched.
    if (m_fsm->GetStateId(reset) != -1) m_fsm->SetResetStateId(m_fsm->GetStateId(reset));
    if (const char* init = reg->GetInit()) {
        int powerUp = m_fsm->GetStateId(init);
        // The initial value is tried as a state code first, then as an enumeration literal
        // translated to its code.
        if (powerUp == -1) powerUp = m_fsm->GetStateId(TranslateStateName(m_candidate.StateSignal(), init));
        if (powerUp != -1) m_fsm->SetPowerUpStateId(powerUp);
    }
    m_fsm->SetPipeReg(pipe);
}

// Without encoding_states every state is named by its code. With it, each
// listed literal names the state of its code (enum_encoding's token, or
// its position in binary when the two lists differ in length).
void Vyk_FsmAttributeReader::CollectStateCodes() {
    std::string names;
    if (!Vyk_Prop::ENCODING_STATES.TextValue(m_candidate.StateSignal(), &names)) {
        std::vector<std::string> keys;
        // The keys are copied first so that the loop below does not walk the state records while
        // the macro is being changed.
        for (const auto& state : m_fsm->GetStates().GetRecords()) keys.push_back(state->GetKey());
        for (const std::string& key : keys) {
            m_fsm->AddStateName(key, key);
            m_fsm->AddCode(key, key);
        }
        return;
    }
    const std::vector<std::string> literals = Tokens(names);
    std::string encoding;
    std::vector<std::string> codes = Vyk_Prop::ENUM_ENCODING.TextValue(m_candidate.StateSignal(), &encoding)
                                         ? Tokens(encoding)
                                         : std::vector<std::string>();
    // Differing lengths discard the whole code list, not just the unmatched part. Three literals
    // with two codes are numbered by position as 0, 1 and 2, each written in the machine's code
    // length.
    if (codes.size() != literals.size()) {
        // The code length of a machine with no state yet is the register's
        // width.
        const int length = m_fsm->GetCodeLength() > 0 ? m_fsm->GetCodeLength() : m_candidate.Width();
        codes.clear();
        for (size_t i = 0; i < literals.size(); ++i) codes.push_back(Binary(static_cast<int>(i), length));
    }
    for (size_t i = 0; i < literals.size(); ++i) {
        // A listed code that no state has yet gets a state of its own, so the name and code added
        // below have one to refer to; an existing state is reused.
        if (!m_fsm->GetStates().FindFromCode(codes[i])) {
            m_fsm->AddState(codes[i]);
            if (m_candidate.messages)
                FsmExtractorMessage(__LINE__).Status("   - Adding state %s .\n", codes[i].c_str());
        }
        m_fsm->AddStateName(literals[i], codes[i]);
        m_fsm->AddCode(codes[i], codes[i]);
    }
}

std::string Vyk_FsmAttributeReader::TranslateStateName(const Vyk_Edge* state, const std::string& literal) {
    std::string names;
    if (!Vyk_Prop::ENCODING_STATES.TextValue(state, &names)) return "";
    const std::vector<std::string> literals = Tokens(names);
    for (size_t i = 0; i < literals.size(); ++i) {
        // Case is ignored, and the first matching literal decides the position.
        if (!StrEqualNoCase(literals[i], literal)) continue;
        std::string encoding;
        if (Vyk_Prop::ENUM_ENCODING.TextValue(state, &encoding)) {
            const std::vector<std::string> codes = Tokens(encoding);
            // A present enum_encoding settles the answer: with two codes, the literal at index 2
            // gives an empty string rather than its position.
            return i < codes.size() ? codes[i] : "";
        }
        // There is no machine to ask in this static method, so the width comes from the signal's
        // type.
        return Binary(static_cast<int>(i), static_cast<int>(state->GetHdlType().GetCardinalityStatic()));
    }
    return "";
}

void Vyk_FsmAttributeReader::ReadSafeImplementation() {
    std::string safe;
    // Without a yes or true value the macro's safe settings are not touched.
    if (!Vyk_Prop::SAFE_IMPLEMENTATION.TextValue(m_candidate.StateSignal(), &safe) || !StrIsYesOrTrue(safe)) return;
    std::string recovery;
    if (Vyk_Prop::SAFE_RECOVERY_STATE.TextValue(m_candidate.StateSignal(), &recovery) && !recovery.empty()) {
        // A recovery value that matches a state wins over the power-up and reset states.
        const int id = m_fsm->GetStateId(recovery);
        if (id != -1) {
            m_fsm->SetSafeImplementation(true);
            m_fsm->SetRecoveryStateId(id);
            return;
        }
        // The warning does not end the method: the fallback below still applies.
        FsmExtractorMessage(__LINE__).Warning(
            "The value of attribute <%s> (%s) does not match fsm state <%s> size (%d).\n",
            Vyk_Prop::SAFE_RECOVERY_STATE.Name(), recovery.c_str(), m_fsm->GetFsmName().c_str(), m_candidate.Width());
    }
    // The power-up state is preferred, then the reset state. With power-up -1 and reset 2,
    // recovery goes to state 2; with both -1, safe implementation is not enabled.
    const int fallback = m_fsm->GetPowerUpStateId() != -1 ? m_fsm->GetPowerUpStateId() : m_fsm->GetResetStateId();
    if (fallback == -1) return;
    m_fsm->SetSafeImplementation(true);
    m_fsm->SetRecoveryStateId(fallback);
}
