/*
 * Computes what registers, latches and memories show and load when controls, clocks or addresses
 * may be unknown. Evaluate leaves its result in m_last, which Commit makes the state, so Evaluate
 * has to come first; the const Pass gives the gates a view without touching either. Sample
 * compares a clock with the one it stored last, builds m_pending from the values before the edge,
 * and leaves the state alone until ApplySample. Where it is uncertain whether something acts, both
 * outcomes are merged.
 */
#include "equivalence/vykevalstate.h"

#include "equivalence/vykevalbits.h"
#include "macro/vykmacrobas.h"

namespace VykEval {
namespace B = VykEvalBits;

// Returns 1 for a certain edge, 2 for a possible one and 0 for none. For POL_HIGH, '0' to '1'
// gives 1, 'X' to '1' gives 2 and '1' to 'X' gives 0. An 'X' that stays 'X' gives 2 at every call.
int EdgeOf(char before, char now, Vyk_Polarity polarity) {
    const bool canRise = before != '1' && now != '0';
    const bool rises = before == '0' && now == '1';
    const bool canFall = before != '0' && now != '1';
    const bool falls = before == '1' && now == '0';
    const bool wantRise = polarity == Vyk_MacroBas::POL_HIGH || polarity == Vyk_MacroBas::POL_BOTH;
    const bool wantFall = polarity == Vyk_MacroBas::POL_LOW || polarity == Vyk_MacroBas::POL_BOTH;
    // Certain edges also satisfy the possible test, so they must be tested first.
    if ((wantRise && rises) || (wantFall && falls)) return 1;
    if ((wantRise && canRise) || (wantFall && canFall)) return 2;
    return 0;
}

namespace {
// A one-bit control serves every index; a missing control or a bit past its end reads 'X', which
// makes the callers merge.
char ControlBit(const std::string& control, size_t i) {
    if (control.empty()) return 'X';
    return control.size() == 1 ? control[0] : i < control.size() ? control[i] : 'X';
}
}  // namespace

std::string ForceSetReset(const std::string& value, const std::string& reset, const std::string& set) {
    std::string out(value);
    for (size_t i = 0; i < out.size(); ++i) {
        const char s = ControlBit(set, i);
        if (s == '1') out[i] = '1';
        else if (s != '0') out[i] = B::Merge(out[i], '1');
        // Reset works on the bit that set has already changed, which is why it wins: value '0'
        // with both controls '1' becomes '1', then '0'.
        const char r = ControlBit(reset, i);
        if (r == '1') out[i] = '0';
        else if (r != '0') out[i] = B::Merge(out[i], '0');
    }
    return out;
}

std::string ApplyControl(const std::string& value, char active, const std::string& forced) {
    if (active == '1') return forced;
    if (active == '0') return value;
    return B::Merge(value, forced);
}

std::string PassedWhereReleased(const std::string& state, const std::string& passed, const std::string& reset,
                                const std::string& set) {
    std::string out(state);
    for (size_t i = 0; i < out.size() && i < passed.size(); ++i) {
        const char r = ControlBit(reset, i), s = ControlBit(set, i);
        // The bit keeps its state here; the forced value comes from ForceSetReset in Evaluate.
        if (r == '1' || s == '1') continue;
        out[i] = r == '0' && s == '0' ? passed[i] : B::Merge(state[i], passed[i]);
    }
    return out;
}

// Neither data nor clock is read here: data reaches m_state only through Sample and ApplySample.
void DffrsCell::Evaluate(const PinValues& in, std::vector<std::string>& out) {
    m_last = ForceSetReset(m_state, in.Get(1), in.Get(2));
    out[0] = m_last;
}

// The stored clock is replaced even without an edge, so each call compares with the call before.
// From the initial 'X', a first '0' gives no edge but a first '1' gives a possible one.
bool DffrsCell::Sample(const PinValues& before, const PinValues& now) {
    const char clock = now.Bit(3);
    const int edge = EdgeOf(m_clock, clock, Vyk_MacroBas::POL_HIGH);
    m_clock = clock;
    if (edge == 0) return false;
    // The edge loads what the register showed it would load just before:
    // an asynchronous control still on then holds it, even when the same
    // edge turns that control off (a reset synchronizer's second stage).
    const std::string d = ForceSetReset(B::Stored(before.Loaded(B::Fit(before.Get(0), m_state.size(), 'X'), 0)),
                                        before.Get(1), before.Get(2));
    m_pending = edge == 1 ? d : B::Merge(m_state, d);
    return true;
}

std::string LatchrsCell::Passed(const PinValues& in) const {
    const std::string d = B::Stored(in.Loaded(B::Fit(in.Get(0), m_state.size(), 'X'), 0));
    return ApplyControl(m_state, in.Bit(3), d);
}

void LatchrsCell::Evaluate(const PinValues& in, std::vector<std::string>& out) {
    m_last = ForceSetReset(Passed(in), in.Get(1), in.Get(2));
    out[0] = m_last;
}

void LatchrsCell::Pass(const PinValues& in, std::vector<std::string>& out) const {
    out[0] = PassedWhereReleased(m_state, Passed(in), in.Get(1), in.Get(2));
}

// The first pin is the present size of inputs, so adding a second write before appending the first
// one's pins would give both the same pins.
void MemoryCell::AddWrite(bool clocked) {
    m_writes.push_back(Write{inputs.size(), clocked, 'X'});
    if (!clocked) settlesWithGates = true;
}

std::vector<size_t> MemoryCell::PassPins() const {
    std::vector<size_t> pins;
    for (const Write& w : m_writes)
        if (!w.clocked)
            for (size_t k = 0; k < 3; ++k) pins.push_back(w.firstPin + k);
    return pins;
}

std::vector<size_t> MemoryCell::ClockPins() const {
    std::vector<size_t> pins;
    for (const Write& w : m_writes)
        if (w.clocked) pins.push_back(w.firstPin + 3);
    return pins;
}

std::vector<size_t> MemoryCell::GatePins() const {
    std::vector<size_t> pins;
    for (const Write& w : m_writes)
        if (!w.clocked) pins.push_back(w.firstPin + 1);
    return pins;
}

namespace {
// Whether an address with unknown bits may stand for the value.
bool MaySpell(const std::string& address, size_t value) {
    // The last character is bit 0. "1X" may spell 2 or 3; 1 fails at bit 1, and 6 fails below
    // because it needs a third bit.
    const size_t n = address.size();
    for (size_t k = 0; k < n; ++k) {
        const char bit = k < 64 && ((value >> k) & 1u) ? '1' : '0';
        const char shown = address[n - 1 - k];
        if (B::IsKnown(shown) && shown != bit) return false;
    }
    // Testing n first avoids a shift by 64 or more, which is undefined.
    return n >= 64 || (value >> n) == 0;
}
}  // namespace

void MemoryCell::ApplyWrite(std::string& memory, const std::string& address, char enable, const std::string& data,
                            bool certain) {
    const size_t dw = data.size();
    // The width test also guards the division below.
    if (enable == '0' || dw == 0) return;
    const size_t words = memory.size() / dw;
    const bool sure = certain && enable == '1';
    if (!B::AllKnown(address)) {
        // Every word the address may spell may be the one written.
        for (size_t a = 0; a < words; ++a)
            if (MaySpell(address, a)) memory.replace(a * dw, dw, B::Merge(memory.substr(a * dw, dw), B::Stored(data)));
        return;
    }
    const uint64_t a = B::ToUnsignedSaturated(address);
    // A known address past the last word changes nothing.
    if (a >= words) return;
    // Word a starts at character a * dw: address "10" with 8-bit data replaces characters 16 to
    // 23.
    const size_t at = static_cast<size_t>(a) * dw;
    const std::string word = B::Stored(data);
    memory.replace(at, dw, sure ? word : B::Merge(memory.substr(at, dw), word));
}

// Starts from m_state at each call, so repeated passes do not pile up. Writes apply in the order
// they were added: the later of two certain writes to a word wins.
std::string MemoryCell::Written(const PinValues& in) const {
    std::string contents = m_state;
    for (const Write& w : m_writes)
        if (!w.clocked)
            ApplyWrite(contents, in.Get(w.firstPin), in.Bit(w.firstPin + 1),
                       in.Loaded(in.Get(w.firstPin + 2), w.firstPin), true);
    return contents;
}

void MemoryCell::Evaluate(const PinValues& in, std::vector<std::string>& out) {
    m_last = Written(in);
    out[0] = m_last;
}

void MemoryCell::Pass(const PinValues& in, std::vector<std::string>& out) const { out[0] = Written(in); }

bool MemoryCell::Sample(const PinValues& before, const PinValues& now) {
    bool any = false;
    // Starting from the state lets all ports that fire in this call add to one result, and keeps
    // words no port writes.
    m_pending = m_state;
    for (Write& w : m_writes) {
        if (!w.clocked) continue;
        const char clock = now.Bit(w.firstPin + 3);
        const int edge = EdgeOf(w.clock, clock, Vyk_MacroBas::POL_HIGH);
        w.clock = clock;
        if (edge == 0) continue;
        any = true;
        // A possible edge passes certain as false, so even an enable of '1' only merges the word.
        ApplyWrite(m_pending, before.Get(w.firstPin), before.Bit(w.firstPin + 1),
                   before.Loaded(before.Get(w.firstPin + 2), w.firstPin), edge == 1);
    }
    return any;
}

}  // namespace VykEval
