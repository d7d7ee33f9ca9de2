#include "memory/vykfindasyncctrl.h"

#include "logicnet/vykcomponents.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunvalue.h"

#include <cstdio>

namespace {

using Rtl_Util::BitRef;
using Rtl_Util::Experiment;
using Rtl_Util::OutputValues;

Port::Message FinderMessage(int line) {
    return Port::Message("Vyk", "memory/vykfindasyncctrl", line, "$Revision: 1.1 $");
}

// The numbering of the debug network dumps runs over the blocks of a run.
Vyk_RunValue<int> s_dumpCounter(Vyk_RunMoment::FLOW_RUN, 0);

std::string NameOf(const Vyk_Edge_Ptr& signal) { return signal ? signal->GetName() : std::string(); }

// The bits of a control signal as the simulation reads them: a bus from
// its left bound to its right bound, anything else as one whole bit.
std::vector<BitRef> BitsOf(const Vyk_Edge_Ptr& signal) {
    std::vector<BitRef> bits;
    if (!signal) return bits;
    const Vyk_HdlType type = signal->GetHdlType();
    if (type.GetType() == Vyk_HdlType::ARRAY && type.GetArrayNbElemStatic() != 1) {
        for (long position = 0; position < type.GetArrayNbElemStatic(); ++position)
            bits.push_back({signal, type.GetIndexAtPosition(position)});
    } else {
        bits.push_back({signal, BitRef::kWholeSignal});
    }
    return bits;
}

int ValueOf(const OutputValues& values, const BitRef& bit) {
    auto it = values.find(bit);
    return it == values.end() ? -1 : it->second;
}

bool AllZero(const OutputValues& values) {
    for (const auto& entry : values)
        if (entry.second != 0) return false;
    return true;
}

bool IsResetOrSetName(const std::string& name) {
    const std::string bare = name.compare(0, 4, "not_") == 0 ? name.substr(4) : name;
    return bare == "rst" || bare == "set";
}

}  // namespace

bool Vyk_AsyncCtrlListLess::operator()(const Vyk_AsyncCtrlList& a, const Vyk_AsyncCtrlList& b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i].first != b[i].first) return a[i].first < b[i].first;
        const std::string na = NameOf(a[i].second), nb = NameOf(b[i].second);
        if (na != nb) return na < nb;
        // Same names, other signals (never within one block): still two keys.
        if (a[i].second != b[i].second) return Vyk_Edge_Ptr::Deterministic_Inf()(a[i].second, b[i].second);
    }
    return a.size() < b.size();
}

// ---------------------------------------------------------------------------

Rtl2Abc_Simu_async::Rtl2Abc_Simu_async(AbcI::IVykWrap* engine, const Vyk_Edge_Ptr& reset, const Vyk_Edge_Ptr& set,
                                       Vyk_AsyncCtrlGroup* group)
    : Rtl2Abc_Simu(engine), m_reset(reset), m_set(set), m_group(group) {}

Rtl2Abc_Simu_async::~Rtl2Abc_Simu_async() = default;

bool Rtl2Abc_Simu_async::AllBits(const OutputValues& values, const Vyk_Edge_Ptr& signal, int value) const {
    for (const BitRef& bit : BitsOf(signal))
        if (ValueOf(values, bit) != value) return false;
    return true;
}

// A control that is absent passes the test on it, but the control that the
// name says acts must be there: a group without a set signal has no "set".
bool Rtl2Abc_Simu_async::IsReset(const OutputValues& values) const {
    return m_reset && AllBits(values, m_reset, 1) && AllBits(values, m_set, 0);
}

bool Rtl2Abc_Simu_async::IsSet(const OutputValues& values) const {
    return m_set && AllBits(values, m_set, 1) && AllBits(values, m_reset, 0);
}

// One character per set bit, with the reset bit at the same position (the
// two may run in opposite directions or over other indexes; a one-bit reset
// serves every bit): '0' for reset alone, '1' for set alone; anything else
// names no pattern.
std::string Rtl2Abc_Simu_async::LoadPattern(const OutputValues& values) const {
    if (!m_set || !m_reset) return "";
    const std::vector<BitRef> setBits = BitsOf(m_set);
    const std::vector<BitRef> resetBits = BitsOf(m_reset);
    if (resetBits.size() != 1 && resetBits.size() != setBits.size()) return "";
    std::string pattern;
    for (size_t position = 0; position < setBits.size(); ++position) {
        const int set = ValueOf(values, setBits[position]);
        const int reset = ValueOf(values, resetBits[resetBits.size() == 1 ? 0 : position]);
        if (set == 0 && reset == 1) pattern += '0';
        else if (set == 1 && reset == 0) pattern += '1';
        else return "";
    }
    return pattern;
}

std::string Rtl2Abc_Simu_async::MemberName(const Experiment& experiment) const {
    const std::string prefix = experiment.value == 0 ? "not_" : "";
    if (IsReset(experiment.outputs)) return prefix + "rst";
    if (IsSet(experiment.outputs)) return prefix + "set";
    const std::string pattern = LoadPattern(experiment.outputs);
    return pattern.empty() ? pattern : prefix + pattern;
}

void Rtl2Abc_Simu_async::Record(const std::string& name, const Experiment& experiment) {
    // A member stands for a one-bit pin: one bit of a bus has no signal of
    // its own to drive it.
    const Vyk_Edge_Ptr& input = experiment.input.signal;
    if (experiment.input.index != BitRef::kWholeSignal && input && input->GetHdlType().GetCardinalityStatic() > 1)
        m_unsound = true;
    if (!m_group->optimized) m_group->optimized.reset(new Vyk_AsyncCtrlList);
    m_group->optimized->emplace_back(name, experiment.input.signal);
    ++m_found;
}

std::unique_ptr<Rtl_Util::FixedInputs> Rtl2Abc_Simu_async::NextConstants(const Rtl_Util::SimulationResult& result) {
    std::vector<const Experiment*> deciding;
    for (const Experiment& experiment : result)
        if (AllOutputsKnown(experiment.outputs)) deciding.push_back(&experiment);

    if (deciding.size() == 1) {
        const Experiment& e = *deciding[0];
        const std::string name = MemberName(e);
        if (name.empty()) return nullptr;
        Record(name, e);
        m_fixed[e.input] = 1 - e.value;
        return std::unique_ptr<Rtl_Util::FixedInputs>(new Rtl_Util::FixedInputs(m_fixed));
    }
    const int inputs = static_cast<int>(GetNetworkData().size());
    if (deciding.size() == 2 && deciding[0]->input == deciding[1]->input && m_found == inputs - 1)
        LastInput(*deciding[0], *deciding[1]);
    return nullptr;
}

// The last free input, with every other one held inactive: e1 is its value
// 0, e2 its value 1. The one that drives a control is the member; the other
// is then the state in which no input acts, so it must drive none.
void Rtl2Abc_Simu_async::LastInput(const Experiment& e1, const Experiment& e2) {
    const Experiment* active = nullptr;
    if (!AllZero(e1.outputs)) active = &e1;
    else if (!AllZero(e2.outputs)) active = &e2;
    if (!active) return;
    const std::string name = MemberName(*active);
    if (!name.empty()) Record(name, *active);
    if (active != &e1 || AllZero(e2.outputs)) return;
    m_unsound = true;
    if (!IsResetOrSetName(name)) return;
    const std::string prefix = e2.value == 0 ? "not_" : "";
    const std::string bare = name.compare(0, 4, "not_") == 0 ? name.substr(4) : name;
    std::string second;
    if (bare == "set" && IsReset(e2.outputs)) second = prefix + "rst";
    else if (bare == "rst" && IsSet(e2.outputs)) second = prefix + "set";
    else if (!LoadPattern(e2.outputs).empty()) second = prefix + LoadPattern(e2.outputs);
    if (!second.empty()) Record(second, e2);
}

// ---------------------------------------------------------------------------

Vyk_FindAsyncCtrl::Vyk_FindAsyncCtrl() = default;

Vyk_FindAsyncCtrl::~Vyk_FindAsyncCtrl() {
    if (m_wrap) m_wrap->Release();
}

Vyk_AsyncCtrlList Vyk_FindAsyncCtrl::ControlsOf(Vyk_HdlOperator::Dffrs* dffrs) {
    Vyk_AsyncCtrlList controls;
    if (Vyk_Edge_Ptr reset = dffrs->GetReset()) controls.emplace_back("rst", reset);
    if (Vyk_Edge_Ptr set = dffrs->GetSet()) controls.emplace_back("set", set);
    return controls;
}

void Vyk_FindAsyncCtrl::CollectBlockControls(Vyk_HierBlock* block, Vyk_AsyncCtrlGroupMap& groups) {
    if (!block) return;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        auto* dffrs = dynamic_cast<Vyk_HdlOperator::Dffrs*>(it.GetAndIncrement());
        if (!dffrs) continue;
        Vyk_AsyncCtrlList controls = ControlsOf(dffrs);
        if (controls.empty()) continue;
        groups[controls].registers.push_back(dffrs);
    }
}

void Vyk_FindAsyncCtrl::CollectAllControls(Vyk_Graph* graph, Vyk_AsyncCtrlGroupMap& groups) {
    if (!graph) return;
    for (Vyk_SnapshotItr<Vyk_Node*> it = graph->GetDefinitionItr(); it.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(it.GetAndIncrement())) CollectBlockControls(block, groups);
    CollectBlockControls(graph->GetTopNode(), groups);
}

void Vyk_FindAsyncCtrl::FindControlClasses(Vyk_AsyncCtrlGroupMap& groups) {
    if (groups.empty()) return;
    if (!m_wrap) m_wrap = LogicNet::CreateWrap(LogicNet::kWrapComponent);
    if (!m_wrap) return;
    for (auto& entry : groups) FindClass(entry.first, entry.second);
}

void Vyk_FindAsyncCtrl::FindClass(const Vyk_AsyncCtrlList& controls, Vyk_AsyncCtrlGroup& group) {
    Vyk_Edge_Ptr reset, set;
    for (const Vyk_AsyncCtrlPair& control : controls) (control.first == "rst" ? reset : set) = control.second;
    if (reset && reset == set) return;
    m_wrap->NewNetwork();
    Rtl2Abc_Simu_async simulator(m_wrap.get(), reset, set, &group);
    std::vector<Vyk_Edge_Ptr> outputs;
    for (const Vyk_AsyncCtrlPair& control : controls) outputs.push_back(control.second);
    if (!simulator.SetOutputs(outputs)) return;
    const size_t inputs = simulator.GetNetworkData().size();
    if (inputs == 0 || inputs > kMaxInputBits) return;
    if (Vyk_Param::AYSNC_OPTIMIZE_DBG.IsOn()) DumpNetwork(controls, group);
    simulator.Simulate(nullptr);
    // A class stands only when every input bit of the control logic has its
    // member and no control acts once they are all held inactive.
    if (group.optimized && (group.optimized->size() != inputs || simulator.IsUnsound())) group.optimized.reset();
}

void Vyk_FindAsyncCtrl::DumpNetwork(const Vyk_AsyncCtrlList& controls, const Vyk_AsyncCtrlGroup& group) {
    PrintGroup(controls, group);
    char command[64];
    std::snprintf(command, sizeof command, "write_dot ctrlclass_%d.dot", s_dumpCounter++);
    FinderMessage(__LINE__).Status("%s\n==========================\n", command);
    m_wrap->Execute(command);
}

void Vyk_FindAsyncCtrl::PrintGroup(const Vyk_AsyncCtrlList& controls, const Vyk_AsyncCtrlGroup& group) {
    std::string initial = "Initial class => ";
    for (const Vyk_AsyncCtrlPair& control : controls) initial += control.first + "=" + NameOf(control.second) + " ";
    Port::Message message = FinderMessage(__LINE__);
    message.Status("%s\n", initial.c_str());
    std::string optimized = "No optimized class";
    if (group.optimized) {
        optimized = "Optimized class => ";
        for (const Vyk_AsyncCtrlPair& member : *group.optimized)
            optimized += member.first + "=" + NameOf(member.second) + " ";
    }
    message.Status("%s (", optimized.c_str());
    for (Vyk_HdlOperator::Dffrs* dffrs : group.registers) message.Status("%s ", dffrs->GetName().c_str());
    message.Status(")\n");
}

void Vyk_FindAsyncCtrl::FreeGroups(Vyk_AsyncCtrlGroupMap& groups) { groups.clear(); }
