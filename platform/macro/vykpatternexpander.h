#ifndef VYK_MACRO_PATTERNEXPANDER_H
#define VYK_MACRO_PATTERNEXPANDER_H

#include "macro/vykpatternerrorcode.h"
#include "port/vykstring.h"

#include <string>

class Vyk_Node;
class Vyk_PatternTreeAbst;
namespace Vyk_HdlOperator {
class Base;
}

// A rewrite driven by a pattern. The pattern engine offers it candidate
// nodes: InitPatternExpander(node) gives the pattern to match from that
// node (or none), the engine binds the pattern, then asks IsOk and, on
// acceptance, Generate. During IsOk and Generate the pattern nodes tell what
// the match bound; the bindings are gone once Generate returns.
class Vyk_PatternExpander {
public:
    explicit Vyk_PatternExpander(const Port::StringBase<char>& name);
    Vyk_PatternExpander(const Vyk_PatternExpander&) = delete;
    Vyk_PatternExpander& operator=(const Vyk_PatternExpander&) = delete;
    virtual ~Vyk_PatternExpander();

    // The root of the expander's pattern (owned by the expander).
    virtual Vyk_PatternTreeAbst* GetPattern() = 0;
    // The pattern to match from this candidate, or null to pass it over.
    // The base gives GetPattern() for every node.
    virtual Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node);
    // Accepts or refuses the bound match; a refusal's text is for traces.
    virtual Vyk_PatternErrorCode IsOk() = 0;
    // Rewrites the accepted match: true when the graph was rewritten (the
    // candidate is then consumed), false when it was left as it was.
    virtual bool Generate() = 0;
    // Whether the rule takes the operator with that control pin open, reading
    // the open pin for what it is (any value at every step) on its own. The
    // engine binds no operator with an open control pin that its expander
    // does not handle (Vyk_HdlOperator::Base::ControlPinsConnected), so a
    // rule that reads controls is safe from open pins by default. The base
    // handles none.
    virtual bool HandlesOpenControlPin(const Vyk_HdlOperator::Base& op, const std::string& pin) const;

    const Port::StringBase<char>& GetName() const { return m_name; }

protected:
    void SetName(const Port::StringBase<char>& name) { m_name = name; }

    // Debug hooks, traced at level 2 of "Dbg_Vyk_PatternEngine": after the
    // pattern was built (its shape), on entering IsOk and on entering
    // Generate (the pattern with what the match bound).
    void DbgCreate() const;
    void DbgIsOk() const;
    void DbgGenerate() const;

private:
    void TracePattern(const char* what, bool withBindings) const;

    Port::StringBase<char> m_name;
};

#endif
