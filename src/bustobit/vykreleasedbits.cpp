#include "bustobit/vykreleasedbits.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrobustri.h"
#include "macro/vykmacromux.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"

#include <vector>

namespace {

const Vyk_MacroBas* DescriptionOf(const Vyk_Inst* instance) {
    const Vyk_Node* definition = instance ? instance->GetDefinition() : nullptr;
    if (!definition || definition->GetNodeType() != Vyk_Node::TYPE_MACRO) return nullptr;
    return Vyk_MacroBridge::GetExpansion(definition);
}

// The macro port a node port of the macro block stands for, and the
// port's place among that macro port's bits.
const Vyk_MacroPort* MacroPortOf(const Vyk_MacroBas& description, const Vyk_Port* nodePort, size_t* place) {
    for (const Vyk_MacroPort* macroPort : description.GetMacroPorts()) {
        const std::vector<Vyk_Port*> bits = macroPort->GetNodePorts();
        for (size_t k = 0; k < bits.size(); ++k) {
            if (bits[k] != nodePort) continue;
            *place = k;
            return macroPort;
        }
    }
    return nullptr;
}

// The instance's port for the definition's node port.
Vyk_Port* InstancePortOf(const Vyk_Inst* instance, const Vyk_Port* definitionPort) {
    return definitionPort ? instance->GetPortByName(definitionPort->GetName()) : nullptr;
}

// The definition port of the macro port's bit at the place: the pin's own
// bit for a pin as wide as the output, the one bit of a one-bit pin.
Vyk_Port* BitOfPin(const Vyk_MacroPort& pin, size_t place, size_t outputWidth) {
    const std::vector<Vyk_Port*> bits = pin.GetNodePorts();
    if (bits.size() == 1) return bits.front();
    return bits.size() == outputWidth && place < bits.size() ? bits[place] : nullptr;
}

// The signal on the port; an open port gets one, so that the copy reads
// the value the original reads.
Vyk_Edge* SignalOf(Vyk_HierBlock* block, Vyk_Port* port) {
    if (Vyk_Edge* signal = port->GetSignal()) return signal;
    Vyk_Edge_Ptr signal = block->CreateEdge(port->GetNode()->GetName() + "_" + port->GetName());
    signal->SetFlag(Vyk_Edge::FLAG_INTERNAL);
    signal->ConnectToPort(port);
    return signal.get();
}

// The multiplexer's tree over the ports of the same identifiers of
// another multiplexer, without recursion.
Vyk_MacroMuxTreeBus* CopyTree(const Vyk_MacroMuxTreeBus& tree, const Vyk_MacroMux& onto) {
    auto* root = new Vyk_MacroMuxTreeBus();
    std::vector<std::pair<const Vyk_MacroMuxTreeBus*, Vyk_MacroMuxTreeBus*>> pending{{&tree, root}};
    while (!pending.empty()) {
        const Vyk_MacroMuxTreeBus* from = pending.back().first;
        Vyk_MacroMuxTreeBus* to = pending.back().second;
        pending.pop_back();
        to->SetType(from->GetType());
        if (from->Id()) to->SetId(onto.GetMacroPort(from->Id()->GetId()));
        if (from->Then()) {
            to->SetThen(new Vyk_MacroMuxTreeBus());
            pending.emplace_back(from->Then(), to->Then());
        }
        if (from->Else()) {
            to->SetElse(new Vyk_MacroMuxTreeBus());
            pending.emplace_back(from->Else(), to->Else());
        }
    }
    return root;
}

}  // namespace

bool Vyk_ReleasedBitCopies::DriveAsSource(Vyk_HierBlock* block, Vyk_Edge* source, Vyk_Edge* copy) {
    bool copyable = true;
    for (const Vyk_Port* driver : source->GetSrcPorts()) {
        const Release release = ReleaseOf(block, driver);
        if (release == Release::NEVER) return false;
        copyable = copyable && release == Release::COPYABLE;
    }
    // Every driver maps before anything is made: a bit half copied would
    // have to be passed on as well.
    std::vector<Copy> copies;
    for (Vyk_Port* driver : source->GetSrcPorts()) {
        if (!copyable) break;
        copies.emplace_back();
        copyable = PlanCopy(static_cast<Vyk_Inst*>(driver->GetNode()), driver, &copies.back());
    }
    if (!copyable) {
        PassOn(block, source, copy);
        return true;
    }
    for (const Copy& planned : copies) MakeCopy(block, planned, copy);
    return true;
}

Vyk_ReleasedBitCopies::Release Vyk_ReleasedBitCopies::DriverRelease(const Vyk_HierBlock* block,
                                                                    const Vyk_Port* driver) {
    const Vyk_Node* node = driver->GetNode();
    if (node == block) {
        // The check drives a top port with values; inside a child block a
        // port carries what the parent has there, 'Z' included.
        const Vyk_Graph* graph = block->GetGraph();
        return graph && graph->GetTopNode() == block ? Release::NEVER : Release::OPAQUE;
    }
    // The block's pass-through gate: wires not joined yet, from anything.
    if (node->GetNodeType() == Vyk_Node::TYPE_UGATE) return Release::OPAQUE;
    if (node->GetNodeType() != Vyk_Node::TYPE_INST) return Release::NEVER;
    const auto* instance = static_cast<const Vyk_Inst*>(node);
    const Vyk_Node* definition = instance->GetDefinition();
    if (definition && definition->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK) return Release::OPAQUE;
    const Vyk_MacroBas* description = DescriptionOf(instance);
    // Storage, arithmetic, comparisons, decoders, XORs and machines compute
    // values. A tristate lets go, and the macros that move data on (a
    // multiplexer, a priority encoder, a shifter) pass what their data
    // holds; a bit of a tristate or a multiplexer has a one-bit copy that
    // stands for it, one of the others does not. A black box (a macro
    // block without a description) may hold a tristate of its own: what it
    // does is its own, so no copy stands for it.
    if (!description)
        return definition && definition->GetNodeType() == Vyk_Node::TYPE_MACRO ? Release::OPAQUE : Release::NEVER;
    switch (description->GetMacroType()) {
    case Vyk_MacroBas::MACRO_RAM:
    case Vyk_MacroBas::MACRO_MULT:
    case Vyk_MacroBas::MACRO_REGADDSUB:
    case Vyk_MacroBas::MACRO_FF:
    case Vyk_MacroBas::MACRO_LATCH:
    case Vyk_MacroBas::MACRO_COMPARE:
    case Vyk_MacroBas::MACRO_DECODE:
    case Vyk_MacroBas::MACRO_FSM:
    case Vyk_MacroBas::MACRO_XOR: return Release::NEVER;
    case Vyk_MacroBas::MACRO_BUSTRI:
    case Vyk_MacroBas::MACRO_MUX: return Release::COPYABLE;
    case Vyk_MacroBas::MACRO_LSHIFTER:
    case Vyk_MacroBas::MACRO_PRIORITYENCODER:
    case Vyk_MacroBas::MACRO_TYPE_COUNT: return Release::OPAQUE;
    }
    return Release::OPAQUE;
}

Vyk_ReleasedBitCopies::Release Vyk_ReleasedBitCopies::ReleaseOf(const Vyk_HierBlock* block, const Vyk_Port* driver) {
    const Release release = DriverRelease(block, driver);
    const auto* instance = dynamic_cast<const Vyk_Inst*>(driver->GetNode());
    const Vyk_MacroBas* description = release == Release::COPYABLE ? DescriptionOf(instance) : nullptr;
    if (description && description->GetMacroType() == Vyk_MacroBas::MACRO_MUX &&
        !PassesReleasedData(block, instance, driver->GetAssociation()))
        return Release::NEVER;
    return release;
}

bool Vyk_ReleasedBitCopies::MayBeReleased(const Vyk_HierBlock* block, const Vyk_Edge* signal) {
    if (!signal) return true;
    for (const Vyk_Port* driver : signal->GetSrcPorts())
        if (DriverRelease(block, driver) == Release::NEVER) return false;
    return true;
}

bool Vyk_ReleasedBitCopies::PassesReleasedData(const Vyk_HierBlock* block, const Vyk_Inst* mux,
                                               const Vyk_Port* output) {
    const auto* description = dynamic_cast<const Vyk_MacroMux*>(DescriptionOf(mux));
    size_t place = 0;
    if (!description || !output || !MacroPortOf(*description, output, &place)) return false;
    const size_t width = static_cast<size_t>(description->GetWidth());
    for (const Vyk_MacroPort* data : description->GetInputPorts()) {
        const Vyk_Port* bit = InstancePortOf(mux, BitOfPin(*data, place, width));
        if (!bit || MayBeReleased(block, bit->GetSignal())) return true;
    }
    return false;
}

bool Vyk_ReleasedBitCopies::PlanCopy(Vyk_Inst* instance, const Vyk_Port* driver, Copy* plan) {
    const Vyk_MacroBas* description = DescriptionOf(instance);
    size_t place = 0;
    const Vyk_MacroPort* output = description ? MacroPortOf(*description, driver->GetAssociation(), &place) : nullptr;
    plan->instance = instance;
    plan->definition = output ? OneBitDefinition(instance->GetDefinition()) : nullptr;
    const Vyk_MacroBas* oneBit = plan->definition ? Vyk_MacroBridge::GetExpansion(plan->definition) : nullptr;
    if (!oneBit) return false;
    const std::vector<Vyk_MacroPort*>& pins = description->GetMacroPorts();
    const std::vector<Vyk_MacroPort*>& oneBitPins = oneBit->GetMacroPorts();
    if (pins.size() != oneBitPins.size()) return false;
    const size_t width = static_cast<size_t>(output->GetWidth());
    for (size_t m = 0; m < pins.size(); ++m) {
        if (oneBitPins[m]->GetNbNodePorts() != 1) return false;
        Vyk_Port* pin = oneBitPins[m]->GetNodePort(0);
        if (pins[m] == output) {
            plan->output = pin;
        } else if (pins[m]->IsInput()) {
            Vyk_Port* source = InstancePortOf(instance, BitOfPin(*pins[m], place, width));
            if (!source) return false;
            plan->inputs.emplace_back(pin, source);
        }
    }
    return plan->output != nullptr;
}

void Vyk_ReleasedBitCopies::MakeCopy(Vyk_HierBlock* block, const Copy& plan, Vyk_Edge* copy) {
    Vyk_Inst* twin = block->CreateBlockInst(plan.instance->GetName() + "_copy", plan.definition);
    for (const auto& input : plan.inputs)
        if (Vyk_Port* pin = InstancePortOf(twin, input.first)) SignalOf(block, input.second)->ConnectToPort(pin);
    if (Vyk_Port* pin = InstancePortOf(twin, plan.output)) copy->ConnectToPort(pin);
}

void Vyk_ReleasedBitCopies::PassOn(Vyk_HierBlock* block, Vyk_Edge* source, Vyk_Edge* copy) {
    if (!m_pass) {
        m_pass = m_destination->CreateBlockMacro(FreeDefinitionName("MMux_pass"));
        auto* description = new Vyk_MacroMux(1, 0, 1, Vyk_MacroStyle::STYLE_AUTO, m_pass);
        Vyk_MacroBridge::SetExpansion(m_pass, description);
        description->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BIT);
    }
    const Vyk_MacroMux* description = static_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(m_pass));
    Vyk_Inst* pass = block->CreateBlockInst(copy->GetName() + "_pass", m_pass);
    source->ConnectToPort(InstancePortOf(pass, description->GetInputPorts().front()->GetNodePort(0)));
    copy->ConnectToPort(InstancePortOf(pass, description->GetOutPorts()->GetNodePort(0)));
}

Vyk_Macro* Vyk_ReleasedBitCopies::OneBitDefinition(Vyk_Node* definition) {
    auto known = m_oneBit.find(definition);
    if (known != m_oneBit.end()) return known->second;
    Vyk_Macro*& made = m_oneBit[definition];
    const Vyk_MacroBas* description = Vyk_MacroBridge::GetExpansion(definition);
    if (!description) return nullptr;
    const auto* tri = dynamic_cast<const Vyk_MacroBusTri*>(description);
    const auto* mux = dynamic_cast<const Vyk_MacroMux*>(description);
    if (!tri && !mux) return nullptr;
    Vyk_Macro* macro = m_destination->CreateBlockMacro(FreeDefinitionName(definition->GetName() + "_bit"));
    Vyk_MacroBas* oneBit = nullptr;
    if (tri) {
        oneBit = new Vyk_MacroBusTri(1, Vyk_HdlRange::Between(0, 0), tri->GetPolarity(), macro);
    } else {
        auto* narrow = new Vyk_MacroMux(mux->GetNbInputs(), mux->GetWidthSelect(), 1, mux->GetStyle(), macro);
        if (mux->GetMuxTree()) narrow->SetMuxTree(CopyTree(*mux->GetMuxTree(), *narrow));
        oneBit = narrow;
    }
    Vyk_MacroBridge::SetExpansion(macro, oneBit);
    oneBit->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BIT);
    made = macro;
    return macro;
}

std::string Vyk_ReleasedBitCopies::FreeDefinitionName(const std::string& base) const {
    std::string name = base;
    for (int k = 1; m_destination->GetDefinitionByName(name); ++k) name = base + "_" + std::to_string(k);
    return name;
}
