// The searches of the language's arrays: the dispatch by the kind of the
// elements and of the first value, linear and binary searches over one
// column, several columns or members, the search for an instance, the
// search with the application's procedure, and the place of a new row
// under the remembered sort.
#include <algorithm>
#include <cwchar>
#include <vector>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/CRechercheProcedure.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CDelegue.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CParametreRechercheElement.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// Finds a row of an array by value, by instance or through the application's procedure, and finds
// where a new row goes in a sorted array. veChercheElement_USC checks access, then
// __bTableauCherche_USC picks a search from the element kind, the dimensions and the first value.
// A search fills a CParametre and hands a comparison function to a linear walk or to the shared
// halving. Rows are 0-based inside, with -1 for none found; the two ve methods return them
// 1-based. The next and previous modes go on from the row kept in stParcours by the linear search
// before them.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using PFN_Compare = CComparaison::PFN_Compare;
using CParametre = CComparaison::CParametre;

// These values are compared directly with what wGetTypeMasque, wGetType and nGetTypeBase return,
// so they must stay equal to the type words of the elements. The two DYN values are the plain ones
// plus 4096.
constexpr u16 kTYPE_STRUCTURE = 36;
constexpr u16 kTYPE_CLASSE = 37;
constexpr u16 kTYPE_STRUCTURE_DYN = 4132;
constexpr u16 kTYPE_CLASSE_DYN = 4133;
constexpr u16 kTYPE_CLASSE_POINTEUR = 16421;

// Sets the message when there is an error object and returns false in both cases, so a failing
// test can report and leave in one return statement. A null pclErreur loses the message, not the
// failure.
template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}

// The search comparison of one column by the element type (linear form).
PFN_Compare pfnChercheLineaire(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  // For kinds 16 and 19 a zero extra selects the plain character comparison and any other value
  // the X form. For 28 it is the reverse case that matters: only a non-zero extra has the X form,
  // and zero takes the general comparison.
  const u32 dw = clType.dwGetExtra();
  switch (w) {
    case 8: return &CComparaison::s_nChercheEntierOffset;
    case 13: return &CComparaison::s_nChercheDecimalOffset_PTR_PSB;
    case 16: return dw == 0 ? &CComparaison::s_nChercheChaineOffset<wchar_t> : &CComparaison::s_nChercheChaineXOffset;
    case 19: return dw == 0 ? &CComparaison::s_nChercheChaineOffset<char> : &CComparaison::s_nChercheChaineXOffset;
    case 21: case 22: case 23: return &CComparaison::s_nChercheChaineXOffset;
    case 28: return dw != 0 ? &CComparaison::s_nChercheChaineXOffset : &CComparaison::s_nChercheOffset;
    case 31: return &CComparaison::s_nCherchePileVariantOffset;
    case kTYPE_STRUCTURE: return &CComparaison::s_nChercheStructureOffset;
    case kTYPE_CLASSE: case kTYPE_CLASSE_DYN: return &CComparaison::s_nChercheInstanceOffset;
    case 111: case 4207: return &CComparaison::s_nChercheDINOOffset;
    case kTYPE_STRUCTURE_DYN: return &CComparaison::s_nChercheDynStructOffset;
    default: return &CComparaison::s_nChercheOffset;
  }
}

// The same for a binary search: only the ordered kinds have their own.
PFN_Compare pfnChercheBinaire(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  // The halving needs the sign of the result, not just zero for a match. Kinds such as 31 or the
  // instances, which have their own comparison in the linear form, therefore take the general one
  // here, while 135 has a comparison of its own only here.
  switch (w) {
    case 8: case 13: case 16: case 19: case 21: case 22: case 23: case 28: return pfnChercheLineaire(clType);
    case 135: return &CComparaison::s_nChercheEnumOffset;
    default: return &CComparaison::s_nChercheOffset;
  }
}

// The criteria comparisons of a search by the element type.
PFN_Compare pfnChercheCritere(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  const u32 dw = clType.dwGetExtra();
  // The choice made here fixes the unit of each criterion's nOffset: see bCritereParIndice, which
  // must name exactly the kinds whose comparison counts in elements. A new typed case needs its
  // unit decided there as well.
  switch (w) {
    case 8: return &CComparaison::s_nChercheEntierCritere;
    case 13: return &CComparaison::s_nChercheDecimalCritere;
    case 16: return dw == 0 ? &CComparaison::s_nChercheChaineCritere<wchar_t> : &CComparaison::s_nChercheChaineXCritere;
    case 19: return dw == 0 ? &CComparaison::s_nChercheChaineCritere<char> : &CComparaison::s_nChercheChaineXCritere;
    case 21: case 22: case 23: return &CComparaison::s_nChercheChaineXCritere;
    case 28: if (dw != 0) return &CComparaison::s_nChercheChaineXCritere; break;
    default: break;
  }
  return &CComparaison::s_nChercheCritere;
}

// True for the kinds whose criteria comparison takes nOffset as a column index. For the others the
// caller turns the index into bytes: column 2 of 16-byte elements becomes 32. Kind 13 has a typed
// comparison too, yet it takes bytes.
bool bCritereParIndice(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  return w == 8 || ((w == 16 || w == 19) && clType.dwGetExtra() == 0);
}

// A slot in the execution type of the elements (converted in place).
bool bValeurExecution(CSLevel* pclValeur, const CTypeCommun& clType, CVM* pclVM, CXError* pclErreur) {
  const u16 w = clType.wGetTypeExecution();
  // The comparisons read the key through its raw address, so its type must match the elements
  // before the address is taken. A slot already in that type is left untouched.
  if (pclValeur->wGetTypeMasque() == w) return true;
  return pclValeur->bConvertit(w, pclVM, pclErreur);
}

// The first row of a walk that goes on from the position kept for the
// array (no start given): the array may have lost rows since, and a kept
// position past them is no start of the caller's, so it walks nothing
// forward, and backward from the last row.
int nSuiteDansLesLignes(int nPremier, bool bAvant, int nLignes) {
  // With 5 rows left and row 8 kept, the next mode asks for 9 and gets 5, where the forward loop
  // ends at once; the previous mode asks for 7 and gets 4, the last row. A negative position
  // passes through unchanged and ends the loop too.
  return bAvant ? std::min(nPremier, nLignes) : std::min(nPremier, nLignes - 1);
}

// A 1-based start from its slot, made 0-based; 2321 when it is no integer.
bool bLitDebut(CSLevel* pclDebut, int& nDebut, CVM* pclVM, CXError* pclErreur) {
  // The conversion gets no error object, so that the caller sees the message about the start and
  // not a general conversion message.
  if (pclDebut->wGetTypeMasque() != 8 && !pclDebut->bConvertit(8, pclVM, nullptr)) {
    return bErreur(pclErreur, ERR_VM_DEBUT_RECHERCHE);
  }
  // A start of 1 becomes row 0. A start of 0 becomes -1; no bound is checked here, as the row
  // count is not known.
  nDebut = pclDebut->Lit<i32>() - 1;
  return true;
}

// The first row and the step (1 forward, -1 backward, 0 for a mode that
// is not linear) of a linear mode, from the start when one is given, else
// from the last row found. False with 2304 for a start outside the rows (a
// backward search never starts at the row count).
bool bDebutLineaire(int nMode, bool bDebut, int nDebut, int nDernier, int nLignes, int& nPremier, int& nPas,
                    CXError* pclErreur) {
  nPas = 1;
  switch (nMode) {
    case CObjetTableau::RECHERCHE_AVANT_DEBUT: nPremier = bDebut ? nDebut : 0; break;
    case CObjetTableau::RECHERCHE_AVANT_SUIVANT:
      // With no start and no row kept, the first row is set to the row count: the walk is empty
      // and the result stays -1. So a next after a failed search finds nothing instead of starting
      // again at the top.
      nPremier = bDebut ? nDebut : (nDernier >= 0 ? nSuiteDansLesLignes(nDernier + 1, true, nLignes) : nLignes);
      break;
    case CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT:
      nPas = -1;
      nPremier = bDebut ? nDebut : nSuiteDansLesLignes(nDernier - 1, false, nLignes);
      break;
    case CObjetTableau::RECHERCHE_ARRIERE_FIN: nPas = -1; nPremier = bDebut ? nDebut : nLignes - 1; break;
    // A step of 0 tells the caller that nMode is not linear; nPremier is then left as it was and
    // must not be used.
    default: nPas = 0; return true;
  }
  // Forward, the row count itself is accepted as a start and walks nothing. A negative row is
  // refused only when the caller gave it: without a start it is the normal sign of an empty walk,
  // as for the row before row 0. The message gives the bounds and the start 1-based, hence the
  // plus 1.
  if (nPremier > nLignes || (nPas < 0 && nPremier == nLignes && nLignes > 0) || (bDebut && nPremier < 0)) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nLignes, nPremier + 1);
  }
  return true;
}

// The value searched, as text for messages.
const wchar_t* pszTexteValeur(CSLevel* pclValeur, CXYString<wchar_t>& cl) {
  // The text returned may lie in cl, so cl must live until the message has been built. A value
  // with no text form gives an empty string, never null, which a message argument needs.
  if (!pclValeur->bGetStringConversion(cl, 0, nullptr, nullptr)) return L"";
  return cl.pszGet() != nullptr ? cl.pszGet() : L"";
}

}  // namespace

// ---- Procedure comparer --------------------------------------------------------------------------------

bool CRechercheProcedure::__vbCompareElement(int i, int& nResultat) {
  CVM* pclVM = nullptr;
  // The VM that runs the procedure is asked for at each comparison and may differ from m_pclVM.
  // Any answer below GETVM_TROUVEE counts as no VM and ends the search as a failure.
  if (m_pclProcedure == nullptr ||
      m_pclProcedure->_eGetVM(pclVM, m_pclVM, 0, m_pclErreur) < CDelegue::GETVM_TROUVEE || pclVM == nullptr) {
    return false;
  }
  // Both factors are widened before the product: row 50000 of 50000-byte rows is at byte
  // 2500000000, past what a 32-bit int holds.
  const unsigned char* pby = m_pbyStockage + static_cast<i64>(i) * static_cast<i64>(m_nTailleLigne);
  // m_nOption goes in the argument place where __bChercheProcedureLineaire_USC passes its number
  // of values. False means that the call itself failed; the outcome of the comparison is in
  // nResultat.
  if (!pclVM->bCallbackRecherche(m_pclProcedure, pby, m_clType, m_pclValeur, m_nOption, nResultat)) {
    // The procedure's error is left in the VM that ran it. It is copied to the caller's error
    // object unless both are the same object.
    if (m_pclErreur != nullptr && m_pclErreur != pclVM->pclGetErreur()) m_pclErreur->Copy(*pclVM->pclGetErreur());
    return false;
  }
  return true;
}

// ---- Halving ---------------------------------------------------------------------------------------------

const unsigned char* CObjetTableau::__s_pbyChercheDichoAvecVerif(int& nVerifie, const void* pCle,
                                                                 const unsigned char* pbyStockage, int nNb,
                                                                 int nLargeur, PFN_Compare pfnCherche,
                                                                 PFN_Compare pfnTri, const CParametre& st) {
  // nVerifie is cleared before any exit, so after the call 1 has one meaning: the rows were found
  // out of order. An empty array returns null with 0, which is simply not found.
  nVerifie = 0;
  if (nNb <= 0 || pbyStockage == nullptr) return nullptr;
  const std::ptrdiff_t w = nLargeur;
  const unsigned char* lo = pbyStockage;
  const unsigned char* hi = pbyStockage + static_cast<std::ptrdiff_t>(nNb - 1) * w;
  // num is kept equal to the number of rows from lo to hi, so the middle comes from a count and no
  // pointer difference is divided. Every change of lo or hi below must change num with it.
  int num = nNb;
  while (lo <= hi) {
    // Only the two ends of the remaining range are compared, once per halving, so this costs one
    // more comparison a step and is not a check of the whole array. Equal ends are in order. A
    // null pfnTri turns the check off.
    if (pfnTri != nullptr && pfnTri(lo, hi, st) > 0) {
      nVerifie = 1;  // the range is not in order
      return nullptr;
    }
    const int half = num / 2;
    // Half is 0 for one row or none. A last single row still has to be compared, while an empty
    // range is a plain failure.
    if (half == 0) return num == 1 && pfnCherche(pCle, lo, st) == 0 ? lo : nullptr;
    const bool bImpair = (num & 1) != 0;
    // With an even count the lower of the two middle rows is probed. Rows 10 to 60 by tens, key
    // 50: num is 6 and row 2 (30) is probed; the key is larger, so lo is row 3 and num 3; then row
    // 4 is probed and matches.
    const unsigned char* mid = lo + (bImpair ? half : half - 1) * w;
    const int r = pfnCherche(pCle, mid, st);
    // The first equal row probed is returned, not the first of the equal rows: in three equal rows
    // it is the middle one.
    if (r == 0) return mid;
    // A negative result means that the key comes before the row, so the left part is kept. With 6
    // rows that leaves 2 on the left, or 3 on the right when the result is positive; with 7 rows,
    // 3 on either side.
    if (r < 0) {
      hi = mid - w;
      num = bImpair ? half : half - 1;
    } else {
      lo = mid + w;
      num = half;
    }
  }
  return nullptr;
}

// Runs the same halving with no sort comparison. The local nVerifie can be dropped, since without
// that comparison it stays 0.
const unsigned char* CObjetTableau::__s_pbyChercheDichoSansVerif(const void* pCle, const unsigned char* pbyStockage,
                                                                 int nNb, int nLargeur, PFN_Compare pfnCherche,
                                                                 const CParametre& st) {
  int nVerifie = 0;
  return __s_pbyChercheDichoAvecVerif(nVerifie, pCle, pbyStockage, nNb, nLargeur, pfnCherche, nullptr, st);
}

// nVerifie works both ways: on entry bit 0 asks for the order check, on return 1 says that the
// rows are out of order. A null result therefore means not found only when nVerifie is 0.
const unsigned char* CObjetTableau::__s_pbyChercheDicho_USC(int& nVerifie, const void* pCle,
                                                            const unsigned char* pbyStockage, int nNb, int nLargeur,
                                                            PFN_Compare pfnCherche, PFN_Compare pfnTri,
                                                            const CParametre& st) {
  // The request is read before the variable is cleared for its second use as the answer.
  const bool bVerifie = (nVerifie & 1) != 0;
  nVerifie = 0;
  if (bVerifie) return __s_pbyChercheDichoAvecVerif(nVerifie, pCle, pbyStockage, nNb, nLargeur, pfnCherche, pfnTri, st);
  return __s_pbyChercheDichoSansVerif(pCle, pbyStockage, nNb, nLargeur, pfnCherche, st);
}

// ---- One column ------------------------------------------------------------------------------------------

bool CObjetTableau::__bChercheColonneLineaire_USC(int nDebut, bool bAvant, int nIndiceColonne, const void* pCle,
                                                  int& nResultat, bool bBinaire, u32 nOptions, CXError* pclErreur) {
  nResultat = -1;
  // An array with no dimension counts as zero rows, and nGetNbLigne is then not called.
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  // A backward walk starts on a row: one past the end would read outside.
  if (nDebut < 0 || nDebut > nLignes || (!bAvant && nDebut == nLignes && nLignes > 0)) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nLignes, nDebut + 1);
  }
  CParametre st;
  // The comparison receives the address of the row and adds this offset to reach the column:
  // column 2 of 8-byte elements is at 16.
  st.nOffset = static_cast<std::uintptr_t>(static_cast<i64>(nIndiceColonne) * nGetTailleElement());
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = nOptions;
  const PFN_Compare pfn = pfnChercheLineaire(clGetTypeElement());
  const i64 nLargeur = static_cast<i64>(nGetNbParLigne()) * nGetTailleElement();
  const int nPas = bAvant ? 1 : -1;
  // On an empty array the minimum makes a backward start -1, so the loop does not run. The first
  // match in the direction of the walk is kept; with duplicates, going forward or backward can
  // give different rows.
  for (int i = bAvant ? nDebut : std::min(nDebut, nLignes - 1); i >= 0 && i < nLignes; i += nPas) {
    if (pfn(pCle, m_pbyStockage + i * nLargeur, st) == 0) {
      nResultat = i;
      break;
    }
  }
  return true;
}

// The same walk with several columns: tabCle holds one key address per criterion, in the order of
// pstCritere. The comparison gets that whole table as its key and the criteria through st.nOffset.
bool CObjetTableau::__bChercheColonneLineaire_USC(int nDebut, bool bAvant, const CComparaison::STCritereTri* pstCritere,
                                                  int nNbCritere, const void* const* tabCle, int& nResultat,
                                                  bool bBinaire, u32 nOptions, CXError* pclErreur) {
  nResultat = -1;
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  if (nDebut < 0 || nDebut > nLignes || (!bAvant && nDebut == nLignes && nLignes > 0)) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nLignes, nDebut + 1);
  }
  // The criteria are copied because their offsets may be scaled just below; the caller's table
  // keeps its column indexes and a second call would not scale them twice.
  std::vector<CComparaison::STCritereTri> tab(pstCritere, pstCritere + nNbCritere);
  if (!bCritereParIndice(clGetTypeElement())) {
    for (auto& c : tab) c.nOffset *= static_cast<std::uintptr_t>(nGetTailleElement());
  }
  CComparaison::STInfoTri stInfo;
  stInfo.nNbCritere = nNbCritere;
  stInfo.pstCritere = tab.data();
  stInfo.pclTypeElement = &clGetTypeElement();
  CParametre st;
  // Here nOffset is not an offset but the address of stInfo, which is how the criteria comparisons
  // receive their list. stInfo and tab must both outlive the loop.
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = nOptions;
  const PFN_Compare pfn = pfnChercheCritere(clGetTypeElement());
  const i64 nLargeur = static_cast<i64>(nGetNbParLigne()) * nGetTailleElement();
  const int nPas = bAvant ? 1 : -1;
  for (int i = bAvant ? nDebut : std::min(nDebut, nLignes - 1); i >= 0 && i < nLignes; i += nPas) {
    if (pfn(tabCle, m_pbyStockage + i * nLargeur, st) == 0) {
      nResultat = i;
      break;
    }
  }
  return true;
}

// Searches one column by halving, which is valid when the rows are sorted ascending on that
// column. A true return covers both found and not found; the caller must also read nVerifie, which
// tells that the rows were out of order.
bool CObjetTableau::__bChercheColonneBinaire_USC(int& nVerifie, int nIndiceColonne, const void* pCle, int& nResultat,
                                                 bool bBinaire, u32 nOptions, CXError* pclErreur) {
  nResultat = -1;
  const u16 w = clGetTypeElement().wGetTypeMasque();
  // A type that cannot be compared with itself has no order, so it is refused before a comparison
  // is chosen for it.
  if (!bCanCompareEx(w, w, 0)) return bErreur(pclErreur, ERR_VM_TRI_VALEUR);
  CParametre st;
  st.nOffset = static_cast<std::uintptr_t>(static_cast<i64>(nIndiceColonne) * nGetTailleElement());
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = nOptions;
  const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  const unsigned char* pby =
      __s_pbyChercheDicho_USC(nVerifie, pCle, m_pbyStockage, nLignes, nLargeur, pfnChercheBinaire(clGetTypeElement()),
                              CComparaison::s_pfnGetComparaison(clGetTypeElement(), 0), st);
  // The row number is the byte distance divided by the row size: 96 bytes with 32-byte rows is row
  // 3. The test on the size avoids a division by zero.
  if (pby != nullptr && nLargeur > 0) nResultat = static_cast<int>((pby - m_pbyStockage) / nLargeur);
  return true;
}

// Serves one-dimensional arrays, as column 0, and one chosen column of a two-dimensional array.
// The start and the value are converted first, so a bad one is reported even on an empty array or
// in a mode that does not use the start.
bool CObjetTableau::__bTableauChercheColonne1_USC(int nIndiceColonne, CSLevel* pclValeur, CSLevel* pclDebut, int nMode,
                                                  STRechercheParcours& stParcours, int& nResultat, u32 nOptions,
                                                  CVM* pclVM, CXError* pclErreur) {
  nResultat = -1;
  int nDebut = 0;
  const bool bDebut = pclDebut != nullptr;
  if (bDebut && !bLitDebut(pclDebut, nDebut, pclVM, pclErreur)) return false;
  if (!bValeurExecution(pclValeur, clGetTypeElement(), pclVM, pclErreur)) return false;
  const void* pCle = pclValeur->pbyGetValeur();
  const bool bBinaire = s_bOrdreBinaire(pclVM);
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  // The linear modes are tested as a range, so their constants must stay together between these
  // two. The kept row is cleared, as it can no longer name a row, and a start outside the rows is
  // no error here.
  if (nLignes == 0 && nMode >= RECHERCHE_AVANT_DEBUT && nMode <= RECHERCHE_ARRIERE_FIN) {
    stParcours.nDernier = -1;  // nothing to walk, whatever the state says
    return true;
  }
  bool b = true;
  switch (nMode) {
    case RECHERCHE_DICHO_VERIFIEE:
    case RECHERCHE_DICHO: {
      // The checked and unchecked binary modes differ only by this flag. Both leave stParcours
      // alone, so a linear search can go on afterwards from its own last row.
      int nVerifie = nMode == RECHERCHE_DICHO_VERIFIEE ? 1 : 0;
      if (!__bChercheColonneBinaire_USC(nVerifie, nIndiceColonne, pCle, nResultat, bBinaire, nOptions, pclErreur)) {
        return false;
      }
      // Rows out of order are an error and not a plain not found, since the value may well be
      // present. The message quotes the value searched.
      if (nVerifie != 0) {
        CXYString<wchar_t> cl;
        return bErreur(pclErreur, ERR_VM_RECHERCHE_DESORDRE, pszTexteValeur(pclValeur, cl));
      }
      return true;
    }
    case RECHERCHE_AVANT_DEBUT:
      b = __bChercheColonneLineaire_USC(bDebut ? nDebut : 0, true, nIndiceColonne, pCle, nResultat, bBinaire, nOptions,
                                        pclErreur);
      break;
    case RECHERCHE_AVANT_SUIVANT:
      // Without a start and without a kept row nothing is walked: b stays true and nResultat -1, a
      // quiet not found.
      if (bDebut || stParcours.nDernier >= 0) {
        b = __bChercheColonneLineaire_USC(bDebut ? nDebut : nSuiteDansLesLignes(stParcours.nDernier + 1, true, nLignes),
                                          true, nIndiceColonne, pCle,
                                          nResultat, bBinaire, nOptions, pclErreur);
      }
      break;
    case RECHERCHE_ARRIERE_PRECEDENT:
      // The bound is 1 and not 0, because row 0 has no row before it.
      if (bDebut || stParcours.nDernier >= 1) {
        b = __bChercheColonneLineaire_USC(bDebut ? nDebut : nSuiteDansLesLignes(stParcours.nDernier - 1, false, nLignes),
                                          false, nIndiceColonne, pCle,
                                          nResultat, bBinaire, nOptions, pclErreur);
      }
      break;
    case RECHERCHE_ARRIERE_FIN:
      if (nLignes > 0) {
        b = __bChercheColonneLineaire_USC(bDebut ? nDebut : nLignes - 1, false, nIndiceColonne, pCle, nResultat,
                                          bBinaire, nOptions, pclErreur);
      }
      break;
    default:
      return true;
  }
  // A failed search leaves the kept row as it was.
  if (!b) return false;
  // Not found is stored as well: the -1 makes the next and previous modes find nothing until a
  // search gives a row or a start is supplied.
  stParcours.nDernier = nResultat;
  return true;
}

// ---- Several columns and members -----------------------------------------------------------------------

namespace {
// The values of criteria (one per criterion, or one more: the 1-based
// start; else 2320) in the execution type of their columns, their
// addresses in tabCle.
bool bValeursCritere(CSLevel* pclValeurs, int nNbValeur, int nNbCritere, const CTypeCommun& clType,
                     std::vector<const void*>& tabCle, int& nDebut, bool& bDebut, CVM* pclVM, CXError* pclErreur) {
  // With 2 criteria, 2 values are the keys and 3 are the keys followed by the start. Any other
  // count is refused before a slot is read.
  if (nNbValeur != nNbCritere && nNbValeur != nNbCritere + 1) return bErreur(pclErreur, ERR_VM_PARAMETRE_RECHERCHE);
  bDebut = nNbValeur == nNbCritere + 1;
  if (bDebut && !bLitDebut(pclValeurs + nNbCritere, nDebut, pclVM, pclErreur)) return false;
  tabCle.clear();
  for (int i = 0; i < nNbCritere; ++i) {
    if (!bValeurExecution(pclValeurs + i, clType, pclVM, pclErreur)) return false;
    // The address is taken after the conversion, which works in place and may change the value.
    // The slots must not be modified until the search is over, since tabCle only points at them.
    tabCle.push_back(pclValeurs[i].pbyGetValeur());
  }
  return true;
}
}  // namespace

// Searches on several columns named by a text. The criteria are read first, because their number
// decides whether the last value is a key or the start.
bool CObjetTableau::__bTableauChercheColonneN_USC(const wchar_t* pszCritere, int nMode, CSLevel* pclValeurs,
                                                  int nNbValeur, STRechercheParcours& stParcours, int& nResultat,
                                                  u32 nOptions, CVM* pclVM, CXError* pclErreur) {
  nResultat = -1;
  std::vector<CComparaison::STCritereTri> tab;
  if (!__bAnalyseCritereColonne(pszCritere, tab, pclErreur)) return false;
  std::vector<const void*> tabCle;
  int nDebut = 0;
  bool bDebut = false;
  if (!bValeursCritere(pclValeurs, nNbValeur, static_cast<int>(tab.size()), clGetTypeElement(), tabCle, nDebut, bDebut,
                       pclVM, pclErreur)) {
    return false;
  }
  const bool bBinaire = s_bOrdreBinaire(pclVM);
  const int nLignes = nGetNbLigne();
  // -1 stands for nothing to walk, as when the next or previous mode has no row kept. The search
  // is then skipped and the result is -1.
  int nPremier = -1;
  bool bAvant = true;
  switch (nMode) {
    case RECHERCHE_AVANT_DEBUT: nPremier = bDebut ? nDebut : 0; break;
    case RECHERCHE_AVANT_SUIVANT:
      nPremier = bDebut ? nDebut
                        : (stParcours.nDernier >= 0 ? nSuiteDansLesLignes(stParcours.nDernier + 1, true, nLignes) : -1);
      break;
    case RECHERCHE_ARRIERE_PRECEDENT:
      bAvant = false;
      nPremier = bDebut ? nDebut
                        : (stParcours.nDernier >= 1 ? nSuiteDansLesLignes(stParcours.nDernier - 1, false, nLignes) : -1);
      break;
    case RECHERCHE_ARRIERE_FIN:
      bAvant = false;
      nPremier = bDebut ? nDebut : nLignes - 1;
      break;
    default:
      // The binary searches are not offered on several columns.
      return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
  }
  // nOffset still holds column indexes here; __bChercheColonneLineaire_USC scales its own copy for
  // the kinds that need bytes.
  if (nPremier >= 0 && !__bChercheColonneLineaire_USC(nPremier, bAvant, tab.data(), static_cast<int>(tab.size()),
                                                      tabCle.data(), nResultat, bBinaire, nOptions, pclErreur)) {
    return false;
  }
  stParcours.nDernier = nResultat;
  return true;
}

// Searches by halving on the members of structures or instances and returns the address of the
// row, or null. nVerifie has the double use described at __s_pbyChercheDicho_USC. The comparison
// chosen here must read the rows in the same order as pfnTri checks them.
unsigned char* CObjetTableau::__pbyChercheMembreBinaire_USC(int& nVerifie, const CComparaison::STCritereTri* pstCritere,
                                                            int nNbCritere, const void* const* tabCle, bool bBinaire,
                                                            u32 nOptions) {
  const u16 wForme = clGetTypeElement().wGetTypeMasque();
  CComparaison::STInfoTri stInfo;
  stInfo.nNbCritere = nNbCritere;
  stInfo.pstCritere = const_cast<CComparaison::STCritereTri*>(pstCritere);
  stInfo.pclTypeElement = &clGetTypeElement();
  CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = nOptions;
  PFN_Compare pfnCherche;
  // Each form has its own comparison for several criteria; types 37 and 4133 share the last one.
  // The choice holds unless a single typed criterion replaces it below.
  if (wForme == kTYPE_STRUCTURE_DYN) {
    pfnCherche = &CComparaison::s_nChercheDynStruct;
  } else if (wForme == kTYPE_STRUCTURE) {
    pfnCherche = &CComparaison::s_nChercheStruct;
  } else {
    pfnCherche = &CComparaison::s_nChercheClasse;
  }
  // The sort comparison of the same criteria checks the order.
  const PFN_Compare pfnTri = CComparaison::s_pfnGetComparaisonMembre(wForme, stInfo, st);
  // One typed criterion: the single-member search with the parameter the
  // chooser set (the key is the value itself).
  const void* pCle = tabCle;
  // As long as st.nOffset holds the address of stInfo, the comparison above and the table of keys
  // go together. Once it has been replaced, both must change: a single-member comparison given the
  // table would read an address as if it were the value.
  if (st.nOffset != reinterpret_cast<std::uintptr_t>(&stInfo)) {
    pCle = tabCle[0];
    const u16 w = pstCritere[0].pclType->wGetTypeMasque();
    const bool bDyn = wForme == kTYPE_STRUCTURE_DYN;
    const bool bStruct = wForme == kTYPE_STRUCTURE;
    // A type 36 row uses the comparisons made for columns, with st.nOffset leading to the member.
    // The two other forms need comparisons of their own for each kind of member.
    if (bStruct) {
      pfnCherche = pfnChercheBinaire(*pstCritere[0].pclType);
    } else if (w == 8) {
      pfnCherche = bDyn ? &CComparaison::s_nChercheEntierDynStruct : &CComparaison::s_nChercheEntierClasse;
    } else if (w == 13) {
      pfnCherche = bDyn ? &CComparaison::s_nChercheDecimalDynStruct : &CComparaison::s_nChercheDecimalClasse;
    } else if (w == 16 && pstCritere[0].pclType->dwGetExtra() == 0) {
      pfnCherche = bDyn ? &CComparaison::s_nChercheChaineDynStruct<wchar_t> : &CComparaison::s_nChercheChaineClasse<wchar_t>;
    } else if (w == 19 && pstCritere[0].pclType->dwGetExtra() == 0) {
      pfnCherche = bDyn ? &CComparaison::s_nChercheChaineDynStruct<char> : &CComparaison::s_nChercheChaineClasse<char>;
    } else {
      pfnCherche = bDyn ? &CComparaison::s_nChercheChaineXDynStruct : &CComparaison::s_nChercheChaineXClasse;
    }
    // The halving goes left on a negative result, so the comparison must turn with the direction.
    // Rows 30, 20, 10 and key 10: row 1 (20) is probed and the result must be positive to go
    // right.
    if (pstCritere[0].bCroissant == 0) {
      // A descending criterion: the rows run from the largest.
      if (bStruct) {
        pfnCherche = &CComparaison::s_nChercheOffsetDec;
      } else if (w == 8) {
        pfnCherche = bDyn ? &CComparaison::s_nChercheEntierDynStructDec : &CComparaison::s_nChercheEntierClasseDec;
      } else if (w == 13) {
        pfnCherche = bDyn ? &CComparaison::s_nChercheDecimalDynStructDec : &CComparaison::s_nChercheDecimalClasseDec;
      } else if (w == 16 && pstCritere[0].pclType->dwGetExtra() == 0) {
        pfnCherche = bDyn ? &CComparaison::s_nChercheChaineDynStructDec<wchar_t>
                          : &CComparaison::s_nChercheChaineClasseDec<wchar_t>;
      } else if (w == 19 && pstCritere[0].pclType->dwGetExtra() == 0) {
        pfnCherche = bDyn ? &CComparaison::s_nChercheChaineDynStructDec<char> : &CComparaison::s_nChercheChaineClasseDec<char>;
      } else {
        pfnCherche = bDyn ? &CComparaison::s_nChercheChaineXDynStructDec : &CComparaison::s_nChercheChaineXClasseDec;
      }
    }
  }
  const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  return const_cast<unsigned char*>(__s_pbyChercheDicho_USC(nVerifie, pCle, m_pbyStockage, nGetNbLigne(), nLargeur,
                                                            pfnCherche, pfnTri, st));
}

// Searches on members named by a text. Plain member names are resolved against the class here;
// other texts and other element types go to __bTableauChercheParametre_USC. An optional last value
// is the start.
bool CObjetTableau::__bTableauChercheMembre_USC(const wchar_t* pszCritere, int nMode, CSLevel* pclValeurs,
                                                int nNbValeur, STRechercheParcours& stParcours, int& nResultat,
                                                u32 nOptions, CVM* pclVM, CXError* pclErreur) {
  nResultat = -1;
  if (pszCritere == nullptr || *pszCritere == L'\0') return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
  const u16 w = clGetTypeElement().wGetTypeMasque();
  // A dot, a colon or a bracket in the text makes it more than a list of member names, and so do
  // element types other than these four.
  const bool bSimple = std::wcspbrk(pszCritere, L".:[") == nullptr &&
                       (w == kTYPE_STRUCTURE || w == kTYPE_CLASSE || w == kTYPE_STRUCTURE_DYN || w == kTYPE_CLASSE_DYN);
  if (pclVM == nullptr) return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
  if (!bSimple) {
    // Paths and native objects: the general element criteria read the text
    // and convert the values.
    CParametreRechercheElement clParametre(&clGetTypeElement(), pclVM, pclErreur);
    if (!clParametre.bAnalyseCritere(pszCritere, pclValeurs, nNbValeur,
                                     static_cast<signed char>(s_bOrdreBinaire(pclVM) ? 1 : 0),
                                     static_cast<int>(nOptions))) {
      // The reading of the criteria may fail without setting a message; a general one is then
      // added so that the failure is not silent. A message already present is kept.
      if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
        bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
      }
      return false;
    }
    return __bTableauChercheParametre_USC(clParametre, nMode, stParcours, nResultat, nOptions, pclErreur);
  }
  // The criteria cut, then read against the class with the values.
  const std::size_t n = std::wcslen(pszCritere);
  // A working copy, since the next call takes the text as a modifiable buffer and the criteria
  // passed in are const. The zero fill leaves two terminators after the text.
  std::vector<wchar_t> tabCoupe(n + 2, L'\0');
  std::wmemcpy(tabCoupe.data(), pszCritere, n);
  CParametreTri::s_nGetNbCritere(tabCoupe.data());
  int nLu = 0;
  // With null outputs this pass only gives nLu, the number of criteria, which sizes the tables and
  // tells the keys from the start.
  CParametreTri::s_bLitCritere(tabCoupe.data(), nullptr, nullptr, nLu);
  if (nNbValeur != nLu && nNbValeur != nLu + 1) return bErreur(pclErreur, ERR_VM_PARAMETRE_RECHERCHE);
  int nDebut = 0;
  const bool bDebut = nNbValeur == nLu + 1;
  if (bDebut && !bLitDebut(pclValeurs + nLu, nDebut, pclVM, pclErreur)) return false;
  // At least one entry is allocated, so data() points at real storage even when no criterion was
  // read.
  std::vector<CComparaison::STCritereTri> tab(static_cast<std::size_t>(std::max(nLu, 1)));
  std::vector<void*> tabCle(static_cast<std::size_t>(std::max(nLu, 1)), nullptr);
  auto* pclClasse = dynamic_cast<CKLClass*>(clGetTypeElement().pclGetTypeStructure());
  // Only type 37 passes a shift, the size of the instance header; the three other types pass 0.
  // Leaving it out would move every member offset of those elements.
  const int nDecalage = w == kTYPE_CLASSE ? static_cast<int>(CInstanceClasse::kTAILLE_ENTETE) : 0;
  if (!pclVM->bAnalyseCritereMembre(pclClasse, nDecalage, tabCoupe.data(), tab.data(), 0, pclValeurs, tabCle.data(),
                                    pclErreur)) {
    return false;
  }
  const bool bBinaire = s_bOrdreBinaire(pclVM);
  if (nMode == RECHERCHE_DICHO_VERIFIEE || nMode == RECHERCHE_DICHO) {
    int nVerifie = nMode == RECHERCHE_DICHO_VERIFIEE ? 1 : 0;
    unsigned char* pby = __pbyChercheMembreBinaire_USC(nVerifie, tab.data(), nLu, tabCle.data(), bBinaire, nOptions);
    if (nVerifie != 0) {
      CXYString<wchar_t> cl;
      return bErreur(pclErreur, ERR_VM_RECHERCHE_DESORDRE, pszTexteValeur(pclValeurs, cl));
    }
    // Dividing by the element size gives the row because the array has one dimension here, as
    // __bTableauCherche_USC has checked: a row is a single element.
    if (pby != nullptr && nGetTailleElement() > 0) nResultat = static_cast<int>((pby - m_pbyStockage) / nGetTailleElement());
    return true;
  }
  // Linear: the member offsets are the criteria's byte positions.
  CComparaison::STInfoTri stInfo;
  stInfo.nNbCritere = nLu;
  stInfo.pstCritere = tab.data();
  stInfo.pclTypeElement = &clGetTypeElement();
  CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = nOptions;
  // The default serves types 37 and 4133; the two structure types replace it.
  PFN_Compare pfn = &CComparaison::s_nChercheMembresClasse;
  if (w == kTYPE_STRUCTURE) pfn = &CComparaison::s_nChercheStruct;
  if (w == kTYPE_STRUCTURE_DYN) pfn = &CComparaison::s_nChercheMembresDynStruct;
  const int nLignes = nGetNbLigne();
  int nPremier = -1;
  int nPas = 0;
  if (!bDebutLineaire(nMode, bDebut, nDebut, stParcours.nDernier, nLignes, nPremier, nPas, pclErreur)) return false;
  // A mode that is neither binary nor linear ends as not found, with the kept row unchanged.
  if (nPas == 0) return true;
  const i64 nTaille = nGetTailleElement();
  for (int i = nPremier; i >= 0 && i < nLignes; i += nPas) {
    if (pfn(tabCle.data(), m_pbyStockage + i * nTaille, st) == 0) {
      nResultat = i;
      break;
    }
  }
  // Reached only by the linear modes, found or not, so that the next and previous modes go on from
  // this search.
  stParcours.nDernier = nResultat;
  return true;
}

// Runs a search whose criteria, values and start have already been read into clParametre. The same
// pair of comparisons serves both forms: the linear walk uses only pfnCherche, the checked halving
// uses pfnTri as well.
bool CObjetTableau::__bTableauChercheParametre_USC(CParametreRechercheElement& clParametre, int nMode,
                                                   STRechercheParcours& stParcours, int& nResultat, u32 nOptions,
                                                   CXError* pclErreur) {
  nResultat = -1;
  // The element's criteria comparisons: against the searched values, and
  // between two elements for the order check.
  const u16 w = clGetTypeElement().wGetTypeMasque();
  // The class pair is the default for every type not named below. The two functions must always be
  // replaced together, or the order check would not follow the order of the search.
  PFN_Compare pfnCherche = &CComparaison::s_nChercheClasseCritere;
  PFN_Compare pfnTri = &CComparaison::s_nCompareClasseCritere;
  if (w == 111 || w == 4207) {
    pfnCherche = &CComparaison::s_nChercheDINOCritere;
    pfnTri = &CComparaison::s_nCompareDINOCritere;
  } else if (w == kTYPE_STRUCTURE) {
    pfnCherche = &CComparaison::s_nChercheStructCritere;
    pfnTri = &CComparaison::s_nCompareStructCritere;
  } else if (w == kTYPE_STRUCTURE_DYN) {
    pfnCherche = &CComparaison::s_nChercheDynStructCritere;
    pfnTri = &CComparaison::s_nCompareDynStructCritere;
  }
  CParametre st;
  // The cast to CParametreTri comes before the address is made an integer: the comparison reads it
  // back as a plain number, and a base part need not start at the same address as the whole
  // object.
  st.nOffset = reinterpret_cast<std::uintptr_t>(static_cast<CParametreTri*>(&clParametre));
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = s_bOrdreBinaire(clParametre.pclGetVM());
  st.nOption = nOptions;
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  if (nMode == RECHERCHE_DICHO_VERIFIEE || nMode == RECHERCHE_DICHO) {
    int nVerifie = nMode == RECHERCHE_DICHO_VERIFIEE ? 1 : 0;
    // The key passed is null, because the values searched are in clParametre, which the comparison
    // reaches through st.nOffset.
    const unsigned char* pby =
        __s_pbyChercheDicho_USC(nVerifie, nullptr, m_pbyStockage, nLignes, nLargeur, pfnCherche, pfnTri, st);
    if (nVerifie != 0) {
      CXYString<wchar_t> cl;
      CSLevel* pclValeurs = clParametre.pclGetValeurs();
      return bErreur(pclErreur, ERR_VM_RECHERCHE_DESORDRE,
                     pclValeurs != nullptr ? pszTexteValeur(pclValeurs, cl) : L"");
    }
    if (pby != nullptr && nLargeur > 0) nResultat = static_cast<int>((pby - m_pbyStockage) / nLargeur);
    return true;
  }
  // The start is already 0-based here, and a negative one means that none was given.
  const bool bDebut = clParametre.nGetDebut() >= 0;
  int nPremier = -1;
  int nPas = 0;
  if (!bDebutLineaire(nMode, bDebut, clParametre.nGetDebut(), stParcours.nDernier, nLignes, nPremier, nPas,
                      pclErreur)) {
    return false;
  }
  if (nPas == 0) return true;
  for (int i = nPremier; i >= 0 && i < nLignes; i += nPas) {
    if (pfnCherche(nullptr, m_pbyStockage + static_cast<i64>(i) * nLargeur, st) == 0) {
      nResultat = i;
      break;
    }
  }
  stParcours.nDernier = nResultat;
  return true;
}

// Looks for one given object, forward only, from the start or from row 0. It takes no stParcours,
// so a next or previous mode cannot go on from its result.
bool CObjetTableau::__bTableauChercheInstance_USC(CSLevel* pclValeur, CSLevel* pclDebut, int& nResultat, u32 nOptions,
                                                  CVM* pclVM, CXError* pclErreur) {
  nResultat = -1;
  int nDebut = 0;
  if (pclDebut != nullptr && !bLitDebut(pclDebut, nDebut, pclVM, pclErreur)) return false;
  // The searched object is the one the slot designates.
  const void* pCle = pclValeur->pGetPointeur();
  // The offset is that of column 0 and the comparison is the linear one of the element type. A
  // start outside the rows is refused by the called method.
  return __bChercheColonneLineaire_USC(nDebut, true, 0, pCle, nResultat, s_bOrdreBinaire(pclVM), nOptions, pclErreur);
}

// Chooses the search from the element type first, then from the dimensions, and for two dimensions
// from the type of the first value. It also separates the values: what describes the search is
// taken off the front, and the rest goes on as keys and optional start.
bool CObjetTableau::__bTableauCherche_USC(int nMode, CSLevel* pclValeurs, int nNbValeur,
                                          STRechercheParcours& stParcours, int& nResultat, u32 nOptions, CVM* pclVM,
                                          CXError* pclErreur) {
  nResultat = -1;
  const u16 nBase = clGetTypeElement().nGetTypeBase();
  if (nBase == kTYPE_STRUCTURE || nBase == kTYPE_CLASSE || nBase == 72 || nBase == 111 || nBase == 137) {
    // Structures and objects are searched in one dimension only, which lets the methods below
    // treat a row as one element.
    if (nGetNbDim() != 1) return bErreur(pclErreur, ERR_VM_TABLEAU_CHAINE_STRUCTURE);
    if (clGetTypeElement().wGetType() == kTYPE_CLASSE_POINTEUR) return bErreur(pclErreur, ERR_VM_TRI_POINTEUR);
    if (nNbValeur < 1) return bErreur(pclErreur, ERR_VM_PARAMETRE_RECHERCHE);
    // A first value of the same base type as the elements is the object to find. Any other first
    // value is read as the text of the member criteria.
    if (pclValeurs[0].clGetType().nGetTypeBase() == nBase) {
      // For elements of base 36 the value must be of type 4132; another structure value of that
      // base is refused.
      if (nBase == kTYPE_STRUCTURE && pclValeurs[0].wGetTypeMasque() != kTYPE_STRUCTURE_DYN) {
        return bErreur(pclErreur, ERR_VM_RECHERCHE_STRUCTURE);
      }
      // An instance search knows only the first forward mode, with at most two values: the object
      // and the start.
      if (nMode != RECHERCHE_AVANT_DEBUT || nNbValeur > 2) return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
      return __bTableauChercheInstance_USC(pclValeurs, nNbValeur == 2 ? pclValeurs + 1 : nullptr, nResultat, nOptions,
                                           pclVM, pclErreur);
    }
    CXYString<wchar_t> clCritere;
    if (!pclValeurs[0].bGetStringConversion(clCritere, 0, nullptr, nullptr)) {
      return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
    }
    // The criteria text is taken off, so the remaining values start with the first key. With a
    // text and no value, the count passed is 0 and the called method checks it against the
    // criteria.
    return __bTableauChercheMembre_USC(clCritere.pszGet(), nMode, pclValeurs + 1, nNbValeur - 1, stParcours, nResultat,
                                       nOptions, pclVM, pclErreur);
  }
  if (nGetNbDim() == 1) {
    if (nNbValeur < 1) return bErreur(pclErreur, ERR_VM_PARAMETRE_RECHERCHE);
    if (nNbValeur > 2) return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
    // The values are the key and, when there are two, the start. The one-dimensional array is
    // searched as its column 0.
    return __bTableauChercheColonne1_USC(0, pclValeurs, nNbValeur == 2 ? pclValeurs + 1 : nullptr, nMode, stParcours,
                                         nResultat, nOptions, pclVM, pclErreur);
  }
  if (nGetNbDim() == 2) {
    if (nNbValeur < 1) return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
    if (nNbValeur == 1) return bErreur(pclErreur, ERR_VM_PARAMETRE_RECHERCHE);
    const u16 w = pclValeurs[0].wGetTypeMasque();
    // In two dimensions a text names the columns and an integer gives the number of a single one;
    // another type is refused at the end of the block.
    if (w == 16 || w == 19) {
      CXYString<wchar_t> clCritere;
      if (!pclValeurs[0].bGetStringConversion(clCritere, 0, nullptr, nullptr)) {
        return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
      }
      return __bTableauChercheColonneN_USC(clCritere.pszGet(), nMode, pclValeurs + 1, nNbValeur - 1, stParcours,
                                           nResultat, nOptions, pclVM, pclErreur);
    }
    if (w == 8) {
      if (nNbValeur != 2 && nNbValeur != 3) return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
      const int nColonne = pclValeurs[0].Lit<i32>();
      // Columns are counted from 1 by the caller: in an array of 4 columns, 4 becomes index 3,
      // while 0 and 5 are refused with the number given and the count.
      if (nColonne < 1 || nColonne > nGetDim(1)) return bErreur(pclErreur, ERR_VM_TABLEAU_COLONNE, nColonne, nGetDim(1));
      return __bTableauChercheColonne1_USC(nColonne - 1, pclValeurs + 1, nNbValeur == 3 ? pclValeurs + 2 : nullptr,
                                           nMode, stParcours, nResultat, nOptions, pclVM, pclErreur);
    }
    return bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
  }
  return bErreur(pclErreur, ERR_VM_TABLEAU_LIGNE_DIMENSION);
}

// ---- Procedure -------------------------------------------------------------------------------------

bool CObjetTableau::__bChercheProcedureLineaire_USC(CDelegue* pclProcedure, int nDebut, bool bAvant,
                                                    CSLevel* pclParametres, int nNbParametre, int& nResultat,
                                                    CVM* pclVM, CXError* pclErreur) {
  nResultat = -1;
  CVM* pclVMExec = nullptr;
  // The VM is found once for the whole walk, and a failure here ends the search before any row is
  // passed to the procedure.
  if (pclProcedure == nullptr ||
      pclProcedure->_eGetVM(pclVMExec, pclVM, 0, pclErreur) < CDelegue::GETVM_TROUVEE || pclVMExec == nullptr) {
    return false;
  }
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  const i64 nLargeur = static_cast<i64>(nGetNbParLigne()) * nGetTailleElement();
  // A position outside the rows is no error: the loop ends at once and the result stays -1.
  // Callers can thus pass the row after the last one or the one before row 0 without a test.
  for (int i = nDebut; i >= 0 && i < nLignes; i += bAvant ? 1 : -1) {
    int r = 0;
    // The procedure receives the address of the row and all the values. A call that fails stops
    // the walk with false, and its error is copied when it lies in another error object.
    if (!pclVMExec->bCallbackRecherche(pclProcedure, m_pbyStockage + i * nLargeur, clGetTypeElement(), pclParametres,
                                       nNbParametre, r)) {
      if (pclErreur != nullptr && pclErreur != pclVMExec->pclGetErreur()) pclErreur->Copy(*pclVMExec->pclGetErreur());
      return false;
    }
    // Zero means that the row matches; the sign has no use in a linear walk.
    if (r == 0) {
      nResultat = i;
      break;
    }
  }
  return true;
}

// ---- Sorted insertion ----------------------------------------------------------------------------------

bool CObjetTableau::__bCherchePosInsertionDicho_USC(int& nPosition, const unsigned char* pbyNouveau,
                                                    const unsigned char* pbyStockage, int nNb, int nLargeur,
                                                    PFN_Compare pfn, const CParametre& st) {
  // nPosition counts the rows known to come before the new one, so it is always the index of lo.
  // An empty array gives position 0.
  nPosition = 0;
  if (nNb <= 0) return true;
  const std::ptrdiff_t w = nLargeur;
  const unsigned char* lo = pbyStockage;
  const unsigned char* hi = pbyStockage + static_cast<std::ptrdiff_t>(nNb - 1) * w;
  int num = nNb;
  while (lo <= hi) {
    // The ends of each remaining range are compared, as in the checked search. Out of order, no
    // position would be right, hence -1 and false.
    if (pfn(lo, hi, st) > 0) {
      nPosition = -1;  // the rows are not in order
      return false;
    }
    const int half = num / 2;
    // One row left: the new row goes after it only when it is larger, and before it when equal.
    // With no row left, the position reached is the answer.
    if (num < 2) {
      if (num != 0 && pfn(pbyNouveau, lo, st) > 0) ++nPosition;
      return true;
    }
    // k rows lie before the row probed. Rows 10, 20, 30, 40 and new 25: k is 1 and 25 is above 20,
    // so the position becomes 2; then k is 0 and 25 is below 30, no row is left and the position
    // is 2.
    const int k = (num & 1) != 0 ? half : half - 1;
    const int r = pfn(pbyNouveau, lo + k * w, st);
    if (r == 0) {
      // The search stops at the first equal row it meets, so among several equal rows the place is
      // not always the first: three equal rows give position 1.
      nPosition += k;  // before the equal row probed
      return true;
    }
    if (r > 0) {
      // The row probed and the k rows before it are passed over, and lo moves by the same number
      // of rows, which keeps it in step with nPosition.
      nPosition += k + 1;
      lo += (k + 1) * w;
      num = half;
    } else {
      hi = lo + (k - 1) * w;
      num = k;
    }
  }
  return true;
}

// Finds the place of pbyNouveau with the criteria, options and procedure of the sort kept in
// m_stTri. On a false return nPosition must not be used: it may hold -1 or a count that was not
// finished.
bool CObjetTableau::__bCherchePosInsertionElement_USC(const unsigned char* pbyNouveau, int& nPosition, bool bBinaire,
                                                      CVM* pclVM, CXError* pclErreur) {
  nPosition = -1;
  // Without criteria and without a procedure there is no order to insert into. This test also
  // guarantees a first criterion where pstCritere[0] is read below.
  if (m_stTri.nNbCritere <= 0 && m_stTri.pclProcedure == nullptr) return bErreur(pclErreur, ERR_VM_AJOUT_TRIE);
  CComparaison::STInfoTri stInfo;
  stInfo.nNbCritere = m_stTri.nNbCritere;
  // The criteria and the procedure are borrowed from m_stTri for the length of this call; nothing
  // is copied or released here.
  stInfo.pstCritere = m_stTri.pstCritere;
  stInfo.pclProcedure = m_stTri.pclProcedure;
  stInfo.pclVM = pclVM;
  stInfo.pclTypeElement = &clGetTypeElement();
  CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = m_stTri.nOptions;
  PFN_Compare pfn;
  // The mask clears bit 0x0100 alone, so the high bits that tell 4132, 4133 and 16421 from the
  // plain types remain.
  const u16 w = clGetTypeElement().wGetType() & 0xFEFF;
  // The procedure comes before the type of the elements: when the array was sorted by one, only it
  // knows the order. It cannot run without a VM.
  if (m_stTri.pclProcedure != nullptr) {
    if (pclVM == nullptr) return bErreur(pclErreur, ERR_VM_AJOUT_TRIE);
    pfn = &CComparaison::s_nCompareFonction1;
  } else if (w == kTYPE_STRUCTURE_DYN) {
    pfn = &CComparaison::s_nCompareDynStruct;
  } else if (w == kTYPE_STRUCTURE) {
    pfn = &CComparaison::s_nCompareStruct;
  } else if (w == kTYPE_CLASSE || w == kTYPE_CLASSE_DYN || w == kTYPE_CLASSE_POINTEUR) {
    pfn = &CComparaison::s_nCompareClasse;
  } else {
    // For simple elements only the direction of the first criterion counts, and it is given to the
    // chooser as an option.
    pfn = CComparaison::s_pfnGetComparaison(clGetTypeElement(),
                                            m_stTri.pstCritere[0].bCroissant != 0 ? 0 : CComparaison::kDECROISSANT);
    // This comparison takes nOffset as a number of bytes. Leaving the address of stInfo there
    // would make it read far outside the row.
    st.nOffset = 0;
  }
  const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  // The last row is left out of the search: with 6 rows the first 5 are examined. With one row or
  // none the position is 0.
  const int nAvant = nGetNbLigne() - 1;
  // A comparison can leave by throwing an int, which ends the halving midway. The message is then
  // the one in the VM, copied unless the caller already uses that object, and not the one for rows
  // out of order.
  try {
    if (!__bCherchePosInsertionDicho_USC(nPosition, pbyNouveau, m_pbyStockage, nAvant, nLargeur, pfn, st)) {
      return bErreur(pclErreur, ERR_VM_AJOUT_TRIE);
    }
  } catch (int) {
    if (pclVM != nullptr && pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) {
      pclErreur->Copy(*pclVM->pclGetErreur());
    }
    return false;
  }
  return true;
}

// ---- The language's searches -------------------------------------------------------------------------

u32 CObjetTableau::veChercheElement_USC(CAny& clResultat, int nMode, CSLevel* pclValeurs, int nNbValeur,
                                        STRechercheParcours& stParcours, int nOptions, CVM* pclVM,
                                        CXError* pclErreur) {
  // The result is set to -1 before anything can fail, so the caller reads a defined value even
  // after kVE_ECHEC.
  s_PoseEntier(&clResultat, -1);
  // Declared at function level so that it lives until the return and covers the whole search; in a
  // narrower block it would end too soon.
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  int nResultat = -1;
  if (!__bTableauCherche_USC(nMode, pclValeurs, nNbValeur, stParcours, nResultat, static_cast<u32>(nOptions), pclVM,
                             pclErreur)) {
    return kVE_ECHEC;
  }
  // Row 0 is returned as 1, and not found stays -1, so 0 is never a result.
  s_PoseEntier(&clResultat, nResultat >= 0 ? nResultat + 1 : -1);
  return kVE_FAIT;
}

// The same service with the comparison left to the application's procedure. nDebut is 1-based, and
// any value below 1 means that no start was given. Values are passed to the procedure as they are,
// with no conversion to the element type.
u32 CObjetTableau::veChercheElementProcedure_USC(CAny& clResultat, CDelegue* pclProcedure, int nMode, int nDebut,
                                                 CSLevel* pclValeurs, int nNbValeur, STRechercheParcours& stParcours,
                                                 CVM* pclVM, CXError* pclErreur) {
  s_PoseEntier(&clResultat, -1);
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  int nResultat = -1;
  bool b = true;
  switch (nMode) {
    case RECHERCHE_DICHO_VERIFIEE: {
      const unsigned long nLigne = static_cast<unsigned long>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
      // The halving is inherited by CRechercheProcedure, and __vbCompareElement gives it the
      // result for a row. nDebut and stParcours have no part in this mode.
      CRechercheProcedure cl(m_pbyStockage, nLignes, clGetTypeElement(), nLigne, pclProcedure, pclValeurs, nNbValeur,
                             pclVM, pclErreur);
      b = cl.eRechercheDichotomique(nResultat, 0) == CXRecherche::RECHERCHE_FAITE;
      break;
    }
    case RECHERCHE_AVANT_DEBUT:
      // A start of 4 is row 3; without a start the walk begins at row 0.
      b = __bChercheProcedureLineaire_USC(pclProcedure, nDebut >= 1 ? nDebut - 1 : 0, true, pclValeurs, nNbValeur,
                                          nResultat, pclVM, pclErreur);
      break;
    case RECHERCHE_AVANT_SUIVANT:
      b = __bChercheProcedureLineaire_USC(pclProcedure, nDebut >= 1 ? nDebut - 1 : stParcours.nDernier + 1, true,
                                          pclValeurs, nNbValeur, nResultat, pclVM, pclErreur);
      break;
    case RECHERCHE_ARRIERE_PRECEDENT:
      b = __bChercheProcedureLineaire_USC(pclProcedure, nDebut >= 1 ? nDebut - 1 : stParcours.nDernier - 1, false,
                                          pclValeurs, nNbValeur, nResultat, pclVM, pclErreur);
      break;
    case RECHERCHE_ARRIERE_FIN:
      b = __bChercheProcedureLineaire_USC(pclProcedure, nDebut >= 1 ? nDebut - 1 : nLignes - 1, false, pclValeurs,
                                          nNbValeur, nResultat, pclVM, pclErreur);
      break;
    // The unchecked binary mode ends here too: with a procedure, only RECHERCHE_DICHO_VERIFIEE is
    // accepted.
    default:
      bErreur(pclErreur, ERR_VM_VALEUR_RECHERCHE);
      return kVE_ECHEC;
  }
  // On failure the kept row is unchanged and clResultat is still -1.
  if (!b) return kVE_ECHEC;
  // The binary mode does not move the kept row; a linear one stores its result even when it is -1.
  if (nMode != RECHERCHE_DICHO_VERIFIEE) stParcours.nDernier = nResultat;
  s_PoseEntier(&clResultat, nResultat >= 0 ? nResultat + 1 : -1);
  return kVE_FAIT;
}

}  // namespace vj
