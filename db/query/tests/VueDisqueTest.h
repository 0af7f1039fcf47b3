// What the tests of views on disk share: a context whose files lie in a
// private folder, a source (a memory table of NOM, a 10-byte text key, and
// N, a 4-byte number; on demand an item named "order_by"), and a view of
// the source named "resultat" whose result may go to a data file, on a
// memory table of the source's items from offset 0 (no routing: an INTO
// view's records lead to no source record).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj::test {

class CVueDisqueTest : public ContextesQB {
 public:
  static CTableDesc* pclDescription(const wchar_t* pszNom, bool bOrderBy);
  static CTableMemory* pclTableMemoire(const wchar_t* pszNom, bool bOrderBy);

 protected:
  void SetUp() override {
    // The engine sets the memory limit of memory tables at its start.
    m_nLimiteAvant = CTableMemory::mg_nMaxUsedMemory;
    if (CTableMemory::mg_nMaxUsedMemory == 0) CTableMemory::mg_nMaxUsedMemory = u64{1} << 40;
    ASSERT_NO_FATAL_FAILURE(PrepareDossier());
    m_pclContexte = pclNouveauContexte(nullptr);
  }
  void TearDown() override {
    Recommence();
    CTableMemory::mg_nMaxUsedMemory = m_nLimiteAvant;
  }
  // Everything made by the test given back, the view's files deleted.
  void Recommence() {
    if (m_pclVue != nullptr) {
      try {
        m_pclVue->xHDetruitVue();
      } catch (...) {
        ADD_FAILURE() << "the view's files stay";
      }
    }
    m_pclVue.reset();
    ReleaseMemoire();
    if (m_pclSource != nullptr) m_pclSource->dwTMRelease();
    m_pclSource = nullptr;
    if (m_pclTableSource != nullptr) m_pclTableSource->dwReleaseQBManager(0);
    m_pclTableSource = nullptr;
  }
  void ReleaseMemoire() {
    if (m_pclTableMemoire != nullptr) m_pclTableMemoire->dwReleaseQBManager(0);
    m_pclTableMemoire = nullptr;
  }
  // The source's rows.
  void Source(const std::vector<std::pair<std::string, int>>& tab) {
    m_pclTableSource = pclTableMemoire(L"SOURCE", m_bItemOrderBy);
    m_pclSource = CTableAccess::pclCreateTableAccess(L"SOURCE", m_pclTableSource, nullptr, m_pclContexte, 1, 0);
    m_pclSource->SetSourceType(CTableMemory::kDATATYPE);
    m_pclSource->xAddItemDatasToDataAccess(m_pclTableSource->pclGetTableDesc());
    m_pclSource->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    const CTableDesc* pclDesc = m_pclTableSource->pclGetTableDesc();
    for (const auto& st : tab) {
      CRecord* pcl = m_pclSource->vpclGetCurrentRecord();
      std::memset((*pcl)[0], 0, pcl->nGetDataSize());
      std::memcpy((*pcl)[pclDesc->pclGetItem(L"NOM")->m_nOffset], st.first.c_str(), st.first.size());
      std::memcpy((*pcl)[pclDesc->pclGetItem(L"N")->m_nOffset], &st.second, 4);
      m_pclTableSource->xHAjoute(m_pclSource, 0);
    }
  }
  // The view of the source (an INTO view unless asked otherwise), filled
  // on the calling thread.
  CSnapShot* pclVue(bool bDisque = true) {
    m_pclTableMemoire = pclTableMemoire(L"resultat", m_bItemOrderBy);
    auto* pcl = CSnapShot::pclCreateSnapShot(L"resultat", m_pclTableMemoire, nullptr, m_pclContexte, 1, 0);
    m_pclVue.reset(pcl);
    pcl->SetSourceType(CTableMemory::kDATATYPE);
    pcl->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
    pcl->SetFlag(CSnapShot::kF_VERS_DISQUE, bDisque);
    pcl->vSetSourceDataAccess(m_pclSource);
    m_pclSource->AddTMRef();  // as every holder of a view's source does
    return pcl;
  }
  // The view made (the creation's error, if any, shown).
  void Cree(const std::vector<_stITEMNAMEORDERED>& tabTri, int nOptions) {
    Sans([&] { m_pclVue->xHCreeVue(tabTri, L"", nOptions, 0); });
  }
  std::pair<std::string, int> stLigne() const {
    const CRecord* pcl = m_pclVue->vpclGetCurrentRecord();
    const CTableDesc* pclDesc = m_pclVue->pclGetTableDesc();
    const char* p = reinterpret_cast<const char*>((*pcl)[pclDesc->pclGetItem(L"NOM")->m_nOffset]);
    int n = 0;
    std::memcpy(&n, (*pcl)[pclDesc->pclGetItem(L"N")->m_nOffset], 4);
    return {std::string(p, strnlen(p, 10)), n};
  }
  // The active rows of the view's table by record number, and their
  // numbers.
  std::vector<std::pair<std::string, int>> tabFichier() {
    std::vector<std::pair<std::string, int>> tab;
    m_tabNumeros.clear();
    const i64 llTous = m_pclVue->pclGetTable()->xllHNbEnr(m_pclVue.get(), 0x08, 0);
    for (i64 i = 1; i <= llTous; ++i) {
      m_pclVue->CTableAccess::xHLit(i, 0, 0, false);
      const CRecord* pcl = m_pclVue->vpclGetCurrentRecord();
      if (m_pclVue->bGetHEnDehors() || pcl == nullptr || !pcl->bIsActive()) continue;
      tab.push_back(stLigne());
      m_tabNumeros.push_back(i);
    }
    return tab;
  }
  std::vector<i64> tabNumerosFichier() {
    tabFichier();
    return m_tabNumeros;
  }
  // The rows of the view as its browse gives them (its sort item's order).
  std::vector<std::pair<std::string, int>> tabVueParTri() {
    std::vector<std::pair<std::string, int>> tab;
    m_pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 0);
    while (m_pclVue->bGetHTrouve() && !m_pclVue->bGetHEnDehors() && tab.size() < 100) {
      tab.push_back(stLigne());
      m_pclVue->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 0);
    }
    return tab;
  }

  // Runs the function; an error fails the test with its number, its first
  // sub-error's and its debug text.
  template <class F>
  void Sans(F&& fn) {
    try {
      fn();
    } catch (const CXError& e) {
      const CXError* pclSous = e.nGetNbSubError() > 0 ? e.pclGetSubError(0) : nullptr;
      const std::wstring sDebug = e.pszGetDebugMessage();
      ADD_FAILURE() << e.nGetUserErrorCode() << " " << (pclSous != nullptr ? pclSous->nGetUserErrorCode() : 0u) << " "
                    << std::string(sDebug.begin(), sDebug.end());
    }
  }

  u64 m_nLimiteAvant = 0;
  CContext* m_pclContexte = nullptr;
  bool m_bItemOrderBy = false;
  CTableMemory* m_pclTableSource = nullptr;
  CTableAccess* m_pclSource = nullptr;
  CTableMemory* m_pclTableMemoire = nullptr;  // the test's reference on the view's first table
  std::unique_ptr<CSnapShot> m_pclVue;
  std::vector<i64> m_tabNumeros;
};

inline CTableDesc* CVueDisqueTest::pclDescription(const wchar_t* pszNom, bool bOrderBy) {
  auto* pclDesc = new CTableDesc();
  pclDesc->m_sNomLogique = pszNom;
  pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
  for (const wchar_t* psz : {L"NOM", L"N"}) {
    CItem* pcl = pclDesc->pclAddItem(psz[1] == 0 ? new CItem(psz, 4, 4) : new CItem(psz, CItem::TYPE_TEXTE, 10));
    pcl->m_bCle = true;
    pcl->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pcl->m_nTailleCle = pcl->nGetTailleDisque();
    pcl->SetComponent(0, pcl, pcl->m_wCle);
  }
  if (bOrderBy) pclDesc->pclAddItem(new CItem(L"order_by", 4, 4));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabKey();
  pclDesc->__UpdateTabMemo();
  return pclDesc;
}

inline CTableMemory* CVueDisqueTest::pclTableMemoire(const wchar_t* pszNom, bool bOrderBy) {
  auto* pcl = new CTableMemory(pszNom, 3);
  pcl->_AddRefQBManager(0);
  pcl->xInit(nullptr, pclDescription(pszNom, bOrderBy), nullptr, nullptr, nullptr);
  return pcl;
}

}  // namespace vj::test
