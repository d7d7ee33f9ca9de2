/*
 * Builds multiplexer and add/sub macro blocks, places multiplexer instances and wires them. A new
 * macro block is made in the graph, gets its describing macro through Vyk_MacroBridge, and then
 * has its ports generated. Instances are wired by port names read back from the multiplexer's
 * tree, not by port position, so the tree set at creation decides later which data signal lands on
 * which port. Nothing is kept between calls; a missing block or graph gives a null result.
 */
#include "basicopt/resourcesharing/vykrsnetlistbuilder.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"

namespace {

// The Id is the macro port the node stands for: the selector on a select node, a data input on a
// leaf.
Vyk_MacroMuxTreeBus* TreeNode(Vyk_MacroMuxTreeBus::Type type, Vyk_MacroPort* id) {
    auto* node = new Vyk_MacroMuxTreeBus;
    node->SetType(type);
    node->SetId(id);
    return node;
}

}  // namespace

Vyk_Macro* Vyk_RSNetlistBuilder::CreateMux2Macro(Vyk_HierBlock* block, int width, Vyk_MacroStyle style,
                                                 const std::string& macroName) {
    Vyk_Graph* graph = block ? block->GetGraph() : nullptr;
    if (!graph) return nullptr;
    Vyk_Macro* macroBlock = graph->CreateBlockMacro(macroName);
    auto* mux = new Vyk_MacroMux(2, 1, width, style, macroBlock);
    Vyk_MacroBridge::SetExpansion(macroBlock, mux);
    mux->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    // The tree refers to the macro's own port objects, so it is built from the ports listed after
    // generation. Data port 1 hangs under Then and data port 0 under Else; swapping them would
    // invert what every instance wired through TwoWayPortNames selects.
    const std::vector<Vyk_MacroPort*> data = mux->GetInputPorts();
    Vyk_MacroMuxTreeBus* root = TreeNode(Vyk_MacroMuxTreeBus::TYPE_SELECT, mux->GetSelectorPorts().front());
    root->SetElse(TreeNode(Vyk_MacroMuxTreeBus::TYPE_LEAF, data[0]));
    root->SetThen(TreeNode(Vyk_MacroMuxTreeBus::TYPE_LEAF, data[1]));
    mux->SetMuxTree(root);
    return macroBlock;
}

Vyk_Macro* Vyk_RSNetlistBuilder::CreateAddSubMacro(Vyk_HierBlock* block, const Vyk_MacroRegAddSub& model) {
    Vyk_Graph* graph = block ? block->GetGraph() : nullptr;
    if (!graph) return nullptr;
    Vyk_Macro* macroBlock = graph->CreateBlockMacro("BASIC_MACRO_ADDSUB");
    // Widths and representations come from the model, but its direction does not: the result is
    // always a DIR_ADDSUB without a register, even for a model that only adds.
    auto* addsub =
        new Vyk_MacroRegAddSub(model.GetWidthA(), model.GetWidthB(), model.GetWidthSum(), model.GetRepresentationA(),
                               model.GetRepresentationB(), model.GetRepresentation(), Vyk_MacroRegAddSub::DIR_ADDSUB,
                               Vyk_MacroBas::POL_HIGH, /*registered=*/false, macroBlock);
    addsub->SetStyle(model.GetStyle());
    // Added before GeneratePorts so that the control pin is among the ports generated for the
    // block.
    addsub->AddPortAddSub(Vyk_MacroBas::POL_HIGH);
    Vyk_MacroBridge::SetExpansion(macroBlock, addsub);
    addsub->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    return macroBlock;
}

// The names are written only after every check has passed, so on false the caller's strings keep
// their old contents. A select whose Then or Else is itself a select, as in a deeper tree, is
// refused.
bool Vyk_RSNetlistBuilder::TwoWayPortNames(const Vyk_MacroMux& mux, std::string& thenPort, std::string& elsePort,
                                           std::string& selectPort) {
    const Vyk_MacroMuxTreeBus* root = mux.GetMuxTree();
    if (!root || root->GetType() != Vyk_MacroMuxTreeBus::TYPE_SELECT || !root->Id()) return false;
    const Vyk_MacroMuxTreeBus* thenLeaf = root->Then();
    const Vyk_MacroMuxTreeBus* elseLeaf = root->Else();
    if (!thenLeaf || !elseLeaf || !thenLeaf->Id() || !elseLeaf->Id()) return false;
    if (thenLeaf->GetType() != Vyk_MacroMuxTreeBus::TYPE_LEAF || elseLeaf->GetType() != Vyk_MacroMuxTreeBus::TYPE_LEAF)
        return false;
    thenPort = thenLeaf->Id()->GetName();
    elsePort = elseLeaf->Id()->GetName();
    selectPort = root->Id()->GetName();
    return true;
}

// A null node, a null signal and an unknown port name all give false before anything is connected;
// otherwise the answer is that of ConnectToPort.
bool Vyk_RSNetlistBuilder::Connect(Vyk_Node* node, const std::string& portName, Vyk_Edge* signal) {
    Vyk_Port* port = node ? node->GetPortByName(portName) : nullptr;
    if (!port || !signal) return false;
    return signal->ConnectToPort(port);
}

Vyk_Inst* Vyk_RSNetlistBuilder::CreateMuxInstance(Vyk_HierBlock* block, Vyk_Node* macroBlock, const std::string& name,
                                                  Vyk_Edge* thenSignal, Vyk_Edge* elseSignal, Vyk_Edge* select,
                                                  Vyk_Edge* output) {
    const auto* mux = dynamic_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(macroBlock));
    std::string thenPort, elsePort, selectPort;
    // Tested before the instance is created, so a macro block that is not a two-way multiplexer
    // leaves no unwired instance behind in the block.
    if (!block || !mux || !TwoWayPortNames(*mux, thenPort, elsePort, selectPort)) return nullptr;
    Vyk_Inst* inst = block->CreateBlockInst(name, macroBlock);
    WireMuxInstance(inst, thenSignal, elseSignal, select, output);
    return inst;
}

// True means that the instance's macro has a two-way tree, not that all four connections were
// made: the results of Connect are not combined into it, and a null signal leaves its port as it
// was.
bool Vyk_RSNetlistBuilder::WireMuxInstance(Vyk_Node* inst, Vyk_Edge* thenSignal, Vyk_Edge* elseSignal, Vyk_Edge* select,
                                           Vyk_Edge* output) {
    const auto* mux = dynamic_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(inst));
    std::string thenPort, elsePort, selectPort;
    if (!mux || !TwoWayPortNames(*mux, thenPort, elsePort, selectPort)) return false;
    Connect(inst, thenPort, thenSignal);
    Connect(inst, elsePort, elseSignal);
    Connect(inst, selectPort, select);
    Connect(inst, mux->GetOutPorts()->GetName(), output);
    return true;
}

Vyk_Edge_Ptr Vyk_RSNetlistBuilder::CreateTypedEdge(const std::string& name, Vyk_HierBlock* block,
                                                   const Vyk_HdlType& type, const Vyk_SourceInfo::Pointer& src) {
    if (!block) return Vyk_Edge_Ptr();
    return block->CreateEdge(name, type, src);
}
