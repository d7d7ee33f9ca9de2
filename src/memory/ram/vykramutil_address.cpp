// Address analysis of a memory's ports: constant address parts, depth
// reduction, address kinds, reads of another shape than the memory's words,
// and the depth against the address width.
//
// In this netlist an address counts words of the element's own width from
// the memory signal's left bound. Every rewrite here keeps that meaning.
#include "memory/ram/vykramutil.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

#include <algorithm>
#include <cassert>

namespace {

const char* const kSource = "memory/ram/vykramutil";
const char* const kRevision = "$Revision: 1.1 $";

Port::Message RamMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

bool HasDontCare(const std::string& text) { return text.find_first_of("Xx") != std::string::npos; }

std::string DrivingConstText(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlOperator::Const* constant = Vyk_SoleDriver<const Vyk_HdlOperator::Const>(edge);
    return constant ? Vyk_RAMUtil::ConstToString(constant->GetConst()) : std::string();
}

int64_t PowerOfTwoCapped(int exponent) { return exponent >= 62 ? (int64_t(1) << 62) : (int64_t(1) << exponent); }

// Whether the memory signal starts with known contents.
bool HasInitialContents(const Vyk_Edge* memory) {
    const Vyk_HdlInfo* info = memory->GetHdlInfo();
    if (info && info->HasDefaultValue()) return true;
    return Vyk_Prop::INIT.IsSet(memory);
}

// A constant of the bits, ascending from 0, in the block.
Vyk_Edge_Ptr ConstantBits(const std::string& bits, Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src) {
    const Vyk_HdlType type =
        Vyk_HdlType::BitVector(static_cast<long>(bits.size()), Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING);
    return Vyk_HdlOperator::Const::Create(Vyk_HdlConst(bits, type), src, block);
}

// A constant of zero bits, ascending from 0, in the block.
Vyk_Edge_Ptr ZeroBits(int count, Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src) {
    return ConstantBits(std::string(static_cast<size_t>(count), '0'), block, src);
}

// The text of the constant that drives the signal (through buffers and
// conversions that keep its width), when it has one bit per bit of the
// signal; empty otherwise.
std::string ConstantBitsOf(const Vyk_Edge_Ptr& edge) {
    const std::string text = DrivingConstText(TraceThroughConversions(edge));
    return static_cast<long>(text.size()) == Vyk_HdlType::WidthOf(edge) ? text : std::string();
}

// An address read as a concatenation: the constant bits it starts with
// (high end first) and the inputs after them. A constant address is all
// constant; any other signal is one input without constant bits.
struct AddressParts {
    std::string constantBits;
    std::vector<Vyk_Edge_Ptr> rest;
    long restWidth = 0;
};

AddressParts SplitAddress(const Vyk_Edge_Ptr& address) {
    AddressParts parts;
    const long width = Vyk_HdlType::WidthOf(address);
    parts.constantBits = ConstantBitsOf(address);
    if (!parts.constantBits.empty()) return parts;
    const auto* aggregate = Vyk_SoleDriver<const Vyk_HdlOperator::Aggregate>(TraceThroughConversions(address));
    long total = 0;
    for (int i = 0; aggregate && i < aggregate->GetNbInputs(); ++i) {
        const Vyk_Edge_Ptr input = aggregate->GetInputEdge(i);
        const std::string bits = parts.rest.empty() ? ConstantBitsOf(input) : std::string();
        if (bits.empty()) {
            parts.rest.push_back(input);
            parts.restWidth += Vyk_HdlType::WidthOf(input);
        } else {
            parts.constantBits += bits;
        }
        total += Vyk_HdlType::WidthOf(input);
    }
    // A concatenation whose inputs do not spell its bits is read whole.
    if (!aggregate || total != width) {
        parts.constantBits.clear();
        parts.rest.assign(1, address);
        parts.restWidth = width;
    }
    return parts;
}

// The bits an address needs: all of them but the '0's it starts with.
long SignificantWidth(const Vyk_Edge_Ptr& address) {
    const AddressParts parts = SplitAddress(address);
    const size_t firstNonZero = parts.constantBits.find_first_not_of('0');
    const long zeros = static_cast<long>(firstNonZero == std::string::npos ? parts.constantBits.size() : firstNonZero);
    return Vyk_HdlType::WidthOf(address) - zeros;
}

// The address brought to width bits, as the unsigned number it is: '0's in
// front of a shorter one, a longer one without the '0's it starts with (the
// caller asks no cut past them).
Vyk_Edge_Ptr AddressOfWidth(const Vyk_Edge_Ptr& address, long width, Vyk_HierBlock* block) {
    const long own = Vyk_HdlType::WidthOf(address);
    const Vyk_SourceInfo::Pointer src = address->GetSourceInfo();
    std::vector<Vyk_Edge_Ptr> inputs;
    if (own < width) {
        inputs = {ZeroBits(static_cast<int>(width - own), block, src), address};
    } else {
        const AddressParts parts = SplitAddress(address);
        const long kept = width - parts.restWidth;
        if (kept < 0 || kept > static_cast<long>(parts.constantBits.size())) return Vyk_Edge_Ptr();
        if (kept > 0)
            inputs.push_back(ConstantBits(parts.constantBits.substr(parts.constantBits.size() - kept), block, src));
        inputs.insert(inputs.end(), parts.rest.begin(), parts.rest.end());
    }
    if (inputs.size() == 1 && Vyk_HdlType::WidthOf(inputs.front()) == width) return inputs.front();
    return Vyk_HdlOperator::Aggregate::Create(inputs, Vyk_HdlType::BitVector(width), src);
}

// Moves the address pin of a memory element to another signal, which the
// pin reads at the signal's own type.
void MoveAddressPin(Vyk_Node* node, const Vyk_Edge_Ptr& to) {
    Vyk_Port* pin = node ? node->GetInPortByName("address") : nullptr;
    if (!pin || !to) return;
    if (Vyk_Edge* from = pin->GetSignal()) from->DisconnectFromPort(pin);
    pin->SetHdlType(Vyk_HdlOperator::Base::TypeOf(to));
    to->ConnectToPort(pin);
}

// The read's enable, or a constant '1' when it has none.
Vyk_Edge_Ptr ReadEnable(const Vyk_HdlOperator::MemoryRead* read) {
    Vyk_Edge_Ptr enable = read->GetEnableInput();
    if (enable) return enable;
    return Vyk_HdlOperator::Const::Create(Vyk_HdlConst(Vyk_HdlType::BIT, "1"), read->GetSourceInfo(), read->GetBlock());
}

// The new read stands for the old one: it keeps its properties and its
// statement identity, and it belongs to the memory under analysis, so no
// expander starts another analysis of the memory from it.
void TakeOverRead(const Vyk_HdlOperator::MemoryRead* oldRead, Vyk_Node* newNode) {
    auto* newRead = dynamic_cast<Vyk_HdlOperator::MemoryRead*>(newNode);
    if (!newRead) return;
    for (size_t i = 0; i < oldRead->GetNbProperties(); ++i) newRead->AddProperty(*oldRead->GetPropertyAt(i));
    newRead->SetProcessId(oldRead->GetProcessId());
    newRead->SetGroupId(oldRead->GetGroupId());
    newRead->SetStatementOrder(oldRead->GetStatementOrder());
    Vyk_RAMUtil::MarkRamCovered(newRead);
}

// Puts a new read in place of the old one: the old read's data signal is
// driven by `replacement` from now on, and the old read leaves the memory.
void ReplaceRead(Vyk_HdlOperator::MemoryRead* oldRead, const Vyk_Edge_Ptr& replacement) {
    const Vyk_Edge_Ptr oldData = oldRead->GetDataOutput();
    oldRead->DisconnectNodeWithoutDelete();
    Vyk_Edge_Utility::JoinCopy(replacement, oldData, false);
}

}  // namespace

Vyk_Edge_Ptr Vyk_RAMUtil::SplitConstantAddressPart(const Vyk_Edge_Ptr& address, std::string& constant,
                                                   const std::string& side, bool checkWidth) const {
    auto* aggregate = Vyk_SoleDriver<Vyk_HdlOperator::Aggregate>(address);
    if (!aggregate) return address;
    const int count = aggregate->GetNbInputs();
    if (count < 2) return address;
    const bool high = side == "HIGH";
    const int constantInput = high ? 0 : count - 1;
    const Vyk_HdlOperator::Const* constantDriver =
        Vyk_SoleDriver<const Vyk_HdlOperator::Const>(aggregate->GetInputEdge(constantInput));
    if (!constantDriver) return address;
    constant = ConstToString(constantDriver->GetConst());
    if (count == 2) return aggregate->GetInputEdge(high ? 1 : 0);
    std::vector<Vyk_Edge_Ptr> rest;
    long width = 0;
    for (int i = 0; i < count; ++i) {
        if (i == constantInput) continue;
        rest.push_back(aggregate->GetInputEdge(i));
        // Declared widths: a part without a type makes the sum miss the
        // concatenation, which then refuses the split.
        if (rest.back()) width += rest.back()->GetHdlType().GetCardinalityStatic();
    }
    if (checkWidth && width != m_addressWidth) return address;
    Vyk_SourceInfo::Pointer src;
    const Vyk_RamPort* firstWrite = m_writePorts.empty() ? nullptr : m_writePorts.front();
    if (firstWrite && firstWrite->address) src = firstWrite->address->GetSourceInfo();
    return Vyk_HdlOperator::Aggregate::Create(rest, Vyk_HdlType::BitVector(width), src);
}

Vyk_Edge_Ptr Vyk_RAMUtil::AppendConstantBits(const Vyk_Edge_Ptr& edge, const std::string& bits) const {
    if (!edge || bits.empty()) return edge;
    const long length = static_cast<long>(bits.size());
    const Vyk_HdlType constType = Vyk_HdlType::BitVector(length, Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING);
    const Vyk_Edge_Ptr constant =
        Vyk_HdlOperator::Const::Create(Vyk_HdlConst(bits, constType), edge->GetSourceInfo(), edge->GetBlock());
    // The declared width: an address without a type gets no constant bits.
    const long declared = edge->GetHdlType().GetCardinalityStatic();
    const Vyk_HdlType type = Vyk_HdlType::BitVector(declared + length, Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING);
    return Vyk_HdlOperator::Aggregate::Create({edge, constant}, type, edge->GetSourceInfo());
}

// Ports that all share a constant high address part address only the words
// behind that prefix; the prefix is dropped. The reduced addresses must
// keep one width, so that every port still meets the same word at the same
// reduced address; a memory with initial contents is not reduced, as its
// words would move.
bool Vyk_RAMUtil::ReduceDepth() {
    if (!m_memoryEdge || IsConstantMemory()) return false;
    if (!Vyk_Param::REDUCE_RAM.IsOn()) return false;
    if (HasInitialContents(m_memoryEdge)) return false;
    std::vector<Vyk_RamPort*> walked;
    std::vector<Vyk_Edge_Ptr> reduced;
    std::string sharedPrefix;
    for (PortList* list : {&m_writePorts, &m_readPorts}) {
        for (Vyk_RamPort* port : *list) {
            if (!port || port->IsDone()) continue;
            std::string prefix;
            const Vyk_Edge_Ptr rest = SplitConstantAddressPart(port->address, prefix, "HIGH", false);
            if (prefix.empty()) return false;
            if (!walked.empty()) {
                if (port->dataWidth != walked.front()->dataWidth || prefix != sharedPrefix) return false;
                // Declared widths; a missing or untyped part counts 0.
                const Vyk_Edge_Ptr& first = reduced.front();
                const long restWidth = rest ? rest->GetHdlType().GetCardinalityStatic() : 0;
                if (restWidth != (first ? first->GetHdlType().GetCardinalityStatic() : 0)) return false;
            }
            if (walked.empty()) sharedPrefix = prefix;
            walked.push_back(port);
            reduced.push_back(rest);
        }
    }
    if (walked.empty()) return false;
    for (size_t i = 0; i < walked.size(); ++i) walked[i]->address = reduced[i];
    if (m_debugLevel > 0) RamMessage(__LINE__).Status("   Reducing memory depth for link %s\n", MessageName().c_str());
    return true;
}

void Vyk_RAMUtil::ApplyConstantAddressRule(const std::string& text) {
    if (HasDontCare(text)) {
        m_dontCareAddress = true;
        return;
    }
    uint32_t value = 0;
    if (!text.empty() && ParseBinaryUnsigned(value, text, m_debugLevel) && int64_t(value) > m_maxConstAddress)
        m_maxConstAddress = value > 0x7fffffffu ? 0x7fffffff : static_cast<int>(value);
}

void Vyk_RAMUtil::ReportAddressKinds() {
    if (m_writePorts.empty()) {
        for (const Vyk_RamPort* read : m_readPorts)
            if (read && !read->IsDone() && Vyk_SoleDriver<const Vyk_HdlOperator::Const>(read->address))
                ApplyConstantAddressRule(DrivingConstText(read->address));
    } else {
        std::string lastConstant;
        for (const Vyk_RamPort* write : m_writePorts) {
            if (!write || write->IsDone()) continue;
            if (Vyk_SoleDriver<const Vyk_HdlOperator::Const>(write->address)) {
                ApplyConstantAddressRule(DrivingConstText(write->address));
                continue;
            }
            std::string high;
            SplitConstantAddressPart(write->address, high, "HIGH", false);
            if (!high.empty()) {
                m_prefixedAddress = true;
                lastConstant = high;
            } else {
                std::string low;
                SplitConstantAddressPart(write->address, low, "LOW", false);
                if (!low.empty()) {
                    m_suffixedAddress = true;
                    lastConstant = low;
                }
            }
            if ((m_prefixedAddress || m_suffixedAddress) && HasDontCare(lastConstant)) m_dontCareAddress = true;
        }
    }
    if (m_debugLevel <= 0) return;
    std::string kinds;
    if (m_maxConstAddress >= 0) kinds += "static";
    if (m_prefixedAddress) kinds += " prefixed";
    if (m_suffixedAddress) kinds += " sufffixed";
    if (m_dontCareAddress) kinds += " dont-care";
    if (!kinds.empty())
        RamMessage(__LINE__).Status("  The RAM %s, parent %s, has %s addresses\n", MessageName().c_str(),
                                    m_block ? m_block->GetName().c_str() : "", kinds.c_str());
}

bool Vyk_RAMUtil::ParseBinaryUnsigned(uint32_t& value, const std::string& text, int report) {
    if (!StrIsBinary(text)) {
        if (report > 0) RamMessage(__LINE__).Error("Not an unsigned integer : %s\n", text.c_str());
        return false;
    }
    uint32_t accumulated = 0;
    for (char digit : text) {
        const uint32_t next = accumulated * 2u + static_cast<uint32_t>(digit - '0');
        if (next < accumulated) {
            if (report > 0) RamMessage(__LINE__).Error("Overflow unsigned integer : %s\n", text.c_str());
            return false;
        }
        accumulated = next;
    }
    value = accumulated;
    return true;
}

// A memory that nothing writes holds its contents in words of its widest
// read (TakeWidthsOfFirstPort): its narrower reads are lanes of them too.
bool Vyk_RAMUtil::ConvertAsymmetricAddresses(int& converted, bool apply) {
    if (m_readPorts.empty()) return true;
    for (Vyk_RamPort* read : m_readPorts) {
        if (!read) continue;
        // A read of the memory's own shape needs nothing; the reads after
        // it may.
        if (read->dataWidth == m_dataWidth && read->addressWidth == m_addressWidth) continue;
        const bool narrow = static_cast<unsigned>(read->dataWidth) < static_cast<unsigned>(m_dataWidth);
        const bool ok = narrow ? ConvertNarrowRead(*read, converted, apply) : ConvertShortAddressRead(*read, apply);
        if (!ok) return false;
    }
    return true;
}

// A read of a w-bit lane of the memory's D-bit words: w-bit word number
// (b * D/w + l) is lane l of word b, so an address whose low part is the
// constant lane l (of exactly log2(D/w) bits) over a word address b of the
// memory's address width reads lane l of the word at b. Such a read becomes
// a read of the whole word at b with a slice of the lane, which stays
// inside the word.
// The port reads whole words at the memory's address width from now on:
// the new word read stands for the old read, whose readers read `lanes`.
void Vyk_RAMUtil::BecomeWordRead(Vyk_RamPort& port, Vyk_HdlOperator::MemoryRead* oldRead, const Vyk_Edge_Ptr& word,
                                 const Vyk_Edge_Ptr& wordAddress, const Vyk_Edge_Ptr& lanes) const {
    // The caller's new read drives the word alone: it is the port's node.
    port.node = Vyk_SoleDriver(word);
    assert(port.node);
    TakeOverRead(oldRead, port.node);
    ReplaceRead(oldRead, lanes);
    port.address = wordAddress;
    port.addressWidth = m_addressWidth;
    port.data = word;
    port.dataWidth = m_dataWidth;
    port.ReadConstantAddress();
}

bool Vyk_RAMUtil::ConvertNarrowRead(Vyk_RamPort& port, int& converted, bool apply) {
    if (port.dataWidth <= 0 || m_dataWidth % port.dataWidth != 0) return false;
    const int lanes = m_dataWidth / port.dataWidth;
    const int laneBits = IntSupLog2(lanes);
    if ((1 << laneBits) != lanes) return false;
    std::string laneText;
    const Vyk_Edge_Ptr wordAddress = SplitConstantAddressPart(port.address, laneText, "LOW", true);
    if (laneText.empty() || wordAddress.get() == port.address.get())
        return ConvertVariableLaneRead(port, laneBits, converted, apply);
    if (static_cast<int>(laneText.size()) != laneBits) return false;
    if (!ReachesWholeWordsOnly(port.addressWidth - laneBits)) return false;
    uint32_t lane = 0;
    if (!ParseBinaryUnsigned(lane, laneText, m_debugLevel)) return false;
    if (lane >= static_cast<uint32_t>(lanes)) return false;
    if (!apply) return true;
    auto* oldRead = dynamic_cast<Vyk_HdlOperator::MemoryRead*>(port.node);
    if (!oldRead) return false;
    if (m_debugLevel > 0)
        RamMessage(__LINE__).Status(" 1 - Converting asymmetric address for node %s\n", oldRead->GetName().c_str());
    const Vyk_SourceInfo::Pointer src = port.data->GetSourceInfo();
    const Vyk_Edge_Ptr word = Vyk_HdlOperator::MemoryRead::Create(
        oldRead->GetMemoryInput(), wordAddress, ReadEnable(oldRead), Vyk_HdlType::BitVector(m_dataWidth), src);
    const long left = m_dataWidth - 1 - static_cast<long>(lane) * port.dataWidth;
    const Vyk_Edge_Ptr laneSlice = Vyk_HdlOperator::Slice::Create(word, left, left - port.dataWidth + 1, src);
    BecomeWordRead(port, oldRead, word, wordAddress, laneSlice);
    converted = 1;
    return true;
}

// A word read at a word address of wordBits bits stands for the lane reads
// it replaces only where it reads a whole word: a last word the memory
// holds in part reads unknown whole, where its lanes inside the memory
// read their bits. So no value of the word address may reach such a word
// (the address the lane read had, not the memory's address width: the
// widest read that gave the words may have a shorter one).
bool Vyk_RAMUtil::ReachesWholeWordsOnly(int wordBits) const {
    const long bits = m_memoryEdge ? m_memoryEdge->GetHdlType().GetCardinalityStatic() : 0;
    if (m_dataWidth <= 0 || bits % m_dataWidth == 0) return true;
    return wordBits >= 0 && wordBits < 31 && (long(1) << wordBits) <= bits / m_dataWidth;
}

// A read of a w-bit lane whose lane number is no constant: the low
// log2(D/w) bits of its address b choose lane b mod D/w of the word at the
// high bits, b / (D/w). It becomes a read of that word (its address widened
// with zeros in front when it is shorter than the memory's) and a
// multiplexer of the word's lanes on the low bits, lane 0 the word's
// leftmost as addresses count from the left bound. An unknown address bit
// reads, through the multiplexer, what every lane and word it could spell
// agree on, as the narrow read did.
bool Vyk_RAMUtil::ConvertVariableLaneRead(Vyk_RamPort& port, int laneBits, int& converted, bool apply) {
    const int wordBits = port.addressWidth - laneBits;
    if (laneBits <= 0 || wordBits <= 0 || wordBits > m_addressWidth || !port.address) return false;
    if (!ReachesWholeWordsOnly(wordBits)) return false;
    if (!apply) return true;
    auto* oldRead = dynamic_cast<Vyk_HdlOperator::MemoryRead*>(port.node);
    if (!oldRead) return false;
    const Vyk_SourceInfo::Pointer src = port.address->GetSourceInfo();
    const Vyk_Edge_Ptr bits = Vyk_Edge_Utility::ConvertToType(port.address, Vyk_HdlType::BitVector(port.addressWidth),
                                                              true, Vyk_HdlType::NO_SIGN);
    const std::vector<Vyk_Edge_Ptr> split = Vyk_Edge_Utility::Split(bits, 1, false);
    if (static_cast<int>(split.size()) != port.addressWidth) return false;
    if (m_debugLevel > 0)
        RamMessage(__LINE__).Status(" 3 - Converting asymmetric address for node %s\n", oldRead->GetName().c_str());
    std::vector<Vyk_Edge_Ptr> wordParts;
    if (wordBits < m_addressWidth) wordParts.push_back(ZeroBits(m_addressWidth - wordBits, m_block, src));
    wordParts.insert(wordParts.end(), split.begin(), split.begin() + wordBits);
    const Vyk_Edge_Ptr wordAddress =
        Vyk_HdlOperator::Aggregate::Create(wordParts, Vyk_HdlType::BitVector(m_addressWidth), src);
    const std::vector<Vyk_Edge_Ptr> selectors(split.begin() + wordBits, split.end());
    const Vyk_SourceInfo::Pointer dataSrc = port.data->GetSourceInfo();
    const Vyk_Edge_Ptr word = Vyk_HdlOperator::MemoryRead::Create(
        oldRead->GetMemoryInput(), wordAddress, ReadEnable(oldRead), Vyk_HdlType::BitVector(m_dataWidth), dataSrc);
    std::vector<Vyk_Edge_Ptr> lanes;
    for (long left = m_dataWidth - 1; left >= 0; left -= port.dataWidth)
        lanes.push_back(Vyk_HdlOperator::Slice::Create(word, left, left - port.dataWidth + 1, dataSrc));
    const Vyk_Edge_Ptr chosen = word ? Vyk_HdlOperator::MuxCompact::Create(selectors, lanes, dataSrc) : Vyk_Edge_Ptr();
    if (!chosen) {
        // The word read must not stay on the memory as a port of its own;
        // the cleaning pass takes what is left.
        if (word) {
            // The read made above drives the word alone.
            Vyk_Node* read = Vyk_SoleDriver(word);
            assert(read);
            read->DisconnectNodeWithoutDelete();
        }
        return false;
    }
    BecomeWordRead(port, oldRead, word, wordAddress, chosen);
    converted = 1;
    return true;
}

// A full-word read with a shorter address reads the same word through the
// address widened with zeros in front.
bool Vyk_RAMUtil::ConvertShortAddressRead(Vyk_RamPort& port, bool apply) {
    if (static_cast<unsigned>(port.addressWidth) >= static_cast<unsigned>(m_addressWidth)) return false;
    if (!apply) return true;
    auto* oldRead = dynamic_cast<Vyk_HdlOperator::MemoryRead*>(port.node);
    if (!oldRead || !port.address) return false;
    if (m_debugLevel > 0)
        RamMessage(__LINE__).Status(" 2 - Converting asymmetric address for node %s\n", oldRead->GetName().c_str());
    const Vyk_SourceInfo::Pointer src = port.address->GetSourceInfo();
    const Vyk_Edge_Ptr zeros = ZeroBits(m_addressWidth - port.addressWidth, m_block, src);
    const Vyk_Edge_Ptr widened =
        Vyk_HdlOperator::Aggregate::Create({zeros, port.address}, Vyk_HdlType::BitVector(m_addressWidth), src);
    const Vyk_Edge_Ptr data = Vyk_HdlOperator::MemoryRead::Create(
        oldRead->GetMemoryInput(), widened, ReadEnable(oldRead), oldRead->GetOutputType(), port.data->GetSourceInfo());
    const Vyk_Edge_Ptr oldData = port.data;
    port.node = Vyk_SoleDriver(data);
    assert(port.node);
    TakeOverRead(oldRead, port.node);
    ReplaceRead(oldRead, data);
    port.address = widened;
    port.addressWidth = m_addressWidth;
    port.data = oldData;
    port.ReadConstantAddress();
    return true;
}

// The ports that access whole words of the memory (the others are lanes
// or several words, whose addresses count other units) share one address
// width: the widest they need. An address counts as wide as its bits
// without the '0's it starts with, so a 32-bit constant beside a 6-bit
// pointer needs 6 bits; one whose high bits are not known '0' keeps them
// all (past the memory's words it reads any value and writes nothing, in
// the memory as in a RAM). Ports of one width keep it, whatever it is.
int Vyk_RAMUtil::CommonAddressWidth() const {
    int width = -1;
    bool differ = false;
    long needed = 0;
    for (const PortList* list : {&m_writePorts, &m_readPorts}) {
        for (const Vyk_RamPort* port : *list) {
            if (!port || port->IsDone() || port->dataWidth != m_dataWidth || !port->address) continue;
            if (port->addressWidth <= 0) return m_addressWidth;
            if (width >= 0 && port->addressWidth != width) differ = true;
            if (width < 0) width = port->addressWidth;
            needed = std::max(needed, SignificantWidth(port->address));
        }
    }
    if (width < 0) return m_addressWidth;
    if (!differ) return width;
    return static_cast<int>(std::max<long>(1, needed));
}

// Brings every whole-word port to the width: '0's in front of a shorter
// address, the leading '0's off a longer one. The element's address pin
// changes with the record, so that what is built of the elements later,
// RAM or registers, and the rules that rewrite them see one width; a group
// of lanes changes in its record alone, as the grouping built it. Ports
// that read one address keep reading one signal.
void Vyk_RAMUtil::BringAddressesToWidth(int width) {
    std::vector<std::pair<Vyk_Edge*, Vyk_Edge_Ptr>> made;
    const auto addressFor = [&](const Vyk_Edge_Ptr& address, bool group) {
        for (const auto& entry : made)
            if (entry.first == address.get()) return entry.second;
        const uint64_t before = m_block ? m_block->GetLastId() : 0;
        Vyk_Edge_Ptr result = AddressOfWidth(address, width, m_block);
        if (group && m_block)
            for (auto it = m_block->GetNodeItrAfter(before); it.More();)
                m_groupNodes.push_back(it.GetAndIncrement()->GetId());
        made.emplace_back(address.get(), result);
        return result;
    };
    for (PortList* list : {&m_writePorts, &m_readPorts}) {
        for (Vyk_RamPort* port : *list) {
            if (!port || port->IsDone() || port->dataWidth != m_dataWidth || !port->address) continue;
            if (port->addressWidth == width) continue;
            const bool group = port->groupSize > 1;
            const Vyk_Edge_Ptr address = addressFor(port->address, group);
            if (!address) continue;
            if (!group) MoveAddressPin(port->node, address);
            port->address = address;
            port->addressWidth = width;
            if (!group) port->ReadConstantAddress();
        }
    }
}

// ORIG_DEPTH counts the memory's words from its left bound (the bounds add
// none). A memory without it declares the words its type holds, as a front
// end that leaves the property out declares them by the type alone: a
// table whose words fill its address is no mismatch, and one whose type is
// no array declares nothing to mismatch.
int Vyk_RAMUtil::DeclaredDepth(const Vyk_Edge* memory) {
    if (!memory) return 0;
    if (Vyk_Prop::ORIG_DEPTH.IsSet(memory)) return std::max(0, Vyk_Prop::ORIG_DEPTH.Integer(memory, 0));
    const Vyk_HdlType type = memory->GetHdlType();
    const long words = type.GetType() == Vyk_HdlType::ARRAY ? type.GetArrayNbElemStatic() : 0;
    return static_cast<int>(std::min<long>(std::max<long>(words, 0), 0x7fffffff));
}

// The declared depth counts the memory's own words, the address words of
// the ports' width: lanes that are whole words, grouped, reach several
// memory words at one address, and lanes left apart a piece of one.
int Vyk_RAMUtil::CheckDepth(int addressWidth) {
    const int64_t full = PowerOfTwoCapped(addressWidth < 0 ? 0 : addressWidth);
    const int64_t declared = DeclaredWordsOfPortWidth();
    if (declared <= 0) return m_origDepth;
    if (declared < full) {
        IssueMessage(MSG_INDEX_RANGE_MISMATCH, "", "");
        return m_origDepth;
    }
    if (declared > full) {
        IssueMessage(MSG_DEPTH_REDUCED, "", "");
        return static_cast<int>(full);
    }
    return m_origDepth;
}

// A memory's word: the data range of its shape, else its type's element.
int64_t Vyk_RAMUtil::DeclaredWordsOfPortWidth() const {
    const int64_t words = m_origDepth > 0 ? m_origDepth : DeclaredDepth(m_memoryEdge);
    long memoryWordWidth = m_fullRange.GetDimension() == 2 ? m_fullRange.back().GetLength() : 0;
    if (memoryWordWidth <= 0 && m_memoryEdge) {
        const Vyk_HdlType type = m_memoryEdge->GetHdlType();
        const long words = type.GetArrayNbElemStatic();
        memoryWordWidth = words > 0 ? type.GetCardinalityStatic() / words : 0;
    }
    if (m_dataWidth <= 0 || memoryWordWidth <= 0 || memoryWordWidth == m_dataWidth) return words;
    return (words * memoryWordWidth + m_dataWidth - 1) / m_dataWidth;
}
