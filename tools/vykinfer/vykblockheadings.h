#ifndef VYK_VYKINFER_BLOCKHEADINGS_H
#define VYK_VYKINFER_BLOCKHEADINGS_H

#include "macro/vykkeyedprinter.h"

#include <string>

// The driver's printer for the flow: each block's report opens with a line
// "Unit <NAME>", so that the messages of two blocks that read alike (a
// register of one name in each, or the same pair of equivalent registers
// kept the other way round) are told apart. Texts filed for a block follow
// its heading.
class Vyk_BlockHeadings : public Vyk::Utility::KeyedPrinter {
public:
    void Print(const std::string& block) override;
};

#endif
