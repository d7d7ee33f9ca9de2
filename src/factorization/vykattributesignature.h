// What keeps equal operators apart: the sharing filter, which keeps an
// operator carrying a placement, fan-out, encoding, I/O-standard or keep
// constraint out of every merge, and the attribute signature, one bit per
// (constraint property, value) test of the operator kind's layout. Only
// operators with equal signatures are merged, so a merge never drops or
// mixes the users' constraints.
#ifndef VYK_FACTORIZATION_VYKATTRIBUTESIGNATURE_H
#define VYK_FACTORIZATION_VYKATTRIBUTESIGNATURE_H

#include <cstdint>

class Vyk_Edge;
class Vyk_Node;

// One signature test: the property and the one or two values that set the
// bit (the second may be null).
class Vyk_PropertyDecl;

struct Vyk_SignatureTest {
    const Vyk_PropertyDecl* property;
    const char* value;
    const char* otherValue;
};

// The running state of one signature computation.
struct Vyk_SignatureContext {
    uint32_t& signature;
    int nextBit;
    const Vyk_Node* node;
    bool nodeHasProperties;
    bool portHasProperties;
    bool signalHasProperties;
};

class Vyk_AttributeSignature {
public:
    // The layouts, one per group of operator kinds.
    enum Layout { COMMON, MULTIPLEXER, MULTIPLIER, CARRY, PRIORITY, DECODER };

    // The number of tests (bits) of a layout.
    static int Width(Layout layout);
    // Runs the layout's tests on the node into a cleared word: bit i holds
    // test i.
    static uint32_t Compute(Layout layout, const Vyk_Node* node);
    // One test: the property that governs the node (the node's own, else
    // its output port's, else its output signal's, else the node's own
    // without inheritance) must be a string equal, letter case aside, to
    // one of the accepted values. Writes the next bit and moves on.
    static void TestValue(Vyk_SignatureContext& context, const Vyk_SignatureTest& test);

    // Signature order: the lowest bit in which two signatures differ
    // decides, the one with that bit clear first.
    static bool Less(uint32_t a, uint32_t b);
};

// The sharing filter: false when "enum_encoding", "max_fanout", "LOC",
// "RLOC" or "iostandard" stands on the node, its output port or its output
// signal (any value), or when a "KEEP" found on one of them is true.
bool Vyk_CanShare(const Vyk_Node* node);

// The signal on the node's output port, or null.
Vyk_Edge* Vyk_OutputSignalOf(const Vyk_Node* node);

#endif
