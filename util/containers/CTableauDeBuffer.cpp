/*
 * Grows, shrinks and reorders an array of fixed-size items handled purely as bytes. Appends,
 * inserts and extensions first put aside an item that the move could overwrite or free, then ask
 * for room, then write the item and raise the count last, so a refusal leaves the array as it was.
 * Growth through the step rule goes through the virtual Agrandir and ends in __bRealloue, the one
 * place that resizes an existing block; Initialise and PermuteMultiple instead fill a new block
 * and swap it in. The x forms run the plain ones and turn false into an exception.
 */
#include "util/containers/CTableauDeBuffer.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "util/containers/Croissance.h"
#include "util/platform/XMalloc.h"

namespace vj {

namespace {

// A copy of one item kept aside while the storage moves under it. bOk() is
// false when the copy could not be made (an item above 256 bytes and no
// memory for it).
class CCopieItem {
 public:
  // Three outcomes: m_p stays the caller's address when no copy is needed, points at m_tab for up
  // to 256 bytes, or at a heap block beyond that. m_bTas is set only in the last case, so the
  // destructor never frees the caller's item or the local buffer.
  CCopieItem(const void* item, int size, bool bNeeded) : m_p(item) {
    if (!bNeeded || item == nullptr) return;
    void* q = static_cast<unsigned long>(size) <= sizeof(m_tab) ? m_tab : XMALLOC_pNew_(static_cast<unsigned long>(size));
    m_p = q;
    if (q == nullptr) return;
    std::memcpy(q, item, static_cast<size_t>(size));
    m_bTas = q != m_tab;
  }
  // A member-wise copy would point into the other object's m_tab, or free the same heap block
  // twice.
  CCopieItem(const CCopieItem&) = delete;
  CCopieItem& operator=(const CCopieItem&) = delete;
  ~CCopieItem() {
    if (m_bTas) XMALLOC_Del_(const_cast<void*>(m_p));
  }
  bool bOk(const void* item) const { return item == nullptr || m_p != nullptr; }
  const void* p() const { return m_p; }

 private:
  alignas(16) unsigned char m_tab[256];
  const void* m_p;
  bool m_bTas = false;
};

void Verifie(bool b) {
  if (!b) throw std::bad_alloc();
}

// The most bytes a small block's move takes ahead of its need.
constexpr unsigned long kAVANCE_MAX = 4096;

}  // namespace

// Frees the storage without looking at the items. It runs after the derived destructors, so an
// array that releases its pointers can still read them there.
CTableauDeBuffer::~CTableauDeBuffer() { XMALLOC_Del_(m_pBuffer); }

// The range runs to the capacity, not the count: a free slot moves with the storage just as a used
// one does.
bool CTableauDeBuffer::__bDansTableau(const void* p) const {
  const unsigned char* b = static_cast<const unsigned char*>(m_pBuffer);
  const unsigned char* q = static_cast<const unsigned char*>(p);
  return b != nullptr && q != nullptr && q >= b && q < b + __nOctets(m_nNbAlloue);
}

bool CTableauDeBuffer::__bRealloue(long nCapacite) {
  // Tested while still a long, before the narrowing to i32 below. Callers compute the capacity in
  // long for this reason.
  if (nCapacite > INT_MAX || nCapacite < 0) return false;
  if (nCapacite == 0) {
    XMALLOC_Del_(m_pBuffer);
    m_pBuffer = nullptr;
  } else {
    const unsigned long nOctets = __nOctets(nCapacite);
    const bool bCroit = m_pBuffer != nullptr && nCapacite > m_nNbAlloue;
    // A growth that the block already has room for keeps it: the small
    // steps of the growth rule (one slot at a time up to 101) then move the
    // storage a few times instead of at every step, also where another
    // block follows this one and the heap cannot grow it where it lies. The
    // allocator is asked all the same, so that a refused allocation refuses
    // the growth as a new block would.
    if (bCroit && nOctets <= XMALLOC_nTaille_(m_pBuffer)) {
      if (xmalloc::bRefuse()) return false;
      m_nNbAlloue = static_cast<i32>(nCapacite);
      return true;
    }
    // A small block that must move takes room ahead: up to twice its old
    // bytes, within the bytes of kCroissanceGeometrique slots and
    // kAVANCE_MAX bytes past the need (the capacity stays the rule's).
    unsigned long nDemande = nOctets;
    // Example with 8-byte items going from 10 to 11 slots: the need is 88 bytes and twice the old
    // size is 160. If the slot ceiling allows it, 160 bytes are asked for while the recorded
    // capacity becomes 11; later steps up to 20 slots then fit the block and return early above. A
    // shrink or a first allocation asks for the exact need.
    if (bCroit && nCapacite < kCroissanceGeometrique) {
      const unsigned long nDouble = 2 * __nOctets(m_nNbAlloue);
      const unsigned long nPlafond = std::min(__nOctets(kCroissanceGeometrique), nOctets + kAVANCE_MAX);
      nDemande = std::max(nOctets, std::min(nDouble, nPlafond));
    }
    // A refused block leaves the old storage, its items and its capacity.
    void* p = XMALLOC_pResize_(m_pBuffer, nDemande);
    if (p == nullptr) return false;
    m_pBuffer = p;
  }
  m_nNbAlloue = static_cast<i32>(nCapacite);
  return true;
}

int CTableauDeBuffer::__nPasCroissance() const {
  // With a step of 1 and 8-byte items, capacity 100 still asks for one slot, while 101 asks for
  // 20. A zero or negative step counts as 1, so each growth asks for at least one slot.
  if (m_nPas == 1 && m_nNbAlloue > 100 && m_nTailleElement <= 256) return 20;
  return m_nPas < 1 ? 1 : m_nPas;
}

bool CTableauDeBuffer::Agrandir() {
  // The sum is made in long: near the top of the int range it would overflow as an int, whereas
  // here __bRealloue sees the large value and refuses it.
  return __bRealloue(nCapaciteCroissante(m_nNbAlloue, static_cast<long>(m_nNbAlloue) + __nPasCroissance()));
}

// The step is lent through m_nPas because Agrandir is virtual and takes no argument; an override
// sees the lent value too. The old step comes back whether the growth succeeded or not.
bool CTableauDeBuffer::__bAgranditDe(long nPas) {
  if (nPas > INT_MAX) return false;
  const i32 nAncien = m_nPas;
  m_nPas = static_cast<i32>(nPas);
  const bool b = Agrandir();
  m_nPas = nAncien;
  return b;
}

bool CTableauDeBuffer::__bPlacePourUn() {
  if (m_nNbElement < m_nNbAlloue) return true;
  // The second test matters because an override of Agrandir may answer true without adding a slot.
  // The typed array's inline append tells the compiler that room exists after this answer, so a
  // wrong true would be undefined behaviour there.
  return Agrandir() && m_nNbElement < m_nNbAlloue;
}

__attribute__((noinline)) bool CTableauDeBuffer::__bPlacePourUnHorsLigne() { return __bPlacePourUn(); }
__attribute__((noinline)) void CTableauDeBuffer::_xPlacePourUnHorsLigne() { Verifie(__bPlacePourUn()); }

bool CTableauDeBuffer::Initialise(const void* item, int n) {
  if (n <= 0) {
    SupprimeToutEtLibere();
    return true;
  }
  // Filled before the old storage goes: the item may be one of its items.
  unsigned char* b = static_cast<unsigned char*>(XMALLOC_pNew_(__nOctets(n)));
  if (b == nullptr) return false;
  for (int i = 0; i < n; ++i) std::memcpy(b + __nOctets(i), item, static_cast<size_t>(m_nTailleElement));
  // From here nothing can fail. A refused block returned earlier, with the old items still in
  // place.
  XMALLOC_Del_(m_pBuffer);
  m_pBuffer = b;
  m_nNbElement = n;
  m_nNbAlloue = n;
  return true;
}

int CTableauDeBuffer::Compacter() {
  // The result is ignored on purpose of the contract: a refused shrink only leaves spare capacity,
  // and the count returned is right either way.
  if (m_nNbAlloue != m_nNbElement) __bRealloue(m_nNbElement);
  return m_nNbElement;
}

bool CTableauDeBuffer::AlloueMemoire(int n) {
  if (m_nNbAlloue >= n) return true;
  // The missing slots become the step, so the step rule still applies: going from 150 to 151 small
  // items lends a step of 1, which __nPasCroissance turns into 20.
  return __bAgranditDe(static_cast<long>(n) - m_nNbAlloue);
}

bool CTableauDeBuffer::AgranditMemoire(int n) {
  if (n < 1) return true;
  const long nManque = static_cast<long>(m_nNbElement) + n - m_nNbAlloue;
  if (nManque < 1) return true;
  const long nPas = m_nPas < 1 ? 1 : m_nPas;
  // Rounds up to whole steps: with a step of 8, a shortfall of 8 gives 7 / 8 * 8 + 8 = 8, and a
  // shortfall of 9 gives 8 / 8 * 8 + 8 = 16.
  return __bAgranditDe((nManque - 1) / nPas * nPas + nPas);
}

bool CTableauDeBuffer::Ajoute(const void* item) {
  const bool bPlein = m_nNbElement >= m_nNbAlloue;
  // The copy must come before __bPlacePourUn, which may free the block the item lies in. With a
  // free slot nothing moves, so the caller's item is read directly.
  CCopieItem copie(item, m_nTailleElement, bPlein && __bDansTableau(item));
  if (!copie.bOk(item) || !__bPlacePourUn()) return false;
  std::memcpy(pGetAt(m_nNbElement), copie.p(), static_cast<size_t>(m_nTailleElement));
  ++m_nNbElement;
  return true;
}

bool CTableauDeBuffer::Insere(const void* item, int i) {
  assert(i >= 0 && i <= m_nNbElement);
  // Unlike Ajoute, an item of the array is copied even when there is room, since the shift below
  // moves it: inserting item 3 at position 1 would otherwise read old item 2 from slot 3.
  CCopieItem copie(item, m_nTailleElement, __bDansTableau(item));
  if (!copie.bOk(item) || !__bPlacePourUn()) return false;
  std::memmove(pGetAt(i + 1), pGetAt(i), __nOctets(m_nNbElement - i));
  std::memcpy(pGetAt(i), copie.p(), static_cast<size_t>(m_nTailleElement));
  ++m_nNbElement;
  return true;
}

bool CTableauDeBuffer::Etend(int i, const void* item, const void* filler) {
  assert(i >= 0);
  if (i < m_nNbElement) {
    SetAt(item, i);
    return true;
  }
  if (i == m_nNbElement) return Ajoute(item);
  const bool bDeplace = i >= m_nNbAlloue;
  CCopieItem copieItem(item, m_nTailleElement, bDeplace && __bDansTableau(item));
  CCopieItem copieRemplissage(filler, m_nTailleElement, bDeplace && __bDansTableau(filler));
  if (!copieItem.bOk(item) || !copieRemplissage.bOk(filler)) return false;
  if (bDeplace) {
    // One growth whose step is raised by the slots missing up to i.
    const long nPas = m_nPas < 1 ? 1 : m_nPas;
    // With count 3, capacity 4, step 4 and i = 9, the lent step is 4 + 9 - 4 = 9, which asks for
    // 13 slots, that is i + step. The capacity is tested again because a derived Agrandir may add
    // less than asked.
    if (!__bAgranditDe(nPas + i - m_nNbAlloue) || i >= m_nNbAlloue) return false;
  }
  for (int k = m_nNbElement; k < i; ++k) std::memcpy(pGetAt(k), copieRemplissage.p(), static_cast<size_t>(m_nTailleElement));
  std::memcpy(pGetAt(i), copieItem.p(), static_cast<size_t>(m_nTailleElement));
  m_nNbElement = i + 1;
  return true;
}

void CTableauDeBuffer::SupprimeCompacte(int i) {
  Supprime(i, 1);
  // With a threshold of 8 and capacity 20, going from 12 items to 11 leaves 9 free slots, so the
  // storage is cut to 11.
  if (m_nNbAlloue - m_nNbElement > m_nSeuil) Compacter();
}

void CTableauDeBuffer::xAgrandir() { Verifie(Agrandir()); }
void CTableauDeBuffer::xInitialise(const void* item, int n) { Verifie(Initialise(item, n)); }
void CTableauDeBuffer::xAlloueMemoire(int n) { Verifie(AlloueMemoire(n)); }
void CTableauDeBuffer::xAgranditMemoire(int n) { Verifie(AgranditMemoire(n)); }
void CTableauDeBuffer::xAjoute(const void* item) { Verifie(Ajoute(item)); }
void CTableauDeBuffer::xInsere(const void* item, int i) { Verifie(Insere(item, i)); }
void CTableauDeBuffer::xEtend(int i, const void* item, const void* filler) { Verifie(Etend(i, item, filler)); }

void CTableauDeBuffer::SetAt(const void* item, int i) {
  assert(i >= 0 && i < m_nNbAlloue);
  // memmove, since the item given may be the very slot written. The count does not change, even
  // for a slot beyond it.
  std::memmove(pGetAt(i), item, static_cast<size_t>(m_nTailleElement));
}

void CTableauDeBuffer::Supprime(int i, int n) {
  if (n <= 0) return;
  // Written as a subtraction so that a large n cannot overflow i + n.
  assert(i >= 0 && n <= m_nNbElement - i);
  std::memmove(pGetAt(i), pGetAt(i + n), __nOctets(m_nNbElement - i - n));
  m_nNbElement -= n;
}

void CTableauDeBuffer::SupprimeDernier(int n) {
  assert(n >= 0 && n <= m_nNbElement);
  m_nNbElement -= n;
}

void CTableauDeBuffer::SupprimeToutEtLibere() {
  XMALLOC_Del_(m_pBuffer);
  m_pBuffer = nullptr;
  m_nNbElement = 0;
  m_nNbAlloue = 0;
}

void CTableauDeBuffer::Deplace(int from, int to) {
  assert(from >= 0 && from < m_nNbElement && to >= 0 && to < m_nNbElement);
  if (from == to) return;
  CCopieItem copie(pGetAt(from), m_nTailleElement, true);
  // Moving position 0 to 2 in A B C D saves A, slides B and C down, then writes A at 2: B C A D.
  // The other direction slides the items up instead.
  if (from < to) {
    std::memmove(pGetAt(from), pGetAt(from + 1), __nOctets(to - from));
  } else {
    std::memmove(pGetAt(to + 1), pGetAt(to), __nOctets(from - to));
  }
  std::memcpy(pGetAt(to), copie.p(), static_cast<size_t>(m_nTailleElement));
}

void CTableauDeBuffer::Swap(int i, int j) {
  assert(i >= 0 && i < m_nNbElement && j >= 0 && j < m_nNbElement);
  if (i == j) return;
  CCopieItem copie(pGetAt(i), m_nTailleElement, true);
  std::memcpy(pGetAt(i), pGetAt(j), static_cast<size_t>(m_nTailleElement));
  std::memcpy(pGetAt(j), copie.p(), static_cast<size_t>(m_nTailleElement));
}

void CTableauDeBuffer::_Duplique(const CTableauDeBuffer& other) {
  if (&other == this) return;
  assert(other.m_nTailleElement == m_nTailleElement);
  // The old items go first, so an allocation that throws leaves this array empty. The step and
  // threshold stay this array's own.
  SupprimeToutEtLibere();
  if (other.m_nNbElement <= 0) return;
  xAlloueMemoire(other.m_nNbElement);
  std::memcpy(m_pBuffer, other.m_pBuffer, __nOctets(other.m_nNbElement));
  m_nNbElement = other.m_nNbElement;
}

void CTableauDeBuffer::Recupere(CTableauDeBuffer& other) { _RecupereDonnees(&other); }

void CTableauDeBuffer::_RecupereDonnees(CTableauDeBuffer* other) {
  if (other == this || other == nullptr) return;
  assert(other->m_nTailleElement == m_nTailleElement);
  SupprimeToutEtLibere();
  m_pBuffer = other->m_pBuffer;
  m_nNbElement = other->m_nNbElement;
  m_nNbAlloue = other->m_nNbAlloue;
  // The block now has one owner; left in place, this pointer would make both destructors free it.
  other->m_pBuffer = nullptr;
  other->m_nNbElement = 0;
  other->m_nNbAlloue = 0;
}

void CTableauDeBuffer::PermuteMultiple(int first, _STBlocATrier* blocks, unsigned long nBlocks) {
  if (first < 0 || first > m_nNbElement) return;
  long nTotal = 0;
  for (unsigned long b = 0; b < nBlocks; ++b) {
    const _STBlocATrier& r = blocks[b];
    // The negative count is ruled out first, then the end is tested by subtraction, so start plus
    // length cannot overflow. All runs are checked before anything is allocated or moved.
    if (r.nNombre < 0 || r.nDebut < first || r.nDebut > m_nNbElement - r.nNombre) return;
    nTotal += r.nNombre;
    if (nTotal > m_nNbElement - first) return;
  }
  if (m_pBuffer == nullptr) return;
  // Sized by the capacity, not the count, because m_nNbAlloue is kept as it is after the swap.
  unsigned char* pNouveau = static_cast<unsigned char*>(XXMALLOC_pNew_(__nOctets(m_nNbAlloue)));
  const unsigned char* pAncien = static_cast<const unsigned char*>(m_pBuffer);
  std::memcpy(pNouveau, pAncien, __nOctets(first));
  long nPos = first;
  for (unsigned long b = 0; b < nBlocks;) {
    // Runs that continue one another go in one copy.
    long nDebut = blocks[b].nDebut;
    long nNombre = blocks[b].nNombre;
    // With 6 items, first = 1 and runs (3,2), (5,1), (1,2), the first two join into one copy of
    // items 3 to 5, then items 1 and 2 follow: the order becomes 0 3 4 5 1 2.
    for (++b; b < nBlocks && blocks[b].nDebut == nDebut + nNombre; ++b) nNombre += blocks[b].nNombre;
    std::memcpy(pNouveau + __nOctets(nPos), pAncien + __nOctets(nDebut), __nOctets(nNombre));
    nPos += nNombre;
  }
  std::memcpy(pNouveau + __nOctets(nPos), pAncien + __nOctets(nPos), __nOctets(m_nNbElement - nPos));
  XMALLOC_Del_(m_pBuffer);
  m_pBuffer = pNouveau;
}

int CTableauDeBuffer::nRechercheLineaireCriterePointeur(long ctx, int (*fn)(long, const void*)) const {
  assert(m_nTailleElement == static_cast<int>(sizeof(void*)));
  void* const* tab = static_cast<void* const*>(m_pBuffer);
  for (int i = 0; i < m_nNbElement; ++i) {
    // The criterion works like a comparison: 0 means found. Null items are passed to it as well,
    // so it must accept them if the array holds some.
    if (fn(ctx, tab[i]) == 0) return i;
  }
  return -1;
}

void* CTableauDeBuffer::pRechercheLineaireCriterePointeur(long ctx, int (*fn)(long, const void*)) const {
  const int i = nRechercheLineaireCriterePointeur(ctx, fn);
  // A null result means either no match or a matching null item; the index form tells them apart.
  return i < 0 ? nullptr : static_cast<void* const*>(m_pBuffer)[i];
}

// Only the base's fields change hands, so fields added by a derived class stay where they are.
// Item addresses remain valid, as the blocks themselves do not move.
void CTableauDeBuffer::EchangeTableau(CTableauDeBuffer* a, CTableauDeBuffer* b) {
  std::swap(a->m_nTailleElement, b->m_nTailleElement);
  std::swap(a->m_nNbElement, b->m_nNbElement);
  std::swap(a->m_nNbAlloue, b->m_nNbAlloue);
  std::swap(a->m_nPas, b->m_nPas);
  std::swap(a->m_nSeuil, b->m_nSeuil);
  std::swap(a->m_pBuffer, b->m_pBuffer);
}

}  // namespace vj
