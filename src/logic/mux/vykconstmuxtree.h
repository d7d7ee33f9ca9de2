// Reports, for every tree of MuxCompact and Encoder operators, each signal
// that enters the tree as data and the select paths that route it to the
// tree's output (selector signals with the value each must have). The
// report changes nothing in the graph.
#ifndef VYK_LOGIC_MUX_VYKCONSTMUXTREE_H
#define VYK_LOGIC_MUX_VYKCONSTMUXTREE_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class Vyk_ConsMuxTree : public Vyk_RTLVisitor {
public:
    // The walk enumerates select paths, whose number can grow
    // exponentially with the depth of a tree of shared multiplexers; it
    // stops after this many examined signals.
    static const long kMaxExamined = 100000;

    Vyk_ConsMuxTree();
    ~Vyk_ConsMuxTree() override;

    // Analyses a root and rewrites nothing: NOT_APPLIED for every node.
    Vyk_RuleResult VisitHdlOperator(Vyk_HdlOperator::Base* op) override;

private:
    typedef std::pair<Vyk_Edge_Ptr, int> PathStep;
    typedef std::vector<PathStep> Path;
    // A select path shared by the branches below it.
    struct PathNode {
        PathStep step;
        std::shared_ptr<const PathNode> parent;
    };
    typedef std::shared_ptr<const PathNode> PathLink;
    struct Leaf {
        Vyk_Edge_Ptr signal;
        std::vector<Path> paths;
    };
    struct Analysis {
        std::set<uint64_t> visited;
        std::set<const Vyk_Node*> onPath;
        std::map<uint64_t, Leaf> leaves;
        long examined = 0;
        bool cut = false;
    };

    static bool IsRoot(const Vyk_HdlOperator::Base* op);
    static void Walk(Vyk_HdlOperator::Base* root, Analysis& analysis);
    static std::vector<std::pair<Vyk_Edge_Ptr, Path>> Branches(const Vyk_HdlOperator::Base* op);
    static PathLink Extend(PathLink path, const Path& steps);
    static Path Materialize(const PathLink& path);
    static void PrintReport(const Analysis& analysis);
    static void PrintPath(const Path& path);
};

#endif
