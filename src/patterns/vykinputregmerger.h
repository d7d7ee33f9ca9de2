// Merges storage elements of one kind that drive two or more consecutive
// inputs of a concatenation and can share their controls into one wide
// element whose data input is the concatenation of their data inputs;
// every former element output is then fed by a slice (or an index) of the
// wide output, so its readers, the concatenation included, keep their
// values. The helper class supplies what depends on the element kind
// (registers, tristates, latches). No message is issued.
#ifndef VYK_PATTERNS_VYKINPUTREGMERGER_H
#define VYK_PATTERNS_VYKINPUTREGMERGER_H

#include "patterns/vykpatternrootexpander.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdltype.h"

#include <string>
#include <vector>

class Vyk_HierBlock;
class Vyk_Node;
class Vyk_PatternTree;

// What does not depend on the element kind.
class Vyk_InputRegisterMergerBase : public Vyk_PatternRootExpander {
public:
    ~Vyk_InputRegisterMergerBase() override;

    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node) override;
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    // The output signal names of the run joined by ",", made unique in the
    // block with "_%d" suffixes that accumulate.
    static std::string UniqueMergedName(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run);
    // The common bus name of the run's outputs (q(2), q(1), q(0) give q),
    // made unique the same way; common tells whether there was one. Without
    // one, UniqueMergedName.
    static std::string MergedBusName(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run, bool& common);
    // The signal on the element's output port, null when none.
    static Vyk_Edge* ElementOutput(const Vyk_Node* node);

    // The element pattern nodes in input order (entry i on input i); owned
    // by the root.
    const std::vector<Vyk_PatternTree*>& GetElements() const { return m_elements; }

protected:
    Vyk_InputRegisterMergerBase();

    // What the helper supplies.
    virtual void ResetShared() {}
    virtual Vyk_PatternTree* CreateElement(const std::string& name) = 0;
    virtual bool HelperAccepts() { return true; }
    virtual bool MustCoverConcat() const = 0;
    virtual const char* InputName() const = 0;
    // Refuses a run before anything is built (an element that cannot be
    // merged as it is).
    virtual bool RunFits(const std::vector<Vyk_Node*>& run) const { return !run.empty(); }
    virtual Vyk_Edge_Ptr CreateMerged(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run, const Vyk_Edge_Ptr& data,
                                      long width) = 0;
    virtual void AfterMerge() {}

private:
    void BuildPattern(Vyk_Node* node);
    bool CollectRun(long width, std::vector<Vyk_Node*>& run) const;
    Vyk_Edge_Ptr ConcatInputs(const std::vector<Vyk_Node*>& run, const Vyk_HdlType& type) const;
    // first and last: the bounds of the merged output's bits that stand for the element.
    static bool ReconnectUsers(Vyk_Node* node, long first, long last, const Vyk_Edge_Ptr& merged);

    std::vector<Vyk_PatternTree*> m_elements;
};

// H is Vyk_RegMergerHelper, Vyk_TriMergerHelper or Vyk_LatchMergerHelper.
template <class H>
class Vyk_InputRegisterMerger : public Vyk_InputRegisterMergerBase {
public:
    Vyk_InputRegisterMerger() = default;
    ~Vyk_InputRegisterMerger() override = default;

protected:
    void ResetShared() override { m_helper.ResetShared(); }
    Vyk_PatternTree* CreateElement(const std::string& name) override { return m_helper.CreateElement(name); }
    bool HelperAccepts() override { return m_helper.Accept(GetElements()); }
    bool MustCoverConcat() const override { return H::kMustCoverConcat; }
    const char* InputName() const override { return H::InputName(); }
    bool RunFits(const std::vector<Vyk_Node*>& run) const override { return m_helper.RunFits(run); }
    Vyk_Edge_Ptr CreateMerged(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run, const Vyk_Edge_Ptr& data,
                              long width) override {
        return m_helper.CreateMerged(block, run, data, width);
    }
    void AfterMerge() override { m_helper.AfterMerge(); }

private:
    H m_helper;
};

#endif
