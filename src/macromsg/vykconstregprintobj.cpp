/*
 * Prints two reports about registers that hold a constant value. One is an info message for a
 * single named register; the other is a warning for a range of bits without an initial value. Both
 * take the unit or block name from the base class when they print.
 */
#include "macromsg/vykconstregprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykconstregprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_ConstRegPrintObj::Vyk_ConstRegPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                           const Port::String& registerName, char value)
    : Vyk_MacroPrintObj(type, blockName.str(), false), m_registerName(registerName), m_value(value) {}

Vyk_ConstRegPrintObj::~Vyk_ConstRegPrintObj() = default;

// The value is printed with %c, so callers must pass the character '0' or '1', not the number 0 or
// 1.
void Vyk_ConstRegPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Info(
            "Register <%s> in unit <%s> has a constant value of %c during circuit operation. The register is "
            "replaced by logic.\n",
            m_registerName.c_str(), GetBlockName().c_str(), m_value);
}

Vyk_ConstRegPrintObjNoInit::Vyk_ConstRegPrintObjNoInit(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                                       const Port::String& registerBaseName, int firstIndex,
                                                       int secondIndex, char value)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_registerBaseName(registerBaseName),
      m_firstIndex(firstIndex),
      m_secondIndex(secondIndex),
      m_value(value) {}

Vyk_ConstRegPrintObjNoInit::~Vyk_ConstRegPrintObjNoInit() = default;

// Base name cnt, indices 7 and 4 and value '0' print as <cnt<7:4>> with a constant value of 0. The
// indices appear in the order given, without sorting.
void Vyk_ConstRegPrintObjNoInit::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Warning(" FFs/Latches <%s<%d:%d>> (without init value) have a constant value of %c in block <%s>.\n",
                 m_registerBaseName.c_str(), m_firstIndex, m_secondIndex, m_value, GetBlockName().c_str());
}
