/*
 * Issues a block's heading as a status message, then has the base printer handle that block.
 */
#include "vykblockheadings.h"

#include "port/vykmsg.h"

void Vyk_BlockHeadings::Print(const std::string& block) {
    Port::Message("Vyk", "vykinfer/vykblockheadings", __LINE__, "").Status("Unit <%s>\n", block.c_str());
    KeyedPrinter::Print(block);
}
