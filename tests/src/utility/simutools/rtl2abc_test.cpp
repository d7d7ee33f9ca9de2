/*
 * Exercises Rtl2Abc, which walks back from a signal through its operators and builds the same
 * logic, bit by bit, through the AbcI::IVykWrap interface. In most tests TraceWrap stands behind
 * that interface and keeps each node as the text of its expression, so the structure can be
 * compared directly. ConvertOutputEdge creates one named output for each bit and returns false for
 * a cone it cannot convert. Repeated calls on one converter add to the same network and reuse bits
 * already converted.
 */
#include "utility/simutools/vykrtl2abc.h"

#include "logicnet/vykwrapnetwork.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the conversion builds as text: every node is the expression
// that made it, every output its name and driver.
class TraceWrap : public AbcI::IVykWrap {
public:
    // A node handle is the index into this vector, and an output handle the index into outputs.
    // Entries are never removed, so handles stay valid.
    std::vector<std::string> nodes;
    std::vector<std::pair<std::string, std::string>> outputs;  // name, driver text
    // Counts the calls that create constants, to show whether a constant bit is built more than
    // once.
    int constants = 0;

    // Does nothing, so nodes and outputs keep growing for as long as the object lives.
    void NewNetwork() override {}
    void Release() override {}
    AbcI::Output FindOutput(const std::string& name) override {
        for (size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i].first == name) return static_cast<int>(i);
        return AbcI::kNone;
    }
    AbcI::Node CreateInput(const std::string& name) override { return Add(name); }
    AbcI::Output CreateOutput(const std::string& name) override {
        // The placeholder stays visible in a comparison if the output never gets a driver.
        outputs.push_back({name, "<none>"});
        return static_cast<int>(outputs.size() - 1);
    }
    void SetDriver(AbcI::Node node, AbcI::Output output) override { outputs[output].second = nodes[node]; }
    // The comma operator bumps the counter first and then returns the handle from Add.
    AbcI::Node ConstOne() override { return ++constants, Add("1"); }
    AbcI::Node ConstZero() override { return ++constants, Add("0"); }
    AbcI::Node Mux(AbcI::Node s, AbcI::Node a, AbcI::Node b) override {
        return Add("Mux(" + nodes[s] + "," + nodes[a] + "," + nodes[b] + ")");
    }
    AbcI::Node And(AbcI::Node a, AbcI::Node b) override { return Add("And(" + nodes[a] + "," + nodes[b] + ")"); }
    AbcI::Node Or(AbcI::Node a, AbcI::Node b) override { return Add("Or(" + nodes[a] + "," + nodes[b] + ")"); }
    AbcI::Node Xor(AbcI::Node a, AbcI::Node b) override { return Add("Xor(" + nodes[a] + "," + nodes[b] + ")"); }
    AbcI::Node Not(AbcI::Node a) override { return Add("Not(" + nodes[a] + ")"); }
    // The constant queries, save, restore and command calls give fixed answers, as the trace only
    // records construction.
    bool IsConstZero(AbcI::Output) override { return false; }
    bool IsConstOne(AbcI::Output) override { return false; }
    void Save() override {}
    void Restore() override {}
    void SubstituteInputs(const std::map<std::string, AbcI::Node>&) override {}
    bool Execute(const std::string&) override { return true; }

    // Returns a text that no driver has when the output is missing, so a failed lookup shows up in
    // the comparison.
    std::string Driver(const std::string& output) const {
        for (const auto& o : outputs)
            if (o.first == output) return o.second;
        return "<no output>";
    }

private:
    // Equal texts are not merged: a bit converted twice leaves two entries, which is what the
    // sharing test counts.
    AbcI::Node Add(const std::string& text) {
        nodes.push_back(text);
        return static_cast<int>(nodes.size() - 1);
    }
};

// Most operators here convert. The signals loop, nint, mem and bad are there to be refused, and
// the ports asc and off have index ranges that differ from the mr they feed.
const char* const kCones = R"(
top block t
  port in a : bit
  port in b : bit
  port in c : bit
  port in s0 : bit
  port in s1 : bit
  port in d0 : bit
  port in d1 : bit
  port in d2 : bit
  port in d3 : bit
  port in bus : array(1 downto 0)
  port in n : integer
  port in asc : array(0 to 1)
  port in off : array(-1 downto -2)
  signal loop : bit
  signal mr : array(1 downto 0)
  signal mem : array(0 to 1) of array(1 downto 0)
  op x XorN (a, b, c) -> x
  op one AndN (a) -> single
  op inv Not (a) -> na
  op m MuxCompact[selectors=2] (d0, d1, d2, d3, s0, s1) -> m
  op m1 MuxCompact[selectors=1] (d0, d1, s0) -> m1
  op kx Const["X"] -> kx
  op k Const["10"] -> k
  op kk MuxCompact[selectors=1] (k, k, s0) -> kk
  op cat Aggregate[type=array(2 downto 0)] (a, bus) -> cat
  op l AndN (a, loop) -> loop
  op cm Const["0110"] -> mem
  op w AndN (bus, bus) -> wide
  op nb Buffer (a) -> buffered
  op ia AndN (n, n) -> nint
  op bad MuxCompact[selectors=2] (d0, d1, d2, s0, s1) -> bad
  op mr MuxCompact[selectors=1] (asc, off, s0) -> mr
end
)";

// Owns the parsed graph; top points into it and stays null if the text could not be read.
struct Fixture {
    std::unique_ptr<Vyk_Graph> graph;
    Vyk_HierBlock* top = nullptr;
    Fixture() {
        Vyk_NetlistTextError error;
        graph = Vyk_NetlistTextReader::ReadText(kCones, "cones.vnl", &error);
        EXPECT_TRUE(graph) << error.ToString();
        if (graph) top = graph->GetTopNode();
    }
    Vyk_Edge_Ptr Signal(const char* name) const { return Vyk_Edge_Ptr(top->GetEdgeByName(name)); }
};

TEST(Rtl2Abc, ConvertsControlConesBitByBit) {
    Fixture f;
    ASSERT_TRUE(f.top);
    struct Case {
        const char* signal;
        std::vector<std::pair<std::string, std::string>> outputs;
    };
    // XorN folds from the left, and an AndN with one input adds no gate. In m the first selector,
    // s0, forms the outer Mux and s1 the two inner ones. An X constant becomes 0. The leftmost
    // character of "10" is k<1>, and the first Aggregate operand takes the highest bit, cat<2>.
    // The Buffer is not looked through: its output becomes an input of the network under its own
    // name.
    const std::vector<Case> cases = {
        {"x", {{"x", "Xor(Xor(a,b),c)"}}},
        {"single", {{"single", "a"}}},
        {"na", {{"na", "Not(a)"}}},
        {"m", {{"m", "Mux(s0,Mux(s1,d0,d1),Mux(s1,d2,d3))"}}},
        {"m1", {{"m1", "Mux(s0,d0,d1)"}}},
        {"kx", {{"kx", "0"}}},
        {"k", {{"k<1>", "1"}, {"k<0>", "0"}}},
        {"cat", {{"cat<2>", "a"}, {"cat<1>", "bus<1>"}, {"cat<0>", "bus<0>"}}},
        {"wide", {{"wide<1>", "And(bus<1>,bus<1>)"}, {"wide<0>", "And(bus<0>,bus<0>)"}}},
        {"buffered", {{"buffered", "buffered"}}},
        // Data inputs of other ranges than the output: bits pair by position.
        {"mr", {{"mr<1>", "Mux(s0,asc<0>,off<-1>)"}, {"mr<0>", "Mux(s0,asc<1>,off<-2>)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        // A new trace and converter for each case, so the full list of outputs can be compared.
        TraceWrap wrap;
        Rtl_Util::Rtl2Abc conv(&wrap);
        EXPECT_TRUE(conv.ConvertOutputEdge(f.Signal(c.signal)));
        EXPECT_EQ(wrap.outputs, c.outputs);
    }
}

// Both data inputs of kk are the same constant k, so each of its two bits is read twice but must
// be built once.
TEST(Rtl2Abc, SharedBitsAreConvertedOnce) {
    Fixture f;
    ASSERT_TRUE(f.top);
    TraceWrap wrap;
    Rtl_Util::Rtl2Abc conv(&wrap);
    ASSERT_TRUE(conv.ConvertOutputEdge(f.Signal("kk")));
    EXPECT_EQ(wrap.Driver("kk<1>"), "Mux(s0,1,1)");
    EXPECT_EQ(wrap.Driver("kk<0>"), "Mux(s0,0,0)");
    EXPECT_EQ(wrap.constants, 2);  // one node per constant bit, read twice each
    // The same converter is used again: x and na both read a, and the second conversion must find
    // the node made by the first.
    ASSERT_TRUE(conv.ConvertOutputEdge(f.Signal("x")));
    ASSERT_TRUE(conv.ConvertOutputEdge(f.Signal("na")));
    int inputsNamedA = 0;
    // Counts only nodes whose whole text is "a", so expressions such as Not(a) do not match.
    for (const auto& node : wrap.nodes) inputsNamedA += node == "a";
    EXPECT_EQ(inputsNamedA, 1);
}

// Each refusal fails the conversion and reports what it must.
TEST(Rtl2Abc, RefusesWhatItCannotConvert) {
    Fixture f;
    ASSERT_TRUE(f.top);
    struct Case {
        const char* signal;
        const char* message;  // expected status text, "" for none
    };
    // Two selectors choose among four data inputs, as in m, but bad has three. The elements of mem
    // are arrays themselves, and nint is an integer rather than a bit, boolean or array.
    const std::vector<Case> cases = {
        {"loop", ""},  // the cone leads back to the bit itself
        {"nint", "Edge nint is not of type [ARRAY,BOOLEAN,BIT].\n"},
        {"mem", "Constant is array of multiple dimension.\n"},
        {"bad", ""},  // three data inputs for two selectors
        {"a", ""},    // driven by a block port: not an operator output
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        Port::CapturingSink sink;
        Port::ScopedMsgSink scoped(sink);
        TraceWrap wrap;
        Rtl_Util::Rtl2Abc conv(&wrap);
        bool converted = conv.ConvertOutputEdge(f.Signal(c.signal));
        if (std::string(c.signal) == "a") {
            // A port-driven signal is its own input.
            EXPECT_TRUE(converted);
            EXPECT_EQ(wrap.Driver("a"), "a");
            continue;
        }
        EXPECT_FALSE(converted);
        // An empty expected text means that the refusal must print nothing at all.
        EXPECT_EQ(sink.Text(), c.message);
    }
}

// Checks the limit on operands of one Aggregate at its edge. The netlist is generated because it
// needs concatenations of 1024 and 1025 operands; width 1025, for example, gives the type
// array(1024 downto 0) and 1025 copies of a.
TEST(Rtl2Abc, WideConcatenationsFollowTheParameter) {
    std::string text = "top block t\n  port in a : bit\n";
    for (int width : {1024, 1025}) {
        text +=
            "  op c" + std::to_string(width) + " Aggregate[type=array(" + std::to_string(width - 1) + " downto 0)] (";
        for (int i = 0; i < width; ++i) text += i ? ", a" : "a";
        text += ") -> c" + std::to_string(width) + "\n";
    }
    text += "end\n";
    Vyk_NetlistTextError error;
    auto graph = Vyk_NetlistTextReader::ReadText(text, "wide.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();
    Vyk_HierBlock* top = graph->GetTopNode();
    struct Case {
        const char* signal;
        int parameter;  // -1: unset
        bool converted;
    };
    // With the parameter unset, 1024 operands still convert and 1025 do not. A value of 3 refuses
    // 1025 as well, while 0 lifts the limit.
    for (const Case& c :
         std::vector<Case>{{"c1024", -1, true}, {"c1025", -1, false}, {"c1025", 3, false}, {"c1025", 0, true}}) {
        SCOPED_TRACE(std::string(c.signal) + " " + std::to_string(c.parameter));
        if (c.parameter < 0) ParamDefUnset("max_concat_inputs_async_ctrls");
        else ParamDefSetInt("max_concat_inputs_async_ctrls", c.parameter);
        // Only the return value matters here, so the real network is used instead of the trace.
        LogicNet::WrapNetwork wrap;
        Rtl_Util::Rtl2Abc conv(&wrap);
        EXPECT_EQ(conv.ConvertOutputEdge(Vyk_Edge_Ptr(top->GetEdgeByName(c.signal))), c.converted);
    }
    // The parameter outlives the test, so it is cleared for those that follow.
    ParamDefUnset("max_concat_inputs_async_ctrls");
}

// Output bits are created from the left end of the declared range, so s runs from 7 down to 0 and
// v from 0 up to 2. Neither s nor v is declared in the text; each has the range of the port it is
// computed from.
TEST(Rtl2Abc, BitNamesAndOrder) {
    Vyk_NetlistTextError error;
    auto graph = Vyk_NetlistTextReader::ReadText(
        "top block t\n port in a : array(7 downto 0)\n port in u : array(0 to 2)\n"
        " op n Not (a) -> s\n op m Not (u) -> v\nend\n",
        "names.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();
    TraceWrap wrap;
    Rtl_Util::Rtl2Abc conv(&wrap);
    ASSERT_TRUE(conv.ConvertOutputEdge(Vyk_Edge_Ptr(graph->GetTopNode()->GetEdgeByName("s"))));
    ASSERT_TRUE(conv.ConvertOutputEdge(Vyk_Edge_Ptr(graph->GetTopNode()->GetEdgeByName("v"))));
    std::vector<std::string> names;
    for (const auto& o : wrap.outputs) names.push_back(o.first);
    EXPECT_EQ(names, (std::vector<std::string>{"s<7>", "s<6>", "s<5>", "s<4>", "s<3>", "s<2>", "s<1>", "s<0>", "v<0>",
                                               "v<1>", "v<2>"}));
    // Input and output share a range here, so pairing by position gives equal indices on both
    // sides.
    EXPECT_EQ(wrap.Driver("s<3>"), "Not(a<3>)");
    EXPECT_EQ(wrap.Driver("v<2>"), "Not(u<2>)");
}

}  // namespace
