#include "flow/vykbasicoptsteps.h"

Vyk_BasicOptSteps::Vyk_BasicOptSteps() : m_resourceSharing(new Vyk_ResourceSharing) {
    AppendStep({Vyk_BasicStepItem::Visitor(m_resourceSharing.get())});
    AppendStep({Vyk_BasicStepItem::Visitor(m_resourceSharing.get())});
}

Vyk_BasicOptSteps::~Vyk_BasicOptSteps() = default;
