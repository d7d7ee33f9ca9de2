/*
 * Supplies the steps of the merge that differ between registers, tristates and latches: creating
 * the pattern element for one input, deciding whether elements can share their controls, and
 * building the wide element. Register elements are given pointers to one set of slots, from which
 * CreateMerged later reads the control signals and polarities; tristates and latches have their
 * control signals compared in Accept once matching is done. A null edge from CreateMerged makes
 * the caller give up before it has reconnected any reader.
 */
#include "patterns/vykmergerhelpers.h"

#include "macro/vykffpattern.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "patterns/vykinputregmerger.h"
#include "patterns/vykpatternnodes.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <cstdio>

namespace {

namespace Op = Vyk_HdlOperator;

const char* const kMergedType = "BASIC_INF_MERGED_REG";
const char* const kInitError = "ERROR";

// Places of the controls in both arrays of Vyk_RegMergerSlots, so that a signal and its polarity
// code share one index. CreateElement and CreateMerged must use the same slot for the same
// control.
enum { SLOT_CLK = 0, SLOT_CE, SLOT_SCLR, SLOT_SSET, SLOT_SCONST };

// Null when the node does not expand to a Vyk_Macroff. ConcatRegisterValues uses the result
// without a test, so RunFits has to accept the run first.
Vyk_Macroff* RegisterOf(const Vyk_Node* node) {
    return dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(node));
}

Vyk_Edge_Ptr SignalOn(const Vyk_Node* node, const char* pin) {
    Vyk_Port* port = node ? node->GetInPortByName(pin) : nullptr;
    return Vyk_Edge_Ptr(port ? port->GetSignal() : nullptr);
}

std::string WithIndex(const std::string& text, long index) {
    char number[32];
    std::snprintf(number, sizeof number, "_%ld", index);
    return text + number;
}

// The bit names a register element adds to the merged register, one per
// bit: an integer names its bits as an array of its range does, so that
// the names of the elements after it stay on their own bits.
void AddBitNames(std::vector<std::string>& merged, const Vyk_Edge* output) {
    const Vyk_HdlType type = output->GetHdlType();
    const std::string& name = output->GetName();
    if (type.GetType() == Vyk_HdlType::BIT) {
        merged.push_back(name);
    } else if (type.GetType() == Vyk_HdlType::ARRAY || type.GetType() == Vyk_HdlType::INTEGER) {
        const long left = type.GetArrayLeftStatic(), right = type.GetArrayRightStatic();
        // A one-bit signal may carry its index in its name: with '(' as the delimiter, q(3) with
        // bounds 3 and 3 gives q_3 and not q(3)_3. Wider signals keep their whole name: q with
        // range 3 down to 2 gives q_3 and q_2. A name that begins with the delimiter is not cut,
        // as its base would be empty.
        if (left == right) {
            const size_t at = name.find(Vyk_BusInfo::GetLeftDelim());
            const std::string base = at != std::string::npos && at > 0 ? name.substr(0, at) : name;
            merged.push_back(WithIndex(base, left));
            return;
        }
        for (long position = 0; position < type.GetArrayNbElemStatic(); ++position)
            merged.push_back(WithIndex(name, type.GetIndexAtPosition(position)));
    }
}

// The values of the run in run order; false when some registers have one
// and others not, or a value is not as long as its register.
bool ConcatRegisterValues(const std::vector<Vyk_Node*>& run, bool init, long width, std::string& text) {
    text.clear();
    for (Vyk_Node* node : run) {
        const Vyk_Macroff* ff = RegisterOf(node);
        const char* value = init ? ff->GetInit() : ff->GetValSConst();
        if (value) text += value;
    }
    // Only the total length is compared. Two 2-bit registers, one with "01" and one without a
    // value, give 2 characters for a width of 4 and are refused, since the text could not be lined
    // up with the bits. When no register has a value the text stays empty, which is accepted.
    return text.empty() || static_cast<long>(text.size()) == width;
}

}  // namespace

// Must happen before the elements of another concatenation are matched, or the slots could still
// hold controls of the former one when CreateMerged reads them.
void Vyk_RegMergerSlots::Clear() {
    for (int i = 0; i < NB_SLOTS; ++i) {
        signals[i] = nullptr;
        codes[i] = Vyk_MacroBas::POL_NONE;
    }
    recorded = false;
}

namespace VykRegMerger {

// Elements created with the same slots hold the addresses of the same signals, codes and recorded
// flag. The slots must therefore stay in place for as long as an element may use them.
Vyk_PatternTree* CreateElement(Vyk_RegMergerSlots& slots, const std::string& name) {
    auto* element = new Vyk_FullSyncFFPattern(
        true, &slots.signals[SLOT_CLK], &slots.codes[SLOT_CLK], &slots.signals[SLOT_CE], &slots.codes[SLOT_CE],
        &slots.signals[SLOT_SCLR], &slots.codes[SLOT_SCLR], &slots.signals[SLOT_SSET], &slots.codes[SLOT_SSET],
        &slots.signals[SLOT_SCONST], &slots.codes[SLOT_SCONST], name, false);
    element->SetRecordedFlag(&slots.recorded);
    return element;
}

// Each register is as wide as its output signal.
bool RunFits(const std::vector<Vyk_Node*>& run) {
    for (Vyk_Node* node : run) {
        const Vyk_Macroff* ff = RegisterOf(node);
        const Vyk_Edge* q = Vyk_InputRegisterMergerBase::ElementOutput(node);
        if (!ff || !q || ff->GetWidth() != q->GetHdlType().GetCardinalityStatic()) return false;
    }
    return !run.empty();
}

Vyk_Edge_Ptr CreateMerged(Vyk_RegMergerSlots& slots, Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run,
                          const Vyk_Edge_Ptr& data, long width) {
    std::string init, constant;
    // Both values are checked before the generator is set up, so a refusal here creates no
    // instance.
    if (!ConcatRegisterValues(run, true, width, init)) return Vyk_Edge_Ptr();
    if (!ConcatRegisterValues(run, false, width, constant)) return Vyk_Edge_Ptr();
    Vyk_MacroInstanceGen::RegisterSpec spec;
    spec.typeName = kMergedType;
    spec.bounds = Vyk_HdlRange::Between(0, width - 1);
    spec.init = init;
    spec.polClock = slots.codes[SLOT_CLK];
    spec.polEnable = slots.codes[SLOT_CE];
    spec.polReset = slots.codes[SLOT_SCLR];
    spec.polSet = slots.codes[SLOT_SSET];
    spec.polConstant = slots.codes[SLOT_SCONST];
    spec.constantValue = constant;
    // Names are gathered in run order, the order in which the data inputs were concatenated, so
    // each bit name belongs to the data bit at the same place.
    for (Vyk_Node* node : run) AddBitNames(spec.bitNames, Vyk_InputRegisterMergerBase::ElementOutput(node));
    bool common = false;
    spec.instanceName = Vyk_InputRegisterMergerBase::MergedBusName(block, run, common);
    spec.data = data;
    // A control that was never recorded still has the null signal and the POL_NONE code that Clear
    // gave it.
    spec.clock = Vyk_Edge_Ptr(slots.signals[SLOT_CLK]);
    spec.enable = Vyk_Edge_Ptr(slots.signals[SLOT_CE]);
    spec.reset = Vyk_Edge_Ptr(slots.signals[SLOT_SCLR]);
    spec.set = Vyk_Edge_Ptr(slots.signals[SLOT_SSET]);
    spec.constant = Vyk_Edge_Ptr(slots.signals[SLOT_SCONST]);

    Vyk_MacroInstanceGen gen = Vyk_MacroInstanceGen::InBlock(block);
    Vyk_Inst* inst = gen.CreateRegister(spec);
    if (!inst) return Vyk_Edge_Ptr();
    // The merged output is named after the instance, which the block may
    // have renamed.
    Vyk_Edge_Ptr out = block->CreateEdge(inst->GetName());
    gen.ConnectRegisterOutput(out);
    return out;
}

}  // namespace VykRegMerger

// --- Tristates -----------------------------------------------------------

Vyk_PatternTree* Vyk_TriMergerHelper::CreateElement(const std::string& name) {
    return new Vyk_AnaPatternNode<Op::Tri>(true, name);
}

// Every matched element, in the run or not, has the same control signal.
bool Vyk_TriMergerHelper::Accept(const std::vector<Vyk_PatternTree*>& elements) {
    if (elements.empty()) return false;
    Vyk_Edge* reference = nullptr;
    for (Vyk_PatternTree* element : elements) {
        Vyk_Node* node = element->GetNode();
        if (!node) continue;
        Vyk_Edge* control = SignalOn(node, "control").get();
        if (!reference) {
            reference = control;
        } else if (control != reference) {
            return false;
        }
    }
    // Without a matched element, or when none of them has a control signal, there is nothing to
    // share and the merge is refused.
    return reference != nullptr;
}

Vyk_Edge_Ptr Vyk_TriMergerHelper::CreateMerged(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run,
                                               const Vyk_Edge_Ptr& data, long) {
    Vyk_Edge_Ptr control = SignalOn(run.front(), "control");
    Vyk_Edge_Ptr tri = Op::Tri::Create(data, control, data.GetSourceInfo(), false);
    if (!tri) return tri;
    bool common = false;
    tri->ChangeName(Vyk_InputRegisterMergerBase::MergedBusName(block, run, common), true);
    // Generate looks for this kind on the merged output and carries it over to the information it
    // attaches. A name joined from several element names is not marked.
    if (common && tri->GetHdlInfo()) tri->GetHdlInfo()->SetKind(Vyk_HdlInfo::KIND_NAMED);
    return tri;
}

// --- Latches -------------------------------------------------------------

Vyk_PatternTree* Vyk_LatchMergerHelper::CreateElement(const std::string& name) {
    return new Vyk_AnaPatternNode<Op::Latchrs>(true, name);
}

// Every matched element has the same set, the same reset and the same
// enable signal.
bool Vyk_LatchMergerHelper::Accept(const std::vector<Vyk_PatternTree*>& elements) {
    if (elements.empty()) return false;
    const char* const pins[3] = {"Set", "Reset", "Enable"};
    Vyk_Edge* reference[3] = {nullptr, nullptr, nullptr};
    for (Vyk_PatternTree* element : elements) {
        Vyk_Node* node = element->GetNode();
        if (!node) continue;
        // Each pin has its own reference, taken from the first element with a signal there. An
        // element passed over before that is not caught here, which is why RunFits compares the
        // signals of the run again.
        for (int k = 0; k < 3; ++k) {
            Vyk_Edge* signal = SignalOn(node, pins[k]).get();
            if (!reference[k]) {
                reference[k] = signal;
            } else if (signal != reference[k]) {
                return false;
            }
        }
    }
    return reference[0] && reference[1] && reference[2];
}

// The shared set and reset can be widened to the merged latch, and every
// element agrees on them (an element without a signal there would take the
// shared one after the merge).
bool Vyk_LatchMergerHelper::RunFits(const std::vector<Vyk_Node*>& run) const {
    if (run.empty()) return false;
    for (const char* pin : {"Set", "Reset", "Enable"}) {
        Vyk_Edge_Ptr shared = SignalOn(run.front(), pin);
        for (Vyk_Node* node : run) {
            if (SignalOn(node, pin).get() != shared.get()) return false;
        }
    }
    // Enable is not in this list because CreateMerged connects it as it is, one signal for all the
    // bits. Set and reset are spread by ReplicateEdge: a 1-bit signal suits elements of whatever
    // width, while a 4-bit one fits 4-bit latches and refuses a run that also holds a 2-bit latch.
    for (const char* pin : {"Set", "Reset"}) {
        const long w = SignalOn(run.front(), pin)->GetHdlType().GetCardinalityStatic();
        for (Vyk_Node* node : run) {
            const long element = Vyk_InputRegisterMergerBase::ElementOutput(node)->GetHdlType().GetCardinalityStatic();
            if (w != 1 && w != element) return false;
        }
    }
    return true;
}

// Builds a control with one bit for each data bit. A 1-bit reset over latches of 3 and 2 bits is
// repeated 3 + 2 = 5 times; a 4-bit reset over two 4-bit latches is taken whole twice, giving 8
// bits in which each latch finds the reset bits it had before.
Vyk_Edge_Ptr Vyk_LatchMergerHelper::ReplicateEdge(const Vyk_Edge_Ptr& signal, const Vyk_HdlType& type,
                                                  const std::vector<Vyk_Node*>& run,
                                                  const Vyk_SourceInfo::Pointer& src) {
    std::vector<Vyk_Edge_Ptr> copies;
    const long w = signal->GetHdlType().GetCardinalityStatic();
    for (Vyk_Node* node : run) {
        const long element = Vyk_InputRegisterMergerBase::ElementOutput(node)->GetHdlType().GetCardinalityStatic();
        if (w == element) {
            copies.push_back(signal);
        } else if (w == 1) {
            copies.insert(copies.end(), static_cast<size_t>(element), signal);
        } else {
            return Vyk_Edge_Ptr();
        }
    }
    return Op::Aggregate::Create(copies, type, src, false);
}

std::string Vyk_LatchMergerHelper::ConcatInit(const std::vector<Vyk_Node*>& run) {
    auto initOf = [](Vyk_Node* node) -> Vyk_Property* {
        Vyk_Edge* output = Vyk_InputRegisterMergerBase::ElementOutput(node);
        return Vyk_Prop::INIT.WholeProperty(output);
    };
    const bool firstHas = !run.empty() && initOf(run.front()) != nullptr;
    std::string text;
    for (Vyk_Node* node : run) {
        Vyk_Property* init = initOf(node);
        if ((init != nullptr) != firstHas) return kInitError;
        if (init) text += init->GetPropertyString();
    }
    // The values are about to move to the merged output, so they are taken off the elements, but
    // only once the whole text is known: a mixed run returns above with its properties still in
    // place.
    if (!text.empty()) {
        for (Vyk_Node* node : run) Vyk_InputRegisterMergerBase::ElementOutput(node)->RemoveProperty(Vyk_Prop::INIT);
    }
    return text;
}

Vyk_Edge_Ptr Vyk_LatchMergerHelper::CreateMerged(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run,
                                                 const Vyk_Edge_Ptr& data, long) {
    const Vyk_HdlType type = data->GetHdlType();
    const Vyk_SourceInfo::Pointer src = data.GetSourceInfo();
    // Refused before anything is built: the INIT properties stay where
    // they were.
    auto initOf = [](Vyk_Node* node) {
        Vyk_Edge* output = Vyk_InputRegisterMergerBase::ElementOutput(node);
        return Vyk_Prop::INIT.IsSet(output);
    };
    for (Vyk_Node* node : run) {
        if (initOf(node) != initOf(run.front())) return Vyk_Edge_Ptr();
    }
    // Set and reset take the type of the data, because the merged latch has separate set and reset
    // bits for its data bits.
    Vyk_Edge_Ptr set = ReplicateEdge(SignalOn(run.front(), "Set"), type, run, src);
    Vyk_Edge_Ptr reset = ReplicateEdge(SignalOn(run.front(), "Reset"), type, run, src);
    if (!set || !reset) return Vyk_Edge_Ptr();
    Vyk_Edge_Ptr latch = Op::Latchrs::Create(data, reset, set, SignalOn(run.front(), "Enable"), src, false);
    if (!latch) return latch;
    // ConcatInit removes the INIT properties from the elements, so it runs only after the latch
    // exists; when Create fails they are still there.
    const std::string init = ConcatInit(run);
    if (!init.empty()) latch->AddPropertyString(Vyk_Prop::INIT, init);
    bool common = false;
    latch->ChangeName(Vyk_InputRegisterMergerBase::MergedBusName(block, run, common), true);
    if (common && latch->GetHdlInfo()) latch->GetHdlInfo()->SetKind(Vyk_HdlInfo::KIND_NAMED);
    return latch;
}
