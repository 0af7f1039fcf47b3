#include "db/tablemanager/CTableManager.h"

#include "db/clientserver/CQBClient.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {


void Affecte(std::optional<std::wstring>& s, const wchar_t* psz) {
  if (psz == nullptr) {
    s.reset();
  } else {
    s = psz;
  }
}

}  // namespace

const wchar_t* CTableManager::pszGetPwdJnlIdentification() const {
  return m_sPwdJnlIdentification ? m_sPwdJnlIdentification->c_str() : nullptr;
}

const wchar_t* CTableManager::pszGetPwdJnlOperation() const {
  return m_sPwdJnlOperation ? m_sPwdJnlOperation->c_str() : nullptr;
}

void CTableManager::SetPwdJnlIdentification(const wchar_t* psz) { Affecte(m_sPwdJnlIdentification, psz); }

void CTableManager::SetPwdJnlOperation(const wchar_t* psz) { Affecte(m_sPwdJnlOperation, psz); }

CDataAccessParameters* CTableManager::xpclGetDataAccessParameters(const wchar_t* pszNom, const wchar_t* /*pszSecond*/,
                                                                  signed char /*bOption1*/,
                                                                  signed char /*bOption2*/) {
  if (pszNom == nullptr) return nullptr;
  for (STParametres& st : m_tabParametres) {
    if (STR_nCompareW(st.sNom.c_str(), pszNom, STRCMP_STANDARD) == 0) return st.pcl.get();
  }
  return nullptr;
}

CDataAccessParameters* CTableManager::pclAjouteDataAccessParameters(const wchar_t* pszNom) {
  if (pszNom == nullptr) return nullptr;
  if (CDataAccessParameters* pcl = xpclGetDataAccessParameters(pszNom, nullptr, false, true)) return pcl;
  m_tabParametres.push_back({pszNom, std::make_unique<CDataAccessParameters>(nullptr, pszNom, nullptr, nullptr)});
  return m_tabParametres.back().pcl.get();
}

CQBClient* CTableManager::xpclGetQBServer(const wchar_t*) const {
  return m_pclServeur != nullptr && m_pclServeur->vbEstOuvert() ? m_pclServeur : nullptr;
}

void CTableManager::xChangeNationCS(int /*nNation*/, CHashTableBounce* /*pclClientsTraites*/) {}

void CTableManager::xChangeLocaleCS(unsigned int /*nLocale*/, CHashTableBounce* /*pclClientsTraites*/) {}

bool CTableManager::xbSynchronizeDescriptionCS(const wchar_t* /*pszNom*/) { return true; }

int CTableManager::xeSetTableMode(unsigned int /*nIdContexte*/, CTable* /*pclTable*/, int /*eMode*/,
                                  int /*eLockMethod*/) {
  return gpclQBManager != nullptr ? gpclQBManager->eGetModeDefaut() : CQBManager::kMODE_DEFAUT;
}

}  // namespace vj
