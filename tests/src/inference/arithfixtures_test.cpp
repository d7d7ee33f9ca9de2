// The arithmetic fixtures through the whole flow: the exact "Found" lines
// it prints, the macros it leaves, the text written and read back, and the
// equivalence of the result with the netlist read.
#ifdef EXAMPLES_DIR

#include "flow/vykbasicflow.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"
#include "support/vykstepchecks.h"
#include "util/vykcstrmgr.h"

#include "../patterns/patternfixture.h"

#include <functional>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

std::string InferenceFixture(const std::string& name) {
    return std::string(TESTS_DIR) + "/src/inference/fixtures/" + name;
}

struct FlowOutcome {
    std::unique_ptr<Vyk_Graph> reread;  // the flow's result, written and read again
    std::vector<std::string> found;     // the "Found" lines, in order
    std::vector<std::string> texts;     // every message
};

// Runs the flow on the netlist, checks its result in memory and read back
// (support/vykrewritecheck.h), and answers the result read back.
FlowOutcome RunFlowAndReread(const std::string& path) {
    FlowOutcome outcome;
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    if (!graph) return outcome;
    {
        Port::CapturingSink messages;
        Port::ScopedMsgSink sink(messages);
        std::string report;
        EXPECT_TRUE(Vyk_RunFlowCheckingSteps(*graph, report));
        EXPECT_EQ("", report);
        for (const Port::MsgRecord& record : messages.records()) {
            const std::string text = Port::StdoutSink::Render(record);
            outcome.texts.push_back(text);
            if (text.rfind("Found ", 0) == 0) outcome.found.push_back(text);
        }
    }
    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    options.requireNoNotes = true;
    Vyk_ExpectRewriteHolds(
        path, [&path]() { return ReadFixture(path); }, *graph, options);
    std::string text, error;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &error)) << error;
    outcome.reread = ReadNetlist(text, path);
    return outcome;
}

Vyk_Inst* Instance(const Vyk_Graph& graph, const std::string& name) {
    auto* inst = dynamic_cast<Vyk_Inst*>(graph.GetTopNode()->GetNodeByName(name));
    EXPECT_TRUE(inst) << "no instance " << name;
    return inst;
}

template <class M>
const M* MacroOf(const Vyk_Inst* inst) {
    return inst ? dynamic_cast<const M*>(Vyk_MacroBridge::GetExpansion(inst)) : nullptr;
}

std::string TypeName(const Vyk_Inst* inst) { return inst ? inst->GetDefinition()->GetName() : std::string(); }

std::string On(const Vyk_Inst* inst, const char* port) {
    const Vyk_Edge* edge = SignalOnPort(inst, port);
    return edge ? edge->GetName() : std::string();
}

std::string PropertyText(const Vyk_Node* node, const char* name) {
    const Vyk_Property* prop = node ? node->GetProperty(name, 0) : nullptr;
    return prop ? prop->GetPropertyString() : std::string("<none>");
}

// One adder/subtractor: type name, widths (A, B, result), representations
// (A, B, result), direction and the signals on DataA and DataB.
struct AddSubShape {
    const char* inst;
    const char* type;
    int wa, wb, wo;
    int repA, repB, rep;
    int direction;
    const char* dataA;
    const char* dataB;
    const char* useMacblk;
};

void ExpectAddSub(const Vyk_Graph& graph, const AddSubShape& shape) {
    SCOPED_TRACE(shape.inst);
    const Vyk_Inst* inst = Instance(graph, shape.inst);
    const auto* macro = MacroOf<Vyk_MacroRegAddSub>(inst);
    ASSERT_TRUE(macro);
    EXPECT_EQ(shape.type, TypeName(inst).substr(0, std::string(shape.type).size()));
    EXPECT_EQ(shape.wa, macro->GetWidthA());
    EXPECT_EQ(shape.wb, macro->GetWidthB());
    EXPECT_EQ(shape.wo, macro->GetWidthSum());
    EXPECT_EQ(shape.repA, macro->GetRepresentationA());
    EXPECT_EQ(shape.repB, macro->GetRepresentationB());
    EXPECT_EQ(shape.rep, macro->GetRepresentation());
    EXPECT_EQ(shape.direction, macro->GetDirection());
    if (shape.dataA) {
        EXPECT_EQ(shape.dataA, On(inst, "DataA"));
    }
    if (shape.dataB) {
        EXPECT_EQ(shape.dataB, On(inst, "DataB"));
    }
    EXPECT_EQ(shape.useMacblk, PropertyText(inst, "use_macblk"));
}

struct FixtureCase {
    const char* file;
    std::vector<std::string> found;
    std::function<void(const Vyk_Graph&)> check;
};

const FixtureCase kCases[] = {
    {"adders.vnl",
     {"Found 9-bit adder for signal <sum> created at line 12.\n",
      "Found 8-bit subtractor for signal <diff> created at line 13.\n",
      "Found 12-bit subtractor for signal <neg> created at line 14.\n",
      "Found 8-bit adder for signal <wide> created at line 15.\n",
      "Found 8-bit adder for signal <plain> created at line 0.\n"},
     [](const Vyk_Graph& g) {
         const AddSubShape shapes[] = {
             {"Madd_sum", "Madd", 8, 6, 9, 4, 4, 4, 5, "a", "b", "yes"},
             {"Msub_diff", "Msub", 8, 6, 8, 4, 4, 4, 6, "a", "b", "<none>"},
             {"Msub_neg", "Msub", 12, 12, 12, 3, 3, 3, 6, nullptr, "c", "no"},
             // No property of their own: the block's "no".
             {"Madd_wide", "Madd", 4, 8, 8, 3, 3, 3, 5, "d", "a", "no"},
             // No sign anywhere: the result counts as signed, but the 6-bit
             // operand is extended with zeros as the operator reads it.
             {"Madd_plain", "Madd", 6, 8, 8, 4, 3, 3, 5, "e", "f", "no"},
         };
         for (const AddSubShape& shape : shapes) ExpectAddSub(g, shape);
         // The unary minus subtracts from a new zero as wide as its input.
         auto* zero = Vyk_SoleDriver<Op::Const>(SignalOnPort(Instance(g, "Msub_neg"), "DataA"));
         ASSERT_TRUE(zero);
         EXPECT_EQ("000000000000", zero->GetConst().GetVectorValue());
         EXPECT_EQ(12, Instance(g, "Madd_sum")->GetSourceInfo().GetLine());
     }},
    {"multipliers.vnl",
     {"Found 4x12-bit multiplier for signal <prod> created at line 20.\n",
      "Found 8x8-bit multiplier for signal <sprod> created at line 21.\n",
      "Found 6x4-bit multiplier for signal <kprod> created at line 22.\n",
      "Found 4x6-bit multiplier for signal <lprod> created at line 0.\n",
      "Found 6x4-bit multiplier for signal <mixed> created at line 24.\n"},
     [](const Vyk_Graph& g) {
         struct Shape {
             const char* inst;
             int wa, wb, wo, style, rep, signA, signB;
             const char* dataA;
             const char* dataB;
         } shapes[] = {
             // kcm with use_macblk "no" is lut; the wider operand on DataA.
             {"Mmult_prod", 12, 4, 16, 44, 4, 0, 0, "b", "a"},
             // pipe_lut stays pipe_lut under use_macblk "no"; signed.
             {"Mmult_sprod", 8, 8, 16, 47, 3, 0, 0, "c", "d"},
             // use_macblk "yes" is block whatever the style; the constant
             // 0101 has a known-zero top bit.
             {"Mmult_kprod", 6, 4, 10, 45, 4, 0, 24, "e", "five"},
             // Exchanged operands take their marks along.
             {"Mmult_lprod", 6, 4, 10, 41, 4, 0, 24, "e", "five"},
             {"Mmult_mixed", 10, 6, 10, 41, 4, 0, 0, nullptr, "e"},
         };
         for (const Shape& shape : shapes) {
             SCOPED_TRACE(shape.inst);
             const Vyk_Inst* inst = Instance(g, shape.inst);
             const auto* macro = MacroOf<Vyk_MacroMult>(inst);
             ASSERT_TRUE(macro);
             EXPECT_EQ("MMult", TypeName(inst).substr(0, 5));
             EXPECT_EQ(shape.wa, macro->GetWidthA());
             EXPECT_EQ(shape.wb, macro->GetWidthB());
             EXPECT_EQ(shape.wo, macro->GetWidth());
             EXPECT_EQ(shape.style, static_cast<int>(macro->GetStyle())) << "the code netlists carry";
             EXPECT_EQ(shape.rep, macro->GetRepresentation());
             EXPECT_EQ(shape.signA, macro->GetSignA());
             EXPECT_EQ(shape.signB, macro->GetSignB());
             if (shape.dataA) {
                 EXPECT_EQ(shape.dataA, On(inst, "DataA"));
             }
             EXPECT_EQ(shape.dataB, On(inst, "DataB"));
         }
         // The signed operand reaches the macro extended to 10 bits.
         EXPECT_TRUE(Vyk_SoleDriver<Op::Aggregate>(SignalOnPort(Instance(g, "Mmult_mixed"), "DataA")));
     }},
    {"arithrewrites.vnl",
     {"Found 8-bit adder for signal <z5> created at line 0.\n",
      "Found 8-bit subtractor for signal <mb> created at line 0.\n",
      "Found 8-bit subtractor for signal <ma> created at line 0.\n",
      "Found 9-bit adder for signal <z8> created at line 0.\n",
      "Found 8-bit subtractor for signal <z9> created at line 0.\n",
      "Found 8-bit subtractor for signal <z3> created at line 0.\n",
      "Found 8-bit subtractor for signal <z6> created at line 0.\n",
      "Found 8-bit subtractor for signal <z7> created at line 0.\n"},
     [](const Vyk_Graph& g) {
         // Zero operands: the kept operand joins the output, which keeps
         // its name (a - 0 makes the input a and z2 one signal "z2").
         EXPECT_FALSE(g.GetTopNode()->GetNodeByName("p1"));
         EXPECT_FALSE(g.GetTopNode()->GetNodeByName("s2"));
         EXPECT_FALSE(g.GetTopNode()->GetEdgeByName("a"));
         // c + 0 into 9 bits: c extended by a '0' on the left, not joined
         // as it is (the join of a 4-bit signal onto 9 bits fails).
         auto* extended = Vyk_SoleDriver<Op::Aggregate>(g.GetTopNode()->GetEdgeByName("z4"));
         ASSERT_TRUE(extended);
         EXPECT_EQ(9, Vyk_HdlType::WidthOf(extended->GetOutput()));
         // 0 - b is the negation of b, a - (-b) and (-a) + b subtractions.
         ExpectAddSub(g, {"Msub_z3", "Msub", 8, 8, 8, 4, 4, 4, 6, nullptr, "b", "<none>"});
         ExpectAddSub(g, {"Msub_z6", "Msub", 8, 8, 8, 4, 4, 4, 6, "z2", "b", "<none>"});
         ExpectAddSub(g, {"Msub_z7", "Msub", 8, 8, 8, 4, 4, 4, 6, "b", "z2", "<none>"});
         // The 8-bit negation read into a 9-bit sum stays a negation.
         ExpectAddSub(g, {"Madd_z8", "Madd", 8, 8, 9, 4, 4, 4, 5, "z2", "mb", "<none>"});
         ExpectAddSub(g, {"Msub_z9", "Msub", 8, 8, 8, 4, 4, 4, 6, "ma", "b", "<none>"});
         // The kept operand is still there, under its name: read through a
         // buffer, or (once the simplification bypasses that buffer) the
         // signal that survives the join.
         Vyk_Edge* kept = g.GetTopNode()->GetEdgeByName("kept");
         ASSERT_TRUE(kept);
         auto* buffer = Vyk_SoleDriver<Op::Buffer>(g.GetTopNode()->GetEdgeByName("z10"));
         if (buffer) EXPECT_EQ("kept", buffer->GetInput()->GetName());
         else EXPECT_TRUE(Vyk_SoleDriver<Op::Not>(kept));
     }},
    {"addsubmerge.vnl",
     {"Found 8-bit subtractor for signal <diff1> created at line 0.\n",
      "Found 8-bit adder for signal <sum1> created at line 0.\n",
      "Found 8-bit adder for signal <sum2> created at line 0.\n",
      "Found 8-bit subtractor for signal <diff2> created at line 0.\n",
      "Found 8-bit adder for signal <m3> created at line 0.\n",
      "Found 8-bit subtractor for signal <diff4> created at line 0.\n",
      "Found 8-bit adder for signal <sum4> created at line 0.\n",
      "Found 8-bit subtractor for signal <diff5> created at line 0.\n",
      "Found 8-bit adder for signal <sum5> created at line 0.\n"},
     [](const Vyk_Graph& g) {
         struct Shape {
             const char* inst;
             const char* dataA;
             const char* dataB;
             const char* control;
             Vyk_Polarity polarity;
         } shapes[] = {
             // Subtractor on in0: selector 1 adds.
             {"Maddsub_m1", "a", "b", "sel", Vyk_MacroBas::POL_HIGH},
             // Adder on in0, crossed operands: the subtractor's order kept.
             {"Maddsub_m2", "c", "d", "sel2", Vyk_MacroBas::POL_LOW},
             {"Maddsub_m4", "g", "h", "sel4", Vyk_MacroBas::POL_HIGH},
         };
         for (const Shape& shape : shapes) {
             SCOPED_TRACE(shape.inst);
             const Vyk_Inst* inst = Instance(g, shape.inst);
             const auto* macro = MacroOf<Vyk_MacroRegAddSub>(inst);
             ASSERT_TRUE(macro);
             EXPECT_EQ("BASIC_MACRO_ADDSUB", TypeName(inst).substr(0, 18));
             EXPECT_EQ(Vyk_MacroRegAddSub::DIR_ADDSUB, macro->GetDirection());
             EXPECT_EQ(shape.polarity, macro->GetPolAddSub());
             EXPECT_EQ(shape.dataA, On(inst, "DataA"));
             EXPECT_EQ(shape.dataB, On(inst, "DataB"));
             EXPECT_EQ(shape.control, On(inst, "AddSub"));
         }
         // The difference read outside the multiplexer is still driven by
         // its subtractor.
         ExpectAddSub(g, {"Msub_diff4", "Msub", 8, 8, 8, 4, 4, 4, 6, "g", "h", "<none>"});
         // e + f and f + e are one adder: the multiplexer between it and
         // itself is gone and the adder drives m3.
         EXPECT_FALSE(MacroOf<Vyk_MacroMux>(Vyk_SoleDriver<Vyk_Inst>(g.GetTopNode()->GetEdgeByName("m3"))));
         EXPECT_TRUE(MacroOf<Vyk_MacroRegAddSub>(Vyk_SoleDriver<Vyk_Inst>(g.GetTopNode()->GetEdgeByName("m3"))));
         // Other operands: inference leaves the multiplexer between the
         // two (a multiplexer macro); resource sharing then makes them one
         // add/sub on the common operand and a multiplexed other one.
         auto* shared = Vyk_SoleDriver<Vyk_Inst>(g.GetTopNode()->GetEdgeByName("m5"));
         ASSERT_TRUE(MacroOf<Vyk_MacroRegAddSub>(shared));
         EXPECT_EQ("Mmux_m5_rs", shared->GetName());
         EXPECT_EQ("i", On(shared, "DataA"));
         EXPECT_EQ("sel", On(shared, "AddSub"));
         EXPECT_TRUE(MacroOf<Vyk_MacroMux>(Vyk_SoleDriver<Vyk_Inst>(SignalOnPort(shared, "DataB"))));
     }},
    {"constequal.vnl",
     {"Found 8-bit comparator equal for signal <q5> created at line 0\n",
      "Found 5-bit comparator equal for signal <q7> created at line 0\n"},
     [](const Vyk_Graph& g) {
         const Vyk_HierBlock* top = g.GetTopNode();
         auto* and1 = Vyk_SoleDriver<Op::AndN>(top->GetEdgeByName("q1"));
         ASSERT_TRUE(and1);
         EXPECT_EQ(4, and1->GetNbInputs());
         auto* and2 = Vyk_SoleDriver<Op::AndN>(top->GetEdgeByName("q2"));
         ASSERT_TRUE(and2);
         EXPECT_EQ(2, and2->GetNbInputs());
         auto* one = Vyk_SoleDriver<Op::Const>(top->GetEdgeByName("q3"));
         ASSERT_TRUE(one);
         EXPECT_EQ('1', one->GetConst().GetBitValue());
         // x = '1' is x itself: the output and x are one signal now.
         EXPECT_FALSE(top->GetEdgeByName("q4") && top->GetEdgeByName("x") &&
                      top->GetEdgeByName("q4") != top->GetEdgeByName("x"));
         Vyk_Edge* kx = top->GetEdgeByName("kx");
         ASSERT_TRUE(kx);
         auto* buffer = Vyk_SoleDriver<Op::Buffer>(top->GetEdgeByName("q6"));
         if (buffer) EXPECT_EQ("kx", buffer->GetInput()->GetName());
         else EXPECT_TRUE(Vyk_SoleDriver<Op::Not>(kx));
         // The 4-bit constant against 8 bits stays a comparison (inferred
         // as a comparator macro).
         const auto* compare = MacroOf<Vyk_MacroCompare>(Vyk_SoleDriver<Vyk_Inst>(top->GetEdgeByName("q5")));
         ASSERT_TRUE(compare);
         EXPECT_EQ(Vyk_MacroCompare::CMP_EQUAL, compare->GetCompareType());
         EXPECT_TRUE(MacroOf<Vyk_MacroCompare>(Vyk_SoleDriver<Vyk_Inst>(top->GetEdgeByName("q7"))));
     }},
};

void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.file; }

class ArithFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(ArithFixture, FlowInfersWritesAndKeepsTheFunction) {
    const FixtureCase& c = GetParam();
    FlowOutcome outcome = RunFlowAndReread(InferenceFixture(c.file));
    ASSERT_TRUE(outcome.reread);
    EXPECT_EQ(c.found, outcome.found);
    c.check(*outcome.reread);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ArithFixture, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// The bundled adder example prints its line and the statistics count it.
TEST(ArithExamples, AdderExamplePrintsItsAdder) {
    FlowOutcome outcome = RunFlowAndReread(std::string(EXAMPLES_DIR) + "/adder.vnl");
    const std::vector<std::string> found = {"Found 8-bit adder for signal <s> created at line 9.\n"};
    EXPECT_EQ(found, outcome.found);
    std::string all;
    for (const std::string& text : outcome.texts) all += text;
    EXPECT_NE(all.find("Macro Statistics\n# Adders/Subtractors                                 : 1\n"
                       " 8-bit adder                                         : 1\n"),
              std::string::npos)
        << all;
}

// force_adders_sign overrides the result's sign in both directions.
TEST(ArithExamples, ForcedAdderSignWinsOverTheType) {
    struct Case {
        int value;
        int expected;
    } cases[] = {{1, 3}, {2, 4}, {0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedDebugSwitch forced("force_adders_sign", c.value);
        FlowOutcome outcome = RunFlowAndReread(std::string(EXAMPLES_DIR) + "/adder.vnl");
        ASSERT_TRUE(outcome.reread);
        const auto* macro = MacroOf<Vyk_MacroRegAddSub>(Instance(*outcome.reread, "Madd_s"));
        ASSERT_TRUE(macro);
        EXPECT_EQ(c.expected, macro->GetRepresentation());
        EXPECT_EQ(c.expected, macro->GetRepresentationA());
    }
}

}  // namespace

#endif
