// A memory netlist read for a test and a RAM utility set on its memory
// signal "mem" with the port records collected.
#ifndef VYK_TESTS_MEMORY_RAM_RAMTESTMEMORY_H
#define VYK_TESTS_MEMORY_RAM_RAMTESTMEMORY_H

#include "memory/ram/vykramutil.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "support/vykreadtestnetlist.h"

#include <memory>
#include <string>

struct RamTestMemory {
    explicit RamTestMemory(const std::string& text, bool collect = true) : graph(Vyk_ReadTestNetlist(text)) {
        if (!graph) return;
        block = graph->GetTopNode();
        memory = block->GetEdgeByName("mem");
        util.SetMemory(memory);
        if (collect) util.CollectPortRecords();
    }
    Vyk_Node* Node(const std::string& name) const { return block->GetNodeByName(name); }
    Vyk_Edge* Edge(const std::string& name) const { return block->GetEdgeByName(name); }
    // The record of the element named so (null when none).
    Vyk_RamPort* Port(const std::string& nodeName) {
        for (Vyk_RAMUtil::PortList* list : {&util.GetWritePorts(), &util.GetReadPorts()})
            for (Vyk_RamPort* port : *list)
                if (port && port->node && port->node->GetName() == nodeName) return port;
        return nullptr;
    }

    std::unique_ptr<Vyk_Graph> graph;
    Vyk_HierBlock* block = nullptr;
    Vyk_Edge* memory = nullptr;
    Vyk_RAMUtil util;
};

#endif
