// Vyk_RTLVisitorChecker: a node filter whose per-kind visits only fire a
// signal of the operator's kind. The restructuring visitors use it as their
// node filter: each holds a checker, connects one handler of its own to the
// signal of the kind it rewrites, and returns the checker from
// GetNodeFilter, so that the filtered block walk visits exactly the nodes
// for which that handler answers true.
//
// A handler takes the operator alone and reaches its visitor through its
// binding:
//   m_checker.sigMuxCompact.connect(boost::bind(&MyVisitor::IsCandidate, this, boost::placeholders::_1));
#ifndef VYK_UTILITY_GRAPH_VYKRTLVISITORCHECKER_H
#define VYK_UTILITY_GRAPH_VYKRTLVISITORCHECKER_H

#include "utility/graph/vykrtlvisitor.h"

#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <memory>

// The signal of one operator kind: slots take the operator and answer
// whether they select it; firing it answers the last slot's answer. Every filtered visitor
// of the flow holds a checker of forty kinds and connects one or two of
// them, so the signal is made at its first connection: a run of a small
// design would otherwise spend more on making and freeing signals nobody
// connects than on its inference.
template <class Op>
class Vyk_RTLCheckerSignal {
public:
    using Signal = boost::signals2::signal<bool(Op*)>;

    template <class Slot>
    boost::signals2::connection connect(const Slot& slot) {
        if (!m_signal) m_signal = std::make_unique<Signal>();
        return m_signal->connect(slot);
    }
    bool empty() const { return !m_signal || m_signal->empty(); }
    std::size_t num_slots() const { return m_signal ? m_signal->num_slots() : 0; }
    // Firing a signal without a slot answers nothing, as an empty signal does.
    boost::optional<bool> operator()(Op* op) { return m_signal ? (*m_signal)(op) : boost::optional<bool>(); }

private:
    std::unique_ptr<Signal> m_signal;
};

class Vyk_RTLVisitorChecker : public Vyk_RTLNodeFilter {
public:
    // acceptUnconnected: the answer for a kind whose signal has no slot;
    // every filter owner wants false.
    explicit Vyk_RTLVisitorChecker(bool acceptUnconnected);
    ~Vyk_RTLVisitorChecker() override;

    // Fire the kind's signal (see above); a kind without a slot answers
    // according to acceptUnconnected, without firing.
    VYK_RTL_FOR_EACH_OPERATOR(VYK_RTL_VISIT_OVERRIDE)
    // A node that is not an HDL operator (an instance, an equation) passes
    // to the owner's visit, which decides for itself.
    bool VisitOtherNode(Vyk_Node* node) override;

    // One signal per operator kind. Connect at the back (the default of
    // connect), so slots run in connection order.
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Aggregate> sigAggregate;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::MuxCompact> sigMuxCompact;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Tri> sigTri;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Const> sigConst;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Index> sigIndex;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Slice> sigSlice;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Buffer> sigBuffer;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Conv_Buffer> sigConv_Buffer;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Not> sigNot;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Minus1> sigMinus1;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::And1> sigAnd1;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Or1> sigOr1;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Xor1> sigXor1;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::OperatorKind22> sigOperatorKind22;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Minus2> sigMinus2;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::OperatorKind18> sigOperatorKind18;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Mod> sigMod;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::OperatorKind20> sigOperatorKind20;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::OperatorKind21> sigOperatorKind21;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Sup> sigSup;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Sll> sigSll;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Srl> sigSrl;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Sla> sigSla;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Sra> sigSra;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Rol> sigRol;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Ror> sigRor;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::OperatorKind13> sigOperatorKind13;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Plus2> sigPlus2;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Mult2> sigMult2;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Equal> sigEqual;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Encoder> sigEncoder;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Decoder> sigDecoder;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::AndN> sigAndN;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::OrN> sigOrN;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::XorN> sigXorN;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Dffrs> sigDffrs;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::Latchrs> sigLatchrs;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::MemoryRead> sigMemoryRead;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::MemoryWrite> sigMemoryWrite;
    Vyk_RTLCheckerSignal<Vyk_HdlOperator::ClockedMemoryWrite> sigClockedMemoryWrite;

private:
    template <class Op>
    bool Fire(Vyk_RTLCheckerSignal<Op>& signal, Op* op) const;

    bool acceptUnconnected;
};

// The shared base of the visitors that filter their block walk with a
// checker: it holds the checker (built with false, right after the visitor
// base) and answers it from GetNodeFilter. A derived visitor connects its
// one handler to the checker's signal in its constructor.
class Vyk_RTLFilteredVisitor : public Vyk_RTLVisitor {
public:
    ~Vyk_RTLFilteredVisitor() override;
    Vyk_RTLNodeFilter* GetNodeFilter(Vyk_HierBlock* block) override;
    Vyk_RTLVisitorChecker& GetChecker() { return m_checker; }

protected:
    Vyk_RTLFilteredVisitor();

    Vyk_RTLVisitorChecker m_checker;
};

#endif
