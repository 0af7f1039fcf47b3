/*
 * Runs the machine's FOR EACH over strings, and the substring searches beneath it, for 8-bit and
 * wide text. The CVM factories at the end pick an iterator from the operand types on the stack;
 * __bInitialisePourToutChaine then converts the operands into it, pops the slots and sets the
 * option last. From there vePremier places m_stParcours.nPosition and goes on through veSuivant,
 * which leaves its result in m_nResultat, and a piece in m_clMorceau, for the vbEmpile methods to
 * push. Those methods therefore have a current element only after a step that returned
 * PARCOURS_ELEMENT.
 */
#include "vm/Source/CPourToutChaine.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "util/any/CAny.h"
#include "util/strings/StrBlock.h"
#include "util/strings/StringChar.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Passed to RemplitErreur to tell which operand failed to convert. kLIEU_PARAMETRE1 also steers
// bConvertit to the setter for operand 1, so these values must stay distinct.
constexpr int kLIEU_OPTION = 104;
constexpr int kLIEU_PARAMETRE1 = 105;
constexpr int kLIEU_PARAMETRE2 = 106;

// Left undefined on purpose of the two specialisations: any other string class fails to compile
// instead of walking with a wrong type number.
template <typename S>
struct STChaine;
template <>
struct STChaine<CXYString<char>> {
  using T = char;
  static constexpr u16 kTYPE = 19;
};
template <>
struct STChaine<CXYString<wchar_t>> {
  using T = wchar_t;
  static constexpr u16 kTYPE = 16;
};

// The length is asked for only when there is a buffer; a null one counts as 0.
template <typename S>
int nLongueur(const S& cl) {
  return cl.pszGet() != nullptr ? cl.nGetLongueur() : 0;
}

bool bSepareMot(char c) { return STR_bWhiteCharOrPunctA(c); }
bool bSepareMot(wchar_t c) { return STR_bWhiteCharOrPunctW(c); }
// Identical units skip the library call, which is needed only for units that differ.
bool bEgalSouple(char a, char b) { return a == b || STR_nCompareCharSoupleA(a, b) == 0; }
bool bEgalSouple(wchar_t a, wchar_t b) { return a == b || STR_nCompareCharSoupleW(a, b) == 0; }

// Whether the substring occurs at index i under the options (whole word,
// soft comparison).
template <typename T>
bool bOccurrenceEn(const T* psz, int nLg, int i, const T* pszCherche, int n, u32 nOptions) {
  // REQUIRES i + n <= nLg, since neither comparison checks the end of the text; the callers bound
  // i for this.
  if ((nOptions & kPOSITION_SOUPLE) != 0) {
    for (int k = 0; k < n; ++k) {
      if (!bEgalSouple(psz[i + k], pszCherche[k])) return false;
    }
  } else if (std::memcmp(psz + i, pszCherche, static_cast<std::size_t>(n) * sizeof(T)) != 0) {
    return false;
  }
  if ((nOptions & kPOSITION_MOT_ENTIER) != 0) {
    // The edges of the text count as separators, and testing them first keeps the reads inside it.
    // For ab in "cab ab", index 1 fails on the c before it; index 4 has a space before it and ends
    // at 6, the text's length, so it passes.
    if (i > 0 && !bSepareMot(psz[i - 1])) return false;
    if (i + n < nLg && !bSepareMot(psz[i + n])) return false;
  }
  return true;
}

}  // namespace

template <typename T>
int nPositionSousChaine(const T* psz, int nLg, const T* pszCherche, int nLgCherche, int nDebut, u32 nOptions) {
  // An empty searched text is never found, so the code below may read pszCherche[0].
  if (nLgCherche <= 0 || nLg < nLgCherche) return 0;
  if ((nOptions & kPOSITION_ARRIERE) == 0) {
    int i = nDebut < 1 ? 0 : nDebut - 1;
    if ((nOptions & kPOSITION_SOUPLE) == 0) {
      // Exact: the first character found by the library's scan, then the rest.
      const int nDernier = nLg - nLgCherche;  // the last start that fits
      // A start past nDernier skips the loop and gives 0. With 6 units and a searched text of 2,
      // nDernier is 4, so the first scan covers 5 places and a hit always leaves room for the
      // whole comparison.
      while (i <= nDernier) {
        const T* p = std::char_traits<T>::find(psz + i, static_cast<std::size_t>(nDernier - i + 1), pszCherche[0]);
        if (p == nullptr) return 0;
        i = static_cast<int>(p - psz);
        // One unit (a separator, most often): the scan found it whole.
        if (nLgCherche == 1 && (nOptions & kPOSITION_MOT_ENTIER) == 0) return i + 1;
        if (bOccurrenceEn(psz, nLg, i, pszCherche, nLgCherche, nOptions)) return i + 1;
        // Moves on by one unit, not by the searched length, or overlapping starts would be missed:
        // aab in aaab fails at index 0 and is found at index 1, giving 2.
        ++i;
      }
      return 0;
    }
    // Soft comparison can match a first character of another value, so the scan for an exact unit
    // cannot be used here.
    for (; i + nLgCherche <= nLg; ++i) {
      if (bOccurrenceEn(psz, nLg, i, pszCherche, nLgCherche, nOptions)) return i + 1;
    }
    return 0;
  }
  // Unlike the forward search, a start below 1 gives a negative index here: the loop does not run
  // and the result is 0.
  int i = nDebut - 1;
  // A start too near the end is brought back to the last one that fits: from 6 in a text of 6 with
  // 2 units to find, index 5 becomes 4.
  if (i > nLg - nLgCherche) i = nLg - nLgCherche;
  const bool bExact = (nOptions & kPOSITION_SOUPLE) == 0;
  const T cPremier = pszCherche[0];
  for (; i >= 0; --i) {
    // Exact: only where the first character is.
    if (bExact && psz[i] != cPremier) continue;
    if (bOccurrenceEn(psz, nLg, i, pszCherche, nLgCherche, nOptions)) return i + 1;
  }
  return 0;
}
// The header only declares the template, so these two instantiations are what callers in other
// sources link to.
template int nPositionSousChaine(const char*, int, const char*, int, int, u32);
template int nPositionSousChaine(const wchar_t*, int, const wchar_t*, int, int, u32);

template <typename T>
int __s_nCompareChaineBIDIR(const T* psz, const T* pszCherche, int nLgCherche, int nA, u32 nOptions) {
  const bool bArriere = (nOptions & kPOSITION_ARRIERE) != 0;
  const bool bSouple = (nOptions & kPOSITION_SOUPLE) != 0;
  int k = 0;
  // Returns the count matched, so a full match is a result equal to nLgCherche. Backwards, bc
  // against abcd at nA 2 compares c with c, then b with b, and gives 2.
  for (; k < nLgCherche; ++k) {
    const T a = bArriere ? psz[nA - k] : psz[nA + k];
    const T b = bArriere ? pszCherche[nLgCherche - 1 - k] : pszCherche[k];
    if (a != b && !(bSouple && bEgalSouple(a, b))) break;
  }
  return k;
}
template int __s_nCompareChaineBIDIR(const char*, const char*, int, int, u32);
template int __s_nCompareChaineBIDIR(const wchar_t*, const wchar_t*, int, int, u32);

template <typename T>
bool __s_bMotComplet(const T* psz, int nLg, int nLgCherche, int nA, int nReste, int nPas) {
  // A match as long as nReste touches the edge of the text, and nLg - nReste is the number of
  // places already behind nA; each test spares a read outside the text. Forwards, bc in "a,bc" at
  // nA 2 has nReste 2, so only the comma at index 1 is examined.
  const bool bApres = nLgCherche == nReste || bSepareMot(psz[nA + nLgCherche * nPas]);
  const bool bAvant = nLg - nReste < 1 || bSepareMot(psz[nA - nPas]);
  return bApres && bAvant;
}
template bool __s_bMotComplet(const char*, int, int, int, int, int);
template bool __s_bMotComplet(const wchar_t*, int, int, int, int, int);

template <typename T>
int CVM::__s_nPositionTabOptimise(const T* psz, int nLg, const T* const* tabTexte, const int* tabLg, int n, int nDebut,
                                  u32 nOptions, int& nTrouve) {
  nTrouve = -1;
  // The start is not clamped as in nPositionSousChaine: anything outside 1 to nLg gives 0, with
  // nTrouve at -1.
  if (nLg <= 0 || n <= 0 || nDebut < 1 || nDebut > nLg) return 0;
  const bool bArriere = (nOptions & kPOSITION_ARRIERE) != 0;
  const bool bMotEntier = (nOptions & kPOSITION_MOT_ENTIER) != 0;
  const int nPas = bArriere ? -1 : 1;
  // Each place in turn: forwards the texts that begin there, backwards the
  // texts that end there; the longest wins, then the later in the list.
  for (int p = nDebut - 1; p >= 0 && p < nLg; p += nPas) {
    // Units available from p in the direction of the walk, p included. A text longer than this is
    // skipped before the comparison, which has no bounds test of its own.
    const int nReste = bArriere ? p + 1 : nLg - p;
    int nMeilleur = -1;
    for (int k = 0; k < n; ++k) {
      const int l = tabLg[k];
      if (l <= 0 || l > nReste || tabTexte[k] == nullptr) continue;
      // Strictly shorter texts are dropped without comparing; an equal length goes on, which lets
      // the later one replace the earlier.
      if (nMeilleur >= 0 && l < tabLg[nMeilleur]) continue;
      if (__s_nCompareChaineBIDIR(psz, tabTexte[k], l, p, nOptions) != l) continue;
      if (bMotEntier && !__s_bMotComplet(psz, nLg, l, p, nReste, nPas)) continue;
      nMeilleur = k;
    }
    if (nMeilleur >= 0) {
      // Backwards p is the last unit of the match, so its length less one is taken off. In "a,,b"
      // with the list "," and ",,", the walk from 4 stops at p 2, the longer text wins, and 3 - 1
      // gives position 2 with nTrouve 1.
      const int r = bArriere ? p + 1 - (tabLg[nMeilleur] - 1) : p + 1;
      if (r < 1 || r > nLg) return 0;
      nTrouve = nMeilleur;
      return r;
    }
  }
  return 0;
}
template int CVM::__s_nPositionTabOptimise(const char*, int, const char* const*, const int*, int, int, u32, int&);
template int CVM::__s_nPositionTabOptimise(const wchar_t*, int, const wchar_t* const*, const int*, int, int, u32,
                                           int&);

// ---- Positions -------------------------------------------------------------------------

template <typename S>
u16 CPourToutChaineBase<S>::vwGetTypeChaine() const {
  // The type into which __bInitialisePourToutChaine converts the operands, so it must match the
  // width of the member strings.
  return STChaine<S>::kTYPE;
}

template <typename S>
int CPourToutPositionOccurrenceMono<S>::vePremier(CVM* pclVM, CXError* pclErreur) {
  const int L = nLongueur(m_clChaine);
  if (L == 0) {
    m_nResultat = 0;
    return PARCOURS_FIN;
  }
  // In the position iterators this field holds the start handed to the next search, not the
  // 0-based place of a piece.
  m_stParcours.nPosition = bAvant() ? 0 : L;
  return veSuivant(pclVM, pclErreur);
}

template <typename S>
int CPourToutPositionOccurrenceMono<S>::veSuivant(CVM*, CXError*) {
  // The direction bit is then cleared or set to agree with the branch taken; the other bits go
  // through as given.
  const u32 nOptions = static_cast<u32>(m_nOption);
  int r = 0;
  if (m_stParcours.nPosition == -1) {
    r = 0;
  } else if (bAvant()) {
    r = CComposanteVM::__s_nPosition(m_clChaine, m_clCherche, m_stParcours.nPosition, nOptions & ~kPOSITION_ARRIERE);
    // The next search starts one past the start of this occurrence, not past its end, which is
    // what makes occurrences overlap. -1 makes later calls keep returning PARCOURS_FIN.
    m_stParcours.nPosition = r != 0 ? r + 1 : -1;
  } else if (m_stParcours.nPosition < 1) {
    m_stParcours.nPosition = -1;
  } else {
    r = CComposanteVM::__s_nPosition(m_clChaine, m_clCherche, m_stParcours.nPosition, nOptions | kPOSITION_ARRIERE);
    // After an occurrence at 1 this leaves 0, and the next call ends the walk without searching.
    m_stParcours.nPosition = r != 0 ? r - 1 : -1;
  }
  m_nResultat = r;
  return r < 1 ? PARCOURS_FIN : PARCOURS_ELEMENT;
}

template <typename S>
bool CPourToutPositionOccurrence<S>::vbEmpileValeurCourant(CSLevel* pclNiveau, CVM*, CXError*) {
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<i32>(this->m_nResultat);
  return true;
}

// ---- Pieces ----------------------------------------------------------------------------

template <typename S>
int CPourToutExtraitChaine<S>::vePremier(CVM* pclVM, CXError* pclErreur) {
  const int L = nLongueur(m_clChaine);
  // An empty string gives no piece at all, not one empty piece.
  if (L == 0) return PARCOURS_FIN;
  m_stParcours.nPosition = bAvant() ? 0 : L - 1;
  return this->veSuivant(pclVM, pclErreur);
}

template <typename S>
bool CPourToutExtraitChaine<S>::vbEmpileValeurCourant(CSLevel* pclNiveau, CVM*, CXError*) {
  void* pv = m_clMorceau.pszGetBuffer();  // null for an empty piece
  // The slot and m_clMorceau will both hold this block, so it is shared before the slot takes the
  // pointer; the next step may then change m_clMorceau.
  strblock::Partage(pv);
  pclNiveau->SetTypeSimple(STChaine<S>::kTYPE, true);
  pclNiveau->SetPointeur(pv);
  return true;
}

template <typename S>
bool CPourToutExtraitChaine<S>::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM*, CXError*) {
  pclNiveau->SetTypeSimple(8, false);
  // m_nResultat is a 0-based start: in "a;bc" the second piece starts at index 2 and its key is 3.
  pclNiveau->Ecrit<i32>(m_nResultat + 1);
  return true;
}

template <typename S>
int CPourToutExtraitChaineMono<S>::veSuivant(CVM*, CXError*) {
  if (bAvant()) {
    // The end is tested before the extraction because the step that reaches it still delivers the
    // last piece; PARCOURS_FIN comes on the call after.
    if (m_stParcours.nPosition == -1) return PARCOURS_FIN;
    CComposanteVM::s_nExtraitChaineSuivant(m_stParcours, m_clChaine, m_clSeparateur, m_clMorceau, m_nResultat);
    return PARCOURS_ELEMENT;
  }
  // Going backwards, -1 does not end the walk; only -2 does, so the two tests cannot be merged.
  if (m_stParcours.nPosition == -2) return PARCOURS_FIN;
  CComposanteVM::s_nExtraitChainePrecedent(m_stParcours, m_clChaine, m_clSeparateur, m_clMorceau, m_nResultat);
  return PARCOURS_ELEMENT;
}

// ---- Pieces cut by several separators ----------------------------------------------------

template <typename S>
CPourToutExtraitChaineMulti<S>::~CPourToutExtraitChaineMulti() {
  // Still null if no array was handed over, which s_LibereTableauChaine accepts.
  CVM::s_LibereTableauChaine(m_tabSeparateur);
}

template <typename S>
void CPourToutExtraitChaineMulti<S>::vSetTableauParametre2(STManipAUB* tabSeparateur) {
  using T = typename STChaine<S>::T;
  // Releases the array held before, so the argument must not be that same array. The texts are
  // then rebuilt from the new entries, up to the one whose nType is 0.
  CVM::s_LibereTableauChaine(m_tabSeparateur);
  m_tabSeparateur = tabSeparateur;
  m_tabTexte.clear();
  for (const STManipAUB* pst = tabSeparateur; pst != nullptr && pst->nType != 0; ++pst) {
    S cl;
    // A separator of the other form (or bytes) in the string's form.
    if (pst->nType == STChaine<S>::kTYPE) {
      cl = S(static_cast<const T*>(pst->pValeur), pst->nGetLongueur());
    } else if constexpr (std::is_same_v<T, wchar_t>) {
      cl.__nConversion(pst->pszGetStringA(), pst->nType == STManipAUB::kBinaire ? pst->nGetTailleUtile() : -1, 0, 1252,
                       0, nullptr);
    } else {
      cl.__nConversion(pst->pszGetStringW(), pst->nType == STManipAUB::kUnicode ? pst->nGetLongueur() : -1, 0, 1252, 0,
                       nullptr);
    }
    m_tabTexte.push_back(cl);
  }
}

template <typename S>
int CPourToutExtraitChaineMulti<S>::veSuivant(CVM*, CXError*) {
  const int n = static_cast<int>(m_tabTexte.size());
  if (bAvant()) {
    if (m_stParcours.nPosition == -1) return PARCOURS_FIN;
    CComposanteVM::s_nExtraitChaineSuivantTab(m_stParcours, m_clChaine, m_tabTexte.data(), n, m_clMorceau,
                                              m_nResultat);
    return PARCOURS_ELEMENT;
  }
  if (m_stParcours.nPosition == -2) return PARCOURS_FIN;
  CComposanteVM::s_nExtraitChainePrecedentTab(m_stParcours, m_clChaine, m_tabTexte.data(), n, m_clMorceau,
                                              m_nResultat);
  return PARCOURS_ELEMENT;
}

// A further width needs an STChaine specialisation, overloads of bSepareMot and bEgalSouple, and
// instantiations of the searches as well as these.
template class CPourToutChaineBase<CXYString<char>>;
template class CPourToutChaineBase<CXYString<wchar_t>>;
template class CPourToutPositionOccurrence<CXYString<char>>;
template class CPourToutPositionOccurrence<CXYString<wchar_t>>;
template class CPourToutPositionOccurrenceMono<CXYString<char>>;
template class CPourToutPositionOccurrenceMono<CXYString<wchar_t>>;
template class CPourToutExtraitChaine<CXYString<char>>;
template class CPourToutExtraitChaine<CXYString<wchar_t>>;
template class CPourToutExtraitChaineMono<CXYString<char>>;
template class CPourToutExtraitChaineMono<CXYString<wchar_t>>;
template class CPourToutExtraitChaineMulti<CXYString<char>>;
template class CPourToutExtraitChaineMulti<CXYString<wchar_t>>;

// ---- The machine's iterators over strings -----------------------------------------------

namespace {
constexpr int kLIEU_POUR_TOUT_CHAINE = 0x1A06;  // fewer than three operand slots: damaged code
}  // namespace

CGeneriquePourTout* CVM::__pclCreePourToutExtraitChaine(STInfoInitParcours& stInfo) {
  // Three slots are read below the top, so the depth is checked before any access.
  if (nGetNbNiveaux() < 3) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_POUR_TOUT_CHAINE);
    return nullptr;
  }
  const u16 wChaine = (m_pclSommetPile - 3)->wGetTypeMasque();
  // Types 19 and 16 settle the width themselves; for any other operand, one that must first become
  // a string, vbCompatibleAnsi16 decides.
  const bool bAnsi = wChaine == 19 || (wChaine != 16 && vbCompatibleAnsi16());
  const bool bMulti = (m_pclSommetPile - 2)->wGetTypeMasque() == CSLevel::kTYPE_TABLEAU_ANY;
  std::unique_ptr<CPourToutChaineBaseCommun> pcl;
  if (bMulti) {
    if (bAnsi) pcl = std::make_unique<CPourToutExtraitChaineMulti<CXYString<char>>>(this, stInfo, stInfo.nOptions);
    else pcl = std::make_unique<CPourToutExtraitChaineMulti<CXYString<wchar_t>>>(this, stInfo, stInfo.nOptions);
  } else if (bAnsi) {
    pcl = std::make_unique<CPourToutExtraitChaineMono<CXYString<char>>>(this, stInfo, stInfo.nOptions);
  } else {
    pcl = std::make_unique<CPourToutExtraitChaineMono<CXYString<wchar_t>>>(this, stInfo, stInfo.nOptions);
  }
  // On failure the unique_ptr destroys the iterator with whatever operands it had received; on
  // success the caller becomes its owner.
  if (!__bInitialisePourToutChaine(pcl.get())) return nullptr;
  return pcl.release();
}

CGeneriquePourTout* CVM::__pclCreePourToutPositionOccurrence(STInfoInitParcours& stInfo) {
  if (nGetNbNiveaux() < 3) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_POUR_TOUT_CHAINE);
    return nullptr;
  }
  std::unique_ptr<CPourToutChaineBaseCommun> pcl;
  // The width follows operand 1, the searched text, and the walked string is converted to it. Only
  // type 19 gives 8-bit here; vbCompatibleAnsi16 is not consulted.
  if ((m_pclSommetPile - 3)->wGetTypeMasque() == 19) {
    pcl = std::make_unique<CPourToutPositionOccurrenceMono<CXYString<char>>>(this, stInfo, stInfo.nOptions);
  } else {
    pcl = std::make_unique<CPourToutPositionOccurrenceMono<CXYString<wchar_t>>>(this, stInfo, stInfo.nOptions);
  }
  if (!__bInitialisePourToutChaine(pcl.get())) return nullptr;
  return pcl.release();
}

// ---- Arrays of strings -------------------------------------------------------------------

STManipAUB* CVM::__pstConstruitTableauChaine(CSLevel* pclNiveau, const CTypeCommun& clTypeChaine) {
  if (pclNiveau->wGetTypeMasque() != CSLevel::kTYPE_TABLEAU_ANY) return nullptr;
  const auto* tabValeur = static_cast<const CAny*>(pclNiveau->pGetPointeur());
  const int n = tabValeur != nullptr ? pclNiveau->Lit<int>(CSLevel::kOFFSET_MOT1) : 0;
  // One entry more than the values, all zeroed by the (), so the nType 0 that ends the array is
  // there from the start: 3 values take 4 entries. An empty list gives the end entry alone, which
  // is not null and so differs from a failure.
  auto* tab = new STManipAUB[static_cast<std::size_t>(n > 0 ? n : 0) + 1]();
  for (int i = 0; i < n; ++i) {
    const CAny& clValeur = tabValeur[i];
    STManipAUB& st = tab[i];
    const u16 w = clValeur.nGetType();
    if (w == 16 || w == 19 || w == 28) {
      clValeur.nGetManipAUB(&st);
      // s_LibereTableauChaine releases the pointer of each entry, converted or not, so one taken
      // from an existing value must be shared first.
      strblock::Partage(const_cast<void*>(st.pValeur));
      continue;
    }
    // Any other value converted into a string of the array's form.
    void* pv = nullptr;
    const int nCode =
        s_nConvertirDepassement(clValeur.pGetValeur(), CTypeCommun(static_cast<u16>(w & ~CAny::kFLAGS)), &pv,
                                clTypeChaine, 1, nullptr, this, &m_clErreur);
    // Stored before the code is tested so that the clean-up covers this entry too. If the second
    // of three values fails, entries 0 and 1 are released and the zeroed entry 2 stops the loop.
    st.pValeur = pv;
    st.nType = clTypeChaine.wGetType();
    if (nCode >= 100) {
      s_LibereTableauChaine(tab);
      return nullptr;
    }
  }
  return tab;
}

void CVM::s_LibereTableauChaine(void* pTableau) {
  if (pTableau == nullptr) return;
  auto* tab = static_cast<STManipAUB*>(pTableau);
  // REQUIRES an array laid out as by __pstConstruitTableauChaine: allocated with new[] and ended
  // by an entry of nType 0.
  for (STManipAUB* pst = tab; pst->nType != 0; ++pst) strblock::Libere(const_cast<void*>(pst->pValeur));
  delete[] tab;
}

// ---- The machine's initialisation ------------------------------------------------------

bool CVM::__bInitialisePourToutChaine(CPourToutChaineBaseCommun* pclIterateur) {
  // m_pclSommetPile points just past the top slot, so the option is at -1 and the operands lie
  // below it.
  CSLevel* pclOption = m_pclSommetPile - 1;
  CSLevel* pclParam2 = pclOption - 1;
  CSLevel* pclParam1 = pclParam2 - 1;
  // The default repeats the iterator's direction, so SetOption leaves it unchanged unless the slot
  // supplies another value.
  i32 nOption = pclIterateur->bAvant() ? 0 : 1;
  if ((pclOption->wGetType() & CTypeCommun::kMASQUE_NULL) != 0) {
    // Codes of 100 and above count as failure throughout; lower ones are accepted.
    if (s_nConvertirDepassement(pclOption->pbyGetValeur(), pclOption->clGetType(), &nOption, CTypeCommun::TypeI4, 0,
                                nullptr, this, &m_clErreur) >= 100) {
      CConversionInvalide(pclOption, CTypeCommun::TypeI4).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_OPTION));
      return false;
    }
  }
  const CTypeCommun clTypeChaine(pclIterateur->vwGetTypeChaine());
  // Converts a slot into a member string (its one pointer), or, when the
  // iterator takes an array (no member), into an array of strings.
  auto bConvertit = [&](CSLevel* pclNiveau, void* pMembre, int nLieu) {
    if (pMembre == nullptr) {
      STManipAUB* tab = __pstConstruitTableauChaine(pclNiveau, clTypeChaine);
      if (tab == nullptr) {
        CConversionInvalide(pclNiveau, clTypeChaine).RemplitErreur(&m_clErreur, static_cast<EUEL>(nLieu));
        return false;
      }
      if (nLieu == kLIEU_PARAMETRE1) {
        pclIterateur->vSetTableauParametre1(tab);
      } else {
        // The iterator owns the array from here on, so nothing is freed in this function.
        pclIterateur->vSetTableauParametre2(tab);
      }
      return true;
    }
    void* p = nullptr;
    if (s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), &p, clTypeChaine, 1, nullptr, this,
                                &m_clErreur) >= 100) {
      CConversionInvalide(pclNiveau, clTypeChaine).RemplitErreur(&m_clErreur, static_cast<EUEL>(nLieu));
      return false;
    }
    // The new pointer moves into the member without being shared, as the conversion's result has
    // no other holder here, and the old block is released only once the member no longer points to
    // it. This relies on the string class being a single pointer at its start.
    void* pAncien = nullptr;
    std::memcpy(&pAncien, pMembre, sizeof pAncien);
    std::memcpy(pMembre, &p, sizeof p);
    strblock::Libere(pAncien);
    return true;
  };
  // Operand 2 is not converted when operand 1 fails, so the error reported is that of the first
  // failure.
  if (!bConvertit(pclParam1, pclIterateur->vpcsGetChaineParametre1(), kLIEU_PARAMETRE1) ||
      !bConvertit(pclParam2, pclIterateur->vpcsGetChaineParametre2(), kLIEU_PARAMETRE2)) {
    return false;
  }
  // Popped only once both conversions are done, because they and their error reports read the
  // slots. A failure returns earlier with the three slots still on the stack.
  bDepileNiveau(3);
  // Sets the direction from the parity: 4 walks forwards with soft comparison, 5 backwards with
  // the same comparison.
  pclIterateur->SetOption(nOption);
  return true;
}

}  // namespace vj
