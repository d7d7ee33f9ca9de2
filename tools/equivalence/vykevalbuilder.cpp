// Flattening a block into the evaluator's nets and cells.

#include "equivalence/vykevalbits.h"
#include "equivalence/vykevalclocks.h"
#include "equivalence/vykevalequations.h"
#include "equivalence/vykevalimpl.h"
#include "equivalence/vykevalmacros.h"
#include "equivalence/vykevaloperators.h"
#include "equivalence/vykevalstate.h"
#include "equivalence/vykevalvariablememory.h"
#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <set>
#include <utility>

namespace VykEval {
namespace {

namespace B = VykEvalBits;
using Impl = Vyk_NetlistEvaluator::Impl;

class ConstantCell : public Cell {
public:
    explicit ConstantCell(char bit) : m_bit(bit) {}
    void Evaluate(const PinValues&, std::vector<std::string>& out) override {
        out[0] = std::string(outputs[0].width, m_bit);
    }

private:
    char m_bit;
};

// What the operator evaluation leaves free, asked of the evaluator.
VykEvalOperators::FreeValue FreeValuesOf(const PinValues& in) {
    return [&in](size_t width, uint64_t choice, bool pastEnd) {
        return pastEnd ? in.PastEnd(width, choice) : in.AnyValue(width, choice);
    };
}

// An operator that is a function of its inputs. The 'X' bits of a
// constant are one value each in a resolved run.
class OperatorCell : public Cell {
public:
    explicit OperatorCell(VykEvalOperators::OperatorSpec spec) : m_spec(std::move(spec)) { plainOperator = &m_spec; }
    void Evaluate(const PinValues& in, std::vector<std::string>& out) override {
        m_inputs.resize(m_spec.inputNames.size());
        for (size_t i = 0; i < m_inputs.size(); ++i) m_inputs[i] = &in.Get(i);
        VykEvalOperators::Evaluate(m_spec, m_inputs, out[0], FreeValuesOf(in));
    }
    void Resolve(Resolver& resolver) override {
        if (m_spec.kind == Vyk_HdlOperator::KIND_CONST)
            m_spec.constant = resolver.Resolved(B::Fit(m_spec.constant, m_spec.width, 'X'));
    }

private:
    VykEvalOperators::OperatorSpec m_spec;
    // Where the input texts of the evaluation under way stand.
    std::vector<const std::string*> m_inputs;
};

// A read of a variable memory between its writes: it reads the memory as
// the writes of its process before it leave it (its own input pins, then
// address, enable and data of each such write). The word a write stores
// holds no high impedance: a 'Z' written reads as unknown here.
class VariableReadCell : public Cell {
public:
    explicit VariableReadCell(VykEvalOperators::OperatorSpec spec) : m_spec(std::move(spec)) {
        combinational = true;
        while (m_memoryInput < m_spec.inputNames.size() && m_spec.inputNames[m_memoryInput] != "memory")
            ++m_memoryInput;
    }
    void Evaluate(const PinValues& in, std::vector<std::string>& out) override {
        const size_t own = m_spec.inputNames.size();
        std::vector<std::string> values(own);
        for (size_t i = 0; i < own; ++i) values[i] = in.Get(i);
        if (m_memoryInput < own) {
            std::vector<std::string> writes{values[m_memoryInput]};
            for (size_t i = own; i < inputs.size(); ++i) writes.push_back(in.Get(i));
            values[m_memoryInput] = MemoryAfterEarlierWrites(writes);
        }
        VykEvalOperators::Evaluate(m_spec, values, out[0], FreeValuesOf(in));
    }

private:
    VykEvalOperators::OperatorSpec m_spec;
    size_t m_memoryInput = 0;
};

// Per output bit of a buffer-like operator, the bit of its first input it
// carries (-1: every bit), so that a clock is traced to the one bit of a
// vector it is (see Cell::clockSourceBits).
std::vector<long> ClockSourceBits(const VykEvalOperators::OperatorSpec& spec, size_t inputWidth) {
    using namespace Vyk_HdlOperator;
    const long in = static_cast<long>(inputWidth);
    const long out = static_cast<long>(spec.width);
    std::vector<long> sources(spec.width, -1);
    long first = 0;
    if (spec.kind == KIND_CONV_BUFFER) {
        // Aligned on the right: the bits a widening adds follow every bit.
        for (long k = 0; k < out; ++k) {
            const long fromRight = out - 1 - k;
            if (fromRight < in) sources[static_cast<size_t>(k)] = in - 1 - fromRight;
        }
        return sources;
    }
    if (spec.kind == KIND_INDEX || spec.kind == KIND_SLICE) {
        const Vyk_HdlType& type = spec.inputTypes[0];
        const long left = type.GetPositionOfIndex(spec.kind == KIND_INDEX ? spec.index : spec.left);
        const long right = spec.kind == KIND_INDEX ? left : type.GetPositionOfIndex(spec.right);
        if (left < 0 || right < left || out % (right - left + 1) != 0) return sources;
        first = left * (out / (right - left + 1));
    } else if (in != out) {
        return sources;
    }
    for (long k = 0; k < out; ++k)
        if (first + k < in) sources[static_cast<size_t>(k)] = first + k;
    return sources;
}

// Marks the input pins through which the operator moves a 'Z' on.
void MarkHighImpedance(const VykEvalOperators::OperatorSpec& spec, Cell& cell) {
    for (size_t i = 0; i < cell.inputs.size(); ++i)
        if (VykEvalOperators::PassesZ(spec, i)) cell.inputs[i].z = HighImpedance::PASSES;
}

size_t SignalWidth(const Vyk_Edge* edge) {
    const long w = Vyk_HdlType::WidthOf(edge);
    return w > 0 ? static_cast<size_t>(w) : 1;
}

// An array whose elements are words, vectors or integers: a memory by its
// type alone.
bool IsArrayOfWords(const Vyk_HdlType& type) {
    if (type.GetType() != Vyk_HdlType::ARRAY) return false;
    const int element = type.GetElementType().GetType();
    return element == Vyk_HdlType::ARRAY || element == Vyk_HdlType::INTEGER;
}

// The value a signal starts with: its default value, else unknown.
std::string InitialValue(const Vyk_Edge* edge, size_t width) {
    const Vyk_HdlInfo* info = edge ? edge->GetHdlInfo() : nullptr;
    if (info && info->HasDefaultValue()) return B::Fit(info->GetDefaultValue().GetText(), width, 'X');
    return B::Unknown(width);
}

// The name a bit of a signal goes by when state is matched between two
// designs: the path with '_' for '/' (as the merge of a block into its
// parent names what it brings up), the signal's name, and the bit's index
// ("u1_q#3"); a one-bit signal named after a bit ("q<3>", "q[3]") stands
// for that bit. Empty past a path the merge would cut.
const size_t kMostStatePathLength = 1024;

std::string StateBitName(std::string path, const Vyk_HdlType& type, size_t position) {
    if (path.size() > kMostStatePathLength) return std::string();
    std::replace(path.begin(), path.end(), '/', '_');
    const bool vector = type.GetType() == Vyk_HdlType::ARRAY || type.GetType() == Vyk_HdlType::INTEGER;
    if (vector && type.GetNbDimensions() == 1)
        return path + "#" + std::to_string(type.GetIndexAtPosition(static_cast<long>(position)));
    if (vector) return path + "#@" + std::to_string(position);
    const char close = path.empty() ? '\0' : path.back();
    const char open = close == '>' ? '<' : close == ']' ? '[' : close == ')' ? '(' : '\0';
    const size_t at = open ? path.rfind(open) : std::string::npos;
    if (at == std::string::npos || at == 0 || at + 2 >= path.size()) return path;
    const std::string index = path.substr(at + 1, path.size() - at - 2);
    const bool number = index.find_first_not_of("-0123456789") == std::string::npos;
    return number ? path.substr(0, at) + "#" + index : path;
}

// The signals of one block as instantiated at one place of the hierarchy.
// A scope knows its parent and its own instance name only, so that a deep
// hierarchy costs memory in proportion to its size: the path is spelled
// when a name needs it.
struct Scope {
    const Scope* parent = nullptr;
    std::string name;  // the instance's name; empty for the top block
    size_t index = 0;  // in Impl::scopes
    std::map<const Vyk_Edge*, int> nets;

    // "" for the top block, "u1/" inside u1...; a path longer than most is
    // cut on its left.
    std::string Prefix(size_t most = std::string::npos) const {
        std::vector<const Scope*> chain;
        size_t length = 0;
        for (const Scope* s = this; s && s->parent && length <= most; s = s->parent) {
            chain.push_back(s);
            length += s->name.size() + 1;
        }
        std::string text;
        for (size_t i = chain.size(); i-- > 0;) text += chain[i]->name + "/";
        return text;
    }
};

// A block being built: its scope and the nodes still to build.
struct Frame {
    const Vyk_HierBlock* block;
    Scope* scope;
    std::vector<const Vyk_Node*> nodes;
    size_t next = 0;
};

class Builder {
public:
    Builder(Impl& impl, std::vector<Vyk_NetlistEvaluator::BoxInfo>& boxes, std::vector<std::string>& notes)
        : m_impl(impl), m_boxes(boxes), m_notes(notes) {}

    void BuildTop(const Vyk_HierBlock& top, std::vector<Vyk_NetlistEvaluator::PortInfo>& ports);

private:
    int NewNet(size_t width) {
        m_parent.push_back(static_cast<int>(m_parent.size()));
        m_width.push_back(width);
        m_open.push_back(0);
        return static_cast<int>(m_parent.size()) - 1;
    }
    // The net of an open input pin: a signal of its own, which reads as any
    // value (never as a 'Z' moved on), as an operator's open pin does.
    int NewOpenNet(size_t width) {
        const int net = NewNet(width);
        m_open[static_cast<size_t>(net)] = 1;
        return net;
    }
    int Find(int net) {
        while (m_parent[static_cast<size_t>(net)] != net)
            net = m_parent[static_cast<size_t>(net)] =
                m_parent[static_cast<size_t>(m_parent[static_cast<size_t>(net)])];
        return net;
    }
    void Union(int a, int b) { m_parent[static_cast<size_t>(Find(a))] = Find(b); }
    int NetOf(const Vyk_Edge* edge, Scope& scope) {
        auto found = scope.nets.find(edge);
        if (found != scope.nets.end()) return found->second;
        const int net = NewNet(SignalWidth(edge));
        scope.nets[edge] = net;
        m_signalOf.emplace(net, std::make_pair(&scope, edge));
        return net;
    }
    // An open pin is as wide as its port's type, where the port has one
    // (a register's data as wide as the register, a memory write's data as
    // its word), else width.
    Pin PinOf(const Vyk_Port* port, Scope& scope, size_t width) {
        Pin pin;
        if (port && port->GetSignal()) {
            const int net = NetOf(port->GetSignal(), scope);
            pin.nets.push_back(net);
            pin.width = m_width[static_cast<size_t>(net)];
        } else {
            const long typed = port ? port->GetHdlType().GetCardinalityStatic() : 0;
            pin.width = typed > 0 ? static_cast<size_t>(typed) : width;
        }
        return pin;
    }
    void Note(const std::string& where, const std::string& what) {
        const std::string text = where + ": " + what;
        if (m_noted.insert(text).second) m_notes.push_back(text);
    }
    void AddCell(std::unique_ptr<Cell> cell) { m_impl.cells.push_back(std::move(cell)); }
    void NameStateBits(Cell& cell) const;

    void BuildHierarchy(const Vyk_HierBlock& top, Scope& scope);
    void Enter(const Vyk_HierBlock& block, Scope& scope, std::vector<Frame>& frames);
    Scope* NewScope(const Scope* parent, const std::string& name);
    void BuildNode(const Vyk_Node& node, Scope& scope);
    void BuildOperator(const Vyk_HdlOperator::Base& op, Scope& scope);
    void BuildRegister(const Vyk_HdlOperator::Base& op, Scope& scope, const char* gate);
    void BuildMemoryWrite(const Vyk_HdlOperator::MemoryElement& op, Scope& scope, bool clocked);
    void BuildVariableRead(const Vyk_HdlOperator::MemoryRead& op,
                           const std::vector<const Vyk_HdlOperator::MemoryElement*>& earlier, Scope& scope);
    void BuildUndrivenMemory(const Vyk_Edge* memory, Scope& scope);
    MemoryCell* AddMemoryContents(int net, const std::string& contents, const std::string& name);
    void UnknownContents();
    void BuildInstance(const Vyk_Inst& inst, Scope& scope);
    // The scope of a child block's instance, its ports bound; null when the
    // instance is a black box instead.
    Scope* OpenSubBlock(const Vyk_Inst& inst, const Vyk_HierBlock& def, Scope& scope);
    void BuildMacro(const Vyk_Inst& inst, const Vyk_MacroBas& macro, Scope& scope);
    void BuildBlackBox(const Vyk_Node& node, Scope& scope, const std::string& why);
    void AddPort(const Vyk_NetlistEvaluator::PortInfo& info, int net);
    void Finish();
    void FindClocks(std::vector<Vyk_NetlistEvaluator::PortInfo>& ports);
    void FindComparedConstants(std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) const;
    std::string FoldedConstant(int net, std::map<int, std::string>& folded) const;
    std::string ConvertedConstant(Cell& cell, std::map<int, std::string>& folded) const;
    int ValueSource(int net) const;

    Impl& m_impl;
    std::vector<Vyk_NetlistEvaluator::BoxInfo>& m_boxes;
    std::vector<std::string>& m_notes;
    std::set<std::string> m_noted;
    std::vector<int> m_parent;
    std::vector<size_t> m_width;
    std::vector<char> m_open;
    std::vector<std::unique_ptr<Scope>> m_scopes;  // every scope, the top's first
    // The definitions of the blocks on the path being built, each with its
    // count: an instance of one of them inside itself is a black box.
    std::map<const Vyk_HierBlock*, int> m_onPath;
    // The signal each net was made for, and its scope.
    std::map<int, std::pair<const Scope*, const Vyk_Edge*>> m_signalOf;
    // Memories by their signal, per scope.
    std::map<std::pair<const Scope*, const Vyk_Edge*>, MemoryCell*> m_memories;
    // The nets of memory signals that nothing in their block writes and
    // that have no contents of their own.
    std::vector<int> m_contentless;
    // The top ports, then the black boxes' pins.
    std::vector<Vyk_NetlistEvaluator::PortInfo> m_ports;
    std::vector<int> m_portNets;
    std::map<const Vyk_Edge*, int> m_topSignals;
};

// A port of the bench: the pin and the net it stands on (-1 for none).
void Builder::AddPort(const Vyk_NetlistEvaluator::PortInfo& info, int net) {
    m_ports.push_back(info);
    m_portNets.push_back(net);
}

void Builder::NameStateBits(Cell& cell) const {
    if (cell.outputs.empty()) return;
    for (int net : cell.outputs.front().nets) {
        const auto signal = m_signalOf.find(net);
        const size_t width = m_width[static_cast<size_t>(net)];
        if (signal == m_signalOf.end()) {
            cell.stateBitNames.insert(cell.stateBitNames.end(), width, std::string());
            continue;
        }
        const std::string path =
            signal->second.first->Prefix(kMostStatePathLength + 1) + signal->second.second->GetName();
        const Vyk_HdlType type = signal->second.second->GetHdlType();
        for (size_t k = 0; k < width; ++k) cell.stateBitNames.push_back(StateBitName(path, type, k));
    }
}

Vyk_NetlistEvaluator::PortInfo PortInfoOf(const Vyk_Port& port, int dir, size_t netWidth) {
    Vyk_NetlistEvaluator::PortInfo info;
    info.name = port.GetName();
    info.dir = dir;
    info.type = port.GetHdlType();
    const long typeWidth = info.type.GetCardinalityStatic();
    info.width = netWidth > 0 ? netWidth : typeWidth > 0 ? static_cast<size_t>(typeWidth) : 1;
    return info;
}

void Builder::BuildTop(const Vyk_HierBlock& top, std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) {
    Scope& scope = *NewScope(nullptr, std::string());
    // The top ports come first; the boxes' pins follow as the blocks are
    // built.
    for (int i = 0; i < top.GetNbPorts(); ++i) {
        const Vyk_Port* port = top.GetPort(i);
        const int net = port->GetSignal() ? NetOf(port->GetSignal(), scope) : -1;
        AddPort(PortInfoOf(*port, port->GetDir(), net >= 0 ? m_width[static_cast<size_t>(net)] : 0), net);
    }
    BuildHierarchy(top, scope);
    UnknownContents();
    m_topSignals = scope.nets;
    Finish();
    ports = m_ports;
    FindClocks(ports);
    FindComparedConstants(ports);
}

Scope* Builder::NewScope(const Scope* parent, const std::string& name) {
    m_scopes.push_back(std::make_unique<Scope>());
    Scope* scope = m_scopes.back().get();
    scope->parent = parent;
    scope->name = name;
    scope->index = m_impl.scopes.size();
    m_impl.scopes.emplace_back();
    if (parent) m_impl.scopes[parent->index].children[name] = scope->index;
    return scope;
}

// Depth first through the instances of child blocks, with a stack of its
// own: a hierarchy as deep as the design is large takes no call per level.
void Builder::BuildHierarchy(const Vyk_HierBlock& top, Scope& scope) {
    std::vector<Frame> frames;
    Enter(top, scope, frames);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.nodes.size()) {
            if (--m_onPath[frame.block] == 0) m_onPath.erase(frame.block);
            frames.pop_back();
            continue;
        }
        const Vyk_Node& node = *frame.nodes[frame.next++];
        Scope& at = *frame.scope;
        const Vyk_Node* def =
            node.GetNodeType() == Vyk_Node::TYPE_INST ? static_cast<const Vyk_Inst&>(node).GetDefinition() : nullptr;
        if (!def || def->GetNodeType() != Vyk_Node::TYPE_HIERBLOCK) {
            BuildNode(node, at);
            continue;
        }
        const auto& block = static_cast<const Vyk_HierBlock&>(*def);
        Scope* child = OpenSubBlock(static_cast<const Vyk_Inst&>(node), block, at);
        if (child) Enter(block, *child, frames);
    }
}

void Builder::Enter(const Vyk_HierBlock& block, Scope& scope, std::vector<Frame>& frames) {
    auto& names = m_impl.scopes[scope.index].signals;
    for (auto it = block.GetEdgeItr(); it.More();) {
        const Vyk_Edge* edge = it.GetAndIncrement();
        names[edge->GetName()] = NetOf(edge, scope);
        if (IsArrayOfWords(edge->GetHdlType())) BuildUndrivenMemory(edge, scope);
    }
    Frame frame{&block, &scope, {}, 0};
    for (auto it = block.GetNodeItr(); it.More();) frame.nodes.push_back(it.GetAndIncrement());
    ++m_onPath[&block];
    frames.push_back(std::move(frame));
}

void Builder::BuildNode(const Vyk_Node& node, Scope& scope) {
    switch (node.GetNodeType()) {
    case Vyk_Node::TYPE_HDLOPERATOR: BuildOperator(static_cast<const Vyk_HdlOperator::Base&>(node), scope); return;
    case Vyk_Node::TYPE_INST: BuildInstance(static_cast<const Vyk_Inst&>(node), scope); return;
    case Vyk_Node::TYPE_GROUND:
    case Vyk_Node::TYPE_POWER: {
        auto cell = std::make_unique<ConstantCell>(node.GetNodeType() == Vyk_Node::TYPE_GROUND ? '0' : '1');
        cell->name = node.GetName();
        cell->outputs.push_back(PinOf(node.GetOutPort(0), scope, 1));
        AddCell(std::move(cell));
        return;
    }
    case Vyk_Node::TYPE_EQUATION: {
        auto cell = MakeEquationCell(static_cast<const Vyk_Eqn&>(node),
                                     [&](const Vyk_Port* port) { return PinOf(port, scope, 1); });
        cell->name = node.GetName();
        AddCell(std::move(cell));
        return;
    }
    default: BuildBlackBox(node, scope, node.GetClassName() + " node is not evaluated");
    }
}

void Builder::BuildOperator(const Vyk_HdlOperator::Base& op, Scope& scope) {
    using namespace Vyk_HdlOperator;
    const Kind kind = op.GetOperatorKind();
    if (kind == KIND_DFFRS) return BuildRegister(op, scope, "Clock");
    if (kind == KIND_LATCHRS) return BuildRegister(op, scope, "Enable");
    if (kind == KIND_MEMORYWRITE || kind == KIND_CLOCKEDMEMORYWRITE)
        return BuildMemoryWrite(static_cast<const MemoryElement&>(op), scope, kind == KIND_CLOCKEDMEMORYWRITE);
    if (kind == KIND_MEMORYREAD) {
        BuildUndrivenMemory(static_cast<const MemoryRead&>(op).GetMemoryInput().get(), scope);
        const auto& read = static_cast<const MemoryRead&>(op);
        const std::vector<const MemoryElement*> earlier = EarlierVariableWrites(read);
        if (!earlier.empty()) return BuildVariableRead(read, earlier, scope);
    }
    if (!VykEvalOperators::IsCombinational(kind))
        return BuildBlackBox(op, scope, std::string(op.GetOperatorName()) + " has no semantics");
    const VykEvalOperators::OperatorSpec spec = VykEvalOperators::Describe(op);
    auto cell = std::make_unique<OperatorCell>(spec);
    cell->name = op.GetName();
    for (int i = 0; i < op.GetNbInputPorts(); ++i)
        cell->inputs.push_back(
            PinOf(op.GetInputPort(i), scope, static_cast<size_t>(spec.inputTypes[i].GetCardinalityStatic())));
    cell->outputs.push_back(PinOf(op.GetOutputPort(), scope, spec.width));
    MarkHighImpedance(spec, *cell);
    cell->combinational = true;
    cell->passesClock =
        kind == KIND_BUFFER || kind == KIND_NOT || kind == KIND_CONV_BUFFER || kind == KIND_INDEX || kind == KIND_SLICE;
    if (cell->passesClock) cell->clockSourceBits = ClockSourceBits(spec, cell->inputs[0].width);
    cell->copiesValue = kind == KIND_BUFFER || kind == KIND_CONV_BUFFER;
    cell->compares = kind == KIND_EQUAL || kind == KIND_SUP;
    cell->comparesSigned = cell->compares && spec.comparatorSigned;
    cell->orders = kind == KIND_SUP;
    cell->joins = kind == KIND_AGGREGATE;
    if (kind == KIND_CONST) cell->constant = spec.constant;
    AddCell(std::move(cell));
}

void Builder::BuildVariableRead(const Vyk_HdlOperator::MemoryRead& op,
                                const std::vector<const Vyk_HdlOperator::MemoryElement*>& earlier, Scope& scope) {
    const VykEvalOperators::OperatorSpec spec = VykEvalOperators::Describe(op);
    auto cell = std::make_unique<VariableReadCell>(spec);
    cell->name = op.GetName();
    for (int i = 0; i < op.GetNbInputPorts(); ++i)
        cell->inputs.push_back(
            PinOf(op.GetInputPort(i), scope, static_cast<size_t>(spec.inputTypes[i].GetCardinalityStatic())));
    MarkHighImpedance(spec, *cell);
    for (const Vyk_HdlOperator::MemoryElement* write : earlier)
        for (const char* name : {"address", "enable", "data"}) {
            cell->inputs.push_back(PinOf(write->GetInPortByName(name), scope, 1));
            if (std::string(name) == "data") cell->inputs.back().z = HighImpedance::HOLDS;
        }
    cell->outputs.push_back(PinOf(op.GetOutputPort(), scope, spec.width));
    AddCell(std::move(cell));
}

void Builder::BuildRegister(const Vyk_HdlOperator::Base& op, Scope& scope, const char* gate) {
    const size_t width = static_cast<size_t>(VykEvalOperators::OutputWidth(op));
    const Vyk_Port* out = op.GetOutputPort();
    const std::string initial = InitialValue(out ? out->GetSignal() : nullptr, width);
    std::unique_ptr<Cell> cell;
    if (op.GetOperatorKind() == Vyk_HdlOperator::KIND_DFFRS) cell = std::make_unique<DffrsCell>(initial);
    else cell = std::make_unique<LatchrsCell>(initial);
    cell->name = op.GetName();
    for (const char* name : {"D", "Reset", "Set", gate})
        cell->inputs.push_back(PinOf(op.GetInPortByName(name), scope, 1));
    cell->inputs[0].z = HighImpedance::HOLDS;
    cell->outputs.push_back(PinOf(out, scope, width));
    NameStateBits(*cell);
    AddCell(std::move(cell));
}

void Builder::BuildMemoryWrite(const Vyk_HdlOperator::MemoryElement& op, Scope& scope, bool clocked) {
    const Vyk_Port* out = op.GetOutputPort();
    const Vyk_Edge* memory = out ? out->GetSignal() : nullptr;
    if (!memory) return Note(scope.Prefix() + op.GetName(), "memory write without a memory signal");
    MemoryCell*& cell = m_memories[{&scope, memory}];
    if (!cell) {
        const size_t width = SignalWidth(memory);
        auto made = std::make_unique<MemoryCell>(InitialValue(memory, width));
        made->name = memory->GetName();
        made->outputs.push_back(PinOf(out, scope, width));
        cell = made.get();
        AddCell(std::move(made));
    }
    cell->AddWrite(clocked);
    std::vector<const char*> names{"address", "enable", "data"};
    if (clocked) names.push_back("clock");
    for (const char* name : names) {
        cell->inputs.push_back(PinOf(op.GetInPortByName(name), scope, 1));
        if (std::string(name) == "data") cell->inputs.back().z = HighImpedance::HOLDS;
    }
}

// A memory signal (one a memory read reads, or one whose type is an array
// of words) that nothing writes keeps its initial contents, as one whose
// writes never fire does. Without them, whether anything drives it is
// known only once the hierarchy is joined (UnknownContents).
void Builder::BuildUndrivenMemory(const Vyk_Edge* memory, Scope& scope) {
    if (!memory || memory->GetNbSrcPorts() != 0) return;
    const Vyk_HdlInfo* info = memory->GetHdlInfo();
    if (!info || !info->HasDefaultValue()) {
        m_contentless.push_back(NetOf(memory, scope));
        return;
    }
    MemoryCell*& cell = m_memories[{&scope, memory}];
    if (cell) return;
    const int net = NetOf(memory, scope);
    cell = AddMemoryContents(net, InitialValue(memory, m_width[static_cast<size_t>(net)]), memory->GetName());
}

MemoryCell* Builder::AddMemoryContents(int net, const std::string& contents, const std::string& name) {
    auto made = std::make_unique<MemoryCell>(contents);
    made->name = name;
    Pin pin;
    pin.nets.push_back(net);
    pin.width = m_width[static_cast<size_t>(net)];
    made->outputs.push_back(pin);
    MemoryCell* cell = made.get();
    AddCell(std::move(made));
    return cell;
}

// A memory that nothing drives at any level (no write, no port, no
// contents) holds contents nobody knows, one value each for the whole run:
// storage, not a released bus, so it reads 'X', never 'Z'.
void Builder::UnknownContents() {
    std::set<int> driven;
    for (const auto& cell : m_impl.cells)
        for (const Pin& pin : cell->outputs)
            for (int net : pin.nets) driven.insert(Find(net));
    for (size_t p = 0; p < m_portNets.size(); ++p)
        if (m_portNets[p] >= 0 && m_ports[p].dir != Vyk_Port::DIR_OUT) driven.insert(Find(m_portNets[p]));
    for (int net : m_contentless) {
        if (!driven.insert(Find(net)).second) continue;
        const auto signal = m_signalOf.find(net);
        const std::string name = signal == m_signalOf.end() ? std::string() : signal->second.second->GetName();
        AddMemoryContents(net, B::Unknown(m_width[static_cast<size_t>(net)]), name);
    }
}

void Builder::BuildInstance(const Vyk_Inst& inst, Scope& scope) {
    const Vyk_Node* def = inst.GetDefinition();
    if (!def) return BuildBlackBox(inst, scope, "instance without a definition");
    if (def->GetNodeType() == Vyk_Node::TYPE_MACRO) {
        const Vyk_MacroBas* macro = Vyk_MacroBridge::GetExpansion(&inst);
        if (!macro) return BuildBlackBox(inst, scope, "macro block " + def->GetName() + " has no description");
        return BuildMacro(inst, *macro, scope);
    }
    BuildBlackBox(inst, scope, "instance of " + def->GetClassName() + " " + def->GetName() + " is not evaluated");
}

Scope* Builder::OpenSubBlock(const Vyk_Inst& inst, const Vyk_HierBlock& def, Scope& scope) {
    if (m_onPath.count(&def)) {
        BuildBlackBox(inst, scope, "instance of " + def.GetName() + " inside itself");
        return nullptr;
    }
    Scope* child = NewScope(&scope, inst.GetName());
    for (int i = 0; i < def.GetNbPorts(); ++i) {
        const Vyk_Port* own = def.GetPort(i);
        const Vyk_Port* outer = inst.GetPortByName(own->GetName());
        if (!own->GetSignal() || !outer || !outer->GetSignal()) continue;
        const int outerNet = NetOf(outer->GetSignal(), scope);
        if (SignalWidth(own->GetSignal()) != m_width[static_cast<size_t>(outerNet)]) {
            Note(child->Prefix() + own->GetName(), "port and signal of different widths are not connected");
            continue;
        }
        auto bound = child->nets.find(own->GetSignal());
        if (bound == child->nets.end()) child->nets[own->GetSignal()] = outerNet;
        else Union(bound->second, outerNet);
    }
    return child;
}

void Builder::BuildMacro(const Vyk_Inst& inst, const Vyk_MacroBas& macro, Scope& scope) {
    const std::string where = inst.GetName();
    MacroPinResolver pinOf = [&](int id, const std::string& name, size_t width) {
        std::vector<std::pair<std::string, size_t>> parts;
        const Vyk_MacroPort* port = macro.GetMacroPort(id);
        if (port && port->GetName() == name && port->GetNbNodePorts() > 0) {
            const size_t each = port->GetNbNodePorts() > 1 ? 1 : width;
            for (const Vyk_Port* nodePort : port->GetNodePorts()) parts.emplace_back(nodePort->GetName(), each);
        } else {
            parts.emplace_back(name, width);
        }
        Pin pin;
        for (const auto& part : parts) {
            const Vyk_Port* instPort = inst.GetPortByName(part.first);
            int net;
            if (instPort && instPort->GetSignal()) {
                net = NetOf(instPort->GetSignal(), scope);
            } else {
                net = NewOpenNet(part.second);
            }
            pin.nets.push_back(net);
            pin.width += m_width[static_cast<size_t>(net)];
        }
        if (pin.width != width)
            Note(scope.Prefix() + where, "port " + name + " connected to a signal of another width");
        return pin;
    };
    std::string note;
    std::unique_ptr<Cell> cell = MakeMacroCell(macro, pinOf, note);
    if (!note.empty()) Note(scope.Prefix() + where, note);
    if (!cell) return BuildBlackBox(inst, scope, macro.GetKindName() + " macro is not evaluated");
    cell->name = where;
    if (macro.GetMacroType() == Vyk_MacroBas::MACRO_FF || macro.GetMacroType() == Vyk_MacroBas::MACRO_LATCH)
        NameStateBits(*cell);
    AddCell(std::move(cell));
}

// What the evaluator does not model is a black box whose pins are ports of
// the bench: its inputs are read as outputs are, its outputs driven as
// inputs are, so that two designs holding the same box can be compared
// around it.
std::string WhatIs(const Vyk_Node& node) {
    if (node.GetNodeType() == Vyk_Node::TYPE_INST) {
        const Vyk_Node* def = static_cast<const Vyk_Inst&>(node).GetDefinition();
        return def ? def->GetClassName() + " " + def->GetName() : "instance without a definition";
    }
    if (node.GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR)
        return std::string("operator ") + static_cast<const Vyk_HdlOperator::Base&>(node).GetOperatorName();
    return node.GetClassName() + " node";
}

void AddSettings(const Vyk_PropertyHolder& holder, std::map<std::string, std::string>& settings) {
    for (size_t i = 0; i < holder.GetNbProperties(); ++i) {
        const Vyk_Property* property = holder.GetPropertyAt(i);
        std::string name = property->GetName();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        settings[name] = property->GetPropertyString();
    }
}

// A box's generics decide what it does: two boxes of one definition with
// another INIT or WIDTH are different boxes.
std::map<std::string, std::string> SettingsOf(const Vyk_Node& node) {
    std::map<std::string, std::string> settings;
    if (node.GetNodeType() == Vyk_Node::TYPE_INST)
        if (const Vyk_Node* def = static_cast<const Vyk_Inst&>(node).GetDefinition()) AddSettings(*def, settings);
    AddSettings(node, settings);
    return settings;
}

void Builder::BuildBlackBox(const Vyk_Node& node, Scope& scope, const std::string& why) {
    const std::string path = scope.Prefix() + node.GetName();
    for (int i = 0; i < node.GetNbPorts(); ++i) {
        const Vyk_Port* port = node.GetPort(i);
        const int dir = port->GetDir() == Vyk_Port::DIR_IN    ? Vyk_Port::DIR_OUT
                        : port->GetDir() == Vyk_Port::DIR_OUT ? Vyk_Port::DIR_IN
                                                              : Vyk_Port::DIR_INOUT;
        const int net = port->GetSignal() ? NetOf(port->GetSignal(), scope) : -1;
        Vyk_NetlistEvaluator::PortInfo info = PortInfoOf(*port, dir, net >= 0 ? m_width[static_cast<size_t>(net)] : 0);
        info.box = path;
        AddPort(info, net);
    }
    // Not a note: the box is compared by its contract, not approximated.
    m_boxes.push_back(Vyk_NetlistEvaluator::BoxInfo{path, why, WhatIs(node), SettingsOf(node)});
}

void Builder::Finish() {
    // Compact the representatives into the nets of the design.
    std::vector<int> index(m_parent.size(), -1);
    for (size_t raw = 0; raw < m_parent.size(); ++raw) {
        const int rep = Find(static_cast<int>(raw));
        if (index[static_cast<size_t>(rep)] < 0) {
            index[static_cast<size_t>(rep)] = static_cast<int>(m_impl.nets.size());
            m_impl.nets.emplace_back();
            m_impl.nets.back().width = m_width[static_cast<size_t>(rep)];
            m_impl.nets.back().open = m_open[static_cast<size_t>(rep)] != 0;
        }
        index[raw] = index[static_cast<size_t>(rep)];
    }
    auto map = [&](int raw) { return raw < 0 ? -1 : index[static_cast<size_t>(raw)]; };
    m_impl.outSlots.resize(m_impl.cells.size());
    // Cells are listed in order, so a cell already listed for a net is the
    // last one there: a clock read by a hundred thousand cells is not
    // searched at each of them.
    const auto addOnce = [](std::vector<int>& cellsOfNet, size_t c) {
        if (cellsOfNet.empty() || cellsOfNet.back() != static_cast<int>(c)) cellsOfNet.push_back(static_cast<int>(c));
    };
    for (size_t c = 0; c < m_impl.cells.size(); ++c) {
        Cell& cell = *m_impl.cells[c];
        for (Pin& pin : cell.inputs)
            for (int& net : pin.nets) {
                net = map(net);
                addOnce(m_impl.nets[static_cast<size_t>(net)].readers, c);
            }
        for (Pin& pin : cell.outputs) {
            std::vector<int> slots;
            for (int& net : pin.nets) {
                net = map(net);
                Impl::Net& target = m_impl.nets[static_cast<size_t>(net)];
                slots.push_back(static_cast<int>(target.drivers.size()));
                target.drivers.push_back(B::Unknown(target.width));
                addOnce(target.driverCells, c);
            }
            m_impl.outSlots[c].push_back(slots);
        }
    }
    for (size_t p = 0; p < m_portNets.size(); ++p) {
        const int net = map(m_portNets[p]);
        m_impl.portNets.push_back(Impl::PortNet{net, {}});
        if (net < 0 || m_ports[p].dir == Vyk_Port::DIR_OUT) continue;
        // An input (a top input, a box's output) is one of the design's own
        // drivers of its net, a pad too when the net is one's; the device
        // behind a pad drives a slot of its own, where the design lets go.
        Impl::Net& target = m_impl.nets[static_cast<size_t>(net)];
        int& slot = m_ports[p].dir == Vyk_Port::DIR_IN ? target.benchSlot : target.padSlot;
        if (slot >= 0) continue;
        slot = static_cast<int>(target.drivers.size());
        target.drivers.push_back(std::string(target.width, 'Z'));
    }
    for (auto& names : m_impl.scopes)
        for (auto& signal : names.signals) signal.second = map(signal.second);
    for (const auto& signal : m_topSignals) m_impl.topSignalNets[signal.first] = map(signal.second);
}

void Builder::FindClocks(std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) {
    // A clock nothing drives is any value at every step, as every other pin
    // that reads a 'Z': it may make an edge at any step after the first.
    for (size_t c = 0; c < m_impl.cells.size(); ++c)
        if (!m_impl.cells[c]->ClockPins().empty()) m_impl.clocked.push_back(static_cast<int>(c));
    FindClockBits(m_impl, ports);
}

// The net whose value the net carries on, through Buffer and Conv_Buffer
// operators that alone drive it.
int Builder::ValueSource(int net) const {
    for (size_t hops = 0; hops < m_impl.cells.size(); ++hops) {
        const Impl::Net& n = m_impl.nets[static_cast<size_t>(net)];
        if (n.driverCells.size() != 1 || n.benchSlot >= 0 || n.padSlot >= 0) return net;
        const Cell& cell = *m_impl.cells[static_cast<size_t>(n.driverCells.front())];
        if (!cell.copiesValue || cell.inputs.size() != 1 || cell.inputs[0].nets.size() != 1) return net;
        net = cell.inputs[0].nets.front();
    }
    return net;
}

// The value a net holds for good when a constant drives it, directly,
// through buffers and conversions (a conversion extends it by its source's
// sign, as it extends any value), or joined by Aggregates of constants;
// empty otherwise. Memoized, so that each net is folded once.
std::string Builder::FoldedConstant(int net, std::map<int, std::string>& folded) const {
    const auto known = folded.find(net);
    if (known != folded.end()) return known->second;
    folded[net] = std::string();  // a loop of Aggregates folds to nothing
    const Impl::Net& n = m_impl.nets[static_cast<size_t>(net)];
    if (n.driverCells.size() != 1 || n.benchSlot >= 0 || n.padSlot >= 0) return std::string();
    Cell& cell = *m_impl.cells[static_cast<size_t>(n.driverCells.front())];
    std::string value = cell.constant;
    if (value.empty() && cell.copiesValue) value = ConvertedConstant(cell, folded);
    if (value.empty() && cell.joins)
        for (const Pin& piece : cell.inputs) {
            const std::string part = piece.nets.size() == 1 ? FoldedConstant(piece.nets.front(), folded) : "";
            if (part.empty()) {
                value.clear();
                break;
            }
            value += B::Fit(part, piece.width, 'X');
        }
    folded[net] = value;
    return value;
}

namespace {

// The values of a cell's input pins, given.
class GivenPins : public PinValues {
public:
    explicit GivenPins(std::vector<std::string> values) : m_values(std::move(values)) {}
    const std::string& Get(size_t pin) const override {
        return pin < m_values.size() ? m_values[pin] : ComposedTexts::None();
    }

private:
    std::vector<std::string> m_values;
};

}  // namespace

// What a Buffer or Conv_Buffer makes of the constant on its input: the
// cell's own evaluation, so that a widening fills the upper bits as it does
// at run time. Empty where its input holds no constant.
std::string Builder::ConvertedConstant(Cell& cell, std::map<int, std::string>& folded) const {
    if (cell.inputs.size() != 1 || cell.inputs[0].nets.size() != 1 || cell.outputs.size() != 1 ||
        cell.outputs[0].nets.size() != 1)
        return std::string();
    const std::string source = FoldedConstant(cell.inputs[0].nets.front(), folded);
    if (source.empty()) return std::string();
    std::vector<std::string> out(1);
    cell.Evaluate(GivenPins({B::Fit(source, std::max(cell.inputs[0].width, size_t(1)), 'X')}), out);
    return out[0];
}

// The constants each input (a top input or pad, a black box's output) is
// compared with, directly or through buffers and conversions: the bench
// drives an input with them some of the time, so that a comparison with one
// rare value is not left to chance. Each is extended to the input's width
// as the comparison extends it (by its sign), and an order comparison adds
// the values on either side of its constant, the constant itself lying on
// the false side. No cap: a decode table of any length is drawn whole.
void Builder::FindComparedConstants(std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) const {
    std::map<int, size_t> inputOf;
    for (size_t p = 0; p < ports.size(); ++p) {
        const int net = m_impl.portNets[p].net;
        if (ports[p].dir != Vyk_Port::DIR_OUT && net >= 0) inputOf.emplace(net, p);
    }
    if (inputOf.empty()) return;
    std::map<int, std::string> folded;
    std::vector<std::set<std::string>> seen(ports.size());
    const auto add = [&](size_t p, const std::string& value) {
        if (seen[p].insert(value).second) ports[p].compared.push_back(value);
    };
    for (const auto& cell : m_impl.cells) {
        if (!cell->compares || cell->inputs.size() != 2) continue;
        for (size_t side = 0; side < 2; ++side) {
            const Pin& operand = cell->inputs[side];
            const Pin& other = cell->inputs[1 - side];
            if (operand.nets.size() != 1 || other.nets.size() != 1) continue;
            const auto input = inputOf.find(ValueSource(operand.nets.front()));
            if (input == inputOf.end()) continue;
            const std::string constant = FoldedConstant(other.nets.front(), folded);
            if (constant.empty()) continue;
            const size_t p = input->second;
            const size_t width = ports[p].width;
            const std::string value =
                B::Resize(B::Fit(constant, std::max(other.width, size_t(1)), 'X'), width, cell->comparesSigned);
            add(p, value);
            if (!cell->orders || !B::AllKnown(value)) continue;
            const std::string one = B::Resize("1", width, false);
            add(p, B::Add(value, one));
            add(p, B::Subtract(value, one));
        }
    }
}

}  // namespace

void BuildDesign(const Vyk_HierBlock& top, Vyk_NetlistEvaluator::Impl& impl,
                 std::vector<Vyk_NetlistEvaluator::PortInfo>& ports, std::vector<Vyk_NetlistEvaluator::BoxInfo>& boxes,
                 std::vector<std::string>& notes) {
    Builder builder(impl, boxes, notes);
    builder.BuildTop(top, ports);
}

}  // namespace VykEval
