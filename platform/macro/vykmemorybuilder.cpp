#include "macro/vykmemorybuilder.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

#include <map>

namespace Op = Vyk_HdlOperator;

namespace {

// Beyond this many registers a memory is no candidate for flip-flops.
const long kMaxGranules = 1L << 20;
// The Decoder operator's own limit on its input.
const long kMaxDecoderBits = 24;

std::string Bits(uint64_t value, long width) {
    std::string text(static_cast<size_t>(width), '0');
    for (long k = 0; k < width && k < 64; ++k)
        if ((value >> k) & 1u) text[static_cast<size_t>(width - 1 - k)] = '1';
    return text;
}

// Words of width w that the address can reach.
uint64_t ReachableWords(long memoryWidth, long w, long addressWidth) {
    const uint64_t words = static_cast<uint64_t>(memoryWidth / w);
    if (addressWidth >= 63) return words;
    const uint64_t spelled = uint64_t(1) << addressWidth;
    return words < spelled ? words : spelled;
}

// What one Generate builds, in one block with one source information.
class Construction {
public:
    Construction(Vyk_Memory& memory, Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src)
        : m_memory(memory), m_block(block), m_src(src) {}

    Vyk_Edge_Ptr Zero() {
        if (!m_zero) m_zero = Constant("0");
        return m_zero;
    }
    Vyk_Edge_Ptr Constant(const std::string& bits) {
        const long width = static_cast<long>(bits.size());
        return Op::Const::Create(Vyk_HdlConst(bits, Vyk_HdlType::BitVector(width)), m_src, m_block);
    }

    // Pieces of g bits from the left of the signal.
    std::vector<Vyk_Edge_Ptr> Pieces(const Vyk_Edge_Ptr& edge, long g) {
        const long width = edge->GetHdlType().GetCardinalityStatic();
        if (width == g) return {edge};
        std::vector<Vyk_Edge_Ptr> pieces = Vyk_Edge_Utility::GetSubEdges(edge, g);
        if (static_cast<long>(pieces.size()) == width / g) return pieces;
        const Vyk_Edge_Ptr flat = Op::Conv_Buffer::Create(edge, Vyk_HdlType::BitVector(width), m_src);
        return Vyk_Edge_Utility::GetSubEdges(flat, g);
    }

    // Condition j: the element is enabled and its address is j.
    std::vector<Vyk_Edge_Ptr> WordHits(const Vyk_Memory::Element& element) {
        const long addressWidth = element.address->GetHdlType().GetCardinalityStatic();
        const uint64_t words = ReachableWords(m_memory.GetWidth(), element.dataWidth, addressWidth);
        std::vector<Vyk_Edge_Ptr> hits;
        hits.reserve(static_cast<size_t>(words));
        for (uint64_t j = 0; j < words; ++j) {
            Vyk_Edge_Ptr hit = Op::Equal::Create(element.address, Constant(Bits(j, addressWidth)), m_src);
            if (element.enable) hit = Op::AndN::Create({element.enable, hit}, m_src);
            hits.push_back(hit);
        }
        return hits;
    }

    // The selectors of a multiplexer over words, most significant first:
    // the low address bits that tell the words apart. An address with a
    // higher bit set reads past the memory, which the memory leaves open.
    std::vector<Vyk_Edge_Ptr> Selectors(const Vyk_Edge_Ptr& address, uint64_t words) {
        const int levels = address->GetHdlType().GetNbDimensions();
        std::vector<Vyk_Edge_Ptr> bits = Vyk_Edge_Utility::Split(address, levels < 1 ? 1 : levels, false);
        size_t needed = 1;
        while (needed < bits.size() && (uint64_t(1) << needed) < words) ++needed;
        if (bits.size() > needed) bits.erase(bits.begin(), bits.end() - static_cast<long>(needed));
        return bits;
    }

    Vyk_Memory& m_memory;
    Vyk_HierBlock* m_block;
    Vyk_SourceInfo::Pointer m_src;
    Vyk_Edge_Ptr m_zero;
};

// The register outputs, one per granule, made before their inputs so that
// the load logic can hold the register's own value.
std::vector<Vyk_Edge_Ptr> MakeRegisterOutputs(Construction& c, const std::vector<std::string>& names) {
    const long g = c.m_memory.GetGranule();
    const Vyk_HdlType type = Vyk_HdlType::BitVector(g);
    std::vector<Vyk_Edge_Ptr> outputs;
    outputs.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        Vyk_Edge_Ptr q = c.m_block->CreateEdge(names[i], type, c.m_src);
        const std::string init =
            c.m_memory.GetInitialContents().substr(i * static_cast<size_t>(g), static_cast<size_t>(g));
        if (init.find_first_of("01") != std::string::npos && q->GetHdlInfo())
            q->GetHdlInfo()->SetDefaultValue(Vyk_HdlConst(init, type));
        outputs.push_back(q);
    }
    return outputs;
}

// Per write, per granule: the hit that loads it and the data it loads (null
// hit when the write never reaches the granule).
struct GranuleLoad {
    Vyk_Edge_Ptr hit;
    Vyk_Edge_Ptr data;
};

std::vector<std::vector<GranuleLoad>> LoadsOfWrites(Construction& c) {
    const long g = c.m_memory.GetGranule();
    const size_t granules = static_cast<size_t>(c.m_memory.GetNbGranules());
    std::vector<std::vector<GranuleLoad>> loads;
    for (const Vyk_Memory::Element& write : c.m_memory.GetWrites()) {
        const std::vector<Vyk_Edge_Ptr> hits = c.WordHits(write);
        const std::vector<Vyk_Edge_Ptr> pieces = c.Pieces(write.data, g);
        const size_t lanes = static_cast<size_t>(write.dataWidth / g);
        std::vector<GranuleLoad> load(granules);
        for (size_t word = 0; word < hits.size(); ++word)
            for (size_t lane = 0; lane < lanes && lane < pieces.size(); ++lane)
                load[word * lanes + lane] = GranuleLoad{hits[word], pieces[lane]};
        loads.push_back(load);
    }
    return loads;
}

// Clocked writes: each register loads the data of the last write that hits
// it at the edge, else holds.
void BuildClockedRegisters(Construction& c, const std::vector<Vyk_Edge_Ptr>& q) {
    const std::vector<std::vector<GranuleLoad>> loads = LoadsOfWrites(c);
    const Vyk_Edge_Ptr clock = c.m_memory.GetWrites().front().clock;
    for (size_t i = 0; i < q.size(); ++i) {
        Vyk_Edge_Ptr next = q[i];
        for (const std::vector<GranuleLoad>& write : loads)
            if (write[i].hit) next = Op::MuxCompact::Create({write[i].hit}, {next, write[i].data}, c.m_src);
        if (next == q[i]) continue;  // never written: the register keeps its initial value
        const Vyk_Edge_Ptr out = Op::Dffrs::Create(next, c.Zero(), c.Zero(), clock, c.m_src);
        Vyk_Edge_Utility::ConnectEdgeToEdge(q[i], out);
    }
}

// Level writes: each latch is open while a write hits it and takes the data
// of the last write that does.
void BuildLatches(Construction& c, const std::vector<Vyk_Edge_Ptr>& q) {
    const std::vector<std::vector<GranuleLoad>> loads = LoadsOfWrites(c);
    for (size_t i = 0; i < q.size(); ++i) {
        Vyk_Edge_Ptr data, open;
        for (const std::vector<GranuleLoad>& write : loads) {
            if (!write[i].hit) continue;
            data = data ? Op::MuxCompact::Create({write[i].hit}, {data, write[i].data}, c.m_src) : write[i].data;
            open = open ? Op::OrN::Create({open, write[i].hit}, c.m_src) : write[i].hit;
        }
        if (!data) continue;
        const Vyk_Edge_Ptr out = Op::Latchrs::Create(data, c.Zero(), c.Zero(), open, c.m_src);
        Vyk_Edge_Utility::ConnectEdgeToEdge(q[i], out);
    }
}

// Granules no write loads keep their initial value as a constant.
void TieUnloaded(Construction& c, const std::vector<Vyk_Edge_Ptr>& q) {
    const size_t g = static_cast<size_t>(c.m_memory.GetGranule());
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i]->GetNbSrcPorts() != 0) continue;
        const std::string init = c.m_memory.GetInitialContents().substr(i * g, g);
        Vyk_Edge_Utility::ConnectEdgeToEdge(q[i], c.Constant(init));
    }
}

// Each read's data signal leaves its read for a multiplexer of the words.
void BuildReads(Construction& c, const std::vector<Vyk_Edge_Ptr>& q) {
    const long g = c.m_memory.GetGranule();
    for (const Vyk_Memory::Element& read : c.m_memory.GetReads()) {
        if (!read.data || !read.address) continue;
        const long lanes = read.dataWidth / g;
        const uint64_t words =
            ReachableWords(c.m_memory.GetWidth(), read.dataWidth, read.address->GetHdlType().GetCardinalityStatic());
        std::vector<Vyk_Edge_Ptr> data;
        for (uint64_t word = 0; word < words; ++word) {
            const size_t first = static_cast<size_t>(word * static_cast<uint64_t>(lanes));
            if (lanes == 1) {
                data.push_back(q[first]);
                continue;
            }
            const std::vector<Vyk_Edge_Ptr> parts(q.begin() + static_cast<long>(first),
                                                  q.begin() + static_cast<long>(first) + lanes);
            data.push_back(Op::Aggregate::Create(parts, Vyk_HdlType::BitVector(read.dataWidth), c.m_src));
        }
        const Vyk_Edge_Ptr out = Op::MuxCompact::Create(c.Selectors(read.address, words), data, c.m_src);
        Vyk_Port* port = read.node->GetOutPort(0);
        if (port) read.data->DisconnectFromPort(port);
        Vyk_Edge_Utility::JoinCopy(out, read.data, false, read.node);
    }
}

// Readers of the whole memory (an instance port, a Buffer of it) read the
// registers' words then, in the memory's order.
void DriveWholeReaders(Construction& c, const std::vector<Vyk_Edge_Ptr>& q) {
    Vyk_Edge* memory = c.m_memory.GetEdge();
    if (!memory || !c.m_memory.HasOtherReaders() || q.empty()) return;
    const Vyk_Edge_Ptr words = Op::Aggregate::Create(q, memory->GetHdlType(), c.m_src);
    Vyk_Edge_Utility::JoinCopy(words, Vyk_Edge_Ptr(memory), false);
}

void DisconnectElements(const Vyk_Memory& memory) {
    for (const std::vector<Vyk_Memory::Element>* list : {&memory.GetWrites(), &memory.GetReads()})
        for (const Vyk_Memory::Element& element : *list)
            for (int i = 0; i < element.node->GetNbPorts(); ++i) {
                Vyk_Port* port = element.node->GetPort(i);
                if (port->GetSignal()) port->GetSignal()->DisconnectFromPort(port);
            }
}

// Names may come from any design name; keep them to plain netlist words.
std::string SafeStem(const std::string& stem) {
    std::string safe;
    for (char c : stem) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        safe += plain ? c : '_';
    }
    return safe.empty() ? std::string("mem") : safe;
}

}  // namespace

Vyk_MemoryBuilder::Vyk_MemoryBuilder(Vyk_Memory& memory) : m_memory(memory) {}

Vyk_MemoryBuilder::~Vyk_MemoryBuilder() = default;

bool Vyk_MemoryBuilder::Generate(Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer* src, const std::string& name) {
    if (!Check(block)) return false;
    Construction c(m_memory, block, src ? *src : Vyk_SourceInfo::Pointer());
    std::vector<std::string> names;
    for (long i = 0; i < m_memory.GetNbGranules(); ++i) names.push_back(RegisterName(name, i));
    const std::vector<Vyk_Edge_Ptr> q = MakeRegisterOutputs(c, names);
    if (!m_memory.GetWrites().empty() && m_memory.GetWrites().front().isClocked) BuildClockedRegisters(c, q);
    else if (!m_memory.GetWrites().empty()) BuildLatches(c, q);
    TieUnloaded(c, q);
    BuildReads(c, q);
    DisconnectElements(m_memory);
    DriveWholeReaders(c, q);
    return true;
}

std::vector<Vyk_Edge_Ptr> Vyk_MemoryBuilder::CreateDecoder(const Vyk_Edge_Ptr& address,
                                                           const Vyk_SourceInfo::Pointer& src) {
    std::vector<Vyk_Edge_Ptr> conditions;
    if (!address || !address->GetBlock()) return conditions;
    const long width = address->GetHdlType().GetCardinalityStatic();
    if (width < 1 || width > kMaxDecoderBits) return conditions;
    const Vyk_Edge_Ptr decoded = Op::Decoder::Create(address, src);
    const long count = 1L << width;
    conditions.reserve(static_cast<size_t>(count));
    // The decoder's rightmost output stands for 0.
    const Vyk_HdlType type = decoded->GetHdlType();
    for (long value = 0; value < count; ++value)
        conditions.push_back(Op::Index::Create(decoded, type.GetIndexAtPosition(count - 1 - value), src));
    return conditions;
}

std::string Vyk_MemoryBuilder::RegisterName(const std::string& stem, long index) const {
    return SafeStem(stem) + "_" + std::to_string(index);
}

bool Vyk_MemoryBuilder::Check(Vyk_HierBlock* block) {
    m_problem = m_memory.GetProblem();
    if (m_problem.empty() && !block) m_problem = "no block to build in";
    if (m_problem.empty() && m_memory.GetNbGranules() > kMaxGranules)
        m_problem = "the memory is too large for registers";
    const std::vector<Vyk_Memory::Element>& writes = m_memory.GetWrites();
    if (m_problem.empty() && !writes.empty() && m_memory.HasOtherDrivers())
        m_problem = "the memory has drivers besides its writes";
    for (const Vyk_Memory::Element& write : writes) {
        if (!m_problem.empty()) break;
        if (!write.address || !write.data) m_problem = "a write without address or data";
        else if (write.isClocked != writes.front().isClocked) m_problem = "clocked and level writes on one memory";
        else if (write.isClocked && (!write.clock || write.clock != writes.front().clock))
            m_problem = "writes on several clocks";
    }
    for (const Vyk_Memory::Element& read : m_memory.GetReads())
        if (m_problem.empty() && read.data && !read.address) m_problem = "a read without address";
    return m_problem.empty();
}

Vyk_MemoryBuilderBus::Vyk_MemoryBuilderBus(Vyk_Memory& memory) : Vyk_MemoryBuilder(memory) {}

Vyk_MemoryBuilderBus::~Vyk_MemoryBuilderBus() = default;
