// Constant selectors: the multiplexer is the input they pick.
#include "simplif/vykmuxbasic.h"

#include "simplif/vykmuxbasicutil.h"
#include "utility/mux/vykmuxbasictree.h"

namespace Op = Vyk_HdlOperator;
using namespace VykMuxBasicUtil;

// Joins the output to the input addressed by selectors that are all known constant bits, and
// declines at the first that is not.
bool Vyk_MuxBasic::SelectConstantInput(Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!HasReaderAndSource(output) || !HasFullInputList(mux)) return false;
    const int s = mux->GetNbSelectors();
    if (s >= 31) return false;
    int64_t v = 0;
    for (int i = 0; i < s; ++i) {
        int value = -1;
        if (!ConstBitValue(mux->GetSelector(i), value) || value == -1) return false;
        // Selector 0 is the most significant bit: values 1, 0 give v = 1, then v = 2.
        v = 2 * v + value;
    }
    return JoinOutputByKind(mux, output, mux->GetMuxInput(static_cast<int>(v)), output);
}
