#include "util/containers/CDynamicBitSet.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <stdexcept>

#include "util/platform/XMalloc.h"
#include "util/strings/CXYString.h"
#include "util/strings/NumberText.h"

namespace vj {

namespace {

constexpr unsigned int kMaxBits = static_cast<unsigned int>(INT_MAX);

unsigned int* __pdwAlloue(unsigned int nMots) {
  return static_cast<unsigned int*>(XXMALLOC_pNew_(static_cast<unsigned long>(nMots) * sizeof(unsigned int)));
}

// The mask of the bits of the last word that lie below a size of nBits.
unsigned int __dwMasqueDernier(unsigned int nBits) {
  return (nBits & 31) == 0 ? ~0u : (1u << (nBits & 31)) - 1;
}

// Every index and size must lie within 0 to 2^31 - 1.
void __VerifieIndice(long long n) {
  if (n < 0 || n > static_cast<long long>(kMaxBits))
    throw std::out_of_range("CDynamicBitSet: bit index or size outside 0 to 2^31 - 1");
}

}  // namespace

// ------------------------------------------------------------ ownership

CDynamicBitSet& CDynamicBitSet::__AffecteGeneral(const CDynamicBitSet& other) {
  if (this == &other) return *this;
  if (__nNbMots(m_nBits) != __nNbMots(other.m_nBits))
    __SetSize(other.m_nBits);
  else
    m_nBits = other.m_nBits;
  if (__bSurTas())
    std::memcpy(m_pdwMots, other.m_pdwMots, __nNbMots(m_nBits) * sizeof(unsigned int));
  else
    std::memcpy(m_tabdwMots, other.m_tabdwMots, sizeof(m_tabdwMots));
  return *this;
}

CDynamicBitSet::CDynamicBitSet(const moveable_t<CDynamicBitSet>& source) : CDynamicBitSet() {
  __Prend(*source);
}

CDynamicBitSet& CDynamicBitSet::operator=(const moveable_t<CDynamicBitSet>& source) {
  if (&*source != this) {
    __Libere();
    __Prend(*source);
  }
  return *this;
}

CDynamicBitSet::CDynamicBitSet(CDynamicBitSet&& source) noexcept : CDynamicBitSet() { __Prend(source); }

CDynamicBitSet& CDynamicBitSet::operator=(CDynamicBitSet&& source) noexcept {
  if (&source != this) {
    __Libere();
    __Prend(source);
  }
  return *this;
}

CDynamicBitSet::~CDynamicBitSet() { __Libere(); }

void CDynamicBitSet::__Libere() {
  if (__bSurTas()) XMALLOC_Del_(m_pdwMots);
  m_tabdwMots[0] = m_tabdwMots[1] = m_tabdwMots[2] = 0;
  m_nBits = 0;
}

// REQUIRES: this set owns nothing.
void CDynamicBitSet::__Prend(CDynamicBitSet& source) {
  if (source.__bSurTas())
    m_pdwMots = source.m_pdwMots;
  else
    std::memcpy(m_tabdwMots, source.m_tabdwMots, sizeof(m_tabdwMots));
  m_nBits = source.m_nBits;
  source.m_tabdwMots[0] = source.m_tabdwMots[1] = source.m_tabdwMots[2] = 0;
  source.m_nBits = 0;
}

// ----------------------------------------------------------------- size

void CDynamicBitSet::__ResizeGeneral(int nBits) {
  __VerifieIndice(nBits);
  __Redimensionne(static_cast<unsigned int>(nBits));
}

void CDynamicBitSet::__Redimensionne(unsigned int nBits) {
  const unsigned int nAnciens = __nNbMots(m_nBits);
  const unsigned int nNouveaux = __nNbMots(nBits);
  if (nNouveaux == nAnciens) {
    // Only the size changes.
  } else if (nNouveaux > kNbMotsInline) {
    unsigned int* p;
    if (nAnciens > kNbMotsInline) {
      p = static_cast<unsigned int*>(
          XXMALLOC_pResize_(m_pdwMots, static_cast<unsigned long>(nNouveaux) * sizeof(unsigned int)));
    } else {
      p = __pdwAlloue(nNouveaux);
      std::memcpy(p, m_tabdwMots, nAnciens * sizeof(unsigned int));
    }
    if (nNouveaux > nAnciens)
      std::memset(p + nAnciens, 0, (nNouveaux - nAnciens) * sizeof(unsigned int));
    m_pdwMots = p;
  } else if (nAnciens > kNbMotsInline) {
    unsigned int* p = m_pdwMots;
    std::memcpy(m_tabdwMots, p, sizeof(m_tabdwMots));
    XMALLOC_Del_(p);
  }
  // Inline words beyond the word count stay zero.
  if (nNouveaux <= kNbMotsInline)
    for (unsigned int i = nNouveaux; i < kNbMotsInline; ++i) m_tabdwMots[i] = 0;
  const bool bReduit = nBits < m_nBits;
  m_nBits = nBits;
  if (bReduit && nNouveaux != 0) __pdwMots()[nNouveaux - 1] &= __dwMasqueDernier(nBits);
}

void CDynamicBitSet::__SetSize(unsigned int nBits) {
  const unsigned int nNouveaux = __nNbMots(nBits);
  if (nNouveaux != __nNbMots(m_nBits)) {
    unsigned int* p = nNouveaux > kNbMotsInline ? __pdwAlloue(nNouveaux) : nullptr;
    __Libere();
    if (p != nullptr) m_pdwMots = p;
  }
  m_nBits = nBits;
}

// ----------------------------------------------------------------- bits

int CDynamicBitSet::operator[](int nBit) const {
  if (nBit < 0 || static_cast<unsigned int>(nBit) >= m_nBits) return 0;
  return static_cast<int>((__pdwMots()[nBit >> 5] >> (nBit & 31)) & 1);
}

void CDynamicBitSet::__SetBitGeneral(int nBit) {
  __VerifieIndice(nBit);
  __VerifieIndice(static_cast<long long>(nBit) + 1);
  __CheckSize(static_cast<unsigned int>(nBit) + 1);
  __pdwMots()[nBit >> 5] |= 1u << (nBit & 31);
}

void CDynamicBitSet::ClearBit(int nBit) {
  __VerifieIndice(nBit);
  __VerifieIndice(static_cast<long long>(nBit) + 1);
  __CheckSize(static_cast<unsigned int>(nBit) + 1);
  __pdwMots()[nBit >> 5] &= ~(1u << (nBit & 31));
}

void CDynamicBitSet::SetBitsInterval(int nStart, int nCount) {
  __VerifieIndice(nStart);
  __VerifieIndice(nCount);
  __VerifieIndice(static_cast<long long>(nStart) + nCount);
  const unsigned int nFin = static_cast<unsigned int>(nStart) + static_cast<unsigned int>(nCount);
  __CheckSize(nFin);
  unsigned int* pMots = __pdwMots();
  unsigned int nBit = static_cast<unsigned int>(nStart);
  // A word at a time: the partial first word, whole words, the partial last.
  while (nBit < nFin) {
    const unsigned int nDansMot = nBit & 31;
    const unsigned int nPris = (32 - nDansMot) < (nFin - nBit) ? (32 - nDansMot) : (nFin - nBit);
    const unsigned int dwMasque = nPris == 32 ? ~0u : ((1u << nPris) - 1) << nDansMot;
    pMots[nBit >> 5] |= dwMasque;
    nBit += nPris;
  }
}

void CDynamicBitSet::ClearAlBits() {
  std::memset(__pdwMots(), 0, (__bSurTas() ? __nNbMots(m_nBits) : kNbMotsInline) * sizeof(unsigned int));
}

// -------------------------------------------------------- set algebra

void CDynamicBitSet::Union(const CDynamicBitSet& other) {
  if (&other == this) return;
  __CheckSize(other.m_nBits);
  unsigned int* pMots = __pdwMots();
  const unsigned int* pAutre = other.__pdwMots();
  for (unsigned int i = 0, n = __nNbMots(other.m_nBits); i < n; ++i) pMots[i] |= pAutre[i];
}

void CDynamicBitSet::Union(const CDynamicBitSet& a, const CDynamicBitSet& b) {
  __CheckSize(a.m_nBits > b.m_nBits ? a.m_nBits : b.m_nBits);
  // Read the sources only now: one of them may be this set, just grown.
  const unsigned int nA = __nNbMots(a.m_nBits), nB = __nNbMots(b.m_nBits), n = __nNbMots(m_nBits);
  const unsigned int* pA = a.__pdwMots();
  const unsigned int* pB = b.__pdwMots();
  unsigned int* pMots = __pdwMots();
  const unsigned int nCommuns = nA < nB ? nA : nB;
  const unsigned int nLong = nA < nB ? nB : nA;
  const unsigned int* pLong = nA < nB ? pB : pA;
  unsigned int i = 0;
  for (; i < nCommuns; ++i) pMots[i] = pA[i] | pB[i];
  for (; i < nLong; ++i) pMots[i] = pLong[i];
  for (; i < n; ++i) pMots[i] = 0;
}

void CDynamicBitSet::Intersection(const CDynamicBitSet& other) {
  if (&other == this) return;
  const unsigned int n = __nNbMots(m_nBits), nAutre = __nNbMots(other.m_nBits);
  unsigned int* pMots = __pdwMots();
  const unsigned int* pAutre = other.__pdwMots();
  unsigned int i = 0;
  for (; i < n && i < nAutre; ++i) pMots[i] &= pAutre[i];
  for (; i < n; ++i) pMots[i] = 0;
}

void CDynamicBitSet::Intersection(const CDynamicBitSet& a, const CDynamicBitSet& b) {
  __CheckSize(a.m_nBits < b.m_nBits ? a.m_nBits : b.m_nBits);
  const unsigned int nA = __nNbMots(a.m_nBits), nB = __nNbMots(b.m_nBits), n = __nNbMots(m_nBits);
  const unsigned int* pA = a.__pdwMots();
  const unsigned int* pB = b.__pdwMots();
  unsigned int* pMots = __pdwMots();
  unsigned int i = 0;
  for (; i < nA && i < nB; ++i) pMots[i] = pA[i] & pB[i];
  for (; i < n; ++i) pMots[i] = 0;
}

void CDynamicBitSet::Subtract(const CDynamicBitSet& other) {
  const unsigned int n = __nNbMots(m_nBits), nAutre = __nNbMots(other.m_nBits);
  unsigned int* pMots = __pdwMots();
  const unsigned int* pAutre = other.__pdwMots();
  for (unsigned int i = 0; i < n && i < nAutre; ++i) pMots[i] &= ~pAutre[i];
}

// -------------------------------------------------------------- queries

bool CDynamicBitSet::IsEmpty() const {
  const unsigned int* pMots = __pdwMots();
  for (unsigned int i = 0, n = __nNbMots(m_nBits); i < n; ++i)
    if (pMots[i] != 0) return false;
  return true;
}

bool CDynamicBitSet::IsSubSet(const CDynamicBitSet& other) const {
  const unsigned int n = __nNbMots(m_nBits), nAutre = __nNbMots(other.m_nBits);
  const unsigned int* pMots = __pdwMots();
  const unsigned int* pAutre = other.__pdwMots();
  for (unsigned int i = 0; i < n; ++i) {
    const unsigned int dwAutre = i < nAutre ? pAutre[i] : 0;
    if ((pMots[i] & ~dwAutre) != 0) return false;
  }
  return true;
}

bool CDynamicBitSet::IsOverlap(const CDynamicBitSet& other) const {
  const unsigned int n = __nNbMots(m_nBits), nAutre = __nNbMots(other.m_nBits);
  const unsigned int* pMots = __pdwMots();
  const unsigned int* pAutre = other.__pdwMots();
  for (unsigned int i = 0; i < n && i < nAutre; ++i)
    if ((pMots[i] & pAutre[i]) != 0) return true;
  return false;
}

bool CDynamicBitSet::operator==(const CDynamicBitSet& other) const {
  const unsigned int n = __nNbMots(m_nBits), nAutre = __nNbMots(other.m_nBits);
  const unsigned int* pMots = __pdwMots();
  const unsigned int* pAutre = other.__pdwMots();
  const unsigned int nMax = n > nAutre ? n : nAutre;
  for (unsigned int i = 0; i < nMax; ++i) {
    const unsigned int w = i < n ? pMots[i] : 0;
    const unsigned int wAutre = i < nAutre ? pAutre[i] : 0;
    if (w != wAutre) return false;
  }
  return true;
}

CDynamicBitSet::eNOONEMULTI CDynamicBitSet::eGetNoOneMulti() const {
  const unsigned int* pMots = __pdwMots();
  bool bUn = false;
  for (unsigned int i = 0, n = __nNbMots(m_nBits); i < n; ++i) {
    const unsigned int w = pMots[i];
    if (w == 0) continue;
    if (bUn || w != (w & (0u - w))) return ePlusieursBits;
    bUn = true;
  }
  return bUn ? eUnBit : eAucunBit;
}

int CDynamicBitSet::nGetSingleBitIndice() const {
  const unsigned int* pMots = __pdwMots();
  for (unsigned int i = 0, n = __nNbMots(m_nBits); i < n; ++i)
    if (pMots[i] != 0) return static_cast<int>(32 * i) + __nBitBasDuMot(pMots[i]);
  return -1;
}

int CDynamicBitSet::nGetNbBit() const {
  const unsigned int* pMots = __pdwMots();
  int nTotal = 0;
  for (unsigned int i = 0, n = __nNbMots(m_nBits); i < n; ++i) {
    const unsigned int w = pMots[i];
    if (w != 0)
      nTotal += tabNumberOfOne[w & 0xFF] + tabNumberOfOne[(w >> 8) & 0xFF] + tabNumberOfOne[(w >> 16) & 0xFF] +
                tabNumberOfOne[w >> 24];
  }
  return nTotal;
}

unsigned int CDynamicBitSet::dwGetHash() const {
  const unsigned int* pMots = __pdwMots();
  unsigned int nFin = __nNbMots(m_nBits);
  while (nFin > 0 && pMots[nFin - 1] == 0) --nFin;
  unsigned int dwHash = 5381;
  for (unsigned int i = 0; i < nFin; ++i) dwHash = dwHash * 33 + pMots[i];
  return dwHash;
}

CDynamicBitSet::CIterator CDynamicBitSet::IteratorBegin() const {
  CIterator it(this);
  it.Next();  // from -1: the lowest set bit, or -1
  return it;
}

int CDynamicBitSet::ToString(CXYString<wchar_t>& str) const {
  str.Vide();
  wchar_t szNombre[16];  // "," and the 10 digits of any bit index
  for (CIterator it = IteratorBegin(); !it.bFin(); it.Next()) {
    wchar_t* psz = szNombre;
    if (!str.bEstVide()) *psz++ = L',';
    itow(it.nGetBit(), psz, 10);
    if (const int r = str.nConcat(szNombre, static_cast<int>(std::wcslen(szNombre))); r != STRMEM_OK) {
      str.Vide();
      return r;
    }
  }
  return STRMEM_OK;
}

}  // namespace vj
