// Placeholder of resource sharing, replaced by the issue that builds it. See
// vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGRESOURCESHARING_H
#define VYK_PENDING_VYKPENDINGRESOURCESHARING_H

#include "pending/vykpendingbase.h"
#include "port/vykfile.h"

// Shares adders, subtractors and multipliers across exclusive multiplexer
// branches. Keeps the base name "Unamed".
class Vyk_ResourceSharing : public Vyk_RTLVisitor {
public:
    Vyk_ResourceSharing();
    ~Vyk_ResourceSharing() override;

    // Active unless the debug switch activate_rs is set to -1.
    bool IsActive() const { return m_active; }
    // Open when the debug switch dbg_rs equals 1 at construction.
    bool HasDebugFile() const { return m_debugFile.isOpen(); }

private:
    bool m_active;
    Port::File m_debugFile;  // "resourcesharing.dbg"
};

#endif
