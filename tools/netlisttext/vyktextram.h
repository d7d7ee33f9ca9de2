#ifndef VYK_NETLISTTEXT_TEXTRAM_H
#define VYK_NETLISTTEXT_TEXTRAM_H

#include "netlisttext/vyktextsyntax.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Vyk_Macro;
class Vyk_MacroBas;

// The text form of a RAM macro description:
//     description Vyk_MacroRam(type=2, style=1, init=["0001", "1000"],
//                              memory="mem", loc="", rloc="",
//                              port_list=["write read depth=2 width=4 addr=1 clk=11 we=11"])
// Each port is one text of space-separated items: the flags "write" and
// "read", then key=value items (see docs/netlist-format.md). A description
// without arguments is a RAM without ports.
class Vyk_TextRam {
public:
    static const std::vector<std::string>& ArgumentNames();
    // Throws Vyk_TextFailure for a bad argument.
    static Vyk_MacroBas* Build(const std::map<std::string, const Vyk_TextValue*>& values, const Vyk_TextLocation& loc,
                               Vyk_Macro* macroBlock);
    // False when the macro is no RAM, or holds a text the form cannot carry.
    static bool Describe(const Vyk_MacroBas& macro, std::vector<std::pair<std::string, std::string>>& out);
};

#endif
