// Groups the generic registers (Dffrs) of a block by their asynchronous
// reset and set signals and finds out, by simulating the logic that drives
// those controls, whether it comes down to a list of single inputs that
// each force the register on their own: to reset, to set or to load a
// constant. The first input of the list decides whatever the others do;
// once it is held inactive the next one decides, and so on. That list is
// the group's optimized class.
#ifndef VYK_MEMORY_VYKFINDASYNCCTRL_H
#define VYK_MEMORY_VYKFINDASYNCCTRL_H

#include "logicnet/vykabci.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/simutools/vykrtl2abc_simu.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Vyk_Graph;
class Vyk_HierBlock;

// A named control and the signal that drives it: ("rst", reset signal),
// ("set", set signal); in an optimized class the name is "rst", "set" or a
// load pattern of '0' and '1', each maybe preceded by "not_" (the input
// acts when it is 0).
using Vyk_AsyncCtrlPair = std::pair<std::string, Vyk_Edge_Ptr>;
using Vyk_AsyncCtrlList = std::vector<Vyk_AsyncCtrlPair>;

// Control lists ordered pair by pair on the names, then on the signals'
// names, the shorter list first when one is the start of the other.
struct Vyk_AsyncCtrlListLess {
    bool operator()(const Vyk_AsyncCtrlList& a, const Vyk_AsyncCtrlList& b) const;
};

struct Vyk_AsyncCtrlGroup {
    std::vector<Vyk_HdlOperator::Dffrs*> registers;  // in the order found
    std::unique_ptr<Vyk_AsyncCtrlList> optimized;    // none until found
};

using Vyk_AsyncCtrlGroupMap = std::map<Vyk_AsyncCtrlList, Vyk_AsyncCtrlGroup, Vyk_AsyncCtrlListLess>;

// The network simulation that drives the passes of one group: after each
// pass, the one input that decides every control bit joins the class and
// is held at its inactive value for the next pass.
class Rtl2Abc_Simu_async : public Rtl_Util::Rtl2Abc_Simu {
public:
    Rtl2Abc_Simu_async(AbcI::IVykWrap* engine, const Vyk_Edge_Ptr& reset, const Vyk_Edge_Ptr& set,
                       Vyk_AsyncCtrlGroup* group);
    ~Rtl2Abc_Simu_async() override;

    std::unique_ptr<Rtl_Util::FixedInputs> NextConstants(const Rtl_Util::SimulationResult& result) override;

    // Raised when the last input's inactive value still drives a control:
    // such a class would lose that behaviour and must not stand.
    bool IsUnsound() const { return m_unsound; }

    // The member name of an experiment ("rst", "set" or a load pattern,
    // after "not_" for an input value 0); "" when it names none.
    std::string MemberName(const Rtl_Util::Experiment& experiment) const;

private:
    bool AllBits(const Rtl_Util::OutputValues& values, const Vyk_Edge_Ptr& signal, int value) const;
    bool IsReset(const Rtl_Util::OutputValues& values) const;
    bool IsSet(const Rtl_Util::OutputValues& values) const;
    std::string LoadPattern(const Rtl_Util::OutputValues& values) const;
    void Record(const std::string& name, const Rtl_Util::Experiment& experiment);
    void LastInput(const Rtl_Util::Experiment& e1, const Rtl_Util::Experiment& e2);

    int m_found = 0;
    bool m_unsound = false;
    Rtl_Util::FixedInputs m_fixed;
    Vyk_Edge_Ptr m_reset;
    Vyk_Edge_Ptr m_set;
    Vyk_AsyncCtrlGroup* m_group;
};

class Vyk_FindAsyncCtrl {
public:
    Vyk_FindAsyncCtrl();
    virtual ~Vyk_FindAsyncCtrl();
    Vyk_FindAsyncCtrl(const Vyk_FindAsyncCtrl&) = delete;
    Vyk_FindAsyncCtrl& operator=(const Vyk_FindAsyncCtrl&) = delete;

    // Every Dffrs of the block with a reset or a set input joins the group
    // of its control list.
    void CollectBlockControls(Vyk_HierBlock* block, Vyk_AsyncCtrlGroupMap& groups);
    // The same over every block definition, then the top block.
    void CollectAllControls(Vyk_Graph* graph, Vyk_AsyncCtrlGroupMap& groups);
    // Gives each group whose control logic allows it an optimized class.
    void FindControlClasses(Vyk_AsyncCtrlGroupMap& groups);
    static void PrintGroup(const Vyk_AsyncCtrlList& controls, const Vyk_AsyncCtrlGroup& group);
    static void FreeGroups(Vyk_AsyncCtrlGroupMap& groups);

    // The control list of a register: ("rst", reset), then ("set", set),
    // each when connected.
    static Vyk_AsyncCtrlList ControlsOf(Vyk_HdlOperator::Dffrs* dffrs);

    // A group whose control logic reads more input bits than this is passed
    // over: every pass tries every free input at both values and reads
    // every control bit, so the work grows with the square of the inputs;
    // and a class has one member per input bit while a register has three
    // asynchronous control pins, so a wider class is never rebuilt.
    static constexpr size_t kMaxInputBits = 16;

    bool IsEngineLoaded() const { return m_wrap != nullptr; }

private:
    void FindClass(const Vyk_AsyncCtrlList& controls, Vyk_AsyncCtrlGroup& group);
    void DumpNetwork(const Vyk_AsyncCtrlList& controls, const Vyk_AsyncCtrlGroup& group);

    std::unique_ptr<AbcI::IVykWrap> m_wrap;
};

#endif
