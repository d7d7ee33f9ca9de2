#include "memory/ram/vykramutil_ramport.h"

#include "macro/vykmacroprint.h"
#include "macromsg/vykramprintobj.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykutil.h"
#include "utility/memory/vykwritespot.h"

#include <unordered_set>

namespace {

const char* const kSource = "memory/ram/vykramutil_ramport";
const char kAsynchronousWrite[] = "the memory write is asynchronous";
const char kAboutClocks[] = "about unconnected clocks";
const char* const kRevision = "$Revision: 1.1 $";

Vyk_Polarity TogglePolarity(Vyk_Polarity polarity) {
    return polarity == Vyk_RamPort::POL_HIGH ? Vyk_RamPort::POL_LOW : Vyk_RamPort::POL_HIGH;
}

// The text of a constant: its vector value, or its bit as one character.
std::string ConstText(const Vyk_HdlOperator::Const* op) {
    const Vyk_HdlConst value = op->GetConst();
    if (value.HasVectorValue()) return value.GetVectorValue();
    if (value.IsNull()) return std::string();
    return std::string(1, value.GetBitValue());
}

bool IsConstantBit(const Vyk_Edge_Ptr& edge, char bit) {
    auto* constant = Vyk_SoleDriver<Vyk_HdlOperator::Const>(edge);
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    if (value.GetType().IsScalar()) return value.GetBitValue() == bit;
    return value.HasVectorValue() && value.GetType().GetArrayNbElemStatic() == 1 &&
           value.GetVectorValue() == std::string(1, bit);
}

}  // namespace

Vyk_Edge_Ptr TraceThroughInverters(const Vyk_Edge_Ptr& edge, Vyk_Polarity& polarity) {
    Vyk_Edge_Ptr current = edge;
    std::unordered_set<const Vyk_Edge*> seen;
    while (current && seen.insert(current.get()).second) {
        Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(current);
        if (dynamic_cast<Vyk_HdlOperator::Buffer*>(driver)) {
            current = driver->GetInputEdge(0);
        } else if (dynamic_cast<Vyk_HdlOperator::Not*>(driver)) {
            current = driver->GetInputEdge(0);
            polarity = TogglePolarity(polarity);
        } else {
            break;
        }
    }
    return current;
}

Vyk_Edge_Ptr TraceThroughConversions(const Vyk_Edge_Ptr& edge) { return Vyk_WriteSpot::BitsOf(edge); }

bool IsConstantZero(const Vyk_Edge_Ptr& edge) { return IsConstantBit(edge, '0'); }

bool IsConstantOne(const Vyk_Edge_Ptr& edge) { return IsConstantBit(edge, '1'); }

bool ReadsSameBits(const Vyk_Edge_Ptr& first, const Vyk_Edge_Ptr& second) {
    return first && second && Vyk_WriteSpot::KeyOf(first) == Vyk_WriteSpot::KeyOf(second);
}

Vyk_RamPort::Vyk_RamPort(Vyk_Node* element, bool isWriteElement) : node(element), isWrite(isWriteElement) {
    if (auto* memoryElement = dynamic_cast<Vyk_HdlOperator::MemoryElement*>(element))
        address = memoryElement->GetAddressInput();
    if (isWrite) {
        ReadWriteElement();
    } else {
        ReadReadElement();
    }
    ReadConstantAddress();
    // Widths count the declared types: a port whose signals carry none has
    // no shape (0), which the RAM checks refuse.
    addressWidth = address ? static_cast<int>(address->GetHdlType().GetCardinalityStatic()) : 0;
    dataWidth = data ? static_cast<int>(data->GetHdlType().GetCardinalityStatic()) : 0;
}

void Vyk_RamPort::ReadWriteElement() {
    auto* write = dynamic_cast<Vyk_HdlOperator::ClockedMemoryWrite*>(node);
    if (!write) FailConversion(kAsynchronousWrite, kAboutClocks);
    data = write->GetDataInput();
    clockPolarity = POL_HIGH;
    clock = TraceThroughInverters(write->GetClockInput(), clockPolarity);
    writeEnablePolarity = POL_HIGH;
    writeEnable = TraceThroughInverters(write->GetWriteEnableInput(), writeEnablePolarity);
    SplitEnableFromWriteEnable();
}

void Vyk_RamPort::ReadReadElement() {
    auto* read = dynamic_cast<Vyk_HdlOperator::MemoryRead*>(node);
    if (!read) FailConversion("a memory port is unknown", "about this memory element");
    data = read->GetDataOutput();
    if (!data) FailConversion("a memory read port is unconnected", "about this memory element");
}

// A write enable built as "sel ? we : '0'" (or "sel ? '0' : we") is a RAM
// enable sel in front of the write enable we, we a constant '1' included.
// Only one level is split. A multiplexer on more selectors reads other
// inputs (or none) for the other selector values, so its first selector is
// no enable. Behind an inverter the memory is written whenever the
// multiplexer reads '0', which is when sel is off or we is: no enable gates
// that.
void Vyk_RamPort::SplitEnableFromWriteEnable() {
    if (writeEnablePolarity != POL_HIGH) return;
    auto* mux = Vyk_SoleDriver<Vyk_HdlOperator::MuxCompact>(writeEnable);
    // An open selector is no enable: the write enable stays the multiplexer.
    if (!mux || mux->GetNbInputs() != 2 || mux->GetNbSelectors() != 1 || !mux->ControlPinsConnected()) return;
    const Vyk_Edge_Ptr input0 = mux->GetInputEdge(0);
    const Vyk_Edge_Ptr input1 = mux->GetInputEdge(1);
    const Vyk_Edge_Ptr selector = mux->GetInputEdge(mux->GetNbInputs());
    const bool zeroOnInput0 = IsConstantZero(input0);
    if (!zeroOnInput0 && !IsConstantZero(input1)) return;
    enablePolarity = POL_HIGH;
    enable = TraceThroughInverters(selector, enablePolarity);
    writeEnable = TraceThroughInverters(zeroOnInput0 ? input1 : input0, writeEnablePolarity);
    if (!zeroOnInput0) enablePolarity = TogglePolarity(enablePolarity);
}

namespace {

bool AlwaysActive(const Vyk_Edge_Ptr& signal, Vyk_Polarity polarity) {
    return polarity == Vyk_RamPort::POL_HIGH ? IsConstantOne(signal)
                                             : polarity == Vyk_RamPort::POL_LOW && IsConstantZero(signal);
}

}  // namespace

Vyk_RamPort::Conditions Vyk_RamPort::GetConditions() const {
    Conditions conditions;
    if (enable && AlwaysActive(writeEnable, writeEnablePolarity)) {
        conditions.writeEnable = enable;
        conditions.writeEnablePolarity = enablePolarity;
        return conditions;
    }
    conditions.enable = enable;
    conditions.enablePolarity = enablePolarity;
    conditions.writeEnable = writeEnable;
    conditions.writeEnablePolarity = writeEnablePolarity;
    return conditions;
}

void Vyk_RamPort::SetConditions(const Conditions& conditions) {
    enable = conditions.enable;
    enablePolarity = conditions.enablePolarity;
    writeEnable = conditions.writeEnable;
    writeEnablePolarity = conditions.writeEnablePolarity;
}

void Vyk_RamPort::ReadConstantAddress() {
    constAddress.clear();
    varAddress.Reset();
    Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(address);
    if (auto* aggregate = dynamic_cast<Vyk_HdlOperator::Aggregate*>(driver)) {
        auto* low = aggregate->GetNbInputs() == 2 ? Vyk_SoleDriver<Vyk_HdlOperator::Const>(aggregate->GetInputEdge(1))
                                                  : nullptr;
        if (low) {
            varAddress = aggregate->GetInputEdge(0);
            constAddress = ConstText(low);
            return;
        }
    } else if (auto* constant = dynamic_cast<Vyk_HdlOperator::Const*>(driver)) {
        constAddress = ConstText(constant);
        return;
    }
    varAddress = address;
}

// The element is named by the signal on its output; a read whose output
// carries no signal is named by the element itself, as there is no signal
// to name.
namespace {

// The refusal's text (as FailConversion issues it) with the reason and the
// hint in place; the block and the element are its two "%s" left.
std::string ConversionFailureFormat(const char* reason, const std::string& reviewHint) {
    return std::string("Unit <%s> : The conversion of memory element <%s> to macro RAM failed, because ") + reason +
           ". Please review the Cavrin resources documentation and the VYK user manual for coding guidelines or "
           "check the warning messages in the log file " +
           reviewHint + ".\n";
}

std::string ElementName(const Vyk_Node* node) {
    auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(node);
    const Vyk_Edge_Ptr output = op ? op->GetOutput() : Vyk_Edge_Ptr();
    return output ? output->GetName() : (node ? node->GetName() : std::string());
}

std::string BlockName(const Vyk_Node* node) {
    return node && node->GetBlock() ? node->GetBlock()->GetName() : std::string();
}

}  // namespace

void Vyk_RamPort::FailConversion(const char* reason, const std::string& reviewHint) const {
    Port::Message message("Vyk", kSource, __LINE__, kRevision);
    message.Error(
        "Unit <%s> : The conversion of memory element <%s> to macro RAM failed, because %s. Please review the "
        "Cavrin resources documentation and the VYK user manual for coding guidelines or check the warning "
        "messages in the log file %s.\n",
        BlockName(node).c_str(), ElementName(node).c_str(), reason, reviewHint.c_str());
    ExitToSession(2);
}

// Printed with the block's other messages, since the session goes on.
void Vyk_RamPort::ReportAsynchronousWrite(const Vyk_Node* write) {
    auto* refusal = new Vyk_RamMsgPrintObj(BlockName(write), ConversionFailureFormat(kAsynchronousWrite, kAboutClocks),
                                           BlockName(write), ElementName(write), "", Vyk_RamMsgPrintObj::SEV_ERROR);
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(refusal);
        return;
    }
    refusal->Print();
    delete refusal;
}
