// Small services shared by the rules that build register macros out of
// generic registers and rebuild register macros.
#ifndef VYK_UTILITY_MACROGEN_VYKREGISTERUTIL_H
#define VYK_UTILITY_MACROGEN_VYKREGISTERUTIL_H

#include "netlist/vykedge.h"
#include "netlist/vykhdlrange.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <string>

class Vyk_Inst;
class Vyk_Macroff;
class Vyk_Node;
class Vyk_Port;
namespace Vyk_HdlOperator {
class Dffrs;
}

namespace VykRegisterUtil {

// Walks back through the Not operators in front of a signal: the result is
// the first signal not driven by a lone Not, and polarity 11 (rising edge,
// active high) or 12 after an odd number of inverters. A ring of inverters
// stops where it closes.
Vyk_Edge_Ptr SkipInverterChain(const Vyk_Edge_Ptr& signal, Vyk_Polarity& polarity);

// Renames the node format%d with the counter, which grows by one at every
// attempt until the name is free; answers the node's former name.
std::string RenameAside(Vyk_Node* node, const char* format, int& counter);

// "q<3>" gives "q_3" and "a<1><2>" gives "a<1>_2" with the delimiters in
// force: the part from the last left delimiter on becomes "_" and the text
// between the delimiters, once, when the name ends with the right one.
std::string InstanceNameOf(const std::string& busName);

// Every trailing bus index becomes a "_" suffix: "a<1><2>" gives "a_1_2",
// "q<3>" gives "q_3"; "x<3>y" and "a<>" stay as they are.
std::string InstanceNameOfIndices(const std::string& busName);

// The bounds of a register or latch macro over the signal: a bit vector's
// own; anything else wider than one bit (an integer, an array of words)
// counts as the bit vector "width-1 downto 0", so that the macro has every
// bit of it; a single bit is 0 and 0.
Vyk_HdlRange MacroBounds(const Vyk_Edge* signal);

// The register's initial value text: the signal's "init" property, else
// the default value of its HDL information, else "".
std::string InitValueText(const Vyk_Edge* output);

// The asynchronous controls a register macro takes over: a pin (active
// high) for each control present, on the signal given.
struct RegisterControls {
    bool hasReset = false;
    bool hasSet = false;
    Vyk_Edge_Ptr reset;
    Vyk_Edge_Ptr set;
};

// The register macro that takes the generic register's place, before its
// controls and name are chosen: bounds, initial value (the signal's "init"
// property is taken off), clock with its inverters absorbed into the clock
// polarity, data and output with their HDL information, the output's
// source, the report; the generic register is the node replaced.
Vyk_MacroInstanceGen::RegisterSpec DescribeGenericRegister(Vyk_HdlOperator::Dffrs* reg);

// A register macro instance as it stands, for a rebuild of it with a
// control more: the description's type name, type code, bounds, initial
// value, polarities, reset kind, constant value and bit names, and the
// signal on each of the instance's pins. The instance is the node
// replaced; the data and output HDL information goes onto "D" and "Q".
// Nothing is reported, and the source is left for the caller to place.
Vyk_MacroInstanceGen::RegisterSpec DescribeRegisterMacro(Vyk_Node* inst, const Vyk_Macroff& macro);

// Replaces the generic register by a register macro instance: the clock
// with its inverters absorbed into the clock polarity, the controls given,
// data, output and initial value kept. The instance takes the register's
// name (as InstanceNameOf makes it); the register is renamed aside with
// renameFormat and the counter, disconnected and left for the cleaning
// pass. The register is reported among the block's messages.
Vyk_Inst* BuildRegisterMacro(Vyk_HdlOperator::Dffrs* reg, const RegisterControls& controls, const char* renameFormat,
                             int& counter);

}  // namespace VykRegisterUtil

#endif
