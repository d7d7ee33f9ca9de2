#include "bustobit/vykconvadapt.h"

void Vyk_ConvertAdaptations::AdaptEdgeFlags(Vyk_Edge*, Vyk_Edge*) {}
void Vyk_ConvertAdaptations::AdaptEdgeProperties(Vyk_Edge*, Vyk_Edge*) {}
void Vyk_ConvertAdaptations::AdaptPortProperties(Vyk_Port*, Vyk_Port*) {}
void Vyk_ConvertAdaptations::MatchBitPorts(Vyk_Node*, Vyk_Node*) {}
void Vyk_ConvertAdaptations::RenameDoNotInfer(Vyk_Node*) {}
