/*
 * Walks a collection or a keyed collection by position, behind one enumerator interface.
 * piInitialise binds one of two member adaptors and returns it; the shared positional walk then
 * asks that adaptor for the count and the element. The position is the walk's only state, and -1
 * means there is no current element. The count is read again at each access, so a collection that
 * shrinks during the walk ends it instead of being read out of range.
 */
#include "vm/components/CManipObjetEnumerateurDoubleID.h"

#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"

namespace vj {

namespace {
// Results of the walk methods. Only kELEMENT comes with a non-null *ppi; the two others leave it
// null.
constexpr int kELEMENT = 0;
constexpr int kFIN = 1;
constexpr int kECHEC = 2;
}  // namespace

CManipObjetEnumerateurDoubleID::~CManipObjetEnumerateurDoubleID() = default;

// The returned pointer addresses a member of this object: it must not outlive it, and a later call
// rebinds the same adaptor. A null collection returns null, but the adaptor keeps its reference to
// the previous collection until it is bound again or destroyed.
IObjetEnumerateurDoubleID* CManipObjetEnumerateurDoubleID::piInitialise(IObjetCollection* piCollection) {
  m_piEnumerateur = nullptr;
  if (piCollection == nullptr) return nullptr;
  m_clPourCollection.Initialise(piCollection);
  m_piEnumerateur = &m_clPourCollection;
  return m_piEnumerateur;
}

IObjetEnumerateurDoubleID* CManipObjetEnumerateurDoubleID::piInitialise(IObjetCollectionCle* piCollectionCle) {
  m_piEnumerateur = nullptr;
  if (piCollectionCle == nullptr) return nullptr;
  m_clPourCollectionCle.Initialise(piCollectionCle);
  m_piEnumerateur = &m_clPourCollectionCle;
  return m_piEnumerateur;
}

// ---- The positional walk ---------------------------------------------------------------

int CManipObjetEnumerateurDoubleID::CEnumerateurPosition::veGetCourant(IObjetBase** ppi, CCtxInfo* pclCtx,
                                                                       CXError* pclErreur) {
  *ppi = nullptr;
  const int n = _vnGetNb(pclCtx, pclErreur);
  // A count the component could not give fails the walk rather than
  // ending it as if empty.
  if (n == -1) {
    m_nPosition = -1;
    return kECHEC;
  }
  // Leaving the range at either end resets the position to -1. With 3 elements, a step from 2 to 3
  // gives kFIN, and a step back then gives kFIN too, not element 2.
  if (n < 1 || m_nPosition < 0 || m_nPosition >= n) {
    m_nPosition = -1;
    return kFIN;
  }
  *ppi = _vpiGetElement(m_nPosition, pclCtx, pclErreur);
  // A null element is a failure, but the position stays, so the next step goes on from there.
  return *ppi != nullptr ? kELEMENT : kECHEC;
}

int CManipObjetEnumerateurDoubleID::CEnumerateurPosition::veGetPremier(IObjetBase** ppi, CCtxInfo* pclCtx,
                                                                       CXError* pclErreur) {
  m_nPosition = 0;
  return veGetCourant(ppi, pclCtx, pclErreur);
}

int CManipObjetEnumerateurDoubleID::CEnumerateurPosition::veGetSuivant(IObjetBase** ppi, CCtxInfo* pclCtx,
                                                                       CXError* pclErreur) {
  *ppi = nullptr;
  // An ended or freshly bound walk stays ended: without this test, the increment would turn -1
  // into 0 and restart at the first element.
  if (m_nPosition == -1) return kFIN;
  ++m_nPosition;
  return veGetCourant(ppi, pclCtx, pclErreur);
}

int CManipObjetEnumerateurDoubleID::CEnumerateurPosition::veGetDernier(IObjetBase** ppi, CCtxInfo* pclCtx,
                                                                       CXError* pclErreur) {
  *ppi = nullptr;
  const int n = _vnGetNb(pclCtx, pclErreur);
  // Covers both the empty collection and the failed count (-1), told apart by the result.
  if (n < 1) {
    m_nPosition = -1;
    return n == -1 ? kECHEC : kFIN;
  }
  m_nPosition = n - 1;
  return veGetCourant(ppi, pclCtx, pclErreur);
}

int CManipObjetEnumerateurDoubleID::CEnumerateurPosition::veGetPrecedent(IObjetBase** ppi, CCtxInfo* pclCtx,
                                                                         CXError* pclErreur) {
  *ppi = nullptr;
  if (m_nPosition == -1) return kFIN;
  // From position 0 this gives -1, which veGetCourant reports as kFIN.
  --m_nPosition;
  return veGetCourant(ppi, pclCtx, pclErreur);
}

int CManipObjetEnumerateurDoubleID::CEnumerateurPosition::veRetourPosition(int nPosition, IObjetBase** ppi,
                                                                           CCtxInfo* pclCtx, CXError* pclErreur) {
  m_nPosition = nPosition;
  // A failure is folded into kFIN here: the caller learns only whether an element stands at that
  // position.
  return veGetCourant(ppi, pclCtx, pclErreur) == kELEMENT ? kELEMENT : kFIN;
}

// ---- Over a collection -----------------------------------------------------------------

CManipObjetEnumerateurDoubleID::CManipObjetEnumerateurDoubleIDPourCollection::
    ~CManipObjetEnumerateurDoubleIDPourCollection() {
  if (m_piCollection != nullptr) m_piCollection->vRelease();
}

void CManipObjetEnumerateurDoubleID::CManipObjetEnumerateurDoubleIDPourCollection::Initialise(IObjetCollection* pi) {
  // The new reference is taken before the old one is released, so that binding the same collection
  // again cannot destroy it in between.
  pi->vAddRef();
  if (m_piCollection != nullptr) m_piCollection->vRelease();
  m_piCollection = pi;
  m_nPosition = -1;
}

int CManipObjetEnumerateurDoubleID::CManipObjetEnumerateurDoubleIDPourCollection::_vnGetNb(CCtxInfo*, CXError*) {
  return m_piCollection != nullptr ? m_piCollection->vnGetNbElementCollection() : 0;
}

IObjetBase* CManipObjetEnumerateurDoubleID::CManipObjetEnumerateurDoubleIDPourCollection::_vpiGetElement(
    int nPosition, CCtxInfo*, CXError*) {
  // No null test is needed: without a collection the count is 0, and veGetCourant stops before
  // asking for an element. Unlike the keyed adaptor, no reference is added here.
  return m_piCollection->vpiGetElementCollection(nPosition);
}

// ---- Over a keyed collection -----------------------------------------------------------

CManipObjetEnumerateurDoubleID::CManipObjetEnumerateurDoubleIDPourCollectionCle::
    ~CManipObjetEnumerateurDoubleIDPourCollectionCle() {
  if (m_piCollectionCle != nullptr) m_piCollectionCle->vRelease();
}

void CManipObjetEnumerateurDoubleID::CManipObjetEnumerateurDoubleIDPourCollectionCle::Initialise(
    IObjetCollectionCle* pi) {
  if (pi != nullptr) pi->vAddRef();
  if (m_piCollectionCle != nullptr) m_piCollectionCle->vRelease();
  m_piCollectionCle = pi;
  m_nPosition = -1;
}

int CManipObjetEnumerateurDoubleID::CManipObjetEnumerateurDoubleIDPourCollectionCle::_vnGetNb(CCtxInfo* pclCtx,
                                                                                                CXError* pclErreur) {
  // The count is passed on unchanged, so a -1 from the keyed collection reaches the walk as a
  // failure.
  return m_piCollectionCle != nullptr ? m_piCollectionCle->vnGetNbElementCollectionCle(pclCtx, pclErreur) : 0;
}

// The keyed collection lends its elements: one reference is taken here.
IObjetBase* CManipObjetEnumerateurDoubleID::CManipObjetEnumerateurDoubleIDPourCollectionCle::_vpiGetElement(
    int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) {
  IObjetBase* pi = m_piCollectionCle->vpiGetElementCollectionCle(nPosition, pclCtx, pclErreur);
  if (pi != nullptr) pi->vAddRef();
  return pi;
}

}  // namespace vj
