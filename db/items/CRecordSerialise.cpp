// The client/server forms of the record buffers (layouts in CRecord.h,
// CRecordQB.h and CRecordGeneric.h). Readers parse the whole form before
// the record takes any of it, so that a damaged form leaves the record and
// the cursor as they were.
#include <new>
#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// 4 + 8 = 12 bytes. The readers compare this with what is left in the buffer before extracting, so
// a truncated form is refused before any field is taken.
constexpr u32 kRECSER_TAILLE_BASE = 12;  // u32 data size, i64 record number
constexpr u32 kRECSER_TAILLE_ORIGINE = 12;  // i64 original record number, u32 tag

// A memo's reader, whose content may not be allocated (72319): false then.
template <typename F>
bool RecSerSansErreur(F f) {
  // Only these two exceptions mean a damaged or oversized memo. Any other one passes through to
  // the caller.
  try {
    return f();
  } catch (const CXError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A memo in one of its object forms: the tag read, a new memo of the kind
// the tag names reads its form (the text and binary readers given); *ppcl
// the memo (one reference), or null for the tag of no object. False for any
// other tag or a damaged memo.
template <typename FTexte, typename FBinaire>
bool RecSerLitMemo(CVJBuffer* p, u8 byTagTexte, u8 byTagBinaire, FTexte fTexte, FBinaire fBinaire,
                   CVJUnknown** ppcl) {
  *ppcl = nullptr;
  u8 byTag = 0;
  if (!p->Get(&byTag, 1)) return false;
  // The tag of no object is a valid result: true with *ppcl null, so callers must test the pointer
  // as well as the return value.
  if (byTag == CRecord::kOBJET_AUCUN) return true;
  CMemo* pcl = nullptr;
  bool b = false;
  if (byTag == byTagTexte) {
    auto* pclT = new CMemoQBText();
    pcl = pclT;
    // This is the single reference that goes out through *ppcl. It is taken before the content is
    // read, so the failure path below can drop a half-read memo with dwRelease.
    pcl->dwAddRef();
    b = RecSerSansErreur([&] { return fTexte(pclT); });
  } else if (byTag == byTagBinaire) {
    auto* pclB = new CMemoQBBinary();
    pcl = pclB;
    pcl->dwAddRef();
    b = RecSerSansErreur([&] { return fBinaire(pclB); });
  } else {
    return false;
  }
  if (!b) {
    pcl->dwRelease();
    return false;
  }
  *ppcl = static_cast<CMemoE*>(pcl);
  return true;
}

bool RecSerLitMemoCS(CVJBuffer* p, const IFoncSupported* piPeer, CVJUnknown** ppcl) {
  return RecSerLitMemo(
      p, CMemoQBText::kTAG_CS, CMemoQBBinary::kTAG_CS,
      [&](CMemoQBText* pcl) { return pcl->bDeserializeCS(p, const_cast<IFoncSupported*>(piPeer), 0); },
      [&](CMemoQBBinary* pcl) { return pcl->bDeserializeCS(p, piPeer, 0); }, ppcl);
}

}  // namespace

// Releases the memos still held here, so a form given up halfway leaks none. Null entries are
// those that were never read or hold no memo.
CRecord::stBASE::~stBASE() {
  for (CVJUnknown* pcl : tabMemos)
    if (pcl != nullptr) pcl->dwRelease();
}

// Must accept exactly the kinds __bEcritMemoObjet can write. Null counts as writable because it
// has its own tag, kOBJET_AUCUN.
bool CRecord::__bPeutEcrireMemo(const CVJUnknown* pclMemo) {
  return pclMemo == nullptr || dynamic_cast<const CMemoQBText*>(pclMemo) != nullptr ||
         dynamic_cast<const CMemoQBBinary*>(pclMemo) != nullptr;
}

bool CRecord::__bEcritMemoObjet(CVJBuffer* p, const CVJUnknown* pclMemo) {
  if (pclMemo == nullptr) {
    *p << kOBJET_AUCUN;
    return true;
  }
  if (const auto* pclT = dynamic_cast<const CMemoQBText*>(pclMemo); pclT != nullptr) return pclT->bSerialize(p, 0);
  if (const auto* pclB = dynamic_cast<const CMemoQBBinary*>(pclMemo); pclB != nullptr) return pclB->bSerialize(p, 0);
  return false;
}

// Reads what __bEcritMemoObjet wrote. The local tags are expected here, not the client/server
// ones, so a memo in the other form is refused at its first byte.
bool CRecord::__bLitMemoObjet(CVJBuffer* p, CVJUnknown** ppcl) {
  return RecSerLitMemo(
      p, CMemoQBText::kTAG_LOCAL, CMemoQBBinary::kTAG_LOCAL, [&](CMemoQBText* pcl) { return pcl->bDeserialize(p, 0); },
      [&](CMemoQBBinary* pcl) { return pcl->bDeserialize(p, 0); }, ppcl);
}

// Covers the forms that fail while being read. After __AppliqueBaseCS the pointers are null and
// nothing is released a second time.
CRecord::stBASECS::~stBASECS() {
  for (CVJUnknown* pcl : tabMemos)
    if (pcl != nullptr) pcl->dwRelease();
}

// Writes the 12 bytes of kRECSER_TAILLE_BASE and no memo table, whatever the flags. It reads back
// with kCS_AVEC_MEMOS clear.
bool CRecord::bSerializeCS(CVJBuffer* p, const IFoncSupported*, u32) const {
  *p << m_nTailleDonnees << m_llNumero;
  return true;
}

// Fills only *pst, never the record. On false the buffer is left wherever reading stopped, and the
// caller has to seek back.
bool CRecord::__bLitBaseCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, stBASECS* pst) {
  if (p->dwGetReste() < kRECSER_TAILLE_BASE) return false;
  *p >> pst->nTailleDonnees >> pst->llNumero;
  if ((nFlags & kCS_AVEC_MEMOS) == 0) return true;
  pst->bMemos = true;
  u32 n = 0;
  // Each entry takes at least its kind byte.
  if (p->dwGetReste() < 4) return false;
  *p >> n;
  // Bounds the two allocations below by the real size of the form: a count of 1000 with 40 bytes
  // left is refused here instead of reserving 1000 entries.
  if (n > p->dwGetReste()) return false;
  pst->tabGenres.assign(n, 0);
  // All entries are null before the loop starts, so a return from the middle of it leaves a table
  // the destructor can walk.
  pst->tabMemos.assign(n, nullptr);
  for (u32 i = 0; i < n; ++i) {
    u8 byGenre = 0;
    if (!p->Get(&byGenre, 1)) return false;
    pst->tabGenres[i] = byGenre;
    // Other kinds are the kind byte alone. Only a memo object is followed by its form and one more
    // byte, which is read to keep the offset right and then dropped.
    if (byGenre != kCS_MEMO_OBJET) continue;
    u8 bySaute = 0;
    if (!RecSerLitMemoCS(p, piPeer, &pst->tabMemos[i]) || !p->Get(&bySaute, 1)) return false;
  }
  return true;
}

// Cannot report failure, so it runs only once the whole form has been read. Entries of a kind
// other than the two tested leave the record's memo at that index as it is.
void CRecord::__AppliqueBaseCS(stBASECS& st, u32 nFlags) {
  // Must come before the loop, or it would destroy the memos just set.
  if ((nFlags & kCS_DETRUIT_MEMOS) != 0) DestroyAllMemo(true);
  m_nTailleDonnees = st.nTailleDonnees;
  m_llNumero = st.llNumero;
  for (std::size_t i = 0; i < st.tabGenres.size(); ++i) {
    const auto n = static_cast<u32>(i);
    if (st.tabGenres[i] == kCS_MEMO_OBJET) {
      SetMemo(n, st.tabMemos[i]);
    } else if (st.tabGenres[i] == kOBJET_AUCUN) {
      DestroyMemo(n, false);
      __stEntree(n);
    }
  }
  // The entries hold their own references now.
  for (CVJUnknown*& pcl : st.tabMemos) {
    // Drops the reference taken in RecSerLitMemo. The pointer is cleared because ~stBASECS will
    // run over the same table.
    if (pcl != nullptr) pcl->dwRelease();
    pcl = nullptr;
  }
}

bool CRecord::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, void*) {
  const u64 nDebut = p->dwGetOffset();
  stBASECS st;
  if (!__bLitBaseCS(p, piPeer, nFlags, &st)) {
    p->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
    return false;
  }
  __AppliqueBaseCS(st, nFlags);
  return true;
}

// ---- CRecordQB --------------------------------------------------------------------------------

bool CRecordQB::bSerializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags) const {
  *p << kGENRE_CS;
  CRecord::bSerializeCS(p, piPeer, nFlags);
  __EcritImage(p);
  return true;
}

bool CRecordQB::__bLitCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, stBASECS* pst,
                         std::vector<u8>* ptab, u32* pnCles, u32* pnNbNull) const {
  // The base comes first: the image is read against the data size that it has just put in *pst.
  return __bLitBaseCS(p, piPeer, nFlags, pst) && __bLitImage(p, pst->nTailleDonnees, ptab, pnCles, pnNbNull);
}

void CRecordQB::__AppliqueCS(stBASECS& st, std::vector<u8>& tab, u32 nCles, u32 nNbNull, u32 nFlags) {
  m_nNbNull = nNbNull;
  m_bSansDisposition = false;
  __AppliqueBaseCS(st, nFlags);
  m_tabImage.Affecte(tab.data(), tab.size());
  m_nNbCles = nCles;
  // The kept keys were computed from the previous image. Without this, vxpGetKeyValueEx could hand
  // out their old bytes for the new record.
  vxUndefineAllKeyValue();
}

// The kind byte written by bSerializeCS is not read here: the caller must have consumed it.
bool CRecordQB::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, void*) {
  const u64 nDebut = p->dwGetOffset();
  stBASECS st;
  std::vector<u8> tab;
  u32 nCles = 0;
  u32 nNbNull = 0;
  if (!__bLitCS(p, piPeer, nFlags, &st, &tab, &nCles, &nNbNull)) {
    p->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
    return false;
  }
  __AppliqueCS(st, tab, nCles, nNbNull, nFlags);
  return true;
}

// ---- CRecordGeneric ---------------------------------------------------------------------------

bool CRecordGeneric::bSerializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags) const {
  *p << kGENRE_GENERIQUE_CS;
  // The base class writes its own kind byte too, so the form starts with two: kGENRE_GENERIQUE_CS,
  // then kGENRE_CS.
  CRecordQB::bSerializeCS(p, piPeer, nFlags);
  *p << m_llNumeroOrigine << m_dwTag;
  return true;
}

bool CRecordGeneric::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, void*) {
  const u64 nDebut = p->dwGetOffset();
  stBASECS st;
  std::vector<u8> tab;
  u32 nCles = 0;
  u32 nNbNull = 0;
  u8 byGenre = 0;
  i64 llOrigine = -1;
  u32 dwTag = 0;
  // The first kind byte is already consumed, and the one checked here is the inner kGENRE_CS. The
  // room for the last 12 bytes is tested in the same condition, so nothing can be found short
  // after the record has begun to change.
  const bool b = p->Get(&byGenre, 1) && byGenre == kGENRE_CS &&
                 __bLitCS(p, piPeer, nFlags, &st, &tab, &nCles, &nNbNull) &&
                 p->dwGetReste() >= kRECSER_TAILLE_ORIGINE;
  if (!b) {
    p->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
    return false;
  }
  *p >> llOrigine >> dwTag;
  __AppliqueCS(st, tab, nCles, nNbNull, nFlags);
  m_llNumeroOrigine = llOrigine;
  m_dwTag = dwTag;
  return true;
}

}  // namespace vj
