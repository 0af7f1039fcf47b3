// The operations of the language on a whole array: rows and elements added,
// inserted, deleted and moved, everything deleted, the sorted add, the
// shuffle, the reversal, the reset, the column sum, the conversions between
// an array and a text, and the copies between arrays. Each checks the shape
// and its arguments, turns the language's 1-based positions into rows, and
// hands the work to the storage cores.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <limits>
#include <utility>
#include <vector>

#include "include/IHasard.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGetMembre.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_TABLEAU = 34;
// 4133 in decimal, the same mask as the dynamic class case of veSommeMembre_USC.
constexpr u16 kTYPE_CLASSE_DYNAMIQUE = 0x1025;
constexpr u16 kTYPE_CHAINE_UNICODE = 16;
constexpr int kUEL_TYPE_ELEMENT = 87;

// Returns false in every case, so a check can report and leave in one statement. Without an error
// object, the return value alone tells of the failure.
template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}
// The same for the methods that answer with a code: the error is filled in, then kVE_ECHEC
// returned.
template <typename... T>
u32 eErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  bErreur(pclErreur, nErreur, args...);
  return CObjetTableau::kVE_ECHEC;
}

// A 1-based position from its slot (32-bit integers read as they are,
// other values converted).
bool bLitPosition(CSLevel* pcl, int& n, CVM* pclVM, CXError* pclErreur) {
  if (pcl == nullptr) return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, 0, 0);
  // The conversion is made in the caller's slot, which holds a 32-bit integer afterwards. When it
  // fails, n is not written.
  if (pcl->wGetTypeMasque() != 8 && !pcl->bConvertit(8, pclVM, pclErreur)) return false;
  n = pcl->Lit<i32>();
  return true;
}

// Fixed-size numbers, whose slot value is their memory form: a value of the
// element's own type is copied in without the assignment's machinery.
bool bCopieDirecte(const CTypeCommun& clElement, const CSLevel* pclValeur) {
  // The types must be equal and the element's type must carry no extra information; otherwise the
  // value goes through the full assignment, which can convert it.
  if (pclValeur->wGetType() != clElement.wGetType() || clElement.dwGetExtra() != 0) return false;
  switch (clElement.wGetType()) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12:
      return true;
    default:
      return false;
  }
}

// The value of a slot assigned to the element at pby (the language's
// assignment through a temporary variable over the element).
bool bAffecteNiveau(const CObjetTableau& cl, unsigned char* pby, CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  if (bCopieDirecte(cl.clGetTypeElement(), pclValeur)) {
    // The byte count is the element's size, which fits because both sides have the same type.
    std::memcpy(pby, pclValeur->pbyGetValeur(), static_cast<std::size_t>(cl.nGetTailleElement()));
    return true;
  }
  // The temporary variable is laid over the element's own memory, so assigning to it writes
  // straight into the array.
  CVariable* pclVar = CVariable::s_pclCreeVarTemp(cl.clGetTypeElement(), pby, nullptr, &cl.clGetAttributs(), 0);
  if (pclVar == nullptr) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  const bool b = pclVar->vbAffecte(pclValeur, pclVM, pclErreur, 4);
  // Released before the result is returned, whether or not the assignment worked.
  pclVar->vRelease();
  return b;
}

// 0 means that writing is allowed. The section object belongs to the caller, so it lives until the
// calling method returns, not just for this check.
int nAccesEcriture(CObjetTableau* pcl, XISectionCritiqueRelease& clSection, CVM* pclVM, CXError* pclErreur) {
  return CObjetTableau::s_eValideAcces(pcl, CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_ECRITURE,
                                       clSection, pclVM, pclErreur);
}

// Non-overlapping occurrences of a separator (none for an empty one) in
// [psz, pszFin).
int nOccurrences(const wchar_t* psz, const wchar_t* pszFin, const wchar_t* pszSep) {
  const std::size_t n = std::wcslen(pszSep);
  // An empty separator would be found at the same place again and again, and the loop would not
  // end.
  if (n == 0) return 0;
  int nNb = 0;
  // The search runs on to the end of the whole text, so a match must also be checked to end by
  // pszFin. The next search starts after the match: "aa" occurs once in "aaa", and ";" twice in
  // "a;;b".
  for (const wchar_t* p = std::wcsstr(psz, pszSep); p != nullptr && p + n <= pszFin; p = std::wcsstr(p + n, pszSep)) {
    ++nNb;
  }
  return nNb;
}

// A string without a buffer is read as empty text, so the callers can use the pointer without a
// test.
const wchar_t* pszDe(const CXYString<wchar_t>& cl) { return cl.pszGet() != nullptr ? cl.pszGet() : L""; }

}  // namespace

void CObjetTableau::s_PoseEntier(CAny* pclResultat, int n) {
  if (pclResultat == nullptr) return;
  const i32 v = n;
  // The type comes before the value, since the value is written through the kind object that goes
  // with the type.
  pclResultat->__SetType(8);
  pclResultat->pclGetKind()->SetValue(&v);
  pclResultat->SetFlags(0);
}

// ---- Rows ---------------------------------------------------------------------------------------

u32 CObjetTableau::veAjouteLigneVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  // With no values the assignment loop does not run, and the new row stays as the insertion made
  // it.
  return veAjouteLigne_USC(nullptr, 0, pclResultat, pclVM, pclErreur);
}

u32 CObjetTableau::veAjouteLigne_USC(CSLevel* pclValeurs, int nNbValeur, CAny* pclResultat, CVM* pclVM,
                                     CXError* pclErreur) {
  // Set to 0 first, so that each early return below leaves 0 as the answer; the row's number
  // replaces it at the end.
  s_PoseEntier(pclResultat, 0);
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  // Rows exist in arrays of one or two dimensions. With one dimension a row is a single element.
  if (nGetNbDim() < 1 || nGetNbDim() > 2) return eErreur(pclErreur, ERR_VM_TABLEAU_LIGNE_DIMENSION);
  if (m_eGenre == ARRAY_FIXE) return eErreur(pclErreur, ERR_VM_TABLEAU_FIXE_AJOUT);
  // Row -1 asks the storage core to add at the end.
  unsigned char* pby = __pbyInsereElements_USC(-1, 1, pclVM, pclErreur);
  // A failed append says so: the result stays 0.
  if (pby == nullptr) return kVE_ECHEC;
  // Values beyond the width of the row are ignored, and places without a value keep what the
  // insertion put there. With 3 columns and 2 values, the third column is left alone.
  const int n = std::min(nGetNbParLigne(), nNbValeur);
  for (int i = 0; i < n; ++i) {
    if (!bAffecteNiveau(*this, pby + static_cast<i64>(i) * nGetTailleElement(), pclValeurs + i, pclVM, pclErreur)) {
      return kVE_ECHEC;
    }
  }
  // The row count after the append is also the 1-based number of the new row: adding to 4 rows
  // gives 5.
  s_PoseEntier(pclResultat, nGetNbLigne());
  return kVE_FAIT;
}

u32 CObjetTableau::veInsereLigneVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  return veInsereLigne_USC(nullptr, 0, pclPosition, pclVM, pclErreur);
}

u32 CObjetTableau::veInsereLigne_USC(CSLevel* pclValeurs, int nNbValeur, CSLevel* pclPosition, CVM* pclVM,
                                     CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  if (nGetNbDim() < 1 || nGetNbDim() > 2) return eErreur(pclErreur, ERR_VM_TABLEAU_LIGNE_DIMENSION);
  if (m_eGenre == ARRAY_FIXE) return eErreur(pclErreur, ERR_VM_TABLEAU_FIXE_AJOUT);
  int nPosition = 0;
  // Read before the storage is touched, so a position that can't be converted leaves the array
  // unchanged.
  if (!bLitPosition(pclPosition, nPosition, pclVM, pclErreur)) return kVE_ECHEC;
  // Position 3 of the language is row 2 here: the new row goes in before the one that was third.
  unsigned char* pby = __pbyInsereElements_USC(nPosition - 1, 1, pclVM, pclErreur);
  if (pby == nullptr || nGetNbLigne() == 0) return kVE_ECHEC;
  // The same rule as for an append: surplus values are ignored, missing ones leave their element
  // as inserted.
  const int n = std::min(nGetNbParLigne(), nNbValeur);
  for (int i = 0; i < n; ++i) {
    if (!bAffecteNiveau(*this, pby + static_cast<i64>(i) * nGetTailleElement(), pclValeurs + i, pclVM, pclErreur)) {
      return kVE_ECHEC;
    }
  }
  return kVE_FAIT;
}

u32 CObjetTableau::veSupprimeLigne_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  if (nGetNbDim() < 1 || nGetNbDim() > 2) return eErreur(pclErreur, ERR_VM_TABLEAU_LIGNE_DIMENSION);
  int nPosition = 0;
  if (!bLitPosition(pclPosition, nPosition, pclVM, pclErreur)) return kVE_ECHEC;
  // The core takes a row index counted from 0, so in a two-dimensional array position 2 stands for
  // the whole second row, not the second element.
  return __bSupprimeElement_USC(nPosition - 1, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

// Serves elements as well as rows: veDeplaceElement_USC comes here after its own check of the
// shape, as an element of a one-dimensional array is a row.
u32 CObjetTableau::veDeplaceLigne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  if (nGetNbDim() < 1 || nGetNbDim() > 2) return eErreur(pclErreur, ERR_VM_TABLEAU_LIGNE_DIMENSION);
  int nDe = 0;
  int nVers = 0;
  // Both positions are read before anything moves, so a bad second one leaves the order intact.
  if (!bLitPosition(pclDe, nDe, pclVM, pclErreur) || !bLitPosition(pclVers, nVers, pclVM, pclErreur)) return kVE_ECHEC;
  // kDEPLACE_ECHANGE swaps the two rows; any other mode takes the first row out and puts it at the
  // second position.
  const bool b = nMode == kDEPLACE_ECHANGE ? __bEchangeElement_USC(nDe - 1, nVers - 1, pclErreur)
                                           : __bDeplaceElement_USC(nDe - 1, nVers - 1, pclErreur);
  return b ? kVE_FAIT : kVE_ECHEC;
}

// ---- Elements -------------------------------------------------------------------------------------

unsigned char* CObjetTableau::pbyInsereElement_USC(int& nPosition, CSLevel* pclValeur, CVM* pclVM,
                                                   CXError* pclErreur) {
  // Shared core of the element methods. nPosition comes in as a 0-based row, or -1 for the end,
  // and leaves as the element count. Access is not checked here, so veAjouteElement_USC and its
  // siblings do that first.
  if (m_eGenre == ARRAY_FIXE) {
    bErreur(pclErreur, ERR_VM_TABLEAU_FIXE_AJOUT);
    return nullptr;
  }
  // Tested before the one-dimension check below, so that an array of several dimensions can still
  // receive the rows of another.
  if (pclValeur != nullptr && pclValeur->clGetType().nGetTypeBase() == kTYPE_TABLEAU) {
    // A whole array: its rows go in at the position.
    const STObjetDerriere<CObjetTableau> st = pclValeur->pclAsCObjetTableau(pclVM, pclErreur);
    if (st.pclObjet == nullptr) {
      bErreur(pclErreur, kERREUR_PAS_TABLEAU);
      return nullptr;
    }
    // Rows can be taken over only between arrays with the same number of dimensions.
    if (st.pclObjet->nGetNbDim() != nGetNbDim()) {
      bErreur(pclErreur, ERR_VM_TABLEAU_RECOPIE_TAILLE);
      return nullptr;
    }
    if (!__bRecopieElementsDansTableau_USC(st.pclObjet, nPosition, pclVM, pclErreur)) return nullptr;
    // With a whole array there is no single new element to point at: the element count goes out
    // through nPosition and the start of the storage is returned.
    nPosition = m_nNbElement;
    return m_pbyStockage;
  }
  if (nGetNbDim() != 1) {
    bErreur(pclErreur, ERR_VM_TABLEAU_PAS_UNE_DIMENSION);
    return nullptr;
  }
  unsigned char* pby = __pbyInsereElements_USC(nPosition, 1, pclVM, pclErreur);
  if (pby == nullptr) return nullptr;
  // A null value asks for an empty element, which is left as the insertion made it.
  if (pclValeur != nullptr && !bAffecteNiveau(*this, pby, pclValeur, pclVM, pclErreur)) return nullptr;
  // For an append this is the 1-based position of the new element: 5 after adding to 4. For an
  // insertion further up it is still the count, not the place.
  nPosition = m_nNbElement;
  return pby;
}

u32 CObjetTableau::veAjouteElement_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  // Every failure below leaves this 0 as the answer.
  s_PoseEntier(pclResultat, 0);
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  // Asks for the end of the array; the call replaces it with the new element count, which becomes
  // the result.
  int nPosition = -1;
  if (pbyInsereElement_USC(nPosition, pclValeur, pclVM, pclErreur) == nullptr) return kVE_ECHEC;
  s_PoseEntier(pclResultat, nPosition);
  return kVE_FAIT;
}

// The append can also create the instance behind the new element, when nOptions asks for it, and
// hand back a view on the element through ppclVue.
u32 CObjetTableau::veAjouteElementVide_USC(CGeneriqueObjet** ppclVue, CAny* pclResultat, int nOptions, CVM* pclVM,
                                           CXError* pclErreur) {
  s_PoseEntier(pclResultat, 0);
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  int nPosition = -1;
  unsigned char* pby = pbyInsereElement_USC(nPosition, nullptr, pclVM, pclErreur);
  if (pby == nullptr) return kVE_ECHEC;
  // The option acts on elements of the dynamic class type alone; with other types it is ignored
  // and the element stays empty.
  if ((nOptions & kAJOUTE_VIDE_INSTANCE) != 0 && clGetTypeElement().wGetTypeMasque() == kTYPE_CLASSE_DYNAMIQUE) {
    // The new element receives a new instance of its class.
    auto* pclClasse = dynamic_cast<CKLClass*>(clGetTypeElement().pclGetTypeStructure());
    if (pclClasse != nullptr && !pclClasse->bInitialiseInstance(pby, 1, L"", &clGetAttributs(), nullptr, pclVM, pclErreur)) {
      // The element stays, empty, as an append without the option leaves it.
      s_PoseEntier(pclResultat, nPosition);
      return kVE_ECHEC;
    }
  }
  // Set before the view is made, so the caller knows the position even if the view fails.
  s_PoseEntier(pclResultat, nPosition);
  if (ppclVue != nullptr) {
    // After an append nPosition is already the 1-based position of the new element, so it serves
    // as the index without adjustment.
    CGeneriqueObjet* pclVue = __pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, &nPosition, pclVM, pclErreur);
    // The caller's variable must hold null or a view it owns a reference to. The old view is
    // released once the new one has been asked for, and the variable is null after a failure.
    if (*ppclVue != nullptr) (*ppclVue)->vRelease();
    *ppclVue = pclVue;
    if (pclVue == nullptr) return kVE_ECHEC;
  }
  return kVE_FAIT;
}

u32 CObjetTableau::veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  int nPosition = 0;
  if (!bLitPosition(pclPosition, nPosition, pclVM, pclErreur)) return kVE_ECHEC;
  --nPosition;
  // Position 0 has become -1, which the insertion core reads as "at the end", so it is refused
  // here. Adding 1 puts the number the program gave back into the message.
  if (nPosition < 0) return eErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nGetNbLigne(), nPosition + 1);
  return pbyInsereElement_USC(nPosition, pclValeur, pclVM, pclErreur) != nullptr ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetTableau::veInsereElementVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  // The null value makes the common core insert without assigning.
  return veInsereElement_USC(nullptr, pclPosition, pclVM, pclErreur);
}

u32 CObjetTableau::veSupprimeElement_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur, int& bSupprime) {
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  // In two dimensions a single element can't be taken out without breaking the rows;
  // veSupprimeLigne_USC removes a whole row there.
  if (nGetNbDim() != 1) return eErreur(pclErreur, ERR_VM_TABLEAU_PAS_UNE_DIMENSION);
  int nPosition = 0;
  if (!bLitPosition(pclPosition, nPosition, pclVM, pclErreur)) return kVE_ECHEC;
  bSupprime = 1;
  return __bSupprimeElement_USC(nPosition - 1, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetTableau::veDeplaceElement_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) {
  // The shape is judged only for a valid array. Any other state goes on to veDeplaceLigne_USC,
  // whose access check deals with it.
  if (nGetNbDim() != 1 && m_wEtat == kETAT_VALIDE) return eErreur(pclErreur, ERR_VM_TABLEAU_PAS_UNE_DIMENSION);
  return veDeplaceLigne_USC(pclDe, pclVers, nMode, pclVM, pclErreur);
}

// The value is appended, its place searched, and its row moved there. The other rows must already
// follow the order in m_stTri. nPosition receives a 0-based row, or stays -1 on failure.
bool CObjetTableau::bAjouteTrie_USC(int& nPosition, CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  nPosition = -1;
  // An order is needed, either at least one criterion or a comparison procedure; without one the
  // array is left untouched.
  if (m_stTri.nNbCritere <= 0 && m_stTri.pclProcedure == nullptr) return bErreur(pclErreur, ERR_VM_AJOUT_TRIE);
  // The insertion writes the element count into this variable, which is not the sorted place, so
  // nPosition is kept apart from it.
  int n = -1;
  unsigned char* pby = pbyInsereElement_USC(n, pclValeur, pclVM, pclErreur);
  if (pby == nullptr) return false;
  // The new element is in the last row until its place is known.
  const int nDerniere = nGetNbLigne() - 1;
  int nPlace = -1;
  if (!__bCherchePosInsertionElement_USC(pby, nPlace, s_bOrdreBinaire(pclVM), pclVM, pclErreur)) {
    // No error object is passed, so the removal can't replace the error that the search reported.
    __bSupprimeElement_USC(nDerniere, pclVM, nullptr);  // the value goes out again
    return false;
  }
  // With 10, 20, 30 and a new 25, the value is appended in row 3; if the search answers 2, row 3
  // moves to row 2 and 30 ends up last.
  if (!__bDeplaceElement_USC(nDerniere, nPlace, pclErreur)) return false;
  nPosition = nPlace;
  return true;
}

// ---- Whole array ----------------------------------------------------------------------------------

bool CObjetTableau::bSupprimeTout_USC(signed char bGardeColonnes, CVM* pclVM, CXError* pclErreur) {
  const int nNbDim = nGetNbDim();
  // All sizes start at 0, so the array has no rows left. If the columns are kept, 5 by 3 becomes 0
  // by 3, and rows added later still have 3 elements.
  int anDim[kNB_DIM_MAX] = {};
  if (nNbDim == 2 && bGardeColonnes != 0) anDim[1] = nGetDim(1);
  // Without the flag the resize does all the work, including the release of the elements. The rest
  // of the method does by hand what is needed when the storage must stay.
  if ((m_nFlags & kFLAG_GARDE_STOCKAGE) == 0) return __bRedimensionne_USC(nNbDim, anDim, pclVM, pclErreur);
  // The storage and its capacity stay.
  if (m_pbyStockage != nullptr && m_nNbElement > 0) {
    // The elements give up what they hold before their bytes are cleared; the other way round,
    // their references would be lost.
    CMemoireKL::TermMemoireTableau(m_pbyStockage, clGetTypeElement(), nullptr, m_nNbElement, pclVM);
    std::memset(m_pbyStockage, 0, static_cast<std::size_t>(static_cast<i64>(m_nNbElement) * nGetTailleElement()));
  }
  // The steps depend on the dimensions and the count must agree with both, so the three are
  // updated together.
  SetDim(nNbDim, anDim);
  __CalculePas(anDim, nNbDim, m_anPas);
  // An array without dimensions counts one element, the product of no sizes; with dimensions the
  // row count is now 0, and so is the total.
  m_nNbElement = nNbDim == 0 ? 1 : 0;
  ++m_nModification;
  __SuitStockage();
  return true;
}

u32 CObjetTableau::veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  // The language's version keeps the columns of a two-dimensional array.
  return bSupprimeTout_USC(1, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetTableau::veMelange_USC(CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAccesEcriture(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  IHasard* piHasard = CComposanteVM::spiGetHasard(pclErreur);
  if (piHasard == nullptr) {
    // A shop that says nothing of its failure: the object is named.
    if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() == 0) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, IHasard::kNOM);
    }
    return kVE_ECHEC;
  }
  // Single elements are shuffled, not rows: in a two-dimensional array a value can change both row
  // and column.
  const int n = m_nNbElement;
  const int nTaille = nGetTailleElement();
  // The references of structures follow their elements: the element each
  // place holds is noted through the swaps, the references moved once after.
  const bool bReferences = clGetTypeElement().wGetTypeMasque() == 36 && n > 1;
  std::vector<int> tabOrigine;
  if (bReferences) {
    tabOrigine.resize(static_cast<std::size_t>(n));
    // At the start each place holds its own element.
    for (int i = 0; i < n; ++i) tabOrigine[static_cast<std::size_t>(i)] = i;
  }
  // Place i receives one of the elements not yet placed, drawn from i to n - 1. With 4 elements
  // the draws cover places 0 to 3, 1 to 3, then 2 to 3; the last has no choice left.
  for (int i = 0; i < n - 1; ++i) {
    const int j = piHasard->vnTire(i, n - 1);
    if (j < i || j >= n) continue;  // a draw outside the bounds moves nothing
    // The bytes are exchanged as they are, without assignment or release, so what the elements
    // hold changes place with them.
    __s_Swap(pbyGetAdresseStructure(i), pbyGetAdresseStructure(j), nTaille);
    if (bReferences) std::swap(tabOrigine[static_cast<std::size_t>(i)], tabOrigine[static_cast<std::size_t>(j)]);
  }
  if (bReferences) {
    std::vector<int> tabPlace(static_cast<std::size_t>(n));
    // Turns the table round, from "which element is in this place" to "where did this element go".
    // Origins 2, 0, 1 give places 1, 2, 0.
    for (int i = 0; i < n; ++i) tabPlace[static_cast<std::size_t>(tabOrigine[static_cast<std::size_t>(i)])] = i;
    CObjetStructureDynamique::s_PermuteReferenceStructure(m_pbyStockage, static_cast<std::size_t>(nTaille), n,
                                                          tabPlace.data());
  }
  return kVE_FAIT;
}

bool CObjetTableau::bInverse_USC(CXError*) {
  // Without dimensions there are no rows to reverse.
  if (nGetNbDim() == 0) return true;
  const int nLignes = nGetNbLigne();
  // Whole rows are swapped, so the columns keep their order. The 64-bit width also keeps the byte
  // offsets below from overflowing.
  const i64 nLargeur = static_cast<i64>(nGetNbParLigne()) * nGetTailleElement();
  // Half the rows are enough, as each swap settles two. With 5 rows, 0 goes with 4 and 1 with 3,
  // and row 2 stays in the middle.
  for (int i = 0; i < nLignes / 2; ++i) {
    __s_Swap(m_pbyStockage + i * nLargeur, m_pbyStockage + (nLignes - 1 - i) * nLargeur, static_cast<int>(nLargeur));
  }
  // The references of structures follow their rows.
  if (clGetTypeElement().wGetTypeMasque() == 36 && nLignes > 1) {
    std::vector<int> tabPlace(static_cast<std::size_t>(nLignes));
    // A reversal is its own inverse, so this table can be written directly, unlike the shuffle's:
    // 3 rows give 2, 1, 0.
    for (int i = 0; i < nLignes; ++i) tabPlace[static_cast<std::size_t>(i)] = nLignes - 1 - i;
    CObjetStructureDynamique::s_PermuteReferenceStructure(m_pbyStockage, static_cast<std::size_t>(nLargeur), nLignes,
                                                          tabPlace.data());
  }
  return true;
}

// Shape, count and storage stay; the elements alone go back to their initial value. An array
// without storage has nothing to reset and succeeds.
bool CObjetTableau::bRAZ_USC(CVM* pclVM, CXError* pclErreur) {
  if (m_pbyStockage == nullptr) return true;
  // Must come before the clearing, which would wipe the references that the elements have to
  // release.
  if (m_nNbElement > 0) CMemoireKL::TermMemoireTableau(m_pbyStockage, clGetTypeElement(), nullptr, m_nNbElement, pclVM);
  // The whole capacity is cleared, not just the elements in use, so the reserve behind them is
  // blank too.
  std::memset(m_pbyStockage, 0, static_cast<std::size_t>(static_cast<i64>(m_nCapacite) * nGetTailleElement()));
  // Zero bytes are not the initial value of every type, so the elements are initialised again; an
  // empty array skips this.
  return m_nNbElement == 0 || CMemoireKL::bInitMemoireTableau(m_pbyStockage, clGetTypeElement(), L"", &clGetAttributs(),
                                                             m_nNbElement, 0, 0, pclVM, pclErreur);
}

u32 CObjetTableau::veSommeColonne_USC(CAny& clResultat, int nColonne, int& nNb, CVM* pclVM, CXError* pclErreur) {
  // Set first, so a refused column also reports 0 elements.
  nNb = 0;
  int nIndice = 0;
  if (nGetNbDim() == 2) {
    // Columns count from 1 in the language; the error carries both the requested column and the
    // number there are.
    if (nColonne < 1 || nColonne > nGetDim(1)) return eErreur(pclErreur, ERR_VM_TABLEAU_COLONNE, nColonne, nGetDim(1));
    nIndice = nColonne - 1;
  } else if (nGetNbDim() == 1) {
    // A one-dimensional array has a single column, which the caller may name as 1 or leave out
    // with -1.
    if (nColonne != -1 && nColonne != 1) return eErreur(pclErreur, ERR_VM_TABLEAU_COLONNE, nColonne, 1);
  } else {
    return eErreur(pclErreur, ERR_VM_TABLEAU_LIGNE_DIMENSION);
  }
  // The column becomes a byte offset inside the row: column 3 of 8-byte elements starts at byte
  // 16.
  return __eSomme_USC(clResultat, nIndice * nGetTailleElement(), clGetTypeElement(), nNb, pclVM, pclErreur);
}

u32 CObjetTableau::veSommeMembre_USC(CAny& clResultat, const wchar_t* pszMembre, int& nNb, CVM* pclVM,
                                     CXError* pclErreur) {
  nNb = 0;
  if (nGetNbDim() != 1) return eErreur(pclErreur, ERR_VM_TABLEAU_CHAINE_STRUCTURE);
  // The element type decides how the member is reached: one accessor for structures, another for
  // class instances, static and dynamic kinds alike.
  switch (clGetTypeElement().wGetTypeMasque()) {
    case 36:
    case 4132: {
      CGetMembreStructure clAccesseur;
      return __eSomme_USC(clResultat, pszMembre, clAccesseur, nNb, pclVM, pclErreur);
    }
    case 37:
    case 4133: {
      CGetMembreClasse clAccesseur;
      return __eSomme_USC(clResultat, pszMembre, clAccesseur, nNb, pclVM, pclErreur);
    }
    case 16421:
      // This type is refused with an error of its own, while the types in the default case answer
      // kVE_NON_OFFERT without one.
      return eErreur(pclErreur, ERR_VM_TRI_POINTEUR);
    default:
      return kVE_NON_OFFERT;
  }
}

u32 CObjetTableau::veModifieContenuCompat12_USC(const STTabAny& tabValeurs, CVM* pclVM, CXError* pclErreur) {
  int anDim[kNB_DIM_MAX] = {};
  // The nesting depth is what counts here; the sizes written to anDim are not used afterwards.
  const int nNiveaux = __s_nAnalyseTabAny(tabValeurs, anDim, 0, kNB_DIM_MAX - 1);
  // A list of lists has depth 2 and needs a two-dimensional array. A mismatch is refused before
  // the contents are touched.
  if (nNiveaux != nGetNbDim()) return eErreur(pclErreur, ERR_VM_COPIE_DIMENSIONS, nNiveaux, nGetNbDim());
  return bCopieValeur_USC(tabValeurs, true, 1, L"", pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

// ---- Text ----------------------------------------------------------------------------------------

bool CObjetTableau::bChaineVersTableau_USC(const CXYString<wchar_t>& clTexte, const CXYString<wchar_t>& clSepLigne,
                                           const CXYString<wchar_t>& clSepColonne, CVM* pclVM, CXError* pclErreur) {
  const wchar_t* pszTexte = pszDe(clTexte);
  const wchar_t* pszSepLigne = pszDe(clSepLigne);
  const wchar_t* pszSepColonne = pszDe(clSepColonne);
  const wchar_t* pszFin = pszTexte + std::wcslen(pszTexte);
  // One more line than there are separators: "a|b" with "|" makes 2. An empty text, or an empty
  // separator, makes a single line.
  const int nLignes = nOccurrences(pszTexte, pszFin, pszSepLigne) + 1;
  int nColonnes = 1;
  // Columns matter for two dimensions, or for structures whose members take the fields of a line.
  // In other arrays the column separator is not looked for, and the width is 1.
  if (nGetNbDim() == 2 || CMemoireKL::eTypeConvertibleChaine(clGetTypeElement()) == CMemoireKL::ECC_STRUCTURE) {
    if (nLignes == 1) {
      nColonnes = nOccurrences(pszTexte, pszFin, pszSepColonne) + 1;
    } else {
      const wchar_t* pszLigne = std::wcsstr(pszTexte, pszSepLigne);
      // The first line sets the width, with the search bounded by the first line separator. "a;b"
      // followed by "c;d;e" is counted as 2 columns.
      const int n = nOccurrences(pszTexte, pszLigne != nullptr ? pszLigne : pszFin, pszSepColonne);
      nColonnes = n > 0 ? n + 1 : 1;
    }
  }
  return __bChaineVersTableau_USC(pszTexte, pszSepLigne, pszSepColonne, nLignes, nColonnes, pclVM, pclErreur);
}

bool CObjetTableau::bTableauVersChaine_USC(CXYString<wchar_t>& clResultat, const CXYString<wchar_t>& clSepLigne,
                                           const CXYString<wchar_t>& clSepColonne, CVM* pclVM, CXError* pclErreur) {
  // Text is added after whatever clResultat already holds, and what was written before a failure
  // stays there.
  const CMemoireKL::EConvertibleChaine e = CMemoireKL::eTypeConvertibleChaine(clGetTypeElement());
  if (e == CMemoireKL::ECC_STRUCTURE) {
    // Structures are written member by member by their class: one line per
    // element, the column separator between members.
    if (nGetNbDim() != 1) return bErreur(pclErreur, ERR_VM_TABLEAU_CHAINE_STRUCTURE);
    // The members are written by the element's class, so a description that is not a CKLClass
    // can't be turned into text.
    auto* pclClasse = dynamic_cast<CKLClass*>(clGetTypeElement().pclGetTypeStructure());
    if (pclClasse == nullptr) {
      CConversionInvalide(clGetTypeElement(), kTYPE_CHAINE_UNICODE).RemplitErreur(pclErreur, kUEL_TYPE_ELEMENT);
      return bErreur(pclErreur, ERR_VM_TABLEAU_SANS_TEXTE);
    }
    const wchar_t* pszSepColonne = clSepColonne.pszGet() != nullptr ? clSepColonne.pszGet() : L"";
    for (int i = 0; i < m_nNbElement; ++i) {
      // Separators go between elements, so none follows the last one.
      if (i > 0) clResultat.nConcat(clSepLigne);
      // A dynamic element that refers to no structure gives an empty line.
      unsigned char* pbyMembres = s_pbyMembresStructure(clGetTypeElement(), pbyGetAdresseStructure(i));
      if (pbyMembres != nullptr &&
          !pclClasse->bConvertitMembresClasseEnChaine(pbyMembres, clResultat, pszSepColonne, pclVM, pclErreur)) {
        return false;
      }
    }
    return true;
  }
  if (e != CMemoireKL::ECC_DIRECT && e != CMemoireKL::ECC_TEMPORAIRE) {
    CConversionInvalide(clGetTypeElement(), kTYPE_CHAINE_UNICODE).RemplitErreur(pclErreur, kUEL_TYPE_ELEMENT);
    return bErreur(pclErreur, ERR_VM_TABLEAU_SANS_TEXTE);
  }
  const int nColonnes = nGetNbDim() == 2 ? nGetDim(1) : 1;
  // Without a VM the conversion runs with no compatibility options.
  const int nOptions = pclVM != nullptr ? pclVM->vnGetOptionCompatible() : 0;
  CXYString<wchar_t> clTexte;
  for (int i = 0; i < m_nNbElement; ++i) {
    // The flat index tells where a row starts: in 2 by 3, index 3 gets the line separator, 1, 2, 4
    // and 5 the column one. With one column each element gets its own line. The maximum keeps the
    // divisor from being 0.
    if (i > 0) clResultat.nConcat(i % std::max(nColonnes, 1) == 0 ? clSepLigne : clSepColonne);
    // The element pushed as the interpreter would, then read as text.
    CSLevel clNiveau;
    // No error object is passed to either step: a failure of one or the other is reported below as
    // a single conversion error.
    const bool b = clNiveau.bFill(pbyGetAdresseStructure(i), clGetTypeElement().wGetType(), &clGetTypeElement(),
                                  nullptr) &&
                   clNiveau.bGetStringConversion(clTexte, nOptions, nullptr, nullptr);
    // Comes before the test of b, so a slot that owns its value is emptied on failure as well.
    if (clNiveau.bProprietaire()) clNiveau.Purge(pclVM);
    if (!b) {
      CConversionInvalide(clGetTypeElement(), kTYPE_CHAINE_UNICODE).RemplitErreur(pclErreur, kUEL_TYPE_ELEMENT);
      return false;
    }
    clResultat.nConcat(clTexte);
  }
  return true;
}

// ---- Copies ------------------------------------------------------------------------------------------

bool CObjetTableau::bCopie_USC(const CObjetTableau* pclSource, int nDebut, int nNb, const wchar_t* pszNom, int eMode,
                               CVM* pclVM, CXError* pclErreur) {
  if (pclSource == nullptr) return bErreur(pclErreur, kERREUR_PAS_TABLEAU);
  // A source without dimensions has no rows to copy: -1 makes the bounds check below fail for any
  // start.
  const int nLignes = pclSource->nGetNbDim() == 0 ? -1 : pclSource->nGetNbLigne();
  // Both values mean "up to the last row": from row 7 of 10, 3 rows are copied.
  if (nNb == -1 || nNb == -2) nNb = nLignes - nDebut;
  // The sum is made in 64 bits so that a large start and count can't wrap round and pass. A start
  // equal to the row count is accepted with 0 rows.
  if (nDebut < 0 || nDebut > nLignes || nNb < 0 || static_cast<i64>(nDebut) + nNb > nLignes) {
    return bErreur(pclErreur, ERR_VM_COPIE_HORS_SOURCE);
  }
  // An automatic array keeps its declared shape and type, so the source must match both; this is
  // settled before anything is released.
  if (m_eGenre == ARRAY_AUTOMATIQUE) {
    if (pclSource->nGetNbDim() != nGetNbDim()) return bErreur(pclErreur, ERR_VM_COPIE_NB_DIMENSION);
    if (!CTypeCommun::s_bIdentique(pclSource->clGetTypeElement(), clGetTypeElement())) {
      return bErreur(pclErreur, ERR_VM_COPIE_TYPE_ELEMENT);
    }
  }
  const u16 w = clGetTypeElement().wGetTypeMasque();
  const bool bObjets = w == 36 || w == 37 || w == 111 || w == 4207;
  // Copying into existing elements makes sense for structures and objects between arrays with
  // equally many dimensions. In other cases the mode is dropped and the array remade.
  if (!bObjets || pclSource->nGetNbDim() != nGetNbDim()) eMode = 0;
  const int nNbDim = pclSource->nGetNbDim();
  int anDim[kNB_DIM_MAX] = {};
  for (int i = 0; i < nNbDim; ++i) anDim[i] = pclSource->nGetDim(i);
  // The number of rows changes and the other sizes follow the source: 4 rows taken from 10 by 3
  // make 4 by 3.
  anDim[0] = nNb;
  const i64 nParLigne = pclSource->nGetNbParLigne();
  // Rows become bytes: starting at row 2 with 3 columns of 8 bytes skips 48 bytes.
  unsigned char* pbySource = pclSource->m_pbyStockage + static_cast<i64>(nDebut) * nParLigne * pclSource->nGetTailleElement();
  const int nElements = static_cast<int>(static_cast<i64>(nNb) * nParLigne);
  // Both routes below resize or empty this array, which would destroy the rows before they were
  // read.
  if (pclSource == this) {
    // A copy of its own rows: through a copy of the source first.
    CObjetTableau* pclCopie = new CObjetTableau(ARRAY_EXPLICITE);
    // The temporary array's one reference, given back by LibereReference at the end.
    pclCopie->AddRef();
    pclCopie->Duplique(this);
    int anSource[kNB_DIM_MAX] = {};
    for (int i = 0; i < nNbDim; ++i) anSource[i] = nGetDim(i);
    // Results are gathered in b instead of returning at once, so that a failure still reaches the
    // lines that restore the kind and free the copy.
    bool b = pclCopie->bAllocDynamique(nNbDim, anSource, ARRAY_EXPLICITE, nullptr, 0, pclVM, pclErreur) &&
             (m_nNbElement == 0 ||
              CMemoireKL::bCopieMemoireVierge(pclCopie->m_pbyStockage, m_pbyStockage, clGetTypeElement(), L"",
                                              &clGetAttributs(), m_nNbElement, pclVM, pclErreur));
    const eARRAYTYPE eGenre = m_eGenre;
    m_eGenre = ARRAY_EXPLICITE;  // the checks above are done
    b = b && bCopie_USC(pclCopie, nDebut, nNb, pszNom, eMode, pclVM, pclErreur);
    // Put back after success and failure alike.
    m_eGenre = eGenre;
    pclCopie->LibereReference(pclVM);
    return b;
  }
  if (eMode != 0) {
    // The elements that survive the resize are then written over in place, so the objects they
    // hold are not recreated by this method.
    if (!__bRedimensionne_USC(nNbDim, anDim, pclVM, pclErreur)) return false;
    for (int i = 0; i < nElements; ++i) {
      if (!CMemoireKL::bCopieMemoire(pbyGetAdresseStructure(i),
                                     pbySource + static_cast<i64>(i) * pclSource->nGetTailleElement(),
                                     clGetTypeElement(), nullptr, pszNom, pclVM, pclErreur)) {
        return false;
      }
    }
    m_wEtat = kETAT_VALIDE;
    return true;
  }
  // Remade from the rows.
  Delete_USC(pclVM);
  // The storage is now allocated dynamically, so a fixed array goes on as ARRAY_EXPLICITE; other
  // kinds keep theirs.
  const eARRAYTYPE eGenre = m_eGenre == ARRAY_FIXE ? ARRAY_EXPLICITE : m_eGenre;
  if (!bAllocDynamique(nNbDim, anDim, eGenre, nullptr, 0, pclVM, pclErreur)) return false;
  if (nElements > 0 &&
      !CMemoireKL::bCopieMemoireVierge(m_pbyStockage, pbySource, clGetTypeElement(), pszNom != nullptr ? pszNom : L"",
                                       &clGetAttributs(), nElements, pclVM, pclErreur)) {
    // Nothing was taken: the blank storage goes and the array is freed.
    std::free(m_pbyStockage);
    // Pointer, counts and state are reset together, so that nothing later goes through the freed
    // storage.
    m_pbyStockage = nullptr;
    m_nNbElement = 0;
    m_nCapacite = 0;
    m_wEtat = kETAT_LIBERE;
    __SuitStockage();
    return false;
  }
  return true;
}

// Takes the source's shape but keeps this array's element type, converting the values one by one.
// The source must be another array, since this one is emptied before the reading starts.
bool CObjetTableau::bCopieHeterogene_USC(const CObjetTableau* pclSource, CVM* pclVM, CXError* pclErreur) {
  if (pclSource == nullptr) return bErreur(pclErreur, kERREUR_PAS_TABLEAU);
  Delete_USC(pclVM);
  const int nNbDim = pclSource->nGetNbDim();
  int anDim[kNB_DIM_MAX] = {};
  for (int i = 0; i < nNbDim; ++i) anDim[i] = pclSource->nGetDim(i);
  const eARRAYTYPE eGenre = m_eGenre == ARRAY_FIXE ? ARRAY_EXPLICITE : m_eGenre;
  // Asks for initialised elements with 1, where bCopie_USC passes 0: here values are assigned to
  // the elements, there they are copied into blank memory.
  if (!bAllocDynamique(nNbDim, anDim, eGenre, nullptr, 1, pclVM, pclErreur)) {
    m_wEtat = kETAT_LIBERE;
    return false;
  }
  for (int i = 0; i < m_nNbElement; ++i) {
    // The source element pushed by its type, then assigned by this one's.
    CSLevel clNiveau;
    bool b = clNiveau.bFill(pclSource->pbyGetAdresseStructure(i), pclSource->clGetTypeElement().wGetType(),
                            &pclSource->clGetTypeElement(), pclErreur);
    // The assignment converts to this array's type, and copies the bytes directly when both types
    // are the same plain number.
    if (b) b = bAffecteNiveau(*this, pbyGetAdresseStructure(i), &clNiveau, pclVM, pclErreur);
    // Done before the result is tested, so a value owned by the slot is released even if the
    // assignment failed.
    if (clNiveau.bProprietaire()) clNiveau.Purge(pclVM);
    if (!b) return false;
  }
  return true;
}

// Works on the two memory areas it is given, not on m_pbyStockage; the array lends its dimensions,
// type and attributes. Both areas must hold the full number of elements.
bool CObjetTableau::bCopieFixe(unsigned char* pbyDestination, unsigned char* pbySource, const wchar_t* pszNom,
                               CVM* pclVM, CXError* pclErreur) {
  i64 nNb = 1;
  // The count is the product of the sizes, 6 for 2 by 3, and 1 without dimensions.
  for (int i = 0; i < nGetNbDim(); ++i) nNb *= nGetDim(i);
  // Copying an area onto itself must stop here, as the next step would release the values about to
  // be read.
  if (nNb <= 0 || pbyDestination == pbySource) return true;
  CMemoireKL::TermMemoireTableau(pbyDestination, clGetTypeElement(), nullptr, static_cast<int>(nNb), pclVM);
  // The copy that follows expects blank memory, so the old values are released first and their
  // bytes then cleared.
  std::memset(pbyDestination, 0, static_cast<std::size_t>(nNb * nGetTailleElement()));
  return CMemoireKL::bCopieMemoireVierge(pbyDestination, pbySource, clGetTypeElement(), pszNom != nullptr ? pszNom : L"",
                                         &clGetAttributs(), static_cast<int>(nNb), pclVM, pclErreur);
}

}  // namespace vj
