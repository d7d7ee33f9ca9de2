// Whether an operator's control pins are connected: the one question every
// rule asks before it reads a selector, an enable, a clock or an address.
// An open data input is no open control, an encoder with priority never
// reads its last selector, and a rule may name the open pins it reads for
// what they are.
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"

#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

// The open pins a rule says it reads for what they are.
enum Handled { NONE, ENABLE, CLOCK, RESET_AND_SET };

struct ControlCase {
    const char* line;  // the operator "n", between the declarations below
    bool connected;
    Handled handled;
};

const ControlCase kCases[] = {
    {"op n MuxCompact[selectors=1] (a, b, s) -> y", true, NONE},
    {"op n MuxCompact[selectors=1] (a, b, open) -> y", false, NONE},
    {"op n MuxCompact[selectors=1] (a, open, s) -> y", true, NONE},
    {"op n MuxCompact[selectors=2] (a, b, s, open) -> y", false, NONE},
    {"op n Encoder[priority=true] (a, b, s, open) -> y", true, NONE},
    {"op n Encoder[priority=true] (a, b, open, s) -> y", false, NONE},
    {"op n Encoder (a, b, s, open) -> y", false, NONE},
    {"op n Sll (a, open : unsigned(1 downto 0)) -> y", false, NONE},
    {"op n Sll (open : unsigned(3 downto 0), w) -> y", true, NONE},
    {"op n Decoder (open : unsigned(1 downto 0)) -> y", false, NONE},
    {"op n Tri (input=a, control=open) -> y", false, NONE},
    {"op n Tri (input=open : unsigned(3 downto 0), control=s) -> y", true, NONE},
    {"op n MemoryRead (mem, w, open) -> y", false, NONE},
    {"op n MemoryRead (mem, w, open) -> y", true, ENABLE},
    {"op n MemoryRead (mem, open : unsigned(1 downto 0), s) -> y", false, ENABLE},
    {"op n ClockedMemoryWrite (address=w, enable=s, data=a, clock=open) -> mem", false, NONE},
    {"op n ClockedMemoryWrite (address=w, enable=s, data=a, clock=open) -> mem", true, CLOCK},
    {"op n Dffrs (D=a, Reset=open, Set=open, Clock=s) -> y", false, NONE},
    {"op n Dffrs (D=a, Reset=open, Set=open, Clock=s) -> y", true, RESET_AND_SET},
    {"op n Latchrs (D=a, Reset=open, Set=open, Enable=open) -> y", false, RESET_AND_SET},
    {"op n Latchrs (D=open : unsigned(3 downto 0), Reset=s, Set=s, Enable=s) -> y", true, NONE},
    {"op n AndN (a, open) -> y", true, NONE},
};

const char* const kDeclarations =
    "top block t\n"
    "  port in a : unsigned(3 downto 0)\n"
    "  port in b : unsigned(3 downto 0)\n"
    "  port in s : bit\n"
    "  port in w : unsigned(1 downto 0)\n"
    "  port out y : unsigned(3 downto 0)\n"
    "  signal mem : array(3 downto 0) of unsigned(3 downto 0)\n";

std::string Netlist(const char* line) { return std::string(kDeclarations) + "  " + line + "\nend\n"; }

bool Connected(const Op::Base& op, Handled handled) {
    switch (handled) {
    case ENABLE: return op.ControlPinsConnected({"enable"});
    case CLOCK: return op.ControlPinsConnected({"clock"});
    case RESET_AND_SET: return op.ControlPinsConnected({"Reset", "Set"});
    case NONE: break;
    }
    return op.ControlPinsConnected();
}

TEST(ControlPins, AnOpenControlPinFailsTheQuestionUnlessTheRuleHandlesIt) {
    for (const ControlCase& c : kCases) {
        SCOPED_TRACE(c.line);
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Netlist(c.line));
        ASSERT_TRUE(graph);
        const auto* op = dynamic_cast<const Op::Base*>(graph->GetTopNode()->GetNodeByName("n"));
        ASSERT_TRUE(op);
        EXPECT_EQ(c.connected, Connected(*op, c.handled));
    }
}

// The control ports are the kind's, in port order; the priority encoder's
// last selector is read by nobody and is none.
TEST(ControlPins, ControlPortsFollowTheKindTable) {
    std::unique_ptr<Vyk_Graph> graph =
        Vyk_ReadTestNetlist(Netlist("op n Encoder[priority=true] (a, b, s, s) -> y\n"
                                    "  op m Encoder (a, b, s, s) -> z\n"
                                    "  op r Dffrs (D=a, Reset=s, Set=s, Clock=s) -> q"));
    ASSERT_TRUE(graph);
    auto names = [&graph](const char* node) {
        std::vector<std::string> out;
        const auto* op = dynamic_cast<const Op::Base*>(graph->GetTopNode()->GetNodeByName(node));
        EXPECT_TRUE(op) << node;
        if (op)
            for (const Vyk_Port* port : op->GetControlPorts()) out.push_back(port->GetName());
        return out;
    };
    EXPECT_EQ(std::vector<std::string>({"sel0"}), names("n"));
    EXPECT_EQ(std::vector<std::string>({"sel0", "sel1"}), names("m"));
    EXPECT_EQ(std::vector<std::string>({"Reset", "Set", "Clock"}), names("r"));
}

}  // namespace
