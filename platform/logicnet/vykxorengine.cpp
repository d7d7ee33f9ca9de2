/*
 * Builds exclusive-or networks and restructures them by script. Callers create inputs, outputs and
 * gates, and Execute then runs its commands on the most recently created network, if that still
 * exists. GetNodes supplies the reachable gates, fanins first, to both restructuring commands and
 * to the fanout count. Collapse flattens each output to one gate over inputs, and Fx then factors
 * out pairs that several gates share. Objects stay in their network until it is deleted, so
 * restructuring only moves fanin pointers, and each such change must clear fanoutsKnown.
 */
#include "logicnet/vykxorengine.h"

#include "logicnet/vykcomponents.h"
#include "logicnet/vykscriptwords.h"
#include "logicnet/vykxorpairsharing.h"
#include "port/vykmsg.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_map>

namespace LogicNet {

using AbcI::Network;
using AbcI::Object;

namespace {

// The caller passes its own __LINE__, because the macro expanded here would give this line for
// every message.
Port::Message EngineMessage(int line) {
    return Port::Message("Vyk", "logicnet/vykxorengine", line, "$Revision: 1.1 $");
}

// Accepts an optional minus and digits only, and leaves value untouched on failure. The limit of
// nine characters keeps atoi within a 32-bit int: 999999999 passes, while any ten-character text
// is refused.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    value = std::atoi(text.c_str());
    return true;
}

bool ById(const Object* a, const Object* b) { return a->id < b->id; }

// The inputs whose exclusive-or a cone computes, by id.
using LeafSet = std::map<int, Object*>;

// Since x xor x is 0, adding a leaf a second time removes it. The set therefore holds just the
// leaves seen an odd number of times.
void Toggle(LeafSet& set, Object* leaf) {
    auto it = set.find(leaf->id);
    if (it == set.end()) set.emplace(leaf->id, leaf);
    else set.erase(it);
}

}  // namespace

XorEngine::XorEngine() = default;
XorEngine::~XorEngine() = default;

void XorEngine::GetVersion(std::string& text) { text = kEngineVersion; }

// Frees the networks with all their objects, so pointers handed out earlier are no longer valid.
// The gain setting stays until Start resets it.
void XorEngine::Stop() {
    m_networks.clear();
    m_current = nullptr;
}

void XorEngine::Start() { m_fxGainMin = 0; }

void XorEngine::Prepare(const char* debugName) { m_debugName = debugName ? debugName : ""; }

Network* XorEngine::CreateNetwork(const std::string& name) {
    m_networks.push_back(std::make_unique<Network>(name));
    m_current = m_networks.back().get();
    return m_current;
}

void XorEngine::DeleteNetwork(Network* network) {
    for (auto it = m_networks.begin(); it != m_networks.end(); ++it) {
        if (it->get() != network) continue;
        // No other network takes over as current, so collapse and fx do nothing until
        // CreateNetwork is called again.
        if (m_current == network) m_current = nullptr;
        m_networks.erase(it);
        return;
    }
}

// Compares addresses without reading through the pointer, so null or an unknown pointer simply
// gives false.
bool XorEngine::Owns(Network* network) const {
    for (const auto& owned : m_networks)
        if (owned.get() == network) return true;
    return false;
}

Object* XorEngine::NewObject(Network* network, Object::Kind kind, const std::string& name) {
    // The id is also the object's index in objects; GetNodes and GetFanoutCount index by it, so
    // objects must never be removed or reordered singly.
    int id = static_cast<int>(network->objects.size());
    network->objects.push_back(std::make_unique<Object>(kind, id, name));
    network->fanoutsKnown = false;
    return network->objects.back().get();
}

Object* XorEngine::NewGate(Network* network, std::vector<Object*> fanins) {
    // The size is read before the object is added, so the number in the name equals the id: with
    // five objects present, the gate is n5 with id 5.
    Object* gate = NewObject(network, Object::Kind::Gate, "n" + std::to_string(network->objects.size()));
    gate->fanins = std::move(fanins);
    return gate;
}

// Made on first need and then reused, so a network has at most one constant object.
Object* XorEngine::Zero(Network* network) {
    if (!network->zero) network->zero = NewObject(network, Object::Kind::Zero, "const0");
    return network->zero;
}

Object* XorEngine::CreateInput(Network* network, const std::string& name) {
    if (!Owns(network)) return nullptr;
    Object* input = NewObject(network, Object::Kind::Input, name);
    network->inputs.push_back(input);
    return input;
}

Object* XorEngine::CreateOutput(Network* network, const std::string& name) {
    if (!Owns(network)) return nullptr;
    Object* output = NewObject(network, Object::Kind::Output, name);
    network->outputs.push_back(output);
    return output;
}

void XorEngine::SetDriver(Network* network, Object* output, Object* driver) {
    if (!Owns(network) || !output || !driver || output->kind != Object::Kind::Output) return;
    if (driver->kind == Object::Kind::Output) return;
    // Replaces any earlier driver, so an output has one fanin at most; Collapse relies on this
    // when it reads only fanins[0].
    output->fanins.assign(1, driver);
    network->fanoutsKnown = false;
}

Object* XorEngine::GetDriver(Object* output) {
    return output && output->kind == Object::Kind::Output && !output->fanins.empty() ? output->fanins[0] : nullptr;
}

// The same object may be given twice; the gate then computes 0, and Collapse cancels the two
// reads.
Object* XorEngine::CombinePair(Network* network, Object* a, Object* b) {
    if (!Owns(network) || !a || !b || a->kind == Object::Kind::Output || b->kind == Object::Kind::Output)
        return nullptr;
    return NewGate(network, {a, b});
}

void XorEngine::GetInputs(Network* network, std::vector<Object*>& list) {
    list.clear();
    if (Owns(network)) list = network->inputs;
}

void XorEngine::GetOutputs(Network* network, std::vector<Object*>& list) {
    list.clear();
    if (Owns(network)) list = network->outputs;
}

// Gates reached from the outputs, each after its fanins (iterative walk).
void XorEngine::GetNodes(Network* network, std::vector<Object*>& list) {
    list.clear();
    if (!Owns(network)) return;
    // Indexed by id. A nonzero entry means the gate was already entered, so a gate with several
    // readers is listed once. With n3 = a^b and n4 = n3^c driving an output, the list is n3, n4.
    std::vector<char> state(network->objects.size(), 0);
    for (Object* output : network->outputs) {
        std::vector<std::pair<Object*, size_t>> stack;
        for (Object* driver : output->fanins)
            if (driver->kind == Object::Kind::Gate && !state[driver->id]) stack.push_back({driver, 0});
        while (!stack.empty()) {
            auto& top = stack.back();
            Object* gate = top.first;
            state[gate->id] = 1;
            if (top.second < gate->fanins.size()) {
                // The position must advance before the push, since push_back may reallocate the
                // stack and leave top dangling.
                Object* fanin = gate->fanins[top.second++];
                if (fanin->kind == Object::Kind::Gate && !state[fanin->id]) stack.push_back({fanin, 0});
                continue;
            }
            if (state[gate->id] == 1) {
                state[gate->id] = 2;
                list.push_back(gate);
            }
            stack.pop_back();
        }
    }
}

void XorEngine::CountFanouts(Network* network) {
    if (network->fanoutsKnown) return;
    // Clears unreachable objects too. Only reads by listed gates and by outputs are counted
    // afterwards, and a gate that reads an object twice adds two.
    for (auto& object : network->objects) object->fanout = 0;
    std::vector<Object*> gates;
    GetNodes(network, gates);
    for (Object* gate : gates)
        for (Object* fanin : gate->fanins) ++fanin->fanout;
    for (Object* output : network->outputs)
        for (Object* driver : output->fanins) ++driver->fanout;
    network->fanoutsKnown = true;
}

int XorEngine::GetFaninCount(Object* object) {
    return object && object->kind != Object::Kind::Output ? static_cast<int>(object->fanins.size()) : 0;
}

Object* XorEngine::GetFanin(Object* object, int i) {
    if (!object || object->kind == Object::Kind::Output || i < 0 || i >= static_cast<int>(object->fanins.size()))
        return nullptr;
    return object->fanins[i];
}

int XorEngine::GetFanoutCount(Object* object) {
    if (!object) return 0;
    for (auto& network : m_networks) {
        // Ids start at 0 in each network, so a matching id is not enough: the pointer at that
        // index must be the object itself.
        if (object->id < static_cast<int>(network->objects.size()) && network->objects[object->id].get() == object) {
            CountFanouts(network.get());
            return object->fanout;
        }
    }
    return 0;
}

void XorEngine::GetName(Object* object, std::string& text) { text = object ? object->name : std::string(); }
bool XorEngine::IsOutput(Object* object) { return object && object->kind == Object::Kind::Output; }
bool XorEngine::IsInput(Object* object) { return object && object->kind == Object::Kind::Input; }

// Splits at semicolons and skips empty parts, so "set fx_gain_min 2; collapse; fx -z;" gives three
// commands. On failure the list may already hold earlier commands, which Execute discards.
bool XorEngine::Parse(const std::string& script, std::vector<Command>& commands) {
    std::istringstream in(script);
    std::string part;
    while (std::getline(in, part, ';')) {
        std::vector<std::string> words = ScriptWords(part);
        if (words.empty()) continue;
        std::string text = words[0];
        for (size_t i = 1; i < words.size(); ++i) text += " " + words[i];
        int value = 0;
        if (words.size() == 3 && words[0] == "set" && words[1] == "fx_gain_min" && ParseInt(words[2], value)) {
            commands.push_back({Command::Kind::SetGain, value});
        } else if (words.size() == 1 && words[0] == "collapse") {
            commands.push_back({Command::Kind::Collapse, 0});
        } else if (words[0] == "fx" &&
                   std::all_of(words.begin() + 1, words.end(), [](const std::string& w) { return w == "-z"; })) {
            commands.push_back({Command::Kind::Fx, 0});
        } else {
            EngineMessage(__LINE__).Error("Logic-network engine: command [%s] is not known; the script was not run.\n",
                                          text.c_str());
            return false;
        }
    }
    return true;
}

bool XorEngine::Execute(const std::string& script) {
    std::vector<Command> commands;
    if (!Parse(script, commands)) return false;
    for (const Command& command : commands) {
        // Takes effect even without a current network and lasts into later scripts until Start.
        if (command.kind == Command::Kind::SetGain) m_fxGainMin = command.value;
        else if (!m_current) continue;
        else if (command.kind == Command::Kind::Collapse) Collapse(m_current);
        else Fx(m_current);
    }
    return true;
}

// Every output becomes one gate over the inputs its cone reads an odd number
// of times (a buffer of the input when there is one, the constant 0 when
// there is none); outputs over the same inputs share their gate.
void XorEngine::Collapse(Network* network) {
    std::vector<Object*> gates;
    GetNodes(network, gates);
    // Counts the reads still to come of each object, so that a gate's set can be dropped after its
    // last one.
    std::unordered_map<Object*, int> readers;
    for (Object* gate : gates)
        for (Object* fanin : gate->fanins) ++readers[fanin];
    // An output's read is never given back, so a gate that drives an output
    // keeps its set until the outputs are rebuilt.
    for (Object* output : network->outputs)
        for (Object* driver : output->fanins) ++readers[driver];
    std::unordered_map<Object*, LeafSet> sets;
    auto take = [&](Object* fanin, LeafSet& into) {
        if (fanin->kind == Object::Kind::Input) Toggle(into, fanin);
        if (fanin->kind != Object::Kind::Gate) return;
        // The set already exists because GetNodes lists fanins first. A constant 0 never gets here
        // and adds nothing.
        LeafSet& from = sets[fanin];
        for (auto& leaf : from) Toggle(into, leaf.second);
        if (--readers[fanin] == 0) sets.erase(fanin);
    };
    for (Object* gate : gates) {
        LeafSet set;
        // The first gate fanin read for the last time is moved, not copied,
        // so a long chain costs one toggle per link.
        size_t moved = gate->fanins.size();
        for (size_t i = 0; i < gate->fanins.size(); ++i) {
            Object* fanin = gate->fanins[i];
            // A count of one means nobody else needs this set. For n3 = a^b and n4 = n3^b, {a, b}
            // is moved into n4, and toggling b leaves {a}.
            if (fanin->kind == Object::Kind::Gate && readers[fanin] == 1 && sets.count(fanin)) {
                set = std::move(sets[fanin]);
                sets.erase(fanin);
                readers[fanin] = 0;
                moved = i;
                break;
            }
        }
        for (size_t i = 0; i < gate->fanins.size(); ++i)
            if (i != moved) take(gate->fanins[i], set);
        sets[gate] = std::move(set);
    }
    // LeafSet iterates in id order, so equal sets always give equal keys.
    std::map<std::vector<int>, Object*> gateBySet;
    for (Object* output : network->outputs) {
        if (output->fanins.empty()) continue;
        Object* driver = output->fanins[0];
        LeafSet set;
        if (driver->kind == Object::Kind::Input) Toggle(set, driver);
        else if (driver->kind == Object::Kind::Gate) set = sets[driver];
        if (set.empty()) {
            output->fanins[0] = Zero(network);
        } else if (set.size() == 1) {
            output->fanins[0] = set.begin()->second;
        } else {
            std::vector<int> key;
            std::vector<Object*> fanins;
            for (auto& leaf : set) {
                key.push_back(leaf.first);
                fanins.push_back(leaf.second);
            }
            Object*& gate = gateBySet[key];
            // The replaced gates stay in objects, but no output reaches them any more, so GetNodes
            // stops listing them.
            if (!gate) gate = NewGate(network, std::move(fanins));
            output->fanins[0] = gate;
        }
    }
    network->fanoutsKnown = false;
}

// Repeatedly takes the pair of fanins that the most gates read together
// (ties: the pair of smallest ids), while it saves more than fx_gain_min
// gates, and makes it a gate of its own that those gates read instead.
void XorEngine::Fx(Network* network) {
    std::vector<Object*> gates;
    GetNodes(network, gates);
    // XorPairSharing searches its groups by binary search and needs fanins sorted by id; the order
    // does not affect an exclusive-or.
    for (Object* gate : gates) std::sort(gate->fanins.begin(), gate->fanins.end(), ById);
    auto makeGate = [this, network](Object* a, Object* b) { return NewGate(network, {a, b}); };
    for (int round = 0; round < kFxRounds; ++round) {
        // A pair read by n gates saves n - 1. With a minimum of 0 two readers are enough, with 1
        // it takes three. New gates are appended to gates, so the next round sees them too.
        XorPairSharing sharing(gates, m_fxGainMin, makeGate);
        sharing.Run();
        // Another round can find new pairs only if a wide gate was split and something was shared;
        // a spent budget also ends the work.
        if (!sharing.SplitAny() || !sharing.SharedAny() || sharing.BudgetSpent()) break;
    }
    // Needed even when no gate was made, as an existing gate may have served as the shared pair.
    network->fanoutsKnown = false;
}

}  // namespace LogicNet
