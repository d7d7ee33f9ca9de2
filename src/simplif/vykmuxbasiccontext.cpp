// Comparison context: what a one-selector multiplexer on an unsigned
// comparison tells of the compared signal in each branch narrows the
// equality comparisons on selectors below it.
#include "simplif/vykmuxbasic.h"

#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "simplif/vyklowbits.h"
#include "simplif/vykmuxbasicutil.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "utility/mux/vykmuxbasictree.h"
#include "utility/vykworkingmark.h"

#include <algorithm>
#include <unordered_set>

namespace Op = Vyk_HdlOperator;
using namespace VykMuxBasicUtil;

bool Vyk_MuxBasic::SimplifyZeroCompare(Op::MuxCompact* mux) {
    if (mux->GetNbSelectors() != 1) return false;
    const auto* sup = Vyk_SoleDriver<const Op::Sup>(mux->GetSelector(0));
    if (!sup || sup->IsSigned()) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    const Vyk_Edge_Ptr left = sup->GetLeft(), right = sup->GetRight();
    int value = -1;
    if (ConstBitValue(left, value) && value == 0) return JoinOutput(mux, output, output, mux->GetMuxInput(0));
    if (!ConstBitValue(right, value) || value != 0) return false;
    const Vyk_Edge_Ptr equal = Op::Equal::Create(left, right, mux->GetSelector(0)->GetSourceInfo(), false);
    const Vyk_Edge_Ptr made =
        Op::MuxCompact::Create({equal}, {mux->GetMuxInput(1), mux->GetMuxInput(0)}, output->GetSourceInfo(), false);
    return JoinOutput(mux, output, output, made);
}

namespace {

// The bounds a selector's comparisons set, on the multiplexers below: the
// selector's name and the lower or the upper bound.
const Vyk_WorkingMark kBoundarySignal(Vyk_Prop::BOUNDARY_SIG);
const Vyk_WorkingMark kBoundaryInf("boundary_inf");
const Vyk_WorkingMark kBoundarySup("boundary_sup");

// An unsigned constant that fits a 64-bit integer.
bool UnsignedConstant(const Vyk_Edge_Ptr& signal, long long& value) {
    const Op::Const* op = Vyk_SoleDriver<Op::Const>(signal);
    if (!op || op->GetConst().GetVectorValue().size() > 62) return false;
    return ConstIntegerValue(signal, value) && value >= 0;
}

bool IsFull(int64_t lo, int64_t hi) { return lo == Vyk_MuxBasic::kMinusInfinity && hi == Vyk_MuxBasic::kPlusInfinity; }

void MarkBound(Vyk_Node* node, const Vyk_Edge_Ptr& tracked, int64_t lo, int64_t hi) {
    node->AddPropertyString(kBoundarySignal, tracked ? tracked->GetName() : std::string());
    if (lo == Vyk_MuxBasic::kMinusInfinity) node->AddPropertyInt32(kBoundarySup, static_cast<int32_t>(hi));
    else node->AddPropertyInt32(kBoundaryInf, static_cast<int32_t>(lo));
}

struct Interval {
    int64_t lo, hi;
};

}  // namespace

bool Vyk_MuxBasic::PropagateSelectorBounds(Vyk_Node* node, Vyk_Edge_Ptr& tracked, int64_t lo, int64_t hi) {
    if (!node) return false;
    if (!Vyk_Param::OLD_MUX_SIMPLIF.IsOn() && kBoundarySignal.IsSet(node)) return false;
    if (!IsFull(lo, hi)) MarkBound(node, tracked, lo, hi);
    auto* mux = dynamic_cast<Op::MuxCompact*>(node);
    if (!mux || mux->GetNbSelectors() != 1 || !HasFullInputList(mux)) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (output && output->GetNbDstPorts() == 1 && dynamic_cast<Op::MuxCompact*>(output->GetDstPort(0)->GetNode()))
        return false;

    Vyk_Node* driver = Vyk_SoleDriver(mux->GetSelector(0));
    bool exchanged = false;
    if (auto* inverter = dynamic_cast<Op::Not*>(driver)) {
        driver = Vyk_SoleDriver(inverter->GetInputEdge(0));
        exchanged = true;
    }
    const auto* sup = dynamic_cast<const Op::Sup*>(driver);
    // Only an unsigned comparison tells a range; anything else is no
    // context (and no change).
    if (!sup || sup->IsSigned()) return false;
    const Vyk_Edge_Ptr left = sup->GetLeft(), right = sup->GetRight();
    if (tracked && tracked != left && tracked != right) return false;
    Interval branch[2] = {{lo, hi}, {lo, hi}};
    Vyk_Edge_Ptr compared;
    long long c = 0;
    if (UnsignedConstant(left, c)) {  // c > x: x >= c on input 0, x <= c - 1 on input 1
        compared = right;
        branch[0] = {std::max<int64_t>(lo, c), hi};
        branch[1] = {lo, std::min<int64_t>(hi, c - 1)};
    } else if (UnsignedConstant(right, c)) {  // x > c: x <= c on input 0, x >= c + 1 on input 1
        compared = left;
        branch[0] = {lo, std::min<int64_t>(hi, c)};
        branch[1] = {std::max<int64_t>(lo, c + 1), hi};
    }
    if (exchanged) std::swap(branch[0], branch[1]);
    if (!tracked) tracked = compared;
    if (!tracked) return false;

    // The bound holds only in what is read through this branch alone:
    // MarkInputBounds stops at any signal with another reader.
    bool narrowed = false;
    std::unordered_set<const Vyk_Node*> visited;
    visited.insert(mux);
    for (int i = 0; i < 2; ++i)
        narrowed = MarkInputBounds(mux->GetMuxInput(i), tracked, branch[i].lo, branch[i].hi, visited) || narrowed;
    return narrowed;
}

// A branch can be a chain of tens of thousands of multiplexers: the walk
// keeps its own stack. Each multiplexer or encoder is marked when entered
// and has its comparisons narrowed once everything below it was walked.
bool Vyk_MuxBasic::MarkInputBounds(const Vyk_Edge_Ptr& signal, const Vyk_Edge_Ptr& tracked, int64_t lo, int64_t hi,
                                   std::unordered_set<const Vyk_Node*>& visited) {
    if (IsFull(lo, hi)) return false;
    struct Item {
        Vyk_Edge_Ptr signal;
        Vyk_Node* leaving;  // set: narrow this node's selectors
    };
    bool narrowed = false;
    std::vector<Item> stack{{signal, nullptr}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        if (item.leaving) {
            narrowed = NarrowSelectorsOf(item.leaving, tracked, hi) || narrowed;
            continue;
        }
        if (!item.signal || item.signal->GetNbDstPorts() > 1) continue;
        Vyk_Node* driver = Vyk_SoleDriver(item.signal);
        auto* mux = dynamic_cast<Op::MuxCompact*>(driver);
        auto* encoder = dynamic_cast<Op::Encoder*>(driver);
        if ((!mux && !encoder) || !visited.insert(driver).second) continue;
        MarkBound(driver, tracked, lo, hi);
        stack.push_back({Vyk_Edge_Ptr(), driver});
        const std::vector<Vyk_Edge_Ptr> inputs = mux ? mux->GetMuxInputs() : encoder->GetInputs();
        for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) stack.push_back({*it, nullptr});
    }
    return narrowed;
}

bool Vyk_MuxBasic::NarrowSelectorsOf(Vyk_Node* node, const Vyk_Edge_Ptr& tracked, int64_t hi) {
    auto* mux = dynamic_cast<Op::MuxCompact*>(node);
    auto* encoder = dynamic_cast<Op::Encoder*>(node);
    if (!mux && !encoder) return false;
    bool narrowed = false;
    const int selectors = mux ? mux->GetNbSelectors() : encoder->GetNbSelectors();
    const int first = mux ? mux->GetNbInputs() : encoder->GetNbInputs();
    for (int i = 0; i < selectors; ++i) {
        Vyk_Port* port = node->GetInPort(first + i);
        if (port && port->GetEdge() && NarrowEqualSelector(port, tracked, hi)) narrowed = true;
    }
    return narrowed;
}

// x = c where x <= hi < 2^k: only x's low k bits can differ from 0. A
// constant with a '1' at bit k or above never equals x here; the comparison
// is then left as it is rather than narrowed into one that can hold.
bool Vyk_MuxBasic::NarrowEqualSelector(Vyk_Port* selector, const Vyk_Edge_Ptr& tracked, int64_t hi) {
    const Vyk_Edge_Ptr signal = PortSignal(selector);
    const auto* equal = Vyk_SoleDriver<const Op::Equal>(signal);
    if (!equal || hi == kPlusInfinity || hi <= 0) return false;
    // The Equal reads its constant by its own sign: the value of the
    // tracked signal it holds at, not the constant's bits read unsigned.
    long long c = 0;
    if (!EqualMatchValue(equal, tracked, c)) return false;
    long k = 0;
    while (k < 63 && (hi >> k) != 0) ++k;
    const Vyk_HdlType type = tracked->GetHdlType();
    const long g = type.GetCardinalityStatic();
    if (k >= g || (c >> k) != 0 || type.GetType() == 1) return false;
    const Vyk_Edge_Ptr constant = Op::Const::Create(Vyk_HdlConst::FromInteger(c, VykLowBits::ConstantType(type, k)),
                                                    signal->GetSourceInfo(), signal->GetBlock());
    const Vyk_Edge_Ptr low = VykLowBits::Slice(tracked, k, tracked->GetSourceInfo());
    const Vyk_Edge_Ptr narrowed = Op::Equal::Create(low, constant, signal->GetSourceInfo(), false);
    if (!constant || !low || !narrowed) return false;
    Rewire(selector, narrowed);
    return true;
}
