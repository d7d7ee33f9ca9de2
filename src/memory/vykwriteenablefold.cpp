/*
 * Simplifies the one-bit enable of a memory write in two phases: Plan records the reduced tree as
 * entries of m_pieces, and Build then creates the constants and multiplexers it calls for.
 * FoldWrite resets the walk state both phases share, runs them in that order and moves the pin
 * only when the plan differs from the present enable. Pieces name each other by index, and
 * children are recorded before their parent.
 */
#include "memory/vykwriteenablefold.h"

#include "netlist/vykhdlconst.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"

namespace Op = Vyk_HdlOperator;

namespace {

// A multiplexer of two one-bit inputs on one selector: the shape a front
// end gives "if".
const Op::MuxCompact* TwoWayBitMux(const Vyk_Edge_Ptr& signal) {
    const auto* mux = Vyk_SoleDriver<const Op::MuxCompact>(signal);
    if (!mux || mux->GetNbSelectors() != 1 || mux->GetNbInputs() != 2) return nullptr;
    for (int j = 0; j < 2; ++j)
        if (Vyk_HdlType::WidthOf(mux->GetMuxInput(j)) != 1) return nullptr;
    return mux;
}

bool IsConstantOf(const Vyk_Edge_Ptr& signal, int value) {
    const auto* constant = Vyk_SoleDriver<const Op::Const>(signal);
    return constant && constant->GetConst().GetText() == (value ? "1" : "0");
}

}  // namespace

Vyk_WriteEnableFold::Vyk_WriteEnableFold() { m_logic.ReadUnknownAsZero(); }

bool Vyk_WriteEnableFold::FoldWritesOf(Vyk_Edge* memory) {
    if (!memory) return false;
    // Folding reconnects pins, so the writes are collected before the first one is changed.
    std::vector<Op::ClockedMemoryWrite*> writes;
    for (Vyk_Port* port : memory->GetSrcPorts())
        if (auto* write = dynamic_cast<Op::ClockedMemoryWrite*>(port->GetNode())) writes.push_back(write);
    bool changed = false;
    // FoldWrite stands left of the || so that it still runs after an earlier write has changed.
    for (Op::ClockedMemoryWrite* write : writes) changed = FoldWrite(write) || changed;
    return changed;
}

bool Vyk_WriteEnableFold::FoldWrite(Op::ClockedMemoryWrite* write) {
    Vyk_Port* pin = write ? write->GetInPortByName("enable") : nullptr;
    const Vyk_Edge_Ptr enable(pin ? pin->GetSignal() : nullptr);
    if (!enable || Vyk_HdlType::WidthOf(enable) != 1) return false;
    m_pieces.clear();
    m_path.clear();
    m_visits = 0;
    m_gaveUp = false;
    const int root = Plan(enable, 0);
    if (m_gaveUp || IsKept(root, enable)) return false;
    const Vyk_Edge_Ptr folded = Build(root, write->GetBlock());
    if (!folded) return false;
    enable->DisconnectFromPort(pin);
    folded->ConnectToPort(pin);
    return true;
}

// The piece that computes the signal where the selectors of m_path have
// their values.
int Vyk_WriteEnableFold::Plan(const Vyk_Edge_Ptr& signal, int nesting) {
    // A signal shared by several branches is planned again for each path that reaches it, since
    // each path may decide it differently. Keep still returns a valid index here, so the callers
    // can unwind normally.
    if (++m_visits > kMaxVisits || nesting > kMaxNesting) {
        m_gaveUp = true;
        return Keep(signal);
    }
    // A multiplexer whose selector the path decides is the input chosen,
    // which keeps a constant the design already has.
    const Op::MuxCompact* mux = TwoWayBitMux(signal);
    // In "a ? (a ? e : 'X') : '0'" the outer selector is open, but on its high branch m_path holds
    // a = 1, so the inner multiplexer gives e and the plan becomes "a ? e : '0'".
    const int chosen = mux ? m_logic.ValueWhere(mux->GetSelector(0), m_path) : -1;
    if (chosen >= 0) return Plan(mux->GetMuxInput(chosen), nesting + 1);
    const int value = m_logic.ValueWhere(signal, m_path);
    // A constant that already has the right value is kept, so it doesn't make the multiplexers
    // above it look changed.
    if (value >= 0) return IsConstantOf(signal, value) ? Keep(signal) : Constant(signal, value);
    return mux ? PlanMultiplexer(signal, *mux, nesting) : Keep(signal);
}

// Both inputs, each where the selector takes its value.
int Vyk_WriteEnableFold::PlanMultiplexer(const Vyk_Edge_Ptr& signal, const Op::MuxCompact& mux, int nesting) {
    const Vyk_Edge_Ptr selector = mux.GetSelector(0);
    // One path entry serves both branches and is popped before returning, so the caller finds
    // m_path as it left it.
    m_path.emplace_back(selector, false);
    const int low = Plan(mux.GetMuxInput(0), nesting + 1);
    m_path.back().second = true;
    const int high = Plan(mux.GetMuxInput(1), nesting + 1);
    m_path.pop_back();
    if (IsKept(low, mux.GetMuxInput(0)) && IsKept(high, mux.GetMuxInput(1))) return Keep(signal);
    Piece piece;
    piece.signal = selector;
    piece.origin = signal;
    piece.low = low;
    piece.high = high;
    m_pieces.push_back(piece);
    return static_cast<int>(m_pieces.size()) - 1;
}

int Vyk_WriteEnableFold::Keep(const Vyk_Edge_Ptr& signal) {
    Piece piece;
    piece.signal = signal;
    m_pieces.push_back(piece);
    return static_cast<int>(m_pieces.size()) - 1;
}

int Vyk_WriteEnableFold::Constant(const Vyk_Edge_Ptr& signal, int value) {
    Piece piece;
    piece.signal = signal;
    piece.value = value;
    m_pieces.push_back(piece);
    return static_cast<int>(m_pieces.size()) - 1;
}

bool Vyk_WriteEnableFold::IsKept(int piece, const Vyk_Edge_Ptr& signal) const {
    const Piece& p = m_pieces[static_cast<size_t>(piece)];
    // The signal is compared too, because a kept piece may stand for a deeper signal than the one
    // asked about.
    return p.value < 0 && p.low < 0 && p.signal == signal;
}

Vyk_Edge_Ptr Vyk_WriteEnableFold::Build(int index, Vyk_HierBlock* block) {
    const Piece piece = m_pieces[static_cast<size_t>(index)];
    if (piece.value >= 0)
        return Op::Const::Create(Vyk_HdlConst(piece.value ? "1" : "0", Op::Base::TypeOf(piece.signal)),
                                 piece.signal->GetSourceInfo(), block);
    if (piece.low < 0) return piece.signal;
    const Vyk_Edge_Ptr low = Build(piece.low, block);
    const Vyk_Edge_Ptr high = Build(piece.high, block);
    // A null result passes up to FoldWrite, which then leaves the pin on its old enable.
    if (!low || !high) return Vyk_Edge_Ptr();
    return Op::MuxCompact::Create({piece.signal}, {low, high}, piece.origin->GetSourceInfo());
}
