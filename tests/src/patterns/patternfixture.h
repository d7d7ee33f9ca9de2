// Shared helpers of the pattern tests: netlists read from the text format,
// nodes and signals looked up by name, and the text of a block after a
// rewrite.
#ifndef VYK_TESTS_PATTERNS_PATTERNFIXTURE_H
#define VYK_TESTS_PATTERNS_PATTERNFIXTURE_H

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace patterntest {

inline std::unique_ptr<Vyk_Graph> ReadNetlist(const std::string& text, const std::string& name = "fixture.vnl") {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, name, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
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

}  // namespace patterntest

#endif
