/*
 * Answers questions about single signals by looking at what drives them, and handles texts of bit
 * characters. The top-bit test walks multiplexers recursively, with one walk record created per
 * call and shared by the whole recursion; other drivers are evaluated as constant expressions. The
 * zero test evaluates the signal in the same way, while the constant-text and array-left tests
 * accept just a constant that drives the signal or element itself. Whatever cannot be proved gives
 * the cautious answer: 2, false or an empty list.
 */
#include "patterns/vykedgehelpers.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "util/vykbitvector.h"

#include <map>
#include <set>

namespace {

const int kMsbZero = 0;
// Also covers a top bit known to be '1': callers learn just whether it is surely '0'.
const int kMsbUnknown = 2;

// Past this many multiplexers on the path the answer is 2, so that no
// chain exhausts the stack.
const size_t kMaxDepth = 4096;

// onPath holds the multiplexers whose inputs are still being examined, so its size is the current
// depth; known holds finished answers.
struct MsbWalk {
    std::set<const Vyk_Node*> onPath;
    std::map<const Vyk_Node*, int> known;  // each multiplexer examined once
};

int MsbState(const Vyk_Edge_Ptr& edge, MsbWalk& walk) {
    if (!edge) return kMsbUnknown;
    auto* mux = Vyk_SoleDriver<Vyk_HdlOperator::MuxCompact>(edge.get());
    // A multiplexer is walked here, input by input, rather than evaluated
    // through the whole tree behind it.
    if (!mux) {
        Vyk_HdlConst value;
        if (!Vyk_Edge_Utility::IsConstExpression(edge, value, /*follow=*/true, Vyk_HdlOperator::OpSet(),
                                                 Vyk_HdlOperator::MODE_CREATE))
            return kMsbUnknown;
        // The top bit is the last position of the bit vector. An empty value has none and must be
        // turned away before the index is computed.
        Vyk_BitVector bits = value.GetBitVector();
        if (bits.GetSize() < 1) return kMsbUnknown;
        return bits.GetChar(bits.GetSize() - 1) == '0' ? kMsbZero : kMsbUnknown;
    }
    // Finished answers come first: in a chain of n multiplexers that each read the previous one
    // twice, the walk would otherwise make about 2^n visits.
    auto found = walk.known.find(mux);
    if (found != walk.known.end()) return found->second;
    // A multiplexer already being examined closes a loop of multiplexers.
    if (walk.onPath.size() >= kMaxDepth || !walk.onPath.insert(mux).second) return kMsbUnknown;
    const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
    int state = inputs.empty() ? kMsbUnknown : MsbState(inputs[0], walk);
    // One undecided input settles the answer, so the remaining inputs are not walked.
    for (size_t i = 1; i < inputs.size() && state != kMsbUnknown; ++i) {
        if (MsbState(inputs[i], walk) != state) state = kMsbUnknown;
    }
    // Leaving the path keeps its size equal to the depth rather than to the number of multiplexers
    // seen. An unknown that came from a loop or the depth limit is remembered too, which can only
    // err towards 2.
    walk.onPath.erase(mux);
    walk.known[mux] = state;
    return state;
}

}  // namespace

int Vyk_EdgeMsbState(const Vyk_Edge_Ptr& edge) {
    MsbWalk walk;
    return MsbState(edge, walk);
}

bool Vyk_EdgeMsbIsZero(const Vyk_Edge_Ptr& edge) { return Vyk_EdgeMsbState(edge) == kMsbZero; }

bool Vyk_EdgeIsConstZero(const Vyk_Edge_Ptr& edge) {
    Vyk_HdlConst value;
    if (!edge || !Vyk_Edge_Utility::IsConstExpression(edge, value, /*follow=*/true, Vyk_HdlOperator::OpSet(),
                                                      Vyk_HdlOperator::MODE_CREATE))
        return false;
    const std::string& text = value.GetVectorValue();
    // An 'X' counts as not '0', so "0X0" is refused, as is an empty text.
    return !text.empty() && text.find_first_not_of('0') == std::string::npos;
}

bool Vyk_EdgeConstantText(const Vyk_Edge_Ptr& edge, std::string& text) {
    const auto* constant = edge ? Vyk_SoleDriver<const Vyk_HdlOperator::Const>(edge.get()) : nullptr;
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    if (value.GetType().IsScalar()) {
        text = std::string(1, value.GetBitValue());
        return true;
    }
    // On a false return the caller's text is left unchanged.
    if (value.HasVectorValue() && value.GetType().GetArrayNbElemStatic() == 1) {
        text = value.GetVectorValue();
        return true;
    }
    return false;
}

bool Vyk_EdgeArrayLeftIsZero(const Vyk_Edge_Ptr& edge) {
    auto* aggregate = Vyk_SoleDriver<Vyk_HdlOperator::Aggregate>(edge.get());
    if (!aggregate || edge->GetHdlType().GetType() != Vyk_HdlType::ARRAY || aggregate->GetNbInPorts() < 1) return false;
    // Input 0 of a concatenation holds the element at the left index.
    Vyk_Port* left = aggregate->GetInPort(0);
    Vyk_Edge* element = left ? left->GetEdge() : nullptr;
    auto* constant = Vyk_SoleDriver<Vyk_HdlOperator::Const>(element);
    if (!constant) return false;
    const std::string text = constant->GetConst().GetVectorValue();
    return !text.empty() && text.find_first_not_of('0') == std::string::npos;
}

std::vector<size_t> Vyk_CharPositions(const std::string& text, char c) {
    std::vector<size_t> positions;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) positions.push_back(i);
    }
    return positions;
}

std::vector<std::string> Vyk_ExpandUnknownBits(const std::string& value, size_t maxValues) {
    const std::vector<size_t> unknown = Vyk_CharPositions(value, 'X');
    // The count is tested first because the shift needs an amount below the width of size_t. With
    // the default limit of 65536, 16 'X' are expanded and 17 give an empty result.
    if (unknown.size() >= 63 || (size_t{1} << unknown.size()) > maxValues) return {};
    const size_t count = size_t{1} << unknown.size();
    std::vector<std::string> values;
    values.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        std::string expanded = value;
        for (size_t k = 0; k < unknown.size(); ++k) {
            // For "1X0X", n = 1 sets the last 'X' and gives "1001", n = 2 sets the first and gives
            // "1100".
            const size_t bit = unknown.size() - 1 - k;  // the last 'X' takes bit 0
            expanded[unknown[k]] = ((n >> bit) & 1) ? '1' : '0';
        }
        values.push_back(expanded);
    }
    return values;
}

bool Vyk_EdgeIsKept(const Vyk_Edge_Ptr& edge) { return Vyk_IsKeptSignal(edge); }
