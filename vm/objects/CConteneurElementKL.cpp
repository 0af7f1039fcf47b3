/*
 * Carries a read or write of a value that lives outside the interpreter's own variables to the
 * object that owns it, and turns the answer into true or false plus a user error. A container
 * element chooses among eight calls from two questions, whether a sub-element was selected and
 * whether a property was, so both must be set before the slot is pushed or assigned. A member
 * accessor goes by name and makes a second call with a dynamic value when the first answer asks
 * for one. Both keep a counted reference on their target until they are destroyed.
 */
#include "vm/objects/CConteneurElementKL.h"

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CEKLElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A null error object is accepted: the caller still returns false, and the failure goes
// unreported.
void Erreur(CXError* pclErreur, unsigned int n) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, n);
}

}  // namespace

// ---------------------------------------------------------------------------
// Container elements

CConteneurElementKL::CConteneurElementKL(CEKLElement* piElement) : m_piElement(piElement) { m_piElement->vAddRef(); }

// The copy starts with the same selection but its own flags, so an element that already has a
// sub-element gives a copy that refuses another. Copying the pointer does not count it, hence the
// vAddRef in the body that matches the destructor's vRelease.
CConteneurElementKL::CConteneurElementKL(const CConteneurElementKL* pcl)
    : CObjetAvecProprieteStandard(*pcl),
      IKLSousElement(),
      m_piElement(pcl->m_piElement),
      m_nFlags(pcl->m_nFlags),
      m_nIndice(pcl->m_nIndice),
      m_clNom(pcl->m_clNom) {
  m_piElement->vAddRef();
}

CConteneurElementKL::~CConteneurElementKL() { m_piElement->vRelease(); }

CGeneriqueObjet* CConteneurElementKL::vpiCopie() { return new CConteneurElementKL(this); }

bool CConteneurElementKL::bSetIndiceSousElement(int nIndice, CXError* pclErreur) {
  // Only the low byte is tested. After an index of 3 is set the flags are 0x10002, whose low byte
  // is 2, so a second index or a name is refused and the 3 stays.
  if ((m_nFlags & kMASQUE_TYPE_SOUS_ELEMENT) != 0) {
    Erreur(pclErreur, ERR_VM_SOUS_ELEMENT);
    return false;
  }
  m_nFlags |= kFLAG_INDICE | kFLAG_DEJA_DEFINI;
  m_nIndice = nIndice;
  return true;
}

bool CConteneurElementKL::bSetNomSousElement(const wchar_t* pszNom, CXError* pclErreur) {
  if ((m_nFlags & kMASQUE_TYPE_SOUS_ELEMENT) != 0) {
    Erreur(pclErreur, ERR_VM_SOUS_ELEMENT);
    return false;
  }
  // The name is stored before the flags change: when storing fails the element still counts as
  // having no sub-element, and a later selection can succeed.
  if (m_clNom.nAffecteConversion(pszNom, -1) != 0) {  // no room for the name
    Erreur(pclErreur, ERR_VM_SOUS_ELEMENT);
    return false;
  }
  m_nFlags |= kFLAG_NOM | kFLAG_DEJA_DEFINI;
  return true;
}

// nErreur serves only the results without a case of their own. kNON_AFFECTABLE gives the
// assignment error even when the caller was reading, and kERREUR_SIGNALEE adds nothing to what the
// element object reported.
bool CConteneurElementKL::__s_bTraiteResultatKL(unsigned int nErreur, int nResultat, CXError* pclErreur) {
  switch (nResultat) {
    case CEKLElement::kFAIT:
      return true;
    case CEKLElement::kERREUR_SIGNALEE:
      return false;
    case CEKLElement::kNON_AFFECTABLE:
      Erreur(pclErreur, ERR_VM_AFFECTATION);
      return false;
    default:
      Erreur(pclErreur, nErreur);
      return false;
  }
}

// Property   Sub-element   read   write   arguments
// no         no            18     19      slot
// no         yes           26     27      this sub-element; slot
// yes        no            20     21      property; slot
// yes        yes           28     29      this sub-element; property; slot
bool CConteneurElementKL::vbEmpile(CSLevel* pclNiveau, CVM*, CXError* pclErreur, int) {
  // Testing the whole word is enough, because the two setters put kFLAG_DEJA_DEFINI in together
  // with a type bit. The sub-element calls receive this object itself, from which the element
  // reads the kind, index or name through IKLSousElement.
  const bool bSousElement = m_nFlags != 0;
  const int n = nGetPropriete();
  int r;
  if (!vbPropriete()) {
    r = bSousElement ? m_piElement->vnLitSousElement(this, pclNiveau) : m_piElement->vnLit(pclNiveau);
  } else {
    r = bSousElement ? m_piElement->vnLitProprieteSousElement(this, n, pclNiveau)
                     : m_piElement->vnLitPropriete(n, pclNiveau);
  }
  return __s_bTraiteResultatKL(ERR_VM_EMPILE, r, pclErreur);
}

bool CConteneurElementKL::vbAffecte(CSLevel* pclNiveau, CVM*, CXError* pclErreur, int) {
  const bool bSousElement = m_nFlags != 0;
  const int n = nGetPropriete();
  int r;
  if (!vbPropriete()) {
    r = bSousElement ? m_piElement->vnEcritSousElement(this, pclNiveau) : m_piElement->vnEcrit(pclNiveau);
  } else {
    r = bSousElement ? m_piElement->vnEcritProprieteSousElement(this, n, pclNiveau)
                     : m_piElement->vnEcritPropriete(n, pclNiveau);
  }
  return __s_bTraiteResultatKL(ERR_VM_AFFECTATION, r, pclErreur);
}

// ---------------------------------------------------------------------------
// Recycling

int CConteneurElementKL::s_nGetNbRecycle() noexcept {
  // A null pool counts as no blocks waiting.
  const STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(TRecyclage<CConteneurElementKL>::nGetPool());
  return pst != nullptr ? static_cast<int>(pst->nNb) : 0;
}

// ---------------------------------------------------------------------------
// Member accessors

CObjetAccesseurValeur::CObjetAccesseurValeur(IObjetValeur* piValeur, const wchar_t* pszNom) : m_piValeur(piValeur) {
  m_piValeur->vAddRef();
  m_clNom.Set(pszNom);
}

CObjetAccesseurValeur::~CObjetAccesseurValeur() { m_piValeur->vRelease(); }

bool CObjetAccesseurValeur::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CINiveauPileCommun clNiveau(pclVM, pclNiveau);
  CCtxInfo clCtx;
  const unsigned int r = m_piValeur->vnLitMembre(m_clNom.pszGet(), &clNiveau, 0, &clCtx, pclErreur);
  if (r == IObjetValeur::kFAIT) return true;
  if (r == IObjetValeur::kERREUR_SIGNALEE) return false;
  // The second call uses the same name but returns the value in clValeur, and the conversion into
  // the slot then decides the result. Another kPAR_VALEUR_DYNAMIQUE at this point is not followed
  // again: it ends in the general read error below.
  if (r == IObjetValeur::kPAR_VALEUR_DYNAMIQUE) {
    CAny clValeur;
    const unsigned int r2 = m_piValeur->vnLitMembreAny(m_clNom.pszGet(), clValeur);
    if (r2 == IObjetValeur::kFAIT) return pclNiveau->bConvertTypeANY(&clValeur, pclErreur);
    if (r2 == IObjetValeur::kERREUR_SIGNALEE) return false;
  }
  Erreur(pclErreur, ERR_VM_EMPILE);
  return false;
}

bool CObjetAccesseurValeur::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CINiveauPileCommun clNiveau(pclVM, pclNiveau);
  const unsigned int r = m_piValeur->vnEcritMembre(m_clNom.pszGet(), &clNiveau);
  if (r == IObjetValeur::kFAIT) return true;
  if (r == IObjetValeur::kERREUR_SIGNALEE) return false;
  if (r == IObjetValeur::kPAR_VALEUR_DYNAMIQUE) {
    // The component takes the slot's value as a dynamic value.
    CAny clValeur;
    // The conversion fills pclErreur itself, so its failure returns without the general write
    // error, and the component is not called a second time.
    if (!pclNiveau->bGetValeurAny(clValeur, 0, pclVM, pclErreur)) return false;
    const unsigned int r2 = m_piValeur->vnEcritMembreAny(m_clNom.pszGet(), clValeur);
    if (r2 == IObjetValeur::kFAIT) return true;
    if (r2 == IObjetValeur::kERREUR_SIGNALEE) return false;
  }
  Erreur(pclErreur, ERR_VM_AFFECTATION);
  return false;
}

}  // namespace vj
