/*
 * Gives a rewrite rule its defaults, which are the same pattern for every candidate and no open
 * control pin accepted, and writes its debug dumps. The three hooks share one tracer and differ
 * only in the heading and in whether bound nodes are shown.
 */
#include "macro/vykpatternexpander.h"

#include "macro/vykpatternmatch.h"
#include "macro/vykpatterntree.h"

Vyk_PatternExpander::Vyk_PatternExpander(const Port::StringBase<char>& name) : m_name(name) {}

Vyk_PatternExpander::~Vyk_PatternExpander() = default;

Vyk_PatternTreeAbst* Vyk_PatternExpander::InitPatternExpander(Vyk_Node*) { return GetPattern(); }

bool Vyk_PatternExpander::HandlesOpenControlPin(const Vyk_HdlOperator::Base&, const std::string&) const {
    return false;
}

void Vyk_PatternExpander::DbgCreate() const { TracePattern("Pattern of", false); }

void Vyk_PatternExpander::DbgIsOk() const { TracePattern("IsOk of", true); }

void Vyk_PatternExpander::DbgGenerate() const { TracePattern("Generate of", true); }

void Vyk_PatternExpander::TracePattern(const char* what, bool withBindings) const {
    // Tested before GetPattern is called and any text is built, so below level 2 a hook costs
    // little more than the level lookup.
    if (Vyk_PatternTrace::GetLevel() < 2) return;
    // GetPattern is not const for the expanders' sake; reading it changes
    // nothing.
    Vyk_PatternTreeAbst* root = const_cast<Vyk_PatternExpander*>(this)->GetPattern();
    std::string text = std::string(what) + " " + m_name.str() + ":\n";
    if (root) root->AppendText(text, 2, withBindings);
    else text += "  (no pattern)\n";
    Vyk_PatternTrace::Issue(text);
}
