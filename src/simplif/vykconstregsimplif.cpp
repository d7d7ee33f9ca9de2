#include "simplif/vykconstregsimplif.h"

#include "boolfn/vykalgmin.h"
#include "macro/vykmacroprint.h"
#include "macromsg/vykconstregprintobj.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdlrange.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "patterns/vykhdllogicop2tree.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"
#include "port/vykstring.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// The index space of a register's data; a scalar holds the one index 0.
struct DataGeometry {
    explicit DataGeometry(const Vyk_HdlType& t)
        : type(t), range(t.IsScalar() ? Vyk_HdlRange(Vyk_HdlRange::ASCENDING, 0, 0) : t.GetRange()) {
        scalar = type.IsScalar();
        const long elements = scalar ? 1 : type.GetArrayNbElemStatic();
        oneElement = elements == 1;
        // Positions are counted in bits: arrays of words are not handled.
        bitwise = scalar || (type.GetType() == Vyk_HdlType::ARRAY && type.GetCardinalityStatic() == elements);
    }
    // The position of an index from the left bound; a scalar reads every
    // index at its one position.
    long PositionOf(long index) const { return scalar ? 0 : range.PositionOf(index); }
    Vyk_HdlType type;
    Vyk_HdlRange range;
    bool scalar = false;
    bool oneElement = false;
    bool bitwise = false;
};

// The character of an initial-value text for index p; 0 when the text is
// too short.
char InitCharAt(const std::string& text, const DataGeometry& data, long p) {
    const size_t offset = static_cast<size_t>(data.PositionOf(p));
    return offset < text.size() ? text[offset] : 0;
}

// The bit is followed through concatenations in a loop: a chain of them
// can be as long as the design.
char ConstantBitAtGuarded(const Vyk_Edge_Ptr& start, long position, Vyk_HdlOperator::OpSet& visited) {
    Vyk_Edge_Ptr edge = start;
    long p = position;
    for (;;) {
        const Vyk_HdlOperator::Base* driver = edge ? Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge.get()) : nullptr;
        if (!driver || !visited.insert(driver).second) return 0;
        const Vyk_HdlType edgeType = Vyk_HdlOperator::Base::TypeOf(edge);
        if (const auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) {
            const Vyk_HdlConst value = constant->GetConst();
            const Vyk_HdlType& type = value.GetType();
            if (type.IsScalar()) return value.GetBitValue();
            if (type.GetArrayNbElemStatic() == 1) return value.GetText().empty() ? 0 : value.GetText()[0];
            const Vyk_HdlConst element =
                value.GetArrayValueByIndex(Vyk_HdlType_Utility::ConvertIndexWithType(p, edgeType, type));
            return !element.IsNull() && element.GetType().IsScalar() ? element.GetBitValue() : 0;
        }
        const auto* aggregate = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver);
        if (!aggregate) return 0;
        const long at = edgeType.IsScalar() ? 0 : edgeType.GetPositionOfIndex(p);
        long inner = 0;
        const int k = at < 0 ? -1 : aggregate->GetInputAtPosition(at, inner);
        const Vyk_Edge_Ptr input = k < 0 ? Vyk_Edge_Ptr() : aggregate->GetInput(k);
        if (!input) return 0;
        const Vyk_HdlType inputType = Vyk_HdlOperator::Base::TypeOf(input);
        if (!inputType.IsScalar() && !inputType.GetElementType().IsScalar()) return 0;
        edge = input;
        p = inputType.IsScalar() ? 0 : inputType.GetIndexAtPosition(inner);
    }
}

// A free signal name: base, else base0, base1...
std::string FreeEdgeName(const Vyk_HierBlock* block, const std::string& base) {
    if (!block->GetEdgeByName(base)) return base;
    for (long k = 0;; ++k) {
        const std::string name = base + std::to_string(k);
        if (!block->GetEdgeByName(name)) return name;
    }
}

std::string TextPart(const std::string& text, size_t offset, size_t length) {
    return offset < text.size() ? text.substr(offset, length) : std::string();
}

// The piece of a data, set or reset signal for the data bits from..to.
Vyk_Edge_Ptr PieceOf(const Vyk_Edge_Ptr& edge, const DataGeometry& data, long from, long to,
                     const Vyk_SourceInfo::Pointer& dataSource) {
    const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(edge);
    // A one-bit control serves every bit of a wider register.
    if (type.GetCardinalityStatic() == 1 && data.type.GetCardinalityStatic() > 1) return edge;
    if (from == to) {
        if (type.IsScalar()) return edge;
        return Vyk_HdlOperator::Index::Create(edge, Vyk_HdlType_Utility::ConvertIndexWithType(from, data.type, type),
                                              edge.GetSourceInfo(), false, false);
    }
    const long left = Vyk_HdlType_Utility::ConvertIndexWithType(from, data.type, type);
    const long right = Vyk_HdlType_Utility::ConvertIndexWithType(to, data.type, type);
    // A slice takes an array base: an integer control (per bit, of an
    // integer register) is read as the bit vector of its width first.
    if (type.GetType() == Vyk_HdlType::INTEGER)
        return Vyk_HdlOperator::Slice::CreateOfPositions(edge, type.GetPositionOfIndex(left),
                                                         type.GetPositionOfIndex(right), dataSource, false);
    return Vyk_HdlOperator::Slice::Create(edge, left, right, dataSource, false);
}

// The output's own type over the data bits from..to: its indexes and
// direction there, which may differ from the data's (an ascending register
// loaded from a descending vector). Null where the output is no bit array.
Vyk_HdlType OutputPieceType(const Vyk_HdlType& output, const DataGeometry& data, long from, long to) {
    if (output.GetType() != Vyk_HdlType::ARRAY || !output.GetElementType().IsScalar() ||
        output.GetCardinalityStatic() != data.type.GetCardinalityStatic())
        return Vyk_HdlType();
    const Vyk_HdlRange range(output.GetRange().GetRangeType(), output.GetIndexAtPosition(data.PositionOf(from)),
                             output.GetIndexAtPosition(data.PositionOf(to)));
    return Vyk_HdlType(range, output.GetSign(), output.GetElementType());
}

// The parts of the data input: the constant alone, or the inputs of the
// concatenation.
std::vector<Vyk_Edge_Ptr> DataParts(const Vyk_Edge_Ptr& data) {
    const Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(data.get());
    if (dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) return {data};
    return driver ? driver->GetInputEdges() : std::vector<Vyk_Edge_Ptr>();
}

bool IsZeroOrOne(char c) { return c == '0' || c == '1'; }

}  // namespace

// --- the bit test -----------------------------------------------------------

bool Vyk_ConstRegSimplif::GetInitText(const Vyk_HdlOperator::Dffrs* reg, std::string& text, bool* fromProperty) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    if (!output) return false;
    if (Vyk_Prop::INIT.TextValue(output.get(), &text)) {
        if (fromProperty) *fromProperty = true;
        return true;
    }
    // The netlist keeps a register's initial value as its output's default
    // value: it contradicts a constant as INIT does.
    const Vyk_HdlInfo* info = output.GetHdlInfo();
    if (!info || !info->HasDefaultValue()) return false;
    text = info->GetDefaultValue().GetText();
    if (fromProperty) *fromProperty = false;
    return true;
}

char Vyk_ConstRegSimplif::ConstantBitAt(const Vyk_Edge_Ptr& edge, long p) {
    Vyk_HdlOperator::OpSet visited;
    return ConstantBitAtGuarded(edge, p, visited);
}

bool Vyk_ConstRegSimplif::IsCandidate(const Vyk_HdlOperator::Dffrs* reg, char v, long p) {
    // A register holding an unknown value still obeys its set and reset:
    // only known values are replaced.
    if (!reg || !IsZeroOrOne(v)) return false;
    const Vyk_Edge_Ptr data = reg->GetData();
    const Vyk_Edge_Ptr output = reg->GetOutput();
    if (!data || !output || Vyk_IsKeptSignal(data)) return false;

    const Vyk_Edge_Ptr control = v == '1' ? reg->GetReset() : reg->GetSet();
    if (!control) return false;
    const DataGeometry geometry(Vyk_HdlOperator::Base::TypeOf(data));
    const Vyk_HdlType controlType = Vyk_HdlOperator::Base::TypeOf(control);
    char controlBit = 0;
    if (controlType.IsScalar()) controlBit = ConstantBitAt(control, p);
    else if (controlType.GetArrayNbElemStatic() == 1)
        controlBit = ConstantBitAt(control, controlType.GetArrayLeftStatic());
    else controlBit = ConstantBitAt(control, Vyk_HdlType_Utility::ConvertIndexWithType(p, geometry.type, controlType));
    if (controlBit != '0') return false;

    std::string text;
    if (GetInitText(reg, text) && InitCharAt(text, geometry, p) != v) return false;
    std::string safe;
    if (Vyk_Prop::SAFE_IMPLEMENTATION.TextValue(output.get(), &safe) && StrIsYesOrTrue(safe) &&
        Vyk_Prop::SAFE_RECOVERY_STATE.TextValue(output.get(), &text) && InitCharAt(text, geometry, p) != v)
        return false;
    return !Vyk_IsKeptSignal(output);
}

bool Vyk_ConstRegSimplif::HasConstantData(const Vyk_HdlOperator::Dffrs* reg) {
    const Vyk_Edge_Ptr data = reg->GetData();
    if (Vyk_SoleDriver<const Vyk_HdlOperator::Const>(data)) return true;
    const auto* aggregate = Vyk_SoleDriver<const Vyk_HdlOperator::Aggregate>(data.get());
    return aggregate && aggregate->GetNbInputPorts() > 0 &&
           Vyk_SoleDriver<const Vyk_HdlOperator::Const>(aggregate->GetInput(0));
}

// --- the split ----------------------------------------------------------------

namespace {

// The walk over the data parts: which bits are constant and replaceable,
// and the runs of the other bits. The visitor's callbacks build the pieces;
// a dry run (no callbacks) tells whether anything would be replaced.
struct PartWalk {
    struct Handler {
        virtual ~Handler() = default;
        virtual void Run(long from, long to) = 0;
        virtual void ConstantPart(const Vyk_Edge_Ptr& part) = 0;
        virtual void ConstantBit(const Vyk_Edge_Ptr& part, char bit) = 0;
        virtual void KeptBit(long pos) = 0;
    };

    // Answers whether some bit was found replaceable; pos and start end on
    // the run still open. Both count positions from the left bound; the
    // handler is given indexes.
    static bool Walk(const Vyk_HdlOperator::Dffrs* reg, const std::vector<Vyk_Edge_Ptr>& parts, bool aggregate,
                     const DataGeometry& data, Handler* handler, long& start, long& pos) {
        pos = start = 0;
        bool open = true;
        bool found = false;
        for (const Vyk_Edge_Ptr& part : parts) {
            Vyk_HdlConst c;
            const bool constant = open && Vyk_SoleDriver<Vyk_HdlOperator::Base>(part.get()) &&
                                  Vyk_Edge_Utility::IsConstExpression(
                                      part, c, /*follow=*/true, Vyk_HdlOperator::OpSet(), Vyk_HdlOperator::MODE_CREATE);
            if (constant) {
                if (pos != start) {
                    if (handler) handler->Run(data.range.IndexAt(start), data.range.IndexAt(pos - 1));
                    start = pos;
                }
                const long width = Vyk_HdlType::WidthOf(part);
                if (c.GetType().IsScalar()) {
                    if (Vyk_ConstRegSimplif::IsCandidate(reg, c.GetBitValue(), data.range.IndexAt(pos))) {
                        found = true;
                        if (handler) handler->ConstantPart(part);
                        ++start;
                        ++pos;
                        continue;
                    }
                } else if (c.HasVectorValue() && static_cast<long>(c.GetVectorValue().size()) == width) {
                    for (char ch : c.GetVectorValue()) {
                        const long index = data.range.IndexAt(pos);
                        if (Vyk_ConstRegSimplif::IsCandidate(reg, ch, index)) {
                            found = true;
                            if (handler) handler->ConstantBit(part, ch);
                        } else if (handler) {
                            handler->KeptBit(index);
                        }
                        ++start;
                        ++pos;
                    }
                    continue;
                }
            } else if (aggregate) {
                open = false;
            }
            if (!data.scalar && !data.oneElement) pos += Vyk_HdlType::WidthOf(part);
        }
        return found;
    }
};

}  // namespace

Vyk_RuleResult Vyk_ConstRegSimplif::SplitRegister(Vyk_HdlOperator::Dffrs* reg) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    const Vyk_Edge_Ptr data = reg->GetData();
    if (!output || !data || !reg->ControlPinsConnected() || !HasConstantData(reg)) return Vyk_RuleResult::NOT_APPLIED;
    const DataGeometry geometry(Vyk_HdlOperator::Base::TypeOf(data));
    if (!geometry.bitwise) return Vyk_RuleResult::NOT_APPLIED;
    const std::vector<Vyk_Edge_Ptr> parts = DataParts(data);
    for (const Vyk_Edge_Ptr& part : parts)
        if (!part) return Vyk_RuleResult::NOT_APPLIED;
    const bool aggregate = !Vyk_SoleDriver<const Vyk_HdlOperator::Const>(data);

    // Nothing is built unless some bit is replaced.
    long start = 0;
    long pos = 0;
    if (!PartWalk::Walk(reg, parts, aggregate, geometry, nullptr, start, pos)) return Vyk_RuleResult::NOT_APPLIED;

    struct Builder : PartWalk::Handler {
        Builder(Vyk_ConstRegSimplif& rule, Vyk_HdlOperator::Dffrs* reg) : rule(rule), reg(reg) {}
        void Run(long from, long to) override { pieces.push_back(rule.SplitOutRange(reg, from, to)); }
        void ConstantPart(const Vyk_Edge_Ptr& part) override { pieces.push_back(part); }
        void ConstantBit(const Vyk_Edge_Ptr& part, char bit) override {
            pieces.push_back(Vyk_HdlOperator::Const::Create(Vyk_HdlConst(std::string(1, bit), Vyk_HdlType::Bit()),
                                                            part.GetSourceInfo(), part->GetBlock()));
        }
        void KeptBit(long pos) override { pieces.push_back(rule.SplitOutRange(reg, pos, pos)); }
        Vyk_ConstRegSimplif& rule;
        Vyk_HdlOperator::Dffrs* reg;
        std::vector<Vyk_Edge_Ptr> pieces;
    } builder(*this, reg);
    PartWalk::Walk(reg, parts, aggregate, geometry, &builder, start, pos);
    if (pos != start) builder.Run(geometry.range.IndexAt(start), geometry.range.IndexAt(pos - 1));
    for (const Vyk_Edge_Ptr& piece : builder.pieces)
        if (!piece) return Vyk_RuleResult::NOT_APPLIED;

    const Vyk_HdlType outputType = Vyk_HdlOperator::Base::TypeOf(output);
    const Vyk_Edge_Ptr replacement =
        geometry.scalar || geometry.oneElement
            ? builder.pieces.front()
            : Vyk_HdlOperator::Aggregate::Create(builder.pieces, outputType, output.GetSourceInfo());
    if (!replacement) return Vyk_RuleResult::NOT_APPLIED;

    bool initFromProperty = false;
    std::string initText;
    const bool hadInit = GetInitText(reg, initText, &initFromProperty);
    Vyk_Port* outputPort = reg->GetOutputPort();
    output->DisconnectFromPort(outputPort);
    if (!Vyk_Edge_Utility::JoinCopy(replacement, output, false, reg)) {
        output->ConnectToPort(outputPort);
        return Vyk_RuleResult::NOT_APPLIED;
    }
    output->RemoveProperty("INIT");
    if (Vyk_HdlInfo* info = output.GetHdlInfo()) info->ClearDefaultValue();
    ReportReplacement(reg, output, hadInit);
    return Vyk_RuleResult::APPLIED;
}

Vyk_Edge_Ptr Vyk_ConstRegSimplif::SplitOutRange(Vyk_HdlOperator::Dffrs* reg, long from, long to) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    const Vyk_Edge_Ptr data = reg->GetData();
    const DataGeometry geometry(Vyk_HdlOperator::Base::TypeOf(data));
    const Vyk_SourceInfo::Pointer dataSource = data.GetSourceInfo();
    Vyk_Edge_Ptr newData = PieceOf(data, geometry, from, to, dataSource);
    // The register that keeps the output's name keeps its bits' indexes:
    // its data is brought to the output's own range.
    const Vyk_HdlType kept = OutputPieceType(Vyk_HdlOperator::Base::TypeOf(output), geometry, from, to);
    if (newData && !kept.IsNull() && Vyk_HdlOperator::Base::TypeOf(newData).GetRange() != kept.GetRange())
        newData = Vyk_HdlOperator::Conv_Buffer::Create(newData, kept, dataSource, false);
    const Vyk_Edge_Ptr newReset = PieceOf(reg->GetReset(), geometry, from, to, dataSource);
    const Vyk_Edge_Ptr newSet = PieceOf(reg->GetSet(), geometry, from, to, dataSource);

    std::string initText;
    bool initFromProperty = false;
    std::string initPart;
    if (GetInitText(reg, initText, &initFromProperty)) {
        const size_t offset = static_cast<size_t>(geometry.PositionOf(from));
        initPart = TextPart(initText, offset, static_cast<size_t>(Vyk_HdlRange::Between(from, to).GetLength()));
    }

    // The new register takes the current name; the old one steps aside.
    const std::string name = output->GetName();
    Vyk_HierBlock* block = output->GetBlock();
    reg->ChangeName(name + "_dummy");
    output->ChangeName(FreeEdgeName(block, name + "_dummy"));

    const Vyk_Edge_Ptr newOutput =
        Vyk_HdlOperator::Dffrs::Create(newData, newReset, newSet, reg->GetClock(), output.GetSourceInfo(), false);
    if (!newOutput) return newOutput;
    Vyk_PropertyHelper::CopyProperties(newOutput.get(), output.get());
    newOutput->ChangeName(name);
    if (Vyk_Node* driver = Vyk_SoleDriver(newOutput)) driver->ChangeName(name);
    if (!initPart.empty()) {
        if (initFromProperty) {
            newOutput->AddPropertyString("INIT", initPart, Vyk_Property::FOR_NETLIST);
        } else if (Vyk_HdlInfo* info = newOutput.GetHdlInfo()) {
            info->SetDefaultValue(Vyk_HdlConst(initPart, info->GetType()));
        }
    }
    return newOutput;
}

// --- reports ------------------------------------------------------------------

void Vyk_ConstRegSimplif::ReportReplacement(const Vyk_HdlOperator::Dffrs* reg, const Vyk_Edge_Ptr& replacement,
                                            bool hadInit) {
    const DataGeometry geometry(Vyk_HdlOperator::Base::TypeOf(replacement));
    const Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(replacement.get());
    const auto* aggregate = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver);
    if (!aggregate || geometry.oneElement || geometry.scalar) {
        ReportConstantBits(reg, dynamic_cast<const Vyk_HdlOperator::Const*>(driver), hadInit, geometry.range.GetLeft());
        return;
    }
    long position = 0;
    for (const Vyk_Edge_Ptr& input : aggregate->GetInputEdges()) {
        ReportConstantBits(reg, Vyk_SoleDriver<const Vyk_HdlOperator::Const>(input), hadInit,
                           geometry.range.IndexAt(position));
        const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(input);
        position += type.GetType() == Vyk_HdlType::ARRAY ? type.GetCardinalityStatic() : 1;
    }
}

void Vyk_ConstRegSimplif::ReportConstantBits(const Vyk_HdlOperator::Dffrs* reg, const Vyk_HdlOperator::Const* constant,
                                             bool hadInit, long first) {
    if (!constant || !constant->GetConst().GetType().IsScalar()) return;
    ReportConstantRange(reg, constant->GetConst().GetBitValue(), hadInit, first, first);
}

void Vyk_ConstRegSimplif::ReportConstantRange(const Vyk_HdlOperator::Dffrs* reg, char value, bool hadInit, long from,
                                              long to) {
    Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance();
    if (!collector || !reg->GetBlock()) return;
    std::string name = reg->GetName();
    const size_t dummy = name.find("_dummy");
    if (dummy != std::string::npos) name.erase(dummy);
    const Port::String blockName(reg->GetBlock()->GetName());
    const int first = static_cast<int>(from);
    const int last = static_cast<int>(to);
    if (hadInit) {
        collector->Add(new Vyk_ConstRegPrintObj(Vyk_MacroPrintObj::TYPE_CONSTANT, blockName,
                                                Port::String::Format("%s<%d:%d>", name.c_str(), first, last), value));
    } else {
        collector->Add(new Vyk_ConstRegPrintObjNoInit(Vyk_MacroPrintObj::TYPE_CONSTANT, blockName, Port::String(name),
                                                      first, last, value));
    }
}

// --- the callback -------------------------------------------------------------

// --- constant through the loop-back logic --------------------------------------

namespace {

const char* const kLoopSource = "simplif/vykconstregsimplif";
const char* const kLoopRevision = "$Revision: 1.1 $";

bool IsUniform(const std::string& text, char c) {
    if (text.empty()) return false;
    for (char ch : text)
        if (ch != c) return false;
    return true;
}

// A constant with no known bit: 'X', '-', 'U', and the 'Z' a register
// cannot keep (it reads unknown once loaded) all stand for any value.
bool IsAllUnknown(const std::string& text) { return !text.empty() && text.find_first_of("01") == std::string::npos; }

// The widest register whose bits are tried one by one: read at the first
// register of a run.
Vyk_RunParam g_splitWidthLimit(Vyk_RunMoment::FLOW_RUN, Vyk_Param::WIDTH_BUS_MAX_TO_TRY_SPLIT_CLEAN);

int SplitWidthLimit() { return g_splitWidthLimit.Value(); }

bool TraceTrees() { return Vyk_Param::DBG_CST_LOOP_BACK_FF.IsOn(); }

const Vyk_StatusWriter Status(kLoopSource, __LINE__, kLoopRevision);

Vyk_AlgMin* Minimiser() {
    if (Vyk_AlgMin* shared = Vyk_AlgMin::GetInstance()) return shared;
    static Vyk_AlgMin own;
    return Vyk_AlgMin::GetInstance() ? Vyk_AlgMin::GetInstance() : &own;
}

// Constant folding of a tree whose leaves were substituted.
DomFctTree* Fold(DomFctTree* tree) {
    FctTreePropagateInvNoCr(tree, false);
    for (int i = 0; i < 5; ++i) {
        FctCompactFctTree(tree);
        FctTreeSymplifyConst(tree);
    }
    return tree;
}

// The loop-back tree of a register: multiplexers and encoders are
// expanded, logic operators are leaves; a selector comparing the register
// with something becomes the bitwise equality.
class Hdl2tTreeWithMuxAndEncode : public Vyk_HdlLogicOp2Tree {
public:
    explicit Hdl2tTreeWithMuxAndEncode(const Vyk_Edge_Ptr& output) : Vyk_HdlLogicOp2Tree(50), m_output(output) {}

    bool IsStopDriver(Vyk_Edge* edge) override {
        return Vyk_HdlLogicOp2Tree::LogicOpCode(Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge)) != -1;
    }

    DomFctTree* SelectorTree(Vyk_Edge* selector, const EdgeSet& stops, EdgeSet& leaves) override {
        auto* equal = Vyk_SoleDriver<Vyk_HdlOperator::Equal>(selector);
        if (equal && (equal->GetLeft() == m_output.get() || equal->GetRight() == m_output.get())) {
            if (DomFctTree* tree = EqualityTree(equal, leaves)) return tree;
        }
        if (DomFctTree* tree = BuildTree(selector, stops, leaves)) return tree;
        leaves.insert(Vyk_Edge_Ptr(selector));
        return FctTreeFromEdge(selector);
    }

    bool IsSearchedLeaf(Vyk_Edge* edge) override { return ReadsRegister(edge, 0); }

private:
    bool ReadsRegister(const Vyk_Edge* edge, int depth) const {
        if (!edge) return false;
        if (edge == m_output.get()) return true;
        const Vyk_Node* driver = Vyk_SoleDriver(edge);
        if (!driver || driver->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK) return false;
        const Vyk_Port* base = driver->GetInPortByName("base");
        if (base && base->GetSignal() == m_output.get()) return true;
        const auto* aggregate = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver);
        if (!aggregate || depth > 16) return false;
        for (const Vyk_Edge_Ptr& input : aggregate->GetInputEdges())
            if (ReadsRegister(input.get(), depth + 1)) return true;
        return false;
    }

    Vyk_Edge_Ptr m_output;
};

// The text of the constant driving the edge: its value, or its bit.
std::string ConstantText(const Vyk_Edge* edge) {
    const auto* constant = Vyk_SoleDriver<const Vyk_HdlOperator::Const>(edge);
    if (!constant) return std::string();
    const Vyk_HdlConst value = constant->GetConst();
    return value.HasVectorValue() ? value.GetVectorValue() : std::string(1, value.GetBitValue());
}

bool ReadsBitOf(const Vyk_Edge* edge, const Vyk_Edge_Ptr& output, long index) {
    const auto* select = Vyk_SoleDriver<const Vyk_HdlOperator::Index>(edge);
    if (select) {
        return select->GetBase() == output.get() &&
               Vyk_HdlType_Utility::ConvertIndexWithType(select->GetIndex(), select->GetBasePort()->GetHdlType(),
                                                         Vyk_HdlOperator::Base::TypeOf(output)) == index;
    }
    return edge == output.get() && Vyk_HdlType::WidthOf(output) == 1;
}

// What the assumption makes of one leaf, whose constant text (empty when
// it is no constant) is s: 0, 1, or kVariable to leave it a variable. The
// register is assumed to hold v, as a whole when bit is -1, else at that
// offset.
const int kVariable = -1;

int LeafValue(const Vyk_Edge_Ptr& leaf, const std::string& s, const Vyk_Edge_Ptr& output, int v, long bit) {
    // A constant with every bit alike is that bit in every position.
    if (IsUniform(s, '0')) return 0;
    if (IsUniform(s, '1')) return 1;
    if (IsAllUnknown(s)) return v;
    if (!s.empty() && bit >= 0) {
        // A constant too short for the offset stays a variable.
        if (bit >= static_cast<long>(s.size())) return kVariable;
        const char c = s[static_cast<size_t>(bit)];
        return c == '0' ? 0 : c == '1' ? 1 : v;
    }
    if (bit < 0) {
        const Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(leaf.get());
        const bool readsRegister = (dynamic_cast<const Vyk_HdlOperator::Index*>(driver) ||
                                    dynamic_cast<const Vyk_HdlOperator::Slice*>(driver)) &&
                                   driver->GetInputEdge(0) == output.get();
        return readsRegister ? v : kVariable;
    }
    if (!s.empty()) return kVariable;
    // A concatenation whose element at this offset is the register's bit at
    // the same offset.
    const auto* aggregate = Vyk_SoleDriver<const Vyk_HdlOperator::Aggregate>(leaf.get());
    const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(leaf);
    if (!aggregate || type.IsScalar() || type.GetArrayNbElemStatic() != type.GetCardinalityStatic()) return kVariable;
    long inner = 0;
    const int k = aggregate->GetInputAtPosition(bit, inner);
    const Vyk_Port* port = k < 0 ? nullptr : aggregate->GetInputPort(k);
    const Vyk_HdlType outputType = Vyk_HdlOperator::Base::TypeOf(output);
    const long registerIndex = outputType.IsScalar() ? 0 : outputType.GetIndexAtPosition(bit);
    const bool readsBit = port && port->GetSignal() && Vyk_HdlType::WidthOf(Vyk_Edge_Ptr(port->GetSignal())) == 1 &&
                          ReadsBitOf(port->GetSignal(), output, registerIndex);
    return readsBit ? v : kVariable;
}

// The leaves of a loop-back tree in the tree's leaf order, with their
// constant texts, read once for every assumption made on them.
struct LoopBackLeaves {
    LoopBackLeaves(const Vyk_HdlLogicOp2Tree::EdgeSet& set, const Vyk_Edge_Ptr& registerOutput)
        : output(registerOutput) {
        for (const Vyk_Edge_Ptr& leaf : set) {
            edges.push_back(leaf);
            texts.push_back(ConstantText(leaf.get()));
        }
    }
    // The value of each leaf under the assumption (see LeafValue).
    std::vector<int> Values(int v, long bit) const {
        std::vector<int> values;
        values.reserve(edges.size());
        for (size_t i = 0; i < edges.size(); ++i) values.push_back(LeafValue(edges[i], texts[i], output, v, bit));
        return values;
    }
    std::vector<Vyk_Edge_Ptr> edges;
    std::vector<std::string> texts;
    Vyk_Edge_Ptr output;
};

// Replaces the leaves the values decide, and the register itself, which
// stands for the bit under test as much as for the whole register.
void SubstituteLeaves(DomFctTree* tree, const LoopBackLeaves& leaves, const std::vector<int>& values, int v) {
    for (size_t i = 0; i < leaves.edges.size(); ++i)
        if (values[i] != kVariable) FctTreeReplaceByConst(tree, leaves.edges[i], values[i]);
    FctTreeReplaceByConst(tree, leaves.output, v);
}

void PrintTree(const char* title, const DomFctTree* tree) {
    Status(title);
    FctTreePrint(tree, 2);
    Status("\n");
}

// Whether the whole register holds v; when not, the offsets of the bits
// that hold v one by one are added to bits. Two bits whose leaves take the
// same values make the same tree: each such tree is folded once.
bool TryConstantValue(const DomFctTree* tree, const LoopBackLeaves& leaves, const Vyk_Edge_Ptr& output, int v,
                      std::set<long>& bits) {
    const bool trace = TraceTrees();
    DomFctTree* c = FctTreeCopy(tree);
    if (trace) {
        const Vyk_Node* driver = Vyk_SoleDriver(output);
        Status(
            Port::FormatShown("Working on FF %s (testing value %d): \n", driver ? driver->GetName().c_str() : "", v));
        PrintTree("Initial tree: ", tree);
    }
    SubstituteLeaves(c, leaves, leaves.Values(v, -1), v);
    Fold(c);
    if (trace) PrintTree("Optimized 1 tree: ", c);
    if (!c->IsConst()) {
        bool changed = false;
        if (DomFctTree* minimised = Minimiser()->Minimize(c, 32, 12, false, changed)) {
            FctTreeFullFree(c);
            c = minimised;
        }
        if (trace) PrintTree("Optimized 2 tree: ", c);
    }
    if (c->IsConst()) {
        const bool holds = c->IsConst(v);
        FctTreeFullFree(c);
        return holds;
    }
    FctTreeFullFree(c);
    const long width = Vyk_HdlType::WidthOf(output);
    if (width > SplitWidthLimit()) return false;
    std::map<std::vector<int>, bool> holdsFor;
    for (long i = 0; i < width; ++i) {
        std::vector<int> values = leaves.Values(v, i);
        auto known = holdsFor.find(values);
        if (known == holdsFor.end()) {
            DomFctTree* copy = FctTreeCopy(tree);
            SubstituteLeaves(copy, leaves, values, v);
            Fold(copy);
            known = holdsFor.emplace(std::move(values), copy->IsConst(v)).first;
            FctTreeFullFree(copy);
        }
        if (known->second) bits.insert(i);
    }
    return false;
}

// The constants every bit of a register may be replaced by.
struct LoopBackCandidates {
    bool may0 = false;
    bool may1 = false;
};

// A register whose data has no other reader, counted in bits, that may hold
// 0 or 1 at every bit, and whose data cone reads its own output.
bool MatchLoopBack(Vyk_HdlOperator::Dffrs* reg, LoopBackCandidates& candidates) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    const Vyk_Edge_Ptr data = reg->GetData();
    if (!output || !data || data->GetNbDstPorts() != 1 || data->GetNbSrcPorts() != 1) return false;
    const DataGeometry geometry(Vyk_HdlOperator::Base::TypeOf(data));
    if (!geometry.bitwise) return false;
    auto mayHold = [&](char v) {
        for (long p = geometry.range.GetLow(); p <= geometry.range.GetHigh(); ++p)
            if (!Vyk_ConstRegSimplif::IsCandidate(reg, v, p)) return false;
        return true;
    };
    candidates.may0 = mayHold('0');
    candidates.may1 = mayHold('1');
    if (!candidates.may0 && !candidates.may1) return false;
    return Hdl2tTreeWithMuxAndEncode(output).ConeContains(data.get(), Vyk_HdlLogicOp2Tree::EdgeSet());
}

// Both constants hold: the readers decide which value serves them better
// (1 only when more of them are ORs or set and reset pins than ANDs or
// arithmetic).
std::string ChooseByReaders(const Vyk_Edge_Ptr& output, const std::string& zeros, const std::string& ones) {
    int count0 = 0;
    int count1 = 0;
    for (const Vyk_Port* reader : output->GetDstPorts()) {
        const Vyk_Node* node = reader->GetNode();
        if (dynamic_cast<const Vyk_HdlOperator::AndN*>(node) || dynamic_cast<const Vyk_HdlOperator::Plus2*>(node) ||
            dynamic_cast<const Vyk_HdlOperator::Minus2*>(node) || dynamic_cast<const Vyk_HdlOperator::Mult2*>(node))
            ++count0;
        if (dynamic_cast<const Vyk_HdlOperator::OrN*>(node)) ++count1;
        if (dynamic_cast<const Vyk_HdlOperator::Dffrs*>(node) &&
            (reader->GetName() == "Reset" || reader->GetName() == "Set"))
            ++count1;
    }
    if (count1 > count0) {
        Port_MsgManData::debugStub("... Choose to assign value 1 to register\n");
        return ones;
    }
    Port_MsgManData::debugStub("... Choose to assign value 0 to register\n");
    return zeros;
}

// The answers of the two assumptions (0 and 1) on a register's tree.
struct TreeAnswers {
    bool zeros = false;
    bool ones = false;
    std::set<long> set0;
    std::set<long> set1;
};

}  // namespace

// What a register's answers were computed from: the tree, its leaves and
// the value every leaf takes under each assumption tried, the signals by
// name (unique in the block), so that nothing of the netlist is held. The
// same tree and values give the same answers. Kept as a digest: the text of
// a register's tree and leaves runs to tens of kilobytes (a register fed
// through a priority encoder of hundreds of slots), and a design has
// thousands of registers.
struct Vyk_LoopBackAnswer {
    // Two unrelated 64-bit hashes of the text and its length.
    struct Digest {
        uint64_t fnv = 0;
        uint64_t std = 0;
        size_t size = 0;
        bool operator==(const Digest& other) const {
            return fnv == other.fnv && std == other.std && size == other.size;
        }
    };
    static Digest DigestOf(const std::string& text) {
        Digest digest;
        digest.fnv = 14695981039346656037ull;
        for (const char c : text) digest.fnv = (digest.fnv ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        digest.std = std::hash<std::string>()(text);
        digest.size = text.size();
        return digest;
    }
    Digest computedFrom;
    TreeAnswers answers;
};

namespace {

// The leaf values of every assumption the answers may try, in one list.
std::vector<int> Assumptions(const LoopBackLeaves& leaves, const LoopBackCandidates& candidates, long width) {
    std::vector<int> all;
    const long lastBit = width > SplitWidthLimit() ? -1 : width - 1;
    for (int v = 0; v < 2; ++v) {
        if (!(v ? candidates.may1 : candidates.may0)) continue;
        all.push_back(v);
        for (long bit = -1; bit <= lastBit; ++bit) {
            const std::vector<int> values = leaves.Values(v, bit);
            all.insert(all.end(), values.begin(), values.end());
        }
    }
    return all;
}

TreeAnswers AnswerTree(const DomFctTree* tree, const LoopBackLeaves& leaves, const Vyk_Edge_Ptr& output,
                       const LoopBackCandidates& candidates) {
    TreeAnswers answers;
    answers.zeros = candidates.may0 && TryConstantValue(tree, leaves, output, 0, answers.set0);
    answers.ones = candidates.may1 && TryConstantValue(tree, leaves, output, 1, answers.set1);
    return answers;
}

// The answers of the register's tree: the remembered ones when the tree and
// the assumptions' leaf values are those they were computed from.
TreeAnswers AnswerTreeOnce(uint64_t id, DomFctTree* tree, const LoopBackLeaves& leaves, const Vyk_Edge_Ptr& output,
                           const LoopBackCandidates& candidates, std::map<uint64_t, Vyk_LoopBackAnswer>& memory) {
    // A trace prints the trees as they fold: nothing is taken from memory.
    if (TraceTrees()) return AnswerTree(tree, leaves, output, candidates);
    // One text of all three, each part led by its length, so that no two
    // different inputs read the same.
    std::string text;
    auto append = [&text](const std::string& part) { ((text += std::to_string(part.size())) += ':') += part; };
    append(FctTreeToString(tree));
    append(output->GetName());
    for (const Vyk_Edge_Ptr& leaf : leaves.edges) append(leaf->GetName());
    for (const int value : Assumptions(leaves, candidates, Vyk_HdlType::WidthOf(output)))
        (text += std::to_string(value)) += ',';
    const Vyk_LoopBackAnswer::Digest digest = Vyk_LoopBackAnswer::DigestOf(text);
    const auto known = memory.find(id);
    if (known != memory.end() && known->second.computedFrom == digest) return known->second.answers;
    Vyk_LoopBackAnswer& entry = memory[id];
    entry.answers = AnswerTree(tree, leaves, output, candidates);
    entry.computedFrom = digest;
    return entry.answers;
}

// What the loop-back tree yields when the register is assumed to hold a
// constant: the whole register's value (one character a bit) or, when no
// whole value holds, one character and the offsets of the bits holding it.
bool FindLoopBackConstant(Vyk_HdlOperator::Dffrs* reg, const LoopBackCandidates& candidates, std::string& value,
                          std::set<long>& bits, std::map<uint64_t, Vyk_LoopBackAnswer>& memory) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    const Vyk_Edge_Ptr data = reg->GetData();
    const long n = Vyk_HdlType::WidthOf(data);
    Vyk_HdlLogicOp2Tree::EdgeSet leaves;
    DomFctTree* tree = Hdl2tTreeWithMuxAndEncode(output).BuildTree(data.get(), Vyk_HdlLogicOp2Tree::EdgeSet(), leaves);
    if (!tree) return false;
    const LoopBackLeaves ordered(leaves, output);
    const TreeAnswers answers = AnswerTreeOnce(reg->GetId(), tree, ordered, output, candidates, memory);
    FctTreeFullFree(tree);
    const std::set<long>& set0 = answers.set0;
    const std::set<long>& set1 = answers.set1;
    const std::string zeros = answers.zeros ? std::string(n, '0') : "";
    const std::string ones = answers.ones ? std::string(n, '1') : "";

    const std::string regName = reg->GetName();
    const char* traceText = "Register/Latch <%s> (loop-back) is constant to %s.\n";
    if (!zeros.empty() && !ones.empty())
        Port_MsgManData::debugStub(Port::FormatShown(traceText, regName.c_str(), std::string(n, 'X').c_str()).c_str());
    else if (!zeros.empty() || !ones.empty())
        Port_MsgManData::debugStub(
            Port::FormatShown(traceText, regName.c_str(), (zeros.empty() ? ones : zeros).c_str()).c_str());

    value = zeros.empty() ? ones : zeros;
    if (!zeros.empty() && !ones.empty()) value = ChooseByReaders(output, zeros, ones);
    bits = set0;
    if (value.empty()) {
        if (!set0.empty()) {
            value = "0";
        } else if (!set1.empty()) {
            value = "1";
            bits = set1;
        }
    }
    return !value.empty();
}

}  // namespace

Vyk_RuleResult Vyk_ConstRegSimplif::DetectConstantLoopBack(Vyk_HdlOperator::Dffrs* reg) {
    LoopBackCandidates candidates;
    if (!MatchLoopBack(reg, candidates)) return Vyk_RuleResult::NOT_APPLIED;
    std::string value;
    std::set<long> bits;
    if (!m_loopBackAnswers) m_loopBackAnswers = std::make_shared<std::map<uint64_t, Vyk_LoopBackAnswer>>();
    if (!FindLoopBackConstant(reg, candidates, value, bits, *m_loopBackAnswers)) return Vyk_RuleResult::NOT_APPLIED;
    return ReplaceByLoopBackConstant(reg, value, bits);
}

// A whole value replaces the register's output; one character replaces the
// readers of the bits that hold it.
Vyk_RuleResult Vyk_ConstRegSimplif::ReplaceByLoopBackConstant(Vyk_HdlOperator::Dffrs* reg, const std::string& value,
                                                              const std::set<long>& bits) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    if (static_cast<long>(value.size()) != Vyk_HdlType::WidthOf(reg->GetData())) {
        // The register stays for its other bits: those its readers now take
        // as the constant must power up with it, or the register could show
        // another value beside them.
        std::string initText;
        const bool hadInit = GetInitText(reg, initText);
        if (!hadInit && !GivePowerUpValue(output, bits, value[0])) return Vyk_RuleResult::NOT_APPLIED;
        // Readers already fed from the constant leave nothing to do: saying
        // otherwise would ask for pass after pass that change nothing.
        const bool replaced = ReplaceConstantBitReaders(reg, output, bits, value[0]) > 0;
        return replaced || !hadInit ? Vyk_RuleResult::APPLIED : Vyk_RuleResult::NOT_APPLIED;
    }
    const Vyk_Edge_Ptr constant = Vyk_HdlOperator::Const::Create(
        Vyk_HdlConst(value, Vyk_HdlOperator::Base::TypeOf(output)), output.GetSourceInfo(), output->GetBlock());
    if (!constant) return Vyk_RuleResult::NOT_APPLIED;
    Vyk_Port* port = reg->GetOutputPort();
    output->DisconnectFromPort(port);
    if (!Vyk_Edge_Utility::JoinCopy(constant, output, false, reg)) {
        output->ConnectToPort(port);
        return Vyk_RuleResult::NOT_APPLIED;
    }
    output->RemoveProperty("INIT");
    if (Vyk_HdlInfo* info = output.GetHdlInfo()) info->ClearDefaultValue();
    return Vyk_RuleResult::APPLIED;
}

// An initial value for a register that has none: the value at the bits
// (offsets from the left bound), any value elsewhere.
bool Vyk_ConstRegSimplif::GivePowerUpValue(const Vyk_Edge_Ptr& output, const std::set<long>& bits, char value) {
    Vyk_HdlInfo* info = output.GetHdlInfo();
    if (!info) return false;
    std::string text(static_cast<size_t>(Vyk_HdlType::WidthOf(output)), 'X');
    for (const long offset : bits)
        if (offset >= 0 && offset < static_cast<long>(text.size())) text[static_cast<size_t>(offset)] = value;
    info->SetDefaultValue(Vyk_HdlConst(text, info->GetType()));
    return true;
}

// The bit and slice readers of bits that hold the value are fed from
// constants; the register itself stays for its other bits.
size_t Vyk_ConstRegSimplif::ReplaceConstantBitReaders(const Vyk_HdlOperator::Dffrs* reg, const Vyk_Edge_Ptr& output,
                                                      const std::set<long>& bits, char value) {
    size_t replaced = 0;
    const Vyk_HdlType outputType = Vyk_HdlOperator::Base::TypeOf(output);
    struct Record {
        long offset;
        long width;
        Vyk_Edge_Ptr edge;
    };
    std::map<std::pair<long, long>, Record> records;
    for (const Vyk_Port* reader : output->GetDstPorts()) {
        const auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(reader->GetNode());
        const Vyk_Edge_Ptr readerOutput = op ? op->GetOutput() : Vyk_Edge_Ptr();
        // Bit selects that nothing reads (made while comparing the register)
        // are left to the cleaning.
        if (!readerOutput || readerOutput->GetNbDstPorts() == 0) continue;
        long first = 0;
        long last = 0;
        if (const auto* select = dynamic_cast<const Vyk_HdlOperator::Index*>(op)) {
            first = last = Vyk_HdlType_Utility::ConvertIndexWithType(select->GetIndex(),
                                                                     select->GetBasePort()->GetHdlType(), outputType);
        } else if (const auto* slice = dynamic_cast<const Vyk_HdlOperator::Slice*>(op)) {
            first = Vyk_HdlType_Utility::ConvertIndexWithType(slice->GetLeft(), slice->GetBasePort()->GetHdlType(),
                                                              outputType);
            last = Vyk_HdlType_Utility::ConvertIndexWithType(slice->GetRight(), slice->GetBasePort()->GetHdlType(),
                                                             outputType);
        } else {
            continue;
        }
        // Readers of bits at negative indexes are left alone: the conversion
        // answers -1 outside the type as well.
        if (first < 0 || last < 0) continue;
        const long w = outputType.GetPositionOfIndex(first);
        const long m = Vyk_HdlRange::Between(first, last).GetLength();
        bool qualifies = true;
        for (long k = w; k < w + m && qualifies; ++k) qualifies = bits.count(k) != 0;
        if (qualifies) records.emplace(std::make_pair(w, m), Record{w, m, readerOutput});
    }
    for (const auto& entry : records) {
        const Record& record = entry.second;
        const Vyk_Edge_Ptr constant =
            Vyk_HdlOperator::Const::Create(Vyk_HdlConst(std::string(static_cast<size_t>(record.width), value),
                                                        Vyk_HdlOperator::Base::TypeOf(record.edge)),
                                           record.edge.GetSourceInfo(), output->GetBlock());
        if (!constant) continue;
        Port_MsgManData::debugStub(Port::FormatShown("Register/Latch %s<%ld::%ld> (loop-back) is constant to %c.\n",
                                                     reg->GetName().c_str(), record.offset, record.width, value)
                                       .c_str());
        Vyk_Port* source = Vyk_SoleDriverPort(record.edge);
        if (!source) continue;
        record.edge->DisconnectFromPort(source);
        if (Vyk_Edge_Utility::JoinCopy(constant, record.edge, false, source->GetNode())) ++replaced;
        else record.edge->ConnectToPort(source);
    }
    return replaced;
}

Vyk_RuleResult Vyk_ConstRegSimplif::SimplifyDffrs(Vyk_HdlOperator::Dffrs* op, Vyk_RTLVisitor* visitor) {
    if (!op) return Vyk_RuleResult::NOT_APPLIED;
    Vyk_RuleResult result = SplitRegister(op);
    if (result != Vyk_RuleResult::APPLIED) result = DetectConstantLoopBack(op);
    if (result == Vyk_RuleResult::APPLIED && visitor) visitor->SetChanged();
    return result;
}
