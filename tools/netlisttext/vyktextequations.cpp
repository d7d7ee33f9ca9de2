/*
 * Converts an equation's function tree to prefix text and back. FunctionText walks the tree with
 * its own stack, and ParseFunction runs a FunctionParser, which also keeps its nesting in a vector
 * instead of recursing. While parsing, an operator stays detached from its parent until its ')' is
 * read; CloseOperator then checks the operand count and Attach hangs it under the next open
 * operator. The first error stops the parse, and the destructor frees the trees still held.
 */
#include "netlisttext/vyktextequations.h"

#include "netlist/vykeqn.h"
#include "netlist/vykfcttree.h"

#include <cctype>

namespace Vyk_TextEquations {
namespace {

// Each character is both the letter in the text and the type given to SetType. A new operator
// needs an entry here and, if its operand count is fixed, a test in CloseOperator.
const char* const kOperators = "!*+xMI";

// One operator whose operands are being read.
struct OpenOperator {
    DomFctTree* node;
};

class FunctionParser {
public:
    FunctionParser(const std::string& text, const std::vector<std::string>& variables)
        : m_text(text), m_variables(variables) {}
    ~FunctionParser() {
        for (DomFctTree* root : m_roots) FctTreeFullFree(root);
    }

    DomFctTree* Parse(std::string* error) {
        if (!ParseAll()) {
            if (error) *error = m_error;
            return nullptr;
        }
        // Clearing m_roots passes ownership to the caller; otherwise the destructor would free the
        // tree being returned.
        DomFctTree* result = m_roots.front();
        m_roots.clear();
        return result;
    }

private:
    bool Fail(const std::string& what) {
        m_error = "function \"" + m_text + "\": " + what + " at character " + std::to_string(m_pos + 1);
        return false;
    }
    void SkipBlanks() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }
    // Hangs a finished operand under the open operator, or makes it the root.
    bool Attach(DomFctTree* operand) {
        if (m_open.empty()) {
            // With no operator open, a second operand has nowhere to go, as the 0 in "1 0". It is
            // in no list yet, so it is freed here.
            if (!m_roots.empty()) {
                FctTreeFullFree(operand);
                return Fail("text after the end of the function");
            }
            m_roots.push_back(operand);
            return true;
        }
        m_open.back().node->AddSon(operand);
        return true;
    }
    bool ReadVariable() {
        size_t end = ++m_pos;
        while (end < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[end]))) ++end;
        // At most 9 digits keep std::stoul in range. The index is then checked against the
        // connections: with two of them, $1 is accepted and $2 fails.
        if (end == m_pos || end - m_pos > 9) return Fail("'$' without a connection number");
        const size_t index = static_cast<size_t>(std::stoul(m_text.substr(m_pos, end - m_pos)));
        if (index >= m_variables.size())
            return Fail("$" + std::to_string(index) + " names no connection (there are " +
                        std::to_string(m_variables.size()) + ")");
        m_pos = end;
        return Attach(FctTreeFromVar(m_variables[index]));
    }
    bool OpenOperatorAt(char kind) {
        ++m_pos;
        SkipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != '(') return Fail("'(' expected after the operator");
        ++m_pos;
        DomFctTree* node = FctTreeCreate();
        node->SetType(kind);
        m_open.push_back(OpenOperator{node});
        m_roots.push_back(node);  // owned here until it is attached
        return true;
    }
    bool CloseOperator() {
        if (m_open.empty()) return Fail("')' without an operator");
        ++m_pos;
        DomFctTree* node = m_open.back().node;
        m_open.pop_back();
        // The last entry of m_roots is this same node, because finished roots are added only while
        // no operator is open. Once popped, the node is in no list and must be freed or attached
        // below.
        m_roots.pop_back();
        const char kind = node->GetType();
        const int sons = node->GetNbSons();
        if (((kind == '!' || kind == 'I') && sons != 1) || (kind == 'M' && sons != 3)) {
            FctTreeFullFree(node);
            return Fail("wrong number of operands");
        }
        return Attach(node);
    }
    bool ParseAll() {
        for (;;) {
            SkipBlanks();
            if (m_pos >= m_text.size()) break;
            const char c = m_text[m_pos];
            bool ok = true;
            if (c == '$') ok = ReadVariable();
            else if (c == '0' || c == '1') ++m_pos, ok = Attach(FctTreeFromConst(c - '0'));
            else if (std::string(kOperators).find(c) != std::string::npos) ok = OpenOperatorAt(c);
            else if (c == ')') ok = CloseOperator();
            else if (c == ',' && !m_open.empty()) ++m_pos;
            else ok = Fail(std::string("unexpected '") + c + "'");
            if (!ok) return false;
        }
        if (!m_open.empty()) return Fail("missing ')'");
        // Blank text gets here without a root.
        if (m_roots.size() != 1) return Fail("no function");
        return true;
    }

    // Held by reference, so both arguments must outlive the parser, as they do in ParseFunction.
    const std::string& m_text;
    const std::vector<std::string>& m_variables;
    size_t m_pos = 0;
    std::vector<OpenOperator> m_open;
    // Finished roots and the operators still open (those are freed with
    // their sons on failure; an open operator is freed once, from here).
    std::vector<DomFctTree*> m_roots;
    std::string m_error;
};

}  // namespace

std::string FunctionText(const Vyk_Eqn& eqn) {
    std::string text;
    // Items: a node to write, or a text to append once its sons are done.
    struct Item {
        const DomFctTree* node;
        std::string suffix;
    };
    std::vector<Item> pending;
    if (eqn.GetTree()) pending.push_back(Item{eqn.GetTree(), std::string()});
    while (!pending.empty()) {
        Item item = pending.back();
        pending.pop_back();
        if (!item.node) {
            text += item.suffix;
            continue;
        }
        const DomFctTree* node = item.node;
        if (node->IsConst()) {
            text += node->GetValue() ? "1" : "0";
        } else if (node->IsLeaf()) {
            // A leaf that is not held by id becomes "$?", which ReadVariable rejects for lack of
            // digits.
            text += node->GetVarKind() == DomFctTree::VAR_ID ? "$" + std::to_string(node->GetVarId()) : "$?";
        } else {
            text += std::string(1, node->GetType()) + "(";
            pending.push_back(Item{nullptr, ")"});
            // Sons are pushed last to first so that they pop in order. For an AND of $0 and $1 the
            // stack holds ")", son 2, ", ", son 1, which pops as "$0, $1)" after the "*(" already
            // written.
            for (int pos = node->GetNbSons(); pos >= 1; --pos) {
                pending.push_back(Item{node->GetSon(pos), std::string()});
                if (pos > 1) pending.push_back(Item{nullptr, ", "});
            }
        }
    }
    return text;
}

DomFctTree* ParseFunction(const std::string& text, const std::vector<std::string>& variables, std::string* error) {
    return FunctionParser(text, variables).Parse(error);
}

}  // namespace Vyk_TextEquations
