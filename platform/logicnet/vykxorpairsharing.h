// Shares pairs of fanins among exclusive-or gates: repeatedly the pair that
// the most gates read together (ties: the pair of smallest ids) becomes a
// gate of its own, read by those gates instead.
//
// Pair counts are kept up to date as gates change rather than recounted,
// and only fanins read by two gates or more take part, since a pair read by
// one gate never saves anything. A gate with more than kGroupSize such
// fanins has them split into groups of consecutive ids, and only pairs
// within a group count: a wide gate costs a number of pairs proportional
// to its width, not to its square. Gates no wider than that are treated
// exactly as a plain recount would. Sharing shrinks the groups, so running
// again on the result counts pairs that the first split kept apart.
#ifndef VYK_LOGICNET_VYKXORPAIRSHARING_H
#define VYK_LOGICNET_VYKXORPAIRSHARING_H

#include "logicnet/vykxorengine.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace LogicNet {

class XorPairSharing {
public:
    // The most shared fanins of one gate whose pairs are counted together.
    static constexpr size_t kGroupSize = 64;
    // Work allowed per fanin (plus a fixed allowance) before sharing stops;
    // the gates are correct after every step, so stopping only shares less.
    static constexpr long kWorkPerFanin = 8 * static_cast<long>(kGroupSize);
    static constexpr long kBaseWork = 1000000;

    // Makes the gate over two objects (a before b by id); it must get the
    // next id of the network.
    using GateMaker = std::function<AbcI::Object*(AbcI::Object* a, AbcI::Object* b)>;

    // Every gate's fanins must be sorted by id. New gates are appended to
    // `gates`; changed gates get their fanins back sorted by id.
    XorPairSharing(std::vector<AbcI::Object*>& gates, int gainMin, GateMaker makeGate);
    void Run();
    bool BudgetSpent() const { return m_work > m_budget; }
    // Whether a divisor was shared, and whether some gate had its fanins
    // split into groups (pairs across groups were not counted).
    bool SharedAny() const { return m_sharedAny; }
    bool SplitAny() const { return m_splitAny; }

private:
    struct Group {
        size_t gate;                         // index into m_gates
        std::vector<AbcI::Object*> members;  // sorted by id
    };
    struct Candidate {
        int count;
        uint64_t key;
    };
    struct LowerPriority {
        bool operator()(const Candidate& x, const Candidate& y) const {
            return x.count != y.count ? x.count < y.count : x.key > y.key;
        }
    };

    static uint64_t Key(const AbcI::Object* x, const AbcI::Object* y);
    void BuildGroups();
    void AddGroup(size_t gate, std::vector<AbcI::Object*> members);
    void Change(const AbcI::Object* x, const AbcI::Object* y, int delta);
    bool TakeBest(uint64_t& key);
    std::vector<size_t> GroupsWithBoth(AbcI::Object* a, AbcI::Object* b);
    void Share(AbcI::Object* a, AbcI::Object* b);
    void Substitute(Group& group, AbcI::Object* a, AbcI::Object* b, AbcI::Object* divisor);
    void Remember(AbcI::Object* object);
    std::vector<size_t>& GroupsOf(const AbcI::Object* object);
    bool IsShared(const AbcI::Object* fanin) const;
    void WriteBack();

    std::vector<AbcI::Object*>& m_gates;
    const int m_gainMin;
    GateMaker m_makeGate;
    std::vector<int> m_readers;  // gates reading each object (by id) at the start
    size_t m_firstNewGate = 0;
    std::vector<AbcI::Object*> m_objects;  // by id, as far as this run knows them
    std::vector<Group> m_groups;
    std::vector<std::vector<size_t>> m_groupsOf;  // by object id; may list groups it has left
    std::vector<size_t> m_gateWidth;              // fanins of each gate, as it changes
    std::vector<char> m_changed;                  // per gate
    std::vector<std::vector<size_t>> m_gateGroups;
    std::unordered_map<uint64_t, int> m_counts;
    std::priority_queue<Candidate, std::vector<Candidate>, LowerPriority> m_best;
    bool m_sharedAny = false;
    bool m_splitAny = false;
    long m_work = 0;
    long m_budget = kBaseWork;
};

}  // namespace LogicNet

#endif
