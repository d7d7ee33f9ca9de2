#include "netlist/vykuserobj.h"

Vyk_UserObjContainer::Vyk_UserObjContainer(const Vyk_UserObjContainer& other) {
    *this = other;
}

Vyk_UserObjContainer& Vyk_UserObjContainer::operator=(const Vyk_UserObjContainer& other) {
    if (this == &other) return *this;
    m_objects.clear();
    for (const auto& entry : other.m_objects)
        m_objects.emplace_back(entry.first, std::unique_ptr<Vyk_UserObj>(entry.second->Clone()));
    return *this;
}

bool Vyk_UserObjContainer::AttachObj(Vyk_UserObj* obj, Key key, bool replace) {
    if (!obj || !key) return false;
    for (auto& entry : m_objects) {
        if (entry.first != key) continue;
        if (!replace) {
            delete obj;
            return false;
        }
        if (entry.second.get() != obj) entry.second.reset(obj);
        return true;
    }
    m_objects.emplace_back(key, std::unique_ptr<Vyk_UserObj>(obj));
    return true;
}

Vyk_UserObj* Vyk_UserObjContainer::GetObj(Key key, bool) const {
    if (!key) return nullptr;
    for (const auto& entry : m_objects)
        if (entry.first == key) return entry.second.get();
    return nullptr;
}

Vyk_UserObj* Vyk_UserObjContainer::DetachObj(Key key) {
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if (it->first != key) continue;
        Vyk_UserObj* obj = it->second.release();
        m_objects.erase(it);
        return obj;
    }
    return nullptr;
}

bool Vyk_UserObjContainer::RemoveObj(Key key) {
    Vyk_UserObj* obj = DetachObj(key);
    delete obj;
    return obj != nullptr;
}

std::vector<std::string> Vyk_UserObjContainer::GetObjKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_objects) keys.push_back(entry.first);
    return keys;
}
