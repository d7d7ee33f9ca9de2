#ifndef VYK_NETLIST_HDLOPERATOR_H
#define VYK_NETLIST_HDLOPERATOR_H

#include "netlist/vykedge.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdltype.h"
#include "netlist/vyknode.h"
#include "netlist/vyksoledriver.h"
#include "netlist/vyksourceinfo.h"

#include <cassert>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

class Vyk_HierBlock;

// The forty generic HDL operator kinds of the netlist: nodes of type
// Vyk_Node::TYPE_HDLOPERATOR whose class tells what they compute.
// docs/operators.md is the reference table of ports, widths, signedness,
// semantics ('X' handling included) and reductions; every function here
// follows it.
//
// Creation. Every kind has a static Create that builds the node in the block
// of its input signals (Const: the block given), names it automatically,
// connects one input port per input, and returns a handle to a new output
// signal (automatic unique name, Vyk_HdlInfo of the result type, the source
// information given). Bad arguments (a null input, inputs of different
// blocks, a width the kind forbids) give a null handle and leave the block
// untouched. The trailing bool(s) of every Create are stored on the node
// (GetCreationFlags) and change nothing else: see docs/operators.md.
namespace Vyk_HdlOperator {

enum Kind : int {
    KIND_CONST = 1,
    KIND_INDEX = 2,
    KIND_SLICE = 3,
    KIND_BUFFER = 4,
    KIND_CONV_BUFFER = 5,
    KIND_AND1 = 6,
    KIND_ANDN = 7,
    KIND_OR1 = 8,
    KIND_ORN = 9,
    KIND_XOR1 = 10,
    KIND_XORN = 11,
    KIND_NOT = 12,
    KIND_13 = 13,
    KIND_PLUS2 = 14,
    KIND_MINUS2 = 15,
    KIND_MINUS1 = 16,
    KIND_MULT2 = 17,
    KIND_18 = 18,
    KIND_MOD = 19,
    KIND_20 = 20,
    KIND_21 = 21,
    KIND_22 = 22,
    KIND_EQUAL = 23,
    KIND_SUP = 24,
    KIND_SLL = 25,
    KIND_SRL = 26,
    KIND_SLA = 27,
    KIND_SRA = 28,
    KIND_ROL = 29,
    KIND_ROR = 30,
    KIND_MUXCOMPACT = 31,
    KIND_ENCODER = 32,
    KIND_DECODER = 33,
    KIND_AGGREGATE = 34,
    KIND_TRI = 35,
    KIND_MEMORYREAD = 36,
    KIND_MEMORYWRITE = 37,
    KIND_CLOCKEDMEMORYWRITE = 38,
    KIND_DFFRS = 39,
    KIND_LATCHRS = 40,
    KIND_FIRST = KIND_CONST,
    KIND_LAST = KIND_LATCHRS
};

// "Const", "Index", ..., "OperatorKind13", ...; "" outside 1..40.
const char* GetKindName(Kind kind);

// Whether the input port of that name is a control pin of the kind: a pin
// that chooses what the output takes, or when (a selector, a shift amount,
// the value a decoder decodes, an address, an enable, a clock, a reset, a
// set), where the other inputs carry what is taken. The table beside the
// kind names lists them per kind (docs/operators.md, "Control pins"); false
// outside 1..40.
bool IsControlPin(Kind kind, const std::string& port);

class Base;
// Operators already on the current path of a reduction or an evaluation.
typedef std::set<const Base*> OpSet;

// Reduction and evaluation modes (bit flags of the mode argument).
enum Mode {
    MODE_NONE = 0,
    // Reduce may build new operators (constants, narrower gates, slices);
    // without it only an existing signal is returned.
    MODE_CREATE = 1,
    // EvaluateConst refuses a value holding anything but '0' and '1'.
    MODE_DEFINED_ONLY = 2
};

class Base : public Vyk_Node {
public:
    NodeType GetNodeType() const override { return TYPE_HDLOPERATOR; }
    // The visit may delete the operator: nothing touches it afterwards.
    bool Accept(Vyk_Visitor* visitor) override;
    std::string GetClassName() const override;

    virtual Kind GetOperatorKind() const = 0;
    const char* GetOperatorName() const { return GetKindName(GetOperatorKind()); }

    // The output port (every operator has exactly one) and its signal.
    Vyk_Port* GetOutputPort() const { return GetOutPort(0); }
    Vyk_Edge_Ptr GetOutput() const;
    // The type the operator was created with for its output.
    const Vyk_HdlType& GetOutputType() const { return m_outputType; }

    // Input ports in input order and the signals on them (null handles for
    // open ports).
    int GetNbInputPorts() const { return GetNbInPorts(); }
    Vyk_Port* GetInputPort(int i) const { return GetInPort(i); }
    Vyk_Edge_Ptr GetInputEdge(int i) const;
    using Vyk_Node::GetInputEdges;
    std::vector<Vyk_Edge_Ptr> GetInputEdges() const;
    // Position of the signal among the inputs (first match), or -1.
    int IsInput(const Vyk_Edge* edge) const;
    int IsInput(const Vyk_Edge_Ptr& edge) const { return IsInput(edge.get()); }

    // Number of inputs as the kind counts them (data inputs for MuxCompact
    // and Encoder, input ports otherwise) and number of selectors (-1 for
    // kinds without selectors).
    virtual int GetNbInputs() const { return GetNbInPorts(); }
    virtual int GetNbSelectors() const { return -1; }

    // The input ports that are control pins (IsControlPin), in port order.
    virtual std::vector<Vyk_Port*> GetControlPorts() const;
    // Whether every control pin is connected: the one question a rule asks
    // of an operator before it reads its controls. An open control pin is
    // any value at every step, and two open pins are two values: a rule
    // that reads one as a signal (to rebuild the choice, to compare it with
    // another pin, to take it onto a macro's pin) would give it a value.
    // handled names the pins the rule reads open for what they are on its
    // own (an open reset as one that never acts, say): those may be open.
    // The pattern engine binds no operator that fails it unless the
    // expander handles that open pin (Vyk_PatternExpander::HandlesOpenControlPin).
    bool ControlPinsConnected(std::initializer_list<const char*> handled = {}) const;

    // An existing or new signal equivalent to the output, or false. The
    // result is never the output itself and has the output's width (and,
    // when type is not null, that type's width); the caller joins it onto
    // the output. follow: look at the drivers of the inputs (otherwise only
    // Const drivers are looked at). mode: Mode bits.
    virtual bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type);

    // The output's value when every input is a constant expression: inputs
    // driven by a Const, or (follow) by an operator that evaluates in turn.
    // visited holds the operators of the current path and guards loops.
    virtual bool EvaluateConst(Vyk_HdlConst& value, OpSet& visited, bool follow, int mode) const;
    // The value of one signal as EvaluateConst sees it: the value of its
    // single driver.
    static bool EvaluateSignal(const Vyk_Edge* edge, Vyk_HdlConst& value, OpSet& visited, bool follow, int mode);

    // The output for these input values (input order, each of its port's
    // type), per docs/operators.md. False for the kinds whose output is not
    // a function of their inputs alone (registers, latches, memories,
    // kinds 13/18/20/21/22) and for values of the wrong width.
    virtual bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const;

    std::string ToString(const std::string& prefix) const override;

    // The common block of the signals, or null (a null handle, a signal out
    // of any block, or two blocks).
    static Vyk_HierBlock* CommonBlock(const std::vector<Vyk_Edge_Ptr>& edges);
    // The HDL type of a signal as operators read it (Vyk_HdlType::OfSignal):
    // a signal without HDL information counts as a bit; a null handle has no
    // type.
    static Vyk_HdlType TypeOf(const Vyk_Edge_Ptr& edge);

    // The value of a signal driven by a Const operator alone.
    static bool ConstValueOf(const Vyk_Edge* edge, Vyk_HdlConst& value);

    // The trailing flags given to Create, in order.
    bool GetCreationFlag(int i = 0) const { return i >= 0 && i < 2 ? m_flags[i] : false; }

protected:
    explicit Base(const std::string& name) : Vyk_Node(name) {}

    // Creation helpers shared by every kind.
    // Takes the new operator over: puts it into the block under an
    // automatic name, with the source information and the creation flags.
    static void Install(Vyk_HierBlock* block, Base* op, const Vyk_SourceInfo::Pointer& src, bool flag0, bool flag1);
    Vyk_Port* AddInput(const std::string& name, const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type);
    Vyk_Port* AddInput(const std::string& name, const Vyk_Edge_Ptr& edge);
    // Creates the output port and a new output signal of the type.
    Vyk_Edge_Ptr AddOutput(const std::string& name, const Vyk_HdlType& type, const Vyk_SourceInfo::Pointer& src);
    // Connects an existing signal (memory writes) as the output.
    Vyk_Edge_Ptr AddOutput(const std::string& name, const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type);
    Vyk_Edge_Ptr SignalOn(const std::string& portName) const;

    // One input port to make: its name, its signal and its type (null: the
    // signal's type).
    struct NewInput {
        std::string name;
        Vyk_Edge_Ptr edge;
        Vyk_HdlType type;
    };
    // "<prefix>0", "<prefix>1", ... for the signals.
    static std::vector<NewInput> Numbered(const std::vector<Vyk_Edge_Ptr>& edges, const char* prefix);
    // Installs op (already checked) in the block, makes its inputs and an
    // output "out" (or outputName) on a new signal of the type.
    static Vyk_Edge_Ptr Build(Vyk_HierBlock* block, Base* op, const std::vector<NewInput>& inputs,
                              const Vyk_HdlType& outputType, const Vyk_SourceInfo::Pointer& src, bool flag0,
                              bool flag1 = false, const char* outputName = "out");
    // The same, driving an existing signal (memory writes).
    static Vyk_Edge_Ptr BuildOnto(Vyk_HierBlock* block, Base* op, const std::vector<NewInput>& inputs,
                                  const Vyk_Edge_Ptr& output, const Vyk_SourceInfo::Pointer& src, bool flag0);

    // Reduction helpers.
    // Accepts a candidate: not null, not the output, in the block, of the
    // output's width (and the asked type's width).
    bool AcceptReduction(const Vyk_Edge_Ptr& candidate, const Vyk_HdlType& type, Vyk_Edge_Ptr& result) const;
    // A new Const of the value in this operator's block.
    Vyk_Edge_Ptr MakeConst(const Vyk_HdlConst& value) const;
    // Index and Slice: the base's elements from leftIndex to rightIndex, as
    // a constant of the inputs' values, and as a reduction of the output.
    bool ComputeElements(long leftIndex, long rightIndex, const std::vector<Vyk_HdlConst>& inputs,
                         Vyk_HdlConst& value) const;
    bool ReduceElements(long leftIndex, long rightIndex, bool asIndex, Vyk_Edge_Ptr& result, bool follow, int mode,
                        const Vyk_HdlType& type);

    // Input types recorded on the input ports.
    Vyk_HdlType InputType(int i) const;
    // Parameters shown by ToString after the ports ("index=3", ...).
    virtual std::string DescribeParameters() const { return std::string(); }

private:
    Vyk_HdlType m_outputType;
    bool m_flags[2] = {false, false};
};

// One input "in0".
class Unary : public Base {
public:
    Vyk_Edge_Ptr GetInput() const { return GetInputEdge(0); }

protected:
    using Base::Base;
};

// Two inputs "in0" (left) and "in1" (right).
class Binary : public Base {
public:
    Vyk_Edge_Ptr GetLeft() const { return GetInputEdge(0); }
    Vyk_Edge_Ptr GetRight() const { return GetInputEdge(1); }
    Vyk_Port* GetLeftPort() const { return GetInputPort(0); }
    Vyk_Port* GetRightPort() const { return GetInputPort(1); }

protected:
    using Base::Base;
};

// Inputs "in0".."in<n-1>" of one width (AndN, OrN, XorN).
class Nary : public Base {
public:
    Vyk_Edge_Ptr GetInput(int i) const { return GetInputEdge(i); }

protected:
    using Base::Base;
    // Checks the inputs of a new gate: n >= 1 signals of one block and one
    // width. Gives the block, or null.
    static Vyk_HierBlock* CheckInputs(const std::vector<Vyk_Edge_Ptr>& inputs);
    // The AND / OR reduction: dominant is '0' for AND, '1' for OR.
    bool ReduceGate(char dominant, Vyk_Edge_Ptr& result, bool follow, int mode, const Vyk_HdlType& type);
    // A new gate of this kind over the inputs.
    Vyk_Edge_Ptr Rebuild(const std::vector<Vyk_Edge_Ptr>& inputs) const;
};

// --- Constants, selections, buffers --------------------------------------

class Const : public Base {
public:
    static Vyk_Edge_Ptr Create(const Vyk_HdlConst& value, const Vyk_SourceInfo::Pointer& src, Vyk_HierBlock* block);
    static Vyk_Edge_Ptr Create(const Vyk_HdlConst& value, Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src);
    Kind GetOperatorKind() const override { return KIND_CONST; }
    Vyk_HdlConst GetConst() const { return m_value; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

protected:
    std::string DescribeParameters() const override;

private:
    using Base::Base;
    Vyk_HdlConst m_value;
};

// One element of the base ("base"), at an index of the base's own index
// space (outer dimension).
class Index : public Base {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& base, long index, const Vyk_SourceInfo::Pointer& src,
                               bool flag0 = false, bool flag1 = false);
    Kind GetOperatorKind() const override { return KIND_INDEX; }
    Vyk_Edge_Ptr GetBase() const { return GetInputEdge(0); }
    Vyk_Port* GetBasePort() const { return GetInputPort(0); }
    long GetIndex() const { return m_index; }
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

protected:
    std::string DescribeParameters() const override;

private:
    using Base::Base;
    long m_index = 0;
};

// The elements left..right of the base ("base"), bounds in the base's index
// space and in its direction.
class Slice : public Base {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& base, long left, long right, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    // The elements at the positions first..last from the base's left bound.
    // The flow's graph check takes only an array as a slice's base: an
    // integer is first brought to the bit vector of its width and sign by
    // a new Conv_Buffer.
    static Vyk_Edge_Ptr CreateOfPositions(const Vyk_Edge_Ptr& base, long first, long last,
                                          const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_SLICE; }
    Vyk_Edge_Ptr GetBase() const { return GetInputEdge(0); }
    Vyk_Port* GetBasePort() const { return GetInputPort(0); }
    // The two bounds as given to Create.
    long GetLeft() const { return m_left; }
    long GetRight() const { return m_right; }
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

protected:
    std::string DescribeParameters() const override;

private:
    using Base::Base;
    long m_left = 0;
    long m_right = 0;
};

class Buffer : public Unary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_BUFFER; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Unary::Unary;
};

// The input brought to another type: extended on the left by its sign bit
// (signed input) or '0', or cut on the left.
class Conv_Buffer : public Unary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_HdlType& type, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    Kind GetOperatorKind() const override { return KIND_CONV_BUFFER; }
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Unary::Unary;
};

// --- Logic ----------------------------------------------------------------

// Reductions of the bits of one input to one bit.
class And1 : public Unary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_AND1; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Unary::Unary;
};

class Or1 : public Unary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_OR1; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Unary::Unary;
};

class Xor1 : public Unary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_XOR1; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Unary::Unary;
};

// Bitwise gates over n >= 1 inputs of one width; the output has input 0's
// type.
class AndN : public Nary {
public:
    static Vyk_Edge_Ptr Create(const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_SourceInfo::Pointer& src,
                               bool flag0 = false, bool flag1 = false);
    Kind GetOperatorKind() const override { return KIND_ANDN; }
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Nary::Nary;
};

class OrN : public Nary {
public:
    static Vyk_Edge_Ptr Create(const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_SourceInfo::Pointer& src,
                               bool flag0 = false, bool flag1 = false);
    Kind GetOperatorKind() const override { return KIND_ORN; }
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Nary::Nary;
};

class XorN : public Nary {
public:
    static Vyk_Edge_Ptr Create(const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_SourceInfo::Pointer& src,
                               bool flag0 = false, bool flag1 = false);
    Kind GetOperatorKind() const override { return KIND_XORN; }
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Nary::Nary;
};

// Bitwise inverter. Create returns the output of the block's existing
// inverter of x when there is one.
class Not : public Unary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_NOT; }
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Unary::Unary;
};

// --- Arithmetic and comparison --------------------------------------------

// Sum modulo 2^w of the operands, each extended to w by its own sign
// (w: the result width, the wider operand's by default).
class Plus2 : public Binary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& resultType,
                               const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_PLUS2; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Binary::Binary;
};

class Minus2 : public Binary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& resultType,
                               const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_MINUS2; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Binary::Binary;
};

// Two's complement negation, the input's width and type.
class Minus1 : public Unary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_MINUS1; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Unary::Unary;
};

// Product modulo 2^w (w: the sum of the operand widths by default).
class Mult2 : public Binary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& resultType,
                               const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_MULT2; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Binary::Binary;
};

// left mod right, the right operand's type; signed (sign of the divisor)
// when both operands are signed.
class Mod : public Binary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    Kind GetOperatorKind() const override { return KIND_MOD; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;
    // A divisor that is a positive constant power of two, 2^k: the k low
    // bits of the dividend, zero-extended (docs/operators.md, Reductions).
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;

private:
    using Binary::Binary;
};

// Comparators: a one-bit output. The operands are compared as numbers,
// signed when IsSigned(), the narrower extended by its sign.
class Comparator : public Binary {
public:
    bool IsSigned() const { return m_signed; }

protected:
    using Binary::Binary;
    // Both operands extended (by sign when IsSigned) to a common width.
    void Operands(const std::vector<Vyk_HdlConst>& inputs, std::string& a, std::string& b) const;
    std::string DescribeParameters() const override;
    static Vyk_Edge_Ptr Build(Comparator* op, const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& ta,
                              const Vyk_HdlType& tb, bool isSigned, const Vyk_SourceInfo::Pointer& src, bool flag);
    bool m_signed = false;
};

class Equal : public Comparator {
public:
    // Signed when both operand types are signed.
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    // The ports take the operand types given (two types, of the operands'
    // widths); signed when both are signed.
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b,
                               const std::vector<Vyk_HdlType>& operandTypes, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    Kind GetOperatorKind() const override { return KIND_EQUAL; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Comparator::Comparator;
};

// left > right.
class Sup : public Comparator {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                               bool flag, bool isSigned);
    Kind GetOperatorKind() const override { return KIND_SUP; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Comparator::Comparator;
};

// Shifts and rotations: left = data, right = amount (an unsigned number);
// the output has the data's type. "Left" means toward the left bound.
class Shift : public Binary {
public:
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

protected:
    using Binary::Binary;
    template <class Op>
    static Vyk_Edge_Ptr Build(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& amount, const Vyk_SourceInfo::Pointer& src,
                              bool flag);
};

#define VYK_HDLOP_SHIFT_CLASS(NAME, KINDVALUE)                                             \
    class NAME : public Shift {                                                            \
    public:                                                                                \
        static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& amount,   \
                                   const Vyk_SourceInfo::Pointer& src, bool flag = false); \
        static constexpr Kind KIND = KINDVALUE;                                            \
        Kind GetOperatorKind() const override { return KIND; }                             \
                                                                                           \
    private:                                                                               \
        friend class Shift;                                                                \
        using Shift::Shift;                                                                \
    }

VYK_HDLOP_SHIFT_CLASS(Sll, KIND_SLL);
VYK_HDLOP_SHIFT_CLASS(Srl, KIND_SRL);
VYK_HDLOP_SHIFT_CLASS(Sla, KIND_SLA);
VYK_HDLOP_SHIFT_CLASS(Sra, KIND_SRA);
VYK_HDLOP_SHIFT_CLASS(Rol, KIND_ROL);
VYK_HDLOP_SHIFT_CLASS(Ror, KIND_ROR);
#undef VYK_HDLOP_SHIFT_CLASS

// --- Selection ------------------------------------------------------------

// Data inputs "in0".."in<n-1>" then selectors "sel0".."sel<s-1>" (one bit
// each). Selector 0 is the most significant bit of the data index; data
// input j is chosen when the selectors spell j; 1 <= n <= 2^s; an index of
// n or more gives 'X'. The output has data input 0's type; a data input of
// another width is first brought to it through a new Conv_Buffer.
class MuxCompact : public Base {
public:
    static Vyk_Edge_Ptr Create(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& data,
                               const Vyk_SourceInfo::Pointer& src, bool flag0 = false);
    static Vyk_Edge_Ptr Create(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& data,
                               const Vyk_SourceInfo::Pointer& src, bool flag0, bool flag1);
    Kind GetOperatorKind() const override { return KIND_MUXCOMPACT; }
    int GetNbInputs() const override { return m_nbData; }
    int GetNbSelectors() const override { return GetNbInPorts() - m_nbData; }
    Vyk_Edge_Ptr GetMuxInput(int j) const;
    Vyk_Edge_Ptr GetSelector(int i) const;
    Vyk_Port* GetMuxInputPort(int j) const;
    Vyk_Port* GetSelectorPort(int i) const;
    std::vector<Vyk_Edge_Ptr> GetMuxInputs() const;
    std::vector<Vyk_Edge_Ptr> GetSelectors() const;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Base::Base;
    int m_nbData = 0;
};

// Inputs "in0".."in<n-1>" then as many selectors "sel0".."sel<n-1>".
// Priority: input i for the lowest i <= n-2 whose selector is 1, else input
// n-1 (selector n-1 unused). Otherwise: the OR of the inputs whose selector
// is 1 (all '0' when none is).
class Encoder : public Base {
public:
    static Vyk_Edge_Ptr Create(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& inputs,
                               bool isPriority, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_ENCODER; }
    int GetNbInputs() const override { return m_nbData; }
    int GetNbSelectors() const override { return GetNbInPorts() - m_nbData; }
    Vyk_Edge_Ptr GetInput(int i) const;
    Vyk_Edge_Ptr GetSelector(int i) const;
    std::vector<Vyk_Edge_Ptr> GetInputs() const;
    std::vector<Vyk_Edge_Ptr> GetSelectors() const;
    // The data inputs then the selectors.
    std::vector<Vyk_Edge_Ptr> GetAllInputs() const { return GetInputEdges(); }
    // With priority the last selector is never read: it is no control pin.
    std::vector<Vyk_Port*> GetControlPorts() const override;
    bool IsPriorityEncoder() const { return m_priority; }
    void SetPriorityEncoder(bool priority) { m_priority = priority; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

protected:
    std::string DescribeParameters() const override;

private:
    using Base::Base;
    int m_nbData = 0;
    bool m_priority = false;
};

// Input "in0" of b bits; output of m bits (2^b by default): the element at
// position p from the left is 1 exactly when the input's unsigned value is
// 2^b - 1 - p.
class Decoder : public Unary {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& x, const Vyk_HdlType& outputType, const Vyk_SourceInfo::Pointer& src,
                               bool flag = false);
    Kind GetOperatorKind() const override { return KIND_DECODER; }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Unary::Unary;
};

// Concatenation: inputs "in0".."in<n-1>", input 0 leftmost; output "Out"
// of the type given, whose width must be the sum of the inputs' widths.
class Aggregate : public Base {
public:
    static Vyk_Edge_Ptr Create(const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_HdlType& type,
                               const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_AGGREGATE; }
    Vyk_Edge_Ptr GetInput(int i) const { return GetInputEdge(i); }
    // The input port that holds the output element at index (outer
    // dimension of the output type), and that element's index in the
    // port's type (0 for a scalar port); null when out of range.
    Vyk_Port* GetPortOfBitInput(long index, long& indexInInput) const;
    // The same, giving the input's position.
    int GetInputOfBit(long index, long& indexInInput) const;
    // The same by positions from the left bound: the input holding the
    // output element at position, and that element's position in the
    // input's port (0 for a scalar port); -1 when out of range. Signals
    // joined to the ports may number their elements otherwise (0 downto -4
    // on a 4 downto 0 port), positions they share.
    int GetInputAtPosition(long position, long& positionInInput) const;
    bool Reduce(Vyk_Edge_Ptr& result, OpSet& visited, bool follow, int mode, const Vyk_HdlType& type) override;
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Base::Base;
};

// Tristate buffer: data "input", active-low "control" (one bit): the output
// is the data while the control is '0' and 'Z' while it is '1'.
class Tri : public Base {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& control,
                               const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_TRI; }
    Vyk_Edge_Ptr GetInput() const { return SignalOn("input"); }
    Vyk_Edge_Ptr GetControl() const { return SignalOn("control"); }
    Vyk_Port* GetInputPortOfData() const { return GetInPortByName("input"); }
    Vyk_Port* GetControlPort() const { return GetInPortByName("control"); }
    bool Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const override;

private:
    using Base::Base;
};

// --- Memories ---------------------------------------------------------------

// Shared by MemoryRead, MemoryWrite and ClockedMemoryWrite. The memory
// signal holds the whole memory; the address (an unsigned number) selects a
// word of data-width bits.
class MemoryElement : public Base {
public:
    int GetProcessId() const { return m_processId; }
    int GetGroupId() const { return m_groupId; }
    int GetStatementOrder() const { return m_statementOrder; }
    void SetProcessId(int id) { m_processId = id; }
    void SetGroupId(int id) { m_groupId = id; }
    void SetStatementOrder(int order) { m_statementOrder = order; }

    Vyk_Edge_Ptr GetAddressInput() const { return SignalOn("address"); }
    Vyk_Edge_Ptr GetEnableInput() const { return SignalOn("enable"); }
    Vyk_Port* GetAddressPort() const { return GetInPortByName("address"); }
    Vyk_Port* GetEnablePort() const { return GetInPortByName("enable"); }
    // Width of the address signal.
    long GetAddressSize() const;
    // Width of the data read or written.
    virtual long GetDataWidth() const = 0;
    // The memory signal read or written.
    virtual Vyk_Edge_Ptr GetMemory() const = 0;

protected:
    using Base::Base;
    std::string DescribeParameters() const override;

private:
    int m_processId = 0;
    int m_groupId = 0;
    int m_statementOrder = 0;
};

// Inputs "memory", "address", "enable"; output "out" (the word read;
// all 'X' while enable is '0').
class MemoryRead : public MemoryElement {
public:
    // The word type is the memory's element type (a bit for a bit vector).
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& memory, const Vyk_Edge_Ptr& address, const Vyk_Edge_Ptr& enable,
                               const Vyk_SourceInfo::Pointer& src, bool flag = false);
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& memory, const Vyk_Edge_Ptr& address, const Vyk_Edge_Ptr& enable,
                               const Vyk_HdlType& dataType, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_MEMORYREAD; }
    Vyk_Edge_Ptr GetMemoryInput() const { return SignalOn("memory"); }
    Vyk_Port* GetMemoryInputPort() const { return GetInPortByName("memory"); }
    Vyk_Edge_Ptr GetDataOutput() const { return GetOutput(); }
    long GetDataWidth() const override;
    Vyk_Edge_Ptr GetMemory() const override { return GetMemoryInput(); }

private:
    using MemoryElement::MemoryElement;
};

// Asynchronous write: inputs "address", "enable", "data"; output "out" is
// the memory signal (an existing signal given to Create).
class MemoryWrite : public MemoryElement {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& address, const Vyk_Edge_Ptr& enable, const Vyk_Edge_Ptr& data,
                               const Vyk_Edge_Ptr& memory, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_MEMORYWRITE; }
    Vyk_Edge_Ptr GetDataInput() const { return SignalOn("data"); }
    Vyk_Edge_Ptr GetMemoryOutput() const { return GetOutput(); }
    long GetDataWidth() const override;
    Vyk_Edge_Ptr GetMemory() const override { return GetMemoryOutput(); }

private:
    using MemoryElement::MemoryElement;
};

// Write on the rising edge of "clock" while "enable" is '1': inputs
// "address", "enable", "data", "clock"; output "out" is the memory signal.
class ClockedMemoryWrite : public MemoryElement {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& address, const Vyk_Edge_Ptr& enable, const Vyk_Edge_Ptr& data,
                               const Vyk_Edge_Ptr& clock, const Vyk_Edge_Ptr& memory,
                               const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_CLOCKEDMEMORYWRITE; }
    Vyk_Edge_Ptr GetDataInput() const { return SignalOn("data"); }
    Vyk_Edge_Ptr GetClockInput() const { return SignalOn("clock"); }
    Vyk_Edge_Ptr GetWriteEnableInput() const { return GetEnableInput(); }
    Vyk_Edge_Ptr GetMemoryOutput() const { return GetOutput(); }
    long GetDataWidth() const override;
    Vyk_Edge_Ptr GetMemory() const override { return GetMemoryOutput(); }
    // Splits the enable into a RAM enable and a write enable whose AND is
    // the enable. With split, an enable driven by a two-input MuxCompact
    // whose data input 0 is a constant '0' gives (selector, data input 1),
    // and one driven by a two-input AndN gives its two inputs. Otherwise
    // (or without split) the RAM enable is null and the write enable is the
    // enable. False when the write has no enable signal.
    bool GetEnables(Vyk_Edge_Ptr& ramEnable, Vyk_Edge_Ptr& writeEnable, bool split) const;

private:
    using MemoryElement::MemoryElement;
};

// --- Registers ---------------------------------------------------------------

// Register: "D", "Reset", "Set", "Clock"; output "out". Asynchronous,
// active-high reset and set, per bit (or one bit for all); reset wins over
// set; otherwise D is taken on the rising edge of Clock.
class Dffrs : public Base {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& reset, const Vyk_Edge_Ptr& set,
                               const Vyk_Edge_Ptr& clock, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_DFFRS; }
    Vyk_Edge_Ptr GetData() const { return SignalOn("D"); }
    Vyk_Edge_Ptr GetReset() const { return SignalOn("Reset"); }
    Vyk_Edge_Ptr GetSet() const { return SignalOn("Set"); }
    Vyk_Edge_Ptr GetClock() const { return SignalOn("Clock"); }

private:
    using Base::Base;
};

// Latch: "D", "Reset", "Set", "Enable"; output "out". As Dffrs, with D
// passing while Enable is '1' and the value held while it is '0'.
class Latchrs : public Base {
public:
    static Vyk_Edge_Ptr Create(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& reset, const Vyk_Edge_Ptr& set,
                               const Vyk_Edge_Ptr& enable, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return KIND_LATCHRS; }
    Vyk_Edge_Ptr GetData() const { return SignalOn("D"); }
    Vyk_Edge_Ptr GetReset() const { return SignalOn("Reset"); }
    Vyk_Edge_Ptr GetSet() const { return SignalOn("Set"); }
    Vyk_Edge_Ptr GetEnable() const { return SignalOn("Enable"); }

private:
    using Base::Base;
};

// --- Kinds without a name ----------------------------------------------------

// Kinds 13, 18, 20, 21 and 22: inputs "in%d" and output "out" of the types
// given; no known semantics (never evaluated, never reduced).
template <Kind K>
class OperatorKind : public Base {
public:
    static Vyk_Edge_Ptr Create(Vyk_HierBlock* block, const std::vector<Vyk_Edge_Ptr>& inputs,
                               const Vyk_HdlType& outputType, const Vyk_SourceInfo::Pointer& src, bool flag = false);
    Kind GetOperatorKind() const override { return K; }

private:
    using Base::Base;
};

typedef OperatorKind<KIND_13> OperatorKind13;
typedef OperatorKind<KIND_18> OperatorKind18;
typedef OperatorKind<KIND_20> OperatorKind20;
typedef OperatorKind<KIND_21> OperatorKind21;
typedef OperatorKind<KIND_22> OperatorKind22;

extern template class OperatorKind<KIND_13>;
extern template class OperatorKind<KIND_18>;
extern template class OperatorKind<KIND_20>;
extern template class OperatorKind<KIND_21>;
extern template class OperatorKind<KIND_22>;

// --- Bit texts ----------------------------------------------------------------

// Helpers on value texts (one character per bit, leftmost first) shared by
// the evaluation of every kind.
namespace Bits {
char Not(char a);
char And(char a, char b);
char Or(char a, char b);
char Xor(char a, char b);
bool IsDefined(const std::string& text);
// Extended on the left with the sign bit (signExtend) or '0', or cut on the
// left, to the width.
std::string Resize(const std::string& text, size_t width, bool signExtend);
// Arithmetic on defined texts of one width, modulo 2^width.
std::string Add(const std::string& a, const std::string& b);
std::string Negate(const std::string& a);
std::string Multiply(const std::string& a, const std::string& b);
// -1, 0 or 1; both texts of one width.
int CompareUnsigned(const std::string& a, const std::string& b);
int CompareSigned(const std::string& a, const std::string& b);
// Unsigned value; false when it does not fit 64 bits.
bool ToUnsigned(const std::string& text, uint64_t& value);
}  // namespace Bits

// The node as the operator class T, for code that already knows the kind (it
// dispatched on GetOperatorKind, or a pattern bound the node as T): a static
// cast, which the test builds check against the node's real class.
template <class T, class N>
T* KindCast(N* node) {
    assert(dynamic_cast<T*>(node));
    return static_cast<T*>(node);
}

}  // namespace Vyk_HdlOperator

#endif
