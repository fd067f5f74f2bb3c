#pragma once
// The operation table of a behaviour class: the one place where an operation's name
// and the operation meet. Scheduling by name (invoke, invokeRepeating) and the
// automation scripts' `call` and `expect field` look names up here, so the name that
// schedules an operation cannot drift from the operation itself.
//
// In the class:      KB_BEHAVIOUR(GamePlayManager)
// In its .cpp:       KB_REGISTER(GamePlayManager,
//                        KB_OP(levelComplete),
//                        KB_OP_AS(setCar, void (GamePlayManager::*)(int)),  // one form of an
//                        overload KB_FIELD(carHealth), KB_INSTANCE(instance))
// An operation is found by name and argument count, so an overloaded operation has
// one entry per form.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kb {

class Behaviour;
class GameObject;
template <class T>
class Handle;

enum class ArgKind : std::uint8_t { Int, Float, String, Bool };

// One argument of a called operation.
using Arg = std::variant<int, float, std::string, bool>;

// A field's value as a script sees it; an object field reads as the object (or null).
using FieldValue = std::variant<bool, int, float, double, std::string, const GameObject*>;

struct Operation {
    std::string_view name;
    int argc = 0;
    std::array<ArgKind, 4> kinds{};
    void (*call)(Behaviour&, std::span<const Arg>) = nullptr;
};

struct Field {
    std::string_view name;
    FieldValue (*read)(const Behaviour&) = nullptr;
};

struct TableEntry {
    enum class Kind { Op, Field, Instance, Base } kind;
    Operation op{};
    Field field{};
    Behaviour* (*instance)() = nullptr;
    const struct OperationTable* (*base)() = nullptr;
};

struct OperationTable {
    std::string_view className;
    std::vector<Operation> operations;
    std::vector<Field> fields;
    Behaviour* (*instance)() = nullptr; // the class's shared instance, if it has one
    const OperationTable* base = nullptr;

    OperationTable(std::string_view name, std::initializer_list<TableEntry> entries);

    // By name and argument count; searches base classes too. Null when absent.
    const Operation* find(std::string_view name, int argc) const;
    // Any form of the operation, for messages ("has forms with 0 and 1 arguments").
    std::vector<const Operation*> forms(std::string_view name) const;
    const Field* findField(std::string_view name) const;
};

// Text of an argument list for log lines.
std::string describeKinds(const Operation& op);

namespace detail {

template <class T>
constexpr ArgKind argKindOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<U>)
        return ArgKind::Float;
    else {
        static_assert(std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>,
                      "operations take int, float, bool or string arguments");
        return ArgKind::String;
    }
}

template <class T>
std::remove_cvref_t<T> argAs(const Arg& a) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return std::get<bool>(a);
    else if constexpr (std::is_enum_v<U>)
        return static_cast<U>(std::get<int>(a));
    else if constexpr (std::is_integral_v<U>)
        return static_cast<U>(std::get<int>(a));
    else if constexpr (std::is_floating_point_v<U>)
        return static_cast<U>(std::get<float>(a));
    else
        return U(std::get<std::string>(a));
}

template <class M>
struct MemberFn;
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...)> {
    using Class = C;
    static constexpr int argc = sizeof...(A);
    static constexpr std::array<ArgKind, 4> kinds() {
        static_assert(sizeof...(A) <= 4, "operations take at most 4 arguments");
        std::array<ArgKind, 4> k{};
        int i = 0;
        ((k[i++] = argKindOf<A>()), ...);
        return k;
    }
    template <auto M, std::size_t... I>
    static void call(Behaviour& b, std::span<const Arg> args, std::index_sequence<I...>) {
        (void)args; // unused by zero-argument operations
        (static_cast<C&>(b).*M)(argAs<A>(args[I])...);
    }
};

template <auto M>
void callMember(Behaviour& b, std::span<const Arg> args) {
    using F = MemberFn<decltype(M)>;
    F::template call<M>(b, args, std::make_index_sequence<F::argc>{});
}

template <auto M>
TableEntry makeOp(std::string_view name) {
    using F = MemberFn<decltype(M)>;
    TableEntry e{TableEntry::Kind::Op};
    e.op = Operation{name, F::argc, F::kinds(), &callMember<M>};
    return e;
}

template <class V>
FieldValue toFieldValue(const V& v) {
    if constexpr (std::is_same_v<V, bool>)
        return v;
    else if constexpr (std::is_enum_v<V>)
        return static_cast<int>(v);
    else if constexpr (std::is_integral_v<V>)
        return static_cast<int>(v);
    else if constexpr (std::is_same_v<V, float>)
        return v;
    else if constexpr (std::is_same_v<V, double>)
        return v;
    else if constexpr (std::is_convertible_v<V, std::string_view>)
        return std::string(v);
    else if constexpr (std::is_pointer_v<V>)
        return fieldObjectOf(v);
    else
        return fieldObjectOf(v.get());
}

template <class M>
struct MemberData;
template <class C, class V>
struct MemberData<V C::*> {
    using Class = C;
    using Value = V;
};

template <auto M>
FieldValue readMember(const Behaviour& b) {
    using D = MemberData<decltype(M)>;
    return toFieldValue(static_cast<const typename D::Class&>(b).*M);
}

template <auto M>
TableEntry makeField(std::string_view name) {
    TableEntry e{TableEntry::Kind::Field};
    e.field = Field{name, &readMember<M>};
    return e;
}

} // namespace detail
} // namespace kb

// Declares the operation table of a behaviour class. Put it in the class body.
#define KB_BEHAVIOUR(Class)                                                                        \
public:                                                                                            \
    static const ::kb::OperationTable& table();                                                    \
    const ::kb::OperationTable& operations() const override {                                      \
        return table();                                                                            \
    }                                                                                              \
                                                                                                   \
private:

// Defines the operation table in the class's .cpp file.
#define KB_REGISTER(Class, ...)                                                                    \
    const ::kb::OperationTable& Class::table() {                                                   \
        using Self [[maybe_unused]] = Class;                                                       \
        static const ::kb::OperationTable t{#Class, {__VA_ARGS__}};                                \
        return t;                                                                                  \
    }

#define KB_OP(name) ::kb::detail::makeOp<&Self::name>(#name)
#define KB_OP_AS(name, ...) ::kb::detail::makeOp<static_cast<__VA_ARGS__>(&Self::name)>(#name)
#define KB_FIELD(name) ::kb::detail::makeField<&Self::name>(#name)
#define KB_INSTANCE(field)                                                                         \
    ::kb::TableEntry {                                                                             \
        ::kb::TableEntry::Kind::Instance, {}, {},                                                  \
            []() -> ::kb::Behaviour* { return Self::field.get(); }                                 \
    }
#define KB_BASE(BaseClass)                                                                         \
    ::kb::TableEntry {                                                                             \
        ::kb::TableEntry::Kind::Base, {}, {}, nullptr,                                             \
            []() -> const ::kb::OperationTable* { return &BaseClass::table(); }                    \
    }
