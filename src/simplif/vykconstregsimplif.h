// Registers, or bits of registers, that can never hold anything but one
// constant are replaced by that constant and reported. A bit qualifies when
// its data is constant and neither the opposing set or reset control, nor
// an initial or recovery value, nor KEEP can contradict that constant; the
// other bits move into narrower registers that keep the register's name.
#ifndef VYK_SIMPLIF_VYKCONSTREGSIMPLIF_H
#define VYK_SIMPLIF_VYKCONSTREGSIMPLIF_H

#include "netlist/vykedge.h"
#include "utility/graph/vykrtlvisitor.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

struct Vyk_LoopBackAnswer;

class Vyk_ConstRegSimplif {
public:
    // The split of constant data bits, then the loop-back test when the
    // split left the register as it was. APPLIED (and the visitor's changed
    // flag raised) when the register was rewritten.
    Vyk_RuleResult SimplifyDffrs(Vyk_HdlOperator::Dffrs* op, Vyk_RTLVisitor* visitor);

    // Whether bit p (an index of the data type) may be replaced by the
    // constant v ('0' or '1').
    static bool IsCandidate(const Vyk_HdlOperator::Dffrs* reg, char v, long p);
    // The constant character of the element at index p of the edge (through
    // concatenations), 0 when it is not constant.
    static char ConstantBitAt(const Vyk_Edge_Ptr& edge, long p);
    static bool HasConstantData(const Vyk_HdlOperator::Dffrs* reg);

    // The initial value text of the register, from its output's INIT
    // property, else from the output's default value; false when it has
    // none.
    static bool GetInitText(const Vyk_HdlOperator::Dffrs* reg, std::string& text, bool* fromProperty = nullptr);

    Vyk_RuleResult SplitRegister(Vyk_HdlOperator::Dffrs* reg);
    // A register whose multiplexer and encoder tree only feeds its own
    // value back: assumed to hold 0 (then 1) there, the tree yields that
    // value, so the register is that constant (or some of its bits are).
    Vyk_RuleResult DetectConstantLoopBack(Vyk_HdlOperator::Dffrs* reg);

private:
    // The last loop-back answer of each register (by creation number), with
    // all it was computed from: a register asked again at the next pass,
    // whose tree and assumptions are the same, is answered without folding
    // its trees again. Copies of the rule share it.
    std::shared_ptr<std::map<uint64_t, Vyk_LoopBackAnswer>> m_loopBackAnswers;

    // Moves the bits from..to (indexes of the data type) into a register of
    // their own and answers its output.
    Vyk_Edge_Ptr SplitOutRange(Vyk_HdlOperator::Dffrs* reg, long from, long to);
    static Vyk_RuleResult ReplaceByLoopBackConstant(Vyk_HdlOperator::Dffrs* reg, const std::string& value,
                                                    const std::set<long>& bits);
    static bool GivePowerUpValue(const Vyk_Edge_Ptr& output, const std::set<long>& bits, char value);
    // Answers how many readers now read the constant.
    static size_t ReplaceConstantBitReaders(const Vyk_HdlOperator::Dffrs* reg, const Vyk_Edge_Ptr& output,
                                            const std::set<long>& bits, char value);
    void ReportReplacement(const Vyk_HdlOperator::Dffrs* reg, const Vyk_Edge_Ptr& replacement, bool hadInit);
    void ReportConstantBits(const Vyk_HdlOperator::Dffrs* reg, const Vyk_HdlOperator::Const* constant, bool hadInit,
                            long first);
    void ReportConstantRange(const Vyk_HdlOperator::Dffrs* reg, char value, bool hadInit, long from, long to);
};

#endif
