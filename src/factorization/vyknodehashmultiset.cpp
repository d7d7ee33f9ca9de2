/*
 * Keeps operator nodes in hash buckets, each a list of runs of equal nodes, and hands them back in
 * a repeatable order. Insert grows the table if needed, finds or opens a run and records the
 * node's place in m_where, which lets Remove work without hashing or searching. The m_used list
 * names the buckets worth visiting, and walks, Clear and Rehash depend on it naming every filled
 * one. List iterators stay valid when other elements come and go, which is what keeps the recorded
 * places usable.
 */
#include "factorization/vyknodehashmultiset.h"

#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"

#include <algorithm>
#include <cmath>

namespace {

// Primes, each about twice the one before.
const size_t kPrimes[] = {101,      211,      431,       863,       1733,      3467,      6947,      13901,   27803,
                          55609,    111227,   222461,    444929,    889871,    1779761,   3559537,   7119103, 14238221,
                          28476473, 56952947, 113905901, 227811809, 455623621, 911247257, 1822494581};

}  // namespace

size_t Vyk_NodeHashMultiset::NextBucketCount(size_t n) {
    for (size_t prime : kPrimes) {
        if (prime >= n) return prime;
    }
    // Past the last prime the count is merely made odd.
    return n | 1;
}

Vyk_NodeHashMultiset::Vyk_NodeHashMultiset(size_t bucketHint, Hash hash, Equal equal, float maxLoadFactor)
    : m_hash(hash),
      m_equal(equal),
      m_maxLoadFactor(maxLoadFactor > 0 ? maxLoadFactor : 1.0f),
      m_bucketCount(NextBucketCount(std::max<size_t>(bucketHint, 1))) {}

size_t Vyk_NodeHashMultiset::BucketOf(Vyk_NodeHashValue hash) const {
    // Reading the hash as unsigned keeps the remainder from being negative.
    return static_cast<size_t>(static_cast<uint64_t>(hash) % m_bucketCount);
}

void Vyk_NodeHashMultiset::NoteUsed(size_t bucket) {
    // A bucket is noted when it holds exactly one node, that is, when it has just been filled from
    // empty. One that is emptied and filled again is noted twice; UsedBuckets removes the repeats.
    if (m_buckets[bucket].size() == 1 && m_buckets[bucket].front().size() == 1) m_used.push_back(bucket);
}

void Vyk_NodeHashMultiset::GrowFor(size_t count) {
    const double limit = static_cast<double>(m_bucketCount) * m_maxLoadFactor;
    if (static_cast<double>(count) > limit) {
        const size_t needed = static_cast<size_t>(std::ceil(static_cast<double>(count) / m_maxLoadFactor));
        // With 101 buckets and a load factor of 1, the 102nd node asks for at least 102 and gets
        // 211. Asking for m_bucketCount + 1 guarantees growth even if rounding gives a smaller
        // need.
        Rehash(NextBucketCount(std::max(needed, m_bucketCount + 1)));
    }
    if (m_buckets.empty()) m_buckets.resize(m_bucketCount);
}

void Vyk_NodeHashMultiset::Insert(Vyk_Node* node) {
    // Removal comes before the growth check, so refiling a node does not count it twice. It also
    // drops the old hash, and the node is filed by its current inputs.
    if (Contains(node)) Remove(node);
    GrowFor(m_size + 1);
    const Entry entry{node, node->GetId(), m_hash(node)};
    const size_t index = BucketOf(entry.hash);
    Bucket& bucket = m_buckets[index];
    for (Bucket::iterator run = bucket.begin(); run != bucket.end(); ++run) {
        // Only the first node of a run is asked, so the equality has to be transitive for the
        // whole run to be equal.
        if (!m_equal(run->front().node, node)) continue;
        const Run::iterator at = run->insert(std::next(run->begin()), entry);
        m_where[node] = Where{index, run, at};
        ++m_size;
        return;
    }
    bucket.emplace_front();
    bucket.front().push_back(entry);
    m_where[node] = Where{index, bucket.begin(), bucket.front().begin()};
    ++m_size;
    NoteUsed(index);
}

bool Vyk_NodeHashMultiset::Remove(const Vyk_Node* node) {
    const auto found = m_where.find(node);
    if (found == m_where.end()) return false;
    // The place is copied because erasing the map entry destroys the original.
    const Where where = found->second;
    m_where.erase(found);
    where.run->erase(where.entry);
    // Empty runs must not stay behind: Insert and Rehash read the front of each run they meet. The
    // bucket may remain in m_used, where the next walk drops it.
    if (where.run->empty()) m_buckets[where.bucket].erase(where.run);
    --m_size;
    return true;
}

void Vyk_NodeHashMultiset::Clear() {
    for (size_t bucket : m_used) m_buckets[bucket].clear();
    m_used.clear();
    m_where.clear();
    m_size = 0;
}

std::vector<size_t> Vyk_NodeHashMultiset::UsedBuckets() const {
    std::sort(m_used.begin(), m_used.end());
    m_used.erase(std::unique(m_used.begin(), m_used.end()), m_used.end());
    std::vector<size_t> used;
    for (size_t bucket : m_used) {
        if (!m_buckets[bucket].empty()) used.push_back(bucket);
    }
    // Storing the cleaned list makes the next walk cheaper, but it means that even const walks
    // write to m_used and must not run on one table at the same time.
    m_used = used;
    return used;
}

void Vyk_NodeHashMultiset::Rehash(size_t bucketCount) {
    m_bucketCount = std::max<size_t>(bucketCount, 1);
    // An unfilled table stays without buckets until its first node.
    if (m_buckets.empty()) return;
    // The filled buckets are gathered before the swap, while m_used still refers to the old bucket
    // numbers.
    const std::vector<size_t> used = UsedBuckets();
    std::vector<Bucket> old(m_bucketCount);
    old.swap(m_buckets);
    m_used.clear();
    for (size_t from : used) {
        Bucket& source = old[from];
        while (!source.empty()) {
            // The stored hash of the first entry decides for the whole run, so a run is never torn
            // apart even if its nodes have been rewired.
            const size_t to = BucketOf(source.front().front().hash);
            Bucket& target = m_buckets[to];
            if (target.empty()) m_used.push_back(to);
            // Splicing moves the run without copying, so its entries stay where they are in
            // memory; the recorded bucket number is what has to change.
            target.splice(target.begin(), source, source.begin());
            for (Run::iterator entry = target.front().begin(); entry != target.front().end(); ++entry) {
                m_where[entry->node] = Where{to, target.begin(), entry};
            }
        }
    }
}

void Vyk_NodeHashMultiset::DropDeletedNodes(const Vyk_HierBlock* block) {
    std::vector<const Vyk_Node*> gone;
    ForEachRun([&](const Run& run) {
        for (const Entry& entry : run) {
            // The id is looked up and the pointers are compared, so a new node that reuses a
            // deleted node's address under another id does not pass for the old one. With a null
            // block every node goes.
            if (!block || block->GetNodeById(entry.id) != entry.node) gone.push_back(entry.node);
        }
    });
    // Removal waits until the walk is over, because it would erase list elements the walk is
    // standing on.
    for (const Vyk_Node* node : gone) Remove(node);
}

void Vyk_NodeHashMultiset::ForEachRun(const std::function<void(const Run&)>& action) const {
    // A table that was never filled has no buckets, and an empty one has nothing to visit.
    if (m_size == 0) return;
    for (size_t bucket : UsedBuckets()) {
        for (const Run& run : m_buckets[bucket]) action(run);
    }
}

std::vector<Vyk_Node*> Vyk_NodeHashMultiset::Nodes() const {
    std::vector<Vyk_Node*> nodes;
    nodes.reserve(m_size);
    ForEachRun([&](const Run& run) {
        for (const Entry& entry : run) nodes.push_back(entry.node);
    });
    return nodes;
}

std::vector<std::vector<Vyk_Node*>> Vyk_NodeHashMultiset::Runs() const {
    std::vector<std::vector<Vyk_Node*>> runs;
    ForEachRun([&](const Run& run) {
        runs.emplace_back();
        for (const Entry& entry : run) runs.back().push_back(entry.node);
    });
    return runs;
}

std::vector<Vyk_Node*> Vyk_NodeHashMultiset::EqualRange(const Vyk_Node* key) const {
    std::vector<Vyk_Node*> range;
    // This must come before the bucket access below, since m_buckets is empty until the first
    // Insert.
    if (m_size == 0) return range;
    for (const Run& run : m_buckets[BucketOf(m_hash(key))]) {
        for (const Entry& entry : run) {
            // Each entry is compared again, because a node rewired after filing may no longer
            // equal the rest of its run. The key is hashed afresh and need not be filed itself.
            if (m_equal(entry.node, key)) {
                range.push_back(entry.node);
            } else if (!range.empty()) {
                return range;
            }
        }
        if (!range.empty()) return range;
    }
    return range;
}
