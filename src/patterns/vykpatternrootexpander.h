// The pattern-root holder the pattern expanders share: GetPattern answers
// the root stored by the expander, unchanged, and nothing else. The
// expander owns the root and deletes only the root (the tree goes with it).
#ifndef VYK_PATTERNS_VYKPATTERNROOTEXPANDER_H
#define VYK_PATTERNS_VYKPATTERNROOTEXPANDER_H

#include "macro/vykpatternexpander.h"
#include "macro/vykpatterntree.h"

#include <memory>
#include <utility>

class Vyk_PatternRootExpander : public Vyk_PatternExpander {
public:
    explicit Vyk_PatternRootExpander(const Port::StringBase<char>& name) : Vyk_PatternExpander(name) {}

    Vyk_PatternTreeAbst* GetPattern() override { return m_root.get(); }

protected:
    // Replaces the root, deleting the former one with its tree. Answers the
    // new root with its own type: the expander reads its bindings through
    // that view while the root stays owned here.
    template <class Root>
    Root* SetPatternRoot(std::unique_ptr<Root> root) {
        Root* typed = root.get();
        m_root = std::move(root);
        return typed;
    }
    void ClearPatternRoot() { m_root.reset(); }
    Vyk_PatternTreeAbst* GetPatternRoot() const { return m_root.get(); }

private:
    std::unique_ptr<Vyk_PatternTreeAbst> m_root;
};

#endif
