#include "checkers/vykgraphchecker.h"

Vyk_GraphChecker::~Vyk_GraphChecker() = default;

Vyk_Visitor::Status Vyk_GraphChecker::VisitBlock(Vyk_Node*) { return SUCCESS; }
