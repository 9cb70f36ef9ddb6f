// The one container for the hand-edited tables kept in data assets: a hash map with a persisted
// key order. The map itself isn't stored; just before an asset is saved its pairs are staged into
// two parallel arrays and rebuilt from them just after it is loaded. The game only reads these
// tables; the editing operations serve the authoring tools.
//
// Failures (a position outside the order, a key already present, damaged staging arrays) change
// nothing, are logged and are reported to the caller: look-ups give null / nullopt, edits give a
// DictStatus.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace Lyren {

enum class DictError { None, OutOfRange, DuplicateKey, MissingKey, BadStaging };

struct DictStatus {
    DictError error = DictError::None;
    std::string message;
    explicit operator bool() const { return error == DictError::None; }
};

namespace detail {
// Keys are named in messages when fmt can print them.
template <class K>
std::string DescribeKey(const K& key) {
    if constexpr (fmt::is_formattable<K>::value)
        return fmt::format("'{}'", key);
    else
        return "the key";
}
}  // namespace detail

template <class TKey, class TValue, class Hash = std::hash<TKey>>
class SerializableDictionary {
  public:
    using Pair = std::pair<TKey, TValue>;

    // Staging copies, present only between OnBeforeSerialize and the save, or between the load
    // and OnAfterDeserialize.
    std::optional<std::vector<TKey>> m_keys;
    std::optional<std::vector<TValue>> m_values;
    // The keys in display order; stored with the asset as they are.
    std::vector<TKey> o_keys;

    SerializableDictionary() = default;

    // From any other table of pairs (a later duplicate overwrites); the order is the new map's.
    template <class Range>
    requires(!std::is_base_of_v<
             SerializableDictionary,
             std::remove_cvref_t<Range>>) explicit SerializableDictionary(const Range& dict) {
        CopyFrom(dict);
    }

    template <class Range>
    void CopyFrom(const Range& dict) {
        entries_.clear();
        index_.clear();
        for (const auto& [k, v] : dict) Set(k, v);
        RebuildOrder();
    }
    void CopyFrom(const SerializableDictionary& dict) {
        if (&dict == this) {
            RebuildOrder();
            return;
        }
        CopyFrom(dict.entries_);
    }

    // The inherited map: look-up, containment and enumeration by key (enumeration order is the
    // map's own, not the display order).
    size_t Count() const { return entries_.size(); }
    bool ContainsKey(const TKey& key) const { return index_.count(key) > 0; }
    const TValue* Find(const TKey& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    TValue* Find(const TKey& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // The by-key write: leaves the display order alone, so it is not for editing.
    void Set(const TKey& key, TValue value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // By position in the display order.
    const TKey* GetKey(int i) const {
        if (!InRange(i, "GetKey")) return nullptr;
        return &o_keys[size_t(i)];
    }
    const TValue* GetValue(int i) const { return ValueAt(i, "GetValue"); }
    TValue* GetValue(int i) { return const_cast<TValue*>(ValueAt(i, "GetValue")); }
    const TValue* operator[](int i) const { return GetValue(i); }
    DictStatus SetValue(int i, TValue value) {
        if (!InRange(i, "SetValue")) return OutOfRange(i);
        Set(o_keys[size_t(i)], std::move(value));
        return {};
    }
    std::optional<Pair> Get(int i) const {
        const TValue* v = ValueAt(i, "Get");
        if (!v) return std::nullopt;
        return Pair(o_keys[size_t(i)], *v);
    }
    int IndexOf(const TKey& key) const {
        for (size_t i = 0; i < o_keys.size(); ++i)
            if (o_keys[i] == key) return int(i);
        return -1;
    }

    // Editing, keeping every key of the map exactly once in the order.
    DictStatus Add(const TKey& key, TValue value) {
        if (ContainsKey(key)) return Duplicate(key, "Add");
        Set(key, std::move(value));
        o_keys.push_back(key);
        return {};
    }
    DictStatus InsertAt(int i, const TKey& key, TValue value) {
        if (i < 0 || size_t(i) > o_keys.size()) {
            eng::LogErrorF("Dictionary InsertAt: position {} is outside 0 … {}", i, o_keys.size());
            return {DictError::OutOfRange, fmt::format("position {} is out of range", i)};
        }
        if (ContainsKey(key)) return Duplicate(key, "InsertAt");
        Set(key, std::move(value));
        o_keys.insert(o_keys.begin() + i, key);
        return {};
    }
    // An absent key changes nothing.
    void Remove(const TKey& key) {
        Erase(key);
        std::erase(o_keys, key);
    }
    DictStatus RemoveAt(int i) {
        if (!InRange(i, "Remove")) return OutOfRange(i);
        TKey key = o_keys[size_t(i)];
        Erase(key);
        o_keys.erase(o_keys.begin() + i);
        return {};
    }
    DictStatus MoveUp(int i) {
        if (!InRange(i, "MoveUp")) return OutOfRange(i);
        if (i != 0) std::swap(o_keys[size_t(i) - 1], o_keys[size_t(i)]);
        return {};
    }
    DictStatus MoveDown(int i) {
        if (!InRange(i, "MoveDown")) return OutOfRange(i);
        if (size_t(i) + 1 != o_keys.size()) std::swap(o_keys[size_t(i)], o_keys[size_t(i) + 1]);
        return {};
    }

    // Staging around the asset serializer. The staged pairs follow the map, not the display
    // order; the order travels in o_keys.
    void OnBeforeSerialize() {
        m_keys.emplace();
        m_values.emplace();
        m_keys->reserve(entries_.size());
        m_values->reserve(entries_.size());
        for (const auto& [k, v] : entries_) {
            m_keys->push_back(k);
            m_values->push_back(v);
        }
    }
    DictStatus OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) {
            std::string what = !m_keys || !m_values ? std::string("a staging array is missing")
                                                    : fmt::format("{} keys but {} values",
                                                                  m_keys->size(), m_values->size());
            eng::LogErrorF("Dictionary couldn't be rebuilt after loading: {}", what);
            return {DictError::BadStaging, what};
        }
        entries_.clear();
        index_.clear();
        for (size_t i = 0; i < m_keys->size(); ++i) Set((*m_keys)[i], (*m_values)[i]);
        m_keys.reset();
        m_values.reset();
        return {};
    }

  private:
    bool InRange(int i, const char* op) const {
        if (i >= 0 && size_t(i) < o_keys.size()) return true;
        eng::LogErrorF("Dictionary {}: position {} is out of range ({} keys)", op, i,
                       o_keys.size());
        return false;
    }
    static DictStatus OutOfRange(int i) {
        return {DictError::OutOfRange, fmt::format("position {} is out of range", i)};
    }
    static DictStatus Duplicate(const TKey& key, const char* op) {
        std::string k = detail::DescribeKey(key);
        eng::LogErrorF("Dictionary {}: {} is already present", op, k);
        return {DictError::DuplicateKey, k + " is already present"};
    }
    const TValue* ValueAt(int i, const char* op) const {
        if (!InRange(i, op)) return nullptr;
        const TValue* v = Find(o_keys[size_t(i)]);
        if (!v) eng::LogErrorF("Dictionary {}: the key at position {} is not in the table", op, i);
        return v;
    }
    void RebuildOrder() {
        o_keys.clear();
        for (const auto& [k, v] : entries_) o_keys.push_back(k);
    }
    void Erase(const TKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + long(at));
        for (size_t j = at; j < entries_.size(); ++j) index_[entries_[j].first] = j;
    }

    // The map: pairs in enumeration order (insertion order, removals closing up) and a hash
    // index into them.
    std::vector<Pair> entries_;
    std::unordered_map<TKey, size_t, Hash> index_;
};

}  // namespace Lyren
