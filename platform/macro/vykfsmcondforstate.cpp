/*
 * Builds, per state, the condition under which a list of selector equations spells a given number.
 * The value is checked first, so a refusal leaves the result map untouched; then each incoming
 * condition is anded with one literal per selector. Source trees are copied, so the results share
 * nothing with the inputs.
 */
#include "macro/vykfsmcondforstate.h"

#include "macro/vykfsmequation.h"
#include "netlist/vykfcttreeowner.h"

void ListCondForState::AddSelector(const Vyk_FsmEquation* equation) { m_selectors.push_back(equation); }

namespace {

// The selector's condition in the state, inverted when the bit is '0'.
DomFctTree* Literal(const Vyk_FsmEquation* selector, int stateId, char bit) {
    // A selector without a condition is 0 in that state, so its literal is constant 0 for bit '1'
    // and constant 1 for bit '0'.
    const DomFctTree* cond = selector ? selector->GetCond(stateId) : nullptr;
    DomFctTree* literal = cond ? FctTreeCopy(cond) : FctTreeFromConst(0);
    return bit == '1' ? literal : literal->Invert();
}

}  // namespace

bool ListCondForState::GetCondForStateId(const Vyk_BitVector& value, std::map<int, DomFctTree*>& outgoing,
                                         const std::map<int, DomFctTree*>& incoming) const {
    const int nbSelectors = GetNbSelectors();
    for (int bit = 0; bit < value.GetSize(); ++bit) {
        const char c = value[bit];
        if (c != '0' && c != '1') return false;
        if (bit >= nbSelectors && c == '1') return false;
    }
    if (incoming.empty()) return false;
    for (const auto& entry : incoming) {
        DomList* factors = ListCreateWithSize(nbSelectors + 1);
        ListAddElt(factors, entry.second ? FctTreeCopy(entry.second) : FctTreeFromConst(1));
        for (int bit = 0; bit < nbSelectors; ++bit) {
            // Selectors past the end of the value must be 0: with three selectors and value bits 0
            // and 1 equal to '1' and '0', the factors are the incoming condition, s0, not s0's
            // neighbour s1, and not s2.
            const char c = bit < value.GetSize() ? value[bit] : '0';
            ListAddElt(factors, Literal(m_selectors[static_cast<size_t>(bit)], entry.first, c));
        }
        DomFctTree* cond = FctTreeFromOpAndListTree(DomFctTree::KIND_AND, factors);
        FctTreeSymplifyConst(cond);
        auto existing = outgoing.find(entry.first);
        if (existing != outgoing.end()) {
            FctTreeFullFree(existing->second);
            existing->second = cond;
        } else {
            outgoing.emplace(entry.first, cond);
        }
    }
    return true;
}
