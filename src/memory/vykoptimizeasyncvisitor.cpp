/*
 * Replaces generic registers by register macros, one group with common asynchronous control logic
 * at a time. For each block the finder collects the groups and looks for their optimized classes.
 * A group's class is matched to three slots (reset, set and constant load), and the filled slots
 * go into the macro of each register in the group that fits. The slots and the load value are
 * members shared by these steps, so they must be reset and assigned before a register is tested or
 * rebuilt.
 */
#include "memory/vykoptimizeasyncvisitor.h"

#include "netlist/vykhierblock.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunvalue.h"
#include "utility/macrogen/vykregisterutil.h"

namespace {

Port::Message OptMessage(int line) {
    return Port::Message("Vyk", "memory/vykoptimizeasyncvisitor", line, "$Revision: 1.1 $");
}

Vyk_RunValue<int> s_nameCounter(Vyk_RunMoment::FLOW_RUN, 0);

// The first character alone decides here; FitsRegister later checks the length against the
// register's width.
bool IsLoadPattern(const std::string& name) { return !name.empty() && (name[0] == '0' || name[0] == '1'); }

}  // namespace

Vyk_RunValue<bool> Vyk_OptAsyncFFVisitor::s_debug(Vyk_RunMoment::FLOW_BUILD, false);

Vyk_OptAsyncFFVisitor::Vyk_OptAsyncFFVisitor() {
    SetName("AsyncOptimizer");
    if (Vyk_Param::AYSNC_OPTIMIZE_DBG.IsOn()) s_debug = true;
}

Vyk_OptAsyncFFVisitor::~Vyk_OptAsyncFFVisitor() = default;

Vyk_Walk Vyk_OptAsyncFFVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    Vyk_AsyncCtrlGroupMap groups;
    m_finder.CollectBlockControls(block, groups);
    m_finder.FindControlClasses(groups);
    RebuildRegisters(groups);
    // The groups are freed last because the rebuilding still reads their classes and register
    // lists.
    Vyk_FindAsyncCtrl::FreeGroups(groups);
    return Vyk_Walk::GO_ON;
}

void Vyk_OptAsyncFFVisitor::RebuildRegisters(Vyk_AsyncCtrlGroupMap& groups) {
    if (s_debug)
        for (const auto& entry : groups) Vyk_FindAsyncCtrl::PrintGroup(entry.first, entry.second);
    for (auto& entry : groups) {
        // A slot given up by the previous group would otherwise make this group look unsupported.
        ResetSlots();
        if (!AssignControls(entry.second)) continue;
        for (Vyk_HdlOperator::Dffrs* dffrs : entry.second.registers)
            if (FitsRegister(dffrs)) RebuildRegister(dffrs);
    }
}

void Vyk_OptAsyncFFVisitor::ResetSlots() {
    const char* const names[NB_SLOTS] = {"rst", "set", "load"};
    for (int i = 0; i < NB_SLOTS; ++i) m_slots[i] = Slot{names[i], true, true, Vyk_Edge_Ptr()};
    m_loadValue.clear();
}

bool Vyk_OptAsyncFFVisitor::AssignControls(const Vyk_AsyncCtrlGroup& group) {
    if (!group.optimized || group.optimized->empty()) return false;
    for (const Vyk_AsyncCtrlPair& member : *group.optimized)
        if (!AssignMember(member)) return false;
    // A class whose members brought no edge has nothing to drive a macro with, so its group is
    // left alone.
    for (const Slot& slot : m_slots)
        if (slot.signal) return true;
    return false;
}

// The slots are taken in order: a member passes over (and so gives up)
// every slot before its own, so a reset named after a set finds its slot
// gone and the register is not supported.
bool Vyk_OptAsyncFFVisitor::AssignMember(const Vyk_AsyncCtrlPair& member) {
    std::string name = member.first;
    bool activeHigh = true;
    // The size test wants at least one character after the prefix: "not_011" becomes "011" active
    // low, while a bare "not_" stays as it is.
    if (name.size() >= 5 && name.compare(0, 4, "not_") == 0) {
        name = name.substr(4);
        activeHigh = false;
    }
    for (Slot& slot : m_slots) {
        const bool load = slot.name == "load";
        if (slot.name != name && !(load && IsLoadPattern(name))) {
            slot.available = false;
            if (s_debug) OptMessage(__LINE__).Status("!! Skipping control %s\n", slot.name.c_str());
            continue;
        }
        if (!slot.available) {
            if (s_debug) OptMessage(__LINE__).Status("!! Register is not supported\n");
            return false;
        }
        const std::string signalName = member.second ? member.second->GetName() : std::string();
        if (load) {
            m_loadValue = name;
            if (s_debug)
                OptMessage(__LINE__).Status("!! Found %s=%s (%s) with polarity %d\n", "load", name.c_str(),
                                            signalName.c_str(), activeHigh ? 1 : 0);
        } else if (s_debug) {
            OptMessage(__LINE__).Status("!! Found %s (%s) with polarity %d\n", name.c_str(), signalName.c_str(),
                                        activeHigh ? 1 : 0);
        }
        slot.available = false;
        slot.signal = member.second;
        if (!activeHigh) slot.activeHigh = false;
        return true;
    }
    return true;
}

// A register that lost its output, or whose constant does not have one
// character per bit, is left as it is.
bool Vyk_OptAsyncFFVisitor::FitsRegister(Vyk_HdlOperator::Dffrs* dffrs) const {
    const Vyk_Edge_Ptr q = dffrs->GetOutput();
    if (!q || !dffrs->GetBlock()) return false;
    if (!m_slots[SLOT_LOAD].signal) return true;
    // The value 0101 fits a register of 4 bits and no other. A misfit keeps out this register
    // alone; the rest of the group is still rebuilt.
    return static_cast<long>(m_loadValue.size()) == q->GetHdlType().GetCardinalityStatic();
}

// Starts from the register's own description and overrides the asynchronous part. All three
// control signals and polarities are overwritten, so an empty slot ends as no signal with POL_NONE
// instead of keeping what the description held.
void Vyk_OptAsyncFFVisitor::RebuildRegister(Vyk_HdlOperator::Dffrs* dffrs) {
    Vyk_MacroInstanceGen::RegisterSpec spec = VykRegisterUtil::DescribeGenericRegister(dffrs);
    spec.polReset = m_slots[SLOT_RST].Polarity();
    spec.polSet = m_slots[SLOT_SET].Polarity();
    spec.polConstant = m_slots[SLOT_LOAD].Polarity();
    spec.asyncControls = true;
    spec.reset = m_slots[SLOT_RST].signal;
    spec.set = m_slots[SLOT_SET].signal;
    spec.constant = m_slots[SLOT_LOAD].signal;
    if (spec.constant) spec.constantValue = m_loadValue;
    // The renaming comes before the creation because the macro's instance name is made from the
    // string it returns.
    const std::string former = VykRegisterUtil::RenameAside(dffrs, "asyncoptfake%d", s_nameCounter);
    spec.instanceName = VykRegisterUtil::InstanceNameOfIndices(former);
    Vyk_MacroInstanceGen(dffrs).CreateRegister(spec);
}
