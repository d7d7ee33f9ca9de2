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
// a tree when their trees are and their bottom nodes are distinct. Past a
// few dozen bottom nodes they are no longer kept, and a question whose
// answer would need them is left to the caller's full walk.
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
    enum Answer { NOT_TREE, TREE, WALK_IN_FULL };

    // The answer for the fan-in of the signal's one driver.
    Answer Ask(const Vyk_Edge* output);
    bool IsRemembered(const Vyk_Node* node) const;
    void ForgetAll() { ++m_epoch; }
    void Clear();

private:
    using Bottoms = std::shared_ptr<const std::vector<const Vyk_Node*>>;
    struct Verdict {
        bool tree = false;
        Bottoms bottoms;  // none on a tree once there are too many to keep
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
    void Remember(const Vyk_Node* node, bool tree, Bottoms bottoms);
    // The nodes being answered: each waits for its inputs. False when an
    // input closes a loop through them.
    using Answering = std::unordered_set<const Vyk_Node*>;
    bool Expand(Pending& pending, std::vector<Pending>& stack, Answering& answering);
    // False when an input's tree keeps no bottom nodes.
    bool Conclude(const Pending& pending);
    Bottoms JoinBottoms(const std::vector<const Vyk_Node*>& inputs, bool& disjoint) const;
    void RememberLoop(const Answering& answering);

    std::unordered_map<const Vyk_Node*, Verdict> m_verdicts;
    uint64_t m_epoch = 0;
};

#endif
