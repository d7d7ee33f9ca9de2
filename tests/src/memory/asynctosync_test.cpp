// The conversion of asynchronous register controls into synchronous ones:
// where the parameter or the block property asks for it, the advice it
// prints, and what the converted registers compute. A converted register
// acts on the clock edge, so it is compared with the same register written
// with its controls in front of the data input, not with the original.
#include "memory/vykasynctosyncvisitor.h"

#include "../flow/flowfixture.h"
#include "../macromsg/asynctosyncadvice.h"
#include "equivalence/vykequivalence.h"
#include "flow/vykbasicflow.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacroprint.h"
#include "macro/vykpatutils.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using flowtest::kUnset;
using flowtest::ScopedParamValue;

// An inner block with a 4-bit register reset by rn and a bit set by rn,
// instantiated once by a top block that has a bit reset by rn.
std::string TwoBlocks(const char* innerProps, const char* topProps) {
    return std::string("block inner ") + innerProps +
           "\n"
           "  port in clk : bit\n  port in rn : bit\n  port in d : array(3 downto 0)\n  port in e : bit\n"
           "  port out q : array(3 downto 0) on q\n  port out p : bit on p\n"
           "  op z Const[\"0\"] -> z\n"
           "  op r1 Dffrs (D=d, Reset=rn, Set=z, Clock=clk) -> q\n"
           "  op r2 Dffrs (D=e, Set=rn, Clock=clk) -> p\n"
           "end\n"
           "top block outer " +
           topProps +
           "\n"
           "  port in clk : bit\n  port in rn : bit\n  port in d : array(3 downto 0)\n  port in e : bit\n"
           "  port out q : array(3 downto 0) on q\n  port out p : bit on p\n  port out t : bit on t\n"
           "  op z Const[\"0\"] -> z\n"
           "  op rt Dffrs (D=e, Reset=rn, Set=z, Clock=clk) -> t\n"
           "  inst u inner (clk=clk, rn=rn, d=d, e=e, q=q, p=p)\n"
           "end\n";
}

// The same design with the three controls acting on the clock edge.
const char* const kTwoBlocksSynchronous = R"(
block inner
  port in clk : bit
  port in rn : bit
  port in d : array(3 downto 0)
  port in e : bit
  port out q : array(3 downto 0) on q
  port out p : bit on p
  op z Const["0"] -> z
  op one Const["1"] -> one
  op z4 Const["0000"] -> z4
  op n1 MuxCompact[selectors=1] (d, z4, rn) -> n1
  op r1 Dffrs (D=n1, Reset=z, Set=z, Clock=clk) -> q
  op n2 MuxCompact[selectors=1] (e, one, rn) -> n2
  op r2 Dffrs (D=n2, Reset=z, Set=z, Clock=clk) -> p
end
top block outer
  port in clk : bit
  port in rn : bit
  port in d : array(3 downto 0)
  port in e : bit
  port out q : array(3 downto 0) on q
  port out p : bit on p
  port out t : bit on t
  op z Const["0"] -> z
  op nt MuxCompact[selectors=1] (e, z, rn) -> nt
  op rt Dffrs (D=nt, Reset=z, Set=z, Clock=clk) -> t
  inst u inner (clk=clk, rn=rn, d=d, e=e, q=q, p=p)
end
)";

std::unique_ptr<Vyk_Graph> Read(const std::string& text) { return Vyk_ReadTestNetlist(text, "async.vnl"); }

// Register macros of a block with synchronous (asynchronous) controls.
void CountRegisters(const Vyk_HierBlock* block, int& synchronous, int& asynchronous) {
    synchronous = asynchronous = 0;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        const auto* reg = dynamic_cast<const Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(it.GetAndIncrement()));
        if (!reg) continue;
        const Vyk_Polarity none = Vyk_MacroBas::POL_NONE;
        if (reg->GetPolSClear() != none || reg->GetPolSSet() != none || reg->GetPolSConst() != none) ++synchronous;
        if (reg->GetPolAClear() != none || reg->GetPolASet() != none || reg->GetPolAConst() != none) ++asynchronous;
    }
}

int CountAdvice(const Port::CapturingSink& sink) {
    int count = 0;
    for (const Port::MsgRecord& record : sink.records())
        if (record.level == Port::MsgLevel::Warning && record.text == expected::kAsyncToSyncAdvice) ++count;
    return count;
}

TEST(AsyncToSync, ConvertsWhereTheParameterOrTheBlockPropertyAsks) {
    struct Case {
        const char* name;
        int param;
        const char* innerProps;
        const char* topProps;
        int topSync, innerSync, advice;
    };
    const Case cases[] = {
        // Every block, one advice in all.
        {"parameter set", 1, "", "", 1, 2, 1},
        // Unset counts as set: the driver's defaults keep it at 0.
        {"parameter unset", kUnset, "", "", 1, 2, 1},
        // One advice per converted register of the block that asks.
        {"property on the inner block", 0, "{async_to_sync=true}", "", 0, 2, 2},
        // The inner block inherits it through its one instance.
        {"property on the top block", 0, "", "{async_to_sync=\"yes\"}", 1, 2, 3},
        {"neither", 0, "", "{async_to_sync=false}", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedParamValue param("async_to_sync", c.param);
        std::unique_ptr<Vyk_Graph> graph = Read(TwoBlocks(c.innerProps, c.topProps));
        ASSERT_TRUE(graph);
        Port::CapturingSink sink;
        {
            Port::ScopedMsgSink scoped(sink);
            ASSERT_TRUE(Vyk_BasicFlow().Run(graph.get()));
        }
        int sync = 0, async = 0;
        CountRegisters(graph->GetTopNode(), sync, async);
        EXPECT_EQ(c.topSync, sync);
        EXPECT_EQ(1 - c.topSync, async);
        CountRegisters(static_cast<Vyk_HierBlock*>(graph->GetDefinitionByName("inner")), sync, async);
        EXPECT_EQ(c.innerSync, sync);
        EXPECT_EQ(2 - c.innerSync, async);
        EXPECT_EQ(c.advice, CountAdvice(sink)) << sink.Text();
    }
}

TEST(AsyncToSync, ConvertedRegistersActOnTheClockEdge) {
    ScopedParamValue param("async_to_sync", 1);
    const std::string text = TwoBlocks("", "");
    std::unique_ptr<Vyk_Graph> converted = Read(text);
    ASSERT_TRUE(converted);
    {
        Port::CapturingSink sink;
        Port::ScopedMsgSink scoped(sink);
        ASSERT_TRUE(Vyk_BasicFlow().Run(converted.get()));
    }
    std::unique_ptr<Vyk_Graph> synchronous = Read(kTwoBlocksSynchronous);
    std::unique_ptr<Vyk_Graph> original = Read(text);
    ASSERT_TRUE(synchronous && original);
    const Vyk_EquivalenceResult same = Vyk_EquivalenceCheck::Compare(*synchronous, *converted);
    EXPECT_TRUE(same.equivalent) << same.ToString();
    EXPECT_TRUE(same.notes.empty()) << same.ToString();
    EXPECT_GT(same.comparedBits, 0L);
    // The timing changed: the original resets within the cycle.
    EXPECT_FALSE(Vyk_EquivalenceCheck::Compare(*original, *converted).equivalent);
}

// Register macros as they reach the conversion: an active-low clear with a
// clock enable, a constant load, a set beside a synchronous reset, and one
// without asynchronous controls.
const char* const kMacros = R"(
macro FFA type FF
  description Vyk_Macroff(left=3, right=0, kind=9, init="0011", clk=11, ce=11, rst=12, set=0, cst=0, async=true)
end
macro FFC type FF
  description Vyk_Macroff(left=3, right=0, kind=9, clk=12, ce=0, rst=0, set=0, cst=11, async=true, const_value="1010")
end
macro FFS type FF
  description Vyk_Macroff(left=0, right=0, kind=9, clk=11, ce=0, rst=11, set=11, cst=0, async=false)
end
top block t {async_to_sync=true}
  port in clk : bit
  port in en : bit
  port in rn : bit
  port in l : bit
  port in r : bit
  port in s : bit
  port in d4 : array(3 downto 0)
  port in d : bit
  port out qa : array(3 downto 0) on qa
  port out qc : array(3 downto 0) on qc
  port out qs : bit on qs
  inst "ra<3>" FFA {kept_here="yes"} (D=d4, Clk=clk, ClkEn=en, AClr=rn, Q=qa {on_q="1"})
  inst rc FFC (D=d4, Clk=clk, AConst=l, Q=qc)
  inst rs FFS (D=d, Clk=clk, SClr=r, SSet=s, Q=qs)
end
)";

// The same registers with their controls in front of the data input (the
// synchronous controls act whatever the clock enable, as on the macro).
const char* const kMacrosSynchronous = R"(
top block t
  port in clk : bit
  port in en : bit
  port in rn : bit
  port in l : bit
  port in r : bit
  port in s : bit
  port in d4 : array(3 downto 0)
  port in d : bit
  port out qa : array(3 downto 0) on qa
  port out qc : array(3 downto 0) on qc
  port out qs : bit on qs
  signal qa : array(3 downto 0) init "0011"
  op z Const["0"] -> z
  op one Const["1"] -> one
  op z4 Const["0000"] -> z4
  op k Const["1010"] -> k
  op held MuxCompact[selectors=1] (qa, d4, en) -> held
  op na MuxCompact[selectors=1] (z4, held, rn) -> na
  op ra Dffrs (D=na, Reset=z, Set=z, Clock=clk) -> qa
  op nclk Not (clk) -> nclk
  op nc MuxCompact[selectors=1] (d4, k, l) -> nc
  op rc Dffrs (D=nc, Reset=z, Set=z, Clock=nclk) -> qc
  op ns1 MuxCompact[selectors=1] (d, one, s) -> ns1
  op ns MuxCompact[selectors=1] (ns1, z, r) -> ns
  op rs Dffrs (D=ns, Reset=z, Set=z, Clock=clk) -> qs
end
)";

TEST(AsyncToSync, EachRegisterKeepsItsPolaritiesSignalsConstantAndProperties) {
    ScopedParamValue param("async_to_sync", 0);
    std::unique_ptr<Vyk_Graph> graph = Read(kMacros);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_MacroPrint messages(graph.get(), 0);
        Vyk_AsyncToSyncVisitor visitor;
        ASSERT_TRUE(graph->Accept(&visitor));
        messages.Print();
    }
    // Two conversions in a block that asks by its property: two advices.
    EXPECT_EQ(2, CountAdvice(sink));

    std::string text, why;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &why)) << why;
    const char* const has[] = {
        "inst ra_3 FF_4 {kept_here=\"yes\"} (D=d4, Clk=clk, ClkEn=en, SClr=rn, Q=qa {on_q=\"1\"})",
        "description Vyk_Macroff(left=3, right=0, kind=9, init=\"0011\", clk=11, ce=11, rst=12, set=0, cst=0, "
        "async=false)",
        "inst rc FF_5 (D=d4, Clk=clk, SConst=l, Q=qc)",
        "description Vyk_Macroff(left=3, right=0, kind=9, clk=12, ce=0, rst=0, set=0, cst=11, async=false, "
        "const_value=\"1010\")",
        "inst rs FF_3 (D=d, Clk=clk, SClr=r, SSet=s, Q=qs)",
    };
    for (const char* wanted : has) EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    // The old instances are gone; their macros stay definitions.
    const std::string top = text.substr(0, text.find("\nend\n"));
    EXPECT_EQ(top.find("asynctosyncfake"), std::string::npos) << text;
    EXPECT_EQ(top.find("AClr"), std::string::npos) << text;
    EXPECT_EQ(top.find("AConst"), std::string::npos) << text;

    std::unique_ptr<Vyk_Graph> synchronous = Read(kMacrosSynchronous);
    ASSERT_TRUE(synchronous);
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*synchronous, *graph);
    EXPECT_TRUE(result.equivalent) << result.ToString() << "\n" << text;
    EXPECT_TRUE(result.notes.empty()) << result.ToString();
}

}  // namespace
