/*
 * Implements the operator nodes of the netlist: building them, telling their control pins, folding
 * constants and finding a simpler signal to stand in for a node. A Create function refuses
 * unusable arguments with a null signal; otherwise it installs the node in its block, connects the
 * inputs, adds the output port last and returns the output signal. Evaluation goes back from an
 * operator through the sole drivers of its inputs, runs Compute once an operator's inputs are all
 * known, and fails as a whole at the first input without a usable value. Reductions pass their
 * candidate through AcceptReduction.
 */
#include "netlist/vykhdloperator.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyksoledriver.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace Vyk_HdlOperator {

namespace {
// The numeric value of a Kind is the index here, so the order must follow the enumeration. The
// numbered names hold the places of kinds 13, 18 and 20 to 22; dropping one would shift every name
// after it.
const char* const kKindNames[] = {"",
                                  "Const",
                                  "Index",
                                  "Slice",
                                  "Buffer",
                                  "Conv_Buffer",
                                  "And1",
                                  "AndN",
                                  "Or1",
                                  "OrN",
                                  "Xor1",
                                  "XorN",
                                  "Not",
                                  "OperatorKind13",
                                  "Plus2",
                                  "Minus2",
                                  "Minus1",
                                  "Mult2",
                                  "OperatorKind18",
                                  "Mod",
                                  "OperatorKind20",
                                  "OperatorKind21",
                                  "OperatorKind22",
                                  "Equal",
                                  "Sup",
                                  "Sll",
                                  "Srl",
                                  "Sla",
                                  "Sra",
                                  "Rol",
                                  "Ror",
                                  "MuxCompact",
                                  "Encoder",
                                  "Decoder",
                                  "Aggregate",
                                  "Tri",
                                  "MemoryRead",
                                  "MemoryWrite",
                                  "ClockedMemoryWrite",
                                  "Dffrs",
                                  "Latchrs"};
}  // namespace

// The range test keeps a value outside the enumeration from indexing past the table; such a value
// gets an empty name.
const char* GetKindName(Kind kind) { return kind >= KIND_FIRST && kind <= KIND_LAST ? kKindNames[kind] : ""; }

namespace {

// The control pins of the kinds that have any, by port name; "sel" stands
// for every selector "sel0".."sel<s-1>".
struct KindControlPins {
    Kind kind;
    // Places a row leaves out are null, and IsControlPin skips them.
    const char* pins[3];
};
// Give a kind one row only: IsControlPin stops at the first row of the kind, so pins in a second
// row would not be found. Port names are compared exactly, including case.
const KindControlPins kControlPins[] = {{KIND_SLL, {"in1"}},
                                        {KIND_SRL, {"in1"}},
                                        {KIND_SLA, {"in1"}},
                                        {KIND_SRA, {"in1"}},
                                        {KIND_ROL, {"in1"}},
                                        {KIND_ROR, {"in1"}},
                                        {KIND_MUXCOMPACT, {"sel"}},
                                        {KIND_ENCODER, {"sel"}},
                                        {KIND_DECODER, {"in0"}},
                                        {KIND_TRI, {"control"}},
                                        {KIND_MEMORYREAD, {"address", "enable"}},
                                        {KIND_MEMORYWRITE, {"address", "enable"}},
                                        {KIND_CLOCKEDMEMORYWRITE, {"address", "enable", "clock"}},
                                        {KIND_DFFRS, {"Reset", "Set", "Clock"}},
                                        {KIND_LATCHRS, {"Reset", "Set", "Enable"}}};

// At least one digit must follow the prefix: "sel0" and "sel12" pass, while "sel" and "sel1a" do
// not.
bool IsSelectorName(const std::string& port) {
    return port.size() > 3 && port.compare(0, 3, "sel") == 0 &&
           port.find_first_not_of("0123456789", 3) == std::string::npos;
}

}  // namespace

bool IsControlPin(Kind kind, const std::string& port) {
    for (const KindControlPins& row : kControlPins) {
        if (row.kind != kind) continue;
        // The table entry "sel" is a pattern, not a port name, so it goes to IsSelectorName; any
        // other entry must equal the port name.
        for (const char* pin : row.pins)
            if (pin && (std::string(pin) == "sel" ? IsSelectorName(port) : port == pin)) return true;
        return false;
    }
    return false;
}

// --- Base -------------------------------------------------------------------

bool Base::Accept(Vyk_Visitor* visitor) { return visitor->VisitNode(this) == Vyk_Walk::GO_ON; }

std::string Base::GetClassName() const { return GetOperatorName(); }

Vyk_Edge_Ptr Base::GetOutput() const {
    Vyk_Port* port = GetOutputPort();
    return port ? Vyk_Edge_Ptr(port->GetEdge()) : Vyk_Edge_Ptr();
}

Vyk_Edge_Ptr Base::GetInputEdge(int i) const {
    Vyk_Port* port = GetInPort(i);
    return port ? Vyk_Edge_Ptr(port->GetEdge()) : Vyk_Edge_Ptr();
}

std::vector<Vyk_Edge_Ptr> Base::GetInputEdges() const {
    std::vector<Vyk_Edge_Ptr> edges;
    GetInputEdges(edges);
    return edges;
}

// Answers the lowest input index when the signal feeds several inputs. Null is turned away first,
// since it would otherwise match the first open input, whose edge is null too.
int Base::IsInput(const Vyk_Edge* edge) const {
    if (!edge) return -1;
    for (int i = 0, n = GetNbInPorts(); i < n; ++i)
        if (GetInPort(i)->GetEdge() == edge) return i;
    return -1;
}

std::vector<Vyk_Port*> Base::GetControlPorts() const {
    std::vector<Vyk_Port*> ports;
    const Kind kind = GetOperatorKind();
    for (int i = 0, n = GetNbInPorts(); i < n; ++i)
        if (IsControlPin(kind, GetInPort(i)->GetName())) ports.push_back(GetInPort(i));
    return ports;
}

// Tells whether each open control pin is one the caller says it handles. With "Reset" handled, a
// Dffrs whose Reset is open passes, but one whose Clock is open as well does not. Open data inputs
// don't count against the answer.
bool Base::ControlPinsConnected(std::initializer_list<const char*> handled) const {
    // Most operators leave no input open: they are answered without
    // listing their control pins.
    bool anyOpen = false;
    for (int i = 0, n = GetNbInPorts(); i < n && !anyOpen; ++i) anyOpen = !GetInPort(i)->GetEdge();
    if (!anyOpen) return true;
    for (const Vyk_Port* port : GetControlPorts()) {
        if (port->GetEdge()) continue;
        const std::string& name = port->GetName();
        if (std::none_of(handled.begin(), handled.end(), [&name](const char* pin) { return name == pin; }))
            return false;
    }
    return true;
}

Vyk_Edge_Ptr Base::SignalOn(const std::string& portName) const {
    Vyk_Port* port = GetPortByName(portName);
    return port ? Vyk_Edge_Ptr(port->GetEdge()) : Vyk_Edge_Ptr();
}

Vyk_HdlType Base::InputType(int i) const {
    Vyk_Port* port = GetInPort(i);
    return port ? port->GetHdlType() : Vyk_HdlType();
}

Vyk_HdlType Base::TypeOf(const Vyk_Edge_Ptr& edge) { return Vyk_HdlType::OfSignal(edge); }

// Answers the one block that holds all the signals. The answer is null for an empty list, for a
// null signal, for a signal without a block and for signals of different blocks, so callers that
// allow no inputs must test for that case themselves.
Vyk_HierBlock* Base::CommonBlock(const std::vector<Vyk_Edge_Ptr>& edges) {
    Vyk_HierBlock* block = nullptr;
    for (const Vyk_Edge_Ptr& edge : edges) {
        if (!edge || !edge->GetBlock()) return nullptr;
        if (block && edge->GetBlock() != block) return nullptr;
        block = edge->GetBlock();
    }
    return block;
}

// Hands the new node to the block, which owns it from here on; op is only borrowed afterwards.
// This has to come before the ports are added, because the typed AddOutput asks the node for its
// block and its name to create the signal.
void Base::Install(Vyk_HierBlock* block, Base* op, const Vyk_SourceInfo::Pointer& src, bool flag0, bool flag1) {
    block->AddNode(std::unique_ptr<Vyk_Node>(op));
    op->SetSourceInfo(src);
    op->m_flags[0] = flag0;
    op->m_flags[1] = flag1;
}

// Names the ports by position: two signals with prefix "in" become "in0" and "in1". The null type
// left in each entry makes Build and BuildOnto take the type from the signal.
std::vector<Base::NewInput> Base::Numbered(const std::vector<Vyk_Edge_Ptr>& edges, const char* prefix) {
    std::vector<NewInput> ports;
    ports.reserve(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) ports.push_back({prefix + std::to_string(i), edges[i], Vyk_HdlType()});
    return ports;
}

// Ports are created in the order of the inputs, with the output last, so an input's place in the
// list is its index for the functions that go by input number. An input's own type wins over that
// of its signal unless it is null.
Vyk_Edge_Ptr Base::Build(Vyk_HierBlock* block, Base* op, const std::vector<NewInput>& inputs,
                         const Vyk_HdlType& outputType, const Vyk_SourceInfo::Pointer& src, bool flag0, bool flag1,
                         const char* outputName) {
    Install(block, op, src, flag0, flag1);
    // One more than the inputs, for the output port.
    op->ReservePorts(inputs.size() + 1);
    for (const NewInput& input : inputs)
        op->AddInput(input.name, input.edge, input.type.IsNull() ? TypeOf(input.edge) : input.type);
    return op->AddOutput(outputName, outputType, src);
}

// Works as Build does, but drives an existing signal instead of creating one, and the port takes
// that signal's type. The output must not be null, as AddOutput connects it without a test.
Vyk_Edge_Ptr Base::BuildOnto(Vyk_HierBlock* block, Base* op, const std::vector<NewInput>& inputs,
                             const Vyk_Edge_Ptr& output, const Vyk_SourceInfo::Pointer& src, bool flag0) {
    Install(block, op, src, flag0, false);
    op->ReservePorts(inputs.size() + 1);
    for (const NewInput& input : inputs)
        op->AddInput(input.name, input.edge, input.type.IsNull() ? TypeOf(input.edge) : input.type);
    return op->AddOutput("out", output, TypeOf(output));
}

// A null edge leaves the port open. The port still gets its type, so the input's width and sign
// are known without a signal.
Vyk_Port* Base::AddInput(const std::string& name, const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type) {
    Vyk_Port* port = CreatePort(name, Vyk_Port::DIR_IN);
    port->SetHdlType(type);
    if (edge) edge->ConnectToPort(port);
    return port;
}

Vyk_Port* Base::AddInput(const std::string& name, const Vyk_Edge_Ptr& edge) {
    return AddInput(name, edge, TypeOf(edge));
}

Vyk_Edge_Ptr Base::AddOutput(const std::string& name, const Vyk_HdlType& type, const Vyk_SourceInfo::Pointer& src) {
    Vyk_Edge_Ptr edge = GetBlock()->CreateEdge(GetName() + "_out", type, src);
    return AddOutput(name, edge, type);
}

// The type is kept on the node as well as on the port. The edge is used without a null test.
Vyk_Edge_Ptr Base::AddOutput(const std::string& name, const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type) {
    Vyk_Port* port = CreatePort(name, Vyk_Port::DIR_OUT);
    port->SetHdlType(type);
    m_outputType = type;
    edge->ConnectToPort(port);
    return edge;
}

std::string Base::ToString(const std::string& prefix) const {
    std::string text = Vyk_Node::ToString(prefix);
    const std::string parameters = DescribeParameters();
    if (!parameters.empty()) text += " " + parameters;
    return text;
}

// --- Reduction helpers ----------------------------------------------------------

bool Base::Reduce(Vyk_Edge_Ptr&, OpSet&, bool, int, const Vyk_HdlType&) { return false; }

// The common gate for replacement signals. A candidate must lie in this node's block, must not be
// the node's own output, which would make the signal stand in for itself, and must have the
// output's width: a 4-bit candidate for an 8-bit output is refused. A given type adds a width test
// of its own; only its width counts, not its sign or bounds. On refusal result stays untouched.
bool Base::AcceptReduction(const Vyk_Edge_Ptr& candidate, const Vyk_HdlType& type, Vyk_Edge_Ptr& result) const {
    if (!candidate || candidate->GetBlock() != GetBlock()) return false;
    const Vyk_Edge_Ptr output = GetOutput();
    if (!output || candidate == output) return false;
    const long width = Vyk_HdlType::WidthOf(candidate);
    if (width != Vyk_HdlType::WidthOf(output)) return false;
    if (!type.IsNull() && width != type.GetCardinalityStatic()) return false;
    result = candidate;
    return true;
}

// Adds a Const node to this node's block, so a caller should first make sure it wants the
// constant.
Vyk_Edge_Ptr Base::MakeConst(const Vyk_HdlConst& value) const {
    return Const::Create(value, GetSourceInfo(), GetBlock());
}

// Succeeds only when a Const is the signal's sole driver; otherwise value is left as it was.
bool Base::ConstValueOf(const Vyk_Edge* edge, Vyk_HdlConst& value) {
    const auto* constant = Vyk_SoleDriver<const Const>(edge);
    if (!constant) return false;
    value = constant->GetConst();
    return true;
}

// --- Evaluation ---------------------------------------------------------------

bool Base::Compute(const std::vector<Vyk_HdlConst>&, Vyk_HdlConst&) const { return false; }

bool Base::EvaluateSignal(const Vyk_Edge* edge, Vyk_HdlConst& value, OpSet& visited, bool follow, int mode) {
    Base* driver = Vyk_SoleDriver<Base>(edge);
    if (!driver) return false;
    // Without follow only a signal driven directly by a Const has a value; no other operator is
    // computed.
    if (!follow && !dynamic_cast<Const*>(driver)) return false;
    return driver->EvaluateConst(value, visited, follow, mode);
}

namespace {

// One operator whose inputs are being evaluated.
struct EvalFrame {
    const Base* op;
    // The input to evaluate next. The values of the inputs before it are in inputs, in port order,
    // so inputs holds exactly this many entries.
    int next;
    std::vector<Vyk_HdlConst> inputs;
};

}  // namespace

// The cone is walked with an explicit stack, each operator computed once per
// call: real designs hold cones far deeper than the call stack allows, and
// reconvergent fan-in would otherwise be evaluated once per path. An operator
// met again on the current path closes a loop, which is not a constant.
bool Base::EvaluateConst(Vyk_HdlConst& value, OpSet& visited, bool follow, int mode) const {
    // An operator the caller has already marked is refused, which lets nested evaluations sharing
    // one set detect a loop between them.
    if (!visited.insert(this).second) return false;
    std::vector<EvalFrame> stack;
    // Results of finished operators, so that a driver feeding several inputs is computed once. It
    // lasts for this call only.
    std::unordered_map<const Base*, Vyk_HdlConst> computed;
    stack.push_back({this, 0, {}});
    // An input is read in its port's type; a value of another width is not
    // that operator's input.
    auto accept = [](const Base* op, int index, const Vyk_HdlConst& input, std::vector<Vyk_HdlConst>& inputs) {
        const Vyk_HdlType type = op->InputType(index);
        if (type.IsNull()) {
            inputs.push_back(input);
            return true;
        }
        // The constructor would pad or cut the text silently, so a mismatch has to be caught here:
        // a 4-bit value at an 8-bit port ends the evaluation.
        if (input.GetText().size() != static_cast<size_t>(type.GetCardinalityStatic())) return false;
        // The bits stay the same but take on the port's type, so Compute sees the sign the port
        // declares rather than that of the driver.
        inputs.push_back(Vyk_HdlConst(input.GetText(), type));
        return true;
    };
    // Operators that finished were taken out of visited already, so removing those still on the
    // stack gives the caller its set back as it was.
    auto unwind = [&]() {
        for (const EvalFrame& frame : stack) visited.erase(frame.op);
        return false;
    };
    while (true) {
        // This reference dies with the next push or pop on the stack, which is why the loop starts
        // over after a push and copies op before the pop.
        EvalFrame& frame = stack.back();
        if (frame.next < frame.op->GetNbInPorts()) {
            const Vyk_Port* port = frame.op->GetInPort(frame.next);
            Base* driver = Vyk_SoleDriver<Base>(port ? port->GetEdge() : nullptr);
            if (!driver || (!follow && !dynamic_cast<Const*>(driver))) return unwind();
            // Finished results are looked up before visited is asked. A driver reached by a second
            // path is thus reused, and only one still being evaluated counts as a loop.
            const auto known = computed.find(driver);
            if (known == computed.end()) {
                if (!visited.insert(driver).second) return unwind();
                // The waiting frame's next stays put; it advances when the driver's result is
                // handed back below.
                stack.push_back({driver, 0, {}});
                continue;
            }
            if (!accept(frame.op, frame.next, known->second, frame.inputs)) return unwind();
            ++frame.next;
            continue;
        }
        Vyk_HdlConst result;
        // All inputs are in. An operator without inputs gets here at once, which is where the walk
        // turns back. For a Buffer fed by a Const, the Const is pushed, computed and popped, its
        // value becomes input 0 of the Buffer, and the Buffer is computed in turn.
        if (!frame.op->Compute(frame.inputs, result)) return unwind();
        const Base* done = frame.op;
        // The operator leaves the current path, so meeting it again is reconvergence and not a
        // loop.
        visited.erase(done);
        stack.pop_back();
        if (stack.empty()) {
            // The value is stored before the mode is tested, so with MODE_DEFINED_ONLY a result
            // such as "1X" is written although the answer is false. Callers must go by the answer.
            value = result;
            return !(mode & MODE_DEFINED_ONLY) || value.IsFullyDefined();
        }
        EvalFrame& parent = stack.back();
        // The parent takes its copy first, because the result is moved into the table right after.
        if (!accept(parent.op, parent.next, result, parent.inputs)) return unwind();
        ++parent.next;
        computed.emplace(done, std::move(result));
    }
}

// --- Const ------------------------------------------------------------------------

Vyk_Edge_Ptr Const::Create(const Vyk_HdlConst& value, const Vyk_SourceInfo::Pointer& src, Vyk_HierBlock* block) {
    // A constant has no input signal to take a block from, so the block is given, and without one,
    // or without a typed value, nothing is built.
    if (!block || value.IsNull()) return Vyk_Edge_Ptr();
    auto* op = new Const("op_Const");
    op->m_value = value;
    Install(block, op, src, false, false);
    return op->AddOutput("out", value.GetType(), src);
}

Vyk_Edge_Ptr Const::Create(const Vyk_HdlConst& value, Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src) {
    return Create(value, src, block);
}

bool Const::Compute(const std::vector<Vyk_HdlConst>&, Vyk_HdlConst& value) const {
    value = m_value;
    return true;
}

std::string Const::DescribeParameters() const { return "value=\"" + m_value.GetText() + "\""; }

// --- Buffer, Conv_Buffer ----------------------------------------------------------

Vyk_Edge_Ptr Buffer::Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag) {
    // Covers a null x and an x outside any block too, so both give a null signal before a node is
    // made.
    Vyk_HierBlock* block = CommonBlock({x});
    if (!block) return Vyk_Edge_Ptr();
    auto* op = new Buffer("op_Buffer");
    Install(block, op, src, flag, false);
    op->AddInput("in0", x);
    return op->AddOutput("out", TypeOf(x), src);
}

// Passes the bits on under the type of the output, which may differ from the input's in sign or
// bounds.
bool Buffer::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 1) return false;
    value = Vyk_HdlConst(inputs[0].GetText(), GetOutputType());
    return true;
}

Vyk_Edge_Ptr Conv_Buffer::Create(const Vyk_Edge_Ptr& x, const Vyk_HdlType& type, const Vyk_SourceInfo::Pointer& src,
                                 bool flag) {
    Vyk_HierBlock* block = CommonBlock({x});
    // A target type must be at least one bit wide; this is tested before the node is made, so a
    // refusal leaves the block unchanged.
    if (!block || type.IsNull() || type.GetCardinalityStatic() < 1) return Vyk_Edge_Ptr();
    auto* op = new Conv_Buffer("op_Conv_Buffer");
    Install(block, op, src, flag, false);
    op->AddInput("in0", x);
    return op->AddOutput("out", type, src);
}

bool Conv_Buffer::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 1) return false;
    // The sign of the input decides how the value is widened; the sign of the output type plays no
    // part.
    const bool signExtend = InputType(0).GetSign() == Vyk_HdlType::SIGNED;
    const size_t width = static_cast<size_t>(GetOutputType().GetCardinalityStatic());
    value = Vyk_HdlConst(Bits::Resize(inputs[0].GetText(), width, signExtend), GetOutputType());
    return true;
}

// Tries two ways: the input itself when the conversion keeps the type, or a new constant when the
// input is one. The second adds a node to the block and is therefore taken only if the mode has
// MODE_CREATE.
bool Conv_Buffer::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool, int mode, const Vyk_HdlType& type) {
    const Vyk_Edge_Ptr input = GetInput();
    // Same type: the conversion changes nothing.
    if (input && TypeOf(input) == GetOutputType()) return AcceptReduction(input, type, result);
    Vyk_HdlConst constant;
    // The output is checked here as well as in AcceptReduction, so that no Const is created for a
    // node that has no output signal to replace.
    if (!(mode & MODE_CREATE) || !ConstValueOf(input.get(), constant) || !GetOutput()) return false;
    Vyk_HdlConst value;
    // The constant is read in the input port's type, as EvaluateConst does for its inputs.
    if (!Compute({Vyk_HdlConst(constant.GetText(), InputType(0))}, value)) return false;
    return AcceptReduction(MakeConst(value), type, result);
}

// --- Kinds without a name -----------------------------------------------------

template <Kind K>
Vyk_Edge_Ptr OperatorKind<K>::Create(Vyk_HierBlock* block, const std::vector<Vyk_Edge_Ptr>& inputs,
                                     const Vyk_HdlType& outputType, const Vyk_SourceInfo::Pointer& src, bool flag) {
    if (!block || outputType.IsNull()) return Vyk_Edge_Ptr();
    // An empty list is let through on purpose, since CommonBlock answers null for it; that is also
    // why the block is a parameter here. Inputs that are given must all lie in that block.
    if (!inputs.empty() && CommonBlock(inputs) != block) return Vyk_Edge_Ptr();
    auto* op = new OperatorKind<K>(std::string("op_") + GetKindName(K));
    Install(block, op, src, flag, false);
    for (size_t i = 0; i < inputs.size(); ++i) op->AddInput("in" + std::to_string(i), inputs[i]);
    return op->AddOutput("out", outputType, src);
}

// The template's body is defined in this source file, so other sources can link only to the kinds
// instantiated here. A further unnamed kind needs its own line.
template class OperatorKind<KIND_13>;
template class OperatorKind<KIND_18>;
template class OperatorKind<KIND_20>;
template class OperatorKind<KIND_21>;
template class OperatorKind<KIND_22>;

}  // namespace Vyk_HdlOperator
