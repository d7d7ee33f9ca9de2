// The order of the writes of one memory, as merging sees it.
//
// Of two writes to one word at the same moment the later one decides, so
// two writes that take the same signals do the same work only when no
// other write of their memory comes between them: merging a later write
// into an earlier one across a third would let the third decide instead.
// The writes of a memory follow each other in the order in which the
// memory signal lists its drivers; any driver between two writes keeps
// them apart.
#ifndef VYK_FACTORIZATION_VYKMEMORYWRITEORDER_H
#define VYK_FACTORIZATION_VYKMEMORYWRITEORDER_H

#include "factorization/vykbasicfactorization.h"

#include <cstddef>
#include <unordered_map>

class Vyk_Edge;
class Vyk_Node;

class Vyk_MemoryWriteOrder {
public:
    // Replaces every class of memory writes by the runs of its writes that
    // follow each other among the drivers of their memory, each in driver
    // order; runs of one write are dropped. Classes of other operators are
    // kept as they are.
    static void SplitAtOtherWrites(Vyk_EquivalenceClassList& classes);

    static bool IsMemoryWrite(const Vyk_Node* node);

private:
    typedef std::unordered_map<const Vyk_Node*, size_t> Positions;
    typedef std::unordered_map<const Vyk_Edge*, Positions> PositionsByMemory;

    static const Positions& DriverPositions(const Vyk_Edge* memory, PositionsByMemory& known);
    static void AppendRuns(const Vyk_EquivalenceClass& writes, PositionsByMemory& known,
                           Vyk_EquivalenceClassList& runs);
};

#endif
