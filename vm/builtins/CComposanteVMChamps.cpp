// Fields of a text: ExtraitChaine by rank (from the start or from the end,
// at one separator or at any of a list) and by walk steps, and
// ExtraitLigne.
//
// Separators are found left to right, each search resuming after the
// previous separator; k separators make k + 1 fields. A field that does not
// exist is the end-of-text marker in the text's width. The walk steps use
// the component's walk records (CComposanteVMRecherche.cpp) and the step
// functions that FOR EACH over fields also uses (s_nExtraitChaine...).
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "util/errors/CXError.h"
#include "vm/Source/CPourToutChaine.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace chaine;

namespace {

constexpr unsigned int kERR_POSITION_INVALIDE = 1101;
constexpr unsigned int kERR_PAS_DE_PARCOURS_AVANT = 1113;
constexpr unsigned int kERR_PAS_DE_PARCOURS_ARRIERE = 1115;

bool bRangSpecial(int nRang) { return nRang < -0x7FFFFFFC; }

// A field found: its 0-based start and its length.
struct STChamp {
  bool bTrouve = false;
  int nDebut = 0;
  int nLongueur = 0;
};
STChamp stChamp(int nDebut, int nFin) { return {true, nDebut, nFin - nDebut}; }

template <typename T>
int nSeparateurApres(const STTexte<T>& t, const STTexte<T>& s, int nDebut) {
  return s.n > 0 ? nPositionSousChaine(t.p, t.n, s.p, s.n, nDebut + 1, 0) - 1 : -1;
}

// Field r counted from the start, one separator.
template <typename T>
STChamp __ExtraitChaineNormal(const STTexte<T>& t, const STTexte<T>& s, int nRang) {
  if (nRang < 1) return {};
  int d = 0;
  int f = nSeparateurApres(t, s, 0);
  for (int k = 1; k < nRang; ++k) {
    if (f < 0) return {};
    d = f + s.n;
    f = nSeparateurApres(t, s, d);
  }
  return stChamp(d, f >= 0 ? f : t.n);
}

// Field r counted from the end, one separator: the starts of all fields
// in one pass, indexed from the end.
template <typename T>
STChamp __ExtraitChaineInverse(const STTexte<T>& t, const STTexte<T>& s, int nRang) {
  if (nRang < 1) return {};
  std::vector<int> tabSeparateur;  // 0-based starts of the separators
  for (int f = nSeparateurApres(t, s, 0); f >= 0; f = nSeparateurApres(t, s, f + s.n)) tabSeparateur.push_back(f);
  const int c = static_cast<int>(tabSeparateur.size()) + 1;
  if (nRang > c) return {};
  const int i = c - nRang;  // 0-based index of the field from the start
  const int d = i == 0 ? 0 : tabSeparateur[static_cast<std::size_t>(i - 1)] + s.n;
  const int f = i < c - 1 ? tabSeparateur[static_cast<std::size_t>(i)] : t.n;
  return stChamp(d, f);
}

// The same with a list of separators (the longest wins at one place).
template <typename T>
STChamp __ExtraitChaineNormalTab(const STTexte<T>& t, const STListe<T>& l, int nRang) {
  auto Cherche = [&](int nDebut1, int& k) {
    return CVM::__s_nPositionTabOptimise(t.p, t.n, l.tabTexte.data(), l.tabLongueur.data(), l.nGetNombre(), nDebut1, 0,
                                         k);
  };
  int k = -1;
  int d = 0;
  int r = Cherche(1, k);
  for (int n = 1; n < nRang; ++n) {
    if (r == 0) return {};
    d = r - 1 + l.tabLongueur[static_cast<std::size_t>(k)];
    r = Cherche(d + 1, k);
  }
  return stChamp(d, r > 0 ? r - 1 : t.n);
}

template <typename T>
STChamp __ExtraitChaineInverseTab(const STTexte<T>& t, const STListe<T>& l, int nRang) {
  int nFin = t.n;      // the current field ends before this index
  int nDebut1 = t.n;   // the search from the end starts here (1-based)
  for (int n = 1;; ++n) {
    int k = -1;
    const int r = nDebut1 >= 1 ? CVM::__s_nPositionTabOptimise(t.p, t.n, l.tabTexte.data(), l.tabLongueur.data(),
                                                               l.nGetNombre(), nDebut1, kPOSITION_ARRIERE, k)
                               : 0;
    if (r == 0) return n == nRang ? stChamp(0, nFin) : STChamp{};
    const int d = r - 1 + l.tabLongueur[static_cast<std::size_t>(k)];
    if (n == nRang) return stChamp(d, nFin);
    nFin = r - 1;
    nDebut1 = r - 1;
  }
}

template <typename T>
void SetChamp(CResultatStub& cl, const STTexte<T>& t, const STChamp& st) {
  if (st.bTrouve) {
    SetTexte(cl, nTypeDe<T>(), t.p + st.nDebut, st.nLongueur);
  } else {
    SetTexte(cl, nTypeDe<T>(), std::is_same_v<T, wchar_t> ? static_cast<const void*>(kEOT_W) : kEOT_A, 1);
  }
}

template <typename T>
void SetMarqueur(CResultatStub& cl) {
  SetChamp(cl, STTexte<T>{}, STChamp{});
}

// The field of n characters at p as the result, made at once in the
// result's own string; an empty field (or one that cannot be made) is the
// empty text, as a field's string would give it.
template <typename T>
void PoseChamp(CResultatStub& cl, const T* p, int n) {
  CXYString<T>& str = [&]() -> CXYString<T>& {
    if constexpr (std::is_same_v<T, wchar_t>) {
      return cl.m_strChaine;
    } else {
      return cl.m_strChaineA;
    }
  }();
  if (n <= 0 || str.nAffecteConversion(p, n) != STRMEM_OK || str.bEstVide()) {
    SetVide(cl, nTypeDe<T>());
    return;
  }
  cl.m_eGenre = std::is_same_v<T, wchar_t> ? CResultatStub::CHAINE : CResultatStub::CHAINE_A;
  cl.m_nCode = std::is_same_v<T, wchar_t> ? kUNICODE : kANSI;
}

#if defined(__x86_64__)
// The bits of the units equal to c among the 16 units at p (bit k: unit k).
inline u32 nMasqueUnite(const char* p, char c) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
inline u32 nMasqueUnite(const wchar_t* p, wchar_t c) {
  static_assert(sizeof(wchar_t) == 4);
  const __m128i vC = _mm_set1_epi32(static_cast<int>(c));
  const auto* pv = reinterpret_cast<const __m128i*>(p);
  // Each lane's comparison (all ones or none) packed down to a byte, in order.
  const __m128i a =
      _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(pv), vC), _mm_cmpeq_epi32(_mm_loadu_si128(pv + 1), vC));
  const __m128i b =
      _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(pv + 2), vC), _mm_cmpeq_epi32(_mm_loadu_si128(pv + 3), vC));
  return static_cast<u32>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
}
#endif

// nPasChampAvant at a separator of one unit c: the 16 units from the
// field's start are looked at together (a field is most often short), the
// rest by the library's scan, without the general search's frame.
template <typename T>
int nPasChampUnite(int& nPosition, const T* psz, int nLg, T c) {
  constexpr int kGROUPE = 16;
  const int d = nPosition;
  int i = d < 0 ? 0 : d;  // the search's start, as nPositionSousChaine takes it
  int f = -1;
  if (nLg - i >= kGROUPE) {
#if defined(__x86_64__)
    const u32 nMasque = nMasqueUnite(psz + i, c);
    if (nMasque != 0) {
      f = i + __builtin_ctz(nMasque);
    } else {
      i += kGROUPE;
    }
#endif
  } else {
    // Fewer units left than a group: one by one, to the text's end.
    for (; i < nLg; ++i) {
      if (psz[i] == c) {
        f = i;
        break;
      }
    }
  }
  if (f < 0 && i < nLg) {
    const T* p = std::char_traits<T>::find(psz + i, static_cast<std::size_t>(nLg - i), c);
    if (p != nullptr) f = static_cast<int>(p - psz);
  }
  nPosition = f >= 0 ? f + 1 : -1;
  return (f >= 0 ? f : nLg) - d;
}

// A forward step at one separator over the text str of n characters: the
// field the walk's shared step cuts (nPasChampAvant), written into the
// result without a field's string between the search and the result.
template <typename T>
void PasAvantChamp(STParcoursChaine& st, const CXYString<T>& str, int n, const CXYString<T>& strSeparateur,
                   CResultatStub& clResultat) {
  const int nSep = strSeparateur.bEstVide() ? 0 : strSeparateur.nGetLongueur();
  const int d = st.nPosition;
  const int nChamp = nSep == 1 ? nPasChampUnite(st.nPosition, str.pszGet(), n, strSeparateur.pszGet()[0])
                               : nPasChampAvant(st.nPosition, str.pszGet(), n, strSeparateur.pszGet(), nSep);
  if (nChamp <= 0) {
    SetVide(clResultat, nTypeDe<T>());
    return;
  }
  PoseChamp(clResultat, str.pszGet() + d, nChamp);
}

// One walk step over the fields of the text (key nCle), at one separator
// or at any of a list (ptabListe non-null). A step that would raise an
// error (no walk, or one going the other way) raises it, or with
// bSansErreur does nothing and gives false. REQUIRES: the walk lock.
template <typename T>
bool PasParcoursChamp(CComposanteVM& cl, u32 nCle, int nRang, const void* const& pTexte, const void* const* ppSeparateur,
                      const std::vector<STManipAUB>* ptabListe, CResultatStub& clResultat, bool bSansErreur = false) {
  const CXYString<T>& str = clChaine<T>(pTexte);
  const int n = str.bEstVide() ? 0 : str.nGetLongueur();
  int ePas = static_cast<int>(static_cast<u32>(nRang) & 0x3u);
  STParcoursChaine* pst = cl.__pstChercheContexteParcoursChaine(nCle);
  if (ePas == 0 || ePas == 3) {
    const bool bArriere = ePas == 3;
    const i32 nPosition = bArriere ? n - 1 : 0;
    if (pst != nullptr) {
      pst->nPosition = nPosition;
      pst->nOptions = bArriere ? 1 : 0;
    } else {
      pst = cl.__pstNouveauContexteParcoursChaine(nCle, nPosition, bArriere ? 1 : 0);
      if (pst == nullptr) {
        SetMarqueur<T>(clResultat);
        return true;
      }
    }
    ePas = bArriere ? 2 : 1;
  }
  const bool bArriere = ePas == 2;
  if (pst == nullptr || ((pst->nOptions & kPOSITION_ARRIERE) != 0) != bArriere) {
    if (bSansErreur) return false;
    cl.RaiseError(&gstMyModuleInfo0, bArriere ? kERR_PAS_DE_PARCOURS_ARRIERE : kERR_PAS_DE_PARCOURS_AVANT);
    SetMarqueur<T>(clResultat);
    return true;
  }
  if (pst->nPosition == (bArriere ? -2 : -1)) {
    cl.__LibereContexteParcoursChaine(pst);
    SetMarqueur<T>(clResultat);
    return true;
  }
  if (ptabListe == nullptr && !bArriere) {
    PasAvantChamp<T>(*pst, str, n, clChaine<T>(*ppSeparateur), clResultat);
    return true;
  }
  CXYString<T> strChamp;
  int nDebut = 0;
  if (ptabListe == nullptr) {
    const CXYString<T>& strSeparateur = clChaine<T>(*ppSeparateur);
    if (bArriere) {
      CComposanteVM::s_nExtraitChainePrecedent(*pst, str, strSeparateur, strChamp, nDebut);
    } else {
      CComposanteVM::s_nExtraitChaineSuivant(*pst, str, strSeparateur, strChamp, nDebut);
    }
  } else {
    std::vector<CXYString<T>> tab;
    for (const STManipAUB& e : *ptabListe) {
      if (e.nType == 0) break;
      tab.push_back(clChaine<T>(e.pValeur));
    }
    const int nb = static_cast<int>(tab.size());
    if (bArriere) {
      CComposanteVM::s_nExtraitChainePrecedentTab(*pst, str, tab.data(), nb, strChamp, nDebut);
    } else {
      CComposanteVM::s_nExtraitChaineSuivantTab(*pst, str, tab.data(), nb, strChamp, nDebut);
    }
  }
  // The field's own text is the result (shared, not copied).
  if (strChamp.bEstVide()) {
    SetVide(clResultat, nTypeDe<T>());
  } else if constexpr (std::is_same_v<T, wchar_t>) {
    clResultat.SetChaine(std::move(strChamp), kUNICODE);
  } else {
    clResultat.SetChaineA(std::move(strChamp), kANSI);
  }
  return true;
}

// The forward walk step of PasParcoursChamp at one separator, its field
// given as a place in the text (st) rather than made: false, nothing done,
// for any other step and for one that would raise an error. REQUIRES: the
// walk lock.
template <typename T>
bool bPasAvantVue(CComposanteVM& cl, u32 nCle, int nRang, const void* pTexte, const void* pSeparateur,
                  CComposanteVM::STChampVue& st) {
  const int ePas = static_cast<int>(static_cast<u32>(nRang) & 0x3u);
  if (ePas != 0 && ePas != 1) return false;
  const CXYString<T>& str = clChaine<T>(pTexte);
  const int n = str.bEstVide() ? 0 : str.nGetLongueur();
  STParcoursChaine* pst = cl.__pstChercheContexteParcoursChaine(nCle);
  if (ePas == 0) {
    if (pst != nullptr) {
      pst->nPosition = 0;
      pst->nOptions = 0;
    } else {
      pst = cl.__pstNouveauContexteParcoursChaine(nCle, 0, 0);
      if (pst == nullptr) {
        st = {CComposanteVM::STChampVue::MARQUEUR, nullptr, 0};
        return true;
      }
    }
  } else if (pst == nullptr || (pst->nOptions & kPOSITION_ARRIERE) != 0) {
    return false;
  }
  if (pst->nPosition == -1) {
    cl.__LibereContexteParcoursChaine(pst);
    st = {CComposanteVM::STChampVue::MARQUEUR, nullptr, 0};
    return true;
  }
  const CXYString<T>& strSeparateur = clChaine<T>(pSeparateur);
  const int nSep = strSeparateur.bEstVide() ? 0 : strSeparateur.nGetLongueur();
  const int d = pst->nPosition;
  const int nChamp = nSep == 1 ? nPasChampUnite(pst->nPosition, str.pszGet(), n, strSeparateur.pszGet()[0])
                               : nPasChampAvant(pst->nPosition, str.pszGet(), n, strSeparateur.pszGet(), nSep);
  if (nChamp <= 0) {
    st = {CComposanteVM::STChampVue::VIDE, nullptr, 0};
  } else {
    st = {CComposanteVM::STChampVue::CHAMP, str.pszGet() + d, nChamp};
  }
  return true;
}

template <typename T>
u32 nCleChamp(CComposanteVM& cl, const STManipAUB* pstTexte, const void* pTexte) {
  return cl.__nCleParcoursTexte(pstTexte, pTexte, nTypeDe<T>());
}

}  // namespace

u32 CComposanteVM::__nCleParcoursUnSeparateur(const STManipAUB* pstTexte) {
  const void* pTexte = pstTexte->pValeur;
  const int nType = pstTexte->nType;
  // The remembered key of a long text, read here: an entry holds a share
  // of its block, whose characters are then those its key was made from,
  // so the entry of this block and kind is the key __nCleParcoursTexte
  // gives (which makes or finds every other key).
  if (nExtraVue(pstTexte) == 0 && pTexte != nullptr && strblock::Header(pTexte)->nLength >= 256) {
    for (const STCleTexte& st : m_tabCleTexte) {
      if (st.pBloc == pTexte && st.nType == nType) return st.nCle;
    }
  }
  return __nCleParcoursTexte(pstTexte, pTexte, nType);
}

bool CComposanteVM::__bPasParcoursUnSeparateur(const STManipAUB* pstTexte, int nRang, const STManipAUB* pstSeparateur,
                                               CResultatStub& clResultat, bool bSansErreur) {
  const void* pTexte = pstTexte->pValeur;
  const void* pSeparateur = pstSeparateur->pValeur;
  const int nType = pstTexte->nType;
  std::lock_guard<CVerrouLeger> verrou(m_mutexParcoursChaine);
  const u32 nCle = __nCleParcoursUnSeparateur(pstTexte);
  if (nType == kUNICODE) {
    return PasParcoursChamp<wchar_t>(*this, nCle, nRang, pTexte, &pSeparateur, nullptr, clResultat, bSansErreur);
  }
  return PasParcoursChamp<char>(*this, nCle, nRang, pTexte, &pSeparateur, nullptr, clResultat, bSansErreur);
}

bool CComposanteVM::bPasParcoursSansErreur(const STManipAUB* pstTexte, int nRang, const STManipAUB* pstSeparateur,
                                           CResultatStub& clResultat) {
  if (!bRangSpecial(nRang) || pstTexte == nullptr || pstSeparateur == nullptr ||
      pstTexte->nType != pstSeparateur->nType || (pstTexte->nType != kUNICODE && pstTexte->nType != kANSI)) {
    return false;
  }
  return __bPasParcoursUnSeparateur(pstTexte, nRang, pstSeparateur, clResultat, true);
}

bool CComposanteVM::bPasAvantSansErreur(const STManipAUB* pstTexte, int nRang, const STManipAUB* pstSeparateur,
                                        STChampVue& st) {
  if (!bRangSpecial(nRang) || pstTexte == nullptr || pstSeparateur == nullptr ||
      pstTexte->nType != pstSeparateur->nType || (pstTexte->nType != kUNICODE && pstTexte->nType != kANSI)) {
    return false;
  }
  std::lock_guard<CVerrouLeger> verrou(m_mutexParcoursChaine);
  const u32 nCle = __nCleParcoursUnSeparateur(pstTexte);
  if (pstTexte->nType == kUNICODE) {
    return bPasAvantVue<wchar_t>(*this, nCle, nRang, pstTexte->pValeur, pstSeparateur->pValeur, st);
  }
  return bPasAvantVue<char>(*this, nCle, nRang, pstTexte->pValeur, pstSeparateur->pValeur, st);
}

void CComposanteVM::ExtraitChaine(const STManipAUB* pstTexte, int nRang, const STManipAUB* pstSeparateur,
                                  int nDirection, CResultatStub& clResultat) {
  // A walk step over two texts of one kind (each step of a walk comes this
  // way): the step at once, as the road below runs it.
  if (bRangSpecial(nRang) && pstTexte != nullptr && pstSeparateur != nullptr &&
      pstTexte->nType == pstSeparateur->nType && (pstTexte->nType == kUNICODE || pstTexte->nType == kANSI)) {
    __bPasParcoursUnSeparateur(pstTexte, nRang, pstSeparateur, clResultat, false);
    return;
  }
  auto Extrait = [&](const void* pTexte, const void* pSeparateur, int nType) {
    return Selon(
        nType,
        [&]<typename T>() {
          if (bRangSpecial(nRang)) {
            std::lock_guard<CVerrouLeger> verrou(m_mutexParcoursChaine);
            PasParcoursChamp<T>(*this, nCleChamp<T>(*this, pstTexte, pTexte), nRang, pTexte, &pSeparateur, nullptr,
                                clResultat);
            return true;
          }
          const STTexte<T> t = stTexte<T>(pTexte);
          const STTexte<T> s = stTexte<T>(pSeparateur);
          SetChamp(clResultat, t,
                   (nDirection & 0x1) != 0 ? __ExtraitChaineInverse(t, s, nRang) : __ExtraitChaineNormal(t, s, nRang));
          return true;
        },
        false);
  };
  bool bFait;
  if (pstTexte != nullptr && pstSeparateur != nullptr && pstTexte->nType != STManipAUB::kBinaire &&
      pstTexte->nType == pstSeparateur->nType) {
    // Two texts of one kind: the harmoniser would hand both back as they
    // are (each walk step comes this way), so it is not made.
    bFait = Extrait(pstTexte->pValeur, pstSeparateur->pValeur, pstTexte->nType);
  } else {
    STHarmonise st;
    Harmonise(st, pstTexte, pstSeparateur);
    bFait = Extrait(st.pGet(0), st.pGet(1), st.nType);
  }
  if (!bFait) SetVide(clResultat, kUNICODE);
}

namespace {
// The dispatch of the list forms, with the checks of both directions.
template <typename T>
void __ExtraitChaineTab(CComposanteVM& cl, const STManipAUB* pstTexte, int nRang, const STHarmonise& st, int nDirection,
                        CVerrouLeger& mutexParcours, CResultatStub& clResultat) {
  const void* pTexte = st.pGet(0);
  const STTexte<T> t = stTexte<T>(pTexte);
  const STListe<T> l = stListe<T>(st.tabListe);
  if (t.n == 0 || l.nGetNombre() == 0) {
    SetMarqueur<T>(clResultat);
    return;
  }
  if (bRangSpecial(nRang)) {
    std::lock_guard<CVerrouLeger> verrou(mutexParcours);
    PasParcoursChamp<T>(cl, nCleChamp<T>(cl, pstTexte, pTexte), nRang, pTexte, nullptr, &st.tabListe, clResultat);
    return;
  }
  if (nRang < 1 || nRang > t.n) {
    cl.RaiseError(&gstMyModuleInfo0, kERR_POSITION_INVALIDE, nRang);
    SetMarqueur<T>(clResultat);
    return;
  }
  SetChamp(clResultat, t,
           (nDirection & 0x1) != 0 ? __ExtraitChaineInverseTab(t, l, nRang) : __ExtraitChaineNormalTab(t, l, nRang));
}
}  // namespace

void CComposanteVM::ExtraitChaine(const STManipAUB* pstTexte, int nRang, STManipAUB* const* ppstListe, int nDirection,
                                  CResultatStub& clResultat) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe);
  const bool bFait = Selon(
      st.nType,
      [&]<typename T>() {
        __ExtraitChaineTab<T>(*this, pstTexte, nRang, st, nDirection, m_mutexParcoursChaine, clResultat);
        return true;
      },
      false);
  if (bFait) return;
  CVM* pclVM = __pclVMAppel();
  SetMarqueurFin(clResultat, pclVM != nullptr && pclVM->vbCompatibleAnsi16() ? kRETOUR_TEXTE_A : kRETOUR_TEXTE_W);
}

void CComposanteVM::ExtraitChaine(const STManipAUB* pstTexte, int nRang, CResultatStub& clResultat) {
  // A tabulation in the text's own width (a buffer counts as ANSI text).
  const CXYString<wchar_t> strTabW(L"\t");
  const CXYString<char> strTabA("\t");
  const u16 nType = nTypeVue(pstTexte);
  if (!bTexte(nType)) {
    SetVide(clResultat, kUNICODE);
    return;
  }
  STManipAUB stSeparateur;
  stSeparateur.pValeur = nType == kUNICODE ? static_cast<const void*>(strTabW.pszGet()) : strTabA.pszGet();
  stSeparateur.nType = nType == kUNICODE ? kUNICODE : kANSI;
  ExtraitChaine(pstTexte, nRang, &stSeparateur, 0, clResultat);
}

void CComposanteVM::ExtraitLigne(const STManipAUB* pstTexte, int nRang, CResultatStub& clResultat) {
  const CXYString<wchar_t> strW(L"\r\n");
  const CXYString<char> strA("\r\n");
  STManipAUB stSeparateur;
  // A buffer is cut as ANSI text (its bytes taken as wide characters would
  // give no lines).
  const bool bAnsi = nTypeVue(pstTexte) == kANSI || nTypeVue(pstTexte) == kBINAIRE;
  stSeparateur.pValeur = bAnsi ? static_cast<const void*>(strA.pszGet()) : strW.pszGet();
  stSeparateur.nType = bAnsi ? kANSI : kUNICODE;
  STHarmonise st;
  Harmonise(st, pstTexte, &stSeparateur);
  const bool bFait = Selon(
      st.nType,
      [&]<typename T>() {
        const STTexte<T> t = stTexte<T>(st.pGet(0));
        SetChamp(clResultat, t, __ExtraitChaineNormal(t, stTexte<T>(st.pGet(1)), nRang));
        return true;
      },
      false);
  if (!bFait) SetVide(clResultat, kUNICODE);
}

// ---- The methods' table ------------------------------------------------------------------

namespace {

const STMethodeIntegree gtabChamps[] = {
    {"ExtraitChaine",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       const int s = cl.nSyntaxe();
       if (cl.nNbArgument() < 3) {
         c.ExtraitChaine(cl.pstVue(0), cl.nEntier(1), cl.clResultat());
       } else if (s >= 3) {
         c.ExtraitChaine(cl.pstVue(0), cl.nEntier(1), cl.ppstListe(2), cl.nEntier(3), cl.clResultat());
       } else {
         c.ExtraitChaine(cl.pstVue(0), cl.nEntier(1), cl.pstVue(2), cl.nEntier(3), cl.clResultat());
       }
     }},
    {"ExtraitLigne",
     [](CAppelIntegre& cl) { cl.clComposante().ExtraitLigne(cl.pstVue(0), cl.nEntier(1), cl.clResultat()); }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesChamps() { return gtabChamps; }

}  // namespace vj
