// Rules without an open-pin check of their own: the pattern engine binds no
// operator whose control pin is open unless the expander handles that pin,
// so each rule below leaves such an operator as written, and rewrites the
// same operator once the pin is connected. The latch expander handles an
// open reset or set (the macro gets none) but not an open enable.
#include "../patterns/patternfixture.h"
#include "inference/vykdecoderexpander.h"
#include "inference/vyklatchexpander.h"
#include "inference/vykpriorityencoderexpander.h"
#include "inference/vykshifterexpander.h"
#include "memory/vykbustriexpander.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace patterntest;

struct OpenPinCase {
    const char* rule;
    std::function<std::unique_ptr<Vyk_PatternExpander>()> make;
    const char* line;  // the operator, between the declarations below
    bool rewritten;
};

template <class E>
std::function<std::unique_ptr<Vyk_PatternExpander>()> Make() {
    return [] { return std::unique_ptr<Vyk_PatternExpander>(new E); };
}

const OpenPinCase kCases[] = {
    {"decoder", Make<Vyk_DecoderExpander>(), "op n Decoder (open : unsigned(1 downto 0)) -> y", false},
    {"decoder", Make<Vyk_DecoderExpander>(), "op n Decoder (w) -> y", true},
    {"shifter", Make<Vyk_ShifterExpander<Vyk_HdlOperator::Sll>>(), "op n Sll (a, open : unsigned(1 downto 0)) -> y",
     false},
    {"shifter", Make<Vyk_ShifterExpander<Vyk_HdlOperator::Sll>>(), "op n Sll (a, w) -> y", true},
    {"tristate", Make<Vyk_TrstExpander>(), "op n Tri (input=a, control=open) -> y", false},
    {"tristate", Make<Vyk_TrstExpander>(), "op n Tri (input=a, control=s) -> y", true},
    {"priority encoder", Make<Vyk_PriorityEncoderExpander>(), "op n Encoder[priority=true] (a, b, a, open, s, t) -> y",
     false},
    {"priority encoder", Make<Vyk_PriorityEncoderExpander>(), "op n Encoder[priority=true] (a, b, a, s, t, s) -> y",
     true},
    // The last selector of a priority encoder is never read.
    {"priority encoder", Make<Vyk_PriorityEncoderExpander>(), "op n Encoder[priority=true] (a, b, a, s, t, open) -> y",
     true},
    {"latch", Make<Vyk_LatchExpander>(), "op n Latchrs (D=a, Reset=z, Set=z, Enable=open) -> y", false},
    {"latch", Make<Vyk_LatchExpander>(), "op n Latchrs (D=a, Reset=z, Set=z, Enable=s) -> y", true},
    {"latch", Make<Vyk_LatchExpander>(), "op n Latchrs (D=a, Reset=open, Set=open, Enable=s) -> y", true},
};

const char* const kDeclarations =
    "top block t\n"
    "  port in a : unsigned(3 downto 0)\n"
    "  port in b : unsigned(3 downto 0)\n"
    "  port in s : bit\n"
    "  port in t : bit\n"
    "  port in w : unsigned(1 downto 0)\n"
    "  port out q : unsigned(3 downto 0) on y\n"
    "  signal y : unsigned(3 downto 0) {priority_extract=\"yes\", decoder_extract=\"yes\"}\n"
    "  op zero Const[\"0\"] -> z\n";

std::string Netlist(const char* line) { return std::string(kDeclarations) + "  " + line + "\nend\n"; }

TEST(OpenControlPins, ARuleWithoutACheckOfItsOwnLeavesAnOpenControlAsWritten) {
    for (const OpenPinCase& c : kCases) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.line);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(Netlist(c.line));
        ASSERT_TRUE(graph);
        const std::unique_ptr<Vyk_PatternExpander> expander = c.make();
        EXPECT_EQ(c.rewritten, RunPatterns(*graph, {expander.get()}));
        // A macro instance takes the operator's name when it replaces it.
        EXPECT_EQ(!c.rewritten,
                  dynamic_cast<Vyk_HdlOperator::Base*>(graph->GetTopNode()->GetNodeByName("n")) != nullptr);
    }
}

}  // namespace
