/*
 * Keeps the objects attached to a netlist item in one tagged word: nothing, a type record, a
 * source, or a pointer to a Rest block. The private helpers hide which form is in use; MakeRest
 * widens the word when it cannot hold what arrives, and DropRestIfPlain narrows it again. A shared
 * type record counts its holders beyond the first, so only the release that finds zero deletes it.
 * The public calls route a key to the type record, the source or the list of others.
 */
#include "netlist/vykuserobj.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vyksourceinfo.h"

#include <cstring>

namespace {

// Equal pointers skip the text compare. strcmp needs a non-null key, so callers test for null
// first.
bool SameKey(const char* key, const char* known) { return key == known || std::strcmp(key, known) == 0; }

}  // namespace

Vyk_UserObjContainer::Vyk_UserObjContainer(const Vyk_UserObjContainer& other) { *this = other; }

Vyk_UserObjContainer& Vyk_UserObjContainer::operator=(const Vyk_UserObjContainer& other) {
    // Without this test a self-assignment would release the very record it is about to share.
    if (this == &other) return *this;
    ReleaseTypeRecord();
    if (other.TypeRecord()) ShareObj(Vyk_HdlInfo::OBJ_ID, other);
    ClearSourceAndRest();
    if (const Vyk_UserObj* source = other.GetSource()) PutSource(source->Clone());
    if (const Rest* rest = other.GetRest()) {
        std::vector<Entry>& others = MakeRest().others;
        others.reserve(rest->others.size());
        for (const auto& entry : rest->others)
            others.emplace_back(entry.first, std::unique_ptr<Vyk_UserObj>(entry.second->Clone()));
        DropRestIfPlain();
    }
    return *this;
}

bool Vyk_UserObjContainer::IsTypeRecordKey(Key key) { return SameKey(key, Vyk_HdlInfo::OBJ_ID); }

bool Vyk_UserObjContainer::IsSourceKey(Key key) { return SameKey(key, Vyk_SourceInfo::OBJ_ID); }

Vyk_UserObj* Vyk_UserObjContainer::TypeRecord() const {
    // An empty word has tag zero too, so it lands here and answers null.
    if (Tag() == kTypeRecordTag) return reinterpret_cast<Vyk_UserObj*>(m_slot);
    if (const Rest* rest = GetRest()) return rest->typeRecord;
    return nullptr;
}

void Vyk_UserObjContainer::PutTypeRecord(Vyk_UserObj* record) const {
    if (Tag() == kTypeRecordTag) {
        m_slot = reinterpret_cast<uintptr_t>(record);
        return;
    }
    // A word that holds only a source has no type record to clear, so no Rest is made for it.
    if (!record && Tag() == kSourceTag) return;
    MakeRest().typeRecord = record;
    DropRestIfPlain();
}

Vyk_UserObj* Vyk_UserObjContainer::GetSource() const {
    if (Tag() == kSourceTag) return reinterpret_cast<Vyk_UserObj*>(m_slot & ~kTagMask);
    if (const Rest* rest = GetRest()) return rest->source.get();
    return nullptr;
}

void Vyk_UserObjContainer::PutSource(Vyk_UserObj* source) {
    if (Tag() == kSourceTag || m_slot == 0) {
        m_slot = source ? reinterpret_cast<uintptr_t>(source) | kSourceTag : 0;
        return;
    }
    if (!source && Tag() == kTypeRecordTag) return;
    // The old source is let go undeleted: AttachObj has already deleted it, and DetachObj hands it
    // to its caller.
    Rest& rest = MakeRest();
    (void)rest.source.release();
    rest.source.reset(source);
    DropRestIfPlain();
}

// Moves what the word holds into a new Rest without copying it; an empty word gives a Rest with
// both slots null.
Vyk_UserObjContainer::Rest& Vyk_UserObjContainer::MakeRest() const {
    if (Rest* rest = GetRest()) return *rest;
    Rest* rest = new Rest;
    if (Tag() == kSourceTag) rest->source.reset(reinterpret_cast<Vyk_UserObj*>(m_slot & ~kTagMask));
    else rest->typeRecord = reinterpret_cast<Vyk_UserObj*>(m_slot);
    m_slot = reinterpret_cast<uintptr_t>(rest) | kRestTag;
    return *rest;
}

void Vyk_UserObjContainer::DropRestIfPlain() const {
    Rest* rest = GetRest();
    // The block stays while it has another key or both slots filled. With nothing left in it, the
    // word goes back to zero.
    if (!rest || !rest->others.empty() || (rest->typeRecord && rest->source)) return;
    if (rest->source) m_slot = reinterpret_cast<uintptr_t>(rest->source.release()) | kSourceTag;
    else m_slot = reinterpret_cast<uintptr_t>(rest->typeRecord);
    delete rest;
}

void Vyk_UserObjContainer::ClearSourceAndRest() {
    // Rest holds the type record by raw pointer, so deleting the block leaves the record alive to
    // go back into the bare word.
    Vyk_UserObj* record = TypeRecord();
    if (Rest* rest = GetRest()) delete rest;
    else if (Tag() == kSourceTag) delete GetSource();
    m_slot = reinterpret_cast<uintptr_t>(record);
}

void Vyk_UserObjContainer::ReleaseTypeRecord() {
    Vyk_UserObj* record = TypeRecord();
    if (!record) return;
    PutTypeRecord(nullptr);
    auto* info = dynamic_cast<Vyk_HdlInfo*>(record);
    // With three holders the count is 2: two releases bring it to 0, and the third deletes the
    // record.
    if (info && info->m_sharers.count > 0) --info->m_sharers.count;
    else delete record;
}

void Vyk_UserObjContainer::SetTypeRecord(Vyk_UserObj* record) const {
    // Releasing the record already held could delete it just before it is put back.
    if (record == TypeRecord()) return;
    const_cast<Vyk_UserObjContainer*>(this)->ReleaseTypeRecord();
    PutTypeRecord(record);
}

Vyk_UserObj* Vyk_UserObjContainer::OwnTypeRecord() const {
    Vyk_UserObj* record = TypeRecord();
    auto* info = dynamic_cast<Vyk_HdlInfo*>(record);
    if (!info || info->m_sharers.count == 0) return record;
    // The other holders keep the old record, so this one only gives up its hold and puts a clone
    // in its own slot.
    --info->m_sharers.count;
    record = info->Clone();
    PutTypeRecord(record);
    return record;
}

bool Vyk_UserObjContainer::ShareObj(Key key, const Vyk_UserObjContainer& from) {
    if (!key || &from == this) return false;
    if (IsTypeRecordKey(key)) {
        Vyk_UserObj* record = from.TypeRecord();
        auto* info = dynamic_cast<Vyk_HdlInfo*>(record);
        // A record that is not a Vyk_HdlInfo has no holder count, so it is cloned instead of
        // shared.
        if (!info) {
            if (!record) return false;
            return AttachObj(record->Clone(), key, true);
        }
        // Counting a second hold for the same container would leave one that is never released.
        if (info == TypeRecord()) return true;
        ++info->m_sharers.count;
        SetTypeRecord(info);
        return true;
    }
    const Vyk_UserObj* obj = from.PeekObj(key);
    return obj && AttachObj(obj->Clone(), key, true);
}

bool Vyk_UserObjContainer::AttachObj(Vyk_UserObj* obj, Key key, bool replace) {
    if (!obj || !key) return false;
    if (IsTypeRecordKey(key)) {
        Vyk_UserObj* record = TypeRecord();
        if (record && !replace) {
            // A refused object is deleted, unless it is the very one already attached.
            if (record != obj) delete obj;
            return false;
        }
        SetTypeRecord(obj);
        return true;
    }
    if (IsSourceKey(key)) {
        Vyk_UserObj* source = GetSource();
        if (source && !replace) {
            if (source != obj) delete obj;
            return false;
        }
        if (source != obj) {
            delete source;
            PutSource(obj);
        }
        return true;
    }
    std::vector<Entry>& others = MakeRest().others;
    for (auto& entry : others) {
        if (entry.first != key) continue;
        if (!replace) {
            if (entry.second.get() != obj) delete obj;
            return false;
        }
        if (entry.second.get() != obj) entry.second.reset(obj);
        return true;
    }
    // The entry copies the key's text, so the caller's string need not outlive the call.
    others.emplace_back(key, std::unique_ptr<Vyk_UserObj>(obj));
    return true;
}

const Vyk_UserObj* Vyk_UserObjContainer::PeekObj(Key key) const {
    if (!key) return nullptr;
    if (IsTypeRecordKey(key)) return TypeRecord();
    if (IsSourceKey(key)) return GetSource();
    const Rest* rest = GetRest();
    if (!rest) return nullptr;
    for (const auto& entry : rest->others)
        if (entry.first == key) return entry.second.get();
    return nullptr;
}

Vyk_UserObj* Vyk_UserObjContainer::GetObj(Key key, bool) const {
    if (key && IsTypeRecordKey(key)) return OwnTypeRecord();
    return const_cast<Vyk_UserObj*>(PeekObj(key));
}

Vyk_UserObj* Vyk_UserObjContainer::DetachObj(Key key) {
    if (!key) return nullptr;
    if (IsTypeRecordKey(key)) {
        // The caller may change or delete what it gets, so a shared record is replaced by a
        // private copy before it leaves.
        Vyk_UserObj* record = OwnTypeRecord();
        PutTypeRecord(nullptr);
        return record;
    }
    if (IsSourceKey(key)) {
        Vyk_UserObj* source = GetSource();
        PutSource(nullptr);
        return source;
    }
    Rest* rest = GetRest();
    if (!rest) return nullptr;
    for (auto it = rest->others.begin(); it != rest->others.end(); ++it) {
        if (it->first != key) continue;
        Vyk_UserObj* obj = it->second.release();
        rest->others.erase(it);
        // This may delete the block being walked, and the erase has already invalidated the
        // iterator, so the loop must end here.
        DropRestIfPlain();
        return obj;
    }
    return nullptr;
}

bool Vyk_UserObjContainer::RemoveObj(Key key) {
    Vyk_UserObj* obj = DetachObj(key);
    delete obj;
    return obj != nullptr;
}

size_t Vyk_UserObjContainer::GetNbObj() const {
    const Rest* rest = GetRest();
    return (TypeRecord() ? 1 : 0) + (GetSource() ? 1 : 0) + (rest ? rest->others.size() : 0);
}

std::vector<std::string> Vyk_UserObjContainer::GetObjKeys() const {
    std::vector<std::string> keys;
    if (TypeRecord()) keys.push_back(Vyk_HdlInfo::OBJ_ID);
    if (GetSource()) keys.push_back(Vyk_SourceInfo::OBJ_ID);
    if (const Rest* rest = GetRest())
        for (const auto& entry : rest->others) keys.push_back(entry.first);
    return keys;
}
