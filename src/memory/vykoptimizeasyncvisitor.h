// Rebuilds every group of generic registers (Dffrs) of a block whose
// asynchronous control logic has an optimized class as register macros
// whose asynchronous reset, set and constant load are driven directly by
// the class's inputs, each with the polarity the class found. The logic
// that drove the old controls loses its reader and goes with the cleaning
// pass after the step.
#ifndef VYK_MEMORY_VYKOPTIMIZEASYNCVISITOR_H
#define VYK_MEMORY_VYKOPTIMIZEASYNCVISITOR_H

#include "macro/vykmacrobas.h"
#include "memory/vykfindasyncctrl.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlvisitor.h"

#include <string>

class Vyk_OptAsyncFFVisitor : public Vyk_RTLVisitor {
public:
    Vyk_OptAsyncFFVisitor();
    ~Vyk_OptAsyncFFVisitor() override;

    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;

    // Raised by a construction while aysnc_optimize_dbg equals 1.
    static bool GetDebug() { return s_debug; }

private:
    // The register's reset, set and constant load, in the order a class
    // must name them.
    struct Slot {
        std::string name;
        bool available = true;
        bool activeHigh = true;
        Vyk_Edge_Ptr signal;
        Vyk_Polarity Polarity() const {
            return !signal ? Vyk_MacroBas::POL_NONE : activeHigh ? Vyk_MacroBas::POL_HIGH : Vyk_MacroBas::POL_LOW;
        }
    };
    enum { SLOT_RST, SLOT_SET, SLOT_LOAD, NB_SLOTS };

    void RebuildRegisters(Vyk_AsyncCtrlGroupMap& groups);
    void ResetSlots();
    bool AssignControls(const Vyk_AsyncCtrlGroup& group);
    bool AssignMember(const Vyk_AsyncCtrlPair& member);
    bool FitsRegister(Vyk_HdlOperator::Dffrs* dffrs) const;
    void RebuildRegister(Vyk_HdlOperator::Dffrs* dffrs);

    Vyk_FindAsyncCtrl m_finder;
    Slot m_slots[NB_SLOTS];
    std::string m_loadValue;
    static Vyk_RunValue<bool> s_debug;
};

#endif
