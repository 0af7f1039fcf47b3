// CINiveauPileBase: the accessor of one stack slot that the machine hands
// to a component that writes a value straight into the slot (a control's
// direct read of a property, a graph's property): the component calls its
// virtual operations. With the Unicode-to-ANSI preparation on (the calling
// code runs with 8-bit strings), wide text written through it arrives in
// the slot as 8-bit text of the Windows-1252 code page.
#pragma once

#include "vm/Source/CINiveauPileCommun.h"

namespace vj {

class CAny;
class CXError;

class CINiveauPileBase : public CINiveauPileCommun {
 public:
  CINiveauPileBase(CVM* pclVM, CSLevel* pclNiveau, CXError* pclErreur = nullptr)
      : CINiveauPileCommun(pclVM, pclNiveau), m_pclErreur(pclErreur) {}

  // Wide text is converted to 8-bit on the way.
  void PrepareConversionUnicodeAnsi(bool b) noexcept { m_bConversionAnsi = b; }
  bool bConversionAnsi() const noexcept { return m_bConversionAnsi; }

  // The slot (ended first) takes the dynamic value's value; false, the slot
  // empty, when it cannot hold it.
  virtual bool vbSetAny(const CAny& clValeur);
  // The slot's value as a dynamic value.
  virtual bool vbGetAny(CAny& clValeur);

 private:
  CXError* m_pclErreur;
  bool m_bConversionAnsi = false;
};

}  // namespace vj
