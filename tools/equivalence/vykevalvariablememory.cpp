/*
 * Works out what a read of a variable memory sees: one function picks the earlier writes of the
 * read's process, the other replays their values over the memory, so the values must come in the
 * order the writes were picked.
 */
#include "equivalence/vykevalvariablememory.h"

#include "equivalence/vykevalstate.h"
#include "netlist/vykedge.h"
#include "netlist/vykmemorywrites.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"

#include <map>

namespace VykEval {

using namespace Vyk_HdlOperator;

std::vector<const MemoryElement*> EarlierVariableWrites(const MemoryRead& read) {
    std::vector<const MemoryElement*> writes;
    const Vyk_Edge_Ptr memory = read.GetMemoryInput();
    // Only a number marks a variable, as the forwarding that reads it
    // (memory/vykmemoryvariablelogicbuilder) takes it: a text does not.
    int variable = 0;
    if (!Vyk_Prop::IS_VARIABLE.NumberValue(memory, &variable) || variable != 1 || read.GetProcessId() <= 0)
        return writes;
    // The map sorts by statement order whatever order the writes arrive in, and emplace keeps the
    // entry already there when two share one.
    std::map<int, const MemoryElement*> byOrder;
    for (const MemoryElement* write : Vyk_MemoryWrites::InOrder(*memory)) {
        if (write->GetProcessId() == read.GetProcessId() && write->GetStatementOrder() < read.GetStatementOrder())
            byOrder.emplace(write->GetStatementOrder(), write);
    }
    for (const auto& entry : byOrder) writes.push_back(entry.second);
    return writes;
}

std::string MemoryAfterEarlierWrites(const std::vector<std::string>& values) {
    std::string memory = values.empty() ? std::string() : values[0];
    // With two writes, values has 7 entries and at takes 1 and 4; an incomplete group at the end
    // is skipped.
    for (size_t at = 1; at + 2 < values.size(); at += 3) {
        const std::string& enable = values[at + 1];
        MemoryCell::ApplyWrite(memory, values[at], enable.empty() ? 'X' : enable[0], values[at + 2], true);
    }
    return memory;
}

}  // namespace VykEval
