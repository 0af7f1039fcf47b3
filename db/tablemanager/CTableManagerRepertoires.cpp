// The directory substitutions of a context: a directory as the program writes
// it, replaced by another one wherever the engine turns a described directory
// into a real one (journal and replication directories among others).
#include <cstddef>
#include <string>
#include <utility>

#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

constexpr std::size_t kTMR_LARGEUR_CHEMIN = 261;

// The main directory as it replaces the marker: spaces at both ends
// removed, "." for nothing, a trailing separator removed.
std::wstring TmrBase(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  const std::size_t nDebut = s.find_first_not_of(L' ');
  if (nDebut == std::wstring::npos) return L".";
  s = s.substr(nDebut, s.find_last_not_of(L' ') - nDebut + 1);
  if (s.size() > 1 && (s.back() == L'/' || s.back() == L'\\')) s.pop_back();
  return s;
}

}  // namespace

void CTableManager::xHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) {
  if (pszRepertoire == nullptr) return;
  if (pszSubstitut == nullptr || *pszSubstitut == 0)
    m_hashFileName.xCancel(pszRepertoire);
  else
    m_hashFileName.xInsert(pszRepertoire, pszSubstitut);
}

const wchar_t* CTableManager::pszGetSubstDir(const wchar_t* pszRepertoire) const {
  return m_hashFileName.pzSearch(pszRepertoire, pszRepertoire);
}

void CTableManager::GetSubstDirectory(const wchar_t* /*pszNom*/, const wchar_t* pszRepertoire,
                                      const wchar_t* pszPrincipal, std::wstring* psSortie) const {
  std::wstring s = pszRepertoire != nullptr ? pszRepertoire : L"";
  if (s.find(CTableDesc::kMARQUE_REPERTOIRE) != std::wstring::npos) {
    const bool bPrincipal = pszPrincipal != nullptr && *pszPrincipal != 0;
    s = CTableDesc::sWithDirectory(s, TmrBase(bPrincipal ? pszGetSubstDir(pszPrincipal) : pszGetSubstDir(L".")));
  } else if (!s.empty()) {
    s = pszGetSubstDir(s.c_str());
  } else {
    s = pszGetSubstDir(L".");
  }
  if (s.size() > kTMR_LARGEUR_CHEMIN) s.resize(kTMR_LARGEUR_CHEMIN);
  *psSortie = std::move(s);
}

}  // namespace vj
