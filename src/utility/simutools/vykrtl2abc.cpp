/*
 * Translates the logic that drives a signal into network nodes, one bit at a time.
 * ConvertOutputEdge makes an output for each bit, and ConvertEdgeBit walks back from it through
 * the drivers, with ConvertOperator choosing the conversion for each kind of operator. Bits where
 * the walk ends become network inputs. m_converted keeps finished bits across outputs, so shared
 * logic is built once, while m_visited covers one output and stops loops. A failure travels up as
 * kNone and makes the whole conversion return false.
 */
#include "utility/simutools/vykrtl2abc.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

#include <cctype>
#include <cstdio>

namespace {

Port::Message ConvMessage(int line) {
    return Port::Message("Vyk", "utility/simutools/vykrtl2abc", line, "$Revision: 1.1 $");
}

// An array of one element counts as a single bit.
bool IsMultiBitArray(const Vyk_HdlType& type) {
    return type.GetType() == Vyk_HdlType::ARRAY && type.GetArrayNbElemStatic() != 1;
}

// Keep these kinds in step with ConvertOperator: a kind listed only here fails the conversion, and
// one handled only there is cut off as a network input by IsInputBoundary.
bool IsFollowed(const Vyk_HdlOperator::Base* op) {
    switch (op->GetOperatorKind()) {
    case Vyk_HdlOperator::KIND_ANDN:
    case Vyk_HdlOperator::KIND_ORN:
    case Vyk_HdlOperator::KIND_XORN:
    case Vyk_HdlOperator::KIND_NOT:
    case Vyk_HdlOperator::KIND_CONST:
    case Vyk_HdlOperator::KIND_AGGREGATE:
    case Vyk_HdlOperator::KIND_MUXCOMPACT: return true;
    default: return false;
    }
}

// The index of a bit of `from` mapped onto the signal `to`; -1 when it falls
// outside.
int64_t MapIndex(int64_t index, const Vyk_Edge_Ptr& from, const Vyk_Edge_Ptr& to) {
    if (index == Rtl_Util::BitRef::kWholeSignal) return index;
    return Vyk_HdlType_Utility::ConvertIndexWithType(index, from->GetHdlType(), to->GetHdlType());
}

// The bit of an operator's input that makes the given bit of its output:
// the one at the same position, whatever the input's range. False when the
// input has no such bit.
bool InputBitOf(const Rtl_Util::BitRef& bit, const Vyk_Edge_Ptr& input, Rtl_Util::BitRef& inputBit) {
    inputBit = {input, MapIndex(bit.index, bit.signal, input)};
    // For an output [7:4] and an input [3:0], bit 5 maps to input bit 1. The range itself decides
    // whether the bit exists, not the sign of the index, since a range may hold negative indices.
    return inputBit.index == Rtl_Util::BitRef::kWholeSignal || !IsMultiBitArray(input->GetHdlType()) ||
           input->GetHdlType().ContainsIndex(inputBit.index);
}

}  // namespace

Vyk_HdlType GetEdgeHdlType(const Vyk_Port* port) {
    if (!port) return Vyk_HdlType();
    if (!port->GetHdlInfo()) {
        ConvMessage(__LINE__).Status("No HDL_INFO found on object %s\n", port->GetHierName().c_str());
        return Vyk_HdlType();
    }
    return port->GetHdlInfo()->GetType();
}

namespace Rtl_Util {

bool BitRef::operator<(const BitRef& other) const {
    if (signal != other.signal) return Vyk_Edge_Ptr::Deterministic_Inf()(signal, other.signal);
    return index < other.index;
}

// This text names the bit's input or output in the network and also feeds its hash. The buffer
// suffices: a 64-bit index takes at most 20 characters, plus two delimiters and the terminator.
std::string BitRef::Name() const {
    std::string name = signal ? signal->GetName() : std::string();
    if (index == kWholeSignal) return name;
    char text[48];
    std::snprintf(text, sizeof(text), "%c%lld%c", Vyk_BusInfo::GetLeftDelim(), static_cast<long long>(index),
                  Vyk_BusInfo::GetRightDelim());
    return name + text;
}

// Multiplies by 5 and adds each upper-cased character, wrapping at 32 bits: "ab" gives 5 * 65 + 66
// = 391, and so does "AB". Renaming a signal while its bits are keys would make them impossible to
// find.
size_t BitRefHash::operator()(const BitRef& bit) const {
    uint32_t h = 0;
    for (char c : bit.Name()) h = 5 * h + static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)));
    return h;
}

Rtl2Abc::Rtl2Abc(AbcI::IVykWrap* engine) : m_engine(engine), m_self(this) {
    m_converted.max_load_factor(1.0f);
    m_outputs.max_load_factor(1.0f);
    m_visited.max_load_factor(1.0f);
}

Rtl2Abc::~Rtl2Abc() = default;

// A bus is the resolution of all its drivers, which the network does not
// model: it has no driver here, and its bits are inputs of the network.
bool Rtl2Abc::IsInputBoundary(const BitRef& bit) {
    const Vyk_HdlOperator::Base* op = Vyk_SoleDriver<Vyk_HdlOperator::Base>(bit.signal);
    return !op || !IsFollowed(op);
}

// A signal without a driver is refused. A bus stops at its first failing bit, and the outputs
// already created, including that bit's, stay in the network.
bool Rtl2Abc::ConvertOutputEdge(const Vyk_Edge_Ptr& signal) {
    if (!signal || signal->GetNbSrcPorts() < 1) return false;
    const Vyk_HdlType type = signal->GetHdlType();
    if (IsMultiBitArray(type)) {
        for (long position = 0; position < type.GetArrayNbElemStatic(); ++position)
            if (!ConvertBitToOutput({signal, type.GetIndexAtPosition(position)})) return false;
        return true;
    }
    // An array that gets here has exactly one element, so it is converted as a whole.
    if (type.IsScalar() || type.GetType() == Vyk_HdlType::ARRAY)
        return ConvertBitToOutput({signal, BitRef::kWholeSignal});
    // A signal that cannot be converted is a failure: its caller must not
    // take an empty network for the signal's logic.
    ConvMessage(__LINE__).Status("Edge %s is not of type [ARRAY,BOOLEAN,BIT].\n", signal->GetName().c_str());
    return false;
}

// Only m_visited is cleared, so a bit that failed under one output is tried again under the next,
// while converted bits are reused. The output is created first and stays without a driver if the
// conversion fails.
bool Rtl2Abc::ConvertBitToOutput(const BitRef& bit) {
    m_visited.clear();
    AbcI::Output output = m_engine->CreateOutput(bit.Name());
    m_outputs[bit] = output;
    AbcI::Node node = ConvertEdgeBit(bit, 0);
    if (node == AbcI::kNone) return false;
    m_engine->SetDriver(node, output);
    return true;
}

AbcI::Node Rtl2Abc::ConvertEdgeBit(const BitRef& bit, int depth) {
    // This lookup must come before the m_visited test: a converted bit is in both tables, and its
    // second reader would otherwise fail.
    auto known = m_converted.find(bit);
    if (known != m_converted.end()) return known->second;
    // A bit already visited but not converted is either still being walked or has failed. With q =
    // a AND q, the inner q is found here and the loop ends as a failure instead of endless
    // recursion.
    if (depth > kMaxDepth || !m_visited.insert(bit).second) return AbcI::kNone;
    if (m_self->IsInputBoundary(bit)) return m_converted[bit] = m_engine->CreateInput(bit.Name());
    // ConvertOperator dereferences the driver, so a signal without a sole one must stop here
    // whatever IsInputBoundary answered.
    if (!Vyk_SoleDriver<Vyk_HdlOperator::Base>(bit.signal)) return AbcI::kNone;
    AbcI::Node node = ConvertOperator(bit, depth);
    // A bit that failed stays unrecorded (and visited), so it fails again.
    if (node != AbcI::kNone) m_converted[bit] = node;
    return node;
}

AbcI::Node Rtl2Abc::ConvertOperator(const BitRef& bit, int depth) {
    switch (Vyk_SoleDriver<Vyk_HdlOperator::Base>(bit.signal)->GetOperatorKind()) {
    case Vyk_HdlOperator::KIND_CONST: return ConvertConst(bit);
    case Vyk_HdlOperator::KIND_AGGREGATE: return ConvertAggregate(bit, depth);
    case Vyk_HdlOperator::KIND_MUXCOMPACT: return ConvertMux(bit, depth);
    case Vyk_HdlOperator::KIND_ANDN:
    case Vyk_HdlOperator::KIND_ORN:
    case Vyk_HdlOperator::KIND_XORN:
    case Vyk_HdlOperator::KIND_NOT: return ConvertGate(bit, depth);
    default: return AbcI::kNone;
    }
}

// A constant bit: 1 for '1', 0 for every other character ('X' included).
// A constant that cannot be read fails the conversion: taking it for 1 (or
// 0) would make the simulation decide on a value the design does not have.
AbcI::Node Rtl2Abc::ConvertConst(const BitRef& bit) {
    auto* op = Vyk_HdlOperator::KindCast<Vyk_HdlOperator::Const>(Vyk_SoleDriver<Vyk_HdlOperator::Base>(bit.signal));
    int64_t index = BitRef::kWholeSignal;
    // The constant is indexed by the range of the operator's output port, which may differ from
    // the signal's.
    if (IsMultiBitArray(bit.signal->GetHdlType()) && bit.index != BitRef::kWholeSignal)
        index = Vyk_HdlType_Utility::ConvertIndexWithType(bit.index, bit.signal->GetHdlType(),
                                                          GetEdgeHdlType(op->GetOutputPort()));
    const int value = ConstBitValue(op->GetConst(), index);
    if (value < 0) return AbcI::kNone;
    return value == 0 ? m_engine->ConstZero() : m_engine->ConstOne();
}

// Returns 1 or 0, or -1 when the value cannot be read. An array element is read by one recursive
// call without an index, so an element that is itself an array of several elements gives -1.
int Rtl2Abc::ConstBitValue(const Vyk_HdlConst& value, int64_t index) {
    const Vyk_HdlType& type = value.GetType();
    switch (type.GetType()) {
    case Vyk_HdlType::BIT: return value.GetBitValue() == '1' ? 1 : 0;
    case Vyk_HdlType::BOOLEAN: {
        const char c = value.GetBitValue();
        return c == '1' || c == 't' || c == 'T' ? 1 : 0;
    }
    case Vyk_HdlType::ARRAY:
        if (type.GetArrayNbElemStatic() == 1) {
            const std::string& text = value.GetVectorValue();
            return !text.empty() && text[0] == '1' ? 1 : 0;
        }
        if (index != BitRef::kWholeSignal)
            return ConstBitValue(value.GetArrayValueByIndex(index), BitRef::kWholeSignal);
        ConvMessage(__LINE__).Status("Constant is array of multiple dimension.\n");
        return -1;
    default: ConvMessage(__LINE__).Status("Constant does not belong to type {bit,boolean,array}.\n"); return -1;
    }
}

AbcI::Node Rtl2Abc::ConvertAggregate(const BitRef& bit, int depth) {
    auto* op = Vyk_HdlOperator::KindCast<Vyk_HdlOperator::Aggregate>(Vyk_SoleDriver<Vyk_HdlOperator::Base>(bit.signal));
    // With the parameter on, 1024 inputs still pass and 1025 fail.
    if (static_cast<unsigned>(op->GetNbInputPorts()) > 1024u && Vyk_Param::MAX_CONCAT_INPUTS_ASYNC_CTRLS.IsOn())
        return AbcI::kNone;
    const Vyk_HdlType outType = GetEdgeHdlType(op->GetOutputPort());
    // A bit given without an index takes the first position of an array output, or 0 for a scalar
    // one.
    long outIndex = 0;
    if (bit.index != BitRef::kWholeSignal)
        outIndex = Vyk_HdlType_Utility::ConvertIndexWithType(bit.index, bit.signal->GetHdlType(), outType);
    else if (outType.GetType() == Vyk_HdlType::ARRAY) outIndex = outType.GetIndexAtPosition(0);
    long inPort = 0;
    // Finds the input port that supplies the bit and the index within it: when hi[3:0] and lo[3:0]
    // form [7:0] with hi on top, bit 5 comes from hi[1].
    Vyk_Port* port = op->GetPortOfBitInput(outIndex, inPort);
    if (!port || !port->GetSignal()) return AbcI::kNone;
    BitRef source{Vyk_Edge_Ptr(port->GetSignal()), BitRef::kWholeSignal};
    if (IsMultiBitArray(source.signal->GetHdlType())) {
        source.index =
            Vyk_HdlType_Utility::ConvertIndexWithType(inPort, GetEdgeHdlType(port), source.signal->GetHdlType());
        // A negative index means failure only when the source's range does not contain it.
        if (source.index < 0 && !source.signal->GetHdlType().ContainsIndex(source.index)) return AbcI::kNone;
    }
    return ConvertEdgeBit(source, depth + 1);
}

// Folds the inputs from the left: AND of a, b, c becomes And(And(a, b), c). One input passes
// through unchanged, no inputs give kNone, and a single missing or failed input fails the gate.
AbcI::Node Rtl2Abc::ConvertGate(const BitRef& bit, int depth) {
    auto* op = Vyk_SoleDriver<Vyk_HdlOperator::Base>(bit.signal);
    const Vyk_HdlOperator::Kind kind = op->GetOperatorKind();
    AbcI::Node acc = AbcI::kNone;
    for (int i = 0; i < op->GetNbInputPorts(); ++i) {
        Vyk_Edge_Ptr input = op->GetInputEdge(i);
        BitRef inputBit;
        if (!input || !InputBitOf(bit, input, inputBit)) return AbcI::kNone;
        AbcI::Node node = ConvertEdgeBit(inputBit, depth + 1);
        if (node == AbcI::kNone) return AbcI::kNone;
        // kNone marks the first input here, as failed nodes have already returned. NOT ends with
        // that input.
        if (acc == AbcI::kNone) {
            acc = kind == Vyk_HdlOperator::KIND_NOT ? m_engine->Not(node) : node;
            if (kind == Vyk_HdlOperator::KIND_NOT) return acc;
            continue;
        }
        if (kind == Vyk_HdlOperator::KIND_ANDN) acc = m_engine->And(acc, node);
        else if (kind == Vyk_HdlOperator::KIND_ORN) acc = m_engine->Or(acc, node);
        else acc = m_engine->Xor(acc, node);
    }
    return acc;
}

// Selector 0 drives the root of the tree and the last selector the leaves.
// A multiplexer whose data count is not two to the power of its selector
// count is not modelled: the conversion fails.
AbcI::Node Rtl2Abc::ConvertMux(const BitRef& bit, int depth) {
    auto* op =
        Vyk_HdlOperator::KindCast<Vyk_HdlOperator::MuxCompact>(Vyk_SoleDriver<Vyk_HdlOperator::Base>(bit.signal));
    std::vector<AbcI::Node> selectors, data;
    for (const Vyk_Edge_Ptr& selector : op->GetSelectors()) {
        if (!selector) return AbcI::kNone;
        selectors.push_back(ConvertEdgeBit({selector, BitRef::kWholeSignal}, depth + 1));
        if (selectors.back() == AbcI::kNone) return AbcI::kNone;
    }
    const size_t count = selectors.size();
    // Three selectors need exactly 8 data inputs. BuildMuxTree relies on this check: it reads
    // selectors[0] and halves the data at each level without testing sizes.
    if (count == 0 || count >= 31 || op->GetMuxInputs().size() != (size_t{1} << count)) return AbcI::kNone;
    for (const Vyk_Edge_Ptr& input : op->GetMuxInputs()) {
        BitRef inputBit;
        if (!input || !InputBitOf(bit, input, inputBit)) return AbcI::kNone;
        data.push_back(ConvertEdgeBit(inputBit, depth + 1));
        if (data.back() == AbcI::kNone) return AbcI::kNone;
    }
    return BuildMuxTree(selectors, data, 0);
}

// Each level splits the data in half on one selector. With s0, s1 and d0 to d3 it builds Mux(s0,
// Mux(s1, d0, d1), Mux(s1, d2, d3)), so s0 chooses between the halves.
AbcI::Node Rtl2Abc::BuildMuxTree(const std::vector<AbcI::Node>& selectors, const std::vector<AbcI::Node>& inputs,
                                 size_t depth) {
    // At the last selector the halving has left exactly two inputs.
    if (depth + 1 >= selectors.size()) return m_engine->Mux(selectors[depth], inputs[0], inputs[1]);
    const size_t half = inputs.size() / 2;
    std::vector<AbcI::Node> lower(inputs.begin(), inputs.begin() + half), upper(inputs.begin() + half, inputs.end());
    return m_engine->Mux(selectors[depth], BuildMuxTree(selectors, lower, depth + 1),
                         BuildMuxTree(selectors, upper, depth + 1));
}

}  // namespace Rtl_Util
