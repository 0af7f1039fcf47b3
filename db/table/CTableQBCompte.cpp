// Counts, positions and key statistics of a local table.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CLocks.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/manager/QBMiscOctets.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

// A bound's key for a statistic: the key size's room, in place up to
// kEN_PLACE bytes, else a block; the key's length once made.
class CCleBorne {
 public:
  static constexpr u32 kEN_PLACE = 256;
  explicit CCleBorne(u32 nTaille) {
    if (nTaille > kEN_PLACE) m_pBloc.reset(new u8[nTaille]);
  }
  CCleBorne(const CCleBorne&) = delete;
  CCleBorne& operator=(const CCleBorne&) = delete;
  u8* pbyGet() { return m_pBloc ? m_pBloc.get() : m_aby; }
  const u8* pbyGet() const { return m_pBloc ? m_pBloc.get() : m_aby; }
  u32 nGetLongueur() const { return m_nLongueur; }
  // The key as the tree takes a bound: none while it is empty (not made,
  // or made of no byte).
  const u8* pbyBorne() const { return m_nLongueur != 0 ? pbyGet() : nullptr; }
  void SetLongueur(u32 n) { m_nLongueur = n; }

 private:
  u8 m_aby[kEN_PLACE];
  std::unique_ptr<u8[]> m_pBloc;
  u32 m_nLongueur = 0;
};

constexpr int kCOMPTE_POUR_MILLE = 1000;
// The index's change parse of a statistics computation.
constexpr int kCOMPTE_INDEX_STATISTIQUES = 3;

}  // namespace

bool CTableQB::__bHasKeys() const {
  for (const CItem* pcl : pclGetTableDesc()->tabGetItems())
    if (pcl->m_bCle) return true;
  return false;
}

i64 CTableQB::xllHNbEnr(CDataAccess* pclAccess, u32 nOptions, u64 nAutres) {
  CSectionTable cs(this);
  return __xllHNbEnr(pclAccess, nOptions, (nAutres & kNBENR_SANS_RELECTURE) == 0);
}

i64 CTableQB::__xllHNbEnr(CDataAccess* pclAccess, u32 nOptions, bool bRelire) {
  const int eGenre = pclAccess != nullptr ? pclAccess->eGetAccessType() : 0;
  const bool bActifsSeuls = __bHasKeys() || eGenre == 5 || eGenre == 7 || eGenre == 8;
  u32 nMasque = nOptions & 0x7;
  if ((nOptions & kNBENR_VISIBLES) != 0) nMasque = bActifsSeuls ? 0x1 : 0x7;
  if ((nOptions & kNBENR_INACTIFS) != 0) {
    if (!bActifsSeuls) return 0;
    nMasque = 0x6;
  }
  if ((nOptions & kNBENR_TOUS) != 0) nMasque |= 0x7;
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  i64 n = 0;
  // The header is re-read by the first count only.
  if ((nMasque & 0x1) != 0) {
    n += m_pclFic->xllGetNumActiveRecord(pclAccess, nCtx, bRelire);
    bRelire = false;
  }
  if ((nMasque & 0x2) != 0) {
    n += m_pclFic->xllGetNumCrossedRecord(pclAccess, nCtx, bRelire);
    bRelire = false;
  }
  if ((nMasque & 0x4) != 0) n += m_pclFic->xllGetNumDeletedRecord(pclAccess, nCtx, bRelire);
  return n;
}

long long CTableQB::vllNbEnrWhileFilling(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  return m_pclFic->xllGetNumActiveRecord(pclAccess, CDataAccess::s_nGetContextID(pclAccess), false);
}

int CTableQB::xnHPositionCourante(CDataAccess* pclAccess, CItemData* pclCle, int ePrecision, u32 /*nOptions*/) {
  CSectionTable cs(this);
  if (pclCle == nullptr || (pclCle->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0)
    xThrowError(kSOURCE, 12, 71025, pclCle != nullptr ? pclCle->pszGetName() : L"", pclAccess->pszGetName());
  if (CBTree* pclArbre = __pclGetIndex(pclCle->pclGetItem())) {
    CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
    return pclArbre->xnGetPosition(pclAccess, dynamic_cast<CLastItemKeyBTree*>(pclCle->pclGetLastItem()),
                                   ePrecision);
  }
  const CRecord* pcl = pclAccess->vpclGetCurrentRecord();
  const i64 n = pcl != nullptr ? pcl->vllGetRecnum() : -1;
  const i64 c = __xllHNbEnr(pclAccess, kNBENR_TOUS, true);
  // Without a record there is no place, and no count to divide by.
  if (n <= 0 || c <= 0) return 0;
  return static_cast<int>((n * kCOMPTE_POUR_MILLE + c - 1) / c);
}

void CTableQB::xHPositionne(CDataAccess* pclAccess, CItemData* pclCle, int nPourMille, int ePrecision,
                            u32 /*nOptions*/) {
  CSectionTable cs(this);
  i64 n = -1;
  CBTree* pclArbre = pclCle != nullptr ? __pclGetIndex(pclCle->pclGetItem()) : nullptr;
  if (pclArbre != nullptr) {
    auto* pclEtat = dynamic_cast<CLastItemKeyBTree*>(pclCle->pclGetLastItem());
    if (pclEtat == nullptr) xThrowError(kSOURCE, 13, 71025, pclCle->pszGetName(), pclAccess->pszGetName());
    CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
    pclArbre->xSetPosition(pclAccess, &n, pclEtat, nPourMille, ePrecision);
  } else {
    const i64 c = __xllHNbEnr(pclAccess, kNBENR_TOUS, true);
    const i64 p = static_cast<i64>(nPourMille) * c;
    if (p / kCOMPTE_POUR_MILLE == 0) throw CXException_EOF(&gstMyModuleInfo7);
    n = m_pclFic->xllGetClosestActiveRecNum(p / kCOMPTE_POUR_MILLE);
    if (n != -1 && pclCle != nullptr && pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->SetRecNum(n);
  }
  if (n == -1) throw CXException_EOF(&gstMyModuleInfo7);
  m_pclFic->xValidRecordNumber(n);
  __xEntreLecture(pclAccess, n, [&] { __xReadRecord(pclAccess, n, 0); });
}

bool CTableQB::xbStatAvailable(CDataAccess* pclAccess, const CItem* pclItem) {
  CSectionTable cs(this);
  CBTree* pclArbre = __pclGetIndex(pclItem);
  if (pclArbre == nullptr) return false;
  CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
  return pclArbre->xbHasStatistic(pclAccess);
}

i64 CTableQB::vxlGetStatTime(CDataAccess* pclAccess, CItemData* pclCle, u32* pnVersion) {
  CSectionTable cs(this);
  if (pnVersion != nullptr) *pnVersion = 0;
  CBTree* pclArbre = pclCle != nullptr ? __pclGetIndex(pclCle->pclGetItem()) : nullptr;
  if (pclArbre == nullptr) return 0;
  CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
  u32 nVersion = 0;
  const u32 nTemps = pclArbre->xlGetStatTime(pclAccess, &nVersion);
  if (pnVersion != nullptr) *pnVersion = nVersion;
  return nTemps;
}

void CTableQB::__xCalculateStatistic(CDataAccess* pclAccess, i64 nEnregistrements, u32 nVersion, CBTree* pclArbre,
                                     int nTaille) {
  const u32 nEchantillons = nTaille < 1 ? pclArbre->xnGetBestStatisticSize(static_cast<u64>(nEnregistrements))
                                        : static_cast<u32>(nTaille);
  stSTATISTIC* p = pclArbre->xCalculateStatistic(pclAccess, nEchantillons);
  try {
    pclArbre->xWriteStatistic(pclAccess, &p, nEchantillons, nVersion);
  } catch (...) {
    CBTree::DeleteStatistic(&p);
    throw;
  }
}

void CTableQB::xHStatCalcule(CDataAccess* pclAccess, CItemData* pclCle, int eMode) {
  CSectionTable cs(this);
  if (!__bHasKeys()) return;
  CBTree* pclArbre = nullptr;
  if (pclCle != nullptr) {
    pclArbre = __pclGetIndex(pclCle->pclGetItem());
    if (pclArbre == nullptr) xThrowError(kSOURCE, 3, 71027, pclCle->pszGetName(), pclAccess->pszGetName());
  }
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  const int eTenu = m_pclFic->pclGetLocks()->eGetLockTypeOnFile(nCtx);
  const bool bVerrouille = eTenu != CLocks::LT_W && eTenu != CLocks::LT_RW;
  int eAvant = 0;
  if (bVerrouille) eAvant = xeHBloqueFichier(pclAccess, CLocks::LT_W);
  try {
    const i64 nActifs = m_pclFic->xllGetNumActiveRecord(pclAccess, nCtx, false);
    const u32 nVersion = m_pclFic->xnHVersion(pclAccess, nCtx);
    // A change of the index: the trees read from its header as the file
    // holds it, and the headers that record the blocks written under the
    // next version, which tells every other process to read them again.
    __xPrepareFileNdx(pclAccess, kCOMPTE_INDEX_STATISTIQUES, 0);
    try {
      if (pclArbre != nullptr) {
        __xCalculateStatistic(pclAccess, nActifs, nVersion, pclArbre, eMode);
      } else {
        for (const auto& pcl : m_tabBTree) __xCalculateStatistic(pclAccess, nActifs, nVersion, pcl.get(), eMode);
      }
    } catch (...) {
      try {
        __xEndFileNdx(pclAccess, kCOMPTE_INDEX_STATISTIQUES);
      } catch (...) {  // the computation's failure is the one passed on
      }
      throw;
    }
    __xEndFileNdx(pclAccess, kCOMPTE_INDEX_STATISTIQUES);
  } catch (...) {
    if (bVerrouille) {
      try {
        if (eAvant != 0)
          (void)xeHBloqueFichier(pclAccess, eAvant);
        else
          xHDebloqueFichier(pclAccess);
      } catch (...) {  // the computation's failure is the one passed on
      }
    }
    throw;
  }
  if (bVerrouille) {
    if (eAvant != 0)
      (void)xeHBloqueFichier(pclAccess, eAvant);
    else
      xHDebloqueFichier(pclAccess);
  }
}

bool CTableQB::xbGetStatistic(CDataAccess* pclAccess, CItemData* pclCle, i64* pnEnr, i64* pnDoublons,
                              i64* pnIntervalle, const void* pMin, u32 nMin, const void* pMax, u32 nMax,
                              bool bMinExclu, bool bMaxExclu, int eFormat) {
  CSectionTable cs(this);
  CItem* pclItem = pclCle != nullptr ? const_cast<CItem*>(pclCle->pclGetItem()) : nullptr;
  CBTree* pclArbre = __pclGetIndex(pclItem);
  if (pclArbre == nullptr) return false;
  const u32 nForme = (static_cast<u32>(eFormat) & 0x20) != 0 ? CTableGeneric::kFORME_UTF16 : CTableGeneric::kFORME_WCHAR;
  // Each bound's key in a room of the key's size: in place for the usual
  // sizes (a number's, a short text's), else one block.
  const u32 nTailleCle = std::max<u32>(pclItem->nGetKeySize(), 1);
  CCleBorne clMin(nTailleCle);
  CCleBorne clMax(nTailleCle);
  auto Cle = [&](const void* pValeur, u32 nValeur, bool bExclu, CCleBorne* pcl) {
    u8* pby = pcl->pbyGet();
    u32 n = nValeur;
    CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, pValeur, &n, pclItem->wGetKeyType(), 0, 0, nForme);
    pcl->SetLongueur(std::min(n, pclItem->nGetKeySize()));
    if (bExclu && pcl->nGetLongueur() != 0) (void)QBMISC_bIncVal(pcl->pbyGet(), pcl->nGetLongueur());
  };
  // The same bytes for both bounds (an equality's), alike included or
  // excluded: one key serves both.
  const bool bMemeCle = pMax != nullptr && pMax == pMin && nMax == nMin && bMaxExclu == bMinExclu;
  // Two bounds of their own may lie the wrong way round: told from their
  // keys before the tree is read. Any other bounds cannot: a tree without
  // statistic answers them before their key is made.
  const bool bDeuxCles = pMin != nullptr && pMax != nullptr && !bMemeCle;
  if (bDeuxCles) {
    Cle(pMin, nMin, bMinExclu, &clMin);
    Cle(pMax, nMax, bMaxExclu, &clMax);
    const size_t n = std::min(clMin.nGetLongueur(), clMax.nGetLongueur());
    if (n != 0 && std::memcmp(clMin.pbyGet(), clMax.pbyGet(), n) > 0) return false;
  }
  const CCleBorne& rclMax = bMemeCle ? clMin : clMax;
  bool b = false;
  {
    CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
    if (!bDeuxCles) {
      if (!pclArbre->xbHasStatistic(pclAccess)) return false;
      if (pMin != nullptr) Cle(pMin, nMin, bMinExclu, &clMin);
      if (pMax != nullptr && !bMemeCle) Cle(pMax, nMax, bMaxExclu, &clMax);
    }
    // A bound whose key came out empty is no bound to the tree.
    b = pclArbre->xbGetStatistic(pclAccess, pnEnr, pnDoublons, pnIntervalle, clMin.pbyBorne(), clMin.nGetLongueur(),
                                 rclMax.pbyBorne(), rclMax.nGetLongueur());
  }
  if (!b) return false;
  const i64 nActifs = m_pclFic->xllGetNumActiveRecord(pclAccess, CDataAccess::s_nGetContextID(pclAccess), false);
  for (i64* p : {pnEnr, pnDoublons, pnIntervalle})
    if (p != nullptr && *p > nActifs) *p = nActifs;
  return true;
}

void CTableQB::xHRetourPosition(CDataAccess* pclAccess, CItemData* pclCle, const CRecordedPosition* pclPosition,
                                u64 nOptions) {
  CSectionTable cs(this);
  if (pclPosition == nullptr) return;
  const i64 nGarde = pclPosition->llGetRecNum();
  CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  if (pclCle == nullptr || pclEtat == nullptr || pclEtat->llGetRecNum() == -1) {
    // An item whose browse state was never set has no place to go back to.
    if (pclCle != nullptr) return;
    if (nGarde != -1) xHLit(pclAccess, nGarde, nOptions, CLocks::LT_AUCUN, nullptr);
    return;
  }
  if ((nOptions & 0x1) != 0) {
    if (nGarde != -1) xHLit(pclAccess, nGarde, nOptions, CLocks::LT_AUCUN, nullptr);
    return;
  }
  if (__pclGetIndex(pclCle->pclGetItem()) != nullptr) {
    CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
    __xParseTableIndexed(pclAccess, pclCle, PARSE_COURANT, 0x1, nullptr);
    return;
  }
  pclEtat->SetRecNum(m_pclFic->xllGetClosestActiveRecNum(nGarde));
  __xParseTableSequential(pclAccess, pclCle, PARSE_COURANT, 0x1, nullptr);
}

}  // namespace vj
