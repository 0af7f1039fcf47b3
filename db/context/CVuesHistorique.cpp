/*
 * Makes the history of a file readable in two steps, a description and then views over it.
 * vxpiDescribe has the table manager declare the file under a logical name and wraps the access it
 * gets; vxpiCreateView has the context build a view over that name and wraps it in turn. A caller
 * moves in a view with vxbLast and vxbPrevious, then reads items of the record reached. Both
 * wrappers stand for an entry of the table manager, so their destructors close the access and then
 * cancel the declaration. Until a wrapper exists, the creating method undoes its own work in a
 * catch block.
 */
#include "db/context/CVuesHistorique.h"

#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CItemData.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Value kinds read here.
constexpr u16 kVH_UNICODE = 16;
constexpr u16 kVH_BUFFER = 28;
constexpr u16 kVH_REF_BUFFER = 29;
constexpr u32 kVH_OPT_UNICODE = 0x41;
// A read that loads the record.
constexpr u64 kVH_LIRE = 0x1;

class CVueHistorique final : public IHistoryView {
 public:
  CVueHistorique(CContext* pclContexte, CSnapShot* pclVue, std::wstring sVue, std::wstring sTri)
      : m_pclContexte(pclContexte), m_pclVue(pclVue), m_sVue(std::move(sVue)), m_sTri(std::move(sTri)) {}
  CVueHistorique(const CVueHistorique&) = delete;
  CVueHistorique& operator=(const CVueHistorique&) = delete;
  ~CVueHistorique() override {
    // The view is the context's own under its name: it goes there.
    CTableManager* pclTM = m_pclContexte->pclGetTableManager();
    pclTM->CloseDataAccess(m_pclVue);
    (void)pclTM->bCancelDescription(m_sVue.c_str(), 0);
  }

  bool vxbLast() override { return bLit(CTable::PARSE_DERNIER); }
  bool vxbPrevious() override { return bLit(CTable::PARSE_PRECEDENT); }

  // The outputs are emptied before anything else, so ABSENTE and NULLE leave no value of an
  // earlier item behind. ABSENTE means the view's description has no such item, NULLE that the
  // item exists but holds null. A VALEUR is in ptabOctets when *pbBinaire is true and in psTexte
  // otherwise.
  eVALEUR veGetValue(const wchar_t* pszItem, std::wstring* psTexte, std::vector<std::uint8_t>* ptabOctets,
                     bool* pbBinaire) override {
    *pbBinaire = false;
    psTexte->clear();
    ptabOctets->clear();
    const CTableDesc* pclDesc = m_pclVue->pclGetTableDesc();
    if (pszItem == nullptr || pclDesc == nullptr || pclDesc->pclGetItem(pszItem) == nullptr) return ABSENTE;
    CAny clValeur;
    m_pclVue->xpclGetItemData(pszItem)->vxGetValue(&clValeur, nullptr, -1, 0);
    if (clValeur.bEstNull()) return NULLE;
    const u16 nType = clValeur.nGetTypeCode();
    if (nType == kVH_BUFFER || nType == kVH_REF_BUFFER) {
      void* p = nullptr;
      unsigned long n = 0;
      // The getters answer 0 on success. When either fails or the address is null, the item still
      // counts as a binary VALEUR, with no bytes.
      if (clValeur.pclGetKind()->nGetDataAdr(&p) == 0 && clValeur.pclGetKind()->nGetDataSize(&n) == 0 && p != nullptr)
        ptabOctets->assign(static_cast<const u8*>(p), static_cast<const u8*>(p) + n);
      *pbBinaire = true;
      return VALEUR;
    }
    // Other kinds are turned into text in place, since the string getter below is the sole way out
    // for them. Without a string pointer the text stays empty.
    if (nType != kVH_UNICODE) clValeur.__nCastTo(kVH_UNICODE, nullptr, kVH_OPT_UNICODE);
    const wchar_t* psz = nullptr;
    if (clValeur.pclGetKind()->nGetPCWSTR(&psz) == 0 && psz != nullptr) *psTexte = psz;
    return VALEUR;
  }

 private:
  bool bLit(int eDirection) {
    // Whether a record was reached is told by the position after the read: being outside the view
    // means there was none in that direction.
    m_pclVue->xHLitxxx(m_sTri.c_str(), eDirection, 1, kVH_LIRE);
    return !m_pclVue->bGetHEnDehors();
  }

  CContext* m_pclContexte;
  CSnapShot* m_pclVue;  // the table manager's, under m_sVue
  std::wstring m_sVue;
  std::wstring m_sTri;
};

class CDescriptionHistorique final : public IHistoryDescription {
 public:
  CDescriptionHistorique(CContext* pclContexte, CDataAccess* pclAcces, std::wstring sNom)
      : m_pclContexte(pclContexte), m_pclAcces(pclAcces), m_sNom(std::move(sNom)) {}
  CDescriptionHistorique(const CDescriptionHistorique&) = delete;
  CDescriptionHistorique& operator=(const CDescriptionHistorique&) = delete;
  ~CDescriptionHistorique() override {
    CTableManager* pclTM = m_pclContexte->pclGetTableManager();
    // The access is looked up again by name instead of using m_pclAcces, so one that was closed in
    // the meantime is not closed a second time.
    if (CDataAccess* pcl = pclTM->pclGetUserDataAccessIfOpened(m_sNom.c_str())) pclTM->CloseDataAccess(pcl);
    (void)pclTM->bCancelDescription(m_sNom.c_str(), 0);
  }

  bool vbHasItem(const wchar_t* pszItem) override {
    const CTableDesc* pclDesc = m_pclAcces->pclGetTableDesc();
    return pszItem != nullptr && pclDesc != nullptr && pclDesc->pclGetItem(pszItem) != nullptr;
  }

  std::unique_ptr<IHistoryView> vxpiCreateView(const wchar_t* pszNom, const wchar_t* pszItems, const wchar_t* pszTri,
                                               const wchar_t* pszCondition) override {
    CSnapShot* pclVue = m_pclContexte->xpclHistoryView(pszNom, m_sNom.c_str(), pszItems, pszTri, pszCondition);
    try {
      return std::make_unique<CVueHistorique>(m_pclContexte, pclVue, pszNom, pszTri != nullptr ? pszTri : L"");
    } catch (...) {
      // No view object exists to clean up at this point, so the view is closed and cancelled here.
      CTableManager* pclTM = m_pclContexte->pclGetTableManager();
      pclTM->CloseDataAccess(pclVue);
      (void)pclTM->bCancelDescription(pszNom, 0);
      throw;
    }
  }

 private:
  CContext* m_pclContexte;
  CDataAccess* m_pclAcces;  // the table manager's, under m_sNom
  std::wstring m_sNom;
};

}  // namespace

std::unique_ptr<IHistoryDescription> CVuesHistorique::vxpiDescribe(const wchar_t* pszFichier,
                                                                   const wchar_t* pszNomLogique,
                                                                   const wchar_t* pszMotDePasse) {
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  // An empty password counts as none: both null and "" pass a null pointer and 0, while "abc"
  // passes its pointer and 1.
  const bool bMotDePasse = pszMotDePasse != nullptr && *pszMotDePasse != 0;
  CDataAccess* pcl = pclTM->xpclGetDataAccessFromExternalTableDesc(pszFichier, pszNomLogique,
                                                                   bMotDePasse ? pszMotDePasse : nullptr,
                                                                   bMotDePasse ? 1 : 0, 0, nullptr, 0, 0);
  try {
    return std::make_unique<CDescriptionHistorique>(m_pclContexte, pcl, pszNomLogique);
  } catch (...) {
    pclTM->CloseDataAccess(pcl);
    (void)pclTM->bCancelDescription(pszNomLogique, 0);
    throw;
  }
}

}  // namespace vj
