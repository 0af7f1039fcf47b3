// The engine context's preparation of files before their use: the
// preloading of a file's records and key trees, the table list of a
// database reached through a native connector given by its parameters, and
// the move of a journal's save table to another directory.
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>

#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CDiskFileChemins.h"

namespace vj {

namespace {

constexpr unsigned int kCTXOPT_SOURCE = 3;
constexpr unsigned int kCTXOPT_SOURCE_OPTIONS = 4;
constexpr unsigned int kCTXOPT_ERREUR_OPTION = 72302;
constexpr unsigned int kCTXOPT_ERREUR_RUBRIQUE = 71036;
constexpr unsigned int kCTXOPT_ERREUR_MEME_REPERTOIRE = 71112;
// The native listing: bit 0x1 stands for 0x80, 0x100 is dropped, and what
// remains lies inside these bits (0x20000 among them is refused too).
constexpr u32 kCTXOPT_NA_ACCEPTEES = 0x341EE0;
constexpr u32 kCTXOPT_NA_REFUSEE = 0x20000;

// The current key item of an access: the item of its browse key, else its
// first key (empty: none).
std::wstring CtxOpt_sCleCourante(CDataAccess* pclAcces) {
  if (auto* pclTA = dynamic_cast<CTableAccess*>(pclAcces); pclTA != nullptr && pclTA->pclGetParseKey() != nullptr) {
    if (CItem* pcl = pclTA->pclGetParseKey()->pclGetItem(); pcl != nullptr) return pcl->pszGetName();
  }
  if (CItem* pcl = pclAcces->vpclGetItemKey(0); pcl != nullptr) return pcl->pszGetName();
  return std::wstring();
}

// The directory without its final separators, for comparisons.
std::wstring CtxOpt_sSansSeparateurFinal(std::wstring s) {
  while (s.size() > 1 && (s.back() == L'/' || s.back() == L'\\')) s.pop_back();
  return s;
}

}  // namespace

bool CContext::bHOptimise(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  STAppel st;
  st.pszTable = pszFichier;
  CDataAccess* pclFini = nullptr;
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_LECTURE, 1, nullptr, 1, 0, true);
    // Named in the errors; marked as the last used one only once the
    // operation's lock is let go.
    stAppel.pclAcces = pclAcces;
    std::wstring sCle = pszRubrique != nullptr ? pszRubrique : L"";
    auto* pclTA = dynamic_cast<CTableAccess*>(pclAcces);
    if (pclAcces->eGetAccessType() == 0 && pclTA != nullptr && pclTA->pclGetTable() != nullptr) {
      if (sCle.empty()) sCle = CtxOpt_sCleCourante(pclAcces);
      pclTA->pclGetTable()->vPreLoad(pclAcces, sCle.empty() ? nullptr : sCle.c_str());
    } else if (pclAcces->eGetAccessType() == CDataAccessQBClient::kTYPE && sCle != L"*") {
      if (sCle.empty()) sCle = CtxOpt_sCleCourante(pclAcces);
      CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
      if (pclDesc == nullptr || pclDesc->pclGetItem(sCle.c_str()) == nullptr)
        xThrowError(kCTXOPT_SOURCE, 87, kCTXOPT_ERREUR_RUBRIQUE, sCle.c_str(), pclAcces->pszGetName());
    }
    pclFini = pclAcces;
    stAppel.pclAcces = nullptr;
    return true;
  });
  if (b && pclFini != nullptr) m_clTableManager.SetLastUsedDataAccess(pclFini);
  return b;
}

bool CContext::bHListeFichierNA(wchar_t** ppszListe, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces,
                                unsigned int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  st.pszTable = L"";
  wchar_t* pszListe = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    int eAcces = 0;
    switch (nAcces) {
      case 1: eAcces = 0; break;
      case 2: eAcces = -1; break;
      case 3: eAcces = 2; break;
      default: xThrowError(kCTXOPT_SOURCE_OPTIONS, 4, kCTXOPT_ERREUR_OPTION);
    }
    u32 n = nOptions;
    if ((n & 0x1) != 0) n = (n & ~0x1u) | 0x80u;
    n &= ~0x100u;
    if ((n & ~kCTXOPT_NA_ACCEPTEES) != 0 || (n & kCTXOPT_NA_REFUSEE) != 0)
      xThrowError(kCTXOPT_SOURCE_OPTIONS, 15, kCTXOPT_ERREUR_OPTION);
    wchar_t* psz = nullptr;
    m_clTableManager.xHListeFichierNA(&psz, pszUtilisateur, pszMotDePasse, pszSource, pszProvider, eAcces, n);
    const std::unique_ptr<wchar_t[]> cl(psz);
    if (pszListe != nullptr) std::free(pszListe);
    pszListe = __s_pszNouveauTexte(psz != nullptr ? psz : L"");
    return true;
  });
  if (!b) {
    // A failure still hands out a text: the empty one.
    if (pszListe != nullptr) std::free(pszListe);
    pszListe = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t)));
    if (pszListe != nullptr) *pszListe = 0;
  }
  if (ppszListe != nullptr) {
    *ppszListe = pszListe;
  } else {
    std::free(pszListe);
  }
  return b;
}

bool CContext::bBackupJnlSave(const wchar_t* pszJournal, const wchar_t* pszRepertoire) {
  STAppel st;
  st.pszTable = pszJournal != nullptr ? pszJournal : L"";
  return bOperation(st, [&](STAppel&) {
    std::wstring sTable;
    _xGetJnlFullName(&sTable, pszJournal);
    const std::wstring sDestination = pszRepertoire != nullptr ? pszRepertoire : L"";
    std::wstring sIci = sTable.substr(0, sTable.size() - std::wcslen(CDiskFileChemins::pszGetPtrToFileName(sTable.c_str())));
    if (sIci.empty()) sIci = L".";
    if (CDiskFileChemins::bSameFileName(CtxOpt_sSansSeparateurFinal(sIci).c_str(),
                                        CtxOpt_sSansSeparateurFinal(sDestination.empty() ? L"." : sDestination).c_str()))
      xThrowError(kCTXOPT_SOURCE, 32, kCTXOPT_ERREUR_MEME_REPERTOIRE, sDestination.c_str(), st.pszTable);
    _xMoveFile(sTable.c_str(), sDestination.c_str());
    return true;
  });
}

}  // namespace vj
