#ifndef VYK_NETLIST_EDGEUTILITY_H
#define VYK_NETLIST_EDGEUTILITY_H

#include "netlist/vykedge.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vyksourceinfo.h"

#include <string>
#include <vector>

class Vyk_HdlInfo;
class Vyk_HierBlock;
class Vyk_Port;

// Signal-level services on top of the operators: joining two signals,
// cutting a signal into bits or pieces, bringing it to another type, asking
// whether it is constant, making internal signals.
//
// The operators these services build live in the block of the signal they
// read (the utility's own block only matters for CreateInternalEdge). New
// operators are never removed here: a piece nobody uses is left to the
// cleaning visitor.
class Vyk_Edge_Utility {
public:
    explicit Vyk_Edge_Utility(Vyk_HierBlock* block) : m_block(block) {}
    Vyk_HierBlock* GetBlock() const { return m_block; }

    // Joins second onto first: first survives with its name, properties, HDL
    // information and user objects; every driver and reader of second moves
    // onto it; second leaves the block (a handle may still hold it). Joining
    // a signal with itself does nothing and answers true. Null signals,
    // signals of two blocks, and signals of different widths are refused
    // (false, graph unchanged); a width mismatch also issues an internal
    // error message.
    //
    // The join keeps what second's readers read. When the two types do not
    // read alike (Vyk_HdlType::ReadsAlike: sign, bounds, direction, integer
    // or array, element shape) and second has readers, those readers are
    // moved onto a new Conv_Buffer of second's type that reads first, and
    // its output takes second's name; second's drivers still move onto
    // first. Types that read alike, or a second without readers, join as a
    // plain move of ports, linear in the ports moved.
    static bool ConnectEdgeToEdge(Vyk_Edge_Ptr first, Vyk_Edge_Ptr second);

    // The rule of every join that hands one signal's value to the readers of
    // another: copy has lost (or is about to lose) the driver that gave it
    // source's value (a buffer, a reduction answering one of its inputs, an
    // operator found equal to another), and bypassed, when not null, is that
    // operator, whose own ports on either signal do not count. Joining makes
    // one net of both signals' drivers and readers, which keeps every value
    // only when copy has no driver left or nothing else reads source:
    // otherwise source's readers would read copy's other drivers (a tristate
    // bus resolving them), and a bus reader's value would no longer be the
    // one source had alone. A port of a block other than the top joins the
    // signal with the one on its pin at each instance of the block, whose
    // other readers and drivers count (all of them while the block has no
    // instance); a pin of an instance of a block joins it with the signal
    // inside, which counts as both a driver and a reader.
    static bool JoinKeepsReads(const Vyk_Edge_Ptr& source, const Vyk_Edge_Ptr& copy,
                               const Vyk_Node* bypassed = nullptr);
    // The two halves of that rule: a driver of the signal other than the
    // ports of except (so that an operator's output carries that operator's
    // value alone when this is false), and a reader other than them.
    static bool HasDriverBeyond(const Vyk_Edge_Ptr& signal, const Vyk_Node* except);
    static bool HasReaderBeyond(const Vyk_Edge_Ptr& signal, const Vyk_Node* except);
    // Gives copy's readers source's value, once the caller took away copy's
    // own driver: ConnectEdgeToEdge of the two (source survives when
    // sourceSurvives is true, copy otherwise) where JoinKeepsReads allows,
    // else a new Buffer of source (a Conv_Buffer to copy's type when they do
    // not read alike) drives copy beside its other drivers. False, graph
    // unchanged, when neither can be made.
    static bool JoinCopy(const Vyk_Edge_Ptr& source, const Vyk_Edge_Ptr& copy, bool sourceSurvives,
                         const Vyk_Node* bypassed = nullptr);
    // True when readers read both signals' bits alike (a signal without HDL
    // information reads as a bit); false for a null side. A rewrite that
    // would rather keep its own buffer or operator than have the join add a
    // conversion asks this first.
    static bool ReadAlike(const Vyk_Edge_Ptr& first, const Vyk_Edge_Ptr& second);
    // The type a reader port reads its signal by: the port's own type, else
    // the signal's (a bit without HDL information); no type for a null port.
    static Vyk_HdlType TypeReadBy(const Vyk_Port* port);
    // The port's signal as the port reads it, for a new operator that takes
    // the port's place: the signal itself when its type reads alike with the
    // port's, else a new Conv_Buffer of the port's type reading it. Null for
    // a null port or an unconnected one.
    static Vyk_Edge_Ptr AsReadBy(const Vyk_Port* port);

    // The signal's elements as separate signals, from the type's left bound
    // (most significant first for a descending vector). levels tells how
    // many dimensions to go down: 1 gives the elements of the outer
    // dimension (bits of a vector, words of an array of arrays), the number
    // of dimensions gives single bits; below 1 counts as 1. A scalar signal
    // is its own only bit. Each element is a new signal driven by a new
    // Index of the signal (of the element above it, when going down several
    // levels), named after the signal with the bus delimiters and the index
    // ("data<7>"; "mem<3><0>").
    //
    // lookThrough: where the driver already shows the bit, take it from there
    // instead of making an Index: a bit of a Const-driven signal becomes a new
    // one-bit Const of that bit's value, and a one-bit element of an
    // Aggregate-driven signal is the Aggregate's input signal itself (through
    // nested Aggregates). Rules that look for constant bits need this.
    //
    // Empty for a null signal, a signal outside any block, or a failed
    // creation.
    static std::vector<Vyk_Edge_Ptr> Split(const Vyk_Edge_Ptr& edge, int levels, bool lookThrough);

    // Pieces of width bits as Slices of the signal, from the left bound; the
    // last piece holds what remains when the width does not divide the
    // signal's. A signal no wider than width is its own only piece. For an
    // array of arrays the pieces are made of whole elements (width must be a
    // multiple of the element width). Empty for a width below 1, a null
    // signal or a width that cuts an element.
    static std::vector<Vyk_Edge_Ptr> GetSubEdges(const Vyk_Edge_Ptr& edge, long width);
    // The same pieces: the name memory code uses for cutting a word into
    // narrower words.
    static std::vector<Vyk_Edge_Ptr> SplitArray(const Vyk_Edge_Ptr& edge, long width);

    // The signal brought to the type:
    // - same width, compatible type (Vyk_HdlType::IsCompatibleWith, signs not
    //   compared): the signal itself;
    // - same width, another shape (a bit and a one-bit vector, a vector and an
    //   array of arrays): a new Conv_Buffer;
    // - narrower vector or bit: the low (rightmost) bits, a new Slice (an
    //   Index for a one-bit scalar target);
    // - wider vector: a new Aggregate of the extension bits then the signal;
    //   the extension is the signal's leftmost bit repeated when sign is
    //   SIGNED, or when sign is NO_SIGN and the signal's type is signed;
    //   otherwise a new Const of '0's;
    // - any other width change involving an array of arrays: a Conv_Buffer.
    // flag is the creation flag given to the operators built. created is
    // accepted for the callers' sake: no driver is looked at. A null signal,
    // a null type or a signal without width comes back unchanged.
    static Vyk_Edge_Ptr ConvertToType(const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type, bool flag,
                                      Vyk_HdlType::Sign sign,
                                      const Vyk_HdlOperator::OpSet& created = Vyk_HdlOperator::OpSet());

    // True when the signal's single driver is a Const, or an operator whose
    // constant evaluation succeeds (Vyk_HdlOperator::Base::EvaluateConst);
    // value then holds the signal's value. follow lets the evaluation go on
    // through operators driving the inputs; visited holds operators to treat
    // as not constant (a loop guard); mode takes the evaluation's mode bits
    // (Vyk_HdlOperator::MODE_DEFINED_ONLY refuses 'X', 'Z', '-'...).
    static bool IsConstExpression(const Vyk_Edge_Ptr& edge, Vyk_HdlConst& value, bool follow = true,
                                  const Vyk_HdlOperator::OpSet& visited = Vyk_HdlOperator::OpSet(),
                                  int mode = Vyk_HdlOperator::MODE_CREATE);

    // A new signal of this utility's block, named after name (a number is
    // appended when the name is taken), carrying a copy of the HDL
    // information and the source information (when not null), flagged
    // Vyk_Edge::FLAG_INTERNAL. Null without a block.
    Vyk_Edge_Ptr CreateInternalEdge(const std::string& name, const Vyk_HdlInfo& info,
                                    const Vyk_SourceInfo::Pointer& src) const;

private:
    static bool JoinNeedsConversion(const Vyk_Edge_Ptr& first, const Vyk_Edge_Ptr& second);
    static bool JoinThroughConversion(const Vyk_Edge_Ptr& first, const Vyk_Edge_Ptr& second);
    static bool DriveThroughBuffer(const Vyk_Edge_Ptr& source, const Vyk_Edge_Ptr& copy);

    Vyk_HierBlock* m_block;
};

// The join for callers that hold raw signal pointers and do not know in
// advance which signal will remain. With keepFirst true, a survives; with
// keepFirst false the survivor follows the signal kinds: b when its HDL
// information is of kind Vyk_HdlInfo::KIND_NAMED and a's is not, a
// otherwise. A null side designates the other; a signal joined with itself
// stays in place. On success both references designate the survivor; on a
// refused join (Vyk_Edge_Utility::ConnectEdgeToEdge) neither changes.
bool VykConnectEdgeToEdgeSafe(Vyk_Edge*& a, Vyk_Edge*& b, bool keepFirst);

#endif
