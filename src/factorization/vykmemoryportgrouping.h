// Merges the equivalent ports of one memory signal, for memory inference:
// two clocked write ports, or two read ports, that take the same signal on
// every input do the same work, and one of them is enough unless their
// constraints keep them apart, or, for writes, another write of the memory
// that may land on their bits takes effect between them
// (vykequalwriteruns.h).
//
// The ports are filed in port tables by their input signals, every port of
// the two kinds on the signal, without the admission rules and the process
// and group tests of the factorization passes; each table then goes through
// one grouping and merge (Vyk_BasicFactorization::MergePortRuns), write
// ports first. Of every group the port filed first survives; the others are
// detached from every signal and stay in the block, marked, for the
// cleaning pass. The memory signal stays in place, driven by the surviving
// write ports. No message is issued.
#ifndef VYK_FACTORIZATION_VYKMEMORYPORTGROUPING_H
#define VYK_FACTORIZATION_VYKMEMORYPORTGROUPING_H

#include "factorization/vyknodehashmultiset.h"

class Vyk_Edge;
class Vyk_Node;

class Vyk_MemoryPortGrouping {
public:
    // An empty port table: ports hashed by their input signals and equal
    // when they take the same signal on every input (and drive signals of
    // one type).
    static Vyk_NodeHashMultiset* CreatePortTable();
    // The equality of the port tables.
    static bool PortEqual(const Vyk_Node* a, const Vyk_Node* b);

    // Groups and merges the clocked write ports, then the read ports, of
    // the memory signal. Unclocked writes and other readers and drivers are
    // left alone.
    static void MergeEquivalentPorts(Vyk_Edge* memory);
};

#endif
