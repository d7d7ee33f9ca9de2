// Node hashes of the factorization's kind tables. Two operators that the
// kind's equality (vyknodeequal.h) finds equal always hash alike, so they
// meet in one bucket of a Vyk_NodeHashMultiset.
//
// A signal enters a hash through its identity: a mix of its creation number,
// so that hashes, and with them the order in which a table hands its runs
// on, are the same on every run of the program.
#ifndef VYK_FACTORIZATION_VYKNODEHASH_H
#define VYK_FACTORIZATION_VYKNODEHASH_H

#include "utility/vykworkingmark.h"

#include <cstdint>

class Vyk_Edge;
class Vyk_Node;
class Vyk_Property;

typedef int64_t Vyk_NodeHashValue;

// The identity of a signal; 0 for none (an unconnected port).
int64_t Vyk_SignalIdentity(const Vyk_Edge* edge);

// The mark that freezes a node's hash while its inputs are rewired
// ("hash_fact").
extern const Vyk_WorkingMark kHashFactMark;

// The node's "hash_fact" property (a hash frozen while the node's inputs
// are rewired), or null.
Vyk_Property* Vyk_NodeHashFact(const Vyk_Node* node);

// The frozen hash of a node carrying "hash_fact". A text that is not a
// signed 64-bit decimal hashes by its characters, so one text always gives
// one value.
Vyk_NodeHashValue Vyk_HashFactValue(const Vyk_Property* hashFact);

// The frozen hash when there is one, otherwise the signals on the input
// ports, in port order, each shifted by its position.
Vyk_NodeHashValue Vyk_NodeSignalHash(const Vyk_Node* node);

// The frozen hash when there is one, otherwise the first two input signals;
// with commutative set their order does not matter. A missing input counts
// as an unconnected one.
Vyk_NodeHashValue Vyk_NodeEdgeHash(const Vyk_Node* node, bool commutative);
Vyk_NodeHashValue Vyk_NodeOrderedEdgeHash(const Vyk_Node* node);
Vyk_NodeHashValue Vyk_NodeCommutativeEdgeHash(const Vyk_Node* node);

// Kind hashes that never read "hash_fact". Each combines the kind's own
// parameter with the input signals, so that operators with the same
// parameter but other inputs (every bit 0 of a thousand buses) spread over
// the table instead of filling one bucket.
Vyk_NodeHashValue Vyk_IndexHash(const Vyk_Node* node);
// The frozen hash when there is one (a slice is rewired while filed),
// otherwise the bounds with the base: the slices of one wide signal
// spread over the table instead of filling one bucket.
Vyk_NodeHashValue Vyk_SliceHash(const Vyk_Node* node);
Vyk_NodeHashValue Vyk_EncoderHash(const Vyk_Node* node);
Vyk_NodeHashValue Vyk_DecoderHash(const Vyk_Node* node);
Vyk_NodeHashValue Vyk_MemoryPortHash(const Vyk_Node* node);

#endif
