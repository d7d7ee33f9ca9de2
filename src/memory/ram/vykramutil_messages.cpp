// The numbered messages of the RAM utility, each given once per memory
// signal, and the summary table of a created RAM macro.
#include "memory/ram/vykramutil.h"

#include "macro/vykmacroprint.h"
#include "macro/vykmacroram.h"
#include "macromsg/vykramprintobj.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "utility/vykworkingmark.h"

#include <cstdio>

namespace {

// Turns the RAM utility's findings into user messages and draws the summary table of a built
// macro. A numbered message is looked up in a catalogue, its placeholders are filled from the
// utility's own state, and the result goes to the collector of the current run or is printed at
// once. A mark left on the memory's signal then blocks the same number for that signal, so callers
// need not track what was reported. The table takes a separate path: it prints directly, port by
// port, and reads the connections off the instance's pins, so the instance has to be connected
// first.
const char* const kSource = "memory/ram/vykramutil";
const char* const kRevision = "$Revision: 1.1 $";

// One message: the number callers pass, the severity handed to the print object, and a format
// whose placeholders are all %s, three at most, because IssueMessage supplies three strings.
struct CatalogueEntry {
    int id;
    int severity;
    const char* format;
};

// A number is not a position: 5 is absent, so message 6 sits at index 5. A new entry also needs
// its values in the order of its placeholders in the switch of IssueMessage; without a case it
// gets the signal name as its first value and empty strings after it.
const CatalogueEntry kCatalogue[] = {
    {0, 1,
     "HDL ADVISOR - %s flip-flops were inferred for signal <%s>. You may be trying to describe a RAM in a way that is "
     "incompatible with block and distributed RAM resources available on Cavrin devices, or with a specific template "
     "that is not supported. Please review the Cavrin resources documentation and the VYK user manual for coding "
     "guidelines. Taking advantage of RAM resources will lead to improved device usage and reduced synthesis time.\n"},
    {1, 1,
     "HDL ADVISOR - %s flip-flops were inferred for signal <%s> because the macro Ram extraction is invalidated. "
     "Taking advantage of RAM resources will lead to improved device usage and reduced synthesis time.\n"},
    {2, 2, "Index value(s) does not match array range for signal <%s>, simulation mismatch.\n"},
    {3, 2,
     "Contents of array <%s> may be accessed with an index that does not cover the full array size or with a negative "
     "index. The RAM size is reduced to the index upper access or for only positive index values.\n"},
    {4, 5, "Found %s <%s> for signal <%s>.\n"},
    {6, 2,
     "Available block RAM resources offer a maximum of two write ports. You are apparently describing a RAM with %s "
     "separate write ports for signal <%s>. The RAM will be expanded on registers.\n"},
    {7, 3,
     "The conversion of memory element <%s> to macro ROM/RAM failed. Please review the Cavrin resources "
     "documentation and the VYK user manual, or send this design to the product's technical support.\n"},
    {8, 3,
     "You have modeled RAM <%s> with two separate write ports using a signal. This model will not behave correctly "
     "in simulation tools. Please use instead a shared variable. Coding guidelines are provided in the VYK User "
     "Guide.\n"},
};

const CatalogueEntry* FindCatalogueEntry(int id) {
    for (const CatalogueEntry& entry : kCatalogue)
        if (entry.id == id) return &entry;
    return nullptr;
}

Port::Message TableMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

const char* const kSeparator = "    -----------------------------------------------------------------------\n";

// The widths pad short texts but do not cut long ones, so a long signal name pushes the right
// border out instead of losing characters.
void IssueRow(const std::string& label, const std::string& connection, const std::string& third) {
    TableMessage(__LINE__).Status("    |     %-14s | %-35s | %-8s |\n", label.c_str(), connection.c_str(),
                                  third.c_str());
}

std::string MessageMark(int id) { return "Msg" + std::to_string(id); }

// Each message of the catalogue is issued once per memory signal: its mark
// on the signal says it was.
std::vector<Vyk_WorkingMark> DeclareMessageMarks() {
    std::vector<Vyk_WorkingMark> marks;
    // One mark per entry, in catalogue order, because IssueMessage picks the mark by the entry's
    // index. Skipping an entry here would shift the marks of those after it.
    for (const CatalogueEntry& entry : kCatalogue)
        marks.emplace_back(MessageMark(entry.id), Vyk_PropertyHelper::INHERIT_ENCLOSING);
    return marks;
}

// Filled during static initialization, so IssueMessage must not be called from the static
// initializers of another source.
const std::vector<Vyk_WorkingMark> kMessageMarks = DeclareMessageMarks();

}  // namespace

std::string Vyk_RAMUtil::MessageName() const { return m_memoryEdge ? m_memoryEdge->GetName() : std::string(); }

void Vyk_RAMUtil::IssueMessage(int id, std::string text1, std::string text2) {
    const CatalogueEntry* entry = FindCatalogueEntry(id);
    // An unknown number or a utility without a memory signal is dropped silently, and no mark is
    // left.
    if (!entry || !m_memoryEdge) return;
    const Vyk_WorkingMark& mark = kMessageMarks[static_cast<size_t>(entry - std::begin(kCatalogue))];
    if (mark.IsSet(m_memoryEdge)) return;
    const std::string signal = MessageName();
    std::string values[3];
    switch (id) {
    case 0:
    case 1:
        // The number of flip-flops is the number of bits, and the product is widened before it is
        // taken: 65536 bits by 65536 words gives 4294967296, more than a 32-bit int holds.
        values[0] = std::to_string(static_cast<long long>(m_dataWidth) * m_depth);
        values[1] = signal;
        break;
    case 4:
        // Only this message uses the caller's texts. ReportMacroRam passes the macro's description
        // and the instance name; the signal goes last, as the format has it.
        values[0] = text1;
        values[1] = text2;
        values[2] = signal;
        break;
    case 6:
        // This is the count CountPorts left in the member, not the one PairPorts makes locally
        // before it issues this message.
        values[0] = std::to_string(m_writePortCount);
        values[1] = signal;
        break;
    default: values[0] = signal; break;
    }
    // These two messages also change the utility's state: the conversion counts as failed from
    // here on.
    if (id == MSG_CONVERSION_FAILED || id == MSG_SIGNAL_TWO_WRITE_PORTS) m_conversionFailed = 1;
    const std::string blockName = m_block ? m_block->GetName() : std::string();
    auto* printObj = new Vyk_RamMsgPrintObj(blockName, entry->format, values[0], values[1], values[2], entry->severity);
    // A collected object is printed later and has to outlive this call, so it is deleted only on
    // the branch that prints it here.
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(printObj);
    } else {
        // Outside a block's run nobody collects: the message is not lost.
        printObj->Print();
        delete printObj;
    }
    m_memoryEdge->AddPropertyString(mark, "");
}

void Vyk_RAMUtil::PrintRamTable(Vyk_Inst* ramInstance, Vyk_MacroRam* ram) const {
    if (!ramInstance || !ram) return;
    TableMessage(__LINE__).StatusText(kSeparator);
    const Vyk_MacroRam::RamType type = ram->GetType();
    const char* typeName = type == Vyk_MacroRam::RAM_TYPE_BLOCK         ? "Block"
                           : type == Vyk_MacroRam::RAM_TYPE_DISTRIBUTED ? "Distributed"
                                                                        : "";
    TableMessage(__LINE__).Status("    | %-18s | %-35s | %-8s |\n", "ram_type ", typeName, "");
    // Each port opens with its own separator, so only the last one needs the closing line below.
    for (int i = 0; i < ram->GetNbPorts(); ++i) PrintRamTablePort(ramInstance, ram, i);
    TableMessage(__LINE__).StatusText(kSeparator);
}

void Vyk_RAMUtil::PrintRamTablePort(Vyk_Inst* ramInstance, Vyk_MacroRam* ram, int i) const {
    TableMessage(__LINE__).StatusText(kSeparator);
    TableMessage(__LINE__).Status("    | Port %c                                                              |\n",
                                  static_cast<char>('A' + i));
    char aspect[64];
    // The buffer is ample: two ints take at most 11 characters each and the fixed text 12.
    std::snprintf(aspect, sizeof aspect, "%d-word x %d-bit", ram->GetSize(i), ram->GetWidth(i));
    IssueRow("aspect ratio", aspect, "");
    Vyk_Port* clock =
        ram->GetPolClk(i) != Vyk_MacroBas::POL_NONE ? ramInstance->GetInPortByName(ram->GetNameClk(i)) : nullptr;
    // The clock row bypasses PrintRamTableRow because its last column names an edge, rise or fall,
    // where the other rows name a level, high or low.
    if (clock && clock->GetEdge())
        IssueRow(ram->GetNameClk(i), ConnectionText(clock, false),
                 ram->GetPolClk(i) == Vyk_MacroBas::POL_HIGH ? "rise" : "fall");
    if (ram->GetPolEn(i) != Vyk_MacroBas::POL_NONE)
        PrintRamTableRow(ramInstance->GetInPortByName(ram->GetNameEn(i)), ram->GetNameEn(i), ram->GetPolEn(i), true);
    // Slot 0 is where AddMacroPort puts the write enable's polarity. The first port of a ROM has
    // one there too, so its idle write enable can show up in the table.
    if (ram->GetPolWe(i, 0) != Vyk_MacroBas::POL_NONE)
        PrintRamTableRow(ramInstance->GetInPortByName(ram->GetNameWe(i)), ram->GetNameWe(i), ram->GetPolWe(i, 0), true);
    PrintRamTableRow(ramInstance->GetInPortByName(ram->GetNameAddr(i)), ram->GetNameAddr(i), Vyk_MacroBas::POL_NONE,
                     true);
    if (ram->IsWriter(i))
        PrintRamTableRow(ramInstance->GetInPortByName(ram->GetNameDin(i)), ram->GetNameDin(i), Vyk_MacroBas::POL_NONE,
                         true);
    if (ram->IsReader(i))
        PrintRamTableRow(ramInstance->GetOutPortByName(ram->GetNameDout(i)), ram->GetNameDout(i),
                         Vyk_MacroBas::POL_NONE, false);
}

void Vyk_RAMUtil::PrintRamTableRow(Vyk_Port* port, const std::string& label, Vyk_Polarity polarity,
                                   bool /*isInput*/) const {
    // An open or missing pin gives no row. The test on the edge is also what ConnectionText relies
    // on, as it uses the port's signal unchecked.
    if (!port || label.empty() || !port->GetEdge()) return;
    const char* third = polarity == Vyk_MacroBas::POL_NONE ? "" : (polarity == Vyk_MacroBas::POL_LOW ? "low" : "high");
    IssueRow(label, ConnectionText(port, true), third);
}

std::string Vyk_RAMUtil::ConnectionText(Vyk_Port* port, bool substituteSupplies) const {
    const Vyk_Edge* signal = port->GetEdge();
    if (signal->TestFlag(Vyk_Edge::FLAG_INTERNAL)) return "connected to internal node";
    std::string name = signal->GetName();
    if (substituteSupplies && port->GetName() == "G") name = "GND";
    if (substituteSupplies && port->GetName() == "P") name = "VCC";
    return "connected to signal <" + name + ">";
}
