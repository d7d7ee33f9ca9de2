#ifndef VYK_TOOLS_EQUIVALENCE_EVALIMPL_H
#define VYK_TOOLS_EQUIVALENCE_EVALIMPL_H

#include "equivalence/vykevalcells.h"
#include "equivalence/vykevalrepeat.h"
#include "equivalence/vykevaluator.h"
#include "equivalence/vykevalwavequeue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The flattened design the evaluator simulates: nets, the cells that read
// and drive them, and the top ports. Built by VykEval::BuildDesign
// (vykevalbuilder.cpp), run by vykevaluator.cpp.
class Vyk_NetlistEvaluator::Impl {
public:
    struct Net {
        size_t width = 1;
        // One value per driver (a cell output, or the test bench on a top
        // input); the net's value is their resolution.
        std::vector<std::string> drivers;
        std::vector<int> readers;      // cells, each once
        std::vector<int> driverCells;  // cells, each once
        // The test bench's driver slot for what drives the net from outside
        // the design's cells (a top input, a black box's output): one of
        // the design's own drivers.
        int benchSlot = -1;
        // The slot of the device on the other side of a pad (an inout port,
        // a black box's inout pin), and what it drives on the net wherever
        // the design's own drivers leave it 'Z'; empty for none.
        int padSlot = -1;
        std::string offered;
        // The net of an open input pin: it reads as any value, unknown in
        // the unresolved run and a value drawn for the step in a resolved
        // one, never as a 'Z' a pin moves on.
        bool open = false;
    };
    struct PortNet {
        int net = -1;  // -1: the port has no signal
        // A port grouped from bit ports: the net of each bit, leftmost
        // first (-1 for an open bit); net is -1 then.
        std::vector<int> bits;
    };

    std::vector<Net> nets;
    std::vector<std::string> values;  // per net
    std::vector<std::string> before;  // values at the end of the last settle
    std::vector<std::unique_ptr<VykEval::Cell>> cells;
    // Per cell, per output pin, per net of the pin: the driver slot.
    std::vector<std::vector<std::vector<int>>> outSlots;
    // The same laid out flat, cell after cell, pin after pin, net after
    // net (from m_firstSlot[cell]), with each net's width: what a cell
    // drives is reached without three lists to follow.
    struct DrivenNet {
        int net;
        int slot;
        size_t width;
    };
    std::vector<DrivenNet> m_drivenNets;
    std::vector<size_t> m_firstSlot;
    // Per net: nets[net].open, kept apart for the pins that read it.
    std::vector<char> m_netOpen;
    void LayOutDrives();
    std::vector<int> rank;          // per cell: evaluation order
    std::vector<int> clocked;       // cells with clock pins
    std::vector<int> clockNets;     // top inputs that Tick drives
    std::vector<int> padNets;       // nets with an offered value, each once
    std::vector<PortNet> portNets;  // per top port
    // The signals by name, scope by scope (the top block's first), and
    // each scope's child scopes by instance name: "u1/u2/sig" is found
    // level by level.
    struct ScopeNames {
        std::map<std::string, int> signals;
        std::map<std::string, size_t> children;
    };
    std::vector<ScopeNames> scopes;
    // The net of a signal by its path; -1 when there is none.
    int PathNet(const std::string& path) const;
    std::map<const Vyk_Edge*, int> topSignalNets;

    // Before Start: every unknown the design starts with or holds fixed
    // takes one value drawn with the seed, and what is free as the design
    // runs takes one at each step.
    void ResolveUnknowns(const Vyk_NetlistEvaluator::Resolution& resolution);
    // Before Start: see Vyk_NetlistEvaluator::GetUnknownStateBits.
    std::vector<std::string> UnknownStateBits() const;
    // A resolved design reads each unknown input bit as one value, drawn
    // afresh at every input: where the original knows a bit for an unknown
    // input, it knows it for every value of that input.
    std::unique_ptr<VykEval::Resolver> inputResolver;
    // The value of a free choice of a cell in a resolved run, drawn for this
    // step (unknown in another run): any value, or a read past a memory's
    // end.
    std::string FreeValue(int cell, uint64_t choice, size_t width, bool pastEnd) const;
    // The unknowns a resolved run resolved, in order, and per cell whether
    // it ever read a value drawn as the design runs.
    std::vector<VykEval::Resolver::Variables> variables;
    const std::vector<char>& DrewEver() const { return m_drewEver; }
    // Simulation.
    void Start();
    // A cell whose inputs moved: a gate, and the paths of a storage
    // element that settle with the gates, in the next combinational phase;
    // what a storage element does in its turn in the next storage phase.
    void Schedule(int cell);
    // A storage element whose state moved (an edge loaded it) shows it in
    // the next storage phase, with every other element that moved.
    void ScheduleTurn(int cell);
    void Propagate();
    // Settles, then lets the bench drive every pad where the design
    // releases it, and settles again, until the drives hold still (a ring
    // of answers is unknown, as a ring of edges is): one step.
    void SettleWithPads();
    void DriveBench(int net, const std::string& value);
    // What the bench drives on an inout from now on where the design
    // releases it.
    void Offer(int net, const std::string& value);
    // The net's value without the bench's driver: what the design drives.
    std::string OwnValue(int net) const;
    // What the cell's pin reads; in a resolved run a 'Z' where a value is
    // needed, and an open pin, read a value drawn for the step.
    // A 'Z' of from (the values of the step given) read as a value takes
    // that step's draw for its net.
    std::string PinText(const VykEval::Pin& pin, const std::vector<std::string>& from, int cell, uint64_t step) const;
    // The net's own value where the pin reads one net as it stands (no
    // draw, no open pin), as PinText would give it; null where the text
    // must be composed.
    const std::string* DirectPinText(const VykEval::Pin& pin, const std::vector<std::string>& from) const;
    // A value as the design shows it: a 'Z' that carries the value it
    // reads as in a resolved run is a 'Z'.
    static std::string Shown(const std::string& value);
    // The same into shown, whose room serves again.
    static void ShowInto(const std::string& value, std::string& shown);
    // What the cell's input pin reads with the nets whose value a loop's
    // seed still decides read as unknown.
    std::string SeedBlindText(int cell, size_t pin) const;
    // No cell, no port and no pad's device drives the net.
    bool Undriven(int net) const {
        const Net& n = nets[static_cast<size_t>(net)];
        return n.driverCells.empty() && n.benchSlot < 0 && n.padSlot < 0;
    }
    // The value of a grouped port into text: its bits' values (the
    // design's own drives with own), open for an open one.
    void GroupValue(const std::vector<int>& bits, bool own, char open, std::string& text) const;
    // What a black box input reads (value, of the net or of the bits'
    // nets) with each 'Z' that arose on a net nobody drives, and came
    // through cells that only move it on, made 'X': any value
    // (vykevalundriven.cpp).
    void FreeWhereNobodyDrives(int net, const std::vector<int>& bits, std::string& value) const;
    // The settles of a resolved run so far.
    uint64_t Step() const { return m_step; }
    // The cells computed so far: the work a settle did, whatever the clock.
    uint64_t Evaluations() const { return m_evaluations; }

private:
    // What a resolved run draws, each kind on its own.
    enum DrawKind : uint64_t { DRAW_FLOATING = 1, DRAW_ANY_VALUE, DRAW_PAST_END, DRAW_SHORT, DRAW_LOOP };
    std::string Drawn(DrawKind kind, uint64_t id, size_t width) const;
    std::string Drawn(DrawKind kind, uint64_t id, size_t width, uint64_t step) const;
    void NoteDrawn(int cell) const;
    void StartResolvedStep();
    void GiveStateBits(const VykEval::Cell& cell, size_t first, VykEval::Resolver::Given& given) const;
    void SeedUnknownDrivers();
    bool ReadsSeeded(int cell) const;
    void MarkSeeded(int net, bool seeded);
    void NoteSettledOnSeeds();

    // What a cell drives, computed from the nets as they stand, and then
    // driven: apart, so that the storage cells of one phase all read the
    // same values. atOnce: a storage element shows what passes it with the
    // gates (Cell::Pass) rather than acting in its turn. DriveCell takes
    // the texts' rooms: ComputeCell fills them anew.
    void ComputeCell(int cell, std::vector<std::string>& texts, std::vector<char>& seeded, bool atOnce);
    void DriveCell(int cell, std::vector<std::string>& texts, const std::vector<char>& seeded);
    void EvaluateCell(int cell);
    // A plain operator (Cell::plainOperator) reading one whole net per pin
    // and driving one net: computed from the nets' values where they stand
    // into the room of its driver, with what ComputeCell and DriveCell do
    // for it; false where the moment asks more of it (a loop's merge, a
    // seed, a 'Z' read as a value), which the general path answers.
    bool EvaluatePlain(int cell);
    std::vector<char> m_plain;
    // Per plain cell, from m_plainFirst[cell]: the net each pin reads, and
    // whether a pin needs a value (a 'Z' there floats).
    std::vector<int> m_plainNets;
    std::vector<size_t> m_plainFirst;
    std::vector<char> m_plainNeedsValues;
    std::vector<char> m_plainAsksFree;
    std::vector<const std::string*> m_plainInputs;
    std::string m_plainText;
    void MarkPlainCells();
    // In a resolved run: the plain cell reads no seed and no 'Z' it needs
    // a value for, so the plain path computes what ComputeCell would.
    bool ResolvedReadsPlain(int cell, const int* nets) const;
    // What EvaluateCell computes, its room kept from cell to cell.
    std::vector<std::string> m_cellTexts;
    std::vector<char> m_cellSeeded;
    // The value UpdateNet resolves, its room kept from net to net.
    std::string m_netText;
    // What the storage cells of a turn compute, kept from turn to turn.
    std::vector<std::vector<std::string>> m_turnTexts;
    std::vector<std::vector<char>> m_turnSeeded;
    // What an element takes in a turn of a ring that keeps moving past the
    // bound: every input unknown.
    void ComputeUnknown(int cell, std::vector<std::string>& texts, std::vector<char>& seeded);
    // What a storage cell shows from its state alone, as ComputeCell
    // gives; false for one whose outputs read its inputs too.
    bool ShowState(int cell, std::vector<std::string>& texts, std::vector<char>& seeded) const;
    // One propagation: combinational phases (each to its fixed point) and
    // storage phases (every storage cell whose inputs moved, at once, its
    // state taking what it shows) by turns, until nothing moves.
    void RunQueue();
    void CombinationalPhase();
    void StoragePhase(VykEval::RepeatWatch::Pace pace);
    // A new phase counts each net's changes from zero.
    void ForgetChanges();
    // The loops of combinational cells: the cells on one, and those a
    // change reaches one through.
    void FindLoops();
    bool SeedLoopDrivers();
    void SeedDriversOf(int cell);
    // The clock edges one settle makes, round by round, until none is left
    // (a ring of them is unknown).
    void SettleEdges();
    std::vector<int> EdgeCandidates() const;
    // The first round of a settle samples the clocked cells whose clock
    // may make an edge: one that moved since the cell last looked at it,
    // or one the cell did not read as a steady 0 or 1 (unknown, floating,
    // open: it may make an edge at any settle). Another cell sees no edge
    // and changes nothing by looking.
    std::vector<int> FirstRoundCandidates();
    void MarkClockMoved(int cell);
    bool ClockSteady(int cell) const;
    void IndexClockNets();
    // The cells of a round whose clock moved decide what they load: the
    // first round from the values before the step, every other from what
    // the round before it settled on; in a ring past the bound, from
    // unknown values. Then they all load it.
    std::vector<int> SampleRound(const std::vector<int>& candidates, bool first, VykEval::RepeatWatch::Pace pace);
    void LoadRound(const std::vector<int>& fired, VykEval::RepeatWatch::Pace pace);
    // The digest of the design's state (every net's value, and what the
    // elements hold that they do not show) is kept up to date, relative to
    // where it started, while some watch needs it.
    void StartHashing() { ++m_hashing; }
    void StopHashing() { --m_hashing; }
    // Keeps the state's digest of the cell's hidden state as it changes.
    template <typename Change>
    void ChangeState(VykEval::Cell& cell, Change change);
    // before takes the values of the nets that changed since it last did.
    void SyncBefore();
    void SetDriver(int net, int slot, const std::string& value);
    // The same with a value nobody reads after: its room becomes the
    // driver's, the driver's old room takes its place.
    void TakeDriver(int net, int slot, std::string& value);
    void UpdateNet(int net);
    // For a net changing often within one phase: the bits that keep
    // changing in value are unknown once it changed too often; false when
    // the value is then what the net shows already.
    bool KeepSteadyBits(int net, std::string& value);
    std::string Resolve(int net) const;
    void ResolveInto(int net, std::string& value) const;
    std::string ResolveDrivers(int net, int skippedSlot) const;
    // merged: in a ring of answers, the bench drives the merge of what it
    // drove and what it would drive.
    bool DriveWhereReleased(int net, bool merged);
    void ComputeRanks();
    // One settle of a step after the first: the gates and storage, then
    // the clock edges it makes.
    void SettleWithEdges();
    // The first step settles around the power-up state without edges; the
    // clock pins take their first values once it has settled.
    void FirstSettle();
    void TakeFirstClockValues();

    // Cells wait in rank order within a wave; a cell a later one makes
    // change again (a loop) waits for the next wave, so that every cell of
    // a loop gets its turn before any of them goes twice.
    VykEval::WaveQueue m_queue;
    std::vector<int> m_cellOfRank;
    int m_evaluatingRank = -1;
    std::vector<char> m_queued;
    // Storage cells (not combinational) whose inputs moved: evaluated
    // together once the combinational cells settle.
    std::vector<int> m_storagePending;
    std::vector<char> m_storageQueued;
    // Per cell, what a change of its inputs wakes: its paths that settle
    // with the gates (every gate), its turn (a storage element's).
    enum Wakes : char { WAKES_WITH_GATES = 1, WAKES_TURN = 2 };
    std::vector<char> m_wakes;
    // In a ring of turns: every storage element drives the merge of what
    // it drove and what it shows.
    bool m_mergeDrives = false;
    size_t m_storageCells = 0;
    // The first settle's first pass: the storage cells show their power-up
    // state as it stands, before their inputs act, and the design settles
    // around it; only then do they act, so that what they take comes from
    // settled values, never from a net nothing has driven yet.
    bool m_holdingState = false;
    // Per cell: on a loop of combinational cells, or a combinational cell a
    // change reaches such a loop through. While m_merging, such a cell
    // drives the merge of what it drove and what it computes, so that every
    // value a loop may pass through in some order shows as unknown; the
    // normal pass after it keeps only what every order gives.
    std::vector<char> m_inLoop;
    std::vector<char> m_feedsLoop;
    bool m_anyLoop = false;
    bool m_merging = false;
    std::vector<int> m_merged;
    std::vector<char> m_mergedMark;
    // Per net read by such a cell: its value when the last combinational
    // phase ended, kept from its first change since (empty: unchanged).
    // While merging, such a cell reads each input as the merge of that
    // value and the current one, as every order of the changes may show.
    std::vector<std::string> m_phaseOld;
    std::vector<int> m_phaseOldNets;
    std::vector<char> m_netFeedsLoop;

public:
    // What the cell's input pin reads while merging: see m_phaseOld.
    std::string MergedPinText(int cell, size_t pin) const;

private:
    // The nets whose value changed since before last took the values.
    std::vector<int> m_beforeStale;
    std::vector<char> m_beforeStaleMark;
    std::vector<char> m_isClocked;
    // Per clocked cell, the nets its clock pins read (empty, and the cell
    // never steady, where a clock pin is open); per net, the clocked cells
    // whose clock pins read it.
    std::vector<std::vector<int>> m_clockNetsOf;
    std::vector<char> m_clockPinOpen;
    std::vector<std::vector<int>> m_clockReaders;
    // The clocked cells the next first round samples (each once).
    std::vector<char> m_clockMoved;
    std::vector<int> m_clockMovedCells;
    // Per net, its changes in this phase (the nets counted, each once): a
    // net that changes more often than a phase of gates without a loop can
    // make it is taken to oscillate, and the bits that keep changing are
    // unknown for the rest of the phase (frozen).
    std::vector<int> m_changes;
    std::vector<int> m_counted;
    std::vector<char> m_frozen;
    // Per net changing often within one phase: '1' at each bit that
    // changed.
    std::unordered_map<int, std::string> m_unsteady;
    int m_hashing = 0;
    uint64_t m_stateHash = 0;
    bool m_started = false;
    uint64_t m_evaluations = 0;

    // A resolved run: what it draws, the settles so far (the step every
    // value drawn as the design runs belongs to), and the cells that read
    // a drawn value in this step (evaluated again at the next, which draws
    // anew).
    bool m_resolved = false;
    Vyk_NetlistEvaluator::Resolution m_resolution;
    uint64_t m_step = 0;
    uint64_t m_beforeStep = 0;  // the step before's values belong to
    // The nets where a 'Z' arose in this step, drawn anew at the next (each
    // once).
    mutable std::vector<char> m_drawsZ;
    // Per net: its value rests on a seed a loop started from (a cell that
    // drives an unknown starts each step from a drawn value), still in the
    // value as the cells settled; and those nets (each at least once).
    std::vector<char> m_seeded;
    std::vector<int> m_seededNets;
    mutable std::vector<int> m_zNets;
    // Per net, in a resolved run: its value holds a 'Z' (one that reads as
    // a drawn value too), kept as the value changes so that a pin reading
    // the net need not look at every bit.
    std::vector<char> m_floats;
    void NoteFloats(size_t net);
    mutable std::vector<char> m_drew;
    mutable std::vector<char> m_drewEver;
    // The cells that drove an unknown at their last evaluation (each once).
    std::vector<char> m_drivesUnknown;
    std::vector<int> m_unknownDrivers;
    mutable std::vector<int> m_drewCells;
};

class Vyk_HierBlock;

namespace VykEval {
// Flattens the block into the design: nets, cells, top ports (in port
// order) then the pins of the black boxes, and notes on what is not
// evaluated exactly.
void BuildDesign(const Vyk_HierBlock& top, Vyk_NetlistEvaluator::Impl& impl,
                 std::vector<Vyk_NetlistEvaluator::PortInfo>& ports, std::vector<Vyk_NetlistEvaluator::BoxInfo>& boxes,
                 std::vector<std::string>& notes);
}  // namespace VykEval

#endif
