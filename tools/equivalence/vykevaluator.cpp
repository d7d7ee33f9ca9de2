#include "equivalence/vykevaluator.h"

#include "equivalence/vykevalbits.h"
#include "equivalence/vykevalimpl.h"
#include "equivalence/vykevaloperators.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <set>

namespace {
namespace B = VykEvalBits;
using Impl = Vyk_NetlistEvaluator::Impl;

using Pace = VykEval::RepeatWatch::Pace;

// A net that changes more often than this within one phase (the gates
// settling, or the storage elements acting once) is taken to oscillate, and
// the bits that keep changing are unknown for the rest of the phase: a
// phase of gates without a loop changes a net once per cell that drives
// it, whatever the length of the chain of turns before it.
const int kMaxChangesPerNet = 64;
// The rounds of edges and the turns of a step taken before the state's
// digest is watched for a ring (the pads' rounds are counted alike, in
// vykevalpads.cpp): most settles take fewer, and pay nothing for the
// watch.
const size_t kRoundsUnwatched = 4;
const size_t kTurnsUnwatched = 16;
// The passes past which what still moves is unknown, per element that can
// move and beyond: a chain takes one pass per element, and a ring that
// settles after counting through its states (a counter clocked by a ring
// that stops it at its last count) is followed this far.
const size_t kPassesPerElement = 2;
const size_t kPassesBeyondElements = 4096;

size_t PassBound(size_t elements) { return kPassesPerElement * elements + kPassesBeyondElements; }

// How far past the port found last a port is looked for before the index.
const size_t kPortsLookedAhead = 8;

// What a cell's pins read with every net a loop's seed still decides read
// as unknown: what the cell would show without the seed.
class SeedBlindPinValues : public VykEval::PinValues {
public:
    SeedBlindPinValues(const Impl& impl, int cell)
        : m_impl(impl), m_index(cell), m_pins(impl.cells[static_cast<size_t>(cell)]->inputs.size()), m_texts(m_pins) {}
    const std::string& Get(size_t pin) const override {
        if (pin >= m_pins) return VykEval::ComposedTexts::None();
        return m_texts.For(pin) = m_impl.SeedBlindText(m_index, pin);
    }

private:
    const Impl& m_impl;
    int m_index;
    size_t m_pins;
    VykEval::ComposedTexts m_texts;
};

// Every pin unknown: what a cell loads at an edge of a ring of edges that
// never settles.
class UnknownPinValues : public VykEval::PinValues {
public:
    explicit UnknownPinValues(const VykEval::Cell& cell) : m_cell(cell), m_texts(cell.inputs.size()) {}
    const std::string& Get(size_t pin) const override {
        if (pin >= m_cell.inputs.size()) return VykEval::ComposedTexts::None();
        return m_texts.For(pin) = B::Unknown(m_cell.inputs[pin].width);
    }

private:
    const VykEval::Cell& m_cell;
    VykEval::ComposedTexts m_texts;
};

// What a cell on the way to a loop reads while the loop's cells merge:
// every input that changed since the last phase as the merge of both values.
class MergedPinValues : public VykEval::PinValues {
public:
    MergedPinValues(const Impl& impl, int cell)
        : m_impl(impl), m_index(cell), m_pins(impl.cells[static_cast<size_t>(cell)]->inputs.size()), m_texts(m_pins) {}
    const std::string& Get(size_t pin) const override {
        if (pin >= m_pins) return VykEval::ComposedTexts::None();
        return m_texts.For(pin) = m_impl.MergedPinText(m_index, pin);
    }
    std::string AnyValue(size_t width, uint64_t choice) const override {
        return m_impl.FreeValue(m_index, choice, width, false);
    }

private:
    const Impl& m_impl;
    int m_index;
    size_t m_pins;
    VykEval::ComposedTexts m_texts;
};

class NetPinValues : public VykEval::PinValues {
public:
    // step: the step the values belong to, whose draws a 'Z' read as a
    // value takes.
    NetPinValues(const Impl& impl, int cell, const std::vector<std::string>& values, uint64_t step)
        : m_impl(impl),
          m_index(cell),
          m_cell(*impl.cells[static_cast<size_t>(cell)]),
          m_values(values),
          m_step(step),
          m_texts(m_cell.inputs.size()) {}
    const std::string& Get(size_t pin) const override {
        if (pin >= m_cell.inputs.size()) return VykEval::ComposedTexts::None();
        const VykEval::Pin& read = m_cell.inputs[pin];
        if (const std::string* direct = m_impl.DirectPinText(read, m_values)) return *direct;
        return m_texts.For(pin) = m_impl.PinText(read, m_values, m_index, m_step);
    }
    std::string AnyValue(size_t width, uint64_t choice) const override {
        return m_impl.FreeValue(m_index, choice, width, false);
    }
    std::string PastEnd(size_t width, uint64_t choice) const override {
        return m_impl.FreeValue(m_index, choice, width, true);
    }

private:
    const Impl& m_impl;
    int m_index;
    const VykEval::Cell& m_cell;
    const std::vector<std::string>& m_values;
    uint64_t m_step;
    VykEval::ComposedTexts m_texts;
};

uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// In a resolved run a 'Z' carries the value it reads as where a value is
// needed, drawn once for the net where it arose and the step: 'L' reads
// 0, 'H' reads 1. A buffer, a slice or a selected data input moves it on
// as it is, so every copy of it reads as the same value.
bool IsFloating(char bit) { return bit == 'Z' || bit == 'L' || bit == 'H'; }

char FloatingRead(char bit) { return bit == 'L' ? '0' : bit == 'H' ? '1' : bit; }

// Texts of one bit are most of what a settle moves: compared and copied
// without a call.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && (a.size() == 1 ? a[0] == b[0] : a == b);
}

void CopyText(const std::string& from, std::string& to) {
    if (from.size() == 1 && to.size() == 1) to[0] = from[0];
    else to = from;
}

bool HasUnknown(const std::string& text) {
    for (char bit : text)
        if (bit != '0' && bit != '1' && !IsFloating(bit)) return true;
    return false;
}

}  // namespace

std::string Impl::Drawn(DrawKind kind, uint64_t id, size_t width) const { return Drawn(kind, id, width, m_step); }

std::string Impl::Drawn(DrawKind kind, uint64_t id, size_t width, uint64_t step) const {
    const uint64_t base = Mix(Mix(Mix(uint64_t(m_resolution.seed) << 8 | kind) ^ step) ^ id);
    std::string bits(width, '0');
    uint64_t word = 0;
    for (size_t k = 0; k < width; ++k) {
        if (k % 64 == 0) word = Mix(base + k / 64);
        if ((word >> (k % 64)) & 1u) bits[k] = '1';
    }
    return bits;
}

void Impl::NoteDrawn(int cell) const {
    if (m_drew[static_cast<size_t>(cell)]) return;
    m_drew[static_cast<size_t>(cell)] = 1;
    m_drewEver[static_cast<size_t>(cell)] = 1;
    m_drewCells.push_back(cell);
}

std::string Impl::FreeValue(int cell, uint64_t choice, size_t width, bool pastEnd) const {
    if (!m_resolved || (pastEnd && !m_resolution.drawReadsPastEnd)) return B::Unknown(width);
    NoteDrawn(cell);
    return Drawn(pastEnd ? DRAW_PAST_END : DRAW_ANY_VALUE, Mix(static_cast<uint64_t>(cell)) ^ choice, width);
}

std::string Impl::PinText(const VykEval::Pin& pin, const std::vector<std::string>& from, int cell,
                          uint64_t step) const {
    (void)step;
    if (pin.nets.empty()) return B::Unknown(pin.width);
    std::string text;
    for (int net : pin.nets) {
        const std::string& value = from[static_cast<size_t>(net)];
        const bool open = nets[static_cast<size_t>(net)].open;
        if (open && !m_resolved) {
            text += B::Unknown(value.size());
            continue;
        }
        const bool floats = m_resolved && (open || pin.z != VykEval::HighImpedance::PASSES) &&
                            std::any_of(value.begin(), value.end(), IsFloating);
        if (!floats) {
            text += value;
            continue;
        }
        // A 'Z' where a value is needed floats: the value drawn for the
        // net it arose on and the step, whoever reads it and through
        // whatever copies.
        for (char bit : value) text += FloatingRead(bit);
        NoteDrawn(cell);
    }
    return text;
}

const std::string* Impl::DirectPinText(const VykEval::Pin& pin, const std::vector<std::string>& from) const {
    if (pin.nets.size() != 1) return nullptr;
    const size_t net = static_cast<size_t>(pin.nets.front());
    if (m_netOpen[net]) return nullptr;
    const std::string& value = from[net];
    if (!m_resolved || pin.z == VykEval::HighImpedance::PASSES) return &value;
    const bool floats = &from == &values ? m_floats[net] != 0 : std::any_of(value.begin(), value.end(), IsFloating);
    return floats ? nullptr : &value;
}

void Impl::NoteFloats(size_t net) {
    if (m_resolved) m_floats[net] = std::any_of(values[net].begin(), values[net].end(), IsFloating);
}

std::string Impl::Shown(const std::string& value) {
    std::string shown;
    ShowInto(value, shown);
    return shown;
}

// A resolved run gives a 'Z' that arises on the net (nobody drives the
// bit, or every driver lets it go) its value for the step; one moved on
// from another net keeps the value drawn there.
std::string Impl::Resolve(int net) const {
    std::string value;
    ResolveInto(net, value);
    return value;
}

void Impl::ResolveInto(int net, std::string& value) const {
    const Net& n = nets[static_cast<size_t>(net)];
    if (n.drivers.size() == 1) value = n.drivers[0];
    else value = ResolveDrivers(net, -1);
    if (!m_resolved || value.find('Z') == std::string::npos) return;
    const std::string drawn = Drawn(DRAW_FLOATING, static_cast<uint64_t>(net), value.size());
    for (size_t k = 0; k < value.size(); ++k)
        if (value[k] == 'Z') value[k] = drawn[k] == '1' ? 'H' : 'L';
    if (!m_drawsZ[static_cast<size_t>(net)]) {
        m_drawsZ[static_cast<size_t>(net)] = 1;
        m_zNets.push_back(net);
    }
}

std::string Impl::ResolveDrivers(int net, int skippedSlot) const {
    const Net& n = nets[static_cast<size_t>(net)];
    if (n.drivers.empty()) return std::string(n.width, 'Z');
    if (n.drivers.size() == 1 && skippedSlot < 0) return n.drivers[0];
    std::string out(n.width, 'Z');
    std::string shorted;
    for (size_t slot = 0; slot < n.drivers.size(); ++slot) {
        if (static_cast<int>(slot) == skippedSlot) continue;
        const std::string& driver = n.drivers[slot];
        for (size_t i = 0; i < out.size() && i < driver.size(); ++i) {
            if (IsFloating(driver[i])) {
                // A 'Z' moved on gives way too, and keeps its value where
                // nothing else drives the bit.
                if (out[i] == 'Z') out[i] = driver[i];
                continue;
            }
            if (IsFloating(out[i]) || out[i] == driver[i]) {
                out[i] = driver[i];
                continue;
            }
            const bool shorts = B::IsKnown(out[i]) && B::IsKnown(driver[i]);
            out[i] = 'X';
            // Two drivers that disagree: unknown, unless the check that
            // looks for what made an unknown asks for one value.
            if (!shorts || !m_resolved || !m_resolution.drawShorts) continue;
            if (shorted.empty()) shorted = Drawn(DRAW_SHORT, static_cast<uint64_t>(net), n.width);
            out[i] = shorted[i];
        }
    }
    return out;
}

void Impl::ScheduleTurn(int cell) {
    if (m_storageQueued[static_cast<size_t>(cell)]) return;
    m_storageQueued[static_cast<size_t>(cell)] = 1;
    m_storagePending.push_back(cell);
}

void Impl::Schedule(int cell) {
    const char wakes = m_wakes[static_cast<size_t>(cell)];
    if (wakes & WAKES_TURN) ScheduleTurn(cell);
    if (!(wakes & WAKES_WITH_GATES) || m_queued[static_cast<size_t>(cell)]) return;
    m_queued[static_cast<size_t>(cell)] = 1;
    const int own = rank[static_cast<size_t>(cell)];
    m_queue.Push(static_cast<size_t>(own), m_evaluatingRank >= 0 && own <= m_evaluatingRank);
}

void Impl::UpdateNet(int net) {
    const size_t n = static_cast<size_t>(net);
    // A net of one driver whose value needs no draw shows that value as it
    // stands; any other is resolved into the room kept for it.
    const std::vector<std::string>& drivers = nets[n].drivers;
    const std::string* shown = &m_netText;
    if (drivers.size() == 1 && !m_frozen[n] && (!m_resolved || drivers[0].find('Z') == std::string::npos))
        shown = &drivers[0];
    else ResolveInto(net, m_netText);
    if (SameText(*shown, values[n])) return;
    if (!m_frozen[n] && m_changes[n]++ == 0) m_counted.push_back(net);
    if (m_frozen[n] || m_changes[n] > kMaxChangesPerNet / 2) {
        if (shown != &m_netText) m_netText = *shown;
        shown = &m_netText;
        if (!KeepSteadyBits(net, m_netText)) return;
    }
    if (m_hashing) m_stateHash ^= B::Digest(values[n], n) ^ B::Digest(*shown, n);
    if (m_netFeedsLoop.size() > n && m_netFeedsLoop[n] && m_phaseOld[n].empty()) {
        m_phaseOld[n] = values[n];
        m_phaseOldNets.push_back(net);
    }
    CopyText(*shown, values[n]);
    NoteFloats(n);
    if (!m_beforeStaleMark[n]) {
        m_beforeStaleMark[n] = 1;
        m_beforeStale.push_back(net);
    }
    for (int reader : nets[n].readers) Schedule(reader);
    for (int cell : m_clockReaders[n]) MarkClockMoved(cell);
}

bool Impl::KeepSteadyBits(int net, std::string& value) {
    const size_t n = static_cast<size_t>(net);
    // Only the bits that keep changing oscillate: the others (the constant
    // bits of a bus a looping register is part of) keep what they show.
    // Once frozen, a bit that changes joins them: a known bit is always the
    // net's present value.
    std::string& unsteady = m_unsteady[net];
    unsteady.resize(value.size(), '0');
    for (size_t i = 0; i < value.size() && i < values[n].size(); ++i)
        if (value[i] != values[n][i]) unsteady[i] = '1';
    if (!m_frozen[n] && m_changes[n] <= kMaxChangesPerNet) return true;
    for (size_t i = 0; i < value.size(); ++i)
        if (unsteady[i] == '1') value[i] = 'X';
    m_frozen[n] = 1;
    return value != values[n];
}

void Impl::SetDriver(int net, int slot, const std::string& value) {
    std::string& driver = nets[static_cast<size_t>(net)].drivers[static_cast<size_t>(slot)];
    if (driver == value) return;
    driver = value;
    UpdateNet(net);
}

void Impl::TakeDriver(int net, int slot, std::string& value) {
    std::string& driver = nets[static_cast<size_t>(net)].drivers[static_cast<size_t>(slot)];
    if (SameText(driver, value)) return;
    if (driver.size() == 1 && value.size() == 1) driver[0] = value[0];
    else driver.swap(value);
    UpdateNet(net);
}

void Impl::DriveBench(int net, const std::string& value) {
    const Net& n = nets[static_cast<size_t>(net)];
    if (n.benchSlot < 0) return;
    // The bench drives every input at every draw, most as wide as their
    // nets: those without a fitted copy.
    if (value.size() == n.width) SetDriver(net, n.benchSlot, value);
    else SetDriver(net, n.benchSlot, B::Fit(value, n.width, 'X'));
}

std::string Impl::SeedBlindText(int cell, size_t pin) const {
    const VykEval::Pin& read = cells[static_cast<size_t>(cell)]->inputs[pin];
    std::string text = PinText(read, values, cell, m_step);
    size_t offset = 0;
    for (int net : read.nets) {
        const size_t w = values[static_cast<size_t>(net)].size();
        if (m_seeded[static_cast<size_t>(net)]) text.replace(offset, w, B::Unknown(w));
        offset += w;
    }
    return text;
}

bool Impl::ReadsSeeded(int cell) const {
    for (const VykEval::Pin& pin : cells[static_cast<size_t>(cell)]->inputs)
        for (int net : pin.nets)
            if (m_seeded[static_cast<size_t>(net)]) return true;
    return false;
}

// Whether the value at some output bit is known only because of a seed:
// known as the cell reads its pins, unknown without the seeded nets.
static bool DependsOnSeed(const std::string& value, const std::string& blind) {
    for (size_t i = 0; i < value.size() && i < blind.size(); ++i)
        if (!HasUnknown(value.substr(i, 1)) && HasUnknown(blind.substr(i, 1))) return true;
    return false;
}

void Impl::MarkSeeded(int net, bool seeded) {
    char& mark = m_seeded[static_cast<size_t>(net)];
    if (mark == static_cast<char>(seeded)) return;
    mark = seeded;
    if (seeded) m_seededNets.push_back(net);
    // Readers learn whether what they read still rests on a seed.
    for (int reader : nets[static_cast<size_t>(net)].readers) Schedule(reader);
}

void Impl::ComputeCell(int index, std::vector<std::string>& texts, std::vector<char>& seeded, bool atOnce) {
    ++m_evaluations;
    VykEval::Cell& cell = *cells[static_cast<size_t>(index)];
    // A storage element's paths that settle with the gates; at power-up it
    // first shows its state, as in its turn.
    const bool passes = atOnce && !cell.combinational;
    if (passes && m_holdingState && ShowState(index, texts, seeded)) return;
    const auto evaluate = [&cell, passes](const VykEval::PinValues& in, std::vector<std::string>& out) {
        if (passes) cell.Pass(in, out);
        else cell.Evaluate(in, out);
    };
    const size_t outputs = cell.outputs.size();
    // A cell reading a seeded net is evaluated without it first (the last
    // evaluation is the one a latch commits).
    std::vector<std::string> blind;
    if (m_resolved && ReadsSeeded(index)) {
        blind.resize(outputs);
        evaluate(SeedBlindPinValues(*this, index), blind);
    }
    // Every output starts empty (one the cell leaves unset is unknown) and
    // keeps the room of its last use.
    texts.resize(outputs);
    for (std::string& text : texts) text.clear();
    if (m_merging && m_feedsLoop[static_cast<size_t>(index)]) evaluate(MergedPinValues(*this, index), texts);
    else evaluate(NetPinValues(*this, index, values, m_step), texts);
    seeded.resize(outputs);
    for (size_t k = 0; k < outputs; ++k) {
        const size_t width = cell.outputs[k].width;
        if (texts[k].size() != width) texts[k] = B::Fit(texts[k], width, 'X');
        seeded[k] = !blind.empty() && DependsOnSeed(texts[k], B::Fit(blind[k], width, 'X'));
    }
}

void Impl::ComputeUnknown(int index, std::vector<std::string>& texts, std::vector<char>& seeded) {
    VykEval::Cell& cell = *cells[static_cast<size_t>(index)];
    std::vector<std::string> out(cell.outputs.size());
    cell.Evaluate(UnknownPinValues(cell), out);
    texts.assign(cell.outputs.size(), std::string());
    seeded.assign(cell.outputs.size(), 0);
    for (size_t k = 0; k < cell.outputs.size(); ++k) texts[k] = B::Fit(out[k], cell.outputs[k].width, 'X');
}

void Impl::DriveCell(int index, std::vector<std::string>& texts, const std::vector<char>& seeded) {
    const VykEval::Cell& cell = *cells[static_cast<size_t>(index)];
    const bool loopMerging = m_merging && m_feedsLoop[static_cast<size_t>(index)];
    if (loopMerging && !m_mergedMark[static_cast<size_t>(index)]) {
        m_mergedMark[static_cast<size_t>(index)] = 1;
        m_merged.push_back(index);
    }
    const bool merging = loopMerging || m_mergeDrives;
    const DrivenNet* driven = m_drivenNets.data() + m_firstSlot[static_cast<size_t>(index)];
    for (size_t k = 0; k < cell.outputs.size(); ++k) {
        const VykEval::Pin& pin = cell.outputs[k];
        const std::string& text = texts[k];
        if (m_resolved)
            for (int net : pin.nets) MarkSeeded(net, seeded[k] != 0);
        if (m_resolved && !m_drivesUnknown[static_cast<size_t>(index)] && HasUnknown(text)) {
            m_drivesUnknown[static_cast<size_t>(index)] = 1;
            m_unknownDrivers.push_back(index);
        }
        size_t offset = 0;
        for (size_t j = 0; j < pin.nets.size(); ++j, ++driven) {
            const int net = driven->net;
            const size_t w = driven->width;
            const int slot = driven->slot;
            const bool whole = pin.nets.size() == 1 && w == text.size();
            if (merging) {
                const std::string& driver = nets[static_cast<size_t>(net)].drivers[static_cast<size_t>(slot)];
                SetDriver(net, slot, B::Merge(driver, whole ? text : text.substr(offset, w)));
            } else if (whole) {
                TakeDriver(net, slot, texts[k]);
            } else {
                SetDriver(net, slot, text.substr(offset, w));
            }
            offset += w;
        }
    }
}

void Impl::EvaluateCell(int index) {
    if (m_plain[static_cast<size_t>(index)] && EvaluatePlain(index)) return;
    ComputeCell(index, m_cellTexts, m_cellSeeded, true);
    DriveCell(index, m_cellTexts, m_cellSeeded);
}

bool Impl::EvaluatePlain(int index) {
    const size_t c = static_cast<size_t>(index);
    if (m_mergeDrives || (m_merging && m_feedsLoop[c])) return false;
    const VykEval::Cell& cell = *cells[c];
    const int* net = m_plainNets.data() + m_plainFirst[c];
    const size_t pins = cell.inputs.size();
    // An unresolved run's free value is unknown, as the operator takes one
    // it cannot ask for; a resolved run draws it (ComputeCell).
    if (m_resolved && (m_plainAsksFree[c] || !ResolvedReadsPlain(index, net))) return false;
    m_plainInputs.resize(pins);
    for (size_t pin = 0; pin < pins; ++pin) m_plainInputs[pin] = &values[static_cast<size_t>(net[pin])];
    ++m_evaluations;
    VykEvalOperators::EvaluateGate(*cell.plainOperator, m_plainInputs, m_plainText);
    const DrivenNet& driven = m_drivenNets[m_firstSlot[c]];
    if (m_resolved) {
        MarkSeeded(driven.net, false);
        if (!m_drivesUnknown[c] && HasUnknown(m_plainText)) {
            m_drivesUnknown[c] = 1;
            m_unknownDrivers.push_back(index);
        }
    }
    TakeDriver(driven.net, driven.slot, m_plainText);
    return true;
}

bool Impl::ResolvedReadsPlain(int index, const int* net) const {
    if (ReadsSeeded(index)) return false;
    const size_t c = static_cast<size_t>(index);
    if (!m_plainNeedsValues[c]) return true;
    const std::vector<VykEval::Pin>& pins = cells[c]->inputs;
    for (size_t pin = 0; pin < pins.size(); ++pin)
        if (pins[pin].z != VykEval::HighImpedance::PASSES && m_floats[static_cast<size_t>(net[pin])]) return false;
    return true;
}

void Impl::MarkPlainCells() {
    m_plain.assign(cells.size(), 0);
    m_plainFirst.assign(cells.size(), 0);
    m_plainNeedsValues.assign(cells.size(), 0);
    m_plainAsksFree.assign(cells.size(), 0);
    m_plainNets.clear();
    for (size_t c = 0; c < cells.size(); ++c) {
        const VykEval::Cell& cell = *cells[c];
        const VykEvalOperators::OperatorSpec* spec = cell.plainOperator;
        if (!spec || !cell.combinational || cell.inputs.size() != spec->inputNames.size()) continue;
        if (cell.outputs.size() != 1 || cell.outputs[0].nets.size() != 1) continue;
        const DrivenNet& driven = m_drivenNets[m_firstSlot[c]];
        if (driven.width != spec->width || cell.outputs[0].width != spec->width) continue;
        const auto readsOneNet = [this](const VykEval::Pin& pin) {
            return pin.nets.size() == 1 && !m_netOpen[static_cast<size_t>(pin.nets.front())];
        };
        if (!std::all_of(cell.inputs.begin(), cell.inputs.end(), readsOneNet)) continue;
        m_plain[c] = 1;
        m_plainAsksFree[c] = VykEvalOperators::AsksFreeValues(spec->kind);
        m_plainFirst[c] = m_plainNets.size();
        for (const VykEval::Pin& pin : cell.inputs) {
            m_plainNets.push_back(pin.nets.front());
            if (pin.z != VykEval::HighImpedance::PASSES) m_plainNeedsValues[c] = 1;
        }
    }
}

void Impl::RunQueue() {
    while (!m_queue.Empty()) {
        const size_t own = m_queue.Pop();
        const int cell = m_cellOfRank[own];
        m_evaluatingRank = static_cast<int>(own);
        m_queued[static_cast<size_t>(cell)] = 0;
        EvaluateCell(cell);
    }
    m_evaluatingRank = -1;
}

// The combinational cells settle in two passes where a loop is involved:
// first every cell on the way to a loop drives the merge of its values, so
// that a loop whose value depends on the order its cells move in (a latch of
// two NOR gates whose set and reset fall together) shows unknown, then
// every cell evaluates as usual from there, which fixes what the inputs
// decide whatever the order. A resolved run then starts what a loop still
// leaves unknown from a drawn value: where the loop holds it, a value drawn
// as the design runs.
std::string Impl::MergedPinText(int cell, size_t pin) const {
    const VykEval::Pin& read = cells[static_cast<size_t>(cell)]->inputs[pin];
    std::string text = PinText(read, values, cell, m_step);
    size_t offset = 0;
    for (int net : read.nets) {
        const std::string& old = m_phaseOld[static_cast<size_t>(net)];
        const size_t w = values[static_cast<size_t>(net)].size();
        if (!old.empty() && old.size() == w)
            text.replace(offset, w, B::Merge(PinText(VykEval::Pin{{net}, w, read.z}, values, cell, m_step), old));
        offset += w;
    }
    return text;
}

void Impl::ForgetChanges() {
    for (int net : m_counted) {
        m_changes[static_cast<size_t>(net)] = 0;
        m_frozen[static_cast<size_t>(net)] = 0;
    }
    m_counted.clear();
    if (!m_unsteady.empty()) m_unsteady.clear();
}

void Impl::CombinationalPhase() {
    ForgetChanges();
    m_merging = m_anyLoop;
    RunQueue();
    m_merging = false;
    if (!m_merged.empty()) {
        std::vector<int> merged;
        merged.swap(m_merged);
        for (int cell : merged) {
            m_mergedMark[static_cast<size_t>(cell)] = 0;
            Schedule(cell);
        }
        RunQueue();
        if (m_resolved && SeedLoopDrivers()) RunQueue();
    }
    // What the merge reads as old is what the phase settled on, not a value
    // the merge itself passed through.
    for (int net : m_phaseOldNets) m_phaseOld[static_cast<size_t>(net)].clear();
    m_phaseOldNets.clear();
}

// The storage cells whose inputs moved all read the settled values, then
// drive what they show and take it as their state, unknown bits too: a
// control that turns on acts on the state at once, one that is unknown at
// that moment may have acted (whatever the controls show later), and two
// elements that clear each other both act from the same values. Every kind
// of storage does alike, so that a memory written without a clock and the
// latches it may become keep the same writes.
//
// In a ring of turns (pace), each element keeps the merge of what it held
// and what it takes, and drives the merge of both, so that what changes
// around the ring becomes unknown; past the bound, it takes from unknown
// inputs.
void Impl::StoragePhase(Pace pace) {
    ForgetChanges();
    std::vector<int> batch;
    batch.swap(m_storagePending);
    // The room of earlier phases serves this one.
    std::vector<std::vector<std::string>>& texts = m_turnTexts;
    std::vector<std::vector<char>>& seeded = m_turnSeeded;
    if (texts.size() < batch.size()) {
        texts.resize(batch.size());
        seeded.resize(batch.size());
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        m_storageQueued[static_cast<size_t>(batch[i])] = 0;
        if (m_holdingState && ShowState(batch[i], texts[i], seeded[i])) continue;
        if (pace == Pace::UNKNOWN) ComputeUnknown(batch[i], texts[i], seeded[i]);
        else ComputeCell(batch[i], texts[i], seeded[i], false);
        if (m_holdingState) continue;
        VykEval::Cell& cell = *cells[static_cast<size_t>(batch[i])];
        ChangeState(cell, [&cell, pace] {
            if (pace == Pace::FOLLOWED) cell.Commit();
            else cell.CommitMerged();
        });
    }
    m_mergeDrives = pace != Pace::FOLLOWED;
    for (size_t i = 0; i < batch.size(); ++i) DriveCell(batch[i], texts[i], seeded[i]);
    m_mergeDrives = false;
}

template <typename Change>
void Impl::ChangeState(VykEval::Cell& cell, Change change) {
    if (!m_hashing) return change();
    const uint64_t hidden = cell.HiddenState();
    change();
    m_stateHash ^= hidden ^ cell.HiddenState();
}

bool Impl::ShowState(int index, std::vector<std::string>& texts, std::vector<char>& seeded) const {
    const VykEval::Cell& cell = *cells[static_cast<size_t>(index)];
    std::vector<std::string> out(cell.outputs.size());
    if (!cell.ShowState(out)) return false;
    texts.assign(cell.outputs.size(), std::string());
    seeded.assign(cell.outputs.size(), 0);
    for (size_t k = 0; k < cell.outputs.size(); ++k) texts[k] = B::Fit(out[k], cell.outputs[k].width, 'X');
    return true;
}

// Turns go on while the design's state is new; a state met again is a ring
// (two registers that set and clear each other through their asynchronous
// controls), whose turns then merge (see VykEval::RepeatWatch).
void Impl::Propagate() {
    VykEval::RepeatWatch watch(kTurnsUnwatched, PassBound(m_storageCells));
    bool hashing = false;
    do {
        if (!hashing && watch.Watching()) {
            StartHashing();
            hashing = true;
        }
        CombinationalPhase();
        StoragePhase(watch.Current());
        if (watch.AfterPass(m_stateHash) == Pace::STOPPED) {
            CombinationalPhase();
            for (int cell : m_storagePending) m_storageQueued[static_cast<size_t>(cell)] = 0;
            m_storagePending.clear();
        }
    } while (!m_queue.Empty() || !m_storagePending.empty());
    if (hashing) StopHashing();
}

// A new step of a resolved run: the cells that read a drawn value read a
// new one, and every unknown a cell drives starts from a drawn value (a
// cell that makes it unknown makes it so again; a loop may settle).
void Impl::StartResolvedStep() {
    ++m_step;
    // A 'Z' that arises on a net takes a new value at each step.
    std::vector<int> floating;
    floating.swap(m_zNets);
    for (int net : floating) {
        m_drawsZ[static_cast<size_t>(net)] = 0;
        UpdateNet(net);
    }
    std::vector<int> drew;
    drew.swap(m_drewCells);
    for (int cell : drew) {
        m_drew[static_cast<size_t>(cell)] = 0;
        Schedule(cell);
    }
    SeedUnknownDrivers();
}

void Impl::SeedUnknownDrivers() {
    std::vector<int> unknown;
    unknown.swap(m_unknownDrivers);
    for (int cell : unknown) {
        m_drivesUnknown[static_cast<size_t>(cell)] = 0;
        SeedDriversOf(cell);
    }
}

// After a loop settled: the cells on a loop that still drive an unknown
// start from a drawn value; true when there were any.
bool Impl::SeedLoopDrivers() {
    std::vector<int> unknown;
    unknown.swap(m_unknownDrivers);
    bool any = false;
    for (int cell : unknown) {
        if (!m_inLoop[static_cast<size_t>(cell)]) {
            m_unknownDrivers.push_back(cell);
            continue;
        }
        m_drivesUnknown[static_cast<size_t>(cell)] = 0;
        SeedDriversOf(cell);
        any = true;
    }
    return any;
}

void Impl::SeedDriversOf(int cell) {
    const size_t c = static_cast<size_t>(cell);
    for (size_t k = 0; k < outSlots[c].size(); ++k)
        for (size_t j = 0; j < outSlots[c][k].size(); ++j) {
            const int net = cells[c]->outputs[k].nets[j];
            const int slot = outSlots[c][k][j];
            const std::string& driver = nets[static_cast<size_t>(net)].drivers[static_cast<size_t>(slot)];
            if (!HasUnknown(driver)) continue;
            const std::string drawn =
                Drawn(DRAW_LOOP, Mix(static_cast<uint64_t>(net)) ^ static_cast<uint64_t>(slot), driver.size());
            std::string seeded = driver;
            for (size_t i = 0; i < seeded.size(); ++i)
                if (seeded[i] != '0' && seeded[i] != '1' && seeded[i] != 'Z') seeded[i] = drawn[i];
            SetDriver(net, slot, seeded);
            MarkSeeded(net, true);
            Schedule(cell);
        }
}

// The gates settle on what moved first: the edges that makes come before
// any storage element acts on it, so that an element an edge holds (a
// register whose enable is off) holds what it showed just before the edge,
// as its data read it, whatever the controls do after.
void Impl::SettleWithEdges() {
    CombinationalPhase();
    SettleEdges();
    SyncBefore();
    m_beforeStep = m_step;
}

// Each round, the cells whose clock moved decide what they load, then load
// it, and the design settles, which may move further clocks (a ripple
// counter, a register clocked through a latch that another one resets),
// until no edge is left. The first round decides from the values before
// the step, each later one from what the round before it settled on: an
// element that an edge changes moves before the clocks it makes move. A
// chain of edges takes a round per stage; rounds go on while the design's
// state is new, and a state met again is a ring of edges that never
// settles, whose cells then load the merge of what they held and what they
// load (see VykEval::RepeatWatch).
void Impl::SettleEdges() {
    VykEval::RepeatWatch watch(kRoundsUnwatched, PassBound(clocked.size()));
    bool hashing = false;
    std::vector<int> candidates = FirstRoundCandidates();
    for (size_t round = 0;; ++round) {
        if (!hashing && watch.Watching()) {
            StartHashing();
            hashing = true;
        }
        const Pace pace = watch.Current();
        const std::vector<int> fired = SampleRound(candidates, round == 0, pace);
        // What changes from here on makes the next round's edges.
        SyncBefore();
        m_beforeStep = m_step;
        LoadRound(fired, pace);
        Propagate();
        candidates = EdgeCandidates();
        // An unknown clock may make its edge at any moment of the settle:
        // what fired at the first round samples once more from the values
        // that round settled on.
        if (round == 0) {
            candidates.insert(candidates.end(), fired.begin(), fired.end());
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        }
        if (candidates.empty() || watch.AfterPass(m_stateHash) == Pace::STOPPED) break;
    }
    if (hashing) StopHashing();
}

std::vector<int> Impl::SampleRound(const std::vector<int>& candidates, bool first, Pace pace) {
    std::vector<int> fired;
    for (int c : candidates) {
        VykEval::Cell& cell = *cells[static_cast<size_t>(c)];
        const NetPinValues now(*this, c, values, m_step);
        bool edge = false;
        if (pace == Pace::UNKNOWN) edge = cell.Sample(UnknownPinValues(cell), now);
        else if (first) edge = cell.Sample(NetPinValues(*this, c, before, m_beforeStep), now);
        else edge = cell.Sample(now, now);
        if (edge) fired.push_back(c);
        if (!ClockSteady(c)) MarkClockMoved(c);
    }
    return fired;
}

std::vector<int> Impl::FirstRoundCandidates() {
    std::vector<int> found;
    found.swap(m_clockMovedCells);
    for (int c : found) m_clockMoved[static_cast<size_t>(c)] = 0;
    // In the order of clocked, as every other round.
    std::sort(found.begin(), found.end());
    return found;
}

void Impl::MarkClockMoved(int cell) {
    if (m_clockMoved[static_cast<size_t>(cell)]) return;
    m_clockMoved[static_cast<size_t>(cell)] = 1;
    m_clockMovedCells.push_back(cell);
}

bool Impl::ClockSteady(int cell) const {
    if (m_clockPinOpen[static_cast<size_t>(cell)]) return false;
    for (int net : m_clockNetsOf[static_cast<size_t>(cell)]) {
        if (nets[static_cast<size_t>(net)].open) return false;
        for (char bit : values[static_cast<size_t>(net)])
            if (bit != '0' && bit != '1') return false;
    }
    return true;
}

void Impl::LayOutDrives() {
    m_drivenNets.clear();
    m_firstSlot.assign(cells.size(), 0);
    for (size_t c = 0; c < cells.size(); ++c) {
        m_firstSlot[c] = m_drivenNets.size();
        for (size_t k = 0; k < cells[c]->outputs.size(); ++k)
            for (size_t j = 0; j < cells[c]->outputs[k].nets.size(); ++j) {
                const int net = cells[c]->outputs[k].nets[j];
                m_drivenNets.push_back(DrivenNet{net, outSlots[c][k][j], nets[static_cast<size_t>(net)].width});
            }
    }
    m_netOpen.assign(nets.size(), 0);
    for (size_t n = 0; n < nets.size(); ++n) m_netOpen[n] = nets[n].open;
    MarkPlainCells();
}

void Impl::IndexClockNets() {
    m_clockNetsOf.assign(cells.size(), {});
    m_clockPinOpen.assign(cells.size(), 0);
    m_clockReaders.assign(nets.size(), {});
    m_clockMoved.assign(cells.size(), 0);
    m_clockMovedCells.clear();
    for (int c : clocked) {
        const VykEval::Cell& cell = *cells[static_cast<size_t>(c)];
        std::vector<int>& read = m_clockNetsOf[static_cast<size_t>(c)];
        for (size_t pin : cell.ClockPins()) {
            if (pin >= cell.inputs.size() || cell.inputs[pin].nets.empty()) m_clockPinOpen[static_cast<size_t>(c)] = 1;
            else read.insert(read.end(), cell.inputs[pin].nets.begin(), cell.inputs[pin].nets.end());
        }
        std::sort(read.begin(), read.end());
        read.erase(std::unique(read.begin(), read.end()), read.end());
        for (int net : read) m_clockReaders[static_cast<size_t>(net)].push_back(c);
        MarkClockMoved(c);
    }
}

void Impl::LoadRound(const std::vector<int>& fired, Pace pace) {
    for (int c : fired) {
        VykEval::Cell& cell = *cells[static_cast<size_t>(c)];
        ChangeState(cell, [&cell, pace] {
            if (pace == Pace::FOLLOWED) cell.ApplySample();
            else cell.ApplySampleMerged();
        });
        ScheduleTurn(c);
    }
}

// The clocked cells that read a net that changed since before last took
// the values, each once, in the order of clocked.
std::vector<int> Impl::EdgeCandidates() const {
    std::vector<int> found;
    for (int net : m_beforeStale)
        for (int reader : nets[static_cast<size_t>(net)].readers)
            if (m_isClocked[static_cast<size_t>(reader)]) found.push_back(reader);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void Impl::SyncBefore() {
    for (int net : m_beforeStale) {
        before[static_cast<size_t>(net)] = values[static_cast<size_t>(net)];
        m_beforeStaleMark[static_cast<size_t>(net)] = 0;
    }
    m_beforeStale.clear();
}

// A loop that settled where its seed put it holds a value drawn for it:
// its cells count as drawing as the design runs.
void Impl::NoteSettledOnSeeds() {
    std::vector<int> still;
    for (int net : m_seededNets) {
        if (!m_seeded[static_cast<size_t>(net)]) continue;
        still.push_back(net);
        for (int cell : nets[static_cast<size_t>(net)].driverCells) NoteDrawn(cell);
    }
    std::sort(still.begin(), still.end());
    still.erase(std::unique(still.begin(), still.end()), still.end());
    m_seededNets.swap(still);
}

void Impl::ComputeRanks() {
    // Reverse post-order of a depth-first walk from every cell to the cells
    // that read it: a topological order where the design has no loop.
    const size_t n = cells.size();
    std::vector<char> state(n, 0);
    std::vector<int> order;
    for (size_t start = 0; start < n; ++start) {
        if (state[start]) continue;
        std::vector<std::pair<int, size_t>> stack{{static_cast<int>(start), 0}};
        std::vector<std::vector<int>> successors;
        state[start] = 1;
        auto successorsOf = [&](int c) {
            std::vector<int> next;
            for (const VykEval::Pin& pin : cells[static_cast<size_t>(c)]->outputs)
                for (int net : pin.nets)
                    for (int reader : nets[static_cast<size_t>(net)].readers) next.push_back(reader);
            return next;
        };
        successors.push_back(successorsOf(static_cast<int>(start)));
        while (!stack.empty()) {
            auto& top = stack.back();
            std::vector<int>& next = successors.back();
            if (top.second < next.size()) {
                const int s = next[top.second++];
                if (state[static_cast<size_t>(s)]) continue;
                state[static_cast<size_t>(s)] = 1;
                stack.emplace_back(s, 0);
                successors.push_back(successorsOf(s));
                continue;
            }
            order.push_back(top.first);
            stack.pop_back();
            successors.pop_back();
        }
    }
    rank.assign(n, 0);
    m_cellOfRank.assign(n, 0);
    for (size_t i = 0; i < order.size(); ++i) {
        rank[static_cast<size_t>(order[order.size() - 1 - i])] = static_cast<int>(i);
        m_cellOfRank[i] = order[order.size() - 1 - i];
    }
    m_queue.Resize(n);
}

namespace {
// What settles with the gates: every gate, reading every input, and the
// storage elements with paths that settle with them (an open latch's data,
// a read without a clock), reading the inputs of those paths.
class AtOnceReads {
public:
    explicit AtOnceReads(const Impl& impl) : m_impl(impl), m_nets(impl.cells.size()) {
        for (size_t c = 0; c < impl.cells.size(); ++c) {
            const VykEval::Cell& cell = *impl.cells[c];
            if (cell.combinational || !cell.settlesWithGates) continue;
            for (size_t pin : cell.PassPins())
                if (pin < cell.inputs.size())
                    m_nets[c].insert(m_nets[c].end(), cell.inputs[pin].nets.begin(), cell.inputs[pin].nets.end());
            std::sort(m_nets[c].begin(), m_nets[c].end());
            m_nets[c].erase(std::unique(m_nets[c].begin(), m_nets[c].end()), m_nets[c].end());
        }
    }
    bool Settles(int cell) const {
        const VykEval::Cell& c = *m_impl.cells[static_cast<size_t>(cell)];
        return c.combinational || c.settlesWithGates;
    }
    bool Reads(int cell, int net) const {
        if (m_impl.cells[static_cast<size_t>(cell)]->combinational) return true;
        const std::vector<int>& read = m_nets[static_cast<size_t>(cell)];
        return std::binary_search(read.begin(), read.end(), net);
    }
    // The cells that read at once what the cell drives.
    std::vector<int> Readers(int cell) const {
        std::vector<int> next;
        for (const VykEval::Pin& pin : m_impl.cells[static_cast<size_t>(cell)]->outputs)
            for (int net : pin.nets)
                for (int reader : m_impl.nets[static_cast<size_t>(net)].readers)
                    if (Reads(reader, net)) next.push_back(reader);
        return next;
    }

private:
    const Impl& m_impl;
    std::vector<std::vector<int>> m_nets;
};
}  // namespace

// Tarjan's strongly connected components over what settles with the gates
// (a loop may pass an open latch's data or a read without a clock),
// without recursion; then every such cell that reaches a loop.
void Impl::FindLoops() {
    const size_t n = cells.size();
    const AtOnceReads reads(*this);
    m_inLoop.assign(n, 0);
    m_feedsLoop.assign(n, 0);
    m_mergedMark.assign(n, 0);
    m_merged.clear();
    std::vector<int> visit(n, -1), low(n, 0);
    std::vector<char> onStack(n, 0);
    std::vector<int> stack;
    int counter = 0;
    struct Frame {
        int cell;
        std::vector<int> next;
        size_t at;
    };
    for (size_t start = 0; start < n; ++start) {
        if (visit[start] >= 0 || !reads.Settles(static_cast<int>(start))) continue;
        std::vector<Frame> walk;
        const auto enter = [&](int c) {
            visit[static_cast<size_t>(c)] = low[static_cast<size_t>(c)] = counter++;
            stack.push_back(c);
            onStack[static_cast<size_t>(c)] = 1;
            walk.push_back(Frame{c, reads.Readers(c), 0});
        };
        enter(static_cast<int>(start));
        while (!walk.empty()) {
            Frame& top = walk.back();
            const size_t c = static_cast<size_t>(top.cell);
            if (top.at < top.next.size()) {
                const int s = top.next[top.at++];
                if (s == top.cell) m_inLoop[c] = 1;
                if (visit[static_cast<size_t>(s)] < 0) enter(s);
                else if (onStack[static_cast<size_t>(s)]) low[c] = std::min(low[c], visit[static_cast<size_t>(s)]);
                continue;
            }
            if (low[c] == visit[c]) {
                std::vector<int> component;
                int member;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[static_cast<size_t>(member)] = 0;
                    component.push_back(member);
                } while (member != top.cell);
                if (component.size() > 1)
                    for (int m : component) m_inLoop[static_cast<size_t>(m)] = 1;
            }
            const int done = top.cell;
            walk.pop_back();
            if (!walk.empty()) {
                const size_t parent = static_cast<size_t>(walk.back().cell);
                low[parent] = std::min(low[parent], low[static_cast<size_t>(done)]);
            }
        }
    }
    // Back from the loops through the combinational cells that drive them.
    std::vector<int> work;
    for (size_t c = 0; c < n; ++c)
        if (m_inLoop[c]) {
            m_feedsLoop[c] = 1;
            work.push_back(static_cast<int>(c));
        }
    m_anyLoop = !work.empty();
    m_phaseOld.assign(nets.size(), std::string());
    m_phaseOldNets.clear();
    m_netFeedsLoop.assign(nets.size(), 0);
    while (!work.empty()) {
        const int c = work.back();
        work.pop_back();
        for (const VykEval::Pin& pin : cells[static_cast<size_t>(c)]->inputs)
            for (int net : pin.nets) {
                if (!reads.Reads(c, net)) continue;
                for (int driver : nets[static_cast<size_t>(net)].driverCells) {
                    const size_t d = static_cast<size_t>(driver);
                    if (m_feedsLoop[d] || !reads.Settles(driver)) continue;
                    m_feedsLoop[d] = 1;
                    work.push_back(driver);
                }
            }
    }
    for (size_t c = 0; c < n; ++c)
        if (m_feedsLoop[c])
            for (const VykEval::Pin& pin : cells[c]->inputs)
                for (int net : pin.nets) m_netFeedsLoop[static_cast<size_t>(net)] = 1;
}

std::vector<std::string> Impl::UnknownStateBits() const {
    std::map<std::string, int> count;
    std::vector<std::string> names;
    for (const auto& cell : cells) {
        const std::string initial = cell->PowerUpState();
        for (size_t k = 0; k < initial.size() && k < cell->stateBitNames.size(); ++k) {
            const std::string& name = cell->stateBitNames[k];
            if (name.empty() || B::IsKnown(initial[k])) continue;
            if (++count[name] == 1) names.push_back(name);
        }
    }
    names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return count[n] > 1; }),
                names.end());
    return names;
}

// The variables of the cell's state bits given by name, appended to given
// (numbered from the resolver's count on, in the order the cell takes them).
void Impl::GiveStateBits(const VykEval::Cell& cell, size_t first, VykEval::Resolver::Given& given) const {
    if (m_resolution.stateBits.empty()) return;
    const std::string initial = cell.PowerUpState();
    size_t number = first;
    for (size_t k = 0; k < initial.size(); ++k) {
        if (B::IsKnown(initial[k])) continue;
        const std::string& name = k < cell.stateBitNames.size() ? cell.stateBitNames[k] : std::string();
        const auto value = name.empty() ? m_resolution.stateBits.end() : m_resolution.stateBits.find(name);
        if (value != m_resolution.stateBits.end()) given.emplace_back(number, value->second == '1' ? 1 : 0);
        ++number;
    }
}

void Impl::ResolveUnknowns(const Vyk_NetlistEvaluator::Resolution& resolution) {
    m_resolution = resolution;
    VykEval::Resolver resolver(resolution.seed, &m_resolution.given, resolution.onlyGiven);
    for (size_t c = 0; c < cells.size(); ++c) {
        resolver.SetCell(static_cast<int>(c));
        GiveStateBits(*cells[c], resolver.Count(), m_resolution.given);
        cells[c]->Resolve(resolver);
    }
    variables = resolver.Rows();
    // Only the given values: the run is otherwise the unresolved one.
    if (resolution.onlyGiven) return;
    m_resolved = true;
    inputResolver = std::make_unique<VykEval::Resolver>(resolution.seed ^ 0x5bd1e995u);
    // An open input pin floats: a net of its own that nobody drives, read
    // as a value at each step whatever the pin does with it. A net nobody
    // drives reads 'Z', a value where one is needed.
    for (size_t c = 0; c < cells.size(); ++c)
        for (VykEval::Pin& pin : cells[c]->inputs) {
            if (!pin.nets.empty() || pin.width == 0) continue;
            Net open;
            open.width = pin.width;
            open.open = true;
            open.readers.push_back(static_cast<int>(c));
            pin.nets.push_back(static_cast<int>(nets.size()));
            nets.push_back(open);
        }
}

void Impl::Start() {
    m_seeded.assign(nets.size(), 0);
    m_seededNets.clear();
    m_drawsZ.assign(nets.size(), 0);
    m_zNets.clear();
    values.resize(nets.size());
    m_floats.assign(nets.size(), 0);
    for (size_t n = 0; n < nets.size(); ++n) {
        values[n] = Resolve(static_cast<int>(n));
        NoteFloats(n);
    }
    m_queued.assign(cells.size(), 0);
    m_storageQueued.assign(cells.size(), 0);
    m_storageCells = 0;
    m_wakes.assign(cells.size(), 0);
    for (size_t c = 0; c < cells.size(); ++c) {
        const VykEval::Cell& cell = *cells[c];
        if (!cell.combinational) ++m_storageCells;
        if (cell.combinational || cell.settlesWithGates) m_wakes[c] |= WAKES_WITH_GATES;
        if (!cell.combinational && (cell.actsInTurns || !cell.settlesWithGates)) m_wakes[c] |= WAKES_TURN;
    }
    m_drew.assign(cells.size(), 0);
    m_drewEver.assign(cells.size(), 0);
    // Every driver starts unknown.
    m_drivesUnknown.assign(cells.size(), 1);
    m_unknownDrivers.clear();
    for (size_t c = 0; c < cells.size(); ++c) m_unknownDrivers.push_back(static_cast<int>(c));
    m_changes.assign(nets.size(), 0);
    m_counted.clear();
    m_frozen.assign(nets.size(), 0);
    m_beforeStaleMark.assign(nets.size(), 0);
    m_beforeStale.clear();
    m_isClocked.assign(cells.size(), 0);
    for (int c : clocked) m_isClocked[static_cast<size_t>(c)] = 1;
    IndexClockNets();
    LayOutDrives();
    ComputeRanks();
    FindLoops();
    for (int net : clockNets) DriveBench(net, std::string(nets[static_cast<size_t>(net)].width, '0'));
    for (size_t c = 0; c < cells.size(); ++c) Schedule(static_cast<int>(c));
    // Nothing settles yet: the inputs the test sets before the first
    // settle are the first ones the state elements see.
}

void Impl::FirstSettle() {
    m_started = true;
    m_holdingState = true;
    Propagate();
    m_holdingState = false;
    for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c]->combinational) continue;
        Schedule(static_cast<int>(c));
        ScheduleTurn(static_cast<int>(c));
    }
    Propagate();
}

// The clock pins see their first values once the first step settled, the
// pads' answers included: no edge before the first one.
void Impl::TakeFirstClockValues() {
    for (int c : clocked) {
        VykEval::Cell& cell = *cells[static_cast<size_t>(c)];
        cell.Sample(NetPinValues(*this, c, values, m_step), NetPinValues(*this, c, values, m_step));
        MarkClockMoved(c);
    }
    before = values;
    for (int net : m_beforeStale) m_beforeStaleMark[static_cast<size_t>(net)] = 0;
    m_beforeStale.clear();
    m_beforeStep = m_step;
}

Vyk_NetlistEvaluator::Vyk_NetlistEvaluator(const Vyk_Graph& graph) : m_impl(new Impl) {
    if (graph.GetTopNode()) Init(*graph.GetTopNode(), nullptr);
}

Vyk_NetlistEvaluator::Vyk_NetlistEvaluator(const Vyk_Graph& graph, const Resolution& resolution) : m_impl(new Impl) {
    if (graph.GetTopNode()) Init(*graph.GetTopNode(), &resolution);
}

Vyk_NetlistEvaluator::Vyk_NetlistEvaluator(const Vyk_HierBlock& top) : m_impl(new Impl) { Init(top, nullptr); }

Vyk_NetlistEvaluator::~Vyk_NetlistEvaluator() = default;

void Vyk_NetlistEvaluator::Init(const Vyk_HierBlock& top, const Resolution* resolution) {
    VykEval::BuildDesign(top, *m_impl, m_ports, m_boxes, m_notes);
    IndexPorts();
    m_unknownStateBits = m_impl->UnknownStateBits();
    if (resolution) m_impl->ResolveUnknowns(*resolution);
    for (size_t p = 0; p < m_ports.size(); ++p) {
        const int net = m_impl->portNets[p].net;
        if (net < 0) continue;
        // A pad's clock is offered, as its data are (SetInput).
        if (m_ports[p].clock && m_ports[p].dir == Vyk_Port::DIR_IN) m_impl->clockNets.push_back(net);
        else if (m_ports[p].dir == Vyk_Port::DIR_IN && m_impl->nets[static_cast<size_t>(net)].benchSlot >= 0) {
            Impl::Net& target = m_impl->nets[static_cast<size_t>(net)];
            target.drivers[static_cast<size_t>(target.benchSlot)] = B::Unknown(target.width);
        } else if (m_ports[p].dir == Vyk_Port::DIR_INOUT && !m_ports[p].box.empty()) {
            // Until it is given values, a black box may drive anything on
            // the bits the design releases.
            m_impl->Offer(net, B::Unknown(m_ports[p].width));
        }
    }
    m_impl->Start();
}

size_t Vyk_NetlistEvaluator::IndexOf(const PortKey& key) const {
    // A walk over the outputs or the inputs alone passes the others.
    for (size_t ahead = 1; ahead <= kPortsLookedAhead && ahead <= m_ports.size(); ++ahead) {
        const size_t next = (m_lastFound + ahead) % m_ports.size();
        if (m_keyFinds[next] && m_ports[next].name == key.name && m_ports[next].box == key.box)
            return m_lastFound = next;
    }
    const auto box = m_portIndex.find(key.box);
    if (box == m_portIndex.end()) return m_ports.size();
    const auto found = box->second.find(key.name);
    if (found == box->second.end()) return m_ports.size();
    return m_lastFound = found->second;
}

void Vyk_NetlistEvaluator::IndexPorts() {
    m_portIndex.clear();
    // The first of two ports of one name answers, as a walk in port order
    // would find it.
    for (size_t p = m_ports.size(); p-- > 0;) m_portIndex[m_ports[p].box][m_ports[p].name] = p;
    m_keyFinds.assign(m_ports.size(), 0);
    for (const auto& box : m_portIndex)
        for (const auto& port : box.second) m_keyFinds[port.second] = 1;
    m_lastFound = 0;
    m_portAccess.clear();
    for (const PortInfo& port : m_ports) m_portAccess.push_back(PortAccess{port.dir, !port.box.empty()});
}

const Vyk_NetlistEvaluator::PortInfo* Vyk_NetlistEvaluator::FindPort(const std::string& name) const {
    return FindPort(PortKey{std::string(), name});
}

const Vyk_NetlistEvaluator::PortInfo* Vyk_NetlistEvaluator::FindPort(const PortKey& key) const {
    const size_t p = IndexOf(key);
    return p < m_ports.size() ? &m_ports[p] : nullptr;
}

bool Vyk_NetlistEvaluator::MarkClock(const std::string& name) { return MarkClock(PortKey{std::string(), name}); }

bool Vyk_NetlistEvaluator::MarkClock(const PortKey& key) {
    const size_t p = IndexOf(key);
    if (p == m_ports.size()) return false;
    return MarkClock(key, std::vector<bool>(m_ports[p].width, true));
}

void Vyk_NetlistEvaluator::AddCompared(const PortKey& key, const std::vector<std::string>& constants) {
    const size_t p = IndexOf(key);
    if (p == m_ports.size() || m_ports[p].dir == Vyk_Port::DIR_OUT || constants.empty()) return;
    std::vector<std::string>& compared = m_ports[p].compared;
    std::set<std::string> seen(compared.begin(), compared.end());
    for (const std::string& constant : constants)
        if (seen.insert(B::Resize(constant, m_ports[p].width, false)).second)
            compared.push_back(B::Resize(constant, m_ports[p].width, false));
}

bool Vyk_NetlistEvaluator::MarkClock(const PortKey& key, const std::vector<bool>& bits) {
    const size_t p = IndexOf(key);
    if (p == m_ports.size() || m_ports[p].dir == Vyk_Port::DIR_OUT) return false;
    PortInfo& port = m_ports[p];
    port.clockBits.resize(port.width, false);
    bool any = false;
    for (size_t k = 0; k < port.width && k < bits.size(); ++k) {
        if (bits[k]) port.clockBits[k] = true;
        any = any || port.clockBits[k];
    }
    if (!any || port.clock) {
        port.clock = any;
        return true;
    }
    port.clock = true;
    const int net = m_impl->portNets[p].net;
    if (net >= 0 && port.dir == Vyk_Port::DIR_IN) {
        m_impl->clockNets.push_back(net);
        m_impl->DriveBench(net, std::string(port.width, '0'));
    }
    return true;
}

bool Vyk_NetlistEvaluator::SetInput(const std::string& name, const std::string& drawn) {
    return SetInput(PortKey{std::string(), name}, drawn);
}

bool Vyk_NetlistEvaluator::SetInput(const PortKey& key, const std::string& drawn) {
    return SetInputAt(IndexOf(key), drawn);
}

bool Vyk_NetlistEvaluator::SetInputAt(size_t p, const std::string& drawn) {
    if (p >= m_ports.size() || m_portAccess[p].dir == Vyk_Port::DIR_OUT) return false;
    // Only a resolved run changes what it is given: the others drive it as
    // it stands, without a copy.
    std::string resolved;
    if (m_impl->inputResolver) resolved = m_impl->inputResolver->Resolved(drawn);
    const std::string& value = m_impl->inputResolver ? resolved : drawn;
    // A pad is driven only where the design releases it, at each settle.
    const bool pad = m_portAccess[p].dir == Vyk_Port::DIR_INOUT;
    const auto drive = [this, pad](int net, const std::string& bits) {
        if (pad) m_impl->Offer(net, bits);
        else m_impl->DriveBench(net, bits);
    };
    const int net = m_impl->portNets[p].net;
    if (net >= 0) drive(net, value);
    const std::vector<int>& bits = m_impl->portNets[p].bits;
    if (bits.empty()) return true;
    std::string bit(1, '0');
    for (size_t k = 0; k < bits.size() && k < value.size(); ++k) {
        if (bits[k] < 0) continue;
        bit[0] = value[k];
        drive(bits[k], bit);
    }
    return true;
}

void Vyk_NetlistEvaluator::Settle() { m_impl->SettleWithPads(); }

uint64_t Vyk_NetlistEvaluator::Evaluations() const { return m_impl->Evaluations(); }

void Vyk_NetlistEvaluator::Tick() {
    // Inputs set since the last settle take effect before the edge.
    Settle();
    for (int net : m_impl->clockNets)
        m_impl->DriveBench(net, std::string(m_impl->nets[static_cast<size_t>(net)].width, '1'));
    Settle();
    for (int net : m_impl->clockNets)
        m_impl->DriveBench(net, std::string(m_impl->nets[static_cast<size_t>(net)].width, '0'));
    Settle();
}

std::string Vyk_NetlistEvaluator::GetPortValue(const std::string& name) const {
    return GetPortValue(PortKey{std::string(), name});
}

std::string Vyk_NetlistEvaluator::GetPortValue(const PortKey& key) const {
    std::string value;
    GetPortValueAt(IndexOf(key), value);
    return value;
}

void Vyk_NetlistEvaluator::GetPortValueAt(size_t p, std::string& value) const {
    if (p >= m_ports.size()) {
        value.clear();
        return;
    }
    const PortAccess& access = m_portAccess[p];
    const bool pad = access.dir == Vyk_Port::DIR_INOUT;
    const int net = m_impl->portNets[p].net;
    // An open output port floats ('Z'); an open input pin of a black box
    // takes any value, and so does one on a net nobody drives, directly or
    // through cells that only move the 'Z' on: a rewrite may clean such a
    // net into an open pin, or the other way round.
    const bool boxInput = access.box && access.dir == Vyk_Port::DIR_OUT;
    const char open = access.box ? 'X' : 'Z';
    const std::vector<int>& bits = m_impl->portNets[p].bits;
    if (bits.empty() && net < 0) {
        value.assign(m_ports[p].width, open);
        return;
    }
    if (!bits.empty()) m_impl->GroupValue(bits, pad, open, value);
    else if (pad) value = m_impl->OwnValue(net);
    else Impl::ShowInto(m_impl->values[static_cast<size_t>(net)], value);
    if (boxInput) m_impl->FreeWhereNobodyDrives(net, bits, value);
}

std::vector<size_t> Vyk_NetlistEvaluator::PortIndexes(const std::vector<PortInfo>& ports) const {
    std::vector<size_t> indexes;
    indexes.reserve(ports.size());
    for (const PortInfo& port : ports) indexes.push_back(IndexOf(port.Key()));
    return indexes;
}

void Impl::ShowInto(const std::string& value, std::string& shown) {
    shown.assign(value);
    for (char& bit : shown)
        if (IsFloating(bit)) bit = 'Z';
}

std::vector<bool> Vyk_NetlistEvaluator::AnyValueBits(const PortKey& key) const {
    const size_t p = IndexOf(key);
    if (p == m_ports.size() || m_ports[p].box.empty() || m_ports[p].dir != Vyk_Port::DIR_OUT) return {};
    const int net = m_impl->portNets[p].net;
    const std::vector<int>& bits = m_impl->portNets[p].bits;
    std::vector<bool> floating(m_ports[p].width, bits.empty() && (net < 0 || m_impl->Undriven(net)));
    for (size_t k = 0; k < bits.size() && k < floating.size(); ++k)
        floating[k] = bits[k] < 0 || m_impl->Undriven(bits[k]);
    return floating;
}

std::string Vyk_NetlistEvaluator::GetValue(const Vyk_Edge* topSignal) const {
    auto found = m_impl->topSignalNets.find(topSignal);
    return found == m_impl->topSignalNets.end() ? std::string()
                                                : Impl::Shown(m_impl->values[static_cast<size_t>(found->second)]);
}

int Impl::PathNet(const std::string& path) const {
    size_t scope = 0;
    size_t from = 0;
    while (scope < scopes.size()) {
        // A signal's own name may hold a '/': the whole rest first.
        const auto signal = scopes[scope].signals.find(path.substr(from));
        if (signal != scopes[scope].signals.end()) return signal->second;
        const size_t slash = path.find('/', from);
        if (slash == std::string::npos) return -1;
        const auto child = scopes[scope].children.find(path.substr(from, slash - from));
        if (child == scopes[scope].children.end()) return -1;
        scope = child->second;
        from = slash + 1;
    }
    return -1;
}

std::string Vyk_NetlistEvaluator::GetValue(const std::string& path) const {
    const int net = m_impl->PathNet(path);
    return net < 0 ? std::string() : Impl::Shown(m_impl->values[static_cast<size_t>(net)]);
}
