#ifndef VYK_CHECKERS_GRAPHCHECKER_H
#define VYK_CHECKERS_GRAPHCHECKER_H

#include "port/vykstring.h"
#include "utility/graph/vykrtlvisitor.h"

// A consistency rule on the graph that the caller hands over, for shapes
// that inference cannot handle. A checker overrides the visits of the node
// kinds its rule is about; a visit answers FAILURE (1) when the node breaks
// the rule and SUCCESS (0) otherwise. Every other kind reaches the generic
// node visit, which answers SUCCESS, so a checker never rejects a node it
// does not look at. A checker reports nothing itself: the analysis graph
// checker records its rejections and the flow prints them with m_message.
class Vyk_GraphChecker : public Vyk_RTLVisitor {
public:
    Vyk_GraphChecker() = default;
    ~Vyk_GraphChecker() override;

    // A block's own visit is only reached when a caller makes it directly.
    Status VisitBlock(Vyk_Node* node) override;

    const Port::StringBase<char>& GetMessage() const { return m_message; }

    // What the rule requires, printed under the failing nodes.
    Port::StringBase<char> m_message;
};

#endif
