/*
 * Carries out operations on one element of an associative array by looking it up afresh through
 * its key, running the operation on the variable the array returns, then releasing that variable.
 * Value operations such as push, assignment and increment first take the array's access through a
 * small scope holder, which acts only for a synchronised reference. A selected property changes
 * the path: the occurrence properties are answered from the array's count, and several operations
 * hand over to the base class. With an occurrence number the lookup aims at one entry of the key;
 * without one it goes by the key alone.
 */
#include "vm/arrays/CObjetElementAssociatif.h"

#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/components/CCommonProperty.h"
#include "vm/components/CGestComposante.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {
// The access of one operation: the array's lock while the reference is
// synchronised.
struct CAccesElementVerrouille {
  // Without synchronisation the check is skipped and bOk is true at once. Otherwise an answer of 0
  // means access was granted; on another answer the operation must stop before it touches the
  // array.
  CAccesElementVerrouille(CObjetAssociatif* pcl, bool bSynchronise, CVM* pclVM, CXError* pclErreur) {
    bOk = !bSynchronise ||
          CObjetAssociatif::s_eValideAcces(pcl, CObjetAssociatif::kDEMANDE_ERREUR, clSection, pclVM, pclErreur) == 0;
  }
  // Kept as a member, not a local of the constructor, so that what the check acquires lasts until
  // the holder leaves the operation's scope.
  XISectionCritiqueRelease clSection;
  bool bOk;
};

// Sets the slot's type, then writes a 64-bit zero and the 32-bit value, in that order. It serves
// the count (type 8) and the two yes/no properties (type 1, value 0 or 1).
void Empile32(CSLevel* pcl, u16 wType, i32 n) {
  pcl->SetTypeSimple(wType, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<i32>(n);
}
}  // namespace

CObjetElementAssociatif::CObjetElementAssociatif(CObjetAssociatif* pclTableau, const CAny& clCle,
                                                 const CAny& clCleOrigine, int nOccurrence)
    : m_clCle(clCle),
      m_clCleOrigine(clCleOrigine),
      m_nOccurrence(nOccurrence),
      m_pclTableau(pclTableau),
      m_bSynchronise((pclTableau->nGetOptions() & CObjetAssociatif::kOPT_SYNCHRONISE) != 0) {
  // This reference keeps the array alive as long as the element object; the destructor gives it
  // back, without a machine. The array passed in must not be null, since its options have already
  // been read above.
  m_pclTableau->AddRef();
}

CObjetElementAssociatif::~CObjetElementAssociatif() { m_pclTableau->LibereReference(nullptr); }

// Passes no machine, which is what keeps a missing key from being added. As with the two lookups
// below, a non-null result carries a reference that the caller must release.
CVariable* CObjetElementAssociatif::__pclLecture(CXError* pclErreur) {
  if (m_nOccurrence >= 0) return m_pclTableau->vpclGetElementIndice(m_clCle, m_nOccurrence, pclErreur);
  return m_pclTableau->vpclGetElement(m_clCle, m_clCleOrigine, nullptr, pclErreur);
}

CVariable* CObjetElementAssociatif::__pclEcriture(CVM* pclVM, CXError* pclErreur) {
  if (m_nOccurrence >= 0) return m_pclTableau->vpclGetElementAffectationIndice(m_clCle, m_nOccurrence, pclVM, pclErreur);
  return m_pclTableau->vpclGetElementAffectation(m_clCle, m_clCleOrigine, pclVM, pclErreur);
}

CVariable* CObjetElementAssociatif::__pclAvecMachine(CVM* pclVM, CXError* pclErreur) {
  if (m_nOccurrence >= 0) return m_pclTableau->vpclGetElementIndice(m_clCle, m_nOccurrence, pclErreur);
  return m_pclTableau->vpclGetElement(m_clCle, m_clCleOrigine, pclVM, pclErreur);
}

// The type is the one declared for the array's elements, so it is known without a lookup, even
// when the key is absent.
void CObjetElementAssociatif::vRemplitType(CTypeCommun& clType, CVM*) { clType.Copy(m_pclTableau->clGetTypeElement()); }

unsigned short CObjetElementAssociatif::vwGetFullType(CVM*) {
  return static_cast<unsigned short>(m_pclTableau->clGetTypeElement().wGetTypeMasque());
}

bool CObjetElementAssociatif::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
  if (!clAcces.bOk) return false;
  const int nPropriete = nGetPropriete();
  if (nPropriete == kPROPRIETE_AUCUNE) {
    return m_nOccurrence >= 0 ? m_pclTableau->vbEmpileElement(pclNiveau, m_clCle, m_nOccurrence, pclVM, pclErreur)
                              : m_pclTableau->vbEmpileElement(pclNiveau, m_clCle, pclVM, pclErreur);
  }
  // Answered from the count, so an absent key is a normal case and no element is looked up. With
  // two entries for the key, 23 pushes 2, 24 pushes 0 and 43 pushes 1; with none they push 0, 1
  // and 0. An occurrence number sends these properties to the variable below instead.
  if (m_nOccurrence < 0 &&
      (nPropriete == kPROPRIETE_OCCURRENCE || nPropriete == kPROPRIETE_VIDE || nPropriete == kPROPRIETE_EXISTE)) {
    const int n = m_pclTableau->vnGetOccurrence(m_clCle, pclVM);
    if (nPropriete == kPROPRIETE_OCCURRENCE) Empile32(pclNiveau, 8, n);
    else Empile32(pclNiveau, 1, nPropriete == kPROPRIETE_VIDE ? (n == 0) : (n > 0));
    return true;
  }
  CVariable* pcl = __pclLecture(pclErreur);
  if (pcl == nullptr) return false;
  // The property is selected on the looked-up variable, which then pushes it; if the selection is
  // refused nothing is pushed. The variable is released on both outcomes.
  const bool b = pcl->vbSetProperty(nPropriete, pclErreur) && pcl->vbEmpile(pclNiveau, pclVM, pclErreur, nFlags);
  pcl->vRelease();
  return b;
}

bool CObjetElementAssociatif::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
  if (!clAcces.bOk) return false;
  const int nPropriete = nGetPropriete();
  // Refused with or without an occurrence number, and before a lookup that could add the key. 62
  // is the language's type code for an associative array.
  if (nPropriete == kPROPRIETE_OCCURRENCE || nPropriete == kPROPRIETE_VIDE || nPropriete == kPROPRIETE_EXISTE) {
    CVM::s_ProprieteInterdite(pclErreur, nPropriete, CTypeCommun(62));
    return false;
  }
  // A plain assignment uses the writing lookup, which may add the key. Assigning a property of the
  // value uses the reading lookup, so it fails on a missing key instead of creating an element.
  CVariable* pcl = nPropriete == kPROPRIETE_AUCUNE ? __pclEcriture(pclVM, pclErreur) : __pclLecture(pclErreur);
  if (pcl == nullptr) return false;
  const bool b = (nPropriete == kPROPRIETE_AUCUNE || pcl->vbSetProperty(nPropriete, pclErreur)) &&
                 pcl->vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
  pcl->vRelease();
  return b;
}

bool CObjetElementAssociatif::vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (nGetPropriete() != kPROPRIETE_AUCUNE) return CObjetAvecProprieteStandard::vbForceCopie(pclNiveau, pclVM, pclErreur);
  const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
  if (!clAcces.bOk) return false;
  CVariable* pcl = __pclEcriture(pclVM, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbForceCopie(pclNiveau, pclVM, pclErreur);
  pcl->vRelease();
  return b;
}

bool CObjetElementAssociatif::vbReferenceElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (nGetPropriete() != kPROPRIETE_AUCUNE) {
    return CObjetAvecProprieteStandard::vbReferenceElement(pclNiveau, pclVM, pclErreur);
  }
  const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
  if (!clAcces.bOk) return false;
  CVariable* pcl = __pclEcriture(pclVM, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbReferenceElement(pclNiveau, pclVM, pclErreur);
  pcl->vRelease();
  return b;
}

bool CObjetElementAssociatif::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  if (nGetPropriete() != kPROPRIETE_AUCUNE) return CObjetAvecProprieteStandard::vbIncremente(pclVM, pclErreur);
  const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
  if (!clAcces.bOk) return false;
  // The lookup with the machine adds a missing key, so incrementing an absent element first
  // creates it.
  CVariable* pcl = __pclAvecMachine(pclVM, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbIncremente(pclVM, pclErreur);
  pcl->vRelease();
  return b;
}

bool CObjetElementAssociatif::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  if (nGetPropriete() != kPROPRIETE_AUCUNE) return CObjetAvecProprieteStandard::vbDecremente(pclVM, pclErreur);
  const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
  if (!clAcces.bOk) return false;
  CVariable* pcl = __pclAvecMachine(pclVM, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbDecremente(pclVM, pclErreur);
  pcl->vRelease();
  return b;
}

bool CObjetElementAssociatif::vbGetAdresse(unsigned char*& pbyAdresse, CVM* pclVM, CXError* pclErreur) {
  // A property has no address of its own: the answer is false and pclErreur is left untouched.
  if (nGetPropriete() != kPROPRIETE_AUCUNE) return false;
  const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
  if (!clAcces.bOk) return false;
  CVariable* pcl = __pclAvecMachine(pclVM, pclErreur);
  if (pcl == nullptr) return false;
  pbyAdresse = pcl->vpbyGetAdresseReelle(pclVM, pclErreur);
  pcl->vRelease();
  return pbyAdresse != nullptr;
}

CGeneriqueObjet* CObjetElementAssociatif::vpiCopie() {
  auto* pcl = new CObjetElementAssociatif(m_pclTableau, m_clCle, m_clCleOrigine, m_nOccurrence);
  // The constructor has just read the flag from the array's present options; the copy must instead
  // follow the mode this reference was made with.
  pcl->m_bSynchronise = m_bSynchronise;
  pcl->SetPropriete(nGetPropriete());
  return pcl;
}

bool CObjetElementAssociatif::vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) {
  if (nGetPropriete() != kPROPRIETE_AUCUNE) return CObjetAvecProprieteStandard::vbCreeInstance(clInstance, pclVM, pclErreur);
  // Reading lookup: a missing key ends in false here and is not added to the array.
  CVariable* pcl = __pclLecture(pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbCreeInstance(clInstance, pclVM, pclErreur);
  pcl->vRelease();
  return b;
}

int CObjetElementAssociatif::veGetObjetAPCode(IObjetAPCode** ppi, CVM* pclVM, CXError* pclErreur) {
  if (nGetPropriete() != kPROPRIETE_AUCUNE) return 0;
  // Without an out pointer the question is about the declared type alone. It is answered before
  // the lookup, which could otherwise add the key merely because it was asked.
  if (ppi == nullptr) return m_pclTableau->clGetTypeElement().wGetTypeMasque() == 138 ? 1 : 0;
  const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
  if (!clAcces.bOk) return 2;
  CVariable* pcl = __pclAvecMachine(pclVM, pclErreur);
  if (pcl == nullptr) return 2;
  const int e = pcl->veGetObjetAPCode(ppi, pclVM, pclErreur);
  pcl->vRelease();
  return e;
}

CGeneriqueObjet* CObjetElementAssociatif::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                                  CXError* pclErreur) {
  // A reference that already names an occurrence skips this block, so its indices go to the value
  // itself. nIndice starts at -1 so that answer 3 without an occurrence falls through to the
  // generic sub-element.
  if (nGetPropriete() == kPROPRIETE_AUCUNE && m_nOccurrence < 0) {
    int nIndice = -1;
    const int e = m_pclTableau->ePrepareAccesSousElement(clIndices, nIndice, pclVM, pclErreur);
    if (e == 1) return nullptr;
    // 0 means the indices are just an occurrence; 3 with an index means an occurrence followed by
    // indices into the value. For indices (a, b) where a resolves to an occurrence, the copy
    // designates it and b remains. The cast holds because vpiCopie creates this very class.
    if (e == 0 || (e == 3 && nIndice >= 0)) {
      auto* pclCopie = static_cast<CObjetElementAssociatif*>(vpiCopie());
      pclCopie->m_nOccurrence = nIndice;
      if (e == 0) return pclCopie;
      // Works on a copy so that the caller's indices keep their first dimension.
      CIndiceSubElem clReste(clIndices);
      clReste.SupprimeDimension(1);
      // Recurses once at most: the copy has an occurrence, so this call goes straight to the base
      // class.
      CGeneriqueObjet* pcl = pclCopie->vpclGetSousElementIndice(clReste, pclVM, pclErreur);
      pclCopie->vRelease();
      return pcl;
    }
  }
  return CObjetAvecProprieteStandard::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
}

CGeneriqueObjet* CObjetElementAssociatif::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                                      CXError* pclErreur) {
  if (nGetPropriete() == kPROPRIETE_AUCUNE || nGetPropriete() == kPROPRIETE_ELEMENT) {
    // The property's number: by the request's table, else by name in the
    // common properties of the element family.
    const int nFamille = veGetPropType();
    // -1 matches none of the properties tested below. The table is indexed by family, here 2, so
    // one of two entries is too short and leaves -1; the name is not tried when a table is
    // present.
    int nNumero = -1;
    if (stPropriete.pnTabPropriete != nullptr) {
      if (nFamille < stPropriete.nNbPropriete) nNumero = stPropriete.pnTabPropriete[nFamille];
    } else if (stPropriete.pclNom != nullptr) {
      const CCommonProperty* pcl = CGestComposante::s_clGet().pclGetCommonPropertyFamille(
          static_cast<eFAMILLEPROP>(nFamille), *stPropriete.pclNom);
      if (pcl != nullptr) nNumero = pcl->nGetPropriete();
    }
    if (nNumero == kPROPRIETE_OCCURRENCE || nNumero == kPROPRIETE_VIDE || nNumero == kPROPRIETE_EXISTE) {
      return vpclCreeProprieteIndice(nNumero, pclVM, pclErreur);
    }
    // A control element hands the property to its value.
    if (m_pclTableau->clGetTypeElement().wGetTypeMasque() == 138) {
      // The access has to cover both the lookup and the creation of the property by the value,
      // hence its place before them.
      const CAccesElementVerrouille clAcces(m_pclTableau, m_bSynchronise, pclVM, pclErreur);
      if (!clAcces.bOk) return nullptr;
      CVariable* pcl = __pclLecture(pclErreur);
      if (pcl == nullptr) return nullptr;
      CGeneriqueObjet* pclPropriete = pcl->vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
      pcl->vRelease();
      return pclPropriete;
    }
  }
  return CObjetAvecProprieteStandard::vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
}

}  // namespace vj
