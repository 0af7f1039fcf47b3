/*
 * Handles what the inline paths of the allocator pass on: making blocks, releases that are out of
 * order or belong to an older block, and the removal of emptied blocks. Blocks form a chain from
 * the current one through m_pAncien, and each release starts at the front of it.
 */
#include "vm/utilities/CBlocMemoire.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "util/platform/XMalloc.h"

namespace vj {

namespace {

constexpr unsigned long kMot = sizeof(u32);
constexpr unsigned long kRequeteMax = CUnBlocMemoire::kRequeteMax;

u32 nLit(const unsigned char* p) {
  u32 n;
  std::memcpy(&n, p, kMot);
  return n;
}
void Ecrit(unsigned char* p, u32 n) { std::memcpy(p, &n, kMot); }

}  // namespace

// ---- One block

CUnBlocMemoire::~CUnBlocMemoire() {
  if (m_pBase != nullptr) XMALLOC_Del_(m_pBase - kMot);
}

void CUnBlocMemoire::s_Detruit(CUnBlocMemoire* p) {
  p->~CUnBlocMemoire();
  XMALLOC_Del_(p);
}

bool CUnBlocMemoire::bAlloueBloc(unsigned long n) {
  // A request of 5,240 still gets the minimum block; 5,248 gets 10,496 bytes.
  const unsigned long nTaille = n > kTailleMin / 2 ? 2 * n : kTailleMin;
  unsigned char* b = static_cast<unsigned char*>(XMALLOC_pNew_(nTaille));
  if (b == nullptr) return false;
  Ecrit(b, 0);
  m_pBase = m_pCurseur = b + kMot;
  m_nLibre = nTaille - kMot;
  return true;
}

bool CUnBlocMemoire::bLibere(unsigned char* h) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(h);
  // Compared as integers, since ordering pointers into different heap blocks has no specified
  // result.
  if (a < reinterpret_cast<std::uintptr_t>(m_pBase) || a >= reinterpret_cast<std::uintptr_t>(m_pCurseur)) {
    if (m_pAncien != nullptr && m_pAncien->bLibere(h)) {
      CUnBlocMemoire* pVide = m_pAncien;
      m_pAncien = pVide->m_pAncien;
      s_Detruit(pVide);
    }
    return false;
  }
  const u32 s = nLit(h);
  // Released already, or not a header of ours: nothing to give back.
  if (s < kSurcout || s > static_cast<unsigned long>(m_pCurseur - h)) return false;
  // The trailer keeps its size, which the backward walk needs to step over this hole later.
  Ecrit(h, 0);
  if (h + s != m_pCurseur) {
    ++m_nTrous;
    return false;
  }
  m_pCurseur = h;
  m_nLibre += s;
  // The holes just below reclaimed, down to one in use or the leading 0.
  while (m_nTrous > 0) {
    // With totals 24, 16 and 32, releasing the first two leaves two holes; releasing the third
    // moves the cursor down 32, then 16, then 24, back to the base.
    const u32 t = nLit(m_pCurseur - kMot);
    if (t == 0) break;
    unsigned char* pPrec = m_pCurseur - t;
    if (nLit(pPrec) != 0) break;
    m_pCurseur = pPrec;
    m_nLibre += t;
    --m_nTrous;
  }
  return m_pCurseur == m_pBase;
}

// ---- The allocator

CBlocMemoire::CBlocMemoire() { m_pCourant = __pNouveauBloc(0); }

CBlocMemoire::~CBlocMemoire() {
  while (m_pCourant != nullptr) {
    CUnBlocMemoire* p = m_pCourant;
    m_pCourant = p->m_pAncien;
    CUnBlocMemoire::s_Detruit(p);
  }
}

CUnBlocMemoire* CBlocMemoire::__pNouveauBloc(unsigned long n) {
  void* pMemoire = XMALLOC_pNew_(sizeof(CUnBlocMemoire));
  if (pMemoire == nullptr) return nullptr;
  CUnBlocMemoire* p = ::new (pMemoire) CUnBlocMemoire();
  if (!p->bAlloueBloc(n)) {
    CUnBlocMemoire::s_Detruit(p);
    return nullptr;
  }
  // Linked but not yet current: the caller installs it, so a failure leaves the chain unchanged.
  p->m_pAncien = m_pCourant;
  return p;
}

void* CBlocMemoire::__pAlloueAilleurs(unsigned long n) {
  // The limit is itself a multiple of 8, so rounding up cannot pass it.
  if (n > kRequeteMax) return nullptr;
  n = (n + 7) & ~7ul;
  if (m_pCourant != nullptr) {
    if (void* p = m_pCourant->pAlloue(n)) return p;
  }
  CUnBlocMemoire* pBloc = __pNouveauBloc(n);
  if (pBloc == nullptr) return nullptr;
  m_pCourant = pBloc;
  return pBloc->pAlloue(n);
}

void CBlocMemoire::__LibereAilleurs(void* p) {
  if (p == nullptr || m_pCourant == nullptr) return;
  if (m_pCourant->bLibere(static_cast<unsigned char*>(p) - kMot) && m_pCourant->m_pAncien != nullptr) {
    __RetireBlocVide();
  }
}

// Both callers first check that an older block exists.
void CBlocMemoire::__RetireBlocVide() {
  CUnBlocMemoire* pVide = m_pCourant;
  m_pCourant = pVide->m_pAncien;
  CUnBlocMemoire::s_Detruit(pVide);
}

}  // namespace vj
