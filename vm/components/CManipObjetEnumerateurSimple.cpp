/*
 * Turns one object into a first, next and current walk by choosing a source once, in the
 * constructor, and sending the later calls through m_piEnumerateur. The moves pass through __eVa,
 * which drops the element it receives, so a caller moves first and then fetches the element with
 * vpiGetCourant. Double enumerators are forwarded to call for call, while the two collection
 * adapters share one position walk built on _vnGetNb and _vpiGetElement. Over a collection the
 * walk must start with veGetPremier, because the position starts at -1 and veGetSuivant answers
 * the end from there.
 */
#include "vm/components/CManipObjetEnumerateurSimple.h"

#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetEnumerateurDouble.h"

namespace vj {

// The chain stops at the first getter that answers, so at most one interface is held. A null
// object, or one that offers none of the five, leaves m_piEnumerateur null: bEnumerateur is then
// false and the moves answer kECHEC.
CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimple(IObjetBase* piObjet) {
  if (piObjet == nullptr) return;
  // Each getter gives its interface with a reference, kept until the end.
  if (IObjetEnumerateurSimple* pi = piObjet->vpiGetIObjetEnumerateurSimple(); pi != nullptr) {
    m_piEnumerateur = pi;
    // Kept apart from m_piEnumerateur because that pointer may also designate an embedded adapter,
    // whose vRelease does nothing. The destructor needs to know which reference is real.
    m_piDirect = pi;
  } else if (IObjetEnumerateurDouble* piD = piObjet->vpiGetIObjetEnumerateurDouble(); piD != nullptr) {
    m_clPourEnumerateurDouble.m_pi = piD;
    m_piEnumerateur = &m_clPourEnumerateurDouble;
  } else if (IObjetEnumerateurDoubleID* piID = piObjet->vpiGetIObjetEnumerateurDoubleID(); piID != nullptr) {
    m_clPourEnumerateurDoubleID.m_pi = piID;
    m_piEnumerateur = &m_clPourEnumerateurDoubleID;
  } else if (IObjetCollection* piC = piObjet->vpiGetIObjetCollection(); piC != nullptr) {
    m_clPourCollection.m_pi = piC;
    m_piEnumerateur = &m_clPourCollection;
  } else if (IObjetCollectionCle* piK = piObjet->vpiGetIObjetCollectionCle(); piK != nullptr) {
    m_clPourCollectionCle.m_pi = piK;
    m_piEnumerateur = &m_clPourCollectionCle;
  }
}

// Releases through the typed pointers, not through m_piEnumerateur. The constructor fills at most
// one of them, so at most one release happens.
CManipObjetEnumerateurSimple::~CManipObjetEnumerateurSimple() {
  if (m_piDirect != nullptr) m_piDirect->vRelease();
  if (m_clPourEnumerateurDouble.m_pi != nullptr) m_clPourEnumerateurDouble.m_pi->vRelease();
  if (m_clPourEnumerateurDoubleID.m_pi != nullptr) m_clPourEnumerateurDoubleID.m_pi->vRelease();
  if (m_clPourCollection.m_pi != nullptr) m_clPourCollection.m_pi->vRelease();
  if (m_clPourCollectionCle.m_pi != nullptr) m_clPourCollectionCle.m_pi->vRelease();
}

// Starts pi at null so that the test after the move is valid even if the enumerator leaves it
// untouched. The reference received is given back at once; the element is asked for again by
// vpiGetCourant.
int CManipObjetEnumerateurSimple::__eVa(bool bPremier, CCtxInfo* pclCtx, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return kECHEC;
  IObjetBase* pi = nullptr;
  const int e = bPremier ? m_piEnumerateur->veGetPremier(&pi, pclCtx, pclErreur)
                         : m_piEnumerateur->veGetSuivant(&pi, pclCtx, pclErreur);
  if (pi != nullptr) pi->vRelease();
  return e;
}

int CManipObjetEnumerateurSimple::veGetPremier(CCtxInfo* pclCtx, CXError* pclErreur) {
  return __eVa(true, pclCtx, pclErreur);
}

int CManipObjetEnumerateurSimple::veGetSuivant(CCtxInfo* pclCtx, CXError* pclErreur) {
  return __eVa(false, pclCtx, pclErreur);
}

IObjetBase* CManipObjetEnumerateurSimple::vpiGetCourant(CCtxInfo* pclCtx, CXError* pclErreur) {
  if (m_piEnumerateur == nullptr) return nullptr;
  IObjetBase* pi = nullptr;
  // An element that comes with an answer other than kELEMENT is released here, so the caller never
  // owns something it was not told about.
  if (m_piEnumerateur->veGetCourant(&pi, pclCtx, pclErreur) != kELEMENT) {
    if (pi != nullptr) pi->vRelease();
    return nullptr;
  }
  return pi;
}

// ---- Over a double enumerator ----------------------------------------------------------

int CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourEnumerateurDouble::veGetPremier(
    IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return m_pi->veGetPremier(ppi, pclCtx, pclErreur);
}
int CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourEnumerateurDouble::veGetSuivant(
    IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return m_pi->veGetSuivant(ppi, pclCtx, pclErreur);
}
int CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourEnumerateurDouble::veGetCourant(
    IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return m_pi->veGetCourant(ppi, pclCtx, pclErreur);
}

int CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourEnumerateurDoubleID::veGetPremier(
    IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return m_pi->veGetPremier(ppi, pclCtx, pclErreur);
}
int CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourEnumerateurDoubleID::veGetSuivant(
    IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return m_pi->veGetSuivant(ppi, pclCtx, pclErreur);
}
int CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourEnumerateurDoubleID::veGetCourant(
    IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return m_pi->veGetCourant(ppi, pclCtx, pclErreur);
}

// ---- Over a collection, by position ----------------------------------------------------

int CManipObjetEnumerateurSimple::CEnumerateurPosition::veGetCourant(IObjetBase** ppi, CCtxInfo* pclCtx,
                                                                     CXError* pclErreur) {
  *ppi = nullptr;
  // The count is read again here, so a collection that shrank under the position ends the walk.
  // With 2 elements, positions 0 and 1 give an element; position 2 is reset to -1 and answers
  // kFIN.
  const int n = _vnGetNb(pclCtx, pclErreur);
  if (n < 1 || m_nPosition < 0 || m_nPosition >= n) {
    m_nPosition = -1;
    return kFIN;
  }
  *ppi = _vpiGetElement(m_nPosition, pclCtx, pclErreur);
  // A null element inside the range is a failure, not an end. The position is kept, so a later
  // veGetSuivant goes on to the following element.
  return *ppi != nullptr ? kELEMENT : kECHEC;
}

int CManipObjetEnumerateurSimple::CEnumerateurPosition::veGetPremier(IObjetBase** ppi, CCtxInfo* pclCtx,
                                                                     CXError* pclErreur) {
  // Sets the position without looking at the count; veGetCourant does the range test, and an empty
  // collection puts it back to -1 and answers kFIN.
  m_nPosition = 0;
  return veGetCourant(ppi, pclCtx, pclErreur);
}

int CManipObjetEnumerateurSimple::CEnumerateurPosition::veGetSuivant(IObjetBase** ppi, CCtxInfo* pclCtx,
                                                                     CXError* pclErreur) {
  *ppi = nullptr;
  // -1 stands both for a walk not started and for one that has ended. Without this test the
  // increment would turn -1 into 0 and restart the walk from the first element.
  if (m_nPosition == -1) return kFIN;
  ++m_nPosition;
  return veGetCourant(ppi, pclCtx, pclErreur);
}

int CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourCollection::_vnGetNb(CCtxInfo*, CXError*) {
  return m_pi->vnGetNbElementCollection();
}
IObjetBase* CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourCollection::_vpiGetElement(int n, CCtxInfo*,
                                                                                                     CXError*) {
  // Passed on without a vAddRef, unlike the keyed variant below: this getter's result already
  // counts as the caller's reference.
  return m_pi->vpiGetElementCollection(n);
}

int CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourCollectionCle::_vnGetNb(CCtxInfo* pclCtx,
                                                                                          CXError* pclErreur) {
  return m_pi->vnGetNbElementCollectionCle(pclCtx, pclErreur);
}
// A keyed collection lends its elements: one reference is taken here.
IObjetBase* CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourCollectionCle::_vpiGetElement(
    int n, CCtxInfo* pclCtx, CXError* pclErreur) {
  IObjetBase* pi = m_pi->vpiGetElementCollectionCle(n, pclCtx, pclErreur);
  if (pi != nullptr) pi->vAddRef();
  return pi;
}

}  // namespace vj
