// What the bus-to-bit conversion leaves on the bits: their names and bus
// records, the properties and flags of their buses, merged do-not-infer
// equations, core generator requests, and the work it takes.
#include "bustobit/vykbitobjects.h"
#include "bustobit/vykbustobit.h"
#include "equivalence/vykequivalence.h"
#include "macro/vykmacrogen.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykworktally.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct Converted {
    std::unique_ptr<Vyk_Graph> bus;
    std::unique_ptr<Vyk_Graph> bits;
    std::vector<std::string> warnings;
    Vyk_HierBlock* Top() const { return bits->GetTopNode(); }
};

Converted Convert(const std::string& text) {
    Converted result;
    result.bus = Vyk_ReadTestNetlist(text, "t.vnl");
    result.bits.reset(new Vyk_Graph);
    if (!result.bus) return result;
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    Vyk_BusToBitConverter(result.bus.get(), result.bits.get()).Convert();
    result.warnings = messages.TextsAt(Port::MsgLevel::Warning);
    return result;
}

std::string PropertyText(const Vyk_PropertyHolder* holder, const std::string& name) {
    const Vyk_Property* prop = holder ? holder->GetOwnProperty(name) : nullptr;
    if (!prop) return "(none)";
    std::ostringstream text;
    text << prop->GetValue() << "@" << static_cast<int>(prop->GetPropertyType());
    return text.str();
}

TEST(BusToBit, BitSignalsAreNamedAfterTheirBusAndShareOneRecord) {
    Converted c = Convert(R"(
top block t
  port in a : array(7 downto 0)
  port in e : array(5 to 5)
  port out y : array(7 downto 0)
  port out f : array(5 to 5)
  signal "d<7:0>" : array(7 downto 0)
  op n Not (a) -> "d<7:0>"
  op m Not ("d<7:0>") -> y
  op g Not (e) -> f
end)");
    ASSERT_TRUE(c.Top());
    const Vyk_BusInfo* shared = nullptr;
    for (int i = 7; i >= 0; --i) {
        const Vyk_Edge* bit = c.Top()->GetEdgeByName("d<" + std::to_string(i) + ">");
        ASSERT_TRUE(bit) << i;
        ASSERT_TRUE(bit->GetBusInfo()) << i;
        EXPECT_EQ(bit->GetBusInfo()->GetName(), "d");
        EXPECT_EQ(bit->GetBusInfo()->GetLeft(), 7);
        EXPECT_EQ(bit->GetBusInfo()->GetRight(), 0);
        if (shared) {
            EXPECT_EQ(bit->GetBusInfo(), shared);
        }
        shared = bit->GetBusInfo();
    }
    size_t records = 0;
    for (auto it = c.Top()->GetEdgeBusItr(); it.More(); it.GetAndIncrement()) ++records;
    // The record of d, of a, of y; the one-element bus e has none.
    EXPECT_EQ(records, 3u);
    // A one-bit bus names its bit signal without a suffix.
    ASSERT_TRUE(c.Top()->GetEdgeByName("e"));
    EXPECT_EQ(c.Top()->GetEdgeByName("e")->GetBusInfo(), nullptr);
    // The ports' bits carry their port's record, one element or more.
    ASSERT_TRUE(c.Top()->GetPortByName("f<5>"));
    ASSERT_TRUE(c.Top()->GetPortByName("f<5>")->GetBusInfo());
    EXPECT_EQ(c.Top()->GetPortByName("f<5>")->GetBusInfo()->GetName(), "f");
    EXPECT_EQ(c.Top()->GetPortByName("a<0>")->GetBusInfo(), c.Top()->GetPortByName("a<7>")->GetBusInfo());
}

TEST(BusToBit, BusPropertiesReachTheirBits) {
    Converted c = Convert(R"(
top block t
  port in a : unsigned(3 downto 0) {LOC="P1 P2 P3 P4"}
  port out y : unsigned(3 downto 0)
  signal m : unsigned(3 downto 0) kind internal {RLOC="r3, r2,r1 r0", LOC="x y z", S="yes", NOTE:analysis="hidden",
      use_net_name_for_reg="whatever", "_VYK_BITPROP_<INIT><PROPERTY_INTEGER><PROPERTY_FOR_RTL><2>"=5,
      "_VYK_BITPROP_<BAD><PROPERTY_STRING><PROPERTY_FOR_RTL>"="v", "_VYK_BITPROP_<ODD><NO_SUCH_TYPE><x><1>"="v"}
  op n Not (a) -> m
  op o Not (m) -> y
end)");
    ASSERT_TRUE(c.Top());
    const char* rloc[] = {"r0", "r1", "r2", "r3"};
    const char* loc[] = {"(none)", "z@2", "y@2", "x@2"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "m<" + std::to_string(i) + ">";
        const Vyk_Edge* bit = c.Top()->GetEdgeByName(name);
        ASSERT_TRUE(bit) << name;
        EXPECT_EQ(PropertyText(bit, "RLOC"), std::string(rloc[i]) + "@2") << name;
        EXPECT_EQ(PropertyText(bit, "LOC"), loc[i]) << name;
        EXPECT_EQ(PropertyText(bit, "S"), "yes@0") << name;
        EXPECT_EQ(PropertyText(bit, "NOTE"), "(none)") << name;
        EXPECT_EQ(PropertyText(bit, "use_net_name_for_reg"), name + "@0") << name;
        EXPECT_EQ(PropertyText(bit, "INIT"), i == 2 ? "5@1" : "(none)") << name;
        // Not named by the user: the bits are internal.
        EXPECT_TRUE(bit->TestFlag(Vyk_Edge::FLAG_INTERNAL)) << name;
    }
    EXPECT_EQ(PropertyText(c.Top()->GetPortByName("a<3>"), "LOC"), "P1@2");
    EXPECT_EQ(PropertyText(c.Top()->GetPortByName("a<0>"), "LOC"), "P4@2");
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (const std::string& w : c.warnings) n += w.find(part) != std::string::npos ? 1 : 0;
        return n;
    };
    EXPECT_GE(count("Property LOC on signal <m> is not of the expected size."), 1u);
    EXPECT_GE(count("is not formatted as expected"), 4u);
    EXPECT_GE(count("Cannot retrieve type or scope for property _VYK_BITPROP_<ODD>"), 1u);
}

// A list on an array of words gives its fields to the bits in the order
// the bits are listed, the outermost dimension first, on signals and
// ports alike, whatever the bounds.
TEST(BusToBit, ListsOnArraysOfWordsFollowTheBitOrder) {
    Converted c = Convert(R"(
top block t
  port in a : array(0 to 1) of unsigned(1 downto 0) {LOC="A01 A00 A11 A10"}
  port out y : array(0 to 1) of unsigned(1 downto 0)
  port out z : array(3 downto 2) of signed(-1 to 0)
  signal m : array(0 to 1) of unsigned(1 downto 0) kind internal {RLOC="w0b1 w0b0 w1b1 w1b0"}
  signal x : array(3 downto 2) of signed(-1 to 0) {RLOC="x3m x30 x2m x20"}
  op n Not (a) -> m
  op o Not (m) -> y
  op b Not (a) -> x
  op c Not (x) -> z
end)");
    ASSERT_TRUE(c.Top());
    const std::vector<std::pair<std::string, std::string>> signals = {
        {"m<0><1>", "w0b1"}, {"m<0><0>", "w0b0"}, {"m<1><1>", "w1b1"}, {"m<1><0>", "w1b0"}};
    for (const auto& bit : signals)
        EXPECT_EQ(PropertyText(c.Top()->GetEdgeByName(bit.first), "RLOC"), bit.second + "@2") << bit.first;
    const std::vector<std::pair<std::string, std::string>> ports = {
        {"a<0><1>", "A01"}, {"a<0><0>", "A00"}, {"a<1><1>", "A11"}, {"a<1><0>", "A10"}};
    for (const auto& bit : ports)
        EXPECT_EQ(PropertyText(c.Top()->GetPortByName(bit.first), "LOC"), bit.second + "@2") << bit.first;
    const std::vector<std::pair<std::string, std::string>> offset = {
        {"x<3><-1>", "x3m"}, {"x<3><0>", "x30"}, {"x<2><-1>", "x2m"}, {"x<2><0>", "x20"}};
    for (const auto& bit : offset)
        EXPECT_EQ(PropertyText(c.Top()->GetEdgeByName(bit.first), "RLOC"), bit.second + "@2") << bit.first;
}

// An instance of a register macro gives the block a bus record named after
// the instance, with the register's bounds.
TEST(BusToBit, ARegisterInstanceGivesItsBlockABusRecord) {
    Converted c = Convert(R"(
top block t
  port in a : unsigned(3 downto 0)
  port in clk : bit
  port out q : unsigned(3 downto 0)
  inst reg MReg (D=a, Clk=clk, Q=q)
end
macro MReg
  description Vyk_Macroff(left=3, right=0, clk=11)
end)");
    ASSERT_TRUE(c.Top());
    bool found = false;
    for (auto it = c.Top()->GetEdgeBusItr(); it.More();) {
        const Vyk_BusInfo* record = it.GetAndIncrement();
        if (record->GetName() != "reg") continue;
        found = true;
        EXPECT_EQ(record->GetLeft(), 3);
        EXPECT_EQ(record->GetRight(), 0);
    }
    EXPECT_TRUE(found);
    const auto* inst = dynamic_cast<const Vyk_Inst*>(c.Top()->GetNodeByName("reg"));
    ASSERT_TRUE(inst);
    for (const char* pin : {"D<3>", "D<0>", "Q<3>", "Q<0>", "Clk"}) EXPECT_TRUE(inst->GetPortByName(pin)) << pin;
}

// The equation driving a bit signal, when it is one of no variable: the
// constant it drives ('0' or '1'), else ' '.
char OwnConstantOf(const Vyk_Edge* bit) {
    if (!bit || bit->GetNbSrcPorts() != 1) return ' ';
    const auto* eqn = dynamic_cast<const Vyk_Eqn*>(bit->GetSrcPort(0)->GetNode());
    if (!eqn || eqn->GetNbVariables() != 0 || !eqn->GetTree() || !eqn->GetTree()->IsConst()) return ' ';
    return eqn->GetTree()->IsConst(1) ? '1' : '0';
}

// Every bit of a kept bus stays under its own name, read or not: a
// constant bit has a driver of its own (the block's supply signals keep
// their names for the other readers of '0' and '1'), a released bit ('Z')
// a signal of its name that nothing drives; a kept one-bit signal keeps
// its name whatever it looks like.
TEST(BusToBit, KeptBusesKeepTheirBits) {
    const char* text = R"(
top block t
  port in a : unsigned(3 downto 0)
  port out y : bit
  port out z : unsigned(2 downto 0)
  port out w : bit
  port out v : unsigned(1 downto 0)
  signal kept : unsigned(3 downto 0) {KEEP="true"}
  signal tied : unsigned(1 downto 0) {KEEP="true"}
  signal read : signed(0 to 2) flag keep
  signal "r<1>_q" : bit flag keep
  op keep Not (a) -> kept
  op top Index[index=3] (kept) -> y
  op tie Const["10"] -> tied
  op rd Const["1Z0"] -> read
  op rn Not (read) -> z
  op q Index[index=0] (a) -> "r<1>_q"
  op qn Not ("r<1>_q") -> w
  op other Const["10"] -> v
end)";
    Converted c = Convert(text);
    ASSERT_TRUE(c.Top());
    for (const char* name : {"kept<3>", "kept<2>", "kept<1>", "kept<0>", "tied<1>", "tied<0>", "read<0>", "read<1>",
                             "read<2>", "r<1>_q"}) {
        const Vyk_Edge* bit = c.Top()->GetEdgeByName(name);
        ASSERT_TRUE(bit) << name;
        EXPECT_TRUE(bit->TestFlag(Vyk_Edge::FLAG_KEEP)) << name;
    }
    EXPECT_EQ(OwnConstantOf(c.Top()->GetEdgeByName("tied<1>")), '1');
    EXPECT_EQ(OwnConstantOf(c.Top()->GetEdgeByName("tied<0>")), '0');
    EXPECT_EQ(OwnConstantOf(c.Top()->GetEdgeByName("read<0>")), '1');
    EXPECT_EQ(OwnConstantOf(c.Top()->GetEdgeByName("read<2>")), '0');
    EXPECT_EQ(c.Top()->GetEdgeByName("read<1>")->GetNbSrcPorts(), 0);
    EXPECT_FALSE(c.Top()->GetEdgeByName("r<1>"));
    // Both read bits of the constant reach their reader.
    for (const char* name : {"read<0>", "read<2>"}) EXPECT_EQ(c.Top()->GetEdgeByName(name)->GetNbDstPorts(), 1) << name;
    ASSERT_TRUE(c.Top()->GetVcc(false) && c.Top()->GetGnd(false));
    for (const Vyk_Node* supply :
         {static_cast<const Vyk_Node*>(c.Top()->GetVcc(false)), static_cast<const Vyk_Node*>(c.Top()->GetGnd(false))})
        EXPECT_FALSE(supply->GetOutPort(0)->GetSignal()->TestFlag(Vyk_Edge::FLAG_KEEP));
    const auto original = Vyk_ReadTestNetlist(text, "t.vnl");
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *c.bits);
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

// The pins of the bit-level node named after a bus bit (an equation named
// "y<0>"), or of the instance, reading a signal.
size_t PinsReading(const Vyk_HierBlock* block, const std::string& node, const Vyk_Edge* signal) {
    const Vyk_Node* reader = block->GetNodeByName(node);
    size_t pins = 0;
    for (int i = 0; reader && i < reader->GetNbPorts(); ++i)
        if (reader->GetPort(i)->IsInput() && reader->GetPort(i)->GetSignal() == signal) ++pins;
    return pins;
}

// Every reader of a net sees the one value the net has, also where nothing
// drives it (a signal without drivers, a released constant bit): its bit
// keeps one signal for all its readers, macro pins and gates alike, never
// an open pin per reader, which would read a value of its own. A kept
// released bit is that same signal.
TEST(BusToBit, ReadersOfAnUndrivenBitShareOneSignal) {
    const char* text = R"(
top block t
  port in clk : bit
  port in d : array(1 downto 0)
  port in x : array(1 downto 0)
  port out q : array(1 downto 0) on q
  port out y : bit
  port out z : array(1 downto 0)
  port out w : array(1 downto 0)
  signal e : bit
  signal u : array(1 downto 0)
  signal kz : array(1 downto 0) flag keep
  inst r MReg (D=d, Clk=clk, ClkEn=e, Q=q)
  op g AndN (e, clk) -> y
  op kz Const["Z1"] -> kz
  op a AndN (kz, u) -> z
  op o OrN (u, kz, x) -> w
end
macro MReg
  description Vyk_Macroff(left=1, right=0, clk=11, ce=11)
end)";
    Converted c = Convert(text);
    ASSERT_TRUE(c.Top());
    const Vyk_Edge* e = c.Top()->GetEdgeByName("e");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetNbSrcPorts(), 0);
    EXPECT_EQ(PinsReading(c.Top(), "r", e), 1u);
    EXPECT_EQ(PinsReading(c.Top(), "y", e), 1u);
    for (const char* bit : {"u<1>", "u<0>", "kz<1>"}) {
        SCOPED_TRACE(bit);
        const Vyk_Edge* signal = c.Top()->GetEdgeByName(bit);
        ASSERT_TRUE(signal);
        EXPECT_EQ(signal->GetNbSrcPorts(), 0);
        const std::string index = std::string(bit).substr(std::string(bit).find('<'));
        EXPECT_EQ(PinsReading(c.Top(), "z" + index, signal), 1u);
        EXPECT_EQ(PinsReading(c.Top(), "w" + index, signal), 1u);
    }
    EXPECT_TRUE(c.Top()->GetEdgeByName("kz<1>")->TestFlag(Vyk_Edge::FLAG_KEEP));
    const auto original = Vyk_ReadTestNetlist(text, "t.vnl");
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *c.bits);
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

// A bus kept by the flag alone is kept as surely as one with KEEP: every
// bit stays, read or not, and carries the flag. Other flag bits of a bus
// reach its bits too.
TEST(BusToBit, BusFlagsReachTheirBits) {
    Converted c = Convert(R"(
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(1 downto 0)
  port out y : bit
  port out z : unsigned(1 downto 0)
  signal kept : unsigned(3 downto 0) flag keep
  signal tagged : unsigned(1 downto 0) flag 4
  op keep Not (a) -> kept
  op top Index[index=3] (kept) -> y
  op tag Not (b) -> tagged
  op out Not (tagged) -> z
end)");
    ASSERT_TRUE(c.Top());
    for (const char* name : {"kept<3>", "kept<2>", "kept<1>", "kept<0>"}) {
        const Vyk_Edge* bit = c.Top()->GetEdgeByName(name);
        ASSERT_TRUE(bit) << name;
        EXPECT_TRUE(bit->TestFlag(Vyk_Edge::FLAG_KEEP)) << name;
    }
    for (const char* name : {"tagged<1>", "tagged<0>"}) {
        const Vyk_Edge* bit = c.Top()->GetEdgeByName(name);
        ASSERT_TRUE(bit) << name;
        EXPECT_TRUE(bit->TestFlag(4)) << name;
        EXPECT_FALSE(bit->TestFlag(Vyk_Edge::FLAG_KEEP)) << name;
    }
}

// The instances of a block are the design's own: one whose outputs the
// bits leave unread stays after the converted block is cleaned.
TEST(BusToBit, InstancesStayWhenNothingReadsTheirOutputs) {
    Converted c = Convert(R"(
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port out y : bit
  inst used MCmp (DataA=a, DataB=b, Result=y)
  inst spare MCmp (DataA=a, DataB=b, Result=unread)
  op n Not (a) -> dropped
end
macro MCmp
  description Vyk_MacroCompare(width_left=4, width_right=4, width_out=1, registered=false, relation=3,
                               representation=4, style=0)
end)");
    ASSERT_TRUE(c.Top());
    EXPECT_TRUE(c.Top()->GetNodeByName("used"));
    EXPECT_TRUE(c.Top()->GetNodeByName("spare"));
    EXPECT_TRUE(c.Top()->GetEdgeByName("unread"));
    // Logic nobody reads is still tidied away.
    EXPECT_FALSE(c.Top()->GetNodeByName("dropped<0>"));
}

// A caller's own pointer on a port: found again, replaced by the next one,
// copied with the port's objects, never owned.
TEST(BusToBit, PortObjectHoldsTheCallersPointer) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("t");
    Vyk_Port* port = top->CreatePort("p", Vyk_Port::DIR_IN);
    int first = 1, second = 2;
    EXPECT_EQ(Vyk_PortObj::Get(port), nullptr);
    Vyk_PortObj::Attach(port, &first);
    EXPECT_EQ(Vyk_PortObj::Get(port), &first);
    Vyk_PortObj::Attach(port, &second);
    EXPECT_EQ(Vyk_PortObj::Get(port), &second);
    Vyk_Port* other = top->CreatePort("q", Vyk_Port::DIR_IN);
    other->AttachObj(port->PeekObj(Vyk_PortObj::OBJ_ID)->Clone(), Vyk_PortObj::OBJ_ID, true);
    EXPECT_EQ(Vyk_PortObj::Get(other), &second);
    // Deleting the port leaves the pointee alone (a stack object here).
    EXPECT_TRUE(top->DeletePortFromNode(port));
    EXPECT_EQ(Vyk_PortObj::Get(nullptr), nullptr);
    Vyk_PortObj::Attach(nullptr, &first);
}

// Equations joined by an internal do-not-infer signal become one equation
// under the reader's name, computing the same.
TEST(BusToBit, DoNotInferEquationsMergeIntoTheirReader) {
    const char* text = R"(
top block t
  port in a : unsigned(1 downto 0)
  port in b : unsigned(1 downto 0)
  port out y : unsigned(1 downto 0)
  signal x : unsigned(1 downto 0) kind internal {do_not_infer="true"}
  op n Not (a) -> x
  op g AndN (x, b) -> y
end)";
    Converted c = Convert(text);
    ASSERT_TRUE(c.Top());
    for (const char* name : {"y<1>", "y<0>"}) {
        const auto* eqn = dynamic_cast<const Vyk_Eqn*>(c.Top()->GetNodeByName(name));
        ASSERT_TRUE(eqn) << name;
        EXPECT_EQ(eqn->GetNbVariables(), 2) << name;
    }
    for (auto it = c.Top()->GetNodeItr(); it.More();) {
        const Vyk_Node* node = it.GetAndIncrement();
        EXPECT_EQ(node->GetName().find("x<"), std::string::npos) << node->GetName();
        EXPECT_EQ(node->GetName().find("_b2b_old_"), std::string::npos) << node->GetName();
    }
    const auto original = Vyk_ReadTestNetlist(text, "t.vnl");
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *c.bits);
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

// A generator named by the design is recorded for the caller, never run;
// with generatecore 0 it is not even recorded.
TEST(BusToBit, CoreGeneratorsAreRecordedNotRun) {
    const char* text = R"(
top block t
  port in a : bit
  port out y : bit
  inst u sub {generator_default="rm -rf /", ofn="\"/tmp/cores/u.ngc\""} (i=a, o=y)
end
block sub {generator_for_vyk="other"}
  port in i : bit
  port out o : bit
  op b Buffer (i) -> o
end)";
    Vyk_MacroGen::ClearRequests();
    Convert(text);
    ASSERT_EQ(Vyk_MacroGen::GetRequests().size(), 1u);
    EXPECT_EQ(Vyk_MacroGen::GetRequests()[0].generator, "rm -rf /");
    EXPECT_EQ(Vyk_MacroGen::GetRequests()[0].directory, "/tmp/cores");
    EXPECT_EQ(Vyk_MacroGen::GetRequests()[0].definition, "sub");
    Vyk_MacroGen::ClearRequests();
    ScopedParam off("generatecore", 0);
    Convert(text);
    EXPECT_TRUE(Vyk_MacroGen::GetRequests().empty());
}

TEST(BusToBit, NewStyleOrderAnnouncesEachReachableBlockChildrenFirst) {
    const char* text = R"(
top block t
  port in a : bit
  port out y : bit
  inst u1 mid (i=a, o=y)
end
block mid
  port in i : bit
  port out o : bit
  inst l1 leaf (i=i, o=o)
end
block leaf
  port in i : bit
  port out o : bit
  op b Not (i) -> o
end
block orphan
  port in i : bit
end)";
    ScopedParam newStyle("new_style_bus_2_bit", 1);
    auto bus = Vyk_ReadTestNetlist(text, "t.vnl");
    ASSERT_TRUE(bus);
    Vyk_Graph bits;
    Port::CapturingSink messages;
    {
        Port::ScopedMsgSink sink(messages);
        Vyk_BusToBitConverter(bus.get(), &bits).Convert();
    }
    EXPECT_EQ(messages.TextsAt(Port::MsgLevel::Status),
              (std::vector<std::string>{"comverting leaf\n", "comverting mid\n", "comverting t\n"}));
    EXPECT_EQ(bits.GetDefinitionByName("orphan"), nullptr);
    EXPECT_TRUE(bits.GetDefinitionByName("leaf"));
}

// A design of n operators of every convertible kind over 2-bit buses.
std::string OperatorMix(int n) {
    std::ostringstream text;
    text << "top block mix\n  port in a : unsigned(1 downto 0)\n  port in b : unsigned(1 downto 0)\n"
         << "  port out y : unsigned(1 downto 0)\n  op k Const[\"10\"] -> s0\n";
    for (int i = 0; i < n; i += 5) {
        const std::string prev = "s" + std::to_string(i);
        const std::string id = std::to_string(i);
        text << "  op n" << id << " Not (" << prev << ") -> t" << id << "\n"
             << "  op g" << id << " AndN (t" << id << ", a) -> u" << id << "\n"
             << "  op o" << id << " OrN (u" << id << ", b) -> v" << id << "\n"
             << "  op l" << id << " Index[index=1] (v" << id << ") -> w" << id << "\n"
             << "  op c" << id << " Aggregate (w" << id << ", w" << id << ") -> s" << i + 5 << "\n";
    }
    text << "  op out Buffer (s" << (n / 5) * 5 << ") -> y\nend\n";
    return text.str();
}

// The work of the conversion, on both graphs.
uint64_t StepsToConvert(int n) {
    auto bus = Vyk_ReadTestNetlist(OperatorMix(n), "mix.vnl");
    Vyk_Graph bits;
    Vyk_WorkTally tally;
    tally.Watch(*bus);
    tally.Watch(bits);
    Vyk_BusToBitConverter(bus.get(), &bits).Convert();
    return tally.Steps();
}

// Wide designs convert in work that grows with their size, not faster:
// twice the operators, at most 2.3 times the work, where a walk that grows
// with the square does 4 times as much.
TEST(BusToBitScale, WorkGrowsLinearlyWithTheOperators) {
    const int n = 5000;
    const uint64_t once = StepsToConvert(n), twice = StepsToConvert(2 * n);
    EXPECT_GT(once, static_cast<uint64_t>(n));
    EXPECT_LE(twice * 10, once * 23) << n << " operators: " << once << " steps; " << 2 * n << ": " << twice;
}

// Priority encoders read as the inference leaves them: `count` macro
// blocks of one kind, each `inputs` words of 21 bits under inputs - 1
// selects, all reading the block's ports.
std::string WideEncoders(int count, int inputs) {
    const int dataBits = 21 * inputs;
    std::ostringstream text;
    text << "top block t\n  port in d : array(" << dataBits - 1 << " downto 0)\n  port in s : array(" << inputs - 2
         << " downto 0)\n";
    for (int i = 0; i < count; ++i) text << "  port out y" << i << " : array(20 downto 0)\n";
    for (int i = 0; i < count; ++i) text << "  inst e" << i << " E" << i << " (Data=d, Sel=s, Result=y" << i << ")\n";
    text << "end\n";
    for (int i = 0; i < count; ++i)
        text << "macro E" << i << " type MPriorityEncoder\n  port in Data : array(" << dataBits - 1
             << " downto 0)\n  port in Sel : array(" << inputs - 2
             << " downto 0)\n  port out Result : array(20 downto 0)\n"
             << "  description Vyk_MacroPriorityEncoder(inputs=" << inputs << ", width=21)\nend\n";
    return text.str();
}

struct WrittenBits {
    uint64_t steps = 0;
    size_t lines = 0;
};

// Converts and writes; the work counts both, as the driver does them.
WrittenBits ConvertAndWriteEncoders(int count, int inputs) {
    auto bus = Vyk_ReadTestNetlist(WideEncoders(count, inputs), "enc.vnl");
    WrittenBits written;
    if (!bus) return written;
    Vyk_Graph bits;
    std::string text, error;
    Vyk_WorkTally tally;
    tally.Watch(*bus);
    tally.Watch(bits);
    Vyk_BusToBitConverter(bus.get(), &bits).Convert();
    Vyk_NetlistTextWriter::WriteText(bits, &text, &error);
    written.steps = tally.Steps();
    written.lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    return written;
}

// Wide macro blocks cost what their bits cost: four times the blocks, or
// four times the words in each, writes four times the lines (each bit a port
// line of its block, and a pin of its instance) in at most 5.3 times the
// work (2.3 per doubling): a look-up of each bit that scans its block's
// ports grows with the square of the width, 16 times.
TEST(BusToBitScale, WideMacroBlocksCostWhatTheirBitsCost) {
    const int count = 16, inputs = 64;
    const struct {
        const char* what;
        int count, inputs;
    } grown[] = {{"blocks", 4 * count, inputs}, {"words", count, 4 * inputs}};
    const WrittenBits base = ConvertAndWriteEncoders(count, inputs);
    ASSERT_GT(base.lines, static_cast<size_t>(count * inputs * 21));
    for (const auto& shape : grown) {
        const WrittenBits twice = ConvertAndWriteEncoders(shape.count, shape.inputs);
        EXPECT_GT(twice.lines, base.lines * 35 / 10) << shape.what;
        EXPECT_LT(twice.lines, base.lines * 42 / 10) << shape.what;
        EXPECT_LE(twice.steps * 10, base.steps * 53)
            << "four times the " << shape.what << ": " << base.steps << " steps, then " << twice.steps;
    }
}

}  // namespace
