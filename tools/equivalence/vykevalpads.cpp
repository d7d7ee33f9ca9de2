// Inout ports: the bench stands for a device on the other side of the pad,
// which drives the pad only while the design leaves it 'Z'. Without it, a
// released pad reads 'Z' for good and whatever the design reads through it
// is never checked.

#include "equivalence/vykevalbits.h"
#include "equivalence/vykevalimpl.h"

namespace {
namespace B = VykEvalBits;
using Impl = Vyk_NetlistEvaluator::Impl;
using Pace = VykEval::RepeatWatch::Pace;

// Rounds of "the bench yields or drives, the design answers" in one settle
// taken before the state is watched for a ring, and past which, per pad
// bit and beyond, what still moves is unknown (as for the rounds of edges).
const size_t kPadRoundsUnwatched = 4;
const size_t kPadRoundsPerBit = 2;
const size_t kPadRoundsBeyondBits = 4096;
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
bool Impl::DriveWhereReleased(int net, bool merged) {
    const Net& n = nets[static_cast<size_t>(net)];
    const std::string own = OwnValue(net);
    std::string wanted(n.width, 'Z');
    for (size_t i = 0; i < wanted.size() && i < own.size(); ++i)
        if (own[i] == 'Z') wanted[i] = n.offered[i];
    if (merged) wanted = B::Merge(n.drivers[static_cast<size_t>(n.padSlot)], wanted);
    if (wanted == n.drivers[static_cast<size_t>(n.padSlot)]) return false;
    SetDriver(net, n.padSlot, wanted);
    return true;
}

// The rounds in which the device answers belong to the step: what a
// resolved run draws as the design runs keeps its value through them, so
// that a clock nobody drives makes no edge there that a design without
// those rounds could not make; the first step makes no edge at all.
//
// The rounds go on while the design's state is new: a chain of answers
// (pad k released once pad k-1 reads 1) settles however long it is. A
// state met again is a ring of answers (a design that drives its pad while
// it reads the bench's value there, and lets go when it reads its own):
// the bench then drives the merge of what it drove and what it would
// drive, so that what changes around the ring becomes unknown.
void Impl::SettleWithPads() {
    if (m_resolved) StartResolvedStep();
    const bool first = !m_started;
    if (first) FirstSettle();
    else SettleWithEdges();
    size_t padBits = 0;
    for (int net : padNets) padBits += nets[static_cast<size_t>(net)].width;
    VykEval::RepeatWatch watch(kPadRoundsUnwatched, kPadRoundsPerBit * padBits + kPadRoundsBeyondBits);
    bool hashing = false;
    for (;;) {
        if (!hashing && watch.Watching()) {
            StartHashing();
            hashing = true;
        }
        const bool merged = watch.Current() != Pace::FOLLOWED;
        bool changed = false;
        for (int net : padNets) changed = DriveWhereReleased(net, merged) || changed;
        if (!changed) break;
        if (first) Propagate();
        else SettleWithEdges();
        if (watch.AfterPass(m_stateHash) == Pace::STOPPED) break;
    }
    if (hashing) StopHashing();
    if (first) TakeFirstClockValues();
    if (m_resolved) NoteSettledOnSeeds();
}
