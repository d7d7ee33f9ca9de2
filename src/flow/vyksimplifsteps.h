// The simplification step set: the first of the three step sets the flow
// runs on every block. It marks what must not be inferred, removes trivial
// logic, simplifies memory ports, merges the input registers of tristates
// and latches, applies the parameter-gated simplification rules through four
// RTL clean visitors and merges equivalent operators.
//
// Everything is built once, by the constructor, which reads the gating
// parameters then; later changes to them have no effect on this step set.
#ifndef VYK_FLOW_VYKSIMPLIFSTEPS_H
#define VYK_FLOW_VYKSIMPLIFSTEPS_H

#include "factorization/vykbasicfactorization.h"
#include "flow/vykbasicsteps.h"
#include "flow/vyksimplifrules.h"
#include "logic/mux/vykconstmuxtree.h"
#include "logic/mux/vykequivcompactmux.h"
#include "logic/mux/vykmuxcollapsevisitor.h"
#include "logic/mux/vykmuxselectreordervisitor.h"
#include "macro/vykeqdffrsprint.h"
#include "memory/vykramsimplif.h"
#include "patterns/vykinputregmerger.h"
#include "patterns/vykmergerhelpers.h"
#include "simplif/vykaddsub.h"
#include "simplif/vykcomparators.h"
#include "simplif/vykconstregsimplif.h"
#include "simplif/vykconvbuffersimplif.h"
#include "simplif/vykdonotinfermarker.h"
#include "simplif/vykencoder.h"
#include "simplif/vykencoderrange.h"
#include "simplif/vyklatch.h"
#include "simplif/vykmultsignsimplifier.h"
#include "simplif/vykmuxbasic.h"
#include "simplif/vykplus2simplif.h"
#include "simplif/vyksimplifmemory.h"
#include "simplif/vyktristates.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Vyk_RTLCleanVisitor;

class Vyk_SimplifSteps : public Vyk_BasicSteps {
public:
    typedef Vyk_InputRegisterMerger<Vyk_TriMergerHelper> TriMerger;
    typedef Vyk_InputRegisterMerger<Vyk_LatchMergerHelper> LatchMerger;

    // One simplification callback as the constructor connected it.
    struct Connection {
        int cleanVisitor;      // a Vyk_SimplifCleaning: 2 to 4
        std::string signal;    // the operator kind, "Latchrs"
        std::string callback;  // "Vyk_Latch::SimplifyLatchrs"
        bool operator==(const Connection& other) const {
            return cleanVisitor == other.cleanVisitor && signal == other.signal && callback == other.callback;
        }
    };

    Vyk_SimplifSteps();
    ~Vyk_SimplifSteps() override;

    // The objects, for whoever inspects the step set (tests, traces).
    // number: a Vyk_SimplifCleaning, 1 to 4 in step order; null otherwise.
    Vyk_RTLCleanVisitor* GetCleanVisitor(int number) const;
    Vyk_BasicFactorization* GetFactorization() const { return m_factorization; }
    Vyk_DoNotInferMarker* GetDoNotInferMarker() const { return m_doNotInferMarker; }
    Vyk_SimplifMemory* GetSimplifMemory() const { return m_simplifMemory; }
    TriMerger* GetTriMerger() const { return m_triMerger; }
    LatchMerger* GetLatchMerger() const { return m_latchMerger; }
    Vyk_ConsMuxTree* GetConsMuxTree() const { return m_consMuxTree; }
    const Vyk_MuxBasic& GetMuxBasicModel() const { return m_muxBasic; }
    const Vyk_EncodeRange& GetEncodeRange() const { return m_encodeRange; }
    const Vyk_MultSignSimplifier* GetMultSignSimplifier() const { return m_multSign.get(); }
    // Every callback connected, in connection order: the slots of one
    // signal run in this order.
    const std::vector<Connection>& GetConnections() const { return m_connections; }

private:
    void MakeCleanVisitors();
    void ConnectCallbacks();
    // Each step once, in run order, with the objects it makes.
    void DeclareSteps();
    Vyk_RTLCleanVisitor& CleanVisitor(Vyk_SimplifCleaning cleaning) const;

    // The step objects a getter shows; the step set owns them
    // (Vyk_BasicSteps::Make).
    TriMerger* m_triMerger = nullptr;
    LatchMerger* m_latchMerger = nullptr;
    Vyk_BasicFactorization* m_factorization = nullptr;
    Vyk_DoNotInferMarker* m_doNotInferMarker = nullptr;
    std::map<Vyk_SimplifCleaning, Vyk_RTLCleanVisitor*> m_clean;
    Vyk_MuxCollapseVisitor* m_muxCollapse = nullptr;
    Vyk_MuxSelectReorderVisitor* m_selectReorder = nullptr;
    Vyk_SimplifMemory* m_simplifMemory = nullptr;
    Vyk_ConsMuxTree* m_consMuxTree = nullptr;
    // The objects the rules bind.
    std::unique_ptr<Vyk_MultSignSimplifier> m_multSign;
    Vyk_MuxBasic m_muxBasic;
    Vyk_Encoder m_encoder;
    Vyk_EncodeRange m_encodeRange;
    Vyk_AddSub m_addSub;
    Vyk_Comparators m_comparators;
    Vyk_EquivCompactMux m_equivCompactMux;
    Vyk_ConstRegSimplif m_constRegSimplif;
    Vyk_TriStates m_triStates;
    Vyk_Latch m_latch;
    Vyk_EqDFFRSPrintMessage m_mergedRegisterPrinter;
    std::vector<Connection> m_connections;
};

#endif
