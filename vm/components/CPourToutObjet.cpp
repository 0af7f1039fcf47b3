#include "vm/components/CPourToutObjet.h"

#include "include/CCtxInfo.h"
#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetEnumerateur.h"
#include "include/IObjetEnumerateurSimple.h"
#include "include/IObjetTableau.h"
#include "include/IObjetTableauCle.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

namespace {
constexpr int kELEMENT = CGeneriquePourTout::PARCOURS_ELEMENT;
constexpr int kFIN = CGeneriquePourTout::PARCOURS_FIN;
constexpr int kECHEC = CGeneriquePourTout::PARCOURS_ERREUR;
constexpr u16 kTYPE_REFERENCE_OBJET = 0xFE00;

void Remplace(CGeneriqueObjet*& pclAncien, CGeneriqueObjet* pclNouveau) {
  if (pclNouveau != nullptr) pclNouveau->vAddRef();
  if (pclAncien != nullptr) pclAncien->vRelease();
  pclAncien = pclNouveau;
}

void EmpileEntier(CSLevel* pclNiveau, i32 n) {
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->Ecrit<i32>(n);
}
}  // namespace

// ---- Shared element operations ---------------------------------------------------------

CPourToutObjetBase::~CPourToutObjetBase() {
  if (m_pclCourant != nullptr) m_pclCourant->vRelease();
  if (m_pclValide != nullptr) m_pclValide->vRelease();
}

bool CPourToutObjetBase::_bPrendElement(IObjetBase* piElement) {
  CGeneriqueObjet* pcl = piElement != nullptr ? CVM::s_pclGetCGeneriqueObjetPourIObjetBase(piElement) : nullptr;
  if (piElement != nullptr) piElement->vRelease();
  if (m_pclCourant != nullptr) m_pclCourant->vRelease();
  m_pclCourant = pcl;
  return pcl != nullptr;
}

int CPourToutObjetBase::_ePrendEnumere(int e, IObjetBase* piElement) {
  if (e != kELEMENT) {
    if (piElement != nullptr) piElement->vRelease();
    return e == kFIN ? kFIN : kECHEC;
  }
  if (!_bPrendElement(piElement)) return kECHEC;
  ++m_nCompteur;
  return kELEMENT;
}

CGeneriqueObjet* CPourToutObjetBase::vpiGetElementCourant(CXError*) {
  if (m_pclCourant != nullptr) m_pclCourant->vAddRef();
  return m_pclCourant;
}

bool CPourToutObjetBase::vbEmpileElementCourant(CSLevel* pclNiveau, CVM*, CXError*) {
  if (m_pclCourant == nullptr) return false;
  m_pclCourant->vAddRef();
  pclNiveau->SetTypeSimple(kTYPE_REFERENCE_OBJET, true);
  pclNiveau->SetPointeur(m_pclCourant);
  return true;
}

bool CPourToutObjetBase::vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_pclCourant == nullptr) return CGeneriquePourTout::vbEmpileValeurCourant(pclNiveau, pclVM, pclErreur);
  return m_pclCourant->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

bool CPourToutObjetBase::vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_pclCourant == nullptr) return CGeneriquePourTout::vbAffecteElementCourant(pclNiveau, pclVM, pclErreur);
  return m_pclCourant->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
}

void CPourToutObjetBase::vValideCondition() { Remplace(m_pclValide, m_pclCourant); }

bool CPourToutObjetBase::vbEmpileValeurValide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return m_pclValide != nullptr && m_pclValide->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

// ---- Collections -----------------------------------------------------------------------

CPourToutObjetCollectionBase::~CPourToutObjetCollectionBase() {
  if (m_piEnumerateur != nullptr && m_nPosition != -1) m_piEnumerateur->vLiberePosition(m_nPosition);
}

int CPourToutObjetCollectionBase::__eValide(int e, IObjetBase* piElement) {
  if (e != kELEMENT) {
    if (piElement != nullptr) piElement->vRelease();
    return e == kFIN ? kFIN : kECHEC;
  }
  if (m_nPosition != -1) m_piEnumerateur->vLiberePosition(m_nPosition);
  m_nPosition = m_piEnumerateur->vnSauvePosition();
  if (m_nPosition == -1) {
    if (piElement != nullptr) piElement->vRelease();
    return kECHEC;
  }
  if (!_bPrendElement(piElement)) return kECHEC;
  ++m_nCompteur;
  return kELEMENT;
}

int CPourToutObjetCollectionBase::vePremier(CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kFIN;
  CCtxInfo clCtx(pclVM);
  IObjetBase* pi = nullptr;
  const int e = bForward() ? m_piEnumerateur->veGetPremier(&pi, &clCtx, pclErreur)
                           : m_piEnumerateur->veGetDernier(&pi, &clCtx, pclErreur);
  return __eValide(e, pi);
}

int CPourToutObjetCollectionBase::veSuivant(CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kFIN;
  CCtxInfo clCtx(pclVM);
  IObjetBase* pi = nullptr;
  const int e = bForward() ? m_piEnumerateur->veGetSuivant(&pi, &clCtx, pclErreur)
                           : m_piEnumerateur->veGetPrecedent(&pi, &clCtx, pclErreur);
  return __eValide(e, pi);
}

CPourToutObjetCollection::CPourToutObjetCollection(CVM* pclVM, STInfoInitParcours& stInfo,
                                                   IObjetCollection* piCollection)
    : CPourToutObjetCollectionBase(pclVM, stInfo) {
  piInitialise(piCollection);
}

bool CPourToutObjetCollection::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM*, CXError*) {
  EmpileEntier(pclNiveau, m_nPosition + 1);
  return true;
}

CPourToutObjetCollectionCle::CPourToutObjetCollectionCle(CVM* pclVM, STInfoInitParcours& stInfo,
                                                         IObjetCollectionCle* piCollectionCle)
    : CPourToutObjetCollectionBase(pclVM, stInfo), m_piCollectionCle(piCollectionCle) {
  piInitialise(piCollectionCle);
}

bool CPourToutObjetCollectionCle::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_piCollectionCle == nullptr) return false;
  CAny clCle;
  CCtxInfo clCtx(pclVM);
  if (!m_piCollectionCle->vbRemplitCleElementCollectionCle(m_nPosition, &clCle, &clCtx, pclErreur)) return false;
  return pclNiveau->bConvertTypeANY(&clCle, pclErreur);
}

bool CPourToutObjetCollectionCleEntier::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM*, CXError*) {
  EmpileEntier(pclNiveau, m_nPosition + 1);
  return true;
}

// ---- Arrays ----------------------------------------------------------------------------

int CPourToutObjetTableauBase::__ePrend() {
  IObjetBase* pi = __vpiGetElementCourant();
  if (pi == nullptr) return kECHEC;
  if (!_bPrendElement(pi)) return kECHEC;
  ++m_nCompteur;
  return kELEMENT;
}

int CPourToutObjetTableauBase::vePremier(CVM*, CXError*) {
  m_nNbLigne = __vnGetNbLigne();
  m_nNbColonne = __vnGetNbColonne();
  if (m_nNbLigne == -1 || m_nNbColonne == -1) return kECHEC;
  if (m_nNbLigne <= 0 || m_nNbColonne <= 0) return kFIN;
  m_nCompteur = 0;
  if (bForward()) {
    m_nLigne = 0;
    m_nColonne = 0;
  } else {
    m_nLigne = m_nNbLigne - 1;
    m_nColonne = m_nNbColonne - 1;
  }
  return __ePrend();
}

int CPourToutObjetTableauBase::veSuivant(CVM*, CXError*) {
  if (m_nLigne < 0 || m_nNbLigne <= 0 || m_nNbColonne <= 0) return kFIN;
  if (bForward()) {
    if (++m_nColonne >= m_nNbColonne) {
      m_nColonne = 0;
      if (++m_nLigne >= m_nNbLigne) return kFIN;
    }
  } else {
    if (--m_nColonne < 0) {
      m_nColonne = m_nNbColonne - 1;
      if (--m_nLigne < 0) return kFIN;
    }
  }
  return __ePrend();
}

bool CPourToutObjetTableauBase::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM*, CXError*) {
  EmpileEntier(pclNiveau, m_nCompteur);
  return true;
}

CPourToutObjetTableau::CPourToutObjetTableau(CVM* pclVM, STInfoInitParcours& stInfo, IObjetTableau* piTableau)
    : CPourToutObjetTableauBase(pclVM, stInfo), m_piTableau(piTableau) {
  if (m_piTableau != nullptr) m_piTableau->vAddRef();
}
CPourToutObjetTableau::~CPourToutObjetTableau() {
  if (m_piTableau != nullptr) m_piTableau->vRelease();
}
int CPourToutObjetTableau::__vnGetNbLigne() { return m_piTableau != nullptr ? m_piTableau->vnGetNbLigneTableau() : -1; }
int CPourToutObjetTableau::__vnGetNbColonne() {
  return m_piTableau != nullptr ? m_piTableau->vnGetNbColonneTableau() : -1;
}
IObjetBase* CPourToutObjetTableau::__vpiGetElementCourant() { return m_piTableau->vpiGetElementTableau(m_nLigne, m_nColonne); }

CPourToutObjetTableauCle::CPourToutObjetTableauCle(CVM* pclVM, STInfoInitParcours& stInfo, IObjetTableauCle* piTableau)
    : CPourToutObjetTableauBase(pclVM, stInfo), m_piTableau(piTableau) {
  if (m_piTableau != nullptr) m_piTableau->vAddRef();
}
CPourToutObjetTableauCle::~CPourToutObjetTableauCle() {
  if (m_piTableau != nullptr) m_piTableau->vRelease();
}
int CPourToutObjetTableauCle::__vnGetNbLigne() {
  return m_piTableau != nullptr ? m_piTableau->vnGetNbLigneTableau() : -1;
}
int CPourToutObjetTableauCle::__vnGetNbColonne() {
  return m_piTableau != nullptr ? m_piTableau->vnGetNbColonneTableau() : -1;
}
IObjetBase* CPourToutObjetTableauCle::__vpiGetElementCourant() {
  return m_piTableau->vpiGetElementTableau(m_nLigne, m_nColonne);
}

// ---- Enumerators -----------------------------------------------------------------------

CPourToutObjetEnumerateurSimple::CPourToutObjetEnumerateurSimple(CVM* pclVM, STInfoInitParcours& stInfo,
                                                                 IObjetEnumerateurSimple* pi)
    : CPourToutObjetBase(pclVM, stInfo), m_piEnumerateur(pi) {
  if (m_piEnumerateur != nullptr) m_piEnumerateur->vAddRef();
}
CPourToutObjetEnumerateurSimple::~CPourToutObjetEnumerateurSimple() {
  if (m_piEnumerateur != nullptr) m_piEnumerateur->vRelease();
}
int CPourToutObjetEnumerateurSimple::vePremier(CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kFIN;
  CCtxInfo clCtx(pclVM);
  IObjetBase* pi = nullptr;
  const int e = m_piEnumerateur->veGetPremier(&pi, &clCtx, pclErreur);
  return _ePrendEnumere(e, pi);
}
int CPourToutObjetEnumerateurSimple::veSuivant(CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kFIN;
  CCtxInfo clCtx(pclVM);
  IObjetBase* pi = nullptr;
  const int e = m_piEnumerateur->veGetSuivant(&pi, &clCtx, pclErreur);
  return _ePrendEnumere(e, pi);
}

CPourToutObjetEnumerateurDouble::CPourToutObjetEnumerateurDouble(CVM* pclVM, STInfoInitParcours& stInfo,
                                                                 IObjetEnumerateurDouble* pi)
    : CPourToutObjetBase(pclVM, stInfo), m_piEnumerateur(pi) {
  if (m_piEnumerateur != nullptr) m_piEnumerateur->vAddRef();
}
CPourToutObjetEnumerateurDouble::~CPourToutObjetEnumerateurDouble() {
  if (m_piEnumerateur != nullptr) m_piEnumerateur->vRelease();
}
int CPourToutObjetEnumerateurDouble::vePremier(CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kFIN;
  CCtxInfo clCtx(pclVM);
  IObjetBase* pi = nullptr;
  const int e = bForward() ? m_piEnumerateur->veGetPremier(&pi, &clCtx, pclErreur)
                           : m_piEnumerateur->veGetDernier(&pi, &clCtx, pclErreur);
  return _ePrendEnumere(e, pi);
}
int CPourToutObjetEnumerateurDouble::veSuivant(CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kFIN;
  CCtxInfo clCtx(pclVM);
  IObjetBase* pi = nullptr;
  const int e = bForward() ? m_piEnumerateur->veGetSuivant(&pi, &clCtx, pclErreur)
                           : m_piEnumerateur->veGetPrecedent(&pi, &clCtx, pclErreur);
  return _ePrendEnumere(e, pi);
}

// ---- A dictionary's enumerator ---------------------------------------------------------

CPourToutObjetEnumerateur::CPourToutObjetEnumerateur(CVM* pclVM, STInfoInitParcours& stInfo, IObjetEnumerateur* pi)
    : CGeneriquePourTout(pclVM, stInfo), m_piEnumerateur(pi) {
  if (m_piEnumerateur != nullptr) m_piEnumerateur->vAddRef();
}
CPourToutObjetEnumerateur::~CPourToutObjetEnumerateur() {
  if (m_piEnumerateur != nullptr) m_piEnumerateur->vRelease();
}
int CPourToutObjetEnumerateur::vePremier(CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kFIN;
  CCtxInfo clCtx(pclVM);
  return m_piEnumerateur->vePremier(&clCtx, pclErreur);
}
int CPourToutObjetEnumerateur::veSuivant(CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kFIN;
  CCtxInfo clCtx(pclVM);
  return m_piEnumerateur->veSuivant(&clCtx, pclErreur);
}
bool CPourToutObjetEnumerateur::vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return false;
  CCtxInfo clCtx(pclVM);
  CINiveauPileBase clNiveau(pclVM, pclNiveau, pclErreur);
  return m_piEnumerateur->veEmpileValeur(&clNiveau, &clCtx, pclErreur) == 0;
}
bool CPourToutObjetEnumerateur::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return false;
  CCtxInfo clCtx(pclVM);
  CINiveauPileBase clNiveau(pclVM, pclNiveau, pclErreur);
  return m_piEnumerateur->veEmpileCle(&clNiveau, &clCtx, pclErreur) == 0;
}
bool CPourToutObjetEnumerateur::vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr || pclNiveau == nullptr) return false;
  CAny clValeur;
  if (!pclNiveau->bGetObjetOuValeurAny(clValeur, 0, pclVM, pclErreur)) return false;
  CCtxInfo clCtx(pclVM);
  return m_piEnumerateur->veAffecte(clValeur, &clCtx, pclErreur) == 0;
}

}  // namespace vj
