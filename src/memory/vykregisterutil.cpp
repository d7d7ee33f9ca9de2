/*
 * Replaces a Dffrs operator with an instance of a flip-flop macro and supplies the small readings
 * that step needs: bounds, initial value, clock polarity and names. BuildRegisterMacro ties them
 * together: it reads the output signal, sets up the macro, moves the operator's name aside and
 * then hands its signals to the new instance. The functions keep no state of their own; the
 * counter behind the aside names belongs to the caller and is advanced through a reference.
 */
#include "memory/vykregisterutil.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacronode.h"
#include "macro/vykmacroprint.h"
#include "macromsg/vykffprintobj.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace VykRegisterUtil {

// An undriven signal and one with several drivers both give null, so callers treat them like an
// unknown source.
Vyk_Node* SourceNode(const Vyk_Edge* signal) {
    if (!signal || signal->GetNbSrcPorts() != 1) return nullptr;
    return signal->GetSrcPort(0)->GetNode();
}

// Each inverter passed flips the polarity: one Not before c gives c with POL_LOW, two give c with
// POL_HIGH. The seen set ends the walk when inverters form a loop.
Vyk_Edge_Ptr SkipInverterChain(const Vyk_Edge_Ptr& signal, int& polarity) {
    polarity = Vyk_MacroBas::POL_HIGH;
    Vyk_Edge_Ptr current = signal;
    std::set<const Vyk_Edge*> seen;
    while (current && seen.insert(current.get()).second) {
        auto* inverter = dynamic_cast<Vyk_HdlOperator::Not*>(SourceNode(current.get()));
        if (!inverter) break;
        Vyk_Edge_Ptr input = inverter->GetInput();
        if (!input) break;
        polarity = polarity == Vyk_MacroBas::POL_HIGH ? Vyk_MacroBas::POL_LOW : Vyk_MacroBas::POL_HIGH;
        current = input;
    }
    return current;
}

// The format must take one int, as that number is what makes a retry differ from the name just
// refused. The counter also advances on refused names, so the next call starts at an untried
// number.
std::string RenameAside(Vyk_Node* node, const char* format, int& counter) {
    const std::string former = node->GetName();
    char name[64];
    do {
        std::snprintf(name, sizeof name, format, counter++);
    } while (!node->ChangeName(name, true));
    return former;
}

// Rewrites the last index alone: with < and > as delimiters, q<3> becomes q_3 and m<1><2> becomes
// m<1>_2.
std::string InstanceNameOf(const std::string& busName) {
    const char left = Vyk_BusInfo::GetLeftDelim();
    const char right = Vyk_BusInfo::GetRightDelim();
    const size_t open = busName.rfind(left);
    if (open == std::string::npos || busName.empty() || busName.back() != right || open + 1 >= busName.size())
        return busName;
    return busName.substr(0, open) + "_" + busName.substr(open + 1, busName.size() - open - 2);
}

// Peels indices from the end, putting each before those already gathered, so m<1><2> becomes
// m_1_2. An empty pair of delimiters stops the peeling and stays in the name.
std::string InstanceNameOfIndices(const std::string& busName) {
    const char left = Vyk_BusInfo::GetLeftDelim();
    const char right = Vyk_BusInfo::GetRightDelim();
    std::string stem = busName;
    std::string suffixes;
    while (!stem.empty() && stem.back() == right) {
        const size_t open = stem.rfind(left);
        if (open == std::string::npos || open + 2 >= stem.size()) break;
        suffixes = "_" + stem.substr(open + 1, stem.size() - open - 2) + suffixes;
        stem.erase(open);
    }
    return stem + suffixes;
}

// A one-dimensional array keeps its own bounds and direction; another type with cardinality 32
// gives 31 and 0; a single bit or no signal gives 0 and 0.
void MacroBounds(const Vyk_Edge* signal, int& left, int& right) {
    left = right = 0;
    if (!signal) return;
    const Vyk_HdlType type = signal->GetHdlType();
    if (type.GetType() == Vyk_HdlType::ARRAY && type.GetNbDimensions() == 1) {
        left = static_cast<int>(type.GetArrayLeftStatic());
        right = static_cast<int>(type.GetArrayRightStatic());
    } else if (signal->GetHdlType().GetCardinalityStatic() > 1) {
        left = static_cast<int>(signal->GetHdlType().GetCardinalityStatic() - 1);
    }
}

// An init property wins over the default value of the declaration. Empty text means that neither
// was found.
std::string InitValueText(const Vyk_Edge* output) {
    if (!output) return "";
    if (const Vyk_Property* init = output->GetProperty("init", 1, false)) return init->GetPropertyString();
    const Vyk_HdlInfo* info = output->GetHdlInfo();
    if (!info || !info->HasDefaultValue()) return "";
    const Vyk_HdlConst& value = info->GetDefaultValue();
    if (value.HasVectorValue()) return value.GetVectorValue();
    return std::string(1, value.GetBitValue());
}

void CopyHdlInfoToPort(Vyk_Port* port, const Vyk_Edge* signal) {
    const Vyk_HdlInfo* info = signal ? signal->GetHdlInfo() : nullptr;
    if (!port || !info) return;
    // A bare type goes through the port, which shares the graph's record.
    if (info->GetKind() == Vyk_HdlInfo::KIND_GENERATED && !info->HasDefaultValue()) {
        // The old record goes first, so that the test after SetHdlType shows whether the port
        // really received a new one; if not, the clone below is attached.
        port->RemoveObj(Vyk_HdlInfo::OBJ_ID);
        port->SetHdlType(info->GetType());
        if (port->PeekObj(Vyk_HdlInfo::OBJ_ID)) return;
    }
    port->AttachObj(info->Clone(), Vyk_HdlInfo::OBJ_ID, true);
}

Vyk_Inst* BuildRegisterMacro(Vyk_HdlOperator::Dffrs* n, const RegisterControls& controls, const char* renameFormat,
                             int& counter) {
    Vyk_HierBlock* block = n->GetBlock();
    const Vyk_Edge_Ptr q = n->GetOutput();
    const Vyk_Edge_Ptr data = n->GetData();
    int left = 0, right = 0;
    MacroBounds(q.get(), left, right);

    // The text must be read before the property is removed, since the property is its first
    // source. From here on the macro carries the value.
    std::string init = InitValueText(q.get());
    if (q->GetProperty("init", 1, false)) q->RemoveProperty("init");

    Vyk_Macro* macroBlock = block->GetGraph()->CreateBlockMacro("FF");
    auto* reg =
        new Vyk_Macroff(left, right, Vyk_MacroBas::MACRO_FF, init, macroBlock, Vyk_MacroBas::PORT_STYLE_BUS);
    int clockPolarity = Vyk_MacroBas::POL_HIGH;
    const Vyk_Edge_Ptr clock = SkipInverterChain(n->GetClock(), clockPolarity);
    const int none = Vyk_MacroBas::POL_NONE, high = Vyk_MacroBas::POL_HIGH;
    // Reset and set are declared active high, so the signals in controls must already have that
    // sense. The clock alone takes its polarity from the inverters skipped.
    reg->GetPipeReg()->SetPipeReg(clockPolarity, none, controls.hasReset ? high : none, controls.hasSet ? high : none,
                                  none, controls.hasReset || controls.hasSet);
    reg->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    Vyk_MacroBridge::SetExpansion(macroBlock, reg);

    // The operator gives up its name first because the new instance is named after it.
    const std::string former = RenameAside(n, renameFormat, counter);
    Vyk_Inst* inst = block->CreateBlockInst(InstanceNameOf(former), macroBlock);
    Vyk_MacroNode view(inst);
    if (Vyk_MacroBitPortWithPol* rst = reg->GetPipeReg()->GetPortRst())
        view.ConnectInPortToEdge(rst->GetName(), controls.reset, false);
    if (Vyk_MacroBitPortWithPol* set = reg->GetPipeReg()->GetPortSet())
        view.ConnectInPortToEdge(set->GetName(), controls.set, false);
    // The operator lets go of q before the macro drives it, which avoids two drivers. Data and
    // clock were fetched earlier, while n was still connected.
    n->DisconnectNodeWithoutDelete();
    view.ConnectInPortToEdge(reg->GetNameDin(), data, false);
    view.ConnectOutPortToEdge(reg->GetNameDout(), q, false);
    view.ConnectInPortToEdge(reg->GetPortClk()->GetName(), clock, false);
    CopyHdlInfoToPort(inst->GetInPortByName(reg->GetNameDin()), data.get());
    CopyHdlInfoToPort(inst->GetOutPortByName(reg->GetNameDout()), q.get());

    const Vyk_SourceInfo::Pointer src = q->GetSourceInfo();
    if (src) {
        macroBlock->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
        inst->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
    }
    // The width holds for either direction: bounds 7 and 0, or 0 and 7, both count 8 flip-flops.
    if (Vyk_MacroPrint* messages = Vyk_MacroPrint::GetInstance())
        messages->Add(new Vyk_FFPrintObj(0, block->GetName(), q->GetName(), std::abs(right - left) + 1));
    return inst;
}

}  // namespace VykRegisterUtil
