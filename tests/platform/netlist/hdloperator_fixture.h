#ifndef VYK_TESTS_HDLOPERATOR_FIXTURE_H
#define VYK_TESTS_HDLOPERATOR_FIXTURE_H

#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyksoledriver.h"

#include <gtest/gtest.h>

#include <string>

// A top block in which tests create free signals (no driver) and constants.
class HdlOperatorTest : public ::testing::Test {
public:
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    Vyk_SourceInfo::Pointer src{"design.vhd", 12};

    Vyk_Edge_Ptr Signal(const std::string& name, const Vyk_HdlType& type) { return top->CreateEdge(name, type); }
    Vyk_Edge_Ptr Bit(const std::string& name) { return Signal(name, Vyk_HdlType::Bit()); }
    Vyk_Edge_Ptr Vector(const std::string& name, long width, Vyk_HdlType::Sign sign = Vyk_HdlType::NO_SIGN) {
        return Signal(name, Vyk_HdlType::BitVector(width, sign));
    }
    // A signal driven by a new Const: text left bound first.
    Vyk_Edge_Ptr Constant(const std::string& text, const Vyk_HdlType& type) {
        return Vyk_HdlOperator::Const::Create(Vyk_HdlConst(text, type), src, top);
    }
    Vyk_Edge_Ptr Constant(const std::string& text) {
        return text.size() == 1 ? Constant(text, Vyk_HdlType::Bit())
                                : Constant(text, Vyk_HdlType::BitVector(static_cast<long>(text.size())));
    }

    // The value of the signal, following every operator; "" when it is not
    // a constant expression.
    static std::string ValueOf(const Vyk_Edge_Ptr& edge) {
        Vyk_HdlOperator::OpSet visited;
        Vyk_HdlConst value;
        if (!Vyk_HdlOperator::Base::EvaluateSignal(edge.get(), value, visited, true, Vyk_HdlOperator::MODE_CREATE))
            return "";
        return value.GetText();
    }
};

#endif
