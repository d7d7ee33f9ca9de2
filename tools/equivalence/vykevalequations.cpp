/*
 * Evaluates Boolean equations in three values by flattening their trees into lists of steps.
 * Compile builds the list, Run walks it from the end, and Combine computes one step from its sons'
 * values. EvaluateEquation does all this in one call, while MakeEquationCell compiles once and
 * gives the cell its own copy of the program to run at each evaluation.
 */
#include "equivalence/vykevalequations.h"

#include "netlist/vykeqn.h"
#include "netlist/vykfcttree.h"

namespace VykEval {
namespace {

// The function as a flat program: nodes in pre-order, so that every son
// comes after its father and one backward pass evaluates the whole tree.
struct Step {
    char kind = 'X';
    char constant = 'X';
    int variable = -1;
    // Indices into the program, all greater than this step's own.
    std::vector<size_t> sons;
};

// An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. A null tree
// gives an empty program, which Run reads as 'X'.
std::vector<Step> Compile(const DomFctTree* tree) {
    std::vector<Step> program;
    std::vector<std::pair<const DomFctTree*, long>> pending;  // node, father step
    if (tree) pending.emplace_back(tree, -1);
    while (!pending.empty()) {
        const DomFctTree* node = pending.back().first;
        const long father = pending.back().second;
        pending.pop_back();
        Step step;
        step.kind = node->GetType();
        step.constant = node->GetValue() ? '1' : '0';
        if (node->IsLeaf()) step.variable = node->GetVarId();
        const size_t index = program.size();
        program.push_back(step);
        // The father is kept as an index because push_back may move the steps.
        if (father >= 0) program[static_cast<size_t>(father)].sons.push_back(index);
        // Pushed last first, the sons are taken first first: each father
        // lists them in their order, which a selection's operands need.
        for (int pos = node->GetNbSons(); pos >= 1; --pos)
            pending.emplace_back(node->GetSon(pos), static_cast<long>(index));
    }
    return program;
}

char Known(char bit) { return bit == '0' || bit == '1' ? bit : 'X'; }

char Combine(const Step& step, const std::vector<char>& value, const std::string& variables) {
    auto son = [&](size_t k) { return value[step.sons[k]]; };
    switch (step.kind) {
    case DomFctTree::KIND_CONST: return step.constant;
    case DomFctTree::KIND_LEAF:
        // A leaf with one son passes that son's value on, whatever its variable number.
        if (step.sons.size() == 1) return son(0);
        if (step.variable < 0 || static_cast<size_t>(step.variable) >= variables.size()) return 'X';
        return Known(variables[static_cast<size_t>(step.variable)]);
    case DomFctTree::KIND_NOT: return step.sons.size() != 1 ? 'X' : son(0) == '0' ? '1' : son(0) == '1' ? '0' : 'X';
    case DomFctTree::KIND_AND:
    case DomFctTree::KIND_OR: {
        // One dominant operand decides the result even beside unknowns: AND over '1', 'X', '0'
        // turns 'X' at the second son, then returns '0' at the third. Without sons, AND gives '1'
        // and OR '0'.
        const char dominant = step.kind == DomFctTree::KIND_AND ? '0' : '1';
        char result = dominant == '0' ? '1' : '0';
        for (size_t k = 0; k < step.sons.size(); ++k) {
            if (son(k) == dominant) return dominant;
            if (son(k) != result) result = 'X';
        }
        return result;
    }
    case DomFctTree::KIND_XOR: {
        char result = '0';
        for (size_t k = 0; k < step.sons.size(); ++k) {
            if (son(k) == 'X') return 'X';
            if (son(k) == '1') result = result == '0' ? '1' : '0';
        }
        return result;
    }
    case DomFctTree::KIND_MUX: {
        if (step.sons.size() != 3) return 'X';
        if (son(0) == '1') return son(1);
        if (son(0) == '0') return son(2);
        // With an unknown select, the output is known only if both data operands agree.
        return son(1) == son(2) ? son(1) : 'X';
    }
    default: return 'X';
    }
}

char Run(const std::vector<Step>& program, const std::string& variables) {
    if (program.empty()) return 'X';
    std::vector<char> value(program.size(), 'X');
    // NOT(AND(a, b)) is stored as NOT, AND, a, b and computed from index 3 down to 0, so sons are
    // ready before their father reads them.
    for (size_t i = program.size(); i-- > 0;) value[i] = Combine(program[i], value, variables);
    return value[0];
}

}  // namespace

char EvaluateEquation(const Vyk_Eqn& eqn, const std::string& variables) {
    return Run(Compile(eqn.GetTree()), variables);
}

std::unique_ptr<Cell> MakeEquationCell(const Vyk_Eqn& eqn, const PortPinResolver& pinOf) {
    const std::vector<Step> program = Compile(eqn.GetTree());
    const size_t nbVariables = static_cast<size_t>(eqn.GetNbVariables());
    auto cell = std::make_unique<CombCell>([program, nbVariables](const PinValues& in, std::vector<std::string>& out) {
        std::string variables(nbVariables, 'X');
        for (size_t k = 0; k < nbVariables; ++k) variables[k] = in.Bit(k);
        out[0] = std::string(1, Run(program, variables));
    });
    // Pins are added in variable order because the lambda reads variable k from pin k.
    for (int k = 0; k < eqn.GetNbVariables(); ++k) {
        Pin pin = pinOf(eqn.GetVariablePort(k));
        pin.width = 1;
        cell->inputs.push_back(pin);
    }
    cell->outputs.push_back(pinOf(eqn.GetOutPort(0)));
    // A one-variable equation is a buffer or an inverter: a clock may pass.
    cell->passesClock = nbVariables == 1;
    return cell;
}

}  // namespace VykEval
