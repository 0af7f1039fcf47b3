// CParametreExtensionLangage: the base of every call record that passes
// through the language extension hooks (IExtensionLangage): the start time
// of the call (seconds and microseconds of the system clock) and its
// duration in milliseconds (0 until measured; the innermost timing hook
// measures it, outer ones leave it).
//
// CAppelComposante: the record of one call of a component function or of a
// native class method, as the execution log numbers and times it: its call
// flags (bit 0 logged, 16 parameters, 17 functions), its call number and
// the component, function and syntax numbers.
//
// The other records of the hooks (native-object properties, the database
// operations of a FOR ALL loop) carry nothing more than the call analysis
// yet; the interpreter's call road fills them.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CParametreExtensionLangage {
 public:
  i64 m_nDebutSecondes = 0;
  i64 m_nDebutMicrosecondes = 0;
  u64 m_qwDuree = 0;  // milliseconds

  // The start as milliseconds since 1970.
  u64 qwDebutMillisecondes() const {
    return static_cast<u64>(m_nDebutSecondes) * 1000u + static_cast<u64>(m_nDebutMicrosecondes) / 1000u;
  }
};

}  // namespace vj
