// The old-syntax variables of the last described file: its directory when
// the program changed it, its extension, record size, memos, a flag of its
// description and its generation number.
#include <mutex>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "db/module/CXErrorModule7.h"

namespace vj {

namespace {

// The property number of a file's generation number.
constexpr int kCTXVF_PROP_GENERATION = 65;

// Two directories are one when they differ only in the separators' form
// (the table manager keeps its directories with backslashes).
bool bCtxvfMemeRepertoire(const wchar_t* pszA, const wchar_t* pszB) {
  const auto Sep = [](wchar_t c) { return c == L'/' || c == L'\\'; };
  for (;; ++pszA, ++pszB) {
    if (Sep(*pszA) && Sep(*pszB)) continue;
    if (*pszA != *pszB) return false;
    if (*pszA == L'\0') return true;
  }
}

}  // namespace

void CContext::SetQB55Var(CDataAccess* pclAcces) {
  // Everything is read before the variables mutex is taken: the reads take
  // the table manager's and the access's own locks.
  const CTableDesc* pclDesc = pclAcces != nullptr ? pclAcces->pclGetTableDesc() : nullptr;
  std::wstring sRepertoire;
  std::wstring sExtension;
  u32 nTaille = 0;
  u32 nMemos = 0;
  u32 nDrapeau = 0;
  u64 llGeneration = 0;
  if (pclDesc != nullptr) {
    const wchar_t* pszDefaut = pclDesc->pszGetDefaultDirectory();
    const wchar_t* pszChange = m_clTableManager.pszGetChangedDirectory(pclAcces->pszGetName(), pszDefaut);
    if (pszChange != nullptr && !bCtxvfMemeRepertoire(pszChange, pszDefaut != nullptr ? pszDefaut : L""))
      sRepertoire = pszChange;
    sExtension = pclDesc->pszGetExtension();
    nTaille = pclDesc->nGetPhysicalRecordSize();
    nMemos = pclDesc->nGetNumMemos() > 0 ? 1 : 0;
    nDrapeau = pclDesc->m_bFlag7 ? 1 : 0;
    CAny clValeur;
    _CXErrorModule7 clErreur;
    long long ll = 0;
    try {
      if (pclAcces->bGetProperty(kCTXVF_PROP_GENERATION, &clValeur, &clErreur) && clValeur.nGetINT_64(&ll) == 0)
        llGeneration = static_cast<u64>(ll);
    } catch (...) {
      llGeneration = 0;  // an unreadable generation is unknown
    }
  }
  const std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
  STVariablesQB& st = m_stVariablesQB;
  st.sRepertoire = CXYString<wchar_t>(sRepertoire.c_str());
  st.sExtension = CXYString<wchar_t>(sExtension.c_str());
  st.nTailleEnreg = nTaille;
  st.nMemos = nMemos;
  st.n17 = nDrapeau;
  st.n7 = 0;
  st.llGeneration = llGeneration;
}

}  // namespace vj
