// CManipuleInstance::bEmprunte, inline where the instance's class is known:
// every method call borrows its holder's instance, and its frame borrows it
// again from the holder.
#pragma once

#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

inline bool CManipuleInstance::s_bEmpruntable(const CManipuleInstance& clSource, bool bSourceEmpruntee) noexcept {
  return clSource.m_eGenre == GENRE_INSTANCE && clSource.m_pclInstance != nullptr &&
         (clSource.m_nReference == REFERENCE_PROPRIETAIRE ||
          (bSourceEmpruntee && clSource.m_nReference == kREFERENCE_AUCUNE));
}

inline CBaseTypeStructure* CManipuleInstance::pclClasseEmpruntee() const noexcept {
  return m_pclInstance->pclGetClasse();
}

inline CKLManipClass* CManipuleInstance::pclManipulateurEmprunte() const noexcept {
  CKLClass* const pclClasse = m_pclInstance->pclGetClasse();
  return m_pclManipulateur != nullptr || pclClasse == nullptr ? m_pclManipulateur : pclClasse->pclGetManipulateur();
}

// (A holder of no kind holds nothing: every change of kind starts by
// giving back what it held, and a holder taken from is emptied whole.)
inline bool CManipuleInstance::bEmprunte(const CManipuleInstance& clSource, bool bSourceEmpruntee) noexcept {
  if (m_eGenre != GENRE_AUCUN || &clSource == this || !s_bEmpruntable(clSource, bSourceEmpruntee)) return false;
  EmprunteEmpruntable(clSource, clSource.pclManipulateurEmprunte());
  return true;
}

inline void CManipuleInstance::EmprunteEmpruntable(const CManipuleInstance& clSource,
                                                   CKLManipClass* pclManipulateur) noexcept {
  // What the copy makes of it, the reference apart. (The source's instance
  // and class are read before anything is written, so that no write makes
  // them be read again.)
  CInstanceClasse* const pclInstance = clSource.m_pclInstance;
  CBaseTypeStructure* const pclClasse = clSource.pclClasseEmpruntee();
  m_eGenre = GENRE_INSTANCE;
  m_pclInstance = pclInstance;
  m_pclManipulateur = pclManipulateur;
  m_nReference = kREFERENCE_AUCUNE;
  m_pclClasse = pclClasse;
  m_pMemoire = nullptr;
  m_pclNoeudParcours = nullptr;
}

}  // namespace vj
