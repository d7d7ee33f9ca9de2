/*
 * Turns an encoder that tests one bus against constants and ranges into one with an equality
 * selector per value, when that is estimated to cost clearly less. SimplifyEncoder drives the
 * steps: selectors are read into records, the records are checked against the bus width and
 * expanded, and the encoder is rebuilt from them. The steps share the bus, its width and the
 * record list as members, so they must run in that order. A step that cannot go on returns early,
 * and the old encoder then keeps driving its output.
 */
#include "simplif/vykencoderrange.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "simplif/vykencoder.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

using Vyk_HdlOperator::Base;

const char* const kSource = "simplif/vykencoderrange";
const char* const kRevision = "$Revision: 1.1 $";

// Ranges wider than this are not expanded into single values.
const int64_t kMaxRangeSpan = 2048;

bool DebugOn() { return Vyk_Param::ENCODER_RANGE.IsOn(); }

const Vyk_StatusWriter Status(kSource, __LINE__, kRevision);

// An edge without signal information counts as generated. In RewriteEncoder it can therefore give
// way to a named signal, but it cannot replace one.
Vyk_HdlInfo::SignalKind KindWord(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlInfo* info = edge.GetHdlInfo();
    return info ? info->GetKind() : Vyk_HdlInfo::KIND_GENERATED;
}

// An operand of a comparison with its negation flag: a Not in front of the
// comparison is looked through.
const Vyk_HdlOperator::Sup* ComparisonOf(const Vyk_Edge_Ptr& edge, bool& negated) {
    negated = false;
    // One Not is looked through, no more: behind a second Not the result is null and the caller
    // refuses the selector.
    if (const auto* inverter = Vyk_SoleDriver<const Vyk_HdlOperator::Not>(edge)) {
        negated = true;
        return Vyk_SoleDriver<const Vyk_HdlOperator::Sup>(inverter->GetInput());
    }
    return Vyk_SoleDriver<const Vyk_HdlOperator::Sup>(edge);
}

std::string KindText(const Vyk_EncodeRangeConfig& config) {
    switch (config.kind) {
    case Vyk_EncodeRangeConfig::EQUALITY: return " == " + std::to_string(config.low);
    case Vyk_EncodeRangeConfig::RANGE:
        return " " + std::to_string(config.low) + " <= <= " + std::to_string(config.high);
    case Vyk_EncodeRangeConfig::COMPACT:
        return " Compact(" + std::to_string(config.low) + "," + std::to_string(config.high) + ")";
    default: return " Default";
    }
}

}  // namespace

Vyk_RuleResult Vyk_EncodeRange::SimplifyEncoder(Vyk_HdlOperator::Encoder* op, Vyk_RTLVisitor* visitor) {
    // Cleared on entry so that one object can serve several encoders. A bus left from an earlier
    // call would make MatchBusAndConstant refuse comparisons with a different bus.
    m_bus.Reset();
    m_width = 0;
    m_configs.clear();
    m_rewritten = false;
    if (!op || !op->GetOutput()) return Vyk_RuleResult::NOT_APPLIED;
    // An encoder with a single input passes the collection with its default record alone and no
    // bus, so the bus is tested before Optimize asks for its type.
    if (!CollectInputValues(op) || !m_bus || !Optimize(op)) return Vyk_RuleResult::NOT_APPLIED;
    if (!m_rewritten) return Vyk_RuleResult::NOT_APPLIED;
    if (visitor) visitor->SetChanged();
    return Vyk_RuleResult::APPLIED;
}

// Reads the selectors except the last into records and gives up at the first that is neither an
// equality nor a range, since a partial list could not replace the encoder. On failure m_bus and
// m_configs may be partly filled.
bool Vyk_EncodeRange::CollectInputValues(Vyk_HdlOperator::Encoder* op) {
    const int n = op->GetNbSelectors();
    if (n < 1 || n != op->GetNbInputs()) return false;
    for (int i = 0; i + 1 < n; ++i) {
        const Vyk_Edge_Ptr selector = op->GetSelector(i);
        const size_t before = m_configs.size();
        bool accepted = false;
        if (const auto* equal = Vyk_SoleDriver<const Vyk_HdlOperator::Equal>(selector))
            accepted = AddEqualityConfig(selector, equal, m_configs);
        else if (const auto* inverter = Vyk_SoleDriver<const Vyk_HdlOperator::Not>(selector))
            accepted = AddRangeConfig(selector, inverter, m_configs);
        // Exactly one record must have been added, or back() would not be the record of this
        // selector and would receive the wrong input.
        if (!accepted || m_configs.size() != before + 1) return false;
        m_configs.back().input = op->GetInput(i);
    }
    // In a priority encoder the order decides which input wins when tests overlap, so it is kept.
    // Otherwise the records go by ascending low value.
    if (!op->IsPriorityEncoder())
        std::stable_sort(m_configs.begin(), m_configs.end(),
                         [](const Vyk_EncodeRangeConfig& a, const Vyk_EncodeRangeConfig& b) { return a.low < b.low; });
    // Added after the sort so that the default stays last: SearchConfiguration leaves the last
    // record out of the cost. Its selector is kept without being examined.
    Vyk_EncodeRangeConfig last;
    last.kind = Vyk_EncodeRangeConfig::DEFAULT;
    last.selector = op->GetSelector(n - 1);
    last.input = op->GetInput(n - 1);
    m_configs.push_back(last);
    return true;
}

bool Vyk_EncodeRange::MatchBusAndConstant(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b,
                                          Vyk_EncodeRangeConfig::Kind kind, Vyk_EncodeRangeConfig& config) {
    const auto* constA = Vyk_SoleDriver<const Vyk_HdlOperator::Const>(a);
    const auto* constB = Vyk_SoleDriver<const Vyk_HdlOperator::Const>(b);
    // Refuses two constants as well as none: one side must be the constant and the other the bus,
    // in either order.
    if ((constA != nullptr) == (constB != nullptr)) return false;
    const Vyk_HdlOperator::Const* constant = constA ? constA : constB;
    const Vyk_Edge_Ptr compared = constA ? b : a;
    if (!compared) return false;
    // The first comparison fixes the bus for the whole encoder, and later ones must read the very
    // same edge.
    if (!m_bus) m_bus = compared;
    if (compared != m_bus) return false;
    // The whole value, however wide the constant: a value cut to fewer bits
    // would select other bus values.
    int64_t value = 0;
    if (!Vyk_EncoderValueTable::ReadValue(constant->GetConst(), value)) return false;
    config.kind = kind;
    config.low = value;
    config.high = 0;
    return true;
}

bool Vyk_EncodeRange::AddEqualityConfig(const Vyk_Edge_Ptr& selector, const Vyk_HdlOperator::Equal* equal,
                                        Configs& configs) {
    if (equal->IsSigned()) return false;
    Vyk_EncodeRangeConfig config;
    if (!MatchBusAndConstant(equal->GetLeft(), equal->GetRight(), Vyk_EncodeRangeConfig::EQUALITY, config))
        return false;
    config.selector = selector;
    configs.push_back(config);
    return true;
}

// The selector is 1 when neither comparison literal is: each literal, a
// strict comparison of the bus with a constant or its negation, bounds the
// bus from one side once it is 0.
bool Vyk_EncodeRange::AddRangeConfig(const Vyk_Edge_Ptr& selector, const Vyk_HdlOperator::Not* inverter,
                                     Configs& configs) {
    // Example for 3 <= bus <= 10: in not((3 > bus) or (bus > 10)) the first literal gives low 3
    // and the second high 10. The same range written with negated literals, not(bus > 2) and
    // not(11 > bus), gives 2 + 1 = 3 and 11 - 1 = 10.
    const auto* either = Vyk_SoleDriver<const Vyk_HdlOperator::OrN>(inverter->GetInput());
    if (!either || either->GetNbInputs() != 2) return false;
    bool hasLow = false;
    bool hasHigh = false;
    int64_t low = 0;
    int64_t high = 0;
    for (int k = 0; k < 2; ++k) {
        bool negated = false;
        const Vyk_HdlOperator::Sup* sup = ComparisonOf(either->GetInput(k), negated);
        // A signed comparison orders negative values below zero: its bounds
        // are not a range of the bus read as an unsigned number.
        if (!sup || sup->IsSigned()) return false;
        Vyk_EncodeRangeConfig bound;
        if (!MatchBusAndConstant(sup->GetLeft(), sup->GetRight(), Vyk_EncodeRangeConfig::RANGE, bound)) return false;
        // Must follow MatchBusAndConstant, because the first comparison of the encoder is what
        // sets m_bus.
        const bool busOnLeft = sup->GetLeft() == m_bus;
        // bus > c is 0: bus <= c.  c > bus is 0: bus >= c.
        // not (bus > c) is 0: bus >= c + 1.  not (c > bus) is 0: bus <= c - 1.
        const bool upper = busOnLeft != negated;
        const int64_t value = bound.low + (negated ? (busOnLeft ? 1 : -1) : 0);
        if (upper) {
            // Two upper bounds, or two lower ones below, leave the other side open and do not form
            // a range.
            if (hasHigh) return false;
            hasHigh = true;
            high = value;
        } else {
            if (hasLow) return false;
            hasLow = true;
            low = value;
        }
    }
    if (!hasLow || !hasHigh) return false;
    Vyk_EncodeRangeConfig config;
    config.kind = Vyk_EncodeRangeConfig::RANGE;
    config.selector = selector;
    config.low = low;
    config.high = high;
    configs.push_back(config);
    return true;
}

// A 4-bit bus gives (1 << 4) - 1 = 15. From 63 bits on the shift would leave the positive range of
// int64_t, so the limit is given directly.
int64_t Vyk_EncodeRange::LargestBusValue() const { return m_width >= 63 ? INT64_MAX : (int64_t(1) << m_width) - 1; }

bool Vyk_EncodeRange::Optimize(Vyk_HdlOperator::Encoder* op) {
    if (DebugOn()) PrintConfiguration(op, m_configs);
    const Vyk_HdlInfo* info = m_bus.GetHdlInfo();
    if (!info) return false;
    const Vyk_HdlType& type = info->GetType();
    // Needs an array type with more than one element; a scalar or a one-element bus is left alone.
    if (type.GetType() != Vyk_HdlType::ARRAY || type.GetArrayNbElemStatic() == 1) return false;
    // Set before the checks below, because LargestBusValue and ComputeCost both read it.
    m_width = type.GetCardinalityStatic();
    if (m_width < 1) return false;
    // A value the bus cannot hold would alias a real one once cut to the
    // bus width in a new comparator.
    for (const Vyk_EncodeRangeConfig& config : m_configs)
        if (config.kind == Vyk_EncodeRangeConfig::EQUALITY && config.low > LargestBusValue()) return false;
    // On success the list passed in, m_configs itself, has been replaced by the expanded one,
    // which is what RewriteEncoder then receives.
    if (!SearchConfiguration(m_configs)) return false;
    RewriteEncoder(op, m_configs);
    return m_rewritten;
}

// Adds the estimated cost of one record to the running total, so the caller feeds each result into
// the next call. With 6-input LUTs and an 8-bit bus, an equality adds 2 * 8 / 6 + 1 = 3 in integer
// division and a range adds 8 + 2 = 10. A bus that fits one LUT adds 2 for either.
float Vyk_EncodeRange::ComputeCost(float cost, const Vyk_EncodeRangeConfig& config) const {
    const long lut = std::max(1, Vyk_Env::GetNbInputPerLut());
    const long w = m_width;
    switch (config.kind) {
    case Vyk_EncodeRangeConfig::EQUALITY: return cost + static_cast<float>(w <= lut ? 2 : 2 * w / lut + 1);
    case Vyk_EncodeRangeConfig::RANGE: return cost + static_cast<float>(w <= lut ? 2 : w + 2);
    case Vyk_EncodeRangeConfig::COMPACT: {
        const long highest = (1L << IntSupLog2(static_cast<long>(config.high))) - 1;
        const long lowest = config.low == 0 ? 0 : (1L << IntInfLog2(static_cast<long>(config.low))) - 1;
        const long gap = highest == config.high ? 0 : (1L << IntInfLog2(highest - static_cast<long>(config.high))) - 1;
        return cost + static_cast<float>(highest - lowest - gap);
    }
    default: return cost;
    }
}

// Prices the current records, builds a candidate list with each range written out value by value,
// and swaps it in only if it is clearly cheaper. When it returns false the caller's list is
// unchanged.
bool Vyk_EncodeRange::SearchConfiguration(Configs& configs) {
    if (configs.empty()) return false;
    float current = 0.0f;
    // The last record is the default, which has no comparison to pay for.
    for (size_t k = 0; k + 1 < configs.size(); ++k) current = ComputeCost(current, configs[k]);
    const bool debug = DebugOn();
    if (debug) {
        char text[64];
        snprintf(text, sizeof text, "Configutation cost is : %f\n", static_cast<double>(current));
        Status(text);
    }

    Configs candidate;
    Vyk_EncoderValueMap values;
    bool rangeSeen = false;
    const int64_t largest = LargestBusValue();
    for (const Vyk_EncodeRangeConfig& config : configs) {
        if (config.kind == Vyk_EncodeRangeConfig::RANGE) {
            // Bounds the size of the candidate list. The span is taken before the cut to the bus
            // width, so 0 to 5000 is refused even on a 4-bit bus.
            if (config.high - config.low > kMaxRangeSpan) return false;
            rangeSeen = true;
            // Values above what the bus holds never match.
            const int64_t high = std::min(config.high, largest);
            // A range whose low lies above its high, or above what the bus holds, adds no record,
            // as its selector could not be 1. Overlapping values stay in selector order, so in a
            // priority encoder the earlier input still wins.
            for (int64_t v = config.low; v <= high; ++v) {
                values.emplace(v, std::make_pair(m_bus, config.input));
                Vyk_EncodeRangeConfig single;
                // The record carries no selector: RewriteEncoder makes a new comparator from low
                // for each equality record, including those that were equalities from the start.
                single.kind = Vyk_EncodeRangeConfig::EQUALITY;
                single.input = config.input;
                single.low = single.high = v;
                candidate.push_back(single);
            }
        } else if (config.kind == Vyk_EncodeRangeConfig::EQUALITY) {
            candidate.push_back(config);
            values.emplace(config.low, std::make_pair(m_bus, config.input));
        }
    }
    // Without a range the candidate would repeat the records already there.
    if (!rangeSeen) return false;
    if (configs.back().kind == Vyk_EncodeRangeConfig::DEFAULT) candidate.push_back(configs.back());

    std::vector<int64_t> keys;
    keys.reserve(values.size());
    for (const auto& entry : values) keys.push_back(entry.first);
    Vyk_EncoderValueTable table(keys, m_width);
    table.Normalize();
    const float expanded = table.EstimateMuxCost(values);
    // Asks for a gain of more than a tenth: against a current cost of 20, an estimate of 17 is
    // taken and one of 19 is not.
    if (!(expanded < 0.9f * current)) return false;
    configs.swap(candidate);
    if (debug) {
        Status("Possible optimization leads to \n");
        PrintConfiguration(nullptr, configs);
    }
    return true;
}

void Vyk_EncodeRange::RewriteEncoder(Vyk_HdlOperator::Encoder* op, const Configs& configs) {
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!output || !m_bus) return;
    // The constants take the bus's own type, so both sides of each new comparator have the same
    // width. Optimize and the cut in SearchConfiguration have kept the values within it.
    const Vyk_HdlType busType = Base::TypeOf(m_bus);
    std::vector<Vyk_Edge_Ptr> selectors;
    std::vector<Vyk_Edge_Ptr> inputs;
    for (const Vyk_EncodeRangeConfig& config : configs) {
        if (config.kind == Vyk_EncodeRangeConfig::EQUALITY) {
            const Vyk_Edge_Ptr constant = Vyk_HdlOperator::Const::Create(Vyk_HdlConst::FromInteger(config.low, busType),
                                                                         m_bus.GetSourceInfo(), op->GetBlock());
            selectors.push_back(Vyk_HdlOperator::Equal::Create(m_bus, constant, output.GetSourceInfo(), false));
            inputs.push_back(config.input);
        } else if (config.kind == Vyk_EncodeRangeConfig::DEFAULT) {
            selectors.push_back(config.selector);
            inputs.push_back(config.input);
        }
    }
    // The old encoder is still fully connected here, so giving up needs nothing undone.
    for (const Vyk_Edge_Ptr& selector : selectors)
        if (!selector) return;
    const Vyk_Edge_Ptr rebuilt =
        Vyk_HdlOperator::Encoder::Create(selectors, inputs, op->IsPriorityEncoder(), output.GetSourceInfo(), false);
    if (!rebuilt) return;
    Vyk_Port* port = op->GetOutputPort();
    // The old encoder must let go of the output before the rebuilt edge is joined to it, or the
    // signal would have two drivers.
    output->DisconnectFromPort(port);
    // The rebuilt signal is kept only when it is named and the old output is not, so that a name
    // is not lost to a generated one.
    const bool rebuiltSurvives =
        KindWord(output) == Vyk_HdlInfo::KIND_GENERATED && KindWord(rebuilt) == Vyk_HdlInfo::KIND_NAMED;
    const bool joined = Vyk_Edge_Utility::JoinCopy(rebuilt, output, rebuiltSurvives, op);
    // Puts the old driver back. m_rewritten stays false, which makes SimplifyEncoder report
    // NOT_APPLIED.
    if (!joined) {
        output->ConnectToPort(port);
        return;
    }
    m_rewritten = true;
}

void Vyk_EncodeRange::PrintConfiguration(const Vyk_HdlOperator::Encoder* op, const Configs& configs) const {
    // SearchConfiguration passes null here to list the expanded records without the heading.
    if (op) Status("Configuration of encoder <" + op->GetHierName() + ">\n");
    for (size_t k = 0; k < configs.size(); ++k) {
        // One message per record: every message ends its line.
        Status("    Input " + std::to_string(k) + " : " + KindText(configs[k]) + "    ==> " +
               (configs[k].input ? configs[k].input->GetName() : std::string()) + "\n");
    }
}
