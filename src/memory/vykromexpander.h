// Read-only memories in multiplexers of constants: a MuxCompact whose data
// inputs are all constants is a table addressed by its selectors, and
// becomes an instance of a read-only RAM macro. A reduce-only expander runs
// early, before registers are inferred, and only narrows multiplexers that
// repeat one constant from a power-of-two boundary on; it never accepts.
#ifndef VYK_MEMORY_VYKROMEXPANDER_H
#define VYK_MEMORY_VYKROMEXPANDER_H

#include "macro/vykmacroram.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include <string>
#include <vector>

class Vyk_Inst;
class Vyk_Node;
class Vyk_Property;

class Vyk_ROMExpander : public Vyk_PatternRootExpander {
public:
    enum ReportKind { REPORT_FLIPFLOP_ADVICE = 0, REPORT_FOUND_ROM = 1 };

    // REDUCE_ONLY narrows the multiplexers that feed registers and refuses
    // every match; BUILD_ROMS builds the read-only memories.
    enum Mode { BUILD_ROMS = 0, REDUCE_ONLY = 1 };

    explicit Vyk_ROMExpander(Mode mode);
    ~Vyk_ROMExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    int GetReduceOnly() const { return m_reduceOnly; }
    bool GetDebug() const { return m_debug; }
    int GetDataWidth() const { return m_dataWidth; }

    // Multiplexer reduction (vykromexpander_reduce.cpp). Both work on what
    // the last IsOk read.
    bool ReduceMux();
    unsigned ComputeDontCareReduction() const;
    // The signal's only reader is a register, directly or through a
    // two-input multiplexer that holds the register's own output.
    static bool FeedsRegister(const Vyk_Edge* signal);

    // Register tests: an instance that is not a macro, or whose macro is a
    // register, counts as a register; plain Dffrs operators do not.
    static bool IsSignalUnregistered(const Vyk_Edge* signal);
    static bool IsOutputUnregistered(const Vyk_Edge* signal);
    static bool AreSelectorsUnregistered(const Vyk_HdlOperator::MuxCompact* mux);
    static bool AreSelectorsFsmStates(const Vyk_HdlOperator::MuxCompact* mux);
    static bool IsExtractAllowed(const Vyk_Edge* output);
    // The style constraint that decides: the first of rom_style and
    // ram_style set to something other than "auto", else whichever is set.
    // Its value when set as a text; empty otherwise.
    static std::string GoverningStyle(const Vyk_Edge* output);
    static void ApplyRomStyle(Vyk_Node* instance, const std::string& style);
    static void ReportRom(ReportKind kind, const std::string& blockName, const std::string& text1,
                          const std::string& text2);
    // A data input's value as bit text; "" when it is not a usable entry.
    static std::string ReadEntry(const Vyk_Edge_Ptr& signal);
    // Whether every entry of the table is one this inference reads and its
    // output does not keep it from a read-only memory: a table that fails
    // either stays a multiplexer whatever its size and surroundings.
    static bool CanTakeTable(const Vyk_HdlOperator::MuxCompact* mux);

private:
    Vyk_PatternErrorCode CheckMux(Vyk_HdlOperator::MuxCompact* mux);
    Vyk_PatternErrorCode CheckPlacement(Vyk_HdlOperator::MuxCompact* mux) const;
    Vyk_PatternErrorCode ReadEntries(Vyk_HdlOperator::MuxCompact* mux);
    Vyk_PatternErrorCode Accept(Vyk_HdlOperator::MuxCompact* mux);
    bool HasConstantFirstEntry(Vyk_HdlOperator::MuxCompact* mux);
    void AdviseRegisterArray(Vyk_HdlOperator::MuxCompact* mux) const;
    void TrimDontCareEntries();
    void CutEntries(int keep);
    // The entry count Generate will keep once rtl_mux_reduced is applied.
    int EntriesAfterReduction(const Vyk_HdlOperator::MuxCompact* mux) const;
    void ApplyReduction(Vyk_HdlOperator::MuxCompact* mux);
    Vyk_Edge_Ptr BuildAddress(const Vyk_HdlOperator::MuxCompact* mux) const;
    Vyk_Inst* BuildInstance(const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& address, Vyk_MacroRam::RamType styleCode);
    void Report(Vyk_Inst* instance, const Vyk_Edge_Ptr& output) const;

    // The root, owned by the base; this view reads its bindings.
    Vyk_AnaPatternNode<Vyk_HdlOperator::MuxCompact>* m_root;
    Vyk_HdlOperator::MuxCompact* m_mux = nullptr;
    int m_entryCount = 0;
    int m_addressBits = 0;
    int m_dataWidth = 0;
    std::vector<std::string> m_entries;
    int m_reduceOnly;
    bool m_debug;
};

#endif
