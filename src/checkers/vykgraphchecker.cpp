/*
 * Default answers of a checker: a node it has no rule for passes.
 */
#include "checkers/vykgraphchecker.h"

Vyk_GraphChecker::~Vyk_GraphChecker() = default;

Vyk_CheckResult Vyk_GraphChecker::VisitOtherNode(Vyk_Node*) { return Vyk_CheckResult::VALID; }

Vyk_CheckResult Vyk_GraphChecker::VisitBlock(Vyk_Node*) { return Vyk_CheckResult::VALID; }
