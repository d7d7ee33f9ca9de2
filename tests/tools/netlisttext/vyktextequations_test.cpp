/*
 * Checks that equations in netlist text are read, written back and evaluated as the logic function
 * their text spells out. A text goes through the reader into a graph, the eqn node is looked up by
 * name in the top block, and its function is computed either by a netlist evaluator on named ports
 * or directly from a string of values. The round trips compare whole texts, so the sample texts
 * must match the writer's layout character for character. Malformed functions are checked through
 * the reader's error message.
 */
#include "equivalence/vykevalequations.h"
#include "equivalence/vykevaluator.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The third product inverts $2, so with a=1 and b=0 the output follows !c: 100 gives 1 and 101
// gives 0.
const char* const kMajority = R"vnl(version 1

top block t
  port in a : bit
  port in b : bit
  port in c : bit
  port out y : bit
  eqn y "+(*($0, $1), *($1, $2), *($0, !($2)))" ("in<0>"=a, "in<1>"=b, "in<2>"=c) -> y
end
)vnl";

// A successful read returns a fixed phrase that contains none of the expected messages, so a
// function accepted by mistake fails the search in the caller.
std::string ErrorOf(const std::string& text) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "t.vnl", &error);
    return graph ? "(read without error)" : error.ToString();
}

TEST(EquationText, ReadsWritesBackAndComputesItsFunction) {
    auto graph = Vyk_ReadTestNetlist(kMajority, "t.vnl");
    ASSERT_TRUE(graph);
    auto* eqn = dynamic_cast<Vyk_Eqn*>(graph->GetTopNode()->GetNodeByName("y"));
    ASSERT_TRUE(eqn);
    ASSERT_EQ(eqn->GetNbVariables(), 3);
    EXPECT_EQ(eqn->GetVariablePort(2)->GetName(), "in<2>");
    std::string text, error;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &error)) << error;
    EXPECT_EQ(text, kMajority);

    Vyk_NetlistEvaluator eval(*graph);
    const struct {
        const char* abc;
        const char* y;
    } cases[] = {{"110", "1"}, {"011", "1"}, {"100", "1"}, {"101", "0"},
                 {"001", "0"}, {"0X0", "0"}, {"1X1", "X"}, {"11X", "1"}};
    // X stays unknown only where it decides the result: 11X gives 1 because a*b is already 1,
    // while 1X1 gives X because both products with b are X and a*!c is 0. Inputs persist in the
    // evaluator, so each round sets the three of them and settles before reading y.
    for (const auto& c : cases) {
        eval.SetInput("a", std::string(1, c.abc[0]));
        eval.SetInput("b", std::string(1, c.abc[1]));
        eval.SetInput("c", std::string(1, c.abc[2]));
        eval.Settle();
        EXPECT_EQ(eval.GetPortValue("y"), c.y) << c.abc;
    }
}

// Variables stay bound to their ports: renaming a port keeps the function
// reading the same signal.
TEST(EquationText, PortRenameKeepsTheFunction) {
    auto graph = Vyk_ReadTestNetlist(kMajority, "t.vnl");
    ASSERT_TRUE(graph);
    auto* eqn = static_cast<Vyk_Eqn*>(graph->GetTopNode()->GetNodeByName("y"));
    ASSERT_TRUE(eqn->GetPortByName("in<0>")->ChangeName("renamed"));
    EXPECT_EQ(eqn->GetVariablePort(0)->GetName(), "renamed");
    // The string holds one value per variable in index order, here $0 to $2, so the port's new
    // name plays no part in the lookup.
    EXPECT_EQ(VykEval::EvaluateEquation(*eqn, "101"), '0');
    EXPECT_EQ(VykEval::EvaluateEquation(*eqn, "100"), '1');
}

// A selection's operands are read, written and evaluated in the order
// written: M(sel, then, else).
TEST(EquationText, ASelectionKeepsItsOperandOrder) {
    const std::string text =
        "version 1\n\n"
        "top block t\n"
        "  port in s : bit\n"
        "  port in a : bit\n"
        "  port in b : bit\n"
        "  port out y : bit\n"
        "  eqn y \"M($0, $1, !($2))\" (s=s, a=a, b=b) -> y\n"
        "end\n";
    auto graph = Vyk_ReadTestNetlist(text, "t.vnl");
    ASSERT_TRUE(graph);
    std::string written, error;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &written, &error)) << error;
    EXPECT_EQ(written, text);
    const auto* eqn = dynamic_cast<const Vyk_Eqn*>(graph->GetTopNode()->GetNodeByName("y"));
    ASSERT_TRUE(eqn);
    const struct {
        const char* sab;
        char y;
    } cases[] = {{"110", '1'}, {"101", '0'}, {"011", '0'}, {"000", '1'}, {"X10", '1'}, {"X11", 'X'}};
    // 011 and 000 are the rows that would change if the last two operands were swapped. With an
    // unknown selector, X10 still gives 1 because a and !b are both 1, while X11 gives X because
    // they differ.
    for (const auto& c : cases) EXPECT_EQ(VykEval::EvaluateEquation(*eqn, c.sab), c.y) << c.sab;
}

TEST(EquationText, RefusesMalformedFunctions) {
    const struct {
        const char* function;
        const char* message;
    } cases[] = {
        {"*($0, $3)", "$3 names no connection"},
        {"!($0, $1)", "wrong number of operands"},
        {"*($0", "missing ')'"},
        {"$0 $1", "text after the end of the function"},
        {"q($0)", "unexpected 'q'"},
        {"", "no function"},
    };
    for (const auto& c : cases) {
        // Two connections make $0 and $1 the valid variables, which is why $3 is refused.
        const std::string text = std::string("top block t\n  port in a : bit\n  port in b : bit\n  eqn e \"") +
                                 c.function + "\" (a, b) -> y\nend\n";
        EXPECT_NE(ErrorOf(text).find(c.message), std::string::npos) << c.function << ": " << ErrorOf(text);
    }
}

}  // namespace
