/*
 * Reads points and rectangles out of dynamic values, copying raw coordinates only when the type
 * number matches exactly.
 */
#include "vm/objects/CObjetPoint.h"

#include <cstring>

#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"

namespace vj {

namespace {
constexpr u16 kTYPE_POINT = 150;
constexpr u16 kTYPE_RECTANGLE = 151;
}  // namespace

bool CAny_KLPOINT::s_bGetDirect(CObjetPoint& cl, const CAny& value) {
  // No conversion is tried: a value of type 151 is refused here, and cl keeps its former
  // coordinates.
  if (value.nGetType() != kTYPE_POINT) return false;
  i32 an[2];
  std::memcpy(an, value.pGetValeur(), sizeof an);
  cl.m_nX = an[0];
  cl.m_nY = an[1];
  return true;
}

bool CAny_KLRECTANGLE::s_bGetDirect(CObjetRectangle& cl, const CAny& value) {
  if (value.nGetType() != kTYPE_RECTANGLE) return false;
  std::memcpy(cl.m_anCoordonnees, value.pGetValeur(), sizeof cl.m_anCoordonnees);
  return true;
}

}  // namespace vj
