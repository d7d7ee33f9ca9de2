// The in-process restructuring engine (AbcI::IAbc).
//
// A network holds inputs, outputs, exclusive-or gates and the constant 0;
// every gate is the exclusive-or of its fanins, whatever builds it, so any
// restructuring keeps the gate kind and only moves fanins around. The script
// commands are checked before anything runs (docs/logicnet.md).
#ifndef VYK_LOGICNET_VYKXORENGINE_H
#define VYK_LOGICNET_VYKXORENGINE_H

#include "logicnet/vykabci.h"

#include <memory>
#include <string>
#include <vector>

namespace AbcI {

class Object {
public:
    enum class Kind { Input, Output, Gate, Zero };
    Object(Kind kind, int id, std::string name) : kind(kind), id(id), name(std::move(name)) {}
    Kind kind;
    int id;  // creation order within the network
    std::string name;
    std::vector<Object*> fanins;  // a gate's inputs, or an output's driver
    int fanout = 0;
};

class Network {
public:
    explicit Network(std::string name) : name(std::move(name)) {}
    std::string name;
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<Object*> inputs;
    std::vector<Object*> outputs;
    Object* zero = nullptr;
    bool fanoutsKnown = false;
};

}  // namespace AbcI

namespace LogicNet {

class XorEngine : public AbcI::IAbc {
public:
    // Passes of pair sharing one "fx" runs at most: a further pass only
    // helps gates too wide for one pass to pair all their fanins.
    static constexpr int kFxRounds = 4;

    XorEngine();
    ~XorEngine() override;

    void GetVersion(std::string& text) override;
    void Stop() override;
    AbcI::Network* CreateNetwork(const std::string& name) override;
    void DeleteNetwork(AbcI::Network* network) override;
    AbcI::Network* CurrentNetwork() override { return m_current; }
    AbcI::Object* CreateInput(AbcI::Network* network, const std::string& name) override;
    AbcI::Object* CreateOutput(AbcI::Network* network, const std::string& name) override;
    void SetDriver(AbcI::Network* network, AbcI::Object* output, AbcI::Object* driver) override;
    AbcI::Object* GetDriver(AbcI::Object* output) override;
    AbcI::Object* CombinePair(AbcI::Network* network, AbcI::Object* a, AbcI::Object* b) override;
    void GetInputs(AbcI::Network* network, std::vector<AbcI::Object*>& list) override;
    void GetOutputs(AbcI::Network* network, std::vector<AbcI::Object*>& list) override;
    void GetNodes(AbcI::Network* network, std::vector<AbcI::Object*>& list) override;
    int GetFaninCount(AbcI::Object* object) override;
    AbcI::Object* GetFanin(AbcI::Object* object, int i) override;
    int GetFanoutCount(AbcI::Object* object) override;
    void GetName(AbcI::Object* object, std::string& text) override;
    bool IsOutput(AbcI::Object* object) override;
    bool IsInput(AbcI::Object* object) override;
    void Start() override;
    void Prepare(const char* debugName) override;
    bool Execute(const std::string& script) override;

private:
    struct Command {
        enum class Kind { SetGain, Collapse, Fx } kind;
        int value;
    };
    static bool Parse(const std::string& script, std::vector<Command>& commands);
    AbcI::Object* NewObject(AbcI::Network* network, AbcI::Object::Kind kind, const std::string& name);
    AbcI::Object* NewGate(AbcI::Network* network, std::vector<AbcI::Object*> fanins);
    AbcI::Object* Zero(AbcI::Network* network);
    void Collapse(AbcI::Network* network);
    void Fx(AbcI::Network* network);
    void CountFanouts(AbcI::Network* network);
    bool Owns(AbcI::Network* network) const;

    std::vector<std::unique_ptr<AbcI::Network>> m_networks;
    AbcI::Network* m_current = nullptr;
    int m_fxGainMin = 0;
    std::string m_debugName;
};

}  // namespace LogicNet

#endif
