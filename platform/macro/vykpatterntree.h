#ifndef VYK_MACRO_PATTERNTREE_H
#define VYK_MACRO_PATTERNTREE_H

#include "macro/vykpatternerrorcode.h"
#include "macro/vykpatterninstinfo.h"
#include "netlist/vykworkmeter.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class Vyk_Inst;
class Vyk_MacroBas;
class Vyk_Node;
class Vyk_PatternExpander;
class Vyk_PatternMatchContext;
class Vyk_Port;

// The link between a pattern node and one of its children: the name of the
// parent's port through which the child is reached, and the side of that
// port. On the input side the child is the one node that drives the
// signal on the parent's port; on the output side it is a reader of the
// signal on the parent's port.
class Vyk_PatternBus {
public:
    // How far an input-side link may look past operators that only pass a
    // value on. With IN_EXTENSION_NONE the child is the direct driver. With
    // IN_EXTENSION_BUFFER the match may also look through a chain of
    // Buffer operators, and with IN_EXTENSION_CONVERSION through Buffer and
    // Conv_Buffer operators (width and sign conversions, such as the
    // extension of a narrow constant onto a wide control input). The direct
    // driver is always tried first. Output-side links ignore it.
    enum InExtensionType { IN_EXTENSION_NONE = 0, IN_EXTENSION_BUFFER = 1, IN_EXTENSION_CONVERSION = 2 };

    explicit Vyk_PatternBus(const std::string& name = "", bool outputSide = false,
                            InExtensionType extension = IN_EXTENSION_NONE)
        : m_name(name), m_outputSide(outputSide), m_extension(extension) {}

    const std::string& GetName() const { return m_name; }
    bool IsOutputSide() const { return m_outputSide; }
    InExtensionType GetInExtensionType() const { return m_extension; }

    bool operator==(const Vyk_PatternBus& other) const {
        return m_name == other.m_name && m_outputSide == other.m_outputSide && m_extension == other.m_extension;
    }
    bool operator!=(const Vyk_PatternBus& other) const { return !(*this == other); }

private:
    std::string m_name;
    bool m_outputSide;
    InExtensionType m_extension;
};

// A check that a modular pattern node runs on every graph node offered to
// it (see Vyk_ModularNode::AddCheck).
class Vyk_PatternNodeCheck {
public:
    virtual Vyk_PatternErrorCode Check(Vyk_Node* node) = 0;
    virtual ~Vyk_PatternNodeCheck() = default;
};

// A node of a pattern: it binds to one graph node during a match. A node
// built optional may stay unbound. The pattern engine drives a match
// through the operations below, in this order of use:
//   InitPattern(context)     prepares the whole tree for one match;
//   AllowCurrentInstance(n)  whether graph node n may be bound at all;
//   Verif(n)                 the node's own acceptance of n;
//   Attach(n, context[, info]) records the binding;
//   NextChild / Next         walk the children in AddChild order;
//   Search(from, bus, ...)   binds a child (and its subtree) to a node
//                            reached from `from` through `bus`;
//   ComputeStillExtract      lets the children of an absent optional node
//                            bind in its place;
//   AllowCurrentInstance()   whether the node's state lets the match stand;
//   CleanPattern / Init      forget the bindings (subtree / this node).
// A pattern node owns its children: deleting the root deletes the tree.
class Vyk_PatternTreeAbst {
public:
    typedef std::pair<const Vyk_PatternBus*, Vyk_PatternTreeAbst*> ChildLink;

    Vyk_PatternTreeAbst(const Vyk_PatternTreeAbst&) = delete;
    Vyk_PatternTreeAbst& operator=(const Vyk_PatternTreeAbst&) = delete;

    virtual const std::string& GetName() const { return m_name; }
    // Clears every binding of the tree and ties it to the match context;
    // a null context ends the match.
    virtual void InitPattern(Vyk_PatternMatchContext* context) = 0;
    // The bus of the child after the one whose bus is `previous` (a pointer
    // obtained from this node), the first child's for null; false past the
    // last child.
    virtual bool Next(const Vyk_PatternBus*& bus, const Vyk_PatternBus* previous) const = 0;
    // Whether the node has children.
    virtual bool HasNext() const = 0;
    // Binds this node and its subtree to a graph node reached from `from`
    // through `bus` (a port of `from`), records the link in fromInfo and
    // returns this node; null when it could not bind. An optional node that
    // cannot bind first lets its children try in its place.
    virtual Vyk_PatternTreeAbst* Search(Vyk_Node* from, const Vyk_PatternBus& bus, bool outputSide,
                                        Vyk_PatternInstInfo* fromInfo) = 0;
    // The node stayed unbound on `bus`: its children whose own bus has the
    // same side try to bind through `bus` in its place. Their failure does
    // not fail the match, since the whole subtree of an absent optional
    // node is optional.
    virtual void ComputeStillExtract(Vyk_Node* from, const Vyk_PatternBus& bus, bool outputSide,
                                     Vyk_PatternInstInfo* fromInfo) = 0;
    // Issues the tree with its current bindings as status messages.
    virtual void DumpPattern(int indent) const = 0;
    // Records a binding: as the root of a match, or as reached per info.
    virtual void Attach(Vyk_Node* node, Vyk_PatternMatchContext* context) = 0;
    virtual void Attach(Vyk_Node* node, Vyk_PatternMatchContext* context, const Vyk_PatternInstInfo& info) = 0;
    // What the current match bound here; null when unbound.
    virtual Vyk_PatternInstInfo* GetInstInfos() = 0;
    virtual Vyk_PatternErrorCode Verif(Vyk_Node* node) = 0;
    // Forgets the bindings of the whole subtree.
    virtual void CleanPattern() = 0;
    // Whether the node may be bound to `node` in the current match: a live
    // node of the matched block that the client control does not exclude.
    virtual bool AllowCurrentInstance(Vyk_Node* node) const = 0;
    // Whether the node's state lets the match stand: bound, or optional.
    virtual bool AllowCurrentInstance() const = 0;
    virtual ~Vyk_PatternTreeAbst();
    // Takes the child over. The same child is never linked twice, and a
    // node cannot be its own child.
    virtual void AddChild(Vyk_PatternBus bus, Vyk_PatternTreeAbst* child) = 0;
    // Issues the pattern's shape as status messages.
    virtual void Dump(int indent) const = 0;
    // The child after the link whose bus is `previous` (first for null);
    // {null, null} past the last.
    virtual ChildLink NextChild(const Vyk_PatternBus* previous) const = 0;
    // Forgets this node's own binding.
    virtual void Init() = 0;

    // Appends one line per node of the subtree to `out`, indented; with
    // withBindings, each line tells what the node is bound to.
    virtual void AppendText(std::string& out, int indent, bool withBindings) const = 0;
    std::string ToText(bool withBindings = false) const;

    bool IsOptional() const { return m_optional; }

protected:
    Vyk_PatternTreeAbst(bool optional, const std::string& name) : m_name(name), m_optional(optional) {}
    void SetName(const std::string& name) { m_name = name; }

private:
    std::string m_name;
    bool m_optional;
};

// The engine's pattern node. A plain Vyk_PatternTree accepts any graph node
// (Verif always succeeds); subclasses narrow what they accept by
// overriding Verif.
class Vyk_PatternTree : public Vyk_PatternTreeAbst {
public:
    Vyk_PatternTree(bool optional, const std::string& name);
    ~Vyk_PatternTree() override;

    void InitPattern(Vyk_PatternMatchContext* context) override;
    bool Next(const Vyk_PatternBus*& bus, const Vyk_PatternBus* previous) const override;
    bool HasNext() const override { return !m_children.empty(); }
    Vyk_PatternTreeAbst* Search(Vyk_Node* from, const Vyk_PatternBus& bus, bool outputSide,
                                Vyk_PatternInstInfo* fromInfo) override;
    void ComputeStillExtract(Vyk_Node* from, const Vyk_PatternBus& bus, bool outputSide,
                             Vyk_PatternInstInfo* fromInfo) override;
    void DumpPattern(int indent) const override;
    void Attach(Vyk_Node* node, Vyk_PatternMatchContext* context) override;
    void Attach(Vyk_Node* node, Vyk_PatternMatchContext* context, const Vyk_PatternInstInfo& info) override;
    Vyk_PatternInstInfo* GetInstInfos() override { return m_bound ? &m_info : nullptr; }
    Vyk_PatternErrorCode Verif(Vyk_Node* node) override;
    void CleanPattern() override;
    bool AllowCurrentInstance(Vyk_Node* node) const override;
    bool AllowCurrentInstance() const override { return m_bound || IsOptional(); }
    void AddChild(Vyk_PatternBus bus, Vyk_PatternTreeAbst* child) override;
    void Dump(int indent) const override;
    ChildLink NextChild(const Vyk_PatternBus* previous) const override;
    void Init() override;
    void AppendText(std::string& out, int indent, bool withBindings) const override;

    // The expander the pattern belongs to (for traces); not owned.
    void SetExpander(Vyk_PatternExpander* expander) { m_expander = expander; }

    // What the current match bound: the graph node, null when unbound. The
    // engine binds within one block, so the node and the instance are the
    // same graph node, operator or instance alike.
    Vyk_Node* GetNode() const { return m_bound ? m_info.GetNode() : nullptr; }
    Vyk_Node* GetInstance() const { return GetNode(); }
    // The bound node as a Vyk_Inst, null when unbound or not an instance.
    Vyk_Inst* GetInst() const;
    // The port of the bound node through which the match reached it, as a
    // bus (its name, and whether it is an output of the bound node); an
    // empty bus for the root or an unbound node.
    Vyk_PatternBus GetReachedByBus() const;
    Vyk_Port* GetReachedByPort() const { return m_bound ? m_info.GetReachedByPort() : nullptr; }

    int GetNbChildren() const { return static_cast<int>(m_children.size()); }
    // The children this node looked at in its scans and look-ups: a node of
    // n children linked and walked looks at about n.
    const Vyk_WorkMeter& GetWork() const { return m_work; }

protected:
    // True while the engine binds this node as the root of the match.
    bool IsMatchRoot() const;

private:
    struct Child {
        Vyk_PatternBus bus;
        std::unique_ptr<Vyk_PatternTreeAbst> node;
    };
    // A node with many children (one per input of a wide concatenation)
    // finds a child's position and a repeated child through hashes: a
    // scan per child would make building and walking it quadratic.
    struct ChildIndex {
        std::unordered_map<const Vyk_PatternBus*, size_t> byBus;
        std::unordered_set<const Vyk_PatternTreeAbst*> nodes;
    };
    static constexpr size_t kChildrenScanned = 8;

    int IndexOfBus(const Vyk_PatternBus* bus) const;
    bool IsChild(const Vyk_PatternTreeAbst* node) const;
    void IndexChild(size_t position);

    // A deque: a bus handed out by NextChild stays where it is when more
    // children are added.
    std::deque<Child> m_children;
    std::unique_ptr<ChildIndex> m_childIndex;
    mutable Vyk_WorkMeter m_work;
    Vyk_PatternExpander* m_expander = nullptr;
    Vyk_PatternMatchContext* m_context = nullptr;
    bool m_bound = false;
    Vyk_PatternInstInfo m_info;
};

// A pattern node whose acceptance is a list of checks, run in the order
// they were added; the first refusal is the node's refusal.
class Vyk_ModularNode : public Vyk_PatternTree {
public:
    Vyk_ModularNode(bool optional, const std::string& name);
    ~Vyk_ModularNode() override;

    // Takes the check over; a null check is ignored.
    void AddCheck(Vyk_PatternNodeCheck* check);
    int GetNbChecks() const { return static_cast<int>(m_checks.size()); }
    // The registered checks on the node: the first refusal, else success.
    Vyk_PatternErrorCode ApplyCheck(Vyk_Node* node);
    Vyk_PatternErrorCode Verif(Vyk_Node* node) override { return ApplyCheck(node); }

private:
    std::vector<std::unique_ptr<Vyk_PatternNodeCheck>> m_checks;
};

// A modular node over macro instances: it accepts only an instance whose
// definition carries a macro description, then runs the registered checks.
class Vyk_ModularInst : public Vyk_ModularNode {
public:
    static const char* const NOT_A_MACRO_TEXT;  // "Instance is not a Macro"

    Vyk_ModularInst(bool optional, const std::string& name);
    ~Vyk_ModularInst() override;

    // A macro instance ("Instance is not a Macro" otherwise), then the
    // registered checks.
    Vyk_PatternErrorCode ApplyCheck(Vyk_Node* node);
    Vyk_PatternErrorCode Verif(Vyk_Node* node) override { return ApplyCheck(node); }

    // The macro description of a node when it is a macro instance.
    static Vyk_MacroBas* MacroOf(const Vyk_Node* node);
    // The description of the bound instance; null when unbound.
    Vyk_MacroBas* GetMacro() const { return MacroOf(GetNode()); }
    template <class M>
    M* GetMacroAs() const {
        return dynamic_cast<M*>(GetMacro());
    }
};

#endif
