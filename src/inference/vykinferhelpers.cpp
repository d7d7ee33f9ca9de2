/*
 * Stateless helpers that find and copy source records, hand over reports, and read a node's block
 * name or a signal's refusing property. Missing nodes, signals or records mostly lead to a
 * fallback or an empty result instead of an error.
 */
#include "inference/vykinferhelpers.h"

#include "macro/vykmacroprint.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"
#include "netlist/vykproperty.h"
#include "port/vykstring.h"

namespace VykInfer {

Vyk_SourceInfo::Pointer SourceOf(const Vyk_Node* node, const Vyk_Edge_Ptr& signal) {
    if (node) {
        const auto* own = dynamic_cast<const Vyk_SourceInfo::Pointer*>(node->GetObj(Vyk_SourceInfo::OBJ_ID, false));
        if (own && !own->IsNull()) return *own;
    }
    return signal.GetSourceInfo();
}

void CopySourceTo(const Vyk_SourceInfo::Pointer& source, Vyk_Node* macroBlock, Vyk_Node* inst) {
    if (source.IsNull()) return;
    // Each node gets its own heap copy, independent of the caller's record.
    if (macroBlock) macroBlock->AttachObj(new Vyk_SourceInfo::Pointer(source), Vyk_SourceInfo::OBJ_ID, true);
    if (inst) inst->AttachObj(new Vyk_SourceInfo::Pointer(source), Vyk_SourceInfo::OBJ_ID, true);
}

// The caller gives up the pointer on both branches and must not use it afterwards.
void Report(Vyk_MacroPrintObj* report) {
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(report);
    } else {
        delete report;
    }
}

// A missing signal, a missing property or a non-string value counts as no objection, whereas
// VykExtractProperty::Check refuses when the property is missing.
bool PropertySaysNo(const Vyk_Edge* signal, const char* name) {
    const Vyk_Property* prop = signal ? signal->GetProperty(name, 0, false) : nullptr;
    if (!prop || prop->GetValueType() != Vyk_Property::STRING) return false;
    return Port::stricmp(prop->GetValue().c_str(), "no") == 0 || Port::stricmp(prop->GetValue().c_str(), "false") == 0;
}

std::string BlockNameOf(const Vyk_Node* node) {
    const Vyk_HierBlock* block = node ? node->GetBlock() : nullptr;
    return block ? block->GetName() : std::string();
}

}  // namespace VykInfer
