#ifndef VYK_MACRO_MACROMUX_H
#define VYK_MACRO_MACROMUX_H

#include "macro/vykmacrobas.h"

#include <string>
#include <vector>

class Vyk_Inst;

// A node of a multiplexer's selection tree. A select node (TYPE_SELECT)
// names a selector port of the macro: its Then subtree applies when that
// selector is 1, its Else subtree when it is 0. A leaf (TYPE_LEAF) names a
// data port. A node owns its subtrees; the ports belong to the macro.
class Vyk_MacroMuxTreeBus {
public:
    enum Type { TYPE_SELECT = 0, TYPE_LEAF = 1, TYPE_CONST = 2, TYPE_OTHER = 3 };

    Vyk_MacroMuxTreeBus() = default;
    Vyk_MacroMuxTreeBus(const Vyk_MacroMuxTreeBus&) = delete;
    Vyk_MacroMuxTreeBus& operator=(const Vyk_MacroMuxTreeBus&) = delete;
    virtual ~Vyk_MacroMuxTreeBus();

    virtual Type GetType() const { return m_type; }
    virtual Vyk_MacroPort* Id() const { return m_id; }
    virtual Vyk_MacroMuxTreeBus* Else() const { return m_else; }
    virtual Vyk_MacroMuxTreeBus* Then() const { return m_then; }
    // Issues the tree as status text, each port with the name of the signal
    // it has on the instance (none: "-").
    virtual void Print(const Vyk_Inst* inst) const;
    virtual void SetType(Type type) { m_type = type; }
    virtual void SetId(Vyk_MacroPort* id) { m_id = id; }
    // Takes the subtree over, deleting the one it replaces.
    virtual void SetThen(Vyk_MacroMuxTreeBus* node);
    virtual void SetElse(Vyk_MacroMuxTreeBus* node);

    // The tree as indented text, one node per line.
    std::string ToString(const Vyk_Inst* inst, int indent = 0) const;
    // A deep copy whose ports are those of the same name in ports (null
    // where none has the name).
    Vyk_MacroMuxTreeBus* CopyWithPorts(const std::vector<Vyk_MacroPort*>& ports) const;

private:
    Type m_type = TYPE_LEAF;
    Vyk_MacroPort* m_id = nullptr;
    Vyk_MacroMuxTreeBus* m_then = nullptr;
    Vyk_MacroMuxTreeBus* m_else = nullptr;
};

// A multiplexer of count data inputs of width bits on selCount selectors.
// Ports: "Data0".."Data<count-1>", the selectors "Sel<0>".."Sel<S-1>"
// (with the bus delimiters in force when the macro was constructed, so the
// ports, and the tree that points at them, never change) and
// "Result". Identifiers: data port i is i, selector k is PORT_SEL_BASE + k,
// the output PORT_RESULT; they stay apart for any multiplexer a selector
// address can spell (a memory read built as registers has one input per
// word, thousands of them).
class Vyk_MacroMux : public Vyk_MacroBas {
public:
    enum { PORT_SEL_BASE = 1 << 28, PORT_RESULT = 1 << 29 };
    // style: STYLE_AUTO, STYLE_WIDE or STYLE_CHAIN as inference builds it.
    Vyk_MacroMux(int count, int selCount, int width, Vyk_MacroStyle style, Vyk_Macro* macroBlock);
    // The copy's tree names the copy's ports.
    Vyk_MacroMux(const Vyk_MacroMux& other, Vyk_Macro* macroBlock);
    ~Vyk_MacroMux() override;
    Vyk_UserObj* Clone() const override { return new Vyk_MacroMux(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_MUX; }
    std::string GetKindName() const override { return "multiplexer"; }
    int GetWidth() const override { return m_width; }
    int GetNbInputs() const { return m_count; }
    int GetWidthSelect() const { return m_selCount; }
    Vyk_MacroStyle GetStyle() const { return m_style; }

    std::vector<Vyk_MacroPort*> GetInputPorts() const;
    std::vector<Vyk_MacroPort*> GetSelectorPorts() const;
    Vyk_MacroPort* GetOutPorts() const { return GetMacroPort(PORT_RESULT); }

    // Takes the tree over, deleting the one it replaces.
    void SetMuxTree(Vyk_MacroMuxTreeBus* tree);
    Vyk_MacroMuxTreeBus* GetMuxTree() const { return m_tree; }

protected:
    void DescribePorts() override;

private:
    int m_count;
    int m_selCount;
    int m_width;
    Vyk_MacroStyle m_style;
    char m_leftDelim;
    char m_rightDelim;
    Vyk_MacroMuxTreeBus* m_tree = nullptr;
};

#endif
