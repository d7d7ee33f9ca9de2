// The two RAM inference expanders over memory elements, both named
// "RAMInference". The register-mode one runs early in basic inference and
// builds, at once, the memories that are better made of flip-flops (small
// ones, and ones that cannot become a RAM); the macro-mode one runs late
// and turns every memory left into RAM macros (or into flip-flops when the
// memory proves unfit). The first element the pattern engine offers of a
// memory starts its analysis, which marks the memory's other elements so
// that each memory is handled once per expander.
#ifndef VYK_MEMORY_VYKRAMEXPANDER_H
#define VYK_MEMORY_VYKRAMEXPANDER_H

#include "patterns/vykpatternrootexpander.h"
#include "util/vykrunvalue.h"

#include <memory>
#include <string>

class Vyk_PatternTree;
class Vyk_RAMUtil;

class Vyk_RAMExpanderBase : public Vyk_PatternRootExpander {
public:
    ~Vyk_RAMExpanderBase() override;

    // Refuses an element already dealt with ("Already been processed") or
    // one whose memory the analysis refuses; an accepted analysis is kept
    // for Generate.
    Vyk_PatternErrorCode IsOk() override;
    // Every open pin: the analysis reads all the elements of the memory,
    // whichever one the match started from. An open enable becomes an open
    // pin of the RAM port; the port rules combine no element that leaves an
    // address, a clock or a write enable open, and the catalogue refuses a
    // port without address or clock (docs/ram-utility.md).
    bool HandlesOpenControlPin(const Vyk_HdlOperator::Base& op, const std::string& pin) const override;
    // True when debug_ram was 1 at construction.
    bool GetDebug() const { return m_debug; }

protected:
    explicit Vyk_RAMExpanderBase(bool registerMode);
    Vyk_Node* MatchedElement() const;
    // The analysis accepted by the last IsOk, handed over to the caller.
    std::unique_ptr<Vyk_RAMUtil> TakeAnalysis();

private:
    Vyk_PatternTree* m_element;  // the root, owned through the base
    bool m_registerMode;
    bool m_debug;
    std::unique_ptr<Vyk_RAMUtil> m_analysis;
};

// Register mode: builds the memories that the analysis gives to flip-flops
// and marks the element it was offered.
class Vyk_RAMRegExpander : public Vyk_RAMExpanderBase {
public:
    Vyk_RAMRegExpander();
    ~Vyk_RAMRegExpander() override;
    bool Generate() override;
};

// Macro mode: builds RAM macros.
class Vyk_RAMExpander : public Vyk_RAMExpanderBase {
public:
    Vyk_RAMExpander();
    ~Vyk_RAMExpander() override;
    bool Generate() override;
    // A process-wide count that every new macro-mode expander starts again
    // at 0.
    static int GetCounter() { return s_counter; }

private:
    static Vyk_RunValue<int> s_counter;
};

#endif
