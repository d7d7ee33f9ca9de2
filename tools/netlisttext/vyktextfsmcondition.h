#ifndef VYK_NETLISTTEXT_TEXTFSMCONDITION_H
#define VYK_NETLISTTEXT_TEXTFSMCONDITION_H

#include "netlist/vykfcttreeowner.h"
#include "netlisttext/vyktexterror.h"

#include <map>
#include <string>

// The text of a state machine condition: the function tree text form
// (docs/boolfn.md) over the machine's inputs, "#k" being the input at
// position k of the description's input list:
//     #0 * !#1 + (#2 ^ #3)
// "!" binds tightest, then "*", "^" and "+"; a chain of one operator is one
// node, a parenthesised group a node of its own, as the printer writes them.
class Vyk_TextFsmCondition {
public:
    // The tree of the text, its leaves the ids of `ids` (position k gives
    // ids[k]). Throws Vyk_TextFailure at loc for a malformed text.
    static Vyk_FctTreePtr Read(const std::string& text, const std::vector<int>& ids, const Vyk_TextLocation& loc);
    // The text of a tree whose leaves are input ids (positionOf maps an id
    // to its position); false with the reason for a tree the text cannot
    // give back (another kind of leaf or node, an unknown input).
    static bool Write(const DomFctTree* tree, const std::map<int, int>& positionOf, std::string* text,
                      std::string* reason);
};

#endif
