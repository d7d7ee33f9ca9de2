// Port records of a memory: controls folded back through inverters into
// polarities, the RAM enable split off the write enable, constant address
// parts, the port count and the fatal refusals.
#include "ramtestmemory.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdloperator.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"

#include <gtest/gtest.h>

namespace {

// One clocked write, whose clock, enable and address the case fills in, and
// one read at raddr.
std::string WriteMemory(const std::string& body) {
    // The body can use one, zero, sel and x without declaring them, and has to supply the write to
    // mem. The read rd has the address raddr, which the writes of these tests do not use, so it
    // takes a port of its own wherever ports are counted.
    return "top block t\n"
           "  port in clk : bit\n  port in we : bit\n  port in sel : bit\n  port in a : unsigned(3 downto 0)\n"
           "  port in x : unsigned(1 downto 0)\n  port in raddr : unsigned(3 downto 0)\n"
           "  port in din : array(7 downto 0)\n  port out dout : array(7 downto 0)\n"
           "  signal mem : array(0 to 15) of array(7 downto 0) multidriven\n"
           "  op one Const[\"1\"] -> one\n  op zero Const[\"0\"] -> zero\n" +
           body +
           "  op rd MemoryRead (memory=mem, address=raddr, enable=one) -> dout\n"
           "end\n";
}

TEST(RamPort, ControlsAreTracedThroughInvertersAndBuffers) {
    // The clock passes two inverters and a buffer, so the inversions cancel and clk is found with
    // high polarity. The write enable passes one inverter, so we is found with low polarity.
    RamTestMemory m(
        WriteMemory("  op n1 Not (clk) -> nclk\n  op n2 Not (nclk) -> nnclk\n"
                    "  op b1 Buffer (nnclk) -> bclk\n  op n3 Not (we) -> nwe\n"
                    "  op wr ClockedMemoryWrite (address=a, enable=nwe, data=din, clock=bclk) -> mem\n"));
    ASSERT_EQ(1u, m.util.GetWritePorts().size());
    const Vyk_RamPort& write = *m.util.GetWritePorts()[0];
    EXPECT_EQ(m.Edge("clk"), write.clock.get());
    EXPECT_EQ(Vyk_RamPort::POL_HIGH, write.clockPolarity);
    EXPECT_EQ(m.Edge("we"), write.writeEnable.get());
    EXPECT_EQ(Vyk_RamPort::POL_LOW, write.writeEnablePolarity);
    // A plain inverter offers nothing to split off, so the record has no RAM enable.
    EXPECT_FALSE(write.enable);
    EXPECT_EQ(8, write.dataWidth);
    EXPECT_EQ(4, write.addressWidth);
    EXPECT_TRUE(write.TestFlags(Vyk_RamPort::PortActive));
    // Freshly collected records are active and not yet done.
    EXPECT_FALSE(write.IsDone());
}

// "sel ? we : '0'" splits into the RAM enable sel before the write enable
// we, also when we is the constant '1' ("if (sel)"). The conditions the
// rules compare read a write enable that always writes as none: such a
// write writes under sel alone.
TEST(RamPort, EnableSplitFromTwoInputMultiplexer) {
    struct Case {
        const char* muxInputs;  // data inputs in0, in1 and the selector
        Vyk_Polarity enablePolarity;
        const char* writeEnable;
        const char* conditionEnable;  // "" for none
        const char* conditionWriteEnable;
        Vyk_Polarity conditionPolarity;
    };
    const Vyk_Polarity high = Vyk_RamPort::POL_HIGH, low = Vyk_RamPort::POL_LOW;
    // The selector picks in1 when it is 1. With (zero, we, sel) writing needs sel at 1, so the
    // enable is high; with (we, zero, sel) it needs sel at 0, so it is low. In the last case the
    // selector is nsel: nsel at 1 means sel at 0, and the record names sel with low polarity.
    const Case cases[] = {
        {"(zero, we, sel)", high, "we", "sel", "we", high}, {"(we, zero, sel)", low, "we", "sel", "we", high},
        {"(zero, one, sel)", high, "one", "", "sel", high}, {"(one, zero, sel)", low, "one", "", "sel", low},
        {"(zero, one, nsel)", low, "one", "", "sel", low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.muxInputs);
        RamTestMemory m(
            WriteMemory(std::string("  op n Not (sel) -> nsel\n  op m MuxCompact[selectors=1] ") + c.muxInputs +
                        " -> wen\n"
                        "  op wr ClockedMemoryWrite (address=a, enable=wen, data=din, clock=clk) -> mem\n"));
        const Vyk_RamPort& write = *m.util.GetWritePorts()[0];
        // The enable is sel in every case, also where the multiplexer is driven by nsel, because
        // the inverter is folded into the polarity.
        EXPECT_EQ(m.Edge("sel"), write.enable.get());
        EXPECT_EQ(c.enablePolarity, write.enablePolarity);
        EXPECT_EQ(m.Edge(c.writeEnable), write.writeEnable.get());
        EXPECT_EQ(high, write.writeEnablePolarity);
        // When the write enable is the constant one, the conditions move sel into its place
        // together with the polarity of the enable, and leave the enable empty. The case (one,
        // zero, sel) thus reads as a write enable sel, active low. The record itself keeps both
        // signals, as the checks above show.
        const Vyk_RamPort::Conditions conditions = write.GetConditions();
        EXPECT_EQ(*c.conditionEnable ? m.Edge(c.conditionEnable) : nullptr, conditions.enable.get());
        EXPECT_EQ(m.Edge(c.conditionWriteEnable), conditions.writeEnable.get());
        EXPECT_EQ(c.conditionPolarity, conditions.writeEnablePolarity);
    }
}

TEST(RamPort, RingOfInvertersStopsWhereItCloses) {
    RamTestMemory m(WriteMemory("  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n"));
    Vyk_HierBlock* block = m.block;
    // The signal is created without a driver so that the ring can be closed afterwards: loop feeds
    // one inverter, that one feeds the next, and ConnectEdgeToEdge joins the result to loop again.
    Vyk_Edge_Ptr loop = block->CreateEdge("loop", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr inverted = Vyk_HdlOperator::Not::Create(loop, Vyk_SourceInfo::Pointer());
    Vyk_Edge_Ptr back = Vyk_HdlOperator::Not::Create(inverted, Vyk_SourceInfo::Pointer());
    Vyk_Edge_Utility::ConnectEdgeToEdge(loop, back);
    Vyk_Polarity polarity = Vyk_RamPort::POL_HIGH;
    // The trace has no source to arrive at and has to stop by itself, or this call would never
    // return. Only the presence of a signal is checked; the polarity is left open.
    EXPECT_TRUE(TraceThroughInverters(loop, polarity));
}

TEST(RamPort, ConstantAddressParts) {
    struct Case {
        const char* address;  // lines that make signal "wa"
        const char* constAddress;
        const char* varAddress;  // "" for none
    };
    // An aggregate lists its parts from the left, so (x, c01) has the constant in the two low
    // bits: 01 is split off and x is left as the variable part. A wholly constant address leaves
    // no variable part. The last case shows that an address, unlike a control, is not traced
    // through a buffer: the variable part is wa, not a.
    const Case cases[] = {
        {"  op c Const[\"01\"] -> c01\n  op ag Aggregate[type=array(3 downto 0)] (x, c01) -> wa\n", "01", "x"},
        // The high constant part is the address analysis' business.
        {"  op c Const[\"01\"] -> c01\n  op ag Aggregate[type=array(3 downto 0)] (c01, x) -> wa\n", "", "wa"},
        {"  op c Const[\"0110\"] -> wa\n", "0110", ""},
        {"  op b Buffer (a) -> wa\n", "", "wa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        RamTestMemory m(
            WriteMemory(std::string(c.address) +
                        "  op wr ClockedMemoryWrite (address=wa, enable=we, data=din, clock=clk) -> mem\n"));
        const Vyk_RamPort& write = *m.util.GetWritePorts()[0];
        EXPECT_EQ(c.constAddress, write.GetConstAddress());
        // HasConstAddress has to agree with the text: true just when some constant bits were split
        // off.
        EXPECT_EQ(*c.constAddress != '\0', write.HasConstAddress());
        if (*c.varAddress) {
            EXPECT_EQ(m.Edge(c.varAddress), write.varAddress.get());
        } else {
            EXPECT_FALSE(write.varAddress);
        }
    }
}

TEST(RamPort, CountPortsServesOneReadFromTheWritePort) {
    RamTestMemory m(
        WriteMemory("  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n"
                    "  op rd2 MemoryRead (memory=mem, address=a, enable=one) -> dout2\n"
                    "  op rd3 MemoryRead (memory=mem, address=a, enable=one) -> dout3\n"));
    Vyk_RAMUtil& util = m.util;
    ASSERT_EQ(3u, util.GetReadPorts().size());
    // The raddr read and two reads at the write's address: one shares it.
    EXPECT_EQ(3, util.CountPorts());
    EXPECT_EQ(1, util.GetWritePortCount());
    // Counting leaves no assignment behind on the reads, so it can be repeated, as the next test
    // does.
    for (const Vyk_RamPort* read : util.GetReadPorts()) EXPECT_FALSE(read->TestFlags(Vyk_RamPort::PortAssigned));
}

TEST(RamPort, CountPortsRespectsReadClockAndEnable) {
    // The multiplexer gives the write the RAM enable sel and the write enable we. The read rd2 has
    // the address of the write, so only its enable and clock decide whether it can share that
    // port.
    RamTestMemory m(
        WriteMemory("  op m MuxCompact[selectors=1] (zero, we, sel) -> wen\n"
                    "  op wr ClockedMemoryWrite (address=a, enable=wen, data=din, clock=clk) -> mem\n"
                    "  op rd2 MemoryRead (memory=mem, address=a, enable=one) -> dout2\n"));
    Vyk_RAMUtil& util = m.util;
    // A read with an enable of its own that differs from the write's.
    m.Port("rd2")->enable = m.Edge("we");
    m.Port("rd2")->enablePolarity = Vyk_RamPort::POL_HIGH;
    EXPECT_EQ(3, util.CountPorts());
    // Now the enable is the same signal as that of the write, and the high polarity set above
    // matches too, so rd2 shares the write port and the count drops to 2.
    m.Port("rd2")->enable = m.Edge("sel");
    EXPECT_EQ(2, util.CountPorts());
    // A read clock other than the clk of the write separates the two again, even though the
    // enables still match.
    m.Port("rd2")->clock = m.Edge("sel");
    EXPECT_EQ(3, util.CountPorts());
}

TEST(RamPort, CheckPortWidths) {
    // The read rd2 takes 16 bits, two memory words, and the slice uses only the lower 8 of them.
    // That makes it look like a word-wide read, but it has to keep its width.
    RamTestMemory m(
        WriteMemory("  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n"
                    "  op rd2 MemoryRead[type=array(15 downto 0)] (memory=mem, address=x, enable=one) "
                    "-> wide\n"
                    "  op sl Slice[left=7, right=0] (wide) -> narrowed\n"));
    Vyk_RAMUtil& util = m.util;
    EXPECT_FALSE(util.CheckPortWidths(4, 4));
    // Checked between the two calls, so that the flag is seen to be set by the second one. The
    // flag agrees with the returned value both times.
    EXPECT_FALSE(util.HasWidthMismatch());
    EXPECT_TRUE(util.CheckPortWidths(4, 8));
    EXPECT_TRUE(util.HasWidthMismatch());
    // The wide read stays as it is: a word-wide read at its address would
    // read other bits.
    EXPECT_EQ(m.Edge("wide"), m.Port("rd2")->data.get());
    EXPECT_EQ(16, m.Port("rd2")->dataWidth);
}

TEST(RamPort, GetPortSignalByPinName) {
    RamTestMemory m(WriteMemory("  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n"));
    const Vyk_RamPort& write = *m.util.GetWritePorts()[0];
    const Vyk_RamPort& read = *m.util.GetReadPorts()[0];
    EXPECT_EQ(m.Edge("clk"), Vyk_RAMUtil::GetPortSignal(write, "clk").get());
    // This write has no RAM enable of its own, and the pin name enab answers its write enable.
    EXPECT_EQ(m.Edge("we"), Vyk_RAMUtil::GetPortSignal(write, "enab").get());
    EXPECT_EQ(m.Edge("a"), Vyk_RAMUtil::GetPortSignal(write, "addr").get());
    EXPECT_EQ(m.Edge("din"), Vyk_RAMUtil::GetPortSignal(write, "di").get());
    // A record has one data signal: a write answers it as di and has no do, while the read below
    // answers its own as do.
    EXPECT_FALSE(Vyk_RAMUtil::GetPortSignal(write, "do"));
    // Pin names are compared with their case, so CLK finds nothing although clk does.
    EXPECT_FALSE(Vyk_RAMUtil::GetPortSignal(write, "CLK"));
    EXPECT_EQ(m.Edge("dout"), Vyk_RAMUtil::GetPortSignal(read, "do").get());
    EXPECT_EQ(m.Edge("raddr"), Vyk_RAMUtil::GetPortSignal(read, "addr").get());
    // A MemoryRead has no clock, and the answer is then empty.
    EXPECT_FALSE(Vyk_RAMUtil::GetPortSignal(read, "clk"));
}

TEST(RamPort, UnbuildableRecordsEndTheSession) {
    struct Case {
        const char* lines;
        const char* reason;
        const char* element;
    };
    // The first case writes without a clock, the second reads into no signal. Each stops the
    // collection for its own reason.
    const Case cases[] = {
        {"  op wr MemoryWrite (address=a, enable=we, data=din) -> mem\n", "the memory write is asynchronous", "mem"},
        // The unconnected read has no output signal to name: the element is
        // named instead.
        {"  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n"
         "  op lost MemoryRead (memory=mem, address=a, enable=one) -> open\n",
         "a memory read port is unconnected", "lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // With false the records are not collected on construction. The test does that itself,
        // once the sink is in place and inside the try block.
        RamTestMemory m(WriteMemory(c.lines), false);
        Port::CapturingSink sink;
        Port::ScopedMsgSink scoped(sink);
        try {
            m.util.CollectPortRecords();
            // Reached only if the collection returns normally, which would let an unusable memory
            // pass as a RAM.
            ADD_FAILURE() << "the session went on";
        } catch (const Vyk_SessionEnd& end) {
            EXPECT_EQ(2, end.Code());
        }
        const std::vector<std::string> errors = sink.TextsAt(Port::MsgLevel::Error);
        // Exactly one error comes before the end of the session, and the text check below needs it
        // to exist.
        ASSERT_EQ(1u, errors.size());
        // The closing hint depends on the reason: the asynchronous write points to unconnected
        // clocks, the unconnected read to the memory element.
        EXPECT_EQ(std::string("Unit <t> : The conversion of memory element <") + c.element +
                      "> to macro RAM failed, because " + c.reason +
                      ". Please review the Cavrin resources documentation and the VYK user manual for coding "
                      "guidelines or check the warning messages in the log file " +
                      (std::string(c.reason).find("asynchronous") != std::string::npos ? "about unconnected clocks"
                                                                                       : "about this memory element") +
                      ".\n",
                  errors[0]);
    }
}

}  // namespace

namespace {

// A read whose address comes from a register and whose data reaches a
// register through a buffer; the case gives the two registers' resets.
std::string RegisteredRead(const char* addressReset, const char* dataReset) {
    // The read path runs from a through the register ar to the address ra, and from q through the
    // buffer bq into the register dr. Both registers share clk and have their set input tied to
    // zero, so only the two resets differ between the cases.
    return WriteMemory(std::string("  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n"
                                   "  op ar Dffrs (D=a, Reset=") +
                       addressReset +
                       ", Set=zero, Clock=clk) -> ra\n"
                       "  op rd2 MemoryRead (memory=mem, address=ra, enable=one) -> q\n"
                       "  op bq Buffer (q) -> bq\n"
                       "  op dr Dffrs (D=bq, Reset=" +
                       dataReset + ", Set=zero, Clock=clk) -> qq\n");
}

TEST(RamPort, AsyncControlledReadRegisters) {
    struct Case {
        const char* addressReset;
        const char* dataReset;
        bool expected;
    };
    // Both registers need a live reset for a true answer. A reset tied to the constant zero counts
    // as none, so one reset alone, on either side, is not enough.
    const Case cases[] = {{"sel", "sel", true}, {"zero", "sel", false}, {"sel", "zero", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.addressReset) + "/" + c.dataReset);
        RamTestMemory m(RegisteredRead(c.addressReset, c.dataReset));
        EXPECT_EQ(c.expected, m.util.HasAsyncControlledReadRegisters(*m.Port("rd2")));
        // The plain read takes raddr straight from a port and drives dout, with no register on
        // either side, so the resets of the other read must not affect it.
        EXPECT_FALSE(m.util.HasAsyncControlledReadRegisters(*m.Port("rd")));
    }
}

}  // namespace
