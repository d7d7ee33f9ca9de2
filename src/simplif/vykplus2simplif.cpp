/*
 * Removes an adder on a memory address path by adding its constant into the leading constants of
 * the other operand. SimplifyPlus2 checks that the adder is connected, and FoldConstantOperand
 * does the work: ModeOf picks which output will be replaced, the operand texts are tested, then a
 * new concatenation is built. Replace comes last and is the one step that takes an existing signal
 * off its driver, so a refusal before it leaves the old logic driving its readers.
 */
#include "simplif/vykplus2simplif.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykport.h"
#include "util/vykbitvector.h"

#include <string>
#include <vector>

namespace {

bool IsMemoryPort(const Vyk_Node* node) {
    return dynamic_cast<const Vyk_HdlOperator::ClockedMemoryWrite*>(node) ||
           dynamic_cast<const Vyk_HdlOperator::MemoryRead*>(node);
}

bool ReadByMemoryPort(const Vyk_Edge_Ptr& edge) {
    for (const Vyk_Port* reader : edge->GetDstPorts())
        if (IsMemoryPort(reader->GetNode())) return true;
    return false;
}

bool IsConstant(const Vyk_Edge_Ptr& edge, Vyk_HdlConst& value) {
    return edge && Vyk_Edge_Utility::IsConstExpression(edge, value, /*follow=*/true, Vyk_HdlOperator::OpSet(),
                                                       Vyk_HdlOperator::MODE_CREATE);
}

bool IsBinary(const std::string& text) { return text.find_first_not_of("01") == std::string::npos; }

// Where the sum goes: into a memory port (direct), or into a two-input
// concatenation read by a memory port (the concatenation is replaced).
enum class Mode { NONE, DIRECT, VIA_AGGREGATE };

// With one reader, that reader must be a memory port or a suitable concatenation. With two
// readers, one memory port among them is enough and the other may be any node. No reader, or more
// than two, gives NONE. The reader argument is set only for VIA_AGGREGATE.
Mode ModeOf(const Vyk_Edge_Ptr& output, Vyk_HdlOperator::Aggregate*& reader) {
    reader = nullptr;
    if (output->GetNbDstPorts() == 1) {
        Vyk_Node* node = output->GetDstPort(0)->GetNode();
        if (auto* aggregate = dynamic_cast<Vyk_HdlOperator::Aggregate*>(node)) {
            const Vyk_Edge_Ptr aggregateOutput = aggregate->GetOutput();
            if (aggregate->GetNbInputPorts() != 2 || !aggregateOutput || !ReadByMemoryPort(aggregateOutput))
                return Mode::NONE;
            reader = aggregate;
            return Mode::VIA_AGGREGATE;
        }
        return IsMemoryPort(node) ? Mode::DIRECT : Mode::NONE;
    }
    if (output->GetNbDstPorts() == 2 && ReadByMemoryPort(output)) return Mode::DIRECT;
    return Mode::NONE;
}

// The join is tried with the replacement as survivor. If it is refused, the old signal goes back
// on its port, so its readers do not lose their driver.
Vyk_RuleResult Replace(const Vyk_Edge_Ptr& old, Vyk_Port* port, const Vyk_Edge_Ptr& replacement) {
    old->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::JoinCopy(replacement, old, true, port->GetNode())) return Vyk_RuleResult::APPLIED;
    old->ConnectToPort(port);
    return Vyk_RuleResult::NOT_APPLIED;
}

}  // namespace

Vyk_RuleResult Vyk_Plus2Simplif::SimplifyPlus2(Vyk_HdlOperator::Plus2* op, Vyk_RTLVisitor*) {
    if (!op || !op->GetLeft() || !op->GetRight() || !op->GetOutput()) return Vyk_RuleResult::NOT_APPLIED;
    return FoldConstantOperand(op) ? Vyk_RuleResult::APPLIED : Vyk_RuleResult::NOT_APPLIED;
}

bool Vyk_Plus2Simplif::FoldConstantOperand(Vyk_HdlOperator::Plus2* adder) {
    const Vyk_Edge_Ptr output = adder->GetOutput();
    Vyk_HdlOperator::Aggregate* reader = nullptr;
    const Mode mode = ModeOf(output, reader);
    if (mode == Mode::NONE) return false;

    Vyk_HdlConst leftValue;
    Vyk_HdlConst rightValue;
    const bool leftConstant = IsConstant(adder->GetLeft(), leftValue);
    const bool rightConstant = IsConstant(adder->GetRight(), rightValue);
    // Exactly one operand must be constant: with none there is nothing to fold, and with two there
    // is no variable part to keep.
    if (leftConstant == rightConstant) return false;
    const std::string k = (leftConstant ? leftValue : rightValue).GetText();
    const Vyk_Edge_Ptr a = leftConstant ? adder->GetRight() : adder->GetLeft();
    const auto* concatenation = Vyk_SoleDriver<const Vyk_HdlOperator::Aggregate>(a.get());
    if (!concatenation) return false;

    // The leading constant inputs, all of them: their texts make one
    // constant, so that several leading constants fold as one.
    const std::vector<Vyk_Edge_Ptr> inputs = concatenation->GetInputEdges();
    std::string prefix;
    size_t firstVariable = 0;
    for (; firstVariable < inputs.size(); ++firstVariable) {
        Vyk_HdlConst value;
        if (!IsConstant(inputs[firstVariable], value)) break;
        prefix += value.GetText();
    }
    if (firstVariable == 0) return false;
    long variableWidth = 0;
    for (size_t i = firstVariable; i < inputs.size(); ++i) variableWidth += Vyk_HdlType::WidthOf(inputs[i]);

    // Only a sum as wide as both operands drops the same carry as the
    // narrower sum of the leading parts.
    const long width = Vyk_HdlType::WidthOf(output);
    if (width != Vyk_HdlType::WidthOf(a) || static_cast<long>(k.size()) != width) return false;
    if (prefix.size() > k.size()) return false;
    // The constant is cut where the variable part begins. With prefix "01", a six-bit x and k
    // "01000000", high is "01" and low is "000000"; the parts add to "10" and the result is {10,
    // x}.
    const std::string high = k.substr(0, prefix.size());
    const std::string low = k.substr(prefix.size());
    // A '1' in the low part would change the variable bits and could carry into the prefix, so
    // only zeros pass. Unknown bits are refused here too.
    if (static_cast<long>(low.size()) != variableWidth || low.find_first_not_of('0') != std::string::npos) return false;
    // Unknown bits in either leading part have no defined sum.
    if (!IsBinary(prefix) || !IsBinary(high)) return false;

    std::vector<Vyk_Edge_Ptr> list;
    Vyk_HdlConst readerFirst;
    if (mode == Mode::VIA_AGGREGATE) {
        // The new concatenation takes over this constant as its first input, followed by the
        // folded parts in the place of the sum. So {00, {01, x} + {01, 000000}} becomes {00, 10,
        // x}.
        if (!IsConstant(reader->GetInput(0), readerFirst)) return false;
        list.push_back(reader->GetInput(0));
    }
    // A single leading constant keeps its own type; several are merged into one plain bit vector
    // as long as their joined text.
    const Vyk_HdlType leading = firstVariable == 1 ? Vyk_HdlOperator::Base::TypeOf(inputs[0])
                                                   : Vyk_HdlType::BitVector(static_cast<long>(prefix.size()));
    const std::string sum = (Vyk_BitVector(prefix) += Vyk_BitVector(high)).GetStr();
    const Vyk_Edge_Ptr folded =
        Vyk_HdlOperator::Const::Create(Vyk_HdlConst(sum, leading), output.GetSourceInfo(), output->GetBlock());
    if (!folded) return false;
    list.push_back(folded);
    list.insert(list.end(), inputs.begin() + static_cast<long>(firstVariable), inputs.end());

    // Through a concatenation, it is the reader's output that gets replaced and not the sum: the
    // adder goes on driving the old concatenation, which then has no output.
    const Vyk_Edge_Ptr replaced = mode == Mode::VIA_AGGREGATE ? reader->GetOutput() : output;
    Vyk_Port* port = mode == Mode::VIA_AGGREGATE ? reader->GetOutputPort() : adder->GetOutputPort();
    const Vyk_Edge_Ptr aggregate = Vyk_HdlOperator::Aggregate::Create(list, Vyk_HdlOperator::Base::TypeOf(replaced),
                                                                      replaced.GetSourceInfo(), false);
    return aggregate && Replace(replaced, port, aggregate) == Vyk_RuleResult::APPLIED;
}
