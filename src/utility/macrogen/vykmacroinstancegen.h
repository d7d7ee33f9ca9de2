// The steps that every macro-building expander shares once its match is
// accepted: create the macro block, bind the description to it and make its
// ports, create and connect the instance, detach the operators it replaces,
// carry the source information over and register the report.
//
// One object serves one Generate: built on the matched operator (or macro
// instance), it remembers the block, the macro block and the instance as the
// steps create them. Nothing is rolled back: once CreateMacro has run, the
// expander goes on to the end. The object never deletes a node or a signal;
// detached operators stay in the block for the cleaning pass.
//
// Typical use (macro-node form):
//   Vyk_MacroInstanceGen gen(op);
//   gen.CreateMacro("Madd");
//   gen.Bind(std::make_unique<Vyk_MacroRegAddSub>(..., gen.GetMacro()));
//   gen.CreateInstance(Vyk_MacroInstanceGen::InstanceName("Madd_", out));
//   gen.ConnectIn("DataA", a); gen.ConnectIn("DataB", b); gen.ConnectOut("Result", out);
//   Vyk_MacroInstanceGen::DetachNode(op);
//   const Vyk_SourceInfo::Pointer src = gen.CarrySourceInfo(out);
//   gen.Report(std::make_unique<SomePrintObj>(0, gen.GetBlockName(), Vyk_MacroInstanceGen::LineOf(src), ...));
//
// Registers are described whole and built in one call (CreateRegister):
//   Vyk_MacroInstanceGen::RegisterSpec spec;
//   spec.left = 7; spec.polReset = Vyk_MacroBas::POL_HIGH; spec.asyncControls = true;
//   spec.data = d; spec.output = q; spec.clock = clk; spec.reset = rst;
//   spec.instanceName = "q"; spec.replaced = reg; spec.report = true;
//   Vyk_MacroInstanceGen(reg).CreateRegister(spec);
#ifndef VYK_UTILITY_MACROGEN_VYKMACROINSTANCEGEN_H
#define VYK_UTILITY_MACROGEN_VYKMACROINSTANCEGEN_H

#include "macro/vykmacrobas.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacroprint.h"
#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykpropertydecl.h"
#include "netlist/vyksourceinfo.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Vyk_MacroInstanceGen {
public:
    // The port style every expander generates with: one port per bus.
    static constexpr Vyk_MacroBas::PortStyle kPortStyle = Vyk_MacroBas::PORT_STYLE_BUS;

    // matched: the operator or instance the macro replaces; its block is the
    // block of the new instance. A null node gives a generator whose steps
    // all fail (answer null or false) without touching anything.
    explicit Vyk_MacroInstanceGen(Vyk_Node* matched);
    // A generator for the block with no matched node (a merge builds from
    // several).
    static Vyk_MacroInstanceGen InBlock(Vyk_HierBlock* block) {
        Vyk_MacroInstanceGen gen(nullptr);
        gen.m_block = block;
        return gen;
    }

    Vyk_HierBlock* GetBlock() const { return m_block; }
    std::string GetBlockName() const;
    Vyk_Macro* GetMacro() const { return m_macro; }
    Vyk_Inst* GetInstance() const { return m_inst; }

    // --- Signals --------------------------------------------------------
    // The signal on a port (null for a null port or an open one).
    static Vyk_Edge_Ptr SignalOn(const Vyk_Port* port);
    // The signal on the matched node's first output port.
    Vyk_Edge_Ptr GetMatchedOutput() const;

    // --- Macro block and description -------------------------------------
    // A new macro block of the type name on the graph of the block.
    Vyk_Macro* CreateMacro(const std::string& typeName);
    // Hands the description to the macro block (which owns it from then on)
    // and generates its ports in bus style. portsFirst generates the ports
    // before binding (the XOR expanders' order). Answers the description,
    // for the steps that read its ports; a description given without a
    // macro block created is deleted, and the answer is null.
    template <class Description>
    Description* Bind(std::unique_ptr<Description> description, bool portsFirst = false) {
        Description* bound = description.get();
        return BindDescription(std::move(description), portsFirst) ? bound : nullptr;
    }

    // --- Instance ----------------------------------------------------------
    // The prefix followed by the name of the signal the instance drives.
    static std::string InstanceName(const std::string& prefix, const Vyk_Edge_Ptr& output);
    // A new instance of the macro block in the block (the platform makes a
    // taken name unique).
    Vyk_Inst* CreateInstance(const std::string& name);
    // A new instance that takes the name of the node it replaces; that
    // node, left for the cleaning pass, becomes "<name>_replaced".
    Vyk_Inst* CreateInstanceInPlaceOf(Vyk_Node* replaced);

    // --- Connection, macro-node form ---------------------------------------
    // The instance's views use the bus delimiters in force from now on.
    void SetBusDelimiter() { m_useBusDelimiter = true; }
    // Connects the signal to the instance's input (output) port of that name;
    // false when the instance has no such port.
    bool ConnectIn(const std::string& port, const Vyk_Edge_Ptr& signal);
    bool ConnectOut(const std::string& port, const Vyk_Edge_Ptr& signal);
    // Every port of the node loses its signal; the node stays in its block.
    static void DetachNode(Vyk_Node* node);

    // --- Connection, port form ---------------------------------------------
    // Connects the signal to the instance's port of that name with
    // ConnectToPort; false when the port is missing.
    bool ConnectInPort(const std::string& port, const Vyk_Edge_Ptr& signal);
    bool ConnectOutPort(const std::string& port, const Vyk_Edge_Ptr& signal);
    // Takes the signal off every output port of the node that it is on (the
    // node keeps its inputs).
    static void DisconnectOutput(Vyk_Node* node, const Vyk_Edge_Ptr& signal);

    // --- Source information and report --------------------------------------
    // The matched node's source information, else the signal's (null when
    // neither has any).
    Vyk_SourceInfo::Pointer FindSourceInfo(const Vyk_Edge_Ptr& output) const;
    // Attaches copies of the information to the macro block and the
    // instance; a null information attaches nothing.
    void AttachSourceInfo(const Vyk_SourceInfo::Pointer& src);
    // FindSourceInfo then AttachSourceInfo; answers what was found.
    Vyk_SourceInfo::Pointer CarrySourceInfo(const Vyk_Edge_Ptr& output);
    // The line a report carries: 0 when no information was found.
    static int LineOf(const Vyk_SourceInfo::Pointer& src) { return src ? src.GetLine() : 0; }
    // Hands the print object to the block's collector, which owns it; with
    // no collector in place the object is deleted.
    static void Report(std::unique_ptr<Vyk_MacroPrintObj> obj);

    // --- Registers --------------------------------------------------------
    // A register macro and its instance, described whole. A control whose
    // polarity is POL_NONE has no pin; the reset, set and constant pins are
    // asynchronous or synchronous together. A null signal leaves its pin
    // open (an output left open is for the caller to connect, once the
    // instance's name is known).
    struct RegisterSpec {
        std::string typeName = "FF";                          // the macro block's type name
        Vyk_Macroff::Kind kind = Vyk_Macroff::KIND_REGISTER;  // a rebuild keeps the register's own
        Vyk_HdlRange bounds = Vyk_HdlRange::Between(0, 0);
        std::string init;  // the INIT text, "" for none
        Vyk_Polarity polClock = Vyk_MacroBas::POL_HIGH;
        Vyk_Polarity polEnable = Vyk_MacroBas::POL_NONE;
        Vyk_Polarity polReset = Vyk_MacroBas::POL_NONE;
        Vyk_Polarity polSet = Vyk_MacroBas::POL_NONE;
        Vyk_Polarity polConstant = Vyk_MacroBas::POL_NONE;
        bool asyncControls = false;
        std::string constantValue;          // what the constant control loads, "" for none
        std::vector<std::string> bitNames;  // from the lowest bus index up

        std::string instanceName;
        // The node the register replaces: it loses every signal once the
        // instance exists, and stays in its block for the cleaning pass.
        Vyk_Node* replaced = nullptr;
        Vyk_Edge_Ptr data, output, clock, enable, reset, set, constant;
        // The "D" and "Q" ports take the HDL information of the data and
        // the output, so that the bus keeps its bounds and sign.
        bool copyHdlInfo = false;
        // Attached to the macro block and the instance; null attaches none.
        Vyk_SourceInfo::Pointer source;
        // The register is reported under its output's name.
        bool report = false;
    };

    // Builds the register the description gives: macro block, description
    // and ports, the instance, its connections (reset, set, constant, data,
    // output, clock, enable, in that order), source information and report.
    // Answers the instance, or null when the generator has no block.
    Vyk_Inst* CreateRegister(const RegisterSpec& spec);
    // Connects the output left open to the register instance's "Q".
    bool ConnectRegisterOutput(const Vyk_Edge_Ptr& output);
    // Gives the port a copy of the signal's HDL information (replacing any).
    static void CopyHdlInfoToPort(Vyk_Port* port, const Vyk_Edge* signal);
    // Reports a register of that width driving the output.
    void ReportRegister(const Vyk_Edge_Ptr& output, int width) const;

    // --- Steering properties --------------------------------------------------

private:
    bool BindDescription(std::unique_ptr<Vyk_MacroBas> description, bool portsFirst);

    Vyk_Node* m_matched;
    Vyk_HierBlock* m_block;
    Vyk_Macro* m_macro = nullptr;
    Vyk_Inst* m_inst = nullptr;
    bool m_useBusDelimiter = false;
};

#endif
