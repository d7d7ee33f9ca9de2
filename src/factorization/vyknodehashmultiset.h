// The kind table of the factorization: a hash multiset of operator nodes
// under a node hash and a node equality, in which equal nodes stand together
// in runs.
//
// The order is part of the contract, since it decides which node of a group
// survives a merge:
//   - the table is walked bucket after bucket, in ascending bucket index
//     (the bucket of a node is its hash, read unsigned, modulo the bucket
//     count);
//   - inside a bucket, run after run; a node that equals no run of its
//     bucket opens a new run at the front of the bucket;
//   - a node equal to a run (compared with the run's first node, the filed
//     node passed first) stands directly behind the run's first node, so a
//     run filed as a, b, c reads a, c, b and the earliest filed node stays
//     first;
//   - growth keeps every run whole and in its order, moving the runs one
//     after another, in walk order, to the front of their new bucket.
//
// Each node keeps the hash it was filed under, so removal, growth and the
// walk never hash a filed node again: a node whose inputs were rewired
// while it was filed is still found, and removed wherever it stands. The
// table holds pointers only; the nodes belong to the graph.
#ifndef VYK_FACTORIZATION_VYKNODEHASHMULTISET_H
#define VYK_FACTORIZATION_VYKNODEHASHMULTISET_H

#include "factorization/vyknodehash.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

class Vyk_HierBlock;
class Vyk_Node;

class Vyk_NodeHashMultiset {
public:
    typedef Vyk_NodeHashValue (*Hash)(const Vyk_Node*);
    typedef bool (*Equal)(const Vyk_Node*, const Vyk_Node*);

    // The bucket count starts at the first count of the table's prime
    // sequence not below the hint. The buckets themselves are made by the
    // first Insert: a flow holds many tables that a small design never
    // fills, and their buckets were most of its start's heap.
    Vyk_NodeHashMultiset(size_t bucketHint, Hash hash, Equal equal, float maxLoadFactor = 1.0f);
    Vyk_NodeHashMultiset(const Vyk_NodeHashMultiset&) = delete;
    Vyk_NodeHashMultiset& operator=(const Vyk_NodeHashMultiset&) = delete;

    // Grows when the table would hold more nodes than the load factor
    // allows, then files the node under its hash. A node filed already is
    // taken out first: a table never holds a node twice.
    void Insert(Vyk_Node* node);
    // Takes the node out wherever it is filed; false when it is not.
    bool Remove(const Vyk_Node* node);
    bool Contains(const Vyk_Node* node) const { return m_where.count(node) != 0; }
    // Forgets every node; the bucket count stays.
    void Clear();
    // Moves every run, whole and in its order, into the new bucket count
    // (at least 1).
    void Rehash(size_t bucketCount);
    // Drops the nodes that are no longer in the block (a cleaning pass
    // deleted them); the pointers of the dropped nodes are not followed.
    void DropDeletedNodes(const Vyk_HierBlock* block);

    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    size_t BucketCount() const { return m_bucketCount; }
    size_t BucketOf(Vyk_NodeHashValue hash) const;

    // The nodes in walk order.
    std::vector<Vyk_Node*> Nodes() const;
    // The runs in walk order, each in its order.
    std::vector<std::vector<Vyk_Node*>> Runs() const;
    // The filed nodes equal to the key: in the key's bucket, the first equal
    // node and the nodes behind it in its run while they are equal too.
    std::vector<Vyk_Node*> EqualRange(const Vyk_Node* key) const;

    Hash GetHash() const { return m_hash; }
    Equal GetEqual() const { return m_equal; }

    // The first count of the prime sequence not below n.
    static size_t NextBucketCount(size_t n);

private:
    struct Entry {
        Vyk_Node* node;
        uint64_t id;
        Vyk_NodeHashValue hash;
    };
    typedef std::list<Entry> Run;
    typedef std::list<Run> Bucket;
    struct Where {
        size_t bucket;
        Bucket::iterator run;
        Run::iterator entry;
    };

    void GrowFor(size_t count);
    void NoteUsed(size_t bucket);
    // The non-empty buckets in ascending order.
    std::vector<size_t> UsedBuckets() const;
    void ForEachRun(const std::function<void(const Run&)>& action) const;

    Hash m_hash;
    Equal m_equal;
    float m_maxLoadFactor;
    size_t m_size = 0;
    // The count the hashes are spread over; m_buckets holds that many once
    // a node was filed, none before.
    size_t m_bucketCount;
    std::vector<Bucket> m_buckets;
    // Buckets that were filled since the last Clear (a bucket may stand
    // more than once, an emptied one too): walks and Clear cost what was
    // filed, not the size that an earlier block grew the table to.
    mutable std::vector<size_t> m_used;
    // Where each filed node stands. Looked up by pointer only, never walked.
    std::unordered_map<const Vyk_Node*, Where> m_where;
};

#endif
