/*
 * Keeps the name of a source file and prints it as one status line on request.
 */
#include "macromsg/vyksrcprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vyksrcprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_SrcPrintObj::Vyk_SrcPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                 const Port::String& sourceFile)
    : Vyk_MacroPrintObj(type, blockName.str(), true), m_sourceFile(sourceFile) {}

Vyk_SrcPrintObj::~Vyk_SrcPrintObj() = default;

// The name is passed as an argument and not as part of the format, so a '%' in a path is printed
// as it stands.
void Vyk_SrcPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision).Status("Related source file is \"%s\".\n", m_sourceFile.c_str());
}
