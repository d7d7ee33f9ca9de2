// Shared helpers of the pattern tests: netlists read from the text format,
// nodes and signals looked up by name, and the text of a block after a
// rewrite.
#ifndef VYK_TESTS_PATTERNS_PATTERNFIXTURE_H
#define VYK_TESTS_PATTERNS_PATTERNFIXTURE_H

#include "macro/vykmacroopt.h"
#include "macro/vyknodeprovider.h"
#include "macro/vykpatternexpander.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"

#include "equivalence/vykequivalence.h"
#include "support/vykexpectrewrite.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace patterntest {

inline std::unique_ptr<Vyk_Graph> ReadNetlist(const std::string& text, const std::string& name = "fixture.vnl") {
    return Vyk_ReadTestNetlist(text, name);
}

inline Vyk_Node* NodeNamed(const Vyk_Graph& graph, const std::string& name) {
    Vyk_Node* node = graph.GetTopNode()->GetNodeByName(name);
    EXPECT_TRUE(node) << "no node " << name;
    return node;
}

inline Vyk_Edge* EdgeNamed(const Vyk_Graph& graph, const std::string& name) {
    Vyk_Edge* edge = graph.GetTopNode()->GetEdgeByName(name);
    EXPECT_TRUE(edge) << "no signal " << name;
    return edge;
}

#ifdef EXAMPLES_DIR
// The netlist fixtures of the pattern tests.
inline std::string FixturePath(const std::string& name) {
    return std::string(TESTS_DIR) + "/src/patterns/fixtures/" + name;
}
#endif

inline std::unique_ptr<Vyk_Graph> ReadFixture(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// Runs the expanders as one pattern step over the top block; true when
// one of them rewrote the graph.
inline bool RunPatterns(Vyk_Graph& graph, const std::vector<Vyk_PatternExpander*>& expanders, unsigned loops = 1) {
    Vyk_ListOfPattern list(false);
    for (Vyk_PatternExpander* expander : expanders) list.push_back(expander);
    Vyk_MacroOpt::OptManager manager;
    Vyk_NodeProvider provider(loops);
    manager.AddOpt(new Vyk_MacroOpt::PatternExtractBuilder(list, nullptr));
    return manager.Run(graph.GetTopNode(), provider);
}

// The rewrite must keep what the fixture computes, every node evaluated: in
// memory, read back, and through the rest of the flow unless the rewrite
// was the flow itself.
inline void ExpectSameFunction(const std::string& path, const Vyk_GraphRewrite& rewrite, bool restOfFlow = true) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    rewrite(*graph);
    Vyk_RewriteCheck::Options options;
    options.runFlow = restOfFlow;
    options.requireNoNotes = true;
    Vyk_ExpectRewriteHolds(
        path, [path]() { return ReadFixture(path); }, *graph, options);
}

// The rewritten graph computes what the netlist text computes, every node
// evaluated, in memory, read back and through the rest of the flow; with
// someBitsKnown, some output bit is known and compared (an output that is
// 'X' throughout compares nothing).
inline void ExpectSameAsText(const std::string& text, const Vyk_Graph& rewritten, bool someBitsKnown = false) {
    Vyk_RewriteCheck::Options options;
    options.requireNoNotes = true;
    options.requireComparedBits = someBitsKnown;
    options.requireEveryOutputCompared = someBitsKnown;
    Vyk_ExpectRewriteHolds(
        "test netlist", [&text]() { return ReadNetlist(text); }, rewritten, options);
}

// The instances of the block whose macro block has the type name.
inline std::vector<Vyk_Inst*> InstancesOf(const Vyk_Graph& graph, const std::string& typeName) {
    std::vector<Vyk_Inst*> found;
    for (Vyk_HierBlock::NodeItr it = graph.GetTopNode()->GetNodeItr(); it.More();) {
        auto* inst = dynamic_cast<Vyk_Inst*>(it.GetAndIncrement());
        auto* macro = inst ? dynamic_cast<Vyk_Macro*>(inst->GetDefinition()) : nullptr;
        if (macro && macro->GetTypeName() == typeName) found.push_back(inst);
    }
    return found;
}

inline Vyk_Edge* SignalOnPort(const Vyk_Node* node, const std::string& port) {
    Vyk_Port* p = node ? node->GetPortByName(port) : nullptr;
    return p ? p->GetEdge() : nullptr;
}

}  // namespace patterntest

#endif
