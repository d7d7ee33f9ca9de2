/*
 * Converts a state machine condition between its text and a function tree. Reading makes one pass
 * over the characters with a stack of operands and a stack of operators, turning "#k" into a leaf
 * that carries ids[k]. Writing works on a copy of the tree, which is folded, checked node by node,
 * given "#k" names on its leaves and then printed. Malformed text ends in a Vyk_TextFailure, while
 * a tree without a text form gives false and a reason.
 */
#include "netlisttext/vyktextfsmcondition.h"

#include <cctype>
#include <set>
#include <vector>

namespace {

// Zero means "not a binary or prefix operator", which is how Read rejects unknown characters.
int Precedence(char op) {
    switch (op) {
    case '!': return 4;
    case '*': return 3;
    case '^': return 2;
    case '+': return 1;
    default: return 0;
    }
}

// '*' and '+' serve directly as node kinds; only xor needs a translation.
char KindOf(char op) { return op == '^' ? static_cast<char>(DomFctTree::KIND_XOR) : op; }

// The shunting-yard reading of one condition: operands and operators on
// stacks, no recursion however deep the parentheses.
class ConditionReader {
public:
    // All three arguments are kept by reference, so they must outlive the reader.
    ConditionReader(const std::string& text, const std::vector<int>& ids, const Vyk_TextLocation& loc)
        : m_text(text), m_ids(ids), m_loc(loc) {}

    // m_expectOperand makes operands and operators alternate, which is what lets Reduce pop
    // without checking the stacks. In "#0 * !#1 + #2" the '+' first reduces '!' and then '*', and
    // is itself reduced at the end. The result is moved out, so a reader serves one call.
    Vyk_FctTreePtr Read() {
        size_t i = 0;
        while (i < m_text.size()) {
            const char c = m_text[i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (c == '0' || c == '1') {
                PushOperand(Vyk_FctTreePtr(FctTreeFromConst(c - '0')));
                ++i;
            } else if (c == '#') {
                i = ReadInput(i + 1);
            } else if (c == '!' || c == '(') {
                // Both are prefixes: they leave m_expectOperand set, and '!' waits on the stack
                // until its operand is complete, so "!!#0" nests two nodes.
                if (!m_expectOperand) Fail("'" + std::string(1, c) + "' where an operator was expected");
                m_ops.push_back(c);
                ++i;
            } else if (c == ')') {
                CloseGroup();
                ++i;
            } else if (Precedence(c) > 0) {
                PushBinary(c);
                ++i;
            } else {
                Fail("unexpected '" + std::string(1, c) + "'");
            }
        }
        // Catches an empty text as well as "#0 *", so there is an operand to return below.
        if (m_expectOperand) Fail("the condition ends where an operand was expected");
        while (!m_ops.empty()) {
            if (m_ops.back() == '(') Fail("a '(' is not closed");
            Reduce();
        }
        return std::move(m_operands.back());
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw Vyk_TextFailure(m_loc, "condition \"" + m_text + "\": " + message);
    }

    size_t ReadInput(size_t i) {
        size_t end = i;
        long position = 0;
        while (end < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[end]))) {
            position = position * 10 + (m_text[end] - '0');
            // Tested after each digit, so the number stays far below overflow however many digits
            // follow.
            if (position > 1000000) Fail("input number too large");
            ++end;
        }
        if (end == i) Fail("'#' must be followed by an input number");
        if (position >= static_cast<long>(m_ids.size()))
            Fail("input #" + std::to_string(position) + " is not in the input list (" + std::to_string(m_ids.size()) +
                 " inputs)");
        PushOperand(Vyk_FctTreePtr(FctTreeFromVar(m_ids[static_cast<size_t>(position)])));
        return end;
    }

    void PushOperand(Vyk_FctTreePtr tree) {
        if (!m_expectOperand) Fail("an operand where an operator was expected");
        m_operands.push_back(std::move(tree));
        m_expectOperand = false;
    }

    // Operators of equal or higher precedence are reduced first, which groups chains from the
    // left. In "#0 + #1 * #2" the '+' stays on the stack, since 1 is less than 3, and the '*' is
    // applied before it.
    void PushBinary(char op) {
        if (m_expectOperand) Fail("'" + std::string(1, op) + "' where an operand was expected");
        while (!m_ops.empty() && m_ops.back() != '(' && Precedence(m_ops.back()) >= Precedence(op)) Reduce();
        m_ops.push_back(op);
        m_expectOperand = true;
    }

    void CloseGroup() {
        if (m_expectOperand) Fail("')' where an operand was expected");
        while (!m_ops.empty() && m_ops.back() != '(') Reduce();
        if (m_ops.empty()) Fail("a ')' without its '('");
        m_ops.pop_back();
        // Marks the group's root so that Reduce does not extend it: "(#0 * #1) * #2" keeps the
        // group as a son of a second node, while "#0 * #1 * #2" becomes one node with three sons.
        m_sealed.insert(m_operands.back().get());
    }

    void Reduce() {
        const char op = m_ops.back();
        m_ops.pop_back();
        Vyk_FctTreePtr right = std::move(m_operands.back());
        m_operands.pop_back();
        if (op == '!') {
            DomList* sons = ListCreateWithSize(1);
            ListAddElt(sons, right.release());
            m_operands.push_back(Vyk_FctTreePtr(FctTreeFromOpAndListTree(DomFctTree::KIND_NOT, sons)));
            return;
        }
        Vyk_FctTreePtr& left = m_operands.back();
        if (left->GetType() == KindOf(op) && !m_sealed.count(left.get())) {
            left->AddSon(right.release());
            return;
        }
        // left is already empty when reset stores the new node, so reset frees nothing that the
        // node holds.
        left.reset(FctTreeFromBinOpTree(KindOf(op), left.release(), right.release()));
    }

    const std::string& m_text;
    const std::vector<int>& m_ids;
    const Vyk_TextLocation& m_loc;
    std::vector<Vyk_FctTreePtr> m_operands;
    std::vector<char> m_ops;
    // Addresses used for comparison only; the nodes belong to the operands.
    std::set<const DomFctTree*> m_sealed;
    bool m_expectOperand = true;
};

// Whether every node is one the text gives back, every leaf an input of the
// list; the leaves then take their positions as ids.
bool ToPositions(DomFctTree* tree, const std::map<int, int>& positionOf, std::string* reason) {
    // An explicit stack replaces recursion, so depth is no limit. Leaves are renamed as they are
    // met, even if a later node is refused, so the tree passed in must be one that can be thrown
    // away.
    std::vector<DomFctTree*> pending{tree};
    while (!pending.empty()) {
        DomFctTree* node = pending.back();
        pending.pop_back();
        const char type = node->GetType();
        if (type == DomFctTree::KIND_CONST) continue;
        if (type == DomFctTree::KIND_LEAF && node->IsLeaf()) {
            const auto found = positionOf.find(node->GetVarId());
            if (node->GetVarKind() != DomFctTree::VAR_ID || found == positionOf.end()) {
                *reason = "a condition reads a variable that is not an input of the machine";
                return false;
            }
            node->SetVarName("#" + std::to_string(found->second));
            continue;
        }
        // A node with too few sons would print as something that reads back differently, so the
        // counts are checked along with the kinds.
        const bool unary = type == DomFctTree::KIND_NOT && node->GetNbSons() == 1;
        const bool nary =
            (type == DomFctTree::KIND_AND || type == DomFctTree::KIND_OR || type == DomFctTree::KIND_XOR) &&
            node->GetNbSons() >= 2;
        if (!unary && !nary) {
            *reason = "a condition holds a node the text has no form for";
            return false;
        }
        // Sons are numbered from 1.
        for (int i = 1; i <= node->GetNbSons(); ++i) pending.push_back(node->GetSon(i));
    }
    return true;
}

}  // namespace

Vyk_FctTreePtr Vyk_TextFsmCondition::Read(const std::string& text, const std::vector<int>& ids,
                                          const Vyk_TextLocation& loc) {
    return ConditionReader(text, ids, loc).Read();
}

bool Vyk_TextFsmCondition::Write(const DomFctTree* tree, const std::map<int, int>& positionOf, std::string* text,
                                 std::string* reason) {
    // The steps below rewrite the tree, so they run on a copy and the caller's tree stays as it
    // was.
    Vyk_FctTreePtr copy = FctTreeOwnedCopy(tree);
    if (!copy) {
        *reason = "a condition is missing";
        return false;
    }
    // The text has no form for single-son or empty operator nodes, which
    // trees built son by son may hold; folding gives the same function.
    FctCompactFctTree(copy.get());
    FctTreeSymplifyConst(copy.get());
    // Must follow the folding, since it refuses single-son operators; on failure *text is left
    // untouched.
    if (!ToPositions(copy.get(), positionOf, reason)) return false;
    *text = FctTreeToString(copy.get());
    return true;
}
