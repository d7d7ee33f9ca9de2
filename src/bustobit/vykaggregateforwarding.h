// Before bus-to-bit conversion: an AND or OR over one wide concatenation
// that is mostly constant becomes a concatenation of narrow ANDs or ORs,
// one per concatenated input, so that the constant parts fold before the
// bits are split.
#ifndef VYK_BUSTOBIT_VYKAGGREGATEFORWARDING_H
#define VYK_BUSTOBIT_VYKAGGREGATEFORWARDING_H

class Vyk_HierBlock;
class Vyk_Node;

class Vyk_AggregateForwarding {
public:
    // Rebuilds every qualifying reader, cleans the block, and starts again
    // until a pass rebuilds nothing.
    static void PrepareBlock(Vyk_HierBlock* block);
    // At least min_aggregate_bus_size_for_forwarding bits (20 when unset),
    // each input with one driver, and more than half of the bits from
    // vector constants.
    static bool IsForwardableAggregate(const Vyk_Node* aggregate);

private:
    // The reader of the aggregate (an AndN or OrN) rebuilt over its parts;
    // false when it is left alone.
    static bool Distribute(Vyk_Node* aggregate, Vyk_Node* reader);
};

#endif
