/*
 * Exercises Vyk_Rewrite, which takes exclusive-or cones, each a root signal with its input
 * signals, and returns results in which common terms become shared gates. Most tests read kTrees
 * into a graph, pass cones to AddCone, call Run once and compare the results as text. Results are
 * read only after Run, and one without a signal needs AssociateEdge before later results can use
 * it. The rewrite_op_cmd parameter outlives a test, so the tests that set it unset it again. The
 * last test covers the engine version accepted at construction.
 */
#include "utility/rewrite/vykrewrite.h"

#include "equivalence/vykequivalence.h"
#include "logicnet/vykcomponents.h"
#include "logicnet/vykxorengine.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exclusive-or trees: o1 and o2 share a, b and c; o3 reads o1's leaves
// and more; o4 is a single leaf.
const char* const kTrees = R"(
top block t
  port in a : bit
  port in b : bit
  port in c : bit
  port in d : bit
  port in e : bit
  port in f : bit
  port out o1 : bit
  port out o2 : bit
  port out o3 : bit
  port out o4 : bit
  op x1 XorN (a, b, c, d) -> o1
  op x2 XorN (e, c, b, a) -> o2
  op x3 XorN (a, b, c, d, f, e) -> o3
  op x4 XorN (f) -> o4
end
)";

// A parse failure is reported with EXPECT because ASSERT cannot be used in a function that returns
// a value; callers must therefore check for null. Each call parses the text anew, so a graph
// changed by one user never reaches another.
std::unique_ptr<Vyk_Graph> ReadTrees() {
    Vyk_NetlistTextError error;
    auto graph = Vyk_NetlistTextReader::ReadText(kTrees, "trees.vnl", &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// The cone of every XorN whose output is a block output: (root, inputs).
std::vector<std::pair<Vyk_Edge_Ptr, std::vector<Vyk_Edge_Ptr>>> Cones(Vyk_HierBlock* block) {
    std::vector<std::pair<Vyk_Edge_Ptr, std::vector<Vyk_Edge_Ptr>>> cones;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        // The cast gives null for nodes of other kinds, which are skipped. GetAndIncrement
        // advances the iterator, so the loop header has no step of its own.
        auto* op = dynamic_cast<Vyk_HdlOperator::XorN*>(it.GetAndIncrement());
        if (op) cones.push_back({op->GetOutput(), op->GetInputEdges()});
    }
    return cones;
}

// Gives a result as "output = input input". A record without a signal is a gate made by the engine
// and is shown as # and its engine name.
std::string Text(const Vyk_Rewrite& rewrite, const Vyk_Rewrite::Result& result) {
    auto name = [&](const Vyk_Rewrite::EngineRecord* r) {
        return r->signal ? r->signal->GetName() : "#" + rewrite.GetObjectName(r->object);
    };
    std::string text = name(result.output) + " =";
    for (const auto* input : result.inputs) text += " " + name(input);
    return text;
}

// Rebuilds the trees from the results, as the exclusive-or collapse does:
// every result becomes one wide XorN; a shared gate takes its new signal.
void RebuildThroughEngine(Vyk_Graph& graph) {
    Vyk_HierBlock* block = graph.GetTopNode();
    Vyk_Rewrite rewrite;
    for (auto& cone : Cones(block)) rewrite.AddCone(cone.first, cone.second);
    rewrite.Run(nullptr);
    // The order of the results matters: a shared gate comes before its readers, so its signal is
    // already associated when a later result collects its inputs.
    for (auto it = rewrite.ResultsBegin(); it != rewrite.ResultsEnd(); ++it) {
        std::vector<Vyk_Edge_Ptr> inputs;
        for (const auto* input : it->inputs) inputs.push_back(input->signal);
        if (!it->output->signal) {
            // With a single input no gate is needed and the input signal itself is associated;
            // otherwise the output of a new XorN is.
            rewrite.AssociateEdge(
                it->output->object,
                inputs.size() == 1 ? inputs[0] : Vyk_HdlOperator::XorN::Create(inputs, Vyk_SourceInfo::Pointer()));
            continue;
        }
        // A root keeps its signal (other results may read it): it takes the
        // new gate's driver.
        Vyk_Edge_Ptr built = Vyk_HdlOperator::XorN::Create(inputs, Vyk_SourceInfo::Pointer());
        // A root with one input, such as o4 = f, still gets an XorN here, because the root must
        // stay a signal of its own with a driver.
        Vyk_Edge_Ptr root = it->output->signal;
        // The old XorN still drives the root, so it is detached first; otherwise the root would
        // have two drivers.
        root->DisconnectFromSources();
        ASSERT_TRUE(root.ConnectToEdge(built));
    }
}

TEST(Rewrite, SharedTermsBecomeOneGateAndTheDesignKeepsItsMeaning) {
    auto graph = ReadTrees();
    ASSERT_TRUE(graph);
    Vyk_Rewrite rewrite;
    for (auto& cone : Cones(graph->GetTopNode())) rewrite.AddCone(cone.first, cone.second);
    rewrite.Run(nullptr);
    std::vector<std::string> lines;
    for (const auto& result : rewrite.GetResults()) lines.push_back(Text(rewrite, result));
    // Shared gates come first, each before the results that read it; an
    // output driven by an input reads just that input.
    // Shared gates come first, each before the results that read it (o1's
    // own gate is read by o3 too); an output over one input reads just it.
    std::map<std::string, std::string> renamed;  // engine names by first use
    // Engine names are replaced by #1, #2 and so on in order of first appearance, so the expected
    // text does not depend on how the engine numbers its objects.
    for (auto& line : lines) {
        std::string out;
        for (size_t i = 0; i < line.size();) {
            size_t end = line.find(' ', i);
            std::string word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            // The size has to be read before renamed[word] inserts its entry, as C++17 orders an
            // assignment: the first name sees size 0 and becomes #1.
            if (word[0] == '#' && !renamed.count(word)) renamed[word] = "#" + std::to_string(renamed.size() + 1);
            out += (out.empty() ? "" : " ") + (word[0] == '#' ? renamed[word] : word);
            i = end == std::string::npos ? line.size() : end + 1;
        }
        line = out;
    }
    // Worked through: #1 is a^b^c and #2 adds d, which is o1. o2 adds e to #1, and o3 adds e and f
    // to #2, giving all six leaves. The order of lines and of inputs is compared too.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"#1 = c a b", "#2 = d #1", "o1 = #2", "o2 = e #1", "o3 = e f #2", "o4 = f"}));

    Vyk_EquivalenceResult check = Vyk_EquivalenceCheck::CheckRewrite(ReadTrees, RebuildThroughEngine);
    EXPECT_TRUE(check.equivalent) << check.ToString();
    // Guards against an empty comparison, which would count as equivalent without having checked
    // anything.
    EXPECT_GT(check.comparedBits, 0);
}

// The cones are made by hand and need not match the gates in the netlist: o1 is given only a and b
// here, although its XorN reads four signals.
TEST(Rewrite, ConesByNameAndSharedInputs) {
    auto graph = ReadTrees();
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    auto s = [&](const char* name) { return Vyk_Edge_Ptr(top->GetEdgeByName(name)); };
    ParamDefSetStr("rewrite_op_cmd", "\"collapse\"");
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_Rewrite rewrite;
    rewrite.AddCone(s("o1"), {s("a"), s("b")});
    rewrite.AddCone(s("o1"), {s("c"), s("d")});   // same root: ignored
    rewrite.AddCone(s("o2"), {s("o1"), s("a")});  // an earlier root as an input
    rewrite.AddCone(s("a"), {s("e"), s("f")});    // an earlier input as a root: ignored
    rewrite.Run("dbg");
    // Unset right after Run, so that later tests do not inherit the script.
    ParamDefUnset("rewrite_op_cmd");
    EXPECT_EQ(sink.Text(), "Running cmd \"collapse\"...\n");
    // o1 stays a plain input of o2. Had it been expanded to a b, the two a terms would cancel and
    // leave o2 = b.
    std::vector<std::string> lines;
    for (const auto& result : rewrite.GetResults()) lines.push_back(Text(rewrite, result));
    // The quotes were trimmed: collapse ran (o2 = o1 ^ a), fx did not.
    EXPECT_EQ(lines, (std::vector<std::string>{"o1 = a b", "o2 = a o1"}));
    const auto& results = rewrite.GetResults();
    // This compares record pointers, not names: both cones must refer to the same record for a.
    EXPECT_EQ(results[0].inputs[0], results[1].inputs[0]);  // one engine input for a
}

TEST(Rewrite, RefusedScriptLeavesTheConesAsGiven) {
    auto graph = ReadTrees();
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    auto s = [&](const char* name) { return Vyk_Edge_Ptr(top->GetEdgeByName(name)); };
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    // The second command is the unknown one. The cones added below share a and b, so an extracted
    // common gate would show up as an extra result.
    ParamDefSetStr("rewrite_op_cmd", "collapse; source /tmp/x; write_blif /tmp/y");
    Vyk_Rewrite rewrite;
    rewrite.AddCone(s("o1"), {s("a"), s("b"), s("c")});
    rewrite.AddCone(s("o2"), {s("a"), s("b"), s("d")});
    rewrite.Run(nullptr);
    ParamDefUnset("rewrite_op_cmd");
    EXPECT_NE(sink.Text().find("command [source /tmp/x] is not known"), std::string::npos) << sink.Text();
    std::vector<std::string> lines;
    for (const auto& result : rewrite.GetResults()) lines.push_back(Text(rewrite, result));
    EXPECT_EQ(lines, (std::vector<std::string>{"o1 = a b c", "o2 = a b d"}));
}

TEST(Rewrite, AssociateEdgeReportsMisuse) {
    auto graph = ReadTrees();
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    auto s = [&](const char* name) { return Vyk_Edge_Ptr(top->GetEdgeByName(name)); };
    Vyk_Rewrite rewrite;
    for (auto& cone : Cones(top)) rewrite.AddCone(cone.first, cone.second);
    rewrite.Run(nullptr);
    // Shared gates come first, so the front result has no signal yet. The assertion after it
    // checks this, since the test needs an unassociated record.
    const Vyk_Rewrite::Result& shared = rewrite.GetResults().front();
    ASSERT_FALSE(shared.output->signal);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    rewrite.AssociateEdge(shared.output->object, s("e"));
    EXPECT_TRUE(sink.Text().empty());
    // A second association is refused with a message, and the first signal, e, is kept.
    rewrite.AssociateEdge(shared.output->object, s("f"));
    EXPECT_EQ(shared.output->signal, s("e"));
    ASSERT_EQ(sink.records().size(), 1u);
    EXPECT_NE(sink.Text().find("ptr is already associated with e.\n"), std::string::npos) << sink.Text();
    // rfind with position 0 tests that the text begins with this prefix.
    EXPECT_EQ(sink.Text().rfind("Error(vykrewrite:53): abc ", 0), 0u);
    sink.Clear();
    // The address of a live local variable cannot equal that of an engine object, so it serves as
    // an unknown pointer.
    int unknown = 0;
    rewrite.AssociateEdge(reinterpret_cast<AbcI::Object*>(&unknown), s("f"));
    EXPECT_NE(sink.Text().find("Ptr does not exist.\n"), std::string::npos);
}

// An engine that differs only in the version text it reports. Vyk_Rewrite takes ownership of it
// through the unique_ptr.
class OtherVersion : public LogicNet::XorEngine {
public:
    explicit OtherVersion(std::string text) : m_text(std::move(text)) {}
    void GetVersion(std::string& text) override { text = m_text; }

private:
    std::string m_text;
};

TEST(Rewrite, VersionMustBeginWithTheEngineText) {
    // The second text contains the expected version but does not start with it, so a mere search
    // for the version would wrongly accept it.
    for (const std::string& version : {std::string("other engine"), std::string("v2 ") + LogicNet::kEngineVersion}) {
        Port::CapturingSink sink;
        Port::ScopedMsgSink scoped(sink);
        try {
            // The constructor must throw; the next line is reached only if it did not.
            Vyk_Rewrite rewrite(std::make_unique<OtherVersion>(version));
            ADD_FAILURE() << "accepted " << version;
        } catch (const Vyk_SessionEnd& end) {
            EXPECT_EQ(end.Code(), 2);
        }
        ASSERT_EQ(sink.records().size(), 1u);
        EXPECT_EQ(sink.records()[0].level, Port::MsgLevel::Fatal);
        EXPECT_EQ(sink.records()[0].text, "Component loaded ABC version [" + version + "] instead of the expected [" +
                                              LogicNet::kEngineVersion + "]");
    }
    // Text after the expected version is allowed. A throw here would fail the test.
    Vyk_Rewrite accepted(std::make_unique<OtherVersion>(std::string(LogicNet::kEngineVersion) + " build 7"));
}

}  // namespace
