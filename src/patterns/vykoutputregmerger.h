// Merges the registers that each take one bit or one range of the same
// operator output (a memory element, a multiplier, an adder, a subtractor
// or a RAM macro instance, directly or through one register) into one
// register on the whole output, when they share the clock and synchronous
// controls of the register the match started from and together cover
// every index of the output. Each former register's readers then read an
// Index or Slice of the new register's output. No message is issued.
#ifndef VYK_PATTERNS_VYKOUTPUTREGMERGER_H
#define VYK_PATTERNS_VYKOUTPUTREGMERGER_H

#include "macro/vykmacrobas.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdlrange.h"
#include "patterns/vykpatternrootexpander.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class Vyk_Edge;
class Vyk_HdlType;
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Macroff;
class Vyk_Port;

namespace Vyk_HdlOperator {
class Base;
}

// What does not depend on the operator's pattern node.
class Vyk_OutputRegisterMergerBase : public Vyk_PatternRootExpander {
public:
    // The five shared control slots, in this order: clock, clock enable,
    // synchronous clear, synchronous set, synchronous constant.
    enum { SLOT_CLK = 0, SLOT_CE, SLOT_SCLR, SLOT_SSET, SLOT_SCONST, NB_SLOTS };

    ~Vyk_OutputRegisterMergerBase() override;

    // Builds the pattern once; called right after construction.
    void BuildPattern();
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;
    // Every open pin: the registers are merged behind the operator, whose
    // pins stay as they are and are never read.
    bool HandlesOpenControlPin(const Vyk_HdlOperator::Base& op, const std::string& pin) const override;

    // The piece on an output's readers: an Index or a Slice, nothing else.
    class SliceOrIndexPattern : public Vyk_PatternTree {
    public:
        SliceOrIndexPattern(bool optional, const std::string& name) : Vyk_PatternTree(optional, name) {}
        ~SliceOrIndexPattern() override = default;
        Vyk_PatternErrorCode Verif(Vyk_Node* node) override;
    };

protected:
    Vyk_OutputRegisterMergerBase();
    // The "Node" pattern node of the instance: the operator whose output
    // is merged.
    virtual Vyk_PatternTree* CreateNodePattern() const = 0;

private:
    // One register on one piece of the bus: the bounds the piece holds and
    // the same bounds converted into the bus's index space.
    struct SliceRegister {
        Vyk_Inst* reg = nullptr;
        Vyk_HdlOperator::Base* piece = nullptr;
        long first = 0;
        long second = 0;
        long busFirst = 0;
        long busSecond = 0;
        // The bus indexes the piece covers, counted from its first bound.
        Vyk_HdlRange BusRange() const { return Vyk_HdlRange::Between(busFirst, busSecond); }
    };
    typedef std::map<int64_t, SliceRegister> SliceRegisterMap;

    // What ComputeCoveredIndexes found for a bus under the slots' controls,
    // so that the registers of one bus, each a candidate, do not each walk
    // all the others. Only a hint: Generate recomputes everything.
    struct CoverKey {
        const Vyk_Edge* bus;
        uint64_t busId;
        int readers;
        std::vector<std::pair<const Vyk_Edge*, Vyk_Polarity>> controls;
        bool operator<(const CoverKey& other) const;
    };
    CoverKey KeyOf(const Vyk_Edge* bus) const;
    int64_t CoveredIndexes(Vyk_Edge* bus, int64_t low);

    Vyk_Edge* BusOfMatch() const;
    Vyk_Inst* MatchSliceRegister(Vyk_Edge* signal);
    bool PieceOnBus(Vyk_Port* reader, const Vyk_HdlType& busType, SliceRegister& entry);
    int64_t ComputeCoveredIndexes(Vyk_Edge* bus, int64_t low);
    static void AddCoveredRange(std::set<int64_t>& covered, const Vyk_HdlRange& range);
    void CollectSliceRegisters(SliceRegisterMap& map, Vyk_Edge* bus, int64_t low, std::vector<std::string>& names);
    static void AddSliceRegisters(SliceRegisterMap& map, const SliceRegister& entry, std::vector<std::string>& names,
                                  int64_t low);
    static std::vector<SliceRegister> DistinctRegisters(const SliceRegisterMap& map);
    static bool RegistersFitTheirPieces(const std::vector<SliceRegister>& registers);
    static bool ComposeValue(const SliceRegisterMap& map, const std::vector<SliceRegister>& registers,
                             const Vyk_HdlType& busType, bool initValue, std::string& value);
    static std::string MergedRegisterName(const std::vector<SliceRegister>& registers, bool descending);
    static void ReconnectRegister(const SliceRegister& entry, const Vyk_Edge_Ptr& out);

    std::unique_ptr<Vyk_PatternTree> m_sliceCheck;
    std::map<CoverKey, int64_t> m_covered;
    const Vyk_HierBlock* m_coveredBlock = nullptr;
    SliceOrIndexPattern* m_sliceOrIndex = nullptr;
    Vyk_PatternTree* m_node = nullptr;
    Vyk_Edge* m_signals[NB_SLOTS] = {};
    Vyk_Polarity m_codes[NB_SLOTS] = {};
    // Set once the root register recorded its controls, even none.
    bool m_recorded = false;
};

// P is the pattern node class of the operator: Vyk_AnaPatternNode<Op> or
// Vyk_ModularMacro<Vyk_MacroRam>.
template <class P>
class Vyk_OutputRegisterMerger : public Vyk_OutputRegisterMergerBase {
public:
    Vyk_OutputRegisterMerger() = default;
    ~Vyk_OutputRegisterMerger() override = default;

protected:
    Vyk_PatternTree* CreateNodePattern() const override { return new P(false, "Node"); }
};

#endif
