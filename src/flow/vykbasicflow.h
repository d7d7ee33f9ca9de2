// Vyk_BasicFlow: the exported entry of the inference stage.
//
// The synthesis tool's driver builds one flow (which builds the three step
// sets once), optionally gives it a printer for texts of its own, and runs
// it on an elaborated netlist graph:
//
//   Vyk_BasicFlow flow;
//   flow.SetPrinter(printer);        // optional
//   bool ok = flow.Run(graph);       // false: no graph or no top block
//
// Run prints the "HDL Synthesis" banner, pushes constant inputs of
// sub-block instances into the instantiated blocks, optionally merges small
// blocks into their parents (rtl_merge), then runs the simplification, basic
// inference and basic optimisation step sets on the top block and on every
// block definition, printing each block's collected messages when the block
// is done. A remaining modulo operator ends the synthesis session
// (Vyk_SessionEnd) after the block's messages; so does a failed graph check
// (VYK_VERIFIC_CHECK = 1).
//
// A flow and its copies share the three step sets (and their objects); the
// last of them to go destroys them.
#ifndef VYK_FLOW_VYKBASICFLOW_H
#define VYK_FLOW_VYKBASICFLOW_H

#include "macro/vykkeyedprinter.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#define VYK_EXPORT __attribute__((visibility("default")))

class Vyk_BasicInfSteps;
struct Vyk_GraphCheckFailure;
class Vyk_BasicOptSteps;
class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_SimplifSteps;

class VYK_EXPORT Vyk_BasicFlow {
public:
    Vyk_BasicFlow();
    Vyk_BasicFlow(const Vyk_BasicFlow& other);
    Vyk_BasicFlow& operator=(const Vyk_BasicFlow& other);
    virtual ~Vyk_BasicFlow();

    // Runs the inference on the graph, in place. False when the graph is
    // null or has no top block (after the banner), or when a visitor could
    // not walk a block (each reported as an error); true otherwise.
    bool Run(Vyk_Graph* graph);

    // The graph of the last Run; only meaningful once Run was given one.
    Vyk_Graph& GetGraph();
    const Vyk_Graph& GetGraph() const;

    boost::shared_ptr<Vyk::Utility::KeyedPrinter> GetPrinter() const { return m_printer; }
    void SetPrinter(boost::shared_ptr<Vyk::Utility::KeyedPrinter> printer);

    // Called after every step of the three step sets on a block, and after
    // the block's closing cleaning, with the step's name ("simplification
    // step 3 (Vyk_RTLCleanVisitor)"): for checks between steps. The step
    // sets are shared, so the flow's copies call it too. None by default.
    using StepObserver = std::function<void(Vyk_HierBlock* block, const std::string& step)>;
    void SetStepObserver(const StepObserver& observer);

    // The step sets, shared with the flow's copies.
    const Vyk_SimplifSteps& GetSimplifSteps() const { return *m_simplifSteps; }
    const Vyk_BasicInfSteps& GetBasicInfSteps() const { return *m_basicInfSteps; }
    const Vyk_BasicOptSteps& GetBasicOptSteps() const { return *m_basicOptSteps; }

protected:
    // Runs the three step sets on one block: whether every visitor could
    // walk it. The seam through which a test makes one block's walk fail;
    // Run goes on with the blocks after it either way.
    virtual bool RunStepSets(Vyk_HierBlock* block);

private:
    // Runs the step sets on one block, cleans it and prints its messages;
    // what RunStepSets gave.
    bool RunBlock(Vyk_HierBlock* block);
    // The two-pass consistency check (VYK_VERIFIC_CHECK = 1).
    void CheckGraph();
    void DisplayFailures(const std::vector<Vyk_GraphCheckFailure>& failing);
    void PrintBanner() const;
    // Marks the small block definitions and merges them into their parents.
    void MergeSmallBlocks();
    static bool IsSmallBlock(const Vyk_HierBlock* block);
    void CollectBlocks();

    Vyk_Graph* m_graph = nullptr;
    std::shared_ptr<Vyk_SimplifSteps> m_simplifSteps;
    std::shared_ptr<Vyk_BasicInfSteps> m_basicInfSteps;
    std::shared_ptr<Vyk_BasicOptSteps> m_basicOptSteps;
    boost::shared_ptr<Vyk::Utility::KeyedPrinter> m_printer;
    // The blocks of the current Run, in run order (not owned).
    std::vector<Vyk_HierBlock*> m_blocks;
    StepObserver m_stepObserver;
};

#endif
