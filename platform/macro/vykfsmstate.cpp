/*
 * Holds the setters and constant result of one state machine record, whose creation key stays
 * fixed while name and code may change.
 */
#include "macro/vykfsmstate.h"

FsmState::FsmState(int id, const std::string& name) : m_id(id), m_key(name), m_name(name), m_code(name) {}

bool FsmState::IsConstant(int& value) const {
    if (m_constant) value = m_constantValue;
    return m_constant;
}

void FsmState::SetConstant(bool constant, int value) {
    m_constant = constant;
    m_constantValue = value ? 1 : 0;
}

void FsmState::SetName(const std::string& name) {
    m_name = name;
    // The flag is only raised here, never lowered, even when the creation name is restored.
    if (m_renameFlag && name != m_key) *m_renameFlag = true;
}
