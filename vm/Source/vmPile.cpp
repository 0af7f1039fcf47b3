// The value stack of a machine: its area and limit, the room test, pushes
// and pops, the pushes of values and the readers of slots, the moves and
// copies of blocks of slots, the slots outside the stack, the dynamic values
// freed at the end of a call, and the reset of a frame's locals.
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

void STLiberePileVM::operator()(CSLevel* p) const {
  for (int i = 0; i < n; ++i) p[i].~CSLevel();
  XMALLOC_Del_(p);
}

namespace {

// The stacks of ended machines, kept for the next machines (a parallel
// task's machine lives for one task), each made new. Plain data under a flag, so that
// a machine that ends after the process's static objects went still finds
// it (it then frees its stack).
struct STPileLibreVM {
  CSLevel* p = nullptr;
  int nTotal = 0;
};
constexpr int kNB_PILES_LIBRES_VM = 16;
std::atomic_flag gbVerrouPilesLibresVM;  // clear when made
STPileLibreVM gtabPilesLibresVM[kNB_PILES_LIBRES_VM];
int gnNbPilesLibresVM = 0;
bool gbPilesLibresVMFinies = false;

// Before them, the stack the calling thread's last ended machine left, for
// the thread's next machine: a worker that runs task after task takes back
// the stack its processor's caches hold (another worker's would come from
// another processor's). Freed when the thread ends; a machine that ends on
// the thread after that keeps its stack in the list or frees it.
struct STPileThreadVM {
  STPileLibreVM st;
  bool bFinie = false;
  STPileThreadVM() = default;
  STPileThreadVM(const STPileThreadVM&) = delete;
  STPileThreadVM& operator=(const STPileThreadVM&) = delete;
  ~STPileThreadVM() {
    if (st.p != nullptr) STLiberePileVM{st.nTotal}(st.p);
    st = STPileLibreVM{};
    bFinie = true;
  }
};
thread_local STPileThreadVM tl_stPileThreadVM;

class CVerrouPilesLibresVM {
 public:
  CVerrouPilesLibresVM() {
    while (gbVerrouPilesLibresVM.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~CVerrouPilesLibresVM() { gbVerrouPilesLibresVM.clear(std::memory_order_release); }
  CVerrouPilesLibresVM(const CVerrouPilesLibresVM&) = delete;
  CVerrouPilesLibresVM& operator=(const CVerrouPilesLibresVM&) = delete;
};

// Whether a new slot is all zero bytes (its value, its type word and
// extra, its owner flag): a kept stack is then made new by zeroing it.
bool bSlotNeufNul() {
  static const bool kb = [] {
    const CSLevel cl;
    return cl.wGetType() == 0 && cl.clGetType().pGetExtra() == nullptr && !cl.bProprietaire() &&
           cl.Lit<u64>() == 0 && cl.Lit<u64>(8) == 0 && cl.Lit<u64>(16) == 0 && cl.Lit<u64>(24) == 0 &&
           cl.Lit<u64>(32) == 0;
  }();
  return kb;
}

// The number of slots from the array's start up to its highest slot that
// holds a byte other than zero (0 when every byte is zero): the slots above
// are as new, whatever ran on the stack. The words are looked at by groups
// of 16 slots (a loop the compiler makes wide), then the group found one
// slot at a time. An array aligned on 16 bytes (as the heap gives it) is
// read in whole aligned vectors, each or-ed straight from memory.
// With kGROUPE 1, only the slots one at a time (the caller looked at the
// groups).
template <std::size_t kALIGNEMENT, int kGROUPE = 16>
int nNbNiveauToucheAligne(const CSLevel* p, int nTotal) {
  static_assert(sizeof(CSLevel) % 16 == 0);
  constexpr int kNB_MOT = static_cast<int>(sizeof(CSLevel) / sizeof(u64));
  const auto* pby =
      static_cast<const unsigned char*>(__builtin_assume_aligned(reinterpret_cast<const unsigned char*>(p), kALIGNEMENT));
  const auto bNul = [pby](int nDebut, int nNb) {
    u64 nOu = 0;
    for (int j = 0; j < nNb * kNB_MOT; ++j) {
      u64 n;
      std::memcpy(&n, pby + (static_cast<std::size_t>(nDebut) * kNB_MOT + static_cast<std::size_t>(j)) * sizeof(u64),
                  sizeof n);
      nOu |= n;
    }
    return nOu == 0;
  };
  int i = nTotal;
  if constexpr (kGROUPE > 1) {
    while (i >= kGROUPE && bNul(i - kGROUPE, kGROUPE)) i -= kGROUPE;
  }
  while (i > 0 && bNul(i - 1, 1)) --i;
  return i;
}

int nNbNiveauToucheSSE(const CSLevel* p, int nTotal) {
  if (reinterpret_cast<std::uintptr_t>(p) % 16 == 0) return nNbNiveauToucheAligne<16>(p, nTotal);
  return nNbNiveauToucheAligne<alignof(CSLevel)>(p, nTotal);
}

#if defined(__x86_64__)
// The same count where the processor has wider vectors: the groups of 16
// slots (a kilobyte) are or-ed in 32- or 64-byte vectors, four chains at a
// time, straight from memory (these loads take any alignment); the group
// found is looked at as above.
constexpr int kGROUPE_LARGE = 16;
constexpr std::size_t kOCTETS_GROUPE = sizeof(CSLevel) * kGROUPE_LARGE;

__attribute__((target("avx2"))) int nNbNiveauToucheAVX2(const CSLevel* p, int nTotal) {
  static_assert(kOCTETS_GROUPE % (4 * sizeof(__m256i)) == 0);
  const auto* pby = reinterpret_cast<const unsigned char*>(p);
  int i = nTotal;
  for (; i >= kGROUPE_LARGE; i -= kGROUPE_LARGE) {
    const auto* pv =
        reinterpret_cast<const __m256i*>(pby + static_cast<std::size_t>(i - kGROUPE_LARGE) * sizeof(CSLevel));
    __m256i v0 = _mm256_loadu_si256(pv), v1 = _mm256_loadu_si256(pv + 1);
    __m256i v2 = _mm256_loadu_si256(pv + 2), v3 = _mm256_loadu_si256(pv + 3);
    for (std::size_t j = 4; j < kOCTETS_GROUPE / sizeof(__m256i); j += 4) {
      v0 = _mm256_or_si256(v0, _mm256_loadu_si256(pv + j));
      v1 = _mm256_or_si256(v1, _mm256_loadu_si256(pv + j + 1));
      v2 = _mm256_or_si256(v2, _mm256_loadu_si256(pv + j + 2));
      v3 = _mm256_or_si256(v3, _mm256_loadu_si256(pv + j + 3));
    }
    const __m256i v = _mm256_or_si256(_mm256_or_si256(v0, v1), _mm256_or_si256(v2, v3));
    if (_mm256_testz_si256(v, v) == 0) break;
  }
  return nNbNiveauToucheAligne<alignof(CSLevel), 1>(p, i);
}

__attribute__((target("avx512f"))) int nNbNiveauToucheAVX512(const CSLevel* p, int nTotal) {
  static_assert(kOCTETS_GROUPE % (4 * sizeof(__m512i)) == 0);
  const auto* pby = reinterpret_cast<const unsigned char*>(p);
  int i = nTotal;
  for (; i >= kGROUPE_LARGE; i -= kGROUPE_LARGE) {
    const auto* pv =
        reinterpret_cast<const __m512i*>(pby + static_cast<std::size_t>(i - kGROUPE_LARGE) * sizeof(CSLevel));
    __m512i v0 = _mm512_loadu_si512(pv), v1 = _mm512_loadu_si512(pv + 1);
    __m512i v2 = _mm512_loadu_si512(pv + 2), v3 = _mm512_loadu_si512(pv + 3);
    for (std::size_t j = 4; j < kOCTETS_GROUPE / sizeof(__m512i); j += 4) {
      v0 = _mm512_or_si512(v0, _mm512_loadu_si512(pv + j));
      v1 = _mm512_or_si512(v1, _mm512_loadu_si512(pv + j + 1));
      v2 = _mm512_or_si512(v2, _mm512_loadu_si512(pv + j + 2));
      v3 = _mm512_or_si512(v3, _mm512_loadu_si512(pv + j + 3));
    }
    const __m512i v = _mm512_or_si512(_mm512_or_si512(v0, v1), _mm512_or_si512(v2, v3));
    if (_mm512_test_epi64_mask(v, v) != 0) break;
  }
  return nNbNiveauToucheAligne<alignof(CSLevel), 1>(p, i);
}
#endif

using PFNiveauTouche = int (*)(const CSLevel*, int);

// The count in vectors of nOctets bytes (0: the widest), or null when the
// processor has none of that width.
PFNiveauTouche pfnNiveauTouche(int nOctets) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if ((nOctets == 0 || nOctets == 64) && __builtin_cpu_supports("avx512f")) return &nNbNiveauToucheAVX512;
  if (nOctets == 64) return nullptr;
  if ((nOctets == 0 || nOctets == 32) && __builtin_cpu_supports("avx2")) return &nNbNiveauToucheAVX2;
  if (nOctets == 32) return nullptr;
#endif
  return nOctets == 0 || nOctets == 16 ? &nNbNiveauToucheSSE : nullptr;
}

// The widest count the processor runs, chosen once.
int nNbNiveauTouche(const CSLevel* p, int nTotal) {
  static const PFNiveauTouche kpfn = pfnNiveauTouche(0);
  return kpfn(p, nTotal);
}

// A kept stack of nTotal slots, or null.
CSLevel* pclPrendPileLibreVM(int nTotal) {
  STPileThreadVM& stThread = tl_stPileThreadVM;
  if (stThread.st.p != nullptr && stThread.st.nTotal == nTotal) {
    CSLevel* p = stThread.st.p;
    stThread.st = STPileLibreVM{};
    return p;
  }
  CVerrouPilesLibresVM clVerrou;
  for (int i = gnNbPilesLibresVM - 1; i >= 0; --i) {
    if (gtabPilesLibresVM[i].nTotal != nTotal) continue;
    CSLevel* p = gtabPilesLibresVM[i].p;
    gtabPilesLibresVM[i] = gtabPilesLibresVM[--gnNbPilesLibresVM];
    return p;
  }
  return nullptr;
}

// Keeps the stack; false when there is no room (the caller frees it).
bool bGardePileLibreVM(CSLevel* p, int nTotal) {
  STPileThreadVM& stThread = tl_stPileThreadVM;
  if (!stThread.bFinie && stThread.st.p == nullptr) {
    stThread.st = STPileLibreVM{p, nTotal};
    return true;
  }
  CVerrouPilesLibresVM clVerrou;
  if (gbPilesLibresVMFinies || gnNbPilesLibresVM >= kNB_PILES_LIBRES_VM) return false;
  gtabPilesLibresVM[gnNbPilesLibresVM++] = STPileLibreVM{p, nTotal};
  return true;
}

// Frees the kept stacks when the process ends.
struct STFinPilesLibresVM {
  STFinPilesLibresVM() = default;
  STFinPilesLibresVM(const STFinPilesLibresVM&) = delete;
  STFinPilesLibresVM& operator=(const STFinPilesLibresVM&) = delete;
  ~STFinPilesLibresVM() {
    CVerrouPilesLibresVM clVerrou;
    for (int i = 0; i < gnNbPilesLibresVM; ++i) STLiberePileVM{gtabPilesLibresVM[i].nTotal}(gtabPilesLibresVM[i].p);
    gnNbPilesLibresVM = 0;
    gbPilesLibresVMFinies = true;
  }
};
STFinPilesLibresVM gclFinPilesLibresVM;

}  // namespace

void CVM::s_LiberePilesLibres() {
  STPileThreadVM& stThread = tl_stPileThreadVM;
  if (stThread.st.p != nullptr) {
    STLiberePileVM{stThread.st.nTotal}(stThread.st.p);
    stThread.st = STPileLibreVM{};
  }
  for (;;) {
    STPileLibreVM st;
    {
      CVerrouPilesLibresVM clVerrou;
      if (gnNbPilesLibresVM == 0) return;
      st = gtabPilesLibresVM[--gnNbPilesLibresVM];
    }
    STLiberePileVM{st.nTotal}(st.p);
  }
}

int CVM::s_nNbNiveauTouche(const CSLevel* p, int nTotal, int nOctets) {
  const PFNiveauTouche pfn = pfnNiveauTouche(nOctets);
  return pfn != nullptr ? pfn(p, nTotal) : -1;
}

void CVM::__InitialisePileExecution() {
  const int n = ms_nNbNiveauPile > 0 ? ms_nNbNiveauPile : 1;
  const int nTotal = n + kNB_NIVEAU_GARDE;
  CSLevel* pBase = pclPrendPileLibreVM(nTotal);
  if (pBase == nullptr) {
    // Every byte zero, the slots' padding too, as a kept stack is: a
    // machine's end then finds nothing above the slots a run wrote.
    void* pBloc = XMALLOC_pNewZero_(sizeof(CSLevel) * static_cast<unsigned long>(nTotal));
    if (pBloc == nullptr) throw std::bad_alloc();
    pBase = static_cast<CSLevel*>(pBloc);
    for (int i = 0; i < nTotal; ++i) ::new (static_cast<void*>(pBase + i)) CSLevel();
  }
  m_tabPile = std::unique_ptr<CSLevel, STLiberePileVM>(pBase, STLiberePileVM{nTotal});
  __PoseBornesPile();
}

void CVM::__PoseBornesPile() {
  const int n = m_tabPile.get_deleter().n - kNB_NIVEAU_GARDE;
  CSLevel* p = m_tabPile.get() + kNB_NIVEAU_GARDE;
  m_pclDebutPile = p;
  m_pclSommetPile = p;
  // The bounds in force start low (a stack whose limit lies no higher has
  // them from the start).
  const int nLimite = n > kNB_NIVEAU_RESERVE ? n - kNB_NIVEAU_RESERVE : 0;
  const int nLimiteBasse = nLimite < kNB_NIVEAU_BAS ? nLimite : kNB_NIVEAU_BAS;
  m_pclLimitePile = p + nLimiteBasse;
  m_pclFinPile = p + (nLimiteBasse + kNB_NIVEAU_RESERVE < n ? nLimiteBasse + kNB_NIVEAU_RESERVE : n);
  m_pclFinPileEntiere = p + n;
}

bool CVM::__bElevePileBasse() {
  if (m_pclFinPileEntiere == nullptr) return false;
  const std::ptrdiff_t n = m_pclFinPileEntiere - m_pclDebutPile;
  m_pclLimitePile = m_pclDebutPile + (n > kNB_NIVEAU_RESERVE ? n - kNB_NIVEAU_RESERVE : 0);
  m_pclFinPile = m_pclFinPileEntiere;
  return true;
}

bool CVM::__bPileRemiseANeuf() {
  // (A top above the end in force, which no tested push leaves: the whole
  // stack is looked at.)
  if (m_pclSommetPile > m_pclFinPile) __bElevePile();
  DepileVersNiveau(0);
  if (!m_tabPile || !bSlotNeufNul()) return false;
  // When no slot holds anything its destruction would free (every slot is
  // popped; above the top and below the base only damaged code leaves
  // something), the zeroed bytes are new slots. Only the slots up to the
  // highest one with a byte set are looked at and zeroed: a short run
  // leaves the rest of the array as it found it, all zero. While the bounds
  // in force are low, no slot above their end was written: only the guard
  // and the slots up to that end are looked at.
  const int nTotal = m_tabPile.get_deleter().n;
  CSLevel* p = m_tabPile.get();
  const int nRegarde = static_cast<int>(m_pclFinPile - p);
#ifndef NDEBUG
  {
    const auto* pby = reinterpret_cast<const unsigned char*>(p + nRegarde);
    const std::size_t nOctets = sizeof(CSLevel) * static_cast<std::size_t>(nTotal - nRegarde);
    for (std::size_t i = 0; i < nOctets; ++i) assert(pby[i] == 0 && "a slot above the stack's end in force written");
  }
#endif
  const int nTouche = nNbNiveauTouche(p, nRegarde);
  // (The guard below the base, which only damaged code writes, found all
  // zero bytes in vectors: neither looked at a slot at a time nor zeroed.)
  const int nDebut = nTouche > kNB_NIVEAU_GARDE && nNbNiveauTouche(p, kNB_NIVEAU_GARDE) == 0 ? kNB_NIVEAU_GARDE : 0;
  // (The extra information's words and the owner bytes ORed as they are,
  // each into its own word, and both tested once: a load and an OR each a
  // slot.)
  std::uintptr_t nExtra = 0;
  unsigned int nProprietaire = 0;
  for (int i = nDebut; i < nTouche; ++i) {
    nExtra |= reinterpret_cast<std::uintptr_t>(p[i].clGetType().pGetExtra());
    nProprietaire |= p[i].byGetProprietaire();
  }
  if ((nExtra | nProprietaire) != 0) return false;
  std::memset(static_cast<void*>(p + nDebut), 0, sizeof(CSLevel) * static_cast<std::size_t>(nTouche - nDebut));
  return true;
}

void CVM::TermineVM() {
  // Kept for the next machine, as new, when every slot is.
  if (__bPileRemiseANeuf() && bGardePileLibreVM(m_tabPile.get(), m_tabPile.get_deleter().n)) {
    (void)m_tabPile.release();
  }
  m_tabPile.reset();
  m_pclDebutPile = m_pclSommetPile = m_pclLimitePile = m_pclFinPile = m_pclFinPileEntiere = nullptr;
}

void CVM::RemetPileANeuf() {
  // The stack the machine's next run would take (of the size a new stack
  // has now), made as new in place: the end's look and zeroing without
  // giving it to the thread's kept stacks and taking it back. Any other
  // is given up as the machine's end gives it up.
  const int nTotal = (ms_nNbNiveauPile > 0 ? ms_nNbNiveauPile : 1) + kNB_NIVEAU_GARDE;
  if (m_tabPile && m_tabPile.get_deleter().n == nTotal && __bPileRemiseANeuf()) {
    __PoseBornesPile();
    return;
  }
  TermineVM();
}

bool CVM::__bAgranditPileNiveau(int n) {
  if (!__bSansPlace(n)) return false;
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
  m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_AGRANDIT_PILE);
  return true;
}

namespace {
// Where a push that reaches the limit is reported from (the debug line
// "%s, %d").
constexpr const wchar_t* kSOURCE_PUSH = L"Source/VMstack";
constexpr int kLIGNE_PUSH = 1850;
constexpr int kLIEU_LECTURE_ENTIER = 60;  // reading a slot as an integer

// The failure of a push at the limit: user error 1058 on the machine.
bool bLimiteAtteinte(CXError& clErreur) {
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
  clErreur.AddDebugMessagePrintf(L"%s, %d", kSOURCE_PUSH, kLIGNE_PUSH);
  return false;
}

// The room test of a block push: the machine's error, thrown.
void xVerifiePlace(CVM* pclVM, int n) {
  if (!pclVM->__bAgranditPileNiveau(n)) return;
  _CXErrorModule0 clErreur;
  clErreur.Copy(pclVM->pclGetErreur());
  throw clErreur;
}
}  // namespace

bool CVM::bDepileNiveau(int n) {
  __DepileNiveauEnLigne(n);
  return true;
}

void CVM::DepileVersNiveau(int nNiveau) { __DepileVersNiveauEnLigne(nNiveau); }

// ---- Pushes of values and readers of slots -------------------------------------

// A push fills the top slot as instructions do, without a room test first:
// the slots beyond the limit are the reserve for what a statement pushes.
// Only a top already at the end of the array is refused before anything is
// written.
bool CVM::bPush(const void* pValeur, unsigned short wType, CXError* pclErreur, const CTypeCommun* pclType) {
  if (m_pclSommetPile == nullptr || __bHorsFin(m_pclSommetPile)) return bLimiteAtteinte(m_clErreur);
  if (!m_pclSommetPile->bFill(pValeur, wType, pclType, pclErreur)) return false;
  ++m_pclSommetPile;
  if (__bHorsLimite(m_pclSommetPile)) return bLimiteAtteinte(m_clErreur);
  return true;
}

bool CVM::__bPushStr(const wchar_t* psz) {
  // The top is checked as bPush checks it: a string pushed past the end
  // would write outside the stack.
  if (m_pclSommetPile == nullptr || __bHorsFin(m_pclSommetPile)) return bLimiteAtteinte(m_clErreur);
  // A copy the allocator refuses pushes nothing and is reported as an
  // operation's refused memory is.
  CXYString<wchar_t> clTexte;
  if (psz != nullptr && psz[0] != 0 && clTexte.nAffecteConversion(psz, -1) != STRMEM_OK) [[unlikely]] {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return false;
  }
  CSLevel& cl = *m_pclSommetPile++;
  cl.SetTypeSimple(16, true);
  cl.SetPointeur(clTexte.pszGetBuffer());
  strblock::Partage(clTexte.pszGetBuffer());
  if (__bHorsLimite(m_pclSommetPile)) return bLimiteAtteinte(m_clErreur);
  return true;
}

bool CVM::__bReadIntOnStack(int nProfondeur, int& nValeur) {
  CSLevel* pcl = pclGetNiveau(nProfondeur);
  if (pcl == nullptr) {
    RemplitErreurInterne(&m_clErreur, kLIEU_LECTURE_ENTIER, nProfondeur);
    return false;
  }
  if (pcl->wGetType() == 8) {
    nValeur = pcl->Lit<i32>();
    return true;
  }
  i32 n = 0;
  if (s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), &n, CTypeCommun::TypeI4, 0, nullptr, this,
                              nullptr) >= 100) {
    CConversionInvalide(pcl->clGetType(), CTypeCommun::TypeI4).RemplitErreur(&m_clErreur, kLIEU_LECTURE_ENTIER);
    return false;
  }
  nValeur = n;
  return true;
}

bool CVM::bPopStringConversion(CXYString<wchar_t>& clValeur, const STOCAW* pstOptions, CXError* pclErreur) {
  CSLevel* pcl = pclGetNiveau(1);
  if (pcl == nullptr) {
    RemplitErreurInterne(pclErreur, kLIEU_LECTURE_ENTIER, -1);
    return false;
  }
  const bool b = pcl->bGetStringConversion(clValeur, 0, pstOptions, pclErreur);
  bDepileNiveau(1);
  return b;
}

int CVM::ePopBool() {
  CSLevel* pcl = pclGetNiveau(1);
  if (pcl == nullptr) return 3;
  int eResultat = 3;
  const u16 w = pcl->wGetTypeMasque();
  if (pcl->clGetType().bNull()) {
    eResultat = 2;
  } else if (w == 1 || w == 8) {
    eResultat = pcl->Lit<i32>() != 0 ? 0 : 1;
  } else {
    i32 n = 0;
    if (s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), &n, CTypeCommun::TypeBOOL, 1, nullptr, this,
                                nullptr) < 100) {
      eResultat = n != 0 ? 0 : 1;
    }
  }
  bDepileNiveau(1);
  return eResultat;
}

void CVM::__RemplaceNiveauPileTemporaire(CSLevel* pclCible, CSLevel* pclSource) {
  if (pclCible->bProprietaire()) pclCible->Purge(this);  // a borrowed value is not the slot's to end
  pclCible->__Vide();
  pclCible->Take(pclSource);
}

void CVM::__DeplacePile(CVM* pclSource, int n) {
  if (n > pclSource->nGetNbNiveaux()) n = pclSource->nGetNbNiveaux();
  if (n < 1) return;
  xVerifiePlace(this, n);
  CSLevel* pclDepart = pclSource->m_pclSommetPile - n;
  for (int i = 0; i < n; ++i) m_pclSommetPile[i].Take(pclDepart + i);
  pclSource->m_pclSommetPile = pclDepart;
  m_pclSommetPile += n;
}

void CVM::CopiePile(CSLevel*& pclCible, const CSLevel* pclSource, int n) {
  for (int i = 0; i < n; ++i) {
    const CSLevel& cl = pclSource[i];
    // (A plain value, the most common parameter, copied in line.)
    if (pclCible->bCopieSimple(&cl)) {
      ++pclCible;
    } else if (cl.wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR) {
      const auto* tab = static_cast<const CSLevel*>(cl.pGetPointeur());
      for (int j = 0; j < cl.nGetCompte(); ++j) (pclCible++)->Copie(&tab[j]);
    } else {
      (pclCible++)->Copie(&cl);
    }
  }
}

int CVM::s_nNbNiveauCopiePile(const CSLevel* pclSource, int n) {
  int nTotal = 0;
  for (int i = 0; i < n; ++i) {
    const CSLevel& cl = pclSource[i];
    nTotal += cl.wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR ? cl.nGetCompte() : 1;
  }
  return nTotal;
}

void CVM::CopiePileSommet(const CSLevel* pclSource, int n) {
  xVerifiePlace(this, s_nNbNiveauCopiePile(pclSource, n));
  CopiePile(m_pclSommetPile, pclSource, n);
}

std::ptrdiff_t CVM::DecaleNiveau(int n, int m) {
  if (m < 1) return 0;
  if (n > nGetNbNiveaux()) n = nGetNbNiveaux();
  xVerifiePlace(this, m);
  // From the highest slot down, so that the move may overlap; each source
  // is left empty (type 0, no flags, not owned).
  for (int i = n - 1; i >= 0; --i) {
    CSLevel* pclSource = m_pclSommetPile - n + i;
    (pclSource + m)->Take(pclSource);
  }
  m_pclSommetPile += m;
  return static_cast<std::ptrdiff_t>(m) * static_cast<std::ptrdiff_t>(sizeof(CSLevel));
}

CSLevel* CVM::pclCreeNiveauPileTemporaire() { return new CSLevel(); }

void CVM::LibereNiveauPileTemporaire(CSLevel* pclNiveau) {
  if (pclNiveau == nullptr) return;
  pclNiveau->Purge(this);
  pclNiveau->clGetType().Init();
  delete pclNiveau;
}

void CVM::__AddAny(CAny* pclValeur) { m_pclListeAny = new STNoeudAny{m_pclListeAny, pclValeur}; }

void CVM::__FreeAny() {
  STNoeudAny* p = m_pclListeAny;
  m_pclListeAny = nullptr;
  while (p != nullptr) {
    STNoeudAny* pSuivant = p->pSuivant;
    if (p->pclValeur != nullptr) p->pclValeur->dwRelease();
    delete p;
    p = pSuivant;
  }
}

bool CVM::__bRAZVariableLocal() {
  CCodeExec* pclFrame = m_pclCodeExec;
  if (pclFrame == nullptr) return true;
  for (int i = 0; i < pclFrame->nGetNbVariableLocale(); ++i) {
    if (pclFrame->bVariableLocaleParametre(i)) continue;
    if (!pclFrame->pclGetVariableLocale(i)->vbRAZMemoire(0, this, &m_clErreur)) return false;
  }
  return true;
}

}  // namespace vj
