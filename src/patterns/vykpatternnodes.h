// The pattern nodes every expander builds its pattern from: a node that
// accepts one operator class, nodes that run typed checks on an operator or
// on a macro instance's description, and three ready-made nodes (the
// two-input multiplexer, the inferred adder/subtractor and the register
// macro instance).
//
// Ownership: a node owns the checks of its list and deletes them with
// itself; the pattern tree owns its nodes (deleting the root deletes the
// tree).
#ifndef VYK_PATTERNS_VYKPATTERNNODES_H
#define VYK_PATTERNS_VYKPATTERNNODES_H

#include "macro/vykmacroff.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykpatterntree.h"
#include "macro/vykpatutils.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykinst.h"

#include <string>
#include <vector>

// Refusal texts of the nodes and checks below.
namespace VykPatternText {
extern const char* const kWrongType;       // "The node does not match the expected type in Vyk_AnaNodeCheck"
extern const char* const kNotHdlOperator;  // "Node is not an HdlOperator"
extern const char* const kNotMacro;        // "Instance is not a Macro"
extern const char* const kMuxNot2to1;      // "Mux is not of size 2->1"
}  // namespace VykPatternText

// Accepts a node of class Op or of a class derived from it.
template <class Op>
class Vyk_AnaNodeCheck : public Vyk_PatternNodeCheck {
public:
    Vyk_PatternErrorCode Check(Vyk_Node* node) override {
        if (dynamic_cast<Op*>(node)) return Vyk_PatternErrorCode(true, "");
        return Vyk_PatternErrorCode(false, VykPatternText::kWrongType);
    }
    ~Vyk_AnaNodeCheck() override = default;
};

// A node of one operator class (or a class several kinds share, such as
// MemoryElement or Nary).
template <class Op>
class Vyk_AnaPatternNode : public Vyk_ModularNode {
public:
    Vyk_AnaPatternNode(bool optional, const std::string& name) : Vyk_ModularNode(optional, name) {
        AddCheck(new Vyk_AnaNodeCheck<Op>);
    }
    ~Vyk_AnaPatternNode() override = default;
};

// A check that an operator of class Op must pass; node and op are the same
// graph node.
template <class Op>
class Vyk_PatternHdlOpCheck {
public:
    virtual Vyk_PatternErrorCode Check(Vyk_Node* node, Op* op) = 0;
    virtual ~Vyk_PatternHdlOpCheck() = default;
};

// A check that a macro instance whose description is of class M must pass.
template <class M>
class Vyk_PatternMacroCheck {
public:
    virtual Vyk_PatternErrorCode Check(Vyk_Inst* inst, M* macro) = 0;
    virtual ~Vyk_PatternMacroCheck() = default;
};

// An operator of class Op that then passes every check of its list, in the
// order they were appended. Named "HDLOP" followed by the name given.
template <class Op>
class Vyk_ModularHdlOp : public Vyk_ModularNode {
public:
    Vyk_ModularHdlOp(bool optional, const std::string& name) : Vyk_ModularNode(optional, "") {
        SetName("HDLOP" + name);
    }
    ~Vyk_ModularHdlOp() override {
        for (Vyk_PatternHdlOpCheck<Op>* check : m_checks) delete check;
        m_checks.clear();
    }

    // Takes the check over; a null check is ignored.
    void AppendCheck(Vyk_PatternHdlOpCheck<Op>* check) {
        if (check) m_checks.push_back(check);
    }

    Vyk_PatternErrorCode Verif(Vyk_Node* node) override {
        Vyk_PatternErrorCode base = Vyk_ModularNode::ApplyCheck(node);
        if (!base.IsOk()) return base;
        Op* op = dynamic_cast<Op*>(node);
        if (!op) return Vyk_PatternErrorCode(false, VykPatternText::kNotHdlOperator);
        for (Vyk_PatternHdlOpCheck<Op>* check : m_checks) {
            Vyk_PatternErrorCode result = check->Check(node, op);
            if (!result.IsOk()) return result;
        }
        return Vyk_PatternErrorCode(true, "");
    }

private:
    std::vector<Vyk_PatternHdlOpCheck<Op>*> m_checks;
};

// A macro instance whose description is of class M that then passes every
// macro check of its list. Named "MACRO" followed by the name given.
template <class M>
class Vyk_ModularMacro : public Vyk_ModularInst {
public:
    Vyk_ModularMacro(bool optional, const std::string& name) : Vyk_ModularInst(optional, "") {
        SetName("MACRO" + name);
    }
    ~Vyk_ModularMacro() override {
        for (Vyk_PatternMacroCheck<M>* check : m_checks) delete check;
        m_checks.clear();
    }

    // Takes the check over; a null check is ignored.
    void AppendCheck(Vyk_PatternMacroCheck<M>* check) {
        if (check) m_checks.push_back(check);
    }

    Vyk_PatternErrorCode Verif(Vyk_Node* node) override {
        Vyk_PatternErrorCode base = Vyk_ModularInst::ApplyCheck(node);
        if (!base.IsOk()) return base;
        Vyk_Inst* inst = dynamic_cast<Vyk_Inst*>(node);
        M* macro = inst ? dynamic_cast<M*>(Vyk_PatternUtils::GetMacroBase(inst)) : nullptr;
        if (!macro) return Vyk_PatternErrorCode(false, VykPatternText::kNotMacro);
        for (Vyk_PatternMacroCheck<M>* check : m_checks) {
            Vyk_PatternErrorCode result = check->Check(inst, macro);
            if (!result.IsOk()) return result;
        }
        return Vyk_PatternErrorCode(true, "");
    }

    // The description of the bound instance, null when unbound.
    M* GetBoundMacro() const { return GetMacroAs<M>(); }

private:
    std::vector<Vyk_PatternMacroCheck<M>*> m_checks;
};

// Exactly two data inputs and one selector.
class Vyk_2to1Check : public Vyk_PatternHdlOpCheck<Vyk_HdlOperator::MuxCompact> {
public:
    Vyk_PatternErrorCode Check(Vyk_Node* node, Vyk_HdlOperator::MuxCompact* mux) override;
    ~Vyk_2to1Check() override = default;
};

// A two-input multiplexer with one selector.
class Vyk_HdlMux2to1 : public Vyk_ModularHdlOp<Vyk_HdlOperator::MuxCompact> {
public:
    Vyk_HdlMux2to1(bool optional, const std::string& name);
    ~Vyk_HdlMux2to1() override = default;
};

// An adder/subtractor already inferred as a macro instance.
class Vyk_BasicAddSubPattern : public Vyk_ModularMacro<Vyk_MacroRegAddSub> {
public:
    Vyk_BasicAddSubPattern(bool optional, const std::string& name);
    ~Vyk_BasicAddSubPattern() override = default;
};

// A register macro instance; always required. Users append register-form
// checks.
class Vyk_FFforBasicInf : public Vyk_ModularMacro<Vyk_Macroff> {
public:
    explicit Vyk_FFforBasicInf(const std::string& name);
    ~Vyk_FFforBasicInf() override = default;
};

#endif
