// The shared minimiser: a function tree in, an
// equivalent irredundant sum of products out.
//
// The tree becomes a decision diagram (its variables numbered in order of
// first occurrence), the diagram an irredundant cover (the Minato-Morreale
// construction: every product is prime and none can be dropped), and the
// cover a tree: constant 'C' for no product (0) or the empty product (1);
// otherwise an OR ('+') of products, a product being an AND ('*') of
// literals, and a single product or literal standing alone. A literal is
// a leaf 'I' over the variable, or a NOT '!' over that leaf. Literals of a
// product follow the variables' order of first occurrence in the input.
//
// Minimize refuses (returns null) when the tree has more distinct variables
// than maxInputs, when the cover needs more products than maxProductTerms
// (a negative limit is no limit), above 1000 variables whatever the limit,
// when the decision diagram passes its step limit (boolfn/vykstepbudget.h,
// one budget for the diagram and the cover), and for a tree with a
// node of no Boolean meaning (see boolfn/vykbdd.h).
#ifndef VYK_BOOLFN_ALGMIN_H
#define VYK_BOOLFN_ALGMIN_H

#include "netlist/vykfcttree.h"

class Vyk_AlgMin {
public:
    // The new minimiser becomes the shared instance.
    Vyk_AlgMin();
    ~Vyk_AlgMin();
    Vyk_AlgMin(const Vyk_AlgMin&) = delete;
    Vyk_AlgMin& operator=(const Vyk_AlgMin&) = delete;

    // The shared instance; null until one is constructed.
    static Vyk_AlgMin* GetInstance();

    // The most variables a tree may have, whatever maxInputs says.
    static int MaxInputsAtAll() { return 1000; }

    // A new tree (the caller's) equivalent to `tree`, or null when refused.
    // The input tree is left as it is. `changed` is set to whether the
    // result differs in structure from the input, and left alone on a
    // refusal. The fourth argument is accepted for the callers' sake: they
    // all pass false, and true behaves the same.
    DomFctTree* Minimize(const DomFctTree* tree, int maxProductTerms, int maxInputs, bool unused, bool& changed);
};

#endif
