/*
 * Builds a macro instance step by step in the block of the matched operator. CreateMacro stores
 * the macro, Bind ties a description to it and makes its ports, CreateInstance stores the
 * instance, and the connect methods then look ports up on that instance by name. Calls must come
 * in this order: a step whose macro or instance is not there yet does nothing and returns null or
 * false.
 */
#include "inference/vykmacroinstancegen.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacronode.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "port/vykstring.h"

Vyk_MacroInstanceGen::Vyk_MacroInstanceGen(Vyk_Node* matched)
    : m_matched(matched), m_block(matched ? matched->GetBlock() : nullptr) {}

std::string Vyk_MacroInstanceGen::GetBlockName() const { return m_block ? m_block->GetName() : std::string(); }

Vyk_Edge_Ptr Vyk_MacroInstanceGen::SignalOn(const Vyk_Port* port) {
    return port ? Vyk_Edge_Ptr(port->GetEdge()) : Vyk_Edge_Ptr();
}

Vyk_Edge_Ptr Vyk_MacroInstanceGen::GetMatchedOutput() const {
    return m_matched ? SignalOn(m_matched->GetOutPort(0)) : Vyk_Edge_Ptr();
}

// Without a matched node, or with a block outside a graph, this returns null and m_macro keeps its
// old value.
Vyk_Macro* Vyk_MacroInstanceGen::CreateMacro(const std::string& typeName) {
    if (!m_block || !m_block->GetGraph()) return nullptr;
    m_macro = m_block->GetGraph()->CreateBlockMacro(typeName);
    return m_macro;
}

// Bind takes over the description: when there is no macro it is deleted here, so a caller that
// gets false must not use the pointer again. portsFirst only sets the order of the two calls,
// ports before or after the macro learns its description.
bool Vyk_MacroInstanceGen::Bind(Vyk_MacroBas* description, bool portsFirst) {
    if (!description) return false;
    if (!m_macro) {
        delete description;
        return false;
    }
    if (portsFirst) {
        description->GeneratePorts(kPortStyle);
        Vyk_MacroBridge::SetExpansion(m_macro, description);
        return true;
    }
    Vyk_MacroBridge::SetExpansion(m_macro, description);
    description->GeneratePorts(kPortStyle);
    return true;
}

std::string Vyk_MacroInstanceGen::InstanceName(const std::string& prefix, const Vyk_Edge_Ptr& output) {
    return prefix + (output ? output->GetName() : std::string());
}

Vyk_Inst* Vyk_MacroInstanceGen::CreateInstance(const std::string& name) {
    if (!m_block || !m_macro) return nullptr;
    m_inst = m_block->CreateBlockInst(name, m_macro);
    return m_inst;
}

// The old name is read and the operator renamed before the instance is made, so the two never
// claim one name in the block: "add" becomes "add_replaced" and the instance is "add". CreateMacro
// must have run before, as the rename is not undone when CreateInstance returns null.
Vyk_Inst* Vyk_MacroInstanceGen::CreateInstanceInPlaceOf(Vyk_Node* replaced) {
    if (!replaced) return nullptr;
    const std::string name = replaced->GetName();
    replaced->ChangeName(name + "_replaced", true);
    return CreateInstance(name);
}

// The view lives for one call only, so the delimiter setting is kept in m_useBusDelimiter and
// applied again on each connection.
bool Vyk_MacroInstanceGen::ConnectIn(const std::string& port, const Vyk_Edge_Ptr& signal) {
    if (!m_inst) return false;
    Vyk_MacroNode view(m_inst);
    if (m_useBusDelimiter) view.SetBusDelimiter();
    return view.ConnectInPortToEdge(port, signal, false);
}

bool Vyk_MacroInstanceGen::ConnectOut(const std::string& port, const Vyk_Edge_Ptr& signal) {
    if (!m_inst) return false;
    Vyk_MacroNode view(m_inst);
    if (m_useBusDelimiter) view.SetBusDelimiter();
    return view.ConnectOutPortToEdge(port, signal, false);
}

void Vyk_MacroInstanceGen::DetachNode(Vyk_Node* node) {
    if (!node) return;
    Vyk_MacroNode view(node);
    view.DisconnectNodeWithoutDelete();
}

// Joins the signal straight to the port, without a Vyk_MacroNode view, so the bus delimiter
// setting has no effect here. An unknown port name or an empty signal gives false.
bool Vyk_MacroInstanceGen::ConnectInPort(const std::string& port, const Vyk_Edge_Ptr& signal) {
    Vyk_Port* target = m_inst ? m_inst->GetInPortByName(port) : nullptr;
    return target && signal && signal->ConnectToPort(target);
}

bool Vyk_MacroInstanceGen::ConnectOutPort(const std::string& port, const Vyk_Edge_Ptr& signal) {
    Vyk_Port* target = m_inst ? m_inst->GetOutPortByName(port) : nullptr;
    return target && signal && signal->ConnectToPort(target);
}

// Only output ports on this very signal are released; an input port of the node that reads the
// same signal stays connected.
void Vyk_MacroInstanceGen::DisconnectOutput(Vyk_Node* node, const Vyk_Edge_Ptr& signal) {
    if (!node || !signal) return;
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        Vyk_Port* port = node->GetPort(i);
        if (port->GetDir() == Vyk_Port::DIR_OUT && port->GetEdge() == signal.get()) signal->DisconnectFromPort(port);
    }
}

// The matched operator's own record wins; the output's is the fallback.
Vyk_SourceInfo::Pointer Vyk_MacroInstanceGen::FindSourceInfo(const Vyk_Edge_Ptr& output) const {
    const Vyk_SourceInfo::Pointer own = m_matched ? m_matched->GetSourceInfo() : Vyk_SourceInfo::Pointer();
    if (own) return own;
    return output.GetSourceInfo();
}

// The macro and the instance each get their own clone, so they share no record. Whichever is not
// created yet is skipped, so call this after CreateInstance.
void Vyk_MacroInstanceGen::AttachSourceInfo(const Vyk_SourceInfo::Pointer& src) {
    if (!src) return;
    if (m_macro) m_macro->AttachObj(src.Clone(), Vyk_SourceInfo::OBJ_ID, true);
    if (m_inst) m_inst->AttachObj(src.Clone(), Vyk_SourceInfo::OBJ_ID, true);
}

Vyk_SourceInfo::Pointer Vyk_MacroInstanceGen::CarrySourceInfo(const Vyk_Edge_Ptr& output) {
    const Vyk_SourceInfo::Pointer src = FindSourceInfo(output);
    AttachSourceInfo(src);
    return src;
}

// Report takes over the object: it goes to the collector if there is one and is deleted otherwise.
void Vyk_MacroInstanceGen::Report(Vyk_MacroPrintObj* obj) {
    if (!obj) return;
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(obj);
        return;
    }
    delete obj;
}

// text is written only when true is returned, so a caller's default survives a missing or
// non-string property.
bool Vyk_MacroInstanceGen::StringProperty(const Vyk_Edge_Ptr& signal, const std::string& name, int inheritMode,
                                          std::string& text) {
    if (!signal) return false;
    const Vyk_Property* prop = signal->GetProperty(name, inheritMode);
    if (!prop || prop->GetValueType() != Vyk_Property::STRING) return false;
    text = prop->GetValue();
    return true;
}

// This is not the opposite of IsYesOrTrue: "No" and "FALSE" match here, "Yes" matches there, and
// "off" matches neither.
bool Vyk_MacroInstanceGen::IsNoOrFalse(const std::string& text) {
    const Port::String value(text);
    return value.Compare("no", Port::String::NoCase) == 0 || value.Compare("false", Port::String::NoCase) == 0;
}

bool Vyk_MacroInstanceGen::IsYesOrTrue(const std::string& text) {
    const Port::String value(text);
    return value.Compare("yes", Port::String::NoCase) == 0 || value.Compare("true", Port::String::NoCase) == 0;
}
