// A small netlist fixture for the graph checker tests: a top block whose
// input ports drive the signals the operators under test read, and a way to
// run checkers over the whole graph as the flow's graph check does.
#ifndef VYK_TESTS_CHECKERS_CHECKERGRAPH_H
#define VYK_TESTS_CHECKERS_CHECKERGRAPH_H

#include "checkers/vykanalysisgraphchecker.h"
#include "checkers/vykgraphchecker.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CheckerGraph : public ::testing::Test {
protected:
    // A signal of the top block driven by the top block's input port of the
    // same name.
    Vyk_Edge_Ptr Input(const std::string& name, const Vyk_HdlType& type) {
        Vyk_Port* port = top->CreatePort(name, Vyk_Port::DIR_IN);
        port->SetHdlType(type);
        Vyk_Edge_Ptr signal = top->CreateEdge(name, type);
        signal->ConnectToPort(port);
        return signal;
    }

    // A signal of the top block that nothing drives.
    Vyk_Edge_Ptr Undriven(const std::string& name, const Vyk_HdlType& type) { return top->CreateEdge(name, type); }

    // Reads the signal with an output port of the top block.
    void Output(const std::string& name, const Vyk_Edge_Ptr& signal) {
        Vyk_Port* port = top->CreatePort(name, Vyk_Port::DIR_OUT);
        port->SetHdlType(signal->GetHdlType());
        signal->ConnectToPort(port);
    }

    // The operator that drives the signal, renamed so that failure texts
    // are easy to read.
    template <class T = Vyk_HdlOperator::Base>
    T* Driver(const Vyk_Edge_Ptr& signal, const std::string& name) {
        EXPECT_TRUE(signal) << "operator " << name << " was not created";
        if (!signal || signal->GetNbSrcPorts() == 0) return nullptr;
        auto* op = dynamic_cast<T*>(signal->GetSrcPort(signal->GetNbSrcPorts() - 1)->GetNode());
        EXPECT_NE(nullptr, op);
        if (op) {
            EXPECT_TRUE(op->ChangeName(name));
        }
        return op;
    }

    // Runs the checkers, in this order, over the graph through one analysis
    // checker, and answers it for the queries.
    void Check(Vyk_AnalysisGraphChecker& analysis, const std::vector<Vyk_GraphChecker*>& checkers) {
        for (Vyk_GraphChecker* checker : checkers) analysis.AddChecker(checker);
        EXPECT_TRUE(graph->Accept(&analysis));
    }

    // The failure texts of one checker run alone over the graph.
    std::vector<std::string> Failures(Vyk_GraphChecker& checker) {
        Vyk_AnalysisGraphChecker analysis;
        Check(analysis, {&checker});
        return Texts(analysis, &checker);
    }

    static std::vector<std::string> Texts(const Vyk_AnalysisGraphChecker& analysis, Vyk_GraphChecker* checker) {
        std::vector<std::string> texts;
        for (const Port::StringBase<char>& text : analysis.GetFailureTexts(checker)) texts.push_back(text.str());
        return texts;
    }

    static Vyk_HdlType Bits(long width, Vyk_HdlType::Sign sign = Vyk_HdlType::NO_SIGN) {
        return Vyk_HdlType::BitVector(width, sign);
    }

    // Starts over on an empty graph (for tables of cases).
    void NewGraph() {
        owned.reset(new Vyk_Graph);
        graph = owned.get();
        top = graph->CreateBlockTop("top");
    }

    Vyk_SourceInfo::Pointer src;
    std::unique_ptr<Vyk_Graph> owned{new Vyk_Graph};
    Vyk_Graph* graph = owned.get();
    Vyk_HierBlock* top = graph->CreateBlockTop("top");
};

typedef std::vector<std::string> TextList;

#endif
