#include "db/module/CTransactionUtils.h"

#include "db/context/CContext.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

constexpr wchar_t kJOURNAL_IDENTIFICATION[] = L"JournalIdentification";
constexpr wchar_t kJOURNAL_OPERATION[] = L"JournalOperation";

}  // namespace

int CTransactionUtils::nExternalRelease() {
  const int n = --m_nRef;
  if (n == 0) delete this;
  return n;
}

const wchar_t* CTransactionUtils::pszGetName(IQBContext* piContext, const wchar_t* pszNom, long long llAcces) {
  if (llAcces != kCLE_ACCES_TRANSACTION || piContext == nullptr || pszNom == nullptr) return nullptr;
  try {
    CContext* pclContext = static_cast<CContext*>(piContext);
    CTableManager* pclTableManager = pclContext->pclGetTableManager();
    if (STR_nCompareW(pszNom, kJOURNAL_IDENTIFICATION, STRCMP_STANDARD) == 0) {
      return pclTableManager->pszGetPwdJnlIdentification();
    }
    if (STR_nCompareW(pszNom, kJOURNAL_OPERATION, STRCMP_STANDARD) == 0) {
      return pclTableManager->pszGetPwdJnlOperation();
    }
    CDataAccessParameters* pcl = pclTableManager->xpclGetDataAccessParameters(pszNom, nullptr, false, true);
    if (pcl == nullptr) pcl = pclContext->pclGetDefaultParameters();
    return pcl->pszGetPassword();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace vj
