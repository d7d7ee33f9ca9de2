// Writes of one memory word that share a RAM enable but each have a write
// enable of their own (a write per byte lane) become writes of the word's
// current content, changed where each write enable says: one write of the
// whole word when they cover it under a RAM enable they share, else each
// write at its own address. Lanes that cover the word under their own
// enables alone are left to RAM inference, which gives them byte-write
// enables.
#ifndef VYK_SIMPLIF_VYKMOVEBYTEWRITEENABLETODATA_H
#define VYK_SIMPLIF_VYKMOVEBYTEWRITEENABLETODATA_H

#include "simplif/vykcompactmemwritesslice.h"

class Vyk_MoveByteWriteEnableToData : public Vyk_CompactWriteBySlice {
public:
    explicit Vyk_MoveByteWriteEnableToData(uint32_t keyMask = 0x1A) : Vyk_CompactWriteBySlice(keyMask) {}

    void Compact() override;

private:
    // Every write of the group writes bits of word "address part" only:
    // one data width w, and a rank of k bits with 2^k * w the word width.
    bool WritesWithinWord(const Vyk_CompactSliceSet& group) const;
    Vyk_Edge_Ptr RamEnableOf(const Vyk_CompactSliceKey& key, const Vyk_SourceInfo::Pointer& src) const;
    void MoveAsymmetric(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& group);
    void MoveSymmetric(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& group);
};

#endif
