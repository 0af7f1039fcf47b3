#include "vm/arrays/CPourToutTableau.h"

#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"

namespace vj {

CPourToutTableau::CPourToutTableau(CVM* pclVM, const STInfoInitParcours& stInfo, const CKLCommunArray* pclDescription,
                                   unsigned char* pbyMemoire)
    : CPourToutTableauBase(pclVM, stInfo), m_pclDescription(pclDescription), m_pclTableau(nullptr),
      m_pbyMemoire(pbyMemoire) {}

CPourToutTableau::CPourToutTableau(CVM* pclVM, const STInfoInitParcours& stInfo, CObjetTableau* pclTableau)
    : CPourToutTableauBase(pclVM, stInfo), m_pclDescription(pclTableau), m_pclTableau(pclTableau),
      m_pbyMemoire(nullptr) {
  m_pclTableau->vAddRef();
}

CPourToutTableau::~CPourToutTableau() {
  Designe(nullptr);
  if (m_pclTableau != nullptr) m_pclTableau->LibereReference(nullptr);
}

// Points the current view at the element of rank nRang (0-based); the end
// when it lies outside the elements.
int CPourToutTableau::__ePlace(int nRang, CVM* pclVM, CXError* pclErreur) {
  unsigned char* pbyStockage = m_pbyMemoire;
  i64 nNb = 0;
  if (m_pclTableau != nullptr) {
    XISectionCritiqueRelease clSection;
    if (CObjetTableau::s_eValideAcces(m_pclTableau, CObjetTableau::kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) {
      m_nCourant = -1;
      Designe(nullptr);
      return PARCOURS_ERREUR;
    }
    pbyStockage = m_pclTableau->pbyGetStockage();
    nNb = m_pclTableau->nGetNbElement();
  } else {
    nNb = 1;
    for (int i = 0; i < m_pclDescription->nGetNbDim(); ++i) nNb *= m_pclDescription->nGetDim(i) < 0 ? 0 : m_pclDescription->nGetDim(i);
  }
  if (nRang < 0 || nRang >= nNb || pbyStockage == nullptr) {
    m_nCourant = -1;
    Designe(nullptr);
    return PARCOURS_FIN;
  }
  m_nCourant = nRang;
  Designe(pbyStockage + static_cast<i64>(nRang) * m_pclDescription->nGetTailleElement());
  return PARCOURS_ELEMENT;
}

int CPourToutTableau::vePremier(CVM* pclVM, CXError* pclErreur) {
  SetTypeElement(m_pclDescription->clGetTypeElement());
  if ((nGetOptions() & 0x1) != 0) return __ePlace(0, pclVM, pclErreur);
  // From the last element.
  int nNb = 0;
  if (m_pclTableau != nullptr) {
    nNb = m_pclTableau->nGetNbElement();
  } else {
    i64 n = 1;
    for (int i = 0; i < m_pclDescription->nGetNbDim(); ++i) n *= m_pclDescription->nGetDim(i) < 0 ? 0 : m_pclDescription->nGetDim(i);
    nNb = static_cast<int>(n);
  }
  return __ePlace(nNb - 1, pclVM, pclErreur);
}

int CPourToutTableau::veSuivant(CVM* pclVM, CXError* pclErreur) {
  if (m_nCourant < 0) return PARCOURS_FIN;
  return __ePlace((nGetOptions() & 0x1) != 0 ? m_nCourant + 1 : m_nCourant - 1, pclVM, pclErreur);
}

bool CPourToutTableau::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM*, CXError*) {
  if (m_nCourant < 0) return false;
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<i32>(m_nCourant + 1);
  return true;
}

}  // namespace vj
