// The two interfaces of the logic-network engine component.
//
// IAbc keeps networks of exclusive-or gates and restructures them with a
// command script (see docs/logicnet.md for the commands). IVykWrap keeps
// one network of AND, OR, XOR, NOT, MUX and constant nodes, with nested
// Save/Restore and input substitution, and tells exactly which outputs are
// constant. Both are made by the built-in registry (vykcomponents.h).
#ifndef VYK_LOGICNET_VYKABCI_H
#define VYK_LOGICNET_VYKABCI_H

#include <map>
#include <string>
#include <vector>

namespace AbcI {

// An input, output, gate or constant of an engine network (opaque).
class Object;
// One engine network (opaque).
class Network;

class IAbc {
public:
    virtual ~IAbc() = default;
    virtual void GetVersion(std::string& text) = 0;
    virtual void Stop() = 0;
    virtual Network* CreateNetwork(const std::string& name) = 0;
    virtual void DeleteNetwork(Network* network) = 0;
    // The network the last script ran on (the last one created before any).
    virtual Network* CurrentNetwork() = 0;
    virtual Object* CreateInput(Network* network, const std::string& name) = 0;
    virtual Object* CreateOutput(Network* network, const std::string& name) = 0;
    virtual void SetDriver(Network* network, Object* output, Object* driver) = 0;
    virtual Object* GetDriver(Object* output) = 0;
    // A two-input exclusive-or gate over a and b.
    virtual Object* CombinePair(Network* network, Object* a, Object* b) = 0;
    virtual void GetInputs(Network* network, std::vector<Object*>& list) = 0;
    virtual void GetOutputs(Network* network, std::vector<Object*>& list) = 0;
    // The gates that some output reaches, fanins before their readers.
    virtual void GetNodes(Network* network, std::vector<Object*>& list) = 0;
    virtual int GetFaninCount(Object* object) = 0;
    virtual Object* GetFanin(Object* object, int i) = 0;
    virtual int GetFanoutCount(Object* object) = 0;
    virtual void GetName(Object* object, std::string& text) = 0;
    virtual bool IsOutput(Object* object) = 0;
    virtual bool IsInput(Object* object) = 0;
    virtual void Start() = 0;
    virtual void Prepare(const char* debugName) = 0;
    // Runs a script on the current network; false (and nothing run) when
    // the script holds a command the engine does not know.
    virtual bool Execute(const std::string& script) = 0;
};

// A node of the wrapper's network; outputs are numbered separately.
using Node = int;
using Output = int;
constexpr int kNone = -1;

class IVykWrap {
public:
    virtual ~IVykWrap() = default;
    // Forgets the current network and starts an empty one.
    virtual void NewNetwork() = 0;
    // Forgets the network and everything saved.
    virtual void Release() = 0;
    virtual Output FindOutput(const std::string& name) = 0;
    // An input of that name; the existing one when the name is taken.
    virtual Node CreateInput(const std::string& name) = 0;
    virtual Output CreateOutput(const std::string& name) = 0;
    virtual void SetDriver(Node node, Output output) = 0;
    virtual Node ConstOne() = 0;
    virtual Node ConstZero() = 0;
    // a when select is 0, b when select is 1.
    virtual Node Mux(Node select, Node a, Node b) = 0;
    virtual Node And(Node a, Node b) = 0;
    virtual Node Or(Node a, Node b) = 0;
    virtual Node Xor(Node a, Node b) = 0;
    virtual Node Not(Node a) = 0;
    virtual bool IsConstZero(Output output) = 0;
    virtual bool IsConstOne(Output output) = 0;
    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void SubstituteInputs(const std::map<std::string, Node>& byName) = 0;
    // "fraig" or "write_dot FILE"; false for anything else.
    virtual bool Execute(const std::string& command) = 0;
};

}  // namespace AbcI

#endif
