#ifndef VYK_MACRO_PATTERNMATCH_H
#define VYK_MACRO_PATTERNMATCH_H

#include "macro/vykpatterntree.h"

#include <string>
#include <vector>

class Vyk_HierBlock;
class Vyk_Node;
class Vyk_PatternExpander;
class Vyk_Port;

// One way to reach a graph node from a bound node through a bus.
struct Vyk_PatternReach {
    Vyk_Node* node;      // the node offered to the child
    Vyk_Port* port;      // its port at the end of the link
    Vyk_Port* fromPort;  // the bound node's port named by the bus
};

// One match in progress: the block it binds in, the rules the client
// control set for it, and the binding walk shared by every pattern node.
// It lives for one candidate and one expander; the engine creates it.
class Vyk_PatternMatchContext {
public:
    // Ceiling on binding attempts in one match. Readers of wide fanout
    // signals multiply with the depth of the pattern; past the ceiling the
    // match fails rather than taking unbounded time.
    static const int MAX_BIND_ATTEMPTS = 20000;
    // Ceiling on the operators an in-extension bus looks through.
    static const int MAX_EXTENSION_DEPTH = 16;

    // exactPortNames: bus names compare with port names case-sensitively
    // (otherwise letters compare without case, an exact match winning).
    // primitiveOnly: instances of user block definitions are never bound.
    // keepRefusals: record the refusal texts (only debug traces read them).
    // expander: the rule the match is for, asked which open control pins
    // it handles (null: none).
    Vyk_PatternMatchContext(Vyk_HierBlock* block, bool exactPortNames, bool primitiveOnly, bool keepRefusals,
                            const Vyk_PatternExpander* expander);

    // Binds root to candidate, then its subtree. On failure nothing stays
    // bound. The pattern stays tied to this context until InitPattern(null).
    bool Match(Vyk_PatternTreeAbst& root, Vyk_Node* candidate);

    // Binds pattern to node (reached as reach tells; null for the root),
    // then its children in order. On failure the subtree is left unbound.
    // An operator with an open control pin the expander does not handle
    // binds to no pattern node.
    bool BindNode(Vyk_PatternTreeAbst& pattern, Vyk_Node* node, const Vyk_PatternInstInfo* reach);

    // The nodes a child of a node bound to `from` may bind to through bus,
    // in the order to try them.
    std::vector<Vyk_PatternReach> FindCandidates(Vyk_Node* from, const Vyk_PatternBus& bus) const;
    // The port of node that a bus names, on the bus's side; null when none.
    Vyk_Port* FindBusPort(const Vyk_Node* node, const Vyk_PatternBus& bus) const;
    // Whether a node may be bound in this match at all.
    bool AcceptsNode(const Vyk_Node* node) const;
    // The first control pin of an operator that is open and that the
    // expander does not handle; "" when there is none (and for any node
    // that is no operator).
    std::string UnhandledOpenControlPin(const Vyk_Node* node) const;

    Vyk_HierBlock* GetBlock() const { return m_block; }
    const Vyk_PatternTreeAbst* GetRoot() const { return m_root; }

    void NoteRefusal(const Vyk_PatternTreeAbst& pattern, const Vyk_Node* node, const std::string& text);
    const std::vector<std::string>& GetRefusals() const { return m_refusals; }

private:
    bool BindChildren(Vyk_PatternTreeAbst& pattern, Vyk_Node* node);
    bool SpendAttempt();
    void AddDriverCandidates(Vyk_Port* fromPort, const Vyk_PatternBus& bus, std::vector<Vyk_PatternReach>& out) const;
    void AddReaderCandidates(Vyk_Port* fromPort, std::vector<Vyk_PatternReach>& out) const;

    Vyk_HierBlock* m_block;
    const Vyk_PatternExpander* m_expander;
    bool m_exactPortNames;
    bool m_primitiveOnly;
    bool m_keepRefusals;
    const Vyk_PatternTreeAbst* m_root = nullptr;
    int m_attempts = 0;
    std::vector<std::string> m_refusals;
};

// Debug traces of the pattern engine. The integer parameter
// "Dbg_Vyk_PatternEngine" sets the level: unset or 0 traces nothing; 1
// issues every refusal (a pattern node's Verif, a match that did not bind,
// an IsOk refusal) as a status message; 2 adds each accepted match, each
// Generate result and the expanders' debug hooks with the pattern dumps.
namespace Vyk_PatternTrace {
int GetLevel();
void Issue(const std::string& text);
}  // namespace Vyk_PatternTrace

#endif
