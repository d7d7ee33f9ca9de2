// A working mark: a property the inference puts on a block, an operator or
// a signal to remember what it did while it works on the block. Each mark
// is declared once, as a Vyk_WorkingMark beside the code that sets it; the
// declaration enters its name in the list the flow strips when the block is
// done (flow/vykworkingmarks), so that no mark can be set under a name the
// flow forgets to take off.
#ifndef VYK_UTILITY_VYKWORKINGMARK_H
#define VYK_UTILITY_VYKWORKINGMARK_H

#include <string>
#include <vector>

class Vyk_WorkingMark {
public:
    explicit Vyk_WorkingMark(std::string name);

    const std::string& Name() const { return m_name; }
    // A mark stands wherever a property name is asked for.
    operator const std::string&() const { return m_name; }

    // The names of every mark declared, each once, in declaration order
    // within a file.
    static std::vector<std::string> All();

private:
    std::string m_name;
};

#endif
