/*
 * Builds, evaluates and simplifies the logic gates of a netlist: one-bit reductions of a vector,
 * gates over several equally wide inputs, and the inverter. The Create functions check their
 * operands and hand a new node to Build, or return a null edge when the operands do not fit.
 * Compute works on constants as text with one character per bit. Reduce looks for a simpler signal
 * of the same value and passes it to AcceptReduction; making new nodes for that needs MODE_CREATE.
 * AND and OR share one reduction, while XOR has its own because equal inputs cancel there instead
 * of merging.
 */
#include "netlist/vykhdloperator.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhierblock.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace Vyk_HdlOperator {

namespace {
// Combines two bits given as characters, so unknown values can travel beside '0' and '1'.
typedef char (*BitFunction)(char, char);

// Folds the characters of the one input from left to right into a single bit: with Bits::Xor,
// "1011" goes 1, 1, 0, 1 and gives '1'. Any other number of inputs, or an empty text, returns
// false and leaves value alone.
bool FoldBits(const std::vector<Vyk_HdlConst>& inputs, BitFunction function, const Vyk_HdlType& type,
              Vyk_HdlConst& value) {
    if (inputs.size() != 1 || inputs[0].GetText().empty()) return false;
    const std::string& text = inputs[0].GetText();
    char bit = text[0];
    for (size_t i = 1; i < text.size(); ++i) bit = function(bit, text[i]);
    // A lone unknown bit stays unknown whatever its character.
    if (text.size() == 1 && bit != '0' && bit != '1') bit = 'X';
    value = Vyk_HdlConst(std::string(1, bit), type);
    return true;
}

// Combines the inputs position by position, with the first as the running result. Unequal lengths
// return false, since the bits could not be paired; value is written last, so it stays as it was
// on failure.
bool Bitwise(const std::vector<Vyk_HdlConst>& inputs, BitFunction function, const Vyk_HdlType& type,
             Vyk_HdlConst& value) {
    if (inputs.empty()) return false;
    std::string text = inputs[0].GetText();
    for (size_t k = 1; k < inputs.size(); ++k) {
        const std::string& other = inputs[k].GetText();
        if (other.size() != text.size()) return false;
        for (size_t i = 0; i < text.size(); ++i) text[i] = function(text[i], other[i]);
    }
    // With one input the loop above never calls function, so unknown characters are turned into
    // 'X' here by hand.
    if (inputs.size() == 1)
        for (char& c : text)
            if (c != '0' && c != '1') c = 'X';
    value = Vyk_HdlConst(text, type);
    return true;
}

// An empty text answers false for either bit. all_of alone would say true, and ReduceGate would
// take an empty constant for a dominant one.
bool AllBitsAre(const std::string& text, char bit) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [bit](char c) { return c == bit; });
}

// Guards the reductions, which cannot judge a gate while one of its inputs has no edge.
bool AnyNull(const std::vector<Vyk_Edge_Ptr>& edges) {
    return std::any_of(edges.begin(), edges.end(), [](const Vyk_Edge_Ptr& e) { return !e; });
}
}  // namespace

// --- Reductions to one bit ---------------------------------------------------------

Vyk_Edge_Ptr And1::Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag) {
    // Without a block there is nowhere to put the node, and the null edge tells the caller so
    // before anything is allocated. Or1 and Xor1 follow the same steps.
    Vyk_HierBlock* block = CommonBlock({x});
    if (!block) return Vyk_Edge_Ptr();
    return Build(block, new And1("op_And1"), {{"in0", x, Vyk_HdlType()}}, Vyk_HdlType::Bit(), src, flag);
}

// The text "1101" gives '0' here, while Or1 and Xor1 give '1' for it.
bool And1::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    return FoldBits(inputs, Bits::And, GetOutputType(), value);
}

Vyk_Edge_Ptr Or1::Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({x});
    if (!block) return Vyk_Edge_Ptr();
    return Build(block, new Or1("op_Or1"), {{"in0", x, Vyk_HdlType()}}, Vyk_HdlType::Bit(), src, flag);
}

bool Or1::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    return FoldBits(inputs, Bits::Or, GetOutputType(), value);
}

Vyk_Edge_Ptr Xor1::Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({x});
    if (!block) return Vyk_Edge_Ptr();
    return Build(block, new Xor1("op_Xor1"), {{"in0", x, Vyk_HdlType()}}, Vyk_HdlType::Bit(), src, flag);
}

bool Xor1::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    return FoldBits(inputs, Bits::Xor, GetOutputType(), value);
}

// --- N-input gates -----------------------------------------------------------------

Vyk_HierBlock* Nary::CheckInputs(const std::vector<Vyk_Edge_Ptr>& inputs) {
    // An empty list is refused first, because the width below is read from inputs[0].
    if (inputs.empty()) return nullptr;
    Vyk_HierBlock* block = CommonBlock(inputs);
    if (!block) return nullptr;
    // The first input sets the width. Equal widths let Bitwise pair the bits, and let a reduction
    // put a single input in place of the whole gate.
    const long width = Vyk_HdlType::WidthOf(inputs[0]);
    for (const Vyk_Edge_Ptr& input : inputs)
        if (Vyk_HdlType::WidthOf(input) != width) return nullptr;
    return block;
}

// Makes a gate of the same kind over the given inputs, carrying over the source information and
// both creation flags. The default case stands for XorN, so a further Nary kind needs its own case
// or it would come back as an XOR.
Vyk_Edge_Ptr Nary::Rebuild(const std::vector<Vyk_Edge_Ptr>& inputs) const {
    const Vyk_SourceInfo::Pointer src = GetSourceInfo();
    switch (GetOperatorKind()) {
    case KIND_ANDN: return AndN::Create(inputs, src, GetCreationFlag(0), GetCreationFlag(1));
    case KIND_ORN: return OrN::Create(inputs, src, GetCreationFlag(0), GetCreationFlag(1));
    default: return XorN::Create(inputs, src, GetCreationFlag(0), GetCreationFlag(1));
    }
}

// Shared by AND, with dominant '0', and OR, with dominant '1'. Neutral constants and repeated
// inputs drop out: for an AND of a, "1111" and a, kept ends as just a, which replaces the gate.
// Constants with mixed bits such as "1010" stay as ordinary inputs.
bool Nary::ReduceGate(char dominant, Vyk_Edge_Ptr& result, bool follow, int mode, const Vyk_HdlType& type) {
    const std::vector<Vyk_Edge_Ptr> inputs = GetInputEdges();
    if (inputs.empty() || AnyNull(inputs) || !GetOutput()) return false;
    const char neutral = Bits::Not(dominant);
    const bool create = (mode & MODE_CREATE) != 0;
    std::vector<Vyk_Edge_Ptr> kept;
    // Looked up once per input: a gate of thousands of inputs (the OR of a
    // case statement's selectors) stays linear.
    std::unordered_set<const Vyk_Edge*> keptSet;
    bool changed = false;
    for (const Vyk_Edge_Ptr& input : inputs) {
        Vyk_HdlConst constant;
        if (ConstValueOf(input.get(), constant)) {
            // A dominant constant is itself the answer: no node to build.
            if (AllBitsAre(constant.GetText(), dominant)) return AcceptReduction(input, type, result);
            if (AllBitsAre(constant.GetText(), neutral)) {
                changed = true;
                continue;
            }
        }
        // insert reports false for a signal already seen. Duplicates are judged by edge identity,
        // so two separate edges of equal value both stay.
        if (!keptSet.insert(input.get()).second) {
            changed = true;
            continue;
        }
        kept.push_back(input);
    }
    if (follow && create) {
        // x together with its inverse decides every bit.
        for (const Vyk_Edge_Ptr& input : kept) {
            // Looks one inverter back for a Not whose own input is also kept. The test against
            // input itself skips an inverter fed by its own output, which would otherwise count as
            // its own partner.
            const auto* inverter = Vyk_SoleDriver<const Not>(input.get());
            if (inverter && inverter->GetInput() != input && keptSet.count(inverter->GetInput().get())) {
                const size_t width = static_cast<size_t>(Vyk_HdlType::WidthOf(GetOutput()));
                return AcceptReduction(MakeConst(Vyk_HdlConst(std::string(width, dominant), GetOutputType())), type,
                                       result);
            }
        }
    }
    // All inputs were neutral constants, so the gate yields the neutral value: ones for AND, zeros
    // for OR.
    if (kept.empty()) {
        if (!create) return false;
        const size_t width = static_cast<size_t>(Vyk_HdlType::WidthOf(GetOutput()));
        return AcceptReduction(MakeConst(Vyk_HdlConst(std::string(width, neutral), GetOutputType())), type, result);
    }
    // One remaining signal needs no new node, so this works without MODE_CREATE. It also removes a
    // gate that had a single input to begin with.
    if (kept.size() == 1) return AcceptReduction(kept[0], type, result);
    // Without a dropped input the rebuilt gate would equal this one, and a caller that repeats
    // reductions would not come to an end.
    if (!changed || !create) return false;
    return AcceptReduction(Rebuild(kept), type, result);
}

Vyk_Edge_Ptr AndN::Create(const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_SourceInfo::Pointer& src, bool flag0,
                          bool flag1) {
    Vyk_HierBlock* block = CheckInputs(inputs);
    if (!block) return Vyk_Edge_Ptr();
    // The gate takes the type of its first input; the others have to match it in width only. OrN
    // and XorN do the same.
    return Build(block, new AndN("op_AndN"), Numbered(inputs, "in"), TypeOf(inputs[0]), src, flag0, flag1);
}

bool AndN::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool follow, int mode, const Vyk_HdlType& type) {
    return ReduceGate('0', result, follow, mode, type);
}

bool AndN::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    return Bitwise(inputs, Bits::And, GetOutputType(), value);
}

Vyk_Edge_Ptr OrN::Create(const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_SourceInfo::Pointer& src, bool flag0,
                         bool flag1) {
    Vyk_HierBlock* block = CheckInputs(inputs);
    if (!block) return Vyk_Edge_Ptr();
    return Build(block, new OrN("op_OrN"), Numbered(inputs, "in"), TypeOf(inputs[0]), src, flag0, flag1);
}

// The mirror of AndN: an all-ones constant decides, and all-zero ones drop out.
bool OrN::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool follow, int mode, const Vyk_HdlType& type) {
    return ReduceGate('1', result, follow, mode, type);
}

bool OrN::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    return Bitwise(inputs, Bits::Or, GetOutputType(), value);
}

Vyk_Edge_Ptr XorN::Create(const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_SourceInfo::Pointer& src, bool flag0,
                          bool flag1) {
    Vyk_HierBlock* block = CheckInputs(inputs);
    if (!block) return Vyk_Edge_Ptr();
    return Build(block, new XorN("op_XorN"), Numbered(inputs, "in"), TypeOf(inputs[0]), src, flag0, flag1);
}

// A bit is '1' where an odd number of inputs has '1': "110", "011" and "111" give "010".
bool XorN::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    return Bitwise(inputs, Bits::Xor, GetOutputType(), value);
}

// Constants fold into one; a signal met twice cancels out. What is left is
// the result, possibly inverted by an all-ones constant.
bool XorN::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool, int mode, const Vyk_HdlType& type) {
    const std::vector<Vyk_Edge_Ptr> inputs = GetInputEdges();
    if (inputs.empty() || AnyNull(inputs) || !GetOutput()) return false;
    const bool create = (mode & MODE_CREATE) != 0;
    const size_t width = static_cast<size_t>(Vyk_HdlType::WidthOf(GetOutput()));

    // folded collects the XOR of the constants and starts at zeros, which change nothing. order
    // lists the other inputs as first met, since walking the pointer-keyed map would sort them by
    // address.
    std::vector<Vyk_Edge_Ptr> constants;
    std::string folded(width, '0');
    std::vector<Vyk_Edge_Ptr> order;
    std::map<Vyk_Edge*, int> count;
    for (const Vyk_Edge_Ptr& input : inputs) {
        Vyk_HdlConst constant;
        // A constant of another length cannot be folded bit by bit, so it is counted like a
        // signal.
        if (ConstValueOf(input.get(), constant) && constant.GetText().size() == width) {
            constants.push_back(input);
            for (size_t i = 0; i < width; ++i) folded[i] = Bits::Xor(folded[i], constant.GetText()[i]);
            continue;
        }
        if (count[input.get()]++ == 0) order.push_back(input);
    }
    // An even count cancels and an odd count leaves the signal once: a, b, a, a gives a, b.
    std::vector<Vyk_Edge_Ptr> rest;
    for (const Vyk_Edge_Ptr& input : order)
        if (count[input.get()] % 2 == 1) rest.push_back(input);
    const bool cancelled = rest.size() + constants.size() < inputs.size();
    const bool zero = AllBitsAre(folded, '0');
    const bool ones = AllBitsAre(folded, '1');

    // No constant, or constants that fold to zero, leave the result to rest alone. If rest is
    // empty too, as for a XOR a, folded is all zeros and becomes the result.
    if (constants.empty() || zero) {
        if (rest.size() == 1) return AcceptReduction(rest[0], type, result);
        if (!create) return false;
        if (rest.empty()) return AcceptReduction(MakeConst(Vyk_HdlConst(folded, GetOutputType())), type, result);
        // Two or more signals, none repeated and no constant to drop: there is nothing to
        // simplify.
        if (!cancelled && constants.empty()) return false;
        return AcceptReduction(Rebuild(rest), type, result);
    }
    // The folded constant: the one constant input itself, or a new one.
    if (rest.empty() && constants.size() == 1) return AcceptReduction(constants[0], type, result);
    if (!create) return false;
    if (rest.empty()) return AcceptReduction(MakeConst(Vyk_HdlConst(folded, GetOutputType())), type, result);
    // XOR with all ones flips each bit, so a, "0101" and "1010" together become NOT a.
    if (ones && rest.size() == 1) return AcceptReduction(Not::Create(rest[0], GetSourceInfo(), false), type, result);
    // One constant beside distinct signals is as far as this method goes; rebuilding would yield
    // the same gate again.
    if (constants.size() == 1 && !cancelled) return false;
    std::vector<Vyk_Edge_Ptr> operands(rest);
    operands.push_back(constants.size() == 1 ? constants[0] : MakeConst(Vyk_HdlConst(folded, GetOutputType())));
    return AcceptReduction(Rebuild(operands), type, result);
}

// --- Not ------------------------------------------------------------------------------

namespace {

// The inverter's output when the reader is the input of an inverter of the
// block that alone drives its output, else null. An inverter onto a bus
// with other drivers does not answer: its output carries the bus, not the
// inverse.
Vyk_Edge_Ptr InverseAt(Vyk_Port* reader, const Vyk_HierBlock* block) {
    // Node, block and input position are checked afresh on each call, so the caller can offer a
    // remembered port, any reader of the signal, or null.
    auto* inverter = reader ? dynamic_cast<Not*>(reader->GetNode()) : nullptr;
    if (!inverter || inverter->GetBlock() != block || inverter->GetInputPort(0) != reader) return Vyk_Edge_Ptr();
    Vyk_Edge_Ptr output = inverter->GetOutput();
    if (!output || Vyk_Edge_Utility::HasDriverBeyond(output, inverter)) return Vyk_Edge_Ptr();
    return output;
}

}  // namespace

// One inverter per signal: rewrites that compare inverted signals by
// identity rely on it. The signal keeps its inverter's input in mind, so a
// signal that thousands of rewrites invert (a shared enable) is not scanned
// by each of them.
Vyk_Edge_Ptr Not::Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({x});
    if (!block) return Vyk_Edge_Ptr();
    // An existing inverter keeps its own source information and flag; src and flag count for a
    // newly built one only.
    if (Vyk_Edge_Ptr kept = InverseAt(x->GetKeptReader(), block)) return kept;
    for (Vyk_Port* reader : x->GetDstPorts()) {
        if (Vyk_Edge_Ptr output = InverseAt(reader, block)) {
            // Storing the port lets the next call return above without a scan.
            x->KeepReader(reader);
            return output;
        }
    }
    return Build(block, new Not("op_Not"), {{"in0", x, Vyk_HdlType()}}, TypeOf(x), src, flag);
}

bool Not::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 1) return false;
    std::string text = inputs[0].GetText();
    for (char& c : text) c = Bits::Not(c);
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

bool Not::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool follow, int mode, const Vyk_HdlType& type) {
    const Vyk_Edge_Ptr input = GetInput();
    if (!input || !GetOutput()) return false;
    if (follow) {
        // Two inverters in a row give back the signal before the first. That signal already
        // exists, so MODE_CREATE is not asked for. If AcceptReduction declines, the constant case
        // below is still tried.
        const auto* inner = Vyk_SoleDriver<const Not>(input.get());
        if (inner && AcceptReduction(inner->GetInput(), type, result)) return true;
    }
    Vyk_HdlConst constant;
    if (!(mode & MODE_CREATE) || !ConstValueOf(input.get(), constant)) return false;
    Vyk_HdlConst value;
    // Uses the same Compute that evaluates the gate, so folding and evaluation cannot drift apart.
    if (!Compute({constant}, value)) return false;
    return AcceptReduction(MakeConst(value), type, result);
}

}  // namespace Vyk_HdlOperator
