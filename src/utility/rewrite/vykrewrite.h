// Hands single-output exclusive-or cones to the logic-network engine, runs
// its restructuring script and reads the network back as a list of gates,
// each the exclusive-or of its inputs. Shared intermediate gates come before
// every gate that reads them.
#ifndef VYK_UTILITY_REWRITE_VYKREWRITE_H
#define VYK_UTILITY_REWRITE_VYKREWRITE_H

#include "logicnet/vykabci.h"
#include "netlist/vykedge.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Vyk_Rewrite {
public:
    // An engine object and the netlist signal bound to it (none until bound).
    struct EngineRecord {
        AbcI::Object* object;
        Vyk_Edge_Ptr signal;
    };
    // One gate: its output and its inputs in order.
    struct Result {
        EngineRecord* output;
        std::vector<EngineRecord*> inputs;
    };
    using ResultList = std::vector<Result>;

    static const char* const kDefaultScript;

    // Makes the built-in engine and checks its version (fatal, code 2, on a
    // mismatch).
    Vyk_Rewrite();
    // The same over a given engine.
    explicit Vyk_Rewrite(std::unique_ptr<AbcI::IAbc> engine);
    ~Vyk_Rewrite();
    Vyk_Rewrite(const Vyk_Rewrite&) = delete;
    Vyk_Rewrite& operator=(const Vyk_Rewrite&) = delete;

    // A cone whose root was already given (as a root or as an input) is
    // ignored. The cone has at least one input.
    void AddCone(const Vyk_Edge_Ptr& root, const std::vector<Vyk_Edge_Ptr>& inputs);
    void Run(const char* debugName);

    const ResultList& GetResults() const { return m_results; }
    ResultList::const_iterator ResultsBegin() const { return m_results.begin(); }
    ResultList::const_iterator ResultsEnd() const { return m_results.end(); }
    std::string GetObjectName(AbcI::Object* object) const;
    void AssociateEdge(AbcI::Object* object, const Vyk_Edge_Ptr& signal);

private:
    void Load(std::unique_ptr<AbcI::IAbc> engine);
    AbcI::Object* GetOrCreateInput(const Vyk_Edge_Ptr& signal);
    EngineRecord* RecordOf(AbcI::Object* object);
    void Collect(AbcI::Object* output);

    std::unique_ptr<AbcI::IAbc> m_engine;
    AbcI::Network* m_network = nullptr;
    std::unordered_map<AbcI::Object*, std::unique_ptr<EngineRecord>> m_records;
    std::map<std::string, AbcI::Object*> m_inputByName;
    std::map<std::string, Vyk_Edge_Ptr> m_signalByName;
    std::unordered_set<AbcI::Object*> m_visited;
    ResultList m_results;
};

#endif
