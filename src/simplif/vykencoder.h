// Simplification of parallel encoders (the selection operator of a case
// statement: selector i chooses input i; the output is the OR of the inputs
// whose selectors are set, 0 when none is). A parallel encoder whose
// selectors spell a priority chain becomes a priority encoder on the bare
// conditions; don't-care inputs take a real input; an encoder of two
// distinct inputs becomes a two-input multiplexer, and one whose selectors
// compare a bus with dense constants becomes a chain of multiplexers decoding
// the bus. The multiplexer forms are taken only when the selectors are shown
// exclusive and complete (see Vyk_SelectorLogic).
#ifndef VYK_SIMPLIF_VYKENCODER_H
#define VYK_SIMPLIF_VYKENCODER_H

#include "netlist/vykedge.h"
#include "netlist/vykhdlconst.h"
#include "utility/graph/vykrtlvisitor.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A compared value -> (selector or bus edge, input edge chosen by the value).
typedef std::map<int64_t, std::pair<Vyk_Edge_Ptr, Vyk_Edge_Ptr>> Vyk_EncoderValueMap;

// One bit of the compared bus, as a row of the value table: its bit in each
// value (columns in ascending value order), inverted when the row stands for
// the inverted bus bit.
struct Vyk_EncoderBitRow {
    int64_t index = 0;
    bool direct = true;
    std::string bits;

    size_t CountOnes() const;
    bool AllZero() const { return bits.find('1') == std::string::npos; }
    // More ones first; the lower bus bit first on a tie.
    static bool RowOrder(const Vyk_EncoderBitRow& a, const Vyk_EncoderBitRow& b);
};

// The constant values one encoder compares its bus against, bit by bit. The
// normalisation reorders and inverts bits so that bits constant over all the
// values move to the top and the busiest bits to the bottom: the recoded
// values are then small and dense.
class Vyk_EncoderValueTable {
public:
    // Distinct non-negative values (the keys of a value map) and the bus
    // width.
    Vyk_EncoderValueTable(const std::vector<int64_t>& values, long width);

    // True when the recoding differs from the identity.
    bool Normalize();
    // The recoded value; all ones for a value not in the table.
    uint64_t Recode(int64_t value) const;
    // Logic computing the recoded bus from the bus (same type as the bus).
    Vyk_Edge_Ptr BuildRecodedBus(const Vyk_Edge_Ptr& bus) const;
    // Two-input multiplexers of a selection tree over the codes 0..m-1,
    // plus a charge for the constant high bits the tree leaves undecoded.
    float EstimateMuxCost(const Vyk_EncoderValueMap& values) const;

    // The value of a constant made of '0' and '1' only that fits in 63 bits
    // (wider constants count when their extra high bits are '0').
    static bool ReadValue(const Vyk_HdlConst& constant, int64_t& value);

private:
    std::vector<Vyk_EncoderBitRow> m_rows;
    std::map<int64_t, size_t> m_columns;
};

class Vyk_Encoder {
public:
    Vyk_Encoder() = default;
    virtual ~Vyk_Encoder();

    // APPLIED when the encoder was rewritten (the visitor is then marked
    // changed, so that the walk takes the new operators in).
    Vyk_RuleResult SimplifyEncoder(Vyk_HdlOperator::Encoder* op, Vyk_RTLVisitor* visitor);

    bool DetectPriorityChain(Vyk_HdlOperator::Encoder* op);
    // Whether the edge computes "none of the conditions": NOT of an OR whose
    // operands are exactly the conditions.
    static bool IsNoneOfConditions(const Vyk_Edge_Ptr& edge, const std::set<Vyk_Edge_Ptr>& conditions);
    bool MergeEqualNeighbours(Vyk_HdlOperator::Encoder* op);
    // True when the output was replaced; rewired tells whether don't-care
    // input ports were moved onto a real input.
    bool AssignDontCareInputs(Vyk_HdlOperator::Encoder* op, bool& rewired);
    static bool IsDontCareConstant(const Vyk_Edge_Ptr& edge);

    bool ConvertToMuxCompact(Vyk_HdlOperator::Encoder* op);
    bool SplitEncoderToMux(Vyk_HdlOperator::Encoder* op);

private:
    typedef std::map<Vyk_Edge_Ptr, std::vector<Vyk_Edge_Ptr>, Vyk_Edge_Ptr::Deterministic_Inf> SelectorGroups;

    bool TwoInputsToMuxCompact(Vyk_HdlOperator::Encoder* op, const SelectorGroups& groups);
    bool BuildCompareMux(Vyk_HdlOperator::Encoder* op, const Vyk_Edge_Ptr& bus, const Vyk_EncoderValueMap& values,
                         const Vyk_Edge_Ptr& defaultInput, bool recodingAllowed);
    Vyk_Edge_Ptr BuildEqualMuxChain(const Vyk_Edge_Ptr& bus, int bits, const Vyk_EncoderValueMap& values,
                                    const Vyk_Edge_Ptr& start, const Vyk_Edge_Ptr& output);
};

#endif
