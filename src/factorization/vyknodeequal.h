// Structural equalities of the factorization's kind tables: two operators of
// one kind are equal when they compute the same function of the same
// signals, so that one of them can take the place of the other.
//
// Every equality is symmetric and answers true for a node and itself. Over
// what the inputs say, every equality that decides a merge also asks for
// output signals of one type (a join needs one width, and the readers of
// both keep reading the index space they were built for), and the equalities
// below add what the value depends on beyond the inputs: the sign each
// operand of an adder, subtracter or multiplier is extended by, the memory a
// write port writes, and the initial value of a register or latch.
#ifndef VYK_FACTORIZATION_VYKNODEEQUAL_H
#define VYK_FACTORIZATION_VYKNODEEQUAL_H

#include <string>

class Vyk_Node;
class Vyk_Property;
class Vyk_PropertyDecl;

// Same input-port count, and port by port the same name and the same signal
// (two unconnected ports match).
bool Vyk_NodeStructEqual(const Vyk_Node* a, const Vyk_Node* b);

// Kind equalities.
bool Vyk_SliceEqual(const Vyk_Node* a, const Vyk_Node* b);
bool Vyk_IndexEqual(const Vyk_Node* a, const Vyk_Node* b);
bool Vyk_MuxCompactEqual(const Vyk_Node* a, const Vyk_Node* b);
// The two operands in either order (the first two input signals; nodes
// with fewer inputs compare their input lists as they are).
bool Vyk_CommutativeEqual(const Vyk_Node* a, const Vyk_Node* b);
// Plus2: commutative, each operand read by the same sign on both nodes.
bool Vyk_AdderEqual(const Vyk_Node* a, const Vyk_Node* b);
// Equal: commutative, and the same signedness of the comparison.
bool Vyk_EqualityEqual(const Vyk_Node* a, const Vyk_Node* b);
// Minus2: the same inputs in order, each read by the same sign.
bool Vyk_SubtracterEqual(const Vyk_Node* a, const Vyk_Node* b);
// Mult2: as Plus2, and the same sign of the result.
bool Vyk_MultEqual(const Vyk_Node* a, const Vyk_Node* b);
bool Vyk_OrderedInputsEqual(const Vyk_Node* a, const Vyk_Node* b);
bool Vyk_SupEqual(const Vyk_Node* a, const Vyk_Node* b);
bool Vyk_EncoderEqual(const Vyk_Node* a, const Vyk_Node* b);
// Dffrs: the same inputs; the same INIT, safe_recovery_state and
// register_powerup; the same initial value.
bool Vyk_RegisterEqual(const Vyk_Node* a, const Vyk_Node* b);
// Latchrs: the same inputs, the same INIT and the same initial value.
bool Vyk_LatchEqual(const Vyk_Node* a, const Vyk_Node* b);
bool Vyk_MemoryPortEqual(const Vyk_Node* a, const Vyk_Node* b);
// Memory writes of the factorization passes: also the same memory signal.
bool Vyk_MemoryWriteEqual(const Vyk_Node* a, const Vyk_Node* b);

// Output signals of one type (both absent counts as one type).
bool Vyk_SameOutputType(const Vyk_Node* a, const Vyk_Node* b);
// Output signals with the same initial value (both without one counts).
bool Vyk_SameInitialValue(const Vyk_Node* a, const Vyk_Node* b);

// The property on the node (inheritance mode 1), else on its output port,
// else on its output signal; null when none carries it.
Vyk_Property* Vyk_PropertyOnNodePortOrSignal(const Vyk_PropertyDecl& name, const Vyk_Node* node);
// Both absent, or two string values with the same text (letter case aside).
bool Vyk_SamePropertyValue(const Vyk_Property* p, const Vyk_Property* q);

#endif
