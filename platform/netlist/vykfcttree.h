// DomFctTree: the function tree of the Boolean function library, kept with
// the netlist because its leaves may be signals and equation nodes hold one.
//
// A node has a kind character, an ordered list of sons, and for a leaf the
// variable it stands for: a signal (edge), a name or an integer id. Kinds:
//
//   'C'  constant, value 0 or 1, no sons
//   'I'  leaf (a variable, no sons), or pass-through of its one son
//   '+'  OR of its sons (any number; none is 0)
//   '*'  AND of its sons (any number; none is 1)
//   'x'  XOR of its sons (any number; none is 0)
//   '!'  NOT of its one son
//   'M'  two-way selection: sons (selector, taken when 1, taken when 0)
//
// The arithmetic users read '+' as a sum and '!' as a negation; only the
// calls documented as Boolean (constant folding, inversion propagation,
// decision diagrams, minimisation) give the kinds their Boolean meaning.
//
// Ownership: every tree a call returns belongs to the caller, who frees it
// with FctTreeFullFree. Trees handed to a building call (sons, lists) belong
// to the result from then on; when the call refuses (returns null) it frees
// them. A node also has one user slot that the library never reads, copies
// or frees: release what it holds before restructuring or freeing.
//
// Every walk is iterative: trees as deep as memory allows are fine.
// See docs/boolfn.md.
#ifndef VYK_NETLIST_FCTTREE_H
#define VYK_NETLIST_FCTTREE_H

#include "netlist/vykdomlist.h"
#include "netlist/vykedge.h"

#include <string>
#include <vector>

class DomFctTree {
public:
    enum Kind : char {
        KIND_CONST = 'C',
        KIND_LEAF = 'I',
        KIND_OR = '+',
        KIND_AND = '*',
        KIND_XOR = 'x',
        KIND_NOT = '!',
        KIND_MUX = 'M',
    };
    enum VarKind { VAR_NONE, VAR_EDGE, VAR_NAME, VAR_ID };

    DomFctTree() = default;
    DomFctTree(const DomFctTree&) = delete;
    DomFctTree& operator=(const DomFctTree&) = delete;
    // Frees this node only (as FctTreeSimpleFree).
    ~DomFctTree() = default;

    char GetType() const { return m_type; }
    void SetType(char type) { m_type = type; }
    // The value of a constant: 0 or 1.
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value ? 1 : 0; }
    bool IsConst() const { return m_type == KIND_CONST; }
    bool IsConst(int value) const { return IsConst() && m_value == (value ? 1 : 0); }
    // An 'I' node without sons that stands for a variable.
    bool IsLeaf() const { return m_type == KIND_LEAF && m_sons.IsEmpty() && m_varKind != VAR_NONE; }

    // The sons, in order; the list holds DomFctTree pointers.
    DomList* GetSons() { return &m_sons; }
    const DomList* GetSons() const { return &m_sons; }
    int GetNbSons() const { return m_sons.Size(); }
    // The son at a position from 1; null outside the list.
    DomFctTree* GetSon(int pos) const { return static_cast<DomFctTree*>(m_sons.Get(pos)); }
    void AddSon(DomFctTree* son) {
        if (son) m_sons.Add(son);
    }
    // Takes the trees of the list as this node's sons (after the ones it
    // has) and frees the list itself. Null entries are dropped.
    void SetSons(DomList* sons);

    VarKind GetVarKind() const { return m_varKind; }
    // The leaf's signal, or null when the variable is not a signal.
    Vyk_Edge* GetEdge() const { return m_edge.get(); }
    // The leaf's variable name; empty when the variable is not a name.
    const std::string& GetVarName() const { return m_name; }
    // The leaf's variable id; -1 when the variable is not an id.
    int GetVarId() const { return m_varKind == VAR_ID ? m_id : -1; }
    // Make the node a variable of one kind (the other kinds are cleared).
    void SetEdge(Vyk_Edge* edge);
    void SetVarName(const std::string& name);
    void SetVarId(int id);
    void ClearVar();
    // Whether both nodes stand for the same variable.
    bool SameVar(const DomFctTree& other) const;

    void* GetUserSlot() const { return m_user; }
    void SetUserSlot(void* user) { m_user = user; }

    // Wraps the tree in a NOT, in place: this node becomes the '!' node and
    // a new son takes over its former kind, value, variable, sons and user
    // slot. Returns this node, so the caller's pointer stays the root.
    DomFctTree* Invert();

    // Moves the content of `from` (kind, value, variable, sons, user slot)
    // into this node, whose own sons must already be detached or freed;
    // `from` is left an empty node.
    void TakeContentOf(DomFctTree* from);

private:
    char m_type = 0;
    int m_value = 0;
    VarKind m_varKind = VAR_NONE;
    int m_id = -1;
    Vyk_Edge_Ptr m_edge;
    std::string m_name;
    DomList m_sons;
    void* m_user = nullptr;
};

// --- Building. Each returns a new tree that belongs to the caller. ---------

// A fresh node without kind (type 0), sons or variable: the caller sets them.
DomFctTree* FctTreeCreate();
// Constant 0, or 1 for any non-zero value.
DomFctTree* FctTreeFromConst(int value);
// A leaf over a signal; null for a null signal. The tree holds a counted
// handle on the signal.
DomFctTree* FctTreeFromEdge(Vyk_Edge* edge);
inline DomFctTree* FctTreeFromEdge(const Vyk_Edge_Ptr& edge) { return FctTreeFromEdge(edge.get()); }
DomFctTree* FctTreeFromVar(int id);
DomFctTree* FctTreeFromVar(const std::string& name);
// The selection "sel ? whenOne : whenZero".
DomFctTree* FctTreeFromMux(DomFctTree* sel, DomFctTree* whenOne, DomFctTree* whenZero);
// A node of kind code over the trees of the list ('+', '*', 'x', and '^'
// taken as 'x'; '!' and 'I' over exactly one tree). The list itself is
// freed; null entries are dropped; a null list is an empty one. An unknown
// code or a '!'/'I' without exactly one tree gives null.
DomFctTree* FctTreeFromOpAndListTree(int code, DomList* list);
// A node of kind code ('+', '*', 'x', or '^' taken as 'x') over (left,
// right); null when either is null or the code is unknown.
DomFctTree* FctTreeFromBinOpTree(int code, DomFctTree* left, DomFctTree* right);
// A deep copy (user slots are not copied); null for null.
DomFctTree* FctTreeCopy(const DomFctTree* tree);

// --- Freeing. ----------------------------------------------------------------

// Frees one node and its son list, not the sons.
void FctTreeSimpleFree(DomFctTree* node);
// Frees the node and every node below it.
void FctTreeFullFree(DomFctTree* tree);

// --- Counting. ---------------------------------------------------------------

// Leaf occurrences (constants not counted).
int FctTreeNbLiterals(const DomFctTree* tree);
// Distinct variables among the leaves.
int FctTreeNumberOfVar(const DomFctTree* tree);
// One leaf per distinct variable, in order of first occurrence (pre-order,
// sons in order). The pointers are into the tree.
std::vector<const DomFctTree*> FctTreeGetVars(const DomFctTree* tree);

// --- Restructuring, in place: the root node stays the root. ----------------
// These calls read the kinds as described above; they free the nodes they
// drop.

// Flattens nested '+', '*' and 'x' of the same kind into one node, removes
// single-son '+', '*', 'x' and pass-through 'I' nodes and double NOTs. Valid
// for Boolean and arithmetic trees. Returns the root (the same node).
DomFctTree* FctCompactFctTree(DomFctTree* tree);
// Folds constants (Boolean): AND with 0, OR with 1, XOR parity, NOT and
// selection of constants, empty AND/OR/XOR; removes neutral constants and
// single-son nodes; a selection with one constant branch becomes an AND or
// an OR. Afterwards no constant is left below the root. Returns the root
// (the same node).
DomFctTree* FctTreeSymplifyConst(DomFctTree* tree);
// Pushes every NOT down to the leaves (De Morgan for AND/OR, into one son
// for XOR, into both branches of a selection); a constant under a NOT flips.
// With invert true the function of the whole tree is inverted as well.
// Afterwards a NOT stands only directly above a leaf (or above a node of
// unknown kind).
DomFctTree* FctTreePropagateInvNoCr(DomFctTree* tree, bool invert);
// Every leaf over the signal becomes the constant value. Returns the
// number of leaves replaced. Fold with FctTreeSymplifyConst afterwards.
int FctTreeReplaceByConst(DomFctTree* tree, Vyk_Edge* edge, int value);
inline int FctTreeReplaceByConst(DomFctTree* tree, const Vyk_Edge_Ptr& edge, int value) {
    return FctTreeReplaceByConst(tree, edge.get(), value);
}
// Every leaf over the variable of `var` (a leaf) is replaced by a copy of
// `by`. Returns the number of leaves replaced.
int FctTreeReplaceVar(DomFctTree* tree, const DomFctTree* var, const DomFctTree* by);

// --- Comparing and printing. ----------------------------------------------

// Structural order: kind, then constant value or variable, then the number
// of sons, then the sons in order. Variables of signals compare by the
// signal's creation number. 0 when the trees are the same structure.
int FctTreeCompare(const DomFctTree* a, const DomFctTree* b);
bool FctTreeIsEqual(const DomFctTree* a, const DomFctTree* b);
// The readable text form (see docs/boolfn.md), e.g. "(a + !b) * c".
std::string FctTreeToString(const DomFctTree* tree);
// Issues the text form as one status message (no newline added). The
// format argument is accepted for the callers' sake; every value prints the
// same text.
void FctTreePrint(const DomFctTree* tree, int format);

#endif
