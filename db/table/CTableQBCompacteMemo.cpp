// Compaction of a local table's memo file: the live memos are written one
// after the other into a new memo file beside a copy of the data file whose
// records are made to point at them, and the two new files then take the
// places of the data and memo files. Every record keeps its number, state,
// identifier and keys (the index file stays as it is); the data file's
// header (counts, identifier bounds, highest identifier, modification
// counter) comes over with the copy.
//
// Each file is exchanged with its new version in one atomic step, so that a
// kill always leaves a data file under the table's name, the former or the
// new one. The compaction keeps a note beside the data file (CNoteCompaction)
// from before its temporary set exists until after it is gone: a kill
// between the two exchanges leaves records pointing into the other memo
// file, and the next open, finding the note, exchanges the memo files too;
// a kill anywhere else leaves a set that the next open deletes.
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CLocks.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/table/CNoteCompaction.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CDiskFile.h"
#include "util/files/CDiskFileNoms.h"

namespace vj {

namespace {

constexpr unsigned int kTQBC_ERR_OCCUPE = 71304;
constexpr unsigned int kTQBC_ERR_MEMO_ENDOMMAGE = 71404;

// Swallows the failure of a clean-up step: the first failure is the one
// passed on.
template <class F>
void TQBCSansErreur(F f) {
  try {
    f();
  } catch (...) {
  }
}

// A table object of its own on the new files, with a cursor.
class CTQBCTableTemporaire {
 public:
  // The files are a copy of the source's, enciphered with its key: they
  // are opened with that key as it is (derived again from the password
  // under another name, it could differ; not given, records and memos would
  // be read and written with the all-zero key).
  CTQBCTableTemporaire(const std::wstring& sBase, CTableDesc* pclDesc, const u8* pbyCle)
      : m_pclTable(new CTableQB(sBase.c_str(), 1030, 1)) {
    m_pclTable->_AddRefQBManager(0);
    try {
      m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      m_pclAcces = CTableAccess::pclCreateTableAccess(L"TEMPORAIRE", m_pclTable, nullptr, nullptr, 1, 0);
      m_pclTable->pclGetFic()->SetCryptKey(pbyCle);
      m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    } catch (...) {
      Libere();
      throw;
    }
  }
  ~CTQBCTableTemporaire() { Libere(); }
  CTQBCTableTemporaire(const CTQBCTableTemporaire&) = delete;
  CTQBCTableTemporaire& operator=(const CTQBCTableTemporaire&) = delete;
  CTableQB* pcl() const { return m_pclTable; }
  CTableAccess* pclAcces() const { return m_pclAcces; }
  // Closes the files and gives the objects back.
  void Libere() {
    if (m_pclTable == nullptr) return;
    TQBCSansErreur([&] {
      if (m_pclAcces != nullptr) m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    });
    TQBCSansErreur([&] { m_pclTable->__CloseFiles(); });
    delete m_pclAcces;
    m_pclAcces = nullptr;
    m_pclTable->dwReleaseQBManager(0);
    m_pclTable = nullptr;
  }

 private:
  CTableQB* m_pclTable;
  CTableAccess* m_pclAcces = nullptr;
};

// A base of the "qb" family that no file of the directory has with any of
// the set's extensions; empty when none was found.
std::wstring sTQBCNomLibre(const std::wstring& sDossier) {
  static constexpr wchar_t kCaracteres[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device clGraine;
  std::mt19937 clHasard(clGraine());
  std::uniform_int_distribution<std::size_t> clTirage(0, std::size(kCaracteres) - 2);
  for (int nEssai = 0; nEssai < 100; ++nEssai) {
    std::wstring sNom = L"qb";
    for (int i = 0; i < 8; ++i) sNom += kCaracteres[clTirage(clHasard)];
    bool bLibre = true;
    for (const wchar_t* psz : {L"", L".fic", L".ndx", L".mmo", L".ftx"})
      bLibre = bLibre && !CDiskFileNoms::bExist((sDossier + sNom + psz).c_str());
    if (bLibre) return sNom;
  }
  return std::wstring();
}

}  // namespace

void CTableQB::vxCompactMmo(CDataAccess* pclAccess, u32 /*eMode*/) {
  CSectionTable cs(this);
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen() || m_pclFic == nullptr || !m_pclFic->bIsOpen()) return;
  // The new set beside the data file, so that the exchanges stay within
  // one file system.
  const std::wstring sFic = sGetFicName();
  const std::wstring sMmo = BuildMMOName(pszGetName());
  const std::size_t nSlash = sFic.find_last_of(L"/\\");
  const std::wstring sDossier = nSlash == std::wstring::npos ? std::wstring() : sFic.substr(0, nSlash + 1);
  const std::wstring sNote = CNoteCompaction::sNom(pszGetName());
  const std::wstring sSuffixeFic = BuildFICName(L"", pclGetTableDesc()->pszGetExtension());
  CNoteCompaction clNote;
  bool bOccupee = false;
  if (!clNote.bOuvre(sNote, true, &bOccupee)) xThrowError(kSOURCE, 59, kTQBC_ERR_OCCUPE);
  if (clNote.bContient()) {
    // A compaction that died after these files were opened: its exchanges
    // are completed on closed files before this one starts.
    const IXStream::eACCESS eAccess = eGetAccess();
    __CloseFiles();
    CNoteCompaction::STContenu st;
    const bool bRepris = !clNote.bLitContenu(&st) || CNoteCompaction::bReprend(st, sFic, sMmo, sDossier, sSuffixeFic);
    xHOuvre(pclAccess, eAccess, pclAccess != nullptr ? pclAccess->vpszGetPassword() : nullptr, 0);
    if (!bRepris) xThrowError(kSOURCE, 60, kTQBC_ERR_MEMO_ENDOMMAGE, sMmo.c_str());
    if (!clNote.bEfface()) xThrowError(kSOURCE, 61, kTQBC_ERR_OCCUPE);
  }
  // The files are the table's alone while they are rebuilt: a process
  // holding them open would go on with the former ones after the
  // exchanges. Another opener makes the reopen fail, at level 2.
  const IXStream::eACCESS eAcces = eGetAccess();
  try {
    xReopen(pclAccess, false, eAcces, IXStream::SHARE_EXCLUSIF);
  } catch (CXError& cl) {
    if (cl.dwGetSystemErrorCode() == CQBFile::kSYS_VIOLATION_PARTAGE && cl.nGetUserErrorCode() == 0)
      cl.SetErrorLevel(CXError::ERRORLEVEL_2);
    TQBCSansErreur([&] { xReopen(pclAccess, false, eAcces, IXStream::SHARE_AUCUN); });
    clNote.Supprime();  // it names nothing yet
    throw;
  }
  // Held exclusively until the new files are open under the names, so that
  // no process opens the former ones between the close and the exchange.
  CDiskFile clGardeFic;
  CDiskFile clGardeMmo;
  bool bExclusif = true;  // till the exchange reopens the table on the new files
  const int eAvant = xeHBloqueFichier(pclAccess, CLocks::LT_RW);
  const auto Restaure = [&] {
    if (bExclusif && m_pclFic->bIsOpen()) xReopen(pclAccess, false, eAcces, IXStream::SHARE_AUCUN);
    if (eAvant == CLocks::LT_RW || eAvant == CLocks::LT_DIRECT) return;
    xHDebloqueFichier(pclAccess);
    if (eAvant == CLocks::LT_W) (void)xeHBloqueFichier(pclAccess, CLocks::LT_W);
  };
  std::wstring sTemp;
  std::wstring sTempNom;
  try {
    m_pclFic->xFlush();
    m_pclMmo->xFlush();
    if (m_pclNdx != nullptr && m_pclNdx->bIsOpen()) m_pclNdx->xFlush();
    // The set is noted before any of its files exists, so that a kill at
    // any point leaves nothing the next open does not know of: its name is
    // drawn here, not made by creating a file.
    const std::wstring sNom = sTQBCNomLibre(sDossier);
    if (sNom.empty()) xThrowError(kSOURCE, 54, kTQBC_ERR_OCCUPE);
    if (!clNote.bAjoute(CNoteCompaction::sEcritBase(sNom))) xThrowError(kSOURCE, 61, kTQBC_ERR_OCCUPE);
    sTempNom = sNom;
    sTemp = sDossier + sNom;
    xCopyFiles(sTemp.c_str(), pclGetTableDesc()->pszGetExtension(), pclAccess);
    __xCompactMemosInto(pclAccess, sTemp);
    const std::wstring sNouveauFic = BuildFICName(sTemp.c_str(), pclGetTableDesc()->pszGetExtension());
    u64 nPeripherique = 0;
    u64 nInodeFic = 0;
    u64 nPeripheriqueMmo = 0;
    u64 nInodeMmo = 0;
    if (!CNoteCompaction::bIdentite(sNouveauFic, &nPeripherique, &nInodeFic) ||
        !CNoteCompaction::bIdentite(BuildMMOName(sTemp.c_str()), &nPeripheriqueMmo, &nInodeMmo) ||
        nPeripheriqueMmo != nPeripherique ||
        !clNote.bAjoute(CNoteCompaction::sEcritFichiers(nPeripherique, nInodeFic, nInodeMmo)))
      xThrowError(kSOURCE, 61, kTQBC_ERR_OCCUPE);
    clGardeFic.xOpen(sFic.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF,
                     IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
    clGardeMmo.xOpen(sMmo.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF,
                     IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
    bExclusif = false;
    xSwapFiles(pclAccess, sNouveauFic.c_str(), true, true, false, false, false);
    clGardeFic.Close();
    clGardeMmo.Close();
  } catch (...) {
    const bool bGardes = clGardeFic.bIsOpen() || clGardeMmo.bIsOpen();
    clGardeFic.Close();
    clGardeMmo.Close();
    // A failed exchange reopened the former files while the guards held
    // them whole: reopened once more alone, the table lets that lock go.
    if (bGardes && m_pclFic->bIsOpen())
      TQBCSansErreur([&] { xReopen(pclAccess, false, eAcces, IXStream::SHARE_AUCUN); });
    // The set goes with the note when the files agree (a failed exchange
    // is undone); else both stay for the next open to put right.
    CNoteCompaction::STContenu st;
    bool bAccord = true;
    if (clNote.bLitContenu(&st) && st.bFichiers) {
      u64 nDev = 0;
      u64 nFic = 0;
      u64 nMmo = 0;
      bAccord = CNoteCompaction::bIdentite(sFic, &nDev, &nFic) && CNoteCompaction::bIdentite(sMmo, &nDev, &nMmo) &&
                (nFic == st.nInodeFic) == (nMmo == st.nInodeMmo);
    }
    if (bAccord) {
      CNoteCompaction::SupprimeJeu(sDossier, sTempNom, sSuffixeFic);
      clNote.Supprime();
    }
    TQBCSansErreur(Restaure);
    throw;
  }
  CNoteCompaction::SupprimeJeu(sDossier, sTempNom, sSuffixeFic);
  clNote.Supprime();
  Restaure();
}

bool CTableQB::__bRecoverCompaction() {
  CSectionTable cs(this);
  // A library element is never compacted in place.
  if (m_piElementFic != nullptr || (m_pclFic != nullptr && m_pclFic->bIsOpen())) return true;
  const std::wstring sNote = CNoteCompaction::sNom(pszGetName());
  if (!CDiskFileNoms::bExist(sNote.c_str())) return true;
  CNoteCompaction clNote;
  bool bOccupee = false;
  if (!clNote.bOuvre(sNote, false, &bOccupee)) return !bOccupee;
  CNoteCompaction::STContenu st;
  const std::wstring sFic = sGetFicName();
  const std::size_t nSlash = sFic.find_last_of(L"/\\");
  const std::wstring sDossier = nSlash == std::wstring::npos ? std::wstring() : sFic.substr(0, nSlash + 1);
  // A note that is none (damaged) names no set: it goes, the files as
  // they are; a set that cannot be matched stays with its note.
  const std::wstring sSuffixeFic = BuildFICName(L"", pclGetTableDesc()->pszGetExtension());
  if (clNote.bLitContenu(&st) &&
      !CNoteCompaction::bReprend(st, sFic, BuildMMOName(pszGetName()), sDossier, sSuffixeFic))
    return false;
  clNote.Supprime();
  return true;
}

void CTableQB::__xCompactMemosInto(CDataAccess* /*pclAccess*/, const std::wstring& sBase) {
  CTQBCTableTemporaire clNouvelle(sBase, pclGetTableDesc(), m_pclFic->pbyGetCryptKey());
  CFileFic* pclFic = clNouvelle.pcl()->pclGetFic();
  CFileMmo* pclMmo = clNouvelle.pcl()->pclGetMmo();
  if (pclMmo == nullptr || !pclMmo->bIsOpen()) xThrowError(kSOURCE, 55, kQB_ERREUR_GPF);
  pclMmo->xHDeleteAll();
  // The memo items in the order of their memo indexes.
  std::vector<const CItem*> tabMemos;
  for (const CItem* pclItem : pclGetTableDesc()->tabGetItems())
    if (pclItem->bMemo()) tabMemos.push_back(pclItem);
  const i64 nEnregistrements = pclFic->xllGetRecordCountInFile();
  for (i64 n = 1; n <= nEnregistrements; ++n) {
    CRecordQB* pcl = pclFic->__xReadRecord(nullptr, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    // A deleted record holds its link where its values were, and no memo.
    if (pcl->bIsDeleted()) {
      pcl->dwRelease();
      continue;
    }
    try {
      bool bChange = false;
      for (u32 i = 0; i < tabMemos.size(); ++i) {
        const CItem* pclItem = tabMemos[i];
        if (!pclItem->bStocke() || pclItem->nGetTailleDisque() < 8) continue;
        i64 o = -1;
        std::memcpy(&o, (*pcl)[pclItem->m_nOffset], 8);
        if (o == -1) continue;
        i64 oNouveau = -1;
        {
          // Read from the former memo file, written into the new one.
          CMemoQBText clTexte;
          CMemoQBBinary clBinaire(pclItem);
          CMemoQB& clMemo = pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE ? static_cast<CMemoQB&>(clBinaire)
                                                                          : static_cast<CMemoQB&>(clTexte);
          clMemo.SetFile(m_pclMmo.get());
          clMemo.xRead(o);
          if (&clMemo == &clBinaire) clBinaire.xReadInfoHeader(pclGetTableDesc()->pszGetLogicalName(), false, false);
          clMemo.SetFile(pclMmo);
          clMemo.SetOffset(-1);
          clMemo.SetRecNum(n);
          clMemo.SetItemMemoIndice(static_cast<u16>(i));
          clMemo.SetModified(true);
          pclMmo->xSet(nullptr, &clMemo);
          oNouveau = clMemo.oGetOffset();
        }
        if (oNouveau != o) {
          std::memcpy((*pcl)[pclItem->m_nOffset], &oNouveau, 8);
          bChange = true;
        }
      }
      // The record keeps its header: state, version and time as they were.
      if (bChange) pcl->xWrite();
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    pcl->dwRelease();
  }
  pclMmo->xFlush();
  pclFic->xFlush();
}

}  // namespace vj
