// The decision-diagram builder over signals of the synthesis core library.
//
// It numbers signals as decision-diagram variables (0, 1, ... in the order
// they are registered) and builds the diagram of a function tree whose
// leaves are those signals (leaves over names or ids are variables too).
// One builder is the shared instance: the most recently constructed one,
// until it is destroyed. Users reset it before a task; variables registered
// in a fixed order give diagrams in that order.
//
// Builds are limited in steps (see boolfn/vykstepbudget.h): a function too
// big is refused with the null handle instead of exhausting memory or time.
#ifndef VYK_CORE_BDDBUILDER_H
#define VYK_CORE_BDDBUILDER_H

#include "boolfn/vykbdd.h"

class Vyk_BddBuilder {
public:
    // stepLimit: the step limit of each build (0 or less: the default). The
    // new builder becomes the shared instance.
    explicit Vyk_BddBuilder(long stepLimit = 0);
    ~Vyk_BddBuilder();
    Vyk_BddBuilder(const Vyk_BddBuilder&) = delete;
    Vyk_BddBuilder& operator=(const Vyk_BddBuilder&) = delete;

    // The shared instance; null when none exists.
    static Vyk_BddBuilder* GetInstance();

    // Sets the step limit of later builds (0 or less: the default) and,
    // unless keepVariables, forgets every registered signal so that
    // numbering starts again at 0.
    void Reset(long stepLimit, bool keepVariables);

    // The variable of the signal, registered with the next number when new;
    // -1 for a null signal or when no variable can be made.
    int GetIdAndUpdate(Vyk_Edge* signal);
    int GetIdAndUpdate(const Vyk_Edge_Ptr& signal) { return GetIdAndUpdate(signal.get()); }
    // The variable of the signal, or -1 when it is not registered.
    int GetId(Vyk_Edge* signal) const;
    int GetId(const Vyk_Edge_Ptr& signal) const { return GetId(signal.get()); }
    int GetNbVariables() const { return m_vars.Size(); }

    // The diagram of the tree. registerNewLeaves: leaves not registered yet
    // get the next numbers (in order of first occurrence); otherwise such a
    // leaf refuses the build. cache: memo of sub-tree diagrams, may be null.
    // stepLimit: this build's limit; 0 or less takes the builder's.
    // The null handle when refused.
    bfun::CuBdd Build(const DomFctTree* tree, bool registerNewLeaves, bfun::BddCache* cache, long stepLimit);

private:
    bfun::LeafVars m_vars;
    long m_stepLimit;
};

#endif
