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

const Vyk_Property* StringProperty(const Vyk_Edge* signal, const Vyk_PropertyDecl& declared) {
    const Vyk_Property* property = declared.In(signal);
    return property && property->GetValueType() == Vyk_Property::STRING ? property : nullptr;
}

std::vector<std::string> Tokens(const std::string& value) {
    std::vector<std::string> tokens;
    for (const Text& token : Text(value).Split(' ', false)) tokens.push_back(token.str());
    return tokens;
}

std::string Binary(int value, int width) { return Vyk_BitVector(value, width).GetStr(); }

}  // namespace

const Vyk_Property* Vyk_FsmAttributeReader::Property(const Vyk_PropertyDecl& declared) const {
    return declared.In(m_candidate.StateSignal());
}

bool Vyk_FsmAttributeReader::HasStringValue(const Vyk_PropertyDecl& declared, const char* value) const {
    const Vyk_Property* property = StringProperty(m_candidate.StateSignal(), declared);
    return property && StrEqualNoCase(property->GetValue(), value);
}

void Vyk_FsmAttributeReader::ReadFsmAttributes() {
    m_fsm->SetOptLevel(1);
    const Vyk_Property* level = Property(Vyk_Prop::OPT_LEVEL);
    if (level && level->GetValueType() == Vyk_Property::INT32 && level->GetPropertyInt32() == 2) m_fsm->SetOptLevel(2);
    ReadFsmFFType();
    ReadFsmStyle();
    m_fsm->SetCodingMethod(0);
    if (const Vyk_Property* encoding = StringProperty(m_candidate.StateSignal(), Vyk_Prop::FSM_ENCODING))
        m_fsm->SetCodingMethodName(encoding->GetValue());
    ReadPipeRegAndReset();
    CollectStateCodes();
    ReadSafeImplementation();
}

void Vyk_FsmAttributeReader::ReadFsmFFType() {
    m_fsm->SetFFType(HasStringValue(Vyk_Prop::FSM_FFTYPE, "T") ? "T" : "D");
}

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
    Vyk_MacropiperegWithSet pipe(*reg->GetPipeReg());
    const int w = m_candidate.Width();
    std::string reset;
    if (reg->GetPortAClr() || (reg->GetPortSClr() && !m_candidate.IsControlInput(reg->GetNameSClear()))) {
        reset.assign(static_cast<size_t>(w), '0');
        pipe.SetPolCst(pipe.GetPolRst());
        pipe.SetPolRst(Vyk_MacroBas::POL_NONE);
        pipe.SetPolSet(Vyk_MacroBas::POL_NONE);
    } else if (reg->GetPortASet() || (reg->GetPortSSet() && !m_candidate.IsControlInput(reg->GetNameSSet()))) {
        reset.assign(static_cast<size_t>(w), '1');
        pipe.SetPolCst(pipe.GetPolSet());
        pipe.SetPolSet(Vyk_MacroBas::POL_NONE);
    } else if (reg->GetPortAConst() || (reg->GetPortSConst() && !m_candidate.IsControlInput(reg->GetNameSConst()))) {
        reset = reg->GetValSConst() ? reg->GetValSConst() : "";
    } else {
        pipe.SetPolCst(Vyk_MacroBas::POL_NONE);
    }
    if (reg->GetPortClkEn() && m_candidate.IsControlInput(reg->GetNameClkEn())) pipe.SetPolCe(Vyk_MacroBas::POL_NONE);
    if (m_fsm->GetStateId(reset) != -1) m_fsm->SetResetStateId(m_fsm->GetStateId(reset));
    if (const char* init = reg->GetInit()) {
        int powerUp = m_fsm->GetStateId(init);
        if (powerUp == -1) powerUp = m_fsm->GetStateId(TranslateStateName(m_candidate.StateSignal(), init));
        if (powerUp != -1) m_fsm->SetPowerUpStateId(powerUp);
    }
    m_fsm->SetPipeReg(pipe);
}

// Without encoding_states every state is named by its code. With it, each
// listed literal names the state of its code (enum_encoding's token, or
// its position in binary when the two lists differ in length).
void Vyk_FsmAttributeReader::CollectStateCodes() {
    const Vyk_Property* names = StringProperty(m_candidate.StateSignal(), Vyk_Prop::ENCODING_STATES);
    if (!names) {
        std::vector<std::string> keys;
        for (const auto& state : m_fsm->GetStates().GetRecords()) keys.push_back(state->GetKey());
        for (const std::string& key : keys) {
            m_fsm->AddStateName(key, key);
            m_fsm->AddCode(key, key);
        }
        return;
    }
    const std::vector<std::string> literals = Tokens(names->GetValue());
    const Vyk_Property* encoding = StringProperty(m_candidate.StateSignal(), Vyk_Prop::ENUM_ENCODING);
    std::vector<std::string> codes = encoding ? Tokens(encoding->GetValue()) : std::vector<std::string>();
    if (codes.size() != literals.size()) {
        // The code length of a machine with no state yet is the register's
        // width.
        const int length = m_fsm->GetCodeLength() > 0 ? m_fsm->GetCodeLength() : m_candidate.Width();
        codes.clear();
        for (size_t i = 0; i < literals.size(); ++i) codes.push_back(Binary(static_cast<int>(i), length));
    }
    for (size_t i = 0; i < literals.size(); ++i) {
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
    const Vyk_Property* names = StringProperty(state, Vyk_Prop::ENCODING_STATES);
    if (!names) return "";
    const std::vector<std::string> literals = Tokens(names->GetValue());
    for (size_t i = 0; i < literals.size(); ++i) {
        if (!StrEqualNoCase(literals[i], literal)) continue;
        if (const Vyk_Property* encoding = StringProperty(state, Vyk_Prop::ENUM_ENCODING)) {
            const std::vector<std::string> codes = Tokens(encoding->GetValue());
            return i < codes.size() ? codes[i] : "";
        }
        return Binary(static_cast<int>(i), static_cast<int>(state->GetHdlType().GetCardinalityStatic()));
    }
    return "";
}

void Vyk_FsmAttributeReader::ReadSafeImplementation() {
    const Vyk_Property* safe = StringProperty(m_candidate.StateSignal(), Vyk_Prop::SAFE_IMPLEMENTATION);
    if (!safe || !StrIsYesOrTrue(safe->GetValue())) return;
    const Vyk_Property* recovery = StringProperty(m_candidate.StateSignal(), Vyk_Prop::SAFE_RECOVERY_STATE);
    if (recovery && !recovery->GetValue().empty()) {
        const int id = m_fsm->GetStateId(recovery->GetValue());
        if (id != -1) {
            m_fsm->SetSafeImplementation(true);
            m_fsm->SetRecoveryStateId(id);
            return;
        }
        FsmExtractorMessage(__LINE__).Warning(
            "The value of attribute <%s> (%s) does not match fsm state <%s> size (%d).\n",
            Vyk_Prop::SAFE_RECOVERY_STATE.Name(), recovery->GetValue().c_str(), m_fsm->GetFsmName().c_str(),
            m_candidate.Width());
    }
    const int fallback = m_fsm->GetPowerUpStateId() != -1 ? m_fsm->GetPowerUpStateId() : m_fsm->GetResetStateId();
    if (fallback == -1) return;
    m_fsm->SetSafeImplementation(true);
    m_fsm->SetRecoveryStateId(fallback);
}
