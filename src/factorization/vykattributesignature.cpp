/*
 * Turns the constraint properties around an operator into a bit word that can be compared and
 * sorted, and decides whether the operator may be merged at all. Compute picks the test table of
 * the layout, notes which of the node, its output port and its signal carry properties, and lets
 * TestValue write one bit per table row. For each row GoverningSetting chooses the holder whose
 * value counts. Vyk_CanShare stands apart from the signature and looks at all three holders
 * instead of the first that has the property.
 */
#include "factorization/vykattributesignature.h"

#include "netlist/vykedge.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "port/vykstring.h"
#include "util/vykutil.h"

#include <iterator>

namespace {

// The position of a row is its bit number, so inserting a row shifts the bits after it. A value
// that no row lists sets no bit. This is the longest table, with 17 rows, and a table must stay
// within the 32 bits of the signature.
const Vyk_SignatureTest kCommon[] = {
    {&Vyk_Prop::SIGNAL_ENCODING, "auto", nullptr}, {&Vyk_Prop::SIGNAL_ENCODING, "one-hot", nullptr},
    {&Vyk_Prop::SIGNAL_ENCODING, "user", nullptr}, {&Vyk_Prop::CLOCK_BUFFER, "gclkdly", nullptr},
    {&Vyk_Prop::CLOCK_BUFFER, "padclk", nullptr},  {&Vyk_Prop::CLOCK_BUFFER, "gclkdrv", nullptr},
    {&Vyk_Prop::CLOCK_BUFFER, "gclkpad", nullptr}, {&Vyk_Prop::CLOCK_BUFFER, "padin", nullptr},
    {&Vyk_Prop::CLOCK_BUFFER, "none", nullptr},    {&Vyk_Prop::BUFFER_TYPE, "gclkdly", nullptr},
    {&Vyk_Prop::BUFFER_TYPE, "padclk", nullptr},   {&Vyk_Prop::BUFFER_TYPE, "gclkdrv", nullptr},
    {&Vyk_Prop::BUFFER_TYPE, "gclkpad", nullptr},  {&Vyk_Prop::BUFFER_TYPE, "padin", nullptr},
    {&Vyk_Prop::BUFFER_TYPE, "rclkdrv", nullptr},  {&Vyk_Prop::BUFFER_TYPE, "none", nullptr},
    {&Vyk_Prop::USELOWSKEWLINES, "yes", "true"},
};

// For example, a mux_extract of "force" matches row 7 alone and gives the signature 128.
const Vyk_SignatureTest kMultiplexer[] = {
    {&Vyk_Prop::ROM_EXTRACT, "yes", "true"},      {&Vyk_Prop::ROM_EXTRACT, "no", "false"},
    {&Vyk_Prop::ROM_STYLE, "auto", nullptr},      {&Vyk_Prop::ROM_STYLE, "distributed", nullptr},
    {&Vyk_Prop::ROM_STYLE, "block", nullptr},     {&Vyk_Prop::MUX_EXTRACT, "yes", "true"},
    {&Vyk_Prop::MUX_EXTRACT, "no", "false"},      {&Vyk_Prop::MUX_EXTRACT, "force", nullptr},
    {&Vyk_Prop::MUX_STYLE, "auto", nullptr},      {&Vyk_Prop::MUX_STYLE, "widemux", nullptr},
    {&Vyk_Prop::MUX_STYLE, "chainmux", nullptr},  {&Vyk_Prop::RESOURCE_SHARING, "yes", "true"},
    {&Vyk_Prop::RESOURCE_SHARING, "no", "false"}, {&Vyk_Prop::TRISTATE2LOGIC, "yes", "true"},
    {&Vyk_Prop::TRISTATE2LOGIC, "no", "false"},
};

// The carry layout is the first three tests of the multiplier layout.
const Vyk_SignatureTest kMultiplier[] = {
    {&Vyk_Prop::USE_CARRY_CHAIN, "yes", "true"},   {&Vyk_Prop::USE_CARRY_CHAIN, "no", "false"},
    {&Vyk_Prop::USE_CARRY_CHAIN, "auto", nullptr}, {&Vyk_Prop::USE_MACBLK, "auto", nullptr},
    {&Vyk_Prop::USE_MACBLK, "yes", nullptr},       {&Vyk_Prop::USE_MACBLK, "no", nullptr},
    {&Vyk_Prop::MULT_STYLE, "auto", nullptr},      {&Vyk_Prop::MULT_STYLE, "block", nullptr},
    {&Vyk_Prop::MULT_STYLE, "pipe_lut", nullptr},  {&Vyk_Prop::MULT_STYLE, "lut", nullptr},
};

const Vyk_SignatureTest kPriority[] = {
    {&Vyk_Prop::PRIORITY_EXTRACT, "yes", "true"},
    {&Vyk_Prop::PRIORITY_EXTRACT, "no", "false"},
    {&Vyk_Prop::PRIORITY_EXTRACT, "force", nullptr},
};

// "Yes" and "TRUE" both give 1, "no" and "false" both give 2, and anything else gives 0.
const Vyk_SignatureTest kDecoder[] = {
    {&Vyk_Prop::DECODER_EXTRACT, "yes", "true"},
    {&Vyk_Prop::DECODER_EXTRACT, "no", "false"},
};

struct LayoutTests {
    const Vyk_SignatureTest* tests;
    int count;
};

LayoutTests TestsOf(Vyk_AttributeSignature::Layout layout) {
    switch (layout) {
    case Vyk_AttributeSignature::MULTIPLEXER: return {kMultiplexer, static_cast<int>(std::size(kMultiplexer))};
    case Vyk_AttributeSignature::MULTIPLIER: return {kMultiplier, static_cast<int>(std::size(kMultiplier))};
    // The count is tied to the row order of the multiplier table: its three carry chain rows must
    // stay in front.
    case Vyk_AttributeSignature::CARRY: return {kMultiplier, 3};
    case Vyk_AttributeSignature::PRIORITY: return {kPriority, static_cast<int>(std::size(kPriority))};
    case Vyk_AttributeSignature::DECODER: return {kDecoder, static_cast<int>(std::size(kDecoder))};
    case Vyk_AttributeSignature::COMMON: break;
    }
    return {kCommon, static_cast<int>(std::size(kCommon))};
}

// Where the setting that governs the node is found: the first of the node,
// its output port and its signal that has it with what encloses them, then
// the node alone; null when none has it.
struct Governing {
    const Vyk_PropertyHolder* holder = nullptr;
    Vyk_PropertyHelper::Inherit mode = Vyk_PropertyHelper::INHERIT_ENCLOSING;
};

Governing GoverningSetting(const Vyk_SignatureContext& context, const Vyk_PropertyDecl& name) {
    const Vyk_PropertyHelper::Inherit enclosing = Vyk_PropertyHelper::INHERIT_ENCLOSING;
    const Vyk_Node* node = context.node;
    // A holder with no properties of its own is passed over without a lookup, even where something
    // enclosing it has the setting.
    if (context.nodeHasProperties && name.IsSet(node, enclosing)) return {node, enclosing};
    if (context.portHasProperties || context.signalHasProperties) {
        const Vyk_Port* out = node->GetOutPort(0);
        if (out && context.portHasProperties && name.IsSet(out, enclosing)) return {out, enclosing};
        const Vyk_Edge* signal = out ? out->GetSignal() : nullptr;
        if (signal && context.signalHasProperties && name.IsSet(signal, enclosing)) return {signal, enclosing};
    }
    // The node is named here even if it lacks the property; TextValue then tells the caller
    // whether there is a text.
    return {node, Vyk_PropertyHelper::INHERIT_NONE};
}

bool Blocks(const Vyk_PropertyDecl& name, const Vyk_PropertyHolder* holder, bool presenceBlocks) {
    const Vyk_PropertyHelper::Inherit enclosing = Vyk_PropertyHelper::INHERIT_ENCLOSING;
    // With presenceBlocks a setting of any value blocks; otherwise it has to be on, so a KEEP that
    // is switched off does not block.
    return presenceBlocks ? name.IsSet(holder, enclosing) : name.IsOn(holder, enclosing);
}

}  // namespace

Vyk_Edge* Vyk_OutputSignalOf(const Vyk_Node* node) {
    const Vyk_Port* out = node->GetOutPort(0);
    return out ? out->GetSignal() : nullptr;
}

int Vyk_AttributeSignature::Width(Layout layout) { return TestsOf(layout).count; }

uint32_t Vyk_AttributeSignature::Compute(Layout layout, const Vyk_Node* node) {
    uint32_t signature = 0;
    // The context refers to the local word, so the bits written by TestValue land in the value
    // returned below.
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
    const Governing governing = GoverningSetting(context, *test.property);
    std::string text;
    bool matched = false;
    // A property without a text value counts as no match.
    if (test.property->TextValue(governing.holder, governing.mode, &text)) {
        matched = (test.value && StrEqualNoCase(text, test.value)) ||
                  (test.otherValue && StrEqualNoCase(text, test.otherValue));
    }
    const uint32_t bit = uint32_t(1) << context.nextBit;
    if (matched) {
        context.signature |= bit;
    } else {
        // Clearing the bit explicitly makes the result independent of what the word held before.
        context.signature &= ~bit;
    }
    ++context.nextBit;
}

bool Vyk_AttributeSignature::Less(uint32_t a, uint32_t b) {
    const uint32_t differ = a ^ b;
    // Equal signatures must not precede each other, as the sort that uses this order requires.
    if (differ == 0) return false;
    // A number ANDed with its two's complement negation keeps only its lowest set bit. For a = 6
    // and b = 3, differ is 5 and lowest is 1; a has that bit clear, so 6 sorts before 3, unlike in
    // numeric order.
    const uint32_t lowest = differ & (~differ + 1);
    return (a & lowest) == 0;
}

bool Vyk_CanShare(const Vyk_Node* node) {
    const Vyk_Port* out = node->GetOutPort(0);
    const Vyk_Edge* signal = out ? out->GetSignal() : nullptr;
    // One holder with a blocking setting is enough, and what encloses the holder counts as well.
    auto blockedBy = [&](const Vyk_PropertyDecl& name, bool presenceBlocks) {
        return Blocks(name, node, presenceBlocks) || Blocks(name, out, presenceBlocks) ||
               Blocks(name, signal, presenceBlocks);
    };
    for (const Vyk_PropertyDecl* name :
         {&Vyk_Prop::ENUM_ENCODING, &Vyk_Prop::MAX_FANOUT, &Vyk_Prop::LOC, &Vyk_Prop::RLOC, &Vyk_Prop::IOSTANDARD}) {
        if (blockedBy(*name, true)) return false;
    }
    // KEEP is judged by its value, unlike the properties above, and a signal that counts as kept
    // blocks sharing by itself.
    return !blockedBy(Vyk_Prop::KEEP, false) && !Vyk_IsKeptSignal(signal);
}
