/*
 * Answers RAM utility queries with fixed values that ignore the arguments, such as null edges,
 * empty strings and constant flags. The void methods have empty bodies, so a call to one changes
 * nothing. A few results do vary: IsSmallMemory compares its entry count, CheckDepth hands back
 * m_origDepth, and two methods return the edge they were given. No method here calls another, so
 * they need no order among themselves.
 */
#include "memory/ram/vykramutil.h"
Vyk_Edge_Ptr Vyk_RAMUtil::GetPortSignal(const Vyk_RamPort&, const std::string&) { return Vyk_Edge_Ptr(); }
void Vyk_RAMUtil::UpdatePortWidths(PortList::iterator, PortList::iterator) {}
int Vyk_RAMUtil::CountPorts() { return 0; }
bool Vyk_RAMUtil::CheckPortWidths(int, int) { return true; }
bool Vyk_RAMUtil::HasAsyncControlledReadRegisters(const Vyk_RamPort&) const { return false; }
bool Vyk_RAMUtil::IsExtractDisabled(const Vyk_Edge*) const { return false; }
std::string Vyk_RAMUtil::GetRamStyle() const { return "auto"; }
Vyk_Property* Vyk_RAMUtil::GetStyleProperty(const Vyk_Edge*) const { return nullptr; }
int Vyk_RAMUtil::GetRamTypeCode(const Vyk_Edge*) { return 2; }
void Vyk_RAMUtil::ApplyStyleProperty(Vyk_Node*, const std::string&) const {}
void Vyk_RAMUtil::ApplyRamStyle(Vyk_Node*, const Vyk_Property*) const {}
bool Vyk_RAMUtil::PreferFlipFlops(const Vyk_Edge*) const { return false; }
bool Vyk_RAMUtil::PreferMultiPortLutRam() const { return false; }
std::string Vyk_RAMUtil::GetLocProperty() const { return ""; }
std::string Vyk_RAMUtil::GetRlocProperty() const { return ""; }
int Vyk_RAMUtil::GetEdgeWidth(const Vyk_Edge*) { return 0; }
std::string Vyk_RAMUtil::ConstToString(const Vyk_HdlConst&) { return ""; }
std::string Vyk_RAMUtil::GetConstNodeValue(const Vyk_Node*) { return ""; }
std::string Vyk_RAMUtil::GetDrivingConstValue(const Vyk_Edge*) { return ""; }
Vyk_Macroff* Vyk_RAMUtil::GetRegisterMacro(const Vyk_Inst*) { return nullptr; }
// True for 3 entries, false for 4; zero and negative counts are true as well. The second argument
// has no influence.
bool IsSmallMemory(int entries, int) { return entries < 4; }
void Vyk_RAMUtil::IssueMessage(int, std::string, std::string) {}
void Vyk_RAMUtil::PrintRamTable(Vyk_Inst*, Vyk_MacroRam*) const {}
void Vyk_RAMUtil::PrintRamTableRow(Vyk_Port*, const std::string&, int, bool) const {}
// The edge comes back whole, and the string taken by reference keeps what the caller put in it.
Vyk_Edge_Ptr Vyk_RAMUtil::SplitConstantAddressPart(const Vyk_Edge_Ptr& a, std::string&, const std::string&, bool) const { return a; }
Vyk_Edge_Ptr Vyk_RAMUtil::AppendConstantBits(const Vyk_Edge_Ptr& e, const std::string&) const { return e; }
bool Vyk_RAMUtil::ReduceDepth() { return false; }
void Vyk_RAMUtil::ReportAddressKinds() {}
bool Vyk_RAMUtil::ConvertAsymmetricAddresses(int&, bool) { return true; }
int Vyk_RAMUtil::CheckDepth(int) { return m_origDepth; }
void Vyk_RAMUtil::ReadInitialContents(const Vyk_Edge_Ptr&) {}
// Returns false for any text and leaves the number unwritten, so its value is only what the caller
// stored beforehand.
bool Vyk_RAMUtil::ParseBinaryUnsigned(uint32_t&, const std::string&, int) { return false; }
bool Vyk_RAMUtil::IsDescendingRange(const Vyk_Edge*, const std::string&) { return true; }
