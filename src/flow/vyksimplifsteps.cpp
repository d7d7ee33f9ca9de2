#include "flow/vyksimplifsteps.h"

#include "flow/vyksimplifrules.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <boost/bind/bind.hpp>

using boost::placeholders::_1;
using boost::placeholders::_2;

namespace {

// A gate counts as set when it is not 0: unset (-1) is set.

}  // namespace

Vyk_SimplifSteps::Vyk_SimplifSteps() : m_muxBasic(0) {
    CreateObjects();
    AppendSteps();
}

// The objects created first, then the members held by value (the slots of
// the cleaning visitors hold their own copies or point at members that are
// still alive while the visitors go).
Vyk_SimplifSteps::~Vyk_SimplifSteps() {
    for (std::unique_ptr<Vyk_RTLCleanVisitor>& clean : m_clean) clean.reset();
    m_doNotInferMarker.reset();
    m_simplifMemory.reset();
    m_muxCollapse.reset();
    m_selectReorder.reset();
    m_triMerger.reset();
    m_latchMerger.reset();
    m_factorization.reset();
    m_multSign.reset();
    m_consMuxTree.reset();
}

Vyk_RTLCleanVisitor* Vyk_SimplifSteps::GetCleanVisitor(int number) const {
    return number >= 1 && number <= 4 ? m_clean[number - 1].get() : nullptr;
}

void Vyk_SimplifSteps::CreateObjects() {
    m_factorization.reset(new Vyk_BasicFactorization);
    if (Vyk_Param::SIMPLIF_FACT.IsOn()) {
        m_factorization->sigMergedRegisters.connect(
            boost::bind(&Vyk_EqDFFRSPrintMessage::PrintMessage, &m_mergedRegisterPrinter, _1));
    }
    m_doNotInferMarker.reset(new Vyk_DoNotInferMarker);
    m_simplifMemory.reset(new Vyk_SimplifMemory);
    m_clean[0].reset(new Vyk_RTLCleanVisitor(true));
    for (int i = 1; i < 4; ++i) m_clean[i].reset(new Vyk_RTLCleanVisitor(false));
    m_multSign.reset(new Vyk_MultSignSimplifier);
    m_muxCollapse.reset(new Vyk_MuxCollapseVisitor);
    m_selectReorder.reset(new Vyk_MuxSelectReorderVisitor);
    ConnectCallbacks();
    m_triMerger.reset(new TriMerger);
    m_latchMerger.reset(new LatchMerger);
    m_consMuxTree.reset(new Vyk_ConsMuxTree);
}

// Each row of the rule table whose gate is open, on the cleaning visitor it
// names, with the step set's objects.
void Vyk_SimplifSteps::ConnectCallbacks() {
    const Vyk_SimplifRuleObjects objects{&m_muxBasic,    &m_equivCompactMux, &m_latch,  &m_constRegSimplif,
                                         &m_encodeRange, &m_encoder,         &m_addSub, &m_comparators,
                                         &m_triStates,   m_multSign.get()};
    for (const Vyk_SimplifRule& rule : Vyk_SimplifRules()) {
        if (!rule.IsGateOpen()) continue;
        rule.connect(*m_clean[rule.cleanVisitor - 1], objects);
        m_connections.push_back(Connection{rule.cleanVisitor, rule.signal, rule.callback});
    }
}

void Vyk_SimplifSteps::AppendSteps() {
    typedef Vyk_BasicStepItem Item;
    AppendStep({Item::Visitor(m_doNotInferMarker.get())});
    AppendStep({Item::Visitor(m_clean[0].get())});
    AppendStep({Item::Visitor(m_simplifMemory.get())});
    if (!Vyk_Param::BASICMUX_SPLIT2BITMUX.IsOn()) {
        AppendStep({Item::Pattern(m_triMerger.get()), Item::Pattern(m_latchMerger.get())});
    }
    AppendStep({Item::Visitor(m_clean[1].get())});
    AppendStep({Item::Visitor(m_clean[2].get())});

    std::vector<Item> last{Item::Visitor(m_factorization.get())};
    if (Vyk_Param::IF2COMPACT_SIMPLIFICATION.IsOn()) last.push_back(Item::Visitor(m_muxCollapse.get()));
    if (Vyk_Param::MUX_REORDER_SIMPLIF.IsOn()) last.push_back(Item::Visitor(m_selectReorder.get()));
    last.push_back(Item::Visitor(m_clean[3].get()));
    AppendStep(last);
}
