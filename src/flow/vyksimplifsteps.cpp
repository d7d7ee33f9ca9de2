/*
 * Builds the simplification step set in three phases that lean on one another: the cleaning
 * visitors are made, the open rows of the rule table are connected to them, and the steps are
 * declared around those same visitors. The map m_clean links the phases, since each later one
 * finds its visitors there by cleaning number. Alongside the connections a plain record is kept,
 * so that the wiring can be inspected without asking the signals.
 */
#include "flow/vyksimplifsteps.h"

#include "flow/vyksimplifrules.h"
#include "util/vykparams.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <boost/bind/bind.hpp>

using boost::placeholders::_1;
using boost::placeholders::_2;

Vyk_SimplifSteps::Vyk_SimplifSteps() : m_multSign(new Vyk_MultSignSimplifier), m_muxBasic(Vyk_MuxBasic::KEEP_GROUPS) {
    // Has to come first: the two calls after it look visitors up in m_clean and would throw on an
    // empty map.
    MakeCleanVisitors();
    ConnectCallbacks();
    DeclareSteps();
}

// The step objects go first: the slots of the cleaning visitors hold their
// own copies of the rule objects or point at members still alive then.
Vyk_SimplifSteps::~Vyk_SimplifSteps() { ReleaseObjects(); }

Vyk_RTLCleanVisitor* Vyk_SimplifSteps::GetCleanVisitor(int number) const {
    // A lookup with find leaves the map as it is and turns a number without an entry into null.
    const auto found = m_clean.find(static_cast<Vyk_SimplifCleaning>(number));
    return found == m_clean.end() ? nullptr : found->second;
}

Vyk_RTLCleanVisitor& Vyk_SimplifSteps::CleanVisitor(Vyk_SimplifCleaning cleaning) const {
    return *m_clean.at(cleaning);
}

void Vyk_SimplifSteps::MakeCleanVisitors() {
    m_clean[SIMPLIF_LOGIC_CLEANING] = Make<Vyk_RTLCleanVisitor>(Vyk_RTLCleanVisitor::LOGIC_ONLY);
    for (Vyk_SimplifCleaning cleaning : {SIMPLIF_RULE_CLEANING, SIMPLIF_ENCODER_CLEANING, SIMPLIF_CLOSING_CLEANING})
        m_clean[cleaning] = Make<Vyk_RTLCleanVisitor>(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
}

// Each row of the rule table whose gate is open, on the cleaning visitor it
// names, with the step set's objects.
void Vyk_SimplifSteps::ConnectCallbacks() {
    // The fields are filled by position, so this list must follow the order of
    // Vyk_SimplifRuleObjects. The struct is gone when the function returns; a connect function may
    // keep the pointers in it, but no reference to the struct itself.
    const Vyk_SimplifRuleObjects objects{&m_muxBasic,    &m_equivCompactMux, &m_latch,  &m_constRegSimplif,
                                         &m_encodeRange, &m_encoder,         &m_addSub, &m_comparators,
                                         &m_triStates,   m_multSign.get()};
    for (const Vyk_SimplifRule& rule : Vyk_SimplifRules()) {
        if (!rule.IsGateOpen()) continue;
        rule.connect(CleanVisitor(rule.cleanVisitor), objects);
        m_connections.push_back(Connection{rule.cleanVisitor, rule.signal, rule.callback});
    }
}

void Vyk_SimplifSteps::DeclareSteps() {
    typedef Vyk_BasicStepItem Item;
    m_factorization = Make<Vyk_BasicFactorization>();
    if (Vyk_Param::SIMPLIF_FACT.IsOn()) {
        m_factorization->sigMergedRegisters.connect(
            boost::bind(&Vyk_EqDFFRSPrintMessage::PrintMessage, &m_mergedRegisterPrinter, _1));
    }
    AppendStep({Item::Visitor(m_doNotInferMarker = Make<Vyk_DoNotInferMarker>())});
    AppendStep({Item::Visitor(&CleanVisitor(SIMPLIF_LOGIC_CLEANING))});
    AppendStep({Item::Visitor(m_simplifMemory = Make<Vyk_SimplifMemory>())});
    // Both mergers are made as the arguments are evaluated, so their getters return an object even
    // when the condition is false.
    AppendStepWhen(!Vyk_Param::BASICMUX_SPLIT2BITMUX.IsOn(), {Item::Pattern(m_triMerger = Make<TriMerger>()),
                                                              Item::Pattern(m_latchMerger = Make<LatchMerger>())});
    AppendStep({Item::Visitor(&CleanVisitor(SIMPLIF_RULE_CLEANING))});
    AppendStep({Item::Visitor(&CleanVisitor(SIMPLIF_ENCODER_CLEANING))});
    m_muxCollapse = Make<Vyk_MuxCollapseVisitor>();
    m_selectReorder = Make<Vyk_MuxSelectReorderVisitor>();
    // The list grows in run order, with the closing cleaning pushed last. With both parameters off
    // it holds two items, the factorization and that cleaning; with both on it holds four.
    std::vector<Item> last{Item::Visitor(m_factorization)};
    if (Vyk_Param::IF2COMPACT_SIMPLIFICATION.IsOn()) last.push_back(Item::Visitor(m_muxCollapse));
    if (Vyk_Param::MUX_REORDER_SIMPLIF.IsOn()) last.push_back(Item::Visitor(m_selectReorder));
    last.push_back(Item::Visitor(&CleanVisitor(SIMPLIF_CLOSING_CLEANING)));
    AppendStep(last);
    // Built for whoever inspects the step set; no step runs it.
    m_consMuxTree = Make<Vyk_ConsMuxTree>();
}
