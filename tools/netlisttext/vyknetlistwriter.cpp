/*
 * Writes a graph as netlist text in one pass and delivers it to a string, a sink or a file. Labels
 * are settled before the first block is printed, because an instance may refer to a definition
 * that comes later in the text. All text passes through one stream over a counting buffer, and
 * that count is what the size limit is checked against. Whatever the format has no form for is
 * thrown as a refusal from any depth, and WriteText and WriteTo turn it into false and a reason. A
 * sink may already hold pieces of the text by then, so its owner has to be able to discard them.
 */
#include "netlisttext/vyknetlistwriter.h"

#include "macro/vykmacrobridge.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vykoutputfile.h"
#include "netlisttext/vyktextequations.h"
#include "netlisttext/vyktexterror.h"
#include "netlisttext/vyktextlexer.h"
#include "netlisttext/vyktextmacros.h"
#include "netlisttext/vyktextoperators.h"
#include "netlisttext/vyktextparser.h"

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <streambuf>
#include <unordered_map>
#include <vector>

namespace {

// Gives up writing: caught by WriteText.
struct WriteRefusal {
    // Must never be empty: WriteFile takes a failure without a reason for a failed sink, not for a
    // refused graph.
    std::string reason;
};

// Both tests are needed: a name can be well formed as a bare word and still be one that the parser
// reserves.
std::string NameText(const std::string& name) {
    if (Vyk_TextLexer::IsBareName(name) && !Vyk_TextParser::IsReservedName(name)) return name;
    return Vyk_TextLexer::Quote(name);
}

// Seventeen significant digits bring any double back exactly, so 0.1 is written as
// 0.10000000000000001. The %g form drops trailing zeros: 2.0 prints as "2" and gets its ".0" back
// below, while 1e+20 already has an exponent and stays as it is.
std::string RealText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    std::string text = buffer;
    // The letters of "inf" and "nan" are outside the list, so neither value is kept; minus
    // infinity becomes 0.0 as well.
    if (text.find_first_not_of("-0123456789.e+") != std::string::npos) return "0.0";  // inf, nan
    // Without '.' or an exponent the text would read back as an integer.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// The form of the literal carries the type: five is 5 as INT32, 5u as UINT32 and 5.0 as FLOAT. Any
// type not listed goes out as quoted text, which keeps a string holding true apart from the
// boolean.
std::string ValueText(const Vyk_Property& prop) {
    switch (prop.GetValueType()) {
    case Vyk_Property::INT32: return std::to_string(prop.GetPropertyInt32());
    case Vyk_Property::UINT32: return std::to_string(prop.GetPropertyUInt32()) + "u";
    case Vyk_Property::BOOL: return prop.GetPropertyBool() ? "true" : "false";
    case Vyk_Property::FLOAT: return RealText(prop.GetPropertyFloat());
    default: return Vyk_TextLexer::Quote(prop.GetValue());
    }
}

// The scope's numeric value is the index, so the names must stay in the order of the enumeration.
// A value outside 0 to 3 is written as its number, for example 7.
std::string ScopeText(Vyk_Property::PropertyType scope) {
    static const char* const names[] = {"vyk", "rtl", "netlist", "analysis"};
    const int code = static_cast<int>(scope);
    return code >= 0 && code < 4 ? names[code] : std::to_string(code);
}

// The empty result and the leading space let callers append this without a test. A scope is stated
// only when it is not FOR_VYK: an INT32 a in that scope and a true boolean b of scope value 1 give
// " {a=5, b:rtl=true}" when a holds 5.
std::string PropertiesText(const Vyk_PropertyHolder& holder) {
    if (holder.GetNbProperties() == 0) return "";
    std::string text = " {";
    for (size_t i = 0; i < holder.GetNbProperties(); ++i) {
        const Vyk_Property* prop = holder.GetPropertyAt(i);
        if (i) text += ", ";
        text += NameText(prop->GetName());
        if (prop->GetPropertyType() != Vyk_Property::FOR_VYK) text += ":" + ScopeText(prop->GetPropertyType());
        text += "=" + ValueText(*prop);
    }
    return text + "}";
}

std::string SourceText(const Vyk_SourceInfo::Pointer& src) {
    if (src.IsNull()) return "";
    return " @" + Vyk_TextLexer::Quote(src.GetSourceFile()) + ":" + std::to_string(src.GetLine());
}

std::string DirectionText(int dir) {
    return dir == Vyk_Port::DIR_IN ? "in" : dir == Vyk_Port::DIR_OUT ? "out" : "inout";
}

std::string SignalOf(const Vyk_Port* port) { return port->GetEdge() ? NameText(port->GetEdge()->GetName()) : "open"; }

const char* KindText(Vyk_HdlInfo::SignalKind kind) {
    return kind == Vyk_HdlInfo::KIND_INTERNAL    ? "internal"
           : kind == Vyk_HdlInfo::KIND_GENERATED ? "generated"
                                                 : "named";
}

// Where the writer's text goes, and how much of it went there.
class CountedBuffer : public std::streambuf {
public:
    // Has to include bytes still waiting in the buffer, or the size check would lag behind the
    // text.
    virtual size_t Written() const = 0;
};

// Appends what is written to a string. A netlist text runs to hundreds of
// megabytes: a string stream would hold it twice (its buffer and the copy
// it hands out), this holds it once.
class StringAppendBuffer : public CountedBuffer {
public:
    explicit StringAppendBuffer(std::string& text) : m_text(text) {}
    // Counts the whole string, so it equals what was written only because WriteText starts from an
    // empty one.
    size_t Written() const override { return m_text.size(); }

protected:
    // No put area is ever set, so each single character arrives here. An eof argument adds
    // nothing, and not_eof turns it into a value that means success.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) m_text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    // Without this override the base class would pass a run of characters through overflow one at
    // a time.
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        m_text.append(data, static_cast<size_t>(count));
        return count;
    }

private:
    std::string& m_text;
};

// Hands the text to a sink in pieces of a fixed size; after a failed
// hand-over it drops the rest. The piece is left uninitialised: clearing it
// would touch all sixteen of its pages, a small design's text fills one.
class SinkBuffer : public CountedBuffer {
public:
    // The sink is kept by reference and must outlive the buffer.
    explicit SinkBuffer(const Vyk_OutputFile::Sink& sink) : m_sink(sink), m_piece(new char[kPieceSize]) { Restart(); }

    // Hands over what is pending; false once a hand-over failed.
    bool Flush() {
        // A failure is sticky: once m_failed is set the sink is not called again, and each later
        // call returns false even with nothing pending.
        const size_t pending = static_cast<size_t>(pptr() - pbase());
        if (!m_failed && pending && !m_sink(pbase(), pending)) m_failed = true;
        // Dropped bytes are counted too, since Written() tells how long the text is and not how
        // much the sink took. With one full piece emptied and 100 bytes pending it gives 65536 +
        // 100 = 65636, and the size limit works the same after a failure.
        m_handed += pending;
        Restart();
        return !m_failed;
    }
    size_t Written() const override { return m_handed + static_cast<size_t>(pptr() - pbase()); }

protected:
    // Reached when the piece is full. Flush restarts the piece even when the sink fails, so there
    // is room for c in either case. The failure is not reported to the stream: the writer runs on
    // to its end, and WriteTo learns of it from its own last Flush.
    int_type overflow(int_type c) override {
        Flush();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Flush() ? 0 : -1; }

private:
    static const size_t kPieceSize = size_t(1) << 16;
    void Restart() { setp(m_piece.get(), m_piece.get() + kPieceSize); }

    const Vyk_OutputFile::Sink& m_sink;
    std::unique_ptr<char[]> m_piece;
    bool m_failed = false;
    size_t m_handed = 0;
};

class Writer {
public:
    Writer(const Vyk_Graph& graph, CountedBuffer& buffer) : m_graph(graph), m_buffer(buffer), m_out(&buffer) {}

    // The top block is written apart from the definitions. If it were listed among them too,
    // AssignLabels would refuse the graph, because its name would be claimed twice.
    void Run() {
        m_out << "version 1\n";
        WriteSettings();
        AssignLabels();
        if (Vyk_HierBlock* top = m_graph.GetTopNode()) WriteBlock(*top, true);
        for (auto itr = m_graph.GetDefinitionItr(); itr.More();) {
            Vyk_Node* definition = itr.GetAndIncrement();
            if (auto* block = dynamic_cast<Vyk_HierBlock*>(definition)) WriteBlock(*block, false);
            else if (auto* macro = dynamic_cast<Vyk_Macro*>(definition)) WriteMacro(*macro);
        }
        // WriteBlock checks after each node only, so this catches a text that outgrew the limit
        // through macro blocks, or through the ports and signals of a block without nodes.
        CheckSize();
    }

private:
    // What the reader would refuse is not written: given up as soon as the
    // text has grown past the reader's limit.
    void CheckSize() const {
        // A text of exactly the limit passes; only one more byte is refused.
        if (m_buffer.Written() > Vyk_TextLimits::kMaxTextSize)
            throw WriteRefusal{"the text would be larger than " + std::to_string(Vyk_TextLimits::kMaxTextSize) +
                               " bytes, more than the reader reads"};
    }

    // The name of what is checked is made only for a refusal: a bit-level
    // design checks a million ports.
    template <class WhatText>
    static void CheckWidth(const Vyk_HdlType& type, const WhatText& whatText) {
        const long bits = type.GetCardinalityStatic();
        // A type of exactly kMaxBits bits passes.
        if (bits > Vyk_TextLimits::kMaxBits)
            throw WriteRefusal{whatText() + " has " + std::to_string(bits) + " bits, more than the " +
                               std::to_string(Vyk_TextLimits::kMaxBits) + " a type may have"};
    }

    void WriteSettings() {
        for (size_t i = 0; i < m_graph.GetNbProperties(); ++i) {
            const Vyk_Property* prop = m_graph.GetPropertyAt(i);
            m_out << "set " << NameText(prop->GetName()) << " = " << ValueText(*prop) << "\n";
        }
    }

    // Blocks are referred to by name; macro blocks, which may share a type
    // name, by a label made unique in definition order.
    void AssignLabels() {
        std::set<std::string> used;
        auto claim = [&](const Vyk_Node* node) {
            // WriteBlock prints the block's own name, so its label must be that name, and a clash
            // cannot be settled by a number as it is for macro blocks.
            if (!used.insert(node->GetName()).second)
                throw WriteRefusal{"two blocks are named '" + node->GetName() + "'"};
            m_labels[node] = node->GetName();
        };
        if (m_graph.GetTopNode()) claim(m_graph.GetTopNode());
        for (auto itr = m_graph.GetDefinitionItr(); itr.More();) {
            const Vyk_Node* definition = itr.GetAndIncrement();
            if (dynamic_cast<const Vyk_HierBlock*>(definition)) claim(definition);
            else if (!dynamic_cast<const Vyk_Macro*>(definition))
                throw WriteRefusal{"definition '" + definition->GetName() + "' is a " + definition->GetClassName() +
                                   ", which the text format has no form for"};
        }
        // The next number to try per type name: labels only come, so the
        // numbers below it are taken for good (thousands of macro blocks
        // may share a type name).
        std::map<std::string, int> nextNumber;
        // A second pass, so that every hierarchical block has claimed its name first, even one
        // that follows a macro block in definition order. The macro block is then the one that
        // gets a number.
        for (auto itr = m_graph.GetDefinitionItr(); itr.More();) {
            const Vyk_Node* definition = itr.GetAndIncrement();
            if (!dynamic_cast<const Vyk_Macro*>(definition)) continue;
            std::string label = definition->GetName();
            if (used.count(label)) {
                // The emplace keeps a number already there. With a block named ram_2 and three
                // macro blocks named ram, the first is labelled ram; the second finds 2 taken and
                // becomes ram_3; the third starts at 3, finds it taken and becomes ram_4.
                int& k = nextNumber.emplace(label, 2).first->second;
                while (used.count(definition->GetName() + "_" + std::to_string(k))) ++k;
                label = definition->GetName() + "_" + std::to_string(k);
            }
            used.insert(label);
            m_labels[definition] = label;
        }
    }

    void WritePorts(const Vyk_Node& node, bool isBlock) {
        for (int i = 0; i < node.GetNbPorts(); ++i) {
            const Vyk_Port* port = node.GetPort(i);
            CheckWidth(port->GetHdlType(),
                       [&] { return "port '" + port->GetName() + "' of '" + node.GetName() + "'"; });
            m_out << "  port " << DirectionText(port->GetDir()) << " " << NameText(port->GetName()) << " : "
                  << Vyk_TextOperators::TypeText(port->GetHdlType());
            // Only a block's port has a signal inside to speak of. Nothing is added when that
            // signal has the port's name; port a on signal n1 gets " on n1".
            if (isBlock) {
                if (!port->GetEdge()) m_out << " open";
                else if (port->GetEdge()->GetName() != port->GetName())
                    m_out << " on " << NameText(port->GetEdge()->GetName());
            }
            m_out << PropertiesText(*port) << "\n";
        }
    }

    void WriteBlock(const Vyk_HierBlock& block, bool isTop) {
        m_out << "\n"
              << (isTop ? "top block " : "block ") << NameText(block.GetName()) << PropertiesText(block) << "\n";
        WritePorts(block, true);
        // The first port that holds each signal, found once for the block.
        std::unordered_map<const Vyk_Edge*, const Vyk_Port*> firstPorts;
        // An emplace does not replace an entry, so for a signal held by several ports the one with
        // the lowest index stays, which is the port whose type IsMadeByPort compares.
        for (int i = 0; i < block.GetNbPorts(); ++i)
            if (const Vyk_Edge* edge = block.GetPort(i)->GetEdge()) firstPorts.emplace(edge, block.GetPort(i));
        for (auto itr = block.GetEdgeItr(); itr.More();) {
            const Vyk_Edge* edge = itr.GetAndIncrement();
            const auto first = firstPorts.find(edge);
            if (!IsMadeByPort(first == firstPorts.end() ? nullptr : first->second, *edge)) WriteSignal(*edge);
        }
        for (auto itr = block.GetNodeItr(); itr.More();) {
            WriteNode(*itr.GetAndIncrement());
            // Checked after each node, so a huge block is given up at most one node past the limit
            // instead of being written to its end.
            CheckSize();
        }
        m_out << "end\n";
    }

    // Whether reading the block's ports back would make this signal as it
    // is: it is on a block port (the first one that holds it has its type),
    // a named signal with nothing else to say.
    static bool IsMadeByPort(const Vyk_Port* first, const Vyk_Edge& edge) {
        // Each of these can be said only in a signal line and would be lost without one; more than
        // one source port counts because WriteSignal states it as "multidriven".
        if (!first || edge.GetNbProperties() != 0 || edge.GetFlags() != 0 || edge.GetNbSrcPorts() > 1) return false;
        if (!edge.GetSourceInfo().IsNull()) return false;
        const Vyk_HdlInfo* info = edge.GetHdlInfo();
        const Vyk_HdlType portType = first->GetHdlType();
        // A signal without type information matches only a port without a type. The opposite mix,
        // a typed signal on an untyped port, fails the test below and gets its own line.
        if (!info) return portType.IsNull();
        return !portType.IsNull() && info->GetType() == portType && info->GetKind() == Vyk_HdlInfo::KIND_NAMED &&
               !info->HasDefaultValue();
    }

    void WriteSignal(const Vyk_Edge& edge) {
        m_out << "  signal " << NameText(edge.GetName());
        if (const Vyk_HdlInfo* info = edge.GetHdlInfo()) {
            CheckWidth(info->GetType(), [&] { return "signal '" + edge.GetHierName() + "'"; });
            m_out << " : " << Vyk_TextOperators::TypeText(info->GetType());
            // The named kind is left out as the usual one. A signal without type information gets
            // no type, kind or initial value at all.
            if (info->GetKind() != Vyk_HdlInfo::KIND_NAMED) m_out << " kind " << KindText(info->GetKind());
            if (info->HasDefaultValue()) m_out << " init " << Vyk_TextLexer::Quote(info->GetDefaultValue().GetText());
        }
        if (edge.GetNbSrcPorts() > 1) m_out << " multidriven";
        WriteFlags(edge.GetFlags());
        m_out << PropertiesText(edge) << SourceText(edge.GetSourceInfo()) << "\n";
    }

    void WriteFlags(unsigned flags) {
        if (flags & Vyk_Edge::FLAG_KEEP) m_out << " flag keep";
        if (flags & Vyk_Edge::FLAG_INTERNAL) m_out << " flag internal";
        // The remaining bits go out together as one decimal number: bits 16 and 32, if neither has
        // a name above, give a single " flag 48".
        const unsigned others = flags & ~static_cast<unsigned>(Vyk_Edge::FLAG_KEEP | Vyk_Edge::FLAG_INTERNAL);
        if (others) m_out << " flag " << others;
    }

    void WriteNode(const Vyk_Node& node) {
        // The casts below are unchecked, so the node type must agree with the node's class.
        switch (node.GetNodeType()) {
        case Vyk_Node::TYPE_HDLOPERATOR: WriteOperator(static_cast<const Vyk_HdlOperator::Base&>(node)); break;
        case Vyk_Node::TYPE_INST: WriteInstance(static_cast<const Vyk_Inst&>(node)); break;
        case Vyk_Node::TYPE_GROUND:
        case Vyk_Node::TYPE_POWER: WriteSupply(node); break;
        case Vyk_Node::TYPE_EQUATION: WriteEquation(static_cast<const Vyk_Eqn&>(node)); break;
        default:
            throw WriteRefusal{"node '" + node.GetHierName() + "' is a " + node.GetClassName() +
                               ", which the text format has no form for"};
        }
    }

    // Gives a=n1 with the port's name and n1 without it; the properties that follow are the
    // port's, not the signal's.
    static std::string Connection(const Vyk_Port* port, bool named) {
        return (named ? NameText(port->GetName()) + "=" : "") + SignalOf(port) + PropertiesText(*port);
    }

    // An open operand of a product or a concatenation states its port's
    // type: the reader cannot tell its width from the others (a product may
    // be cut to any width, a concatenation may leave several open).
    static std::string OperatorInput(const Vyk_HdlOperator::Base& op, int i, bool named) {
        const Vyk_Port* port = op.GetInPort(i);
        const int kind = op.GetOperatorKind();
        // A connected operand needs no type here, as its signal carries one, and a port with a
        // null type has nothing to state; both take the common form.
        const bool statesType = !port->GetEdge() && !port->GetHdlType().IsNull() &&
                                (kind == Vyk_HdlOperator::KIND_MULT2 || kind == Vyk_HdlOperator::KIND_AGGREGATE);
        if (!statesType) return Connection(port, named);
        return (named ? NameText(port->GetName()) + "=" : "") +
               "open : " + Vyk_TextOperators::TypeText(port->GetHdlType()) + PropertiesText(*port);
    }

    void WriteOperator(const Vyk_HdlOperator::Base& op) {
        const Vyk_HdlOperator::Kind kind = op.GetOperatorKind();
        m_out << "  op " << NameText(op.GetName()) << " " << op.GetOperatorName();
        const auto args = Vyk_TextOperators::DescribeArguments(op);
        if (!args.empty()) {
            m_out << "[";
            for (size_t i = 0; i < args.size(); ++i) m_out << (i ? ", " : "") << args[i].first << "=" << args[i].second;
            m_out << "]";
        }
        m_out << PropertiesText(op);
        const bool named = Vyk_TextOperators::WritesPortNames(kind);
        if (op.GetNbInPorts() > 0) {
            m_out << " (";
            // Open inputs are written too, so that where names are left out each operand keeps its
            // position.
            for (int i = 0; i < op.GetNbInPorts(); ++i) m_out << (i ? ", " : "") << OperatorInput(op, i, named);
            m_out << ")";
        }
        m_out << " -> ";
        // An operator without an output port and one whose output has no signal both end in
        // "open".
        if (const Vyk_Port* out = op.GetOutputPort()) m_out << Connection(out, false);
        else m_out << "open";
        m_out << SourceText(op.GetSourceInfo()) << "\n";
    }

    void WriteInstance(const Vyk_Inst& inst) {
        const auto label = m_labels.find(inst.GetDefinition());
        // Definitions are matched by address, not by name, so one that is missing or belongs to
        // another graph ends here as a refusal. A lookup with at() would throw something WriteText
        // and WriteTo do not catch.
        if (label == m_labels.end())
            throw WriteRefusal{"instance '" + inst.GetHierName() + "' refers to no block of the graph"};
        m_out << "  inst " << NameText(inst.GetName()) << " " << NameText(label->second) << PropertiesText(inst)
              << " (";
        for (int i = 0; i < inst.GetNbPorts(); ++i) m_out << (i ? ", " : "") << Connection(inst.GetPort(i), true);
        m_out << ")" << SourceText(inst.GetSourceInfo()) << "\n";
    }

    // The connections in variable order, so that "$k" is the k-th one.
    void WriteEquation(const Vyk_Eqn& eqn) {
        m_out << "  eqn " << NameText(eqn.GetName()) << " "
              << Vyk_TextLexer::Quote(Vyk_TextEquations::FunctionText(eqn)) << PropertiesText(eqn) << " (";
        for (int k = 0; k < eqn.GetNbVariables(); ++k) {
            const Vyk_Port* port = eqn.GetVariablePort(k);
            // Leaving the variable out would shift the number of each one after it.
            if (!port) throw WriteRefusal{"equation '" + eqn.GetHierName() + "' lost the port of a variable"};
            m_out << (k ? ", " : "") << Connection(port, true);
        }
        m_out << ") -> ";
        const Vyk_Port* out = eqn.GetOutPort(0);
        if (!out) throw WriteRefusal{"equation '" + eqn.GetHierName() + "' has no output port"};
        // The output port's name is stated only when it differs from the equation's. For equation
        // u1 driving n5, a port u1 gives "-> n5" and a port z gives "-> z=n5".
        m_out << Connection(out, out->GetName() != eqn.GetName()) << SourceText(eqn.GetSourceInfo()) << "\n";
    }

    void WriteSupply(const Vyk_Node& node) {
        m_out << "  " << (node.GetNodeType() == Vyk_Node::TYPE_GROUND ? "gnd " : "vcc ") << NameText(node.GetName())
              << PropertiesText(node) << " -> ";
        if (const Vyk_Port* out = node.GetOutPort(0)) m_out << Connection(out, false);
        else m_out << "open";
        m_out << SourceText(node.GetSourceInfo()) << "\n";
    }

    void WriteMacro(const Vyk_Macro& macro) {
        // Cannot miss: WriteMacro is called only for macro blocks among the definitions, and
        // AssignLabels has labelled each of those.
        const std::string& label = m_labels.at(&macro);
        m_out << "\nmacro " << NameText(label);
        // A label that had to be numbered hides the type name, so the name is stated beside it:
        // "macro ram_2 type ram".
        if (label != macro.GetTypeName()) m_out << " type " << NameText(macro.GetTypeName());
        m_out << PropertiesText(macro) << "\n";
        WritePorts(macro, false);
        // A macro block without an expansion simply has no description line; one that cannot be
        // described refuses the whole graph.
        if (const Vyk_MacroBas* description = Vyk_MacroBridge::GetExpansion(&macro)) {
            std::string text, reason;
            if (!Vyk_TextMacros::Describe(*description, &text, &reason))
                throw WriteRefusal{"macro block '" + label + "': " + reason};
            m_out << "  description " << text << "\n";
        }
        m_out << "end\n";
    }

    const Vyk_Graph& m_graph;
    // The same buffer that m_out writes into, kept for its count. The stream holds no text of its
    // own, so the count is up to date after each write.
    const CountedBuffer& m_buffer;
    std::ostream m_out;
    // Filled once by AssignLabels and keyed by address, so the graph must not change while it is
    // being written.
    std::map<const Vyk_Node*, std::string> m_labels;
};

}  // namespace

bool Vyk_NetlistTextWriter::WriteText(const Vyk_Graph& graph, std::string* text, std::string* error) {
    try {
        std::string written;
        StringAppendBuffer buffer(written);
        Writer(graph, buffer).Run();
        // Swapped in only after the whole graph is written, so a refusal leaves the caller's text
        // as it was.
        text->swap(written);
        return true;
    } catch (const WriteRefusal& refusal) {
        if (error) *error = refusal.reason;
        return false;
    }
}

bool Vyk_NetlistTextWriter::WriteTo(const Vyk_Graph& graph, const Vyk_OutputFile::Sink& sink, std::string* error) {
    try {
        SinkBuffer buffer(sink);
        Writer(graph, buffer).Run();
        // Hands over the last, partly filled piece, which nothing else would do, and reports a
        // failure of this or any earlier hand-over. *error stays untouched in that case.
        return buffer.Flush();
    } catch (const WriteRefusal& refusal) {
        if (error) *error = refusal.reason;
        return false;
    }
}

bool Vyk_NetlistTextWriter::WriteFile(const Vyk_Graph& graph, const std::string& path, std::string* error,
                                      bool* refused) {
    // Set before Save, which can fail on the path alone without ever calling the producer.
    if (refused) *refused = false;
    const Vyk_OutputFile::Producer produce = [&graph, refused](const Vyk_OutputFile::Sink& sink, std::string* reason) {
        std::string why;
        if (WriteTo(graph, sink, &why)) return true;
        // Without a reason the sink failed, and the file's error says why.
        if (!why.empty()) {
            if (refused) *refused = true;
            *reason = why;
        }
        return false;
    };
    return Vyk_OutputFile::Save(produce, path, error);
}

// No graph is involved here, so a failure always concerns the file.
bool Vyk_NetlistTextWriter::SaveText(const std::string& text, const std::string& path, std::string* error) {
    return Vyk_OutputFile::Save(text, path, error);
}
