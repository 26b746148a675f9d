// The host's subfield holder (coclass QelXDocSubField, IQelXDocSubField): a
// plain object that holds the result of one zone reading and hands it back.
// Implemented by the host module (platform/host); tested in
// tests/platform/host/host_holders_test.cc.
#ifndef INTERFACES_HOST_SUBFIELD_H_
#define INTERFACES_HOST_SUBFIELD_H_

#include <array>
#include <span>

#include "interfaces/interface_tables.h"
#include "platform/com/com_interfaces.h"

inline constexpr IID IID_IQelXDocSubField = MakeGuid("0A7ACFCC-4300-462A-B73A-B49A6B8C8351");
inline constexpr CLSID CLSID_QelXDocSubField = MakeGuid("0433C075-BC20-4B0C-845B-5DCF2C140035");

// Every property stores what is put and answers it on get (BSTRs as new
// copies; a null BSTR put reads back as null). A new holder has every
// number 0 and every text null.
#define QEL_XDOCSUBFIELD_PROPERTIES(P) \
  P(1, BSTR, Text)                     \
  P(2, double, Confidence)             \
  P(3, LONG, Left)                     \
  P(4, LONG, Top)                      \
  P(5, LONG, Width)                    \
  P(6, LONG, Height)                   \
  P(7, LONG, LongTag)                  \
  P(8, LONG, Index)                    \
  P(9, BSTR, Name)                     \
  P(10, LONG, PageIndex)

struct IQelXDocSubField : IDispatch {
  QEL_XDOCSUBFIELD_PROPERTIES(QEL_DECLARE_PROPERTY)
};
LUMORA_COM_INTERFACE_ID(IQelXDocSubField, IID_IQelXDocSubField);

inline std::span<const DispatchMember> QelXDocSubFieldDispatch() {
  using QelTarget = IQelXDocSubField;
  using QelBase = IQelXDocSubField;
  static constexpr std::array<DispatchMember,
                              0 QEL_XDOCSUBFIELD_PROPERTIES(QEL_PROPERTY_DISPATCH_COUNT)>
      kMembers = {{QEL_XDOCSUBFIELD_PROPERTIES(QEL_DISPATCH_PROPERTY_IN_SCOPE)}};
  return kMembers;
}

#endif  // INTERFACES_HOST_SUBFIELD_H_
