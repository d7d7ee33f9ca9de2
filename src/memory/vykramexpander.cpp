/*
 * Runs the RAM analysis on a matched memory element and builds from what it accepts. The root
 * pattern binds one element, IsOk analyses it and keeps an accepted result, and Generate takes
 * that result away and builds from it. The two expanders share all this and differ mainly in the
 * mode passed to CheckIsOk and in whether Generate marks the element afterwards.
 */
#include "memory/vykramexpander.h"

#include "memory/ram/vykramutil.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vyknode.h"
#include "patterns/vykpatternnodes.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunvalue.h"

namespace {

bool AlreadyCovered(const Vyk_Node* node) { return Vyk_RAMUtil::COVERED_MARK.IsSet(node); }

}  // namespace

Vyk_RAMExpanderBase::Vyk_RAMExpanderBase(bool registerMode)
    : Vyk_PatternRootExpander("UndefinedName"),
      m_registerMode(registerMode),
      m_debug(Vyk_Param::DEBUG_RAM.Value() == 1) {
    SetName("RAMInference");
    m_element = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Vyk_HdlOperator::MemoryElement>>(false, "RAM"));
}

// Defined here, where Vyk_RAMUtil is complete: the header only declares it, and the unique_ptr
// needs the full type to delete it.
Vyk_RAMExpanderBase::~Vyk_RAMExpanderBase() = default;

Vyk_Node* Vyk_RAMExpanderBase::MatchedElement() const { return m_element->GetNode(); }

Vyk_PatternErrorCode Vyk_RAMExpanderBase::IsOk() {
    // Dropped before any test, so that after a refusal Generate finds no analysis left from an
    // earlier candidate and returns false.
    m_analysis.reset();
    Vyk_Node* node = MatchedElement();
    if (!node) return Vyk_PatternErrorCode(false, "");
    if (AlreadyCovered(node)) return Vyk_PatternErrorCode(false, "Already been processed");
    std::unique_ptr<Vyk_RAMUtil> analysis(new Vyk_RAMUtil);
    if (!analysis->CheckIsOk(node, m_registerMode)) return Vyk_PatternErrorCode(false, "");
    m_analysis = std::move(analysis);
    return Vyk_PatternErrorCode(true, "");
}

bool Vyk_RAMExpanderBase::HandlesOpenControlPin(const Vyk_HdlOperator::Base&, const std::string&) const { return true; }

// Moving empties the member, so one accepted IsOk serves one Generate; a second call gets null.
std::unique_ptr<Vyk_RAMUtil> Vyk_RAMExpanderBase::TakeAnalysis() { return std::move(m_analysis); }

Vyk_RAMRegExpander::Vyk_RAMRegExpander() : Vyk_RAMExpanderBase(true) {}

Vyk_RAMRegExpander::~Vyk_RAMRegExpander() = default;

bool Vyk_RAMRegExpander::Generate() {
    std::unique_ptr<Vyk_RAMUtil> analysis = TakeAnalysis();
    Vyk_Node* node = MatchedElement();
    if (!analysis || !node) return false;
    analysis->Generate(node);
    Vyk_RAMUtil::MarkRamCovered(node);
    return true;
}

Vyk_RunValue<int> Vyk_RAMExpander::s_counter(Vyk_RunMoment::FLOW_RUN, 0);

Vyk_RAMExpander::Vyk_RAMExpander() : Vyk_RAMExpanderBase(false) { s_counter = 0; }

Vyk_RAMExpander::~Vyk_RAMExpander() = default;

bool Vyk_RAMExpander::Generate() {
    std::unique_ptr<Vyk_RAMUtil> analysis = TakeAnalysis();
    Vyk_Node* node = MatchedElement();
    if (!analysis || !node) return false;
    analysis->Generate(node);
    return true;
}
