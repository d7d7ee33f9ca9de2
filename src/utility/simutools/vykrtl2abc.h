// Copies the combinational logic that drives chosen signals, one bit at a
// time, into the current network of the logic-network wrapper. AND, OR,
// XOR, NOT, constants, concatenations and compact multiplexers are followed
// backwards; every other driver becomes a named input of the network.
#ifndef VYK_UTILITY_SIMUTOOLS_VYKRTL2ABC_H
#define VYK_UTILITY_SIMUTOOLS_VYKRTL2ABC_H

#include "logicnet/vykabci.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdltype.h"

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

class Vyk_Port;
class Vyk_HdlConst;
namespace Vyk_HdlOperator {
class MuxCompact;
}

// The HDL type of the signal on a port, from the port's HDL record; without
// one, the status message "No HDL_INFO found on object ..." and no type.
Vyk_HdlType GetEdgeHdlType(const Vyk_Port* port);

namespace Rtl_Util {

// One bit of a signal: the HDL index within the signal's declared range, or
// kWholeSignal for a signal that is a single bit.
struct BitRef {
    static constexpr int64_t kWholeSignal = std::numeric_limits<int64_t>::min() + 1;
    Vyk_Edge_Ptr signal;
    int64_t index = kWholeSignal;

    bool operator==(const BitRef& other) const { return signal == other.signal && index == other.index; }
    // By signal creation order, then by index.
    bool operator<(const BitRef& other) const;
    // The signal's name, with "<left delimiter>index<right delimiter>" for a
    // bit of a bus.
    std::string Name() const;
};

// Hash over the bit's name: h = 5h + upper-cased character, 32 bits.
struct BitRefHash {
    size_t operator()(const BitRef& bit) const;
};

class Rtl2Abc {
public:
    explicit Rtl2Abc(AbcI::IVykWrap* engine);
    virtual ~Rtl2Abc();
    Rtl2Abc(const Rtl2Abc&) = delete;
    Rtl2Abc& operator=(const Rtl2Abc&) = delete;

    // True when the bit's signal has no driver, or its driver is not one of
    // the operators the conversion follows.
    virtual bool IsInputBoundary(const BitRef& bit);

    // One engine output per bit of the signal, driven by the converted
    // logic. False when a bit cannot be converted (outputs already made
    // stay), when the signal has no driver, or when its type is not a bit,
    // boolean or array.
    bool ConvertOutputEdge(const Vyk_Edge_Ptr& signal);

    // The deepest chain of operators followed from one output bit; deeper
    // logic fails the conversion instead of exhausting the stack.
    static constexpr int kMaxDepth = 2000;

protected:
    AbcI::IVykWrap* Engine() const { return m_engine; }

private:
    using BitTable = std::unordered_map<BitRef, AbcI::Node, BitRefHash>;

    bool ConvertBitToOutput(const BitRef& bit);
    AbcI::Node ConvertEdgeBit(const BitRef& bit, int depth);
    AbcI::Node ConvertOperator(const BitRef& bit, int depth);
    AbcI::Node ConvertConst(const BitRef& bit);
    AbcI::Node ConvertAggregate(const BitRef& bit, int depth);
    AbcI::Node ConvertGate(const BitRef& bit, int depth);
    AbcI::Node ConvertMux(const BitRef& bit, int depth);
    AbcI::Node BuildMuxTree(const std::vector<AbcI::Node>& selectors, const std::vector<AbcI::Node>& inputs,
                            size_t depth);
    static int ConstBitValue(const Vyk_HdlConst& value, int64_t index);

    AbcI::IVykWrap* m_engine;
    Rtl2Abc* m_self;  // the conversion calls IsInputBoundary through it
    BitTable m_converted;
    std::unordered_map<BitRef, AbcI::Output, BitRefHash> m_outputs;
    std::unordered_set<BitRef, BitRefHash> m_visited;
};

}  // namespace Rtl_Util

#endif
