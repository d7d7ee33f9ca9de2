// Small graphs and scripted expanders for the pattern engine tests.
#ifndef VYK_TESTS_MACRO_ENGINE_FIXTURE_H
#define VYK_TESTS_MACRO_ENGINE_FIXTURE_H

#include "macro/vykmacroopt.h"
#include "macro/vyknodeprovider.h"
#include "macro/vykpatternexpander.h"
#include "macro/vykpatterntree.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace engine_test {

// Accepts HDL operators of the listed kinds.
class KindCheck : public Vyk_PatternNodeCheck {
public:
    explicit KindCheck(std::vector<int> kinds) : m_kinds(std::move(kinds)) {}
    Vyk_PatternErrorCode Check(Vyk_Node* node) override {
        // The cast yields null for a null node and for a node that is not an HDL operator, so both
        // are refused instead of dereferenced.
        const auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(node);
        if (op && std::find(m_kinds.begin(), m_kinds.end(), op->GetOperatorKind()) != m_kinds.end())
            return Vyk_PatternErrorCode(true, "");
        return Vyk_PatternErrorCode(false, "wrong operator kind");
    }

private:
    std::vector<int> m_kinds;
};

inline Vyk_ModularNode* OpNode(const std::string& name, std::vector<int> kinds, bool optional = false) {
    auto* node = new Vyk_ModularNode(optional, name);
    // The node takes over the check and deletes it in its own destructor, so a check must not be
    // shared between nodes.
    node->AddCheck(new KindCheck(std::move(kinds)));
    return node;
}

// An expander over a fixed pattern; each test scripts IsOk and Generate.
class ScriptedExpander : public Vyk_PatternExpander {
public:
    ScriptedExpander(const char* name, Vyk_PatternTreeAbst* root) : Vyk_PatternExpander(name), m_root(root) {}
    // Deleting the root deletes the whole tree, so tests must not delete pattern nodes or use them
    // once the expander is gone.
    ~ScriptedExpander() override { delete m_root; }

    Vyk_PatternTreeAbst* GetPattern() override { return m_root; }
    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node) override {
        // Recorded before the base class tries to match, so the list also holds candidates that
        // fail the pattern and never reach IsOk.
        offered.push_back(node->GetName());
        return Vyk_PatternExpander::InitPatternExpander(node);
    }
    Vyk_PatternErrorCode IsOk() override {
        ++isOkCalls;
        // Without a script the match is accepted, and Generate likewise reports a rewrite, so an
        // unscripted expander counts as rewriting wherever its pattern binds.
        return isOk ? isOk() : Vyk_PatternErrorCode(true, "");
    }
    bool Generate() override {
        ++generateCalls;
        return generate ? generate() : true;
    }
    bool HandlesOpenControlPin(const Vyk_HdlOperator::Base& op, const std::string& pin) const override {
        return handlesOpen ? handlesOpen(op, pin) : Vyk_PatternExpander::HandlesOpenControlPin(op, pin);
    }

    // Tests usually capture locals by reference in these hooks, so those locals must still be
    // alive whenever Run is called.
    std::function<Vyk_PatternErrorCode()> isOk;
    std::function<bool()> generate;
    std::function<bool(const Vyk_HdlOperator::Base&, const std::string&)> handlesOpen;
    // Names rather than pointers, because a candidate may be deleted before the test reads the
    // list.
    std::vector<std::string> offered;
    int isOkCalls = 0;
    int generateCalls = 0;

private:
    Vyk_PatternTreeAbst* m_root;
};

struct EngineRun {
    bool rewrote;
    bool needClean;
};

class EngineFixture : public ::testing::Test {
protected:
    Vyk_Edge_Ptr Input(const char* name, long width = 4) {
        return block->CreateEdge(name, Vyk_HdlType::BitVector(width));
    }
    // The first node driving the signal: for the signals these tests build,
    // the operator whose Create returned it.
    static Vyk_Node* FirstDriver(const Vyk_Edge_Ptr& signal) { return signal->GetSrcPort(0)->GetNode(); }

    EngineRun Run(const std::vector<Vyk_PatternExpander*>& expanders, unsigned loops = 1,
                  const Vyk_MacroOpt::Vyk_ClientControl* control = nullptr) {
        // Tests keep expanders on the stack and pass the same ones to several runs, so nothing in
        // a run may delete them.
        Vyk_ListOfPattern list(false);
        for (Vyk_PatternExpander* expander : expanders) list.push_back(expander);
        Vyk_MacroOpt::OptManager manager;
        Vyk_NodeProvider provider(loops);
        manager.AddOpt(new Vyk_MacroOpt::PatternExtractBuilder(list, control));
        const bool rewrote = manager.Run(block, provider);
        // NeedClean is read after the run, when the provider has seen the outcome of all its
        // loops.
        return EngineRun{rewrote, provider.NeedClean()};
    }

    Vyk_Graph graph;
    // The initializer calls into graph, so this member has to stay declared after it.
    Vyk_HierBlock* block = graph.CreateBlockTop("top");
    Vyk_SourceInfo::Pointer src;
};

}  // namespace engine_test

#endif
