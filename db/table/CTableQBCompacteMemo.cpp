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
// new one; a kill between the two exchanges leaves records pointing into the
// other memo file, which their reads report as damaged memos.
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CLocks.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"

namespace vj {

namespace {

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
  CTQBCTableTemporaire(const std::wstring& sBase, CTableDesc* pclDesc, const wchar_t* pszPassword)
      : m_pclTable(new CTableQB(sBase.c_str(), 1030, 1)) {
    m_pclTable->_AddRefQBManager(0);
    try {
      m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      m_pclAcces = CTableAccess::pclCreateTableAccess(L"TEMPORAIRE", m_pclTable, nullptr, nullptr, 1, 0);
      m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, pszPassword, 0);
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

}  // namespace

void CTableQB::vxCompactMmo(CDataAccess* pclAccess, u32 /*eMode*/) {
  CSectionTable cs(this);
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen() || m_pclFic == nullptr || !m_pclFic->bIsOpen()) return;
  // No other writer while the files are rebuilt.
  const int eAvant = xeHBloqueFichier(pclAccess, CLocks::LT_RW);
  const auto Restaure = [&] {
    if (eAvant == CLocks::LT_RW || eAvant == CLocks::LT_DIRECT) return;
    xHDebloqueFichier(pclAccess);
    if (eAvant == CLocks::LT_W) (void)xeHBloqueFichier(pclAccess, CLocks::LT_W);
  };
  std::wstring sTemp;
  const auto Nettoie = [&] {
    if (sTemp.empty()) return;
    for (const wchar_t* psz : {L".fic", L".ndx", L".mmo", L".ftx"}) CDiskFileNoms::bDelete((sTemp + psz).c_str());
  };
  try {
    m_pclFic->xFlush();
    m_pclMmo->xFlush();
    if (m_pclNdx != nullptr && m_pclNdx->bIsOpen()) m_pclNdx->xFlush();
    // The new set beside the data file, so that the exchanges stay within
    // one file system.
    const std::wstring sFic = sGetFicName();
    const std::size_t nSlash = sFic.find_last_of(L"/\\");
    const std::wstring sDossier = nSlash == std::wstring::npos ? std::wstring() : sFic.substr(0, nSlash + 1);
    wchar_t sz[CDiskFileChemins::kTailleChemin] = {};
    _CXErrorModule7 clErreur;
    if (!CDiskFileRecherche::bGetTempName(sz, sDossier.empty() ? nullptr : sDossier.c_str(), L"qb", &clErreur)) {
      QBAddReferenceIE(&clErreur, kSOURCE, 54);
      xThrowError(&clErreur, 0);
    }
    CDiskFileNoms::bDelete(sz);
    sTemp = sz;
    xCopyFiles(sTemp.c_str(), pclGetTableDesc()->pszGetExtension(), pclAccess);
    __xCompactMemosInto(pclAccess, sTemp);
    xSwapFiles(pclAccess, BuildFICName(sTemp.c_str(), pclGetTableDesc()->pszGetExtension()).c_str(), true, true,
               false, false, false);
  } catch (...) {
    Nettoie();
    TQBCSansErreur(Restaure);
    throw;
  }
  Nettoie();
  Restaure();
}

void CTableQB::__xCompactMemosInto(CDataAccess* pclAccess, const std::wstring& sBase) {
  CTQBCTableTemporaire clNouvelle(sBase, pclGetTableDesc(),
                                  pclAccess != nullptr ? pclAccess->vpszGetPassword() : nullptr);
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
