// The passwords of a context's tables and journals: given by the program for
// one table, for every table or for a journal, kept in the tables'
// parameters and in the table manager, and handed to a database server that
// asks for them, each server only those of its own tables.
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "include/IVM.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/files/CDiskFileChemins.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

constexpr const wchar_t* kTMP_JOURNAL_OPERATION = L"JournalOperation";
constexpr const wchar_t* kTMP_JOURNAL_IDENTIFICATION = L"JournalIdentification";

bool TmpMemeMot(const wchar_t* pszNom, const wchar_t* pszMot) {
  return STR_nCompareW(pszNom, pszMot, STRCMP_IGNORE_CASSE) == 0;
}

// Whether the access takes a password of its own: a table access, or a
// server table's access (which tells its server).
bool TmpbPrendPasse(CDataAccess* pcl) {
  return pcl->vpclCastToTableAccess() != nullptr || dynamic_cast<CDataAccessQBClient*>(pcl) != nullptr;
}

void TmpPasseAcces(CDataAccess* pcl, const wchar_t* pszPassword) {
  if (CTableAccess* pclTA = pcl->vpclCastToTableAccess())
    pclTA->xHPasse(pszPassword);
  else if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pcl))
    pclServeur->xHPasse(pszPassword);
}

}  // namespace

void CTableManager::xHPasse(const wchar_t* pszNom, const wchar_t* pszPassword) {
  const CSection cs(this);
  if (pszNom != nullptr && std::wcscmp(pszNom, L"*") == 0) {
    m_clDefaultParameters.xSetPassword(pszPassword, true, true);
    unsigned int nCurseur = 0;
    CDataAccessParameters* pcl = nullptr;
    while (bParseDataAccessParameter(&nCurseur, &pcl)) pcl->xSetPassword(pszPassword, true, true);
    // An access under two keys takes it twice: the same password.
    nCurseur = 0;
    while (CDataAccess* pclAcces = pclParseOpenedDataAccess(&nCurseur)) TmpPasseAcces(pclAcces, pszPassword);
    return;
  }
  if (pszNom != nullptr && *pszNom != 0) {
    if (TmpMemeMot(pszNom, kTMP_JOURNAL_OPERATION)) {
      SetPwdJnlOperation(pszPassword);
      return;
    }
    if (TmpMemeMot(pszNom, kTMP_JOURNAL_IDENTIFICATION)) {
      SetPwdJnlIdentification(pszPassword);
      return;
    }
  }
  const std::wstring sNom = pszNom != nullptr && *pszNom != 0 ? std::wstring(pszNom)
                                                             : std::wstring(xpclGetLastUsedDataAccess()->pszGetName());
  if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(sNom.c_str()); pcl != nullptr && TmpbPrendPasse(pcl)) {
    TmpPasseAcces(pcl, pszPassword);
    SetLastUsedDataAccess(pcl);
    return;
  }
  xpclGetDataAccessParameters(sNom.c_str(), nullptr, true, true)->xSetPassword(pszPassword, true, true);
}

void CTableManager::GetPasswordList(CHashTableBounce* pclEnsemble, const CQBClient* pclClient) {
  const CSection cs(this);
  const auto Ajoute = [pclEnsemble](const wchar_t* psz) {
    if (psz == nullptr || pclEnsemble->bGetElement(psz, nullptr, nullptr)) return;
    pclEnsemble->xAddElement(const_cast<wchar_t*>(psz), const_cast<wchar_t*>(psz));
  };
  Ajoute(m_clDefaultParameters.pszGetPassword());
  if (pclClient == nullptr) return;
  unsigned int nCurseur = 0;
  CDataAccessParameters* pcl = nullptr;
  while (bParseDataAccessParameter(&nCurseur, &pcl)) {
    if (pcl->pszGetPassword() == nullptr) continue;
    // Only a table this server serves gives it its password.
    const CNAQBConnection* pclConnexion = xpclGetQBServer(pcl->pszGetName(), false);
    if (pclConnexion != nullptr && pclConnexion->pclGetClient() == pclClient) Ajoute(pcl->pszGetPassword());
  }
}

std::wstring CTableManager::sGetPathJnlOperation() const {
  const CSection cs(this);
  const wchar_t* psz = m_clDefaultParameters.pszGetPathJNL(1);
  if ((psz == nullptr || *psz == 0) && m_pclAnalysis != nullptr) psz = m_pclAnalysis->pszGetRepHistoOperation();
  if (psz == nullptr || *psz == 0) psz = L".";
  return pszGetSubstDir(psz);
}

bool CTableManager::sGetLogBackupFullPath(std::wstring* psSortie, const wchar_t* pszRepertoire,
                                          const wchar_t* pszReference) {
  std::wstring s = pszRepertoire != nullptr ? pszRepertoire : L"";
  if (CDiskFileChemins::bIsRelativeFileName(s.c_str())) {
    std::wstring sBase = pszReference != nullptr ? pszReference : L"";
    const std::size_t n = sBase.find_last_of(L"/\\");
    sBase = n == std::wstring::npos ? std::wstring(L".") : sBase.substr(0, n + 1);
    wchar_t sz[CDiskFileChemins::kTailleChemin] = {0};
    if (!CDiskFileChemins::bRelativeToFullPath(sz, s.c_str(), sBase.c_str(), 2)) return false;
    s = sz;
  }
  if (s.empty() || (s.back() != L'/' && s.back() != L'\\')) s += L'/';
  if (s.size() > kTAILLE_CHEMIN) return false;
  *psSortie = std::move(s);
  return true;
}

void CTableManager::__GetCompatAnsiUnicode(CCompatAnsiUnicode* pcl) const {
  IVM* piVM = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
  if (piVM != nullptr && pcl != nullptr) piVM->vGetCompatAnsiUnicode(*pcl);
}

}  // namespace vj
