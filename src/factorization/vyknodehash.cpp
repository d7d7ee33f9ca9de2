/*
 * Computes the hashes that file operator nodes in the kind tables. Signals are turned into numbers
 * by mixing their ids, folded together with XOR, and in some kinds combined with a parameter such
 * as an index or the slice bounds. Several hashes first look for a frozen value on the node and
 * return it unchanged, so rewiring the inputs does not move the node. A hash may leave out
 * something its equality checks, but must not include anything on which equal nodes can differ.
 */
#include "factorization/vyknodehash.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "port/vykstring.h"

#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

// Each step can be undone, so two different inputs never give the same output. Neighbouring ids
// end up far apart, which matters because buckets are chosen by remainder.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Sign-propagating shift of a signed value (well defined for negatives).
int64_t ShiftRight(int64_t value, unsigned bits) {
    if (bits == 0) return value;
    // For a negative value the complement is shifted instead: -8 by 1 becomes 7, then 3, then -4.
    return value < 0 ? ~(~value >> bits) : value >> bits;
}

// The signals on the input ports, each shifted by its position modulo 4
// (1, 2, 3, 0, 1...), folded with XOR.
Vyk_NodeHashValue InputSignalHash(const Vyk_Node* node) {
    int64_t hash = 0;
    unsigned position = 1;
    for (int i = 0, n = node->GetNbPorts(); i < n; ++i) {
        const Vyk_Port* port = node->GetPort(i);
        if (!port->IsInput()) continue;
        hash ^= ShiftRight(Vyk_SignalIdentity(port->GetSignal()), position % 4);
        // An unconnected input adds 0 to the hash but still uses up a position, so a signal on the
        // first input (shift 1) and the same signal on the second (shift 2) hash differently.
        ++position;
    }
    return hash;
}

Vyk_NodeHashValue WithParameter(uint64_t parameter, const Vyk_Node* node) {
    // Mixing spreads small parameters over all 64 bits; unmixed, indices 0 and 1 would change only
    // the lowest bit.
    return static_cast<int64_t>(Mix(parameter)) ^ InputSignalHash(node);
}

// Character hash of a text (FNV-1a), for a "hash_fact" that is no number.
int64_t TextHash(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return static_cast<int64_t>(hash);
}

}  // namespace

const Vyk_WorkingMark kHashFactMark(Vyk_Prop::HASH_FACT);

int64_t Vyk_SignalIdentity(const Vyk_Edge* edge) { return edge ? static_cast<int64_t>(Mix(edge->GetId())) : 0; }

Vyk_Property* Vyk_NodeHashFact(const Vyk_Node* node) { return kHashFactMark.WholeProperty(node); }

Vyk_NodeHashValue Vyk_HashFactValue(const Vyk_Property* hashFact) {
    const Port::StringBase<char> text(hashFact->GetValue().c_str());
    bool ok = false;
    const int64_t value = text.GetINT64(Port_Range(0, text.Length() - 1), 10, &ok);
    // Only a whole decimal counts: "12abc" is a text, not 12.
    const std::string& raw = hashFact->GetValue();
    // The characters are checked again because a successful parse does not prove that the whole
    // text was a number. A lone "-" or a leading "+" also goes to the text hash.
    bool whole = ok && !raw.empty();
    for (size_t i = 0; whole && i < raw.size(); ++i) {
        whole = (raw[i] >= '0' && raw[i] <= '9') || (i == 0 && raw[i] == '-' && raw.size() > 1);
    }
    return whole ? value : TextHash(raw);
}

Vyk_NodeHashValue Vyk_NodeSignalHash(const Vyk_Node* node) {
    if (const Vyk_Property* frozen = Vyk_NodeHashFact(node)) return Vyk_HashFactValue(frozen);
    return InputSignalHash(node);
}

Vyk_NodeHashValue Vyk_NodeEdgeHash(const Vyk_Node* node, bool commutative) {
    if (const Vyk_Property* frozen = Vyk_NodeHashFact(node)) return Vyk_HashFactValue(frozen);
    std::vector<Vyk_Edge_Ptr> edges;
    node->GetInputEdges(edges);
    const int64_t first = edges.size() > 0 ? Vyk_SignalIdentity(edges[0].get()) : 0;
    const int64_t second = edges.size() > 1 ? Vyk_SignalIdentity(edges[1].get()) : 0;
    // Plain XOR gives a, b and b, a one value, as a commutative equality needs. Shifting the
    // second operand makes the order count, so that form must not be paired with an equality that
    // accepts swapped operands.
    return commutative ? first ^ second : first ^ ShiftRight(second, 1);
}

Vyk_NodeHashValue Vyk_NodeOrderedEdgeHash(const Vyk_Node* node) { return Vyk_NodeEdgeHash(node, false); }

Vyk_NodeHashValue Vyk_NodeCommutativeEdgeHash(const Vyk_Node* node) { return Vyk_NodeEdgeHash(node, true); }

Vyk_NodeHashValue Vyk_IndexHash(const Vyk_Node* node) {
    const long index = Op::KindCast<const Op::Index>(node)->GetIndex();
    // The index is widened with its sign first, so a negative one gives the same parameter
    // whatever the width of long.
    return WithParameter(static_cast<uint64_t>(static_cast<int64_t>(index)), node);
}

Vyk_NodeHashValue Vyk_SliceHash(const Vyk_Node* node) {
    if (const Vyk_Property* frozen = Vyk_NodeHashFact(node)) return Vyk_HashFactValue(frozen);
    const Op::Slice* slice = Op::KindCast<const Op::Slice>(node);
    const uint64_t left = static_cast<uint64_t>(static_cast<int64_t>(slice->GetLeft()));
    const uint64_t right = static_cast<uint64_t>(static_cast<int64_t>(slice->GetRight()));
    // Mixing only the left bound keeps the pair ordered: 7, 0 and 0, 7 give different parameters,
    // where a plain XOR would give 7 for both.
    return WithParameter(Mix(left) ^ right, node);
}

Vyk_NodeHashValue Vyk_EncoderHash(const Vyk_Node* node) {
    const Op::Encoder* encoder = Op::KindCast<const Op::Encoder>(node);
    // The product is taken in unsigned arithmetic, where overflow wraps. Different shapes can
    // share a size, as 2 times 8 and 4 times 4 do; the equality tells them apart.
    const uint32_t size =
        static_cast<uint32_t>(encoder->GetNbSelectors()) * static_cast<uint32_t>(encoder->GetNbInputs());
    return WithParameter(size, node);
}

Vyk_NodeHashValue Vyk_DecoderHash(const Vyk_Node* node) {
    return WithParameter(static_cast<uint32_t>(Op::KindCast<const Op::Decoder>(node)->GetNbInputs()), node);
}

Vyk_NodeHashValue Vyk_MemoryPortHash(const Vyk_Node* node) {
    const int process = Op::KindCast<const Op::MemoryElement>(node)->GetProcessId();
    // The group id is left out, so ports that differ only in it share a hash and are separated by
    // the equality.
    return WithParameter(static_cast<uint64_t>(static_cast<int64_t>(process)), node);
}
