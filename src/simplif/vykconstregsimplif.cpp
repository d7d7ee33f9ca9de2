#include "simplif/vykconstregsimplif.h"

#include "macro/vykmacroprint.h"
#include "macromsg/vykconstregprintobj.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "port/vykstring.h"

#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

const int kInherit = Vyk_PropertyHelper::INHERIT_ENCLOSING;

// The index space of a register's data: its indexes from the left bound, one
// step apart.
struct DataGeometry {
    explicit DataGeometry(const Vyk_HdlType& t) : type(t) {
        scalar = type.IsScalar();
        left = scalar ? 0 : type.GetArrayLeftStatic();
        const long elements = scalar ? 1 : type.GetArrayNbElemStatic();
        step = elements > 1 ? type.GetIndexAtPosition(1) - type.GetIndexAtPosition(0) : 1;
        oneElement = elements == 1;
        // Positions are counted in bits: arrays of words are not handled.
        bitwise = scalar || (type.GetType() == Vyk_HdlType::ARRAY && type.GetCardinalityStatic() == elements);
    }
    Vyk_HdlType type;
    bool scalar = false;
    bool oneElement = false;
    bool bitwise = false;
    long left = 0;
    long step = 1;
};

// The character of an initial-value text for index p; 0 when the text is
// too short.
char InitCharAt(const std::string& text, const DataGeometry& data, long p) {
    const size_t offset = data.scalar ? 0 : static_cast<size_t>(std::labs(p - data.left));
    return offset < text.size() ? text[offset] : 0;
}

const Vyk_HdlOperator::Const* ConstDriver(const Vyk_Edge_Ptr& edge) {
    return edge ? dynamic_cast<const Vyk_HdlOperator::Const*>(Vyk_HdlOperator::Base::SingleDriver(edge.get()))
                : nullptr;
}

bool IsTrue(const Vyk_Edge_Ptr& edge, const char* property, int inherit) {
    return Vyk_PropertyHelper::IsPropTrueOrBool(edge->GetProperty(property, inherit));
}

bool StringProperty(const Vyk_Edge_Ptr& edge, const char* name, int inherit, std::string& value) {
    const Vyk_Property* property = edge->GetProperty(name, inherit);
    if (!property || property->GetValueType() != Vyk_Property::STRING) return false;
    value = property->GetValue();
    return true;
}

char ConstantBitAtGuarded(const Vyk_Edge_Ptr& edge, long p, Vyk_HdlOperator::OpSet& visited) {
    const Vyk_HdlOperator::Base* driver = edge ? Vyk_HdlOperator::Base::SingleDriver(edge.get()) : nullptr;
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
    if (const auto* aggregate = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver)) {
        long inner = 0;
        const Vyk_Port* port = aggregate->GetPortOfBitInput(p, inner);
        const Vyk_Edge_Ptr input = port ? Vyk_Edge_Ptr(port->GetSignal()) : Vyk_Edge_Ptr();
        if (!input) return 0;
        const Vyk_HdlType inputType = Vyk_HdlOperator::Base::TypeOf(input);
        if (!inputType.IsScalar() && inputType.GetArrayNbElemStatic() > 1)
            inner = Vyk_HdlType_Utility::ConvertIndexWithType(inner, port->GetHdlType(), inputType);
        return ConstantBitAtGuarded(input, inner, visited);
    }
    return 0;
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
    return Vyk_HdlOperator::Slice::Create(edge, Vyk_HdlType_Utility::ConvertIndexWithType(from, data.type, type),
                                          Vyk_HdlType_Utility::ConvertIndexWithType(to, data.type, type), dataSource,
                                          false);
}

// The parts of the data input: the constant alone, or the inputs of the
// concatenation.
std::vector<Vyk_Edge_Ptr> DataParts(const Vyk_Edge_Ptr& data) {
    const Vyk_HdlOperator::Base* driver = Vyk_HdlOperator::Base::SingleDriver(data.get());
    if (dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) return {data};
    return driver ? driver->GetInputEdges() : std::vector<Vyk_Edge_Ptr>();
}

bool IsZeroOrOne(char c) { return c == '0' || c == '1'; }

}  // namespace

// --- the bit test -----------------------------------------------------------

bool Vyk_ConstRegSimplif::GetInitText(const Vyk_HdlOperator::Dffrs* reg, std::string& text, bool* fromProperty) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    if (!output) return false;
    if (StringProperty(output, "INIT", kInherit, text)) {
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
    if (!data || !output || IsTrue(data, "KEEP", kInherit)) return false;

    const Vyk_Edge_Ptr control = v == '1' ? reg->GetReset() : reg->GetSet();
    if (!control) return false;
    const DataGeometry geometry(Vyk_HdlOperator::Base::TypeOf(data));
    const Vyk_HdlType controlType = Vyk_HdlOperator::Base::TypeOf(control);
    char controlBit = 0;
    if (controlType.IsScalar())
        controlBit = ConstantBitAt(control, p);
    else if (controlType.GetArrayNbElemStatic() == 1)
        controlBit = ConstantBitAt(control, controlType.GetArrayLeftStatic());
    else
        controlBit = ConstantBitAt(control, Vyk_HdlType_Utility::ConvertIndexWithType(p, geometry.type, controlType));
    if (controlBit != '0') return false;

    std::string text;
    if (GetInitText(reg, text) && InitCharAt(text, geometry, p) != v) return false;
    std::string safe;
    if (StringProperty(output, "safe_implementation", 0, safe) &&
        (strcasecmp(safe.c_str(), "yes") == 0 || strcasecmp(safe.c_str(), "true") == 0) &&
        StringProperty(output, "safe_recovery_state", 0, text) && InitCharAt(text, geometry, p) != v)
        return false;
    return !IsTrue(output, "KEEP", kInherit);
}

bool Vyk_ConstRegSimplif::HasConstantData(const Vyk_HdlOperator::Dffrs* reg) {
    const Vyk_Edge_Ptr data = reg->GetData();
    if (!data || data->GetNbSrcPorts() != 1) return false;
    if (ConstDriver(data)) return true;
    const auto* aggregate =
        dynamic_cast<const Vyk_HdlOperator::Aggregate*>(Vyk_HdlOperator::Base::SingleDriver(data.get()));
    return aggregate && aggregate->GetNbInputPorts() > 0 && ConstDriver(aggregate->GetInput(0));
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
    // the run still open.
    static bool Walk(const Vyk_HdlOperator::Dffrs* reg, const std::vector<Vyk_Edge_Ptr>& parts, bool aggregate,
                     const DataGeometry& data, Handler* handler, long& start, long& pos) {
        pos = start = data.left;
        bool open = true;
        bool found = false;
        for (const Vyk_Edge_Ptr& part : parts) {
            Vyk_HdlConst c;
            const bool constant = open && Vyk_HdlOperator::Base::SingleDriver(part.get()) &&
                                  Vyk_Edge_Utility::IsConstExpression(part, c, true, Vyk_HdlOperator::OpSet(), 1);
            if (constant) {
                if (pos != start) {
                    if (handler) handler->Run(start, pos - data.step);
                    start = pos;
                }
                const long width = Vyk_HdlOperator::Base::WidthOf(part);
                if (c.GetType().IsScalar()) {
                    if (Vyk_ConstRegSimplif::IsCandidate(reg, c.GetBitValue(), pos)) {
                        found = true;
                        if (handler) handler->ConstantPart(part);
                        start += data.step;
                        pos += data.step;
                        continue;
                    }
                } else if (c.HasVectorValue() && static_cast<long>(c.GetVectorValue().size()) == width) {
                    for (char ch : c.GetVectorValue()) {
                        if (Vyk_ConstRegSimplif::IsCandidate(reg, ch, pos)) {
                            found = true;
                            if (handler) handler->ConstantBit(part, ch);
                        } else if (handler) {
                            handler->KeptBit(pos);
                        }
                        start += data.step;
                        pos += data.step;
                    }
                    continue;
                }
            } else if (aggregate) {
                open = false;
            }
            if (!data.scalar && !data.oneElement) pos += Vyk_HdlOperator::Base::WidthOf(part) * data.step;
        }
        return found;
    }
};

}  // namespace

Vyk_Visitor::Status Vyk_ConstRegSimplif::SplitRegister(Vyk_HdlOperator::Dffrs* reg) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    const Vyk_Edge_Ptr data = reg->GetData();
    if (!output || !data || !reg->GetReset() || !reg->GetSet() || !reg->GetClock() || !HasConstantData(reg))
        return Vyk_Visitor::FAILURE;
    const DataGeometry geometry(Vyk_HdlOperator::Base::TypeOf(data));
    if (!geometry.bitwise) return Vyk_Visitor::FAILURE;
    const std::vector<Vyk_Edge_Ptr> parts = DataParts(data);
    for (const Vyk_Edge_Ptr& part : parts)
        if (!part) return Vyk_Visitor::FAILURE;
    const bool aggregate = !ConstDriver(data);

    // Nothing is built unless some bit is replaced.
    long start = 0;
    long pos = 0;
    if (!PartWalk::Walk(reg, parts, aggregate, geometry, nullptr, start, pos)) return Vyk_Visitor::FAILURE;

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
    if (pos != start) builder.Run(start, pos - geometry.step);
    for (const Vyk_Edge_Ptr& piece : builder.pieces)
        if (!piece) return Vyk_Visitor::FAILURE;

    const Vyk_HdlType outputType = Vyk_HdlOperator::Base::TypeOf(output);
    const Vyk_Edge_Ptr replacement =
        geometry.scalar || geometry.oneElement
            ? builder.pieces.front()
            : Vyk_HdlOperator::Aggregate::Create(builder.pieces, outputType, output.GetSourceInfo());
    if (!replacement) return Vyk_Visitor::FAILURE;

    bool initFromProperty = false;
    std::string initText;
    const bool hadInit = GetInitText(reg, initText, &initFromProperty);
    Vyk_Port* outputPort = reg->GetOutputPort();
    output->DisconnectFromPort(outputPort);
    if (!Vyk_Edge_Utility::ConnectEdgeToEdge(output, replacement)) {
        output->ConnectToPort(outputPort);
        return Vyk_Visitor::FAILURE;
    }
    output->RemoveProperty("INIT");
    if (Vyk_HdlInfo* info = output.GetHdlInfo()) info->ClearDefaultValue();
    ReportReplacement(reg, output, hadInit);
    return Vyk_Visitor::SUCCESS;
}

Vyk_Edge_Ptr Vyk_ConstRegSimplif::SplitOutRange(Vyk_HdlOperator::Dffrs* reg, long from, long to) {
    const Vyk_Edge_Ptr output = reg->GetOutput();
    const Vyk_Edge_Ptr data = reg->GetData();
    const DataGeometry geometry(Vyk_HdlOperator::Base::TypeOf(data));
    const Vyk_SourceInfo::Pointer dataSource = data.GetSourceInfo();
    const Vyk_Edge_Ptr newData = PieceOf(data, geometry, from, to, dataSource);
    const Vyk_Edge_Ptr newReset = PieceOf(reg->GetReset(), geometry, from, to, dataSource);
    const Vyk_Edge_Ptr newSet = PieceOf(reg->GetSet(), geometry, from, to, dataSource);

    std::string initText;
    bool initFromProperty = false;
    std::string initPart;
    if (GetInitText(reg, initText, &initFromProperty)) {
        const size_t offset = static_cast<size_t>(std::labs(from - geometry.left));
        initPart = TextPart(initText, offset, from == to ? 1 : static_cast<size_t>(std::labs(to - from)) + 1);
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
    if (newOutput->GetNbSrcPorts() == 1) newOutput->GetSrcPort(0)->GetNode()->ChangeName(name);
    if (!initPart.empty()) {
        if (initFromProperty) {
            newOutput->AddPropertyString("INIT", initPart, 2);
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
    const Vyk_HdlOperator::Base* driver = Vyk_HdlOperator::Base::SingleDriver(replacement.get());
    const auto* aggregate = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver);
    if (!aggregate || geometry.oneElement || geometry.scalar) {
        ReportConstantBits(reg, dynamic_cast<const Vyk_HdlOperator::Const*>(driver), hadInit, geometry.left);
        return;
    }
    long pos = geometry.left;
    for (const Vyk_Edge_Ptr& input : aggregate->GetInputEdges()) {
        ReportConstantBits(reg, ConstDriver(input), hadInit, pos);
        const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(input);
        pos += (type.GetType() == Vyk_HdlType::ARRAY ? type.GetCardinalityStatic() : 1) * geometry.step;
    }
}

void Vyk_ConstRegSimplif::ReportConstantBits(const Vyk_HdlOperator::Dffrs* reg,
                                             const Vyk_HdlOperator::Const* constant, bool hadInit, long first) {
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
        collector->Add(new Vyk_ConstRegPrintObj(1, blockName, Port::String::Format("%s<%d:%d>", name.c_str(), first, last),
                                                value));
    } else {
        collector->Add(new Vyk_ConstRegPrintObjNoInit(1, blockName, Port::String(name), first, last, value));
    }
}

// --- the callback -------------------------------------------------------------

Vyk_Visitor::Status Vyk_ConstRegSimplif::DetectConstantLoopBack(Vyk_HdlOperator::Dffrs*) {
    return Vyk_Visitor::FAILURE;
}

Vyk_Visitor::Status Vyk_ConstRegSimplif::SimplifyDffrs(Vyk_HdlOperator::Dffrs* op, Vyk_RTLVisitor* visitor) {
    if (!op) return Vyk_Visitor::FAILURE;
    Vyk_Visitor::Status result = SplitRegister(op);
    if (result != Vyk_Visitor::SUCCESS) result = DetectConstantLoopBack(op);
    if (result == Vyk_Visitor::SUCCESS && visitor) visitor->SetChanged();
    return result;
}
