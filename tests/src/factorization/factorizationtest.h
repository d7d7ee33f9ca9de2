// Shared helpers of the factorization tests: netlists read from text, nodes
// found by name, operators counted by kind, and the factorization run on
// every block with the merged-register report connected.
#ifndef VYK_TESTS_FACTORIZATION_FACTORIZATIONTEST_H
#define VYK_TESTS_FACTORIZATION_FACTORIZATIONTEST_H

#include "factorization/vykbasicfactorization.h"
#include "macro/vykeqdffrsprint.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "support/vykreadtestnetlist.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace facttest {

inline std::unique_ptr<Vyk_Graph> ReadNetlist(const std::string& text) { return Vyk_ReadTestNetlist(text, "test.vnl"); }

inline Vyk_Node* NodeNamed(const Vyk_Graph& graph, const std::string& name) {
    return graph.GetTopNode()->GetNodeByName(name);
}

// Every hierarchical block of the graph: the top block, then the
// definitions.
inline std::vector<Vyk_HierBlock*> Blocks(const Vyk_Graph& graph) {
    std::vector<Vyk_HierBlock*> blocks{graph.GetTopNode()};
    for (Vyk_SnapshotItr<Vyk_Node*> it = graph.GetDefinitionItr(); it.More();) {
        Vyk_Node* definition = it.GetAndIncrement();
        if (definition->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK)
            blocks.push_back(static_cast<Vyk_HierBlock*>(definition));
    }
    return blocks;
}

// Operators by kind name, instances as "inst", over every block.
inline std::map<std::string, int> CountNodes(const Vyk_Graph& graph) {
    std::map<std::string, int> counts;
    for (Vyk_HierBlock* block : Blocks(graph)) {
        for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
            const Vyk_Node* node = it.GetAndIncrement();
            if (node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR) {
                ++counts[static_cast<const Vyk_HdlOperator::Base*>(node)->GetOperatorName()];
            } else if (node->GetNodeType() == Vyk_Node::TYPE_INST) {
                ++counts["inst"];
            }
        }
    }
    return counts;
}

// Runs one factorization visitor over every block, reporting merged
// registers as the simplification step set does.
inline bool Factorize(Vyk_Graph& graph) {
    Vyk_EqDFFRSPrintMessage printer;
    Vyk_BasicFactorization factorization;
    factorization.sigMergedRegisters.connect(
        boost::bind(&Vyk_EqDFFRSPrintMessage::PrintMessage, &printer, boost::placeholders::_1));
    bool ok = true;
    for (Vyk_HierBlock* block : Blocks(graph)) ok = block->Accept(&factorization) && ok;
    return ok;
}

// Forgets the iteration limit read by an earlier test, before and after.
class IterationLimitGuard {
public:
    IterationLimitGuard() { Vyk_RunValues::ForgetAll(); }
    ~IterationLimitGuard() { Vyk_RunValues::ForgetAll(); }
};

}  // namespace facttest

#endif
