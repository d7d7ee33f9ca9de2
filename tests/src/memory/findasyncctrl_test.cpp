// The asynchronous control classes: registers grouped by their reset and
// set signals, and the class the simulation of each group's control logic
// finds, on small control cones.
#include "memory/vykfindasyncctrl.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Vyk_Graph> Read(const std::string& text) { return Vyk_ReadTestNetlist(text, "controls.vnl"); }

// "rst=r set=s: [not_rst=r] (q1 q2)" per group, in map order.
std::vector<std::string> Describe(const Vyk_AsyncCtrlGroupMap& groups) {
    std::vector<std::string> lines;
    for (const auto& entry : groups) {
        std::string line;
        for (const Vyk_AsyncCtrlPair& control : entry.first)
            line += (line.empty() ? "" : " ") + control.first + "=" + control.second->GetName();
        line += ": ";
        if (entry.second.optimized) {
            std::string members;
            for (const Vyk_AsyncCtrlPair& member : *entry.second.optimized)
                members += (members.empty() ? "" : " ") + member.first + "=" + member.second->GetName();
            line += "[" + members + "]";
        } else {
            line += "none";
        }
        std::string registers;
        for (Vyk_HdlOperator::Dffrs* dffrs : entry.second.registers)
            registers += (registers.empty() ? "" : " ") + dffrs->GetName();
        lines.push_back(line + " (" + registers + ")");
    }
    return lines;
}

std::vector<std::string> Classes(const std::string& body) {
    const std::string text =
        "top block t\n"
        "  port in clk : bit\n  port in r : bit\n  port in clr : bit\n  port in pre : bit\n"
        "  port in a : bit\n  port in b : bit\n  port in l : bit\n"
        "  port in d : bit\n  port in d2 : array(1 downto 0)\n  port in d4 : array(3 downto 0)\n  port in u4 : array(0 "
        "to 3)\n"
        "  op zero Const[\"0\"] -> zero\n  op nl Not (l) -> nl\n" +
        body + "end\n";
    std::unique_ptr<Vyk_Graph> graph = Read(text);
    if (!graph) return {};
    Vyk_FindAsyncCtrl finder;
    Vyk_AsyncCtrlGroupMap groups;
    finder.CollectBlockControls(graph->GetTopNode(), groups);
    finder.FindControlClasses(groups);
    std::vector<std::string> lines = Describe(groups);
    Vyk_FindAsyncCtrl::FreeGroups(groups);
    EXPECT_TRUE(groups.empty());
    return lines;
}

TEST(FindAsyncCtrl, ClassesOfSmallControlCones) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"one input resets", "  op q Dffrs (D=d, Reset=r, Clock=clk) -> q\n", {"rst=r: [rst=r] (q)"}},
        {"an inverted input resets",
         "  op nr Not (r) -> nr\n  op q Dffrs (D=d, Reset=nr, Clock=clk) -> q\n",
         {"rst=nr: [not_rst=r] (q)"}},
        {"clear, then preset while clear is low",
         "  op nclr Not (clr) -> nclr\n  op s AndN (pre, nclr) -> s\n"
         "  op q Dffrs (D=d, Reset=clr, Set=s, Clock=clk) -> q\n",
         {"rst=clr set=s: [rst=clr set=pre] (q)"}},
        // Two inputs decide at once in the first pass: no order among them.
        {"either of two inputs resets",
         "  op o OrN (a, b) -> o\n  op q Dffrs (D=d, Reset=o, Clock=clk) -> q\n",
         {"rst=o: none (q)"}},
        // Two members for one input: the class is discarded.
        {"one input resets at 1 and sets at 0",
         "  op q Dffrs (D=d, Reset=l, Set=nl, Clock=clk) -> q\n",
         {"rst=l set=nl: none (q)"}},
        {"a constant per bit, ascending range",
         "  op z4 Const[\"0\"] -> z\n"
         "  op rs Aggregate[type=array(0 to 3)] (l, z, l, z) -> rs\n"
         "  op ss Aggregate[type=array(0 to 3)] (z, l, z, l) -> ss\n"
         "  op q Dffrs (D=u4, Reset=rs, Set=ss, Clock=clk) -> q\n",
         {"rst=rs set=ss: [0101=l] (q)"}},
        {"a constant per bit, descending range",
         "  op z4 Const[\"0\"] -> z\n"
         "  op rs Aggregate (z, l, z, l) -> rs\n  op ss Aggregate (l, z, l, z) -> ss\n"
         "  op q Dffrs (D=d4, Reset=rs, Set=ss, Clock=clk) -> q\n",
         {"rst=rs set=ss: [1010=l] (q)"}},
        {"the constant loaded while the input is low",
         "  op z4 Const[\"0\"] -> z\n"
         "  op rs Aggregate (z, nl, z, nl) -> rs\n  op ss Aggregate (nl, z, nl, z) -> ss\n"
         "  op q Dffrs (D=d4, Reset=rs, Set=ss, Clock=clk) -> q\n",
         {"rst=rs set=ss: [not_1010=l] (q)"}},
        // l = 0 loads 10, l = 1 loads 01: no value of l leaves the register
        // free, so no input can stand for the controls.
        {"both values of the input load a constant",
         "  op rs Aggregate (l, nl) -> rs\n  op ss Aggregate (nl, l) -> ss\n"
         "  op q Dffrs (D=d2, Reset=rs, Set=ss, Clock=clk) -> q\n",
         {"rst=rs set=ss: none (q)"}},
        // Reset and set of opposite directions: the bits of one register
        // position pair up, whatever their indexes.
        {"reset and set of opposite ranges pair by position",
         "  op rs Aggregate (zero, l) -> rs\n"
         "  op ss Aggregate[type=array(0 to 1)] (l, zero) -> ss\n"
         "  op q Dffrs (D=d2, Reset=rs, Set=ss, Clock=clk) -> q\n",
         {"rst=rs set=ss: [10=l] (q)"}},
        // By index, set(0) = 1 against reset(0) = 0 would read as a load of
        // 10; by position the first bit is both reset and set, the second
        // neither.
        {"reset and set of opposite ranges that load nothing",
         "  op rs Aggregate (l, zero) -> rs\n"
         "  op ss Aggregate[type=array(0 to 1)] (l, zero) -> ss\n"
         "  op q Dffrs (D=d2, Reset=rs, Set=ss, Clock=clk) -> q\n",
         {"rst=rs set=ss: none (q)"}},
        // The multiplexer's data input is read by position too: while l is 1
        // the reset is ra, whose first bit is l, so the first bit is both
        // reset and set and nothing is loaded.
        {"a reset through a multiplexer of another range",
         "  op kz Const[\"00\"] -> kz\n"
         "  op ra Aggregate[type=array(0 to 1)] (l, zero) -> ra\n"
         "  op rs MuxCompact[selectors=1] (kz, ra, l) -> rs\n"
         "  op ss Aggregate (l, zero) -> ss\n"
         "  op q Dffrs (D=d2, Reset=rs, Set=ss, Clock=clk) -> q\n",
         {"rst=rs set=ss: none (q)"}},
        {"reset and set on one signal",
         "  op q Dffrs (D=d, Reset=r, Set=r, Clock=clk) -> q\n",
         {"rst=r set=r: none (q)"}},
        {"two registers, one group; another group",
         "  op q1 Dffrs (D=d, Reset=r, Set=zero, Clock=clk) -> q1\n"
         "  op q2 Dffrs (D=d, Reset=r, Set=zero, Clock=clk) -> q2\n"
         "  op q3 Dffrs (D=d, Reset=clr, Set=zero, Clock=clk) -> q3\n"
         "  op q4 Dffrs (D=d, Clock=clk) -> q4\n",
         {"rst=clr set=zero: [rst=clr] (q3)", "rst=r set=zero: [rst=r] (q1 q2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Classes(c.body));
    }
}

// Over the whole graph: the definitions in order, then the top block; the
// registers of one signal in two blocks are two groups.
TEST(FindAsyncCtrl, CollectsEveryBlockDefinitionThenTheTopBlock) {
    std::unique_ptr<Vyk_Graph> graph = Read(R"(
block b1
  port in clk : bit
  port in r1 : bit
  port in d : bit
  port out q : bit on q
  op g Dffrs (D=d, Reset=r1, Clock=clk) -> q
end
block b2
  port in clk : bit
  port in r2 : bit
  port in d : bit
  port out q : bit on q
  op h Dffrs (D=d, Set=r2, Clock=clk) -> q
  op k Dffrs (D=d, Clock=clk) -> k
end
top block t
  port in clk : bit
  port in r1 : bit
  port in d : bit
  port out q : bit on q
  port out p : bit on p
  port out o : bit on o
  op f Dffrs (D=d, Reset=r1, Clock=clk) -> q
  inst u1 b1 (clk=clk, r1=r1, d=d, q=p)
  inst u2 b2 (clk=clk, r2=r1, d=d, q=o)
end
)");
    ASSERT_TRUE(graph);
    Vyk_FindAsyncCtrl finder;
    Vyk_AsyncCtrlGroupMap groups;
    finder.CollectAllControls(graph.get(), groups);
    EXPECT_FALSE(finder.IsEngineLoaded());
    std::vector<std::string> order;
    for (const auto& entry : groups)
        for (Vyk_HdlOperator::Dffrs* dffrs : entry.second.registers)
            order.push_back(dffrs->GetBlock()->GetName() + "." + dffrs->GetName());
    EXPECT_EQ((std::vector<std::string>{"b1.g", "t.f", "b2.h"}), order);
    finder.FindControlClasses(groups);
    EXPECT_TRUE(finder.IsEngineLoaded());
    EXPECT_EQ((std::vector<std::string>{"rst=r1: [rst=r1] (g)", "rst=r1: [rst=r1] (f)", "set=r2: [set=r2] (h)"}),
              Describe(groups));
}

// l0 loads one constant, else l1 another, and so on: one member per input,
// up to the widest logic a group is simulated for.
std::string LoadChain(int inputs) {
    std::string text = "top block t\n  port in clk : bit\n  port in d : array(1 downto 0)\n";
    text += "  port out q : array(1 downto 0) on q\n";
    for (int i = 0; i < inputs; ++i) text += "  port in l" + std::to_string(i) + " : bit\n";
    const std::string n = std::to_string(inputs);
    text += "  op zr Const[\"00\"] -> r" + n + "\n  op zs Const[\"00\"] -> s" + n + "\n";
    for (int i = inputs - 1; i >= 0; --i) {
        const std::string k = std::to_string(i), next = std::to_string(i + 1);
        const char* pattern = i % 2 ? "01" : "10";
        const char* inverse = i % 2 ? "10" : "01";
        text += "  op kr" + k + " Const[\"" + inverse + "\"] -> kr" + k + "\n";
        text += "  op ks" + k + " Const[\"" + pattern + "\"] -> ks" + k + "\n";
        text += "  op mr" + k + " MuxCompact[selectors=1] (r" + next + ", kr" + k + ", l" + k + ") -> r" + k + "\n";
        text += "  op ms" + k + " MuxCompact[selectors=1] (s" + next + ", ks" + k + ", l" + k + ") -> s" + k + "\n";
    }
    return text + "  op q Dffrs (D=d, Reset=r0, Set=s0, Clock=clk) -> q\nend\n";
}

TEST(FindAsyncCtrl, LogicOfMoreInputBitsThanTheLimitIsPassedOver) {
    for (int inputs :
         {static_cast<int>(Vyk_FindAsyncCtrl::kMaxInputBits), static_cast<int>(Vyk_FindAsyncCtrl::kMaxInputBits) + 1}) {
        SCOPED_TRACE(inputs);
        std::unique_ptr<Vyk_Graph> graph = Read(LoadChain(inputs));
        ASSERT_TRUE(graph);
        Vyk_FindAsyncCtrl finder;
        Vyk_AsyncCtrlGroupMap groups;
        finder.CollectBlockControls(graph->GetTopNode(), groups);
        finder.FindControlClasses(groups);
        ASSERT_EQ(1u, groups.size());
        const Vyk_AsyncCtrlGroup& group = groups.begin()->second;
        if (inputs > static_cast<int>(Vyk_FindAsyncCtrl::kMaxInputBits)) {
            EXPECT_FALSE(group.optimized);
            continue;
        }
        ASSERT_TRUE(group.optimized);
        ASSERT_EQ(static_cast<size_t>(inputs), group.optimized->size());
        EXPECT_EQ(Vyk_AsyncCtrlPair("10", Vyk_Edge_Ptr(graph->GetTopNode()->GetEdgeByName("l0"))),
                  group.optimized->front());
        EXPECT_EQ("01", (*group.optimized)[1].first);
    }
}

}  // namespace
