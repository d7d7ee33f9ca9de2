// The evaluator's register macro against the operators it stands for:
// clock polarity, clock enable at either polarity, synchronous and
// asynchronous clear, set and constant load, their priorities, and the
// initial value. Each pair is driven with the same random inputs in both
// directions.

#include "equivalence/vykequivalence.h"
#include "macro/vykmacroff.h"
#include "netlist/vykhdlinfo.h"
#include "support/vykevaltestdesign.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;
using D = Vyk_EvalTestDesign;
using Build = std::function<void(D&)>;

// One made-up source position that every operator built here shares; no check looks at it.
const Vyk_SourceInfo::Pointer kSrc("register.vhd", 3);
const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kLow = Vyk_MacroBas::POL_LOW;
// Stands for a control the register does not have; it is the default of each control but the
// clock.
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

// One register macro: its pipe register settings, constant and INIT, and
// the top inputs its pins read.
struct MacroRegister {
    // The cases fill this struct by position, so the order of the fields matters. These five also
    // follow the argument order of SetPipeReg.
    Vyk_Polarity clk = kHigh, ce = kNone, rst = kNone, set = kNone, cst = kNone;
    // One flag for clear, set and constant load together. The pins have to match it: the cases
    // name SClr, SSet and SConst when it is false, and AClr, ASet and AConst when it is true.
    bool async = false;
    // Null leaves the constant unset. The same field serves the synchronous and the asynchronous
    // load.
    const char* constant = nullptr;
    const char* init = nullptr;
    std::vector<std::pair<const char*, const char*>> pins;  // pin, input
};

Build MacroDesign(const MacroRegister& r) {
    // The settings are captured by value because the returned function runs later, in ExpectSame,
    // when the argument may be gone.
    return [r](D& d) {
        Vyk_Edge_Ptr q = d.Signal("q", 4);
        Vyk_Inst* inst = d.MacroInstance("MReg", [&r](Vyk_Macro* m) {
            auto* reg = new Vyk_Macroff(Vyk_HdlRange::Between(3, 0), Vyk_Macroff::KIND_REGISTER, r.init ? r.init : "",
                                        m, Vyk_MacroBas::PORT_STYLE_BUS);
            reg->GetPipeReg()->SetPipeReg(r.clk, r.ce, r.rst, r.set, r.cst, r.async);
            if (r.constant) reg->SetValSConst(r.constant);
            return reg;
        });
        D::In(inst, "D", d.Input("d", 4));
        // Reports a pin that could not be connected by its name; otherwise the fault would show up
        // only as a difference in behaviour.
        for (const auto& pin : r.pins) EXPECT_TRUE(D::In(inst, pin.first, d.Input(pin.second))) << pin.first;
        D::Out(inst, "Q", q);
        d.Output("q", q);
    };
}

// A Dffrs whose data input the next-state function builds from q.
Build OperatorDesign(const std::function<Vyk_Edge_Ptr(D&, const Vyk_Edge_Ptr& q)>& next,
                     const std::function<Vyk_Edge_Ptr(D&)>& reset = nullptr,
                     const std::function<Vyk_Edge_Ptr(D&)>& set = nullptr, bool fallingClock = false,
                     const char* initial = nullptr) {
    // Copies the builder functions into the result. A builder left null is an empty function,
    // which tests false below and turns into a constant 0, so that control never acts.
    return [=](D& d) {
        // The signal exists before its driver because next may read it, as a clock enable does to
        // hold the old value. ConnectToEdge closes that loop once the register is made.
        Vyk_Edge_Ptr q = d.Signal("q", 4);
        Vyk_Edge_Ptr clock = d.Input("clk");
        // The operator has no polarity setting here, so a falling clock is a register on the
        // inverted clock.
        if (fallingClock) clock = Op::Not::Create(clock, kSrc);
        const Vyk_Edge_Ptr data = next(d, q);
        const Vyk_Edge_Ptr r = reset ? reset(d) : d.Constant("0");
        const Vyk_Edge_Ptr s = set ? set(d) : d.Constant("0");
        Vyk_Edge_Ptr out = Op::Dffrs::Create(data, r, s, clock, kSrc);
        if (initial) out->GetHdlInfo()->SetDefaultValue(Vyk_HdlConst(initial, out->GetHdlType()));
        out->ConnectToEdge(q.get());
        d.Output("q", out);
    };
}

// The selector indexes the input list: 0 takes the first input and 1 the second.
Vyk_Edge_Ptr Mux(const Vyk_Edge_Ptr& sel, const Vyk_Edge_Ptr& whenZero, const Vyk_Edge_Ptr& whenOne) {
    return Op::MuxCompact::Create({sel}, {whenZero, whenOne}, kSrc);
}

// Builds both designs afresh and compares them each way round with the same options. The lower
// limit on compared bits keeps a run that checked next to nothing from counting as agreement.
void ExpectSame(const Build& operators, const Build& macro, const std::string& what) {
    D a, b;
    operators(a);
    macro(b);
    const Vyk_EquivalenceOptions options{150, 7};
    const Vyk_EquivalenceResult forward = Vyk_EquivalenceCheck::Compare(*a.graph, *b.graph, options);
    EXPECT_TRUE(forward.equivalent) << what << ": " << forward.ToString();
    EXPECT_TRUE(forward.notes.empty()) << what << ": " << forward.ToString();
    EXPECT_GT(forward.comparedBits, 300L) << what;
    const Vyk_EquivalenceResult backward = Vyk_EquivalenceCheck::Compare(*b.graph, *a.graph, options);
    EXPECT_TRUE(backward.equivalent) << what << " (macro first): " << backward.ToString();
}

TEST(EvaluatorRegister, EveryControlAgainstTheOperatorsItReplaces) {
    const auto data = [](D& d, const Vyk_Edge_Ptr&) { return d.Input("d", 4); };
    struct Case {
        std::string what;
        Build operators;
        MacroRegister macro;
    } cases[] = {
        {"falling clock", OperatorDesign(data, nullptr, nullptr, true),
         MacroRegister{kLow, kNone, kNone, kNone, kNone, false, nullptr, nullptr, {{"Clk", "clk"}}}},
        {"clock enable, active high",
         OperatorDesign([](D& d, const Vyk_Edge_Ptr& q) { return Mux(d.Input("en"), q, d.Input("d", 4)); }),
         MacroRegister{kHigh, kHigh, kNone, kNone, kNone, false, nullptr, nullptr, {{"Clk", "clk"}, {"ClkEn", "en"}}}},
        {"clock enable, active low (a hold condition)",
         OperatorDesign([](D& d, const Vyk_Edge_Ptr& q) { return Mux(d.Input("hold"), d.Input("d", 4), q); }),
         MacroRegister{kHigh, kLow, kNone, kNone, kNone, false, nullptr, nullptr, {{"Clk", "clk"}, {"ClkEn", "hold"}}}},
        {"synchronous set, active low", OperatorDesign([](D& d, const Vyk_Edge_Ptr&) {
             // Active low: sn = 0 takes the first input, 1111, and sn = 1 lets the data through.
             return Mux(d.Input("sn"), d.Constant("1111"), d.Input("d", 4));
         }),
         MacroRegister{kHigh, kNone, kNone, kLow, kNone, false, nullptr, nullptr, {{"Clk", "clk"}, {"SSet", "sn"}}}},
        {"synchronous constant load", OperatorDesign([](D& d, const Vyk_Edge_Ptr&) {
             return Mux(d.Input("ld"), d.Input("d", 4), d.Constant("1010"));
         }),
         MacroRegister{kHigh, kNone, kNone, kNone, kHigh, false, "1010", nullptr, {{"Clk", "clk"}, {"SConst", "ld"}}}},
        {"clear over set over constant over clock enable", OperatorDesign([](D& d, const Vyk_Edge_Ptr& q) {
             // Each later multiplexer wraps the one before, so the last one wins. With clr, st and
             // ld all 1 the result is 0000; with clr 0 it is 1111; with st 0 as well it is 1010,
             // whatever en says.
             Vyk_Edge_Ptr enabled = Mux(d.Input("en"), q, d.Input("d", 4));
             Vyk_Edge_Ptr loaded = Mux(d.Input("ld"), enabled, d.Constant("1010"));
             Vyk_Edge_Ptr set = Mux(d.Input("st"), loaded, d.Constant("1111"));
             return Mux(d.Input("clr"), set, d.Constant("0000"));
         }),
         MacroRegister{kHigh,
                       kHigh,
                       kHigh,
                       kHigh,
                       kHigh,
                       false,
                       "1010",
                       nullptr,
                       {{"Clk", "clk"}, {"ClkEn", "en"}, {"SClr", "clr"}, {"SSet", "st"}, {"SConst", "ld"}}}},
        {"asynchronous clear and set on a falling clock",
         OperatorDesign(
             data, [](D& d) { return d.Input("r"); }, [](D& d) { return d.Input("s"); }, true),
         MacroRegister{
             kLow, kNone, kHigh, kHigh, kNone, true, nullptr, nullptr, {{"Clk", "clk"}, {"AClr", "r"}, {"ASet", "s"}}}},
        {"asynchronous constant load",
         OperatorDesign(
             data,
             [](D& d) {
                 // An asynchronous load of 0110 is a reset of the bits that are 0 in the constant
                 // and a set of those that are 1. While l is 1 the outer bits are reset and the
                 // inner ones set.
                 Vyk_Edge_Ptr l = d.Input("l"), zero = d.Constant("0");
                 return Op::Aggregate::Create({l, zero, zero, l}, D::Plain(4), kSrc);
             },
             [](D& d) {
                 // Looks up the input l that the reset builder made. This works because
                 // OperatorDesign calls reset before set.
                 Vyk_Edge_Ptr l = d.top->GetEdgeByName("l"), zero = d.Constant("0");
                 return Op::Aggregate::Create({zero, l, l, zero}, D::Plain(4), kSrc);
             }),
         MacroRegister{kHigh, kNone, kNone, kNone, kHigh, true, "0110", nullptr, {{"Clk", "clk"}, {"AConst", "l"}}}},
        {"initial value", OperatorDesign(data, nullptr, nullptr, false, "1001"),
         MacroRegister{kHigh, kNone, kNone, kNone, kNone, false, nullptr, "1001", {{"Clk", "clk"}}}},
    };
    for (const Case& c : cases) ExpectSame(c.operators, MacroDesign(c.macro), c.what);
}

}  // namespace
