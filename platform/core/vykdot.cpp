#include "core/vykdot.h"

std::string Vyk_Dot::Id2String::Name(int id) const { return "i" + std::to_string(id); }

void Vyk_Dot::FSM::AddState(int id, const Vyk_FsmEquation* equation, const std::string& label) {
    m_states.push_back(State{id, label, equation ? *equation : Vyk_FsmEquation()});
}

void Vyk_Dot::FSM::AddInput(int id) { m_inputs.push_back(id); }

std::string Vyk_Dot::FSM::ToText(const std::string&, const Id2String&) const { return std::string(); }

bool Vyk_Dot::FSM::Write(const std::string&, const Id2String&) const { return false; }
