// A local table's files as files: their names, temporary sets, copies,
// deletion and the exchange of two sets.
//
// Two files are exchanged in one atomic step where the file system allows
// it, so that a kill never leaves the table without its data file; where it
// does not, three renames through a name beside the second file (its own
// followed by "~") stand in, each undone when a later one fails.
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/QBMiscNomsFichiers.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CNoteCompaction.h"
#include "db/table/CNoteEchange.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CDiskFile.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"
#include "util/files/ErreurFichier.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

constexpr unsigned int kTQBF_POINT_TEMPORAIRE = 33;
constexpr unsigned int kTQBF_POINT_COPIE_FIC = 23;
constexpr unsigned int kTQBF_POINT_COPIE_NDX = 24;
constexpr unsigned int kTQBF_POINT_COPIE_MMO = 25;
constexpr unsigned int kTQBF_POINT_ECHANGE_FIC = 28;
constexpr unsigned int kTQBF_POINT_ECHANGE_MMO = 29;
constexpr unsigned int kTQBF_POINT_ECHANGE_NDX = 37;
constexpr unsigned int kTQBF_POINT_ECHANGE_FTX = 38;
constexpr unsigned int kTQBF_POINT_SUPPRESSION = 39;
constexpr unsigned int kTQBF_POINT_TENU_AILLEURS = 64;
// A file another process has open: the error of an open that its lock
// refuses.
constexpr unsigned int kTQBF_ERR_OUVERT_AILLEURS = 71303;
// The lock of the data file's header zone that keeps other processes from
// writing (the no-modification lock).
constexpr int kTQBF_VERROU_SANS_ECRITURE = 4;

// The error of a file operation raised as the engine's, with its point.
[[noreturn]] void TQBFLance(CXError* pclErreur, unsigned int nPoint) {
  QBAddReferenceIE(pclErreur, CTableQB::kSOURCE, nPoint);
  xThrowError(pclErreur, 0);
}

// The directory part of a path, its slash kept (empty without one).
std::wstring sTQBFDossier(const std::wstring& s) {
  const std::size_t n = s.find_last_of(L"/\\");
  return n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
}

}  // namespace

// ---- Names.

std::wstring CTableQB::BuildFICName(const wchar_t* pszBase, const wchar_t* pszExtension) {
  std::wstring s = pszBase != nullptr ? pszBase : L"";
  if (pszExtension == nullptr || *pszExtension == 0) return s + L".fic";
  // Only the extension is mapped, as every data file's.
  return s + QBMISC_sDataFileName(pszExtension);
}

std::wstring CTableQB::BuildNDXName(const wchar_t* pszBase) { return std::wstring(pszBase) + L".ndx"; }
std::wstring CTableQB::BuildMMOName(const wchar_t* pszBase) { return std::wstring(pszBase) + L".mmo"; }
std::wstring CTableQB::BuildFTXName(const wchar_t* pszBase) { return std::wstring(pszBase) + L".ftx"; }

bool CTableQB::__bFICExist() const {
  return m_piElementFic != nullptr || CDiskFileNoms::bExist(sGetFicName().c_str());
}

// ---- Temporary sets.

void CTableQB::xGetTempFiles(std::wstring* psBase, bool bNdx, bool bMmo, bool bFtx, const wchar_t* pszRepertoire) {
  for (;;) {
    wchar_t sz[CDiskFileChemins::kTailleChemin] = {};
    _CXErrorModule7 clErreur;
    const bool bNom = pszRepertoire != nullptr && *pszRepertoire != 0
                          ? CDiskFileRecherche::bGetTempName(sz, pszRepertoire, L"qb", &clErreur)
                          : CDiskFileRecherche::bGetTempName(sz, L"qb", &clErreur);
    if (!bNom) TQBFLance(&clErreur, kTQBF_POINT_TEMPORAIRE);
    const std::wstring sBase = sz;
    const std::wstring sFic = sBase + L".fic";
    if (!CDiskFileNoms::bRename(sFic.c_str(), sz)) {
      CDiskFileNoms::bDelete(sz);
      continue;
    }
    // The companions are copies of the reserved data file; a copy that
    // fails gives the whole set back and another name is drawn.
    std::vector<std::wstring> tabPris{sFic};
    bool bEchec = false;
    const std::pair<bool, const wchar_t*> tabCompagnons[] = {{bNdx, L".ndx"}, {bMmo, L".mmo"}, {bFtx, L".ftx"}};
    for (const auto& [bVoulu, pszExt] : tabCompagnons) {
      if (!bVoulu) continue;
      const std::wstring s = sBase + pszExt;
      if (!CDiskFileNoms::bCopy(s.c_str(), sFic.c_str())) {
        bEchec = true;
        break;
      }
      tabPris.push_back(s);
    }
    if (bEchec) {
      for (const std::wstring& s : tabPris) CDiskFileNoms::bDelete(s.c_str());
      continue;
    }
    *psBase = sBase;
    return;
  }
}

// ---- Copies and deletion.

namespace {

// A whole file's bytes put on disk; false, pclErreur set, when it cannot
// be opened or synced.
bool TQBFbSynchronise(const std::wstring& sChemin, CXError* pclErreur) {
  try {
    CDiskFile cl;
    cl.dwAddRef();
    cl.xOpen(sChemin.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN, nullptr);
    cl.xFlush();
  } catch (const CXError& e) {
    if (pclErreur != nullptr) pclErreur->Copy(&e);
    return false;
  }
  return true;
}

}  // namespace

void CTableQB::xCopyFiles(const wchar_t* pszBase, const wchar_t* pszExtension, CDataAccess* /*pclAccess*/) {
  CSectionTable cs(this);
  const std::wstring sFic = BuildFICName(pszBase, pszExtension);
  const std::wstring sNdx = BuildNDXName(pszBase);
  _CXErrorModule7 clErreur;
  if (!CDiskFileNoms::bCopy(sFic.c_str(), sGetFicName().c_str(), &clErreur))
    TQBFLance(&clErreur, kTQBF_POINT_COPIE_FIC);
  const bool bCles = __bIndexFile();
  if (bCles && !CDiskFileNoms::bCopy(sNdx.c_str(), BuildNDXName(pszGetName()).c_str(), &clErreur)) {
    CDiskFileNoms::bDelete(sFic.c_str());
    TQBFLance(&clErreur, kTQBF_POINT_COPIE_NDX);
  }
  if (pclGetTableDesc()->bHasMemoInFile() &&
      !CDiskFileNoms::bCopy(BuildMMOName(pszBase).c_str(), BuildMMOName(pszGetName()).c_str(), &clErreur)) {
    CDiskFileNoms::bDelete(sFic.c_str());
    if (bCles) CDiskFileNoms::bDelete(sNdx.c_str());
    TQBFLance(&clErreur, kTQBF_POINT_COPIE_MMO);
  }
}

void CTableQB::CJeuExclusif::xTiens(const std::vector<std::wstring>& tabNoms, bool bCeProcessus) {
  for (const std::wstring& s : tabNoms) {
    if (!CDiskFileNoms::bExist(s.c_str())) continue;
    auto* pcl = new CDiskFile();
    pcl->dwAddRef();
    try {
      pcl->xOpen(s.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                 IXStream::FLAG_AUCUN, nullptr);
    } catch (const CXError&) {
      pcl->dwRelease();
      continue;
    }
    // Alone in this process on the file, the whole file is locked and held
    // (the lock goes with the last handle). Beside another open of it here,
    // whose locks the same description carries, the whole-file lock would
    // take theirs over: that open refuses as another process does when the
    // caller asks, and the other processes' locks are only looked at.
    bool bAilleurs = false;
    if (pcl->bSeulAVerrouiller()) {
      bAilleurs = !pcl->bLock(0, 0) && static_cast<u32>(errno) == fichiers::kViolationPartage;
    } else {
      bool bTenu = false;
      bAilleurs = bCeProcessus || (pcl->bTestLock(0, 0, true, &bTenu) && bTenu);
    }
    if (bAilleurs) {
      pcl->Close();
      pcl->dwRelease();
      Libere();
      _CXErrorModule7 cl;
      cl.SetSystemError(fichiers::kViolationPartage, nullptr);
      cl.SetUserError(&gstMyModuleInfo7, kTQBF_ERR_OUVERT_AILLEURS, s.c_str());
      cl.AddInfo(CXError::EIT_PATHFIC, s.c_str());
      TQBFLance(&cl, kTQBF_POINT_TENU_AILLEURS);
    }
    m_tabTenus.push_back(pcl);
  }
}

bool CTableQB::__bAutreContexteUtilise(CDataAccess* pclAccess) const {
  // The ordinary users the engine manager counts, less the calling
  // context's own uses (its table manager counts them, shared uses too:
  // never more users seen than there are).
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  const CTableManager* pclTM = pclContexte != nullptr ? pclContexte->pclGetTableManager() : nullptr;
  // Without a context no use is counted by context: the holds are the
  // caller's own, and only other opens of the files (CJeuExclusif) refuse.
  if (pclTM == nullptr) return false;
  return nGetUtilisateursOrdinaires() - pclTM->nGetTableUses(this) > 0;
}

void CTableQB::CJeuExclusif::Libere() {
  for (CDiskFile* pcl : m_tabTenus) {
    pcl->Close();
    pcl->dwRelease();
  }
  m_tabTenus.clear();
}

void CTableQB::CSansEcritureAilleurs::xTiens(const wchar_t* pszFic, unsigned int nCtx) {
  Libere();
  // Another open of the file in this process shares the description its
  // locks go through: a lock taken and let go here could let go of one of
  // its own (its ban on modifications). The file is then left as before.
  {
    CDiskFile clSonde;
    clSonde.dwAddRef();
    try {
      clSonde.xOpen(pszFic, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                    IXStream::FLAG_AUCUN, nullptr);
    } catch (const CXError&) {
      return;
    }
    const bool bSeul = clSonde.bSeulAVerrouiller();
    clSonde.Close();
    if (!bSeul) return;
  }
  auto pcl = std::make_unique<CFileFic>(nullptr);
  try {
    pcl->xOpen(pszFic, L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
               IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  } catch (const CXError&) {
    return;
  }
  pcl->pclGetLocks()->xUserLockFileZoneW(nullptr, nCtx, kTQBF_VERROU_SANS_ECRITURE);
  m_pclFic = std::move(pcl);
  m_nCtx = nCtx;
}

void CTableQB::CSansEcritureAilleurs::Libere() {
  if (m_pclFic == nullptr) return;
  try {
    m_pclFic->pclGetLocks()->xUserUnlockFileZoneW(nullptr, m_nCtx, kTQBF_VERROU_SANS_ECRITURE);
  } catch (...) {  // the close lets the lock go all the same
  }
  m_pclFic->Close();
  m_pclFic.reset();
}

void CTableQB::xDeleteFiles(CDataAccess* pclAccess, bool bSeulUtilisateur) {
  CSectionTable cs(this);
  // The files are this table object's, shared by the contexts of this
  // process that use the table: another context using it refuses the
  // deletion before anything is closed, as another process's open does
  // (closed and deleted under it, its next call would find no file).
  if (bSeulUtilisateur && __bAutreContexteUtilise(pclAccess)) {
    _CXErrorModule7 cl;
    cl.SetSystemError(fichiers::kViolationPartage, nullptr);
    cl.SetUserError(&gstMyModuleInfo7, kTQBF_ERR_OUVERT_AILLEURS, sGetFicName().c_str());
    cl.AddInfo(CXError::EIT_PATHFIC, sGetFicName().c_str());
    TQBFLance(&cl, kTQBF_POINT_TENU_AILLEURS);
  }
  __CloseFiles();
  std::vector<std::wstring> tabNoms{sGetFicName()};
  if (__bIndexFile()) tabNoms.push_back(BuildNDXName(pszGetName()));
  if (pclGetTableDesc()->bHasMemoInFile()) tabNoms.push_back(BuildMMOName(pszGetName()));
  if (__bFTIndexFile()) tabNoms.push_back(BuildFTXName(pszGetName()));
  // Another process that has one of the files open refuses the deletion
  // before any file goes; held until they are gone, none is opened
  // elsewhere meanwhile. Refused, the table keeps its file objects, closed:
  // the files are still there, and its next use opens them again.
  CJeuExclusif clTenus;
  clTenus.xTiens(tabNoms, bSeulUtilisateur);
  // Every file is tried; the first that stays behind is reported, a file
  // that was not there is no failure.
  _CXErrorModule7 clPremiere;
  bool bEchec = false;
  for (const std::wstring& s : tabNoms) {
    _CXErrorModule7 clErreur;
    if (CDiskFileNoms::bDelete(s.c_str(), &clErreur) || !CDiskFileNoms::bExist(s.c_str())) continue;
    if (!bEchec) clPremiere = clErreur;
    bEchec = true;
  }
  __CloseAndFreeFiles();
  if (bEchec) TQBFLance(&clPremiere, kTQBF_POINT_SUPPRESSION);
}

// ---- Exchanges.

bool CTableQB::bInstalleJeu(const std::wstring& sFic,
                            const std::vector<std::pair<std::wstring, std::wstring>>& tabEnAttente,
                            const std::vector<std::wstring>& tabRetires, void (*pfnEtape)(), CXError* pclErreur) {
  // The parts: a name the set holds is exchanged with its waiting file, a
  // new name takes it, a retired file waits under its name followed by
  // ".old~" until the end; the data file's part comes last.
  std::vector<CNoteEchange::STPartie> tab;
  std::vector<std::wstring> tabAnciens;  // where the former files end
  bool b = true;
  const auto Partie = [&](char e, const std::wstring& sAncien, const std::wstring& sNouveau) {
    tab.emplace_back();
    b = b && CNoteEchange::bPartie(e, sAncien, sNouveau, &tab.back());
    tabAnciens.push_back(sNouveau);
  };
  for (const std::wstring& s : tabRetires) {
    if (!CDiskFileNoms::bExist(s.c_str())) continue;
    const std::wstring sAttente = s + L".old~";
    CDiskFileNoms::bDelete(sAttente.c_str());  // one a kill left
    Partie(CNoteEchange::GENRE_VERS_NOUVEAU, s, sAttente);
  }
  std::vector<const std::pair<std::wstring, std::wstring>*> tabOrdre;
  for (const auto& p : tabEnAttente)
    if (p.first != sFic) tabOrdre.push_back(&p);
  for (const auto& p : tabEnAttente)
    if (p.first == sFic) tabOrdre.push_back(&p);
  for (const auto* p : tabOrdre)
    Partie(CDiskFileNoms::bExist(p->first.c_str()) ? CNoteEchange::GENRE_ECHANGE : CNoteEchange::GENRE_VERS_ANCIEN,
           p->first, p->second);
  // Each waiting file on disk before any name moves: a set put into place
  // must not read empty, or short, after a power cut once the former files
  // are gone.
  for (const auto& p : tabEnAttente)
    if (b && !TQBFbSynchronise(p.second, pclErreur)) return false;
  CNoteCompaction clNote;
  const std::wstring sMarque = sUpgradeMark(sFic);
  if (!b || !CNoteEchange::bPose(tab, sMarque, &clNote))
    return fichiers::bResultat(false, pclErreur, nullptr, sMarque.c_str(), fichiers::MSG_ECRITURE, sMarque.c_str());
  std::size_t nFaites = 0;
  const auto Fait = [](const CNoteEchange::STPartie& p, bool bDefait, CXError* pcl) {
    if (p.eGenre == CNoteEchange::GENRE_ECHANGE) return __bSwapFile(p.sAncien.c_str(), p.sNouveau.c_str(), pcl);
    const bool bVersAncien = (p.eGenre == CNoteEchange::GENRE_VERS_ANCIEN) != bDefait;
    return bVersAncien ? CDiskFileNoms::bRename(p.sAncien.c_str(), p.sNouveau.c_str(), pcl)
                       : CDiskFileNoms::bRename(p.sNouveau.c_str(), p.sAncien.c_str(), pcl);
  };
  for (; nFaites < tab.size(); ++nFaites) {
    if (!Fait(tab[nFaites], false, pclErreur)) {
      while (nFaites > 0) (void)Fait(tab[--nFaites], true, nullptr);
      CDiskFileNoms::bDelete(sMarque.c_str());
      clNote.Ferme();
      return false;
    }
    if (pfnEtape != nullptr) pfnEtape();
  }
  // The new set is durable under its names before the note goes (it is
  // held under its final name: the lock goes with the descriptor).
  CNoteCompaction::SyncDossier(sTQBFDossier(sFic));
  CDiskFileNoms::bDelete(sMarque.c_str());
  CNoteCompaction::SyncDossier(sTQBFDossier(sFic));
  clNote.Ferme();
  if (pfnEtape != nullptr) pfnEtape();
  for (const std::wstring& s : tabAnciens) CDiskFileNoms::bDelete(s.c_str());
  return true;
}

bool CTableQB::__bSwapFile(const wchar_t* pszPremier, const wchar_t* pszSecond, CXError* pclErreur) {
  if (CDiskFileNoms::bExchange(pszPremier, pszSecond)) return true;
  if (errno != ENOTSUP) {
    CDiskFileNoms::bExchange(pszPremier, pszSecond, pclErreur);
    return false;
  }
  // The second file waits under its own name followed by "~", which a
  // recovery knows (a memo compaction's note names the set); a name held
  // already gives a new temporary name instead.
  wchar_t szTemp[CDiskFileChemins::kTailleChemin] = {};
  const std::wstring sAttente = std::wstring(pszSecond) + L"~";
  if (sAttente.size() < CDiskFileChemins::kTailleChemin && !CDiskFileNoms::bExist(sAttente.c_str())) {
    sAttente.copy(szTemp, sAttente.size());
  } else {
    if (!CDiskFileRecherche::bGetTempName(szTemp, sTQBFDossier(pszPremier).c_str(), L"qb", pclErreur)) return false;
    // The reserved name is taken by the second file (a rename refuses an
    // existing name).
    CDiskFileNoms::bDelete(szTemp);
  }
  if (!CDiskFileNoms::bRename(szTemp, pszSecond, pclErreur)) return false;
  if (!CDiskFileNoms::bRename(pszSecond, pszPremier, pclErreur)) {
    CDiskFileNoms::bRename(pszSecond, szTemp);
    return false;
  }
  if (!CDiskFileNoms::bRename(pszPremier, szTemp, pclErreur)) {
    CDiskFileNoms::bRename(pszPremier, pszSecond);
    CDiskFileNoms::bRename(pszSecond, szTemp);
    return false;
  }
  return true;
}

void CTableQB::xSwapFiles(CDataAccess* pclAccess, const wchar_t* pszAutreFic, bool bFic, bool bMmo, bool bNdx,
                          bool bFtx, bool bNdxAbsentPermis) {
  CSectionTable cs(this);
  const std::wstring sAutre = std::wstring(pszAutreFic).substr(0, CDiskFileChemins::kTailleChemin - 1);
  const std::size_t nPoint = sAutre.rfind(L'.');
  const std::wstring sAutreBase =
      nPoint != std::wstring::npos && sAutre.find_first_of(L"/\\", nPoint) == std::wstring::npos
          ? sAutre.substr(0, nPoint)
          : sAutre;
  struct STPartie {
    bool bVoulue;
    std::wstring sNotre;
    std::wstring sAutre;
    bool bAbsentPermis;
    unsigned int nPoint;
  };
  const STPartie tab[] = {
      {bFic, sGetFicName(), sAutre, false, kTQBF_POINT_ECHANGE_FIC},
      {bMmo, BuildMMOName(pszGetName()), BuildMMOName(sAutreBase.c_str()), false, kTQBF_POINT_ECHANGE_MMO},
      {bNdx, BuildNDXName(pszGetName()), BuildNDXName(sAutreBase.c_str()), bNdxAbsentPermis, kTQBF_POINT_ECHANGE_NDX},
      {bFtx, BuildFTXName(pszGetName()), BuildFTXName(sAutreBase.c_str()), bNdxAbsentPermis, kTQBF_POINT_ECHANGE_FTX},
  };
  const bool bOuverte = m_pclFic != nullptr && m_pclFic->bIsOpen();
  const IXStream::eACCESS eAccess = eGetAccess();
  if (bOuverte) __CloseFiles();
  // Each part done is remembered with how it was done: exchanged, or moved
  // to our name when ours was missing.
  std::vector<std::pair<const STPartie*, bool>> tabFaites;
  const auto Defait = [&] {
    for (auto it = tabFaites.rbegin(); it != tabFaites.rend(); ++it) {
      if (it->second)
        __bSwapFile(it->first->sNotre.c_str(), it->first->sAutre.c_str(), nullptr);
      else
        CDiskFileNoms::bRename(it->first->sAutre.c_str(), it->first->sNotre.c_str());
    }
  };
  const auto Rouvre = [&] {
    if (bOuverte) xHOuvre(pclAccess, eAccess, pclAccess != nullptr ? pclAccess->vpszGetPassword() : nullptr, 0);
  };
  try {
    for (const STPartie& st : tab) {
      if (!st.bVoulue) continue;
      _CXErrorModule7 clErreur;
      if (st.bAbsentPermis && !CDiskFileNoms::bExist(st.sNotre.c_str())) {
        if (!CDiskFileNoms::bRename(st.sNotre.c_str(), st.sAutre.c_str(), &clErreur)) TQBFLance(&clErreur, st.nPoint);
        tabFaites.emplace_back(&st, false);
        continue;
      }
      if (!__bSwapFile(st.sNotre.c_str(), st.sAutre.c_str(), &clErreur)) TQBFLance(&clErreur, st.nPoint);
      tabFaites.emplace_back(&st, true);
      if (PFNPointEchange pfn = ms_pfnPointEchange.load()) pfn(static_cast<unsigned int>(&st - tab));
    }
    // The new names last once the exchange is acknowledged.
    CNoteCompaction::SyncDossier(sTQBFDossier(sGetFicName()));
  } catch (...) {
    Defait();
    try {
      Rouvre();
    } catch (...) {  // the exchange's failure is the one passed on
    }
    throw;
  }
  Rouvre();
}

}  // namespace vj
