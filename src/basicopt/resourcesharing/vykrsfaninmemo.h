// Whether the data fan-in of a node is a tree (every adder, multiplier and
// multiplexer below it met once), remembered by node for one block visit
// of resource sharing.
//
// Every pair side of every share asks, and a shared operator's fan-in
// holds the operand multiplexers of every share below it, so the answer
// is built from the answers of the node's inputs rather than by a walk of
// the whole fan-in. Two fan-ins that are trees meet exactly when they
// share a bottom node (one without arithmetic or multiplexer inputs): a
// node met by both has its whole fan-in in both. Each remembered tree
// therefore keeps its bottom nodes, and a node with several such inputs is
// a tree when their trees are and their bottom nodes are distinct.
//
// Along a chain each tree holds the bottom nodes of the one below and a
// few more, so the bottom nodes are not copied: a tree's are a prefix of a
// list that the trees above it extend. Only one reader can extend a list
// in place; the next one to need the prefix cuts the list back to it, and
// whoever had extended it loses its bottom nodes and is answered anew from
// its inputs when asked again, then on a copy of its own, so that two
// readers asked in turn do not take the list from each other at every
// question. A node is thus answered from the widest of its inputs plus the
// bottom nodes of the others, never by a walk of the whole fan-in.
//
// A node is remembered only with the whole of its fan-in (or, for a loop,
// with the whole loop), so an edit of a node in a remembered fan-in shows
// on a remembered node; the caller then forgets everything.
#ifndef VYK_BASICOPT_RESOURCESHARING_VYKRSFANINMEMO_H
#define VYK_BASICOPT_RESOURCESHARING_VYKRSFANINMEMO_H

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Vyk_Edge;
class Vyk_Node;

class Vyk_RSFaninMemo {
public:
    enum Answer { NOT_TREE, TREE };

    // The answer for the fan-in of the signal's one driver.
    Answer Ask(const Vyk_Edge* output);
    bool IsRemembered(const Vyk_Node* node) const;
    void ForgetAll() { ++m_epoch; }
    void Clear();

private:
    // Bottom nodes in the order trees added them, each with the stamp of the
    // answer that wrote it there.
    struct BottomList {
        std::vector<const Vyk_Node*> nodes;
        std::vector<uint64_t> written;
        std::unordered_map<const Vyk_Node*, size_t> at;  // kept once the list is long
        bool indexed = false;

        bool HoldsWithin(const Vyk_Node* node, size_t size) const;
        void Append(const Vyk_Node* node, uint64_t stamp);
        void CutTo(size_t size);
    };
    // The first `size` nodes of `list`, as they were at `stamp`.
    struct Bottoms {
        std::shared_ptr<BottomList> list;
        size_t size = 0;
        uint64_t stamp = 0;

        bool IsIntact() const;
    };
    struct Verdict {
        bool tree = false;
        Bottoms bottoms;  // of a tree
        uint64_t epoch = 0;
    };
    // A node whose inputs are being answered first.
    struct Pending {
        const Vyk_Node* node = nullptr;
        std::vector<const Vyk_Node*> inputs;  // the arithmetic and multiplexer ones
        bool driven = true;                   // every input has exactly one driver
        bool expanded = false;
    };

    const Verdict* Find(const Vyk_Node* node) const;
    // A remembered answer that still has what a reader needs of it: a tree
    // whose list was cut below its bottom nodes is answered anew.
    const Verdict* FindUsable(const Vyk_Node* node) const;
    void Remember(const Vyk_Node* node, bool tree, Bottoms bottoms);
    // The nodes being answered: each waits for its inputs. False when an
    // input closes a loop through them.
    using Answering = std::unordered_set<const Vyk_Node*>;
    bool Expand(Pending& pending, std::vector<Pending>& stack, Answering& answering);
    void Conclude(const Pending& pending);
    // The bottom nodes of all the inputs, on the list of the widest (on a
    // copy of it for a node that lost its own); false when two inputs share
    // one.
    bool JoinBottoms(const std::vector<const Vyk_Node*>& inputs, bool onCopy, Bottoms& joined);
    void RememberLoop(const Answering& answering);

    std::unordered_map<const Vyk_Node*, Verdict> m_verdicts;
    uint64_t m_epoch = 0;
    uint64_t m_stamp = 0;
};

#endif
