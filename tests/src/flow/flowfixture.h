// Shared helpers of the flow tests: parameters set or unset for a scope,
// readable names of step items, and a small netlist built in code.
#ifndef VYK_TESTS_FLOW_FLOWFIXTURE_H
#define VYK_TESTS_FLOW_FLOWFIXTURE_H

#include "flow/vykbasicsteps.h"
#include "macro/vykpatternexpander.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "port/vykfile.h"
#include "support/vyktempdir.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlcleanvisitor.h"
#include "utility/graph/vykrtlvisitor.h"

#include <cxxabi.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace flowtest {

// The value standing for "parameter not set" in the tables.
const int kUnset = INT_MIN;

inline std::string ValueText(int value) { return value == kUnset ? "unset" : std::to_string(value); }

// Sets (or unsets) an integer parameter for the lifetime of the object and
// then puts back what was there.
class ScopedParamValue {
public:
    ScopedParamValue(const char* name, int value) : m_guard(name, 0) {
        if (value == kUnset) {
            ParamDefUnset(name);
        } else {
            ParamDefSetInt(name, value);
        }
    }

private:
    ScopedParam m_guard;
};

// Several parameters at once. Undone last first: a parameter set twice
// comes back to what it was before the first.
class ScopedParams {
public:
    ScopedParams() = default;
    ScopedParams(const ScopedParams&) = delete;
    ScopedParams& operator=(const ScopedParams&) = delete;
    ~ScopedParams() {
        while (!m_params.empty()) m_params.pop_back();
    }
    void Set(const char* name, int value) { m_params.emplace_back(new ScopedParamValue(name, value)); }

private:
    std::vector<std::unique_ptr<ScopedParamValue>> m_params;
};

// The process-wide values of the step runner and of the clean visitor are
// read again by the step sets a test builds, and forgotten afterwards.
class KeptValuesGuard {
public:
    KeptValuesGuard() { Reset(); }
    ~KeptValuesGuard() { Reset(); }

private:
    static void Reset() { Vyk_RunValues::ForgetAll(); }
};

inline std::string Demangle(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type.name();
    std::free(name);
    return text;
}

// "V:Class" or "P:Class" for an item: its kind and its object's class.
inline std::string ItemText(const Vyk_BasicStepItem& item) {
    if (item.IsPattern()) {
        const auto& expander = *item.AsExpander();
        return "P:" + Demangle(typeid(expander));
    }
    const auto& visitor = *item.AsVisitor();
    return "V:" + Demangle(typeid(visitor));
}

template <class T>
std::string VisitorText() {
    return "V:" + Demangle(typeid(T));
}

template <class T>
std::string PatternText() {
    return "P:" + Demangle(typeid(T));
}

typedef std::vector<std::string> StepText;

inline StepText StepItems(const Vyk_BasicStep& step) {
    StepText items;
    for (const Vyk_BasicStepItem& item : step.items) items.push_back(ItemText(item));
    return items;
}

inline std::vector<StepText> StepList(const Vyk_BasicSteps& steps) {
    std::vector<StepText> list;
    for (const Vyk_BasicStep& step : steps.GetSteps()) list.push_back(StepItems(step));
    return list;
}

// Whether some step holds an item of that text.
inline bool HasItem(const Vyk_BasicSteps& steps, const std::string& text) {
    for (const StepText& step : StepList(steps)) {
        for (const std::string& item : step) {
            if (item == text) return true;
        }
    }
    return false;
}

// The step set's objects of class T (exactly), in the order its steps run
// them: an object two steps run comes twice. docs/flow.md, held against the
// code by flowpage_test, numbers the steps; the objects are found here by
// their class, never by a step's position.
template <class T>
std::vector<T*> ObjectsOf(const Vyk_BasicSteps& steps) {
    std::vector<T*> objects;
    for (const Vyk_BasicStep& step : steps.GetSteps()) {
        for (const Vyk_BasicStepItem& item : step.items) {
            T* object = item.IsPattern() ? dynamic_cast<T*>(item.AsExpander()) : dynamic_cast<T*>(item.AsVisitor());
            if (object && typeid(*object) == typeid(T)) objects.push_back(object);
        }
    }
    return objects;
}

// A fresh dump directory for the lifetime of the object, removed with
// what was written into it.
class TempDumpDirectory {
public:
    TempDumpDirectory() : m_scoped(m_dir.Path()) {}

    // The names of the files written, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const std::string& name : m_dir.Names())
            if (name[0] != '.') names.push_back(name);
        return names;
    }

private:
    Vyk_ScopedTempDir m_dir{"vyk_flow_test_"};
    Port::ScopedDumpDirectory m_scoped;
};

// A graph with a top block whose input ports drive signals and whose output
// ports read them.
class NetlistFixture {
public:
    NetlistFixture() : m_graph(new Vyk_Graph), graph(m_graph.get()), top(graph->CreateBlockTop("top")) {}

    static Vyk_HdlType Bits(long width) { return Vyk_HdlType::BitVector(width); }

    static Vyk_Edge_Ptr Input(Vyk_HierBlock* block, const std::string& name, long width) {
        Vyk_Port* port = block->CreatePort(name, Vyk_Port::DIR_IN);
        port->SetHdlType(Bits(width));
        Vyk_Edge_Ptr signal = block->CreateEdge(name, Bits(width));
        signal->ConnectToPort(port);
        return signal;
    }

    static void Output(Vyk_HierBlock* block, const std::string& name, const Vyk_Edge_Ptr& signal) {
        Vyk_Port* port = block->CreatePort(name, Vyk_Port::DIR_OUT);
        port->SetHdlType(signal->GetHdlType());
        signal->ConnectToPort(port);
    }

    // The operator that drives the signal.
    static Vyk_Node* Driver(const Vyk_Edge_Ptr& signal) {
        return signal && signal->GetNbSrcPorts() ? signal->GetSrcPort(0)->GetNode() : nullptr;
    }

    // A definition "name" computing y = a + b (4 bits).
    Vyk_HierBlock* MakeAdderBlock(const std::string& name) {
        Vyk_HierBlock* block = graph->CreateBlockDef(name);
        Vyk_Edge_Ptr a = Input(block, "a", 4);
        Vyk_Edge_Ptr b = Input(block, "b", 4);
        Vyk_Edge_Ptr sum = Vyk_HdlOperator::Plus2::Create(a, b, Vyk_SourceInfo::Pointer(), false);
        sum->ChangeName("sum");
        Output(block, "y", sum);
        return block;
    }

    // An instance of the adder block in the parent, on the signals given.
    static Vyk_Inst* Instantiate(Vyk_HierBlock* parent, const std::string& name, Vyk_HierBlock* definition,
                                 const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_Edge_Ptr& y) {
        Vyk_Inst* inst = parent->CreateBlockInst(name, definition);
        a->ConnectToPort(inst->GetPortByName("a"));
        b->ConnectToPort(inst->GetPortByName("b"));
        y->ConnectToPort(inst->GetPortByName("y"));
        return inst;
    }

    // Hands the graph over to the caller.
    std::unique_ptr<Vyk_Graph> TakeGraph() { return std::move(m_graph); }

private:
    std::unique_ptr<Vyk_Graph> m_graph;

public:
    Vyk_Graph* graph;
    Vyk_HierBlock* top;
};

}  // namespace flowtest

#endif
