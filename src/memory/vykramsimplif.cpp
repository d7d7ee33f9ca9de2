#include "memory/vykramsimplif.h"

#include "macro/vykmacroprint.h"
#include "macromsg/vykramblockprintobj.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "util/vykutil.h"
#include "utility/graph/vykrtlcleanvisitor.h"
#include "utility/mux/vykselectorlogic.h"

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kReadOnlyText =
    "The RAM <%s> appears to be read-only. If that was not your intent please check the write enable "
    "description.\n";

// A style the user fixed keeps the memory as written.
bool HasFixedStyle(const Vyk_Edge* memory) {
    std::string style;
    return Vyk_Prop::RAM_STYLE.TextValue(memory, &style) && !StrEqualNoCase(style, "auto");
}

// Something besides the memory's word reads reads it: an operator that
// takes it whole, a block or instance port.
bool IsReadWhole(const Vyk_Edge* memory) {
    for (const Vyk_Port* port : memory->GetDstPorts())
        if (!dynamic_cast<const Op::MemoryRead*>(port->GetNode())) return true;
    return false;
}

// A constant of the memory's contents (its default value), or null when it
// has none as wide as itself.
Vyk_Edge_Ptr ContentsConstant(Vyk_Edge* memory) {
    const Vyk_HdlInfo* info = memory->GetHdlInfo();
    if (!info || !info->HasDefaultValue()) return Vyk_Edge_Ptr();
    const Vyk_HdlType type = memory->GetHdlType();
    const std::string text = info->GetDefaultValue().GetText();
    if (type.GetCardinalityStatic() <= 0 || static_cast<long>(text.size()) != type.GetCardinalityStatic())
        return Vyk_Edge_Ptr();
    return Op::Const::Create(Vyk_HdlConst(text, type), memory->GetSourceInfo(), memory->GetBlock());
}

}  // namespace

// The selector logic of the questions asked, and the state of the walk
// (if any) they were asked in.
struct Vyk_RamSimplif::Questions {
    const Vyk_RTLTopologicVisitor* walk = nullptr;
    const Vyk_HierBlock* block = nullptr;
    size_t rewrites = 0;
    std::unique_ptr<Vyk_SelectorLogic> logic;
};

Vyk_RamSimplif::Vyk_RamSimplif() : m_questions(std::make_shared<Questions>()) {}

// The functions the logic keeps hold while the netlist they were read from
// stands as it was: a walk that rewrote a node since (or another walk, or
// another block) starts a new logic. A walk whose rewrites are not counted
// shares nothing.
Vyk_SelectorLogic& Vyk_RamSimplif::LogicFor(Vyk_RTLVisitor* visitor, const Vyk_HierBlock* block) {
    Questions& questions = *m_questions;
    const auto* walk = dynamic_cast<const Vyk_RTLTopologicVisitor*>(visitor);
    const size_t rewrites = walk ? walk->GetNbRewrites() : 0;
    const bool stale =
        visitor && (!walk || walk != questions.walk || block != questions.block || rewrites != questions.rewrites);
    if (!questions.logic || stale) {
        questions.logic = std::make_unique<Vyk_SelectorLogic>();
        questions.walk = walk;
        questions.block = block;
        questions.rewrites = rewrites;
    }
    return *questions.logic;
}

bool Vyk_RamSimplif::IsNeverEnabled(const Op::ClockedMemoryWrite* write, Vyk_SelectorLogic& logic) {
    const Vyk_Edge_Ptr enable = write->GetEnableInput();
    const Vyk_Node* driver = Vyk_SoleDriver(enable);
    if (!driver) return false;
    auto* constant = dynamic_cast<const Op::Const*>(driver);
    // A front end writes a byte lane's enable as one bit of a wider choice
    // between constants ("wr ? 8'hFF << 8k : 0"): the bits outside the
    // lane are '0' on every branch long before the constants merge.
    if (!constant) return logic.IsAlwaysZero(enable);
    const Vyk_HdlConst& value = constant->GetConst();
    const Vyk_HdlType& type = value.GetType();
    const bool qualifies = type.GetType() == Vyk_HdlType::BIT || type.GetType() == Vyk_HdlType::ARRAY;
    if (!qualifies) return false;
    if (value.HasVectorValue()) return value.GetVectorValue() == "0";
    return value.GetBitValue() == '0';
}

Vyk_RuleResult Vyk_RamSimplif::SimplifyClockedMemoryWrite(Op::ClockedMemoryWrite* write, Vyk_RTLVisitor* visitor) {
    if (!write) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr memory = write->GetMemoryOutput();
    if (!memory || !IsNeverEnabled(write, LogicFor(visitor, write->GetBlock())) || HasFixedStyle(memory.get()))
        return Vyk_RuleResult::NOT_APPLIED;
    // The last write of a memory read whole leaves its whole readers the
    // memory's contents to read, which a constant gives them; without
    // contents nothing would drive them, and the write stays.
    Vyk_Edge_Ptr contents;
    const bool lastWrite = memory->GetNbSrcPorts() == 1;
    if (lastWrite && IsReadWhole(memory.get()) && !(contents = ContentsConstant(memory.get())))
        return Vyk_RuleResult::NOT_APPLIED;
    memory->DisconnectFromPort(write->GetOutputPort());
    if (contents) Vyk_Edge_Utility::ConnectEdgeToEdge(memory, contents);
    Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance();
    if (lastWrite && collector) {
        const std::string blockName = write->GetBlock() ? write->GetBlock()->GetName() : std::string();
        collector->Add(new Vyk_RamBlockPrintObj(0, blockName, kReadOnlyText, memory->GetName(), "", "",
                                                Vyk_RamBlockPrintObj::MSG_WARNING));
    }
    return Vyk_RuleResult::APPLIED;
}
