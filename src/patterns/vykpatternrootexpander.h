// The pattern-root holder the pattern expanders share: GetPattern answers
// the root stored by the expander, unchanged, and nothing else. The
// expander owns the root and deletes only the root (the tree goes with it).
#ifndef VYK_PATTERNS_VYKPATTERNROOTEXPANDER_H
#define VYK_PATTERNS_VYKPATTERNROOTEXPANDER_H

#include "macro/vykpatternexpander.h"
#include "macro/vykpatterntree.h"

class Vyk_PatternRootExpander : public Vyk_PatternExpander {
public:
    explicit Vyk_PatternRootExpander(const Port::StringBase<char>& name) : Vyk_PatternExpander(name) {}
    ~Vyk_PatternRootExpander() override { delete m_root; }

    Vyk_PatternTreeAbst* GetPattern() override { return m_root; }

protected:
    // Replaces the root, deleting the former one with its tree.
    void SetPatternRoot(Vyk_PatternTreeAbst* root) {
        if (root == m_root) return;
        delete m_root;
        m_root = root;
    }
    Vyk_PatternTreeAbst* GetPatternRoot() const { return m_root; }

private:
    Vyk_PatternTreeAbst* m_root = nullptr;
};

#endif
