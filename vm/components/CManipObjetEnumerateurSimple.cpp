#include "vm/components/CManipObjetEnumerateurSimple.h"

#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"

namespace vj {

CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimple(IObjetBase* piObjet) {
  if (piObjet == nullptr) return;
  m_piCollection = piObjet->vpiGetIObjetCollection();
  if (m_piCollection == nullptr) m_piCollectionCle = piObjet->vpiGetIObjetCollectionCle();
  if (m_piCollection != nullptr || m_piCollectionCle != nullptr) {
    piObjet->vAddRef();
    m_piObjet = piObjet;
  }
}

CManipObjetEnumerateurSimple::~CManipObjetEnumerateurSimple() {
  if (m_piObjet != nullptr) m_piObjet->vRelease();
}

int CManipObjetEnumerateurSimple::__eVa(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) {
  int nNb = 0;
  if (m_piCollection != nullptr) {
    nNb = m_piCollection->vnGetNbElementCollection();
  } else if (m_piCollectionCle != nullptr) {
    nNb = m_piCollectionCle->vnGetNbElementCollectionCle(pclCtx, pclErreur);
  } else {
    return kECHEC;
  }
  if (nNb < 0) return kECHEC;
  m_nPosition = nPosition;
  return nPosition < nNb ? kELEMENT : kFIN;
}

int CManipObjetEnumerateurSimple::veGetPremier(CCtxInfo* pclCtx, CXError* pclErreur) {
  return __eVa(0, pclCtx, pclErreur);
}

int CManipObjetEnumerateurSimple::veGetSuivant(CCtxInfo* pclCtx, CXError* pclErreur) {
  return __eVa(m_nPosition + 1, pclCtx, pclErreur);
}

IObjetBase* CManipObjetEnumerateurSimple::vpiGetCourant(CCtxInfo* pclCtx, CXError* pclErreur) {
  if (m_nPosition < 0) return nullptr;
  // The collections hand their element with a reference.
  if (m_piCollection != nullptr) return m_piCollection->vpiGetElementCollection(m_nPosition);
  if (m_piCollectionCle != nullptr) return m_piCollectionCle->vpiGetElementCollectionCle(m_nPosition, pclCtx, pclErreur);
  return nullptr;
}

}  // namespace vj
