/*
 * Builds a netlist in memory for a test. Inputs, signals and constants come back as edges on the
 * top block, and the test hands these to Output, In or Out to wire the design together. A macro is
 * first described and given ports, then instantiated, and In and Out connect to that instance by
 * port name.
 */
#ifndef VYK_TESTS_SUPPORT_EVALTESTDESIGN_H
#define VYK_TESTS_SUPPORT_EVALTESTDESIGN_H

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacronode.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"

#include <functional>
#include <memory>
#include <string>

// A small design built in code: a graph with a top block whose ports the
// test makes, for the evaluator's and the equivalence check's tests.
struct Vyk_EvalTestDesign {
    // Must stay declared before top: members initialise in declaration order, and top's
    // initialiser calls through graph.
    std::unique_ptr<Vyk_Graph> graph{new Vyk_Graph};
    Vyk_HierBlock* top = graph->CreateBlockTop("top");
    Vyk_SourceInfo::Pointer src{"design.vhd", 1};

    static Vyk_HdlType Unsigned(long width) { return Vyk_HdlType::BitVector(width, Vyk_HdlType::UNSIGNED); }
    static Vyk_HdlType Signed(long width) { return Vyk_HdlType::BitVector(width, Vyk_HdlType::SIGNED); }
    static Vyk_HdlType Plain(long width) { return Vyk_HdlType::BitVector(width); }

    Vyk_Edge_Ptr Input(const std::string& name, const Vyk_HdlType& type) {
        Vyk_Edge_Ptr edge = top->CreateEdge(name, type);
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    }
    Vyk_Edge_Ptr Input(const std::string& name, long width = 1) {
        // Width 1 gives a single bit, not a one-element vector; a test that needs the vector
        // passes Plain(1) to the other overload.
        return Input(name, width == 1 ? Vyk_HdlType::Bit() : Plain(width));
    }
    void Output(const std::string& name, const Vyk_Edge_Ptr& edge) {
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_OUT));
    }
    Vyk_Edge_Ptr Constant(const std::string& text, const Vyk_HdlType& type) {
        return Vyk_HdlOperator::Const::Create(Vyk_HdlConst(text, type), src, top);
    }
    Vyk_Edge_Ptr Constant(const std::string& text) {
        // The width is the character count, so "0101" is a plain vector of 4 and "1" a single bit.
        return Constant(text, text.size() == 1 ? Vyk_HdlType::Bit() : Plain(static_cast<long>(text.size())));
    }
    Vyk_Edge_Ptr Signal(const std::string& name, long width) {
        return top->CreateEdge(name, width == 1 ? Vyk_HdlType::Bit() : Plain(width));
    }

    // An instance of a new macro block described by what make builds for
    // it, its ports generated in the style given.
    Vyk_Inst* MacroInstance(const std::string& typeName, const std::function<Vyk_MacroBas*(Vyk_Macro*)>& make,
                            Vyk_MacroBas::PortStyle style = Vyk_MacroBas::PORT_STYLE_BUS) {
        Vyk_Macro* block = graph->CreateBlockMacro(typeName);
        Vyk_MacroBas* macro = make(block);
        // The order matters: the block gets its description, then its ports, and only then an
        // instance, so that the ports exist when In and Out look for them by name. The instance
        // name derives from typeName, so repeating a typeName repeats both names.
        Vyk_MacroBridge::SetExpansion(block, macro);
        macro->GeneratePorts(style);
        return top->CreateBlockInst("u_" + typeName, block);
    }
    // The result reports whether the connection was made and nothing here asserts it, so the test
    // has to check it.
    static bool In(Vyk_Inst* inst, const std::string& port, const Vyk_Edge_Ptr& edge) {
        return Vyk_MacroNode(inst).ConnectInPortToEdge(port, edge, false);
    }
    static bool Out(Vyk_Inst* inst, const std::string& port, const Vyk_Edge_Ptr& edge) {
        return Vyk_MacroNode(inst).ConnectOutPortToEdge(port, edge, false);
    }
};

#endif
