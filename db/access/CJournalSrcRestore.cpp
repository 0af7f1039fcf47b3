/*
 * Rebuilds a data file by walking the rows of its journal and writing each saved image back at its
 * own record number. xInit must run first: it turns its arguments into date bounds and full paths,
 * loads the journal's description, clones the journaled file's description out of it and opens the
 * access that xRestore then uses. xRestore creates the file, replays the rows through
 * _xParseJnlFile under a file lock, then rebuilds the indexes, since the replay writes records
 * without keys. The row helpers are static and take the language flag as an argument, so they also
 * work without an instance.
 */
#include "db/access/CJournalSrcRestore.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "db/access/CStatusTable.h"
#include "db/context/CContext.h"
#include "db/files/CFileFic.h"
#include "db/files/QBMiscNomsFichiers.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/module/ErreursQB.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IGaugeControl.h"

namespace vj {

namespace {

constexpr unsigned int kJSR_UNITE = 27;
constexpr unsigned int kJSR_ERR_DATE = 72351;
constexpr unsigned int kJSR_ERR_INTERNE = 71106;
constexpr u64 kJSR_LECTURE = 9;
constexpr u64 kJSR_OUVERTURE = 0x40000000;
constexpr u64 kJSR_SANS_LIEN = 0x10000;
constexpr u64 kJSR_ECRITURE = 0x100 | CTableQB::kOPT_SANS_HORODATAGE;
constexpr int kJSR_VERROU_FICHIER = 3;
constexpr u32 kJSR_REINDEXE = 4;
constexpr u32 kJSR_DENSITE = 80;
constexpr u32 kJSR_RAYE = 18;
constexpr u32 kJSR_SUPPRIME = 21;

// Null is treated as an empty path. With /srv as the current directory, "data\tmp\..\AJNL.fic"
// becomes "/srv/data/AJNL.fic".
std::wstring JSRsComplet(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  std::error_code ec;
  std::filesystem::path cl = std::filesystem::absolute(std::filesystem::path(s), ec);
  if (ec) xThrowError(kJSR_UNITE, 80, kJSR_ERR_INTERNE);
  return cl.lexically_normal().wstring();
}

// Reads the item's bytes lowest first, eight at most, whatever the machine's byte order: the two
// bytes 12 00 (hex) give 18.
u64 JSRnEntier(const CItem* pcl, const CRecord* pclRecord) {
  u64 n = 0;
  const u32 nTaille = pcl->m_nTaille < 8 ? pcl->m_nTaille : 8u;
  const u8* p = (*pclRecord)[pcl->m_nOffset];
  for (u32 i = 0; i < nTaille; ++i) n |= u64{p[i]} << (8 * i);
  return n;
}

// A column of a journal row that lies wholly inside the row, else a
// damaged journal (71106).
void JSRxDansLaLigne(const CItem* pcl, u32 nTaille, const CRecord* pclLigne) {
  // The offset is widened to 64 bits before the addition, so a huge offset cannot wrap round and
  // pass the test.
  if (pcl->m_nTaille < nTaille || static_cast<u64>(pcl->m_nOffset) + nTaille > pclLigne->nGetDataSize())
    xThrowError(kJSR_UNITE, 86, kJSR_ERR_INTERNE);
}

}  // namespace

// The first field that differs decides, from the year down to dwGetMilli; equal dates give 0,
// which lets both bounds of a range include their own instant.
int JNL_nCompareDates(const CDateTimeBase& a, const CDateTimeBase& b) {
  if (a.nGetAnnee() != b.nGetAnnee()) return a.nGetAnnee() < b.nGetAnnee() ? -1 : 1;
  if (a.nGetMois() != b.nGetMois()) return a.nGetMois() < b.nGetMois() ? -1 : 1;
  if (a.nGetJour() != b.nGetJour()) return a.nGetJour() < b.nGetJour() ? -1 : 1;
  if (a.dwGetMilli() != b.dwGetMilli()) return a.dwGetMilli() < b.dwGetMilli() ? -1 : 1;
  return 0;
}

CJournalSrcRestore::CJournalSrcRestore(CContext* pclContexte) { m_pclContexte = pclContexte; }

// The access is closed through the context's table manager, so the context must outlive this
// object.
CJournalSrcRestore::~CJournalSrcRestore() {
  if (m_pclJournalise != nullptr && m_pclContexte != nullptr)
    m_pclContexte->pclGetTableManager()->CloseDataAccess(m_pclJournalise);
  m_pclJournalise = nullptr;
  if (m_pclDescJournal != nullptr) m_pclDescJournal->dwRelease();
  if (m_pclDescSource != nullptr) m_pclDescSource->dwRelease();
}

// A null or empty text means no bound and is not an error. The date is stored only after every
// test has passed, so a refused text leaves the bound empty.
void CJournalSrcRestore::_xInitDate(const wchar_t* psz, std::optional<CDateTimeBase>* pDate) const {
  pDate->reset();
  if (psz == nullptr || *psz == 0) return;
  std::string s;
  for (const wchar_t* p = psz; *p != 0; ++p) {
    // Tested before the narrowing below, which would otherwise turn a wide character into some
    // unrelated byte.
    if (*p > 0x7F) xThrowError(92, 1, kJSR_ERR_DATE, psz);
    s += static_cast<char>(*p);
  }
  CDateTimeBase cl;
  if (s.size() > 17 || cl.nDepuisBinaireValide(s.c_str(), static_cast<int>(s.size())) != 0)
    xThrowError(92, 1, kJSR_ERR_DATE, psz);
  if (cl.bEstVide()) xThrowError(92, 2, kJSR_ERR_DATE, psz);
  *pDate = cl;
}

void CJournalSrcRestore::xInit(const wchar_t* pszJournal, const wchar_t* pszPassword, const wchar_t* pszDestination,
                               const wchar_t* pszDebut, const wchar_t* pszFin, IGaugeControl* piJaugeEnr,
                               IGaugeControl* piJaugeIndex) {
  if (m_pclContexte == nullptr) xThrowError(kJSR_UNITE, 81, kJSR_ERR_INTERNE);
  // Both dates are checked before the paths, the gauges or the descriptions change, so a bad date
  // stops the call early.
  _xInitDate(pszDebut, &m_clDebut);
  _xInitDate(pszFin, &m_clFin);
  // Null and empty passwords stay distinct: null is passed on as null, while an empty one is
  // passed on as an empty text but never given to xHPasse.
  if (pszPassword != nullptr)
    m_sPassword = pszPassword;
  else
    m_sPassword.reset();
  m_sJournal = JSRsComplet(pszJournal);
  m_sDestination = pszDestination != nullptr && *pszDestination != 0 ? JSRsComplet(pszDestination) : L"";
  m_piJaugeEnr = piJaugeEnr;
  m_piJaugeIndex = piJaugeIndex;
  for (IGaugeControl* pi : {m_piJaugeIndex, m_piJaugeEnr}) {
    if (pi == nullptr) continue;
    pi->SetMin(0);
    pi->SetMax(kPAS_JAUGE);
    pi->Move(0);
  }
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  // The new description is obtained before the old one is released, so a failure here leaves the
  // member valid. Once stored, the destructor releases it even if a later check throws.
  CTableDesc* pclDesc = CTableManager::xpclGetExternalTableDesc(m_sJournal.c_str(), m_sPassword ? m_sPassword->c_str() : nullptr);
  if (m_pclDescJournal != nullptr) m_pclDescJournal->dwRelease();
  m_pclDescJournal = pclDesc;
  xCheckJnlTableDesc(m_sJournal.c_str(), pclDesc);
  m_bAnglais = pclDesc->pclGetItem(L"ID_FonctionKL") == nullptr;
  // A journal that keeps no journaled description (an operation or an
  // identification file) describes no file to rebuild.
  if (pclDesc->pclGetLogTable() == nullptr) xThrowError(65, 2, 71104u, m_sJournal.c_str());
  // The rebuilt file's own copy: the journal's description owns the one it
  // keeps, which the table manager may not hold.
  if (m_pclDescSource != nullptr) m_pclDescSource->dwRelease();
  m_pclDescSource = pclDesc->pclGetLogTable()->xpclGetClone(0, false);
  CTableDesc* pclSource = m_pclDescSource;
  const std::filesystem::path clJournal(m_sJournal);
  // Without a destination, a journal at /data/jnl/AJNL.fic whose source file is named A on disk
  // gives /data/jnl/A.fic.
  const std::wstring sRepertoire = m_sDestination.empty() ? clJournal.parent_path().wstring() : m_sDestination;
  // Named on disk as the table manager names the table's file.
  m_sReconstruit = sRepertoire + L"/" + QBMISC_sDataFileName(pclSource->pszGetPhysicalName()) + L".fic";
  // The member is cleared before the new access is requested, so a throw in between does not leave
  // the destructor a closed access to close again.
  if (m_pclJournalise != nullptr) pclTM->CloseDataAccess(m_pclJournalise);
  m_pclJournalise = nullptr;
  CDataAccess* pcl = pclTM->xpclGetNewDataAccess(pclSource, m_sReconstruit.c_str(), 0, 0, 0);
  m_pclJournalise = pcl->vpclCastToTableAccess();
  // The cast gave nothing, but the access itself exists and no member holds it, so it is closed
  // here before throwing.
  if (m_pclJournalise == nullptr) {
    pclTM->CloseDataAccess(pcl);
    xThrowError(kJSR_UNITE, 82, kJSR_ERR_INTERNE);
  }
  if (m_sPassword && !m_sPassword->empty()) m_pclJournalise->xHPasse(m_sPassword->c_str());
}

// Mode 1 only creates the file, 2 replays into the existing file (created if absent) and 3 replays
// into a fresh one. The indexes are rebuilt only when rows are replayed.
void CJournalSrcRestore::xRestore(u32 eMode) {
  if (m_pclJournalise == nullptr) xThrowError(kJSR_UNITE, 83, kJSR_ERR_INTERNE);
  __xHFermeDansContexte();
  CTableAccess* pcl = m_pclJournalise;
  const CDataAccessParameters* pclParametres = pcl->pclGetParameters();
  // The journal state is remembered because both exits put it back; an access without parameters
  // counts as not journaled.
  const bool bAvant = pclParametres != nullptr && pclParametres->nGetStatus(L"*", CStatusTable::STATUS_JOURNAL) != 0;
  // Switched off so that the replayed writes are not journaled in their turn.
  pcl->bSetJournal(false, true);
  try {
    CCreateParameters st;
    st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
    st.pszPassword = m_sPassword ? m_sPassword->c_str() : nullptr;
    // Both accesses are bound to the tables of their paths already.
    st.nOptions |= CTableAccess::kOUVERTURE_SANS_FERMER;
    if ((eMode & kMODE_CREE) != 0)
      pcl->xHCreation(st, nullptr);
    else
      pcl->xHCreationSiInexistant(st);
    if ((eMode & kMODE_REJOUE) != 0) {
      CTableManager* pclTM = m_pclContexte->pclGetTableManager();
      CDataAccess* pclJ = pclTM->xpclGetNewDataAccess(m_pclDescJournal, m_sJournal.c_str(), 0, 0, 0);
      try {
        CTableAccess* pclJournal = pclJ->vpclCastToTableAccess();
        if (pclJournal == nullptr) xThrowError(kJSR_UNITE, 84, kJSR_ERR_INTERNE);
        pclJournal->xHOuvre(IXStream::ACCESS_LECTURE, kJSR_OUVERTURE | CTableAccess::kOUVERTURE_SANS_FERMER,
                           m_sPassword ? m_sPassword->c_str() : nullptr);
        (void)pcl->xeHBloqueFichier(kJSR_VERROU_FICHIER, 0);
        // The file lock is released on both paths, and before the journal's access is closed.
        try {
          _xParseJnlFile(pclJournal);
        } catch (...) {
          try {
            pcl->xHDebloqueFichier(0);
          } catch (...) {  // the replay's failure is the one passed on
          }
          throw;
        }
        pcl->xHDebloqueFichier(0);
      } catch (...) {
        pclTM->CloseDataAccess(pclJ);
        throw;
      }
      pclTM->CloseDataAccess(pclJ);
      auto* pclTable = dynamic_cast<CTableQB*>(pcl->pclGetTable());
      if (pclTable == nullptr) xThrowError(kJSR_UNITE, 85, kJSR_ERR_INTERNE);
      // Must follow the replay, which wrote the records with key handling off; until this has run,
      // the indexes do not know them.
      pclTable->xHReindexe(pcl, kJSR_REINDEXE, m_piJaugeIndex, kJSR_DENSITE);
    }
  } catch (...) {
    pcl->bSetJournal(bAvant, true);
    throw;
  }
  pcl->bSetJournal(bAvant, true);
}

CJournalSrcRestore::STLigne CJournalSrcRestore::xstReadRow(const CTableDesc* pclJournal, const CRecord* pclLigne,
                                                          bool bAnglais, const std::wstring& sJournal) {
  // Finds a column under the name of the chosen language and checks its width before anything is
  // read: a missing column gives 71104, a short or overflowing one 71106.
  const auto Colonne = [&](const wchar_t* pszFrancais, const wchar_t* pszAnglais, u32 nTaille) {
    const CItem* pcl = pclJournal->pclGetItem(bAnglais ? pszAnglais : pszFrancais);
    if (pcl == nullptr) xThrowError(65, 5, 71104u, sJournal.c_str());
    JSRxDansLaLigne(pcl, nTaille, pclLigne);
    return pcl;
  };
  STLigne st;
  // The time is copied as raw bytes, so the column must be at least as wide as CDateTimeBase.
  const CItem* pclHeure = Colonne(L"Heure_Poste_Client", L"Server_Time", sizeof(CDateTimeBase));
  std::memcpy(&st.clHeure, (*pclLigne)[pclHeure->m_nOffset], sizeof st.clHeure);
  st.eCode = static_cast<u32>(JSRnEntier(Colonne(L"ID_FonctionKL", L"KLFunction_Id", 2), pclLigne));
  st.n = static_cast<i64>(JSRnEntier(Colonne(L"Numero_Enregistrement", L"Record_Number", 8), pclLigne));
  const CItem* pclEtat = Colonne(L"Etat_Enregistrement", L"Record_Status", 8);
  std::memcpy(st.abyEntete, (*pclLigne)[pclEtat->m_nOffset], sizeof st.abyEntete);
  return st;
}

void CJournalSrcRestore::xRowToRecord(const CTableDesc* pclJournal, const CRecord* pclLigne, bool bAnglais,
                                      const CTableDesc* pclDescCible, CRecord* pclCible, const std::wstring& sJournal) {
  const STLigne st = xstReadRow(pclJournal, pclLigne, bAnglais, sJournal);
  xCopyItemsByName(pclDescCible, pclCible, pclJournal, pclLigne);
  // The number and header come from the row's own columns, not from the copy by name. The
  // transaction mark is removed last, after the saved header is in place.
  pclCible->m_llNumero = st.n;
  pclCible->vSetHeader(st.abyEntete, sizeof st.abyEntete);
  pclCible->UnsetAsInTransaction();
}

void CJournalSrcRestore::_xParseJnlFile(CTableAccess* pclJournal) {
  const CTableDesc* pclDesc = pclJournal->pclGetTableDesc();
  const CItem* pclId = pclDesc->pclGetIdAutoItem();
  if (pclId == nullptr) xThrowError(65, 5, 71104u, m_sJournal.c_str());
  i64 nPas = 0;
  i64 nSeuil = 0;
  i64 nLus = 0;
  if (m_piJaugeEnr != nullptr) {
    auto* pclTable = dynamic_cast<CTableQB*>(pclJournal->pclGetTable());
    // The step is the number of rows per gauge notch: 3000 rows give 100, so the gauge moves at
    // rows 100, 200 and so on. Below 30 rows the step is 0 and the gauge waits for the final Move.
    nPas = pclTable != nullptr ? pclTable->pclGetFic()->xllGetRecordCountInFile() / kPAS_JAUGE : 0;
    nSeuil = nPas;
  }
  const std::wstring sId = pclId->pszGetName();
  // Without a start date the replay begins at the first row.
  bool bCommence = !m_clDebut.has_value();
  pclJournal->xHLitxxx(sId.c_str(), CTable::PARSE_PREMIER, 1, kJSR_LECTURE);
  // The rebuilt records are written without their keys: the rebuild of
  // the indexes at the end makes them. Their full-text entries are written
  // as they come (that rebuild leaves the full-text indexes).
  const bool bIndex = m_pclJournalise->vbGereNDX();
  // The previous setting is put back on both exits.
  m_pclJournalise->SetGestionNDX(false);
  try {
    while (!pclJournal->bGetHEnDehors()) {
      if (m_piJaugeEnr != nullptr && ++nLus >= nSeuil && nPas > 0) {
        m_piJaugeEnr->Increase();
        nSeuil += nPas;
      }
      const CRecord* pclLigne = pclJournal->vpclGetCurrentRecord();
      const STLigne st = xstReadRow(pclDesc, pclLigne, m_bAnglais, m_sJournal);
      // Once true, this is not tested again. With a start of 10:00, rows timed 09:00, 10:00 and
      // 09:30 give one skipped row and two replayed ones.
      if (!bCommence) bCommence = JNL_nCompareDates(st.clHeure, *m_clDebut) >= 0;
      if (bCommence) {
        // A row exactly at the end date is still replayed. The first later one ends the loop, even
        // if earlier times follow it.
        if (m_clFin && JNL_nCompareDates(st.clHeure, *m_clFin) > 0) break;
        // Clears the current record so that an item the journal lacks does not keep the previous
        // row's value.
        m_pclJournalise->vxHRAZ(L"*", 0, nullptr);
        xRowToRecord(pclDesc, pclLigne, m_bAnglais, m_pclJournalise->pclGetTableDesc(),
                     m_pclJournalise->vpclGetCurrentRecord(), m_sJournal);
        xCopyMemosByName(m_pclJournalise, m_pclJournalise->vpclGetCurrentRecord(), pclJournal,
                         const_cast<CRecord*>(pclLigne));
        // Each image is written, before-images included: for a modification of record 7, the row
        // with code 5 is written first and the after-image then replaces it.
        m_pclJournalise->vxRestoreCurrentRecord();
        // The image goes in first, then the record is crossed out or deleted by the same number.
        if (st.eCode == kJSR_RAYE) m_pclJournalise->xHRaye(st.n, kJSR_SANS_LIEN);
        if (st.eCode == kJSR_SUPPRIME) m_pclJournalise->xHSupprime(st.n, kJSR_SANS_LIEN);
      }
      // Outside the date test, so rows before the start date are stepped over too.
      pclJournal->xHLitxxx(sId.c_str(), CTable::PARSE_SUIVANT, 1, kJSR_LECTURE);
    }
  } catch (...) {
    m_pclJournalise->SetGestionNDX(bIndex);
    throw;
  }
  m_pclJournalise->SetGestionNDX(bIndex);
  // Fills the gauge whatever the division left over, or when the end date stopped the loop early.
  if (m_piJaugeEnr != nullptr) m_piJaugeEnr->Move(kPAS_JAUGE);
}

}  // namespace vj
