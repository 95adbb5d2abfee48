/*
 * Looks up a style's name; the caller keeps the index in range.
 */
#include "game/ui/ScriptableTextTypeList.h"

#include <cstddef>

namespace qd {

const std::string& ScriptableTextTypeList::GetName(int index) const {
  return scriptableText[static_cast<std::size_t>(index)].textTypeName;
}

}  // namespace qd
