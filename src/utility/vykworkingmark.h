// A working mark: a property the inference puts on a block, an operator or
// a signal to remember what it did while it works on the block. Each mark
// is declared once, as a Vyk_WorkingMark beside the code that sets it; the
// declaration enters its name in the list the flow strips when the block is
// done (flow/vykworkingmarks), so that no mark can be set under a name the
// flow forgets to take off.
#ifndef VYK_UTILITY_VYKWORKINGMARK_H
#define VYK_UTILITY_VYKWORKINGMARK_H

#include "netlist/vykpropertydecl.h"

#include <string>
#include <vector>

class Vyk_WorkingMark {
public:
    // A mark the library reads by its declaration.
    explicit Vyk_WorkingMark(const Vyk_PropertyDecl& declared);
    // A mark under a name made up where it is set, read back on the
    // object it is set on, or with what encloses it.
    explicit Vyk_WorkingMark(std::string name, Vyk_PropertyHelper::Inherit inherit = Vyk_PropertyHelper::INHERIT_NONE);

    const std::string& Name() const { return m_name; }
    // A mark stands wherever a property name is asked for.
    operator const std::string&() const { return m_name; }
    using Holder = Vyk_PropertyDecl::Holder;
    // Whether the holder carries the mark, inherited as declared.
    bool IsSet(Holder holder) const;
    // Whether the mark's value turns it on (as Vyk_PropertyDecl::IsOn).
    bool IsOn(Holder holder) const;
    // The mark's number; `otherwise` when absent (as
    // Vyk_PropertyDecl::Integer).
    int Integer(Holder holder, int otherwise) const;
    // The mark itself, for code that copies it to another object or hands
    // its stored value on.
    Vyk_Property* WholeProperty(Holder holder) const;

    // The names of every mark declared, each once, in declaration order
    // within a file.
    static std::vector<std::string> All();

private:
    void Enter() const;
    Vyk_Property* In(const Vyk_PropertyHolder* holder) const;

    std::string m_name;
    const Vyk_PropertyDecl* m_declared = nullptr;
    Vyk_PropertyHelper::Inherit m_inherit;
};

#endif
