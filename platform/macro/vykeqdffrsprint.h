#ifndef VYK_MACRO_EQDFFRSPRINT_H
#define VYK_MACRO_EQDFFRSPRINT_H

#include <string>
#include <vector>

class Vyk_Node;

// Reports the registers that a factorization merged: a group holds the
// surviving register first, then the registers merged into it. Each merged
// register gets one info message (text in docs/macro-messages.md), queued
// on the block's collector when there is one, else issued at once.
class Vyk_EqDFFRSPrintMessage {
public:
    // A group of fewer than two registers reports nothing.
    void PrintMessage(const std::vector<Vyk_Node*>& group) const;

    // The name a register is reported by: the signal it drives (its first
    // output port's), else the node's own name.
    static std::string RegisterName(const Vyk_Node* reg);
};

#endif
