#include "memory/vykmemoryvariablelogicbuilder.h"

#include "boolfn/vykbdd.h"
#include "boolfn/vykstepbudget.h"
#include "core/vykbddbuilder.h"
#include "macro/vykmacroff.h"
#include "macro/vykmemorybuilder.h"
#include "memory/ram/vykramutil.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmemorywrites.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "patterns/vykhdllogicop2tree.h"
#include "util/vykutil.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

using namespace Vyk_HdlOperator;

namespace {

Vyk_Edge_Ptr DataOf(const MemoryElement& element) {
    if (const auto* read = dynamic_cast<const MemoryRead*>(&element)) return read->GetDataOutput();
    const Vyk_Port* port = element.GetInPortByName("data");
    return port ? Vyk_Edge_Ptr(port->GetSignal()) : Vyk_Edge_Ptr();
}

bool IsVariable(const Vyk_Edge* memory) {
    int variable = 0;
    return Vyk_Prop::IS_VARIABLE.NumberValue(memory, &variable) && variable == 1;
}

// The constant value driving a signal, when one does.
bool ConstText(const Vyk_Edge_Ptr& edge, std::string& text) {
    Vyk_HdlConst value;
    if (!Base::ConstValueOf(edge.get(), value)) return false;
    text = value.GetText();
    return true;
}

// The bits at positions first..last (from the left bound) of an array or
// an integer (a write's data may be one, and forwarding takes a piece of
// it as it does of a vector); the whole signal, whatever its type, for all
// of its bits.
Vyk_Edge_Ptr Positions(const Vyk_Edge_Ptr& edge, long first, long last, const Vyk_SourceInfo::Pointer& src) {
    if (first == 0 && last == Vyk_HdlType::WidthOf(edge) - 1) return edge;
    const Vyk_HdlType type = Base::TypeOf(edge);
    if (first < 0 || last < first) return Vyk_Edge_Ptr();
    if (type.GetType() == Vyk_HdlType::INTEGER && last < Vyk_HdlType::WidthOf(edge))
        return Slice::CreateOfPositions(edge, first, last, src);
    if (type.GetType() != Vyk_HdlType::ARRAY || last >= type.GetArrayNbElemStatic()) return Vyk_Edge_Ptr();
    return Slice::Create(edge, type.GetIndexAtPosition(first), type.GetIndexAtPosition(last), src);
}

Vyk_HdlType UnsignedType(long width) { return Vyk_HdlType::BitVector(width, Vyk_HdlType::UNSIGNED); }

Vyk_Edge_Ptr UnsignedConstant(uint64_t value, long width, Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src) {
    return Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(value), UnsignedType(width)), src, block);
}

// address × 2^shift as an unsigned number of width bits: the address's
// bits with zeros on both sides, so that a signed address reads as the
// unsigned number it stands for.
Vyk_Edge_Ptr ShiftedAddress(const Vyk_Edge_Ptr& address, long shift, long width, const Vyk_SourceInfo::Pointer& src) {
    const long bits = Vyk_HdlType::WidthOf(address);
    if (bits + shift > width) return Vyk_Edge_Ptr();
    std::vector<Vyk_Edge_Ptr> parts;
    Vyk_HierBlock* block = address->GetBlock();
    if (width > bits + shift) parts.push_back(UnsignedConstant(0, width - bits - shift, block, src));
    parts.push_back(address);
    if (shift > 0) parts.push_back(UnsignedConstant(0, shift, block, src));
    return Aggregate::Create(parts, UnsignedType(width), src);
}

// address × factor + offset over width bits, which the caller makes wide
// enough never to wrap; built of shifted copies and adders.
Vyk_Edge_Ptr ScaledAddress(const Vyk_Edge_Ptr& address, long factor, long offset, long width,
                           const Vyk_SourceInfo::Pointer& src) {
    std::vector<Vyk_Edge_Ptr> terms;
    for (long shift = 0; (factor >> shift) != 0; ++shift)
        if ((factor >> shift) & 1) terms.push_back(ShiftedAddress(address, shift, width, src));
    if (offset > 0) terms.push_back(UnsignedConstant(static_cast<uint64_t>(offset), width, address->GetBlock(), src));
    Vyk_Edge_Ptr sum;
    for (const Vyk_Edge_Ptr& term : terms) {
        if (!term) return Vyk_Edge_Ptr();
        sum = sum ? Plus2::Create(sum, term, UnsignedType(width), src) : term;
    }
    return sum;
}

long CommonDivisor(long a, long b) {
    while (b != 0) {
        const long rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// The widest address the unsigned arithmetic of the forwarding takes.
const long kMaxNumberWidth = 62;

// Moves every reader of from (as it stands now) to to.
void MoveReaders(const std::vector<Vyk_Port*>& readers, const Vyk_Edge_Ptr& to) {
    for (Vyk_Port* reader : readers) to->ConnectToPort(reader);
}

Vyk_BddBuilder& BddBuilder() {
    static std::unique_ptr<Vyk_BddBuilder> own;
    Vyk_BddBuilder* shared = Vyk_BddBuilder::GetInstance();
    if (shared) {
        shared->Reset(0, false);
        return *shared;
    }
    own.reset(new Vyk_BddBuilder(0));
    return *own;
}
}  // namespace

Vyk_MemoryVariableLogicBuilder::Vyk_MemoryVariableLogicBuilder(Vyk_Edge* memory) : m_memory(memory) {
    if (!IsVariable(memory)) return;
    // Of two writes of one statement order the first in write order stands.
    for (MemoryElement* write : Vyk_MemoryWrites::InOrder(*memory))
        if (write->GetProcessId() > 0) m_writes[write->GetProcessId()].emplace(write->GetStatementOrder(), write);
    for (Vyk_Port* port : memory->GetDstPorts()) {
        auto* read = dynamic_cast<MemoryRead*>(port->GetNode());
        if (read && read->GetProcessId() > 0) m_reads[read->GetProcessId()].emplace(read->GetStatementOrder(), read);
    }
}

Vyk_MemoryVariableLogicBuilder::~Vyk_MemoryVariableLogicBuilder() {
    m_reads.clear();
    m_writes.clear();
}

void Vyk_MemoryVariableLogicBuilder::Run() {
    if (m_reads.empty() && m_writes.empty()) return;
    for (const auto& process : m_reads) {
        const auto writes = m_writes.find(process.first);
        if (writes != m_writes.end()) BuildProcessReads(process.second, writes->second);
    }
    if (m_allHandled) m_memory->AddPropertyInt32(Vyk_Prop::IS_VARIABLE, 0);
}

void Vyk_MemoryVariableLogicBuilder::BuildProcessReads(const std::multimap<int, MemoryElement*>& reads,
                                                       const std::map<int, MemoryElement*>& writes) {
    for (const auto& entry : reads) {
        auto& read = static_cast<MemoryRead&>(*entry.second);
        // The latest write first: each forwarding multiplexer takes over the
        // readers, so the earlier writes' ones land nearer the read and the
        // latest write decides.
        for (auto w = writes.lower_bound(entry.first); w != writes.begin();) {
            --w;
            if (!read.GetDataOutput()) break;
            if (!ForwardWrite(read, *w->second)) m_allHandled = false;
        }
    }
}

bool Vyk_MemoryVariableLogicBuilder::ForwardWrite(MemoryRead& read, MemoryElement& write) {
    // An open address or write enable is any value at every step: the
    // forwarding logic could not tell when the read sees what was written.
    // It reads neither the read's enable nor the write's clock.
    if (!read.ControlPinsConnected({"enable"}) || !write.ControlPinsConnected({"clock"})) return false;
    std::string readAddress, writeAddress;
    if (ConstText(read.GetAddressInput(), readAddress) && ConstText(write.GetAddressInput(), writeAddress) &&
        readAddress.size() == writeAddress.size() && readAddress != writeAddress)
        return true;
    if (ReadersIgnoreWrite(write, read.GetDataOutput())) return true;
    return BuildReadWriteMux(read, write);
}

bool Vyk_MemoryVariableLogicBuilder::ReadersIgnoreWrite(const MemoryElement& write, const Vyk_Edge_Ptr& value) const {
    // The write's enable is the AND of its two enables: taken whole, so
    // that a write whose enable does not split is compared too.
    const Vyk_Edge_Ptr enable = write.GetEnableInput();
    if (!enable) return false;
    std::vector<Vyk_Edge_Ptr> followed{value};
    for (size_t at = 0; at < followed.size(); ++at) {
        const std::vector<Vyk_Port*> readers = followed[at]->GetDstPorts();
        for (const Vyk_Port* reader : readers)
            if (!IsReaderProven(write, enable, *reader, followed)) return false;
    }
    return true;
}

bool Vyk_MemoryVariableLogicBuilder::IsReaderProven(const MemoryElement& write, const Vyk_Edge_Ptr& enable,
                                                    const Vyk_Port& reader, std::vector<Vyk_Edge_Ptr>& followed) const {
    Vyk_Node* node = reader.GetNode();
    if (dynamic_cast<Aggregate*>(node) || dynamic_cast<MuxCompact*>(node)) {
        const Vyk_Edge_Ptr out = static_cast<Base*>(node)->GetOutput();
        if (out && out->GetNbDstPorts() > 0 && followed.size() < 4096) followed.push_back(out);
        return out && followed.size() < 4096;
    }
    if (const auto* other = dynamic_cast<const ClockedMemoryWrite*>(node)) {
        if (reader.GetName() != "data") return false;
        return CompareWriteEnables(write, enable, other->GetEnableInput(), false);
    }
    if (auto* instance = dynamic_cast<Vyk_Inst*>(node)) return IsRegisterMacroProven(write, enable, *instance, reader);
    if (const auto* reg = dynamic_cast<const Dffrs*>(node)) {
        if (reader.GetName() != "D") return false;
        return CompareWriteEnables(write, enable, LoadCondition(*reg), false);
    }
    return false;
}

// A register macro loads its data pin only while its clock enable is
// active (the synchronous clear, set and constant load do not read it): a
// clock enable that is never active while the write is enabled proves the
// value ignored. Without a clock enable the register loads at every edge.
bool Vyk_MemoryVariableLogicBuilder::IsRegisterMacroProven(const MemoryElement& write, const Vyk_Edge_Ptr& enable,
                                                           const Vyk_Inst& instance, const Vyk_Port& reader) const {
    const Vyk_Macroff* reg = Vyk_RAMUtil::GetRegisterMacro(&instance);
    if (!reg || reader.GetName() != reg->GetNameDin() || reg->GetPolClkEn() == Vyk_MacroBas::POL_NONE) return false;
    const Vyk_Port* clockEnable = instance.GetInPortByName(reg->GetNameClkEn());
    if (!clockEnable || !clockEnable->GetSignal()) return false;
    return CompareWriteEnables(write, enable, Vyk_Edge_Ptr(clockEnable->GetSignal()),
                               reg->GetPolClkEn() == Vyk_MacroBas::POL_LOW);
}

Vyk_Edge_Ptr Vyk_MemoryVariableLogicBuilder::LoadCondition(const Dffrs& reg) {
    const Vyk_Edge_Ptr q = reg.GetOutput();
    Vyk_Edge_Ptr data = reg.GetData();
    std::vector<Vyk_Edge_Ptr> loads;
    for (int level = 0; level < 2 && q; ++level) {
        const auto* mux = Vyk_SoleDriver<const MuxCompact>(data.get());
        if (!mux || mux->GetNbInputs() != 2 || mux->GetNbSelectors() != 1) break;
        const Vyk_Edge_Ptr selector = mux->GetSelector(0);
        const int holds = mux->GetMuxInput(1) == q ? 1 : (mux->GetMuxInput(0) == q ? 0 : -1);
        if (holds < 0) break;
        loads.push_back(holds == 1 ? Not::Create(selector, selector->GetSourceInfo()) : selector);
        data = mux->GetMuxInput(1 - holds);
    }
    if (loads.empty()) return Vyk_Edge_Ptr();
    if (loads.size() == 1) return loads.front();
    return AndN::Create(loads, loads.back()->GetSourceInfo());
}

bool Vyk_MemoryVariableLogicBuilder::CompareWriteEnables(const MemoryElement& write, const Vyk_Edge_Ptr& p,
                                                         const Vyk_Edge_Ptr& e, bool inverted) const {
    if (!p || !e) return false;
    Vyk_BddBuilder& bdd = BddBuilder();
    // The trees take no more signals than their diagram may take steps: a
    // cone past that stops at signals of its own, and the two enables,
    // stopped at different signals, are not compared (no proof).
    Vyk_HdlLogicOp2Tree trees(static_cast<int32_t>(bfun::StepBudget::DefaultLimit()));
    Vyk_HdlLogicOp2Tree::EdgeSet firstLeaves, secondLeaves;
    DomFctTree* first = trees.BuildTree(p.get(), Vyk_HdlLogicOp2Tree::EdgeSet(), firstLeaves);
    DomFctTree* second = trees.BuildTree(e.get(), firstLeaves, secondLeaves);
    bool proven = false;
    if (first && second && firstLeaves == secondLeaves) {
        DomFctTree* notFirst = FctTreeCopy(first)->Invert();
        DomFctTree* other = FctTreeCopy(second);
        if (!inverted) other = other->Invert();
        DomFctTree* either = FctTreeFromBinOpTree('+', notFirst, other);
        if (const auto* clocked = dynamic_cast<const ClockedMemoryWrite*>(&write)) {
            Vyk_Edge_Ptr ram, we;
            clocked->GetEnables(ram, we, true);
            if (ram) bdd.GetIdAndUpdate(ram);
            if (we) bdd.GetIdAndUpdate(we);
        }
        for (const Vyk_Edge_Ptr& leaf : secondLeaves) bdd.GetIdAndUpdate(leaf);
        proven = either && bdd.Build(either, true, nullptr, -1).isOne();
        FctTreeFullFree(either);
    }
    FctTreeFullFree(first);
    FctTreeFullFree(second);
    return proven;
}

// What a write needs to happen at all: its whole enable (a write that does
// not happen forwards nothing) and, when its address can pass the memory's
// last whole word, an address before it (such a write writes nothing).
std::vector<Vyk_Edge_Ptr> Vyk_MemoryVariableLogicBuilder::WriteTerms(const MemoryElement& write) const {
    std::vector<Vyk_Edge_Ptr> terms;
    const Vyk_Edge_Ptr enable = write.GetEnableInput();
    std::string text;
    if (!ConstText(enable, text) || text != "1") terms.push_back(enable);
    const long ws = write.GetAddressSize();
    const long ww = write.GetDataWidth();
    if (ww <= 0) return terms;
    const long words = m_memory->GetHdlType().GetCardinalityStatic() / ww;
    if (ws < kMaxNumberWidth && (1L << ws) <= words) return terms;
    const Vyk_Edge_Ptr wa = write.GetAddressInput();
    const long width = std::max(ws, static_cast<long>(IntSupLog2(words + 1))) + 1;
    const Vyk_SourceInfo::Pointer src = wa->GetSourceInfo();
    terms.push_back(Sup::Create(UnsignedConstant(static_cast<uint64_t>(words), width, wa->GetBlock(), src),
                                ShiftedAddress(wa, 0, width, src), src, false, false));
    return terms;
}

Vyk_Edge_Ptr Vyk_MemoryVariableLogicBuilder::JoinTerms(const std::vector<Vyk_Edge_Ptr>& terms,
                                                       const MemoryElement& write) {
    for (const Vyk_Edge_Ptr& term : terms)
        if (!term) return Vyk_Edge_Ptr();
    if (terms.size() > 1) return AndN::Create(terms, terms.front()->GetSourceInfo());
    if (terms.size() == 1) return terms.front();
    const Vyk_Edge_Ptr data = DataOf(write);
    return Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()), data->GetSourceInfo(), write.GetBlock());
}

Vyk_Edge_Ptr Vyk_MemoryVariableLogicBuilder::BuildHitCondition(const MemoryElement& write,
                                                               const MemoryRead& read) const {
    std::vector<Vyk_Edge_Ptr> terms = WriteTerms(write);
    const Vyk_Edge_Ptr wa = write.GetAddressInput();
    const Vyk_Edge_Ptr ra = read.GetAddressInput();
    if (wa != ra) {
        const long ws = write.GetAddressSize();
        const long rs = read.GetAddressSize();
        const long rw = read.GetDataWidth();
        const long ww = write.GetDataWidth();
        // A narrower word's address holds the wider word's address in its
        // high bits: those are compared. Addresses of two sizes are
        // compared as the unsigned numbers they are.
        if (ww < rw)
            terms.push_back(Equal::Create(Positions(wa, 0, rs - 1, wa->GetSourceInfo()), ra, wa->GetSourceInfo()));
        else if (rw < ww)
            terms.push_back(Equal::Create(wa, Positions(ra, 0, ws - 1, ra->GetSourceInfo()), ra->GetSourceInfo()));
        else if (ws == rs) terms.push_back(Equal::Create(wa, ra, wa->GetSourceInfo()));
        else
            terms.push_back(Equal::Create(ShiftedAddress(wa, 0, std::max(ws, rs), wa->GetSourceInfo()),
                                          ShiftedAddress(ra, 0, std::max(ws, rs), wa->GetSourceInfo()),
                                          wa->GetSourceInfo()));
    }
    return JoinTerms(terms, write);
}

void Vyk_MemoryVariableLogicBuilder::InsertForwardMux(const std::vector<Vyk_Edge_Ptr>& selectors,
                                                      const std::vector<Vyk_Edge_Ptr>& inputs) {
    const std::vector<Vyk_Port*> readers = inputs[0]->GetDstPorts();
    const Vyk_Edge_Ptr mux = MuxCompact::Create(selectors, inputs, inputs[1]->GetSourceInfo());
    if (mux) MoveReaders(readers, mux);
}

bool Vyk_MemoryVariableLogicBuilder::HasForwardMux(const MemoryElement& write, const MemoryRead& read,
                                                   const Vyk_Edge_Ptr& hit) {
    const Vyk_Edge_Ptr value = read.GetDataOutput();
    for (const Vyk_Port* reader : value->GetDstPorts()) {
        const auto* mux = dynamic_cast<const MuxCompact*>(reader->GetNode());
        if (mux && mux->GetNbSelectors() == 1 && mux->GetSelector(0) == hit && mux->GetNbInputs() == 2 &&
            mux->GetMuxInput(0) == value && mux->GetMuxInput(1) == DataOf(write))
            return true;
    }
    return false;
}

bool Vyk_MemoryVariableLogicBuilder::BuildReadWriteMux(MemoryRead& read, MemoryElement& write) {
    const long rw = read.GetDataWidth();
    const long ww = write.GetDataWidth();
    const Vyk_Edge_Ptr value = read.GetDataOutput();
    const Vyk_Edge_Ptr data = DataOf(write);
    if (!data || rw < 1 || ww < 1) return false;
    // Words of different widths whose addresses differ by the bits that
    // count the narrower words in the wider one meet through those bits;
    // any other two widths through the numbers of their common pieces.
    const long ratio = ww < rw ? rw / ww : ww / rw;
    const long extra =
        ww < rw ? write.GetAddressSize() - read.GetAddressSize() : read.GetAddressSize() - write.GetAddressSize();
    if (ww != rw && ((ww < rw ? rw % ww : ww % rw) != 0 || !IsPowerOfTwo(ratio) || extra != IntSupLog2(ratio)))
        return BuildPieceForwarding(read, write);
    if (ww == rw) {
        const Vyk_Edge_Ptr hit = BuildHitCondition(write, read);
        if (!hit) return false;
        if (!HasForwardMux(write, read, hit)) InsertForwardMux({hit}, {value, data});
        return true;
    }
    if (rw < ww) {
        const Vyk_Edge_Ptr hit = BuildHitCondition(write, read);
        const Vyk_Edge_Ptr slice = SelectWriteSlice(read, write);
        if (!hit || !slice) return false;
        InsertForwardMux({hit}, {value, slice});
        return true;
    }
    const std::vector<Vyk_Port*> readers = value->GetDstPorts();
    const std::vector<Vyk_Edge_Ptr> pieces = Vyk_Edge_Utility::GetSubEdges(value, ww);
    const std::vector<Vyk_Edge_Ptr> selects = BuildSliceSelects(read, write);
    const Vyk_Edge_Ptr hit = BuildHitCondition(write, read);
    if (!hit || pieces.size() != static_cast<size_t>(ratio) || selects.size() != pieces.size()) return false;
    const Vyk_SourceInfo::Pointer src = hit->GetSourceInfo();
    std::vector<Vyk_Edge_Ptr> forwarded;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Vyk_Edge_Ptr condition = AndN::Create({hit, selects[k]}, src);
        forwarded.push_back(MuxCompact::Create({condition}, {pieces[k], data}, data->GetSourceInfo()));
        if (!forwarded.back()) return false;
    }
    const Vyk_Edge_Ptr word = Aggregate::Create(forwarded, Base::TypeOf(value), src, true);
    if (!word) return false;
    MoveReaders(readers, word);
    return true;
}

std::vector<Vyk_Edge_Ptr> Vyk_MemoryVariableLogicBuilder::BuildSliceSelects(const MemoryRead& read,
                                                                            const MemoryElement& write) const {
    // The write address's bits past the read's pick the piece, counted
    // from the word's left bound like the pieces.
    const Vyk_Edge_Ptr wa = write.GetAddressInput();
    const Vyk_Edge_Ptr low = Positions(wa, read.GetAddressSize(), write.GetAddressSize() - 1, wa->GetSourceInfo());
    if (!low) return std::vector<Vyk_Edge_Ptr>();
    return Vyk_MemoryBuilder::CreateDecoder(low, wa->GetSourceInfo());
}

Vyk_Edge_Ptr Vyk_MemoryVariableLogicBuilder::SelectWriteSlice(const MemoryRead& read,
                                                              const MemoryElement& write) const {
    const Vyk_Edge_Ptr data = DataOf(write);
    const std::vector<Vyk_Edge_Ptr> slices = Vyk_Edge_Utility::SplitArray(data, read.GetDataWidth());
    const std::vector<Vyk_Edge_Ptr> bits = Vyk_Edge_Utility::Split(read.GetAddressInput(), 1, false);
    if (bits.size() != static_cast<size_t>(read.GetAddressSize()) || slices.empty()) return Vyk_Edge_Ptr();
    const std::vector<Vyk_Edge_Ptr> selectors(bits.begin() + write.GetAddressSize(), bits.end());
    return MuxCompact::Create(selectors, slices, data->GetSourceInfo());
}

// Bits that spell the number of every g-bit piece of the memory, and one
// more: an address is a number of pieces at least, so an address that
// needs more bits reaches no piece of the memory.
long Vyk_MemoryVariableLogicBuilder::PieceAddressBits(long g) const {
    const long pieces = m_memory->GetHdlType().GetCardinalityStatic() / g;
    return IntSupLog2(std::max(pieces, 1L) + 1) + 1;
}

// An address cut to its low bits. A write whose address needs the bits
// cut away writes nothing (its terms ask for an address before the
// memory's end); a read whose address needs them reads past the memory,
// unknown whatever it is forwarded. So the cut numbers meet exactly where
// a write can reach what a read reads.
Vyk_Edge_Ptr Vyk_MemoryVariableLogicBuilder::LowAddressBits(const Vyk_Edge_Ptr& address, long bits) {
    if (!address || Vyk_HdlType::WidthOf(address) <= bits) return address;
    return Conv_Buffer::Create(address, UnsignedType(bits), address->GetSourceInfo());
}

// Read piece j of g bits (g the widths' common divisor) is piece number
// a*(rw/g) + j of the memory counted in g-bit pieces from its left bound,
// write piece m is b*(ww/g) + m: where the numbers meet, the written piece
// replaces the read one. At most one write piece meets a read piece.
bool Vyk_MemoryVariableLogicBuilder::BuildPieceForwarding(MemoryRead& read, MemoryElement& write) {
    const long rw = read.GetDataWidth();
    const long ww = write.GetDataWidth();
    const long g = CommonDivisor(rw, ww);
    const long readPieces = rw / g;
    const long writePieces = ww / g;
    const long addressBits = PieceAddressBits(g);
    const Vyk_Edge_Ptr ra = LowAddressBits(read.GetAddressInput(), addressBits);
    const Vyk_Edge_Ptr wa = LowAddressBits(write.GetAddressInput(), addressBits);
    if (!ra || !wa) return false;
    const long width =
        std::max(Vyk_HdlType::WidthOf(ra) + IntSupLog2(readPieces), Vyk_HdlType::WidthOf(wa) + IntSupLog2(writePieces));
    if (width > kMaxNumberWidth) return false;
    const Vyk_Edge_Ptr value = read.GetDataOutput();
    const Vyk_Edge_Ptr data = DataOf(write);
    const Vyk_SourceInfo::Pointer src = data->GetSourceInfo();
    const std::vector<Vyk_Edge_Ptr> terms = WriteTerms(write);
    std::vector<Vyk_Edge_Ptr> written, writeNumbers;
    for (long m = 0; m < writePieces; ++m) {
        written.push_back(Positions(data, m * g, m * g + g - 1, src));
        writeNumbers.push_back(ScaledAddress(wa, writePieces, m, width, src));
        if (!written.back() || !writeNumbers.back()) return false;
    }
    const std::vector<Vyk_Port*> readers = value->GetDstPorts();
    std::vector<Vyk_Edge_Ptr> forwarded;
    for (long j = 0; j < readPieces; ++j) {
        Vyk_Edge_Ptr piece = Positions(value, j * g, j * g + g - 1, src);
        const Vyk_Edge_Ptr readNumber = ScaledAddress(ra, readPieces, j, width, src);
        if (!piece || !readNumber) return false;
        for (long m = 0; m < writePieces; ++m) {
            std::vector<Vyk_Edge_Ptr> hit = terms;
            hit.push_back(Equal::Create(readNumber, writeNumbers[static_cast<size_t>(m)], src));
            const Vyk_Edge_Ptr condition = JoinTerms(hit, write);
            piece = condition ? MuxCompact::Create({condition}, {piece, written[static_cast<size_t>(m)]}, src)
                              : Vyk_Edge_Ptr();
            if (!piece) return false;
        }
        forwarded.push_back(piece);
    }
    const Vyk_Edge_Ptr word =
        forwarded.size() == 1 ? forwarded.front() : Aggregate::Create(forwarded, Base::TypeOf(value), src, true);
    if (!word) return false;
    MoveReaders(readers, word);
    return true;
}
