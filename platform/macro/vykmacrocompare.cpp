/*
 * Describes a comparator by its operand and result widths, relation, representation and style.
 * Both constructors store these and then build the ports, which depend on the three widths alone.
 * The relation and representation serve the text of GetDescription.
 */
#include "macro/vykmacrocompare.h"

#include <algorithm>

Vyk_MacroCompare::Vyk_MacroCompare(int widthLeft, int widthRight, int widthOut, bool registered, ECompareType relation,
                                   Representation representation, Vyk_MacroStyle style, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock),
      m_widthLeft(widthLeft),
      m_widthRight(widthRight),
      m_widthOut(widthOut),
      m_registered(registered),
      m_relation(relation),
      m_representation(representation),
      m_style(style) {
    RefreshMacroPorts();
}

Vyk_MacroCompare::Vyk_MacroCompare(const Vyk_MacroCompare& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_widthLeft(other.m_widthLeft),
      m_widthRight(other.m_widthRight),
      m_widthOut(other.m_widthOut),
      m_registered(other.m_registered),
      m_relation(other.m_relation),
      m_representation(other.m_representation),
      m_style(other.m_style) {
    RefreshMacroPorts();
}

int Vyk_MacroCompare::GetWidth() const { return std::max(m_widthLeft, m_widthRight); }

const char* Vyk_MacroCompare::RelationText(ECompareType relation) {
    switch (relation) {
    case CMP_INF: return "less";
    case CMP_SUP: return "greater";
    case CMP_EQUAL: return "equal";
    case CMP_SUPEQUAL: return "greatequal";
    case CMP_NOTSUP: return "lessequal";
    case CMP_NOTEQUAL: return "not equal";
    default: return "";
    }
}

std::string Vyk_MacroCompare::GetDescription() const {
    // An unknown relation code counts as an ordering too. With widths 8 and 4 and REP_SIGNED,
    // CMP_INF gives "8-bit signed comparator less" and CMP_EQUAL gives "8-bit comparator equal".
    const bool ordering = m_relation != CMP_EQUAL && m_relation != CMP_NOTEQUAL;
    const bool isSigned = ordering && m_representation == REP_SIGNED;
    return std::to_string(GetWidth()) + "-bit " + (isSigned ? "signed " : "") + "comparator " +
           RelationText(m_relation);
}

void Vyk_MacroCompare::DescribePorts() {
    // Each operand keeps its own width here; they are not extended to the wider one that GetWidth
    // returns.
    AddInPort(PORT_LEFT, "DataA", m_widthLeft);
    AddInPort(PORT_RIGHT, "DataB", m_widthRight);
    AddOutPort(PORT_OUT, "Result", m_widthOut);
}
