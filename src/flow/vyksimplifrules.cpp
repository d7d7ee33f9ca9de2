/*
 * Holds the table that ties simplification callbacks to the signals of a Vyk_RTLCleanVisitor. Each
 * row joins a name and a switch parameter to the cleaning it belongs to, the text of its signal
 * and method names, and a lambda that makes the connection. Building the table connects nothing: a
 * callback is attached only when a row's lambda is called with a visitor and the rule objects. The
 * lambda does not look at the gate, so whoever calls it must ask IsGateOpen first if the switch is
 * to count.
 */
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
#include "util/vykparams.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <boost/bind/bind.hpp>
#include <cassert>

using boost::placeholders::_1;
using boost::placeholders::_2;

// Answers for the parameter and not for the single row, so rows that share a gate open and close
// together: EQUIVALENT_DC_MUXES governs both "equivdc" and "latch", and SIMPLIF_MUXCOMPACT_RECODE
// both "muxrecode" and "muxdistinct".
bool Vyk_SimplifRule::IsGateOpen() const {
    // A gate has to be an on/off parameter for IsOn to be a meaningful question. The check
    // disappears when NDEBUG is defined, so a new row with another kind of parameter is caught
    // only in builds that keep assertions.
    assert(gate.GetKind() == Vyk_ParamDecl::Kind::SWITCH);
    return gate.IsOn();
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
    // Built once, on the first call. Names are not unique keys: "convbuffer" has four rows, two
    // signals in each of two cleanings. Order matters where rows share a signal and a cleaning, as
    // "encoder_range" and "encoder_rule" do, because a caller walking the table connects them in
    // this order. A starred object is dereferenced when the lambda runs, so its pointer must be
    // set by then; it is copied, so the two "addsub" rows work on separate copies. Objects passed
    // without a star must outlive the connection. Rows that build a temporary need nothing from
    // the rule objects.
    static const std::vector<Vyk_SimplifRule> rules = {
        VYK_SIMPLIF_RULE("dffrs", Vyk_Param::SIMPLIF_DFFRS, SIMPLIF_RULE_CLEANING, Dffrs,
                         Vyk_ConstRegSimplif::SimplifyDffrs, *objects.constRegSimplif),
        VYK_SIMPLIF_RULE("muxcontext", Vyk_Param::SIMPLIF_MUXCOMPACT_CONTEXT, SIMPLIF_RULE_CLEANING, MuxCompact,
                         Vyk_MuxBasic::SimplifyContext, *objects.muxBasic),
        VYK_SIMPLIF_RULE("equivdc", Vyk_Param::EQUIVALENT_DC_MUXES, SIMPLIF_RULE_CLEANING, Latchrs,
                         Vyk_EquivCompactMux::ShareEquivalentMux, *objects.equivCompactMux),
        VYK_SIMPLIF_RULE("latch", Vyk_Param::EQUIVALENT_DC_MUXES, SIMPLIF_RULE_CLEANING, Latchrs,
                         Vyk_Latch::SimplifyLatchrs, *objects.latch),
        VYK_SIMPLIF_RULE("muxrecode", Vyk_Param::SIMPLIF_MUXCOMPACT_RECODE, SIMPLIF_RULE_CLEANING, MuxCompact,
                         Vyk_MuxBasic::SimplifyRecode, *objects.muxBasic),
        VYK_SIMPLIF_RULE("muxdistinct", Vyk_Param::SIMPLIF_MUXCOMPACT_RECODE, SIMPLIF_CLOSING_CLEANING, MuxCompact,
                         Vyk_MuxBasic::SimplifyDistinctInputs, *objects.muxBasic),
        VYK_SIMPLIF_RULE("convbuffer", Vyk_Param::SIMPLIF_CONVBUFFER, SIMPLIF_CLOSING_CLEANING, Conv_Buffer,
                         Vyk_ConvBufferSimplif::SimplifyConvBuffer, Vyk_ConvBufferSimplif()),
        VYK_SIMPLIF_RULE("convbuffer", Vyk_Param::SIMPLIF_CONVBUFFER, SIMPLIF_RULE_CLEANING, Conv_Buffer,
                         Vyk_ConvBufferSimplif::SimplifyConvBuffer, Vyk_ConvBufferSimplif()),
        VYK_SIMPLIF_RULE("convbuffer", Vyk_Param::SIMPLIF_CONVBUFFER, SIMPLIF_CLOSING_CLEANING, Buffer,
                         Vyk_ConvBufferSimplif::SimplifyBuffer, Vyk_ConvBufferSimplif()),
        VYK_SIMPLIF_RULE("convbuffer", Vyk_Param::SIMPLIF_CONVBUFFER, SIMPLIF_RULE_CLEANING, Buffer,
                         Vyk_ConvBufferSimplif::SimplifyBuffer, Vyk_ConvBufferSimplif()),
        VYK_SIMPLIF_RULE("unary_to_slice", Vyk_Param::SIMPLIF_UNARY_TO_SLICE, SIMPLIF_RULE_CLEANING, Minus1,
                         Vyk_UnaryToSliceSimplif::SimplifyMinus1, Vyk_UnaryToSliceSimplif()),
        VYK_SIMPLIF_RULE("plus2", Vyk_Param::SIMPLIF_PLUS2, SIMPLIF_RULE_CLEANING, Plus2,
                         Vyk_Plus2Simplif::SimplifyPlus2, Vyk_Plus2Simplif()),
        VYK_SIMPLIF_RULE("muxconstslice", Vyk_Param::SIMPLIF_MUX_CONST_SLICE, SIMPLIF_RULE_CLEANING, Index,
                         Vyk_MuxConstSliceSimplif::SimplifyIndex, Vyk_MuxConstSliceSimplif()),
        VYK_SIMPLIF_RULE("muxconstslice", Vyk_Param::SIMPLIF_MUX_CONST_SLICE, SIMPLIF_RULE_CLEANING, Slice,
                         Vyk_MuxConstSliceSimplif::SimplifySlice, Vyk_MuxConstSliceSimplif()),
        VYK_SIMPLIF_RULE("encoder_range", Vyk_Param::SIMPLIF_ENCODER, SIMPLIF_ENCODER_CLEANING, Encoder,
                         Vyk_EncodeRange::SimplifyEncoder, objects.encodeRange),
        VYK_SIMPLIF_RULE("encoder_rule", Vyk_Param::SIMPLIF_ENCODER, SIMPLIF_ENCODER_CLEANING, Encoder,
                         Vyk_Encoder::SimplifyEncoder, objects.encoder),
        VYK_SIMPLIF_RULE("addsub", Vyk_Param::SIMPLIF_ADDSUB, SIMPLIF_ENCODER_CLEANING, Plus2,
                         Vyk_AddSub::SimplifyAddSub, *objects.addSub),
        VYK_SIMPLIF_RULE("addsub", Vyk_Param::SIMPLIF_ADDSUB, SIMPLIF_ENCODER_CLEANING, Minus2,
                         Vyk_AddSub::SimplifyAddSub, *objects.addSub),
        VYK_SIMPLIF_RULE("comparators", Vyk_Param::SIMPLIF_COMPARATORS, SIMPLIF_RULE_CLEANING, Equal,
                         Vyk_Comparators::SimplifyEqual, *objects.comparators),
        VYK_SIMPLIF_RULE("tri", Vyk_Param::SIMPLIF_TRI, SIMPLIF_RULE_CLEANING, Tri, Vyk_TriStates::SimplifyTri,
                         *objects.triStates),
        VYK_SIMPLIF_RULE("multsign", Vyk_Param::SIMPLIF_MULTSIGN, SIMPLIF_ENCODER_CLEANING, Mult2,
                         Vyk_MultSignSimplifier::SimplifyMult2, objects.multSign),
        VYK_SIMPLIF_RULE("ram", Vyk_Param::SIMPLIF_RAM, SIMPLIF_RULE_CLEANING, ClockedMemoryWrite,
                         Vyk_RamSimplif::SimplifyClockedMemoryWrite, Vyk_RamSimplif()),
    };
    // The reference stays valid until static objects are destroyed at exit, so callers can keep it
    // or pointers to its rows without copying the table.
    return rules;
}

#undef VYK_SIMPLIF_RULE
