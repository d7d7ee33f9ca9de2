#include "flow/vykbasicoptsteps.h"

// The same visit twice: the second finds what the first one's cleaning
// opened up.
Vyk_BasicOptSteps::Vyk_BasicOptSteps() : m_resourceSharing(Make<Vyk_ResourceSharing>()) {
    AppendStep({Vyk_BasicStepItem::Visitor(m_resourceSharing)});
    AppendStep({Vyk_BasicStepItem::Visitor(m_resourceSharing)});
}

Vyk_BasicOptSteps::~Vyk_BasicOptSteps() = default;
