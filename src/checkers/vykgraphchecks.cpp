/*
 * Runs one pass of graph rules over a graph or a block and returns the rules that were broken.
 * Both Run overloads share one template: it builds fresh checkers, registers those of the pass
 * with an analysis checker, sends that through the target and turns each failing checker into a
 * message with its texts. No checker outlives a call.
 */
#include "checkers/vykgraphchecks.h"

#include "checkers/vykanalysisgraphchecker.h"
#include "checkers/vykblockoutportschecker.h"
#include "checkers/vykcenameschecker.h"
#include "checkers/vykcomparatorsignchecker.h"
#include "checkers/vykencoderchecker.h"
#include "checkers/vykforbiddennodeschecker.h"
#include "checkers/vykmemorynodeschecker.h"
#include "checkers/vykmultipleindexchecker.h"
#include "checkers/vyknodeinputschecker.h"
#include "checkers/vyksliceboundschecker.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"

namespace {

// Every checker of both passes; the first pass takes all but the memory
// nodes, in this order.
struct Checkers {
    Vyk_NodeInputsChecker nodeInputs;
    Vyk_ForbiddenNodesChecker forbiddenNodes;
    Vyk_SliceBoundsChecker sliceBounds;
    Vyk_CeNamesChecker ceNames;
    Vyk_BlockOutPortsChecker blockOutPorts;
    Vyk_ComparatorSignChecker comparatorSign;
    Vyk_MultipleIndexChecker multipleIndex;
    Vyk_EncoderChecker encoder;
    Vyk_MemoryNodesChecker memoryNodes;

    // Any pass other than 0 gets the memory rule alone, so a pass number beyond the last repeats
    // that rule instead of failing.
    void Register(int pass, Vyk_AnalysisGraphChecker& analysis) {
        if (pass != 0) {
            analysis.AddChecker(&memoryNodes);
            return;
        }
        for (Vyk_GraphChecker* checker :
             std::vector<Vyk_GraphChecker*>{&nodeInputs, &forbiddenNodes, &sliceBounds, &ceNames, &blockOutPorts,
                                            &comparatorSign, &multipleIndex, &encoder})
            analysis.AddChecker(checker);
    }
};

template <class Target>
std::vector<Vyk_GraphCheckFailure> RunPass(int pass, Target* target) {
    // Declared before the analysis, which holds pointers to these members, so that they are
    // destroyed after it.
    Checkers checkers;
    Vyk_AnalysisGraphChecker analysis;
    checkers.Register(pass, analysis);
    target->Accept(&analysis);
    std::vector<Vyk_GraphCheckFailure> failures;
    // The result carries strings rather than checker pointers, because the checkers die on return.
    for (Vyk_GraphChecker* checker : analysis.GetFailingCheckers())
        failures.push_back(Vyk_GraphCheckFailure{checker->GetMessage(), analysis.GetFailureTexts(checker)});
    return failures;
}

}  // namespace

std::vector<Vyk_GraphCheckFailure> Vyk_GraphChecks::Run(int pass, Vyk_Graph* graph) const {
    return RunPass(pass, graph);
}

std::vector<Vyk_GraphCheckFailure> Vyk_GraphChecks::Run(int pass, Vyk_HierBlock* block) const {
    return RunPass(pass, block);
}
