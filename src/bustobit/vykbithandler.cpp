#include "bustobit/vykbithandler.h"

#include "bustobit/vykbitconstants.h"
#include "bustobit/vykblockconverter.h"
#include "bustobit/vykreleasedbits.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// The decimal text of a number, without allocating.
std::string_view DecimalText(size_t number, char (&buffer)[24]) {
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string_view(buffer, static_cast<size_t>(end.ptr - buffer));
}

bool LessAsText(size_t a, size_t b) {
    char left[24], right[24];
    return DecimalText(a, left) < DecimalText(b, right);
}

bool BeginsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// True when a name the conversion derives from the source name could
// begin with the stem (Vyk_BitHandler::GateStemFor).
bool NearStem(const std::string& name, const std::string& stem) {
    if (name.empty()) return false;
    return BeginsWith(name, stem) || BeginsWith(stem, Vyk_HierBlockConverter::BaseNameOf(name));
}

bool StemIsFree(const Vyk_HierBlock* source, const std::string& stem) {
    for (auto it = source->GetNodeItr(); it.More();)
        if (NearStem(it.GetAndIncrement()->GetName(), stem)) return false;
    for (auto it = source->GetEdgeItr(); it.More();)
        if (NearStem(it.GetAndIncrement()->GetName(), stem)) return false;
    for (int i = 0; i < source->GetNbPorts(); ++i)
        if (NearStem(source->GetPort(i)->GetName(), stem)) return false;
    return true;
}

}  // namespace

// --- One block's pairs ---------------------------------------------------------

Vyk_BitHandler::Vyk_BitHandler(Vyk_HierBlock* block, const Vyk_HierBlock* source)
    : m_block(block), m_stem(GateStemFor(source)) {}

std::string Vyk_BitHandler::GateStemFor(const Vyk_HierBlock* source) {
    // A source name that begins a stem (say "_") rules out every longer
    // one, so the tries vary the stem's first character. Past them the
    // last is kept: a node of the design it meets would only be renamed.
    static const char kFirst[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string stem = GATE_STEM;
    for (const char* first = kFirst; source && *first && !StemIsFree(source, stem); ++first)
        stem = std::string(1, *first) + GATE_STEM;
    return stem;
}

bool Vyk_BitHandler::IsGate(const Vyk_Node* node) const {
    return std::find(m_gates.begin(), m_gates.end(), node) != m_gates.end();
}

Vyk_Node* Vyk_BitHandler::OpenGate() {
    if (m_pairsInOpenGate == PAIRS_PER_GATE || m_gates.empty()) {
        // No type name: nothing reads one before the gate leaves.
        const std::string name = m_stem + "_" + std::to_string(m_gates.size());
        m_gates.push_back(m_block->CreateBlockUntypedUGate(name, std::string(), 0.0, false));
        m_pairsInOpenGate = 0;
    }
    return m_gates.back();
}

Vyk_BitHandler::Pair Vyk_BitHandler::NewPair() {
    Vyk_Node* gate = OpenGate();
    const std::string number = std::to_string(m_pairsInOpenGate++);
    Vyk_Port* in = gate->CreatePort("I" + number, Vyk_Port::DIR_IN);
    Vyk_Port* out = gate->CreatePort("O" + number, Vyk_Port::DIR_OUT);
    return Pair(in, out);
}

std::vector<Vyk_BitHandler::Pair> Vyk_BitHandler::PairsInNameOrder() const {
    std::vector<Pair> created;
    for (const Vyk_Node* gate : m_gates)
        for (int k = 0; k < gate->GetNbInPorts() && k < gate->GetNbOutPorts(); ++k)
            created.emplace_back(gate->GetInPort(k), gate->GetOutPort(k));
    std::vector<size_t> order(created.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), LessAsText);
    std::vector<Pair> pairs;
    pairs.reserve(created.size());
    for (size_t k : order) pairs.push_back(created[k]);
    return pairs;
}

std::vector<std::vector<size_t>> Vyk_BitHandler::FeedersOf(const std::vector<Pair>& pairs) {
    // As the walk left them; joins only merge signals, whose drivers then
    // come from pairs settled first.
    std::unordered_map<const Vyk_Port*, size_t> pairOfOutput;
    for (size_t k = 0; k < pairs.size(); ++k) pairOfOutput[pairs[k].second] = k;
    std::vector<std::vector<size_t>> feeding(pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
        const Vyk_Edge* before = pairs[k].first->GetSignal();
        if (!before) continue;
        for (const Vyk_Port* driver : before->GetSrcPorts()) {
            const auto feeder = pairOfOutput.find(driver);
            if (feeder != pairOfOutput.end()) feeding[k].push_back(feeder->second);
        }
    }
    return feeding;
}

void Vyk_BitHandler::JoinPairs(Vyk_ReleasedBitCopies* copies) {
    if (m_gates.empty()) return;
    const std::vector<Pair> pairs = PairsInNameOrder();
    const std::vector<std::vector<size_t>> feeding = FeedersOf(pairs);
    // Depth first over the feeders, without recursion; a loop of wires is
    // cut where the walk meets it again.
    enum { WAITING, OPEN, SETTLED };
    std::vector<char> state(pairs.size(), WAITING);
    std::vector<size_t> next(pairs.size(), 0);
    for (size_t first = 0; first < pairs.size(); ++first) {
        std::vector<size_t> stack{first};
        while (!stack.empty()) {
            const size_t k = stack.back();
            if (state[k] == SETTLED) {
                stack.pop_back();
                continue;
            }
            state[k] = OPEN;
            if (next[k] < feeding[k].size()) {
                const size_t feeder = feeding[k][next[k]++];
                if (state[feeder] == WAITING) stack.push_back(feeder);
                continue;
            }
            Settle(pairs[k], copies);
            ReleaseSettled(pairs[k]);
            state[k] = SETTLED;
            stack.pop_back();
        }
    }
    for (Vyk_Node* gate : m_gates) m_block->DeleteNodeFromBlock(gate);
    m_gates.clear();
    m_pairsInOpenGate = 0;
}

void Vyk_BitHandler::ReleaseSettled(const Pair& pair) {
    // A port still on a signal (an output whose input had none) stays a
    // driver there for the pairs settled after it; its gate takes it along
    // at the end.
    for (Vyk_Port* port : {pair.first, pair.second})
        if (!port->GetSignal()) port->GetNode()->DeletePortFromNode(port);
}

void Vyk_BitHandler::Settle(const Pair& pair, Vyk_ReleasedBitCopies* copies) {
    Vyk_Edge* before = pair.first->GetSignal();
    Vyk_Edge* after = pair.second->GetSignal();
    if (before) before->DisconnectFromPort(pair.first);
    if (!before || !after) return;
    after->DisconnectFromPort(pair.second);
    if (before == after) return;
    if (DrivesOwnConstant(before, after) || DrivesOnItsOwn(before, after, copies)) return;
    // A kept bit keeps its name and flag: the joined signal is the kept one.
    if (Vyk_IsKeptSignal(after) && !Vyk_IsKeptSignal(before)) VykConnectEdgeToEdgeSafe(after, before, true);
    else VykConnectEdgeToEdgeSafe(before, after, true);
}

bool Vyk_BitHandler::DrivesOwnConstant(const Vyk_Edge* before, Vyk_Edge* after) {
    const int value = Vyk_BitConstants::SupplyValueOf(m_block, before);
    if (value < 0 || Vyk_BitConstants::SupplyValueOf(m_block, after) == value) return false;
    if (!Vyk_IsKeptSignal(after) && !Vyk_Edge_Utility::HasDriverBeyond(Vyk_Edge_Ptr(after), nullptr)) return false;
    after->ConnectToPort(Vyk_BitConstants::CreateOwnDriver(m_block, after->GetName(), value == 1));
    return true;
}

bool Vyk_BitHandler::DrivesOnItsOwn(Vyk_Edge* before, Vyk_Edge* after, Vyk_ReleasedBitCopies* copies) {
    if (Vyk_Edge_Utility::JoinKeepsReads(Vyk_Edge_Ptr(before), Vyk_Edge_Ptr(after))) return false;
    if (copies && copies->DriveAsSource(m_block, before, after)) return true;
    Vyk_Eqn* buffer = m_block->CreateBlockEqn(after->GetName());
    Vyk_Port* out = buffer->CreatePort(buffer->GetName(), Vyk_Port::DIR_OUT);
    Vyk_Eqn_Helper::CoverTreeAndCreatePorts(buffer, FctTreeFromEdge(before));
    after->ConnectToPort(out);
    return true;
}

// --- Every block's -------------------------------------------------------------

Vyk_BitHandler& Vyk_BitHandlers::Of(Vyk_HierBlock* block, const Vyk_HierBlock* source) {
    std::unique_ptr<Vyk_BitHandler>& handler = m_handlers[block];
    if (!handler) handler.reset(new Vyk_BitHandler(block, source));
    return *handler;
}

void Vyk_BitHandlers::JoinPairs(const Vyk_HierBlock* block, Vyk_ReleasedBitCopies* copies) {
    const auto found = m_handlers.find(block);
    if (found == m_handlers.end()) return;
    // Out of the table first: the joins may convert nothing more, but the
    // handler must not be found half joined.
    std::unique_ptr<Vyk_BitHandler> handler = std::move(found->second);
    m_handlers.erase(found);
    handler->JoinPairs(copies);
}
