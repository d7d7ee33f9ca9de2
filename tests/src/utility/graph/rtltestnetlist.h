// Small netlists for the visitor tests: a top block with typed input ports,
// and one operator of each of the forty kinds.
#ifndef VYK_TESTS_UTILITY_GRAPH_RTLTESTNETLIST_H
#define VYK_TESTS_UTILITY_GRAPH_RTLTESTNETLIST_H

#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"

#include <functional>
#include <string>
#include <vector>

namespace vyk_test {

namespace Op = Vyk_HdlOperator;

// Builds small netlists for visitor tests, and a table that can make one operator of each kind.
// Helpers put ports and signals into a single top block, an operator's Create hands back the
// signal it drives, and FirstDriver goes from that signal back to the operator. A table row builds
// nothing until its function is called with a netlist. The builders use fixed port names, so two
// rows that share an input, run on one netlist, would ask for the same name twice; the tests take
// a new netlist for each row.
struct RtlNetlist {
    RtlNetlist() : top(graph.CreateBlockTop("top")) {}

    // A block input port and its inner signal.
    Vyk_Edge_Ptr Input(const std::string& name, const Vyk_HdlType& type) {
        Vyk_Edge_Ptr edge = top->CreateEdge(name, type);
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    }
    Vyk_Edge_Ptr Input(const std::string& name, long width = 1) {
        // A width of 1 gives the scalar bit type, not a vector of one element; Input("a", 8) gives
        // an eight-bit vector.
        return Input(name, width == 1 ? Vyk_HdlType::Bit() : Vyk_HdlType::BitVector(width));
    }
    // A block output port reading the signal, so that the cleaning keeps it.
    void Output(const std::string& name, const Vyk_Edge_Ptr& edge) {
        // No new signal is made here, so the port name may differ from the signal's, as with o_b1
        // on the output of buffer b1.
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_OUT));
    }
    Vyk_Edge_Ptr Constant(const std::string& bits) {
        // The first argument follows from the length alone: "1" passes 1, while "0101" passes 3.
        // The block is given explicitly because there is no input signal to take it from.
        return Op::Const::Create(Vyk_HdlConst(bits.size() == 1 ? 1 : 3, bits), src, top);
    }

    // The first operator driving the signal, or null: for the outputs these
    // tests make, the operator whose Create returned it.
    static Op::Base* FirstDriver(const Vyk_Edge_Ptr& edge) {
        // The count is checked first, so source port 0 is only asked for when it exists.
        if (!edge || edge->GetNbSrcPorts() < 1) return nullptr;
        // The cast also gives null when the driving node is not an operator, so callers must test
        // the result.
        return dynamic_cast<Op::Base*>(edge->GetSrcPort(0)->GetNode());
    }

    // Must stay declared before top: members are initialised in declaration order, and the
    // constructor calls the graph to make the top block.
    Vyk_Graph graph;
    Vyk_HierBlock* top;
    Vyk_SourceInfo::Pointer src{"test.vhd", 1};
};

// One operator kind: its number, the name of its visit, and how to build
// one in a netlist (answers the operator's output signal).
struct OperatorCase {
    int kind;
    // Compared as text with what the recording visitor logs, so it must match the visit method's
    // name exactly.
    const char* visit;
    // The signal belongs to the netlist passed in, which must outlive any use of the operator
    // behind it.
    std::function<Vyk_Edge_Ptr(RtlNetlist&)> make;
};

inline Vyk_HdlType MemoryType() {
    // Indexes 0 to 3 ascending, each an eight-bit word: four words, which a two-bit address covers
    // exactly.
    return Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 3, Vyk_HdlType::NO_SIGN, Vyk_HdlType::BitVector(8));
}

inline std::vector<OperatorCase> AllOperatorCases() {
    typedef RtlNetlist N;
    auto a = [](N& n) { return n.Input("a", 8); };
    auto b = [](N& n) { return n.Input("b", 8); };
    auto s = [](N& n) { return n.Input("s", 1); };
    // Three bits count from 0 to 7, every shift distance within the eight-bit operand. The decoder
    // row uses it as its input too.
    auto amount = [](N& n) { return n.Input("amount", 3); };
    // These five kinds share one Create signature, with the block and result type passed
    // explicitly. The helper lambdas are captured by value because the table outlives this
    // function, and references to its locals would dangle.
    auto kindless = [a](N& n, int kind) {
        const std::vector<Vyk_Edge_Ptr> in = {a(n)};
        const Vyk_HdlType t = Vyk_HdlType::BitVector(8);
        switch (kind) {
        case 13: return Op::OperatorKind13::Create(n.top, in, t, n.src);
        case 18: return Op::OperatorKind18::Create(n.top, in, t, n.src);
        case 20: return Op::OperatorKind20::Create(n.top, in, t, n.src);
        case 21: return Op::OperatorKind21::Create(n.top, in, t, n.src);
        // Kind 22 lands here, and so would any unlisted number; a new kind of this form needs its
        // own case.
        default: return Op::OperatorKind22::Create(n.top, in, t, n.src);
        }
    };
    auto memoryWrite = [](N& n, bool clocked) {
        // A plain inner signal with no port, handed to the write operator, whereas the read row
        // takes its memory from an input port.
        Vyk_Edge_Ptr memory = n.top->CreateEdge("memory", MemoryType());
        Vyk_Edge_Ptr address = n.Input("address", 2);
        Vyk_Edge_Ptr enable = n.Input("enable", 1);
        Vyk_Edge_Ptr data = n.Input("data", 8);
        // Returning before the clock input is made keeps the unclocked netlist free of an unused
        // clock port.
        if (!clocked) return Op::MemoryWrite::Create(address, enable, data, memory, n.src);
        return Op::ClockedMemoryWrite::Create(address, enable, data, n.Input("clock", 1), memory, n.src);
    };
    return {
        {1, "VisitConst", [](N& n) { return n.Constant("0101"); }},
        {2, "VisitIndex", [a](N& n) { return Op::Index::Create(a(n), 3, n.src, false, false); }},
        {3, "VisitSlice", [a](N& n) { return Op::Slice::Create(a(n), 5, 2, n.src, false); }},
        {4, "VisitBuffer", [a](N& n) { return Op::Buffer::Create(a(n), n.src, false); }},
        {5, "VisitConv_Buffer",
         [a](N& n) { return Op::Conv_Buffer::Create(a(n), Vyk_HdlType::BitVector(4), n.src, false); }},
        {6, "VisitAnd1", [a](N& n) { return Op::And1::Create(a(n), n.src); }},
        {7, "VisitAndN",
         [a, b](N& n) {
             // A braced list is evaluated left to right, so port a is made before b. Plain call
             // arguments, as in the Plus2 row, carry no such promise.
             return Op::AndN::Create({a(n), b(n)}, n.src);
         }},
        {8, "VisitOr1", [a](N& n) { return Op::Or1::Create(a(n), n.src); }},
        {9, "VisitOrN",
         [a, b](N& n) {
             return Op::OrN::Create({a(n), b(n)}, n.src);
         }},
        {10, "VisitXor1", [a](N& n) { return Op::Xor1::Create(a(n), n.src); }},
        {11, "VisitXorN",
         [a, b](N& n) {
             return Op::XorN::Create({a(n), b(n)}, n.src);
         }},
        {12, "VisitNot", [a](N& n) { return Op::Not::Create(a(n), n.src); }},
        {13, "VisitOperatorKind13", [kindless](N& n) { return kindless(n, 13); }},
        {14, "VisitPlus2", [a, b](N& n) { return Op::Plus2::Create(a(n), b(n), n.src); }},
        {15, "VisitMinus2", [a, b](N& n) { return Op::Minus2::Create(a(n), b(n), n.src); }},
        {16, "VisitMinus1", [a](N& n) { return Op::Minus1::Create(a(n), n.src); }},
        {17, "VisitMult2", [a, b](N& n) { return Op::Mult2::Create(a(n), b(n), n.src); }},
        {18, "VisitOperatorKind18", [kindless](N& n) { return kindless(n, 18); }},
        {19, "VisitMod", [a, b](N& n) { return Op::Mod::Create(a(n), b(n), n.src); }},
        {20, "VisitOperatorKind20", [kindless](N& n) { return kindless(n, 20); }},
        {21, "VisitOperatorKind21", [kindless](N& n) { return kindless(n, 21); }},
        {22, "VisitOperatorKind22", [kindless](N& n) { return kindless(n, 22); }},
        {23, "VisitEqual", [a, b](N& n) { return Op::Equal::Create(a(n), b(n), n.src); }},
        {24, "VisitSup", [a, b](N& n) { return Op::Sup::Create(a(n), b(n), n.src); }},
        {25, "VisitSll", [a, amount](N& n) { return Op::Sll::Create(a(n), amount(n), n.src); }},
        {26, "VisitSrl", [a, amount](N& n) { return Op::Srl::Create(a(n), amount(n), n.src); }},
        {27, "VisitSla", [a, amount](N& n) { return Op::Sla::Create(a(n), amount(n), n.src); }},
        {28, "VisitSra", [a, amount](N& n) { return Op::Sra::Create(a(n), amount(n), n.src); }},
        {29, "VisitRol", [a, amount](N& n) { return Op::Rol::Create(a(n), amount(n), n.src); }},
        {30, "VisitRor", [a, amount](N& n) { return Op::Ror::Create(a(n), amount(n), n.src); }},
        {31, "VisitMuxCompact",
         [a, b, s](N& n) {
             // One select bit tells two data inputs apart.
             return Op::MuxCompact::Create({s(n)}, {a(n), b(n)}, n.src);
         }},
        {32, "VisitEncoder",
         [a, b](N& n) {
             // Here there is one enable bit per data input, two for two, where the multiplexer
             // above needs one select for both.
             return Op::Encoder::Create({n.Input("e0", 1), n.Input("e1", 1)}, {a(n), b(n)}, true, n.src);
         }},
        {33, "VisitDecoder", [amount](N& n) { return Op::Decoder::Create(amount(n), n.src); }},
        {34, "VisitAggregate",
         [a, b](N& n) {
             // The result type must hold both parts: 8 + 8 = 16 bits.
             return Op::Aggregate::Create({a(n), b(n)}, Vyk_HdlType::BitVector(16), n.src);
         }},
        {35, "VisitTri", [a, s](N& n) { return Op::Tri::Create(a(n), s(n), n.src); }},
        {36, "VisitMemoryRead",
         [](N& n) {
             return Op::MemoryRead::Create(n.Input("memory", MemoryType()), n.Input("address", 2), n.Input("enable", 1),
                                           n.src);
         }},
        {37, "VisitMemoryWrite", [memoryWrite](N& n) { return memoryWrite(n, false); }},
        {38, "VisitClockedMemoryWrite", [memoryWrite](N& n) { return memoryWrite(n, true); }},
        {39, "VisitDffrs",
         [a](N& n) {
             // Reset, set and clock are all single bits, so swapping them would still compile and
             // pass the kind check; keep this order.
             return Op::Dffrs::Create(a(n), n.Input("reset", 1), n.Input("set", 1), n.Input("clock", 1), n.src);
         }},
        {40, "VisitLatchrs",
         [a](N& n) {
             return Op::Latchrs::Create(a(n), n.Input("reset", 1), n.Input("set", 1), n.Input("gate", 1), n.src);
         }},
    };
}

}  // namespace vyk_test

#endif
