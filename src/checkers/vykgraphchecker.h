#ifndef VYK_CHECKERS_GRAPHCHECKER_H
#define VYK_CHECKERS_GRAPHCHECKER_H

#include "port/vykstring.h"
#include "utility/graph/vykrtloperatorvisits.h"

// What a graph checker answers for a node: whether it keeps the rule.
enum class Vyk_CheckResult { VALID, INVALID };

// A consistency rule on the graph that the caller hands over, for shapes
// that inference cannot handle. A checker overrides the visits of the node
// kinds its rule is about; a visit answers INVALID when the node breaks the
// rule and VALID otherwise. Every other kind answers VALID
// (VisitOtherNode), so a checker never rejects a node it does not look at.
// A checker reports nothing itself: the analysis graph checker records its
// rejections and the flow prints them with m_message.
class Vyk_GraphChecker : public Vyk_RTLOperatorVisits<Vyk_CheckResult> {
public:
    Vyk_GraphChecker() = default;
    ~Vyk_GraphChecker() override;

    Vyk_CheckResult VisitOtherNode(Vyk_Node* node) override;
    // A block's own visit is only reached when a caller makes it directly.
    virtual Vyk_CheckResult VisitBlock(Vyk_Node* node);

    const Port::StringBase<char>& GetMessage() const { return m_message; }

    // What the rule requires, printed under the failing nodes.
    Port::StringBase<char> m_message;
};

#endif
