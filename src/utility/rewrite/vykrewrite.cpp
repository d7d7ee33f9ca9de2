/*
 * Builds one network of exclusive-or cones in the logic engine, runs a script over it and reads
 * the outcome back as gates with their inputs. Signals cross the engine by name: AddCone names
 * network inputs and outputs after their signals, and Run looks those names up to bind the objects
 * of the resulting network. Cones are added before Run, which walks each output through Collect.
 * The results point into records owned by the object, so they last no longer than it does.
 */
#include "utility/rewrite/vykrewrite.h"

#include "logicnet/vykcomponents.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

#include <cinttypes>
#include <cstdint>

namespace {

Port::Message RewriteMessage(int line) {
    return Port::Message("Vyk", "utility/rewrite/vykrewrite", line, "$Revision: 1.1 $");
}

unsigned long Address(const void* object) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)); }

}  // namespace

const char* const Vyk_Rewrite::kDefaultScript = "set fx_gain_min 0;collapse;fx -z";

Vyk_Rewrite::Vyk_Rewrite() { Load(LogicNet::CreateEngine(LogicNet::kEngineComponent)); }

Vyk_Rewrite::Vyk_Rewrite(std::unique_ptr<AbcI::IAbc> engine) { Load(std::move(engine)); }

// The version must begin with the text the built-in engine reports.
void Vyk_Rewrite::Load(std::unique_ptr<AbcI::IAbc> engine) {
    m_engine = std::move(engine);
    std::string version;
    if (m_engine) m_engine->GetVersion(version);
    // A null engine leaves the version empty and takes the same fatal exit as a wrong version;
    // text after the expected version is accepted.
    if (!m_engine || version.find(LogicNet::kEngineVersion) != 0)
        RewriteMessage(__LINE__).Fatal(2, "Component loaded ABC version [%s] instead of the expected [%s]",
                                       version.c_str(), LogicNet::kEngineVersion);
    m_engine->Start();
    m_network = m_engine->CreateNetwork("abc_rewrite");
}

Vyk_Rewrite::~Vyk_Rewrite() {
    if (!m_engine) return;
    // The engine is asked for its current network, since m_network still holds the pointer from
    // before the script ran.
    if (AbcI::Network* net = m_engine->CurrentNetwork()) m_engine->DeleteNetwork(net);
    m_engine->Stop();
}

// Builds the cone as a chain in input order: a, b, c become CombinePair(CombinePair(a, b), c).
// Null inputs are skipped, and a lone input drives the output directly.
void Vyk_Rewrite::AddCone(const Vyk_Edge_Ptr& root, const std::vector<Vyk_Edge_Ptr>& inputs) {
    if (!root || inputs.empty()) return;
    const std::string name = root->GetName();
    if (m_signalByName.count(name)) return;
    AbcI::Object* output = m_engine->CreateOutput(m_network, name);
    m_signalByName[name] = root;
    AbcI::Object* acc = nullptr;
    for (const Vyk_Edge_Ptr& input : inputs) {
        AbcI::Object* node = GetOrCreateInput(input);
        if (!node) continue;
        acc = acc ? m_engine->CombinePair(m_network, acc, node) : node;
    }
    if (acc) m_engine->SetDriver(m_network, output, acc);
}

AbcI::Object* Vyk_Rewrite::GetOrCreateInput(const Vyk_Edge_Ptr& signal) {
    if (!signal) return nullptr;
    const std::string name = signal->GetName();
    auto known = m_inputByName.find(name);
    if (known != m_inputByName.end()) return known->second;
    // An existing entry is kept: an earlier root read here as an input gets a network input of the
    // same name, and both lead back to the one signal.
    m_signalByName.emplace(name, signal);
    AbcI::Object* input = m_engine->CreateInput(m_network, name);
    m_inputByName[name] = input;
    return input;
}

void Vyk_Rewrite::Run(const char* debugName) {
    m_engine->Prepare(debugName);
    const std::string command = Vyk_Param::REWRITE_OP_CMD.Text();
    if (!command.empty()) {
        RewriteMessage(__LINE__).Status("Running cmd %s...\n", command.c_str());
        // Quotes around the parameter are stripped: for "fx -z" with its quotes, first is 1 and
        // last is 5, so substr(1, 5) leaves fx -z. Quotes alone give an empty script.
        size_t first = command.find_first_not_of('"');
        size_t last = command.find_last_not_of('"');
        // An unknown command makes the engine refuse the whole script; the
        // cones are then read back as they were given, still correct.
        m_engine->Execute(first == std::string::npos ? std::string() : command.substr(first, last - first + 1));
    } else {
        m_engine->Execute(kDefaultScript);
    }
    AbcI::Network* net = m_engine->CurrentNetwork();
    m_visited.clear();
    if (!net) return;
    std::vector<AbcI::Object*> objects;
    m_engine->GetNodes(net, objects);
    // Gates with several readers get a record without a signal, to which AssociateEdge can bind
    // one; Collect merges the others into their readers.
    for (AbcI::Object* node : objects)
        if (m_engine->GetFanoutCount(node) > 1) RecordOf(node);
    std::vector<AbcI::Object*> inputs, outputs;
    m_engine->GetInputs(net, inputs);
    m_engine->GetOutputs(net, outputs);
    for (const auto* list : {&inputs, &outputs}) {
        for (AbcI::Object* object : *list) {
            if (m_records.count(object)) continue;
            EngineRecord* record = RecordOf(object);
            auto signal = m_signalByName.find(GetObjectName(object));
            if (signal != m_signalByName.end()) record->signal = signal->second;
        }
    }
    for (AbcI::Object* output : outputs) Collect(output);
}

// Each record has its own allocation, so the pointers kept in m_results stay valid when the map
// rehashes.
Vyk_Rewrite::EngineRecord* Vyk_Rewrite::RecordOf(AbcI::Object* object) {
    auto& record = m_records[object];
    if (!record) record.reset(new EngineRecord{object, Vyk_Edge_Ptr()});
    return record.get();
}

// A gate read once merges into its reader; a gate read by several becomes a
// result of its own (once), listed before the results that read it. The
// walk keeps its own stack: an unrestructured cone is a chain as long as its
// input list.
void Vyk_Rewrite::Collect(AbcI::Object* output) {
    struct Frame {
        AbcI::Object* object;
        std::vector<EngineRecord*>* into;
        // Allocated apart from the frame, because frames move when the stack grows while deeper
        // ones still point to this list.
        std::unique_ptr<std::vector<EngineRecord*>> own;  // a shared gate's inputs
        int next;
    };
    std::vector<EngineRecord*> outputInputs;
    std::vector<Frame> stack;
    // The inputs found go to the list `into`. With t = a ^ b and o = t ^ d, a t read only by o
    // gives o: a, b, d; a t read elsewhere too gives t: a, b and then o: t, d.
    auto visit = [&](AbcI::Object* object, std::vector<EngineRecord*>* into) {
        if (!object) return;
        if (m_engine->IsInput(object)) {
            into->push_back(RecordOf(object));
        } else if (m_engine->GetFanoutCount(object) < 2) {
            stack.push_back({object, into, nullptr, 0});
        } else if (!m_visited.insert(object).second) {
            into->push_back(RecordOf(object));
        } else {
            stack.push_back({object, into, std::make_unique<std::vector<EngineRecord*>>(), 0});
        }
    };
    visit(m_engine->GetDriver(output), &outputInputs);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < m_engine->GetFaninCount(top.object)) {
            // `top` must not be used after visit, which may push a frame and so invalidate the
            // reference.
            AbcI::Object* fanin = m_engine->GetFanin(top.object, top.next++);
            visit(fanin, top.own ? top.own.get() : top.into);
            continue;
        }
        if (top.own) {
            EngineRecord* record = RecordOf(top.object);
            m_results.push_back({record, std::move(*top.own)});
            top.into->push_back(record);
        }
        stack.pop_back();
    }
    m_results.push_back({RecordOf(output), std::move(outputInputs)});
}

std::string Vyk_Rewrite::GetObjectName(AbcI::Object* object) const {
    std::string name;
    m_engine->GetName(object, name);
    return name;
}

// Binds a signal once per record. The map is searched directly because RecordOf would create a
// record for an unknown object.
void Vyk_Rewrite::AssociateEdge(AbcI::Object* object, const Vyk_Edge_Ptr& signal) {
    auto it = m_records.find(object);
    if (it == m_records.end()) {
        RewriteMessage(__LINE__).Status("Error(vykrewrite:49): abc %lx Ptr does not exist.\n", Address(object));
        return;
    }
    if (it->second->signal) {
        RewriteMessage(__LINE__).Status("Error(vykrewrite:53): abc %lx ptr is already associated with %s.\n",
                                        Address(object), it->second->signal->GetName().c_str());
        return;
    }
    it->second->signal = signal;
}
