#include "flow/vyksimplifrules.h"

#include "logic/mux/vykequivcompactmux.h"
#include "memory/vykramsimplif.h"
#include "simplif/vykaddsub.h"
#include "simplif/vykcomparators.h"
#include "simplif/vykconstregsimplif.h"
#include "simplif/vykconvbuffersimplif.h"
#include "simplif/vykencoder.h"
#include "simplif/vykencoderrange.h"
#include "simplif/vyklatch.h"
#include "simplif/vykmultsignsimplifier.h"
#include "simplif/vykmuxbasic.h"
#include "simplif/vykmuxconstslice.h"
#include "simplif/vykplus2simplif.h"
#include "simplif/vyktristates.h"
#include "util/vykparamdecl.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <boost/bind/bind.hpp>
#include <cassert>

using boost::placeholders::_1;
using boost::placeholders::_2;

bool Vyk_SimplifRule::IsGateOpen() const {
    const Vyk_ParamDecl* declared = Vyk_ParamDecl::Named(gate);
    assert(declared && declared->GetKind() == Vyk_ParamDecl::Kind::SWITCH);
    return declared && declared->IsOn();
}

// One row: Method bound to object (an expression of `objects`) on the
// signal of one kind, recorded under the very names the connection uses.
#define VYK_SIMPLIF_RULE(name, gate, number, Signal, Method, object)                                                  \
    Vyk_SimplifRule {                                                                                                 \
        name, gate, number, #Signal, #Method, [](Vyk_RTLCleanVisitor& clean, const Vyk_SimplifRuleObjects& objects) { \
            static_cast<void>(objects);                                                                               \
            clean.sig##Signal.connect(boost::bind(&Method, object, _1, _2));                                          \
        }                                                                                                             \
    }

// Callbacks bound by value hold their own copy of the object (the three
// multiplexer callbacks each copy the model, so their memo sets are
// separate); those bound by pointer call the object given.
const std::vector<Vyk_SimplifRule>& Vyk_SimplifRules() {
    static const std::vector<Vyk_SimplifRule> rules = {
        VYK_SIMPLIF_RULE("dffrs", "simplif_dffrs", SIMPLIF_RULE_CLEANING, Dffrs, Vyk_ConstRegSimplif::SimplifyDffrs,
                         *objects.constRegSimplif),
        VYK_SIMPLIF_RULE("muxcontext", "simplif_muxcompact_context", SIMPLIF_RULE_CLEANING, MuxCompact,
                         Vyk_MuxBasic::SimplifyContext, *objects.muxBasic),
        VYK_SIMPLIF_RULE("equivdc", "equivalent_DC_muxes", SIMPLIF_RULE_CLEANING, Latchrs,
                         Vyk_EquivCompactMux::ShareEquivalentMux, *objects.equivCompactMux),
        VYK_SIMPLIF_RULE("latch", "equivalent_DC_muxes", SIMPLIF_RULE_CLEANING, Latchrs, Vyk_Latch::SimplifyLatchrs,
                         *objects.latch),
        VYK_SIMPLIF_RULE("muxrecode", "simplif_muxcompact_recode", SIMPLIF_RULE_CLEANING, MuxCompact,
                         Vyk_MuxBasic::SimplifyRecode, *objects.muxBasic),
        VYK_SIMPLIF_RULE("muxdistinct", "simplif_muxcompact_recode", SIMPLIF_CLOSING_CLEANING, MuxCompact,
                         Vyk_MuxBasic::SimplifyDistinctInputs, *objects.muxBasic),
        VYK_SIMPLIF_RULE("convbuffer", "simplif_convbuffer", SIMPLIF_CLOSING_CLEANING, Conv_Buffer,
                         Vyk_ConvBufferSimplif::SimplifyConvBuffer, Vyk_ConvBufferSimplif()),
        VYK_SIMPLIF_RULE("convbuffer", "simplif_convbuffer", SIMPLIF_RULE_CLEANING, Conv_Buffer,
                         Vyk_ConvBufferSimplif::SimplifyConvBuffer, Vyk_ConvBufferSimplif()),
        VYK_SIMPLIF_RULE("convbuffer", "simplif_convbuffer", SIMPLIF_CLOSING_CLEANING, Buffer,
                         Vyk_ConvBufferSimplif::SimplifyBuffer, Vyk_ConvBufferSimplif()),
        VYK_SIMPLIF_RULE("convbuffer", "simplif_convbuffer", SIMPLIF_RULE_CLEANING, Buffer,
                         Vyk_ConvBufferSimplif::SimplifyBuffer, Vyk_ConvBufferSimplif()),
        VYK_SIMPLIF_RULE("unary_to_slice", "simplif_unary_to_slice", SIMPLIF_RULE_CLEANING, Minus1,
                         Vyk_UnaryToSliceSimplif::SimplifyMinus1, Vyk_UnaryToSliceSimplif()),
        VYK_SIMPLIF_RULE("plus2", "simplif_plus2", SIMPLIF_RULE_CLEANING, Plus2, Vyk_Plus2Simplif::SimplifyPlus2,
                         Vyk_Plus2Simplif()),
        VYK_SIMPLIF_RULE("muxconstslice", "simplif_mux_const_slice", SIMPLIF_RULE_CLEANING, Index,
                         Vyk_MuxConstSliceSimplif::SimplifyIndex, Vyk_MuxConstSliceSimplif()),
        VYK_SIMPLIF_RULE("muxconstslice", "simplif_mux_const_slice", SIMPLIF_RULE_CLEANING, Slice,
                         Vyk_MuxConstSliceSimplif::SimplifySlice, Vyk_MuxConstSliceSimplif()),
        VYK_SIMPLIF_RULE("encoder_range", "simplif_encoder", SIMPLIF_ENCODER_CLEANING, Encoder,
                         Vyk_EncodeRange::SimplifyEncoder, objects.encodeRange),
        VYK_SIMPLIF_RULE("encoder_rule", "simplif_encoder", SIMPLIF_ENCODER_CLEANING, Encoder,
                         Vyk_Encoder::SimplifyEncoder, objects.encoder),
        VYK_SIMPLIF_RULE("addsub", "simplif_addsub", SIMPLIF_ENCODER_CLEANING, Plus2, Vyk_AddSub::SimplifyAddSub,
                         *objects.addSub),
        VYK_SIMPLIF_RULE("addsub", "simplif_addsub", SIMPLIF_ENCODER_CLEANING, Minus2, Vyk_AddSub::SimplifyAddSub,
                         *objects.addSub),
        VYK_SIMPLIF_RULE("comparators", "simplif_comparators", SIMPLIF_RULE_CLEANING, Equal,
                         Vyk_Comparators::SimplifyEqual, *objects.comparators),
        VYK_SIMPLIF_RULE("tri", "simplif_tri", SIMPLIF_RULE_CLEANING, Tri, Vyk_TriStates::SimplifyTri,
                         *objects.triStates),
        VYK_SIMPLIF_RULE("multsign", "simplif_multsign", SIMPLIF_ENCODER_CLEANING, Mult2,
                         Vyk_MultSignSimplifier::SimplifyMult2, objects.multSign),
        VYK_SIMPLIF_RULE("ram", "simplif_ram", SIMPLIF_RULE_CLEANING, ClockedMemoryWrite,
                         Vyk_RamSimplif::SimplifyClockedMemoryWrite, Vyk_RamSimplif()),
    };
    return rules;
}

#undef VYK_SIMPLIF_RULE
