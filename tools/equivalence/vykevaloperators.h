#ifndef VYK_TOOLS_EQUIVALENCE_EVALOPERATORS_H
#define VYK_TOOLS_EQUIVALENCE_EVALOPERATORS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"

// The combinational value of an HDL operator, as docs/operators.md defines
// it, computed from the operator's port types and the values on its input
// ports (in port order, each a value text as wide as its signal).
namespace VykEvalOperators {

// Whether the kind is a function of its inputs alone: every kind but the
// memory writes, Dffrs, Latchrs and the kinds without semantics (13, 18,
// 20, 21, 22). MemoryRead is one: it reads the memory signal.
bool IsCombinational(Vyk_HdlOperator::Kind kind);

// What the evaluation of an operator reads from the graph, taken once so
// that evaluating never touches the graph again.
struct OperatorSpec {
    Vyk_HdlOperator::Kind kind{};         // set by Describe
    size_t width = 1;                     // output width
    std::vector<Vyk_HdlType> inputTypes;  // per input port: its type, else its signal's
    std::vector<std::string> inputNames;  // per input port
    int nbData = 0;                       // GetNbInputs
    int nbSelectors = -1;                 // GetNbSelectors
    long index = 0;                       // Index
    long left = 0, right = 0;             // Slice
    bool comparatorSigned = false;        // Equal, Sup
    bool priority = false;                // Encoder
    std::string constant;                 // Const
    // Where an Index or a Slice reads its first input, found once: the
    // element positions (-1: none) and the element width.
    long firstPosition = -1, lastPosition = -1;
    size_t elementWidth = 1;
};
OperatorSpec Describe(const Vyk_HdlOperator::Base& op);
bool Evaluate(const OperatorSpec& spec, const std::vector<std::string>& inputs, std::string& output);

// Where a rule leaves a value free as the design runs, the evaluation asks
// for it: its width, a number naming the choice within the operator (the
// index a MuxCompact's selectors spell, the address a read spells past the
// memory's end), and whether it is a read past the end. Without it such a
// value is unknown.
using FreeValue = std::function<std::string(size_t width, uint64_t choice, bool pastEnd)>;
bool Evaluate(const OperatorSpec& spec, const std::vector<std::string>& inputs, std::string& output,
              const FreeValue& free);
// The same with the inputs read where they stand (one text per input port).
bool Evaluate(const OperatorSpec& spec, const std::vector<const std::string*>& inputs, std::string& output,
              const FreeValue& free);

// The same for a combinational kind where every free value is unknown
// (an unresolved run): what the evaluator computes at each change of a
// gate.
void EvaluateGate(const OperatorSpec& spec, const std::vector<const std::string*>& inputs, std::string& output);

// Whether an evaluation of the kind may ask for a free value (a
// MuxCompact's index past its inputs, a read past a memory's end).
bool AsksFreeValues(Vyk_HdlOperator::Kind kind);

// Whether the operator moves what its input pin reads without reading it
// as a value (a Buffer's input, a MuxCompact's data): a 'Z' there goes on.
bool PassesZ(const OperatorSpec& spec, size_t pin);

// The output value (as wide as the output port's type, or the output signal
// when the port has none). False for a kind that is not combinational.
bool Evaluate(const Vyk_HdlOperator::Base& op, const std::vector<std::string>& inputs, std::string& output);

// The output width the evaluator gives the operator.
long OutputWidth(const Vyk_HdlOperator::Base& op);

// A decoder of the input onto outputs elements: the element at position p
// from the left is 1 exactly when the input's unsigned value is
// 2^b - 1 - p (b the input width). Shared by the Decoder operator and the
// decoder macro, which replaces it.
std::string DecodeValue(const std::string& input, size_t outputs);

}  // namespace VykEvalOperators

#endif
