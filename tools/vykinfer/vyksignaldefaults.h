#ifndef VYK_VYKINFER_SIGNALDEFAULTS_H
#define VYK_VYKINFER_SIGNALDEFAULTS_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Vyk_Graph;
class Vyk_PropertyDecl;
class Vyk_HierBlock;
class Vyk_Property;

// The signal properties a front end puts on every signal from its options
// (priority_extract = yes, say): each signal of the netlist that lacks one,
// on itself and on the block around it, receives it before inference, as a
// string or, for a property the library reads as a number, an integer. A value the netlist gives, to the signal or to its block, wins.
// After inference the values it added come off again, so that the written
// netlist carries the properties it was given and not the run's options.
class Vyk_SignalDefaults {
public:
    struct Value {
        const Vyk_PropertyDecl* declared;
        std::string name;
        std::string text;
        bool integer;  // added as a 32-bit integer (text is then a decimal)
    };

    // A later value for the same name replaces the earlier one. False, and
    // nothing set, for a name no property declaration has.
    bool Set(const std::string& name, const std::string& value, bool integer = false);
    bool Empty() const { return m_values.empty(); }
    const std::vector<Value>& Values() const { return m_values; }

    // The top block and every user block definition; answers how many
    // properties were added.
    size_t ApplyTo(Vyk_Graph& graph);
    // Takes the added values off the signals that still carry them unchanged.
    void RemoveFrom(Vyk_Graph& graph) const;

private:
    template <class Visit>
    static void ForEachBlock(Vyk_Graph& graph, Visit visit);
    size_t ApplyToBlock(Vyk_HierBlock& block);
    void RemoveFromBlock(Vyk_HierBlock& block) const;

    std::vector<Value> m_values;
    // The value objects ApplyTo shares among the signals, one per value.
    std::vector<std::shared_ptr<Vyk_Property>> m_shared;
    // The signals created up to ApplyTo; those after it received nothing.
    uint64_t m_lastSignalId = 0;
    // (signal creation number, index in m_values) of the values the netlist
    // gave itself: few, so kept instead of the many that were added.
    std::set<std::pair<uint64_t, size_t>> m_given;
};

#endif
