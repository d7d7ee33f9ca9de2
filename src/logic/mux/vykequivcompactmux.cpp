#include "logic/mux/vykequivcompactmux.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykport.h"

#include <map>

namespace Op = Vyk_HdlOperator;

Vyk_EquivCompactMux::~Vyk_EquivCompactMux() = default;

bool Vyk_EquivCompactMux::IsDontCare(const Vyk_Edge_Ptr& signal) {
    if (!signal) return false;
    for (const Vyk_Port* port : signal->GetSrcPorts()) {
        const auto* constant = port ? dynamic_cast<const Op::Const*>(port->GetNode()) : nullptr;
        if (!constant) continue;
        const Vyk_HdlConst value = constant->GetConst();
        if (value.HasVectorValue()) {
            const long width = value.GetType().GetCardinalityStatic();
            if (width > 0 && value.GetVectorValue() == std::string(static_cast<size_t>(width), 'X')) return true;
        } else if (value.GetType().GetType() == Vyk_HdlType::BIT && value.GetBitValue() == 'X') {
            return true;
        }
    }
    return false;
}

bool Vyk_EquivCompactMux::SameSelectors(const Op::MuxCompact* a, const Op::MuxCompact* b) {
    if (a->GetNbSelectors() != b->GetNbSelectors()) return false;
    for (int i = 0; i < a->GetNbSelectors(); ++i)
        if (a->GetSelector(i) != b->GetSelector(i)) return false;
    return true;
}

// Input counts must match: a position the reference does not have is not
// known to agree. Where the reference is 'X' the latch may hold (or load
// 'X'), so only a reader of the latch output (or 'X') is known to agree.
bool Vyk_EquivCompactMux::Agrees(const Op::MuxCompact* reference, const Op::MuxCompact* candidate,
                                 const Vyk_Edge_Ptr& latchOutput) {
    if (reference->GetNbInputs() != candidate->GetNbInputs()) return false;
    for (int j = 0; j < candidate->GetNbInputs(); ++j) {
        const Vyk_Edge_Ptr own = reference->GetMuxInput(j);
        const Vyk_Edge_Ptr theirs = candidate->GetMuxInput(j);
        if (IsDontCare(own)) {
            if (theirs != latchOutput && !IsDontCare(theirs)) return false;
        } else if (own != theirs) {
            return false;
        }
    }
    return true;
}

namespace {
// Bounds the cone read for one control level: controls built from a few
// gates over the selectors are judged, anything larger is refused.
constexpr int kMaxControlDepth = 8;
constexpr int kControlBudget = 64;
// A data index is spelt by the selectors as a machine word.
constexpr int kMaxSpeltSelectors = 30;

char Invert(char level) { return level == '?' ? '?' : (level == '1' ? '0' : '1'); }

// The level of a bitwise gate from the levels of its inputs; 'dominant' is
// the level that decides alone (AndN '0', OrN '1'); XorN has none.
template <typename LevelOfInput>
char GateLevel(const Op::Base* gate, char dominant, bool parity, LevelOfInput levelOf) {
    const int n = gate->GetNbInputs();
    if (n < 1) return '?';
    bool unknown = false;
    char odd = '0';
    for (int i = 0; i < n; ++i) {
        const char level = levelOf(gate->GetInputEdge(i).get());
        if (level == '?') {
            unknown = true;
            if (parity) return '?';
            continue;
        }
        if (!parity && level == dominant) return dominant;
        if (parity && level == '1') odd = Invert(odd);
    }
    if (unknown) return '?';
    return parity ? odd : Invert(dominant);
}
}  // namespace

char Vyk_EquivCompactMux::LevelOf(const Vyk_Edge* signal, const SelectorBits& bits, int depth, int& budget) {
    if (!signal || depth > kMaxControlDepth || --budget < 0) return '?';
    const auto selector = bits.find(signal);
    if (selector != bits.end()) return selector->second;
    Vyk_HdlConst value;
    if (Op::Base::ConstValueOf(signal, value)) {
        const std::string& text = value.GetText();
        return text.size() == 1 && (text[0] == '0' || text[0] == '1') ? text[0] : '?';
    }
    const Op::Base* driver = Vyk_SoleDriver<Op::Base>(signal);
    const auto levelOf = [&](const Vyk_Edge* input) { return LevelOf(input, bits, depth + 1, budget); };
    if (const auto* inverter = dynamic_cast<const Op::Not*>(driver)) return Invert(levelOf(inverter->GetInput().get()));
    if (dynamic_cast<const Op::AndN*>(driver)) return GateLevel(driver, '0', false, levelOf);
    if (dynamic_cast<const Op::OrN*>(driver)) return GateLevel(driver, '1', false, levelOf);
    if (dynamic_cast<const Op::XorN*>(driver)) return GateLevel(driver, '0', true, levelOf);
    return '?';
}

// A repeated selector keeps its first bit: an index spelling it twice with
// two bits is never chosen, and judging it anyway only refuses more.
void Vyk_EquivCompactMux::SpellIndex(const Op::MuxCompact* data, int index, SelectorBits& bits) {
    bits.clear();
    const int count = data->GetNbSelectors();
    for (int i = 0; i < count; ++i) {
        const char bit = ((index >> (count - 1 - i)) & 1) ? '1' : '0';
        bits.emplace(data->GetSelector(i).get(), bit);
    }
}

// Set and reset may be one bit for all bits or one bit per data bit: a
// wide one is judged only as a constant.
bool Vyk_EquivCompactMux::Inactive(const Vyk_Edge_Ptr& control, const SelectorBits& bits) {
    if (!control) return true;
    Vyk_HdlConst value;
    if (Op::Base::ConstValueOf(control.get(), value))
        return !value.GetText().empty() && value.GetText().find_first_not_of('0') == std::string::npos;
    int budget = kControlBudget;
    return LevelOf(control.get(), bits, 0, budget) == '0';
}

bool Vyk_EquivCompactMux::FollowsDataWhereKnown(const Op::Latchrs* latch, const Op::MuxCompact* data) {
    const int selectors = data->GetNbSelectors();
    if (selectors < 0 || selectors > kMaxSpeltSelectors) return false;
    const Vyk_Edge_Ptr enable = latch->GetEnable();
    const Vyk_Edge_Ptr reset = latch->GetReset();
    const Vyk_Edge_Ptr set = latch->GetSet();
    SelectorBits bits;
    for (int j = 0; j < data->GetNbInputs(); ++j) {
        if (IsDontCare(data->GetMuxInput(j))) continue;
        SpellIndex(data, j, bits);
        int budget = kControlBudget;
        if (LevelOf(enable.get(), bits, 0, budget) != '1') return false;
        if (!Inactive(reset, bits) || !Inactive(set, bits)) return false;
    }
    return true;
}

// D itself is never a candidate: when it reads the latch output, it agrees
// with itself, and joining its output (the latch's data) with the latch
// output would close the latch on itself. Every candidate is compared with
// D, so the order of the candidates does not change which are redirected.
Vyk_Visitor::Status Vyk_EquivCompactMux::ShareEquivalentMux(Op::Latchrs* latch, Vyk_RTLVisitor*) {
    if (!latch || !latch->GetOutput()) return Vyk_Visitor::FAILURE;
    const auto* data = Vyk_SoleDriver<const Op::MuxCompact>(latch->GetData().get());
    if (!data) return Vyk_Visitor::FAILURE;
    bool anyDontCare = false;
    for (int j = 0; j < data->GetNbInputs() && !anyDontCare; ++j) anyDontCare = IsDontCare(data->GetMuxInput(j));
    if (!anyDontCare) return Vyk_Visitor::FAILURE;

    std::map<uint64_t, Op::MuxCompact*> candidates;
    for (const Vyk_Port* reader : latch->GetOutput()->GetDstPorts()) {
        auto* mux = reader ? dynamic_cast<Op::MuxCompact*>(reader->GetNode()) : nullptr;
        if (mux && mux != data && SameSelectors(data, mux)) candidates.emplace(mux->GetId(), mux);
    }
    if (candidates.empty() || !FollowsDataWhereKnown(latch, data)) return Vyk_Visitor::FAILURE;
    bool shared = false;
    for (const auto& entry : candidates) {
        Op::MuxCompact* candidate = entry.second;
        const Vyk_Edge_Ptr out = candidate->GetOutput();
        const Vyk_Edge_Ptr latchOut = latch->GetOutput();
        if (!out || !Agrees(data, candidate, latchOut)) continue;
        // The latch's value, not a bus it drives with others.
        if (Vyk_Edge_Utility::HasDriverBeyond(latchOut, latch)) continue;
        out->DisconnectFromPort(candidate->GetOutputPort());
        if (!Vyk_Edge_Utility::JoinCopy(latchOut, out, true, candidate)) {
            out->ConnectToPort(candidate->GetOutputPort());
            continue;
        }
        shared = true;
    }
    return shared ? Vyk_Visitor::SUCCESS : Vyk_Visitor::FAILURE;
}
