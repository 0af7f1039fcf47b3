// CGetRessourcePile: the receiver of a translated message for a built-in
// call that answers it straight in its result slot (the slot below the
// call's arguments): the text goes into the slot in the calling machine's
// string mode (8-bit in the code page in the ANSI modes, else wide).
#pragma once

#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CGetRessource.h"

namespace vj {

class CGetRessourcePile final : public CGetRessource {
 public:
  CGetRessourcePile(CSLevel* pclResultat, CVM* pclVM)
      : m_pclResultat(pclResultat), m_bAnsi(pclVM != nullptr && pclVM->vbCompatibleAnsi16()), m_pclVM(pclVM) {}

  // The result slot of a call of nNbParametre arguments.
  static CSLevel* s_pclResultat(CVM* pclVM, int nNbParametre) {
    return pclVM != nullptr ? pclVM->pclGetNiveau(nNbParametre + 1) : nullptr;
  }

  bool vbRecoitRessource(const wchar_t* pszTexte, u32 nLocale) override {
    return vbEmpileRessource(pszTexte, static_cast<int>(nLocale));
  }
  // Stores the text into the slot (what it held is ended first); true.
  bool vbEmpileRessource(const wchar_t* pszTexte, int nCodePage) {
    if (m_pclResultat == nullptr) return true;
    if (m_pclResultat->bProprietaire()) m_pclResultat->Purge(m_pclVM);
    m_pclResultat->__Vide();
    m_pclResultat->Push_CodePage(pszTexte, m_bAnsi, static_cast<unsigned int>(nCodePage));
    return true;
  }

 private:
  CSLevel* m_pclResultat;
  bool m_bAnsi;  // the calling machine's 8-bit character mode
  CVM* m_pclVM;
};

}  // namespace vj
