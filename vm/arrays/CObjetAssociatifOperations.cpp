// The associative array's language operations: element access by an index
// list (key, occurrence, then the value's own indices), the element
// reference, insertion and deletion as container operations, assignment
// from another array or from a list of pairs, and the information function.
#include <cstring>

#include <cwctype>

#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetElementAssociatif.h"
#include "vm/arrays/CPourToutTableauAssociatif.h"
#include "vm/code/CContexteBoucle.h"
#include "vm/module/ErrorDef0.h"
#include "vm/serialise/CSerialise.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"
#include "vm/types/NomType.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// nTailleIdentite read from a table: the direct assignment's copy of its
// value took the switch's call for every element.
struct STTaillesIdentite {
  // One byte for each type code from 0 to 255; the constructor fills it from nTailleIdentite, so
  // the table and the function cannot disagree for a code in that range.
  u8 an[256] = {};
  constexpr STTaillesIdentite() {
    // The size is narrowed to a byte here, so the table is right only while nTailleIdentite stays
    // below 256 for these codes.
    for (int n = 0; n < 256; ++n) an[n] = static_cast<u8>(nTailleIdentite(static_cast<u16>(n)));
  }
};
// Built at compile time, so it is ready before any code runs, whatever the order in which static
// objects are initialised.
constexpr STTaillesIdentite kTaillesIdentite{};
// Codes of 256 and above lie outside the table and still go through the function, which makes this
// a drop-in replacement for any u16.
inline int nTailleIdentiteTable(u16 w) { return w < 256 ? kTaillesIdentite.an[w] : nTailleIdentite(w); }

// A slot's list of values (type 83).
STTabAny stListe(const CSLevel* pcl) {
  // The list points at the slot's own items and nothing is copied here, so the slot must keep them
  // alive as long as the list is in use.
  STTabAny st;
  st.pclTab = static_cast<CAny*>(pcl->pGetPointeur());
  st.nNb = pcl->nGetCompte();
  return st;
}

// Sets a small integer result. The type comes first because the value is then written through the
// kind object of the dynamic value. That object receives the address of an i32, so wType has to be
// a type that reads no more than 32 bits from it.
void Ecrit(CAny& cl, u16 wType, i32 n) {
  cl.__SetType(wType);
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
}

}  // namespace

// ---- Keys and index lists --------------------------------------------------------------------

bool CObjetAssociatif::_bConstruitCle(CSLevel* pclNiveau, CAny& clCle, CAny* pclCleOrigine, CVM* pclVM,
                                      CXError* pclErreur) const {
  // The slot's value becomes the key in two forms: the one given by the program and the one
  // prepared for lookup. The copy has to be taken between the two calls, since bPrepareCle works
  // on clCle in place. A caller with no use for the given form passes null.
  if (!pclNiveau->bGetObjetOuValeurAny(clCle, 0, pclVM, pclErreur)) return false;
  if (pclCleOrigine != nullptr) *pclCleOrigine = clCle;
  return bPrepareCle(clCle, pclErreur);
}

namespace {
// The first index as a key (an integer already known makes a 32-bit
// integer key).
bool bLitCle(const CObjetAssociatif* pcl, CIndiceSubElem& clIndices, CAny& clCle, CAny& clCleOrigine, CVM* pclVM,
             CXError* pclErreur) {
  // Same order as _bConstruitCle: the given key is saved before bPrepareCle works on clCle, so
  // both forms reach the caller.
  if (!clIndices.bGetIndiceAny(clCle, pclVM, pclErreur)) return false;
  clCleOrigine = clCle;
  return pcl->bPrepareCle(clCle, pclErreur);
}
}  // namespace

// Reads an index list whose first index is an occurrence rather than a key. Returns 0 when that
// index names the whole element, 1 on error, and 3 when indices remain for the value itself.
int CObjetAssociatif::ePrepareAccesSousElement(CIndiceSubElem& clIndices, int& nIndice, CVM* pclVM,
                                               CXError* pclErreur) {
  const u16 w = clGetTypeElement().nGetTypeBase();
  // With one entry per key there is no occurrence to choose, so for an element of base type 34 or
  // 62 the first index already belongs to the value. nIndice is left unset in this case.
  if (!bDoublons() && (w == 34 || w == 62)) return 3;
  int n = 0;
  if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur)) return 1;
  // The language counts occurrences from 1 and the array from 0: index 1 gives 0.
  nIndice = n - 1;
  return clIndices.nGetNb() == 1 ? 0 : 3;
}

// Splits an index list into key, occurrence and the value's own indices, with the same 0, 1 and 3
// results as above. In an array with duplicates, [k, 3] gives occurrence 2 and result 0, while [k,
// 3, 5] gives occurrence 2 and result 3 because the 5 is left for the value.
int CObjetAssociatif::__ePrepareAccesSousElement(CIndiceSubElem& clIndices, CAny& clCle, CAny& clCleOrigine,
                                                 int& nOccurrence, CVM* pclVM, CXError* pclErreur) {
  // -1 stands for no occurrence given; the callers test for >= 0 to choose between the lookup by
  // key and the lookup by key and occurrence.
  nOccurrence = -1;
  if (clIndices.nGetNb() < 1 || !bLitCle(this, clIndices, clCle, clCleOrigine, pclVM, pclErreur)) return 1;
  if (clIndices.nGetNb() == 1) return 0;
  const u16 w = clGetTypeElement().nGetTypeBase();
  // Here the second index belongs to the value, so nOccurrence stays -1. pclGetAccesElement relies
  // on that to drop one index instead of two.
  if (!bDoublons() && (w == 34 || w == 62)) return 3;
  int n = 0;
  if (!clIndices.bGetIndiceEntier(1, n, pclVM, pclErreur)) return 1;
  nOccurrence = n - 1;
  return clIndices.nGetNb() == 2 ? 0 : 3;
}

int CObjetAssociatif::eEmpileElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  CAny clCleOrigine;
  int nOccurrence = -1;
  const int e = __ePrepareAccesSousElement(clIndices, clCle, clCleOrigine, nOccurrence, pclVM, pclErreur);
  // Result 3 is passed on with nothing pushed: the remaining indices have to be applied through
  // pclGetAccesElement.
  if (e != 0) return e;
  const bool b = nOccurrence >= 0 ? vbEmpileElement(pclNiveau, clCle, nOccurrence, pclVM, pclErreur)
                                  : vbEmpileElement(pclNiveau, clCle, pclVM, pclErreur);
  return b ? 0 : 1;
}

int CObjetAssociatif::eAffecteElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  CAny clCleOrigine;
  int nOccurrence = -1;
  const int e = __ePrepareAccesSousElement(clIndices, clCle, clCleOrigine, nOccurrence, pclVM, pclErreur);
  if (e != 0) return e;
  // An explicit occurrence takes the general road below, since the direct one finds its entry by
  // key alone.
  if (nOccurrence < 0 && m_bValeurSimple) {
    // A number the element's type takes as it stands goes into the value's
    // memory, as the temporary variable over it would write it.
    const u16 w = clGetTypeElement().wGetTypeMasque();
    // The value is converted into a local buffer before the entry is requested. If it does not
    // convert, control falls through to the general road and the array has not been touched yet.
    alignas(8) unsigned char aby[16];
    if (bConversionImmediate(pclNiveau->pbyGetValeur(), pclNiveau->wGetTypeMasque(), aby, w)) {
      unsigned char* pby = vpbyGetValeurAffectation(clCle, clCleOrigine, pclVM, pclErreur);
      if (pby == nullptr) return 1;
      // The element's own type gives the number of bytes, not the type of the slot assigned.
      CopieIdentite(pby, aby, nTailleIdentite(w));
      return 0;
    }
  }
  CVariable* pcl = nOccurrence >= 0 ? vpclGetElementAffectationIndice(clCle, nOccurrence, pclVM, pclErreur)
                                    : vpclGetElementAffectation(clCle, clCleOrigine, pclVM, pclErreur);
  if (pcl == nullptr) return 1;
  const bool b = pcl->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
  // The variable is released whether or not the assignment succeeded; the result is kept in b
  // until then.
  pcl->vRelease();
  return b ? 0 : 1;
}

// Shortcut for an integer key and a simple value. Returns 0 when done, 1 on error, and 2 when the
// value does not qualify; 2 is returned before the array is changed, so the caller can still take
// the general road.
int CObjetAssociatif::eAffecteEntierDirect(const CSLevel* pclCle, const CSLevel* pclValeur, CVM* pclVM,
                                           CXError* pclErreur) {
  if (!m_bValeurSimple) return 2;
  const u16 w = clGetTypeElement().wGetTypeMasque();
  alignas(8) unsigned char aby[16];
  if (!bConversionImmediate(pclValeur->pbyGetValeur(), pclValeur->wGetTypeMasque(), aby, w)) return 2;
  const u16 wCle = pclCle->wGetType();
  // The integer road needs a key slot of exactly the array's key type, one entry per key and no
  // m_bInitValeur. A key of type 8 on an array keyed by type 9 therefore goes through bPrepareCle
  // instead.
  const bool bEntier = (wCle == 8 || wCle == 9) && wCle == nGetTypeCle() && !bDoublons() && !m_bInitValeur;
  if (bEntier && !bMTEnCours()) {
    // A key of the key type itself, one entry a key: looked up and added
    // from its integer, without a dynamic value made for it. Without
    // another language thread the access check of this array (not null)
    // enters no section and answers 0: its call and its holder are left
    // out. (Here the frame of that road alone: the others' below.)
    const u64 nCle = wCle == 8 ? static_cast<u64>(static_cast<u32>(pclCle->Lit<i32>())) : static_cast<u64>(pclCle->Lit<i64>());
    // A null pointer has two meanings, and bDecline tells them apart: set, the integer road does
    // not handle this case and the general road follows; clear, it is an error. The 32-bit key
    // above is zero-extended, so -1 is passed as 4294967295.
    bool bDecline = false;
    unsigned char* pby = __pbyValeurAffectationEntier(wCle, nCle, &bDecline, pclErreur);
    if (pby != nullptr) {
      CopieIdentite(pby, aby, nTailleIdentiteTable(w));
      return 0;
    }
    if (!bDecline) return 1;
    // false keeps the integer road that has just declined from being tried a second time.
    return __eAffecteEntierSuite(pclCle, aby, w, false, pclVM, pclErreur);
  }
  // bEntier can be true here only when the thread test above succeeded; the integer road is then
  // tried again under the access check.
  return __eAffecteEntierSuite(pclCle, aby, w, bEntier, pclVM, pclErreur);
}

// The general road of eAffecteEntierDirect. aby already holds the value converted to type w, so
// what remains is to find the entry and copy the bytes.
int CObjetAssociatif::__eAffecteEntierSuite(const CSLevel* pclCle, const unsigned char* aby, u16 w, bool bEntier,
                                            CVM* pclVM, CXError* pclErreur) {
  const u16 wCle = pclCle->wGetType();
  if (bEntier) {
    // The integer key's road while threads run: under the access check.
    const u64 nCle = wCle == 8 ? static_cast<u64>(static_cast<u32>(pclCle->Lit<i32>())) : static_cast<u64>(pclCle->Lit<i64>());
    // Declared in this block so that it lasts through the copy below, and ends before the general
    // road makes its own access check with another holder.
    XISectionCritiqueRelease clSection;
    if (bMTEnCours() && s_eValideAcces(this, kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) return 1;
    bool bDecline = false;
    unsigned char* pby = __pbyValeurAffectationEntier(wCle, nCle, &bDecline, pclErreur);
    if (pby != nullptr) {
      CopieIdentite(pby, aby, nTailleIdentiteTable(w));
      return 0;
    }
    if (!bDecline) return 1;
  }
  // The key as the slot's dynamic value reads (its own integer type).
  CAny clCle;
  // A key slot of any type other than 8 is read as 64 bits, so the caller must pass no other kind
  // of key than a 32-bit or 64-bit integer.
  if (wCle == 8) {
    Ecrit(clCle, 8, pclCle->Lit<i32>());
  } else {
    const i64 n = pclCle->Lit<i64>();
    clCle.__SetType(9);
    clCle.pclGetKind()->SetValue(&n);
    clCle.SetFlags(0);
  }
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) return 1;
  unsigned char* pby = nullptr;
  if (clCle.nGetTypeCode() == nGetTypeCle()) {
    // Prepared as it stands: the given key is the prepared one.
    pby = vpbyGetValeurAffectation(clCle, clCle, pclVM, pclErreur);
  } else {
    // Copied before bPrepareCle works on clCle, because the entry is requested with both the
    // prepared key and the given one.
    const CAny clCleOrigine(clCle);
    if (!bPrepareCle(clCle, pclErreur)) return 1;
    pby = vpbyGetValeurAffectation(clCle, clCleOrigine, pclVM, pclErreur);
  }
  if (pby == nullptr) return 1;
  CopieIdentite(pby, aby, nTailleIdentiteTable(w));
  return 0;
}

// Builds an object that stands for the element, or for a part of its value when indices remain.
// Null means an error.
CGeneriqueObjet* CObjetAssociatif::pclGetAccesElement(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  CAny clCleOrigine;
  int nOccurrence = -1;
  const int e = __ePrepareAccesSousElement(clIndices, clCle, clCleOrigine, nOccurrence, pclVM, pclErreur);
  if (e == 1) return nullptr;
  // Nothing is looked up yet: the object receives the array, both forms of the key and the
  // occurrence, -1 when none was given.
  if (e == 0) return new CObjetElementAssociatif(this, clCle, clCleOrigine, nOccurrence);
  // Further indices apply to the value: its own sub-element.
  CVariable* pcl = nOccurrence >= 0 ? vpclGetElementIndice(clCle, nOccurrence, pclErreur)
                                    : vpclGetElement(clCle, clCleOrigine, pclVM, pclErreur);
  if (pcl == nullptr) return nullptr;
  // A copy, so that removing the indices already used leaves the caller's list as it was.
  CIndiceSubElem clReste(clIndices);
  // Drops what the lookup used: [k, 2, 5] with an occurrence loses two indices, and [k, 5] without
  // one loses only the key. Both leave [5] for the value.
  clReste.SupprimeDimension(nOccurrence >= 0 ? 2 : 1);
  CGeneriqueObjet* pclSous = pcl->vpclGetSousElementIndice(clReste, pclVM, pclErreur);
  // Released after the sub-element has been obtained, and also when that call gave null.
  pcl->vRelease();
  return pclSous;
}

// ---- Container operations --------------------------------------------------------------------

unsigned char* CObjetAssociatif::pbyInsereElement(const CAny& clCle, CVM* pclVM, CXError* pclErreur) {
  // Works on a copy because clCle is const and is also passed on below as the key in its given
  // form.
  CAny clPrepare(clCle);
  if (!bPrepareCle(clPrepare, pclErreur)) return nullptr;
  CVariable* pcl = nullptr;
  if (!vbInsereElement(&pcl, clPrepare, clCle, 1, pclVM, pclErreur) || pcl == nullptr) return nullptr;
  // The address is read before the release, after which the variable must no longer be used.
  unsigned char* pby = pcl->pbyGetMemoire();
  pcl->vRelease();
  return pby;
}

bool CObjetAssociatif::bInsereElement(CSLevel* pclValeur, CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  CAny clCleOrigine;
  if (!_bConstruitCle(pclCle, clCle, &clCleOrigine, pclVM, pclErreur)) return false;
  CVariable* pcl = nullptr;
  if (!vbInsereElement(&pcl, clCle, clCleOrigine, 1, pclVM, pclErreur)) return false;
  // Without a value to assign, the insertion alone counts as success and the entry keeps the value
  // it was inserted with.
  if (pcl == nullptr || pclValeur == nullptr) {
    if (pcl != nullptr) pcl->vRelease();
    return true;
  }
  const bool b = pcl->vbAffecte(pclValeur, pclVM, pclErreur, 0);
  pcl->vRelease();
  return b;
}

u32 CObjetAssociatif::veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) {
  return bInsereElement(pclValeur, pclCle, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetAssociatif::veInsereElementVide_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  CAny clCleOrigine;
  if (!_bConstruitCle(pclCle, clCle, &clCleOrigine, pclVM, pclErreur)) return kVE_ECHEC;
  // No variable is requested, so there is none to release, unlike in bInsereElement.
  return vbInsereElement(nullptr, clCle, clCleOrigine, 0, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetAssociatif::veSupprimeElement_USC(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int& nNb) {
  // A slot holding a value names the key to delete. The result is kVE_FAIT however many entries
  // went; the caller reads the number from nNb.
  if (pclNiveau != nullptr && pclNiveau->wGetTypeMasque() != 0) {
    CAny clCle;
    if (!_bConstruitCle(pclNiveau, clCle, nullptr, pclVM, pclErreur)) return kVE_ECHEC;
    __SupprimeElement(clCle, nNb, pclVM);
    return kVE_FAIT;
  }
  // An empty slot: the current element of the innermost loop, when that
  // loop walks this array.
  nNb = 1;
  // Without a VM there can be no current loop, which ends in the same error as a loop over
  // something else.
  CContexteBoucle* pclBoucle = pclVM != nullptr ? pclVM->pclGetContexteBoucle(this) : nullptr;
  if (pclBoucle == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ASSOCIATIF_SUPPRIME_COURANT);
    return kVE_ECHEC;
  }
  const int n = pclBoucle->m_pclIterateur->vnGetIndiceElementCourant();
  // The loop's current entry may already be gone, for instance deleted earlier in the same pass;
  // it must not be ended twice.
  if (bEntreeUtilisee(n)) {
    // The value is ended while its entry still exists, since pbyGetValeur needs the index. A value
    // size of zero means there is no memory to end.
    if (nGetTailleValeur() > 0) CMemoireKL::TermMemoire(pbyGetValeur(n), clGetTypeElement(), nullptr, 1, 0, pclVM);
    __SupprimeElement(n);
  }
  return kVE_FAIT;
}

u32 CObjetAssociatif::veSupprimeTout_USC(CVM* pclVM, CXError*) {
  SupprimeTout(pclVM);
  return kVE_FAIT;
}

// ---- Assignment ------------------------------------------------------------------------------

namespace {
// One pair [key, value] of a list assigned to the array.
bool bCopiePaire(CObjetAssociatif* pcl, const CAny& clItem, CVM* pclVM, CXError* pclErreur) {
  // The type is tested first: the value may be read as a list only once its code is known to be
  // 83.
  if (clItem.nGetTypeCode() != 83 || static_cast<const STTabAny*>(clItem.pGetValeur())->nNb != 2) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ASSOCIATIF_PAIRE);
    return false;
  }
  const STTabAny& st = *static_cast<const STTabAny*>(clItem.pGetValeur());
  CSLevel clValeur;
  // A value that is itself a list is put in the slot as a list, without the conversion used for
  // other values. An element that is an array can thus be filled from a nested list, as in [k, [a,
  // b]].
  if (st.pclTab[1].nGetTypeCode() == 83) {
    clValeur.CopieTableauValeur(*static_cast<const STTabAny*>(st.pclTab[1].pGetValeur()));
  } else if (!clValeur.bConvertTypeANY(&st.pclTab[1], pclErreur)) {
    return false;
  }
  // The copy is the one prepared; the list's own item stays as given and serves as the original
  // key.
  CAny clCle(st.pclTab[0]);
  bool b = pcl->bPrepareCle(clCle, pclErreur);
  if (b) {
    CVariable* pclVariable = pcl->vpclGetElementAffectation(clCle, st.pclTab[0], pclVM, pclErreur);
    b = pclVariable != nullptr && pclVariable->vbAffecte(&clValeur, pclVM, pclErreur, 0);
    if (pclVariable != nullptr) pclVariable->vRelease();
  }
  // Reached after a failed key or assignment too, so the temporary slot is emptied on those paths
  // as well.
  clValeur.Purge(pclVM);
  return b;
}
}  // namespace

// Fills the array from a list of pairs, after emptying it unless bConserve is set. The first bad
// pair stops the work, and the pairs before it stay in the array. An empty list without bConserve
// simply empties the array.
bool CObjetAssociatif::bCopieValeur(const STTabAny& tab, bool bConserve, CVM* pclVM, CXError* pclErreur) {
  if (!bConserve) SupprimeTout(pclVM);
  for (int i = 0; i < tab.nNb; ++i) {
    if (!bCopiePaire(this, tab.pclTab[i], pclVM, pclErreur)) return false;
  }
  return true;
}

u32 CObjetAssociatif::veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) {
  return bCopieValeur(tab, true, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

// Assigns a whole value to the array: type 62 is another associative array, type 83 a list of
// pairs, and anything else is a conversion error that leaves the contents alone.
bool CObjetAssociatif::bAffectationDirecte(CSLevel* pclNiveau, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  switch (pclNiveau->wGetTypeMasque()) {
    case 62: {
      auto* pclSource = static_cast<CObjetAssociatif*>(pclNiveau->pGetPointeur());
      // A null source counts as an empty array, not as an error.
      if (pclSource == nullptr) {
        SupprimeTout(pclVM);
        return true;
      }
      return bCopie(pclSource, pszNom, pclVM, pclErreur);
    }
    case 83:
      // A VM-wide setting decides whether the existing entries survive the assignment of a list.
      return bCopieValeur(stListe(pclNiveau), CVM::ms_bConserveValeurTableauAffectationMultiple, pclVM, pclErreur);
    default:
      if (pclErreur != nullptr) PoseErreurNonConvertible(pclErreur, pclNiveau->clGetType(), pclNiveau->pbyGetValeur());
      return false;
  }
}

// ---- Serialisation ----------------------------------------------------------------------------

u32 CObjetAssociatif::veSerialise_USC(CSerialise* pclSerialise, int nFlags) {
  return pclSerialise->vbSerialiseTableauAssociatif(this, nFlags) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetAssociatif::veDeserialise_USC(CSerialise* pclSerialise) {
  return pclSerialise->vbDeserialiseTableauAssociatif(this) ? kVE_FAIT : kVE_ECHEC;
}

// ---- Information -----------------------------------------------------------------------------

i32 CObjetAssociatif::s_nTypeLangage(u16 wType, CVM* pclVM) {
  // Only the low byte is looked at, so flags in the high byte do not affect the result.
  const u16 w = static_cast<u16>(wType & 0xFF);
  const bool bAnsi = CVM::s_bModeAnsi(pclVM);
  switch (w) {
    case 14: return 8;
    case 18: return 19;
    // Gives 19 only in ANSI mode with at least one of the masked option bits set; ANSI mode alone
    // still gives 16, unlike the types on the next line.
    case 110: return bAnsi && (CInformationDLL::ms_dwOptions & 0x89082u) != 0 ? 19 : 16;
    case 121: case 122: case 126: case 127: case 130: case 131: return bAnsi ? 19 : 16;
    case 128: return 24;
    case 129: return 25;
    case 134: return 20;
    default: return w;
  }
}

bool CObjetAssociatif::s_bDefinitionType(const CTypeCommun& clType, CAny& clResultat, CVM* pclVM, CXError* pclErreur) {
  CConstructeurDefinitionType cl(pclVM, pclErreur);
  // The null value pointer makes this a description of the type alone, with no element read; it
  // therefore works on an empty array.
  CMemoireKL::OperationReflexion(cl, nullptr, clType);
  CObjetDefinitionType* pcl =
      cl.pclGetDefinition(CConstructeurDefinitionType::AVEC_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
  if (pcl == nullptr) return false;
  // The value takes its own reference.
  clResultat.__SetType(111);
  clResultat.pclGetKind()->SetValue(static_cast<const void*>(pcl->vpiGetObjetComposante()));
  clResultat.SetFlags(0);
  // Gives up the reference obtained with AVEC_REFERENCE. It comes last, once the result holds its
  // own.
  pcl->vRelease();
  return true;
}

namespace {
// The declaration attribute whose text is the name (letter case ignored).
const CAttributCommun* pclAttributNomme(const CListeAttributCommun& clListe, const wchar_t* pszNom) {
  if (pszNom == nullptr) return nullptr;
  for (int i = 0; i < clListe.nGetNbAttribut(); ++i) {
    const CAttributCommun* pcl = clListe.pclGetAttribut(i);
    const wchar_t* psz = pcl != nullptr ? pcl->pszGetTexte() : nullptr;
    if (psz == nullptr) continue;
    const wchar_t* p = pszNom;
    // The end of psz needs no test of its own: its terminator differs from any character left in
    // the name and stops the loop.
    while (*p != L'\0' && std::towupper(static_cast<wint_t>(*p)) == std::towupper(static_cast<wint_t>(*psz))) {
      ++p;
      ++psz;
    }
    // Both strings must end together: the name "Nom" does not match the text "NOMS", where an S is
    // left over.
    if (*p == L'\0' && *psz == L'\0') return pcl;
  }
  return nullptr;
}
}  // namespace

// Answers one question about the array, chosen by nGenre. An unknown kind leaves clResultat as the
// caller passed it, so the caller should give it a default first.
void CObjetAssociatif::TableauInfo(int nGenre, const wchar_t* pszNom, CAny& clResultat, CVM* pclVM,
                                   CXError* pclErreur) {
  switch (nGenre) {
    case 1: Ecrit(clResultat, 8, 1); return;
    case 2: case 7: Ecrit(clResultat, 8, nGetNbElement()); return;
    case 3: Ecrit(clResultat, 8, s_nTypeLangage(clGetTypeElement().wGetTypeMasque(), pclVM)); return;
    case 4: Ecrit(clResultat, 8, nGetTailleValeur()); return;
    // Counts the value bytes of the entries in use: 8-byte values in 10 entries give 80. Keys and
    // table overhead are counted under kINFO_MEMOIRE.
    case 5: Ecrit(clResultat, 8, nGetTailleValeur() * nGetNbElement()); return;
    case 6: case 13: Ecrit(clResultat, 1, 0); return;
    case 8: case 9: case 14: Ecrit(clResultat, 8, 0); return;
    case 10: Ecrit(clResultat, 1, bDoublons() ? 1 : 0); return;
    case 11: Ecrit(clResultat, 8, s_nTypeLangage(static_cast<u16>(nGetTypeCle()), pclVM)); return;
    // The success flag is dropped: on failure clResultat is unchanged and the reason is left to
    // pclErreur.
    case 12: s_bDefinitionType(clGetTypeElement(), clResultat, pclVM, pclErreur); return;
    case kINFO_ATTRIBUT:
      // A null or unmatched name gives no attribute, and the result stays untouched without an
      // error.
      if (const CAttributCommun* pcl = pclAttributNomme(clGetAttributs(), pszNom)) pcl->vRemplitValeur(clResultat);
      return;
    case kINFO_MEMOIRE:
      // Based on the table's capacity, not on the entries in use, so it does not follow the
      // element count. With 8-byte values, a capacity of 100 and 128 from nGetNbAlveole, it is 128
      // * 100 + 4 * 128 = 13312.
      Ecrit(clResultat, 8, (nGetTailleValeur() + 120) * nGetCapaciteTable() + 4 * static_cast<i32>(nGetNbAlveole()));
      return;
    default:
      return;
  }
}

}  // namespace vj
