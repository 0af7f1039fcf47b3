/*
 * Sorts more elements than memory may hold: inserts fill one mapped buffer, a full buffer is
 * sorted and written out as a run, and the reading calls merge the runs. The calls go in the order
 * xBeginInsert, xInsert as often as needed, xEndInsert, bGetFirst, then bGetNext until it returns
 * false. The blocks share the buffer: while inserting, the last block has the whole of it; while
 * merging, every block reads its file through its own slice. A block's nPosition counts elements
 * during insertion and is the read index afterwards, while nCharges says how many are in memory.
 */
#include "db/files/CReindexArray.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>

#include "db/files/CBTree.h"
#include "db/files/CNode.h"
#include "db/module/ErreursQB.h"
#include "util/files/CDiskFile.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

constexpr unsigned int kREIDX_ERR_MEMOIRE = 72319;
constexpr unsigned int kREIDX_ERR_DISQUE = 72318;
constexpr u64 kREIDX_SEUIL_90 = 0x10000000;
constexpr u32 kREIDX_PILE = 30;

}  // namespace

// Closes the file before removing its name. sChemin is empty when _xSerialize could already unlink
// the run, and then no name is left to delete.
CReindexArray::stBLOCK::~stBLOCK() {
  if (pclFichier) {
    pclFichier->Close();
    pclFichier.reset();
  }
  if (!sChemin.empty()) std::remove(sChemin.c_str());
}

// Releases the earlier mapping first, so after a failure the buffer is empty. A request for 0
// bytes succeeds and leaves a null pointer.
bool CReindexArray::stBUFFER::bAllocate(u64 nBytes) {
  clear();
  if (nBytes == 0) return true;
  void* q = ::mmap(nullptr, static_cast<size_t>(nBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
  if (q == MAP_FAILED) return false;
  p = static_cast<u8*>(q);
  n = nBytes;
  return true;
}

void CReindexArray::stBUFFER::clear() {
  if (p != nullptr) ::munmap(p, static_cast<size_t>(n));
  p = nullptr;
  n = 0;
}

bool CReindexArray::_vbAllocateBuffer(u64 nBytes) {
  if (!m_tabBuffer.bAllocate(nBytes)) return false;
  m_nTailleBuffer = nBytes;
  return true;
}

CReindexArray::CReindexArray(bool bHuge, u32 nKeyLength, CBTree* pclTree)
    : m_bHuge(bHuge),
      m_nLongueurCle(nKeyLength),
      m_nTailleOffset(bHuge ? 8 : 4),
      m_nTailleElement(nKeyLength + (bHuge ? 8 : 4)),
      m_pclArbre(pclTree) {}

CReindexArray::~CReindexArray() = default;

// Falls back to 64 MiB when the system gives no usable page figures.
u64 CReindexArray::nGetAvailableMemory() const {
  const long nPages = ::sysconf(_SC_AVPHYS_PAGES);
  const long nTaille = ::sysconf(_SC_PAGESIZE);
  if (nPages <= 0 || nTaille <= 0) return 64u << 20;
  return static_cast<u64>(nPages) * static_cast<u64>(nTaille);
}

i64 CReindexArray::nGetFreeSpace(const std::string& sDirectory) const {
  struct statvfs st {};
  if (::statvfs(sDirectory.c_str(), &st) != 0) return -1;
  return static_cast<i64>(st.f_bavail) * static_cast<i64>(st.f_frsize);
}

// Tries the caller's directory, then TMPDIR or /tmp, then the current directory, and keeps the
// first with nBytes free. The flag is set on entry so that the sizing code runs this search once.
void CReindexArray::_xCheckDiskSpace(u64 nBytes, const wchar_t* pszDirectory) {
  m_bVerifDisqueFaite = true;
  if (pszDirectory != nullptr && pszDirectory[0] != 0) {
    std::string s;
    plateforme::bWideVersUTF8(pszDirectory, s);
    ::mkdir(s.c_str(), 0700);
    const i64 n = nGetFreeSpace(s);
    if (n >= 0 && static_cast<u64>(n) >= nBytes) {
      m_sRepertoire = s;
      return;
    }
  }
  const char* pszTmp = std::getenv("TMPDIR");
  std::string sTmp = pszTmp != nullptr && pszTmp[0] != 0 ? pszTmp : "/tmp";
  struct stat stInfo {};
  if (::stat(sTmp.c_str(), &stInfo) != 0) xThrowError(kSOURCE, 1, kQB_ERREUR_GPF);
  const i64 nTmp = nGetFreeSpace(sTmp);
  // Unknown free space is not an error: m_sRepertoire stays as it was, and if that is empty
  // _xSerialize falls back on TMPDIR or /tmp itself.
  if (nTmp < 0) return;
  if (static_cast<u64>(nTmp) >= nBytes) {
    m_sRepertoire = sTmp;
    return;
  }
  char szCourant[4096];
  if (::getcwd(szCourant, sizeof szCourant) == nullptr) xThrowError(kSOURCE, 4, kQB_ERREUR_GPF);
  const i64 nCourant = nGetFreeSpace(szCourant);
  if (nCourant >= 0 && static_cast<u64>(nCourant) >= nBytes) {
    m_sRepertoire = szCourant;
    return;
  }
  const std::wstring w = plateforme::swUTF8VersWide(szCourant);
  xThrowError(kSOURCE, 2, kREIDX_ERR_DISQUE, static_cast<long long>(nBytes), static_cast<long long>(nCourant),
              w.c_str());
}

// Returns how many elements one block holds and leaves the buffer allocated for them. Less than
// the expected count means that runs will be spilled, so the paths that reduce it check the disk
// first.
u64 CReindexArray::_xvnCalculateMaxKeyAndAllocateBuffer(i64 nExpected, const wchar_t* pszDirectory) {
  const u64 nAttendus = nExpected < 1 ? 1 : static_cast<u64>(nExpected);
  const u64 nTotal = nAttendus * m_nTailleElement;
  u64 nParBloc = nAttendus;
  const u64 nDispo = nGetAvailableMemory();
  if (nDispo < nTotal) {
    _xCheckDiskSpace(nTotal, pszDirectory);
    // From 256 MiB up, a tenth is left to the rest of the system: 1,000,000,000 bytes available
    // give 900,000,000, or 75,000,000 elements of 12 bytes.
    const u64 nUtile = nDispo >= kREIDX_SEUIL_90 ? nDispo / 10 * 9 : nDispo;
    nParBloc = nUtile / m_nTailleElement;
  }
  // stBLOCK counts its elements in 32 bits, so a block cannot hold more than this.
  if (nParBloc > 0xFFFFFFFFull) {
    if (!m_bVerifDisqueFaite) _xCheckDiskSpace(nTotal, pszDirectory);
    nParBloc = 0xFFFFFFFFull;
  }
  if (nParBloc < 4) nParBloc = 4;
  u64 n = 0;
  u64 nTaille = 0;
  for (;;) {
    n = nAttendus < nParBloc ? nAttendus : nParBloc;
    nTaille = n * m_nTailleElement;
    // A run is written with one call that takes a 32-bit size, so a block stays below 4 GiB. With
    // 12-byte elements, n becomes 357,913,941 and the size 4,294,967,292.
    if (nTaille >= 0x100000000ull) {
      if (!m_bVerifDisqueFaite) _xCheckDiskSpace(nTotal, pszDirectory);
      n = 0xFFFFFFFFull / m_nTailleElement;
      nTaille = n * m_nTailleElement;
    }
    if (_vbAllocateBuffer(nTaille)) break;
    if (!m_bVerifDisqueFaite) _xCheckDiskSpace(nTotal, pszDirectory);
    // Retries with 80% of the size that was refused, and gives up once fewer than 4 elements would
    // be left.
    nParBloc = n * 8 / 10;
    if (nParBloc < 4) throw std::bad_alloc();
  }
  const u64 nBlocs = (nAttendus + n - 1) / n;
  // With about nAttendus / n runs, a slice holds about n * n / nAttendus elements; under 4, the
  // merge would read the disk almost per element. For example, n = 1,000 with 1,000,000 expected
  // makes 1,000 runs of one-element slices and is refused.
  if (n > 4 && n * n < 4 * nAttendus) {
    m_tabBuffer.clear();
    xThrowError(kSOURCE, 3, kREIDX_ERR_MEMOIRE);
  }
  // Catches what the test above lets through at n = 4: the slice must hold at least one whole
  // element. 100 expected elements of 12 bytes make 25 runs sharing 48 bytes, which fails.
  if (n != nAttendus && nTaille / nBlocs < m_nTailleElement) {
    m_tabBuffer.clear();
    xThrowError(kSOURCE, 6, kREIDX_ERR_MEMOIRE);
  }
  return n;
}

void CReindexArray::xBeginInsert(i64 nExpected, const wchar_t* pszDirectory) {
  m_nAttendus = nExpected;
  m_nMaxParBloc = _xvnCalculateMaxKeyAndAllocateBuffer(nExpected, pszDirectory);
  m_tabTampon.assign(m_nTailleElement, 0);
  auto p = std::make_unique<stBLOCK>();
  p->pDonnees = m_tabBuffer.data();
  m_tabBlocs.push_back(std::move(p));
}

void CReindexArray::xInsert(const u8* pKey, i64 nRecord) {
  stBLOCK* p = m_tabBlocs.back().get();
  // The block is spilled when the next element arrives, not when it fills up, so an input that
  // fits exactly stays in memory.
  if (p->nPosition >= m_nMaxParBloc) {
    _xSort(p->pDonnees, p->nPosition);
    _xSerialize(p);
    // Zero loaded elements makes the merge fetch this block from its file, since the buffer is
    // about to be overwritten by the next block.
    p->nCharges = 0;
    auto q = std::make_unique<stBLOCK>();
    q->pDonnees = m_tabBuffer.data();
    m_tabBlocs.push_back(std::move(q));
    p = m_tabBlocs.back().get();
  }
  u8* e = pElement(p->pDonnees, p->nPosition);
  std::memcpy(e, pKey, m_nLongueurCle);
  const u64 v = static_cast<u64>(nRecord);
  for (u32 i = 0; i < m_nTailleOffset; ++i) e[m_nLongueurCle + i] = static_cast<u8>(v >> (8 * i));
  ++p->nPosition;
  ++p->nCharges;
}

void CReindexArray::xEndInsert() {
  stBLOCK* p = m_tabBlocs.back().get();
  _xSort(p->pDonnees, p->nPosition);
  // Once one run is on disk the last block must go there too, because the merge cuts the whole
  // buffer into slices and would overwrite it.
  if (m_tabBlocs.size() > 1) {
    _xSerialize(p);
    p->nCharges = 0;
  }
  // Rounded down to whole elements so that a read cannot split one: 1,200 bytes over 3 blocks of
  // 12-byte elements give 396, not 400.
  m_nTranche = m_nTailleBuffer / m_tabBlocs.size() / m_nTailleElement * m_nTailleElement;
}

void CReindexArray::_xSerialize(stBLOCK* pBloc) {
  std::string sDossier = m_sRepertoire;
  if (sDossier.empty()) {
    const char* pszTmp = std::getenv("TMPDIR");
    sDossier = pszTmp != nullptr && pszTmp[0] != 0 ? pszTmp : "/tmp";
  }
  std::string sModele = sDossier + "/qbXXXXXX";
  // mkstemp replaces the X's in sModele itself, so the string then holds the real name. Its
  // descriptor is closed because CDiskFile opens the file again by that name.
  const int fd = ::mkstemp(sModele.data());
  if (fd < 0) xThrowError(kSOURCE, 5, kQB_ERREUR_GPF);
  ::close(fd);
  pBloc->sChemin = sModele;
  pBloc->pclFichier = std::make_unique<CDiskFile>();
  const std::wstring w = plateforme::swUTF8VersWide(sModele.c_str());
  pBloc->pclFichier->xOpen(w.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
  // The run lives on through its open descriptor only: a rebuild killed
  // now leaves no file behind, in whatever directory it sorted.
  if (std::remove(sModele.c_str()) == 0) pBloc->sChemin.clear();
  const u64 nOctets = static_cast<u64>(pBloc->nPosition) * m_nTailleElement;
  if (nOctets != 0) pBloc->pclFichier->xWrite(i64{0}, pBloc->pDonnees, static_cast<u32>(nOctets), nullptr);
}

// Refills the block's slice from where the last read of its file stopped. An empty read ends the
// run: the file is dropped, and later calls return false at the first test.
bool CReindexArray::_xbLoadNextBlock(stBLOCK* pBloc) {
  if (!pBloc->pclFichier) return false;
  u32 nLu = 0;
  pBloc->pclFichier->xRead(pBloc->pDonnees, static_cast<u32>(m_nTranche), &nLu);
  pBloc->nCharges = nLu / m_nTailleElement;
  pBloc->nPosition = 0;
  if (pBloc->nCharges == 0) {
    pBloc->pclFichier->Close();
    pBloc->pclFichier.reset();
    std::remove(pBloc->sChemin.c_str());
    pBloc->sChemin.clear();
    return false;
  }
  return true;
}

// Rewinds for reading. A single block still in memory keeps its nCharges; spilled blocks get their
// slice and start with nothing loaded, so the first comparison round fills them.
bool CReindexArray::bGetFirst(const u8** ppKey, i64* pnRecord) {
  if (m_tabBlocs.size() == 1 && !m_tabBlocs[0]->pclFichier) {
    m_tabBlocs[0]->nPosition = 0;
  } else {
    for (size_t i = 0; i < m_tabBlocs.size(); ++i) {
      stBLOCK* p = m_tabBlocs[i].get();
      p->pDonnees = m_tabBuffer.data() + i * m_nTranche;
      p->nPosition = 0;
      p->nCharges = 0;
      if (p->pclFichier) p->pclFichier->xSeek(0, IXStream::SEEK_DEBUT);
    }
  }
  return _xbGetCurMin(ppKey, pnRecord);
}

bool CReindexArray::bGetNext(const u8** ppKey, i64* pnRecord) { return _xbGetCurMin(ppKey, pnRecord); }

// Scans the current element of every block for the smallest, refilling used-up slices on the way.
// The key returned points into the buffer and holds until the next call, which may reload that
// slice.
bool CReindexArray::_xbGetCurMin(const u8** ppKey, i64* pnRecord) {
  stBLOCK* pMin = nullptr;
  for (const auto& p : m_tabBlocs) {
    if (p->nPosition >= p->nCharges && !_xbLoadNextBlock(p.get())) continue;
    if (pMin == nullptr ||
        __nCompare(pElement(p->pDonnees, p->nPosition), pElement(pMin->pDonnees, pMin->nPosition)) < 0)
      pMin = p.get();
  }
  if (pMin == nullptr) return false;
  const u8* e = pElement(pMin->pDonnees, pMin->nPosition);
  ++pMin->nPosition;
  *ppKey = e;
  u64 v = 0;
  // Rebuilds the number from its highest byte down, the reverse of xInsert: bytes 2C 01 00 00 give
  // 0x12C, or 300.
  for (int i = static_cast<int>(m_nTailleOffset) - 1; i >= 0; --i) v = (v << 8) | e[m_nLongueurCle + static_cast<u32>(i)];
  *pnRecord = m_nTailleOffset == 4 ? static_cast<i64>(static_cast<u32>(v)) : static_cast<i64>(v);
  return true;
}

// ---- Sorting.

int CReindexArray::__nCompare(const u8* a, const u8* b) const {
  // The length passed covers the record number as well as the key.
  const STComparaisonArbre* p = m_pclArbre->pGetComparison();
  return p->pfCompare(p, a, b, m_nTailleElement);
}

void CReindexArray::__Echange(u8* a, u8* b) {
  // memcpy must not be given overlapping ranges, so an element is not swapped with itself.
  if (a == b) return;
  std::memcpy(m_tabTampon.data(), a, m_nTailleElement);
  std::memcpy(a, b, m_nTailleElement);
  std::memcpy(b, m_tabTampon.data(), m_nTailleElement);
}

// Breaks up patterns in the input before the quicksort with one random swap per 100 elements: 10
// for 1,000, none below 100.
void CReindexArray::_QuickMix(u8* p, u32 n) {
  if (n < 2) return;
  for (u32 i = 0; i < n / 100; ++i) {
    const u32 a = static_cast<u32>((n - 1) * (static_cast<double>(std::rand()) / 2147483647.0));
    const u32 b = static_cast<u32>((n - 1) * (static_cast<double>(std::rand()) / 2147483647.0));
    __Echange(pElement(p, a), pElement(p, b));
  }
}

namespace {

// Elements of a size known here under the plain comparison: sorted in place
// with the comparison inline.
template <u32 N>
struct STReidxElement {
  // An array of bytes has no padding and no alignment need, so the raw buffer can be viewed as
  // consecutive N-byte elements.
  u8 ab[N];
};
template <u32 N>
void ReidxTriFixe(u8* p, u32 n) {
  auto* pDebut = reinterpret_cast<STReidxElement<N>*>(p);
  std::sort(pDebut, pDebut + n, [](const STReidxElement<N>& a, const STReidxElement<N>& b) {
    return CNode::__nCompareBytes(a.ab, b.ab, N) < 0;
  });
}

}  // namespace

void CReindexArray::_xSort(u8* p, u32 n) {
  // The full-text triples (24-byte key, record number, weight) with their
  // record number, of a file with 4- or 8-byte record numbers.
  if (m_pclArbre != nullptr && m_pclArbre->pGetComparison()->pfCompare == &CNode::nCompareBytes) {
    if (m_nTailleElement == 40) return ReidxTriFixe<40>(p, n);
    if (m_nTailleElement == 48) return ReidxTriFixe<48>(p, n);
  }
  // _xSort can be called without xBeginInsert, and the swaps need a scratch element.
  if (m_tabTampon.size() < m_nTailleElement) m_tabTampon.assign(m_nTailleElement, 0);
  _QuickMix(p, n);
  _QSort(p, n);
}

// Quicksort with its own stack of waiting ranges. Continuing with the smaller part at least halves
// the range per entry pushed, so 1,000,000 elements need at most 17 entries.
void CReindexArray::_QSort(u8* p, u32 n) {
  struct STPart {
    u32 nDebut;
    u32 nFin;  // past the last
  };
  STPart tabPile[kREIDX_PILE + 2];
  u32 nPile = 0;
  u32 nDebut = 0;
  u32 nFin = n;
  for (;;) {
    const u32 nTaille = nFin - nDebut;
    if (nTaille <= 8) {
      // Move the largest element to the end, again and again.
      for (u32 nBout = nFin; nBout > nDebut + 1; --nBout) {
        u32 iMax = nDebut;
        for (u32 i = nDebut + 1; i < nBout; ++i)
          if (__nCompare(pElement(p, i), pElement(p, iMax)) > 0) iMax = i;
        __Echange(pElement(p, iMax), pElement(p, nBout - 1));
      }
      if (nPile == 0) return;
      --nPile;
      nDebut = tabPile[nPile].nDebut;
      nFin = tabPile[nPile].nFin;
      continue;
    }
    // Taking the middle element as pivot splits input that is already in order evenly.
    __Echange(pElement(p, nDebut + nTaille / 2), pElement(p, nDebut));
    u8* pPivot = pElement(p, nDebut);
    u32 g = nDebut + 1;
    u32 d = nFin - 1;
    for (;;) {
      while (g <= d && __nCompare(pElement(p, g), pPivot) <= 0) ++g;
      while (d > nDebut && __nCompare(pElement(p, d), pPivot) >= 0) --d;
      // Here d is at the pivot's own slot or on an element below it, so the swap after the loop
      // puts the pivot in its final place. Neither part includes it, so the ranges keep shrinking.
      if (g >= d) break;
      __Echange(pElement(p, g), pElement(p, d));
    }
    __Echange(pPivot, pElement(p, d));
    // [nDebut, d) and [d + 1, nFin): the larger waits, the smaller first.
    const u32 nGauche = d - nDebut;
    const u32 nDroite = nFin - (d + 1);
    STPart stGrande = nGauche > nDroite ? STPart{nDebut, d} : STPart{d + 1, nFin};
    STPart stPetite = nGauche > nDroite ? STPart{d + 1, nFin} : STPart{nDebut, d};
    if (nPile < kREIDX_PILE) {
      tabPile[nPile++] = stGrande;
      nDebut = stPetite.nDebut;
      nFin = stPetite.nFin;
    } else {
      // The stack is full: finish the smaller part by itself first.
      _QSort(pElement(p, stPetite.nDebut), stPetite.nFin - stPetite.nDebut);
      nDebut = stGrande.nDebut;
      nFin = stGrande.nFin;
    }
  }
}

}  // namespace vj
