#ifndef VYK_TESTS_SUPPORT_READTESTNETLIST_H
#define VYK_TESTS_SUPPORT_READTESTNETLIST_H

#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Reads a netlist written in a test; a text that does not read fails the
// test with the reader's located error and gives null.
inline std::unique_ptr<Vyk_Graph> Vyk_ReadTestNetlist(const std::string& text,
                                                      const std::string& name = "fixture.vnl") {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, name, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

#endif
