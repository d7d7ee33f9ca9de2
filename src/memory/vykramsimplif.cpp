#include "memory/vykramsimplif.h"

#include "macro/vykmacroprint.h"
#include "macromsg/vykramblockprintobj.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "util/vykutil.h"

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kReadOnlyText =
    "The RAM <%s> appears to be read-only. If that was not your intent please check the write enable "
    "description.\n";

// A style the user fixed keeps the memory as written.
bool HasFixedStyle(const Vyk_Edge* memory) {
    const Vyk_Property* style = memory->GetProperty("ram_style", 0);
    return style && style->GetValueType() == Vyk_Property::STRING && !StrEqualNoCase(style->GetValue(), "auto");
}

}  // namespace

bool Vyk_RamSimplif::IsNeverEnabled(const Op::ClockedMemoryWrite* write) {
    const Vyk_Edge_Ptr enable = write->GetEnableInput();
    if (!enable || enable->GetNbSrcPorts() == 0) return false;
    auto* constant = dynamic_cast<const Op::Const*>(enable->GetSrcPort(0)->GetNode());
    if (!constant || enable->GetNbSrcPorts() != 1) return false;
    const Vyk_HdlConst& value = constant->GetConst();
    const Vyk_HdlType& type = value.GetType();
    const bool qualifies = type.GetType() == Vyk_HdlType::BIT || type.GetType() == Vyk_HdlType::ARRAY;
    if (!qualifies) return false;
    if (value.HasVectorValue()) return value.GetVectorValue() == "0";
    return value.GetBitValue() == '0';
}

Vyk_Visitor::Status Vyk_RamSimplif::SimplifyClockedMemoryWrite(Op::ClockedMemoryWrite* write, Vyk_RTLVisitor*) {
    if (!write) return Vyk_Visitor::FAILURE;
    const Vyk_Edge_Ptr memory = write->GetMemoryOutput();
    if (!memory || !IsNeverEnabled(write) || HasFixedStyle(memory.get())) return Vyk_Visitor::FAILURE;
    memory->DisconnectFromPort(write->GetOutputPort());
    Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance();
    if (memory->GetNbSrcPorts() == 0 && collector) {
        const std::string blockName = write->GetBlock() ? write->GetBlock()->GetName() : std::string();
        collector->Add(new Vyk_RamBlockPrintObj(0, blockName, kReadOnlyText, memory->GetName(), "", "",
                                                Vyk_RamBlockPrintObj::MSG_WARNING));
    }
    return Vyk_Visitor::SUCCESS;
}
