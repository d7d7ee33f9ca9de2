/*
 * Converts instances, untyped gates, macro blocks and equations to their bit-level counterparts.
 * Two kinds of attached record tie the steps together: one leads from a source definition to its
 * converted node, the other from a source port to the list of its bit ports. Definitions must have
 * both before an instance can use them, so an instance converts its definition first when that has
 * not happened yet. The instance then looks up its own bit ports by the names found on the
 * definition.
 */
#include "bustobit/vykdefconverters.h"

#include "bustobit/vykconverterselector.h"
#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrogen.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykproperties.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

namespace {

const char* const kSource = "bustobit/vykbustobit";
const char* const kRevision = "$Revision: 1.5.44.1 $";
// The instance flag that follows an instance of a user block.
const unsigned kInstanceFlag27 = 1u << 27;

// The switch has no default, so a compiler can point out a macro type added without a decision
// here. The final return covers values outside the enumeration.
bool HasCopy(Vyk_MacroBas::MacroType macroType) {
    switch (macroType) {
    case Vyk_MacroBas::MACRO_RAM:
    case Vyk_MacroBas::MACRO_MULT:
    case Vyk_MacroBas::MACRO_REGADDSUB:
    case Vyk_MacroBas::MACRO_FF:
    case Vyk_MacroBas::MACRO_LATCH:
    case Vyk_MacroBas::MACRO_COMPARE:
    case Vyk_MacroBas::MACRO_MUX:
    case Vyk_MacroBas::MACRO_LSHIFTER:
    case Vyk_MacroBas::MACRO_DECODE:
    case Vyk_MacroBas::MACRO_PRIORITYENCODER:
    case Vyk_MacroBas::MACRO_BUSTRI:
    case Vyk_MacroBas::MACRO_FSM:
    case Vyk_MacroBas::MACRO_XOR: return true;
    case Vyk_MacroBas::MACRO_TYPE_COUNT: return false;
    }
    return false;
}

}  // namespace

// Turns the source position into ordinary properties with RTL scope; a node without source
// information gets neither.
void Vyk_CopySourceProperties(Vyk_Node* converted, const Vyk_Node* source) {
    const Vyk_SourceInfo::Pointer src = source->GetSourceInfo();
    if (!src) return;
    converted->AddPropertyString("source_filename", src.GetSourceFile(), Vyk_Property::FOR_RTL);
    converted->AddPropertyInt32("source_linenb", src.GetLine(), Vyk_Property::FOR_RTL);
}

// --- Instances -----------------------------------------------------------------

void Vyk_InstConverter::Convert(Vyk_Node* source) {
    auto* inst = static_cast<Vyk_Inst*>(source);
    Vyk_Node* definition = inst->GetDefinition();
    // Blocks are converted children first, so this mainly serves gate and macro definitions, which
    // are not in that order. The record left by the first instance spares the later ones a second
    // conversion.
    if (!Vyk_BitDefObj::Get(definition)) m_selector->ConvertNode(definition);
    Vyk_Node* converted = Vyk_BitDefObj::Get(definition);
    auto* block = static_cast<Vyk_HierBlock*>(Vyk_BitDefObj::Get(inst->GetBlock()));
    // Without a converted definition or a converted enclosing block, no copy is made and no
    // listener is told.
    if (!converted || !block) return;
    Vyk_Inst* copy = block->CreateBlockInst(inst->GetName(), converted);
    // When the definition is a register macro, the block also gets a bus record under the
    // instance's name with the register's bounds, for instance 7 and 0.
    if (const auto* reg = dynamic_cast<const Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(converted)))
        block->AddEdgeBusInfo(
            new Vyk_BusInfo(copy->GetName(), reg->GetBounds().GetLeft(), reg->GetBounds().GetRight()));
    Vyk_PropertyHelper::CopyProperties(copy, inst);
    if (converted->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK && inst->TestFlags(kInstanceFlag27))
        copy->SetFlags(kInstanceFlag27);
    Vyk_CopySourceProperties(copy, inst);
    ConnectPortBits(inst, copy, true);
    ConnectPortBits(inst, copy, false);
    RequestGenerator(inst, converted);
    FireNodeConverted(inst, copy);
}

// Connects no signals itself: it records on each source port which ports of the copy carry its
// bits. The definition's port supplies the names. A null entry stays null so that the later bits
// keep their places, and a port whose definition has no list gets an empty one.
void Vyk_InstConverter::ConnectPortBits(Vyk_Inst* source, Vyk_Inst* converted, bool inputs) {
    for (auto it = source->GetPortItr(); it.More();) {
        Vyk_Port* port = it.GetAndIncrement();
        if (port->IsInput() != inputs) continue;
        const Vyk_BitPortList* definitionBits = Vyk_BitPortObj::Get(port->GetAssociation());
        Vyk_BitPortList bits;
        if (definitionBits)
            for (const Vyk_Port* bit : *definitionBits)
                bits.push_back(bit ? converted->GetPortByName(bit->GetName()) : nullptr);
        Vyk_BitPortObj::Attach(port, bits);
    }
}

void Vyk_InstConverter::RequestGenerator(const Vyk_Inst* source, const Vyk_Node* converted) {
    // The first generator set decides, even when it is not a text.
    const Vyk_PropertyDecl* generatorSetting = nullptr;
    const Vyk_Node* generatorHolder = nullptr;
    // The search order is the instance before the definition, and on each of them
    // GENERATOR_DEFAULT before GENERATOR_FOR_VYK.
    for (const Vyk_Node* holder : {static_cast<const Vyk_Node*>(source), converted})
        for (const Vyk_PropertyDecl* name : {&Vyk_Prop::GENERATOR_DEFAULT, &Vyk_Prop::GENERATOR_FOR_VYK})
            if (!generatorSetting && name->IsSet(holder)) {
                generatorSetting = name;
                generatorHolder = holder;
            }
    std::string generator;
    if (!generatorSetting || !generatorSetting->TextValue(generatorHolder, &generator)) return;
    // The output file name may be enclosed in quotes, which must go before its directory is taken.
    std::string fileName = Vyk_Prop::OFN.Text(source);
    fileName = Port::StringBase<char>(fileName).Trim('"', Port::StringBase<char>::TrimBoth).str();
    // Without an output file the generator would write beside nothing:
    // the working directory is what is named then.
    const std::string directory = fileName.empty() ? std::string(".") : FileGetDirName(fileName);
    if (Vyk_Param::GENERATECORE.IsOn()) Vyk_MacroGen::CallingPartforge(converted, generator, directory);
}

// --- Untyped gates ---------------------------------------------------------------

void Vyk_UGateConverter::Convert(Vyk_Node* source) {
    Vyk_UGate* gate = m_destination->CreateBlockDefUGate(source->GetName());
    if (source->HasCeName()) gate->SetCeName(source->GetCeName());
    Vyk_PropertyHelper::CopyProperties(gate, source);
    Vyk_CopySourceProperties(gate, source);
    // From here on, other instances of the gate find this converted gate and reuse it.
    Vyk_BitDefObj::Attach(source, gate);
    CreateNodeBitPorts(source, gate);
    FireNodeConverted(source, gate);
}

// --- Macro blocks ---------------------------------------------------------------

void Vyk_MacroConverter::Convert(Vyk_Node* source) {
    Vyk_Macro* macro = m_destination->CreateBlockMacro(source->GetName());
    // Cloning the description also attaches bit ports to the source ports it covers, so it has to
    // come before ConvertPlainPorts, which handles whatever is left. A macro without a description
    // has all its ports handled there.
    if (const Vyk_MacroBas* description = Vyk_MacroBridge::GetExpansion(source))
        Vyk_MacroBridge::SetExpansion(macro, CloneDescription(*description, macro));
    ConvertPlainPorts(source, macro);
    Vyk_PropertyHelper::CopyProperties(macro, source);
    Vyk_CopySourceProperties(macro, source);
    Vyk_BitDefObj::Attach(source, macro);
    FireNodeConverted(source, macro);
}

// The clone is bound to the converted macro and given bit-style ports, then the old and new macro
// ports are paired by rank. This relies on both descriptions listing their ports in the same
// order.
Vyk_MacroBas* Vyk_MacroConverter::CloneDescription(const Vyk_MacroBas& description, Vyk_Macro* converted) {
    if (!HasCopy(description.GetMacroType()))
        Port::Message("Vyk", kSource, __LINE__, kRevision).Fatal(1, "Unsupported macro type");
    auto* copy = static_cast<Vyk_MacroBas*>(description.Clone());
    copy->SetMacroBlock(converted);
    copy->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BIT);
    const std::vector<Vyk_MacroPort*>& oldPorts = description.GetMacroPorts();
    const std::vector<Vyk_MacroPort*>& newPorts = copy->GetMacroPorts();
    for (size_t k = 0; k < oldPorts.size() && k < newPorts.size(); ++k) {
        const std::vector<Vyk_Port*> busPorts = oldPorts[k]->GetNodePorts();
        const std::vector<Vyk_Port*> bits = newPorts[k]->GetNodePorts();
        // One 8-bit bus port facing eight bit ports gets a list of eight. When the counts are
        // neither one nor equal, nothing is attached, and ConvertPlainPorts later makes bit ports
        // for those source ports.
        if (busPorts.size() == 1) {
            Vyk_BitPortObj::Attach(busPorts.front(), bits);
        } else if (busPorts.size() == bits.size()) {
            // Already one port per bit: each keeps its own.
            for (size_t b = 0; b < bits.size(); ++b) Vyk_BitPortObj::Attach(busPorts[b], Vyk_BitPortList{bits[b]});
        }
    }
    return copy;
}

void Vyk_MacroConverter::ConvertPlainPorts(Vyk_Node* source, Vyk_Node* converted) {
    for (auto it = source->GetPortItr(); it.More();) {
        Vyk_Port* port = it.GetAndIncrement();
        // A port that already has a list was served by the macro description; converting it again
        // would create its bits twice.
        if (!Vyk_BitPortObj::Get(port)) CreateBitPorts(port, converted);
    }
}

// --- Equations ------------------------------------------------------------------

void Vyk_EquationConverter::Convert(Vyk_Node* source) {
    const auto* eqn = static_cast<const Vyk_Eqn*>(source);
    // The enclosing block must already have its converted counterpart attached, since the copy is
    // created in it.
    auto* block = static_cast<Vyk_HierBlock*>(Vyk_BitDefObj::Get(source->GetBlock()));
    Vyk_Eqn* copy = block->CreateBlockEqn(source->GetName());
    for (auto it = source->GetPortItr(); it.More();) {
        Vyk_Port* port = it.GetAndIncrement();
        // Equation ports carry one bit, so each gets a single port of the same name and direction.
        // They have to exist before the tree is covered, because variables are bound by name.
        Vyk_Port* bit = copy->CreatePort(port->GetName(), port->GetDir());
        Vyk_PropertyHelper::CopyProperties(bit, port);
        Vyk_BitPortObj::Attach(port, Vyk_BitPortList{bit});
    }
    // The variables are bound to the source's ports: name them, and the
    // copy binds each name to its port of that name.
    DomFctTree* tree = eqn->GetTree() ? FctTreeCopy(eqn->GetTree()) : nullptr;
    // The walk uses its own stack, so a deep tree does not deepen the call stack. It works on a
    // copy, which leaves the source equation's variables as they were. Sons are numbered from 1,
    // not from 0.
    std::vector<DomFctTree*> pending;
    if (tree) pending.push_back(tree);
    while (!pending.empty()) {
        DomFctTree* node = pending.back();
        pending.pop_back();
        for (int pos = 1; pos <= node->GetNbSons(); ++pos) pending.push_back(node->GetSon(pos));
        // Inner nodes and leaves that are not identified by a variable number need no name.
        if (!node->IsLeaf() || node->GetVarKind() != DomFctTree::VAR_ID) continue;
        const Vyk_Port* port = eqn->GetVariablePort(node->GetVarId());
        // A variable without a port is named "open", so it still has a name to be bound by.
        node->SetVarName(port ? port->GetName() : std::string("open"));
    }
    Vyk_Eqn_Helper::CoverTreeAndCreatePorts(copy, tree);
    Vyk_PropertyHelper::CopyProperties(copy, source);
    Vyk_CopySourceProperties(copy, source);
    FireNodeConverted(source, copy);
}
