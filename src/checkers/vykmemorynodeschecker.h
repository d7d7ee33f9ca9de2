#ifndef VYK_CHECKERS_MEMORYNODESCHECKER_H
#define VYK_CHECKERS_MEMORYNODESCHECKER_H

#include "checkers/vykgraphchecker.h"

class Vyk_Edge;

// A memory signal must join memory writes to memory reads: it is read only
// by memory reads, and driven by memory writes or by one constant (a ROM).
// A clocked write needs a driven clock.
class Vyk_MemoryNodesChecker : public Vyk_GraphChecker {
public:
    Vyk_MemoryNodesChecker();
    ~Vyk_MemoryNodesChecker() override;

    Vyk_CheckResult VisitMemoryRead(Vyk_HdlOperator::MemoryRead* op) override;
    Vyk_CheckResult VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite* op) override;
    Vyk_CheckResult VisitClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op) override;

private:
    static bool IsReadOnlyByMemoryReads(const Vyk_Edge* memory);
};

#endif
