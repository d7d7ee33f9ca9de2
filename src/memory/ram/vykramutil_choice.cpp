// How a memory is implemented: the user's constraints on the memory signal
// and the device's keys decide between flip-flops, block RAM and
// distributed (LUT) RAM, and which style properties the RAM instance gets.
#include "memory/ram/vykramutil.h"

#include "macro/vykmacroff.h"
#include "macro/vykmacroram.h"
#include "macro/vykpatutils.h"
#include "memory/vykmemoryextract.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "port/vykstring.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

#include <algorithm>

namespace {

// The property's value when it was set as a text, else empty.
std::string TextOf(const Vyk_PropertyHolder* holder, const Vyk_PropertyDecl& declared) {
    std::string text;
    declared.TextValue(holder, &text);
    return text;
}

bool IsAutoStyle(const Vyk_Edge* edge, const Vyk_PropertyDecl& style) { return style.Choice(edge) == "auto"; }

int DeviceKey(const char* key) { return Vyk_Env::GetDevKey("vyk2.acd")->GetInt32ByKey(key); }

// 2^exponent, held at a value no product of two ints reaches.
int64_t PowerOfTwo(int64_t exponent) { return exponent >= 62 ? (int64_t(1) << 62) : (int64_t(1) << exponent); }

}  // namespace

// Passes on whether the write port list is empty, so the result depends on the list's state at the
// time of the call; Generate clears and refills that list.
bool Vyk_RAMUtil::IsExtractDisabled(const Vyk_Edge* edge) const {
    return Vyk_MemoryExtract::IsOff(edge, m_writePorts.empty());
}

std::string Vyk_RAMUtil::GetRamStyle() const { return Vyk_Prop::RAM_STYLE.Text(m_memoryEdge, "auto"); }

// An explicit ROM_STYLE wins over RAM_STYLE, but a ROM_STYLE of "auto" yields to a RAM_STYLE that
// names something else. With ROM_STYLE "auto" and RAM_STYLE "block" the result is RAM_STYLE; with
// both "auto" it is ROM_STYLE. Null means neither is set, so callers must test for it.
const Vyk_PropertyDecl* Vyk_RAMUtil::GoverningStyle(const Vyk_Edge* edge) const {
    const bool rom = Vyk_Prop::ROM_STYLE.IsSet(edge);
    const bool ram = Vyk_Prop::RAM_STYLE.IsSet(edge);
    if (rom && !IsAutoStyle(edge, Vyk_Prop::ROM_STYLE)) return &Vyk_Prop::ROM_STYLE;
    if (rom && (!ram || IsAutoStyle(edge, Vyk_Prop::RAM_STYLE))) return &Vyk_Prop::ROM_STYLE;
    return ram ? &Vyk_Prop::RAM_STYLE : nullptr;
}

// Only the text "block", in any letter case, gives block RAM. An unset style, "auto" and even
// "pipe_block" all come out as distributed, and ROM_STYLE is not consulted.
Vyk_MacroRam::RamType Vyk_RAMUtil::GetRamTypeCode(const Vyk_Edge* edge) {
    return StrEqualNoCase(TextOf(edge, Vyk_Prop::RAM_STYLE), "block") ? Vyk_MacroRam::RAM_TYPE_BLOCK
                                                                      : Vyk_MacroRam::RAM_TYPE_DISTRIBUTED;
}

void Vyk_RAMUtil::ApplyStyleProperty(Vyk_Node* node, const Vyk_PropertyDecl& style) const {
    if (!node || !m_memoryEdge) return;
    const Vyk_PropertyDecl* governing = &style;
    // Only a node marked ISROM has the two styles weighed against each other; any other node takes
    // the style the caller passed.
    if (&style == &Vyk_Prop::ROM_STYLE && Vyk_Prop::ISROM.IsSet(node)) governing = GoverningStyle(m_memoryEdge);
    if (governing) ApplyRamStyle(node, governing->Text(m_memoryEdge));
}

// Splits combined style values into the separate properties the node carries. A value that matches
// none of the branches adds nothing.
void Vyk_RAMUtil::ApplyRamStyle(Vyk_Node* node, const std::string& value) const {
    if (!node) return;
    if (StrEqualNoCase(value, "auto") || StrEqualNoCase(value, "block") || StrEqualNoCase(value, "distributed")) {
        node->AddPropertyString(Vyk_Prop::RAM_STYLE, value);
    } else if (StrEqualNoCase(value, "pipe_distributed") || StrEqualNoCase(value, "pipe_block")) {
        node->AddPropertyString(Vyk_Prop::RAM_STYLE, StrEqualNoCase(value, "pipe_block") ? "block" : "distributed");
        node->AddPropertyString(Vyk_Prop::RAM_PIPELINED, "yes");
    } else if (StrEqualNoCase(value, "block_power1") || StrEqualNoCase(value, "block_power2")) {
        // The power styles force block RAM only when the original size is not a small one; a small
        // memory is left on "auto".
        node->AddPropertyString(Vyk_Prop::RAM_STYLE,
                                Vyk_MacroRam::SmallBlockRam(m_origDepth, m_origWidth) ? "auto" : "block");
        if (DeviceKey("IS_TALVENA_TECH") != 0 || DeviceKey("IS_SOLAMO4_TECH") != 0)
            node->AddPropertyString("ram_power",
                                    StrEqualNoCase(value, "block_power1") ? "block_power1" : "block_power2");
    }
}

// The tests run in order: the tiny-memory shortcut comes before the driver checks, so a memory of
// at most 4 addresses by 3 bits is accepted whatever drives it.
bool Vyk_RAMUtil::PreferFlipFlops(const Vyk_Edge* edge) const {
    if (!m_registerMode || !edge) return false;
    if (m_portCount >= 3 && m_writePortCount >= 2) return false;
    if (m_addressWidth <= 2 && m_dataWidth <= 3 && StrEqualNoCase(GetRamStyle(), "auto")) return true;
    const int sources = edge->GetNbSrcPorts();
    if (sources >= 2) return false;
    // A single driver is tolerated only if it is a constant; a memory with no driver at all goes
    // on to the size test.
    if (sources == 1 && !dynamic_cast<Vyk_HdlOperator::Const*>(edge->GetSrcPort(0)->GetNode())) return false;
    return IsSmallMemory(m_depth, m_dataWidth);
}

bool IsSmallMemory(int entries, int width) {
    if (!Vyk_Param::SMARTROMFILTER.IsOn()) return entries < 4;
    const int inputsPerLut = Vyk_Env::GetNbInputPerLut();
    const int64_t bits = int64_t(entries) * int64_t(width);
    // With 6-input LUTs the limit is 2^8 = 256 bits, so 16 words of 16 bits still count as small.
    if (bits <= PowerOfTwo(inputsPerLut + 2)) return true;
    // Few but very wide words also count as small. With 6-input LUTs and 8 entries the width must
    // exceed 256 * 150 / 100 = 384 bits. The bound on entries also keeps the power low enough for
    // the multiplication by 150.
    if (entries < 2 * inputsPerLut) return int64_t(width) > PowerOfTwo(std::max(entries, 0)) * 150 / 100;
    return false;
}

bool Vyk_RAMUtil::PreferMultiPortLutRam() const {
    if (DeviceKey("LUTRAM_MAXPORT") <= 2) return false;
    const std::string style = GetRamStyle();
    if (StrEqualNoCase(style, "pipe_distributed")) return false;
    const bool deep = m_depth >= 64;
    // Depths from 33 to 63 meet neither condition: 32 words of 8 bits with one write and three
    // ports qualify, 40 such words do not.
    const bool smallManyPorts =
        m_writePortCount <= 1 && m_depth <= 32 && m_dataWidth % 2 == 0 && (m_portCount == 3 || m_portCount == 4);
    if (!deep && !smallManyPorts) return false;
    if (Vyk_Prop::RAM_PIPELINED.IsOn(m_memoryEdge)) return false;
    // The user has to ask for distributed RAM by name; "auto" is not enough.
    return StrEqualNoCase(style, "distributed");
}

std::string Vyk_RAMUtil::GetLocProperty() const { return TextOf(m_memoryEdge, Vyk_Prop::LOC); }

std::string Vyk_RAMUtil::GetRlocProperty() const { return TextOf(m_memoryEdge, Vyk_Prop::RLOC); }

// Anything neither vector nor scalar gives an empty text, which ReadInitialContents takes as no
// initial value.
std::string Vyk_RAMUtil::ConstToString(const Vyk_HdlConst& value) {
    if (value.HasVectorValue()) return value.GetVectorValue();
    if (value.GetType().IsScalar()) return std::string(1, value.GetBitValue());
    return std::string();
}

// A null node or one that is no constant fails the cast and gives an empty text, so callers need
// no check of their own.
std::string Vyk_RAMUtil::GetConstNodeValue(const Vyk_Node* node) {
    auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(node);
    return constant ? ConstToString(constant->GetConst()) : std::string();
}

std::string Vyk_RAMUtil::GetDrivingConstValue(const Vyk_Edge* edge) { return GetConstNodeValue(Vyk_SoleDriver(edge)); }

// Null when the instance's macro is not a register macro.
Vyk_Macroff* Vyk_RAMUtil::GetRegisterMacro(const Vyk_Inst* instance) {
    return dynamic_cast<Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(instance));
}
