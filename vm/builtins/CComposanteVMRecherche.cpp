// Search and comparison built-ins and the walk records of the component
// object: Position, PositionOccurrence (with its walks), ChaineOccurrence,
// Contient, ChaineCommencePar, ChaineFinitPar, TailleCommune and
// ChaineCompare.
//
// Every method harmonises its texts first (CHarmoniseAUB: Unicode wins, a
// buffer counts as ANSI) and runs the worker of the common width; another
// kind gives 0 (false). Lists are harmonised in a private copy, so the
// caller's list keeps its own strings.
//
// Walk records are shared by every thread that runs PositionOccurrence or
// ExtraitChaine: one walk step holds the table's lock from finding its
// record to storing the next position.
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <mutex>
#include <type_traits>
#include <vector>

#include "util/containers/CTableauDeBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/StringChar.h"
#include "util/strings/StringCompareOptions.h"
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

// The walk steps that a rank may ask for (any rank below -0x7FFFFFFC).
enum ePas { PAS_PREMIER = 0, PAS_SUIVANT = 1, PAS_PRECEDENT = 2, PAS_DERNIER = 3 };
bool bRangSpecial(int nRang) { return nRang < -0x7FFFFFFC; }
ePas ePasDuRang(int nRang) { return static_cast<ePas>(static_cast<u32>(nRang) & 0x3u); }

// Texts from this length on have their walk key remembered.
constexpr int kLONGUEUR_CLE_MEMORISEE = 256;

// Comparison options that can change the prepared length of a text.
constexpr int kOPTIONS_LONGUEUR_VARIABLE = 0x1 | 0x2 | 0x100;
// Search options that TailleCommune drops for a buffer.
constexpr int kOPTIONS_TEXTE_SEULEMENT = 0x2 | 0x4;

// ---- Workers of one width ----------------------------------------------------------------

template <typename T>
int nCompare(const T* pA, int nA, const T* pB, int nB, int nOptions) {
  if constexpr (std::is_same_v<T, wchar_t>) {
    return STR_ChaineCompareW(pA, nA, pB, nB, nOptions);
  } else {
    return STR_ChaineCompareA(pA, nA, pB, nB, nOptions);
  }
}

// The one-text search: start 0 is the default of the direction.
template <typename T>
int nPosition(const STTexte<T>& t, const STTexte<T>& c, int nDebut, u32 nOptions) {
  if ((nOptions & kPOSITION_ARRIERE) != 0 && nDebut == 0) nDebut = t.n;
  return nPositionSousChaine(t.p, t.n, c.p, c.n, nDebut, nOptions);
}

// The list search from a checked start (1..n); nIndice the matching entry.
template <typename T>
int nPositionListe(const STTexte<T>& t, const STListe<T>& l, int nDebut, u32 nOptions, int& nIndice) {
  if (l.nGetNombre() == 0) return 0;
  return CVM::__s_nPositionTabOptimise(t.p, t.n, l.tabTexte.data(), l.tabLongueur.data(), l.nGetNombre(), nDebut,
                                       nOptions, nIndice);
}

// Comparison options under which a text is only trimmed of its white space
// at both ends and then compared by code: no mapping, no collation.
constexpr int kOPTIONS_AU_DELA_DU_TRIM = 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100;

template <typename T>
bool bBlancBord(T c) {
  return (c >= 9 && c <= 13) || c == 32;
}

// nCommencePar when the options only trim (option 1 alone): one pass. With P
// the trimmed c (p units) and w the blanks that begin t (bFin: end it), the
// first k units of t trim to P exactly when t holds P just after those w
// blanks and only blanks follow it up to k; the first such k from c.n on is
// max(c.n, w + p) (k <= w when P is empty), or none.
template <typename T>
int nCommenceParTrim(const STTexte<T>& t, const STTexte<T>& c, bool bFin) {
  // The unit i of t counted from its start, or from its end for bFin.
  auto u = [&](int i) { return bFin ? t.p[t.n - 1 - i] : t.p[i]; };
  int cd = 0;
  int cf = c.n;
  while (cf > 0 && bBlancBord(c.p[cf - 1])) --cf;
  while (cd < cf && bBlancBord(c.p[cd])) ++cd;
  const int p = cf - cd;
  int w = 0;
  while (w < t.n && bBlancBord(u(w))) ++w;
  if (p == 0) return c.n <= w ? c.n : 0;
  if (w + p > t.n) return 0;
  for (int i = 0; i < p; ++i) {
    const T a = bFin ? u(w + p - 1 - i) : u(w + i);
    if (a != c.p[cd + i]) return 0;
  }
  const int k = c.n > w + p ? c.n : w + p;
  for (int i = w + p; i < k; ++i) {
    if (!bBlancBord(u(i))) return 0;
  }
  return k;
}

// Comparison options under which two texts compare equal exactly when
// their prepared forms (trimmed, mapped) are the same units: all but the
// lexical and the numeric-aware orders.
constexpr int kOPTIONS_ORDRE_NON_CODE = 0x8 | 0x80;

// Whether unit c prepares alone, whatever its neighbours: so that the
// preparation of a longer start (end) of a text made of such units begins
// (ends) with that of a shorter one. Trimming and the mappings of the
// locale information do so but for a zero unit (the mapping of wide texts
// ends there), a surrogate (two make one character) and, for wide texts
// whose accents are removed, the characters from U+0300 on (marks that the
// removal composes with what comes before them).
template <typename T>
bool bUnitePrepareeSeule(T c, int nOptions) {
  const auto u = static_cast<std::make_unsigned_t<T>>(c);
  if (u == 0) return false;
  if constexpr (std::is_same_v<T, wchar_t>) {
    if (u >= 0xD800 && u <= 0xDFFF) return false;
    if ((nOptions & 0x4) != 0 && u >= 0x300) return false;
  }
  return true;
}

// nCommencePar by the prepared forms: P, the prefix c prepared, once; then
// the k units of t, prepared, are a proper start (bFin: end) of P for every
// k below the answer and not from it on, so that the first k from c.n on
// where they are not is found by doubling steps and halving, each step one
// preparation: about 2 log2(n) preparations of at most twice the answer's
// units instead of one comparison per length. The answer is that k when
// its preparation is P, else none. -1 when a unit that the steps reach does
// not prepare alone: the caller then compares length by length.
// REQUIRES: no lexical or numeric-aware order.
template <typename T>
int nCommenceParPrepare(const STTexte<T>& t, const STTexte<T>& c, int nOptions, bool bFin) {
  std::vector<T> tabPrefixe(static_cast<std::size_t>(c.n) + 1);
  const int nP = STR_PrepareChaine(nOptions, c.p, c.n, tabPrefixe.data(), c.n + 1);
  std::vector<T> tab;
  int nVus = 0;  // the units of t, from its start (bFin: end), that prepare alone
  // -1: the k units prepared are a proper start (end) of P; 0: P itself;
  // 1: neither; 2: not known (a unit that does not prepare alone).
  auto nEtat = [&](int k) {
    for (; nVus < k; ++nVus) {
      if (!bUnitePrepareeSeule(bFin ? t.p[t.n - 1 - nVus] : t.p[nVus], nOptions)) return 2;
    }
    if (tab.size() < static_cast<std::size_t>(k) + 1) tab.resize(static_cast<std::size_t>(k) + 1);
    const int nQ = STR_PrepareChaine(nOptions, bFin ? t.p + (t.n - k) : t.p, k, tab.data(), k + 1);
    if (nQ > nP) return 1;
    const T* pP = bFin ? tabPrefixe.data() + (nP - nQ) : tabPrefixe.data();
    if (nQ > 0 && std::memcmp(tab.data(), pP, static_cast<std::size_t>(nQ) * sizeof(T)) != 0) return 1;
    return nQ == nP ? 0 : -1;
  };
  int nBas = c.n;  // a proper start (end) of P
  int e = nEtat(nBas);
  if (e == 2) return -1;
  if (e != -1) return e == 0 ? nBas : 0;
  int nHaut = nBas;
  for (int nPas = 1;; nPas = nPas < t.n ? 2 * nPas : nPas) {
    if (nBas == t.n) return 0;
    nHaut = t.n - nBas > nPas ? nBas + nPas : t.n;
    e = nEtat(nHaut);
    if (e == 2) return -1;
    if (e != -1) break;
    nBas = nHaut;
  }
  while (nHaut - nBas > 1) {
    const int nMilieu = nBas + (nHaut - nBas) / 2;
    const int eMilieu = nEtat(nMilieu);
    if (eMilieu == -1) {
      nBas = nMilieu;
    } else {
      nHaut = nMilieu;
      e = eMilieu;
    }
  }
  return e == 0 ? nHaut : 0;
}

// The length of the start (bFin: the end) of t that compares equal to c.
template <typename T>
int nCommencePar(const STTexte<T>& t, const STTexte<T>& c, int nOptions, bool bFin) {
  if (c.n == 0 || c.n > t.n) return 0;
  // Each k below costs a comparison of k units: trimming alone has its
  // one-pass answer, the other preparations their search by halving.
  if ((nOptions & 0x1) != 0 && (nOptions & kOPTIONS_AU_DELA_DU_TRIM) == 0) return nCommenceParTrim(t, c, bFin);
  const int nMax = (nOptions & kOPTIONS_LONGUEUR_VARIABLE) != 0 ? t.n : c.n;
  if (nMax > c.n && (nOptions & kOPTIONS_ORDRE_NON_CODE) == 0) {
    const int n = nCommenceParPrepare(t, c, nOptions, bFin);
    if (n >= 0) return n;
  }
  for (int k = c.n; k <= nMax; ++k) {
    const T* p = bFin ? t.p + (t.n - k) : t.p;
    if (nCompare(p, k, c.p, c.n, nOptions) == 0) return k;
  }
  return 0;
}

template <typename T>
int nTailleCommune(const STTexte<T>& a, const STTexte<T>& b, int nOptions) {
  const bool bFin = (nOptions & kPOSITION_ARRIERE) != 0;
  const int m = a.n < b.n ? a.n : b.n;
  if (m == 0) return 0;
  const u32 nComparaison = (bFin ? kPOSITION_ARRIERE : 0) | (nOptions & kPOSITION_SOUPLE);
  int n = bFin ? __s_nCompareChaineBIDIR(a.p, b.p + (b.n - m), m, a.n - 1, nComparaison)
               : __s_nCompareChaineBIDIR(a.p, b.p, m, 0, nComparaison);
  if ((nOptions & kPOSITION_MOT_ENTIER) != 0) {
    // Cut back to a word boundary of the first text.
    auto bBord = [&](int j) {
      if (j == a.n) return true;
      const T c = bFin ? a.p[a.n - 1 - j] : a.p[j];
      if constexpr (std::is_same_v<T, wchar_t>) {
        return STR_bWhiteCharOrPunctW(c);
      } else {
        return STR_bWhiteCharOrPunctA(c);
      }
    };
    while (n > 0 && !bBord(n)) --n;
  }
  return n;
}

}  // namespace

// ---- Walk records --------------------------------------------------------------------------

CComposanteVM::~CComposanteVM() {
  // The shares of remembered texts go with the object.
  std::lock_guard<CVerrouLeger> verrou(m_mutexParcoursChaine);
  __OublieCleTexte(0, true);
}

bool CComposanteVM::bFinInit() {
  {
    std::lock_guard<CVerrouLeger> verrou(m_mutexParcoursChaine);
    for (STParcoursChaine& st : m_tabParcoursChaine) st = STParcoursChaine{};
    __OublieCleTexte(0, true);
  }
  std::lock_guard<std::mutex> verrou(m_mutexRechercheTableau);
  for (STRechercheParcours& st : m_tabRechercheTableau) st = STRechercheParcours{};
  return true;
}

void CComposanteVM::TermCompo() {
  {
    std::lock_guard<CVerrouLeger> verrou(m_mutexParcoursChaine);
    m_pclParcoursChaineSuite.reset();
    __OublieCleTexte(0, true);
  }
  std::lock_guard<std::mutex> verrou(m_mutexRechercheTableau);
  m_pclRechercheTableauSuite.reset();
}

STParcoursChaine* CComposanteVM::__pstChercheContexteParcoursChaine(u32 nCle) {
  if (nCle == 0) return nullptr;
  for (STParcoursChaine& st : m_tabParcoursChaine) {
    if (st.nCle == nCle) return &st;
  }
  if (m_pclParcoursChaineSuite != nullptr) {
    for (int i = 0; i < m_pclParcoursChaineSuite->nGetNbElement(); ++i) {
      auto* pst = static_cast<STParcoursChaine*>(m_pclParcoursChaineSuite->pGetAt(i));
      if (pst->nCle == nCle) return pst;
    }
  }
  return nullptr;
}

STParcoursChaine* CComposanteVM::__pstNouveauContexteParcoursChaine(u32 nCle, i32 nPosition, u32 nOptions) {
  const STParcoursChaine stNouveau{nCle, nPosition, nOptions};
  for (STParcoursChaine& st : m_tabParcoursChaine) {
    if (st.nCle == 0) {
      st = stNouveau;
      return &st;
    }
  }
  if (m_pclParcoursChaineSuite == nullptr) {
    m_pclParcoursChaineSuite = std::make_unique<CTableauDeBuffer>(static_cast<int>(sizeof(STParcoursChaine)), 10, 30);
  }
  if (!m_pclParcoursChaineSuite->Ajoute(&stNouveau)) return nullptr;
  return static_cast<STParcoursChaine*>(m_pclParcoursChaineSuite->pGetAt(m_pclParcoursChaineSuite->nGetNbElement() - 1));
}

void CComposanteVM::__LibereContexteParcoursChaine(STParcoursChaine* pst) {
  if (pst == nullptr) return;
  // The walk has ended: its text need not be remembered.
  __OublieCleTexte(pst->nCle, false);
  if (pst >= m_tabParcoursChaine && pst < m_tabParcoursChaine + kNB_PARCOURS_CHAINE_FIXES) {
    *pst = STParcoursChaine{};
    return;
  }
  if (m_pclParcoursChaineSuite == nullptr) return;
  const auto* pDebut = static_cast<const STParcoursChaine*>(m_pclParcoursChaineSuite->pGetData());
  const std::ptrdiff_t i = pst - pDebut;
  if (i >= 0 && i < m_pclParcoursChaineSuite->nGetNbElement()) m_pclParcoursChaineSuite->Supprime(static_cast<int>(i), 1);
}

u32 CComposanteVM::__nCleParcoursTexte(const STManipAUB* pstVue, const void* pTexte, int nType) {
  const u32 nExtra = nExtraVue(pstVue);
  if (nExtra != 0) return nExtra;
  auto Calcule = [&]<typename T>() -> u32 {
    const STTexte<T> t = stTexte<T>(pTexte);
    // Short texts are hashed at once, and so is a copy that the
    // harmoniser made for this call; the view's own long text is
    // remembered.
    if (t.n < kLONGUEUR_CLE_MEMORISEE || pTexte != pValeurVue(pstVue)) return s_nCleParcoursChaine(t.p, t.n);
    for (const STCleTexte& st : m_tabCleTexte) {
      if (st.pBloc == pTexte && st.nType == nType) return st.nCle;
    }
    const u32 nCle = s_nCleParcoursChaine(t.p, t.n);
    // A free entry or one whose walk has ended (a free one has key 0,
    // which no record has), else the next in turn.
    STCleTexte* pst = nullptr;
    for (int i = 0; pst == nullptr && i < kNB_CLES_TEXTE; ++i) {
      if (__pstChercheContexteParcoursChaine(m_tabCleTexte[i].nCle) == nullptr) pst = &m_tabCleTexte[i];
    }
    if (pst == nullptr) {
      pst = &m_tabCleTexte[m_nProchaineCleTexte];
      m_nProchaineCleTexte = (m_nProchaineCleTexte + 1) % kNB_CLES_TEXTE;
    }
    strblock::Libere(pst->pBloc);
    // The share that keeps the block's characters as they were hashed.
    void* pBloc = const_cast<void*>(pTexte);
    strblock::Partage(pBloc);
    *pst = STCleTexte{pBloc, nType, nCle};
    return nCle;
  };
  return Selon(nType, Calcule, 5381u);
}

void CComposanteVM::__OublieCleTexte(u32 nCle, bool bToutes) {
  for (STCleTexte& st : m_tabCleTexte) {
    if (st.pBloc == nullptr || (!bToutes && st.nCle != nCle)) continue;
    strblock::Libere(st.pBloc);
    st = STCleTexte{};
  }
}

namespace {

// h = h * 33 + c over the units from i on, c of each unit by fUnite, modulo
// 2^32, from h. Eight units a turn as h * 33^8 + c0 * 33^7 + ... + c7: the
// same key, with one product on the chain from a turn to the next where the
// plain loop had one for each unit (the walk's first step hashes the whole
// text).
template <typename T, typename F>
u32 nCleDjb(u32 h, const T* psz, int i, int n, F&& fUnite) {
  constexpr u32 k1 = 33, k2 = k1 * 33, k3 = k2 * 33, k4 = k3 * 33, k5 = k4 * 33, k6 = k5 * 33, k7 = k6 * 33,
                k8 = k7 * 33;
  for (; i + 8 <= n; i += 8) {
    const T* p = psz + i;
    h = h * k8 + (fUnite(p[0]) * k7 + fUnite(p[1]) * k6 + fUnite(p[2]) * k5 + fUnite(p[3]) * k4) +
        (fUnite(p[4]) * k3 + fUnite(p[5]) * k2 + fUnite(p[6]) * k1 + fUnite(p[7]));
  }
  for (; i < n; ++i) h = h * 33 + fUnite(psz[i]);
  return h;
}

u32 nCodeUnite(wchar_t c) { return static_cast<u32>(c); }
u32 nCodeUnite(char c) { return static_cast<u32>(static_cast<i32>(static_cast<signed char>(c))); }

// Texts from this length on are hashed in vectors where the processor has
// them (a long text's first walk step).
constexpr int kLONGUEUR_CLE_VECTEUR = 64;

#if defined(__x86_64__)
// 33^k modulo 2^32.
constexpr u32 nPuissance33(int k) {
  u32 p = 1;
  for (int i = 0; i < k; ++i) p *= 33;
  return p;
}

// The weights of the 32 units of a turn: unit k weighs 33^(31 - k).
struct STPoids {
  alignas(32) u32 tab[32];
};
constexpr STPoids stPoids() {
  STPoids st{};
  for (int k = 0; k < 32; ++k) st.tab[k] = nPuissance33(31 - k);
  return st;
}
constexpr STPoids kPOIDS = stPoids();

// Eight units at p as 32-bit codes, as nCodeUnite makes them.
template <typename T>
__attribute__((target("avx2"))) __m256i vCodes(const T* p) {
  if constexpr (sizeof(T) == 1) {
    return _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  } else if constexpr (sizeof(T) == 2) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  } else {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
}

// The same key, 32 units a turn in four vectors of eight 32-bit lanes: over
// B turns, lane j of vector r holds the sum of c[32b + 8r + j] * 33^(32 (B -
// 1 - b)), so that each lane weighed by 33^(31 - 8r - j), the lanes added
// and 5381 * 33^(32 B) give h after the B turns (every product modulo 2^32,
// as the plain loop's); the units left go through the plain loop. Four
// chains of products where the plain loop has one.
template <typename T>
__attribute__((target("avx2"))) u32 nCleDjbAVX2(const T* psz, int n) {
  const __m256i vPas = _mm256_set1_epi32(static_cast<int>(nPuissance33(32)));
  __m256i v0 = _mm256_setzero_si256(), v1 = v0, v2 = v0, v3 = v0;
  u32 h = 5381;
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    const T* p = psz + i;
    v0 = _mm256_add_epi32(_mm256_mullo_epi32(v0, vPas), vCodes(p));
    v1 = _mm256_add_epi32(_mm256_mullo_epi32(v1, vPas), vCodes(p + 8));
    v2 = _mm256_add_epi32(_mm256_mullo_epi32(v2, vPas), vCodes(p + 16));
    v3 = _mm256_add_epi32(_mm256_mullo_epi32(v3, vPas), vCodes(p + 24));
    h *= nPuissance33(32);
  }
  const auto* pPoids = reinterpret_cast<const __m256i*>(kPOIDS.tab);
  const __m256i v01 = _mm256_add_epi32(_mm256_mullo_epi32(v0, _mm256_load_si256(pPoids)),
                                       _mm256_mullo_epi32(v1, _mm256_load_si256(pPoids + 1)));
  const __m256i v23 = _mm256_add_epi32(_mm256_mullo_epi32(v2, _mm256_load_si256(pPoids + 2)),
                                       _mm256_mullo_epi32(v3, _mm256_load_si256(pPoids + 3)));
  const __m256i v = _mm256_add_epi32(v01, v23);
  __m128i w = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  w = _mm_add_epi32(w, _mm_shuffle_epi32(w, 0x4E));
  w = _mm_add_epi32(w, _mm_shuffle_epi32(w, 0xB1));
  h += static_cast<u32>(_mm_cvtsi128_si32(w));
  return nCleDjb(h, psz, i, n, [](T c) { return nCodeUnite(c); });
}

bool bCleVecteur() {
  static const bool kb = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return kb;
}
#endif

template <typename T>
u32 nCleParcours(const T* psz, int n) {
#if defined(__x86_64__)
  if (n >= kLONGUEUR_CLE_VECTEUR && bCleVecteur()) return nCleDjbAVX2(psz, n);
#endif
  return nCleDjb(5381u, psz, 0, n, [](T c) { return nCodeUnite(c); });
}

}  // namespace

u32 CComposanteVM::s_nCleParcoursChaine(const wchar_t* psz, int n) { return nCleParcours(psz, n); }

u32 CComposanteVM::s_nCleParcoursChaine(const char* psz, int n) { return nCleParcours(psz, n); }

namespace {

// One step of a PositionOccurrence walk over t with one text or a list
// (pl non-null). REQUIRES: the walk lock is held.
template <typename T>
int nPasParcours(CComposanteVM& cl, u32 nCle, ePas ePas, const STTexte<T>& t, const STTexte<T>* pc,
                 const STListe<T>* pl, u32 nOptions) {
  STParcoursChaine* pst = cl.__pstChercheContexteParcoursChaine(nCle);
  if (ePas == PAS_PREMIER || ePas == PAS_DERNIER) {
    const bool bArriere = ePas == PAS_DERNIER;
    const i32 nPosition = bArriere ? t.n : 0;
    const u32 nOptionsParcours = bArriere ? (nOptions | kPOSITION_ARRIERE) : (nOptions & ~kPOSITION_ARRIERE);
    if (pst != nullptr) {
      pst->nPosition = nPosition;
      pst->nOptions = nOptionsParcours;
    } else {
      pst = cl.__pstNouveauContexteParcoursChaine(nCle, nPosition, nOptionsParcours);
      if (pst == nullptr) return 0;
    }
    ePas = bArriere ? PAS_PRECEDENT : PAS_SUIVANT;
  }
  const bool bArriere = ePas == PAS_PRECEDENT;
  if (pst == nullptr || ((pst->nOptions & kPOSITION_ARRIERE) != 0) != bArriere) {
    cl.RaiseError(&gstMyModuleInfo0, bArriere ? kERR_PAS_DE_PARCOURS_ARRIERE : kERR_PAS_DE_PARCOURS_AVANT);
    return 0;
  }
  if (pst->nPosition == -1) {
    cl.__LibereContexteParcoursChaine(pst);
    return 0;
  }
  const u32 nOptionsRecherche = pst->nOptions;
  int nTrouve = 0;
  if (!bArriere) {
    if (pl == nullptr) {
      nTrouve = nPositionSousChaine(t.p, t.n, pc->p, pc->n, pst->nPosition == 0 ? 1 : pst->nPosition,
                                    nOptionsRecherche);
      pst->nPosition = nTrouve > 0 ? nTrouve + 1 : -1;
    } else if (pst->nPosition < t.n) {
      int k = -1;
      nTrouve = nPositionListe(t, *pl, pst->nPosition + 1, nOptionsRecherche, k);
      pst->nPosition = nTrouve > 0 ? nTrouve + pl->tabLongueur[static_cast<std::size_t>(k)] - 1 : -1;
    } else {
      pst->nPosition = -1;
    }
  } else {
    if (pst->nPosition <= 0) {
      pst->nPosition = -1;
      return 0;
    }
    if (pl == nullptr) {
      nTrouve = nPositionSousChaine(t.p, t.n, pc->p, pc->n, pst->nPosition, nOptionsRecherche);
    } else {
      int k = -1;
      nTrouve = nPositionListe(t, *pl, pst->nPosition > t.n ? t.n : pst->nPosition, nOptionsRecherche, k);
    }
    pst->nPosition = nTrouve > 0 ? nTrouve - 1 : -1;
  }
  return nTrouve > 0 ? nTrouve : 0;
}

template <typename T>
u32 nCleParcours(CComposanteVM& cl, const STManipAUB* pstTexte, const STTexte<T>& t) {
  return cl.__nCleParcoursTexte(pstTexte, t.n > 0 ? t.p : nullptr, nTypeDe<T>());
}


}  // namespace

// ---- The built-ins ---------------------------------------------------------------------------

i32 CComposanteVM::Position(const STManipAUB* pstTexte, const STManipAUB* pstCherche, int nDebut, int nOptions) {
  if (nDebut < 0) {
    RaiseError(&gstMyModuleInfo0, kERR_POSITION_INVALIDE, nDebut);
    return 0;
  }
  STHarmonise st;
  Harmonise(st, pstTexte, pstCherche);
  return Selon(
      st.nType,
      [&]<typename T>() {
        return nPosition(stTexte<T>(st.clHarmonise.pGetParametre(0)), stTexte<T>(st.clHarmonise.pGetParametre(1)),
                         nDebut, static_cast<u32>(nOptions));
      },
      0);
}

int CComposanteVM::__nPositionTab(const STManipAUB* pstTexte, int nDebut, u32 nOptions, const STManipAUB* pstListe,
                                  int& nIndice) {
  const int n = Taille(pstTexte);
  if (n == 0) return 0;
  if (nDebut < 0) {
    RaiseError(&gstMyModuleInfo0, kERR_POSITION_INVALIDE, nDebut);
    return 0;
  }
  if ((nOptions & kPOSITION_ARRIERE) == 0) {
    if (nDebut == 0) nDebut = 1;
    if (nDebut > n) return 0;
  } else if (nDebut == 0) {
    nDebut = n;
  }
  std::vector<STManipAUB> tab;
  for (const STManipAUB* e = pstListe; e != nullptr && e->nType != 0; ++e) tab.push_back(*e);
  tab.push_back(STManipAUB{});
  const int r = Selon(
      nTypeVue(pstTexte),
      [&]<typename T>() {
        const STTexte<T> t = stTexte<T>(pstTexte->pValeur);
        return nPositionListe(t, stListe<T>(tab), nDebut, nOptions, nIndice);
      },
      0);
  return r < 0 || r > n ? 0 : r;
}

i32 CComposanteVM::Position(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nDebut, int nOptions) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe);
  if (st.nType != kUNICODE && st.nType != kANSI) return 0;
  // The text in the common width, as a view of that kind.
  const STManipAUB stTexteCommun{st.clHarmonise.pGetParametre(0), static_cast<u16>(st.nType), 0};
  int nIndice = -1;
  return __nPositionTab(&stTexteCommun, nDebut, static_cast<u32>(nOptions), st.tabListe.data(), nIndice);
}

i32 CComposanteVM::PositionOccurrence(const STManipAUB* pstTexte, const STManipAUB* pstCherche, int nRang,
                                      int nOptions) {
  STHarmonise st;
  Harmonise(st, pstTexte, pstCherche);
  return Selon(
      st.nType,
      [&]<typename T>() {
        const STTexte<T> t = stTexte<T>(st.clHarmonise.pGetParametre(0));
        const STTexte<T> c = stTexte<T>(st.clHarmonise.pGetParametre(1));
        if (bRangSpecial(nRang)) {
          std::lock_guard<CVerrouLeger> verrou(m_mutexParcoursChaine);
          return nPasParcours<T>(*this, nCleParcours(*this, pstTexte, t), ePasDuRang(nRang), t, &c, nullptr,
                                 static_cast<u32>(nOptions));
        }
        if (nRang < 1) return 0;
        const bool bArriere = (nOptions & kPOSITION_ARRIERE) != 0;
        int nDebut = bArriere ? t.n : 1;
        int r = 0;
        for (int i = 0; i < nRang; ++i) {
          if (bArriere && nDebut < 1) return 0;
          r = nPositionSousChaine(t.p, t.n, c.p, c.n, nDebut, static_cast<u32>(nOptions));
          if (r == 0) return 0;
          nDebut = bArriere ? r - 1 : r + 1;
        }
        return r;
      },
      0);
}

i32 CComposanteVM::PositionOccurrence(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nRang,
                                      int nOptions) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe);
  return Selon(
      st.nType,
      [&]<typename T>() {
        const STTexte<T> t = stTexte<T>(st.clHarmonise.pGetParametre(0));
        const STListe<T> l = stListe<T>(st.tabListe);
        if (t.n == 0 || l.nGetNombre() == 0) return 0;
        if (bRangSpecial(nRang)) {
          std::lock_guard<CVerrouLeger> verrou(m_mutexParcoursChaine);
          const int r = nPasParcours<T>(*this, nCleParcours(*this, pstTexte, t), ePasDuRang(nRang), t, nullptr, &l,
                                        static_cast<u32>(nOptions));
          return r >= 1 && r <= t.n ? r : 0;
        }
        if (nRang < 1 || nRang > t.n) {
          RaiseError(&gstMyModuleInfo0, kERR_POSITION_INVALIDE, nRang);
          return 0;
        }
        const bool bArriere = (nOptions & kPOSITION_ARRIERE) != 0;
        int nDebut = bArriere ? t.n : 1;
        int r = 0;
        for (int i = 0; i < nRang; ++i) {
          if (nDebut < 1 || nDebut > t.n) return 0;
          int k = -1;
          r = nPositionListe(t, l, nDebut, static_cast<u32>(nOptions), k);
          if (r == 0) return 0;
          nDebut = bArriere ? r - 1 : r + l.tabLongueur[static_cast<std::size_t>(k)];
        }
        return r;
      },
      0);
}

i32 CComposanteVM::ChaineOccurrence(const STManipAUB* pstTexte, const STManipAUB* pstCherche, int nOptions) {
  STHarmonise st;
  Harmonise(st, pstTexte, pstCherche);
  const u32 nRecherche = static_cast<u32>(nOptions) & ~kPOSITION_ARRIERE;
  return Selon(
      st.nType,
      [&]<typename T>() {
        const STTexte<T> t = stTexte<T>(st.clHarmonise.pGetParametre(0));
        const STTexte<T> c = stTexte<T>(st.clHarmonise.pGetParametre(1));
        int n = 0;
        for (int r = nPositionSousChaine(t.p, t.n, c.p, c.n, 1, nRecherche); r > 0;
             r = nPositionSousChaine(t.p, t.n, c.p, c.n, r + 1, nRecherche)) {
          ++n;
        }
        return n;
      },
      0);
}

i32 CComposanteVM::ChaineOccurrence(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe);
  const u32 nRecherche = static_cast<u32>(nOptions) & ~kPOSITION_ARRIERE;
  return Selon(
      st.nType,
      [&]<typename T>() {
        const STTexte<T> t = stTexte<T>(st.clHarmonise.pGetParametre(0));
        const STListe<T> l = stListe<T>(st.tabListe);
        int n = 0;
        int k = -1;
        for (int nDebut = 1; nDebut <= t.n;) {
          const int r = nPositionListe(t, l, nDebut, nRecherche, k);
          if (r == 0) break;
          ++n;
          nDebut = r + l.tabLongueur[static_cast<std::size_t>(k)];
        }
        return n;
      },
      0);
}

u32 CComposanteVM::Contient(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe);
  return Selon(
      st.nType,
      [&]<typename T>() -> u32 {
        const STTexte<T> t = stTexte<T>(st.clHarmonise.pGetParametre(0));
        int k = -1;
        return t.n > 0 && nPositionListe(t, stListe<T>(st.tabListe), 1, static_cast<u32>(nOptions), k) > 0 ? 1 : 0;
      },
      0u);
}

namespace {

template <typename T>
int nCommenceParListe(const STTexte<T>& t, const std::vector<STManipAUB>& tab, int nOptions, bool bFin) {
  int nMax = 0;
  for (const STManipAUB& e : tab) {
    if (e.nType == 0) break;
    const int r = nCommencePar(t, stTexte<T>(e.pValeur), nOptions, bFin);
    if (r > nMax) nMax = r;
  }
  return nMax;
}

}  // namespace

i32 CComposanteVM::ChaineCommencePar(const STManipAUB* pstTexte, const STManipAUB* pstPrefixe, int nOptions) {
  STHarmonise st;
  Harmonise(st, pstTexte, pstPrefixe);
  return Selon(
      st.nType,
      [&]<typename T>() {
        return nCommencePar(stTexte<T>(st.clHarmonise.pGetParametre(0)), stTexte<T>(st.clHarmonise.pGetParametre(1)),
                            nOptions, false);
      },
      0);
}

i32 CComposanteVM::ChaineCommencePar(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe);
  return Selon(
      st.nType,
      [&]<typename T>() {
        return nCommenceParListe(stTexte<T>(st.clHarmonise.pGetParametre(0)), st.tabListe, nOptions, false);
      },
      0);
}

i32 CComposanteVM::ChaineFinitPar(const STManipAUB* pstTexte, const STManipAUB* pstSuffixe, int nOptions) {
  STHarmonise st;
  Harmonise(st, pstTexte, pstSuffixe);
  return Selon(
      st.nType,
      [&]<typename T>() {
        return nCommencePar(stTexte<T>(st.clHarmonise.pGetParametre(0)), stTexte<T>(st.clHarmonise.pGetParametre(1)),
                            nOptions, true);
      },
      0);
}

i32 CComposanteVM::ChaineFinitPar(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe);
  return Selon(
      st.nType,
      [&]<typename T>() {
        return nCommenceParListe(stTexte<T>(st.clHarmonise.pGetParametre(0)), st.tabListe, nOptions, true);
      },
      0);
}

i32 CComposanteVM::TailleCommune(const STManipAUB* pstTexte1, const STManipAUB* pstTexte2, int nOptions) {
  if (nTypeVue(pstTexte1) == kBINAIRE || nTypeVue(pstTexte2) == kBINAIRE) nOptions &= ~kOPTIONS_TEXTE_SEULEMENT;
  STHarmonise st;
  Harmonise(st, pstTexte1, pstTexte2);
  return Selon(
      st.nType,
      [&]<typename T>() {
        return nTailleCommune(stTexte<T>(st.clHarmonise.pGetParametre(0)), stTexte<T>(st.clHarmonise.pGetParametre(1)),
                              nOptions);
      },
      0);
}

i32 CComposanteVM::ChaineCompare(const STManipAUB* pstTexte1, const STManipAUB* pstTexte2, int nOptions) {
  STHarmonise st;
  Harmonise(st, pstTexte1, pstTexte2);
  return Selon(
      st.nType,
      [&]<typename T>() {
        const STTexte<T> a = stTexte<T>(st.clHarmonise.pGetParametre(0));
        const STTexte<T> b = stTexte<T>(st.clHarmonise.pGetParametre(1));
        const int r = nCompare(a.p, a.n, b.p, b.n, nOptions);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
      },
      0);
}

// ---- The methods' table ------------------------------------------------------------------

namespace {

// The overloads that take a list of texts, by function.
bool bListe(const CAppelIntegre& cl, int nPremiere) { return cl.nSyntaxe() >= nPremiere; }
int nOptionsSi(const CAppelIntegre& cl, int i) { return cl.nNbArgument() > i ? cl.nEntier(i) : 0; }

const STMethodeIntegree gtabRecherche[] = {
    {"Position",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       const int nDebut = cl.nNbArgument() > 2 ? cl.nEntier(2) : 1;
       cl.SetEntier(bListe(cl, 3) ? c.Position(cl.pstVue(0), cl.ppstListe(1), nDebut, nOptionsSi(cl, 3))
                                  : c.Position(cl.pstVue(0), cl.pstVue(1), nDebut, nOptionsSi(cl, 3)));
     }},
    {"PositionOccurrence",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(bListe(cl, 2) ? c.PositionOccurrence(cl.pstVue(0), cl.ppstListe(1), cl.nEntier(2), nOptionsSi(cl, 3))
                                  : c.PositionOccurrence(cl.pstVue(0), cl.pstVue(1), cl.nEntier(2), nOptionsSi(cl, 3)));
     }},
    {"ChaineOccurrence",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(bListe(cl, 2) ? c.ChaineOccurrence(cl.pstVue(0), cl.ppstListe(1), nOptionsSi(cl, 2))
                                  : c.ChaineOccurrence(cl.pstVue(0), cl.pstVue(1), nOptionsSi(cl, 2)));
     }},
    {"Contient",
     [](CAppelIntegre& cl) {
       cl.SetBooleen(cl.clComposante().Contient(cl.pstVue(0), cl.ppstListe(1), nOptionsSi(cl, 2)));
     }},
    {"ChaineCommencePar",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(bListe(cl, 2) ? c.ChaineCommencePar(cl.pstVue(0), cl.ppstListe(1), nOptionsSi(cl, 2))
                                  : c.ChaineCommencePar(cl.pstVue(0), cl.pstVue(1), nOptionsSi(cl, 2)));
     }},
    {"ChaineFinitPar",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(bListe(cl, 2) ? c.ChaineFinitPar(cl.pstVue(0), cl.ppstListe(1), nOptionsSi(cl, 2))
                                  : c.ChaineFinitPar(cl.pstVue(0), cl.pstVue(1), nOptionsSi(cl, 2)));
     }},
    {"TailleCommune",
     [](CAppelIntegre& cl) {
       cl.SetEntier(cl.clComposante().TailleCommune(cl.pstVue(0), cl.pstVue(1), nOptionsSi(cl, 2)));
     }},
    {"ChaineCompare",
     [](CAppelIntegre& cl) {
       cl.SetEntier(cl.clComposante().ChaineCompare(cl.pstVue(0), cl.pstVue(1), nOptionsSi(cl, 2)));
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesRecherche() { return gtabRecherche; }

}  // namespace vj
