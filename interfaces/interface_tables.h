// The helpers shared by the interface tables of interfaces/: each interface
// is one X-macro table with a row per member,
//
//   X(dispid, kind, dispatch, Name, (parameters), conversion, engine call)
//
// from which the declaration (QEL_DECLARE_MEMBER), the forwarding body
// (combase/bridge.h) and the dispatch entry (QEL_DISPATCH_ROW) are generated.
// `kind` is PROPGET, PROPPUT, METHOD (no result) or METHOD_RETVAL (last
// parameter is the result); it gives the C++ name (get_Name, put_Name, Name)
// and the dispatch row. `dispatch` is DISP, or NODISP for a member that
// takes or answers a pointer-sized handle (a stream, an icon): such a member
// stays in the vtable but is not reachable through IDispatch::Invoke, where a
// script could pass any number. The last two columns are read only by the
// code that implements the interface; the others ignore them.
#ifndef INTERFACES_INTERFACE_TABLES_H_
#define INTERFACES_INTERFACE_TABLES_H_

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

#include "platform/com/dispatch.h"

#define QEL_MEMBER_NAME(kind, Name) QEL_MEMBER_NAME_##kind(Name)
#define QEL_MEMBER_NAME_PROPGET(Name) get_##Name
#define QEL_MEMBER_NAME_PROPPUT(Name) put_##Name
#define QEL_MEMBER_NAME_METHOD(Name) Name
#define QEL_MEMBER_NAME_METHOD_RETVAL(Name) Name

// A pure virtual declaration of one row.
#define QEL_DECLARE_MEMBER(dispid, kind, dispatch, Name, params, conversion, call) \
  virtual HRESULT QEL_MEMBER_NAME(kind, Name) params = 0;

#define QEL_DISPATCH_HELPER_PROPGET DispPropGet
#define QEL_DISPATCH_HELPER_PROPPUT DispPropPut
#define QEL_DISPATCH_HELPER_METHOD DispMethod
#define QEL_DISPATCH_HELPER_METHOD_RETVAL DispMethodRetval
#define QEL_DISPATCH_HELPER(kind) QEL_DISPATCH_HELPER_##kind

// The dispatch entry of one row of interface `Base`, reached through the
// derived interface `Target` (a template parameter or type name). A NODISP
// row gives nothing. Every entry ends with a comma, so rows line up in a
// braced list.
#define QEL_DISPATCH_ROW(Target, Base, dispid, kind, dispatch, Name) \
  QEL_DISPATCH_ROW_##dispatch(Target, Base, dispid, kind, Name)
#define QEL_DISPATCH_ROW_DISP(Target, Base, dispid, kind, Name)                          \
  QEL_DISPATCH_HELPER(kind)<QelMemberOf<Target>(&Base::QEL_MEMBER_NAME(kind, Name))>( \
      dispid, L"" #Name),
#define QEL_DISPATCH_ROW_NODISP(Target, Base, dispid, kind, Name)

// A row callback for the tables below: the entry of a member of `QelBase`
// reached through `QelTarget`, two type names that the expanding scope
// declares.
#define QEL_DISPATCH_ROW_IN_SCOPE(dispid, kind, dispatch, Name, params, conversion, call) \
  QEL_DISPATCH_ROW(QelTarget, QelBase, dispid, kind, dispatch, Name)

// 1 for a row that has a dispatch entry, 0 otherwise (to size tables).
#define QEL_DISPATCH_COUNT(dispid, kind, dispatch, Name, params, conversion, call) \
  +QEL_DISPATCH_COUNT_##dispatch
#define QEL_DISPATCH_COUNT_DISP 1
#define QEL_DISPATCH_COUNT_NODISP 0

// Defines `Function()`, the dispatch table of interface `Interface` whose
// rows are the table `MEMBERS` (an X-macro of the form above).
#define QEL_DEFINE_DISPATCH_TABLE(Function, Interface, MEMBERS)                                 \
  inline std::span<const DispatchMember> Function() {                                          \
    using QelTarget = Interface;                                                                \
    using QelBase = Interface;                                                                  \
    static constexpr std::array<DispatchMember, 0 MEMBERS(QEL_DISPATCH_COUNT)> kMembers = {     \
        {MEMBERS(QEL_DISPATCH_ROW_IN_SCOPE)}};                                                  \
    return kMembers;                                                                            \
  }

// Property tables: P(dispid, Type, Name), one row per read-write property,
// stand for the two members get_Name(Type*) and put_Name(Type) with the
// same dispid.
#define QEL_DECLARE_PROPERTY(dispid, Type, Name)   \
  virtual HRESULT get_##Name(Type* pVal) = 0;      \
  virtual HRESULT put_##Name(Type newVal) = 0;
#define QEL_DISPATCH_PROPERTY_IN_SCOPE(dispid, Type, Name)                   \
  DispPropGet<QelMemberOf<QelTarget>(&QelBase::get_##Name)>(dispid, L"" #Name), \
      DispPropPut<QelMemberOf<QelTarget>(&QelBase::put_##Name)>(dispid, L"" #Name),
#define QEL_PROPERTY_DISPATCH_COUNT(dispid, Type, Name) +2

// The member function of a base interface stands for itself in the entry:
// Invoke hands the member the object as the derived interface (I*), and a
// dual interface derives from its base alone, with no data of its own, so
// the two share one address (checked in tests/combase/bridge_test.cc). A
// conversion of the member pointer to the derived class would say the same
// but is not accepted in a constant expression by the compiler in use.
template <class I, class B, class... A>
constexpr auto QelMemberOf(HRESULT (B::*member)(A...)) {
  static_assert(std::is_base_of_v<B, I>, "a member of the interface or of its base");
  return member;
}

// The rows of two tables as one (a derived interface's table after its
// base's).
template <size_t N, size_t M>
constexpr std::array<DispatchMember, N + M> JoinDispatchTables(
    const std::array<DispatchMember, N>& first, const std::array<DispatchMember, M>& second) {
  std::array<DispatchMember, N + M> joined{};
  for (size_t i = 0; i < N; ++i) joined[i] = first[i];
  for (size_t i = 0; i < M; ++i) joined[N + i] = second[i];
  return joined;
}

#endif  // INTERFACES_INTERFACE_TABLES_H_
