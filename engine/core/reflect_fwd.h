#pragma once
// Field descriptions by name only, for a record or asset header that declares its
// `static void DescribeFields(FieldList<T>&)` and defines it in its .cpp (which includes
// reflect.h).
namespace qd {

struct FieldDesc;
struct TypeDesc;
template <class Owner>
class FieldList;

}  // namespace qd
