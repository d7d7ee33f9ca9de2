/*
 * Keeps one table row per operator kind, with its input ports, its arguments and who supplies the
 * output, and answers the text format's questions from it. InputPortNames checks an input count
 * against the row; Create then picks the library call that builds the operator, through helpers
 * split by the number and role of the inputs. DescribeArguments goes the other way and turns an
 * existing operator into argument text. The defaults in the Create helpers and the omissions in
 * DescribeArguments have to agree, or a netlist changes when it is written and read back.
 */
#include "netlisttext/vyktextoperators.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlisttext/vyktextlexer.h"

#include <algorithm>
#include <cctype>

namespace Op = Vyk_HdlOperator;

namespace {

// How the number of inputs is settled. FIXED wants exactly the ports listed in the row, NARY takes
// a free count, MUX takes data inputs followed by a stated number of selectors, and ENCODER takes
// as many selectors as data inputs.
enum Shape { NO_INPUT, FIXED, NARY, MUX, ENCODER };

// The table row of one kind. InputPortNames, Create and DescribeArguments all work from it, so a
// change to a row affects reading and writing together.
struct KindInfo {
    Shape shape = FIXED;
    std::vector<std::string> ports;  // FIXED: the input ports in order
    // DescribeArguments also walks this list, so its order is both the order of positional
    // arguments and the order of the written text.
    std::vector<std::string> args;   // accepted arguments, positional order
    bool resultType = false;
    // True for kinds whose ports have distinct roles, which the writer then spells out by name.
    bool namedPorts = false;
    // True when the output signal is passed into Create instead of being made by it, as for the
    // memory writes.
    bool outputGiven = false;
};

KindInfo MakeInfo(Shape shape, std::vector<std::string> ports, std::vector<std::string> args, bool resultType = false,
                  bool namedPorts = false, bool outputGiven = false) {
    KindInfo info;
    info.shape = shape;
    info.ports = std::move(ports);
    info.args = std::move(args);
    info.resultType = resultType;
    info.namedPorts = namedPorts;
    info.outputGiven = outputGiven;
    return info;
}

// Inserting an argument in the middle of a list shifts the meaning of positional arguments in
// existing texts; a new one belongs at the end. The number of ports in a FIXED row must also match
// the in[...] indexes the Create helpers use for that kind.
KindInfo MakeInfoOf(Op::Kind kind) {
    const std::vector<std::string> unary = {"in0"};
    const std::vector<std::string> binary = {"in0", "in1"};
    const std::vector<std::string> memoryArgs = {"type", "process", "group", "order", "flag0"};
    switch (kind) {
    case Op::KIND_CONST: return MakeInfo(NO_INPUT, {}, {"value", "type"}, true);
    case Op::KIND_INDEX: return MakeInfo(FIXED, {"base"}, {"index", "flag0", "flag1"});
    case Op::KIND_SLICE: return MakeInfo(FIXED, {"base"}, {"left", "right", "flag0"});
    case Op::KIND_CONV_BUFFER:
    case Op::KIND_DECODER: return MakeInfo(FIXED, unary, {"type", "flag0"}, true);
    case Op::KIND_BUFFER:
    case Op::KIND_AND1:
    case Op::KIND_OR1:
    case Op::KIND_XOR1:
    case Op::KIND_NOT:
    case Op::KIND_MINUS1: return MakeInfo(FIXED, unary, {"flag0"});
    case Op::KIND_ANDN:
    case Op::KIND_ORN:
    case Op::KIND_XORN: return MakeInfo(NARY, {}, {"flag0", "flag1"});
    // These five and Aggregate share a row, but not the minimum input count: InputPortNames lets
    // the five have no inputs and asks one of Aggregate.
    case Op::KIND_13:
    case Op::KIND_18:
    case Op::KIND_20:
    case Op::KIND_21:
    case Op::KIND_22:
    case Op::KIND_AGGREGATE: return MakeInfo(NARY, {}, {"type", "flag0"}, true);
    case Op::KIND_PLUS2:
    case Op::KIND_MINUS2:
    case Op::KIND_MULT2: return MakeInfo(FIXED, binary, {"type", "flag0"}, true);
    case Op::KIND_EQUAL: return MakeInfo(FIXED, binary, {"types", "flag0"});
    case Op::KIND_SUP: return MakeInfo(FIXED, binary, {"signed", "flag0"});
    case Op::KIND_MOD:
    case Op::KIND_SLL:
    case Op::KIND_SRL:
    case Op::KIND_SLA:
    case Op::KIND_SRA:
    case Op::KIND_ROL:
    case Op::KIND_ROR: return MakeInfo(FIXED, binary, {"flag0"});
    case Op::KIND_MUXCOMPACT: return MakeInfo(MUX, {}, {"selectors", "flag0", "flag1"});
    case Op::KIND_ENCODER: return MakeInfo(ENCODER, {}, {"priority", "flag0"});
    case Op::KIND_TRI: return MakeInfo(FIXED, {"input", "control"}, {"flag0"}, false, true);
    case Op::KIND_MEMORYREAD: return MakeInfo(FIXED, {"memory", "address", "enable"}, memoryArgs, true, true);
    // The memory is missing from the ports because a write receives it as its output signal;
    // MemoryRead above has it as an ordinary input.
    case Op::KIND_MEMORYWRITE: return MakeInfo(FIXED, {"address", "enable", "data"}, memoryArgs, true, true, true);
    case Op::KIND_CLOCKEDMEMORYWRITE:
        return MakeInfo(FIXED, {"address", "enable", "data", "clock"}, memoryArgs, true, true, true);
    case Op::KIND_DFFRS: return MakeInfo(FIXED, {"D", "Reset", "Set", "Clock"}, {"flag0"}, false, true);
    case Op::KIND_LATCHRS: return MakeInfo(FIXED, {"D", "Reset", "Set", "Enable"}, {"flag0"}, false, true);
    default: return MakeInfo(FIXED, {}, {});
    }
}

// Every operator line of a read or written netlist asks this, several times:
// the table is built once, not a set of name lists per question.
const KindInfo& InfoOf(Op::Kind kind) {
    // Built by the first call and then only read. Row n belongs to kind KIND_FIRST + n, so the
    // loop has to push one row for every code, including kinds that get the default row; a skipped
    // code would shift the rows behind it.
    static const std::vector<KindInfo> table = [] {
        std::vector<KindInfo> infos;
        for (int code = Op::KIND_FIRST; code <= Op::KIND_LAST; ++code)
            infos.push_back(MakeInfoOf(static_cast<Op::Kind>(code)));
        return infos;
    }();
    // Answers for values outside the enumeration's range, so that InfoOf can return a reference in
    // every case.
    static const KindInfo unknown = MakeInfo(FIXED, {}, {});
    return kind >= Op::KIND_FIRST && kind <= Op::KIND_LAST ? table[static_cast<size_t>(kind - Op::KIND_FIRST)]
                                                           : unknown;
}

// Levenshtein distance, ignoring case, kept in a single row instead of a full matrix. After pass
// i, row[j] is the number of insertions, deletions and substitutions that turn the first i
// characters of a into the first j of b. "plus2" to "Plus2" gives 0, "Pls2" to "Plus2" gives 1.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Remembers the previous pass's value one column to the left, which the update of row[j -
        // 1] has already overwritten.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The three candidates are dropping a character of a, adding one of b, and going on
            // from the diagonal, which is free when the characters match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Numbered("in", 3) gives in0, in1, in2; a count of 0 gives an empty list.
std::vector<std::string> Numbered(const char* stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

// Copies count handles starting at first. The caller has to keep first + count within edges, since
// nothing is checked here.
std::vector<Vyk_Edge_Ptr> Range(const std::vector<Vyk_Edge_Ptr>& edges, size_t first, size_t count) {
    return std::vector<Vyk_Edge_Ptr>(edges.begin() + static_cast<long>(first),
                                     edges.begin() + static_cast<long>(first + count));
}

// An open input (null handle) and a signal without HDL information both give the
// default-constructed type, so callers need no null test of their own.
Vyk_HdlType EdgeType(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlInfo* info = edge ? edge->GetHdlInfo() : nullptr;
    return info ? info->GetType() : Vyk_HdlType();
}

// These kinds are given the block explicitly, and they may have an empty input list. The default
// branch stands for KIND_22: another kind routed here without a case of its own would be built as
// OperatorKind22.
Vyk_Edge_Ptr CreateUnnamedKind(Op::Kind kind, Vyk_HierBlock* block, const std::vector<Vyk_Edge_Ptr>& in,
                               const Vyk_HdlType& type, const Vyk_SourceInfo::Pointer& src, bool flag) {
    switch (kind) {
    case Op::KIND_13: return Op::OperatorKind13::Create(block, in, type, src, flag);
    case Op::KIND_18: return Op::OperatorKind18::Create(block, in, type, src, flag);
    case Op::KIND_20: return Op::OperatorKind20::Create(block, in, type, src, flag);
    case Op::KIND_21: return Op::OperatorKind21::Create(block, in, type, src, flag);
    default: return Op::OperatorKind22::Create(block, in, type, src, flag);
    }
}

// The default branch stands for KIND_ROR. CreateBinary sends here whatever it has no case for, so
// a new two-input kind needs its case there, or it comes out as a rotation.
Vyk_Edge_Ptr CreateShift(Op::Kind kind, const std::vector<Vyk_Edge_Ptr>& in, const Vyk_SourceInfo::Pointer& src,
                         bool flag) {
    switch (kind) {
    case Op::KIND_SLL: return Op::Sll::Create(in[0], in[1], src, flag);
    case Op::KIND_SRL: return Op::Srl::Create(in[0], in[1], src, flag);
    case Op::KIND_SLA: return Op::Sla::Create(in[0], in[1], src, flag);
    case Op::KIND_SRA: return Op::Sra::Create(in[0], in[1], src, flag);
    case Op::KIND_ROL: return Op::Rol::Create(in[0], in[1], src, flag);
    default: return Op::Ror::Create(in[0], in[1], src, flag);
    }
}

// Serves the kinds whose row lists one port. A null handle tells the caller that nothing was
// built.
Vyk_Edge_Ptr CreateUnary(Op::Kind kind, const Vyk_Edge_Ptr& x, const Vyk_TextOperatorArgs& a,
                         const Vyk_SourceInfo::Pointer& src) {
    switch (kind) {
    case Op::KIND_INDEX: return Op::Index::Create(x, a.index, src, a.flag0, a.flag1);
    case Op::KIND_SLICE: return Op::Slice::Create(x, a.left, a.right, src, a.flag0);
    case Op::KIND_BUFFER: return Op::Buffer::Create(x, src, a.flag0);
    // Without a type argument the result takes the type of the input signal.
    case Op::KIND_CONV_BUFFER: return Op::Conv_Buffer::Create(x, a.hasType ? a.type : EdgeType(x), src, a.flag0);
    case Op::KIND_AND1: return Op::And1::Create(x, src, a.flag0);
    case Op::KIND_OR1: return Op::Or1::Create(x, src, a.flag0);
    case Op::KIND_XOR1: return Op::Xor1::Create(x, src, a.flag0);
    case Op::KIND_NOT: return Op::Not::Create(x, src, a.flag0);
    case Op::KIND_MINUS1: return Op::Minus1::Create(x, src, a.flag0);
    case Op::KIND_DECODER:
        // The two overloads keep "no type given" apart from a given type, so that the library
        // settles the type when the text is silent. The arithmetic kinds in CreateBinary do the
        // same.
        return a.hasType ? Op::Decoder::Create(x, a.type, src, a.flag0) : Op::Decoder::Create(x, src, a.flag0);
    default: return Vyk_Edge_Ptr();
    }
}

Vyk_Edge_Ptr CreateBinary(Op::Kind kind, const std::vector<Vyk_Edge_Ptr>& in, const Vyk_TextOperatorArgs& a,
                          const Vyk_SourceInfo::Pointer& src) {
    switch (kind) {
    case Op::KIND_PLUS2:
        return a.hasType ? Op::Plus2::Create(in[0], in[1], a.type, src, a.flag0)
                         : Op::Plus2::Create(in[0], in[1], src, a.flag0);
    case Op::KIND_MINUS2:
        return a.hasType ? Op::Minus2::Create(in[0], in[1], a.type, src, a.flag0)
                         : Op::Minus2::Create(in[0], in[1], src, a.flag0);
    case Op::KIND_MULT2:
        return a.hasType ? Op::Mult2::Create(in[0], in[1], a.type, src, a.flag0)
                         : Op::Mult2::Create(in[0], in[1], src, a.flag0);
    case Op::KIND_MOD: return Op::Mod::Create(in[0], in[1], src, a.flag0);
    case Op::KIND_EQUAL:
        // Only a list of exactly two types, one per operand, selects the overload with explicit
        // port types; any other length is treated as not given.
        return a.types.size() == 2 ? Op::Equal::Create(in[0], in[1], a.types, src, a.flag0)
                                   : Op::Equal::Create(in[0], in[1], src, a.flag0);
    case Op::KIND_SUP:
        // hasSigned separates "signed=false" from no argument at all. In the second case the call
        // leaves the sign out, and DescribeArguments counts on it then following from the
        // operands.
        return a.hasSigned ? Op::Sup::Create(in[0], in[1], src, a.flag0, a.isSigned)
                           : Op::Sup::Create(in[0], in[1], src, a.flag0);
    default: return CreateShift(kind, in, src, a.flag0);
    }
}

// Indexing up to in[3] relies on Create having compared the input count with the row's ports. Only
// the two memory writes use output. The process, group and order arguments are not read here, nor
// is the type of a write.
Vyk_Edge_Ptr CreateMemoryOrRegister(Op::Kind kind, const std::vector<Vyk_Edge_Ptr>& in, const Vyk_Edge_Ptr& output,
                                    const Vyk_TextOperatorArgs& a, const Vyk_SourceInfo::Pointer& src) {
    switch (kind) {
    case Op::KIND_TRI: return Op::Tri::Create(in[0], in[1], src, a.flag0);
    case Op::KIND_MEMORYREAD:
        return a.hasType ? Op::MemoryRead::Create(in[0], in[1], in[2], a.type, src, a.flag0)
                         : Op::MemoryRead::Create(in[0], in[1], in[2], src, a.flag0);
    case Op::KIND_MEMORYWRITE: return Op::MemoryWrite::Create(in[0], in[1], in[2], output, src, a.flag0);
    case Op::KIND_CLOCKEDMEMORYWRITE:
        return Op::ClockedMemoryWrite::Create(in[0], in[1], in[2], in[3], output, src, a.flag0);
    case Op::KIND_DFFRS: return Op::Dffrs::Create(in[0], in[1], in[2], in[3], src, a.flag0);
    case Op::KIND_LATCHRS: return Op::Latchrs::Create(in[0], in[1], in[2], in[3], src, a.flag0);
    default: return Vyk_Edge_Ptr();
    }
}

Vyk_Edge_Ptr CreateVariadic(Op::Kind kind, Vyk_HierBlock* block, const std::vector<Vyk_Edge_Ptr>& in,
                            const Vyk_TextOperatorArgs& a, const Vyk_SourceInfo::Pointer& src) {
    switch (kind) {
    case Op::KIND_ANDN: return Op::AndN::Create(in, src, a.flag0, a.flag1);
    case Op::KIND_ORN: return Op::OrN::Create(in, src, a.flag0, a.flag1);
    case Op::KIND_XORN: return Op::XorN::Create(in, src, a.flag0, a.flag1);
    case Op::KIND_AGGREGATE:
        // Without a type argument the array type is derived from the inputs, which is one reason
        // why an Aggregate needs at least one.
        return Op::Aggregate::Create(in, a.hasType ? a.type : Vyk_HdlType_Utility::Create1DArrayType(in), src, a.flag0);
    // The text lists data before selectors while MuxCompact::Create wants the selectors first, so
    // the list is cut and swapped. With 6 inputs and 2 selectors, nbData is 4: inputs 4 and 5 go
    // first, then inputs 0 to 3. The count must have passed InputPortNames, because the
    // subtraction wraps for a selector count that is negative or larger than the list.
    case Op::KIND_MUXCOMPACT: {
        const size_t nbSel = static_cast<size_t>(a.selectors);
        const size_t nbData = in.size() - nbSel;
        return Op::MuxCompact::Create(Range(in, nbData, nbSel), Range(in, 0, nbData), src, a.flag0, a.flag1);
    }
    // Same swap with an even split: of 6 inputs, 3 to 5 are the selectors and 0 to 2 the data.
    case Op::KIND_ENCODER: {
        const size_t half = in.size() / 2;
        return Op::Encoder::Create(Range(in, half, half), Range(in, 0, half), a.priority, src, a.flag0);
    }
    // An unnamed kind without a type argument produces a bit.
    default: return CreateUnnamedKind(kind, block, in, a.hasType ? a.type : Vyk_HdlType::Bit(), src, a.flag0);
    }
}

std::string Bool(bool value) { return value ? "true" : "false"; }

// The type an operator reads a signal by: a signal without one is a bit.
Vyk_HdlType ReadType(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlType type = EdgeType(edge);
    return type.IsNull() ? Vyk_HdlType::Bit() : type;
}

bool IsSigned(const Vyk_Edge_Ptr& edge) { return EdgeType(edge).GetSign() == Vyk_HdlType::SIGNED; }

bool SameType(const Vyk_HdlType& a, const Vyk_HdlType& b) { return a == b; }

// One of a binary operator's operands is open.
bool HasOpenOperand(const Op::Base& op) {
    for (int i = 0; i < 2 && i < op.GetNbInputPorts(); ++i)
        if (!op.GetInputEdge(i)) return true;
    return false;
}

}  // namespace

// The match is exact, case included, and kind is left untouched when the answer is false.
bool Vyk_TextOperators::KindByName(const std::string& name, Op::Kind& kind) {
    for (int code = Op::KIND_FIRST; code <= Op::KIND_LAST; ++code) {
        if (name != Op::GetKindName(static_cast<Op::Kind>(code))) continue;
        kind = static_cast<Op::Kind>(code);
        return true;
    }
    return false;
}

std::string Vyk_TextOperators::SuggestKind(const std::string& name) {
    std::string best;
    size_t bestDistance = 3;  // suggest only names at most two edits away
    for (int code = Op::KIND_FIRST; code <= Op::KIND_LAST; ++code) {
        const std::string candidate = Op::GetKindName(static_cast<Op::Kind>(code));
        const size_t distance = EditDistance(name, candidate);
        // Strictly smaller, so among equally close names the first in kind order wins. A swap of
        // two letters counts as two edits, which keeps "Plsu2" within reach of "Plus2".
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

std::vector<std::string> Vyk_TextOperators::ArgumentNames(Op::Kind kind) { return InfoOf(kind).args; }

bool Vyk_TextOperators::TakesResultType(Op::Kind kind) { return InfoOf(kind).resultType; }

bool Vyk_TextOperators::HasVariableInputs(Op::Kind kind) {
    const Shape shape = InfoOf(kind).shape;
    return shape == NARY || shape == MUX || shape == ENCODER;
}

bool Vyk_TextOperators::WritesPortNames(Op::Kind kind) { return InfoOf(kind).namedPorts; }

bool Vyk_TextOperators::OutputIsGiven(Op::Kind kind) { return InfoOf(kind).outputGiven; }

// An empty result is ambiguous: it is also the right answer for a constant or an unnamed kind
// without inputs. Callers have to look at reason, which is written only on failure and must not be
// null.
std::vector<std::string> Vyk_TextOperators::InputPortNames(Op::Kind kind, int nbInputs, int selectors,
                                                           std::string* reason) {
    const KindInfo& info = InfoOf(kind);
    const std::string name = Op::GetKindName(kind);
    switch (info.shape) {
    case NO_INPUT:
        if (nbInputs == 0) return {};
        *reason = name + " takes no input";
        return {};
    case FIXED:
        if (nbInputs == static_cast<int>(info.ports.size())) return info.ports;
        *reason = name + " takes " + std::to_string(info.ports.size()) + " input" +
                  (info.ports.size() == 1 ? "" : "s") + ", not " + std::to_string(nbInputs);
        return {};
    case NARY: {
        // The five unnamed kinds may stand without inputs; the n-input gates and Aggregate may
        // not.
        const bool needsOne = kind != Op::KIND_13 && kind != Op::KIND_18 && kind != Op::KIND_20 &&
                              kind != Op::KIND_21 && kind != Op::KIND_22;
        if (nbInputs >= (needsOne ? 1 : 0)) return Numbered("in", nbInputs);
        *reason = name + " needs at least one input";
        return {};
    }
    case MUX: {
        // The limit of 30 is tested before the shift, so 1 << selectors stays within int. With 2
        // selectors, 3 to 6 inputs are accepted (1 to 4 data inputs); 7 would leave 5 data inputs
        // for 4 selector values.
        if (selectors < 1 || selectors > 30 || nbInputs <= selectors || nbInputs - selectors > (1 << selectors)) {
            *reason = "MuxCompact with " + std::to_string(selectors) + " selector" + (selectors == 1 ? "" : "s") +
                      " takes 1 to 2^" + std::to_string(selectors) + " data inputs before its selectors, not " +
                      std::to_string(nbInputs - selectors);
            return {};
        }
        // Data names first, then selectors, the order in which CreateVariadic cuts the list: 6
        // inputs with 2 selectors give in0 to in3, sel0, sel1.
        std::vector<std::string> names = Numbered("in", nbInputs - selectors);
        const std::vector<std::string> sel = Numbered("sel", selectors);
        names.insert(names.end(), sel.begin(), sel.end());
        return names;
    }
    case ENCODER: {
        // The inputs pair up, one selector per data input, so an odd count cannot be split: 6
        // inputs give in0 to in2 and sel0 to sel2.
        if (nbInputs < 2 || nbInputs % 2 != 0) {
            *reason = "Encoder takes n data inputs then n selectors (an even count, at least 2), not " +
                      std::to_string(nbInputs);
            return {};
        }
        std::vector<std::string> names = Numbered("in", nbInputs / 2);
        const std::vector<std::string> sel = Numbered("sel", nbInputs / 2);
        names.insert(names.end(), sel.begin(), sel.end());
        return names;
    }
    }
    return {};
}

std::vector<std::string> Vyk_TextOperators::FixedInputPorts(Op::Kind kind) {
    const KindInfo& info = InfoOf(kind);
    return info.shape == FIXED ? info.ports : std::vector<std::string>();
}

// A name starting with "sel" counts only for the two kinds that number their selectors this way.
// The other names are matched whatever the kind, and in exact case: a latch has "Enable", a memory
// "enable". Reset and Set are not counted as control ports.
bool Vyk_TextOperators::IsControlPort(Op::Kind kind, const std::string& port) {
    if (port.compare(0, 3, "sel") == 0) return kind == Op::KIND_MUXCOMPACT || kind == Op::KIND_ENCODER;
    return port == "control" || port == "Clock" || port == "Enable" || port == "enable" || port == "clock";
}

Vyk_Edge_Ptr Vyk_TextOperators::Create(Op::Kind kind, Vyk_HierBlock* block, const std::vector<Vyk_Edge_Ptr>& in,
                                       const Vyk_Edge_Ptr& output, const Vyk_TextOperatorArgs& a,
                                       const Vyk_SourceInfo::Pointer& src) {
    const KindInfo& info = InfoOf(kind);
    switch (info.shape) {
    // A constant has no input signal, so the block it goes into is passed explicitly.
    case NO_INPUT: return Op::Const::Create(Vyk_HdlConst(a.value, a.type), src, block);
    case NARY:
    case MUX:
    case ENCODER: return CreateVariadic(kind, block, in, a, src);
    case FIXED: break;
    }
    // The guard for the helpers below, which index the inputs without checking. The variadic
    // branch above has no such test and relies on InputPortNames.
    if (in.size() != info.ports.size()) return Vyk_Edge_Ptr();
    if (in.size() == 1) return CreateUnary(kind, in[0], a, src);
    // Depends on the enumeration order: the tristate, memory and register kinds have to be
    // numbered from KIND_TRI upward. The input count cannot tell them apart, since Tri has two
    // ports just like Plus2. A binary kind numbered after KIND_TRI would get a null handle here.
    if (kind >= Op::KIND_TRI) return CreateMemoryOrRegister(kind, in, output, a, src);
    return CreateBinary(kind, in, a, src);
}

// Writes the spelling that the parser's ParseType reads, so the two have to change together.
std::string Vyk_TextOperators::TypeText(const Vyk_HdlType& type) {
    switch (type.GetType()) {
    case Vyk_HdlType::BIT: return "bit";
    case Vyk_HdlType::BOOLEAN: return "boolean";
    case Vyk_HdlType::INTEGER: {
        const std::string width = std::to_string(type.GetArrayNbElemStatic());
        // Signed is the parser's default and 32 its default width, so both are dropped: signed 32
        // gives "integer", signed 16 "integer(16)", unsigned 8 "integer(8, unsigned)".
        if (type.GetSign() == Vyk_HdlType::SIGNED) return width == "32" ? "integer" : "integer(" + width + ")";
        return "integer(" + width + (type.GetSign() == Vyk_HdlType::UNSIGNED ? ", unsigned)" : ", nosign)");
    }
    case Vyk_HdlType::ARRAY: {
        const Vyk_HdlType::Sign sign = type.GetSign();
        std::string text = sign == Vyk_HdlType::SIGNED     ? "signed"
                           : sign == Vyk_HdlType::UNSIGNED ? "unsigned"
                                                           : "array";
        const long left = type.GetArrayLeftStatic();
        const long right = type.GetArrayRightStatic();
        bool ascending = type.GetArrayRangeType() == Vyk_HdlType::ASCENDING;
        // A range without a direction gets one from its bounds, as the text has to say "to" or
        // "downto": 3 and 0 give "3 downto 0", 0 and 0 give "0 to 0".
        if (type.GetArrayRangeType() != Vyk_HdlType::ASCENDING && type.GetArrayRangeType() != Vyk_HdlType::DESCENDING)
            ascending = left <= right;
        text += "(" + std::to_string(left) + (ascending ? " to " : " downto ") + std::to_string(right) + ")";
        const Vyk_HdlType element = type.GetElementType();
        // Bit elements go unmentioned because the parser assumes them. Other element types
        // recurse, as in "array(0 to 3) of signed(7 downto 0)".
        if (element.GetType() != Vyk_HdlType::BIT) text += " of " + TypeText(element);
        return text;
    }
    default: return "none";
    }
}

// Walks the row's argument names, and the name alone selects the cast of op. That holds because
// "index", "left", "priority" and the like appear only in rows of the matching class; adding such
// a name to another kind's row would cast to the wrong class.
std::vector<std::pair<std::string, std::string>> Vyk_TextOperators::DescribeArguments(const Op::Base& op) {
    std::vector<std::pair<std::string, std::string>> args;
    const Op::Kind kind = op.GetOperatorKind();
    const Vyk_Edge_Ptr output = op.GetOutput();
    const Vyk_HdlType outputType = EdgeType(output);
    const bool outputTyped = output && output->GetHdlInfo();
    for (const std::string& name : InfoOf(kind).args) {
        if (name == "value") {
            args.emplace_back(name, Vyk_TextLexer::Quote(static_cast<const Op::Const&>(op).GetConst().GetText()));
        } else if (name == "type") {
            const Vyk_HdlType type =
                kind == Op::KIND_CONST ? static_cast<const Op::Const&>(op).GetConst().GetType() : op.GetOutputType();
            // Left out only when the output signal carries the very same type, from which the
            // reader can take it back. An output that is open or has no HDL information cannot
            // give it, so the type is then written.
            if (!outputTyped || !SameType(type, outputType)) args.emplace_back(name, TypeText(type));
        } else if (name == "index") {
            args.emplace_back(name, std::to_string(static_cast<const Op::Index&>(op).GetIndex()));
        } else if (name == "left") {
            args.emplace_back(name, std::to_string(static_cast<const Op::Slice&>(op).GetLeft()));
        } else if (name == "right") {
            args.emplace_back(name, std::to_string(static_cast<const Op::Slice&>(op).GetRight()));
        } else if (name == "types") {
            // Equal's ports read both operands by one sign unless built with
            // types of their own.
            const bool bothSigned = IsSigned(op.GetInputEdge(0)) && IsSigned(op.GetInputEdge(1));
            // One port that differs is enough to write the list, and it then names both types,
            // since CreateBinary ignores a list that does not have two. With one signed and one
            // unsigned operand the expected reading is unsigned for both, and ports typed that way
            // write nothing.
            bool differ = false;
            std::string list;
            for (int i = 0; i < 2 && i < op.GetNbInputPorts(); ++i) {
                const Vyk_HdlType portType = op.GetInputPort(i)->GetHdlType();
                const Vyk_HdlType readAs =
                    ReadType(op.GetInputEdge(i)).WithSign(bothSigned ? Vyk_HdlType::SIGNED : Vyk_HdlType::UNSIGNED);
                differ = differ || !SameType(portType, readAs);
                list += (i ? ", " : "") + TypeText(portType);
            }
            if (differ || HasOpenOperand(op)) args.emplace_back(name, "[" + list + "]");
        } else if (name == "signed") {
            // An open operand reads back with a type the reader gives it,
            // not the one it had: the sign is then written always.
            const bool isSigned = static_cast<const Op::Sup&>(op).IsSigned();
            if (HasOpenOperand(op) || isSigned != (IsSigned(op.GetInputEdge(0)) && IsSigned(op.GetInputEdge(1))))
                args.emplace_back(name, Bool(isSigned));
        } else if (name == "selectors") {
            // Written every time, because the input count does not reveal the split: 6 inputs may
            // be 4 data with 2 selectors or 3 data with 3.
            args.emplace_back(name, std::to_string(op.GetNbSelectors()));
        } else if (name == "priority") {
            args.emplace_back(name, Bool(static_cast<const Op::Encoder&>(op).IsPriorityEncoder()));
        } else if (name == "process" || name == "group" || name == "order") {
            const auto& memory = static_cast<const Op::MemoryElement&>(op);
            const int value = name == "process" ? memory.GetProcessId()
                              : name == "group" ? memory.GetGroupId()
                                                : memory.GetStatementOrder();
            // Zero is the initial value in Vyk_TextOperatorArgs, so leaving it out loses nothing.
            if (value != 0) args.emplace_back(name, std::to_string(value));
        } else if (name == "flag0" || name == "flag1") {
            if (op.GetCreationFlag(name == "flag0" ? 0 : 1)) args.emplace_back(name, "true");
        }
    }
    return args;
}
