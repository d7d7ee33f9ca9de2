// Two visitors that help a developer inspect a block; neither changes it.
//
// Vyk_PrintDbgVisitor dumps the block to "<label>_<block>.dbg" and lists its
// node names, one a line, in "<label>_<block>.txt". Vyk_RSFounderVisitor
// reports the multiplexers that select between several adder or subtractor
// macros: candidates for resource sharing. File names go through
// Port::File, which keeps them inside the dump directory whatever the
// block's name.
#ifndef VYK_UTILITY_GRAPH_VYKPRINTDBGVISITOR_H
#define VYK_UTILITY_GRAPH_VYKPRINTDBGVISITOR_H

#include "utility/graph/vykrtlvisitor.h"

class Vyk_PrintDbgVisitor : public Vyk_RTLVisitor {
public:
    Vyk_PrintDbgVisitor();
    ~Vyk_PrintDbgVisitor() override;

    // Prints the intermediate CPU line and writes both files; the nodes
    // themselves are not visited. Always GO_ON.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;

    // The creator sets it right after construction ("BEFORE", "AFTER"); the
    // text is not copied and must outlive the visitor.
    void SetLabel(const char* text) { label = text; }
    const char* GetLabel() const { return label; }

private:
    void WriteNodeNames(Vyk_HierBlock* block, const char* labelText) const;

    const char* label = nullptr;
};

class Vyk_RSFounderVisitor : public Vyk_RTLVisitor {
public:
    Vyk_RSFounderVisitor();
    ~Vyk_RSFounderVisitor() override;

    // For each MuxCompact of the block, in node order: "marking  <mux> \n",
    // then "+++++ MUX <mux> with <count>/<inputs> operators\n" when at least
    // two of its data inputs come from adder/subtractor macro instances.
    // Always GO_ON.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;

private:
    static int CountAddSubInputs(const Vyk_HdlOperator::MuxCompact* mux);
};

#endif
