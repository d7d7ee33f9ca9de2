#include "netlist/vykuserobj.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vyksourceinfo.h"

#include <cstring>

namespace {

bool SameKey(const char* key, const char* known) { return key == known || std::strcmp(key, known) == 0; }

}  // namespace

Vyk_UserObjContainer::Vyk_UserObjContainer(const Vyk_UserObjContainer& other) { *this = other; }

Vyk_UserObjContainer& Vyk_UserObjContainer::operator=(const Vyk_UserObjContainer& other) {
    if (this == &other) return *this;
    ReleaseTypeRecord();
    if (other.m_typeRecord) ShareObj(Vyk_HdlInfo::OBJ_ID, other);
    ClearSourceAndRest();
    if (const Vyk_UserObj* source = other.GetSource()) PutSource(source->Clone());
    if (const Rest* rest = other.GetRest()) {
        std::vector<Entry>& others = MakeRest().others;
        others.reserve(rest->others.size());
        for (const auto& entry : rest->others)
            others.emplace_back(entry.first, std::unique_ptr<Vyk_UserObj>(entry.second->Clone()));
        DropRestIfEmpty();
    }
    return *this;
}

bool Vyk_UserObjContainer::IsTypeRecordKey(Key key) { return SameKey(key, Vyk_HdlInfo::OBJ_ID); }

bool Vyk_UserObjContainer::IsSourceKey(Key key) { return SameKey(key, Vyk_SourceInfo::OBJ_ID); }

Vyk_UserObj* Vyk_UserObjContainer::GetSource() const {
    if (const Rest* rest = GetRest()) return rest->source.get();
    return reinterpret_cast<Vyk_UserObj*>(m_sourceOrRest);
}

void Vyk_UserObjContainer::PutSource(Vyk_UserObj* source) {
    if (Rest* rest = GetRest()) {
        (void)rest->source.release();
        rest->source.reset(source);
        return;
    }
    m_sourceOrRest = reinterpret_cast<uintptr_t>(source);
}

Vyk_UserObjContainer::Rest& Vyk_UserObjContainer::MakeRest() {
    if (Rest* rest = GetRest()) return *rest;
    Rest* rest = new Rest;
    rest->source.reset(reinterpret_cast<Vyk_UserObj*>(m_sourceOrRest));
    m_sourceOrRest = reinterpret_cast<uintptr_t>(rest) | kRestTag;
    return *rest;
}

void Vyk_UserObjContainer::DropRestIfEmpty() {
    Rest* rest = GetRest();
    if (!rest || !rest->others.empty()) return;
    m_sourceOrRest = reinterpret_cast<uintptr_t>(rest->source.release());
    delete rest;
}

void Vyk_UserObjContainer::ClearSourceAndRest() {
    if (Rest* rest = GetRest()) delete rest;
    else delete reinterpret_cast<Vyk_UserObj*>(m_sourceOrRest);
    m_sourceOrRest = 0;
}

void Vyk_UserObjContainer::ReleaseTypeRecord() {
    Vyk_UserObj* record = m_typeRecord;
    m_typeRecord = nullptr;
    if (!record) return;
    auto* info = dynamic_cast<Vyk_HdlInfo*>(record);
    if (info && info->m_sharers.count > 0) --info->m_sharers.count;
    else delete record;
}

void Vyk_UserObjContainer::SetTypeRecord(Vyk_UserObj* record) const {
    if (record == m_typeRecord) return;
    const_cast<Vyk_UserObjContainer*>(this)->ReleaseTypeRecord();
    m_typeRecord = record;
}

Vyk_UserObj* Vyk_UserObjContainer::OwnTypeRecord() const {
    auto* info = dynamic_cast<Vyk_HdlInfo*>(m_typeRecord);
    if (!info || info->m_sharers.count == 0) return m_typeRecord;
    --info->m_sharers.count;
    m_typeRecord = info->Clone();
    return m_typeRecord;
}

bool Vyk_UserObjContainer::ShareObj(Key key, const Vyk_UserObjContainer& from) {
    if (!key || &from == this) return false;
    if (IsTypeRecordKey(key)) {
        auto* info = dynamic_cast<Vyk_HdlInfo*>(from.m_typeRecord);
        if (!info) {
            if (!from.m_typeRecord) return false;
            return AttachObj(from.m_typeRecord->Clone(), key, true);
        }
        if (info == m_typeRecord) return true;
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
        if (m_typeRecord && !replace) {
            if (m_typeRecord != obj) delete obj;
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
    others.emplace_back(key, std::unique_ptr<Vyk_UserObj>(obj));
    return true;
}

const Vyk_UserObj* Vyk_UserObjContainer::PeekObj(Key key) const {
    if (!key) return nullptr;
    if (IsTypeRecordKey(key)) return m_typeRecord;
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
        Vyk_UserObj* record = OwnTypeRecord();
        m_typeRecord = nullptr;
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
        DropRestIfEmpty();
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
    return (m_typeRecord ? 1 : 0) + (GetSource() ? 1 : 0) + (rest ? rest->others.size() : 0);
}

std::vector<std::string> Vyk_UserObjContainer::GetObjKeys() const {
    std::vector<std::string> keys;
    if (m_typeRecord) keys.push_back(Vyk_HdlInfo::OBJ_ID);
    if (GetSource()) keys.push_back(Vyk_SourceInfo::OBJ_ID);
    if (const Rest* rest = GetRest())
        for (const auto& entry : rest->others) keys.push_back(entry.first);
    return keys;
}
