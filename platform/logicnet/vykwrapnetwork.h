// The in-process network wrapper (AbcI::IVykWrap).
//
// Nodes are appended and never changed, so Save only records how many there
// are; the outputs, names and substitutions are small and saved whole.
// Constancy is decided exactly on decision diagrams of the outputs under
// the substitutions in force; an output whose diagram takes more than the
// step limit (or more inputs than the diagram package takes) reads "not
// constant", never a wrong constant.
#ifndef VYK_LOGICNET_VYKWRAPNETWORK_H
#define VYK_LOGICNET_VYKWRAPNETWORK_H

#include "logicnet/vykabci.h"

#include <map>
#include <string>
#include <vector>

namespace LogicNet {

class WrapNetwork : public AbcI::IVykWrap {
public:
    // stepLimit: the steps of one output's diagram, each node walked and
    // each step of its operations (<= 0: bfun::StepBudget::DefaultLimit()).
    explicit WrapNetwork(long stepLimit = 0);
    ~WrapNetwork() override;

    void NewNetwork() override;
    void Release() override;
    AbcI::Output FindOutput(const std::string& name) override;
    AbcI::Node CreateInput(const std::string& name) override;
    AbcI::Output CreateOutput(const std::string& name) override;
    void SetDriver(AbcI::Node node, AbcI::Output output) override;
    AbcI::Node ConstOne() override;
    AbcI::Node ConstZero() override;
    AbcI::Node Mux(AbcI::Node select, AbcI::Node a, AbcI::Node b) override;
    AbcI::Node And(AbcI::Node a, AbcI::Node b) override;
    AbcI::Node Or(AbcI::Node a, AbcI::Node b) override;
    AbcI::Node Xor(AbcI::Node a, AbcI::Node b) override;
    AbcI::Node Not(AbcI::Node a) override;
    bool IsConstZero(AbcI::Output output) override;
    bool IsConstOne(AbcI::Output output) override;
    void Save() override;
    void Restore() override;
    void SubstituteInputs(const std::map<std::string, AbcI::Node>& byName) override;
    bool Execute(const std::string& command) override;

    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    int SaveDepth() const { return static_cast<int>(m_saved.size()); }

private:
    enum class Kind { Zero, One, Input, And, Or, Xor, Not, Mux };
    struct NodeRec {
        Kind kind;
        AbcI::Node a, b, c;
        int var;  // inputs: the diagram variable
        std::string name;
    };
    struct OutputRec {
        std::string name;
        AbcI::Node driver;
    };
    struct State {
        std::vector<OutputRec> outputs;
        std::map<std::string, AbcI::Output> outputByName;
        std::map<std::string, AbcI::Node> inputByName;
        std::map<AbcI::Node, AbcI::Node> substitution;
        int inputCount = 0;
    };
    struct Saved {
        size_t nodeCount;
        State state;
    };
    enum Constancy { kUnknown = -1, kZero = 0, kOne = 1, kNotConst = 2 };

    AbcI::Node Add(Kind kind, AbcI::Node a, AbcI::Node b, AbcI::Node c);
    bool Valid(AbcI::Node node) const { return node >= 0 && node < static_cast<int>(m_nodes.size()); }
    void Changed() { m_constancy.clear(); }
    int Constancy(AbcI::Output output);
    void ComputeConstancy();
    bool WriteDot(const std::string& file) const;

    long m_stepLimit;
    std::vector<NodeRec> m_nodes;
    State m_state;
    std::vector<Saved> m_saved;
    std::vector<int> m_constancy;  // per output; empty when out of date
};

}  // namespace LogicNet

#endif
