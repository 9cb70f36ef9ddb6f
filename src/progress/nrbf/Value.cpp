#include "progress/nrbf/Value.h"

namespace Lyren::Nrbf {

bool Primitive::IsInteger() const {
    switch (type) {
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
            return true;
        default:
            return false;
    }
}

bool Primitive::IsSigned() const {
    return type == PrimitiveType::SByte || type == PrimitiveType::Int16 ||
           type == PrimitiveType::Int32 || type == PrimitiveType::Int64 ||
           type == PrimitiveType::TimeSpan;
}

int64_t Primitive::AsInt64() const {
    switch (type) {
        case PrimitiveType::SByte:
            return int8_t(bits);
        case PrimitiveType::Int16:
            return int16_t(bits);
        case PrimitiveType::Int32:
            return int32_t(bits);
        default:
            return int64_t(bits);
    }
}

double Primitive::AsDouble() const {
    if (type == PrimitiveType::Single) return AsSingle();
    if (type == PrimitiveType::Double) return std::bit_cast<double>(bits);
    return IsSigned() ? double(AsInt64()) : double(bits);
}

namespace {

bool SameObject(const Object& a, const Object& b) {
    if (a.valueType != b.valueType) return false;
    if (a.cls != b.cls && !(a.cls && b.cls && *a.cls == *b.cls)) return false;
    return a.values == b.values;
}

bool SameArray(const Array& a, const Array& b) {
    return a.shape == b.shape && a.element == b.element && a.lengths == b.lengths &&
           a.lowerBounds == b.lowerBounds && a.items == b.items;
}

}  // namespace

bool operator==(const Value& a, const Value& b) {
    if (a.data.index() != b.data.index()) return false;
    if (auto* o = a.ObjectHandle()) {
        const ObjectPtr& p = *b.ObjectHandle();
        if (*o == p) return true;
        return *o && p && SameObject(**o, *p);
    }
    if (auto* arr = a.ArrayHandle()) {
        const ArrayPtr& p = *b.ArrayHandle();
        if (*arr == p) return true;
        return *arr && p && SameArray(**arr, *p);
    }
    return a.data == b.data;
}

Values::Values(std::initializer_list<Value> init) {
    reserve(init.size());
    for (auto& v : init) push_back(v);
}

Values::Values(std::vector<Value> values) {
    reserve(values.size());
    for (auto& v : values) push_back(std::move(v));
}

Values::Values(const Values& other) {
    reserve(other.size_);
    for (auto& v : other) push_back(v);
}

Values& Values::operator=(const Values& other) {
    if (this != &other) {
        Values copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Values& Values::operator=(Values&& other) noexcept {
    if (this != &other) {
        clear();
        Release();
        Take(other);
    }
    return *this;
}

void Values::Release() {
    if (!IsInline()) ::operator delete(data_);
    data_ = Inline();
    capacity_ = kInline;
}

void Values::Take(Values& other) noexcept {
    if (other.IsInline()) {
        data_ = Inline();
        capacity_ = kInline;
        for (uint32_t i = 0; i < other.size_; ++i) {
            new (data_ + i) Value(std::move(other.data_[i]));
            other.data_[i].~Value();
        }
    } else {
        data_ = other.data_;
        capacity_ = other.capacity_;
        other.data_ = other.Inline();
        other.capacity_ = kInline;
    }
    size_ = other.size_;
    other.size_ = 0;
}

void Values::reserve(size_t n) {
    if (n <= capacity_) return;
    auto* fresh = static_cast<Value*>(::operator new(n * sizeof(Value)));
    for (uint32_t i = 0; i < size_; ++i) {
        new (fresh + i) Value(std::move(data_[i]));
        data_[i].~Value();
    }
    Release();
    data_ = fresh;
    capacity_ = uint32_t(n);
}

void Values::resize(size_t n) {
    reserve(n);
    while (size_ > n) data_[--size_].~Value();
    while (size_ < n) new (data_ + size_++) Value();
}

bool Values::operator==(const Values& other) const {
    if (size_ != other.size_) return false;
    for (uint32_t i = 0; i < size_; ++i)
        if (!(data_[i] == other.data_[i])) return false;
    return true;
}

int ClassInfo::IndexOf(std::string_view member) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == member) return int(i);
    return -1;
}

ClassPtr MakeClass(std::string name, std::string library, std::vector<Member> members) {
    return std::make_shared<const ClassInfo>(
        ClassInfo{std::move(name), std::move(library), std::move(members)});
}

const Value* Object::Find(std::string_view member) const {
    int i = cls->IndexOf(member);
    return i >= 0 && size_t(i) < values.size() ? &values[size_t(i)] : nullptr;
}

Value* Object::Find(std::string_view member) {
    int i = cls->IndexOf(member);
    return i >= 0 && size_t(i) < values.size() ? &values[size_t(i)] : nullptr;
}

ObjectPtr NewObject(ClassPtr cls, std::vector<Value> values, bool valueType) {
    auto o = std::make_shared<Object>();
    o->cls = std::move(cls);
    o->values = std::move(values);
    o->valueType = valueType;
    return o;
}

ArrayPtr NewArray(MemberType element, std::vector<Value> items) {
    auto a = std::make_shared<Array>();
    a->element = std::move(element);
    a->lengths = {int32_t(items.size())};
    a->items = std::move(items);
    return a;
}

}  // namespace Lyren::Nrbf
