// Equal memory writes, as merging sees them.
//
// Two writes that take the same signals do the same work only when no
// other write of their memory that may land on their bits takes effect
// between them: merging a later write into an earlier one across such a
// write would let that write decide instead (Vyk_MemoryWriteOrder).
#ifndef VYK_FACTORIZATION_VYKEQUALWRITERUNS_H
#define VYK_FACTORIZATION_VYKEQUALWRITERUNS_H

#include "factorization/vykbasicfactorization.h"
#include "utility/memory/vykmemorywriteorder.h"

#include <memory>
#include <unordered_map>

class Vyk_Edge;
class Vyk_Node;

class Vyk_EqualWriteRuns {
public:
    // Replaces every class of memory writes by the runs of its writes that
    // may gather at their first one, each in the order the writes take
    // effect; runs of one write are dropped. Classes of other operators are
    // kept as they are.
    static void SplitAtOtherWrites(Vyk_EquivalenceClassList& classes);

    static bool IsMemoryWrite(const Vyk_Node* node);

private:
    typedef std::unordered_map<const Vyk_Edge*, std::unique_ptr<Vyk_MemoryWriteOrder>> OrderByMemory;

    static const Vyk_MemoryWriteOrder& OrderOf(const Vyk_Edge* memory, OrderByMemory& known);
    static void AppendRuns(const Vyk_EquivalenceClass& writes, OrderByMemory& known, Vyk_EquivalenceClassList& runs);
};

#endif
