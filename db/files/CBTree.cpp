#include "db/files/CBTree.h"

#include <cstring>
#include <typeinfo>

#include "db/files/CFileNdx.h"
#include "util/files/CXException_EOF.h"
#include "db/files/OctetsLE.h"
#include "db/items/CItem.h"
#include "db/items/CLastItemKeyBTree.h"
#include "db/manager/CQBManager.h"
#include "include/ILocale.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

void CBTreePointEcriture(int ePoint) {
  if (CBTree::PFN_PointEcriture pfn = CBTree::ms_pfnPointEcriture.load(std::memory_order_relaxed)) pfn(ePoint);
}

}  // namespace

namespace {

constexpr unsigned int kBTREE_ERR_ENDOMMAGE = 71502;
constexpr unsigned int kBTREE_ERR_VERSION = 71501;
constexpr unsigned int kBTREE_ERR_PLEIN = 70203;
constexpr unsigned int kBTREE_ERR_SANS_LIBRE = 70601;

// Offsets in the header.
constexpr u32 kBT_TAILLE = 2;
constexpr u32 kBT_RESERVE = 8;
constexpr u32 kBT_PROFONDEUR = 9;
constexpr u32 kBT_MAX_CLES = 10;
constexpr u32 kBT_LONGUEUR = 14;
constexpr u32 kBT_STATS = 16;
constexpr u32 kBT_TAILLE_STATS = 24;
constexpr u32 kBT_RACINE = 28;
constexpr u32 kBT_LIBRE = 36;

// The nodes an operation holds, handed back on every road out: kept ones
// with their changes, the others forgotten.
class CBTreeNoeudTenu {
 public:
  explicit CBTreeNoeudTenu(CBTree* pclArbre, CNode* pcl = nullptr) : m_pclArbre(pclArbre), m_pcl(pcl) {}
  ~CBTreeNoeudTenu() {
    if (m_pcl != nullptr) m_pclArbre->__xForgetNode(m_pcl);
  }
  CBTreeNoeudTenu(const CBTreeNoeudTenu&) = delete;
  CBTreeNoeudTenu& operator=(const CBTreeNoeudTenu&) = delete;
  CNode* operator->() const { return m_pcl; }
  CNode* get() const { return m_pcl; }
  void Reset(CNode* pcl) {
    if (m_pcl != nullptr) m_pclArbre->__xForgetNode(m_pcl);
    m_pcl = pcl;
  }
  CNode* Release() {
    CNode* pcl = m_pcl;
    m_pcl = nullptr;
    return pcl;
  }
  // Hands the node back with its changes.
  void xSet() {
    CNode* pcl = Release();
    if (pcl != nullptr) m_pclArbre->__xSetNode(pcl);
  }
  // Holds the node at oOffset instead, the one held handed back with its
  // changes; when the read fails the node held stays held (the holder
  // gives it back on the road out).
  void xChange(CDataAccess* pclAccess, i64 oOffset) {
    CNode* pclNouveau = m_pclArbre->__xGetNode(pclAccess, oOffset);
    CNode* pcl = m_pcl;
    m_pcl = pclNouveau;
    if (pcl != nullptr) m_pclArbre->__xSetNode(pcl);
  }

 private:
  CBTree* m_pclArbre;
  CNode* m_pcl;
};

class CBTreeCheminTenu {
 public:
  CBTreeCheminTenu(CBTree* pclArbre, CBTree::_stPATH* pst) : m_pclArbre(pclArbre), m_pst(pst) {}
  ~CBTreeCheminTenu() { m_pclArbre->__ReleasePath(m_pst); }
  CBTreeCheminTenu(const CBTreeCheminTenu&) = delete;
  CBTreeCheminTenu& operator=(const CBTreeCheminTenu&) = delete;

 private:
  CBTree* m_pclArbre;
  CBTree::_stPATH* m_pst;
};

}  // namespace

CBTree::CBTree(const CItem* pclItem) : m_pclItem(pclItem) {
  m_stComparaison.pfCompare = &CNode::nCompareBytes;
  if (pclItem != nullptr) m_wFlagsCle = pclItem->m_wCle;
}

CBTree::~CBTree() {
  __TerminatePreLoadThread();
  Close();
  if (m_piCollateur != nullptr) m_piCollateur->Release();
}

void CBTree::SetCollator(ILocale* piLocale) {
  if (piLocale != nullptr) piLocale->AddRef();
  if (m_piCollateur != nullptr) m_piCollateur->Release();
  m_piCollateur = piLocale;
  const bool bUnicode = m_pclItem != nullptr && m_pclItem->bIsUnicode();
  const bool bTriBrut = (m_wFlagsCle & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) != 0;
  if (m_piCollateur != nullptr && bUnicode && !bTriBrut) {
    m_stComparaison.pfCompare = &__nCompareCollator;
    m_stComparaison.pContexte = m_piCollateur;
  } else if (!m_bCompose) {
    m_stComparaison.pfCompare = &CNode::nCompareBytes;
  }
}

void CBTree::SetComposedParts(const std::vector<STComposanteCleIndex>& tabParts, u16 wKeyFlags) {
  m_tabParties = tabParts;
  m_wFlagsCle = wKeyFlags;
  m_bCompose = false;
  for (const STComposanteCleIndex& st : m_tabParties)
    if ((st.nType == 20 || st.nType == 21) && (st.wFlags & 3) == 0 && st.piCollateur != nullptr) m_bCompose = true;
  if (m_bCompose) {
    m_stComparaison.pfCompare = &__nCompareComposed;
    m_stComparaison.pContexte = this;
  }
}

int CBTree::__nCompareCollator(const STComparaisonArbre* pTree, const u8* a, const u8* b, u32 n) {
  return QBMISC_IndexCollatorCmp(static_cast<ILocale*>(const_cast<void*>(pTree->pContexte)),
                                 static_cast<signed char>(pTree->nOption), a, b, n, pTree->nLongueurCle);
}

int CBTree::__nCompareComposed(const STComparaisonArbre* pTree, const u8* a, const u8* b, u32 n) {
  const auto* pcl = static_cast<const CBTree*>(pTree->pContexte);
  return QBMISC_IndexComposedKeyWithUnicodeLinguisticCmp(pcl->m_tabParties, pcl->m_wFlagsCle, a, b, n);
}

// ---- The header.

u16 CBTree::__wChecksum(const u8* p, u32 n) { return CNode::__dwCalculateChecksum(p, static_cast<u16>(n)); }

u32 CBTree::nMaxKeysFor(u32 nFullKeyLength) {
  const u32 n = 2500 / (nFullKeyLength + 29);
  return n < kMIN_CLES ? kMIN_CLES : n;
}

void CBTree::__Set64(u32 nOff, i64 v) {
  std::memcpy(m_abyEntete + nOff, &v, 8);
  __Dirty();
}
i64 CBTree::__Get64(u32 nOff) const {
  i64 v;
  std::memcpy(&v, m_abyEntete + nOff, 8);
  return v;
}
u32 CBTree::nGetMaxKeys() const {
  u32 n;
  std::memcpy(&n, m_abyEntete + kBT_MAX_CLES, 4);
  return n;
}
i64 CBTree::oGetRoot() const { return __Get64(kBT_RACINE); }
i64 CBTree::oGetFirstFree() const { return __Get64(kBT_LIBRE); }
i64 CBTree::oGetStatistics() const { return __Get64(kBT_STATS); }
u32 CBTree::nGetStatisticsRoom() const {
  u32 n;
  std::memcpy(&n, m_abyEntete + kBT_TAILLE_STATS, 4);
  return n;
}
void CBTree::SetStatistics(i64 o, u32 nRoom) {
  __Set64(kBT_STATS, o);
  std::memcpy(m_abyEntete + kBT_TAILLE_STATS, &nRoom, 4);
}

void CBTree::__xThrow(unsigned int nSite, unsigned int nCode) const {
  m_pclNdx->xThrowIndexError(kSOURCE, nSite, nCode);
}

void CBTree::__xSuitRacine() {
  m_nEpoqueRacines = m_pclNdx->nGetRootsEpoch();
  if (m_nEntreeRacine < 0) return;
  // The former tree's nodes, header and statistics are not the file's.
  ReleasePreparedInsert();
  __LacheNoeudsTenus();
  m_pStatLue.reset();
  m_bEnteteConnu = false;
  m_bEnteteModifie = false;
  m_oEntete = m_pclNdx->oGetBTreeOffset(static_cast<unsigned int>(m_nEntreeRacine));
  if (m_oEntete < 0) __xThrow(8, kBTREE_ERR_ENDOMMAGE);
}

void CBTree::SetRootEntry(unsigned int nEntry) {
  m_nEntreeRacine = static_cast<int>(nEntry);
  if (m_pclNdx != nullptr) m_nEpoqueRacines = m_pclNdx->nGetRootsEpoch();
}

void CBTree::__xReadHeader(CDataAccess* /*pclAccess*/) {
  const u32 nVersion = m_pclNdx->dwGetIndexVersion();
  const bool bRacines = m_nEpoqueRacines != m_pclNdx->nGetRootsEpoch();
  if (m_nVersionVue == nVersion && !bRacines) return;
  if (bRacines) __xSuitRacine();
  // The file changed: a path kept for an insert may no longer be the tree's.
  ReleasePreparedInsert();
  if (m_bEnteteConnu && !m_bEnteteModifie) {
    // Inside a change of this file object (its header's write lock held
    // from the change's start), a header this tree wrote in it is the
    // file's: it carries the version the change will write.
    if (m_pclNdx->nGetOpenChangeParses() > 0 && m_nVersionVue == m_pclNdx->dwGetVersionBeingWritten()) {
      m_pStatLue.reset();
      return;
    }
    // Every version since the header was found current came from this
    // file object's own changes, which write the header through this tree
    // alone: what it holds is the file's.
    if (m_pclNdx->bStampKeptByOwnChanges(m_nVersionVue)) {
      m_nVersionVue = nVersion;
      m_pStatLue.reset();
      return;
    }
  }
  ++m_nLecturesEntete;
  m_pclNdx->NoteFileRead();
  u8 ab[kTAILLE_ENTETE];
  // What the descents rely on: a depth they can hold, nodes of this key.
  // The internal reference and error of the first fault of the bytes read,
  // 0 for a header that checks.
  const auto nFaute = [&](u32 nLu, unsigned int* pnErreur) -> int {
    *pnErreur = kBTREE_ERR_ENDOMMAGE;
    if (nLu != kTAILLE_ENTETE) return 8;
    u16 nTaille;
    std::memcpy(&nTaille, ab + kBT_TAILLE, 2);
    if (ab[kBT_RESERVE] != 0) return 7;
    u16 nStocke;
    std::memcpy(&nStocke, ab, 2);
    if (nStocke != __wChecksum(ab, nTaille < kTAILLE_ENTETE ? nTaille : kTAILLE_ENTETE)) return 8;
    if (nTaille > kTAILLE_ENTETE) {
      *pnErreur = kBTREE_ERR_VERSION;
      return 9;
    }
    u16 nLongueur;
    std::memcpy(&nLongueur, ab + kBT_LONGUEUR, 2);
    u32 nMax;
    std::memcpy(&nMax, ab + kBT_MAX_CLES, 4);
    const u32 nComplete = nLongueur + (m_pclNdx->bGetHuge() ? 8 : 4);
    if (nTaille < kTAILLE_ENTETE || ab[kBT_PROFONDEUR] == 0 || ab[kBT_PROFONDEUR] > kPROFONDEUR_MAX ||
        nLongueur == 0 || (m_nLongueurCle != 0 && nLongueur != m_nLongueurCle) || nMax < 2 ||
        nMax > nMaxKeysFor(nComplete))
      return 8;
    return 0;
  };
  // Bytes that do not check, on a file other processes write, may be
  // another process's write of the header under way (a copy into the
  // file's mapping is no single store): read again once its change is
  // over (it holds the parse header's zone for the change), or at once
  // with the zone free; only bytes wrong twice in a row with nobody on the
  // zone are damage.
  bool bDernier = m_pclNdx->pclGetLocks()->bMonoUser();
  int nAttentes = 0;
  for (;;) {
    u32 nLu = 0;
    // A read that meets another process's lock is tried again.
    try {
      m_pclNdx->__xReessaie([&] { m_pclNdx->xRead(m_oEntete, ab, kTAILLE_ENTETE, &nLu); }, QBGetHNbEssaisLecture(),
                            m_oEntete, kTAILLE_ENTETE);
    } catch (const CXException_EOF&) {
      // Cut by a rebuild begun elsewhere since the parse's start: told so.
      m_pclNdx->xThrowIfRebuildBegan();
      throw;
    }
    unsigned int nErreur = 0;
    const int nReference = nFaute(nLu, &nErreur);
    if (nReference == 0) break;
    if (bDernier) __xThrow(nReference, nErreur);
    bDernier = !m_pclNdx->xbAttendChangeAilleurs(&nAttentes);
  }
  std::memcpy(m_abyEntete, ab, kTAILLE_ENTETE);
  m_bEnteteModifie = false;
  m_bEnteteConnu = true;
  m_nVersionVue = m_pclNdx->dwGetIndexVersion();
  m_pStatLue.reset();
}

void CBTree::__xWriteHeader() {
  if (m_bEnteteModifie) {
    const u16 w = __wChecksum(m_abyEntete, kTAILLE_ENTETE);
    std::memcpy(m_abyEntete, &w, 2);
    m_pclNdx->xBeforeChange();
    m_bEcritDansOperation = true;
    // Shared, a header the file holds is copied into its mapping as the
    // nodes are (a kill inside the copy tears it inside a change whose
    // operation flag is in the file before it, which the next open
    // rebuilds); else the call, which grows the file or says the error.
    if (!m_pclNdx->bEcritProjetee(m_oEntete, m_abyEntete, kTAILLE_ENTETE))
      m_pclNdx->xWrite(m_oEntete, m_abyEntete, kTAILLE_ENTETE, nullptr);
    m_bEnteteModifie = false;
    m_bEnteteConnu = true;
  }
  m_nVersionVue = m_pclNdx->dwGetVersionBeingWritten();
}

// ---- Life cycle.

void CBTree::__AllocWork() {
  m_tabCleComplete.assign(m_nLongueurComplete, 0);
  m_tabAncienneMax.assign(m_nLongueurComplete, 0);
  m_tabSauvegarde.assign(m_nLongueurComplete, 0);
  m_tabCleMax.assign(m_nLongueurComplete, 0);
  __SetMaxKey(m_tabCleMax.data());
}

void CBTree::__Attach(CFileNdx* pclFile, CVJBuffer* pclBuffer, bool bAutoId, bool bDescending) {
  __LacheNoeudsTenus();
  __OublieFeuilleVue();
  __OublieFeuilleInsertion();
  m_bEnteteConnu = false;
  if (pclBuffer != m_pclBuffer) {
    pclBuffer->dwAddRef();
    if (m_pclBuffer != nullptr) m_pclBuffer->dwRelease();
    m_pclBuffer = pclBuffer;
  }
  m_pclNdx = pclFile;
  m_nEpoqueRacines = pclFile->nGetRootsEpoch();
  m_bIdAuto = bAutoId;
  m_bDescendant = bDescending;
}

void CBTree::__SetKeyLength(u32 nKeyLength) {
  m_nLongueurCle = nKeyLength;
  m_nLongueurComplete = nKeyLength + (m_pclNdx->bGetHuge() ? 8 : 4);
  m_stComparaison.nOption = m_bDescendant ? 1 : 0;
  m_stComparaison.nLongueurCle = nKeyLength;
}

void CBTree::__InitCreate(CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nKeyLength, bool bAutoId, bool bDescending) {
  ReleasePreparedInsert();
  __Attach(pclFile, pclBuffer, bAutoId, bDescending);
  __SetKeyLength(nKeyLength);
  m_pStatLue.reset();
  std::memset(m_abyEntete, 0, sizeof m_abyEntete);
  const u16 nTaille = kTAILLE_ENTETE;
  std::memcpy(m_abyEntete + kBT_TAILLE, &nTaille, 2);
  m_abyEntete[kBT_PROFONDEUR] = 1;
  const u32 nMax = nMaxKeysFor(m_nLongueurComplete);
  std::memcpy(m_abyEntete + kBT_MAX_CLES, &nMax, 4);
  const u16 nLongueur = static_cast<u16>(nKeyLength);
  std::memcpy(m_abyEntete + kBT_LONGUEUR, &nLongueur, 2);
  __Set64(kBT_RACINE, -1);
  __Set64(kBT_LIBRE, -1);
  SetStatistics(-1, 0);
  __AllocWork();
}

void CBTree::__xInitOnDisk(CDataAccess* pclAccess) {
  m_oEntete = m_pclNdx->xoGetSizeFast();
  // The header's room first, so that the free nodes lie behind it.
  m_bEnteteModifie = true;
  __xWriteHeader();
  i64 o = m_oEntete + kTAILLE_ENTETE;
  u32 n = 2;
  CNode::xSetEmptyNodes(m_pclNdx, m_pclBuffer, &o, &n, nGetNodeSizeOnDisk());
  __Set64(kBT_LIBRE, o);
  CBTreeNoeudTenu clRacine(this, __xpclGetFreeNode(pclAccess));
  clRacine->SetType(CNode::NODE_RACINE_FEUILLE);
  clRacine->InsertLast(&m_stComparaison, m_tabCleMax.data(), -1);
  __Set64(kBT_RACINE, clRacine->oGetOffset());
  clRacine.xSet();
  __xWriteHeader();
}

i64 CBTree::xoCreate(CDataAccess* pclAccess, CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nKeyLength, bool bAutoId,
                     bool bDescending) {
  __InitCreate(pclFile, pclBuffer, nKeyLength, bAutoId, bDescending);
  __xInitOnDisk(pclAccess);
  return m_oEntete;
}

void CBTree::xOpen(CDataAccess* pclAccess, CFileNdx* pclFile, CVJBuffer* pclBuffer, i64 oHeader, bool bAutoId,
                   bool bDescending) {
  __Attach(pclFile, pclBuffer, bAutoId, bDescending);
  m_oEntete = oHeader;
  // A key item that knows its key size holds the header to it.
  m_nLongueurCle = m_pclItem != nullptr ? m_pclItem->m_nTailleCle : 0;
  m_nVersionVue = pclFile->dwGetIndexVersion() - 1;
  m_bEnteteConnu = false;
  __xReadHeader(pclAccess);
  u16 nLongueur;
  std::memcpy(&nLongueur, m_abyEntete + kBT_LONGUEUR, 2);
  __SetKeyLength(nLongueur);
  __AllocWork();
}

i64 CBTree::xoRecreate(CDataAccess* pclAccess) {
  ReleasePreparedInsert();
  __OublieFeuilleVue();
  __OublieFeuilleInsertion();
  m_abyEntete[kBT_RESERVE] = 0;
  m_abyEntete[kBT_PROFONDEUR] = 1;
  __Set64(kBT_RACINE, -1);
  __Set64(kBT_LIBRE, -1);
  SetStatistics(-1, 0);
  m_pStatLue.reset();
  __xInitOnDisk(pclAccess);
  return m_oEntete;
}

void CBTree::Close() {
  __LacheNoeudsTenus();
  __OublieFeuilleVue();
  __OublieFeuilleInsertion();
  m_bEnteteConnu = false;
  ReleasePreparedInsert();
  m_pStatLue.reset();
  m_tabCleComplete.clear();
  m_tabAncienneMax.clear();
  m_tabSauvegarde.clear();
  m_tabCleMax.clear();
  if (m_pclBuffer != nullptr) {
    m_pclBuffer->dwRelease();
    m_pclBuffer = nullptr;
  }
}

void CBTree::__xStartParsing(CDataAccess* pclAccess, int /*eOperation*/) { __xReadHeader(pclAccess); }
void CBTree::__xEndParsing(int eOperation) {
  if (eOperation == 1) __xWriteHeader();
}

void CBTree::__SetMaxKey(u8* p) const {
  const bool bCollate = m_stComparaison.pfCompare == &__nCompareCollator;
  if (m_stComparaison.pfCompare == &__nCompareComposed) {
    std::memset(p, 0xFF, m_nLongueurComplete);
    u32 nPos = 0;
    for (const STComposanteCleIndex& st : m_tabParties) {
      const u32 n = nPos + st.nTaille <= m_nLongueurCle ? st.nTaille : m_nLongueurCle - nPos;
      const bool bTexte = st.nType == 20 || st.nType == 21;
      if (bTexte && ((st.wFlags ^ m_wFlagsCle) & CItem::kCLE_DESCENDANT) != 0) std::memset(p + nPos, 0, n);
      nPos += n;
    }
    return;
  }
  std::memset(p, 0xFF, m_nLongueurComplete);
  if (bCollate && m_bDescendant) std::memset(p, 0, m_nLongueurCle);
}

const u8* CBTree::pGetMaxKey() { return m_tabCleMax.data(); }

void CBTree::__CompleteKey(u8* pDest, const u8* pKey, i64 nRecord) const {
  std::memcpy(pDest, pKey, m_nLongueurCle);
  const u64 v = static_cast<u64>(nRecord);
  const u32 n = m_nLongueurComplete - m_nLongueurCle;
  if (n <= 8) {
    EcritOctetsLE(pDest + m_nLongueurCle, v, n);
    return;
  }
  for (u32 i = 0; i < n; ++i) pDest[m_nLongueurCle + i] = static_cast<u8>(v >> (8 * i));
}

u32 CBTree::nGetNodeSizeOnDisk() const {
  return CNode::nGetSizeOnDisk(m_pclNdx->bGetHuge(), nGetMaxKeys(), m_nLongueurComplete,
                               m_bInfoCle ? CNode::kTAILLE_INFO : 0, 0);
}

// ---- Nodes.

CVJBlock* CBTree::xpclCreateNewBlock(void* /*pParameter*/) {
  auto* pcl = new CNode();
  try {
    pcl->xInit(m_pclNdx, m_pclBuffer, nGetMaxKeys(), m_nLongueurComplete, CNode::NODE_INTERNE, m_bInfoCle);
  } catch (...) {
    delete pcl;
    throw;
  }
  pcl->SetModified(false);
  return pcl;
}

u64 CBTree::nGetNewBlockSize(void* /*pParameter*/) const {
  return CNode::nSizeOf(nGetMaxKeys(), m_nLongueurComplete + CNode::__nGetSizeOfOffset(m_pclNdx->bGetHuge()) +
                                           (m_bInfoCle ? CNode::kTAILLE_INFO : 0));
}

bool CBTree::bCanRefillBlock(const CVJBlock* pclBlock, void* /*pParameter*/) const {
  return typeid(*pclBlock) == typeid(CNode);
}

void CBTree::xRefillBlock(CVJBlock* pclBlock, void* /*pParameter*/) {
  auto* pcl = static_cast<CNode*>(pclBlock);
  pcl->xInit(m_pclNdx, m_pclBuffer, nGetMaxKeys(), m_nLongueurComplete, CNode::NODE_INTERNE, m_bInfoCle, true);
  pcl->SetModified(false);
}

CNode* CBTree::pclNoeudTenu(i64 oOffset) const {
  for (CNode* pcl : m_apclTenus)
    if (pcl != nullptr && pcl->oGetOffset() == oOffset && pcl->pclGetFile() == m_pclNdx && pcl->bEnCache())
      return pcl;
  return nullptr;
}

void CBTree::__TiensNoeud(CNode* pclNode, bool bRacine) {
  CNode*& pclPlace = m_apclTenus[bRacine ? 0 : 1];
  if (pclPlace == pclNode) return;
  pclNode->dwAddRef();
  CNode* pclAncien = pclPlace;
  pclPlace = pclNode;
  if (pclAncien != nullptr) pclAncien->dwRelease();
}

void CBTree::__LacheNoeudsTenus() {
  for (CNode*& pcl : m_apclTenus) {
    if (pcl != nullptr) pcl->dwRelease();
    pcl = nullptr;
  }
}

CNode* CBTree::__xGetNode(CDataAccess* /*pclAccess*/, i64 oOffset) {
  if (oOffset < 0) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
  // The node held, still the cache's and known current without a read: the
  // road of every step of a browse through one leaf.
  if (CVJCacheAccess::mg_pclCache != nullptr) {
    CNode* pclTenu = pclNoeudTenu(oOffset);
    if (pclTenu != nullptr && pclTenu->bCourantSansLecture() && pclTenu->nGetKeyLength() == m_nLongueurComplete &&
        pclTenu->nGetMaxKeys() == nGetMaxKeys()) {
      pclTenu->dwAddRef();
      ++m_nPrisesTenues;
      return pclTenu;
    }
  }
  for (int nEssai = 0;; ++nEssai) {
    CVJBlock* pcl = nullptr;
    bool bTenu = false;
    // A read that meets another process's lock is tried again.
    m_pclNdx->__xReessaie(
        [&] {
          if (CVJCacheAccess::mg_pclCache != nullptr) {
            // The node held, still the cache's: checked against the file
            // as the cache's lookup checks it. The table's critical section
            // keeps every other user of this file's blocks out meanwhile.
            if (CNode* pclTenu = pclNoeudTenu(oOffset)) {
              if (pclTenu->xbObsolete()) pclTenu->xRead(oOffset);
              pclTenu->dwAddRef();
              pcl = pclTenu;
              bTenu = true;
              return;
            }
            CVJCacheAccess::mg_pclCache->xGet(this, m_pclNdx, oOffset, &pcl, nullptr);
            return;
          }
          pcl = xpclCreateNewBlock(nullptr);
          pcl->SetFile(m_pclNdx);
          pcl->SetOffset(oOffset);
          try {
            pcl->xRead(oOffset);
          } catch (...) {
            delete pcl;
            pcl = nullptr;
            throw;
          }
          pcl->dwAddRef();
        },
        QBGetHNbEssaisLecture(), oOffset, nGetNodeSizeOnDisk());
    auto* pclNoeud = static_cast<CNode*>(pcl);
    if (pclNoeud->nGetKeyLength() == m_nLongueurComplete && pclNoeud->nGetMaxKeys() == nGetMaxKeys()) {
      if (bTenu)
        ++m_nPrisesTenues;
      else if (pclNoeud->bEnCache())
        __TiensNoeud(pclNoeud, oOffset == oGetRoot());
      return pclNoeud;
    }
    pclNoeud->dwRelease();
    if (nEssai != 0 || CVJCacheAccess::mg_pclCache == nullptr) __xThrow(12, kBTREE_ERR_ENDOMMAGE);
    CVJCacheAccess::mg_pclCache->Flush(m_pclNdx);
  }
}

void CBTree::__xChangeNode(CDataAccess* pclAccess, CNode** ppclNode, i64 oOffset) {
  CNode* pclNouveau = __xGetNode(pclAccess, oOffset);
  if (*ppclNode != nullptr) __xSetNode(*ppclNode);
  *ppclNode = pclNouveau;
}

void CBTree::__xSetNode(CNode* pclNode) {
  if (pclNode->bIsModified()) {
    __OublieFeuilleVue();
    __OublieFeuilleInsertion();
    // The operation flag reaches the disk before the first node of a change.
    try {
      m_pclNdx->xBeforeChange();
    } catch (...) {
      __xForgetNode(pclNode);
      throw;
    }
    m_bEcritDansOperation = true;
    const u32 n = m_pclNdx->dwGetVersionBeingWritten();
    if (n > pclNode->dwGetValidationStamp()) pclNode->SetValidationStamp(n);
    try {
      if (CVJCacheAccess::mg_pclCache != nullptr)
        CVJCacheAccess::mg_pclCache->xSet(pclNode, false);
      else
        pclNode->xWrite();
    } catch (...) {
      __xForgetNode(pclNode);
      throw;
    }
    CBTreePointEcriture(POINT_NOEUD_ECRIT);
  } else if (CVJCacheAccess::mg_pclCache != nullptr) {
    CVJCacheAccess::mg_pclCache->xSet(pclNode, false);
  }
  pclNode->dwRelease();
}

void CBTree::__xForgetNode(CNode* pclNode) {
  if (pclNode->bIsModified()) {
    __OublieFeuilleVue();
    // The cache shares this object: its bytes go back to what the file holds.
    pclNode->SetModified(false);
    bool bRelu = false;
    try {
      pclNode->xRead(-1);
      bRelu = true;
    } catch (...) {
    }
    if (!bRelu && CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(m_pclNdx);
  }
  pclNode->dwRelease();
}

void CBTree::__ReleasePath(_stPATH* pstPath) {
  for (u32 i = 0; i < pstPath->nNombre; ++i) {
    if (pstPath->tabNoeuds[i] != nullptr) __xForgetNode(pstPath->tabNoeuds[i]);
    pstPath->tabNoeuds[i] = nullptr;
  }
  pstPath->nNombre = 0;
}

bool CBTree::__bIsMaxEntry(const CNode* pclNode, int nIndex) const {
  return pclNode->bIsLeaf() && pclNode->oGetRight() == -1 && nIndex == static_cast<int>(pclNode->nGetKeyCount()) - 1;
}

i64 CBTree::__xnNodesInFile() const { return m_pclNdx->xoGetSizeFast() / nGetNodeSizeOnDisk() + 1; }

void CBTree::__xCheckStep(const CNode* pclNode, i64 oNext, i64 nSteps, i64* pnLimit) const {
  if (oNext == pclNode->oGetOffset()) __xThrow(5, kBTREE_ERR_ENDOMMAGE);
  // The file's size is asked only by a walk that went far.
  if (nSteps <= kPAS_SANS_BORNE) return;
  if (*pnLimit == 0) *pnLimit = __xnNodesInFile();
  if (nSteps <= *pnLimit) return;
  // The file may have grown since (another process's writes): asked again.
  *pnLimit = __xnNodesInFile();
  if (nSteps > *pnLimit) __xThrow(5, kBTREE_ERR_ENDOMMAGE);
}

void CBTree::__xBuildPath(CDataAccess* pclAccess, int eOperation, _stPATH* pstPath, const u8* pFullKey) {
  __ReleasePath(pstPath);
  m_nIndexSuivant = -1;
  // An insert into the leaf the insert before wrote, with room in it: the
  // path the descent below ends with (it keeps no node above a child with
  // room).
  if (eOperation == MODIFOPE_INSERT) {
    if (CNode* pclFeuille = __xpclFeuilleInsertion(pclAccess, pFullKey)) {
      pstPath->tabNoeuds[0] = pclFeuille;
      pstPath->nNombre = 1;
      return;
    }
  }
  pstPath->tabNoeuds[0] = __xGetNode(pclAccess, oGetRoot());
  pstPath->nNombre = 1;
  const u32 nProfondeur = nGetDepth();
  for (u32 nNiveau = 1; nNiveau < nProfondeur; ++nNiveau) {
    CNode* pclNoeud = pstPath->tabNoeuds[pstPath->nNombre - 1];
    if (pclNoeud->bIsLeaf() || pclNoeud->nGetKeyCount() == 0) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
    i64 o = -1;
    int nIndex = -1;
    pclNoeud->bSearch(&m_stComparaison, &o, &nIndex, pFullKey, m_nLongueurComplete, true, 0);
    if (nIndex < 0 || nIndex >= static_cast<int>(pclNoeud->nGetKeyCount())) nIndex = static_cast<int>(pclNoeud->nGetKeyCount()) - 1;
    const i64 oEnfant = pclNoeud->__oGetKeyOffset(nIndex);
    // A delete keeps the path above a child whose greatest entry is the key.
    const bool bExact =
        eOperation != MODIFOPE_INSERT &&
        m_stComparaison.pfCompare(&m_stComparaison, pclNoeud->pGetEntry(nIndex), pFullKey, m_nLongueurComplete) == 0;
    CNode* pclEnfant = __xGetNode(pclAccess, oEnfant);
    const bool bCoupe = eOperation == MODIFOPE_INSERT ? pclEnfant->nGetKeyCount() < pclEnfant->nGetMaxKeys() : !bExact;
    if (bCoupe) __ReleasePath(pstPath);
    pstPath->tabNoeuds[pstPath->nNombre++] = pclEnfant;
  }
  if (!pstPath->tabNoeuds[pstPath->nNombre - 1]->bIsLeaf()) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
}

bool CBTree::__xIndexFull(const _stPATH* pstPath) const {
  if (pstPath->nNombre < kPROFONDEUR_MAX) return false;
  const CNode* pclFeuille = pstPath->tabNoeuds[pstPath->nNombre - 1];
  return pclFeuille->nGetKeyCount() >= pclFeuille->nGetMaxKeys();
}

CNode* CBTree::__xpclGetFreeNode(CDataAccess* pclAccess) {
  const i64 oLibre = oGetFirstFree();
  if (oLibre == -1) __xThrow(11, kBTREE_ERR_SANS_LIBRE);
  CBTreeNoeudTenu cl(this, __xGetNode(pclAccess, oLibre));
  if (cl->nGetKeyCount() != 0) __xThrow(2, kBTREE_ERR_ENDOMMAGE);
  i64 oSuivant = cl->oGetLeft();
  if (oSuivant == -1) {
    m_pclNdx->xBeforeChange();
    m_bEcritDansOperation = true;
    oSuivant = cl->xoAddEmptyNodes(2);
  }
  __Set64(kBT_LIBRE, oSuivant);
  cl->SetOffsetLeft(-1);
  cl->SetOffsetRight(-1);
  return cl.Release();
}

void CBTree::__xLinkNeighbour(CDataAccess* pclAccess, CNode* pclNode) {
  const i64 oGauche = pclNode->oGetLeft();
  const i64 oDroite = pclNode->oGetRight();
  if (oGauche != -1) {
    CBTreeNoeudTenu cl(this, __xGetNode(pclAccess, oGauche));
    cl->SetOffsetRight(oDroite);
    cl.xSet();
  }
  if (oDroite != -1) {
    CBTreeNoeudTenu cl(this, __xGetNode(pclAccess, oDroite));
    cl->SetOffsetLeft(oGauche);
    cl.xSet();
  }
}

void CBTree::__xUnlinkNeighbour(CDataAccess* pclAccess, CNode* pclNode) {
  const i64 oGauche = pclNode->oGetLeft();
  const i64 oDroite = pclNode->oGetRight();
  if (oGauche != -1) {
    CBTreeNoeudTenu cl(this, __xGetNode(pclAccess, oGauche));
    cl->SetOffsetRight(pclNode->oGetOffset());
    cl.xSet();
  }
  if (oDroite != -1) {
    CBTreeNoeudTenu cl(this, __xGetNode(pclAccess, oDroite));
    cl->SetOffsetLeft(pclNode->oGetOffset());
    cl.xSet();
  }
}

void CBTree::__xDelNode(CDataAccess* pclAccess, CNode* pclNode) {
  __xLinkNeighbour(pclAccess, pclNode);
  try {
    pclNode->SetFreeNode(oGetFirstFree());
    pclNode->SetType(CNode::NODE_INTERNE);
    __Set64(kBT_LIBRE, pclNode->oGetOffset());
  } catch (...) {
    __xUnlinkNeighbour(pclAccess, pclNode);
    throw;
  }
}

CNode* CBTree::__xpclSplitNode(CDataAccess* pclAccess, CNode* pclNode) {
  CBTreeNoeudTenu clNouveau(this, __xpclGetFreeNode(pclAccess));
  pclNode->Split(clNouveau.get());
  const i64 oDroite = clNouveau->oGetRight();
  if (oDroite != -1) {
    try {
      CBTreeNoeudTenu clVoisin(this, __xGetNode(pclAccess, oDroite));
      clVoisin->SetOffsetLeft(clNouveau->oGetOffset());
      clVoisin.xSet();
    } catch (...) {
      pclNode->Merge(clNouveau.get());
      throw;
    }
  }
  return clNouveau.Release();
}

void CBTree::__xCreateNewRoot(CDataAccess* pclAccess, CNode* pclLeft, CNode* pclRight) {
  CBTreeNoeudTenu clRacine(this, __xpclGetFreeNode(pclAccess));
  clRacine->InsertLast(&m_stComparaison, pclLeft->pGetEntry(static_cast<int>(pclLeft->nGetKeyCount()) - 1),
                       pclLeft->oGetOffset());
  clRacine->InsertLast(&m_stComparaison, pclRight->pGetEntry(static_cast<int>(pclRight->nGetKeyCount()) - 1),
                       pclRight->oGetOffset());
  clRacine->SetType(CNode::NODE_RACINE);
  const auto eMoitie = nGetDepth() == 1 ? CNode::NODE_FEUILLE : CNode::NODE_INTERNE;
  pclLeft->SetType(eMoitie);
  pclRight->SetType(eMoitie);
  __Set64(kBT_RACINE, clRacine->oGetOffset());
  m_abyEntete[kBT_PROFONDEUR] = static_cast<u8>(nGetDepth() + 1);
  clRacine.xSet();
}

// ---- Changes.

void CBTree::xInsert(CDataAccess* pclAccess, const u8* pKey, i64 nRecord, CLastItemKeyBTree* pclState,
                     double dInfo) {
  __xReadHeader(pclAccess);
  m_bEcritDansOperation = false;
  u8* pCle = m_tabCleComplete.data();
  __CompleteKey(pCle, pKey, nRecord);
  _stPATH stChemin;
  try {
    CBTreeCheminTenu clChemin(this, &stChemin);
    // The leaf's place of the entry, when the kept path's search found it.
    int nIndexFeuille = -1;
    if (m_bInsertionPreparee && std::memcmp(m_tabClePreparee.data(), pCle, m_nLongueurComplete) == 0) {
      // The path the duplicate check built for this entry, the tree unchanged since.
      stChemin = m_stCheminPrepare;
      m_stCheminPrepare = _stPATH{};
      m_bInsertionPreparee = false;
      nIndexFeuille = m_nIndexPrepare;
    } else {
      ReleasePreparedInsert();
      __xBuildPath(pclAccess, MODIFOPE_INSERT, &stChemin, pCle);
      nIndexFeuille = m_nIndexSuivant;
    }
    if (__xIndexFull(&stChemin)) __xThrow(6, kBTREE_ERR_PLEIN);
    CNode* pclFeuille = stChemin.tabNoeuds[stChemin.nNombre - 1];
    const i64 oFeuille = pclFeuille->oGetOffset();
    bool bScission = false;
    int nIndexInsere = -1;
    std::memcpy(m_tabAncienneMax.data(), pclFeuille->pGetEntry(static_cast<int>(pclFeuille->nGetKeyCount()) - 1),
                m_nLongueurComplete);
    // The entry to insert at the current level, in the full key's place.
    u8* const pEntree = pCle;
    i64 oEntree = nRecord;
    for (int i = static_cast<int>(stChemin.nNombre) - 1; i >= 0; --i) {
      CNode* pclNoeud = stChemin.tabNoeuds[i];
      int nIndex = -1;
      const bool bFeuille = i == static_cast<int>(stChemin.nNombre) - 1;
      if (bFeuille && nIndexFeuille >= 0) {
        nIndex = nIndexFeuille;
        pclNoeud->xInsertAt(nIndex, pEntree, oEntree, m_bInfoCle ? dInfo : 0.0);
      } else if (m_bInfoCle && bFeuille)
        pclNoeud->xInsert(&m_stComparaison, pclAccess, &nIndex, pEntree, oEntree, dInfo);
      else
        pclNoeud->xInsert(&m_stComparaison, pclAccess, &nIndex, pEntree, oEntree);
      if (bFeuille) nIndexInsere = nIndex;
      if (pclState != nullptr && i == static_cast<int>(stChemin.nNombre) - 1 &&
          pclNoeud->nGetKeyCount() <= pclNoeud->nGetMaxKeys())
        pclState->xSetBTreePosition(pclNoeud, nIndex);
      if (pclNoeud->nGetKeyCount() <= pclNoeud->nGetMaxKeys()) break;
      bScission = true;
      CBTreeNoeudTenu clNouveau(this, __xpclSplitNode(pclAccess, pclNoeud));
      CBTreePointEcriture(POINT_SCISSION);
      if (pclState != nullptr && i == static_cast<int>(stChemin.nNombre) - 1) {
        if (nIndex < static_cast<int>(pclNoeud->nGetKeyCount()))
          pclState->xSetBTreePosition(pclNoeud, nIndex);
        else
          pclState->xSetBTreePosition(clNouveau.get(), nIndex - static_cast<int>(pclNoeud->nGetKeyCount()));
      }
      if (i == 0 && pclNoeud->oGetOffset() == oGetRoot()) {
        __xCreateNewRoot(pclAccess, pclNoeud, clNouveau.get());
        clNouveau.xSet();
        break;
      }
      if (i == 0) __xThrow(1, kBTREE_ERR_ENDOMMAGE);  // a full node heads the path
      CNode* pclParent = stChemin.tabNoeuds[i - 1];
      std::memcpy(m_tabSauvegarde.data(), pclParent->pGetEntry(static_cast<int>(pclParent->nGetKeyCount()) - 1),
                  m_nLongueurComplete);
      pclParent->xUpdate(&m_stComparaison, pclAccess, m_tabAncienneMax.data(),
                         pclNoeud->pGetEntry(static_cast<int>(pclNoeud->nGetKeyCount()) - 1), pclNoeud->oGetOffset());
      std::memcpy(m_tabAncienneMax.data(), m_tabSauvegarde.data(), m_nLongueurComplete);
      const u8* pDerniere = clNouveau->pGetEntry(static_cast<int>(clNouveau->nGetKeyCount()) - 1);
      std::memcpy(pEntree, pDerniere, m_nLongueurComplete);
      oEntree = clNouveau->oGetOffset();
      clNouveau.xSet();
      stChemin.tabNoeuds[i] = nullptr;
      __xSetNode(pclNoeud);
    }
    // The nodes still held, from the top down, with their changes.
    for (u32 i = 0; i < stChemin.nNombre; ++i) {
      CNode* pcl = stChemin.tabNoeuds[i];
      stChemin.tabNoeuds[i] = nullptr;
      if (pcl != nullptr) __xSetNode(pcl);
    }
    CBTreePointEcriture(POINT_AVANT_ENTETE);
    m_pclNdx->SetChanged();
    __xWriteHeader();
    // Written last: the node writes above forgot the leaf kept before.
    if (!bScission) __NoteFeuilleInsertion(oFeuille, nIndexInsere);
  } catch (...) {
    __EndFailedChange();
    throw;
  }
}

bool CBTree::xbPrepareInsert(CDataAccess* pclAccess, const u8* pKey, i64 nRecord, bool* pbDuplicate) {
  *pbDuplicate = false;
  ReleasePreparedInsert();
  // Equal keys lie side by side only under a comparison of the key, then
  // of the record number.
  if (m_stComparaison.pfCompare == &__nCompareComposed) return false;
  __xReadHeader(pclAccess);
  m_tabClePreparee.resize(m_nLongueurComplete);
  u8* pCle = m_tabClePreparee.data();
  __CompleteKey(pCle, pKey, nRecord);
  try {
    __xBuildPath(pclAccess, MODIFOPE_INSERT, &m_stCheminPrepare, pCle);
  } catch (...) {
    __ReleasePath(&m_stCheminPrepare);
    throw;
  }
  m_bInsertionPreparee = true;
  CNode* pclFeuille = m_stCheminPrepare.tabNoeuds[m_stCheminPrepare.nNombre - 1];
  int nIndex = m_nIndexSuivant;
  i64 o = -1;
  // The entry itself already there: the insert will say what it is (an
  // entry just after the last insert's lies strictly between two entries).
  if (nIndex < 0 && pclFeuille->bSearchExact(&m_stComparaison, &o, &nIndex, pCle, nRecord)) return false;
  if (nIndex < 0) nIndex = 0;
  m_nIndexPrepare = nIndex;
  const int nCles = static_cast<int>(pclFeuille->nGetKeyCount());
  const auto bEgale = [&](int i) {
    return i >= 0 && i < nCles && !__bIsMaxEntry(pclFeuille, i) &&
           m_stComparaison.pfCompare(&m_stComparaison, pclFeuille->pGetEntry(i), pKey, m_nLongueurCle) == 0;
  };
  // The entry goes between its neighbours: an equal key, if any, is one of them.
  if (bEgale(nIndex - 1) || bEgale(nIndex)) {
    *pbDuplicate = true;
    return true;
  }
  // At an end of the leaf the neighbour lies in the next leaf over.
  if (nIndex == 0 && pclFeuille->oGetLeft() != -1) return false;
  if (nIndex >= nCles && pclFeuille->oGetRight() != -1) return false;
  return true;
}

void CBTree::ReleasePreparedInsert() {
  m_nIndexPrepare = -1;
  if (!m_bInsertionPreparee) return;
  m_bInsertionPreparee = false;
  __ReleasePath(&m_stCheminPrepare);
}

void CBTree::__EndFailedChange() {
  __OublieFeuilleVue();
  __OublieFeuilleInsertion();
  if (m_bEcritDansOperation) m_pclNdx->SetChangeFailed();
  const u32 nVue = m_nVersionVue;
  const bool bAEcrire = m_bEnteteModifie;
  try {
    __xWriteHeader();
  } catch (...) {
    // The failure being reported is the first one.
  }
  // The header is the one of the version being written only when the
  // change will write that version (a tree of it changed): one in which
  // no tree changed leaves the index at the version it read, which
  // another process's change may then take on. The header is then the
  // file's at the version read (written now, or held since then).
  if (m_pclNdx->nGetOpenChangeParses() > 0 && !m_pclNdx->bChangeMarked())
    m_nVersionVue = bAEcrire ? m_pclNdx->dwGetIndexVersion() : nVue;
}

void CBTree::__ShrinkRoot(CDataAccess* pclAccess) {
  bool bChange = false;
  while (nGetDepth() > 1) {
    CBTreeNoeudTenu clRacine(this, __xGetNode(pclAccess, oGetRoot()));
    if (clRacine->nGetKeyCount() != 1) break;
    const i64 oEnfant = clRacine->__oGetKeyOffset(0);
    CBTreeNoeudTenu clEnfant(this, __xGetNode(pclAccess, oEnfant));
    clRacine->SetOffsetLeft(-1);
    clRacine->SetOffsetRight(-1);
    __xDelNode(pclAccess, clRacine.get());
    clRacine.xSet();
    m_abyEntete[kBT_PROFONDEUR] = static_cast<u8>(nGetDepth() - 1);
    __Set64(kBT_RACINE, oEnfant);
    clEnfant->SetType(nGetDepth() == 1 ? CNode::NODE_RACINE_FEUILLE : CNode::NODE_RACINE);
    clEnfant.xSet();
    bChange = true;
  }
  if (bChange) __Dirty();
}

void CBTree::xDelete(CDataAccess* pclAccess, const u8* pKey, i64 nRecord) {
  ReleasePreparedInsert();
  __xReadHeader(pclAccess);
  m_bEcritDansOperation = false;
  u8* pCle = m_tabCleComplete.data();
  __CompleteKey(pCle, pKey, nRecord);
  _stPATH stChemin;
  try {
    CBTreeCheminTenu clChemin(this, &stChemin);
    __xBuildPath(pclAccess, MODIFOPE_DELETE, &stChemin, pCle);
    i64 oEntree = nRecord;
    bool bRacineAReduire = false;
    for (int i = static_cast<int>(stChemin.nNombre) - 1; i >= 0; --i) {
      CNode* pclNoeud = stChemin.tabNoeuds[i];
      const bool bPlusGrande = pclNoeud->bIsLargest(&m_stComparaison, pCle);
      pclNoeud->xDelete(&m_stComparaison, pCle, oEntree);
      const bool bRacine = pclNoeud->oGetOffset() == oGetRoot();
      if (pclNoeud->nGetKeyCount() != 0) {
        if (bRacine) {
          bRacineAReduire = true;
          break;
        }
        if (bPlusGrande) {
          int j = i;
          while (j > 0) {
            CNode* pclEnfant = stChemin.tabNoeuds[j];
            CNode* pclParent = stChemin.tabNoeuds[j - 1];
            pclParent->xUpdate(&m_stComparaison, pclAccess, pCle,
                               pclEnfant->pGetEntry(static_cast<int>(pclEnfant->nGetKeyCount()) - 1),
                               pclEnfant->oGetOffset());
            if (pclParent->oGetOffset() == oGetRoot()) break;
            --j;
          }
        }
        break;
      }
      if (bRacine) __xThrow(1, kBTREE_ERR_ENDOMMAGE);  // the greatest key never leaves
      __xDelNode(pclAccess, pclNoeud);
      oEntree = pclNoeud->oGetOffset();
    }
    for (int i = static_cast<int>(stChemin.nNombre) - 1; i >= 0; --i) {
      CNode* pcl = stChemin.tabNoeuds[i];
      stChemin.tabNoeuds[i] = nullptr;
      if (pcl != nullptr) __xSetNode(pcl);
    }
    if (bRacineAReduire) __ShrinkRoot(pclAccess);
    m_pclNdx->SetChanged();
    __xWriteHeader();
  } catch (...) {
    __EndFailedChange();
    throw;
  }
}

// ---- Moves.

bool CBTree::__xbMoveNext(CDataAccess* pclAccess, CNode** ppclNode, int* pnIndex, u32 n, bool bDistinct,
                          const CLastItemKeyBTree* pclState, u32* pnCountOut) {
  const std::vector<u8>* pBorne = nullptr;
  if (pclState != nullptr && pclState->bHasRange() && !pclState->tabGetUpper().empty()) pBorne = &pclState->tabGetUpper();
  bool bCompte = pnCountOut != nullptr;
  std::vector<u8> tabMemo;
  if (bDistinct) {
    const u8* p = (*ppclNode)->pGetEntry(*pnIndex);
    tabMemo.assign(p, p + m_nLongueurCle);
  }
  i64 nPas = 0;
  i64 nLimite = 0;
  while (n > 0) {
    ++*pnIndex;
    while (*pnIndex >= static_cast<int>((*ppclNode)->nGetKeyCount())) {
      const i64 oDroite = (*ppclNode)->oGetRight();
      if (oDroite == -1) return false;
      __xCheckStep(*ppclNode, oDroite, ++nPas, &nLimite);
      __xChangeNode(pclAccess, ppclNode, oDroite);
      *pnIndex = 0;
    }
    if (__bIsMaxEntry(*ppclNode, *pnIndex)) return false;
    const u8* p = (*ppclNode)->pGetEntry(*pnIndex);
    if (bDistinct) {
      if (m_stComparaison.pfCompare(&m_stComparaison, p, tabMemo.data(), m_nLongueurCle) == 0) continue;
      tabMemo.assign(p, p + m_nLongueurCle);
    }
    if (bCompte) {
      if (pBorne != nullptr &&
          m_stComparaison.pfCompare(&m_stComparaison, p, pBorne->data(), static_cast<u32>(pBorne->size())) > 0)
        bCompte = false;
      else
        ++*pnCountOut;
    }
    --n;
  }
  return true;
}

bool CBTree::__xbMovePrevious(CDataAccess* pclAccess, CNode** ppclNode, int* pnIndex, u32 n, bool bDistinct,
                              const CLastItemKeyBTree* pclState, u32* pnCountOut) {
  const std::vector<u8>* pBorne = nullptr;
  if (pclState != nullptr && pclState->bHasRange() && !pclState->tabGetLower().empty()) pBorne = &pclState->tabGetLower();
  bool bCompte = pnCountOut != nullptr;
  if (*pnIndex < 0) *pnIndex = static_cast<int>((*ppclNode)->nGetKeyCount());
  std::vector<u8> tabMemo;
  if (bDistinct && *pnIndex < static_cast<int>((*ppclNode)->nGetKeyCount())) {
    const u8* p = (*ppclNode)->pGetEntry(*pnIndex);
    tabMemo.assign(p, p + m_nLongueurCle);
  }
  i64 nPas = 0;
  i64 nLimite = 0;
  while (n > 0) {
    --*pnIndex;
    while (*pnIndex < 0) {
      const i64 oGauche = (*ppclNode)->oGetLeft();
      if (oGauche == -1) return false;
      __xCheckStep(*ppclNode, oGauche, ++nPas, &nLimite);
      __xChangeNode(pclAccess, ppclNode, oGauche);
      *pnIndex = static_cast<int>((*ppclNode)->nGetKeyCount()) - 1;
    }
    if (__bIsMaxEntry(*ppclNode, *pnIndex)) continue;
    const u8* p = (*ppclNode)->pGetEntry(*pnIndex);
    if (bDistinct) {
      if (!tabMemo.empty() && m_stComparaison.pfCompare(&m_stComparaison, p, tabMemo.data(), m_nLongueurCle) == 0)
        continue;
      tabMemo.assign(p, p + m_nLongueurCle);
    }
    if (bCompte) {
      if (pBorne != nullptr &&
          m_stComparaison.pfCompare(&m_stComparaison, p, pBorne->data(), static_cast<u32>(pBorne->size())) < 0)
        bCompte = false;
      else
        ++*pnCountOut;
    }
    --n;
  }
  return true;
}

// ---- Search.

void CBTree::__NoteFeuilleVue(const CNode* pclFeuille) {
  // Inside a change, the nodes in memory may not be the file's yet.
  if (m_pclNdx->nGetOpenChangeParses() > 0 || m_bEnteteModifie) {
    m_oFeuilleVue = -1;
    return;
  }
  m_oFeuilleVue = pclFeuille->oGetOffset();
  m_oRacineFeuille = oGetRoot();
  m_nVersionFeuille = m_pclNdx->dwGetIndexVersion();
  m_nEpoqueFeuille = m_pclNdx->nGetRootsEpoch();
}

CNode* CBTree::__xpclFeuilleVue(CDataAccess* pclAccess, const u8* pKey, u32 nLength) {
  if (m_oFeuilleVue == -1 || pKey == nullptr || m_pclNdx->nGetOpenChangeParses() > 0 || m_bEnteteModifie ||
      m_oRacineFeuille != oGetRoot() || m_nVersionFeuille != m_pclNdx->dwGetIndexVersion() ||
      m_nEpoqueFeuille != m_pclNdx->nGetRootsEpoch())
    return nullptr;
  // The node through the same get as the descent's (checked against the
  // file as it checks it); a damaged or missing one leaves it to the descent.
  CNode* pcl = nullptr;
  try {
    pcl = __xGetNode(pclAccess, m_oFeuilleVue);
  } catch (const CXError& cl) {
    if (cl.nGetUserErrorCode() == 71311) throw;
    m_oFeuilleVue = -1;
    return nullptr;
  }
  // Strictly between its first and last entries, whatever the search's
  // mode (the first equal, past the equals): every entry equal to the key
  // is this leaf's, and so is the first one past it.
  const int nCles = static_cast<int>(pcl->nGetKeyCount());
  if (!pcl->bIsLeaf() || nCles < 2 ||
      m_stComparaison.pfCompare(&m_stComparaison, pcl->pGetEntry(0), pKey, nLength) >= 0 ||
      m_stComparaison.pfCompare(&m_stComparaison, pcl->pGetEntry(nCles - 1), pKey, nLength) <= 0) {
    __xForgetNode(pcl);
    return nullptr;
  }
  ++m_nDescentesEvitees;
  return pcl;
}

void CBTree::__NoteFeuilleInsertion(i64 oFeuille, int nIndex) {
  // A tree header still to write, or a leaf that is the root, keeps none.
  if (m_bEnteteModifie || nGetDepth() < 2 || oFeuille == oGetRoot()) {
    m_oFeuilleInsertion = -1;
    return;
  }
  m_oFeuilleInsertion = oFeuille;
  m_nIndexInsertion = nIndex;
  m_nVersionInsertion = m_pclNdx->dwGetVersionBeingWritten();
  m_nEpoqueInsertion = m_pclNdx->nGetRootsEpoch();
}

CNode* CBTree::__xpclFeuilleInsertion(CDataAccess* pclAccess, const u8* pFullKey) {
  // The change that wrote the leaf ended with its version, and no change
  // since: inside that change or with another one after it, the descent.
  if (m_oFeuilleInsertion == -1 || m_bEnteteModifie || nGetDepth() < 2 || m_oFeuilleInsertion == oGetRoot() ||
      m_nVersionInsertion != m_pclNdx->dwGetIndexVersion() || m_nEpoqueInsertion != m_pclNdx->nGetRootsEpoch())
    return nullptr;
  // The node through the same get as the descent's (checked against the
  // file as it checks it); a damaged or missing one leaves it to the descent.
  CNode* pcl = nullptr;
  try {
    pcl = __xGetNode(pclAccess, m_oFeuilleInsertion);
  } catch (const CXError& cl) {
    if (cl.nGetUserErrorCode() == 71311) throw;
    m_oFeuilleInsertion = -1;
    return nullptr;
  }
  // Strictly between its first and last entries over the full key (the
  // last leaf's last entry is the greatest key): the descent's leaf, as for
  // a search; with room, the whole path. Strictly between the last insert's
  // entry and the next one, it is so too, and that is its place.
  const int nCles = static_cast<int>(pcl->nGetKeyCount());
  const auto nCompare = [&](int n) {
    return m_stComparaison.pfCompare(&m_stComparaison, pcl->pGetEntry(n), pFullKey, m_nLongueurComplete);
  };
  const int i = m_nIndexInsertion;
  bool bDedans = pcl->bIsLeaf() && nCles >= 2 && pcl->nGetKeyCount() < pcl->nGetMaxKeys();
  if (bDedans && i >= 0 && i + 1 < nCles && nCompare(i) < 0 && nCompare(i + 1) > 0)
    m_nIndexSuivant = i + 1;
  else
    bDedans = bDedans && nCompare(0) < 0 && nCompare(nCles - 1) > 0;
  if (!bDedans) {
    __xForgetNode(pcl);
    return nullptr;
  }
  ++m_nDescentesInsertionEvitees;
  return pcl;
}

bool CBTree::xbSearch(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, const u8* pKey,
                      bool bStartParse, int eNeighbour, u32 nLength, bool bForward, bool bDistinct, u32 nMode) {
  *pnRecord = -1;
  __xReadHeader(pclAccess);
  if (nLength == 0) nLength = m_nLongueurCle;
  if (pclState != nullptr && bStartParse) pclState->xInitParsing(pKey, nLength, 0);
  const u32 nProfondeur = nGetDepth();
  // A forward search inside the leaf the one before ended on begins there.
  CNode* pclFeuille = bForward && nProfondeur > 1 ? __xpclFeuilleVue(pclAccess, pKey, nLength) : nullptr;
  CNode* pclBrut = pclFeuille != nullptr ? pclFeuille : __xGetNode(pclAccess, oGetRoot());
  CBTreeNoeudTenu cl(this, pclBrut);
  auto fChercheNoeud = [&](int* pnIndex) -> bool {
    i64 o = -1;
    bool bTrouve = cl->bSearch(&m_stComparaison, &o, pnIndex, pKey, nLength, bForward, nMode);
    // Equal keys may go on in the right neighbour: a backward search
    // wants the last of them.
    i64 nPas = 0;
    i64 nLimite = 0;
    while (!bForward && bTrouve && *pnIndex == static_cast<int>(cl->nGetKeyCount()) - 1 && cl->oGetRight() != -1) {
      __xCheckStep(cl.get(), cl->oGetRight(), ++nPas, &nLimite);
      CBTreeNoeudTenu clVoisin(this, __xGetNode(pclAccess, cl->oGetRight()));
      int nIndexVoisin = -1;
      i64 oVoisin = -1;
      if (!clVoisin->bSearch(&m_stComparaison, &oVoisin, &nIndexVoisin, pKey, nLength, false, nMode)) break;
      cl.Reset(clVoisin.Release());
      *pnIndex = nIndexVoisin;
    }
    return bTrouve;
  };
  for (u32 nNiveau = pclFeuille != nullptr ? nProfondeur : 1; nNiveau < nProfondeur; ++nNiveau) {
    if (cl->bIsLeaf() || cl->nGetKeyCount() == 0) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
    int nIndex = -1;
    fChercheNoeud(&nIndex);
    if (nIndex < 0 || nIndex >= static_cast<int>(cl->nGetKeyCount())) nIndex = static_cast<int>(cl->nGetKeyCount()) - 1;
    cl.Reset(__xGetNode(pclAccess, cl->__oGetKeyOffset(nIndex)));
  }
  if (!cl->bIsLeaf()) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
  if (bForward) __NoteFeuilleVue(cl.get());
  int nIndex = -1;
  bool bTrouve = fChercheNoeud(&nIndex);
  bool bPosition = nIndex >= 0 && nIndex < static_cast<int>(cl->nGetKeyCount()) && !__bIsMaxEntry(cl.get(), nIndex);
  if (!bPosition && bForward && nIndex >= static_cast<int>(cl->nGetKeyCount()) && cl->oGetRight() != -1) {
    // Past this leaf's end: the first key of the next one.
    cl.xChange(pclAccess, cl->oGetRight());
    nIndex = 0;
    bPosition = !__bIsMaxEntry(cl.get(), 0) && cl->nGetKeyCount() != 0;
  }
  if (!bPosition && !bForward && eNeighbour == NEIGHBOUR_NONE && nIndex < 0 && cl->oGetLeft() != -1) {
    cl.xChange(pclAccess, cl->oGetLeft());
    nIndex = static_cast<int>(cl->nGetKeyCount()) - 1;
    bPosition = nIndex >= 0;
  }
  // A forward search that finds nothing in the last leaf (the key searched
  // for lies past every entry, its own entry gone): the previous entry is
  // the last one, the move starts from the leaf's end.
  const bool bDepuisFin = !bPosition && bForward && eNeighbour == NEIGHBOUR_PREVIOUS && cl->oGetRight() == -1 &&
                          (nIndex < 0 || nIndex >= static_cast<int>(cl->nGetKeyCount()) ||
                           __bIsMaxEntry(cl.get(), nIndex));
  if (bDepuisFin) nIndex = -1;
  if ((bPosition || bDepuisFin) && eNeighbour != NEIGHBOUR_NONE) {
    CNode* pcl = cl.Release();
    bool bOk = true;
    try {
      if (eNeighbour == NEIGHBOUR_NEXT) {
        if (bTrouve) bOk = __xbMoveNext(pclAccess, &pcl, &nIndex, 1, bDistinct, nullptr, nullptr);
      } else {
        bOk = __xbMovePrevious(pclAccess, &pcl, &nIndex, 1, bDistinct, nullptr, nullptr);
      }
    } catch (...) {
      __xForgetNode(pcl);
      throw;
    }
    cl.Reset(pcl);
    bPosition = bOk;
  }
  if (!bPosition) return false;
  *pnRecord = cl->__oGetKeyOffset(nIndex);
  if (pclState != nullptr) pclState->xSetBTreePosition(cl.get(), nIndex);
  return m_stComparaison.pfCompare(&m_stComparaison, cl->pGetEntry(nIndex), pKey, nLength) == 0;
}

bool CBTree::xbSearch(CDataAccess* pclAccess, i64* pnRecord, const u8* pKey) {
  return xbSearch(pclAccess, pnRecord, nullptr, pKey, false, NEIGHBOUR_NONE, m_nLongueurCle, true, false, 0);
}

bool CBTree::xbSearchExact(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, const u8* pKey,
                           i64 nRecord) {
  *pnRecord = -1;
  __xReadHeader(pclAccess);
  u8* pCle = m_tabCleComplete.data();
  __CompleteKey(pCle, pKey, nRecord);
  CBTreeNoeudTenu cl(this, __xGetNode(pclAccess, oGetRoot()));
  for (u32 nNiveau = 1; nNiveau < nGetDepth(); ++nNiveau) {
    if (cl->bIsLeaf() || cl->nGetKeyCount() == 0) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
    i64 o = -1;
    int nIndex = -1;
    cl->bSearch(&m_stComparaison, &o, &nIndex, pCle, m_nLongueurComplete, true, 0);
    if (nIndex < 0 || nIndex >= static_cast<int>(cl->nGetKeyCount())) nIndex = static_cast<int>(cl->nGetKeyCount()) - 1;
    cl.Reset(__xGetNode(pclAccess, cl->__oGetKeyOffset(nIndex)));
  }
  if (!cl->bIsLeaf()) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
  i64 o = -1;
  int nIndex = -1;
  const bool b = cl->bSearchExact(&m_stComparaison, &o, &nIndex, pCle, nRecord);
  if (nIndex >= 0 && nIndex < static_cast<int>(cl->nGetKeyCount())) {
    if (pclState != nullptr) pclState->xSetBTreePosition(cl.get(), nIndex);
    if (b) *pnRecord = o;
  }
  return b;
}

bool CBTree::__xbReadLimit(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, int eLimit) {
  *pnRecord = -1;
  __xReadHeader(pclAccess);
  if (pclState != nullptr) pclState->InitParsing();
  CBTreeNoeudTenu cl(this, __xGetNode(pclAccess, oGetRoot()));
  if (cl->nGetKeyCount() <= 1 && nGetDepth() == 1) return false;
  for (u32 nNiveau = 1; nNiveau < nGetDepth(); ++nNiveau) {
    if (cl->bIsLeaf() || cl->nGetKeyCount() == 0) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
    const int nIndex = eLimit == LIMIT_FIRST ? 0 : static_cast<int>(cl->nGetKeyCount()) - 1;
    cl.Reset(__xGetNode(pclAccess, cl->__oGetKeyOffset(nIndex)));
  }
  if (!cl->bIsLeaf() || cl->nGetKeyCount() == 0) __xThrow(1, kBTREE_ERR_ENDOMMAGE);
  int nIndex = 0;
  if (eLimit == LIMIT_LAST) {
    nIndex = static_cast<int>(cl->nGetKeyCount()) - 2;
    if (nIndex < 0) {
      if (cl->oGetLeft() == -1) return false;
      cl.xChange(pclAccess, cl->oGetLeft());
      nIndex = static_cast<int>(cl->nGetKeyCount()) - 1;
      if (nIndex < 0) return false;
    }
  } else if (__bIsMaxEntry(cl.get(), 0)) {
    return false;
  }
  *pnRecord = cl->__oGetKeyOffset(nIndex);
  if (pclState != nullptr) pclState->xSetBTreePosition(cl.get(), nIndex);
  return true;
}

bool CBTree::xbReadHere(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, bool* pbMoved) {
  m_bDeplace = false;
  const bool b = __xbReadNeighbour(pclAccess, pnRecord, pclState, NEIGHBOUR_NONE, 0, false, nullptr);
  if (pbMoved != nullptr) *pbMoved = m_bDeplace;
  return b;
}

// In line: a call of its own at every step cost what it spared.
[[gnu::always_inline]] inline int CBTree::__nVoisinDansLaFeuille(const CNode* pclNode, int nIndex,
                                                                 int eNeighbour) const {
  const int nVoisin = eNeighbour == NEIGHBOUR_NEXT ? nIndex + 1 : eNeighbour == NEIGHBOUR_PREVIOUS ? nIndex - 1 : -1;
  if (nVoisin < 0 || nVoisin >= static_cast<int>(pclNode->nGetKeyCount())) return -1;
  // __bIsMaxEntry's test.
  if (pclNode->bIsLeaf() && pclNode->oGetRight() == -1 && nVoisin == static_cast<int>(pclNode->nGetKeyCount()) - 1)
    return -1;
  return nVoisin;
}

bool CBTree::__xbReadNeighbour(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, int eNeighbour,
                               u32 nCount, bool bDistinct, u32* pnCountOut) {
  *pnRecord = -1;
  if (pclState == nullptr || pclState->oGetNode() == -1) return false;
  // __xReadHeader's first test in line: a header seen at the file's
  // version and era of roots is not read again (every step of a browse).
  if (m_nVersionVue != m_pclNdx->dwGetIndexVersion() || m_nEpoqueRacines != m_pclNdx->nGetRootsEpoch())
    __xReadHeader(pclAccess);
  if (pnCountOut != nullptr) *pnCountOut = 0;
  if (pclState->nGetFullKeyLength() != m_nLongueurComplete) return false;
  // A position set before the file read its roots again lies in the former
  // trees: its node's offset may hold another tree's node now, the key is
  // searched again.
  if (pclState->vbValid() && pclState->nGetRootsEpoch() == m_pclNdx->nGetRootsEpoch()) {
    const bool bUnPas = nCount == 1 && !bDistinct && pnCountOut == nullptr;
    if (bUnPas && CVJCacheAccess::mg_pclCache != nullptr) {
      // The leaf the tree holds, as __xGetNode's first road takes it
      // (current without a read), unchanged since the position was set at
      // its entry, which still holds the saved key and record: the step to
      // a neighbour inside it as below, without the node's reference taken
      // and given back (the tree holds one, and a node not modified is only
      // let go by its forgetting).
      CNode* pclTenu = pclNoeudTenu(pclState->oGetNode());
      if (pclTenu != nullptr && pclTenu->bCourantSansLecture() && pclTenu->nGetKeyLength() == m_nLongueurComplete &&
          pclTenu->nGetMaxKeys() == nGetMaxKeys() && !pclTenu->bIsModified() &&
          pclTenu->nGetWriteCounter() == pclState->nGetWriteCounter() && pclTenu->bIsLeaf()) {
        const int nIndex = pclState->nGetNodeIndex();
        const int nVoisin =
            nIndex >= 0 && nIndex < static_cast<int>(pclTenu->nGetKeyCount()) &&
                    pclTenu->oGetKeyOffsetEnLigne(nIndex) == pclState->nGetRecord() &&
                    CNode::s_bOctetsEgaux(pclTenu->pGetEntry(nIndex), pclState->pGetFullKey(), m_nLongueurComplete)
                ? __nVoisinDansLaFeuille(pclTenu, nIndex, eNeighbour)
                : -1;
        if (nVoisin != -1) {
          ++m_nPrisesTenues;
          pclState->xSetBTreePosition(pclTenu, nVoisin);
          *pnRecord = pclState->nGetRecord();
          return true;
        }
      }
    }
    CNode* pcl = nullptr;
    try {
      pcl = __xGetNode(pclAccess, pclState->oGetNode());
    } catch (const CXError& cl) {
      if (cl.nGetUserErrorCode() == 71311) throw;
      pclState->vUnvalidate();
    }
    if (pcl != nullptr && pcl->nGetWriteCounter() == pclState->nGetWriteCounter() && pcl->bIsLeaf()) {
      CBTreeNoeudTenu cl(this, pcl);
      i64 o = -1;
      // The entry where the position was set, when it still holds the saved
      // key and record (the full keys of a node are distinct), is the one a
      // search would find: a browse step reads its neighbour from there.
      int nIndex = pclState->nGetNodeIndex();
      bool bTenue = nIndex >= 0 && nIndex < static_cast<int>(cl->nGetKeyCount()) &&
                    cl->oGetKeyOffsetEnLigne(nIndex) == pclState->nGetRecord() &&
                    CNode::s_bOctetsEgaux(cl->pGetEntry(nIndex), pclState->pGetFullKey(), m_nLongueurComplete);
      if (!bTenue) {
        nIndex = -1;
        cl->bSearch(&m_stComparaison, &o, &nIndex, pclState->pGetFullKey(), m_nLongueurComplete, true, 0);
        bTenue = nIndex >= 0 && nIndex < static_cast<int>(cl->nGetKeyCount()) &&
                 cl->__oGetKeyOffset(nIndex) == pclState->nGetRecord();
      }
      if (bTenue && bUnPas) {
        const int nVoisin = __nVoisinDansLaFeuille(cl.get(), nIndex, eNeighbour);
        if (nVoisin != -1) {
          pclState->xSetBTreePosition(cl.get(), nVoisin);
          *pnRecord = pclState->nGetRecord();
          return true;
        }
      }
      if (bTenue) {
        CNode* pclN = cl.Release();
        bool bOk = true;
        try {
          if (eNeighbour == NEIGHBOUR_NEXT)
            bOk = __xbMoveNext(pclAccess, &pclN, &nIndex, nCount, bDistinct, pclState, pnCountOut);
          else if (eNeighbour == NEIGHBOUR_PREVIOUS)
            bOk = __xbMovePrevious(pclAccess, &pclN, &nIndex, nCount, bDistinct, pclState, pnCountOut);
        } catch (...) {
          __xForgetNode(pclN);
          throw;
        }
        cl.Reset(pclN);
        if (!bOk) return false;
        // The position set reads the entry's record, the one given.
        pclState->xSetBTreePosition(cl.get(), nIndex);
        *pnRecord = pclState->nGetRecord();
        return true;
      }
    } else if (pcl != nullptr) {
      __xForgetNode(pcl);
    }
  }
  // The node changed: search the saved key again (a copy: the search sets
  // the state's position).
  const std::vector<u8> tabCle(pclState->pGetFullKey(), pclState->pGetFullKey() + pclState->nGetFullKeyLength());
  CLastItemKeyBTree* pclEtat = pclState;
  xbSearch(pclAccess, pnRecord, pclEtat, tabCle.data(), false, eNeighbour, m_nLongueurComplete,
                                true, bDistinct, 0);
  if (*pnRecord != -1) {
    // The saved key, or the one that took its place.
    if (pnCountOut != nullptr && eNeighbour != NEIGHBOUR_NONE) *pnCountOut = 1;
    return true;
  }
  if (eNeighbour != NEIGHBOUR_NONE) return false;
  // The key and every greater one are gone: the last key of the tree.
  m_bDeplace = true;
  return __xbReadLimit(pclAccess, pnRecord, pclState, LIMIT_LAST);
}

u32 CBTree::nSuivantsDansLaFeuille(CDataAccess* pclAccess, const CLastItemKeyBTree* pclState, bool bAvant, i64* tab,
                                   u32 nMax) {
  if (pclState == nullptr || nMax == 0 || !pclState->vbValid() || pclState->oGetNode() == -1 ||
      pclState->nGetRootsEpoch() != m_pclNdx->nGetRootsEpoch())
    return 0;
  CNode* pcl = nullptr;
  try {
    pcl = __xGetNode(pclAccess, pclState->oGetNode());
  } catch (const CXError&) {
    return 0;
  }
  CBTreeNoeudTenu cl(this, pcl);
  if (pcl == nullptr || pcl->nGetWriteCounter() != pclState->nGetWriteCounter() || !pcl->bIsLeaf()) return 0;
  const int nCles = static_cast<int>(pcl->nGetKeyCount());
  int i = pclState->nGetNodeIndex();
  if (i < 0 || i >= nCles || pcl->__oGetKeyOffset(i) != pclState->nGetRecord()) return 0;
  u32 n = 0;
  for (; n < nMax && i >= 0 && i < nCles; i += bAvant ? 1 : -1) {
    // The greatest entry of the tree names no record.
    const i64 nEnr = pcl->__oGetKeyOffset(i);
    if (nEnr < 1) break;
    tab[n++] = nEnr;
  }
  return n;
}

}  // namespace vj
