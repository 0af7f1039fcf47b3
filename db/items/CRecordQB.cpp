/*
 * Holds a record as one block of bytes, the image: a fixed header, the null-flag bitmap, then the
 * data, in the order they have on disk. Item writes go into the image, raise the item's bit and
 * mark its cached key value to be computed again; clones copy the image in one move between
 * records of equal layout. Reads and writes move the image straight to and from the file, or
 * through m_pclBuffer when it is ciphered or packed. The file, buffer and offset must therefore be
 * set before any disk method is called.
 */
#include "db/items/CRecordQB.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <typeinfo>
#include <vector>

#include "db/files/CMemo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/SommeEntierEnPlace.h"
#include "db/module/ErreursQB.h"
#include "util/files/CDiskFile.h"
#include "util/files/CXFile.h"

namespace vj {

// nTaille is the whole image, so the data gets what the header leaves. With a 12-byte header, 100
// bytes leave 88 for data; a size not above the header leaves 0.
CRecordQB::CRecordQB(u32 nTaille, u32 nNbNull)
    : CRecord(nTaille > s_nTailleEntete(nNbNull) ? nTaille - s_nTailleEntete(nNbNull) : 0),
      m_tabImage(nTaille),
      m_nNbNull(nNbNull) {
  m_byClasse |= kCLASSE_QB;
  SetAllPresent();  // the image was made zero
}

// Here the size counts the data alone and is raised to kDONNEES_MIN if smaller. The image is sized
// from m_nTailleDonnees, which the base constructor has already set to the raised value.
CRecordQB::CRecordQB(u32 nTailleDonnees, u32 nNbNull, u32 nNbCles)
    : CRecord(nTailleDonnees < kDONNEES_MIN ? kDONNEES_MIN : nTailleDonnees),
      m_tabImage(static_cast<std::size_t>(s_nTailleEntete(nNbNull)) + m_nTailleDonnees),
      m_nNbNull(nNbNull),
      m_nNbCles(nNbCles) {
  m_byClasse |= kCLASSE_QB;
  SetAllPresent();  // the image was made zero
}

// The unnamed bool only selects this overload. The null flags come with the image, so
// SetAllPresent must not run here: it would turn null items into present ones. Memos and position
// are not taken over, and bImageDeDisposition tells beforehand whether the source has memos.
CRecordQB::CRecordQB(const CRecordQB& clSource, u32 nNbCles, bool /*bCopieImage*/)
    : CRecord(clSource.m_nTailleDonnees),
      m_tabImage(clSource.m_tabImage),
      m_nNbNull(clSource.m_nNbNull),
      m_nNbCles(nNbCles) {
  m_byClasse |= kCLASSE_QB;
}

bool CRecordQB::bImageDeDisposition(u32 nTailleDonnees, u32 nNbNull) const {
  // Raised as the constructor raises it, otherwise a layout below the minimum would never match a
  // record built for it.
  const u32 nDonnees = nTailleDonnees < kDONNEES_MIN ? kDONNEES_MIN : nTailleDonnees;
  return m_tabMemo.empty() && m_nTailleDonnees == nDonnees && m_nNbNull == nNbNull &&
         m_tabImage.size() == static_cast<std::size_t>(s_nTailleEntete(nNbNull)) + nDonnees;
}

// Finds the byte and mask of an item's null flag, counted from the high bit. Index 10 gives byte 1
// of the bitmap and mask 0x80 >> 2 = 0x20. The answer is -1 for a composed key or an index past
// the bitmap; a negative index becomes a huge u32 and ends there too.
inline int CRecordQB::__nOctetDefini(const CItem* pclItem, u8* pnBit) const {
  const u32 i = static_cast<u32>(pclItem->nGetPhysicalIndice());
  *pnBit = static_cast<u8>(0x80 >> (i % 8));
  return !pclItem->bIsComposedKey() && i < m_nNbNull ? static_cast<int>(kTAILLE_ENTETE + i / 8) : -1;
}

inline bool CRecordQB::__bDefini(const CItem* pclItem) const {
  u8 nBit = 0;
  const int nOctet = __nOctetDefini(pclItem, &nBit);
  // An item without a flag has no way to be null, so it counts as defined.
  return nOctet < 0 || (m_tabImage[static_cast<std::size_t>(nOctet)] & nBit) != 0;
}

inline void CRecordQB::__MarqueCleARecalculer(const CItem* pclItem) {
  // Raised even when the item has no key of its own, since it may be a component of a composed key
  // whose kept bytes depend on this version.
  ++m_nVersionImage;
  const int nIndice = pclItem->nGetKeyIndice();
  // A slot not yet made holds no kept bytes, so there is nothing to mark.
  if (nIndice >= 0 && static_cast<std::size_t>(nIndice) < m_tabValeursCles.size())
    m_tabValeursCles[static_cast<std::size_t>(nIndice)].bARecalculer = true;
}

// Undefining also empties the value: the memo is destroyed or the bytes are zeroed, so no old
// content stays behind a cleared bit. Defining only raises the bit; writing the value and marking
// its key are the caller's work.
void CRecordQB::vItemValueDefined(const CItem* pclItem, bool bDefini, u32 nIndiceMemo) {
  if (pclItem->bIsComposedKey()) return;
  if (!bDefini) {
    if (pclItem->bMemo()) {
      // Without a memo index the memo itself is left alone and only the bit changes.
      if (nIndiceMemo != static_cast<u32>(-1)) {
        DestroyMemo(nIndiceMemo, false);
        SetUserDataDefined(nIndiceMemo);
      }
    } else if (pclItem->nGetOffset(0) + pclItem->nGetItemSize() <= m_nTailleDonnees) {
      std::memset(pGetValue(pclItem, 0), 0, pclItem->nGetItemSize());
      vxUndefineKeyValue(pclItem);
    }
  }
  u8 nBit = 0;
  const int nOctet = __nOctetDefini(pclItem, &nBit);
  if (nOctet < 0) return;
  u8& by = m_tabImage[static_cast<std::size_t>(nOctet)];
  by = bDefini ? static_cast<u8>(by | nBit) : static_cast<u8>(by & ~nBit);
}

bool CRecordQB::vbItemValueDefined(const CItem* pclItem) const { return __bDefini(pclItem); }

// Works out once what a copy between two items needs, so that nAppliqueMouvements can repeat it
// for many records without asking the items again. *pst is written only when the answer is true.
bool CRecordQB::s_bPrepareMouvement(const CItem* pclItem, const CItem* pclItemSource, bool bTexte, STMouvement* pst) {
  // The first element of each, as the copies read and write it; a number
  // moves the target's size, which must be the source's.
  if (pclItem == nullptr || pclItemSource == nullptr || pclItem->nGetDimension() < 1 ||
      pclItemSource->nGetDimension() < 1 || pclItem->nGetItemSize() == 0 || pclItemSource->nGetItemSize() == 0)
    return false;
  // A number is moved byte for byte and needs equal sizes; a text may change size, as its copy is
  // given both the length and the target size.
  if (!bTexte && pclItem->nGetItemSize() != pclItemSource->nGetItemSize()) return false;
  STMouvement st;
  st.nOffsetSource = pclItemSource->nGetOffset(0);
  st.nOffsetCible = pclItem->nGetOffset(0);
  st.nTailleSource = pclItemSource->nGetItemSize();
  st.nTailleCible = pclItem->nGetItemSize();
  // Added in 64 bits so that a large offset cannot wrap and pass the bounds test: 0xFFFFFFFC + 8
  // would give 4 in 32 bits.
  st.nFinSource = static_cast<u64>(st.nOffsetSource) + st.nTailleSource;
  st.nFinCible = static_cast<u64>(st.nOffsetCible) + st.nTailleCible;
  // __nOctetDefini's index: none for a composed key (always defined); a
  // negative index reads as one past every bitmap.
  st.nIndiceNullSource =
      pclItemSource->bIsComposedKey() ? static_cast<u32>(-1) : static_cast<u32>(pclItemSource->nGetPhysicalIndice());
  st.nIndiceNullCible =
      pclItem->bIsComposedKey() ? static_cast<u32>(-1) : static_cast<u32>(pclItem->nGetPhysicalIndice());
  st.nIndiceCle = pclItem->nGetKeyIndice();
  st.bTexte = bTexte;
  *pst = st;
  return true;
}

// Runs the prepared moves in order and answers how many were done. It stops at the first one it
// cannot do simply (outside either record, null source, empty text); those before it stay applied.
// If the third of five has a null source the answer is 2, and moves 2 to 4 are left to the caller.
u32 CRecordQB::nAppliqueMouvements(const STMouvement* pst, u32 n, const CRecordQB& clSource) {
  if (&clSource == this || n == 0) return 0;
  // The records' layouts, read once for the run: the moves change neither.
  const u64 nTailleSource = clSource.nGetDataSize();
  const u64 nTailleCible = nGetDataSize();
  const u32 nNbNullSource = clSource.m_nNbNull;
  const u32 nNbNullCible = m_nNbNull;
  const u8* pbyNullSource = clSource.m_tabImage.data() + kTAILLE_ENTETE;
  u8* pbyNullCible = m_tabImage.data() + kTAILLE_ENTETE;
  const u8* pbySource = clSource.m_tabImage.data() + clSource.nGetFirstCodedByte();
  u8* pbyCible = m_tabImage.data() + nGetFirstCodedByte();
  const std::size_t nCles = m_tabValeursCles.size();
  u32 i = 0;
  for (; i < n; ++i) {
    const STMouvement& st = pst[i];
    // The moves were prepared from the items alone, so each one is checked against the real sizes
    // of these two records before any byte is touched.
    if (st.nFinSource > nTailleSource || st.nFinCible > nTailleCible) break;
    if (st.nIndiceNullSource < nNbNullSource &&
        (pbyNullSource[st.nIndiceNullSource / 8] & (0x80u >> (st.nIndiceNullSource % 8))) == 0)
      break;
    const u8* pbyS = pbySource + st.nOffsetSource;
    u8* pby = pbyCible + st.nOffsetCible;
    if (!st.bTexte) {
      s_EcritNombre(pby, pbyS, st.nTailleCible);
    } else {
      // The length is bounded by the slot, because a text that fills it may have no terminating
      // zero.
      const u32 nLongueur = static_cast<u32>(strnlen(reinterpret_cast<const char*>(pbyS), st.nTailleSource));
      if (nLongueur == 0) break;
      s_EcritTexte(pby, pbyS, nLongueur, st.nTailleCible);
    }
    // The value just written is present, so the target's flag is raised; an index past the bitmap
    // stands for an item without a flag.
    if (st.nIndiceNullCible < nNbNullCible)
      pbyNullCible[st.nIndiceNullCible / 8] |= static_cast<u8>(0x80u >> (st.nIndiceNullCible % 8));
    if (st.nIndiceCle >= 0 && static_cast<std::size_t>(st.nIndiceCle) < nCles)
      m_tabValeursCles[static_cast<std::size_t>(st.nIndiceCle)].bARecalculer = true;
  }
  // The image changed: a composed key's kept bytes are made again.
  if (i > 0) ++m_nVersionImage;
  return i;
}

void CRecordQB::vxUndefineKeyValue(const CItem* pclItem) {
  if (pclItem == nullptr) return;
  __MarqueCleARecalculer(pclItem);
  // Composed keys are computed on every request: nothing kept to mark.
}

// Adds n to an integer where it lies in the image. The item must be 4 or 8 bytes wide, since any
// size but 4 is handled as 8. On false neither the null flag nor the key mark is touched here.
bool CRecordQB::xbAjouteEntier(const CItem* pclItem, i64 n, bool bSansValeurZero) {
  __xVerifiePlace(pclItem, 0);
  u8* pby = m_tabImage.data() + nGetFirstCodedByte() + pclItem->nGetOffset(0);
  const bool b4 = pclItem->nGetItemSize() == 4;
  // The item's bit, as vItemValueDefined and vbItemValueDefined find it.
  u8 nBit = 0;
  const int nOctet = __nOctetDefini(pclItem, &nBit);
  u8* pbyBit = nOctet < 0 ? nullptr : &m_tabImage[static_cast<std::size_t>(nOctet)];
  // The third argument is false only when bSansValeurZero is set and the item has a flag that is
  // clear, that is, when a null must not be counted as a value of zero.
  if (!bSommeEntierEnPlace(pby, b4, !bSansValeurZero || pbyBit == nullptr || (*pbyBit & nBit) != 0, n))
    return false;
  if (pbyBit != nullptr) *pbyBit = static_cast<u8>(*pbyBit | nBit);
  __MarqueCleARecalculer(pclItem);
  return true;
}

// The common end of the fixed-size writes: checks the place, writes the element, raises the null
// flag and marks the key. pData must supply the item's full size, as no length is passed. A null
// pData writes zeros and still leaves the item defined, so it is not a way to store a null.
__attribute__((always_inline)) inline void CRecordQB::__xEcritFixe(const CItem* pclItem, const void* pData,
                                                                u32 nElement) {
  __xVerifiePlace(pclItem, static_cast<int>(nElement));
  const u32 nTailleElement = pclItem->nGetItemSize();
  u8* pby = m_tabImage.data() + nGetFirstCodedByte() + pclItem->nGetOffset(static_cast<int>(nElement));
  // The usual sizes in one move each.
  if (pData == nullptr)
    std::memset(pby, 0, nTailleElement);
  else if (nTailleElement == 4)
    std::memcpy(pby, pData, 4);
  else if (nTailleElement == 8)
    std::memcpy(pby, pData, 8);
  else
    std::memcpy(pby, pData, nTailleElement);
  // vItemValueDefined's bit and vxUndefineKeyValue's mark.
  u8 nBit = 0;
  const int nOctet = __nOctetDefini(pclItem, &nBit);
  if (nOctet >= 0) m_tabImage[static_cast<std::size_t>(nOctet)] |= nBit;
  __MarqueCleARecalculer(pclItem);
}

// Texts, Unicode texts and binaries, whose length varies, take the base class's road, as does a
// null pointer given with a size. For the others eFormat and nTaille play no part: the item's own
// size decides how many bytes are read from pData.
void CRecordQB::vxSetItemValue(const CItem* pclItem, int eFormat, const void* pData, u32 nTaille, u32 nElement) {
  if ((pData == nullptr && nTaille != 0) || pclItem->m_nType == CItem::TYPE_TEXTE ||
      pclItem->m_nType == CItem::TYPE_UNICODE || pclItem->m_nType == CItem::TYPE_BINAIRE) {
    CRecord::vxSetItemValue(pclItem, eFormat, pData, nTaille, nElement);
    return;
  }
  __xEcritFixe(pclItem, pData, nElement);
}

// Skips vxSetItemValue's test of the type, so the caller must already know that the item is of a
// fixed size.
void CRecordQB::xEcritOctetsFixe(const CItem* pclItem, const void* pData, u32 nElement) {
  __xEcritFixe(pclItem, pData, nElement);
}

// Writes a row of values until a holder belongs to another access and answers how many were
// written, so that the caller can go on from there. The cast to CItemData is unchecked: the
// holders must be of that class. A negative index means the first element.
int CRecordQB::xnEcritOctetsFixes(const CDataAccess* pclAcces, IItemData* const* tabItems,
                                  const void* const* tabDonnees, const int* tabIndices, int n) {
  int i = 0;
  for (; i < n; ++i) {
    // The engine hands its own holders to the SQL engine.
    const auto* pclItem = static_cast<const CItemData*>(tabItems[i]);
    if (pclItem->pclGetDataAccess() != pclAcces) break;
    __xEcritFixe(pclItem->pclGetItem(), tabDonnees[i], static_cast<u32>(tabIndices[i] < 0 ? 0 : tabIndices[i]));
  }
  return i;
}

// A null item answers false before its place is checked and leaves *pn unchanged.
bool CRecordQB::xbLitEntierDefini(const CItem* pclItem, i64* pn) const {
  if (!__bDefini(pclItem)) return false;
  __xVerifiePlace(pclItem, 0);
  const u8* pby = m_tabImage.data() + nGetFirstCodedByte() + pclItem->nGetOffset(0);
  if (pclItem->nGetItemSize() == 4) {
    i32 n32;
    // Copied rather than read through a pointer, because an item can lie at an unaligned offset.
    // The 4-byte value then widens with its sign: bytes FE FF FF FF give -2.
    std::memcpy(&n32, pby, 4);
    *pn = n32;
  } else {
    std::memcpy(pn, pby, 8);
  }
  return true;
}

// Gathers what reading an integer item needs, for use over many records. Index 0xFFFFFFFF lies
// past every bitmap and so means always defined. The item's address is kept, so the item must
// outlive the structure.
void CRecordQB::s_PrepareLectureEntier(const CItem* pclItem, STLectureEntier* pst) {
  pst->pclItem = pclItem;
  pst->nIndiceNull =
      pclItem->bIsComposedKey() ? static_cast<u32>(-1) : static_cast<u32>(pclItem->nGetPhysicalIndice());
  pst->nOffset = pclItem->nGetOffset(0);
  pst->nFin = static_cast<u64>(pst->nOffset) + pclItem->nGetItemSize();
  pst->b4 = pclItem->nGetItemSize() == 4;
  pst->bElement = pclItem->nGetDimension() > 0;
}

// Expects a new record without references and returns it still without one. After a failure,
// adding a reference and releasing it is what destroys the record.
CRecordQB* CRecordQB::__xpclCloneInto(CRecordQB* pcl, u32 nFlags) const {
  pcl->SetFile(m_pclFile, m_pclBuffer);
  try {
    pcl->vxClone(this, nFlags);
  } catch (...) {
    pcl->dwAddRef();
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

CRecordQB* CRecordQB::vxpclGetClone(u32 nFlags) const {
  return __xpclCloneInto(new CRecordQB(m_nTailleDonnees, m_nNbNull, m_nNbCles), nFlags);
}

// Refuses with 72133 a source of another kind or layout before changing anything. Without a memo
// flag this record's own memos stay as they are, even though the image is replaced.
void CRecordQB::vxClone(const CRecord* pclSource, u32 nFlags) {
  const CRecordQB* pcl = pclCommeRecordQB(pclSource);
  if (pcl == nullptr || pcl->m_nTailleDonnees != m_nTailleDonnees || pcl->m_nNbNull != m_nNbNull)
    xThrowError(22, 1, 72133);
  // Two records without memos have none to copy, free or make again (a
  // view's add clones every row it keeps so).
  const bool bMemos = (nFlags & (kCLONE_MEMOS | kCLONE_MEMOS_SANS_DONNEES)) != 0 &&
                      !(m_tabMemo.empty() && pcl->m_tabMemo.empty());
  if (bMemos) {
    __xCloneAvecMemos(*pcl, nFlags);
    return;
  }
  // The image alone, without the memos' frame (every step of a browse
  // clones its record so twice).
  __CopieImage(*pcl, nFlags);
  vxUndefineAllKeyValue();
}

// Copies a record just read into the current and the original record in one call. False means that
// nothing was changed and the ordinary clones are needed. The types must be exactly CRecordQB,
// since a derived class may have a vxClone of its own that this would bypass.
bool CRecordQB::s_bCloneLuEnDeux(const CRecord* pclLu, CRecord* pclCourant, CRecord* pclOriginal) {
  if (pclLu == nullptr || pclCourant == nullptr || pclOriginal == nullptr || typeid(*pclLu) != typeid(CRecordQB) ||
      typeid(*pclCourant) != typeid(CRecordQB) || typeid(*pclOriginal) != typeid(CRecordQB))
    return false;
  const auto& clLu = static_cast<const CRecordQB&>(*pclLu);
  auto& clCourant = static_cast<CRecordQB&>(*pclCourant);
  auto& clOriginal = static_cast<CRecordQB&>(*pclOriginal);
  // vxClone's refusals (72133) and its memos' road stay its own.
  if (clLu.m_nTailleDonnees != clCourant.m_nTailleDonnees || clLu.m_nNbNull != clCourant.m_nNbNull ||
      clLu.m_nTailleDonnees != clOriginal.m_nTailleDonnees || clLu.m_nNbNull != clOriginal.m_nNbNull ||
      !clLu.m_tabMemo.empty() || !clCourant.m_tabMemo.empty())
    return false;
  clCourant.__CopieImage(clLu, kCLONE_MEMOS | kCLONE_POSITION | kCLONE_DONNEES);
  clCourant.CRecordQB::vxUndefineAllKeyValue();
  // No memo is asked for here, which is why the original's memo table is not among the tests
  // above: it stays untouched.
  clOriginal.__CopieImage(clLu, kCLONE_POSITION | kCLONE_DONNEES);
  clOriginal.CRecordQB::vxUndefineAllKeyValue();
  return true;
}

// As s_bCloneLuEnDeux, but only the current record is filled. The original gets its copy later
// from s_xCopieOriginalDiffere, which takes whatever pclLu holds at that moment, so pclLu must not
// change in between; one with another holder or a cache use is refused.
bool CRecordQB::s_bCloneLuOriginalDiffere(const CRecord* pclLu, CRecord* pclCourant, const CRecord* pclOriginal) {
  if (pclLu == nullptr || pclCourant == nullptr || pclOriginal == nullptr || typeid(*pclLu) != typeid(CRecordQB) ||
      typeid(*pclCourant) != typeid(CRecordQB) || typeid(*pclOriginal) != typeid(CRecordQB))
    return false;
  const auto& clLu = static_cast<const CRecordQB&>(*pclLu);
  auto& clCourant = static_cast<CRecordQB&>(*pclCourant);
  const auto& clOriginal = static_cast<const CRecordQB&>(*pclOriginal);
  if (clLu.m_nTailleDonnees != clCourant.m_nTailleDonnees || clLu.m_nNbNull != clCourant.m_nNbNull ||
      clLu.m_nTailleDonnees != clOriginal.m_nTailleDonnees || clLu.m_nNbNull != clOriginal.m_nNbNull ||
      !clLu.m_tabMemo.empty() || !clCourant.m_tabMemo.empty() || clLu.dwGetRefCount() != 1 ||
      clLu.m_nUtilisationsCache != 0)
    return false;
  clCourant.__CopieImage(clLu, kCLONE_MEMOS | kCLONE_POSITION | kCLONE_DONNEES);
  clCourant.CRecordQB::vxUndefineAllKeyValue();
  return true;
}

// Makes the copy that s_bCloneLuOriginalDiffere put off. Records that fail the quick road's tests
// go through vxClone, which checks the layout itself and can throw 72133. A null original asks for
// nothing.
void CRecordQB::s_xCopieOriginalDiffere(const CRecordQB* pclLu, CRecord* pclOriginal) {
  if (pclOriginal == nullptr) return;
  if (typeid(*pclLu) == typeid(CRecordQB) && typeid(*pclOriginal) == typeid(CRecordQB)) {
    auto& clOriginal = static_cast<CRecordQB&>(*pclOriginal);
    if (pclLu->m_nTailleDonnees == clOriginal.m_nTailleDonnees && pclLu->m_nNbNull == clOriginal.m_nNbNull &&
        pclLu->m_tabMemo.empty()) {
      clOriginal.__CopieImage(*pclLu, kCLONE_POSITION | kCLONE_DONNEES);
      clOriginal.CRecordQB::vxUndefineAllKeyValue();
      return;
    }
  }
  CRecordQB* pclQB = pclCommeRecordQB(pclOriginal);
  if (pclQB == nullptr) xThrowError(22, 1, 72133);
  pclQB->vxClone(pclLu, kCLONE_POSITION | kCLONE_DONNEES);
}

void CRecordQB::__xCloneAvecMemos(const CRecordQB& cl, u32 nFlags) {
  // The memos are copied first, so that one that cannot be (of a kind no
  // memo file knows) changes nothing.
  std::vector<CVJUnknown*> tabCopies;
  // With only kCLONE_MEMOS_SANS_DONNEES the memos are still made again, but xpclGetCopy is told to
  // leave out the content.
  const bool bContenu = (nFlags & kCLONE_MEMOS) != 0;
  try {
    for (u32 i = 0; i < cl.nGetMemoCount(); ++i) {
      const CVJUnknown* pclMemo = cl.pstGetMemoDefine(i)->pclMemo;
      CVJUnknown* pclCopie = nullptr;
      if (const auto* pclTexte = dynamic_cast<const CMemoQBText*>(pclMemo))
        pclCopie = pclTexte->xpclGetCopy(bContenu);
      else if (const auto* pclBinaire = dynamic_cast<const CMemoQBBinary*>(pclMemo))
        pclCopie = pclBinaire->xpclGetCopy(bContenu);
      else if (pclMemo != nullptr)
        xThrowError(22, 3, kQB_ERREUR_GPF);
      // One reference per copy: the error road below gives it back, otherwise the memo table takes
      // it over.
      if (pclCopie != nullptr) pclCopie->dwAddRef();
      tabCopies.push_back(pclCopie);
    }
  } catch (...) {
    for (CVJUnknown* pclCopie : tabCopies)
      if (pclCopie != nullptr) pclCopie->dwRelease();
    throw;
  }
  __CopieImage(cl, nFlags);
  // The old memos go only now that every copy exists, so a failure above leaves this record with
  // its own.
  DestroyAllMemo(false);
  // The table takes the source's length; an entry without a copy gets a null memo but keeps its
  // flags.
  m_tabMemo.assign(cl.m_tabMemo.size(), stMEMODEFINE{});
  for (std::size_t i = 0; i < m_tabMemo.size(); ++i) {
    m_tabMemo[i].byFlags = cl.m_tabMemo[i].byFlags;
    m_tabMemo[i].pclMemo = i < tabCopies.size() ? tabCopies[i] : nullptr;  // its reference taken over
  }
  vxUndefineAllKeyValue();
}

// Needs equal layouts, because this record's sizes are used for both images; the callers compare
// them first. The header and null flags are copied even without kCLONE_DONNEES, which then leaves
// the old data under the new flags. Key values are not marked here, so each caller does it after
// the copy.
void CRecordQB::__CopieImage(const CRecordQB& cl, u32 nFlags) {
  // The header and the data follow each other in the image: one copy of
  // both (a read copies each record so twice, into the current record and
  // into the original).
  const u32 nEntete = nGetFirstCodedByte();
  const u32 nCopie = (nFlags & kCLONE_DONNEES) != 0 ? nEntete + m_nTailleDonnees : nEntete;
  std::memcpy(m_tabImage.data(), cl.m_tabImage.data(), nCopie);
  if ((nFlags & kCLONE_POSITION) != 0) {
    m_llNumero = cl.m_llNumero;
    m_oOffset = cl.m_oOffset;
  }
}

// A false answer changes nothing. The target's memos count as well as the source's, since a full
// clone would have to free them.
bool CRecordQB::_bCloneSansMemos(const CRecordQB& cl, u32 nFlags) {
  if (cl.m_nTailleDonnees != m_nTailleDonnees || cl.m_nNbNull != m_nNbNull || !m_tabMemo.empty() ||
      !cl.m_tabMemo.empty())
    return false;
  __CopieImage(cl, nFlags);
  CRecordQB::vxUndefineAllKeyValue();
  return true;
}

// Tells whether this record can serve in place of a new one of nTaille bytes in all, header
// included: nobody else holds it, and no memo, key count or open layout is left from an earlier
// use.
bool CRecordQB::bReadableInPlaceOfNew(u32 nTaille, u32 nNbNull) const {
  return typeid(*this) == typeid(CRecordQB) && dwGetRefCount() == 1 && m_tabMemo.empty() &&
         m_nUtilisationsCache == 0 && !m_bSansDisposition && m_nNbCles == 0 && m_nNbNull == nNbNull &&
         m_tabImage.size() == nTaille;
}

// Takes cl's bytes by exchanging the two buffers instead of copying them. Both records must have a
// single holder, since the content changes under each. cl is left with this record's former bytes
// but its own number and offset, so its position no longer describes its content.
bool CRecordQB::bTakeImageOf(CRecordQB& cl) {
  if (&cl == this || typeid(*this) != typeid(CRecordQB) || typeid(cl) != typeid(CRecordQB) ||
      dwGetRefCount() != 1 || cl.dwGetRefCount() != 1 || m_nUtilisationsCache != 0 || cl.m_nUtilisationsCache != 0 ||
      m_bSansDisposition || cl.m_bSansDisposition ||
      cl.m_nTailleDonnees != m_nTailleDonnees || cl.m_nNbNull != m_nNbNull ||
      cl.m_tabImage.size() != m_tabImage.size() || m_tabImage.size() != nGetFirstCodedByte() + m_nTailleDonnees)
    return false;
  m_tabImage.swap(cl.m_tabImage);
  m_llNumero = cl.m_llNumero;
  m_oOffset = cl.m_oOffset;
  vxUndefineAllKeyValue();
  cl.vxUndefineAllKeyValue();
  return true;
}

// Covers layout, memos and cache use but not the reference count, which the caller has to test
// itself.
bool CRecordQB::bLibrePourDisposition(const CRecordQB& clSource, u32 nNbCles) const {
  return m_tabMemo.empty() && m_nUtilisationsCache == 0 && !m_bSansDisposition &&
         m_nTailleDonnees == clSource.m_nTailleDonnees && m_nNbNull == clSource.m_nNbNull && m_nNbCles == nNbCles &&
         m_tabImage.size() == clSource.m_tabImage.size();
}

// Compares the data bytes and, if asked, the null flags. The fixed header is left out, so two rows
// that differ only in state, version or time are the same.
bool CRecordQB::bSameContent(const CRecord* pclAutre, bool bAvecNull) const {
  const auto* pcl = pclCommeRecordQB(pclAutre);
  if (pcl == nullptr || pcl->m_nTailleDonnees != m_nTailleDonnees || pcl->nGetSizeOnDisk() != nGetSizeOnDisk() ||
      pcl->nGetFirstCodedByte() != nGetFirstCodedByte())
    return false;
  const u32 nEntete = nGetFirstCodedByte();
  if (bAvecNull && std::memcmp(m_tabImage.data() + kTAILLE_ENTETE, pcl->m_tabImage.data() + kTAILLE_ENTETE,
                               nEntete - kTAILLE_ENTETE) != 0)
    return false;
  return std::memcmp(m_tabImage.data() + nEntete, pcl->m_tabImage.data() + nEntete, m_nTailleDonnees) == 0;
}

void CRecordQB::CopyHeader(const CRecordQB& cl) {
  std::memcpy(m_tabImage.data(), cl.m_tabImage.data(), kTAILLE_ENTETE);
  // A deleted record keeps its link in the first 8 data bytes, outside the header, so it is
  // carried over separately when both records have room for it.
  if (cl.bIsDeleted() && cl.m_nTailleDonnees >= 8 && m_nTailleDonnees >= 8) SetLink(cl.llGetLink());
}

bool CRecordQB::bSerialize(CVJBuffer* p, u32 nFlags) const {
  // Every memo is checked before the first byte is written, so a refusal here leaves the buffer as
  // it was.
  for (const stMEMODEFINE& st : m_tabMemo)
    if (!__bPeutEcrireMemo(st.pclMemo)) return false;
  *p << kGENRE_LOCAL;
  if (!CRecord::bSerialize(p, nFlags)) return false;
  __EcritImage(p);
  return true;
}

void CRecordQB::__EcritImage(CVJBuffer* p) const {
  *p << nGetFirstCodedByte() << m_nNbNull << m_nNbCles;
  p->Set(m_tabImage.data(), static_cast<unsigned long>(m_tabImage.size()));
}

// Reads the counts and the image into the caller's variables and leaves the record itself alone. A
// null count within 7 of the u32 limit is refused, because rounding it up to whole bytes would
// wrap: 0xFFFFFFFF + 7 gives 6.
bool CRecordQB::__bLitImage(CVJBuffer* p, u32 nTailleDonnees, std::vector<u8>* ptab, u32* pnCles,
                             u32* pnNbNull) const {
  u32 nEntete = 0;
  u32 nNbNull = 0;
  u32 nNbCles = 0;
  if (p->dwGetReste() < 12) return false;
  *p >> nEntete >> nNbNull >> nNbCles;
  // The counts must describe a record: its header, its data, its keys.
  if (nNbNull > 0xFFFFFFFFu - 7 || nEntete != s_nTailleEntete(nNbNull) || nTailleDonnees < kDONNEES_MIN ||
      nNbCles > kCLES_MAX)
    return false;
  // The record keeps the layout of its table.
  if (!__bSansDisposition() && (nTailleDonnees != m_nTailleDonnees || nNbNull != m_nNbNull)) return false;
  // Summed in 64 bits and compared with what remains before the resize, so that damaged sizes
  // cannot ask for a huge allocation.
  const u64 nOctets = static_cast<u64>(nEntete) + nTailleDonnees;
  if (nOctets > p->dwGetReste()) return false;
  ptab->resize(static_cast<std::size_t>(nOctets));
  if (!p->Get(ptab->data(), static_cast<unsigned long>(nOctets))) return false;
  *pnCles = nNbCles;
  *pnNbNull = nNbNull;
  return true;
}

bool CRecordQB::bDeserialize(CVJBuffer* p, u32) {
  stBASE st;
  if (!__bLitBase(p, &st)) return false;
  std::vector<u8> tab;
  u32 nNbCles = 0;
  u32 nNbNull = 0;
  if (!__bLitImage(p, st.nTailleDonnees, &tab, &nNbCles, &nNbNull)) return false;
  // Everything has been read and checked by now; from here the record changes, and a form refused
  // above has left it as it was.
  __AppliqueBase(st);
  m_nNbNull = nNbNull;
  // The layout is now fixed, and a later form must have the same one.
  m_bSansDisposition = false;
  m_tabImage.Affecte(tab.data(), tab.size());
  m_nNbCles = nNbCles;
  vxUndefineAllKeyValue();
  return true;
}

// Exchanges the contents with a record read apart; the old image and memos leave with cl, which
// frees them at its end. The file offset is not exchanged.
void CRecordQB::__Reprend(CRecordQB& cl) {
  m_tabImage.swap(cl.m_tabImage);
  std::swap(m_nNbNull, cl.m_nNbNull);
  std::swap(m_nNbCles, cl.m_nNbCles);
  std::swap(m_nTailleDonnees, cl.m_nTailleDonnees);
  m_tabMemo.swap(cl.m_tabMemo);
  std::swap(m_llNumero, cl.m_llNumero);
  vxUndefineAllKeyValue();
}

// An estimate of the memory used: an image of 100 bytes with two memos counts 100 + 18, plus the
// object and the memos' own sizes.
u64 CRecordQB::nSizeOf() const {
  u64 n = m_tabImage.size() + 9ull * m_tabMemo.size() + sizeof(*this);
  for (const stMEMODEFINE& st : m_tabMemo)
    if (const auto* pcl = dynamic_cast<const CMemo*>(st.pclMemo)) n += pcl->dwSizeOf();
  return n;
}

void CRecordQB::InitFresh() {
  std::fill(m_tabImage.begin(), m_tabImage.end(), u8{0});
  SetAllPresent();
}

// Sets one bit per null flag from the high end and leaves the spare bits of the last byte at zero.
// Ten flags give 0xFF, then 0xFF << 6 cut to a byte, 0xC0. The second bound covers an image
// shorter than its bitmap.
void CRecordQB::__SetAllPresentOctets() {
  const u32 nOctets = s_nTailleBitmap(m_nNbNull);
  for (u32 i = 0; i < nOctets && kTAILLE_ENTETE + i < m_tabImage.size(); ++i) {
    const u32 nReste = m_nNbNull - i * 8;
    m_tabImage[kTAILLE_ENTETE + i] = nReste >= 8 ? 0xFF : static_cast<u8>(0xFF << (8 - nReste));
  }
}

// True when the header and the bitmap are all zero. A record whose flags have been set to present
// no longer qualifies, so this has to be asked of bytes as they were read.
bool CRecordQB::bJamaisEcrit() const {
  const std::size_t n = std::min<std::size_t>(s_nTailleEntete(m_nNbNull), m_tabImage.size());
  for (std::size_t i = 0; i < n; ++i)
    if (m_tabImage[i] != 0) return false;
  return true;
}

// Deleted and crossed exclude each other, and neither goes with indexed. What remains valid is at
// most one of the three flags.
bool CRecordQB::bValidHeader() const {
  if (bIsDeleted() && bIsCrossed()) return false;
  return !((bIsDeleted() || bIsCrossed()) && bIsIndexed());
}

u16 CRecordQB::wGetVersion() const {
  u16 n;
  // The fields are copied out byte by byte, so their place in the image needs no alignment.
  std::memcpy(&n, &m_tabImage[kOFFSET_VERSION], 2);
  return n;
}

void CRecordQB::SetVersion(u16 n) { std::memcpy(&m_tabImage[kOFFSET_VERSION], &n, 2); }

u32 CRecordQB::dwGetTime() const {
  u32 n;
  std::memcpy(&n, &m_tabImage[kOFFSET_TEMPS], 4);
  return n;
}

void CRecordQB::SetTime(u32 n) { std::memcpy(&m_tabImage[kOFFSET_TEMPS], &n, 4); }

// Clamps instead of wrapping: -1 gives 0, and 4294967296 gives 0xFFFFFFFF.
u32 CRecordQB::s_dwTimeStamp(i64 llSecondes) {
  if (llSecondes < 0) return 0;
  return llSecondes > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<u32>(llSecondes);
}

void CRecordQB::InitTime() { SetTime(s_dwTimeStamp(static_cast<i64>(std::time(nullptr)))); }

// The link shares its place with the first 8 data bytes, so it has a meaning only in a deleted
// record, and the data must be at least that long.
i64 CRecordQB::llGetLink() const {
  i64 n;
  std::memcpy(&n, &m_tabImage[nGetFirstCodedByte()], 8);
  return n;
}

// Overwrites the first 8 data bytes, so a live record would lose the start of its values.
void CRecordQB::SetLink(i64 n) { std::memcpy(&m_tabImage[nGetFirstCodedByte()], &n, 8); }

// Without cipher nor packing the bytes on disk are the image: they go
// straight between the file and the image, with no copy through the buffer.
bool CRecordQB::__bImageEnClair() const {
  return m_pclBuffer == nullptr || (m_pclBuffer->eGetCryptMethod() == CVJBuffer::BUFFER_CRYPT_AUCUN &&
                                    m_pclBuffer->eGetPackMethod() == CVJBuffer::BUFFER_PACK_AUCUN);
}

// The key values are marked before the read, because the image may be partly replaced even if it
// fails. A short read is not an error here: the caller must compare *pnLu with the size on disk.
void CRecordQB::xRead(u32* pnLu) {
  vxUndefineAllKeyValue();
  const u32 n = nGetSizeOnDisk();
  if (__bImageEnClair()) {
    u32 nLu = 0;
    m_pclFile->xRead(m_oOffset, m_tabImage.data(), n, &nLu);
    *pnLu = nLu;
    return;
  }
  m_pclBuffer->SetAll(m_tabImage.data(), 0);
  // Only the bytes from here on are ciphered or packed. The header stays plain, which lets
  // xReadHeader and xWriteHeader go to the file without the buffer.
  m_pclBuffer->DefineFirstCodedByte(nGetFirstCodedByte());
  unsigned int nLu = 0;
  m_pclBuffer->xSetFromFile(m_pclFile, n, m_oOffset, &nLu);
  *pnLu = nLu;
  // After a short read the buffer is not decoded and the image keeps its former bytes.
  if (nLu < n) return;
  m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  m_pclBuffer->Get(m_tabImage.data(), n);
}

// False also covers a ciphered or packed image, which cannot be taken as it lies. The key values
// are marked in either case.
bool CRecordQB::bLitDejaProjete(CDiskFile* pclDisque) {
  CRecordQB::vxUndefineAllKeyValue();
  return __bImageEnClair() &&
         pclDisque->bLitDejaProjete(m_oOffset, m_tabImage.data(), static_cast<u32>(m_tabImage.size()));
}

// Refreshes the header and null flags alone; the data in the image stays that of the last full
// read.
void CRecordQB::xReadHeader(u32* pnLu) {
  const u32 n = nGetFirstCodedByte();
  u32 nLu = 0;
  m_pclFile->xRead(m_oOffset, m_tabImage.data(), n, &nLu);
  *pnLu = nLu;
}

void CRecordQB::xWrite() {
  if (__bImageEnClair()) {
    m_pclFile->xWrite(m_oOffset, m_tabImage.data(), nGetSizeOnDisk(), nullptr);
    return;
  }
  // The buffer takes the whole image before the first coded byte is set, so the image itself stays
  // plain after the write.
  m_pclBuffer->SetAll(m_tabImage.data(), nGetSizeOnDisk());
  m_pclBuffer->DefineFirstCodedByte(nGetFirstCodedByte());
  m_pclBuffer->xToFile(m_pclFile, m_oOffset, nullptr);
}

void CRecordQB::xWriteHeader() { m_pclFile->xWrite(m_oOffset, m_tabImage.data(), nGetFirstCodedByte(), nullptr); }

void CRecordQB::xWriteHeaderAsIndexed() {
  // A flag already set costs no disk write.
  if (bIsIndexed()) return;
  SetAsIndexed();
  xWriteHeader();
}

void CRecordQB::xWriteCrossed(bool bBarre) {
  SetAsCrossed(bBarre);
  xWriteHeader();
}

void CRecordQB::xWriteDeleted() {
  SetAsDeleted();
  // The whole record is written, not just the header, because the link of a deleted record lies in
  // the data.
  xWrite();
}

// Writes the record at its new offset first and only then marks the old place deleted, so that the
// content exists on disk at every moment. Number, offset and flags describe the new place once
// both writes have succeeded.
void CRecordQB::xMove(i64 llNumero, i64 oOffset) {
  const i64 oAncien = m_oOffset;
  const u8 byFlags = byGetFlags();
  m_oOffset = oOffset;
  xWrite();
  try {
    m_oOffset = oAncien;
    // The old place becomes deleted and loses the indexed and crossed flags, which bValidHeader
    // does not accept beside it.
    SetFlags(static_cast<u8>((byFlags | kFLAG_SUPPRIME) & ~(kFLAG_INDEXE | kFLAG_BARRE)));
    xWrite();
  } catch (...) {
    // The copy at the new offset must not stand as a second live record.
    m_oOffset = oOffset;
    // The image still carries the deleted flag, so this write cancels the new copy. Its own
    // failure is swallowed so that the caller gets the first error.
    try {
      xWrite();
    } catch (...) {
    }
    m_oOffset = oAncien;
    SetFlags(byFlags);
    throw;
  }
  m_oOffset = oOffset;
  // The flags were changed in the image only to write the old place; the moved record gets its own
  // back.
  SetFlags(byFlags);
  m_llNumero = llNumero;
}

}  // namespace vj
