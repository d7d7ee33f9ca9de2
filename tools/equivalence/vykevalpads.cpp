// Inout ports: the bench stands for a device on the other side of the pad,
// which drives the pad only while the design leaves it 'Z'. Without it, a
// released pad reads 'Z' for good and whatever the design reads through it
// is never checked.

#include "equivalence/vykevalbits.h"
#include "equivalence/vykevalimpl.h"

namespace {
namespace B = VykEvalBits;
using Impl = Vyk_NetlistEvaluator::Impl;

// Rounds of "the bench yields or drives, the design answers" in one settle:
// a design that drives its pad because of what it reads there (and so on)
// is left as the last round found it.
const int kMaxPadRounds = 8;
}  // namespace

void Impl::Offer(int net, const std::string& value) {
    Net& n = nets[static_cast<size_t>(net)];
    if (n.padSlot < 0) return;
    if (n.offered.empty()) padNets.push_back(net);
    n.offered = B::Fit(value, n.width, 'X');
}

std::string Impl::OwnValue(int net) const { return Shown(ResolveDrivers(net, nets[static_cast<size_t>(net)].padSlot)); }

// The bench drives its offer on the bits the design releases and yields
// the others; true when that changed what it drives.
bool Impl::DriveWhereReleased(int net) {
    const Net& n = nets[static_cast<size_t>(net)];
    const std::string own = OwnValue(net);
    std::string wanted(n.width, 'Z');
    for (size_t i = 0; i < wanted.size() && i < own.size(); ++i)
        if (own[i] == 'Z') wanted[i] = n.offered[i];
    if (wanted == n.drivers[static_cast<size_t>(n.padSlot)]) return false;
    SetDriver(net, n.padSlot, wanted);
    return true;
}

// The rounds in which the device answers belong to the step: what a
// resolved run draws as the design runs keeps its value through them, so
// that a clock nobody drives makes no edge there that a design without
// those rounds could not make; the first step makes no edge at all.
void Impl::SettleWithPads() {
    if (m_resolved) StartResolvedStep();
    const bool first = !m_started;
    if (first) FirstSettle();
    else SettleWithEdges();
    for (int round = 0; round < kMaxPadRounds; ++round) {
        bool changed = false;
        for (int net : padNets) changed = DriveWhereReleased(net) || changed;
        if (!changed) break;
        if (first) Propagate();
        else SettleWithEdges();
    }
    if (first) TakeFirstClockValues();
    if (m_resolved) NoteSettledOnSeeds();
}
