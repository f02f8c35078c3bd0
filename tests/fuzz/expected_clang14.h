// For the fuzz build only: clang 14 cannot use libstdc++ 12's std::expected (it lacks
// constrained destructors), so this gives the small part of it that src/protocol uses.
#pragma once

#include <version>

#if !defined(__cpp_lib_expected)
#include <type_traits>
#include <utility>
#include <variant>

namespace std {

// Defines std::unexpected and std::expected only where the library does not announce its own. An
// unexpected carries an error into an expected, which keeps either a value or that error in a
// variant and tells them apart by index.
template <class E>
class unexpected {
  public:
    template <class Err = E>
    constexpr explicit unexpected(Err&& e) : erreur_(std::forward<Err>(e)) {}
    constexpr const E& error() const& noexcept { return erreur_; }
    constexpr E& error() & noexcept { return erreur_; }

  private:
    E erreur_;
};
// E cannot be deduced from the constructor's Err, so unexpected(e) needs this guide.
template <class E>
unexpected(E) -> unexpected<E>;

template <class T, class E>
class expected {
  public:
    constexpr expected() : v_(std::in_place_index<0>) {}
    constexpr expected(const T& t) : v_(std::in_place_index<0>, t) {}
    constexpr expected(T&& t) : v_(std::in_place_index<0>, std::move(t)) {}
    template <class G>
    constexpr expected(const unexpected<G>& u) : v_(std::in_place_index<1>, u.error()) {}
    template <class G>
    constexpr expected(unexpected<G>&& u) : v_(std::in_place_index<1>, std::move(u.error())) {}

    constexpr bool has_value() const noexcept { return v_.index() == 0; }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    // std::get throws bad_variant_access when an error is held, whereas the standard operator*
    // leaves that case undefined.
    constexpr T& operator*() & { return std::get<0>(v_); }
    constexpr const T& operator*() const& { return std::get<0>(v_); }
    constexpr T* operator->() { return &std::get<0>(v_); }
    constexpr const T* operator->() const { return &std::get<0>(v_); }
    constexpr const E& error() const& { return std::get<1>(v_); }

  private:
    // Access by index, 0 for the value and 1 for the error, still works when T and E are the same
    // type.
    std::variant<T, E> v_;
};

}  // namespace std
#endif
