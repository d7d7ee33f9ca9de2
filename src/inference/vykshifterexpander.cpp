/*
 * Turns shift and rotate operators into BASICINF_SHIFTER macro instances, with one template for
 * six operators whose differences sit in the traits. Generate first narrows the amount, which for
 * a shift also moves the output's readers behind a multiplexer. Only then does it read
 * SHIFT_EXTRACT on the output: a refusal keeps the operator and gives it the narrowed amount.
 * Otherwise an instance takes over the operator's name and drives its output signal.
 */
#include "inference/vykshifterexpander.h"

#include "macro/vykmacrolshifter.h"
#include "macromsg/vykshifterprintobj.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "util/vykutil.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kMacroType = "BASICINF_SHIFTER";

// The fill a shift gives once the amount reaches the data width.
enum Fill { FILL_ZERO, FILL_LEFTMOST, FILL_RIGHTMOST, FILL_NONE };

}  // namespace

template <>
struct Vyk_ShifterTraits<Op::Srl> {
    static constexpr Vyk_MacroLShifter::Kind kind = Vyk_MacroLShifter::KIND_LOGICAL;
    static constexpr Vyk_MacroLShifter::Direction direction = Vyk_MacroLShifter::DIR_RIGHT;
    static const Fill fill = FILL_ZERO;
};
template <>
struct Vyk_ShifterTraits<Op::Sll> {
    static constexpr Vyk_MacroLShifter::Kind kind = Vyk_MacroLShifter::KIND_LOGICAL;
    static constexpr Vyk_MacroLShifter::Direction direction = Vyk_MacroLShifter::DIR_LEFT;
    static const Fill fill = FILL_ZERO;
};
// The leftmost bit is repeated: 1000 shifted right by four or more gives 1111.
template <>
struct Vyk_ShifterTraits<Op::Sra> {
    static constexpr Vyk_MacroLShifter::Kind kind = Vyk_MacroLShifter::KIND_ARITHMETIC;
    static constexpr Vyk_MacroLShifter::Direction direction = Vyk_MacroLShifter::DIR_RIGHT;
    static const Fill fill = FILL_LEFTMOST;
};
// An arithmetic left shift repeats the rightmost bit, so a shift past the
// width leaves copies of that bit, not zeros.
template <>
struct Vyk_ShifterTraits<Op::Sla> {
    static constexpr Vyk_MacroLShifter::Kind kind = Vyk_MacroLShifter::KIND_ARITHMETIC;
    static constexpr Vyk_MacroLShifter::Direction direction = Vyk_MacroLShifter::DIR_LEFT;
    static const Fill fill = FILL_RIGHTMOST;
};
// A rotation loses no bits, so no amount is too large: eight bits rotated by 9 are rotated by 1.
// FILL_NONE sends Generate to the rotate narrowing, which needs no multiplexer.
template <>
struct Vyk_ShifterTraits<Op::Ror> {
    static constexpr Vyk_MacroLShifter::Kind kind = Vyk_MacroLShifter::KIND_ROTATE;
    static constexpr Vyk_MacroLShifter::Direction direction = Vyk_MacroLShifter::DIR_RIGHT;
    static const Fill fill = FILL_NONE;
};
template <>
struct Vyk_ShifterTraits<Op::Rol> {
    static constexpr Vyk_MacroLShifter::Kind kind = Vyk_MacroLShifter::KIND_ROTATE;
    static constexpr Vyk_MacroLShifter::Direction direction = Vyk_MacroLShifter::DIR_LEFT;
    static const Fill fill = FILL_NONE;
};

namespace {

// The number of amount bits that count w positions.
long KeptAmountBits(long width) {
    // Eight positions need 3 bits. A one-bit datum would need none, but one is kept so that
    // LowPart has a position to take.
    const int bits = IntSupLog2(width);
    return bits == 0 ? 1 : bits;
}

// Positions [left, right] of a vector as an Index (one position) or a Slice.
Vyk_Edge_Ptr Part(const Vyk_Edge_Ptr& base, long left, long right, const Vyk_SourceInfo::Pointer& src) {
    // A single position must come out as one element, not as a vector of length one:
    // ReduceShiftAmountWidth uses a lone dropped bit directly as a selector.
    if (left == right) return Op::Index::Create(base, left, src);
    return Op::Slice::Create(base, left, right, src);
}

// The h rightmost positions of the amount, and the positions left of them.
Vyk_Edge_Ptr LowPart(const Vyk_Edge_Ptr& amount, long h) {
    // Positions count from 0 at the left end, so this works for either range direction. For an
    // amount (7 downto 0) and h = 3, position 5 is index 2 and the part is (2 downto 0).
    const Vyk_HdlType type = Op::Base::TypeOf(amount);
    const long count = type.GetArrayNbElemStatic();
    return Part(amount, type.GetIndexAtPosition(count - h), type.GetArrayRightStatic(), amount.GetSourceInfo());
}

// Needs h below the number of positions, which the caller checks. For (7 downto 0) and h = 3,
// position 4 is index 3 and the part is (7 downto 3), just left of LowPart's.
Vyk_Edge_Ptr HighPart(const Vyk_Edge_Ptr& amount, long h) {
    const Vyk_HdlType type = Op::Base::TypeOf(amount);
    const long count = type.GetArrayNbElemStatic();
    return Part(amount, type.GetArrayLeftStatic(), type.GetIndexAtPosition(count - 1 - h), amount.GetSourceInfo());
}

// The data's bit at its left or right end.
Vyk_Edge_Ptr EndBit(const Vyk_Edge_Ptr& data, bool leftmost) {
    const Vyk_HdlType type = Op::Base::TypeOf(data);
    // A signal that is not an array is its own leftmost and rightmost bit.
    if (type.GetType() != Vyk_HdlType::ARRAY) return data;
    return Op::Index::Create(data, leftmost ? type.GetArrayLeftStatic() : type.GetArrayRightStatic(),
                             data.GetSourceInfo());
}

// Gives a signal as wide as the data: a zero constant placed in the data's block, or width copies
// of one end bit in the data's own type. With data 1000, FILL_LEFTMOST gives 1111 and
// FILL_RIGHTMOST gives 0000. FILL_NONE has no meaning here, and Generate does not pass it.
Vyk_Edge_Ptr FillSignal(Fill fill, long width, const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& amount) {
    if (fill == FILL_ZERO) {
        const Vyk_HdlType type = Vyk_HdlType::BitVector(width, Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING);
        return Op::Const::Create(Vyk_HdlConst::CreateGnd(type), amount.GetSourceInfo(), data->GetBlock());
    }
    const Vyk_Edge_Ptr bit = EndBit(data, fill == FILL_LEFTMOST);
    if (!bit) return Vyk_Edge_Ptr();
    const std::vector<Vyk_Edge_Ptr> copies(static_cast<size_t>(width), bit);
    return Op::Aggregate::Create(copies, Op::Base::TypeOf(data), data.GetSourceInfo());
}

// The amount is narrowed only when it is a vector: Index and Slice need a
// range to take its bits from.
bool IsVector(const Vyk_Edge_Ptr& signal) { return Op::Base::TypeOf(signal).GetType() == Vyk_HdlType::ARRAY; }

// Rotation by a narrowed amount is the same rotation only when the data
// width divides 2^h, which holds exactly when it is a power of two.
bool ReduceRotateAmountWidth(long width, long& amountWidth, Vyk_Edge_Ptr& amount) {
    // With width 8, an amount of 11 (1011) is cut to 011, and 11 and 3 rotate alike. With width 6,
    // an amount of 8 rotates by 2 but its three low bits are 0, so such an amount stays whole and
    // the macro takes its full width.
    const long h = KeptAmountBits(width);
    if (amountWidth <= h || !IsVector(amount) || !IsPowerOfTwo(width)) return false;
    Vyk_Edge_Ptr low = LowPart(amount, h);
    if (!low) return false;
    amount = low;
    amountWidth = h;
    return true;
}

}  // namespace

template <class Op_>
Vyk_ShifterExpander<Op_>::Vyk_ShifterExpander() : Vyk_PatternRootExpander("ShifterInference") {
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op_>>(false, "Shifter"));
    m_root->SetExpander(this);
}

template <class Op_>
Vyk_ShifterExpander<Op_>::~Vyk_ShifterExpander() = default;

// Accepts every bound operator. A missing output, block or data signal is found by Generate, which
// then returns false before it changes the graph.
template <class Op_>
Vyk_PatternErrorCode Vyk_ShifterExpander<Op_>::IsOk() {
    if (!m_root->GetNode()) return Vyk_PatternErrorCode(false, "");
    return Vyk_PatternErrorCode(true, "");
}

// With width 8 and a five-bit amount, h is 3 and two bits are dropped. Amount 5 (00101) has high
// bits 00, so the shift by 101 passes through; amount 9 (01001) has high bits 01, so the
// multiplexer gives the fill. All that can come back empty is built before the readers move, so on
// false the readers and the amount are as before.
template <class Op_>
bool Vyk_ShifterExpander<Op_>::ReduceShiftAmountWidth(long width, const Vyk_Edge_Ptr& data, long& amountWidth,
                                                      Vyk_Edge_Ptr& amount, const Vyk_Edge_Ptr& output) {
    const long h = KeptAmountBits(width);
    if (amountWidth <= h || !IsVector(amount) || !output) return false;
    const Vyk_Edge_Ptr high = HighPart(amount, h);
    const Vyk_Edge_Ptr low = LowPart(amount, h);
    if (!high || !low) return false;
    // The selector must be one bit: several dropped bits are ORed together, while a single one
    // already serves.
    const Vyk_Edge_Ptr overflow = amountWidth - h == 1 ? high : Op::Or1::Create(high, amount.GetSourceInfo());
    const Vyk_Edge_Ptr fill = FillSignal(Vyk_ShifterTraits<Op_>::fill, width, data, amount);
    if (!overflow || !fill) return false;

    // The list is a copy, as disconnecting changes the signal's own list. It must be taken and
    // cleared before the multiplexer is made, because the multiplexer reads output too: collected
    // afterwards, its own input would be moved onto its result and close a loop.
    std::vector<Vyk_Port*> readers = output->GetDstPorts();
    for (Vyk_Port* reader : readers) output->DisconnectFromPort(reader);
    const Vyk_Edge_Ptr selected = Op::MuxCompact::Create({overflow}, {output, fill}, output.GetSourceInfo());
    for (Vyk_Port* reader : readers) selected->ConnectToPort(reader);
    amount = low;
    amountWidth = h;
    return true;
}

template <class Op_>
bool Vyk_ShifterExpander<Op_>::Generate() {
    auto* op = dynamic_cast<Op_*>(m_root->GetNode());
    const Vyk_Edge_Ptr output = op ? op->GetOutput() : Vyk_Edge_Ptr();
    if (!output || !op->GetBlock()) return false;
    const Vyk_Edge_Ptr data = op->GetLeft();
    Vyk_Edge_Ptr amount = op->GetRight();
    if (!data) return false;
    const long width = Vyk_HdlType::WidthOf(data);
    long amountWidth = Vyk_HdlType::WidthOf(amount);

    // From here on amount and amountWidth may be the narrowed ones, while op still has the
    // original amount on its port.
    if (Vyk_ShifterTraits<Op_>::fill == FILL_NONE) {
        ReduceRotateAmountWidth(width, amountWidth, amount);
    } else {
        ReduceShiftAmountWidth(width, data, amountWidth, amount, output);
    }

    std::string extract;
    // The setting is read after the narrowing on purpose of order: a refused shift keeps its
    // multiplexer, and false here does not mean that the graph is unchanged.
    if (Vyk_Prop::SHIFT_EXTRACT.TextValue(output.get(), &extract) && StrIsNoOrFalse(extract)) {
        Vyk_Port* amountPort = op->GetRightPort();
        // The two differ only when the narrowing succeeded. The type record on the port is then
        // updated as well, or it would still describe the wide amount.
        if (amount != op->GetRight()) {
            op->GetRight()->DisconnectFromPort(amountPort);
            amount->ConnectToPort(amountPort);
            if (auto* info = amountPort->GetObjAs<Vyk_HdlInfo>(Vyk_HdlInfo::OBJ_ID))
                info->SetType(Op::Base::TypeOf(amount));
        }
        return false;
    }

    Vyk_MacroInstanceGen gen(op);
    if (!gen.CreateMacro(kMacroType)) return false;
    auto* macro = gen.Bind(std::make_unique<Vyk_MacroLShifter>(
        Vyk_ShifterTraits<Op_>::kind, Vyk_ShifterTraits<Op_>::direction, static_cast<int>(width),
        static_cast<int>(amountWidth), Vyk_MacroStyle::STYLE_DEFAULT, gen.GetMacro(), /*registeredIn=*/false,
        /*registeredOut=*/false));

    // The instance takes the operator's name; the operator, left for the
    // cleaning pass, gives it up.
    const std::string name = op->GetName();
    // The rename must come before CreateInstance, so that the name is free when the instance takes
    // it.
    op->ChangeName(name + "_replaced", true);
    gen.CreateInstance(name);
    // The operator lets go of the signal before the macro's result is connected, so output never
    // has two drivers. After a shift's narrowing its reader is the multiplexer, which thus gets
    // the macro's result.
    Vyk_MacroInstanceGen::DisconnectOutput(op, output);
    gen.ConnectInPort(macro->GetMacroPort(Vyk_MacroLShifter::PORT_DATA)->GetName(), data);
    gen.ConnectInPort(macro->GetMacroPort(Vyk_MacroLShifter::PORT_AMOUNT)->GetName(), amount);
    gen.ConnectOutPort(macro->GetMacroPort(Vyk_MacroLShifter::PORT_RESULT)->GetName(), output);

    // The output signal's record; a signal without one (a port's signal)
    // still reports the operator's line.
    const Vyk_SourceInfo::Pointer source =
        output.GetSourceInfo().IsNull() ? gen.FindSourceInfo(output) : output.GetSourceInfo();
    gen.AttachSourceInfo(source);
    Vyk_MacroInstanceGen::Report(std::make_unique<Vyk_ShifterPrintObj>(
        Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(), Vyk_MacroInstanceGen::LineOf(source), output->GetName(),
        static_cast<int>(width), Vyk_ShifterTraits<Op_>::kind, Vyk_ShifterTraits<Op_>::direction));
    return true;
}

// The member definitions are only in this file, so each operator needs its instantiation here, its
// extern declaration in the header and a traits specialization above.
template class Vyk_ShifterExpander<Op::Srl>;
template class Vyk_ShifterExpander<Op::Sll>;
template class Vyk_ShifterExpander<Op::Sra>;
template class Vyk_ShifterExpander<Op::Sla>;
template class Vyk_ShifterExpander<Op::Ror>;
template class Vyk_ShifterExpander<Op::Rol>;
