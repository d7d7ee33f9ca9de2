// Port sets of the macro classes: the names, directions and widths that
// GeneratePorts gives a macro block, which the generators look up by name
// or through the port identifiers.
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrobustri.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacrodecode.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrolatch.h"
#include "macro/vykmacrolshifter.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacropriorityencoder.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykmacroxor.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Pins down the ports that macro descriptions give their netlist blocks: names, directions,
// widths, order and numeric identifiers. A table pairs a function that builds each description
// with the ports expected from it, and the fixture's Attach ties a description to its block and
// generates the ports, which are then compared as text. Further tests cover asking for ports
// again, bit-wise ports, a description without a block and multiplexer selectors. Bus delimiters
// are global state that goes into the names of single-bit ports, so tests that change them do so
// through a guard that puts the old ones back.
const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kLow = Vyk_MacroBas::POL_LOW;
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

// "in DataA 8": direction, name and width of each node port, in order.
std::vector<std::string> PortSummary(const Vyk_Node* node) {
    std::vector<std::string> summary;
    // Ports are taken in index order, so a comparison of summaries also fails when the right ports
    // come in the wrong order.
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        const Vyk_Port* port = node->GetPort(i);
        summary.push_back(std::string(port->IsInput() ? "in " : "out ") + port->GetName() + " " +
                          std::to_string(port->GetHdlType().GetCardinalityStatic()));
    }
    return summary;
}

// Restores the bus delimiters a test changed.
class ScopedBusDelim {
public:
    // The old delimiters are saved in the member initializer, which runs before the body sets the
    // new ones. They are kept as left followed by right, the same form that SetBusDelim takes.
    explicit ScopedBusDelim(const std::string& delim)
        : m_old{Vyk_BusInfo::GetLeftDelim(), Vyk_BusInfo::GetRightDelim()} {
        Vyk_BusInfo::SetBusDelim(delim);
    }
    ~ScopedBusDelim() { Vyk_BusInfo::SetBusDelim(m_old); }

private:
    std::string m_old;
};

struct PortSetCase {
    const char* label;
    // Builds the description on the block it is given. The case holds a function rather than an
    // object because the block is created only when the test reaches that case.
    std::function<Vyk_MacroBas*(Vyk_Macro*)> make;
    int macroType;
    // Expected ports in block order, written the way PortSummary prints them.
    std::vector<std::string> ports;
};

// Widths follow from the constructor arguments. The xor of 3 inputs of 4 bits has one Data port of
// 3 * 4 = 12 bits, and the priority encoder of 4 inputs of 8 bits has 4 * 8 = 32. The multiplexer
// is different: it keeps one Data port per input and one Sel port per selector bit.
std::vector<PortSetCase> PortSetCases() {
    return {
        {"comparator",
         [](Vyk_Macro* m) {
             // Operands of unequal width are not extended at the ports: DataA stays at 8 bits and
             // DataB at 6.
             return new Vyk_MacroCompare(8, 6, 1, false, Vyk_MacroCompare::CMP_EQUAL, Vyk_MacroCompare::REP_UNSIGNED,
                                         Vyk_MacroStyle::STYLE_DEFAULT, m);
         },
         Vyk_MacroBas::MACRO_COMPARE,
         {"in DataA 8", "in DataB 6", "out Result 1"}},
        {"shifter",
         [](Vyk_Macro* m) {
             // Four distance bits cover shifts from 0 to 15, which is the full range for 16 data
             // bits.
             return new Vyk_MacroLShifter(Vyk_MacroLShifter::KIND_LOGICAL, Vyk_MacroLShifter::DIR_RIGHT, 16, 4,
                                          Vyk_MacroStyle::STYLE_DEFAULT, m, false, false);
         },
         Vyk_MacroBas::MACRO_LSHIFTER,
         {"in Data 16", "in Distance 4", "out Result 16"}},
        {"xor",
         [](Vyk_Macro* m) { return new Vyk_MacroXor(3, 4, m); },
         Vyk_MacroBas::MACRO_XOR,
         {"in Data 12", "out Result 4"}},
        {"adder",
         [](Vyk_Macro* m) {
             // A fixed direction with no control polarity gives no AddSub port.
             return new Vyk_MacroRegAddSub(8, 6, 9, Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::REP_SIGNED,
                                           Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::DIR_ADD, kNone,
                                           /*registered=*/false, m);
         },
         Vyk_MacroBas::MACRO_REGADDSUB,
         {"in DataA 8", "in DataB 6", "out Result 9"}},
        {"adder/subtractor",
         [](Vyk_Macro* m) {
             auto* macro = new Vyk_MacroRegAddSub(8, 8, 8, Vyk_MacroRegAddSub::REP_UNSIGNED,
                                                  Vyk_MacroRegAddSub::REP_UNSIGNED, Vyk_MacroRegAddSub::REP_UNSIGNED,
                                                  Vyk_MacroRegAddSub::DIR_ADDSUB, kHigh, /*registered=*/false, m);
             // The constructor already provides AddSub for DIR_ADDSUB, as the identifier test
             // below relies on; asking for it again does not add a second one. Inputs come first,
             // so it stands before Result.
             macro->AddPortAddSub(kHigh);
             return macro;
         },
         Vyk_MacroBas::MACRO_REGADDSUB,
         {"in DataA 8", "in DataB 8", "in AddSub 1", "out Result 8"}},
        {"multiplier",
         [](Vyk_Macro* m) { return new Vyk_MacroMult(12, 4, 16, m); },
         Vyk_MacroBas::MACRO_MULT,
         {"in DataA 12", "in DataB 4", "out Result 16"}},
        {"multiplexer",
         [](Vyk_Macro* m) { return new Vyk_MacroMux(3, 2, 5, Vyk_MacroStyle::STYLE_AUTO, m); },
         Vyk_MacroBas::MACRO_MUX,
         {"in Data0 5", "in Data1 5", "in Data2 5", "in Sel<0> 1", "in Sel<1> 1", "out Result 5"}},
        {"priority encoder",
         [](Vyk_Macro* m) { return new Vyk_MacroPriorityEncoder(4, 8, m); },
         Vyk_MacroBas::MACRO_PRIORITYENCODER,
         {"in Data 32", "in Sel 3", "out Result 8"}},
        {"decoder",
         [](Vyk_Macro* m) { return new Vyk_MacroDecode(3, 8, Vyk_MacroDecode::KIND_ONE_HOT, m); },
         Vyk_MacroBas::MACRO_DECODE,
         {"in Data 3", "out Result 8"}},
        {"latch, gate only",
         [](Vyk_Macro* m) {
             // A polarity of kNone means that the control is absent. Only the first of the seven,
             // the gate's, is set here, so G is the only control port.
             return new Vyk_MacroLatch(Vyk_HdlRange::Between(3, 0), "", Vyk_MacroLatch::KIND_NONE, kHigh, kNone, kNone,
                                       kNone, kNone, kNone, kNone, m);
         },
         Vyk_MacroBas::MACRO_LATCH,
         {"in D 4", "in G 1", "out Q 4"}},
        {"latch, every asynchronous control",
         [](Vyk_Macro* m) {
             // Four of the seven polarities are set and four control ports result: G, GE, AClr and
             // ASet. Whether a control is active low or high shows in neither its name nor its
             // width.
             return new Vyk_MacroLatch(Vyk_HdlRange::Between(0, 0), "1", Vyk_MacroLatch::KIND_NONE, kLow, kHigh, kNone,
                                       kHigh, kLow, kNone, kNone, m);
         },
         Vyk_MacroBas::MACRO_LATCH,
         {"in D 1", "in G 1", "in GE 1", "in AClr 1", "in ASet 1", "out Q 1"}},
        {"tristate",
         [](Vyk_Macro* m) { return new Vyk_MacroBusTri(8, Vyk_HdlRange::Between(7, 0), kLow, m); },
         Vyk_MacroBas::MACRO_BUSTRI,
         {"in Data 8", "in OE 1", "out Out 8"}},
        {"register, clock only",
         [](Vyk_Macro* m) {
             // The range runs upwards from 0 to 7, and the width is still 8.
             auto* ff = new Vyk_Macroff(Vyk_HdlRange::Between(0, 7), Vyk_Macroff::KIND_REGISTER, nullptr, m,
                                        Vyk_MacroBas::PORT_STYLE_BUS);
             // The controls are set after construction but before Attach generates the ports, so
             // the block gets exactly the controls chosen here.
             ff->GetPipeReg()->SetPipeReg(kHigh, kNone, kNone, kNone, kNone, false);
             return ff;
         },
         Vyk_MacroBas::MACRO_FF,
         {"in D 8", "in Clk 1", "out Q 8"}},
        {"register, synchronous controls",
         [](Vyk_Macro* m) {
             auto* ff = new Vyk_Macroff(Vyk_HdlRange::Between(3, 0), Vyk_Macroff::KIND_REGISTER, "0000", m,
                                        Vyk_MacroBas::PORT_STYLE_BUS);
             // The five polarities stand for clock, enable, clear, set and constant load in the
             // order of the ports expected below. The closing false makes clear and set
             // synchronous, which names them SClr and SSet.
             ff->GetPipeReg()->SetPipeReg(kHigh, kLow, kHigh, kHigh, kHigh, false);
             return ff;
         },
         Vyk_MacroBas::MACRO_FF,
         {"in D 4", "in Clk 1", "in ClkEn 1", "in SClr 1", "in SSet 1", "in SConst 1", "out Q 4"}},
        {"register, asynchronous controls",
         [](Vyk_Macro* m) {
             auto* ff = new Vyk_Macroff(Vyk_HdlRange::Between(0, 0), Vyk_Macroff::KIND_REGISTER, nullptr, m,
                                        Vyk_MacroBas::PORT_STYLE_BUS);
             // With true at the end, clear and set are asynchronous and their ports are called
             // AClr and ASet. The two kNone entries leave out ClkEn and the constant load.
             ff->GetPipeReg()->SetPipeReg(kLow, kNone, kHigh, kLow, kNone, true);
             return ff;
         },
         Vyk_MacroBas::MACRO_FF,
         {"in D 1", "in Clk 1", "in AClr 1", "in ASet 1", "out Q 1"}},
    };
}

class MacroPortsTest : public ::testing::Test {
protected:
    Vyk_Graph graph;
    // The initializer uses graph, so graph has to stay declared before top: members are
    // initialized in order of declaration.
    Vyk_HierBlock* top = graph.CreateBlockTop("top");

    // A macro block owning a new description, with its ports generated.
    template <class T>
    T* Attach(T* macro, Vyk_MacroBas::PortStyle style = Vyk_MacroBas::PORT_STYLE_BUS) {
        // The block is taken from the description, so the description must have been constructed
        // with one. The template hands back the concrete type, which lets callers use its own
        // getters at once.
        Vyk_MacroBridge::SetExpansion(macro->GetMacroBlock(), macro);
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_TRUE(macro->GeneratePorts(style));
        return macro;
    }
};

TEST_F(MacroPortsTest, EachClassGivesItsMacroBlockTheDocumentedPorts) {
    for (const PortSetCase& c : PortSetCases()) {
        SCOPED_TRACE(c.label);
        // Each case gets a block of its own, so ports of one description cannot show up in the
        // summary of the next.
        Vyk_Macro* block = graph.CreateBlockMacro("M");
        Vyk_MacroBas* macro = Attach(c.make(block));
        EXPECT_EQ(c.macroType, macro->GetMacroType());
        EXPECT_EQ(c.ports, PortSummary(block));

        // The description lists the same ports, each standing for its node port.
        ASSERT_EQ(static_cast<int>(c.ports.size()), macro->GetNbMacroPorts());
        for (int i = 0; i < macro->GetNbMacroPorts(); ++i) {
            const Vyk_MacroPort* macroPort = macro->GetMacroPorts()[static_cast<size_t>(i)];
            // In bus style one node port stands for a whole macro port, whatever its width; in bit
            // style there can be several.
            ASSERT_EQ(1, macroPort->GetNbNodePorts());
            EXPECT_EQ(block->GetPort(i), macroPort->GetNodePort());
            EXPECT_EQ(macroPort->GetName(), block->GetPort(i)->GetName());
        }

        // An instance made afterwards mirrors the ports, types included.
        Vyk_Inst* inst = top->CreateBlockInst("i", block);
        EXPECT_EQ(c.ports, PortSummary(inst));
        // The description can be reached from an instance as well as from the block, and it is the
        // same object.
        EXPECT_EQ(macro, Vyk_MacroBridge::GetExpansion(inst));
    }
}

TEST_F(MacroPortsTest, PortIdentifiersNameThePortsTheGeneratorsConnect) {
    struct IdCase {
        const char* label;
        Vyk_MacroBas* macro;
        // Identifiers belong to a class and are not positions in the port list. For example, 1 is
        // DataB on the comparator but Result on the shifter, where Result comes last in the block,
        // after Distance.
        std::vector<std::pair<int, std::string>> ids;
        std::string outPort;
    };
    // The numbers are written out instead of using the classes' constants, so a renumbered
    // constant makes this test fail.
    const std::vector<IdCase> cases = {
        {"comparator",
         new Vyk_MacroCompare(4, 4, 1, false, Vyk_MacroCompare::CMP_SUP, Vyk_MacroCompare::REP_SIGNED,
                              Vyk_MacroStyle::STYLE_DEFAULT, graph.CreateBlockMacro("MComparator")),
         {{0, "DataA"}, {1, "DataB"}},
         "Result"},
        {"shifter",
         new Vyk_MacroLShifter(Vyk_MacroLShifter::KIND_LOGICAL, Vyk_MacroLShifter::DIR_LEFT, 8, 3,
                               Vyk_MacroStyle::STYLE_DEFAULT, graph.CreateBlockMacro("S"), false, false),
         {{0, "Data"}, {1, "Result"}, {2, "Distance"}},
         "Result"},
        {"adder/subtractor",
         new Vyk_MacroRegAddSub(4, 4, 4, Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::REP_SIGNED,
                                Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::DIR_ADDSUB, kHigh,
                                /*registered=*/false, graph.CreateBlockMacro("A")),
         {{0, "DataA"}, {1, "DataB"}, {2, "Result"}, {5, "AddSub"}},
         "Result"},
        {"multiplier",
         new Vyk_MacroMult(4, 4, 8, graph.CreateBlockMacro("MMult")),
         {{0, "DataA"}, {1, "DataB"}, {2, "Result"}},
         "Result"},
        {"priority encoder",
         new Vyk_MacroPriorityEncoder(4, 2, graph.CreateBlockMacro("P")),
         {{0, "Data"}, {1, "Sel"}, {2, "Result"}},
         "Result"},
        {"decoder",
         new Vyk_MacroDecode(2, 4, Vyk_MacroDecode::KIND_ONE_HOT, graph.CreateBlockMacro("D")),
         {{0, "Data"}, {1, "Result"}},
         "Result"},
        {"xor", new Vyk_MacroXor(2, 1, graph.CreateBlockMacro("X")), {{0, "Data"}, {1, "Result"}}, "Result"},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.label);
        Attach(c.macro);
        for (const auto& id : c.ids) {
            // Stops before the name is read through a null pointer. The identifier is added to the
            // message because the trace gives only the macro's label.
            ASSERT_NE(nullptr, c.macro->GetMacroPort(id.first)) << id.first;
            EXPECT_EQ(id.second, c.macro->GetMacroPort(id.first)->GetName());
        }
        // None of the macros in this table has a port 99, and an unknown identifier gives null.
        EXPECT_EQ(nullptr, c.macro->GetMacroPort(99));
        ASSERT_NE(nullptr, c.macro->GetMacroOutPort());
        EXPECT_EQ(c.outPort, c.macro->GetMacroOutPort()->GetName());
    }
}

TEST_F(MacroPortsTest, AdderGetsItsControlPortOnlyOnceAsked) {
    auto* adder = Attach(new Vyk_MacroRegAddSub(8, 8, 8, Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::REP_SIGNED,
                                                Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::DIR_SUB, kNone,
                                                /*registered=*/false, graph.CreateBlockMacro("Msub")));
    EXPECT_EQ(nullptr, adder->GetMacroPort(Vyk_MacroRegAddSub::PORT_ADDSUB));
    EXPECT_EQ(Vyk_MacroRegAddSub::DIR_SUB, adder->GetDirection());

    // Adding the control turns the fixed subtractor into an adder/subtractor and sets the
    // polarity. The description alone changes at first, so GeneratePorts has to run again for the
    // block to get its AddSub port.
    adder->AddPortAddSub(kLow);
    adder->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    EXPECT_EQ(Vyk_MacroRegAddSub::DIR_ADDSUB, adder->GetDirection());
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, adder->GetPolAddSub());
    ASSERT_NE(nullptr, adder->GetMacroBlock()->GetInPortByName("AddSub"));
    // DataA, DataB and Result are reused from the first generation, and AddSub makes four.
    EXPECT_EQ(4, adder->GetMacroBlock()->GetNbPorts());
}

TEST_F(MacroPortsTest, BitStyleMakesOneBitPortPerBitWithTheBusDelimiters) {
    // Has to be in place before Attach, since the bit port names are formed with the delimiters
    // current at that time.
    ScopedBusDelim delim("()");
    auto* mult = Attach(new Vyk_MacroMult(3, 1, 4, graph.CreateBlockMacro("MMult")), Vyk_MacroBas::PORT_STYLE_BIT);
    // Bits run from the highest down, so the three bits of DataA are 2, 1 and 0. The one-bit DataB
    // keeps its plain name without an index.
    EXPECT_EQ((std::vector<std::string>{"in DataA(2) 1", "in DataA(1) 1", "in DataA(0) 1", "in DataB 1",
                                        "out Result(3) 1", "out Result(2) 1", "out Result(1) 1", "out Result(0) 1"}),
              PortSummary(mult->GetMacroBlock()));
    const Vyk_MacroPort* a = mult->GetMacroPort(Vyk_MacroMult::PORT_A);
    // The argument of GetNodePort counts ports, not bits: port 0 is bit 2, port 2 is bit 0, and 3
    // is past the end and gives null.
    ASSERT_EQ(3, a->GetNbNodePorts());
    EXPECT_EQ("DataA(2)", a->GetNodePort(0)->GetName());
    EXPECT_EQ("DataA(0)", a->GetNodePort(2)->GetName());
    EXPECT_EQ(nullptr, a->GetNodePort(3));
    EXPECT_EQ(Vyk_MacroBas::PORT_STYLE_BIT, mult->GetPortStyle());
}

TEST_F(MacroPortsTest, GeneratingTwiceReusesThePortsThatExist) {
    auto* xorMacro = Attach(new Vyk_MacroXor(2, 4, graph.CreateBlockMacro("MXor")));
    Vyk_Port* data = xorMacro->GetMacroBlock()->GetPortByName("Data");
    EXPECT_TRUE(xorMacro->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS));
    EXPECT_EQ(2, xorMacro->GetMacroBlock()->GetNbPorts());
    // Being the same object matters, not just having the same name: pointers to the block's port
    // taken before the second call stay valid.
    EXPECT_EQ(data, xorMacro->GetMacroPort(Vyk_MacroXor::PORT_IN)->GetNodePort());
}

TEST_F(MacroPortsTest, DescriptionWithoutBlockGeneratesNothing) {
    Vyk_MacroXor orphan(2, 1, nullptr);
    // Node ports are created on the block, so without one the call reports failure. The macro port
    // itself exists from construction on, with no node port behind it.
    EXPECT_FALSE(orphan.GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS));
    EXPECT_EQ("", orphan.GetName());
    EXPECT_EQ(0, orphan.GetMacroPorts()[0]->GetNbNodePorts());
}

TEST_F(MacroPortsTest, MultiplexerSelectorsFollowTheDelimitersOfItsConstruction) {
    // Declared outside the inner scope so that the macro is still at hand once the guard has
    // restored the earlier delimiters.
    Vyk_MacroMux* mux = nullptr;
    {
        ScopedBusDelim delim("[]");
        mux = Attach(new Vyk_MacroMux(4, 2, 8, Vyk_MacroStyle::STYLE_WIDE, graph.CreateBlockMacro("MMux_0")));
    }
    // A later change of delimiters leaves the macro (and a tree on it) alone.
    mux->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    std::vector<std::string> selectors;
    for (const Vyk_MacroPort* port : mux->GetSelectorPorts()) selectors.push_back(port->GetName());
    EXPECT_EQ((std::vector<std::string>{"Sel[0]", "Sel[1]"}), selectors);
    EXPECT_EQ(4u, mux->GetInputPorts().size());
    EXPECT_EQ("Data3", mux->GetInputPorts()[3]->GetName());
    EXPECT_EQ("Result", mux->GetOutPorts()->GetName());
    EXPECT_EQ(2, mux->GetWidthSelect());
    EXPECT_EQ(8, mux->GetWidth());
    EXPECT_EQ(Vyk_MacroStyle::STYLE_WIDE, mux->GetStyle());
    // Four data inputs, two selectors and one result. Had the second generation formed new
    // selector names with the restored delimiters, the block would have more than seven ports.
    EXPECT_EQ(7, mux->GetMacroBlock()->GetNbPorts());
}

// A multiplexer over the words of a large memory: its data, selector and
// result ports keep apart (a data input past a thousand took a selector's
// place before).
TEST_F(MacroPortsTest, WideMultiplexerKeepsDataSelectorsAndResultApart) {
    // 4096 is 2 to the power 12, so twelve selector bits address every input.
    const int count = 4096;
    auto* mux = Attach(new Vyk_MacroMux(count, 12, 2, Vyk_MacroStyle::STYLE_AUTO, graph.CreateBlockMacro("MMux_wide")));
    ASSERT_EQ(static_cast<size_t>(count), mux->GetInputPorts().size());
    // Index and number in the name agree on both sides of the thousand and up to the last input,
    // 4095.
    EXPECT_EQ("Data1000", mux->GetInputPorts()[1000]->GetName());
    EXPECT_EQ("Data4095", mux->GetInputPorts()[4095]->GetName());
    ASSERT_EQ(12u, mux->GetSelectorPorts().size());
    EXPECT_EQ("Sel<0>", mux->GetSelectorPorts().front()->GetName());
    EXPECT_EQ("Result", mux->GetOutPorts()->GetName());
    // 4096 data inputs, 12 selectors and one result make 4109 ports; any two sharing a place would
    // lower the count.
    EXPECT_EQ(count + 12 + 1, mux->GetMacroBlock()->GetNbPorts());
}

TEST_F(MacroPortsTest, ComparatorDescriptionNamesWidthRelationAndSign) {
    struct Case {
        int left, right;
        Vyk_MacroCompare::ECompareType relation;
        Vyk_MacroCompare::Representation representation;
        const char* text;
    };
    typedef Vyk_MacroCompare C;
    // The width in the text is that of the wider operand: 4 and 6 bits give 6-bit, 5 and 3 give
    // 5-bit. The sign is named for the signed greater relation but not for the signed not-equal
    // one, where it makes no difference to the result. A relation without a name leaves the text
    // ending after the word comparator and a space.
    const Case cases[] = {
        {8, 8, C::CMP_EQUAL, C::REP_UNSIGNED, "8-bit comparator equal"},
        {4, 6, C::CMP_NOTEQUAL, C::REP_SIGNED, "6-bit comparator not equal"},
        {5, 3, C::CMP_SUP, C::REP_SIGNED, "5-bit signed comparator greater"},
        {5, 3, C::CMP_NOTSUP, C::REP_UNSIGNED, "5-bit comparator lessequal"},
        // A code no relation has, as a netlist may give one.
        {2, 2, static_cast<C::ECompareType>(42), C::REP_UNSIGNED, "2-bit comparator "},
    };
    for (const Case& c : cases) {
        // The description text needs no macro block, so the comparator can live on the stack with
        // a null one.
        Vyk_MacroCompare cmp(c.left, c.right, 1, false, c.relation, c.representation, Vyk_MacroStyle::STYLE_DEFAULT,
                             nullptr);
        EXPECT_EQ(c.text, cmp.GetDescription());
    }
}

}  // namespace
