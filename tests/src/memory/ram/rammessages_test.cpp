// The RAM message catalogue (each message once per memory signal) and the
// summary table of a created RAM macro.
#include "ramtestmemory.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroprint.h"
#include "macro/vykmacroram.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

namespace {

// Checks which messages the analysis of a memory issues, how often it does so, and how the table
// of a created RAM is laid out. The message tests attach a collector to the graph, issue messages
// through the util and then print the collector into a capturing sink to compare the records. A
// message leaves a mark on the memory signal, and all analyses of that signal share it. The table
// tests need no collector: they install the sink first, and the util prints its lines straight
// into it.
const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kLow = Vyk_MacroBas::POL_LOW;
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

// Sixteen words of 8 bits make the 128 flip-flops of the messages. The signal hidden has no driver
// in this text; its internal flag matters to the table, which does not show such a signal by name.
const char* const kRam16x8 =
    "top block t\n"
    "  port in clk : bit\n  port in we : bit\n  port in a : unsigned(3 downto 0)\n  port in b : unsigned(3 downto 0)\n"
    "  port in din : array(7 downto 0)\n  port out dout : array(7 downto 0)\n  port out dout2 : array(7 downto 0)\n"
    "  signal mem : array(0 to 15) of array(7 downto 0)\n"
    "  signal hidden : array(7 downto 0) flag internal\n"
    "  op one Const[\"1\"] -> one\n"
    "  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n"
    "  op rd MemoryRead (memory=mem, address=a, enable=one) -> dout\n"
    "  op rd2 MemoryRead (memory=mem, address=b, enable=one) -> dout2\n"
    "end\n";

// Collects the block's messages while the test issues them, then prints
// them into a capturing sink.
struct CollectedMessages {
    explicit CollectedMessages(Vyk_Graph* graph) : collector(graph, 0) {}
    // The sink is in place only while the collector prints, and the records are copied out before
    // it goes away.
    std::vector<Port::MsgRecord> Print() {
        Port::CapturingSink sink;
        Port::ScopedMsgSink scoped(sink);
        collector.Print();
        return sink.records();
    }
    Vyk_MacroPrint collector;
};

TEST(RamMessages, CatalogueTextsAndSeverities) {
    struct Case {
        int id;
        Port::MsgLevel level;
        const char* text;
    };
    // Only the text of id 4 uses the description and the RAM name handed to IssueMessage; the
    // others are built from the signal name and the numbers set on the util.
    const Case cases[] = {
        {0, Port::MsgLevel::Info,
         "HDL ADVISOR - 128 flip-flops were inferred for signal <mem>. You may be trying to describe a RAM in a way "
         "that is incompatible with block and distributed RAM resources available on Cavrin devices, or with a "
         "specific template that is not supported. Please review the Cavrin resources documentation and the VYK user "
         "manual for coding guidelines. Taking advantage of RAM resources will lead to improved device usage and "
         "reduced synthesis time.\n"},
        {1, Port::MsgLevel::Info,
         "HDL ADVISOR - 128 flip-flops were inferred for signal <mem> because the macro Ram extraction is "
         "invalidated. Taking advantage of RAM resources will lead to improved device usage and reduced synthesis "
         "time.\n"},
        {2, Port::MsgLevel::Warning,
         "Index value(s) does not match array range for signal <mem>, simulation mismatch.\n"},
        {3, Port::MsgLevel::Warning,
         "Contents of array <mem> may be accessed with an index that does not cover the full array size or with a "
         "negative index. The RAM size is reduced to the index upper access or for only positive index values.\n"},
        {4, Port::MsgLevel::Status, "Found 16x8-bit single-port RAM <Mram_mem> for signal <mem>.\n"},
        {6, Port::MsgLevel::Warning,
         "Available block RAM resources offer a maximum of two write ports. You are apparently describing a RAM with "
         "3 separate write ports for signal <mem>. The RAM will be expanded on registers.\n"},
        {8, Port::MsgLevel::Error,
         "You have modeled RAM <mem> with two separate write ports using a signal. This model will not behave "
         "correctly in simulation tools. Please use instead a shared variable. Coding guidelines are provided in the "
         "VYK User Guide.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RamTestMemory m(kRam16x8);
        CollectedMessages messages(m.graph.get());
        // The numbers in the texts come from these three calls: 16 words of 8 bits give 128
        // flip-flops and 16x8-bit, and the port counts give the 3 write ports of message 6.
        m.util.SetDepth(16, 16);
        m.util.SetShape(8, 4);
        m.util.SetPortCounts(3, 3);
        m.util.IssueMessage(c.id, "16x8-bit single-port RAM", "Mram_mem");
        // Of these ids only 8, the one of level Error, also marks the conversion as failed.
        EXPECT_EQ(c.id == 8, m.util.HasConversionFailed());
        // The mark is a property of the memory signal itself, named after the id, so it outlives
        // the util that issued the message.
        EXPECT_TRUE(m.memory->GetOwnProperty("Msg" + std::to_string(c.id)));
        std::vector<Port::MsgRecord> records = messages.Print();
        // A report line comes after its indentation.
        if (c.id == 4 && records.size() == 2) records.erase(records.begin());
        // The checks below index the first record, so any other number of records has to stop the
        // test here.
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ(c.level, records[0].level);
        EXPECT_EQ(c.text, records[0].text);
    }
}

TEST(RamMessages, ConversionFailureNamesTheMemory) {
    RamTestMemory m(kRam16x8);
    CollectedMessages messages(m.graph.get());
    m.util.IssueMessage(Vyk_RAMUtil::MSG_CONVERSION_FAILED, "", "");
    EXPECT_TRUE(m.util.HasConversionFailed());
    const std::vector<Port::MsgRecord> records = messages.Print();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(Port::MsgLevel::Error, records[0].level);
    // Position 0 means that the text begins with this sentence. The advice after it is left
    // unchecked, apart from the line end.
    EXPECT_EQ(0u, records[0].text.find("The conversion of memory element <mem> to macro ROM/RAM failed. "));
    EXPECT_EQ('\n', records[0].text.back());
}

TEST(RamMessages, OncePerMemorySignal) {
    RamTestMemory m(kRam16x8);
    CollectedMessages messages(m.graph.get());
    m.util.IssueMessage(3, "", "");
    m.util.IssueMessage(3, "", "");
    // Another analysis of the same memory.
    Vyk_RAMUtil second;
    // This util is new and has issued nothing itself; only the mark on the shared signal can hold
    // back its message 3.
    second.SetMemory(m.memory);
    second.IssueMessage(3, "", "");
    // A refused message sets no failure either.
    second.IssueMessage(8, "", "");
    second.IssueMessage(8, "", "");
    // Five calls leave two messages: id 3 once out of three calls, id 8 once out of two.
    EXPECT_EQ(2u, messages.Print().size());
}

TEST(RamMessages, UnknownIdsAreIgnored) {
    RamTestMemory m(kRam16x8);
    CollectedMessages messages(m.graph.get());
    // The ids lie below the catalogue, in a gap between its ids, and above it.
    for (int id : {-1, 5, 9, 100}) {
        m.util.IssueMessage(id, "x", "y");
        // An ignored id must not leave a mark on the signal either.
        EXPECT_FALSE(m.memory->GetOwnProperty("Msg" + std::to_string(id)));
    }
    EXPECT_FALSE(m.util.HasConversionFailed());
    EXPECT_TRUE(messages.Print().empty());
}

// A two-port RAM macro instance: port A writes and reads (clock, active-low
// enable, write enable), port B only reads, on an internal signal.
struct TwoPortRam {
    // The order counts: both ports are added before GeneratePorts makes the pins, and the instance
    // follows, because the connections below look up its pins by the names the macro gives them.
    explicit TwoPortRam(RamTestMemory& m) {
        Vyk_Macro* definition = m.graph->CreateBlockMacro(Vyk_MacroRam::GetNewName());
        ram = new Vyk_MacroRam(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, {}, definition,
                               m.memory);
        Vyk_MacroBridge::SetExpansion(definition, ram);
        // Sixteen words of 8 bits need 4 address bits. The polarities come back in the last column
        // of the table: high for the clock as rise, low for the enable, high for the write enable.
        ram->AddPort(true, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 16, 8, 4, kHigh, kLow,
                     {kHigh, kNone, kNone, kNone}, kNone, kNone, 0, "", "", 0, "", "");
        // Port B has no polarity for clock, enable or write enable, and none of these pins gets a
        // signal. Its part of the table is left with the aspect ratio, the address and the data
        // output.
        ram->AddPort(false, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 16, 8, 4, kNone, kNone,
                     {kNone, kNone, kNone, kNone}, kNone, kNone, 0, "", "", 0, "", "");
        ram->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
        instance = m.block->CreateBlockInst("Mram_mem", definition);
        Connect(m, "clk", ram->GetNameClk(0));
        Connect(m, "we", ram->GetNameEn(0));
        Connect(m, "one", ram->GetNameWe(0));
        Connect(m, "a", ram->GetNameAddr(0));
        Connect(m, "din", ram->GetNameDin(0));
        Connect(m, "b", ram->GetNameAddr(1));
        // Only the old read is taken off dout; nothing joins the signal to the data output of port
        // A. That pin stays without a signal, and the tests below rely on it.
        m.Edge("dout")->DisconnectFromSources();
        m.Edge("hidden")->ConnectToPort(instance->GetOutPortByName(ram->GetNameDout(1)));
    }
    void Connect(RamTestMemory& m, const char* signal, const std::string& pin) {
        // The lookup covers input pins only, which is why the data output of port B is connected
        // separately above.
        m.Edge(signal)->ConnectToPort(instance->GetInPortByName(pin));
    }
    Vyk_MacroRam* ram = nullptr;
    Vyk_Inst* instance = nullptr;
};

TEST(RamMessages, SummaryTableLines) {
    RamTestMemory m(kRam16x8);
    TwoPortRam made(m);
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        m.util.PrintRamTable(made.instance, made.ram);
    }
    const std::string sep = "    -----------------------------------------------------------------------\n";
    // Port A also reads, yet it has no doA row, because that pin has no signal. The row doB names
    // no signal, since hidden is flagged internal.
    const std::vector<std::string> expected = {
        sep,
        "    | ram_type           | Distributed                         |          |\n",
        sep,
        "    | Port A                                                              |\n",
        "    |     aspect ratio   | 16-word x 8-bit                     |          |\n",
        "    |     clkA           | connected to signal <clk>           | rise     |\n",
        "    |     enA            | connected to signal <we>            | low      |\n",
        "    |     weA            | connected to signal <one>           | high     |\n",
        "    |     addrA          | connected to signal <a>             |          |\n",
        "    |     diA            | connected to signal <din>           |          |\n",
        sep,
        "    | Port B                                                              |\n",
        "    |     aspect ratio   | 16-word x 8-bit                     |          |\n",
        "    |     addrB          | connected to signal <b>             |          |\n",
        "    |     doB            | connected to internal node          |          |\n",
        sep,
    };
    EXPECT_EQ(expected, sink.TextsAt(Port::MsgLevel::Status));
    // The source is checked on all records, not just on those of the level compared above.
    for (const Port::MsgRecord& record : sink.records()) EXPECT_EQ("memory/ram/vykramutil", record.source);
}

TEST(RamMessages, TableRowsSkipMissingPinsAndSubstituteSupplies) {
    RamTestMemory m(kRam16x8);
    TwoPortRam made(m);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    // Three reasons to print nothing: no pin, a pin without a label, and a pin without a signal.
    m.util.PrintRamTableRow(nullptr, "addrA", Vyk_MacroBas::POL_NONE, true);
    m.util.PrintRamTableRow(made.instance->GetInPortByName("addrA"), "", Vyk_MacroBas::POL_NONE, true);
    m.util.PrintRamTableRow(made.instance->GetOutPortByName("doA"), "doA", Vyk_MacroBas::POL_NONE, false);  // no signal
    EXPECT_TRUE(sink.records().empty());
    // A pin named G or P is shown as the ground or the power supply.
    Vyk_Port* ground = made.instance->CreatePort("G", Vyk_Port::DIR_IN);
    // The pin is connected to the signal a, so GND in the expected row can only come from the name
    // of the pin.
    m.Edge("a")->ConnectToPort(ground);
    m.util.PrintRamTableRow(ground, "G", Vyk_MacroBas::POL_LOW, true);
    ASSERT_EQ(1u, sink.records().size());
    EXPECT_EQ("    |     G              | connected to signal <GND>           | low      |\n", sink.records()[0].text);
}

}  // namespace
