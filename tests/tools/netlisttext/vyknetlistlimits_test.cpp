// What the writer writes, the reader reads, at the sizes the flow makes:
// an XOR macro of thousands of inputs, a multiplexer macro of more than
// 65536 one-bit ports, a bit-level netlist of more than 64 MiB. The limits
// that remain keep a short hand-written text from making a huge graph.
#include "flow/vykbasicflow.h"
#include "inference/vykcompactmuxexpander.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacroxor.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <ctime>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes the graph, reads the text back and writes that again: the same
// text both times.
void ExpectReadsBack(const Vyk_Graph& graph, const std::string& what) {
    std::string text, error;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) << what << ": " << error;
    Vyk_NetlistTextError readError;
    std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(text, what, &readError);
    ASSERT_TRUE(again) << readError.ToString();
    std::string rewritten;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*again, &rewritten, &error)) << what << ": " << error;
    EXPECT_TRUE(rewritten == text) << what << ": the text read back writes differently";
}

const Vyk_Macro* FirstMacro(const Vyk_Graph& graph) {
    for (auto it = graph.GetDefinitionItr(); it.More();)
        if (const auto* macro = dynamic_cast<const Vyk_Macro*>(it.GetAndIncrement())) return macro;
    return nullptr;
}

// A chain of 4100 two-input XORs becomes one XOR macro of 4101 inputs.
TEST(NetlistTextLimits, AnXorMacroOfMoreThan4096InputsReadsBack) {
    const int links = 4100;
    std::ostringstream text;
    text << "top block chain\n";
    for (int i = 0; i <= links; ++i) text << "  port in a" << i << " : bit\n";
    text << "  port out y : bit\n";
    std::string previous = "a0";
    for (int i = 1; i <= links; ++i) {
        const std::string out = i == links ? "y" : "t" + std::to_string(i);
        text << "  op x" << i << " XorN (" << previous << ", a" << i << ") -> " << out << "\n";
        previous = out;
    }
    text << "end\n";
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text.str(), "chain.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();
    {
        Port::CapturingSink messages;
        Port::ScopedMsgSink sink(messages);
        Vyk_BasicFlow().Run(graph.get());
    }
    const Vyk_Macro* macro = FirstMacro(*graph);
    ASSERT_TRUE(macro);
    const auto* xorMacro = dynamic_cast<const Vyk_MacroXor*>(Vyk_MacroBridge::GetExpansion(macro));
    ASSERT_TRUE(xorMacro);
    EXPECT_EQ(xorMacro->GetSize(), links + 1);
    ExpectReadsBack(*graph, "chain.vnl");
}

// The read multiplexer of a 4096-word by 16-bit memory built of
// flip-flops, at bit level: 4096 * 16 data bits, 12 selectors, 16 results.
TEST(NetlistTextLimits, AMultiplexerMacroOfMoreThan65536BitPortsReadsBack) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("memory");
    Vyk_Macro* block = graph.CreateBlockMacro("Mux");
    auto* mux = new Vyk_MacroMux(4096, 12, 16, Vyk_MacroStyle::STYLE_AUTO, block);
    Vyk_MacroBridge::SetExpansion(block, mux);
    mux->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BIT);
    ASSERT_EQ(block->GetNbPorts(), 4096 * 16 + 12 + 16);
    Vyk_Inst* inst = top->CreateBlockInst("read", block);
    Vyk_Edge* sel = top->CreateEdge("sel").get();
    sel->ConnectToPort(top->CreatePort("sel", Vyk_Port::DIR_IN));
    sel->ConnectToPort(inst->GetPortByName("Sel<0>"));
    ExpectReadsBack(graph, "memory.vnl");
}

// A bit-level netlist of 10^5 equations whose text is larger than 64 MiB
// (long hierarchical names, as flattened designs have). Written and read
// once: at this size every pass over the text counts.
TEST(NetlistTextLimits, ABitLevelNetlistLargerThan64MiBReadsBack) {
    const int equations = 100000;
    const std::string path(220, 'h');
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("flat");
    Vyk_Edge_Ptr previous = top->CreateEdge("a");
    previous->ConnectToPort(top->CreatePort("a", Vyk_Port::DIR_IN));
    for (int i = 0; i < equations; ++i) {
        const std::string name = path + "_n" + std::to_string(i);
        Vyk_Eqn* eqn = top->CreateBlockEqn(name);
        Vyk_Edge_Ptr out = top->CreateEdge(name);
        out->ConnectToPort(eqn->CreatePort(name, Vyk_Port::DIR_OUT));
        Vyk_Eqn_Helper::CoverTreeAndCreatePorts(eqn, FctTreeFromVar(path + "_i" + std::to_string(i))->Invert());
        previous->ConnectToPort(eqn->GetVariablePort(0));
        previous = out;
    }
    previous->ConnectToPort(top->CreatePort("y", Vyk_Port::DIR_OUT));
    std::string text, error;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) << error;
    EXPECT_GT(text.size(), size_t(64) << 20);
    Vyk_NetlistTextError readError;
    std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(text, "flat.vnl", &readError);
    ASSERT_TRUE(again) << readError.ToString();
    ASSERT_TRUE(again->GetTopNode());
    EXPECT_EQ(again->GetTopNode()->GetNbNodes(), top->GetNbNodes());
}

// Macros as wide and as far out as the signals the flow makes them of read
// back; a few characters that would make millions of ports, or a port
// wider than a type, are still refused.
TEST(NetlistTextLimits, DescriptionsAsLargeAsSignalsReadShortOnesThatWouldMakeMillionsOfPortsDoNot) {
    const char* const read[] = {
        "Vyk_Macroff(left=1000007, right=1000000, kind=9, clk=11, ce=0, rst=0, set=0, cst=0, async=false)",
        "Vyk_Macroff(left=99999, right=0, kind=9, clk=11, ce=0, rst=0, set=0, cst=0, async=false)",
        "Vyk_MacroLatch(left=-70000, right=-70003, gate=11)",
        "Vyk_MacroXor(size=100000, width=2)",
        "Vyk_MacroMux(count=8192, selectors=13, width=8)",
        "Vyk_MacroPriorityEncoder(inputs=5000, width=3)",
        ("Vyk_MacroCompare(width_left=100000, width_right=100000, width_out=1, registered=false, relation=3, "
         "representation=4, style=0)"),
        "Vyk_MacroBusTri(width=4, left=2000000003, right=2000000000, polarity=11)",
    };
    for (const char* description : read) {
        const std::string text = std::string("macro m\n  description ") + description + "\nend\n";
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "m.vnl", &error);
        ASSERT_TRUE(graph) << description << ": " << error.ToString();
        ExpectReadsBack(*graph, description);
    }
    const struct {
        const char* description;
        const char* error;
    } refused[] = {
        {"Vyk_MacroXor(size=65537, width=1, ports=bit)",
         "m.vnl:2:3: the description would make 65538 ports, 65538 more than the block lists; list them, as a "
         "description adds at most 65536"},
        {"Vyk_MacroMux(count=70000, selectors=17, width=1)",
         "m.vnl:2:3: the description would make 70018 ports, 70018 more than the block lists; list them, as a "
         "description adds at most 65536"},
        {"Vyk_MacroXor(size=16777216, width=2)",
         "m.vnl:2:33: argument 'size' and 'width' make more than the 16777216 bits a port may have"},
        {"Vyk_Macroff(left=16777216, right=0, kind=9)",
         "m.vnl:2:48: the bounds 16777216 and 0 span more than the 16777216 bits a type may have"},
    };
    for (const auto& c : refused) {
        const std::string text = std::string("macro m\n  description ") + c.description + "\nend\n";
        Vyk_NetlistTextError error;
        EXPECT_FALSE(Vyk_NetlistTextReader::ReadText(text, "m.vnl", &error)) << c.description;
        EXPECT_EQ(error.ToString(), c.error);
    }
}

// What is too large is refused before it is built: a multiplexer of 2^24
// inputs, which would take seconds and gigabytes to make, costs nothing.
TEST(NetlistTextLimits, AHugeDescriptionIsRefusedBeforeItIsBuilt) {
    const std::string text = "macro m\n  description Vyk_MacroMux(count=16777216, selectors=24, width=1)\nend\n";
    const std::clock_t start = std::clock();
    Vyk_NetlistTextError error;
    EXPECT_FALSE(Vyk_NetlistTextReader::ReadText(text, "m.vnl", &error));
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_EQ(error.ToString(),
              "m.vnl:2:3: the description would make 16777241 ports, 16777241 more than the block lists; list them, "
              "as a description adds at most 65536");
    EXPECT_LT(seconds, 1.0);
}

// An XOR of `inputs` inputs of `width` bits each, on ports of the block.
std::string XorOfInputs(int inputs, long width) {
    const std::string type = "array(" + std::to_string(width - 1) + " downto 0)";
    std::ostringstream text;
    text << "top block wide\n";
    for (int i = 0; i < inputs; ++i) text << "  port in a" << i << " : " << type << "\n";
    text << "  port out y : " << type << "\n  op x XorN (";
    for (int i = 0; i < inputs; ++i) text << (i ? ", a" : "a") << i;
    text << ") -> y\nend\n";
    return text.str();
}

size_t NodesOfKind(const Vyk_HierBlock& block, int kind) {
    size_t count = 0;
    for (auto it = block.GetNodeItr(); it.More();) {
        const auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(it.GetAndIncrement());
        count += op && op->GetOperatorKind() == kind;
    }
    return count;
}

// An XOR macro's data port is its inputs side by side: at most as wide as
// a type may be. Past that the flow leaves the XOR to logic, and what it
// writes reads back at every size around the limit.
TEST(NetlistTextLimits, AnXorAsWideAsATypeMayBeIsInferredAWiderOneIsNotAndBothReadBack) {
    const long limit = Vyk_HdlType::kMaxBits;
    const struct {
        int inputs;
        long width;
    } cases[] = {{3, (limit - 1) / 3}, {2, limit / 2}, {97, (limit + 1) / 97}, {2, limit / 2 + 1}};
    for (const auto& c : cases) {
        const long bits = c.inputs * c.width;
        const std::string what = std::to_string(c.inputs) + " inputs of " + std::to_string(c.width) + " bits";
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> graph =
            Vyk_NetlistTextReader::ReadText(XorOfInputs(c.inputs, c.width), "x.vnl", &error);
        ASSERT_TRUE(graph) << what << ": " << error.ToString();
        {
            Port::CapturingSink messages;
            Port::ScopedMsgSink sink(messages);
            Vyk_BasicFlow().Run(graph.get());
        }
        const Vyk_Macro* macro = FirstMacro(*graph);
        const auto* xorMacro =
            macro ? dynamic_cast<const Vyk_MacroXor*>(Vyk_MacroBridge::GetExpansion(macro)) : nullptr;
        EXPECT_EQ(xorMacro != nullptr, bits <= limit) << what;
        EXPECT_EQ(NodesOfKind(*graph->GetTopNode(), Vyk_HdlOperator::KIND_XORN), 0u) << what;
        ExpectReadsBack(*graph, what);
    }
}

// A priority encoder macro takes its words side by side too: three words
// of 2^23 bits stay a chain of multiplexers, whose macros take one word
// per port. (The width limit of small multiplexers is lifted so that the
// chain becomes macros: gates of 2^24 bits take minutes under the
// sanitizers.)
TEST(NetlistTextLimits, APriorityEncoderWiderThanATypeMayBeBecomesMultiplexersThatReadBack) {
    ScopedParam wideMuxes("width_bus_max_to_infere_small_muxes", int(Vyk_HdlType::kMaxBits));
    Vyk_RunValues::ForgetAll();
    const long width = Vyk_HdlType::kMaxBits / 2;
    const std::string type = "array(" + std::to_string(width - 1) + " downto 0)";
    const std::string text =
        "top block pe\n  port in a : " + type + "\n  port in b : " + type + "\n  port in c : " + type +
        "\n  port in s : array(2 downto 0)\n  port out y : " + type + " on y\n  signal y : " + type +
        " {priority_extract=\"yes\"}\n  op i0 Index[0] (s) -> s0\n  op i1 Index[1] (s) -> s1\n"
        "  op i2 Index[2] (s) -> s2\n  op e Encoder[priority=true] (a, b, c, s0, s1, s2) -> y\nend\n";
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "pe.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();
    {
        Port::CapturingSink messages;
        Port::ScopedMsgSink sink(messages);
        Vyk_BasicFlow().Run(graph.get());
    }
    Vyk_RunValues::ForgetAll();
    const Vyk_Macro* macro = FirstMacro(*graph);
    ASSERT_TRUE(macro);
    EXPECT_TRUE(dynamic_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(macro)));
    ExpectReadsBack(*graph, "pe.vnl");
}

// The reader holds the types it works out itself to the limit it holds
// the written ones to: a product or a concatenation wider than a type may
// be is refused where it is made, not in the text the flow writes of it.
TEST(NetlistTextLimits, AnOperatorWhoseOutputWouldBeWiderThanATypeMayBeIsRefused) {
    const long half = Vyk_HdlType::kMaxBits / 2;
    for (const char* kind : {"Mult2", "Aggregate"}) {
        for (long width : {half, half + 1}) {
            const std::string type = "array(" + std::to_string(width - 1) + " downto 0)";
            const std::string text = "top block m\n  port in a : " + type + "\n  port in b : " + type +
                                     "\n  port out y : array(3 downto 0)\n  op x " + kind +
                                     " (a, b) -> p\n  op s Slice[left=3, right=0] (p) -> y\nend\n";
            Vyk_NetlistTextError error;
            std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "m.vnl", &error);
            if (width == half) {
                ASSERT_TRUE(graph) << kind << ": " << error.ToString();
                ExpectReadsBack(*graph, kind);
            } else {
                EXPECT_FALSE(graph) << kind;
                EXPECT_EQ(error.ToString(),
                          std::string("m.vnl:5:3: the output of ") + kind +
                              " 'x' would have 16777218 bits, more than the 16777216 a type may have");
            }
        }
    }
}

// Nor does the writer write a type the reader would refuse.
TEST(NetlistTextLimits, TheWriterRefusesATypeWiderThanTheReaderReads) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("wide");
    Vyk_Edge_Ptr wide = top->CreateEdge("w", Vyk_HdlType::BitVector(Vyk_HdlType::kMaxBits + 1));
    wide->ConnectToPort(top->CreatePort("w", Vyk_Port::DIR_IN));
    std::string text, error;
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error));
    EXPECT_EQ(error, "signal 'wide/w' has 16777217 bits, more than the 16777216 a type may have");
}

}  // namespace
