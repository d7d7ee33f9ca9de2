// The step runner: the base of the three step sets that the flow runs on
// every block.
//
// A step set is an ordered list of steps built once by its constructor. A
// visitor step lets the block accept each of its visitors in turn, then
// cleans the block once; a pattern step hands all its pattern expanders to
// the macro library's pattern engine in one pass over the block's candidate
// nodes. Under the parameter Dbg_Vyk_BasicStep (above 1) every step is
// traced and the block dumped around it; under Prof_Vyk_BasicStep every step
// prints a CPU line.
#ifndef VYK_FLOW_VYKBASICSTEPS_H
#define VYK_FLOW_VYKBASICSTEPS_H

#include "macro/vykmacroopt.h"
#include "macro/vyknodeprovider.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class Vyk_HierBlock;
class Vyk_Node;
class Vyk_PatternExpander;
class Vyk_RTLVisitor;

// One object of a step: a visitor or a pattern expander. The object
// belongs to the step set, not the item.
class Vyk_BasicStepItem {
public:
    static Vyk_BasicStepItem Visitor(Vyk_RTLVisitor* visitor) { return Vyk_BasicStepItem(visitor); }
    static Vyk_BasicStepItem Pattern(Vyk_PatternExpander* expander) { return Vyk_BasicStepItem(expander); }

    bool IsPattern() const { return std::holds_alternative<Vyk_PatternExpander*>(m_object); }
    // The object, or null when the item holds the other kind.
    Vyk_RTLVisitor* AsVisitor() const;
    Vyk_PatternExpander* AsExpander() const;
    // The visitor's or the expander's name.
    std::string GetObjectName() const;

private:
    template <class Object>
    explicit Vyk_BasicStepItem(Object* object) : m_object(object) {}

    std::variant<Vyk_RTLVisitor*, Vyk_PatternExpander*> m_object;
};

// One step: its items in run order and the loop count handed to the node
// provider of a pattern step. The kind of the first item is the step's.
struct Vyk_BasicStep {
    std::vector<Vyk_BasicStepItem> items;
    int32_t loopCount = 1;

    bool IsPatternStep() const { return !items.empty() && items.front().IsPattern(); }
};

// The candidates of a pattern step: macro instances and the operators that
// some expander can start a match from (never constants, selections,
// buffers, AND/OR gates, inverters or the unnamed kinds 18, 20, 21, 22).
class Vyk_HdlOpProvider : public Vyk_NodeProvider {
public:
    explicit Vyk_HdlOpProvider(unsigned loopCount) : Vyk_NodeProvider(loopCount) {}
    ~Vyk_HdlOpProvider() override;

    void GetNodes(Vyk_HierBlock* block, std::vector<Vyk_Node*>& nodes) override;
    static bool IsCandidate(const Vyk_Node* node);
};

// The client control of a pattern step unless merge_basicstep is 1: matches
// stay inside the block and port names compare exactly.
class Vyk_ClientControl_NoMerge_BasicInf : public Vyk_MacroOpt::Vyk_ClientControl {
public:
    ~Vyk_ClientControl_NoMerge_BasicInf() override;
    bool GoInsideHier() const override { return false; }
    bool GoOutsideHier() const override { return false; }
    bool DoExactPortNameCompare() const override { return true; }
};

class Vyk_BasicSteps {
public:
    Vyk_BasicSteps();
    Vyk_BasicSteps(const Vyk_BasicSteps&) = delete;
    Vyk_BasicSteps& operator=(const Vyk_BasicSteps&) = delete;
    virtual ~Vyk_BasicSteps();

    // Runs every step on the block, in order. True when every visitor of
    // every visitor step walked the block; a visitor that could not is
    // reported as an error and does not stop the run. False for a null
    // block, with nothing run.
    bool Run(Vyk_HierBlock* block);

    // The steps of the last Run that rewrote the block (those that changed
    // nothing cost no cleaning: Vyk_CleaningVisitor skips a clean block).
    size_t GetNbChangingSteps() const { return m_changingSteps; }

    const std::vector<Vyk_BasicStep>& GetSteps() const { return m_steps; }
    // "step N (object, object)": the step at that position and its items.
    std::string DescribeStep(size_t position) const;

    // Called after every step Run makes on a block, with the step's
    // position, once the step's block is clean; for checks between steps.
    // None by default.
    using StepObserver = std::function<void(Vyk_HierBlock* block, size_t position)>;
    void SetStepObserver(StepObserver observer) { m_stepObserver = std::move(observer); }

    // The values shared by every step set: the debug level
    // (Dbg_Vyk_BasicStep, negative read as 0) and the profiling flag
    // (Prof_Vyk_BasicStep, non-zero enables), read by the first step set
    // built after they were forgotten (a flow forgets them before it builds
    // its own), and the run counter, which a flow starts over at each run.
    static int GetDebugLevel() { return s_debugLevel.Value(); }
    static int GetProfiling() { return s_profiling.Value(); }
    static int GetRunCounter() { return s_runCounter; }

protected:
    // Appends a step (a step without items is kept and skipped when run).
    void AppendStep(const std::vector<Vyk_BasicStepItem>& items, int32_t loopCount = 1);
    // Appends the step when its gate is open; its objects are made either way.
    void AppendStepWhen(bool open, const std::vector<Vyk_BasicStepItem>& items, int32_t loopCount = 1);

    // Makes an object that the step set keeps to its end, so that a step
    // declaration both makes its objects and places them.
    template <class Object, class... Args>
    Object* Make(Args&&... args) {
        std::shared_ptr<Object> object = std::make_shared<Object>(std::forward<Args>(args)...);
        m_objects.push_back(object);
        return object.get();
    }
    // Deletes the objects Make made, the last made first; for a derived
    // step set whose own members the objects' callbacks use.
    void ReleaseObjects();

private:
    bool RunStep(Vyk_HierBlock* block, const Vyk_BasicStep& step, const std::string& label);
    bool RunVisitorStep(Vyk_HierBlock* block, const Vyk_BasicStep& step, const std::string& label);
    void RunPatternStepTraced(Vyk_HierBlock* block, const Vyk_BasicStep& step, const std::string& label);
    void RunPatternStep(Vyk_HierBlock* block, const Vyk_BasicStep& step);
    static std::string ProfileLabel(const Vyk_BasicStep& step);

    std::vector<Vyk_BasicStep> m_steps;
    std::vector<std::shared_ptr<void>> m_objects;
    StepObserver m_stepObserver;
    size_t m_changingSteps = 0;

    static Vyk_RunParam s_debugLevel;
    static Vyk_RunParam s_profiling;
    static Vyk_RunValue<int> s_runCounter;
};

#endif
