// The structure upgrade of a local table's files: the plan compares the
// two descriptions, then either the old files are upgraded in place (the
// header, the description block and the indexes rewritten), or every
// record of the old file is converted into a new set of files at its own
// number, the two sets being exchanged afterwards by the plan.
//
// The in-place road keeps copies of the files it rewrites until it is
// over: a failure puts them back, so that the old file keeps its former
// header; a set whose mark it left (a process killed in the middle) is
// refused at its open rather than read half done. The exchange of two sets
// marks the old data file with a note of the files it moves while it runs,
// which the next open undoes (CNoteEchange): the old set comes back whole.
// A set moved to the new description's name leaves a note beside either
// name while it moves, so that the open of either puts it back likewise.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CMemo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/items/PlageEntierItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CNoteCompaction.h"
#include "db/table/CNoteEchange.h"
#include "db/table/CTableQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IGaugeControl.h"
#include "util/files/CDiskFile.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/ErreurFichier.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

namespace {

constexpr unsigned int kTQBU_POINT_COPIE_MEMO = 51;
constexpr unsigned int kTQBU_POINT_ECHANGE_FIC = 30;
constexpr unsigned int kTQBU_POINT_ECHANGE_NDX = 31;
constexpr unsigned int kTQBU_POINT_ECHANGE_MMO = 32;
constexpr unsigned int kTQBU_POINT_COPIE_SECOURS = 52;
constexpr unsigned int kTQBU_POINT_TABLE = 53;
constexpr unsigned int kTQBU_POINT_NOM = 54;
constexpr unsigned int kTQBU_POINT_PLAGE = 55;

// Item kinds of the conversions.
constexpr u16 kTQBU_TEXTE = 2;
constexpr u16 kTQBU_HEURE = 11;
constexpr u16 kTQBU_DATE = 14;
constexpr u16 kTQBU_MEMO_TEXTE = 29;
constexpr u16 kTQBU_MEMO_BINAIRE = 30;
constexpr u16 kTQBU_DATEHEURE = 34;
constexpr u16 kTQBU_DUREE = 35;
constexpr u16 kTQBU_UNICODE = 39;
constexpr u16 kTQBU_MEMO_UNICODE = 40;
constexpr i64 kTQBU_MS_JOUR = 86400000;

CTableQB::PFNEtapeMaintenance& pfnTQBUEtape() {
  static CTableQB::PFNEtapeMaintenance s_pfn = nullptr;
  return s_pfn;
}
void TQBUEtape() {
  if (pfnTQBUEtape() != nullptr) pfnTQBUEtape()();
}

[[noreturn]] void TQBULance(CXError* pclErreur, unsigned int nPoint) {
  QBAddReferenceIE(pclErreur, CTableQB::kSOURCE, nPoint);
  xThrowError(pclErreur, 0);
}

// Clean-up whose own failure gives way to the one being passed on.
template <typename F>
void TQBUSansErreur(F&& f) {
  try {
    f();
  } catch (...) {  // the first failure is the one passed on
  }
}

std::wstring sTQBUFic(const wchar_t* pszBase, const wchar_t* pszExtension) {
  return CTableQB::BuildFICName(pszBase, pszExtension);
}

CTableQB* pclTQBUTable(CDataAccess* pclAccess) {
  auto* pclTA = dynamic_cast<CTableAccess*>(pclAccess);
  auto* pcl = pclTA != nullptr ? dynamic_cast<CTableQB*>(pclTA->pclGetTable()) : nullptr;
  if (pcl == nullptr)
    xThrowError(CTableQB::kSOURCE, kTQBU_POINT_TABLE, 72201, pclAccess != nullptr ? pclAccess->pszGetName() : L"");
  return pcl;
}

// The 8-bit text of an element (up to its terminator or its useful size).
std::string sTQBUTexte(const CRecordQB* pcl, const CItem* pclItem, u32 nElement) {
  const u8* p = const_cast<CRecordQB*>(pcl)->pGetValue(pclItem, nElement);
  const u32 n = pclItem->m_nTaille;
  if (p == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), n));
}

// The number written by the digits at [nDebut, nDebut + n) (a missing or
// foreign character counts as 0).
int nTQBUChiffres(const std::string& s, std::size_t nDebut, std::size_t n) {
  int v = 0;
  for (std::size_t i = nDebut; i < nDebut + n; ++i) {
    const char c = i < s.size() ? s[i] : '0';
    v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return v;
}

void TQBUZero(CAny* pcl) {
  pcl->__SetType(8);
  *static_cast<i32*>(pcl->pGetValeur()) = 0;
}
void TQBUDateHeure(CAny* pcl, int a, int m, int j, int h, int mi, int s, int ms) {
  CDateTimeBase cl;
  cl.Set(a, m, j, h, mi, s, ms);
  pcl->__SetType(26);
  std::memcpy(pcl->pGetValeur(), &cl, sizeof(cl));
}
void TQBUDuree(CAny* pcl, i64 ms) {
  pcl->__SetType(27);
  std::memcpy(pcl->pGetValeur(), &ms, sizeof(ms));
}

// The milliseconds of a stored duration, 0 for any other value.
i64 llTQBUDuree(const CAny* pcl) {
  if ((pcl->nGetType() & 0xFF) != 27) return 0;
  i64 ms = 0;
  std::memcpy(&ms, pcl->pGetValeur(), sizeof(ms));
  return ms;
}

// The mark of files being rewritten or exchanged, made (on disk) before
// the first change.
void TQBUPoseMarque(const std::wstring& sMarque, unsigned int nPoint) {
  CDiskFile clMarque;
  try {
    clMarque.xOpen(sMarque.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                   IXStream::FLAG_AUCUN, nullptr);
    clMarque.xFlush();
  } catch (CXError& e) {
    TQBULance(&e, nPoint);
  }
  clMarque.Close();
}

// The item at a physical index of a description.
const CItem* pclTQBUPhysique(const CTableDesc* pclDesc, int n) {
  for (const CItem* pcl : pclDesc->tabGetItems())
    if (static_cast<int>(pcl->m_nIndicePhysique) == n) return pcl;
  return nullptr;
}

// The place of a memo item among the memo items of an access (the memo
// list of its records); -1 when the access does not list it.
int nTQBUIndiceMemo(const CDataAccess* pclAccess, const CItem* pclItem) {
  if (pclAccess != nullptr && !pclAccess->tabGetMemoItemData().empty()) {
    const std::vector<CItemData*>& tab = pclAccess->tabGetMemoItemData();
    for (std::size_t i = 0; i < tab.size(); ++i)
      if (tab[i] != nullptr && tab[i]->pclGetItem() != nullptr &&
          tab[i]->pclGetItem()->m_nIndicePhysique == pclItem->m_nIndicePhysique)
        return static_cast<int>(i);
  }
  return -1;
}

// The code page of a file's character set (the Western one for the
// default set).
unsigned int nTQBUCodePage(u32 nCharset) {
  const unsigned int n = dwGetCodePageFromCharset(static_cast<int>(nCharset));
  return n != 0 ? n : 1252;
}

bool bTQBUTexte(u16 e) { return e == kTQBU_TEXTE || e == kTQBU_MEMO_TEXTE; }
bool bTQBUUnicode(u16 e) { return e == kTQBU_UNICODE || e == kTQBU_MEMO_UNICODE; }

}  // namespace

void CTableQB::SetApresEtapeUpgrade(void (*pfn)()) { pfnTQBUEtape() = pfn; }

// ---- The whole upgrade.

void CTableQB::xUpgrade(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan, IGaugeControl* piJauge,
                        const wchar_t* pszLocale) {
  // The new file opens under the context's table manager section, which
  // comes before the table's.
  CContext* pclContexte = pclNouveau != nullptr ? pclNouveau->vpclGetContext() : nullptr;
  const CTableManager::CSectionTenue csTM(pclContexte != nullptr ? pclContexte->pclGetTableManager() : nullptr);
  CSectionTable cs(this);
  if (pclPlan == nullptr || pclAncien == nullptr) {
    CTable::xUpgrade(pclNouveau, pclAncien, pclPlan, piJauge, pszLocale);  // 72201
    return;
  }
  const std::wstring sFic = BuildFICName(pszGetName(), pclGetTableDesc()->pszGetExtension());
  const CTableDesc* pclDescAncienne = pclAncien->pclGetTableDesc();
  pclGetTableDesc()->xBuildUpgrade(pclPlan, pclDescAncienne, sFic.c_str());
  // The first key of a table that had none (a composed key added, which
  // leaves the records as they are) needs an index file the rewrite in
  // place has not got: the files are rebuilt whole, the index with them.
  if (pclPlan->bUpgradeIndex() && pclPlan->bNewTableWithIndex() && !pclPlan->bOldTableWithIndex())
    pclPlan->UpgradeRecord();
  if (pclPlan->bUpgradeRecord())
    __xUpgradeRecord(pclNouveau, pclAncien, pclPlan, piJauge, pszLocale);
  else
    __xUpgradeOriginal(pclNouveau, pclAncien, pclPlan, piJauge);
}

// ---- In place.

void CTableQB::__xUpgradeOriginal(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan,
                                  IGaugeControl* piJauge) {
  CTableQB* pclTA = pclTQBUTable(pclAncien);
  bool bCopies = false;
  bool bVerrou = false;
  try {
    if (pclPlan->bBackup()) {
      pclTA->xCopyFiles(pszGetName(), pclGetTableDesc()->pszGetExtension(), pclAncien);
      bCopies = true;
    }
    const wchar_t* pszPassword = pclAncien->vpszGetPassword();
    pclTA->xHOuvre(pclAncien, IXStream::ACCESS_LECTURE_ECRITURE, pszPassword,
                   pszPassword != nullptr ? kOPT_VERIF_MOT_DE_PASSE : 0);
    (void)pclTA->xeHBloqueFichier(pclAncien, CLocks::LT_RW);
    bVerrou = true;
    if (pclPlan->bUpgradeHeader()) pclTA->xUpgradeOriginal(pclAncien, pclPlan, pclGetTableDesc(), piJauge);
    bVerrou = false;
    pclTA->xHDebloqueFichier(pclAncien);
  } catch (...) {
    if (bVerrou) TQBUSansErreur([&] { pclTA->xHDebloqueFichier(pclAncien); });
    if (bCopies) TQBUSansErreur([&] { xDeleteFiles(pclNouveau); });
    throw;
  }
}

void CTableQB::xUpgradeOriginal(CDataAccess* pclAncien, CUpgrade* pclPlan, CTableDesc* pclDescNouvelle,
                                IGaugeControl* piJauge) {
  CSectionTable cs(this);
  // Copies of the files that the rewrite changes, beside them: the
  // former state comes back from them when a step fails.
  const std::wstring sFic = sGetFicName();
  const std::wstring sNdx = BuildNDXName(pszGetName());
  const std::wstring sMmo = BuildMMOName(pszGetName());
  std::vector<std::pair<std::wstring, std::wstring>> tabSecours;
  const auto Secours = [&](const std::wstring& s) {
    if (!CDiskFileNoms::bExist(s.c_str())) return;
    const std::wstring sCopie = s + L".bak";
    _CXErrorModule7 clErreur;
    xSynchronise();  // the index and memo files with it
    CDiskFileNoms::bDelete(sCopie.c_str());  // one an earlier kill left
    if (!CDiskFileNoms::bCopy(sCopie.c_str(), s.c_str(), &clErreur)) TQBULance(&clErreur, kTQBU_POINT_COPIE_SECOURS);
    tabSecours.emplace_back(s, sCopie);
  };
  // While the files are rewritten in place a kill would leave them half
  // done: the mark makes their open refuse them, the copies keep the
  // former state.
  const std::wstring sMarque = sUpgradeMark(sFic);
  bool bMarque = false;
  const auto Oublie = [&] {
    if (bMarque) CDiskFileNoms::bDelete(sMarque.c_str());
    bMarque = false;
    for (const auto& [s, sCopie] : tabSecours) CDiskFileNoms::bDelete(sCopie.c_str());
    tabSecours.clear();
  };
  CTableDesc* pclAvant = nullptr;
  // The data file's own description, given back as well.
  CTableDesc* pclFicAvant = m_pclFic->pclGetTableDesc();
  if (pclFicAvant != nullptr) pclFicAvant->dwAddRef();
  const u32 nGeneration = m_pclFic->dwGetGenerationVersion();
  const u32 nGenerationNdx = m_pclFic->dwGetNdxGenerationVersion();
  try {
    Secours(sFic);
    if (__bIndexFile()) Secours(sNdx);
    if (m_pclMmo != nullptr && m_pclMmo->bIsOpen()) Secours(sMmo);
    TQBUEtape();
    TQBUPoseMarque(sMarque, kTQBU_POINT_COPIE_SECOURS);
    bMarque = true;
    TQBUEtape();
    m_pclFic->SetGenerationVersion(pclDescNouvelle->m_nGeneration);
    if (pclPlan->bUpgradeIndex()) m_pclFic->SetNdxCompatibleVersion();
    pclDescNouvelle->dwAddRef();
    pclAvant = _pclSwapTableDesc(pclDescNouvelle);
    m_pclFic->SetTableDesc(pclDescNouvelle);
    m_pclFic->xUpgradeHeader(pclAncien, pclPlan, pclAvant);
    if (m_pclMmo != nullptr && m_pclMmo->bIsOpen() && pclDescNouvelle->bHasMemoInFile())
      m_pclMmo->xUpgradeMmoQBFileHeader(pclPlan, pclDescNouvelle, m_pclFic->bPasswordProtected());
    xSynchronise();  // the index and memo files with it
    TQBUEtape();
    if (pclPlan->bUpgradeIndex() && pclPlan->bNewTableWithIndex() && m_pclNdx != nullptr)
      __xHReindexeUpgrade(pclPlan, pclAncien, pclPlan->bUpgradeFTX() ? 516 : 4, piJauge, 80);
    else if (pclPlan->bUpgradeFTX() && pclPlan->bNewTableWithFTIndex())
      __xHReindexeUpgrade(pclPlan, pclAncien, 512, piJauge, 80);
    m_pclFic->SetTableDesc(pclFicAvant);
    _pclSwapTableDesc(pclAvant)->dwRelease();
    pclAvant = nullptr;
    if (pclFicAvant != nullptr) pclFicAvant->dwRelease();
    pclFicAvant = nullptr;
    xSynchronise();  // the index and memo files with it
    Oublie();
    TQBUEtape();
  } catch (...) {
    if (pclAvant != nullptr) {
      m_pclFic->SetTableDesc(pclFicAvant);
      _pclSwapTableDesc(pclAvant)->dwRelease();
    }
    if (pclFicAvant != nullptr) pclFicAvant->dwRelease();
    m_pclFic->SetGenerationVersion(nGeneration);
    m_pclFic->SetNdxVersion(nGenerationNdx);
    // The former files come back whole: the header, the description block
    // and the records a longer description had moved.
    if (!tabSecours.empty()) {
      const bool bOuverte = m_pclFic->bIsOpen();
      const IXStream::eACCESS eAccess = eGetAccess();
      __CloseFiles();
      for (const auto& [s, sCopie] : tabSecours)
        if (__bSwapFile(s.c_str(), sCopie.c_str(), nullptr)) CDiskFileNoms::bDelete(sCopie.c_str());
      tabSecours.clear();
      if (bMarque) CDiskFileNoms::bDelete(sMarque.c_str());
      // The index object kept the rebuild's state: a fresh one reads the
      // former file.
      __FreeBTree();
      m_pclNdx.reset();
      TQBUSansErreur([&] {
        __xAllocFiles();
        __SetMode(eGetMode(), eGetLockMethod());
      });
      if (bOuverte)
        TQBUSansErreur([&] {
          const wchar_t* psz = pclAncien != nullptr ? pclAncien->vpszGetPassword() : nullptr;
          xHOuvre(pclAncien, eAccess, psz, psz != nullptr ? kOPT_VERIF_MOT_DE_PASSE : 0);
        });
    }
    throw;
  }
}

// ---- Rewriting the records.

void CTableQB::__xUpgradeRecord(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan,
                                IGaugeControl* piJauge, const wchar_t* pszLocale) {
  CTableQB* pclTA = pclTQBUTable(pclAncien);
  bool bVerrouAncien = false;
  bool bVerrouNouveau = false;
  bool bCrees = false;
  CTableDesc* pclDescAncienne = nullptr;
  try {
    const wchar_t* pszPassword = pclAncien->vpszGetPassword();
    pclTA->xHOuvre(pclAncien, IXStream::ACCESS_LECTURE, pszPassword,
                   pszPassword != nullptr ? kOPT_VERIF_MOT_DE_PASSE : 0);
    (void)pclTA->xeHBloqueFichier(pclAncien, CLocks::LT_RW);
    bVerrouAncien = true;
    const i64 n = pclTA->xllHNbEnr(pclAncien, kNBENR_TOUS, 0);
    double dTotal = static_cast<double>(n);
    if (pclPlan->bUpgradeIndex()) dTotal += static_cast<double>(n) * pclGetTableDesc()->nGetNumKeys() * 0.1;
    if (dTotal <= 0) dTotal = 1;
    double dPas = 0;
    if (piJauge != nullptr) {
      piJauge->SetStep((piJauge->nGetMax() - piJauge->dGetCurrentValue()) / 30);
      dPas = (piJauge->nGetMax() - piJauge->dGetCurrentValue()) / dTotal;
    }
    pclDescAncienne = pclTA->m_pclFic->pclGetTableDesc();
    pclDescAncienne->dwAddRef();
    m_pclFic->SetGenerationVersion(pclGetTableDesc()->m_nGeneration);
    __xUpgradeCreateNew(pclNouveau, pclAncien, pclPlan, pszLocale);
    bCrees = true;
    // The memos stay in the old memo file, which a memo key or a full-text
    // memo rebuilt needs beside the new data file.
    if (!pclPlan->bUpgradeMemo() && pclDescAncienne->nGetNumMemos() > 0 &&
        ((pclPlan->bUpgradeIndex() && pclPlan->bNewTableWithIndexMmo()) ||
         (pclPlan->bUpgradeFTX() && pclPlan->bNewTableWithFTMmo())) &&
        m_pclMmo != nullptr) {
      m_pclMmo->Close();
      _CXErrorModule7 clErreur;
      const bool bCopie = __bCopyMMOFile(pclPlan, &clErreur);
      __xOpenMmo(pclNouveau, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                 m_pclFic->pbyGetCryptKey());
      if (!bCopie) TQBULance(&clErreur, kTQBU_POINT_COPIE_MEMO);
    }
    (void)xeHBloqueFichier(pclNouveau, CLocks::LT_RW);
    bVerrouNouveau = true;
    __xTransferRecord(pclNouveau, pclAncien, pclPlan, piJauge, dPas);
    if (pclPlan->bUpgradeIndex())
      m_pclFic->SetNdxCompatibleVersion();
    else
      m_pclFic->SetNdxVersion(pclTA->m_pclFic->dwGetNdxGenerationVersion());
    if (pclPlan->bUpgradeMemo())
      m_pclFic->SetMmoCompatibleVersion();
    else
      m_pclFic->SetMmoVersion(pclTA->m_pclFic->dwGetMmoGenerationVersion());
    m_pclFic->UpgradeGeneralHeaderInfo(pclTA->m_pclFic.get(), pclPlan, pclPlan->pclGetIDAuto());
    m_pclFic->xUpgradeHeader(pclNouveau, pclPlan, pclDescAncienne);
    if (m_pclMmo != nullptr && m_pclMmo->bIsOpen() && pclGetTableDesc()->bHasMemoInFile())
      m_pclMmo->xUpgradeMmoQBFileHeader(pclPlan, pclGetTableDesc(), m_pclFic->bPasswordProtected());
    const bool bIndex = pclPlan->bUpgradeIndex() && pclPlan->bNewTableWithIndex();
    const bool bFTX = pclPlan->bUpgradeFTX() && pclPlan->bNewTableWithFTIndex();
    if (bIndex || bFTX) {
      const u32 eMode = bIndex && bFTX ? 772 : bIndex ? 260 : 768;
      __xHReindexeUpgrade(pclPlan, pclNouveau, eMode, piJauge, 80);
    }
    xSynchronise();  // the index and memo files with it
    pclDescAncienne->dwRelease();
    pclDescAncienne = nullptr;
    bVerrouAncien = false;
    pclTA->xHDebloqueFichier(pclAncien);
    bVerrouNouveau = false;
    xHDebloqueFichier(pclNouveau);
    __CloseFiles();
  } catch (...) {
    if (pclDescAncienne != nullptr) pclDescAncienne->dwRelease();
    if (bVerrouNouveau) TQBUSansErreur([&] { xHDebloqueFichier(pclNouveau); });
    if (bVerrouAncien) TQBUSansErreur([&] { pclTA->xHDebloqueFichier(pclAncien); });
    if (bCrees) TQBUSansErreur([&] { xDeleteFiles(pclNouveau); });
    throw;
  }
}

void CTableQB::__xUpgradeCreateNew(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan,
                                   const wchar_t* pszLocale) {
  CTableQB* pclTA = pclTQBUTable(pclAncien);
  CTableDesc* pclDesc = pclGetTableDesc();
  const CTableDesc* pclDescAncienne = pclAncien->pclGetTableDesc();
  pclDesc->InitLocaleForUpgrade(pclDescAncienne, pszLocale);
  pclDesc->m_nCharset = pclTA->m_pclFic->pclGetTableDesc()->m_nCharset;
  if (pclPlan->bForcePassword() || pclDescAncienne->bGetSecure()) {
    CCreateParameters st;
    st.pszPassword = pclPlan->bForcePassword() ? pclPlan->pzGetNewPassword() : pclPlan->pzGetOldPassword();
    st.nOptions = 0x900000;
    xHCreation(pclNouveau, st, nullptr);
  } else {
    const bool bProtege = pclTA->m_pclFic->bPasswordProtected();
    pclDesc->m_bMotDePasse = bProtege;
    m_pclFic->SetPasswordProtected(bProtege);
    u8 abyCle[kTAILLE_CLE] = {};
    std::memcpy(abyCle, pclTA->m_pclFic->pbyGetCryptKey(), kTAILLE_CLE);
    __xCreate(pclNouveau, IXStream::ACCESS_LECTURE_ECRITURE, &abyCle, 0x900000);
  }
  i64 llBas = 0;
  i64 llHaut = 0;
  pclTA->vxGetIdAutoBounds(&llBas, &llHaut);
  if (llBas != 0 || llHaut != 0) vxSetIdAutoBounds(pclNouveau, llBas, llHaut);
}

void CTableQB::__xTransferRecord(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* pclPlan,
                                 IGaugeControl* piJauge, double dPas) {
  CTableQB* pclTA = pclTQBUTable(pclAncien);
  const CTableDesc* pclDescAncienne = pclTA->m_pclFic->pclGetTableDesc();
  const i64 nDernier = pclTA->m_pclFic->xllGetRecordCountInFile();
  const bool bMemos = pclPlan->bUpgradeMemo();
  for (i64 n = 1; n <= nDernier; ++n) {
    CRecordQB* pclAncienRec = pclTA->m_pclFic->__xReadRecord(pclAncien, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    CRecordQB* pclNouveauRec = nullptr;
    try {
      // Every memo of the old record is read, whatever the access's memo
      // statuses say: a memo left unread would be lost by the rewrite.
      if (bMemos && pclAncienRec->bIsActive() && pclTA->m_pclMmo != nullptr && pclTA->m_pclMmo->bIsOpen()) {
        const std::vector<CItemData*>& tab = pclAncien->tabGetMemoItemData();
        for (u32 i = 0; i < tab.size(); ++i) {
          const CItem* pclItem = tab[i] != nullptr ? tab[i]->pclGetItem() : nullptr;
          if (pclItem == nullptr || !pclItem->bMemo() || !pclItem->bStocke()) continue;
          if (CTableQB::llGetMemoOffset(pclAncienRec, pclItem) == -1) continue;
          pclTA->__xReadItemMemo(pclAncien, pclAncienRec, pclItem, i, false);
          // A binary memo's information (and thumbnails) go with it.
          const CRecord::stMEMODEFINE* pst = pclAncienRec->pstGetMemoDefine(i);
          if (auto* pclBinaire = pst != nullptr ? dynamic_cast<CMemoQBBinary*>(pst->pclMemo) : nullptr)
            pclBinaire->xReadInfoHeader(nullptr, true, (pclItem->m_nOptions & CItem::kOPTION_THUMBNAILS) != 0);
        }
      }
      pclNouveauRec = m_pclFic->xpclCreateDefaultRecord();
      if (pclGetTableDesc()->bGetSpaceCompatible55()) _SetSpace(pclGetTableDesc(), pclNouveauRec);
      __xUpgradeOneRecord(pclNouveau, pclAncien, pclAncienRec, pclNouveauRec, pclDescAncienne, pclPlan);
      // The persisted computed items of the new description.
      if (pclNouveau != nullptr && pclNouveauRec->bIsActive())
        for (u32 i = 0; i < pclNouveau->nGetNumItemData(); ++i)
          if (CItemData* pclData = pclNouveau->pclGetNItemData(i);
              pclData->pclGetItem() != nullptr && pclData->pclGetItem()->vbComputedColumnPersist())
            pclData->ComputePersistedItem(pclNouveauRec);
      pclNouveauRec->m_llNumero = n;
      m_pclFic->SetRecordOffset(pclNouveauRec);
      if (bMemos && pclNouveauRec->bIsActive() && pclNouveau != nullptr &&
          __bInitMemoForAdd(pclNouveau, pclNouveauRec, n))
        __xSetMemo(pclNouveau, pclNouveauRec);
      _xUpgradeWriteRecordAt(pclNouveauRec, pclAncienRec, false);
    } catch (...) {
      if (pclNouveauRec != nullptr) pclNouveauRec->dwRelease();
      pclAncienRec->dwRelease();
      throw;
    }
    pclNouveauRec->dwRelease();
    pclAncienRec->dwRelease();
    if (piJauge != nullptr && dPas > 0) piJauge->Increase(dPas);
    TQBUEtape();
  }
}

void CTableQB::__xUpgradeOneRecord(CDataAccess* pclNouveau, CDataAccess* pclAncienAcces, const CRecordQB* pclAncien,
                                   CRecordQB* pclNouveauRec, const CTableDesc* pclDescAncienne, CUpgrade* pclPlan) {
  const CTableDesc* pclDesc = pclGetTableDesc();
  for (const auto& [nNouveau, nAncien] : pclPlan->tabGetItems()) {
    const CItem* pclN = pclTQBUPhysique(pclDesc, nNouveau);
    const CItem* pclA = pclTQBUPhysique(pclDescAncienne, nAncien);
    if (pclN == nullptr || pclA == nullptr) continue;
    if (pclPlan->bUpgradeNullSupport()) pclNouveauRec->vItemValueDefined(pclN, true, static_cast<u32>(-1));
    if (!pclN->bMemo() && !pclA->bMemo()) {
      __xUpgradeItem(pclN, pclNouveauRec, pclA, pclAncien, pclDescAncienne, pclPlan);
      continue;
    }
    if (pclPlan->bUpgradeMemo()) {
      if (!pclAncien->bIsDeleted())
        __xUpgradeMemoItem(pclNouveau, pclAncienAcces, pclN, pclNouveauRec, pclA, pclAncien);
      continue;
    }
    // The memo stays where it is in the memo file.
    if (!pclN->bMemo() || !pclA->bMemo()) continue;
    CTableQB::SetMemoOffset(pclNouveauRec, pclN, CTableQB::llGetMemoOffset(pclAncien, pclA));
    const bool bDefini = !pclDescAncienne->bGetNullSupported() || pclAncien->vbItemValueDefined(pclA) ||
                         !pclDesc->bGetNullSupported() || !pclN->bComputedNullAllowed();
    pclNouveauRec->vItemValueDefined(pclN, bDefini, static_cast<u32>(-1));
  }
  if (pclPlan->bNewTableWithNewIDAuto() && !pclAncien->bIsDeleted()) {
    const CItem* pclId = pclTQBUPhysique(pclDesc, pclPlan->nGetNewTableIDAutoRank());
    if (pclId != nullptr) {
      long long ll = 0;
      if (pclPlan->pclGetIDAuto()->nGetINT_64(&ll) != 0) ll = 0;
      // The identifier's bytes at its own width.
      const u32 nTaille = pclId->nGetItemSize() < sizeof(ll) ? pclId->nGetItemSize() : static_cast<u32>(sizeof(ll));
      pclNouveauRec->vxSetItemValue(pclId, 0, &ll, nTaille, 0);
      pclPlan->IncIDAuto();
    }
  }
  __UpgradeRecordHeader(pclDesc, pclNouveauRec, pclAncien);
}

void CTableQB::__xUpgradeMemoItem(CDataAccess* pclNouveau, CDataAccess* pclAncien, const CItem* pclN,
                                  CRecordQB* pclNouveauRec, const CItem* pclA, const CRecordQB* pclAncienRec) {
  std::vector<u8> tabOctets;
  if (pclA->bMemo()) {
    const int nA = nTQBUIndiceMemo(pclAncien, pclA);
    const CRecord::stMEMODEFINE* pst = nA >= 0 ? pclAncienRec->pstGetMemoDefine(static_cast<u32>(nA)) : nullptr;
    const auto* pclMemo = pst != nullptr ? dynamic_cast<const CMemo*>(pst->pclMemo) : nullptr;
    // A memo the old record does not hold (none, or not read) leaves the
    // new item's default.
    if (pclMemo == nullptr) return;
    // A memo of the same family is copied whole: a binary one with its
    // attached-file information and its thumbnails.
    const auto bUnicode = [](const CItem* pcl) { return pcl->m_nType == CItem::TYPE_MEMO_UNICODE; };
    const int nN = nTQBUIndiceMemo(pclNouveau, pclN);
    if (pclN->bMemo() && nN >= 0 && pclN->bMemoBinary() == pclA->bMemoBinary() && bUnicode(pclN) == bUnicode(pclA)) {
      CVJUnknown* pclCopie = nullptr;
      if (const auto* pclBinaire = dynamic_cast<const CMemoQBBinary*>(pclMemo))
        pclCopie = pclBinaire->xpclGetCopy(true);
      else if (const auto* pclTexte = dynamic_cast<const CMemoQBText*>(pclMemo))
        pclCopie = pclTexte->xpclGetCopy(true);
      if (pclCopie != nullptr) {
        pclNouveauRec->SetMemo(static_cast<u32>(nN), pclCopie);
        pclNouveauRec->SetMemoDefine(static_cast<u32>(nN), CRecord::kMEMO_DEFINI_UTILISATEUR);
        return;
      }
    }
    tabOctets.assign(pclMemo->xpbyGetBuf(), pclMemo->xpbyGetBuf() + pclMemo->xdwGetSize());
  } else if (pclA->m_nType == CItem::TYPE_TEXTE) {
    const std::string s = sTQBUTexte(pclAncienRec, pclA, 0);
    tabOctets.assign(s.begin(), s.end());
  } else {
    CAny clValeur;
    pclAncienRec->GetItemValue(&clValeur, pclA, 0, 0);
    unsigned long n = 0;
    void* p = nullptr;
    if (clValeur.pclGetKind()->nGetUtilDataSize(&n) >= 100 || clValeur.pclGetKind()->nGetDataAdr(&p) >= 100) return;
    tabOctets.assign(static_cast<const u8*>(p), static_cast<const u8*>(p) + n);
  }
  if (pclN->bMemo()) {
    const int nN = nTQBUIndiceMemo(pclNouveau, pclN);
    if (nN < 0) return;
    CMemoQB* pclMemo = pclN->bMemoBinary() ? static_cast<CMemoQB*>(new CMemoQBBinary(pclN)) : new CMemoQBText();
    pclNouveauRec->SetMemo(static_cast<u32>(nN), pclMemo);
    pclMemo->SetData(tabOctets.data(), static_cast<u32>(tabOctets.size()));
    pclNouveauRec->SetMemoDefine(static_cast<u32>(nN), CRecord::kMEMO_DEFINI_UTILISATEUR);
    return;
  }
  if (pclN->m_nType == CItem::TYPE_TEXTE) {
    const u32 nUtile = pclN->m_nTaille > 0 ? pclN->m_nTaille - 1 : 0;
    const u32 n = static_cast<u32>(tabOctets.size()) < nUtile ? static_cast<u32>(tabOctets.size()) : nUtile;
    pclNouveauRec->vxSetItemValue(pclN, 0, tabOctets.data(), n, 0);
    return;
  }
  CAny clBinaire;
  clBinaire.__SetType(28);
  clBinaire.pclGetKind()->SetValue(tabOctets.data(), static_cast<unsigned long>(tabOctets.size()));
  try {
    pclNouveauRec->vxSetItemValue(pclN, &clBinaire, 0, static_cast<u32>(-1));
  } catch (const CXError&) {
    // Bytes that do not convert leave the default value.
  }
}

void CTableQB::__UpgradeRecordHeader(const CTableDesc* pclDesc, CRecordQB* pclNouveau, const CRecordQB* pclAncien) {
  pclNouveau->CopyHeader(*pclAncien);
  if (!pclDesc->m_bRepeatableRead) pclNouveau->SetFlags(static_cast<u8>(pclNouveau->byGetFlags() & ~0x08u));
}

void CTableQB::__xUpgradeItem(const CItem* pclNouveau, CRecordQB* pclNouveauRec, const CItem* pclAncien,
                              const CRecordQB* pclAncienRec, const CTableDesc* pclDescAncienne, CUpgrade* pclPlan) {
  if (pclNouveau->bComposedKey() || (pclNouveau->bIsComputed() && !pclNouveau->vbComputedColumnPersist())) return;
  const u32 nElements = pclNouveau->nGetDimension() < pclAncien->nGetDimension() ? pclNouveau->nGetDimension()
                                                                                  : pclAncien->nGetDimension();
  const bool bNullAncien = pclDescAncienne->bGetNullSupported() && !pclAncienRec->vbItemValueDefined(pclAncien);
  const u16 eA = pclAncien->m_nTypeAnalyse;
  const u16 eN = pclNouveau->m_nTypeAnalyse;
  for (u32 i = 0; i < nElements; ++i) {
    CAny clValeur;
    bool bNull = bNullAncien;
    if (!bNull) pclAncienRec->GetItemValue(&clValeur, pclAncien, static_cast<int>(i), 0);
    if (bNull && !pclNouveau->bComputedNullAllowed()) bNull = false;  // the empty value of the old kind
    // An 8-bit text read in the code page of the old file's character set
    // (a fixed-length one without its blanks); a Unicode text written in
    // that of the new file's.
    if (!bNull && pclAncien->m_nType == CItem::TYPE_TEXTE && pclNouveau->m_nType == CItem::TYPE_UNICODE) {
      std::string s = sTQBUTexte(pclAncienRec, pclAncien, i);
      if (pclDescAncienne->bGetSpaceCompatible55())
        while (!s.empty() && s.back() == ' ') s.pop_back();
      std::vector<wchar_t> tab(s.size() + 1, 0);
      const int n = s.empty()
                        ? 0
                        : MultiByteToWideChar(nTQBUCodePage(pclDescAncienne->m_nCharset), 0, s.data(),
                                              static_cast<int>(s.size()), tab.data(), static_cast<int>(tab.size()));
      pclNouveauRec->vxSetItemValue(pclNouveau, 0, tab.data(), static_cast<u32>(n > 0 ? n : 0) * 4, i);
      if (n == 0) pclNouveauRec->vItemValueDefined(pclNouveau, true, static_cast<u32>(-1));
      continue;
    }
    if (!bNull && pclAncien->m_nType == CItem::TYPE_UNICODE && pclNouveau->m_nType == CItem::TYPE_TEXTE) {
      const u8* p = const_cast<CRecordQB*>(pclAncienRec)->pGetValue(pclAncien, i);
      std::wstring sW;
      for (u32 k = 0; p != nullptr && k + 1 < pclAncien->m_nTaille; k += 2) {
        const u16 w = static_cast<u16>(p[k] | (p[k + 1] << 8));
        if (w == 0) break;
        sW += static_cast<wchar_t>(w);
      }
      std::vector<char> tab(sW.size() * 4 + 1, 0);
      const int n = sW.empty() ? 0
                               : WideCharToMultiByte(nTQBUCodePage(pclGetTableDesc()->m_nCharset), 0, sW.data(),
                                                     static_cast<int>(sW.size()), tab.data(),
                                                     static_cast<int>(tab.size()), nullptr, nullptr);
      pclNouveauRec->vxSetItemValue(pclNouveau, 0, tab.data(), static_cast<u32>(n > 0 ? n : 0), i);
      continue;
    }
    if (eA != eN && (eA == kTQBU_HEURE || eA == kTQBU_DATE) && bNullAncien && pclNouveau->bComputedNullAllowed()) {
      pclNouveauRec->vItemValueDefined(pclNouveau, false, static_cast<u32>(-1));
      continue;
    }
    if (bNull) {
      pclNouveauRec->vItemValueDefined(pclNouveau, false, static_cast<u32>(-1));
      continue;
    }
    if (eA != eN) {
      if (eA == kTQBU_HEURE || eA == kTQBU_DATE) {
        // The text itself: its digits say the time or the date.
        const std::string s = sTQBUTexte(pclAncienRec, pclAncien, i);
        if (eA == kTQBU_HEURE && eN == kTQBU_DUREE) {
          TQBUDuree(&clValeur, static_cast<i64>(nTQBUChiffres(s, 0, 2)) * 3600000 + nTQBUChiffres(s, 2, 2) * 60000 +
                                   nTQBUChiffres(s, 4, 2) * 1000 + nTQBUChiffres(s, 6, 3));
        } else if (eA == kTQBU_HEURE && eN == kTQBU_DATEHEURE) {
          TQBUDateHeure(&clValeur, 0, 0, 0, nTQBUChiffres(s, 0, 2), nTQBUChiffres(s, 2, 2), nTQBUChiffres(s, 4, 2),
                        nTQBUChiffres(s, 6, 3));
        } else if (eA == kTQBU_DATE && eN == kTQBU_DATEHEURE) {
          TQBUDateHeure(&clValeur, nTQBUChiffres(s, 0, 4), nTQBUChiffres(s, 4, 2), nTQBUChiffres(s, 6, 2), 0, 0, 0, 0);
        } else if (eN == kTQBU_DATE || eN == kTQBU_HEURE || eN == kTQBU_DUREE || pclNouveau->bNumerical()) {
          TQBUZero(&clValeur);
        }
      } else if (eA == kTQBU_DUREE && eN == kTQBU_HEURE) {
        // The whole time of the day as the time text HHMMSSmmm.
        i64 ms = llTQBUDuree(&clValeur) % kTQBU_MS_JOUR;
        if (ms < 0) ms += kTQBU_MS_JOUR;
        char sz[16];
        std::snprintf(sz, sizeof(sz), "%02d%02d%02d%03d", static_cast<int>(ms / 3600000),
                      static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
        pclNouveauRec->vxSetItemValue(pclNouveau, 0, sz, static_cast<u32>(std::strlen(sz)), i);
        continue;
      } else {
        (void)__xUpgradeItemWithSpecialCast(&clValeur, pclAncien, pclNouveau, pclDescAncienne->m_nCharset,
                                            pclGetTableDesc()->m_nCharset);
      }
    }
    // Asked so (an SQL ALTER TABLE): a number past the range of the new
    // integer item fails the upgrade, the files left as they were, as the
    // write of a record refuses it.
    const u16 wTypeKL = pclNouveau->wGetKLType();
    if (pclPlan->bIntegersInRange() && wTypeKL >= 2 && wTypeKL <= 9 && !clValeur.bEstNull() &&
        clValeur.nGetTypeCode() != wTypeKL) {
      u64 n = 0;
      if (ePlageEntierItem(clValeur, wTypeKL, &n) == EPlageEntier::kHORS_PLAGE)
        xThrowError(CTableQB::kSOURCE, kTQBU_POINT_PLAGE, 71002, pclGetTableDesc()->pszGetLogicalName(),
                    pclNouveau->pszGetName());
    }
    pclNouveauRec->vxSetItemValue(pclNouveau, &clValeur, i, static_cast<u32>(-1));
    // Fixed-length texts: completed with blanks, or their blanks removed;
    // a time text grown is completed with zeros.
    if (pclNouveau->m_nType == CItem::TYPE_TEXTE && pclNouveau->m_nTaille > 0) {
      char* p = reinterpret_cast<char*>(pclNouveauRec->pGetValue(pclNouveau, i));
      const std::size_t nUtile = pclNouveau->m_nTaille - 1;
      std::size_t n = strnlen(p, nUtile);
      if (eA == kTQBU_HEURE && eN == kTQBU_HEURE && pclNouveau->m_nTaille > pclAncien->m_nTaille) {
        while (n > 0 && p[n - 1] == ' ') --n;
        for (; n < nUtile; ++n) p[n] = '0';
        p[n] = 0;
      } else if (pclPlan->bAddSpace()) {
        for (; n < nUtile; ++n) p[n] = ' ';
        p[n] = 0;
      } else if (pclPlan->bDeleteSpace()) {
        while (n > 0 && p[n - 1] == ' ') p[--n] = 0;
      }
    }
  }
}

bool CTableQB::__xUpgradeItemWithSpecialCast(CAny* pclValeur, const CItem* pclAncien, const CItem* pclNouveau,
                                             u32 /*nCharsetAncien*/, u32 /*nCharsetNouveau*/) {
  const u16 eA = pclAncien->m_nTypeAnalyse;
  const u16 eN = pclNouveau->m_nTypeAnalyse;
  const bool bNumN = pclNouveau->bNumerical();
  if (bTQBUTexte(eA) || eA == kTQBU_MEMO_BINAIRE || bTQBUUnicode(eA)) {
    if (eN == kTQBU_DATEHEURE) {
      TQBUDateHeure(pclValeur, 0, 0, 0, 0, 0, 0, 0);
      return true;
    }
    if (eN == kTQBU_DUREE) {
      TQBUZero(pclValeur);
      return true;
    }
    // Texts of the other width go through the ordinary conversion.
    return false;
  }
  if (eA == kTQBU_DATEHEURE) {
    if (eN == kTQBU_DUREE || bNumN) {
      TQBUZero(pclValeur);
      return true;
    }
    return false;
  }
  if (eA == kTQBU_DUREE) {
    // The whole time of the day: hours, minutes, seconds and milliseconds.
    i64 ms = llTQBUDuree(pclValeur) % kTQBU_MS_JOUR;
    if (ms < 0) ms += kTQBU_MS_JOUR;
    const int h = static_cast<int>(ms / 3600000);
    const int mi = static_cast<int>(ms / 60000 % 60);
    const int s = static_cast<int>(ms / 1000 % 60);
    const int mil = static_cast<int>(ms % 1000);
    if (eN == kTQBU_DATEHEURE) {
      TQBUDateHeure(pclValeur, 0, 0, 0, h, mi, s, mil);
      return true;
    }
    if (eN == kTQBU_HEURE) {
      char sz[16];
      std::snprintf(sz, sizeof(sz), "%02d%02d%02d%03d", h, mi, s, mil);
      const CXYString<char> sTexte(sz);
      pclValeur->__SetType(19);
      pclValeur->pclGetKind()->SetValue(&sTexte);
      return true;
    }
    if (eN == kTQBU_DATE || bNumN) {
      TQBUZero(pclValeur);
      return true;
    }
    return false;
  }
  if (pclAncien->bNumerical()) {
    if (eN == kTQBU_DATEHEURE) {
      TQBUDateHeure(pclValeur, 0, 0, 0, 0, 0, 0, 0);
      return true;
    }
    if (eN == kTQBU_HEURE || eN == kTQBU_DATE) {
      TQBUZero(pclValeur);
      return true;
    }
  }
  return false;
}

void CTableQB::__xHReindexeUpgrade(CUpgrade* pclPlan, CDataAccess* pclAccess, u32 eMode, IGaugeControl* piJauge,
                                   u32 nValeur) {
  // The rebuild keeps its temporary files in the plan's backup directory:
  // the context's setting for the rebuild, put back after it.
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  const wchar_t* pszSauvegarde = pclPlan != nullptr ? pclPlan->pszGetBackupDirectory() : nullptr;
  if (pclContexte == nullptr || pszSauvegarde == nullptr || *pszSauvegarde == 0) {
    xHReindexe(pclAccess, eMode, piJauge, nValeur);
    return;
  }
  struct STRemet {
    CContext* pcl;
    std::wstring sAvant;
    ~STRemet() { pcl->SetReindexTempDirectory(sAvant.c_str()); }
  } st{pclContexte, pclContexte->pszGetReindexTempDirectory()};
  pclContexte->SetReindexTempDirectory(pszSauvegarde);
  xHReindexe(pclAccess, eMode, piJauge, nValeur);
}

void CTableQB::_xUpgradeWriteRecordAt(CRecordQB* pclNouveau, const CRecordQB* pclAncien, bool bAjuste) {
  m_pclFic->xUpgradeWriteRecord(pclNouveau, bAjuste ? pclAncien : nullptr, bAjuste);
}

namespace {

// The note of an exchange about to begin (see CNoteEchange), written whole
// under a name of its own, then put under the mark's name, and held
// locked in *pclNote until the exchange ends; false when a file is not as
// the plan says (the plain mark is made instead).
bool TQBUbNoteEchange(const CUpgrade* pclPlan, const std::wstring& sAncienFic, const std::wstring& sNouveauFic,
                      const std::wstring& sMarque, CNoteCompaction* pclNote) {
  const std::wstring sAB = pclPlan->pzGetOldName();
  const std::wstring sNB = pclPlan->pzGetNewName();
  std::vector<CNoteEchange::STPartie> tab;
  const auto Partie = [&](bool bAncien, bool bNouveau, const std::wstring& sA, const std::wstring& sN) {
    if (!bAncien && !bNouveau) return true;
    const char e = bAncien && bNouveau ? CNoteEchange::GENRE_ECHANGE
                   : bNouveau         ? CNoteEchange::GENRE_VERS_ANCIEN
                                      : CNoteEchange::GENRE_VERS_NOUVEAU;
    tab.emplace_back();
    return CNoteEchange::bPartie(e, sA, sN, &tab.back());
  };
  bool b = Partie(true, true, sAncienFic, sNouveauFic);
  if (b && pclPlan->bUpgradeIndex())
    b = Partie(pclPlan->bOldTableWithIndex(), pclPlan->bNewTableWithIndex(), CTableQB::BuildNDXName(sAB.c_str()),
               CTableQB::BuildNDXName(sNB.c_str()));
  if (b && pclPlan->bUpgradeFTX())
    b = Partie(pclPlan->bOldTableWithFTIndex(), pclPlan->bNewTableWithFTIndex(), CTableQB::BuildFTXName(sAB.c_str()),
               CTableQB::BuildFTXName(sNB.c_str()));
  if (b && pclPlan->bUpgradeMemo())
    b = Partie(pclPlan->bOldTableWithMemo(), pclPlan->bNewTableWithMemo(), CTableQB::BuildMMOName(sAB.c_str()),
               CTableQB::BuildMMOName(sNB.c_str()));
  return b && CNoteEchange::bPose(tab, sMarque, pclNote);
}

}  // namespace

// ---- The two sets exchanged.

void CTableQB::xSwapFiles(CUpgrade* pclPlan) {
  const std::wstring sAncienFic = sTQBUFic(pclPlan->pzGetOldName(), pclPlan->pzGetOldExtension());
  const std::wstring sNouveauFic = sTQBUFic(pclPlan->pzGetNewName(), pclPlan->pzGetNewExtension());
  const std::wstring sMarque = sUpgradeMark(sAncienFic);
  struct STPartie {
    std::wstring sAncien;
    std::wstring sNouveau;
    bool bEchange;  // else a move of one name to the other
    bool bVersAncien;
  };
  // What was done, to be undone in the reverse order.
  std::vector<STPartie> tabFaites;
  const auto Defait = [&] {
    for (auto it = tabFaites.rbegin(); it != tabFaites.rend(); ++it) {
      if (it->bEchange)
        __bSwapFile(it->sAncien.c_str(), it->sNouveau.c_str(), nullptr);
      else if (it->bVersAncien)
        CDiskFileNoms::bRename(it->sNouveau.c_str(), it->sAncien.c_str());
      else
        CDiskFileNoms::bRename(it->sAncien.c_str(), it->sNouveau.c_str());
    }
  };
  const auto Partie = [&](bool bAncienA, bool bNouveauA, const std::wstring& sA, const std::wstring& sN,
                          unsigned int nPoint) {
    _CXErrorModule7 clErreur;
    if (bAncienA && bNouveauA) {
      if (!__bSwapFile(sA.c_str(), sN.c_str(), &clErreur)) {
        Defait();
        CDiskFileNoms::bDelete(sMarque.c_str());
        TQBULance(&clErreur, nPoint);
      }
      tabFaites.push_back({sA, sN, true, false});
    } else if (bNouveauA) {
      if (!CDiskFileNoms::bRename(sA.c_str(), sN.c_str(), &clErreur)) {
        Defait();
        CDiskFileNoms::bDelete(sMarque.c_str());
        TQBULance(&clErreur, nPoint);
      }
      tabFaites.push_back({sA, sN, false, true});
    } else if (bAncienA) {
      if (!CDiskFileNoms::bRename(sN.c_str(), sA.c_str(), &clErreur)) {
        Defait();
        CDiskFileNoms::bDelete(sMarque.c_str());
        TQBULance(&clErreur, nPoint);
      }
      tabFaites.push_back({sA, sN, false, false});
    }
    TQBUEtape();
  };
  const std::wstring sAB = pclPlan->pzGetOldName();
  const std::wstring sNB = pclPlan->pzGetNewName();
  // The mark tells which files move: a kill in the middle leaves a note
  // that the next open undoes (CNoteEchange), held locked meanwhile.
  CNoteCompaction clNote;
  if (!TQBUbNoteEchange(pclPlan, sAncienFic, sNouveauFic, sMarque, &clNote))
    TQBUPoseMarque(sMarque, kTQBU_POINT_ECHANGE_FIC);
  TQBUEtape();
  Partie(true, true, sAncienFic, sNouveauFic, kTQBU_POINT_ECHANGE_FIC);
  if (pclPlan->bUpgradeIndex()) {
    Partie(pclPlan->bOldTableWithIndex(), pclPlan->bNewTableWithIndex(), BuildNDXName(sAB.c_str()),
           BuildNDXName(sNB.c_str()), kTQBU_POINT_ECHANGE_NDX);
  } else if (pclPlan->bBackup() && pclPlan->bOldTableWithIndex()) {
    _CXErrorModule7 clErreur;
    if (!CDiskFileNoms::bCopy(BuildNDXName(sNB.c_str()).c_str(), BuildNDXName(sAB.c_str()).c_str(), &clErreur)) {
      Defait();
      CDiskFileNoms::bDelete(sMarque.c_str());
      TQBULance(&clErreur, kTQBU_POINT_ECHANGE_NDX);
    }
  }
  if (pclPlan->bUpgradeFTX()) {
    Partie(pclPlan->bOldTableWithFTIndex(), pclPlan->bNewTableWithFTIndex(), BuildFTXName(sAB.c_str()),
           BuildFTXName(sNB.c_str()), kTQBU_POINT_ECHANGE_NDX);
  } else if (pclPlan->bBackup() && pclPlan->bOldTableWithFTIndex()) {
    _CXErrorModule7 clErreur;
    if (!CDiskFileNoms::bCopy(BuildFTXName(sNB.c_str()).c_str(), BuildFTXName(sAB.c_str()).c_str(), &clErreur)) {
      Defait();
      CDiskFileNoms::bDelete(sMarque.c_str());
      TQBULance(&clErreur, kTQBU_POINT_ECHANGE_NDX);
    }
  }
  if (pclPlan->bUpgradeMemo()) {
    Partie(pclPlan->bOldTableWithMemo(), pclPlan->bNewTableWithMemo(), BuildMMOName(sAB.c_str()),
           BuildMMOName(sNB.c_str()), kTQBU_POINT_ECHANGE_MMO);
  } else if (pclPlan->bBackup() && pclPlan->bOldTableWithMemo()) {
    _CXErrorModule7 clErreur;
    if (!__bCopyMMOFile(pclPlan, &clErreur)) {
      Defait();
      CDiskFileNoms::bDelete(sMarque.c_str());
      TQBULance(&clErreur, kTQBU_POINT_ECHANGE_MMO);
    }
  }
  CDiskFileNoms::bDelete(sMarque.c_str());
  clNote.Ferme();
  TQBUEtape();
}

void CTableQB::xRenameFiles(CUpgrade* pclPlan) {
  try {
    xSwapFiles(pclPlan);
  } catch (...) {
    DeleteTempFiles(pclPlan);
    throw;
  }
  const std::wstring sNB = pclPlan->pzGetNewName();
  CDiskFileNoms::bDelete(sTQBUFic(sNB.c_str(), pclPlan->pzGetNewExtension()).c_str());
  if (pclPlan->bOldTableWithIndex()) CDiskFileNoms::bDelete(BuildNDXName(sNB.c_str()).c_str());
  if (pclPlan->bOldTableWithFTIndex()) CDiskFileNoms::bDelete(BuildFTXName(sNB.c_str()).c_str());
  if (pclPlan->bOldTableWithMemo()) CDiskFileNoms::bDelete(BuildMMOName(sNB.c_str()).c_str());
  // Companions of the new set that no exchange took.
  if (!pclPlan->bUpgradeIndex() && pclPlan->bNewTableWithIndex())
    CDiskFileNoms::bDelete(BuildNDXName(sNB.c_str()).c_str());
  if (!pclPlan->bUpgradeMemo() && pclPlan->bNewTableWithMemo())
    CDiskFileNoms::bDelete(BuildMMOName(sNB.c_str()).c_str());
  if (!pclPlan->bUpgradeFTX() && pclPlan->bNewTableWithFTIndex())
    CDiskFileNoms::bDelete(BuildFTXName(sNB.c_str()).c_str());
}

// ---- The set moved to another name.

namespace {

std::wstring sTQBUDossier(const std::wstring& s) {
  const std::size_t n = s.find_last_of(L"/\\");
  return n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
}

}  // namespace

void CTableQB::xMoveSet(const wchar_t* pszBase, const wchar_t* pszExtension, const wchar_t* pszNouvelleBase,
                        const wchar_t* pszNouvelleExtension, bool bNdx, bool bFtx, bool bMmo) {
  const std::wstring sFic = sTQBUFic(pszBase, pszExtension);
  const std::wstring sNouveauFic = sTQBUFic(pszNouvelleBase, pszNouvelleExtension);
  if (sFic == sNouveauFic) return;
  // (file, its name to come), the data file last: under the new name the
  // data file appears once its companions are all there.
  std::vector<std::pair<std::wstring, std::wstring>> tab;
  const auto Ajoute = [&](bool b, const std::wstring& sDe, const std::wstring& sVers) {
    if (b && sDe != sVers && CDiskFileNoms::bExist(sDe.c_str())) tab.emplace_back(sDe, sVers);
  };
  Ajoute(bNdx, BuildNDXName(pszBase), BuildNDXName(pszNouvelleBase));
  Ajoute(bFtx, BuildFTXName(pszBase), BuildFTXName(pszNouvelleBase));
  Ajoute(bMmo, BuildMMOName(pszBase), BuildMMOName(pszNouvelleBase));
  tab.emplace_back(sFic, sNouveauFic);
  _CXErrorModule7 clErreur;
  // Files already under the new name are not replaced: the set stays
  // under its name.
  for (const auto& [sDe, sVers] : tab) {
    if (!CDiskFileNoms::bExist(sVers.c_str())) continue;
    errno = EEXIST;
    (void)fichiers::bResultat(false, &clErreur, sDe.c_str(), sVers.c_str(), fichiers::MSG_CREATION, sVers.c_str());
    TQBULance(&clErreur, kTQBU_POINT_NOM);
  }
  // A note beside each name, so that the next open of either finds it:
  // the old name's says its files went to the new name, the new name's
  // the same from its side and that it follows the old name's. The old
  // name's note goes first when the move is over: from then on the new
  // name's merely goes.
  const std::wstring sMarque = sUpgradeMark(sFic);
  const std::wstring sMarqueNouvelle = sUpgradeMark(sNouveauFic);
  std::vector<CNoteEchange::STPartie> tabAncien(tab.size());
  std::vector<CNoteEchange::STPartie> tabNouveau(tab.size());
  bool b = true;
  for (std::size_t i = 0; b && i < tab.size(); ++i)
    b = CNoteEchange::bPartie(CNoteEchange::GENRE_VERS_NOUVEAU, tab[i].first, tab[i].second, &tabAncien[i]) &&
        CNoteEchange::bPartie(CNoteEchange::GENRE_VERS_ANCIEN, tab[i].second, tab[i].first, &tabNouveau[i]);
  CNoteCompaction clNoteNouvelle;
  CNoteCompaction clNote;
  if (!b || !CNoteEchange::bPose(tabNouveau, sMarqueNouvelle, &clNoteNouvelle, sMarque)) {
    (void)fichiers::bResultat(false, &clErreur, nullptr, sMarqueNouvelle.c_str(), fichiers::MSG_ECRITURE,
                              sMarqueNouvelle.c_str());
    TQBULance(&clErreur, kTQBU_POINT_NOM);
  }
  TQBUEtape();
  if (!CNoteEchange::bPose(tabAncien, sMarque, &clNote)) {
    (void)fichiers::bResultat(false, &clErreur, nullptr, sMarque.c_str(), fichiers::MSG_ECRITURE, sMarque.c_str());
    CDiskFileNoms::bDelete(sMarqueNouvelle.c_str());
    TQBULance(&clErreur, kTQBU_POINT_NOM);
  }
  TQBUEtape();
  for (std::size_t i = 0; i < tab.size(); ++i) {
    if (!CDiskFileNoms::bRename(tab[i].second.c_str(), tab[i].first.c_str(), &clErreur)) {
      while (i > 0) {
        --i;
        CDiskFileNoms::bRename(tab[i].first.c_str(), tab[i].second.c_str());
      }
      CDiskFileNoms::bDelete(sMarque.c_str());
      CDiskFileNoms::bDelete(sMarqueNouvelle.c_str());
      TQBULance(&clErreur, kTQBU_POINT_NOM);
    }
    TQBUEtape();
  }
  // The files are durable under their new names before the notes go.
  CNoteCompaction::SyncDossier(sTQBUDossier(sNouveauFic));
  if (sTQBUDossier(sFic) != sTQBUDossier(sNouveauFic)) CNoteCompaction::SyncDossier(sTQBUDossier(sFic));
  CDiskFileNoms::bDelete(sMarque.c_str());
  CNoteCompaction::SyncDossier(sTQBUDossier(sFic));
  clNote.Ferme();
  TQBUEtape();
  CDiskFileNoms::bDelete(sMarqueNouvelle.c_str());
  CNoteCompaction::SyncDossier(sTQBUDossier(sNouveauFic));
  clNoteNouvelle.Ferme();
  TQBUEtape();
}

void CTableQB::DeleteTempFiles(CUpgrade* pclPlan) {
  const std::wstring sNB = pclPlan->pzGetNewName();
  CDiskFileNoms::bDelete(sTQBUFic(sNB.c_str(), pclPlan->pzGetNewExtension()).c_str());
  if (pclPlan->bNewTableWithIndex()) CDiskFileNoms::bDelete(BuildNDXName(sNB.c_str()).c_str());
  if (pclPlan->bNewTableWithFTIndex()) CDiskFileNoms::bDelete(BuildFTXName(sNB.c_str()).c_str());
  if (pclPlan->bNewTableWithMemo()) CDiskFileNoms::bDelete(BuildMMOName(sNB.c_str()).c_str());
}

void CTableQB::DeleteIndex(CUpgrade* pclPlan) { CDiskFileNoms::bDelete(BuildNDXName(pclPlan->pzGetOldName()).c_str()); }

void CTableQB::DeleteFTIndex(CUpgrade* pclPlan) {
  CDiskFileNoms::bDelete(BuildFTXName(pclPlan->pzGetOldName()).c_str());
}

bool CTableQB::__bCopyMMOFile(CUpgrade* pclPlan, CXError* pclErreur) {
  return CDiskFileNoms::bCopy(BuildMMOName(pclPlan->pzGetNewName()).c_str(),
                              BuildMMOName(pclPlan->pzGetOldName()).c_str(), pclErreur);
}

}  // namespace vj
