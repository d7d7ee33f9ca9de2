// Bit splitting: a multiplexer read only through bits by registers, latches
// or multiplexers becomes one multiplexer per output bit.
#include "simplif/vykmuxbasic.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "simplif/vykmuxbasicutil.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "utility/mux/vykmuxbasictree.h"

#include <algorithm>
#include <cassert>

namespace Op = Vyk_HdlOperator;
using namespace VykMuxBasicUtil;

namespace {

int KindOf(const Vyk_Node* node) {
    const auto* op = dynamic_cast<const Op::Base*>(node);
    return op ? op->GetOperatorKind() : -1;
}

}  // namespace

bool SplitToBitMuxes(Op::MuxCompact* mux) {
    if (!Vyk_Param::BASICMUX_SPLIT2BITMUX.IsOn()) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    // The bit readers of a bus read what all its drivers resolve to: bit
    // multiplexers of this one's inputs would leave the others out.
    if (!output || Vyk_SoleDriver(output) != mux) return false;
    if (output->GetHdlType().GetCardinalityStatic() < 2 || !HasFullInputList(mux)) return false;
    const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
    for (const Vyk_Edge_Ptr& input : inputs) {
        if (!input || input->GetHdlType().GetCardinalityStatic() != output->GetHdlType().GetCardinalityStatic())
            return false;
        const int kind = KindOf(Vyk_SoleDriver(input));
        if (kind == Op::KIND_PLUS2 || kind == Op::KIND_MINUS2 || kind == Op::KIND_MULT2) return false;
    }
    for (Vyk_Port* reader : output->GetDstPorts()) {
        const auto* index = dynamic_cast<const Op::Index*>(reader->GetNode());
        const Vyk_Edge_Ptr bit = index ? index->GetOutput() : Vyk_Edge_Ptr();
        if (!bit) return false;
        bool kept = false;
        for (Vyk_Port* user : bit->GetDstPorts()) {
            const int kind = KindOf(user->GetNode());
            kept = kept || kind == Op::KIND_DFFRS || kind == Op::KIND_MUXCOMPACT || kind == Op::KIND_LATCHRS;
        }
        if (!kept) return false;
    }
    // Each bit reader gets its own one-bit multiplexer over the same bit of
    // every input; the whole multiplexer goes once it has no reader left.
    const Vyk_HdlType type = output->GetHdlType();
    for (const Vyk_Edge_Ptr& input : inputs)
        if (!(input->GetHdlType() == type)) return false;
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    bool split = false;
    for (Vyk_Port* reader : std::vector<Vyk_Port*>(output->GetDstPorts())) {
        // The check above took every reader for an Index with an output.
        auto* index = Op::KindCast<Op::Index>(reader->GetNode());
        const Vyk_Edge_Ptr bit = index->GetOutput();
        assert(bit);
        std::vector<Vyk_Edge_Ptr> data;
        for (const Vyk_Edge_Ptr& input : inputs)
            data.push_back(Op::Index::Create(input, index->GetIndex(), input->GetSourceInfo(), false, false));
        if (std::any_of(data.begin(), data.end(), [](const Vyk_Edge_Ptr& e) { return !e; })) continue;
        const Vyk_Edge_Ptr made = Op::MuxCompact::Create(selectors, data, data[0]->GetSourceInfo(), false);
        if (!made || made->GetHdlType().GetCardinalityStatic() != bit->GetHdlType().GetCardinalityStatic()) continue;
        Vyk_Port* port = index->GetOutputPort();
        bit->DisconnectFromPort(port);
        const bool madeSurvives =
            SignalKind(made) == Vyk_HdlInfo::KIND_NAMED && SignalKind(bit) == Vyk_HdlInfo::KIND_GENERATED;
        const bool joined = Vyk_Edge_Utility::JoinCopy(made, bit, madeSurvives, index);
        if (!joined) bit->ConnectToPort(port);
        split = split || joined;
    }
    return split;
}
