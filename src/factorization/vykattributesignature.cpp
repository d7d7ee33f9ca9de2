#include "factorization/vykattributesignature.h"

#include "netlist/vykedge.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "port/vykstring.h"
#include "util/vykutil.h"

#include <iterator>

namespace {

const Vyk_SignatureTest kCommon[] = {
    {"signal_encoding", "auto", nullptr}, {"signal_encoding", "one-hot", nullptr}, {"signal_encoding", "user", nullptr},
    {"clock_buffer", "gclkdly", nullptr}, {"clock_buffer", "padclk", nullptr},     {"clock_buffer", "gclkdrv", nullptr},
    {"clock_buffer", "gclkpad", nullptr}, {"clock_buffer", "padin", nullptr},      {"clock_buffer", "none", nullptr},
    {"buffer_type", "gclkdly", nullptr},  {"buffer_type", "padclk", nullptr},      {"buffer_type", "gclkdrv", nullptr},
    {"buffer_type", "gclkpad", nullptr},  {"buffer_type", "padin", nullptr},       {"buffer_type", "rclkdrv", nullptr},
    {"buffer_type", "none", nullptr},     {"uselowskewlines", "yes", "true"},
};

const Vyk_SignatureTest kMultiplexer[] = {
    {"rom_extract", "yes", "true"},        {"rom_extract", "no", "false"},     {"rom_style", "auto", nullptr},
    {"rom_style", "distributed", nullptr}, {"rom_style", "block", nullptr},    {"mux_extract", "yes", "true"},
    {"mux_extract", "no", "false"},        {"mux_extract", "force", nullptr},  {"mux_style", "auto", nullptr},
    {"mux_style", "widemux", nullptr},     {"mux_style", "chainmux", nullptr}, {"resource_sharing", "yes", "true"},
    {"resource_sharing", "no", "false"},   {"tristate2logic", "yes", "true"},  {"tristate2logic", "no", "false"},
};

// The carry layout is the first three tests of the multiplier layout.
const Vyk_SignatureTest kMultiplier[] = {
    {"use_carry_chain", "yes", "true"}, {"use_carry_chain", "no", "false"}, {"use_carry_chain", "auto", nullptr},
    {"use_macblk", "auto", nullptr},    {"use_macblk", "yes", nullptr},     {"use_macblk", "no", nullptr},
    {"mult_style", "auto", nullptr},    {"mult_style", "block", nullptr},   {"mult_style", "pipe_lut", nullptr},
    {"mult_style", "lut", nullptr},
};

const Vyk_SignatureTest kPriority[] = {
    {"priority_extract", "yes", "true"},
    {"priority_extract", "no", "false"},
    {"priority_extract", "force", nullptr},
};

const Vyk_SignatureTest kDecoder[] = {
    {"decoder_extract", "yes", "true"},
    {"decoder_extract", "no", "false"},
};

struct LayoutTests {
    const Vyk_SignatureTest* tests;
    int count;
};

LayoutTests TestsOf(Vyk_AttributeSignature::Layout layout) {
    switch (layout) {
    case Vyk_AttributeSignature::MULTIPLEXER: return {kMultiplexer, static_cast<int>(std::size(kMultiplexer))};
    case Vyk_AttributeSignature::MULTIPLIER: return {kMultiplier, static_cast<int>(std::size(kMultiplier))};
    case Vyk_AttributeSignature::CARRY: return {kMultiplier, 3};
    case Vyk_AttributeSignature::PRIORITY: return {kPriority, static_cast<int>(std::size(kPriority))};
    case Vyk_AttributeSignature::DECODER: return {kDecoder, static_cast<int>(std::size(kDecoder))};
    case Vyk_AttributeSignature::COMMON: break;
    }
    return {kCommon, static_cast<int>(std::size(kCommon))};
}

const Vyk_Property* GoverningProperty(const Vyk_SignatureContext& context, const char* name) {
    const Vyk_Node* node = context.node;
    if (context.nodeHasProperties) {
        if (const Vyk_Property* own = node->GetProperty(name, Vyk_PropertyHelper::INHERIT_ENCLOSING, true)) return own;
    }
    if (context.portHasProperties || context.signalHasProperties) {
        const Vyk_Port* out = node->GetOutPort(0);
        if (out && context.portHasProperties) {
            if (const Vyk_Property* onPort = out->GetProperty(name, Vyk_PropertyHelper::INHERIT_ENCLOSING, false))
                return onPort;
        }
        const Vyk_Edge* signal = out ? out->GetSignal() : nullptr;
        if (signal && context.signalHasProperties) {
            if (const Vyk_Property* onSignal = signal->GetProperty(name, Vyk_PropertyHelper::INHERIT_ENCLOSING, false))
                return onSignal;
        }
    }
    return node->GetProperty(name, Vyk_PropertyHelper::INHERIT_NONE, true);
}

bool Blocks(const Vyk_Property* property, bool presenceBlocks) {
    if (!property) return false;
    return presenceBlocks || Vyk_PropertyHelper::IsPropTrueOrBool(property);
}

}  // namespace

Vyk_Edge* Vyk_OutputSignalOf(const Vyk_Node* node) {
    const Vyk_Port* out = node->GetOutPort(0);
    return out ? out->GetSignal() : nullptr;
}

int Vyk_AttributeSignature::Width(Layout layout) { return TestsOf(layout).count; }

uint32_t Vyk_AttributeSignature::Compute(Layout layout, const Vyk_Node* node) {
    uint32_t signature = 0;
    Vyk_SignatureContext context{signature, 0, node, node->GetNbProperties() != 0, false, false};
    if (node->GetNbOutPorts() != 0) {
        const Vyk_Port* out = node->GetOutPort(0);
        context.portHasProperties = out->GetNbProperties() != 0;
        if (const Vyk_Edge* signal = out->GetSignal()) context.signalHasProperties = signal->GetNbProperties() != 0;
    }
    const LayoutTests tests = TestsOf(layout);
    for (int i = 0; i < tests.count; ++i) TestValue(context, tests.tests[i]);
    return signature;
}

void Vyk_AttributeSignature::TestValue(Vyk_SignatureContext& context, const Vyk_SignatureTest& test) {
    const Vyk_Property* property = GoverningProperty(context, test.property);
    bool matched = false;
    if (property && property->GetValueType() == Vyk_Property::STRING) {
        const std::string text = property->GetPropertyString();
        matched = (test.value && StrEqualNoCase(text, test.value)) ||
                  (test.otherValue && StrEqualNoCase(text, test.otherValue));
    }
    const uint32_t bit = uint32_t(1) << context.nextBit;
    if (matched) {
        context.signature |= bit;
    } else {
        context.signature &= ~bit;
    }
    ++context.nextBit;
}

bool Vyk_AttributeSignature::Less(uint32_t a, uint32_t b) {
    const uint32_t differ = a ^ b;
    if (differ == 0) return false;
    const uint32_t lowest = differ & (~differ + 1);
    return (a & lowest) == 0;
}

bool Vyk_CanShare(const Vyk_Node* node) {
    const Vyk_Port* out = node->GetOutPort(0);
    const Vyk_Edge* signal = out ? out->GetSignal() : nullptr;
    auto blockedBy = [&](const char* name, bool presenceBlocks) {
        if (Blocks(node->GetProperty(name, Vyk_PropertyHelper::INHERIT_ENCLOSING, true), presenceBlocks)) return true;
        if (out && Blocks(out->GetProperty(name, Vyk_PropertyHelper::INHERIT_ENCLOSING, false), presenceBlocks))
            return true;
        return signal &&
               Blocks(signal->GetProperty(name, Vyk_PropertyHelper::INHERIT_ENCLOSING, false), presenceBlocks);
    };
    for (const char* name : {"enum_encoding", "max_fanout", "LOC", "RLOC", "iostandard"}) {
        if (blockedBy(name, true)) return false;
    }
    return !blockedBy("KEEP", false) && !Vyk_IsKeptSignal(signal);
}
