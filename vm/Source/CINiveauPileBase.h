// The stack levels handed to components (INiveauPile): each wraps one slot
// of the machine's value stack (and the machine, which may be null).
//
// CINiveauPileBase gives the operations every level shares (push an
// integer, a boolean, a component object; read word 0; the obsolete forms)
// and answers false or nothing to the others. It also serves the direct
// reads of interface properties, which set the slot from a dynamic value
// (vbSetAny, converted to 8-bit Windows-1252 text when the calling code runs
// with 8-bit strings) and read it back (vbGetAny).
// The common level, the pushing-only ANSI level and the database level are
// in CINiveauPileCommun.h.
#pragma once

#include "include/INiveauPile.h"
#include "include/CCtxInfo.h"

namespace vj {

class CAny;
class CSLevel;
class CVM;
class CXError;

class CINiveauPileBase : public INiveauPile {
 public:
  CINiveauPileBase(CVM* pclVM, CSLevel* pclNiveau, CXError* pclErreur = nullptr)
      : m_pclVM(pclVM), m_pclNiveau(pclNiveau), m_pclErreur(pclErreur) {}
  virtual ~CINiveauPileBase() = default;

  CVM* pclGetVM() const { return m_pclVM; }
  CSLevel* pclGetNiveau() const { return m_pclNiveau; }

  // ---- Shared by every level.
  // Type 8 with the value, owner 0.
  void EmpileEntier(int n) override;
  // Type 1 with the byte's value, owner 0.
  void EmpileBooleen(signed char b) override;
  // The native object wrapping the component object: type 111, owner 1.
  void EmpileObjetComposante(IObjetComposante* piObjet) override;
  // Word 0 of the slot.
  int vnGetEntier() override;
  bool bRemplitPile_OBSOLETE(const void* pSource, unsigned short wType, unsigned int nOptions, unsigned long nTaille,
                             CXError* pclErreur, const STOCAW* pstOptions) override {
    return bRemplitPile(pSource, wType, nOptions, nTaille, pclErreur, pstOptions);
  }
  bool bEcritVersBuffer_OBSOLETE(void* pCible, unsigned short wType, unsigned int nOptions, unsigned long nTaille,
                                 CXError* pclErreur, const STOCAW* pstOptions) override {
    return bEcritVersBuffer(pCible, wType, nOptions, nTaille, pclErreur, pstOptions);
  }

  // ---- Not answered by the base.
  bool bRemplitPile(const void*, unsigned short, unsigned int, unsigned long, CXError*, const STOCAW*) override {
    return false;
  }
  bool bEcritVersBuffer(void*, unsigned short, unsigned int, unsigned long, CXError*, const STOCAW*) override {
    return false;
  }
  void Recupere(void** ppValeur, unsigned short* pwType) override;
  bool bRecupereAnyObjetOuValeur(CAny*, CXError*) override { return false; }
  void EmpileChaine(const wchar_t*) override {}
  bool bEmpileCAny(const CAny*, CXError*) override { return false; }
  void EmpileStringA(const CXYString<char>&) override {}
  void EmpileStringW(const CXYString<wchar_t>&) override {}
  bool bRecupereAnyValeur(CAny*, CXError*) override { return false; }

  // ---- Direct reads of interface properties.
  void PrepareConversionUnicodeAnsi(bool b) noexcept { m_bConversionAnsi = b; }
  bool bConversionAnsi() const noexcept { return m_bConversionAnsi; }
  // The slot (ended first) takes the dynamic value's value; false, the slot
  // empty, when it cannot hold it.
  virtual bool vbSetAny(const CAny& clValeur);
  // The slot's value as a dynamic value.
  virtual bool vbGetAny(CAny& clValeur);

 protected:
  // Ends what the slot holds before it takes a new value.
  void _PurgeNiveau();

 private:
  CVM* m_pclVM;
  CSLevel* m_pclNiveau;
  CXError* m_pclErreur;
  bool m_bConversionAnsi = false;
};

}  // namespace vj
