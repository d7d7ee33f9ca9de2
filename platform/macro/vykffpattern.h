#ifndef VYK_MACRO_FFPATTERN_H
#define VYK_MACRO_FFPATTERN_H

#include "macro/vykmacrobas.h"
#include "macro/vykpatterntree.h"

#include <array>
#include <string>
#include <vector>

class Vyk_Edge;
class Vyk_FFPatternList;
class Vyk_Macroff;

// A register: an instance of a macro block whose description is a
// Vyk_Macroff. With singleReader the register's output must also have
// exactly one reader, so that a rewrite of the chain cannot change what
// other readers see.
class Vyk_BasicFFPattern : public Vyk_ModularInst {
public:
    static const char* const NOT_A_REGISTER_TEXT;  // "Macro is not a register"
    static const char* const SHARED_OUTPUT_TEXT;   // "Register output has more than one reader"

    Vyk_BasicFFPattern(bool optional, const std::string& name, bool singleReader);
    ~Vyk_BasicFFPattern() override;

    Vyk_PatternErrorCode Verif(Vyk_Node* node) override;

    // The register description of a node, null when it is no register.
    static Vyk_Macroff* RegisterOf(const Vyk_Node* node);
    Vyk_Macroff* GetRegister() const { return RegisterOf(GetNode()); }

private:
    friend class Vyk_FFPatternList;

    bool m_singleReader;
    // The list this node heads, which nobody else holds (see
    // Vyk_FFPatternList).
    Vyk_FFPatternList* m_headedList = nullptr;
};

// A register whose controls are all synchronous, matched against five
// shared control slots (clock, clock enable, synchronous clear, synchronous
// set, synchronous constant), each a signal and a code: the pin's polarity
// (POL_HIGH or POL_LOW) when the register uses the control, POL_NONE when it
// does not.
//
// The first register matched records its controls in the slots: the root of
// a match always records (each candidate is judged against its own root
// register), and any node records while nothing is recorded yet. Every
// other register passes only when its five controls agree with the slots:
// the same signals with the same codes. Slot pointers may be null; such a
// slot is neither recorded nor compared.
//
// Whether something is recorded is told by a flag that the owner of the
// slots shares among its patterns (SetRecordedFlag) and clears with the
// slots: a register without any control records empty slots, which must
// still be compared. Without a flag, empty slots (null signals, codes POL_NONE)
// count as nothing recorded.
class Vyk_FullSyncFFPattern : public Vyk_BasicFFPattern {
public:
    static const char* const ASYNC_TEXT;           // "Register has asynchronous controls"
    static const char* const DIFFERENT_CTRL_TEXT;  // "Register controls differ from the first register"

    Vyk_FullSyncFFPattern(bool optional, Vyk_Edge** clk, Vyk_Polarity* clkCode, Vyk_Edge** ce, Vyk_Polarity* ceCode,
                          Vyk_Edge** sclr, Vyk_Polarity* sclrCode, Vyk_Edge** sset, Vyk_Polarity* ssetCode,
                          Vyk_Edge** sconst, Vyk_Polarity* sconstCode, const std::string& name, bool singleReader);
    ~Vyk_FullSyncFFPattern() override;

    Vyk_PatternErrorCode Verif(Vyk_Node* node) override;

    // The flag, shared with the slots, that a register's controls are
    // recorded; set by each recording. Not owned.
    void SetRecordedFlag(bool* recorded) { m_recorded = recorded; }

private:
    struct Slot {
        Vyk_Edge** signal;
        Vyk_Polarity* code;
    };
    struct Control {
        Vyk_Edge* signal;
        Vyk_Polarity code;
    };
    typedef std::array<Control, 5> Controls;

    static Controls ControlsOf(const Vyk_Node* node, const Vyk_Macroff& reg);
    bool SlotsEmpty() const;
    bool NothingRecorded() const;
    void Record(const Controls& controls);
    bool Agrees(const Controls& controls) const;

    std::array<Slot, 5> m_slots;
    bool* m_recorded = nullptr;
};

// A chain of registers, each one's data input driven by the next one's
// output: element 0 is the register nearest to the node the chain hangs
// on, children of the chain hang on the last element. Elements past the
// minimum count are optional, so an absent register lets the match go on
// past it (the children of an absent optional node bind in its place).
//
// The list is a builder: hang element 0 on a parent with AddChild, and the
// tree owns the chain. The list object itself is then kept by element 0 and
// goes with it, so a caller may drop the list after building (deleting it
// is also fine: element 0 then forgets it).
class Vyk_FFPatternList {
public:
    Vyk_FFPatternList(bool optional, const std::string& name, bool singleReader);
    Vyk_FFPatternList(const Vyk_FFPatternList&) = delete;
    Vyk_FFPatternList& operator=(const Vyk_FFPatternList&) = delete;
    ~Vyk_FFPatternList();

    // Appends maxCount registers to the chain, the first minCount of them
    // required (unless the whole list is optional).
    void AddFFs(int minCount, int maxCount, bool singleReader);
    // Element i of the chain, or null.
    Vyk_BasicFFPattern* operator[](int i) const;
    int GetNbFFs() const { return static_cast<int>(m_elements.size()); }
    const std::string& GetName() const { return m_name; }

private:
    bool m_optional;
    std::string m_name;
    bool m_singleReader;
    std::vector<Vyk_BasicFFPattern*> m_elements;
};

#endif
