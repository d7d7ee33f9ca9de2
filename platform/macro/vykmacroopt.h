#ifndef VYK_MACRO_MACROOPT_H
#define VYK_MACRO_MACROOPT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Vyk_HierBlock;
class Vyk_Node;
class Vyk_NodeProvider;
class Vyk_PatternExpander;

// The expanders of one pattern step, in the order the engine tries them on
// each candidate.
class Vyk_ListOfPattern {
public:
    typedef std::vector<Vyk_PatternExpander*>::const_iterator const_iterator;

    // With ownsExpanders the list deletes its expanders; the step sets keep
    // their own and build the list with false.
    explicit Vyk_ListOfPattern(bool ownsExpanders = false) : m_ownsExpanders(ownsExpanders) {}
    Vyk_ListOfPattern(const Vyk_ListOfPattern&) = delete;
    Vyk_ListOfPattern& operator=(const Vyk_ListOfPattern&) = delete;
    ~Vyk_ListOfPattern();

    // A null expander is ignored.
    void push_back(Vyk_PatternExpander* expander);
    size_t size() const { return m_expanders.size(); }
    bool empty() const { return m_expanders.empty(); }
    Vyk_PatternExpander* operator[](size_t i) const { return m_expanders[i]; }
    const_iterator begin() const { return m_expanders.begin(); }
    const_iterator end() const { return m_expanders.end(); }

private:
    bool m_ownsExpanders;
    std::vector<Vyk_PatternExpander*> m_expanders;
};

namespace Vyk_MacroOpt {

// What a client lets the pattern engine do. The plain control is the
// engine's default. The engine reads the answers once, when a builder is
// made, so a control may be deleted once the run is over.
//
// The engine binds within one block: it neither enters instantiated user
// blocks nor leaves the block through its ports, whatever the hierarchy
// answers say; they are kept for clients that tell their intent.
class Vyk_ClientControl {
public:
    virtual ~Vyk_ClientControl();
    // May a match follow a signal into an instantiated user block? (true)
    virtual bool GoInsideHier() const { return true; }
    // May a match follow a signal out through the block's ports? (true)
    virtual bool GoOutsideHier() const { return true; }
    // May a rewrite change the hierarchy? (false)
    virtual bool HierarchyIsFlexible() const { return false; }
    // Must every bound node be a primitive, never an instance of a user
    // block? (false)
    virtual bool PatternIsPrimitive() const { return false; }
    // Do bus names compare with port names case-sensitively? (false: letters
    // compare without case, an exact match winning)
    virtual bool DoExactPortNameCompare() const { return false; }
};

// One optimisation the manager runs, one pass at a time.
class Opt {
public:
    virtual ~Opt();
    // One pass over the block; the number of rewrites it made.
    virtual int RunLoop(Vyk_HierBlock* block, Vyk_NodeProvider& provider) = 0;
};

// Matches a list of expanders against the candidates of a block.
//
// One pass: the provider's candidates are listed once (a snapshot in the
// provider's order). Each candidate still in the block (looked up again by
// its id, so a node deleted meanwhile is skipped without being touched) is
// offered to each expander in list order: InitPatternExpander, then the
// binding of the pattern, then IsOk and, when accepted, Generate. A
// successful Generate consumes the candidate (the next expanders do not see
// it) and makes the provider's NeedClean true. The bindings are cleared
// after every attempt.
class PatternExtractBuilder : public Opt {
public:
    // Keeps a copy of the list's expanders (not owned) and the control's
    // answers; control may be null for the plain control.
    PatternExtractBuilder(const Vyk_ListOfPattern& list, const Vyk_ClientControl* control);
    PatternExtractBuilder(const Vyk_ListOfPattern* list, const Vyk_ClientControl* control);

    int RunLoop(Vyk_HierBlock* block, Vyk_NodeProvider& provider) override;

private:
    void ReadControl(const Vyk_ClientControl& control);
    bool OfferCandidate(Vyk_HierBlock* block, uint64_t nodeId);
    bool TryExpander(Vyk_PatternExpander& expander, Vyk_HierBlock* block, Vyk_Node* node);

    std::vector<Vyk_PatternExpander*> m_expanders;
    bool m_exactPortNames = false;
    bool m_primitiveOnly = false;
    int m_traceLevel = 0;
};

// Runs its optimisations over a block for the provider's number of loops.
class OptManager {
public:
    OptManager();
    OptManager(const OptManager&) = delete;
    OptManager& operator=(const OptManager&) = delete;
    ~OptManager();

    // Takes the optimisation over; a null one is ignored.
    void AddOpt(Opt* opt);
    // Each loop runs every optimisation, in the order added, over every
    // block the provider names for `block`. True when anything was
    // rewritten; false too for a null block or provider.
    bool Run(Vyk_HierBlock* block, Vyk_NodeProvider& provider);
    bool Run(Vyk_HierBlock* block, Vyk_NodeProvider* provider);

private:
    std::vector<std::unique_ptr<Opt>> m_opts;
};

}  // namespace Vyk_MacroOpt

#endif
