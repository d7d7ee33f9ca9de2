/*
 * Lets default-value reads return a reference even when none is stored.
 */
#include "netlist/vykhdlinfo.h"

const char* const Vyk_HdlInfo::OBJ_ID = "hdl";

const Vyk_HdlConst& Vyk_HdlInfo::GetDefaultValue() const {
    static const Vyk_HdlConst none;
    return m_default ? *m_default : none;
}
