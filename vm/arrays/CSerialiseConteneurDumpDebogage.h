// CSerialiseConteneurDumpDebogage: how a container hands its elements to a
// debugger dump. Each element becomes a section holding its value record
// (CMemoireKL::eSauveDumpDebogageValeur, layout in vm/types/DumpDebogage.h).
// The records of queues, stacks and lists carry no elements today; the
// visitor is what a container description of kind 0 walks with.
#pragma once

#include "vm/arrays/CObjetConteneur.h"

namespace vj {

class CDumpBuffer;
class IGestType;

class CSerialiseConteneurDumpDebogage final : public ISerialiseConteneur {
 public:
  CSerialiseConteneurDumpDebogage(CDumpBuffer& clBuffer, IGestType* piGestType)
      : m_clBuffer(clBuffer), m_piGestType(piGestType) {}

  // Writes one element; true when its record's result is 0 (the result is
  // kept, the first failure first).
  bool vbSerialiseElementConteneur(const unsigned char* pbyValeur, const CTypeCommun& clType) override;
  int nGetResultat() const noexcept { return m_nResultat; }

 private:
  CDumpBuffer& m_clBuffer;
  IGestType* m_piGestType;
  int m_nResultat = 0;
};

}  // namespace vj
