/*
 * Constructs the arithmetic, comparison and multiplexer expanders, which here carry a name and
 * their settings but no rewriting. Most names go straight to the pending base; some classes are
 * built under a general name and renamed in the constructor body. The settings are fixed at
 * construction and read back through getters.
 */
#include "pending/vykpendinginference.h"

#include "util/vykcstrmgr.h"
#include "util/vykparam.h"

#include <boost/bind/bind.hpp>

Vyk_BasicInfAddSubPatternExpander::Vyk_BasicInfAddSubPatternExpander() : Vyk_PendingExpander("BasicAddSubInference") {}
Vyk_BasicInfAddSubPatternExpander::~Vyk_BasicInfAddSubPatternExpander() = default;

// The base constructor has already set "BasicAddSubInference" when this body runs, so SetName must
// come here to replace it.
Vyk_BasicInfAddPatternExpander::Vyk_BasicInfAddPatternExpander() { SetName("BasicAddInference"); }
Vyk_BasicInfAddPatternExpander::~Vyk_BasicInfAddPatternExpander() = default;

Vyk_BasicInfSubPatternExpander::Vyk_BasicInfSubPatternExpander() { SetName("BasicSubInference"); }
Vyk_BasicInfSubPatternExpander::~Vyk_BasicInfSubPatternExpander() = default;

Vyk_BasicInfUnaryMinusPatternExpander::Vyk_BasicInfUnaryMinusPatternExpander() { SetName("BasicUnaryMinusInference"); }
Vyk_BasicInfUnaryMinusPatternExpander::~Vyk_BasicInfUnaryMinusPatternExpander() = default;

Vyk_BasicInfMultPatternExpander::Vyk_BasicInfMultPatternExpander() : Vyk_PendingExpander("BasicMultInference") {}
Vyk_BasicInfMultPatternExpander::~Vyk_BasicInfMultPatternExpander() = default;

Vyk_AddSubPatternExpander::Vyk_AddSubPatternExpander() : Vyk_PendingExpander("AddSubInference") {}
Vyk_AddSubPatternExpander::~Vyk_AddSubPatternExpander() = default;

Vyk_ArithSimplificationExpander::~Vyk_ArithSimplificationExpander() = default;

// The name passes through the arithmetic simplification base, which forwards it unchanged.
Vyk_AdderSimplificationExpander::Vyk_AdderSimplificationExpander()
    : Vyk_ArithSimplificationExpander("AdderZeroSimplification") {}
Vyk_AdderSimplificationExpander::~Vyk_AdderSimplificationExpander() = default;

Vyk_SubtractorSimplificationExpander::Vyk_SubtractorSimplificationExpander()
    : Vyk_ArithSimplificationExpander("SubtractorZeroSimplification") {}
Vyk_SubtractorSimplificationExpander::~Vyk_SubtractorSimplificationExpander() = default;

// Adders and subtractors share one name; IsOnAdder is what tells the two instances apart.
Vyk_ArithUnaryAbsorption::Vyk_ArithUnaryAbsorption(bool onAdder)
    : Vyk_PendingExpander("AdderUnaryAbsorption"), m_onAdder(onAdder) {}
Vyk_ArithUnaryAbsorption::~Vyk_ArithUnaryAbsorption() = default;

// Both arguments are stored as given and do not affect the name.
Vyk_ConstEqualOptimizer::Vyk_ConstEqualOptimizer(int constOnIn1, bool onlyWithDontCare)
    : Vyk_PendingExpander("UndefinedName"), m_constOnIn1(constOnIn1), m_onlyWithDontCare(onlyWithDontCare) {
    SetName("ConstEqualOpt");
}
Vyk_ConstEqualOptimizer::~Vyk_ConstEqualOptimizer() = default;

// m_display starts false and gets its real value in the body.
Vyk_CompactMuxExpander::Vyk_CompactMuxExpander() : Vyk_PendingExpander("UndefinedName"), m_display(false) {
    SetName("CompactMuxInference");
    // Only a positive switch turns display on: 1 gives true, while 0 and the -1 of an unset switch
    // give false.
    m_display = CstrMgr::GetDebugSwitchInt("muxtree_display") > 0;
}
Vyk_CompactMuxExpander::~Vyk_CompactMuxExpander() = default;

