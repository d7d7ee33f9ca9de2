/*
 * Simplifies arithmetic expressions made of additions, subtractions and unary minuses by
 * rebuilding them from fewer operands or better matched widths. Vyk_AddSub::SimplifyAddSub starts
 * at an operator that IsRoot accepts and lets an ExpressionRun copy the operators below it into a
 * tree of sums, negations and leaf signals. SimplifyExpressionTree then runs the passes in a fixed
 * order, since each relies on the shape the one before leaves, and the width records cached in the
 * run must be dropped after nodes change. When the counts show a gain, the tree is turned back
 * into operators and joined with the output signal; otherwise the output stays on its operator.
 * Vyk_UnaryToSliceSimplif is a separate rule that moves a slice in front of a unary minus.
 */
#include "simplif/vykaddsub.h"
#include "patterns/vykedgehelpers.h"
#include "util/vykrunvalue.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"
#include "port/vykstring.h"
#include "util/vykbitvector.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"

#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const char* const kSource = "simplif/vykaddsub";
const char* const kRevision = "$Revision: 1.7 $";

// The most tree nodes one expression may take: beyond it, operands stay
// leaves (a shared sub-expression copied into every reader could otherwise
// grow without bound).
const int kMaxTreeNodes = 4096;

// These must be the same kinds that BuildArithTree can turn into nodes: a kind accepted here but
// not there would hang a null son in the tree.
bool IsArithmetic(const Vyk_Node* node) {
    return dynamic_cast<const Vyk_HdlOperator::Plus2*>(node) || dynamic_cast<const Vyk_HdlOperator::Minus2*>(node) ||
           dynamic_cast<const Vyk_HdlOperator::Minus1*>(node);
}

bool SharedTrees() { return Vyk_Param::SIMPLIF_SHARED_ADDER_TREE.IsOn(); }

// The logic tree is borrowed for arithmetic: an OR node stands for a sum and a NOT node for an
// arithmetic negation, not for their logic meaning.
bool IsSum(const DomFctTree* n) { return n && n->GetType() == DomFctTree::KIND_OR; }
bool IsNegation(const DomFctTree* n) { return n && n->GetType() == DomFctTree::KIND_NOT; }
bool IsLeafNode(const DomFctTree* n) { return n && n->GetType() == DomFctTree::KIND_LEAF; }

DomFctTree* NewNode(char kind) {
    DomFctTree* node = FctTreeCreate();
    node->SetType(kind);
    return node;
}

// Does not look at what it wraps, so negating a negation gives two nested nodes. GroupNegations
// folds those later.
DomFctTree* Negate(DomFctTree* tree) {
    DomFctTree* node = NewNode(DomFctTree::KIND_NOT);
    node->AddSon(tree);
    return node;
}

// Sons are numbered from 1. The answer is a copy of the list, so a caller may clear or refill the
// node's own list while it loops over the copy.
std::vector<DomFctTree*> Sons(const DomFctTree* node) {
    std::vector<DomFctTree*> sons;
    for (int i = 1; i <= node->GetNbSons(); ++i) sons.push_back(node->GetSon(i));
    return sons;
}

// Changes the list and frees no node: a son left out of the new list must already have been freed
// or hung elsewhere. Callers pass old sons back in, so clearing must leave them alive.
void SetSons(DomFctTree* node, const std::vector<DomFctTree*>& sons) {
    node->GetSons()->Clear();
    for (DomFctTree* son : sons) node->AddSon(son);
}

// --- numbers as texts of '0'/'1', most significant bit first ----------------

std::string AddTexts(const std::string& a, const std::string& b) {
    Vyk_BitVector sum(a);
    sum += Vyk_BitVector(b);
    return sum.GetStr();
}

// Two's complement at the length of the text, by subtraction from zero: 0011 gives 1101.
std::string NegateText(const std::string& a) {
    Vyk_BitVector negated(std::string(a.size(), '0'));
    negated -= Vyk_BitVector(a);
    return negated.GetStr();
}

// The driver of the signal once buffers and conversion buffers are passed.
// They are followed a bounded number of times, so a loop of buffers ends on
// a buffer (and so counts as variable).
const Vyk_HdlOperator::Base* DriverThroughBuffers(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge.get());
    for (int depth = 0; driver && depth < 64; ++depth) {
        if (!dynamic_cast<const Vyk_HdlOperator::Buffer*>(driver) &&
            !dynamic_cast<const Vyk_HdlOperator::Conv_Buffer*>(driver))
            break;
        const Vyk_Edge_Ptr input = driver->GetInputEdge(0);
        // A buffer without an input leaves no driver to name. The null answer fails the callers'
        // casts, so the signal counts as variable.
        if (!input) return nullptr;
        driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(input.get());
    }
    return driver;
}

bool IsZeroText(const std::string& a) { return a.find('1') == std::string::npos; }

// The value extended (by its sign) or cut to the width, as an adder of that
// width reads its operand.
std::string FitText(const std::string& text, long width, bool isSigned) {
    // The most significant bit comes first, so a cut drops characters at the front: 10110 at width
    // 3 becomes 110. Extending 10 to width 4 gives 1110 when signed and 0010 when not.
    const long size = static_cast<long>(text.size());
    if (size >= width) return text.substr(static_cast<size_t>(size - width));
    const char fill = isSigned && !text.empty() ? text[0] : '0';
    return std::string(static_cast<size_t>(width - size), fill) + text;
}

// --- one run of the rule on one expression --------------------------------

class ExpressionRun {
public:
    // m_width is computed from m_type, so m_type has to stay declared before it: members are
    // initialised in the order of their declaration.
    explicit ExpressionRun(const Vyk_Edge_Ptr& output)
        : m_output(output),
          m_type(Vyk_HdlOperator::Base::TypeOf(output)),
          m_width(m_type.GetCardinalityStatic()),
          m_source(output.GetSourceInfo()),
          m_block(output->GetBlock()),
          m_shared(SharedTrees()) {}

    // A unary minus anywhere in the expanded expression is enough for WorthRebuilding to ask for
    // the rewrite, even when no count went down.
    bool NegationMet() const { return m_negationMet; }
    // A step could not build what it needed: nothing may be rewritten.
    bool Failed() const { return m_failed; }

    DomFctTree* BuildArithTree(const Vyk_HdlOperator::Base* op);
    // The tree of the root operator, which stays on the path meanwhile.
    DomFctTree* BuildRootTree(const Vyk_HdlOperator::Base* op) {
        // With the root on the path, a combinational loop that comes back to it ends as a leaf
        // instead of being expanded without end.
        m_onPath.insert(op);
        DomFctTree* tree = BuildArithTree(op);
        m_onPath.erase(op);
        return tree;
    }
    DomFctTree* FlattenTree(DomFctTree* node);
    void SimplifyConstants(DomFctTree* node);
    void SimplifyShifts(DomFctTree* node);
    void SimplifyBalance(DomFctTree* node);
    DomFctTree* BalanceTree(DomFctTree* root);
    Vyk_Edge_Ptr RewriteArithTree(const DomFctTree* node);

    const ArithTreeInfo_Cardinality& Record(const DomFctTree* node);
    // Records are keyed by node address. After a pass that changes or frees nodes, an old entry
    // could describe former sons, or a freed node whose address is in use again.
    void RefreshWidthRecords() { m_records.clear(); }
    int Unbalanced(const DomFctTree* node);
    std::string Text(const DomFctTree* node, bool widths);

private:
    DomFctTree* BuildFromEdge(const Vyk_Edge_Ptr& edge);
    DomFctTree* Leaf(const Vyk_Edge_Ptr& edge);
    bool ConstantValue(const DomFctTree* leaf, std::string& value) const;
    Vyk_Edge_Ptr MakeConstant(const std::string& text);
    DomFctTree* MultiplyByConstant(const Vyk_Edge_Ptr& edge, const std::string& factor);
    Vyk_Edge_Ptr ShiftLeftEdge(const Vyk_Edge_Ptr& edge, long amount);
    // Keeps a pointer to a signal the run created until the run ends, because the tree and the
    // coefficient map handle signals as plain pointers. Null passes through, so callers still have
    // to test the result.
    Vyk_Edge_Ptr Hold(const Vyk_Edge_Ptr& edge) {
        if (edge) m_held.push_back(edge);
        return edge;
    }
    void GroupNegations(DomFctTree* node);

    Vyk_Edge_Ptr m_output;
    Vyk_HdlType m_type;
    // The width at which the whole expression is computed. Constant texts are brought to this
    // length, which lets them be added and compared directly.
    long m_width;
    Vyk_SourceInfo::Pointer m_source;
    Vyk_HierBlock* m_block;
    bool m_shared;
    bool m_negationMet = false;
    // Set when a pass has lost an operand it could not rebuild. It is never cleared: the tree no
    // longer equals the expression, so it must not reach the netlist.
    bool m_failed = false;
    // A budget compared with kMaxTreeNodes, not the present size of the tree: it goes up as nodes
    // are made and does not go down when they are freed.
    int m_nodes = 0;
    // The operators between the root and the one being expanded, not those already visited: each
    // is removed on the way back, so a shared operator can be expanded again in another branch.
    Vyk_HdlOperator::OpSet m_onPath;
    std::vector<Vyk_Edge_Ptr> m_held;
    // Width records by node, filled on demand by Record, also when a trace prints widths.
    std::unordered_map<const DomFctTree*, ArithTreeInfo_Cardinality> m_records;
};

DomFctTree* ExpressionRun::Leaf(const Vyk_Edge_Ptr& edge) {
    ++m_nodes;
    return FctTreeFromEdge(edge);
}

DomFctTree* ExpressionRun::BuildArithTree(const Vyk_HdlOperator::Base* op) {
    // Two is the most nodes one operator makes here, the sum and the negation of a subtraction;
    // its operands are counted on their own.
    m_nodes += 2;
    if (const auto* plus = dynamic_cast<const Vyk_HdlOperator::Plus2*>(op)) {
        DomFctTree* sum = NewNode(DomFctTree::KIND_OR);
        sum->AddSon(BuildFromEdge(plus->GetLeft()));
        sum->AddSon(BuildFromEdge(plus->GetRight()));
        return sum;
    }
    // a - b becomes the sum of a and the negation of b, so the later passes can move operands
    // freely without a separate case for subtraction.
    if (const auto* minus = dynamic_cast<const Vyk_HdlOperator::Minus2*>(op)) {
        DomFctTree* sum = NewNode(DomFctTree::KIND_OR);
        sum->AddSon(BuildFromEdge(minus->GetLeft()));
        sum->AddSon(Negate(BuildFromEdge(minus->GetRight())));
        return sum;
    }
    if (const auto* negation = dynamic_cast<const Vyk_HdlOperator::Minus1*>(op)) {
        m_negationMet = true;
        return Negate(BuildFromEdge(negation->GetInput()));
    }
    return nullptr;
}

// An operand is expanded when it is an arithmetic operator of the
// expression's width, read here only (or shared trees are asked for), not
// already on the path (a combinational loop) and the tree is not too big.
DomFctTree* ExpressionRun::BuildFromEdge(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge.get());
    // The width must match because an inner operator wraps at its own width. At 4 bits 1111 + 0001
    // is 0000, but expanded into an 8-bit sum it would become 00010000. An operator with other
    // readers would have to stay for them, so it is copied only when shared trees are on.
    const bool expand = driver && IsArithmetic(driver) && (m_shared || edge->GetNbDstPorts() == 1) &&
                        Vyk_HdlType::WidthOf(edge) == m_width && !m_onPath.count(driver) && m_nodes < kMaxTreeNodes;
    if (!expand) return Leaf(edge);
    m_onPath.insert(driver);
    DomFctTree* tree = BuildArithTree(driver);
    m_onPath.erase(driver);
    return tree;
}

// A leaf gets its bits from CountBits; an inner node gets the largest total and the largest
// variable count among its sons, with no bit added for a carry. The references stay valid while
// the recursion adds entries, which unordered_map guarantees even on a rehash; another kind of
// container might not.
const ArithTreeInfo_Cardinality& ExpressionRun::Record(const DomFctTree* node) {
    auto found = m_records.find(node);
    if (found != m_records.end()) return found->second;
    ArithTreeInfo_Cardinality record;
    if (IsLeafNode(node) && node->GetEdge()) {
        int constantBits = 0;
        int variableBits = 0;
        Vyk_AddSub::CountBits(Vyk_Edge_Ptr(node->GetEdge()), constantBits, variableBits);
        record = ArithTreeInfo_Cardinality(constantBits + variableBits, variableBits);
    } else if (node->GetNbSons() > 0) {
        int total = 0;
        int variable = 0;
        for (const DomFctTree* son : Sons(node)) {
            const ArithTreeInfo_Cardinality& r = Record(son);
            total = std::max(total, r.GetTotal());
            variable = std::max(variable, r.GetVariable());
        }
        record = ArithTreeInfo_Cardinality(total, variable);
    }
    return m_records.emplace(node, record).first->second;
}

// Counts the two-operand nodes whose sons have different width records. A node with more than two
// sons answers 0 for its whole subtree, so the count is meaningful on a tree in binary form,
// before FlattenTree or after SimplifyBalance.
int ExpressionRun::Unbalanced(const DomFctTree* node) {
    if (IsLeafNode(node)) return 0;
    if (node->GetNbSons() == 1) return Unbalanced(node->GetSon(1));
    if (node->GetNbSons() != 2) return 0;
    const int inner = Unbalanced(node->GetSon(1)) + Unbalanced(node->GetSon(2));
    return inner + (Record(node->GetSon(1)) != Record(node->GetSon(2)) ? 1 : 0);
}

// Asking for widths fills m_records as a side effect, so a tree printed this way needs
// RefreshWidthRecords before its nodes change and are measured again.
std::string ExpressionRun::Text(const DomFctTree* node, bool widths) {
    const std::string record = widths ? Record(node).ToString() : std::string();
    if (IsLeafNode(node)) return (node->GetEdge() ? node->GetEdge()->GetName() : std::string()) + "[" + record + "]";
    if (IsNegation(node)) {
        return " {-[" + record + "] (" + (node->GetNbSons() ? Text(node->GetSon(1), widths) : std::string()) + ")}";
    }
    std::string text = "{+[" + record + "]";
    for (const DomFctTree* son : Sons(node)) text += " (" + Text(son, widths) + ")";
    return text + "} ";
}

// Lifts the operands of nested sums into the outer one, direct operands first: (a + b) + c becomes
// c, a, b. A negation is not opened, so a - (b + c) keeps its inner sum. The caller must go on
// with the returned node, since the one passed in may have been freed.
DomFctTree* ExpressionRun::FlattenTree(DomFctTree* node) {
    if (IsNegation(node)) {
        if (node->GetNbSons() == 1) node->GetSons()->Set(1, FlattenTree(node->GetSon(1)));
        return node;
    }
    if (!IsSum(node)) return node;
    // A sum of one operand is that operand. An empty sum, left when everything cancelled, is kept
    // and becomes the constant zero in RewriteArithTree.
    if (node->GetNbSons() == 1) {
        DomFctTree* only = FlattenTree(node->GetSon(1));
        FctTreeSimpleFree(node);
        return only;
    }
    std::vector<DomFctTree*> kept;
    std::vector<DomFctTree*> appended;
    for (DomFctTree* son : Sons(node)) {
        // The son is flattened before it is looked at, so lifting one level is enough at any
        // depth.
        DomFctTree* flat = FlattenTree(son);
        if (IsSum(flat)) {
            const std::vector<DomFctTree*> inner = Sons(flat);
            appended.insert(appended.end(), inner.begin(), inner.end());
            FctTreeSimpleFree(flat);
        } else {
            kept.push_back(flat);
        }
    }
    kept.insert(kept.end(), appended.begin(), appended.end());
    SetSons(node, kept);
    return node;
}

// The value of a leaf driven by a constant (through buffers and conversion
// buffers), brought to the expression's width; false when it is not one
// or has unknown bits.
bool ExpressionRun::ConstantValue(const DomFctTree* leaf, std::string& value) const {
    if (!IsLeafNode(leaf) || !leaf->GetEdge()) return false;
    const Vyk_Edge_Ptr edge(leaf->GetEdge());
    const Vyk_HdlOperator::Base* driver = DriverThroughBuffers(edge);
    // The driver test comes first, so a signal computed by operators from constants stays an
    // ordinary operand here.
    if (!dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) return false;
    Vyk_HdlConst constant;
    if (!Vyk_Edge_Utility::IsConstExpression(edge, constant, /*follow=*/true, Vyk_HdlOperator::OpSet(),
                                             Vyk_HdlOperator::MODE_CREATE))
        return false;
    const std::string& text = constant.GetText();
    // A text with anything but 0 and 1 has no number to add, so the leaf stays in the sum as an
    // operand.
    if (text.empty() || text.find_first_not_of("01") != std::string::npos) return false;
    value = FitText(text, m_width, Vyk_HdlOperator::Base::TypeOf(edge).GetSign() == Vyk_HdlType::SIGNED);
    return true;
}

Vyk_Edge_Ptr ExpressionRun::MakeConstant(const std::string& text) {
    return Hold(Vyk_HdlOperator::Const::Create(Vyk_HdlConst(text, m_type), m_source, m_block));
}

// Folds the constant operands of every sum into one: sum of the positive
// ones minus sum of the negative ones, at the expression's full width.
void ExpressionRun::SimplifyConstants(DomFctTree* node) {
    if (!IsSum(node)) return;
    std::vector<DomFctTree*> kept;
    std::vector<std::string> positive;
    std::vector<std::string> negative;
    for (DomFctTree* son : Sons(node)) {
        // The descent goes through sums and stops at a negation: in a - (b + 3) the 3 stays where
        // it is.
        SimplifyConstants(son);
        std::string value;
        if (ConstantValue(son, value)) {
            positive.push_back(value);
            // The value is already copied into the list, so the leaf can go; its term comes back
            // as part of the folded constant.
            FctTreeFullFree(son);
        } else if (IsNegation(son) && son->GetNbSons() == 1 && ConstantValue(son->GetSon(1), value)) {
            negative.push_back(value);
            FctTreeFullFree(son);
        } else {
            kept.push_back(son);
        }
    }
    if (positive.empty() && negative.empty()) return;
    const std::string zero(static_cast<size_t>(m_width), '0');
    std::string p = zero;
    for (const std::string& v : positive) p = AddTexts(p, v);
    std::string n = zero;
    for (const std::string& v : negative) n = AddTexts(n, v);
    // p - n, kept as the smaller of the two magnitudes' forms: a positive
    // constant when p >= n, else the negation of n - p.
    bool negated = false;
    std::string d = AddTexts(p, NegateText(n));
    // The texts have equal length, so comparing them as strings compares the numbers. x + 5 - 3
    // gives p = 5 and n = 3, hence x + 2; x + 3 - 5 gives p < n, hence d = 2 negated and x - 2.
    if (!positive.empty() && !negative.empty() && p < n) {
        d = AddTexts(n, NegateText(p));
        negated = true;
    } else if (positive.empty()) {
        d = n;
        negated = true;
    }
    SetSons(node, kept);
    // Constants that cancel, or a lone zero, leave no term. The sum may then hold one operand or
    // none, which the later passes accept.
    if (IsZeroText(d)) return;
    const Vyk_Edge_Ptr constant = MakeConstant(d);
    if (!constant) {
        // The constants have already been taken out of the sum, so without their replacement the
        // tree would compute something else.
        m_failed = true;
        return;
    }
    DomFctTree* leaf = Leaf(constant);
    node->AddSon(negated ? Negate(leaf) : leaf);
}

// Repeated operands become one term: k·x is the sum of x shifted by the
// positions of k's one bits.
void ExpressionRun::SimplifyShifts(DomFctTree* node) {
    // Inner sums are reduced first, including those under a negation. Each sum then counts its
    // leaves by signal: a + a - b + a gives 3 for a and -1 for b, and is refilled as a, a shifted
    // by one, and the negation of b.
    if (IsLeafNode(node)) return;
    for (DomFctTree* son : Sons(node)) SimplifyShifts(son);
    if (!IsSum(node)) return;
    // Sorting by name, then by identifier, keeps the order of the new operands independent of
    // where the signals lie in memory.
    struct ByName {
        bool operator()(const Vyk_Edge* a, const Vyk_Edge* b) const {
            if (a->GetName() != b->GetName()) return a->GetName() < b->GetName();
            return a->GetId() < b->GetId();
        }
    };
    std::map<Vyk_Edge*, long, ByName> coefficients;
    std::vector<DomFctTree*> kept;
    for (DomFctTree* son : Sons(node)) {
        const bool negated = IsNegation(son) && son->GetNbSons() == 1 && IsLeafNode(son->GetSon(1));
        const DomFctTree* leaf = negated ? son->GetSon(1) : son;
        if (!IsLeafNode(leaf) || !leaf->GetEdge()) {
            kept.push_back(son);
            continue;
        }
        coefficients[leaf->GetEdge()] += negated ? -1 : 1;
        // The signal stays in use as the map's key after its leaf is freed, so it must not depend
        // on the leaf to stay alive.
        FctTreeFullFree(son);
    }
    for (const auto& entry : coefficients) {
        // x - x has coefficient 0 and disappears without a term.
        if (entry.second == 0) continue;
        // |k| as a number of the expression's width.
        std::string factor(static_cast<size_t>(m_width), '0');
        unsigned long magnitude = static_cast<unsigned long>(std::labs(entry.second));
        // Filled from the last character, the lowest bit. Bits above the width fall away, which is
        // right for sums that wrap: at width 2 a magnitude of 5 becomes 01.
        for (size_t i = factor.size(); i-- > 0 && magnitude; magnitude >>= 1) factor[i] = (magnitude & 1) ? '1' : '0';
        DomFctTree* term = MultiplyByConstant(Vyk_Edge_Ptr(entry.first), factor);
        // No term comes back when the factor wrapped to zero or when a shift failed; the second
        // case is told apart by m_failed.
        if (term) kept.push_back(entry.second < 0 ? Negate(term) : term);
    }
    SetSons(node, kept);
}

// One term for each one bit of the factor: 0101 gives x shifted by 2, then x itself. A single term
// is returned as a leaf, several as a sum that the next FlattenTree lifts into its parent.
DomFctTree* ExpressionRun::MultiplyByConstant(const Vyk_Edge_Ptr& edge, const std::string& factor) {
    std::vector<DomFctTree*> terms;
    for (size_t i = 0; i < factor.size(); ++i) {
        if (factor[i] != '1') continue;
        const long amount = static_cast<long>(factor.size() - 1 - i);
        const Vyk_Edge_Ptr shifted = ShiftLeftEdge(edge, amount);
        if (!shifted) {
            // The operand would be lost: the whole run is given up.
            m_failed = true;
            for (DomFctTree* t : terms) FctTreeFullFree(t);
            return nullptr;
        }
        terms.push_back(Leaf(shifted));
    }
    if (terms.empty()) return nullptr;
    if (terms.size() == 1) return terms.front();
    DomFctTree* sum = NewNode(DomFctTree::KIND_OR);
    for (DomFctTree* t : terms) sum->AddSon(t);
    return sum;
}

// The operand shifted left by the amount within the expression's width:
// first brought to that width (by its own sign, as an adder of that width
// reads it), since a shift within a narrower operand would drop its top
// bits.
Vyk_Edge_Ptr ExpressionRun::ShiftLeftEdge(const Vyk_Edge_Ptr& edge, long amount) {
    // An unshifted operand keeps its own width and is extended by the adder that reads it. If it
    // ends up as the whole expression, RebuildExpression converts it.
    if (amount == 0) return edge;
    const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(edge);
    Vyk_Edge_Ptr wide = edge;
    // For a 4-bit unsigned 1000 shifted by 1 in an 8-bit expression, widening first gives
    // 00010000; shifting within 4 bits would give 0000.
    if (type.GetCardinalityStatic() != m_width) {
        const Vyk_HdlType::Sign sign =
            type.GetSign() == Vyk_HdlType::SIGNED ? Vyk_HdlType::SIGNED : Vyk_HdlType::UNSIGNED;
        wide =
            Hold(Vyk_Edge_Utility::ConvertToType(edge, Vyk_HdlType::BitVector(m_width, type.GetSign()), false, sign));
        if (!wide) return wide;
    }
    const Vyk_HdlType wideType = Vyk_HdlOperator::Base::TypeOf(wide);
    if (wideType.IsScalar() || amount >= m_width) return Vyk_Edge_Ptr();
    const Vyk_HdlType zeroType =
        Vyk_HdlType::BitVector(amount, Vyk_HdlType::NO_SIGN, wideType.GetRange().GetDirection());
    const Vyk_Edge_Ptr zeros = Hold(Vyk_HdlOperator::Const::Create(
        Vyk_HdlConst(std::string(static_cast<size_t>(amount), '0'), zeroType), m_source, m_block));
    // The m_width - amount positions that remain and the zeros fill the width exactly: at width 8
    // with amount 2, positions 2 to 7 are followed by two zeros.
    const Vyk_Edge_Ptr low =
        Hold(Vyk_HdlOperator::Slice::CreateOfPositions(wide, amount, m_width - 1, m_source, false));
    if (!zeros || !low) return Vyk_Edge_Ptr();
    return Hold(Vyk_HdlOperator::Aggregate::Create({low, zeros}, wideType, m_source, false));
}

// Pairs the operands of every sum, the narrowest two first.
void ExpressionRun::SimplifyBalance(DomFctTree* node) {
    // Pairs until two operands are left. Variable widths 8, 2, 3, 4 give the pair (2, 3) of width
    // 3, which then joins the 4, leaving 8 and 4. On a tie the earlier operand is taken, and
    // constants, with no variable bits, go first.
    if (IsLeafNode(node) || node->IsConst()) return;
    for (DomFctTree* son : Sons(node)) SimplifyBalance(son);
    std::vector<DomFctTree*> sons = Sons(node);
    auto takeNarrowest = [&]() {
        size_t best = 0;
        for (size_t i = 1; i < sons.size(); ++i)
            if (Record(sons[i]).GetVariable() < Record(sons[best]).GetVariable()) best = i;
        DomFctTree* taken = sons[best];
        sons.erase(sons.begin() + static_cast<long>(best));
        return taken;
    };
    while (sons.size() >= 3) {
        DomFctTree* first = takeNarrowest();
        DomFctTree* second = takeNarrowest();
        DomFctTree* pair = NewNode(node->GetType());
        pair->AddSon(first);
        pair->AddSon(second);
        ++m_nodes;
        Record(pair);
        sons.push_back(pair);
    }
    SetSons(node, sons);
    // The sons have just been replaced, so a record made from the former ones must not be used
    // again.
    m_records.erase(node);
    Record(node);
}

// Works from the leaves up, so a negation gathered in an inner sum can still be gathered or
// cancelled further out. In a + (-b + -c) the inner sum becomes -(b + c), which is later written
// as a - (b + c), with one subtraction.
void ExpressionRun::GroupNegations(DomFctTree* node) {
    for (DomFctTree* son : Sons(node)) GroupNegations(son);
    if (IsSum(node)) {
        std::vector<DomFctTree*> kept;
        std::vector<DomFctTree*> collected;
        for (DomFctTree* son : Sons(node)) {
            if (IsNegation(son) && son->GetNbSons() == 1) {
                collected.push_back(son->GetSon(1));
            } else {
                kept.push_back(son);
            }
        }
        if (collected.size() >= 2) {
            // Frees just the negation nodes; their operands are already in collected and get a new
            // parent below.
            for (DomFctTree* son : Sons(node))
                if (IsNegation(son) && son->GetNbSons() == 1) FctTreeSimpleFree(son);
            DomFctTree* inner = NewNode(DomFctTree::KIND_OR);
            for (DomFctTree* c : collected) inner->AddSon(c);
            if (!kept.empty()) {
                kept.push_back(Negate(inner));
                SetSons(node, kept);
            } else {
                // With no positive operand left the sum itself becomes the negation, in place,
                // because its parent points to this node. After SimplifyBalance a sum has at most
                // two sons, so two negations there always lead to this branch.
                node->SetType(DomFctTree::KIND_NOT);
                SetSons(node, {inner});
            }
        }
    }
    if (IsNegation(node) && node->GetNbSons() == 1 && IsNegation(node->GetSon(1)) &&
        node->GetSon(1)->GetNbSons() == 1) {
        // -(-x) becomes x by moving the content of x into the outer node, whose address the parent
        // keeps. Then the two emptied nodes are freed.
        DomFctTree* middle = node->GetSon(1);
        DomFctTree* inner = middle->GetSon(1);
        node->GetSons()->Clear();
        node->TakeContentOf(inner);
        FctTreeSimpleFree(inner);
        FctTreeSimpleFree(middle);
    }
}

DomFctTree* ExpressionRun::BalanceTree(DomFctTree* root) {
    GroupNegations(root);
    // RewriteArithTree leaves a negation's sign to the sum above it, and the root has none. So -x
    // becomes 0 - x here; without the zero the result would come out as plain x.
    if (!IsNegation(root)) return root;
    const Vyk_Edge_Ptr zero = MakeConstant(std::string(static_cast<size_t>(m_width), '0'));
    if (!zero) {
        m_failed = true;
        return root;
    }
    DomFctTree* sum = NewNode(DomFctTree::KIND_OR);
    sum->AddSon(Leaf(zero));
    sum->AddSon(root);
    return sum;
}

// Operators for the tree, every one at the expression's width: the positive
// operands added in order, then the negated ones subtracted.
Vyk_Edge_Ptr ExpressionRun::RewriteArithTree(const DomFctTree* node) {
    if (IsLeafNode(node)) return Vyk_Edge_Ptr(node->GetEdge());
    // Answers the operand without its sign; the enclosing sum sees the negation and subtracts.
    // This needs a sum directly above each negation, which GroupNegations and BalanceTree provide.
    if (IsNegation(node)) return node->GetNbSons() == 1 ? RewriteArithTree(node->GetSon(1)) : Vyk_Edge_Ptr();
    if (!IsSum(node)) return Vyk_Edge_Ptr();
    std::vector<Vyk_Edge_Ptr> added;
    std::vector<Vyk_Edge_Ptr> subtracted;
    for (const DomFctTree* son : Sons(node)) {
        const Vyk_Edge_Ptr value = RewriteArithTree(son);
        if (!value) return value;
        (IsNegation(son) ? subtracted : added).push_back(value);
    }
    Vyk_Edge_Ptr result;
    for (const Vyk_Edge_Ptr& value : added) {
        // The first added operand starts the result without an operator, so n operands take n - 1
        // additions.
        result = result ? Hold(Vyk_HdlOperator::Plus2::Create(result, value, m_type, m_source, false)) : value;
        if (!result) return result;
    }
    // Reached when the sum is empty or holds nothing but negations: there is no first operand, so
    // the subtractions start from zero.
    if (!result) result = MakeConstant(std::string(static_cast<size_t>(m_width), '0'));
    for (const Vyk_Edge_Ptr& value : subtracted) {
        if (!result) return result;
        result = Hold(Vyk_HdlOperator::Minus2::Create(result, value, m_type, m_source, false));
    }
    return result;
}

int Literals(const DomFctTree* tree) { return FctTreeNbLiterals(tree); }
int Variables(const DomFctTree* tree) { return FctTreeNumberOfVar(tree); }

class Debug {
public:
    explicit Debug(ExpressionRun& run) : m_run(run), m_on(Vyk_AddSub::GetDebugLevel() != 0) {}
    void Line(const std::string& text) const {
        if (m_on) Port::Message("Vyk", kSource, __LINE__, kRevision).StatusText(text);
    }
    // The text is built when tracing is on and not otherwise, so no pass may count on the width
    // records that printing leaves behind.
    void Tree(const DomFctTree* tree, bool widths) const {
        if (m_on) Line(Port::ShownLine(m_run.Text(tree, widths)));
    }

private:
    ExpressionRun& m_run;
    bool m_on;
};

// The operand and balance counts of an expression before and after its
// simplification.
struct TreeCounts {
    int literalsBefore = 0;
    int unbalancedBefore = 0;
    int literalsAfter = 0;
    int unbalancedAfter = 0;
};

// A traced pass: its heading, the tree (with the width records when asked)
// and the end of the line.
void TraceTree(const Debug& debug, const std::string& heading, const DomFctTree* tree, bool widths) {
    debug.Line(heading);
    debug.Tree(tree, widths);
    debug.Line("\n");
}

// Constants folded, repeated operands shifted, narrow operands first,
// negations gathered, then balanced; each pass traced under
// debug_addsub_inf. The tree answered replaces the one given.
DomFctTree* SimplifyExpressionTree(ExpressionRun& run, const Debug& debug, DomFctTree* tree, TreeCounts& counts) {
    // Measured before the first FlattenTree, while the tree still mirrors the operators in the
    // netlist one for one; these are the figures the result has to beat.
    const int u0 = run.Unbalanced(tree);
    const int l0 = Literals(tree);
    const int v0 = Variables(tree);
    TraceTree(debug, Port::String::Format("... initial %d var %d lits %d un-balanced op: ", v0, l0, u0).str(), tree,
              true);

    tree = run.FlattenTree(tree);
    // The first count and trace recorded nodes that FlattenTree has since changed or freed.
    run.RefreshWidthRecords();
    run.SimplifyConstants(tree);
    TraceTree(debug, Port::String::Format("... const simplif %d var %d lits:", Variables(tree), Literals(tree)).str(),
              tree, false);

    run.SimplifyShifts(tree);
    // SimplifyShifts may have hung a multiple such as 3·x as a sum inside a sum, or left a sum
    // with one operand. Both are flattened so that SimplifyBalance sees each operand.
    tree = run.FlattenTree(tree);
    const int v2 = Variables(tree);
    const int l2 = Literals(tree);
    TraceTree(debug, Port::String::Format("... shift simplif %d var %d lits:", v2, l2).str(), tree, false);

    run.RefreshWidthRecords();
    tree = run.FlattenTree(tree);
    TraceTree(debug, Port::String::Format("... 2->1 simplif %d var %d lits:", v2, l2).str(), tree, false);

    run.SimplifyBalance(tree);
    TraceTree(debug, Port::String::Format("... balance simplif %d var %d lits:", v2, l2).str(), tree, false);

    // Taken before BalanceTree, so neither the regrouped negations nor a zero added at the root
    // enters this count, while the operand count below includes them.
    const int u1 = run.Unbalanced(tree);
    tree = run.BalanceTree(tree);
    const int l1 = Literals(tree);
    const int v1 = Variables(tree);
    run.RefreshWidthRecords();
    TraceTree(debug, Port::String::Format("... balancing %d var %d lits %d un-balanced op:", v1, l1, u1).str(), tree,
              true);
    // The values follow the order of the fields in TreeCounts; swapping two would still compile
    // and spoil the comparison.
    counts = TreeCounts{l0, u0, l1, u1};
    return tree;
}

// The expression is rebuilt when that lowers its operand count or its
// unbalanced operators, or when it held a unary minus.
bool WorthRebuilding(const ExpressionRun& run, const TreeCounts& counts) {
    // The gain has to be strict, so an expression already in its best form is not replaced by an
    // equal one. For a + a + a the operand count falls from 3 to 2. A rebuilt tree contains no
    // unary minus, so that reason does not renew itself.
    return !run.Failed() && (counts.literalsAfter < counts.literalsBefore ||
                             counts.unbalancedAfter < counts.unbalancedBefore || run.NegationMet());
}

// The operators of the tree, at the output's width: a lone operand narrower
// or wider than the output is read as the adders read it, extended by its
// own sign, or cut.
Vyk_Edge_Ptr RebuildExpression(ExpressionRun& run, const DomFctTree* tree, const Vyk_Edge_Ptr& output) {
    Vyk_Edge_Ptr rewritten = run.RewriteArithTree(tree);
    // New operators have the output's type, so the widths differ when a single operand is all that
    // is left: a 4-bit x plus 0 read at 8 bits becomes x alone and still has to be extended.
    if (rewritten && Vyk_HdlType::WidthOf(rewritten) != Vyk_HdlType::WidthOf(output)) {
        const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(rewritten);
        rewritten = Vyk_Edge_Utility::ConvertToType(
            rewritten, Vyk_HdlOperator::Base::TypeOf(output), false,
            type.GetSign() == Vyk_HdlType::SIGNED ? Vyk_HdlType::SIGNED : Vyk_HdlType::UNSIGNED);
    }
    return rewritten;
}

// Takes the output off the root operator and joins it with the rebuilt
// expression. A kept operand survives the join under its own name; two kept
// signals are never joined. A refused join puts the output back.
bool JoinRebuiltExpression(Vyk_HdlOperator::Base* op, const Vyk_Edge_Ptr& output, Vyk_Edge_Ptr rewritten) {
    const bool rewrittenKept = rewritten && Vyk_EdgeIsKept(rewritten);
    if (rewrittenKept && Vyk_EdgeIsKept(output)) rewritten = Vyk_Edge_Ptr();
    // A loop can reduce the expression to its own output, and a signal cannot replace itself.
    if (!rewritten || rewritten == output) return false;
    Vyk_Port* port = op->GetOutputPort();
    // The output must lose its old driver before the join, or it would have two. The port is
    // remembered so that a refused join can restore the connection.
    output->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::JoinCopy(rewritten, output, rewrittenKept, op)) return true;
    output->ConnectToPort(port);
    return false;
}

}  // namespace

// --- Vyk_AddSub ---------------------------------------------------------------

ArithTreeInfo_Cardinality::~ArithTreeInfo_Cardinality() = default;

// Gives the variable bits and leaves out the total; this is the number shown in brackets in the
// traces.
std::string ArithTreeInfo_Cardinality::ToString() const { return std::to_string(m_variable); }

Vyk_AddSub::Vyk_AddSub() { GetDebugLevel(); }

Vyk_AddSub::~Vyk_AddSub() = default;

namespace {
Vyk_RunParam g_debugLevel(Vyk_RunMoment::FLOW_BUILD, Vyk_Param::DEBUG_ADDSUB_INF);
}  // namespace

int Vyk_AddSub::GetDebugLevel() { return g_debugLevel.Value(); }

// Splits the width of a signal into constant and variable bits. For an aggregate of a 4-bit signal
// and two constant zeros the answer is 2 constant and 4 variable, so a shifted operand counts as
// narrower than its full width. A null signal gives 0 and 0.
void Vyk_AddSub::CountBits(const Vyk_Edge_Ptr& edge, int& constantBits, int& variableBits) {
    constantBits = 0;
    variableBits = 0;
    if (!edge) return;
    const int width = static_cast<int>(Vyk_HdlType::WidthOf(edge));
    const Vyk_HdlOperator::Base* driver = DriverThroughBuffers(edge);
    if (dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) {
        constantBits = width;
        return;
    }
    if (const auto* aggregate = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver)) {
        for (const Vyk_Edge_Ptr& input : aggregate->GetInputEdges()) {
            const int inputWidth = static_cast<int>(Vyk_HdlType::WidthOf(input));
            if (Vyk_SoleDriver<const Vyk_HdlOperator::Const>(input.get())) constantBits += inputWidth;
            else variableBits += inputWidth;
        }
        return;
    }
    variableBits = width;
}

// An operator read by another arithmetic operator is left to that reader's expression. With
// several readers and no shared trees it is a root in any case, because BuildFromEdge will not
// expand it from a reader.
bool Vyk_AddSub::IsRoot(const Vyk_HdlOperator::Base* op) {
    const Vyk_Edge_Ptr output = op ? op->GetOutput() : Vyk_Edge_Ptr();
    if (!output || !IsArithmetic(op)) return false;
    if (SharedTrees() || output->GetNbDstPorts() <= 1) {
        if (output->GetNbDstPorts() == 0) return false;
        if (IsArithmetic(output->GetDstPort(0)->GetNode())) return false;
    }
    return true;
}

// The tree is a working copy: the output's connection does not change before
// JoinRebuiltExpression, so each earlier return leaves it as it was. APPLIED is answered when the
// join succeeded and in no other case.
Vyk_RuleResult Vyk_AddSub::SimplifyAddSub(Vyk_HdlOperator::Base* op, Vyk_RTLVisitor*) {
    if (!IsRoot(op)) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (Vyk_HdlType::WidthOf(output) < 1 || !output->GetBlock()) return Vyk_RuleResult::NOT_APPLIED;
    ExpressionRun run(output);
    Debug debug(run);
    debug.Line(Port::FormatShown("Arithmetic expression starting at %s ...\n", output->GetName().c_str()));

    DomFctTree* tree = run.BuildRootTree(op);
    if (!tree) return Vyk_RuleResult::NOT_APPLIED;
    TreeCounts counts;
    tree = SimplifyExpressionTree(run, debug, tree, counts);
    Vyk_RuleResult status = Vyk_RuleResult::NOT_APPLIED;
    if (WorthRebuilding(run, counts)) {
        debug.Line("... Rewriting arithmetic tree...\n");
        if (JoinRebuiltExpression(op, output, RebuildExpression(run, tree, output))) status = Vyk_RuleResult::APPLIED;
    }
    // Frees the tree that the passes returned, not the one first built, whose root may already be
    // gone.
    FctTreeFullFree(tree);
    return status;
}

// Turns a slice of -x into the negation of a slice of x, so the minus works on fewer bits. It
// holds for the low bits because a borrow moves upwards: for x = 01100100, -x is 10011100 with low
// half 1100, and negating the low half 0100 also gives 1100.
Vyk_RuleResult Vyk_UnaryToSliceSimplif::SimplifyMinus1(Vyk_HdlOperator::Minus1* op, Vyk_RTLVisitor*) {
    if (!op) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr input = op->GetInput();
    const Vyk_Edge_Ptr output = op->GetOutput();
    // With a second reader the full-width minus would have to stay, and the narrow one would come
    // on top of it.
    if (!input || !output || output->GetNbDstPorts() != 1) return Vyk_RuleResult::NOT_APPLIED;
    Vyk_Port* readerPort = output->GetDstPort(0);
    auto* slice = dynamic_cast<Vyk_HdlOperator::Slice*>(readerPort->GetNode());
    // The minus must feed the signal being sliced, not another input of the slice.
    if (!slice || readerPort != slice->GetBasePort()) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_HdlType inputType = Vyk_HdlOperator::Base::TypeOf(input);
    // The slice must end at the input's right bound, its low end, bound for
    // bound: with a range below 0 a bound's magnitude can name the other end.
    if (inputType.IsScalar() || slice->GetRight() != inputType.GetArrayRightStatic())
        return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr sliced = slice->GetOutput();
    if (!sliced) return Vyk_RuleResult::NOT_APPLIED;

    const Vyk_Edge_Ptr narrowInput =
        Vyk_HdlOperator::Slice::Create(input, slice->GetLeft(), slice->GetRight(), input.GetSourceInfo(), false);
    const Vyk_Edge_Ptr negated =
        narrowInput ? Vyk_HdlOperator::Minus1::Create(narrowInput, output.GetSourceInfo(), false) : Vyk_Edge_Ptr();
    if (!negated) return Vyk_RuleResult::NOT_APPLIED;
    Vyk_Port* slicePort = slice->GetOutputPort();
    // As in JoinRebuiltExpression, the driver is taken off first and put back if the join is
    // refused.
    sliced->DisconnectFromPort(slicePort);
    if (Vyk_Edge_Utility::JoinCopy(negated, sliced, false, slice)) return Vyk_RuleResult::APPLIED;
    sliced->ConnectToPort(slicePort);
    return Vyk_RuleResult::NOT_APPLIED;
}
