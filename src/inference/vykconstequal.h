// The constant equality rewrite: "signal = constant" becomes the AND of the
// signal's bits that must be '1' and the inverses of those that must be
// '0'; bits the constant leaves 'X' drop out. No macro, no report.
#ifndef VYK_INFERENCE_VYKCONSTEQUAL_H
#define VYK_INFERENCE_VYKCONSTEQUAL_H

#include "macro/vykpatterntree.h"
#include "netlist/vykedge.h"
#include "netlist/vyksourceinfo.h"
#include "patterns/vykpatternrootexpander.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Vyk_HierBlock;

class Vyk_ConstEqualOptimizer : public Vyk_PatternRootExpander {
public:
    // The input the constant is matched on.
    enum ConstantInput { CONSTANT_ON_IN0 = 0, CONSTANT_ON_IN1 = 1 };
    // Which constants are taken: any, or only those with an 'X' bit.
    enum Constants { ANY_CONSTANT = 0, ONLY_WITH_DONT_CARE = 1 };

    Vyk_ConstEqualOptimizer(ConstantInput input, Constants constants);
    ~Vyk_ConstEqualOptimizer() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    int GetConstOnIn1() const { return constOnIn1; }
    bool GetOnlyWithDontCare() const { return onlyWithDontCare; }

private:
    // The operators that read one compared signal's bits out, and their
    // inverses, by node id (0 when not made yet). Every comparison of a
    // signal with a constant (the decoding of a case statement) reads the
    // same ones instead of splitting the signal again.
    struct SignalBits {
        std::vector<uint64_t> bits;
        std::vector<uint64_t> inverses;
    };

    void BuildPattern();
    SignalBits& KnownBitsOf(const Vyk_Edge_Ptr& compared);
    // The bits of the compared signal as the platform's split gives them,
    // the known ones when every one of them is still in place.
    std::vector<Vyk_Edge_Ptr> SharedSplit(const Vyk_Edge_Ptr& compared, SignalBits& known);
    Vyk_Edge_Ptr InverseOf(const Vyk_Edge_Ptr& bit, size_t position, SignalBits& known,
                           const Vyk_SourceInfo::Pointer& src);

    // The root, owned by the base; this view reads its bindings.
    Vyk_PatternTree* m_root;
    Vyk_PatternTree* m_const;
    int constOnIn1;
    bool onlyWithDontCare;
    // Kept for one block at a time; an entry is only a hint, checked
    // against the graph before it is used.
    const Vyk_HierBlock* m_knownBlock = nullptr;
    std::unordered_map<const Vyk_Edge*, SignalBits> m_known;
};

#endif
