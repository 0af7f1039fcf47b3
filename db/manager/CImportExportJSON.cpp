#include "db/manager/CImportExportJSON.h"

#include <fstream>
#include <sstream>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CItemNameExtractor.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IContenuJSON.h"
#include "include/IElementJSON.h"
#include "include/ILibShop.h"
#include "include/IObjetJSON.h"
#include "include/ITableauJSON.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr unsigned kJS_SOURCE = 164;
constexpr unsigned kJS_ERR_ATTRIBUTS = 72331;
constexpr unsigned kJS_ERR_CONTENU = 74401;
constexpr unsigned kJS_ERR_FORME = 74402;

// Holds one reference of a component object and gives it back.
template <typename T>
struct STJSONTenu {
  T* p = nullptr;
  explicit STJSONTenu(T* q) : p(q) {}
  ~STJSONTenu() {
    if (p != nullptr) p->vRelease();
  }
  STJSONTenu(const STJSONTenu&) = delete;
  STJSONTenu& operator=(const STJSONTenu&) = delete;
};

}  // namespace

void CImportExportJSON::xSetJSONFile(const wchar_t* pszTable, const wchar_t* pszFichier) {
  if (pszFichier != nullptr && *pszFichier != 0) {
    m_clBase.xSetTextFile(pszFichier);
  } else {
    m_clBase.xSetTextFile((std::wstring(pszTable != nullptr ? pszTable : L"") + L".json").c_str());
  }
}

void CImportExportJSON::__xMakeAttributeList() {
  m_tabAttributs.clear();
  if (m_sAttributs == L"*") return;
  CItemNameExtractor cl;
  cl.xExtraction(m_sAttributs.c_str(), &m_tabAttributs, false);
  if (m_tabAttributs.size() > m_clBase.m_tabItems.size()) xThrowError(kJS_SOURCE, 1, kJS_ERR_ATTRIBUTS);
}

CItemData* CImportExportJSON::__pclGetItem(const wchar_t* pszNom) const {
  CItemData* pcl = nullptr;
  if (m_sAttributs == L"*") {
    for (std::size_t i = 0; i < m_clBase.m_tabNoms.size() && pcl == nullptr; ++i) {
      if (STR_nCompareW(m_clBase.m_tabNoms[i].c_str(), pszNom, 3) == 0) pcl = m_clBase.m_tabItems[i];
    }
  } else {
    for (std::size_t i = 0; i < m_tabAttributs.size() && pcl == nullptr; ++i) {
      if (STR_nCompareW(m_tabAttributs[i].c_str(), pszNom, 3) == 0) pcl = m_clBase.m_tabItems[i];
    }
  }
  if (pcl == nullptr) return nullptr;
  const CItem* pclItem = pcl->pclGetItem();
  if (pclItem == nullptr || pclItem->bComposedKey() || pclItem->bIsComputed()) return nullptr;
  return pcl;
}

void CImportExportJSON::__xSetValeur(CItemData* pclItemData, CAny* pclValeur, int nIndice) {
  pclItemData->xSetValue(pclValeur, nIndice, 0);
}

void CImportExportJSON::__xImportRecord(IElementJSON* piElement) {
  STJSONTenu<IObjetJSON> clObjet(piElement->vpiGetObjet());
  if (clObjet.p == nullptr) return;  // not an object: no record
  for (int i = 0; i < clObjet.p->vnGetNbMembre(); ++i) {
    const wchar_t* pszNom = clObjet.p->vpszGetNomMembre(i);
    CItemData* pclItemData = pszNom != nullptr ? __pclGetItem(pszNom) : nullptr;
    if (pclItemData == nullptr) continue;
    const bool bTableau = pclItemData->pclGetItem()->m_nDimension > 1;
    STJSONTenu<IElementJSON> clMembre(clObjet.p->vpiGetMembre(i));
    if (clMembre.p == nullptr) continue;
    if (CAny* pclValeur = clMembre.p->vpclGetValeur()) {
      __xSetValeur(pclItemData, pclValeur, bTableau ? 0 : -1);
      continue;
    }
    STJSONTenu<ITableauJSON> clTableau(clMembre.p->vpiGetTableau());
    if (clTableau.p == nullptr) continue;  // a nested object
    for (int k = 0; k < clTableau.p->vnGetNbElement(); ++k) {
      STJSONTenu<IElementJSON> clValeur(clTableau.p->vpiGetElement(k));
      CAny* pclValeur = clValeur.p != nullptr ? clValeur.p->vpclGetValeur() : nullptr;
      if (pclValeur == nullptr) continue;
      if (bTableau) {
        if (k < pclItemData->pclGetItem()->m_nDimension) __xSetValeur(pclItemData, pclValeur, k);
      } else {
        __xSetValeur(pclItemData, pclValeur, -1);
      }
    }
  }
  m_clBase.m_pclAcces->vxHAjoute(kAJOUT_OPTION);
}

void CImportExportJSON::xHImportJSON(u32 nOptions) {
  m_clBase.m_dwOptions = nOptions;
  if (m_clBase.m_pclAcces == nullptr) xThrowError(kJS_SOURCE, 7, 72302);
  m_clBase.__MakeItemDataList();
  __xMakeAttributeList();
  m_clBase.m_pclAcces->vxHRAZ(L"*", 0, nullptr);
  const std::wstring& sFichier = m_clBase.m_sFichier;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  _CXErrorModule7 clErreur;
  IContenuJSON* piContenu =
      piShop != nullptr ? static_cast<IContenuJSON*>(piShop->pGetInterface1(IContenuJSON::kOBJET, IContenuJSON::kCOMPOSANTE,
                                                                            IContenuJSON::kNOM, &clErreur))
                        : nullptr;
  if (piContenu == nullptr) xThrowError(kJS_SOURCE, 2, kJS_ERR_CONTENU, sFichier.c_str());
  STJSONTenu<IContenuJSON> clContenu(piContenu);
  std::string sChemin;
  if (!plateforme::bWideVersUTF8(sFichier.c_str(), sChemin)) xThrowError(kJS_SOURCE, 3, kJS_ERR_CONTENU, sFichier.c_str());
  std::ifstream f(sChemin, std::ios::binary);
  if (!f) xThrowError(kJS_SOURCE, 3, kJS_ERR_CONTENU, sFichier.c_str());
  std::ostringstream ss;
  ss << f.rdbuf();
  const std::string sTexte = ss.str();
  STJSONTenu<IElementJSON> clRacine(piContenu->vpiAnalyse(sTexte.c_str(), &clErreur));
  if (clRacine.p == nullptr) xThrowError(kJS_SOURCE, 4, kJS_ERR_FORME, sFichier.c_str());
  STJSONTenu<IObjetJSON> clObjet(clRacine.p->vpiGetObjet());
  if (clObjet.p == nullptr) xThrowError(kJS_SOURCE, 5, kJS_ERR_FORME, sFichier.c_str());
  STJSONTenu<IElementJSON> clPremier(clObjet.p->vpiGetMembre(0));
  if (clPremier.p == nullptr) xThrowError(kJS_SOURCE, 6, kJS_ERR_FORME, sFichier.c_str());
  STJSONTenu<ITableauJSON> clTableau(clPremier.p->vpiGetTableau());
  if (clTableau.p == nullptr) xThrowError(kJS_SOURCE, 8, kJS_ERR_FORME, sFichier.c_str());
  for (int i = 0; i < clTableau.p->vnGetNbElement(); ++i) {
    STJSONTenu<IElementJSON> clElement(clTableau.p->vpiGetElement(i));
    if (clElement.p != nullptr) __xImportRecord(clElement.p);
  }
}

}  // namespace vj
