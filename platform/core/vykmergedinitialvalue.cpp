/*
 * Works out the initial value that one signal should carry once several signals are merged into
 * it. Add folds in the start of each signal, its default value and INIT property, keeping signals
 * that count apart from those that only offer a fallback. GiveTo then writes the outcome onto the
 * surviving signal, so it belongs after the last Add. Two counting signals that disagree mark a
 * conflict, which stays set and makes GiveTo leave the survivor untouched.
 */
#include "core/vykmergedinitialvalue.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"

#include <string>

namespace {

using namespace Vyk_HdlOperator;

// The cast gives null for a null node or one that is no operator, so both answer false.
bool IsStorage(const Vyk_Node* node) {
    const auto* op = dynamic_cast<const Base*>(node);
    if (!op) return false;
    switch (op->GetOperatorKind()) {
    case KIND_DFFRS:
    case KIND_LATCHRS:
    case KIND_MEMORYWRITE:
    case KIND_CLOCKEDMEMORYWRITE: return true;
    default: return false;
    }
}

bool IsKnown(char bit) { return bit == '0' || bit == '1'; }

// The text brought to the width: cut on the left, or widened on the left
// with bits nobody knows (never with '0': that would invent a value).
std::string Fitted(const std::string& text, size_t width) {
    // The rightmost characters stay in place: "0101" at width 2 gives "01", and "01" at width 4
    // gives "XX01".
    if (text.size() >= width) return text.substr(text.size() - width);
    return std::string(width - text.size(), 'X') + text;
}

}  // namespace

// One storage driver is enough, whatever else drives the signal; a signal with no driver at all
// qualifies too.
bool Vyk_MergedInitialValue::StartsFrom(const Vyk_Edge* signal) {
    if (!signal) return false;
    if (signal->GetNbSrcPorts() == 0) return true;
    for (const Vyk_Port* port : signal->GetSrcPorts()) {
        if (IsStorage(port->GetNode())) return true;
    }
    return false;
}

bool Vyk_MergedInitialValue::HasInitialValue(const Vyk_Edge* signal) { return signal && !StartOf(signal).IsEmpty(); }

// Value and property are copied, so a Start outlives changes to the signal it came from. The
// signal must not be null.
Vyk_MergedInitialValue::Start Vyk_MergedInitialValue::StartOf(const Vyk_Edge* signal) {
    Start start;
    const auto* info = dynamic_cast<const Vyk_HdlInfo*>(signal->PeekObj(Vyk_HdlInfo::OBJ_ID));
    if (info && info->HasDefaultValue()) start.value = std::make_shared<const Vyk_HdlConst>(info->GetDefaultValue());
    if (const Vyk_Property* init = Vyk_Prop::INIT.WholeProperty(signal))
        start.init = std::make_shared<const Vyk_Property>(*init);
    return start;
}

void Vyk_MergedInitialValue::Add(const Vyk_Edge* signal, bool counts) {
    if (!signal) return;
    const Start start = StartOf(signal);
    if (!counts) {
        // The first non-empty fallback wins; later ones are neither compared nor able to conflict.
        if (m_fallback.IsEmpty()) m_fallback = start;
        return;
    }
    // The first counting signal is taken whole, even when empty: a later one with an INIT then
    // conflicts with it.
    if (!m_counted) {
        m_counted = true;
        m_combined = start;
        return;
    }
    Combine(start);
}

// An INIT is read before the default value, by the register and latch
// macros among others: two signals that count must carry the same one, or
// neither.
void Vyk_MergedInitialValue::Combine(const Start& start) {
    if (!IsSame(Start{nullptr, start.init}, Start{nullptr, m_combined.init})) {
        m_conflict = true;
        return;
    }
    if (!start.value) return;
    if (!m_combined.value) {
        m_combined.value = start.value;
        return;
    }
    if (!CombineValue(*start.value)) m_conflict = true;
}

// Bit by bit: a bit one value knows and the other does not takes the known
// one; two known bits must agree.
bool Vyk_MergedInitialValue::CombineValue(const Vyk_HdlConst& value) {
    const std::string& other = value.GetText();
    std::string text = m_combined.value->GetText();
    if (other.size() != text.size()) return other == text;
    // "0X1" combined with "X11" gives "011"; with "1X1" it fails on the first bit. The work is on
    // a local copy, so a failure leaves m_combined unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsKnown(other[i])) continue;
        if (IsKnown(text[i]) && text[i] != other[i]) return false;
        text[i] = other[i];
    }
    if (text != m_combined.value->GetText())
        m_combined.value = std::make_shared<const Vyk_HdlConst>(text, m_combined.value->GetType());
    return true;
}

void Vyk_MergedInitialValue::GiveTo(Vyk_Edge* survivor) const {
    if (!survivor || m_conflict) return;
    const Start own = StartOf(survivor);
    // An empty combined start counts as well: it clears whatever the survivor carried.
    if (m_counted) {
        if (!IsSame(own, m_combined)) Assign(survivor, m_combined);
        return;
    }
    if (own.IsEmpty() && !m_fallback.IsEmpty()) Assign(survivor, m_fallback);
}

bool Vyk_MergedInitialValue::IsSame(const Start& a, const Start& b) {
    const bool sameValue = a.value ? b.value && a.value->GetText() == b.value->GetText() : !b.value;
    const bool sameInit = a.init ? b.init && a.init->GetPropertyString() == b.init->GetPropertyString() : !b.init;
    return sameValue && sameInit;
}

void Vyk_MergedInitialValue::Assign(Vyk_Edge* survivor, const Start& start) {
    survivor->RemoveProperty(Vyk_Prop::INIT);
    if (start.init) survivor->AddProperty(*start.init);
    Vyk_HdlInfo* info = survivor->GetHdlInfo();
    if (!start.value) {
        if (info) info->ClearDefaultValue();
        return;
    }
    if (!info) {
        survivor->AttachObj(new Vyk_HdlInfo(start.value->GetType()), Vyk_HdlInfo::OBJ_ID, true);
        info = survivor->GetHdlInfo();
        if (!info) return;
    }
    // An existing type on the survivor takes precedence over the value's own, hence the fitting. A
    // width of zero or less leaves the text as it is.
    const Vyk_HdlType type = info->GetType();
    const long width = type.GetCardinalityStatic();
    const std::string& text = start.value->GetText();
    if (width > 0 && static_cast<size_t>(width) != text.size())
        info->SetDefaultValue(Vyk_HdlConst(Fitted(text, static_cast<size_t>(width)), type));
    else info->SetDefaultValue(Vyk_HdlConst(text, type));
}
