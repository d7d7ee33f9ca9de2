#ifndef VYK_UTILITY_GRAPH_VYKRULERESULT_H
#define VYK_UTILITY_GRAPH_VYKRULERESULT_H

// What a rewrite rule, or a rewriting visitor's visit of a node, answers:
// whether it rewrote the node. A node it leaves as it is answers
// NOT_APPLIED, which stops no walk.
enum class Vyk_RuleResult { APPLIED, NOT_APPLIED };

#endif
