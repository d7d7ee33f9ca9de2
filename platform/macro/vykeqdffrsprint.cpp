/*
 * Reports registers dropped as equivalent to another. The first register of a group is the one
 * kept, and each further one yields a message object that goes to the collector, or is printed at
 * once when there is none.
 */
#include "macro/vykeqdffrsprint.h"

#include "macro/vykmacroprint.h"
#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"
#include "port/vykmsg.h"

#include <memory>

namespace {
const char* const kSource = "macro/vykeqdffrsprint";
const char* const kRevision = "$Revision: 1.1 $";

class EquivalentRegisterPrintObj : public Vyk_MacroPrintObj {
public:
    // Holds its own copies of both names, so printing later does not need the nodes.
    EquivalentRegisterPrintObj(const std::string& blockName, const std::string& removed, const std::string& kept)
        : Vyk_MacroPrintObj(TYPE_CONSTANT, blockName, false), m_removed(removed), m_kept(kept) {}

    void Print() override {
        Port::Message("Vyk", kSource, __LINE__, kRevision)
            .Info("Register <%s> equivalent to <%s> has been removed\n", m_removed.c_str(), m_kept.c_str());
    }

private:
    std::string m_removed;
    std::string m_kept;
};
}  // namespace

// Prefers the signal on output port 0 and falls back to the node's own name; null gives an empty
// string.
std::string Vyk_EqDFFRSPrintMessage::RegisterName(const Vyk_Node* reg) {
    if (!reg) return std::string();
    const Vyk_Port* out = reg->GetOutPort(0);
    if (out && out->GetSignal()) return out->GetSignal()->GetName();
    return reg->GetName();
}

void Vyk_EqDFFRSPrintMessage::PrintMessage(const std::vector<Vyk_Node*>& group) const {
    if (group.size() < 2 || !group.front()) return;
    const std::string kept = RegisterName(group.front());
    const std::string blockName = group.front()->GetBlock() ? group.front()->GetBlock()->GetName() : std::string();
    for (size_t i = 1; i < group.size(); ++i) {
        if (!group[i]) continue;
        std::unique_ptr<Vyk_MacroPrintObj> obj(new EquivalentRegisterPrintObj(blockName, RegisterName(group[i]), kept));
        // release() gives up ownership to the collector; otherwise obj frees the message after
        // printing.
        if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) collector->Add(obj.release());
        else obj->Print();
    }
}
