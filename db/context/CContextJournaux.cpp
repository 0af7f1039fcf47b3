// The journal functions of the language around the journal tables of a
// data file: the name and deletion of its journal save table, the move of a
// data file with its companions, the journal directories, the journal
// information text, the re-creation of a journal, the switch that turns
// journaling on or off, and the name of the file the running trigger is on.
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CJournalSaveTable.h"
#include "db/access/CStatusTable.h"
#include "db/context/CContext.h"
#include "db/files/QBMiscNomsFichiers.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CDiskFile.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CVJFile.h"

namespace vj {

namespace {

constexpr unsigned int kCTXJNL_SOURCE = 3;
constexpr unsigned int kCTXJNL_ERREUR_OPTION = 72302;
constexpr unsigned int kCTXJNL_ERREUR_SOURCE_ABSENTE = 70406;
constexpr unsigned int kCTXJNL_ERREUR_PAS_DE_DONNEES = 70410;
// The re-creation options: 0 stands for 4; above 15 is refused.
constexpr u32 kCTXJNL_RECREE_DEFAUT = 4;
constexpr u32 kCTXJNL_RECREE_MAX = 15;
constexpr int kCTXJNL_MODE_MAX = 1;
// The companions of a data file.
constexpr const wchar_t* kCTXJNL_EXT_INDEX = L".ndx";
constexpr const wchar_t* kCTXJNL_EXT_MEMO = L".mmo";

bool CtxJnl_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// The directory part of a path, with its final separator (empty for none).
std::wstring CtxJnl_sRepertoire(const std::wstring& sChemin) {
  const std::size_t n = sChemin.find_last_of(L"/\\");
  return n == std::wstring::npos ? std::wstring() : sChemin.substr(0, n + 1);
}

// The path without its extension (a dot in a directory name is not one).
std::wstring CtxJnl_sSansExtension(const std::wstring& sChemin) {
  const std::size_t nNom = CtxJnl_sRepertoire(sChemin).size();
  const std::size_t nPoint = sChemin.rfind(L'.');
  return nPoint != std::wstring::npos && nPoint >= nNom ? sChemin.substr(0, nPoint) : sChemin;
}

std::wstring CtxJnl_sJoint(const std::wstring& sRepertoire, const std::wstring& sNom) {
  if (sRepertoire.empty()) return sNom;
  const wchar_t c = sRepertoire.back();
  return c == L'/' || c == L'\\' ? sRepertoire + sNom : sRepertoire + L'/' + sNom;
}

bool CtxJnl_bExiste(const std::wstring& s) { return CDiskFile::bExist(s.c_str()); }

// Deletes the file when it exists; the file layer's error is raised.
void CtxJnl_xSupprimeSiExiste(const std::wstring& s) {
  if (!CtxJnl_bExiste(s)) return;
  _CXErrorModule7 clErreur;
  if (!CDiskFile::bDelete(s.c_str(), &clErreur)) throw clErreur;
}

void CtxJnl_xDeplace(const std::wstring& sSource, const std::wstring& sCible) {
  _CXErrorModule7 clErreur;
  if (!CDiskFile::bMove(sCible.c_str(), sSource.c_str(), &clErreur)) throw clErreur;
}

}  // namespace

// ---- The journal save table.

void CContext::_xGetJnlFullName(std::wstring* psSortie, const wchar_t* pszFichier) {
  const std::wstring sFichier = pszFichier != nullptr ? pszFichier : L"";
  CTableDesc* pclDesc = CTableManager::xpclGetExternalTableDesc(sFichier.c_str(), nullptr);
  struct STLibere {
    CTableDesc* pcl;
    ~STLibere() {
      if (pcl != nullptr) pcl->dwRelease();
    }
  } clLibere{pclDesc};
  const wchar_t* pszSauvegarde = pclDesc != nullptr ? pclDesc->pszGetSaveTablePath() : nullptr;
  const std::wstring sRepertoire = CtxJnl_bVide(pszSauvegarde) ? CtxJnl_sRepertoire(sFichier) : pszSauvegarde;
  const wchar_t* pszExtension = pclDesc != nullptr ? pclDesc->pszGetExtension() : L".fic";
  // The save table's file as the journal names it on disk.
  *psSortie = CtxJnl_sJoint(sRepertoire, QBMISC_sDataFileName(CJournalSaveTable::gxInitSaveTableName(sFichier.c_str()) +
                                                              pszExtension));
}

bool CContext::bGetPathJnlSave(wchar_t** ppszChemin, const wchar_t* pszFichier) {
  if (ppszChemin != nullptr) *ppszChemin = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    std::wstring s;
    _xGetJnlFullName(&s, pszFichier);
    if (ppszChemin != nullptr) *ppszChemin = __s_pszNouveauTexte(s.c_str());
    return true;
  });
}

bool CContext::bDeleteJnlSave(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    std::wstring s;
    _xGetJnlFullName(&s, pszFichier);
    if (!CtxJnl_bExiste(s)) return true;
    CtxJnl_xSupprimeSiExiste(s);
    const std::wstring sBase = CtxJnl_sSansExtension(s);
    CtxJnl_xSupprimeSiExiste(sBase + kCTXJNL_EXT_INDEX);
    CtxJnl_xSupprimeSiExiste(sBase + kCTXJNL_EXT_MEMO);
    return true;
  });
}

void CContext::_xMoveFile(const wchar_t* pszSource, const wchar_t* pszRepertoire) {
  const std::wstring sSource = pszSource != nullptr ? pszSource : L"";
  if (sSource.empty() || !CtxJnl_bExiste(sSource))
    xThrowError(kCTXJNL_SOURCE, 1601, kCTXJNL_ERREUR_SOURCE_ABSENTE, sSource.c_str());
  if (CVJFile::xdwIdFichierInconnu(sSource.c_str()) != CVJFile::kTYPE_DONNEES)
    xThrowError(kCTXJNL_SOURCE, 1602, kCTXJNL_ERREUR_PAS_DE_DONNEES, sSource.c_str());
  const std::wstring sRepertoire = pszRepertoire != nullptr ? pszRepertoire : L"";
  const std::wstring sNom = CDiskFileChemins::pszGetPtrToFileName(sSource.c_str());
  // The data file, then its index and memo files when they exist. A move
  // the system refuses puts back what had moved, so that the file is never
  // left apart from its index or memo: its error is raised then.
  std::vector<std::pair<std::wstring, std::wstring>> tabMoves{{sSource, CtxJnl_sJoint(sRepertoire, sNom)}};
  const std::wstring sBase = CtxJnl_sSansExtension(sSource);
  const std::wstring sBaseNom = CtxJnl_sSansExtension(sNom);
  for (const wchar_t* pszExtension : {kCTXJNL_EXT_INDEX, kCTXJNL_EXT_MEMO}) {
    const std::wstring sCompagnon = sBase + pszExtension;
    if (CtxJnl_bExiste(sCompagnon)) tabMoves.emplace_back(sCompagnon, CtxJnl_sJoint(sRepertoire, sBaseNom + pszExtension));
  }
  std::size_t nFaits = 0;
  try {
    for (; nFaits < tabMoves.size(); ++nFaits) CtxJnl_xDeplace(tabMoves[nFaits].first, tabMoves[nFaits].second);
  } catch (...) {
    while (nFaits > 0) {
      --nFaits;
      _CXErrorModule7 clRetour;
      CDiskFile::bMove(tabMoves[nFaits].first.c_str(), tabMoves[nFaits].second.c_str(), &clRetour);
    }
    throw;
  }
}

// ---- Journal directories and information.

bool CContext::bHChangeRepJournal(const wchar_t* pszRepertoire, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHChangeRepJournal(L"*", nullptr, pszRepertoire, nullptr, nOptions);
    return true;
  });
}

bool CContext::bHChangeRepJournalEx(const wchar_t* pszFichier, const wchar_t* pszCheminSauvegarde,
                                    const wchar_t* pszCheminOperations, unsigned int nOptions) {
  return bHChangeRepJournalEx2(pszFichier, pszCheminSauvegarde, pszCheminOperations, nullptr, nOptions);
}

bool CContext::bHChangeRepJournalEx2(const wchar_t* pszFichier, const wchar_t* pszChemin1, const wchar_t* pszChemin2,
                                     const wchar_t* pszChemin3, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHChangeRepJournal(pszFichier, pszChemin1, pszChemin2, pszChemin3, nOptions);
    return true;
  });
}

bool CContext::bHJournalInfo(const wchar_t* pszTexte) { return bHJournalInfoEx(L"*", pszTexte); }

bool CContext::bHJournalInfoEx(const wchar_t* pszFichier, const wchar_t* pszTexte) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHJournalInfo(pszFichier, pszTexte);
    return true;
  });
}

bool CContext::bHJournalRecree(const wchar_t* pszFichier, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    const u32 n = nOptions == 0 ? kCTXJNL_RECREE_DEFAUT : nOptions;
    if (n > kCTXJNL_RECREE_MAX) xThrowError(kCTXJNL_SOURCE, 1603, kCTXJNL_ERREUR_OPTION);
    m_clTableManager.xHJournalRecree(pszFichier, n);
    return true;
  });
}

// ---- The journal management switch.

bool CContext::_xbHGereJournal(int nMode, const wchar_t* pszFichier) {
  if (nMode < 0 || nMode > kCTXJNL_MODE_MAX) xThrowError(kCTXJNL_SOURCE, 1604, kCTXJNL_ERREUR_OPTION);
  if (pszFichier != nullptr && std::wcscmp(pszFichier, L"*") == 0) SetGereJournal(nMode != 0);
  return m_clTableManager.nSetStatus(pszFichier, CStatusTable::STATUS_JOURNAL, nMode) != 0;
}

bool CContext::bHGereJournal(bool* pbPrecedent, int nMode, const wchar_t* pszFichier) {
  if (pbPrecedent != nullptr) *pbPrecedent = true;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    const bool b = _xbHGereJournal(nMode, pszFichier);
    if (pbPrecedent != nullptr) *pbPrecedent = b;
    return true;
  });
}

// ---- The file of the running trigger.

const wchar_t* CContext::pszGetTriggerFileName() {
  const wchar_t* psz = nullptr;
  STAppel st;
  (void)bOperation(st, [&](STAppel&) {
    psz = m_clTableManager.pszGetTriggerFileName();
    return true;
  });
  return psz;
}

}  // namespace vj
