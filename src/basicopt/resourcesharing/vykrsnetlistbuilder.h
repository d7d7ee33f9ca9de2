// The netlist pieces that resource sharing creates: 2-to-1 multiplexer
// macros and their instances, the add/sub macro of a mixed pair, and typed
// signals.
#ifndef VYK_BASICOPT_RESOURCESHARING_VYKRSNETLISTBUILDER_H
#define VYK_BASICOPT_RESOURCESHARING_VYKRSNETLISTBUILDER_H

#include "macro/vykmacromux.h"
#include "netlist/vykedge.h"
#include "netlist/vyksourceinfo.h"

#include <string>

class Vyk_HdlType;
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Macro;
class Vyk_MacroMux;
class Vyk_MacroRegAddSub;
class Vyk_Node;

class Vyk_RSNetlistBuilder {
public:
    // A 2-to-1 multiplexer macro block of that width and style, whose
    // select port chooses data port 1 when 1 and data port 0 when 0.
    static Vyk_Macro* CreateMux2Macro(Vyk_HierBlock* block, int width, Vyk_MacroStyle style,
                                      const std::string& macroName = "MMux");
    // An add/sub macro shaped like the model (operand and result widths and
    // representations) with a control pin that adds when 1.
    static Vyk_Macro* CreateAddSubMacro(Vyk_HierBlock* block, const Vyk_MacroRegAddSub& model);
    // An instance of a 2-to-1 multiplexer macro block, wired by the names of
    // its tree: Then, Else, select, output.
    static Vyk_Inst* CreateMuxInstance(Vyk_HierBlock* block, Vyk_Node* macroBlock, const std::string& name,
                                       Vyk_Edge* thenSignal, Vyk_Edge* elseSignal, Vyk_Edge* select, Vyk_Edge* output);
    // Wires an instance of a 2-to-1 multiplexer macro block the same way.
    static bool WireMuxInstance(Vyk_Node* inst, Vyk_Edge* thenSignal, Vyk_Edge* elseSignal, Vyk_Edge* select,
                                Vyk_Edge* output);
    static Vyk_Edge_Ptr CreateTypedEdge(const std::string& name, Vyk_HierBlock* block, const Vyk_HdlType& type,
                                        const Vyk_SourceInfo::Pointer& src);
    // Connects the signal to the node's port of that name; false when the
    // port is missing.
    static bool Connect(Vyk_Node* node, const std::string& portName, Vyk_Edge* signal);
    // The Then, Else and select port names of a multiplexer macro's tree
    // root; false when the root is not a select node over two leaves.
    static bool TwoWayPortNames(const Vyk_MacroMux& mux, std::string& thenPort, std::string& elsePort,
                                std::string& selectPort);
};

#endif
