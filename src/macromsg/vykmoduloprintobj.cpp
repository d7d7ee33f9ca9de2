#include "macromsg/vykmoduloprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykmoduloprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_ModuloPrintObj::Vyk_ModuloPrintObj(int type, const Port::String& blockName, const Port::String& sourceFile,
                                       int line)
    : Vyk_MacroPrintObj(type, blockName.str(), true), m_sourceFile(sourceFile), m_line(line) {}

Vyk_ModuloPrintObj::~Vyk_ModuloPrintObj() = default;

void Vyk_ModuloPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Error("\"%s\" line %d: Operator <MODULO> is only supported when the second operand is a power of 2\n",
               m_sourceFile.c_str(), m_line);
}
