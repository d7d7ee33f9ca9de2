/*
 * Moves multiplexers that a state machine's outputs steer into the machine itself. A visit walks
 * the instance's outputs, tests the multiplexers reading them, and for an accepted one translates
 * its wiring into activation conditions for new outputs, then rewires the netlist. The context
 * carries the findings of the tests to the rewrite: the output type agreed on and the signals that
 * lose their last reader. Conditions must be computed before anything is disconnected, since they
 * are read off the old outputs and the multiplexer's connections. Macro, definition and instance
 * have to change together, as their outputs are matched by name.
 */
#include "sequential/fsm/vykfsmmuxoutputsabsorbervisitor.h"

#include "macro/vykfsmcondforstate.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykpatutils.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "sequential/fsm/vykfsmcondmap.h"
#include "util/vykbitvector.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <string>
#include <utility>

namespace Op = Vyk_HdlOperator;

namespace {

std::vector<Vyk_Port*> OutputPorts(const Vyk_Node* node) {
    std::vector<Vyk_Port*> ports;
    for (int i = 0; i < node->GetNbOutPorts(); ++i) ports.push_back(node->GetOutPort(i));
    return ports;
}

// Each new output is one bit: a bit, or a vector or integer whose elements
// are bits. A multiplexer of words (an array of arrays) stays outside.
bool HasOneBitPerElement(const Vyk_HdlType& type) {
    if (type.IsScalar()) return true;
    if (type.GetType() != Vyk_HdlType::ARRAY && type.GetType() != Vyk_HdlType::INTEGER) return false;
    // Cardinality counts all bits: a vector of 8 bits has 8 elements and cardinality 8 and passes,
    // while 4 words of 8 bits give 32 against 4 and fail. An element count that is not positive
    // also fails.
    return type.GetArrayNbElemStatic() > 0 && type.GetCardinalityStatic() == type.GetArrayNbElemStatic();
}

// A machine's outputs always drive: a constant that releases its bus in
// some bit ('Z') keeps its multiplexer outside the machine.
bool ReleasesBus(const Op::Const& constant) {
    const Vyk_HdlConst value = constant.GetConst();
    const std::string text = value.HasVectorValue() ? value.GetVectorValue() : std::string(1, value.GetBitValue());
    return text.find_first_of("Zz") != std::string::npos;
}

}  // namespace

Vyk_FsmMuxOutputsAbsorberVisitor::Vyk_FsmMuxOutputsAbsorberVisitor() { SetName("FSM Output Mux Aborber"); }

Vyk_FsmMuxOutputsAbsorberVisitor::~Vyk_FsmMuxOutputsAbsorberVisitor() = default;

Vyk_RuleResult Vyk_FsmMuxOutputsAbsorberVisitor::VisitRTLInst(Vyk_Inst* inst) {
    auto* fsm = dynamic_cast<Vyk_MacroFsm*>(Vyk_PatternUtils::GetMacroBase(inst));
    // The definition is needed because removing an output deletes its port there as well as on the
    // instance.
    if (!fsm || !inst->GetDefinition()) return Vyk_RuleResult::NOT_APPLIED;
    Vyk_FsmMuxAbsorbContext context;
    context.fsmInstance = inst;
    context.fsm = fsm;
    context.definition = inst->GetDefinition();
    return AbsorbOutputMuxes(context) ? Vyk_RuleResult::APPLIED : Vyk_RuleResult::NOT_APPLIED;
}

// Every absorption and removal changes the outputs, so the walk over the
// outputs starts over until a whole walk finds nothing to do.
bool Vyk_FsmMuxOutputsAbsorberVisitor::AbsorbOutputMuxes(Vyk_FsmMuxAbsorbContext& context) {
    int absorbed = 0;
    // The count above serves the debug report; this flag also covers walks that only removed
    // outputs, so that these report APPLIED too.
    bool rewritten = false;
    bool changed = true;
    while (changed) {
        changed = false;
        // The list is a copy taken per walk. Each change breaks out of it, because a port it still
        // holds may have been deleted. An absorbed multiplexer is not found again, as it has lost
        // the output signal that FindOutputMux requires.
        for (Vyk_Port* port : OutputPorts(context.fsmInstance)) {
            if (!port->GetEdge()) {
                RemoveOutputPort(context, port);
                changed = true;
                break;
            }
            if (Op::MuxCompact* mux = FindOutputMux(context, port->GetEdge())) {
                AbsorbMux(context, mux);
                ++absorbed;
                changed = true;
                break;
            }
        }
        rewritten = rewritten || changed;
    }
    if (Vyk_Param::DBGFSMOUTPUTMUXABORBER.IsOn()) ReportAbsorbed(context, absorbed);
    return rewritten;
}

// The block as the absorption left it, under a fixed name in the dump
// directory.
void Vyk_FsmMuxOutputsAbsorberVisitor::ReportAbsorbed(const Vyk_FsmMuxAbsorbContext& context, int absorbed) {
    if (Vyk_HierBlock* block = context.fsmInstance->GetBlock()) block->PrintDbg("FSM-Final", 0, "");
    Port::Message("Vyk", "sequential/fsm/vykfsmmuxoutputsabsorbervisitor", __LINE__, "$Revision: 1.1 $")
        .Status("FSM '%s' has absorbed %d output muxes\n", context.fsmInstance->GetName().c_str(), absorbed);
}

void Vyk_FsmMuxOutputsAbsorberVisitor::RemoveOutputPort(Vyk_FsmMuxAbsorbContext& context, Vyk_Port* port) {
    // The name is copied first, since the last step deletes the port it comes from; it is the key
    // under which macro and definition know the output.
    const std::string name = port->GetName();
    context.fsm->RemoveOutput(name);
    if (Vyk_Port* defined = context.definition->GetPortByName(name)) context.definition->DeletePortFromNode(defined);
    context.fsmInstance->DeletePortFromNode(port);
}

Op::MuxCompact* Vyk_FsmMuxOutputsAbsorberVisitor::FindOutputMux(Vyk_FsmMuxAbsorbContext& context, Vyk_Edge* signal) {
    const bool skipSingleSelector = Vyk_Param::EXTRACTFSMOUTPUT_FILTER.IsOn();
    for (Vyk_Port* reader : signal->GetDstPorts()) {
        auto* mux = dynamic_cast<Op::MuxCompact*>(reader->GetNode());
        // CheckMux and AbsorbMux read the type and name of the output signal without testing for
        // null.
        if (!mux || !mux->GetOutputPort() || !mux->GetOutputPort()->GetEdge()) continue;
        if (skipSingleSelector && mux->GetNbSelectors() == 1) continue;
        // CheckMux fills both fields as it goes, even when it ends in a refusal, so leftovers of a
        // rejected multiplexer must not reach the next.
        context.outputType = -1;
        context.droppedSignals.clear();
        if (CheckMux(context, mux)) return mux;
    }
    return nullptr;
}

bool Vyk_FsmMuxOutputsAbsorberVisitor::CheckMux(Vyk_FsmMuxAbsorbContext& context, Op::MuxCompact* mux) {
    if (!HasOneBitPerElement(mux->GetOutput()->GetHdlType())) return false;
    if (!CheckMuxInputs(context, mux, false)) return false;
    for (int j = 0; j < mux->GetNbSelectors(); ++j) {
        Vyk_Port* source = Vyk_SoleDriverPort(mux->GetSelectorPort(j)->GetEdge());
        if (!source || source->GetNode() != context.fsmInstance || !CheckFsmOutput(context, source)) return false;
        Vyk_Edge* selector = mux->GetSelectorPort(j)->GetEdge();
        // With one reader, that reader is this multiplexer, so the signal has no use after the
        // absorption.
        if (selector->GetNbDstPorts() == 1) context.droppedSignals.push_back(selector);
    }
    return true;
}

// An output of the instance whose type matches the other outputs read.
bool Vyk_FsmMuxOutputsAbsorberVisitor::CheckFsmOutput(Vyk_FsmMuxAbsorbContext& context, const Vyk_Port* source) {
    const FsmState* output = context.fsm->GetOutputs().FindFromName(source->GetName());
    if (!output) return false;
    // The first output met sets the type and the later ones must equal it, since the new outputs
    // are all added with a single type.
    if (context.outputType == -1) context.outputType = output->GetOutputType();
    return output->GetOutputType() == context.outputType;
}

// Aggregates nest: the check keeps a list of the nodes still to look at.
bool Vyk_FsmMuxOutputsAbsorberVisitor::CheckMuxInputs(Vyk_FsmMuxAbsorbContext& context, Vyk_Node* node, bool shared) {
    std::vector<std::pair<Vyk_Node*, bool>> pending{{node, shared}};
    while (!pending.empty()) {
        const std::pair<Vyk_Node*, bool> next = pending.back();
        pending.pop_back();
        for (int i = 0; i < next.first->GetNbInPorts(); ++i) {
            Vyk_Port* source = Vyk_SoleDriverPort(next.first->GetInPort(i)->GetEdge());
            // An input without a sole driver has no single source to translate, so it refuses the
            // whole multiplexer.
            if (!source) return false;
            Vyk_Edge* signal = source->GetEdge();
            if (source->GetNode() == context.fsmInstance) {
                if (!CheckFsmOutput(context, source)) return false;
                if (!next.second && signal->GetNbDstPorts() == 1) context.droppedSignals.push_back(signal);
                continue;
            }
            Vyk_Node* driver = source->GetNode();
            if (const auto* constant = dynamic_cast<Op::Const*>(driver)) {
                if (ReleasesBus(*constant)) return false;
                continue;
            }
            if (!dynamic_cast<Op::Aggregate*>(driver) || driver == node) return false;
            // Shared is passed down: when an aggregate's result has a second reader, what the
            // aggregate reads must survive, even a signal whose only reader is that aggregate.
            pending.emplace_back(driver, next.second || signal->GetNbDstPorts() > 1);
        }
    }
    return true;
}

void Vyk_FsmMuxOutputsAbsorberVisitor::AbsorbMux(Vyk_FsmMuxAbsorbContext& context, Op::MuxCompact* mux) {
    const bool isMealy = context.outputType == FsmState::OUTPUT_MEALY;
    const Vyk_Edge_Ptr bus = mux->GetOutput();
    const Vyk_HdlType type = bus->GetHdlType();
    std::vector<std::string> names;
    std::vector<std::string> bitNames;
    if (!type.IsScalar() && type.GetArrayNbElemStatic() != 1) {
        // A bus without a type still names its one bit.
        const long count = std::max(1L, type.GetArrayNbElemStatic());
        // Names run leftmost position first, the order in which AddActivateConds hands them out: a
        // bus with indices 3 down to 0 gives the bits 3, 2, 1, 0.
        for (long position = 0; position < count; ++position)
            bitNames.push_back(bus->GetName() + Vyk_BusInfo::GetLeftDelim() +
                               std::to_string(type.GetIndexAtPosition(position)) + Vyk_BusInfo::GetRightDelim());
    } else {
        bitNames.push_back(bus->GetName());
    }
    for (const std::string& bitName : bitNames) {
        // The output's name may have to differ from the bit's, so two lists are kept at equal
        // positions: names for the ports, bitNames for the signals.
        names.push_back(MakeUniqueOutputName(bitName, context.fsmInstance));
        context.fsm->AddOutput(names.back(), isMealy);
    }
    {
        // The start is the constant 1 in each state; selectors narrow it on the way to the
        // sources. This precedes DropSignals, which removes outputs whose equations are still
        // needed here.
        const Vyk_FsmCondMap always = Vyk_FsmCondMap::AlwaysInEveryState(*context.fsm);
        AddActivateConds(context, mux->GetOutputPort(), always, names);
    }
    DropSignals(context);
    context.fsm->RemoveLoopbackInputs(context.fsmInstance);
    context.fsm->UpdatePorts();
    if (bitNames.size() == 1 && bitNames[0] == bus->GetName()) {
        Vyk_Port* port = CreateOutputPort(context, names[0]);
        bus->DisconnectFromSources();
        bus->ConnectToPort(port);
        return;
    }
    Vyk_HierBlock* block = context.fsmInstance->GetBlock();
    std::vector<Vyk_Edge_Ptr> bits;
    for (size_t i = 0; i < names.size(); ++i) {
        Vyk_Port* port = CreateOutputPort(context, names[i]);
        bits.push_back(block->CreateEdge(bitNames[i], Vyk_HdlType::Bit(), bus->GetSourceInfo()));
        bits.back()->ConnectToPort(port);
    }
    // The bus is freed from the multiplexer before the aggregate of the bits is joined to it, so
    // the two never drive it together.
    bus->DisconnectFromSources();
    const Vyk_Edge_Ptr joined = Op::Aggregate::Create(bits, type, bus->GetSourceInfo(), false);
    Vyk_Edge_Utility::JoinCopy(joined, bus, false);
}

// Outputs that only the absorbed multiplexer read go with it.
void Vyk_FsmMuxOutputsAbsorberVisitor::DropSignals(Vyk_FsmMuxAbsorbContext& context) {
    for (Vyk_Edge* signal : context.droppedSignals) {
        if (signal->GetNbSrcPorts() == 0) continue;
        // Collected through Vyk_SoleDriverPort: the one driver goes, none is left.
        assert(signal->GetNbSrcPorts() == 1);
        Vyk_Port* source = signal->GetSrcPort(0);
        signal->DisconnectFromPort(source);
        // Only a port left without a signal is removed, and the macro and the definition lose the
        // output with it.
        if (source->GetNode() == context.fsmInstance && !source->GetEdge()) RemoveOutputPort(context, source);
    }
    context.droppedSignals.clear();
}

Vyk_Port* Vyk_FsmMuxOutputsAbsorberVisitor::CreateOutputPort(Vyk_FsmMuxAbsorbContext& context,
                                                             const std::string& name) {
    Vyk_Port* port = context.fsmInstance->CreatePort(name, Vyk_Port::DIR_OUT);
    port->SetInOut(false);
    if (const Vyk_Port* defined = context.definition->GetPortByName(name)) port->SetHdlType(defined->GetHdlType());
    return port;
}

// What each source gives in each state of the map, the names being the
// bits it drives, leftmost first. Multiplexers and aggregates nest: the
// walk keeps a list of the sources still to look at, each with its own
// conditions.
void Vyk_FsmMuxOutputsAbsorberVisitor::AddActivateConds(Vyk_FsmMuxAbsorbContext& context, Vyk_Port* source,
                                                        const Vyk_FsmCondMap& conds,
                                                        const std::vector<std::string>& names) {
    struct Item {
        Vyk_Port* source;
        const Vyk_FsmCondMap* conds;
        std::vector<std::string> names;
    };
    // Items point to these maps, so they must live until the walk ends; being held by pointer,
    // they stay in place when the vector grows.
    std::vector<std::unique_ptr<Vyk_FsmCondMap>> owned;
    std::vector<Item> pending{Item{source, &conds, names}};
    while (!pending.empty()) {
        Item item = std::move(pending.back());
        pending.pop_back();
        Vyk_Node* node = item.source ? item.source->GetNode() : nullptr;
        // A source without a sole driver, or one with no names left, gives nothing.
        if (!node || item.names.empty()) continue;
        if (node == context.fsmInstance) {
            const FsmState* output = context.fsm->GetOutputs().FindFromName(item.source->GetName());
            if (!output) continue;
            ListCondForState selectors;
            // The output's equation is the one selector, asked for the value 1: the result is, per
            // state, when the old output is active within the conditions so far. Only the first
            // name is used, an output being one bit.
            selectors.AddSelector(output->GetEquation());
            Vyk_FsmCondMap out;
            if (selectors.GetCondForStateId(Vyk_BitVector(1, 1), out.Raw(), item.conds->Raw()))
                out.ActivateOutput(*context.fsm, item.names[0]);
        } else if (auto* constant = dynamic_cast<Op::Const*>(node)) {
            // Bits and names pair up from the left: 0110 activates the second and third name.
            // Names beyond the constant's length get nothing.
            const std::string bits = constant->GetConst().GetBitVector().GetStr();
            for (size_t i = 0; i < item.names.size() && i < bits.size(); ++i)
                if (bits[i] == '1') item.conds->ActivateOutput(*context.fsm, item.names[i]);
        } else if (auto* mux = dynamic_cast<Op::MuxCompact*>(node)) {
            ListCondForState selectors;
            // Selectors go in highest index first, so with two of them input 2, written 10, is
            // taken when selector 1 is 1 and selector 0 is 0.
            for (int j = mux->GetNbSelectors() - 1; j >= 0; --j) {
                Vyk_Port* selector = Vyk_SoleDriverPort(mux->GetSelectorPort(j)->GetEdge());
                const FsmState* output =
                    selector ? context.fsm->GetOutputs().FindFromName(selector->GetName()) : nullptr;
                if (output) selectors.AddSelector(output->GetEquation());
            }
            std::vector<Item> inputs;
            for (int i = 0; i < mux->GetNbInputs(); ++i) {
                owned.emplace_back(new Vyk_FsmCondMap);
                if (!selectors.GetCondForStateId(Vyk_BitVector(i, mux->GetNbSelectors()), owned.back()->Raw(),
                                                 item.conds->Raw()))
                    continue;
                inputs.push_back(
                    Item{Vyk_SoleDriverPort(mux->GetMuxInputPort(i)->GetEdge()), owned.back().get(), item.names});
            }
            // The list is popped from the back, so pushing in reverse visits input 0 first.
            for (auto input = inputs.rbegin(); input != inputs.rend(); ++input) pending.push_back(std::move(*input));
        } else if (auto* aggregate = dynamic_cast<Op::Aggregate*>(node)) {
            std::vector<Item> inputs;
            size_t offset = 0;
            // An aggregate chooses nothing, so its inputs share the item's conditions and split
            // its names by width: with four names and inputs 1 and 3 bits wide, the first gets
            // name 0 and the second names 1 to 3. An unconnected port takes none.
            for (int k = 0; k < aggregate->GetNbInputPorts(); ++k) {
                Vyk_Port* port = aggregate->GetInputPort(k);
                const size_t width =
                    port->GetEdge() ? static_cast<size_t>(port->GetEdge()->GetHdlType().GetCardinalityStatic()) : 0;
                std::vector<std::string> part;
                for (size_t i = offset; i < offset + width && i < item.names.size(); ++i) part.push_back(item.names[i]);
                inputs.push_back(Item{Vyk_SoleDriverPort(port->GetEdge()), item.conds, part});
                offset += width;
            }
            for (auto input = inputs.rbegin(); input != inputs.rend(); ++input) pending.push_back(std::move(*input));
        }
    }
}

// A control pin's name is never an output's, present on the instance or
// not.
std::string Vyk_FsmMuxOutputsAbsorberVisitor::MakeUniqueOutputName(const std::string& name, const Vyk_Inst* instance) {
    if (!instance->GetPortByName(name) && !Vyk_MacroFsm::IsControlPinName(name)) return name;
    // With ports q and q_fsm_0 present, a request for q gives q_fsm_1.
    for (int i = 0;; ++i) {
        const std::string candidate = name + "_fsm_" + std::to_string(i);
        if (!instance->GetPortByName(candidate)) return candidate;
    }
}
