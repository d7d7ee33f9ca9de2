// Operations of the RAM utility whose bodies are not written yet: the check,
// the combination rules, the pairing and the generation. Each answers as if
// the memory were left alone, so that the object can be built and its
// finished operations used. A body moves to its own source when written.
#include "memory/ram/vykramutil.h"

bool Vyk_RAMUtil::CheckIsOk(Vyk_Node*, bool) { return false; }
bool Vyk_RAMUtil::GetRamInfo(Vyk_Node*) { return false; }
bool Vyk_RAMUtil::CheckProcesses() { return false; }

void Vyk_RAMUtil::Generate(Vyk_Node*) {}
void Vyk_RAMUtil::SortAndGroupPorts(PortList&) {}
void Vyk_RAMUtil::GenerateImplementation(Vyk_Node*) {}
void DisconnectMemoryElements(Vyk_Edge*) {}

bool Vyk_RAMUtil::PairPorts(int* status, PortPairList& pairs, Vyk_MacroRam*) {
    pairs.clear();
    if (status) *status = 0;
    return false;
}
void Vyk_RAMUtil::ConnectMacroPorts(Vyk_Inst*, const PortPairList&) {}
bool Vyk_RAMUtil::AssignPorts() { return false; }
bool Vyk_RAMUtil::GenerateMacroRam(Vyk_Node*) { return false; }
bool Vyk_RAMUtil::GenerateFlipFlops() { return true; }

void Vyk_RAMUtil::CombineCommonResetWrites(bool) {}
bool Vyk_RAMUtil::CombineMultiplexedWrites(bool) { return false; }
bool Vyk_RAMUtil::CombineMultiplexedAddresses(bool) { return false; }
bool Vyk_RAMUtil::CombineSameAddressWrites(bool) { return false; }
Vyk_Edge_Ptr Vyk_RAMUtil::BuildReadMux(const Vyk_Edge_Ptr&, int, const Vyk_Edge_Ptr&, const Vyk_Edge_Ptr&) {
    return Vyk_Edge_Ptr();
}
Vyk_Edge_Ptr Vyk_RAMUtil::BuildWriteEnabledOr(const PortList&, int, const std::string&) { return Vyk_Edge_Ptr(); }
