/*
 * Lowers a decoder to equality tests of its input against constants, one for each output position
 * that some input value can select, and lets their concatenation drive the output signal.
 * VisitDecoder builds the complete replacement before it unhooks the decoder, so each NOT_APPLIED
 * return leaves the output connected as it was.
 */
#include "inference/vykdecodertomuxvisitor.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdltype.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

// The b-bit text of value (b at most 64 here; wider inputs get leading
// zeros).
std::string BinaryText(uint64_t value, long bits) {
    std::string text(static_cast<size_t>(bits), '0');
    // The most significant bit comes first: value 5 in 4 bits gives "0101". Stopping at 64 keeps
    // the shift within the width of value.
    for (long i = 0; i < bits && i < 64; ++i)
        if ((value >> i) & 1u) text[static_cast<size_t>(bits - 1 - i)] = '1';
    return text;
}

}  // namespace

Vyk_DecoderToMuxVisitor::Vyk_DecoderToMuxVisitor() { SetName("Spliting decoders to mux"); }

Vyk_DecoderToMuxVisitor::~Vyk_DecoderToMuxVisitor() = default;

Vyk_RuleResult Vyk_DecoderToMuxVisitor::VisitDecoder(Op::Decoder* decoder) {
    const Vyk_Edge_Ptr input = decoder->GetInput();
    const Vyk_Edge_Ptr output = decoder->GetOutput();
    if (!input || !output) return Vyk_RuleResult::NOT_APPLIED;
    const long b = Vyk_HdlType::WidthOf(input);
    const Vyk_HdlType outType = output->GetHdlType();
    const long m = Vyk_HdlType::WidthOf(output);
    // The operator allows 1..24 input bits; anything else is left alone.
    if (b < 1 || b > 62 || m < 1) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_HdlType inType = Op::Base::TypeOf(input);
    const Vyk_SourceInfo::Pointer src = input.GetSourceInfo();
    Vyk_HierBlock* block = decoder->GetBlock();

    // The highest value belongs to position 0: with b = 2 and m = 4, top is 3 and positions 0 to 3
    // compare with "11", "10", "01" and "00". The limit on b above keeps this shift defined.
    const uint64_t top = (uint64_t(1) << b) - 1;
    std::vector<Vyk_Edge_Ptr> bits;
    for (long k = 0; k < m; ++k) {
        // Tested before top - k is formed, since that unsigned subtraction would wrap.
        if (uint64_t(k) > top) {
            // More outputs than values: no value selects this position.
            bits.push_back(Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), src, block));
            continue;
        }
        const Vyk_Edge_Ptr value =
            Op::Const::Create(Vyk_HdlConst(BinaryText(top - uint64_t(k), b), inType), src, block);
        bits.push_back(Op::Equal::Create(input, value, src, false));
    }
    const Vyk_Edge_Ptr joined = Op::Aggregate::Create(bits, outType, src, false);
    if (!joined) return Vyk_RuleResult::NOT_APPLIED;
    // The decoder lets go of the output first, so that the signal does not end up with two
    // drivers.
    output->DisconnectFromPort(decoder->GetOutputPort());
    Vyk_Edge_Utility::JoinCopy(joined, output, false, decoder);
    return Vyk_RuleResult::APPLIED;
}
