/*
 * Table test of Vyk_MemoryExtract::IsOff: each row puts up to two properties on a fresh signal,
 * then asks about it once as a read-only memory and once as a written one.
 */
#include "memory/vykmemoryextract.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperties.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A memory nothing writes reads rom_extract before ram_extract; a written
// one reads ram_extract alone.
TEST(MemoryExtract, RomExtractThenRamExtractForAMemoryNothingWrites) {
    struct Case {
        const char* rom;
        const char* ram;
        // With rom "yes" and ram "no", the read-only answer is false because rom_extract decides
        // first, while the written answer is true.
        bool readOnlyOff;
        bool writtenOff;
    } cases[] = {
        {nullptr, nullptr, false, false}, {nullptr, "no", true, true},    {nullptr, "False", true, true},
        {"no", nullptr, true, false},     {"yes", "no", false, true},     {"NO", "yes", true, false},
        {"force", "no", false, true},     {"false", "false", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rom ? c.rom : "-") + "/" + (c.ram ? c.ram : "-"));
        Vyk_Graph graph;
        Vyk_Edge_Ptr memory = graph.CreateBlockTop("top")->CreateEdge("m");
        // A null entry adds no property, so the row tests an absent setting.
        if (c.rom) memory->AddPropertyString(Vyk_Prop::ROM_EXTRACT.Name(), c.rom);
        if (c.ram) memory->AddPropertyString(Vyk_Prop::RAM_EXTRACT.Name(), c.ram);
        EXPECT_EQ(Vyk_MemoryExtract::IsOff(memory.get(), true), c.readOnlyOff);
        EXPECT_EQ(Vyk_MemoryExtract::IsOff(memory.get(), false), c.writtenOff);
    }
}

}  // namespace
