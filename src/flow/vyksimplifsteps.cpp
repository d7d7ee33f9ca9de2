#include "flow/vyksimplifsteps.h"

#include "util/vykparam.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <boost/bind/bind.hpp>

using boost::placeholders::_1;
using boost::placeholders::_2;

namespace {

// A gate counts as set when it is not 0: unset (-1) is set.
bool IsSet(const char* parameter) { return ParamDefGetInt(parameter) != 0; }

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
    if (IsSet("simplif_fact")) {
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

// Connects Method, bound to object, to the signal of one kind on cleaning
// visitor `number` and records the connection under the very names the
// connection uses.
#define VYK_CONNECT(number, Signal, Method, object)                                          \
    do {                                                                                   \
        m_clean[(number) - 1]->sig##Signal.connect(boost::bind(&Method, object, _1, _2)); \
        m_connections.push_back(Connection{(number), #Signal, #Method});                   \
    } while (false)

// Callbacks bound by value hold their own copy of the object (the three
// multiplexer callbacks each copy the model, so their memo sets are
// separate); those bound by pointer call the step set's object. Slots of one
// signal run in connection order.
void Vyk_SimplifSteps::ConnectCallbacks() {
    if (IsSet("simplif_dffrs")) VYK_CONNECT(2, Dffrs, Vyk_ConstRegSimplif::SimplifyDffrs, m_constRegSimplif);
    if (IsSet("simplif_muxcompact_context")) VYK_CONNECT(2, MuxCompact, Vyk_MuxBasic::SimplifyContext, m_muxBasic);
    if (IsSet("equivalent_DC_muxes")) {
        VYK_CONNECT(2, Latchrs, Vyk_EquivCompactMux::ShareEquivalentMux, m_equivCompactMux);
        VYK_CONNECT(2, Latchrs, Vyk_Latch::SimplifyLatchrs, m_latch);
    }
    if (IsSet("simplif_muxcompact_recode")) {
        VYK_CONNECT(2, MuxCompact, Vyk_MuxBasic::SimplifyRecode, m_muxBasic);
        VYK_CONNECT(4, MuxCompact, Vyk_MuxBasic::SimplifyDistinctInputs, m_muxBasic);
    }
    if (IsSet("simplif_convbuffer")) {
        const Vyk_ConvBufferSimplif convBuffer;
        VYK_CONNECT(4, Conv_Buffer, Vyk_ConvBufferSimplif::SimplifyConvBuffer, convBuffer);
        VYK_CONNECT(2, Conv_Buffer, Vyk_ConvBufferSimplif::SimplifyConvBuffer, convBuffer);
        VYK_CONNECT(4, Buffer, Vyk_ConvBufferSimplif::SimplifyBuffer, convBuffer);
        VYK_CONNECT(2, Buffer, Vyk_ConvBufferSimplif::SimplifyBuffer, convBuffer);
    }
    if (IsSet("simplif_unary_to_slice"))
        VYK_CONNECT(2, Minus1, Vyk_UnaryToSliceSimplif::SimplifyMinus1, Vyk_UnaryToSliceSimplif());
    if (IsSet("simplif_plus2")) VYK_CONNECT(2, Plus2, Vyk_Plus2Simplif::SimplifyPlus2, Vyk_Plus2Simplif());
    if (IsSet("simplif_encoder")) {
        VYK_CONNECT(3, Encoder, Vyk_EncodeRange::SimplifyEncoder, &m_encodeRange);
        VYK_CONNECT(3, Encoder, Vyk_Encoder::SimplifyEncoder, &m_encoder);
    }
    if (IsSet("simplif_addsub")) {
        VYK_CONNECT(3, Plus2, Vyk_AddSub::SimplifyAddSub, m_addSub);
        VYK_CONNECT(3, Minus2, Vyk_AddSub::SimplifyAddSub, m_addSub);
    }
    if (IsSet("simplif_comparators")) VYK_CONNECT(2, Equal, Vyk_Comparators::SimplifyEqual, m_comparators);
    if (IsSet("simplif_tri")) VYK_CONNECT(2, Tri, Vyk_TriStates::SimplifyTri, m_triStates);
    if (ParamDefGetInt("simplif_multsign") > 0)
        VYK_CONNECT(3, Mult2, Vyk_MultSignSimplifier::SimplifyMult2, m_multSign.get());
    if (IsSet("simplif_ram"))
        VYK_CONNECT(2, ClockedMemoryWrite, Vyk_RamSimplif::SimplifyClockedMemoryWrite, Vyk_RamSimplif());
}

#undef VYK_CONNECT

void Vyk_SimplifSteps::AppendSteps() {
    typedef Vyk_BasicStepItem Item;
    AppendStep({Item::Visitor(m_doNotInferMarker.get())});
    AppendStep({Item::Visitor(m_clean[0].get())});
    AppendStep({Item::Visitor(m_simplifMemory.get())});
    if (ParamDefGetInt("basicmux_split2bitmux") == 0) {
        AppendStep({Item::Pattern(m_triMerger.get()), Item::Pattern(m_latchMerger.get())});
    }
    AppendStep({Item::Visitor(m_clean[1].get())});
    AppendStep({Item::Visitor(m_clean[2].get())});

    std::vector<Item> last{Item::Visitor(m_factorization.get())};
    if (IsSet("if2compact_simplification")) last.push_back(Item::Visitor(m_muxCollapse.get()));
    if (IsSet("mux_reorder_simplif")) last.push_back(Item::Visitor(m_selectReorder.get()));
    last.push_back(Item::Visitor(m_clean[3].get()));
    AppendStep(last);
}
