/*
 * Reads one memory signal's surroundings in the graph into plain lists of writes and reads, then
 * derives the granule and the initial contents. All of it happens once, in the constructor, so
 * later changes to the graph do not show in the view. Trouble is reported through m_problem rather
 * than thrown, and a null signal leaves the width at 0 and the lists empty.
 */
#include "macro/vykmemory.h"

#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmemorywrites.h"
#include "netlist/vykport.h"

#include <numeric>

namespace {

// The memory's contents from its default value, or from a Const that drives
// it; 'X' where neither says.
std::string ContentsOf(const Vyk_Edge& memory, long width) {
    std::string text;
    const Vyk_HdlInfo* info = memory.GetHdlInfo();
    if (info && info->HasDefaultValue()) text = info->GetDefaultValue().GetText();
    // Runs after the default value is taken, so a Const driver overrides it; with several, the
    // last one wins.
    for (const Vyk_Port* source : memory.GetSrcPorts()) {
        const auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(source->GetNode());
        if (constant) text = constant->GetConst().GetText();
    }
    const size_t w = static_cast<size_t>(width);
    // Fits the text at its right end: for width 4, "110101" becomes "0101" and "01" becomes
    // "XX01".
    if (text.size() > w) text = text.substr(text.size() - w);
    return std::string(w - text.size(), 'X') + text;
}

}  // namespace

Vyk_Memory::Vyk_Memory(Vyk_Edge* memory) : m_edge(memory) {
    if (!m_edge) {
        m_problem = "no memory signal";
        return;
    }
    m_width = m_edge->GetHdlType().GetCardinalityStatic();
    // Must come before ComputeGranule, which folds over the lists filled here.
    Collect();
    ComputeGranule();
    // The guard matters because ContentsOf casts the width to size_t, where a negative one would
    // become huge.
    if (m_width > 0) m_initial = ContentsOf(*m_edge, m_width);
}

std::string Vyk_Memory::GetName() const { return m_edge ? m_edge->GetName() : std::string(); }

Vyk_HierBlock* Vyk_Memory::GetBlock() const { return m_edge ? m_edge->GetBlock() : nullptr; }

void Vyk_Memory::Collect() {
    using namespace Vyk_HdlOperator;
    for (Vyk_Port* source : m_edge->GetSrcPorts())
        if (!dynamic_cast<MemoryElement*>(source->GetNode())) m_otherDrivers = true;
    // The later write of one word at one edge decides: the registers built
    // load the last one whose enable is on.
    for (MemoryElement* write : Vyk_MemoryWrites::InOrder(*m_edge)) {
        Element element;
        element.node = write;
        element.isWrite = true;
        element.address = write->GetAddressInput();
        element.enable = write->GetEnableInput();
        element.dataWidth = write->GetDataWidth();
        if (auto* clocked = dynamic_cast<ClockedMemoryWrite*>(write)) {
            element.isClocked = true;
            element.clock = clocked->GetClockInput();
            element.data = clocked->GetDataInput();
        } else if (auto* level = dynamic_cast<MemoryWrite*>(write)) {
            // A level write leaves clock null and isClocked false.
            element.data = level->GetDataInput();
        }
        m_writes.push_back(element);
    }
    for (Vyk_Port* reader : m_edge->GetDstPorts()) {
        auto* read = dynamic_cast<MemoryRead*>(reader->GetNode());
        if (!read) {
            m_otherReaders = true;
            continue;
        }
        Element element;
        element.node = read;
        element.address = read->GetAddressInput();
        element.enable = read->GetEnableInput();
        element.data = read->GetDataOutput();
        element.dataWidth = read->GetDataWidth();
        m_reads.push_back(element);
    }
}

// Every element reaches whole granules when the granule divides the
// memory's width and every data width.
void Vyk_Memory::ComputeGranule() {
    // Starting from the whole width, a memory without elements is a single granule. Width 32 with
    // an 8-bit write and a 16-bit read gives 8; width 12 with 8-bit data gives 4.
    long granule = m_width;
    auto fold = [&granule](const std::vector<Element>& elements) {
        for (const Element& element : elements) granule = std::gcd(granule, element.dataWidth);
    };
    fold(m_writes);
    fold(m_reads);
    m_granule = granule;
    if (m_width <= 0) m_problem = "the memory signal has no width";
    // A data width of 0 leaves the gcd unchanged, so it has to be caught here. A message set here
    // replaces the one about the signal's width.
    for (const std::vector<Element>* list : {&m_writes, &m_reads})
        for (const Element& element : *list)
            if (element.dataWidth <= 0 || element.dataWidth > m_width)
                m_problem = "an element's data width does not fit the memory";
}
