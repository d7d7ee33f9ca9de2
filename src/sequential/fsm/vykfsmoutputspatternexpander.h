// Rules that take logic reading a state machine's outputs into the
// machine. Both rebuild the machine from a copy of its macro: the logic's
// output becomes a new output of the machine, active in each state under
// the conditions the machine's own outputs give there.
//
//   "FsmCmpOutputs": an Equal of an aggregate of one-bit outputs of one
//   machine (the state) with a constant. Built twice, for the state on the
//   left and on the right of the comparator.
//   "FsmLogicOutputs": an AndN or OrN of such outputs, some inverted. The
//   flow makes it but runs no step with it.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMOUTPUTSPATTERNEXPANDER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMOUTPUTSPATTERNEXPANDER_H

#include "netlist/vykedge.h"
#include "patterns/vykpatternrootexpander.h"

#include <string>
#include <vector>

class Vyk_FsmCondMap;
class Vyk_Inst;
class Vyk_MacroFsm;
class Vyk_PatternTree;
class Vyk_Port;
template <class M>
class Vyk_ModularMacro;
namespace Vyk_HdlOperator {
class Equal;
}

class Vyk_FsmOutputsPatternExpander : public Vyk_PatternRootExpander {
public:
    ~Vyk_FsmOutputsPatternExpander() override;

protected:
    explicit Vyk_FsmOutputsPatternExpander(const Port::StringBase<char>& name);

    // The instance all machine nodes matched (null when they differ) and
    // the type shared by the outputs they read (-1 when they differ, or
    // when one is no output of the machine).
    Vyk_Inst* MatchedInstance() const;
    int SharedOutputType(Vyk_Inst* inst) const;
    static bool FeedsInstance(const Vyk_Edge* signal, const Vyk_Inst* inst);
    // A copy of the machine in a new block macro; the new instance is made
    // by Replace once the copy's outputs are settled.
    Vyk_MacroFsm* CopyMachine(Vyk_Inst* inst);
    // A new output of the copy, active in each state where the outputs the
    // machine nodes read spell value (the first node its leftmost bit);
    // invert: where they do not.
    void ActivateNewOutput(Vyk_MacroFsm* copy, const std::string& name, const std::string& value, bool invert,
                           bool isMealy);
    // The new output's pin drives the output signal.
    void Replace(Vyk_Inst* inst, Vyk_MacroFsm* copy, const std::string& pin, const Vyk_Edge_Ptr& output);

    std::vector<Vyk_ModularMacro<Vyk_MacroFsm>*> m_fsmNodes;
    Vyk_Node* m_copyBlock = nullptr;
};

class Vyk_FsmCmpOutputsPatternExpander : public Vyk_FsmOutputsPatternExpander {
public:
    // The side of the comparison the machine's state is read on.
    enum StateSide { STATE_ON_RIGHT = 0, STATE_ON_LEFT = 1 };

    explicit Vyk_FsmCmpOutputsPatternExpander(StateSide side);
    ~Vyk_FsmCmpOutputsPatternExpander() override;

    bool GetStateOnLeft() const { return m_stateOnLeft; }
    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node) override;
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    bool MayReadMachineState(const Vyk_HdlOperator::Equal* equal) const;
    void BuildPattern(Vyk_Node* comparator);
    void DropOutputsOfAggregate(Vyk_Inst* inst, Vyk_MacroFsm* copy) const;

    bool m_stateOnLeft;
    // The root, owned by the base; this view reads its bindings.
    Vyk_PatternTree* m_root = nullptr;
    Vyk_PatternTree* m_aggregateNode = nullptr;
    Vyk_PatternTree* m_constNode = nullptr;
};

class Vyk_FsmLogicOutputsPatternExpander : public Vyk_FsmOutputsPatternExpander {
public:
    Vyk_FsmLogicOutputsPatternExpander();
    ~Vyk_FsmLogicOutputsPatternExpander() override;

    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node) override;
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    void BuildPattern(Vyk_Node* logic);

    // The root, owned by the base; this view reads its bindings.
    Vyk_PatternTree* m_root = nullptr;
    std::vector<Vyk_PatternTree*> m_inverters;
};

#endif
