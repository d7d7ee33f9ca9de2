// A value the library keeps in a static for the length of one run: a
// parameter read at its first use and kept (util/vykrunparam.h), or a
// counter that numbers the names and dump files a run makes. A library runs many designs in one
// process, so each such value says where it is declared when it starts
// over, and the run forgets every value of that moment with one call:
//
//   Vyk_RunValue<int> g_nameCounter(Vyk_RunMoment::FLOW_RUN, 0);
//   ...
//   Vyk_RunValues::Forget(Vyk_RunMoment::FLOW_RUN);  // g_nameCounter is 0 again
//
// A plain mutable static holding such a value would leak from one design
// into the next: the test that reads the library's own symbol tables
// (tests/src/flow/runstate_test.cpp) fails on any mutable static that is
// neither a run value nor named there as process-wide on purpose.
//
// Declare run values at namespace or class scope: a run value local to a
// function registers at its first call only, and the test cannot see it
// before. No threads (as the rest of the library).
#ifndef VYK_UTIL_VYKRUNVALUE_H
#define VYK_UTIL_VYKRUNVALUE_H

#include <cstddef>
#include <vector>

// When a run value takes its initial value again.
enum class Vyk_RunMoment {
    // Before a flow builds its step sets: the values the step sets read when
    // they are built.
    FLOW_BUILD,
    // When a flow run starts: the parameters read at their first use in a
    // run, and the counters of the names and dump files it makes.
    FLOW_RUN,
    // When a bus-to-bit conversion starts.
    CONVERSION
};

class Vyk_RunValues {
public:
    // Every run value of the moment takes its initial value again.
    static void Forget(Vyk_RunMoment moment);
    // Every run value of every moment: what a fresh process holds.
    static void ForgetAll();

    // Where the run values registered so far live, and their moments.
    struct Entry {
        const void* address;
        Vyk_RunMoment moment;
    };
    static std::vector<Entry> Registered();

protected:
    // Registers the value: the derived object starts at `this`.
    explicit Vyk_RunValues(Vyk_RunMoment moment);
    Vyk_RunValues(const Vyk_RunValues&) = delete;
    Vyk_RunValues& operator=(const Vyk_RunValues&) = delete;
    // Run values live as long as the library: never unregistered.
    ~Vyk_RunValues() = default;

private:
    virtual void Restart() = 0;

    const Vyk_RunMoment m_moment;
    Vyk_RunValues* m_next;
};

template <class T>
class Vyk_RunValue : public Vyk_RunValues {
public:
    Vyk_RunValue(Vyk_RunMoment moment, T initial) : Vyk_RunValues(moment), m_initial(initial), m_value(initial) {}

    // The value itself, for code written for the plain type (a counter
    // handed on as int&).
    operator T&() { return m_value; }
    operator const T&() const { return m_value; }
    Vyk_RunValue& operator=(T value) {
        m_value = value;
        return *this;
    }
    Vyk_RunValue& operator++() {
        ++m_value;
        return *this;
    }
    // The value before the increment, as for the plain type.
    T operator++(int) { return m_value++; }

private:
    void Restart() override { m_value = m_initial; }

    const T m_initial;
    T m_value;
};

#endif
