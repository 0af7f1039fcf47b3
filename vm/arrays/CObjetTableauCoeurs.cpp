// Storage cores of the array: rows written from values and from nested
// lists, the accumulators of the sums (by column and by member), the
// member lookup of arrays of structures and classes, and the chart read.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>

#include "include/IDecimal.h"
#include "include/STAccesIndice.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringMap.h"
#include "util/values/CDecimal.h"
#include "util/values/CMoney.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGetMembre.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Moves dynamic values into the raw storage of an array and reads that storage back for sums and
// charts. Rows and nested lists end in the same helper, which converts one value and assigns it
// through a temporary variable, so that the element type's own assignment applies. Sums walk the
// rows through an address callback and accumulate by type code; for a member, a CGetMembre
// accessor resolves the name first and then gives the address row by row. The chart read resolves
// its column or member on the first call and keeps the answer in the caller's STAccesIndice for
// the next rows.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_LISTE = 83;
constexpr u16 kTYPE_STRUCTURE = 36;
constexpr u16 kTYPE_CLASSE = 37;
// The dynamic codes are the static ones plus 0x1000 (36 + 4096 = 4132, 37 + 4096 = 4133) and the
// object pointer is 37 + 0x4000 = 16421. They differ from the static codes in the high byte alone,
// so a test that must tell them apart has to compare the whole code.
constexpr u16 kTYPE_STRUCTURE_DYN = 4132;
constexpr u16 kTYPE_CLASSE_DYN = 4133;
constexpr u16 kTYPE_POINTEUR_OBJET = 16421;

template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  // A null pclErreur loses the text but not the failure: the result is false either way, which
  // lets callers write "return bErreur(...)".
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}

// Simple value types: members and elements that sorts, searches, sums and
// charts read directly.
bool bTypeSimple(u16 w) {
  // Flags above the low byte are ignored: 0x108 is tested as 8 and accepted, 4132 as 36 and
  // refused. Codes 150 and 151 are outside the list, and the chart read admits them by its own
  // test.
  const u16 n = static_cast<u16>(w & 0xFF);
  return (n >= 1 && n <= 31) || n == 73 || n == 81 || n == 110 || n == 128 || n == 129 || n == 134;
}

// The class of the elements of an array of structures or classes.
CKLClass* pclClasseElement(const CTypeCommun& clType) {
  // Null when the type has no structure or when it is not a CKLClass; both member lookups turn
  // that null into an error.
  return dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
}

// One value assigned to the element at pby through a temporary variable.
bool bAffecteValeur(const CObjetTableau& cl, unsigned char* pby, const CAny& clValeur, CVM* pclVM,
                    CXError* pclErreur) {
  // The slot carries the value between the CAny and the element. A list is copied in as a list,
  // anything else goes through the ANY conversion, and the final conversion to the element type is
  // left to the assignment.
  CSLevel clNiveau;
  STTabAny stListe;
  if (CAny_KLTABANY::s_bGetDirect(stListe, clValeur)) {
    clNiveau.CopieTableauValeur(stListe);
  } else if (!clNiveau.bConvertTypeANY(&clValeur, pclErreur)) {
    return false;
  }
  // The variable is laid over pby itself, so assigning to it writes straight into the array's
  // storage. It also receives the array's attributes, which the assignment may depend on.
  CVariable* pclVar = CVariable::s_pclCreeVarTemp(cl.clGetTypeElement(), pby, nullptr, &cl.clGetAttributs(), 0);
  if (pclVar == nullptr) {
    if (clNiveau.bProprietaire()) clNiveau.Purge(pclVM);
    return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  }
  // The result is kept aside because the variable must be released and an owning slot purged
  // whether or not the assignment worked. The purge comes after the assignment, which still reads
  // the slot.
  const bool b = pclVar->vbAffecte(&clNiveau, pclVM, pclErreur, 4);
  pclVar->vRelease();
  if (clNiveau.bProprietaire()) clNiveau.Purge(pclVM);
  return b;
}

}  // namespace

// ---- Rows from values ---------------------------------------------------------------------------

bool CObjetTableau::__bAffecteElement_USC(unsigned char* pby, const CAny* tabValeurs, int nNbValeur, CVM* pclVM,
                                          CXError* pclErreur) {
  // With no address or no values the call succeeds only if there was nothing to write: a count of
  // 0 gives true, a count of 3 gives false.
  if (pby == nullptr || tabValeurs == nullptr) return nNbValeur <= 0;
  // A row is nGetDim(1) elements wide in two dimensions and one element in any other shape. With 4
  // columns, 6 values write 4 elements and ignore the last two, while 2 values leave columns 3 and
  // 4 as they were.
  const int nParLigne = nGetNbDim() == 2 ? nGetDim(1) : 1;
  const int n = std::min(nParLigne, nNbValeur);
  const i64 nTaille = nGetTailleElement();
  // The first refused value ends the row; the elements written before it keep their new values.
  for (int i = 0; i < n; ++i) {
    // The slot made from the value gives an object reference's value.
    if (!bAffecteValeur(*this, pby + i * nTaille, tabValeurs[i], pclVM, pclErreur)) return false;
  }
  return true;
}

// ---- Nested lists ---------------------------------------------------------------------------------

int CObjetTableau::__s_nAnalyseTabAny(const STTabAny& tab, int* pnDim, int nNiveau, int nDernierNiveau) {
  // Returns the depth of the list from this level down, or -1 when it is not regular, and raises
  // pnDim to the largest size met at each level. Sizes already in pnDim act as minimums. For
  // {{1,2},{3,4,5}} with last level 1, pnDim becomes 2 and 3, each inner list returns 1 and the
  // outer one returns 2.
  if (pnDim == nullptr || nNiveau < 0 || nNiveau >= kNB_DIM_MAX) return -1;
  if (tab.nNb > pnDim[nNiveau]) pnDim[nNiveau] = tab.nNb;
  // An empty list counts as one level, so {} may stand beside {1,2} but not beside {{1}}.
  if (tab.nNb == 0 || tab.pclTab == nullptr) return 1;
  // The first item decides for the whole level. At the last level a nested list is taken as a
  // plain value, which the copy then assigns to the element as a list.
  const bool bImbrique = tab.pclTab[0].nGetTypeCode() == kTYPE_LISTE && nNiveau < nDernierNiveau;
  if (!bImbrique) {
    // Every item at this depth must be a plain value.
    for (int i = 0; i < tab.nNb; ++i) {
      // Refuses a mix such as {1,{2}} above the last level; at the last level the test cannot fire
      // and the mix passes.
      if (tab.pclTab[i].nGetTypeCode() == kTYPE_LISTE && nNiveau < nDernierNiveau) return -1;
    }
    return 1;
  }
  int nProfondeur = -1;
  for (int i = 0; i < tab.nNb; ++i) {
    if (tab.pclTab[i].nGetTypeCode() != kTYPE_LISTE) return -1;
    STTabAny stImbrique;
    if (!CAny_KLTABANY::s_bGetDirect(stImbrique, tab.pclTab[i])) return -1;
    const int n = __s_nAnalyseTabAny(stImbrique, pnDim, nNiveau + 1, nDernierNiveau);
    // Sublists may differ in size but not in depth: {{1},{{2}}} with last level 2 gives 1 and then
    // 2, hence -1.
    if (n < 0 || (nProfondeur >= 0 && n != nProfondeur)) return -1;
    nProfondeur = n;
  }
  return nProfondeur + 1;
}

// Descends one dimension per call. All levels share pnIndice, each writing its own entry, so at
// the last level it holds the full path to the element; it needs room for nGetNbDim() indexes.
bool CObjetTableau::__bCopieValeur_USC(unsigned char* pbyStockage, const STTabAny& tab, int* pnIndice, int nNiveau,
                                       CVM* pclVM, CXError* pclErreur) {
  const int nNbDim = nGetNbDim();
  if (pnIndice == nullptr || nNiveau < 0 || nNiveau >= nNbDim) return false;
  // Items beyond the dimension are ignored, and a shorter list leaves the remaining elements
  // untouched. A short sublist is therefore not an error.
  const int n = std::min(nGetDim(nNiveau), tab.nNb);
  for (int i = 0; i < n; ++i) {
    // Indexes are 1-based here, in step with the 1 passed after pnIndice in the address call
    // below.
    pnIndice[nNiveau] = i + 1;
    const CAny& clItem = tab.pclTab[i];
    // Above the last dimension the item has to be a list; a plain value there stops the copy.
    if (nNiveau < nNbDim - 1) {
      STTabAny stImbrique;
      if (!CAny_KLTABANY::s_bGetDirect(stImbrique, clItem)) return false;
      if (!__bCopieValeur_USC(pbyStockage, stImbrique, pnIndice, nNiveau + 1, pclVM, pclErreur)) {
        return false;
      }
      continue;
    }
    unsigned char* pby = __pbyGetAdresseElement_USC(pbyStockage, nNbDim, 1, pnIndice, 1, pclVM, pclErreur);
    if (pby == nullptr || !bAffecteValeur(*this, pby, clItem, pclVM, pclErreur)) return false;
  }
  return true;
}

// ---- Sums ---------------------------------------------------------------------------------------

struct CObjetTableau::STSomme {
  // One of the two exact sums is used in a walk, according to the type code, while dFlottant runs
  // beside it from the first value. When the exact sum overflows, the float is thus already
  // complete and no second walk is needed.
  CMoney stMonetaire{};
  CDecimal clDecimal{CDecimal::kPRECISION_MAX, 0};
  double dFlottant = 0;
  bool bDeborde = false;  // the exact sum overflowed: the float stands
};

CObjetTableau::EResultatSomme CObjetTableau::__eSommeCY(STSomme& st, const unsigned char* pbyValeur) noexcept {
  CMoney stValeur;
  // Copied byte by byte, so the element's address needs no particular alignment.
  std::memcpy(&stValeur, pbyValeur, sizeof stValeur);
  // Added before the overflow test, because the float must include the very value that overflows
  // and those that follow it.
  st.dFlottant += dMonetaireVersDouble(&stValeur);
  if (st.bDeborde) return SOMME_FLOTTANT_SEUL;
  // A null result signals the overflow. bDeborde then stays set, and later values go to the float
  // alone.
  if (pstAddMonetaire(&st.stMonetaire, &stValeur) == nullptr) {
    st.bDeborde = true;
    return SOMME_FLOTTANT_SEUL;
  }
  return SOMME_AJOUTEE;
}

CObjetTableau::EResultatSomme CObjetTableau::__eSommeDEC(STSomme& st, const unsigned char* pbyValeur,
                                                         const CTypeCommun& clType) noexcept {
  const u32 dwExtra = clType.dwGetExtra();
  // Precision sits in bits 8 to 15 and scale in bits 0 to 7: an extra of 0x1204 reads as precision
  // 18, scale 4.
  const int nPrecision = static_cast<int>((dwExtra >> 8) & 0xFF);
  const int nScale = static_cast<int>(dwExtra & 0xFF);
  CDecimal clValeur(CDecimal::kPRECISION_MAX, 0);
  if (nPrecision == 0) {
    clValeur.SetPSB(pbyValeur);  // no declared precision: the 18-byte form
  } else {
    clValeur.FromMemory(pbyValeur, nPrecision, nScale);
  }
  double d = 0;
  clValeur.nGetR8(&d);
  st.dFlottant += d;
  if (st.bDeborde) return SOMME_FLOTTANT_SEUL;
  CDecimal clSomme(CDecimal::kPRECISION_MAX, 0);
  // The addition goes to a separate result, so that an overflow, bit 2 of the return code, leaves
  // the last exact sum intact. Other bits are not treated as failures.
  if ((CDecimal::nAdd(&st.clDecimal, &clValeur, &clSomme) & 2) != 0) {
    st.bDeborde = true;
    return SOMME_FLOTTANT_SEUL;
  }
  st.clDecimal = clSomme;
  return SOMME_AJOUTEE;
}

namespace {

// The sum's value into the dynamic value (null and 0x04 flags cleared).
void PoseSomme(CAny& clResultat, u16 wType, const void* p, unsigned long nTaille = 0) {
  // The type comes first, since pclGetKind() depends on it to store the bytes in the right form. A
  // size is given just for the packed decimal; the other kinds know theirs.
  clResultat.__SetType(wType);
  if (nTaille > 0) {
    clResultat.pclGetKind()->SetValue(p, nTaille);
  } else {
    clResultat.pclGetKind()->SetValue(p);
  }
  clResultat.SetFlags(static_cast<u16>(clResultat.nGetFlags() & ~0x05));
}

// The walk over the values of one kind, each read at the address that
// pbyValeur(i) gives (null: skipped), the count of values added.
template <typename F>
u32 eSommeValeurs(CAny& clResultat, u16 w, const CTypeCommun& clType, int nNb, F pbyValeur, int& nCompte) {
  using T = CObjetTableau;
  // Set even when the type is refused, so the caller's count is defined on both results.
  nCompte = 0;
  // The loop shared by all types: Ajoute adds one value, and a null address is neither added nor
  // counted.
  auto Parcourt = [&](auto Ajoute) {
    for (int i = 0; i < nNb; ++i) {
      const unsigned char* pby = pbyValeur(i);
      if (pby == nullptr) continue;
      Ajoute(pby);
      ++nCompte;
    }
  };
  switch (w) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 14: {
      // Integer types of any width accumulate in 64 bits; the inner switch just picks the width
      // and sign each element is read with.
      long long nSomme = 0;
      Parcourt([&](const unsigned char* pby) {
        switch (w) {
          case 2: T::__eSomme<long long, unsigned char>(nSomme, pby); break;
          case 3: T::__eSomme<long long, unsigned short>(nSomme, pby); break;
          case 4: T::__eSomme<long long, unsigned int>(nSomme, pby); break;
          case 5: T::__eSomme<long long, unsigned long long>(nSomme, pby); break;
          case 6: T::__eSomme<long long, char>(nSomme, pby); break;
          case 7: T::__eSomme<long long, short>(nSomme, pby); break;
          case 8: case 14: T::__eSomme<long long, int>(nSomme, pby); break;
          default: T::__eSomme<long long, long long>(nSomme, pby); break;
        }
      });
      // 2147483647 itself is given as a 64-bit integer.
      if (nSomme >= -2147483648LL && nSomme <= 2147483646LL) {
        // The result type follows the value, not the element type: an empty array gives 0 as type
        // 8, while three elements of 1000000000 make 3000000000, which goes out as type 9 below.
        const i32 n = static_cast<i32>(nSomme);
        PoseSomme(clResultat, 8, &n);
      } else {
        const i64 n = nSomme;
        PoseSomme(clResultat, 9, &n);
      }
      return T::kSOMME_OK;
    }
    case 10: case 13: {
      T::STSomme st;
      Parcourt([&](const unsigned char* pby) {
        if (w == 10) {
          T::__eSommeCY(st, pby);
        } else {
          T::__eSommeDEC(st, pby, clType);
        }
      });
      // The adders' return codes can be ignored in the walk because st carries the overflow. When
      // it is set, a money or decimal sum goes out as a double, type 12.
      if (st.bDeborde) {
        PoseSomme(clResultat, 12, &st.dFlottant);
      } else if (w == 10) {
        PoseSomme(clResultat, 10, &st.stMonetaire);
      } else {
        unsigned char abyPSB[CDecimal::kTAILLE_PSB];
        st.clDecimal.GetPSB(abyPSB);
        PoseSomme(clResultat, 13, abyPSB, sizeof abyPSB);
      }
      return T::kSOMME_OK;
    }
    case 11: {
      // Accumulated in a float, so the sum has float precision and keeps type 11.
      float f = 0;
      Parcourt([&](const unsigned char* pby) { T::__eSomme<float, float>(f, pby); });
      PoseSomme(clResultat, 11, &f);
      return T::kSOMME_OK;
    }
    case 12: {
      double d = 0;
      Parcourt([&](const unsigned char* pby) { T::__eSomme<double, double>(d, pby); });
      PoseSomme(clResultat, 12, &d);
      return T::kSOMME_OK;
    }
    case 27: {
      // Keeps type 27 whatever its size, unlike the integer types above.
      long long n = 0;
      Parcourt([&](const unsigned char* pby) { T::__eSomme<long long, long long>(n, pby); });
      PoseSomme(clResultat, 27, &n);
      return T::kSOMME_OK;
    }
    default:
      // clResultat is left untouched for a type that cannot be summed.
      return T::kSOMME_TYPE;
  }
}

}  // namespace

u32 CObjetTableau::__eSomme_USC(CAny& clResultat, int nOffset, const CTypeCommun& clType, int& nNb, CVM*,
                                CXError*) {
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  // The step is a whole row and nOffset picks the column or member: with 3 columns of 8 bytes the
  // step is 24, and offset 8 sums the second column.
  const i64 nPas = static_cast<i64>(nGetNbParLigne()) * nGetTailleElement();
  int nCompte = 0;
  const u32 e = eSommeValeurs(clResultat, clType.wGetTypeMasque(), clType, nLignes,
                              [&](int i) { return m_pbyStockage + i * nPas + nOffset; }, nCompte);
  // Reports the number of rows, even with kSOMME_TYPE; the member walk below reports the values
  // really added.
  nNb = nLignes;
  return e;
}

u32 CObjetTableau::__eSomme_USC(CAny& clResultat, const wchar_t* pszMembre, CGetMembre& clAccesseur, int& nNb,
                                CVM* pclVM, CXError* pclErreur) {
  const CTypeCommun& clElement = clGetTypeElement();
  const u16 w = clElement.wGetTypeMasque();
  // Must come before the offset and the type are read from the accessor, as it is what fills them.
  if (!clAccesseur.bInitAcces(pclClasseElement(clElement), pszMembre, pclErreur)) return kSOMME_ECHEC;
  // Structures lie inline in the row, so a member is just a column at a fixed offset. The other
  // kinds hold a pointer and need the accessor row by row.
  if (w == kTYPE_STRUCTURE) {
    return __eSomme_USC(clResultat, static_cast<int>(clAccesseur.nGetOffset()), clAccesseur.clGetType(), nNb, pclVM,
                        pclErreur);
  }
  const int nLignes = nGetNbDim() == 0 ? 0 : nGetNbLigne();
  // A code of 1 gives a value and 2 skips the row. Any other code sets bFin: the remaining rows
  // are skipped and the sum so far is returned as a success.
  bool bFin = false;
  return eSommeValeurs(clResultat, clAccesseur.clGetType().wGetTypeMasque(), clAccesseur.clGetType(), nLignes,
                       [&](int i) -> const unsigned char* {
                         if (bFin) return nullptr;
                         unsigned char* pbyMembre = nullptr;
                         const int e = clAccesseur.veGetMembre(pbyGetAdresseStructure(i), pbyMembre);
                         if (e == 1) return pbyMembre;
                         if (e != 2) bFin = true;
                         return nullptr;
                       },
                       nNb);
}

// ---- Members of the elements --------------------------------------------------------------------

bool CGetMembre::bInitAcces(CKLClass* pclClasse, const wchar_t* pszNom, CXError* pclErreur) {
  m_pclClasse = pclClasse;
  if (pclClasse == nullptr || pszNom == nullptr) return bErreur(pclErreur, ERR_VM_MEMBRE_COMPOSEE, pszNom, L"");
  // The lookup uses the standardised form of the name, or the name as given when that form cannot
  // be made. The copy is freed right after the lookup, and the errors quote the caller's spelling.
  wchar_t* psz = STR_pszCreateStandard(pszNom);
  const CTypeCommun* pclType = nullptr;
  CKLCommunClass* pclProprietaire = nullptr;
  const CListeAttributCommun* pclAttributs = nullptr;
  const bool b = pclClasse->_bGetInfoMembre(psz != nullptr ? psz : pszNom, &m_nOffset, &m_nIndiceSection, &pclType,
                                            &pclProprietaire, &pclAttributs);
  std::free(psz);
  if (!b || pclType == nullptr) {
    return bErreur(pclErreur, ERR_VM_MEMBRE_COMPOSEE, pszNom, pclClasse->clGetNom().pszGet());
  }
  m_clType.Copy(*pclType);
  return true;
}

int CGetMembreStructure::veGetMembre(unsigned char* pbyElement, unsigned char*& pbyMembre) {
  pbyMembre = nullptr;
  // The element holds a pointer to the structure, not its bytes. A null pointer or a structure
  // without memory returns 2, a row without a value rather than an error.
  auto* pcl = pbyElement != nullptr ? static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pbyElement))
                                    : nullptr;
  if (pcl == nullptr || pcl->pbyGetMemoire() == nullptr) return 2;
  pbyMembre = pcl->pbyGetMemoire() + m_nOffset;
  return 1;
}

int CGetMembreClasse::veGetMembre(unsigned char* pbyElement, unsigned char*& pbyMembre) {
  pbyMembre = nullptr;
  auto* pcl = pbyElement != nullptr ? static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyElement)) : nullptr;
  // A destroyed instance or one in error is treated like a null reference, so its members are not
  // read.
  if (pcl == nullptr || (pcl->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) != 0) {
    return 2;
  }
  pbyMembre = pcl->pbyGetMembres() + m_nOffset;
  return 1;
}

bool CObjetTableau::bChercheMembre_USC(const wchar_t* pszNom, int* pnIndice, int* pnOffset, CTypeCommun* pclType,
                                       const CListeAttributCommun** ppclAttributs, CXError* pclErreur) const {
  const CTypeCommun& clElement = clGetTypeElement();
  CKLClass* pclClasse = pclClasseElement(clElement);
  // The output pointers are all optional and are written after the last check, so a refused name
  // leaves them unchanged.
  if (pclClasse == nullptr) return bErreur(pclErreur, ERR_VM_MEMBRE_COMPOSEE, pszNom != nullptr ? pszNom : L"", L"");
  wchar_t* psz = STR_pszCreateStandard(pszNom != nullptr ? pszNom : L"");
  u32 nOffset = 0;
  i32 nIndice = -1;
  const CTypeCommun* pclTypeMembre = nullptr;
  CKLCommunClass* pclProprietaire = nullptr;
  const CListeAttributCommun* pclAttributs = nullptr;
  const bool b = pclClasse->_bGetInfoMembre(psz != nullptr ? psz : L"", &nOffset, &nIndice, &pclTypeMembre,
                                            &pclProprietaire, &pclAttributs);
  std::free(psz);
  if (!b || pclTypeMembre == nullptr) {
    return bErreur(pclErreur, ERR_VM_MEMBRE_COMPOSEE, pszNom != nullptr ? pszNom : L"", pclClasse->clGetNom().pszGet());
  }
  if (!bTypeSimple(pclTypeMembre->wGetType())) {
    return bErreur(pclErreur, ERR_VM_TRI_TYPE_MEMBRE, pszNom != nullptr ? pszNom : L"", pclClasse->clGetNom().pszGet());
  }
  const u16 w = clElement.wGetTypeMasque();
  // Class instances: relative to the base the member readers use.
  const i64 nEntete = w == kTYPE_CLASSE || w == kTYPE_CLASSE_DYN ? pclClasse->nGetTailleEntete() : 0;
  if (pnIndice != nullptr) *pnIndice = nIndice;
  // With a header of 24 bytes, a member at offset 16 gives 40 for a class element and 16 for a
  // structure. A reader starting from pbyGetMembres() has to take the header off again, as the
  // chart read does: 40 - 24 = 16.
  if (pnOffset != nullptr) *pnOffset = static_cast<int>(nOffset + nEntete);
  if (pclType != nullptr) pclType->Copy(*pclTypeMembre);
  if (ppclAttributs != nullptr) *ppclAttributs = pclAttributs;
  return true;
}

// ---- Chart read ---------------------------------------------------------------------------------

bool CObjetTableau::__bRecupereElementGRF_USC(unsigned char* pbyStockage, STAccesIndice* pst,
                                              unsigned char*& pbyValeur, CTypeCommun& clType, CXError* pclErreur) {
  // True with a null pbyValeur means that the row has no value; false means an error.
  pbyValeur = nullptr;
  if (pst == nullptr) return false;
  if (pbyStockage == nullptr) pbyStockage = m_pbyStockage;
  const CTypeCommun& clElement = clGetTypeElement();
  const u16 w = clElement.wGetTypeMasque();
  const int nNbDim = nGetNbDim();
  const bool bComposee = w == kTYPE_STRUCTURE || w == kTYPE_CLASSE || w == kTYPE_STRUCTURE_DYN ||
                         w == kTYPE_CLASSE_DYN || w == kTYPE_POINTEUR_OBJET;
  // Zero means "not resolved yet" and -1 stands for a resolved offset of 0. The caller must start
  // from 0 and keep the same STAccesIndice for one column or member, otherwise an earlier answer
  // is reused.
  if (pst->nOffsetMembre == 0) {
    if (nNbDim == 2) {
      if (!bTypeSimple(w)) return bErreur(pclErreur, ERR_VM_TRI_TYPE_MEMBRE, L"", clElement.pszGetNom());
      // The column is 1-based: column 3 of 8-byte elements gives 16, and column 1 gives 0, stored
      // as -1 by the next line.
      pst->nOffsetMembre = pst->nColonne > 0 ? (pst->nColonne - 1) * nGetTailleElement() : 0;
      if (pst->nOffsetMembre == 0) pst->nOffsetMembre = -1;
      pst->dwTypeMembre = clElement.wGetType();
    } else if (nNbDim == 1 && bComposee) {
      int nOffset = 0;
      CTypeCommun clMembre;
      if (!bChercheMembre_USC(pst->pszMembre, nullptr, &nOffset, &clMembre, nullptr, pclErreur)) return false;
      pst->nOffsetMembre = nOffset == 0 ? -1 : nOffset;
      pst->dwTypeMembre = clMembre.wGetType();
    } else if (nNbDim == 1) {
      if (!bTypeSimple(w) && w != 150 && w != 151) {
        return bErreur(pclErreur, ERR_VM_TRI_TYPE_MEMBRE, L"", clElement.pszGetNom());
      }
      pst->nOffsetMembre = -1;
      pst->dwTypeMembre = clElement.wGetType();
    } else {
      return false;
    }
  }
  clType = CTypeCommun(static_cast<u16>(pst->dwTypeMembre));
  // Turns the -1 marker back into a real offset of 0.
  const i64 nOffset = pst->nOffsetMembre < 0 ? 0 : pst->nOffsetMembre;
  const int nLigne = pst->nLigne - 1;
  // Rows are 1-based for the caller, and a null storage is reported through the same index error.
  if (nLigne < 0 || nLigne >= nGetNbLigne() || pbyStockage == nullptr) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_INDICE, 1, nGetNbLigne(), pst->nLigne);
  }
  // The widening cast comes first, so the whole product is computed in 64 bits.
  unsigned char* pbyLigne = pbyStockage + static_cast<i64>(nLigne) * nGetNbParLigne() * nGetTailleElement();
  if (nNbDim == 1 && (w == kTYPE_CLASSE || w == kTYPE_CLASSE_DYN || w == kTYPE_POINTEUR_OBJET)) {
    auto* pcl = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyLigne));
    // An empty reference is no error: the row simply gives no value.
    if (pcl == nullptr) return true;
    if ((pcl->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) != 0) return true;
    // The offset counts the instance header area.
    pbyValeur = pcl->pbyGetMembres() + nOffset - pclClasseElement(clElement)->nGetTailleEntete();
    return true;
  }
  if (nNbDim == 1 && w == kTYPE_STRUCTURE_DYN) {
    auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pbyLigne));
    if (pcl == nullptr || pcl->pbyGetMemoire() == nullptr) return true;
    pbyValeur = pcl->pbyGetMemoire() + nOffset;
    return true;
  }
  // Plain elements, inline structures and two-dimension arrays have their value in the row itself.
  pbyValeur = pbyLigne + nOffset;
  return true;
}

}  // namespace vj
