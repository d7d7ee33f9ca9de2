#include "utility/simutools/vykrtl2abc_simu.h"

#include "port/vykmsg.h"

namespace Rtl_Util {

namespace {

Port::Message SimuMessage(int line) {
    return Port::Message("Vyk", "utility/simutools/vykrtl2abc_simu", line, "$Revision: 1.1 $");
}

}  // namespace

Rtl2Abc_Simu::Rtl2Abc_Simu(AbcI::IVykWrap* engine) : Rtl2Abc(engine) {}

Rtl2Abc_Simu::~Rtl2Abc_Simu() = default;

bool Rtl2Abc_Simu::IsInputBoundary(const BitRef& bit) {
    if (!Rtl2Abc::IsInputBoundary(bit)) return false;
    m_inputs.insert(bit);
    return true;
}

std::unique_ptr<FixedInputs> Rtl2Abc_Simu::NextConstants(const SimulationResult&) { return nullptr; }

bool Rtl2Abc_Simu::SetOutputs(const std::vector<Vyk_Edge_Ptr>& signals) {
    m_outputs = signals;
    for (const Vyk_Edge_Ptr& signal : m_outputs)
        if (!ConvertOutputEdge(signal)) return false;
    return true;
}

// Every pass works inside a Save of its own, on top of the substitutions of
// the passes before it; the Restores at the end give back the network as it
// was before Simulate. Passes run in a loop, not by recursion, so a derived
// class that asks for many passes cannot exhaust the stack.
std::unique_ptr<SimulationResult> Rtl2Abc_Simu::Simulate(const FixedInputs* fixed) {
    std::unique_ptr<FixedInputs> current;  // the map of the pass running
    std::unique_ptr<SimulationResult> result;
    int saves = 0;
    for (int pass = 0;; ++pass) {
        result = RunPass(fixed);
        ++saves;
        std::unique_ptr<FixedInputs> next = NextConstants(*result);
        if (!next || pass + 1 >= kMaxPasses) break;
        current = std::move(next);
        fixed = current.get();
    }
    for (; saves > 0; --saves) Engine()->Restore();
    return result;
}

// One pass: Save, the fixed inputs, then every free input at 0 and at 1.
// The pass's Save stays open for the passes after it.
std::unique_ptr<SimulationResult> Rtl2Abc_Simu::RunPass(const FixedInputs* fixed) {
    auto result = std::make_unique<SimulationResult>();
    Engine()->Save();
    if (fixed) Substitute(*fixed);
    for (const BitRef& bit : m_inputs) {
        if (fixed && fixed->count(bit)) continue;
        for (int value : {0, 1}) {
            Engine()->Save();
            Evaluate(bit, value, *result);
            Engine()->Restore();
        }
    }
    return result;
}

void Rtl2Abc_Simu::Substitute(const FixedInputs& fixed) {
    std::map<std::string, AbcI::Node> byName;
    for (const auto& entry : fixed) {
        if (entry.second != 0 && entry.second != 1) {
            SimuMessage(__LINE__).Status("Error PI %s is composed with a non const value.\n",
                                         entry.first.Name().c_str());
            continue;
        }
        byName[entry.first.Name()] = entry.second == 0 ? Engine()->ConstZero() : Engine()->ConstOne();
    }
    Engine()->SubstituteInputs(byName);
    Engine()->Execute("fraig");
}

void Rtl2Abc_Simu::Evaluate(const BitRef& bit, int value, SimulationResult& result) {
    Substitute(FixedInputs{{bit, value}});
    Experiment experiment{bit, value, {}};
    auto read = [this, &experiment](const BitRef& out) {
        AbcI::Output output = Engine()->FindOutput(out.Name());
        experiment.outputs[out] = Engine()->IsConstZero(output) ? 0 : Engine()->IsConstOne(output) ? 1 : -1;
    };
    for (const Vyk_Edge_Ptr& signal : m_outputs) {
        if (!signal || signal->GetNbSrcPorts() < 1) return;
        const Vyk_HdlType type = signal->GetHdlType();
        if (type.GetType() == Vyk_HdlType::ARRAY && type.GetArrayNbElemStatic() != 1) {
            for (long position = 0; position < type.GetArrayNbElemStatic(); ++position)
                read({signal, type.GetIndexAtPosition(position)});
        } else if (type.IsScalar() || type.GetType() == Vyk_HdlType::ARRAY) {
            read({signal, BitRef::kWholeSignal});
        }
    }
    result.insert(std::move(experiment));
}

bool Rtl2Abc_Simu::AllOutputsKnown(const OutputValues& values) {
    for (const auto& entry : values)
        if (entry.second == -1) return false;
    return true;
}

void Rtl2Abc_Simu::PrintOutputs(const OutputValues& values) {
    Port::Message message = SimuMessage(__LINE__);
    for (const auto& entry : values) {
        message.Status("%s = ", entry.first.Name().c_str());
        message.StatusText(entry.second == -1 ? "? ; " : entry.second == 1 ? "1 ; " : "0 ; ");
    }
    message.StatusText("\n");
}

void Rtl2Abc_Simu::PrintResult(const SimulationResult& result) {
    Port::Message message = SimuMessage(__LINE__);
    for (const Experiment& experiment : result) {
        message.Status("When %s = ", experiment.input.Name().c_str());
        message.StatusText(experiment.value == -1 ? "? =>\n\t" : experiment.value == 1 ? "1 =>\n\t" : "0 =>\n\t");
        PrintOutputs(experiment.outputs);
    }
}

}  // namespace Rtl_Util
