/*
 * Keeps a modulo operator's source place and optional name, and prints one error that identifies
 * the operator by one or the other.
 */
#include "macromsg/vykmoduloprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykmoduloprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_ModuloPrintObj::Vyk_ModuloPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                       const Port::String& sourceFile, int line, const Port::String& operatorName)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_sourceFile(sourceFile),
      m_line(line),
      m_operatorName(operatorName) {}

Vyk_ModuloPrintObj::~Vyk_ModuloPrintObj() = default;

void Vyk_ModuloPrintObj::Print() {
    Port::Message message("Vyk", kSource, __LINE__, kRevision);
    if (m_sourceFile.IsEmpty() && m_line == 0 && !m_operatorName.IsEmpty()) {
        message.Error("Operator <MODULO> <%s> is only supported when the second operand is a power of 2\n",
                      m_operatorName.c_str());
        return;
    }
    message.Error("\"%s\" line %d: Operator <MODULO> is only supported when the second operand is a power of 2\n",
                  m_sourceFile.c_str(), m_line);
}
