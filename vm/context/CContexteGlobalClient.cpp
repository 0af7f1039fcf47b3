/*
 * Keeps the state shared by the execution contexts of an application and applies it on their
 * behalf. The default date and time are stored as text by SetDateHeureDefaut and laid over the
 * clock by s_InitDateHeure. Calls about global components walk one owned table: searches and
 * notices go forward, termination goes backward, and LibereGlobal empties it. The LogEcrit methods
 * all go through __EcritEvenement, which builds a record only if the log holder selects its option
 * bits. That holder is made by clGetLogAudit, so nothing is written before something has asked for
 * it.
 */
#include "vm/context/CContexteGlobalClient.h"

#include <cwchar>
#include <mutex>

#include "include/ILocalisation.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CDateTimeBase.h"
#include "vm/Source/CVM.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/context/CIdentifiantEnsemble.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CLocalisation.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CThread.h"
#include "vm/startup/FormatLog.h"

namespace vj {

CContexteGlobalClient::CContexteGlobalClient() = default;

CContexteGlobalClient::~CContexteGlobalClient() {
  // The holder is ended while the sets still exist; the object itself goes after this body, with
  // the other members. After LibereGlobal the table is empty and the loop does nothing.
  if (m_pclLogAudit) m_pclLogAudit->Termine();
  for (CEnsembleComposantExterneAutonome* p : m_tabComposantGlobal) delete p;
  m_tabComposantGlobal.clear();
}

// Leaves m_bLangueNonChangee as it is, so a later first call of vbChangeNationGlobale still
// reports a change, even for this same language.
bool CContexteGlobalClient::vbChangeLangue(eLANGUE eLangue) {
  m_eLangueCourante = eLangue;
  return true;
}

bool CContexteGlobalClient::vbChangeNationGlobale(eLANGUE eLangue, bool& bChange, CXError*) {
  // Must be worked out before the two members below are overwritten. On a new object, asking for
  // LANGUE_ANGLAIS gives true although it is already current; asking again gives false.
  bChange = !(eLangue == m_eLangueCourante && !m_bLangueNonChangee);
  m_eLangueCourante = eLangue;
  m_bLangueNonChangee = false;
  return true;
}

bool CContexteGlobalClient::vbChangeAlphabet(int nCharset, unsigned int nLangue, int& nAncien,
                                             unsigned int& nAncienLangue, CXError*) {
  m_clAlphabet.Modifie(nCharset, nLangue, nAncien, nAncienLangue);
  return true;
}

bool CContexteGlobalClient::vbActiveLogFonction(const wchar_t*, int, CXError*) { return false; }
bool CContexteGlobalClient::vbActiveAuditFonction(const wchar_t*, int, CVM*, CXError*) { return false; }

// ---------------------------------------------------------------------------
// Default date and time

void CContexteGlobalClient::_InitDateHeureDefaut() {
  // Only the pointers and flags are reset. The buffers keep their old characters, so a default
  // counts as present only through its pointer and its bit.
  m_pszDate = nullptr;
  m_pszHeure = nullptr;
  m_byFlagsDefaut = 0;
}

void CContexteGlobalClient::SetDateHeureDefaut(const wchar_t* pszDate, const wchar_t* pszHeure) {
  // Clearing first means a refused argument also removes the earlier default: after a valid date,
  // a call with null, "*" or "2024" leaves no date.
  _InitDateHeureDefaut();
  // Only a full date of eight digits is kept: a shorter or other text would
  // leave characters of an earlier date in the buffer.
  if (pszDate != nullptr && pszDate[0] != L'*' && std::wcslen(pszDate) == 8) {
    bool bChiffres = true;
    for (int i = 0; i < 8; ++i) bChiffres = bChiffres && pszDate[i] >= L'0' && pszDate[i] <= L'9';
    if (bChiffres) {
      std::wmemcpy(m_szDate, pszDate, 8);
      m_szDate[8] = 0;
      m_pszDate = m_szDate;
      m_byFlagsDefaut |= kDEFAUT_DATE;
    }
  }
  if (pszHeure != nullptr && pszHeure[0] != L'*') {
    // At most nine characters, since m_szHeure has ten places with the terminator. Unlike the
    // date, the text is not checked for digits; PoseHeure reads what it can from it.
    const std::size_t n = std::wcslen(pszHeure) < 9 ? std::wcslen(pszHeure) : 9;
    std::wmemcpy(m_szHeure, pszHeure, n);
    m_szHeure[n] = 0;
    m_pszHeure = m_szHeure;
    m_byFlagsDefaut |= kDEFAUT_HEURE;
  }
}

namespace {

// The number of nChiffres digits at psz (fewer when the text ends; 0
// without any).
int nChiffres(const wchar_t* psz, int nChiffres) {
  // Stops at the first character that is not a digit, the terminator included, so it does not run
  // past the end of the text. "1A" read for two digits gives 1, and "A5" gives 0.
  int n = 0;
  for (int i = 0; i < nChiffres && psz[i] >= L'0' && psz[i] <= L'9'; ++i) n = n * 10 + (psz[i] - L'0');
  return n;
}

int nLongueur(const wchar_t* psz) { return static_cast<int>(std::wcslen(psz)); }

void PoseDate(CDateTimeBase& cl, const wchar_t* psz) {
  // The fixed offsets rely on the eight digits that SetDateHeureDefaut checked: "20240229" gives
  // 2024, 2 and 29.
  cl.bModifieAnnee(nChiffres(psz, 4));
  cl.bModifieMois(nChiffres(psz + 4, 2));
  cl.bModifieJour(nChiffres(psz + 6, 2));
}

// HHMMSSmmm, the parts present.
void PoseHeure(CDateTimeBase& cl, const wchar_t* psz) {
  // A part counts only when all its digits fit in the length; otherwise it is set to 0 and does
  // not keep the clock's value. "093" gives 9 hours and 0 minutes, the "3" being ignored;
  // "1230457" gives 12:30:45 and 0 milliseconds.
  const int n = nLongueur(psz);
  cl.bModifieHeure(n >= 2 ? nChiffres(psz, 2) : 0);
  cl.bModifieMinute(n >= 4 ? nChiffres(psz + 2, 2) : 0);
  cl.bModifieSeconde(n >= 6 ? nChiffres(psz + 4, 2) : 0);
  cl.bModifieMilli(n >= 9 ? nChiffres(psz + 6, 3) : 0);
}

}  // namespace

void CContexteGlobalClient::s_InitDateHeure(CDateTimeBase& clDateHeure, CVM* pclVM) {
  // The clock comes first because each default replaces only its own half: with a date alone, the
  // result is that date at the present time. Without a machine or a global context the clock
  // stands as read.
  CVM::s_InitDateHeureHorloge(clDateHeure);
  const CContexteGlobalClient* pcl = pclVM != nullptr ? pclVM->pclGetEcrivainJournal() : nullptr;
  if (pcl == nullptr) return;
  if ((pcl->m_byFlagsDefaut & kDEFAUT_DATE) != 0 && pcl->m_pszDate != nullptr) PoseDate(clDateHeure, pcl->m_pszDate);
  if ((pcl->m_byFlagsDefaut & kDEFAUT_HEURE) != 0 && pcl->m_pszHeure != nullptr) {
    PoseHeure(clDateHeure, pcl->m_pszHeure);
  }
}

// ---------------------------------------------------------------------------
// Global components

void CContexteGlobalClient::AjouteComposantGlobal(CEnsembleComposantExterneAutonome* pclEnsemble) {
  // A refused set is neither stored nor deleted, so it stays with the caller. An accepted one
  // belongs to the table, which deletes it later. Duplicates are not looked for: the searches find
  // the one registered first.
  if (pclEnsemble == nullptr || CIdentifiantEnsemble::s_bGUIDNul(pclEnsemble->clGetGUID())) return;
  m_tabComposantGlobal.push_back(pclEnsemble);
}

CEnsembleComposantExterneAutonome* CContexteGlobalClient::pclChercheComposantGlobal(
    const CIdentifiantEnsemble& clId) const {
  for (CEnsembleComposantExterneAutonome* p : m_tabComposantGlobal) {
    if (clId.bCorrespond(p->pszGetNom(), p->clGetGUID())) return p;
  }
  return nullptr;
}

void CContexteGlobalClient::SupprimeComposantGlobal(const CIdentifiantEnsemble& clId) {
  for (auto it = m_tabComposantGlobal.begin(); it != m_tabComposantGlobal.end(); ++it) {
    if (clId.bCorrespond((*it)->pszGetNom(), (*it)->clGetGUID())) {
      // The pointer is taken before erase, which invalidates the iterator, and the set leaves the
      // table before it is deleted, so its destructor cannot meet it there. The immediate return
      // is needed for the same iterator, and means one call removes one set at most.
      CEnsembleComposantExterneAutonome* p = *it;
      m_tabComposantGlobal.erase(it);
      delete p;
      return;
    }
  }
}

int CContexteGlobalClient::veGetExecComposantGlobal(STRechercheInterne* pst, signed char b1, signed char b2,
                                                    CXError* pclErreur) {
  // An answer of 1 passes the search on to the next set; any other answer, found or failed, ends
  // it. An empty table therefore answers 1.
  for (std::size_t i = 0; i < m_tabComposantGlobal.size(); ++i) {
    const int e = m_tabComposantGlobal[i]->eGetExecEnsemble(pst, b1, b2, pclErreur);
    if (e != 1) return e;
  }
  return 1;
}

void CContexteGlobalClient::_nExecuteOperationSousElement(CVisiteurOperationContexte* pclVisiteur) {
  // The size is read again at each step, so sets appended by an operation are visited too. A set
  // without a context is passed over.
  for (std::size_t i = 0; i < m_tabComposantGlobal.size(); ++i) {
    if (CContexteExecution* p = m_tabComposantGlobal[i]->pclGetContexte()) p->vExecuteOperation(pclVisiteur);
  }
}

void CContexteGlobalClient::TransmetInformationGlobal(unsigned int nCode, unsigned long nValeur) {
  for (std::size_t i = 0; i < m_tabComposantGlobal.size(); ++i) {
    if (CContexteExecution* p = m_tabComposantGlobal[i]->pclGetContexte()) {
      // Recursive: a thread's end must reach the records that the
      // components of a global component keep for it too (a record left
      // behind would match a later thread at the same address).
      p->__TransmetInformationREC(nCode, reinterpret_cast<void*>(nValeur), 1);
    }
  }
}

bool CContexteGlobalClient::bExecuteTerminaisonGlobal(CXError* pclErreur) {
  // The table may shrink while a component ends: the index is checked at
  // each step.
  for (std::size_t i = m_tabComposantGlobal.size(); i-- > 0;) {
    // If three sets shrink to one while index 2 is ending, index 1 is skipped here and index 0 is
    // still visited. The loop's test compares before it decrements, so the unsigned index ends
    // cleanly after 0.
    if (i >= m_tabComposantGlobal.size()) continue;
    CEnsembleComposantExterneAutonome* p = m_tabComposantGlobal[i];
    CContexteExecution* pclContexte = p->pclGetContexte();
    // A set without a context is still asked to end, with a null machine. On failure the sets
    // registered before it are not asked.
    if (!p->vbTermineComposantExterne(pclContexte != nullptr ? pclContexte->pclGetVMProjet() : nullptr, pclErreur)) {
      return false;
    }
  }
  return true;
}

void CContexteGlobalClient::TermineGlobal() {
  // Same walk and same guard as bExecuteTerminaisonGlobal. The sets stay in the table;
  // LibereGlobal is what deletes them.
  for (std::size_t i = m_tabComposantGlobal.size(); i-- > 0;) {
    if (i >= m_tabComposantGlobal.size()) continue;
    if (CContexteExecution* p = m_tabComposantGlobal[i]->pclGetContexte()) p->TermineContexte();
  }
}

void CContexteGlobalClient::LibereGlobal() {
  std::vector<CEnsembleComposantExterneAutonome*> tab;
  // The table is emptied before any set is released, so code run by vLibereContexte or a
  // destructor finds no global component, and nothing it does to the member disturbs this loop.
  tab.swap(m_tabComposantGlobal);
  for (CEnsembleComposantExterneAutonome* p : tab) {
    // The context is released while its set is still whole, hence before the delete.
    p->vLibereContexte();
    delete p;
  }
}

// ---------------------------------------------------------------------------
// Debug dumps

namespace {

// The global sets in one section: per set its kind, then a section that
// pfnSet fills; u32 0 at the end. The first failure ends the section.
template <class F>
int eSauveEnsemblesGlobaux(CDumpBuffer& clDump, const std::vector<CEnsembleComposantExterneAutonome*>& tab, F fnSet) {
  const unsigned int nExterne = clDump.nDebutSection();
  clDump.SectionVide();
  for (std::size_t i = 0; i < tab.size(); ++i) {
    clDump << static_cast<u32>(tab[i]->nGetType());
    const unsigned int n = clDump.nDebutSection();
    const int e = fnSet(tab[i]);
    // The inner section is closed before the result is tested, so a failure leaves both sections
    // properly ended.
    clDump.FinSection(n);
    if (e != 0) {
      clDump.FinSection(nExterne);
      return e;
    }
  }
  // Stands where the next set's kind would be and so marks the end of the list. After a failure it
  // is absent.
  clDump << static_cast<u32>(0);
  clDump.FinSection(nExterne);
  return 0;
}

}  // namespace

int CContexteGlobalClient::_eSauveDumpDebogageContenu(CDumpBuffer& clDump) {
  return eSauveEnsemblesGlobaux(clDump, m_tabComposantGlobal, [&clDump](CEnsembleComposantExterneAutonome* p) {
    CContexteExecution* pclContexte = p->pclGetContexte();
    clDump.SauveUtilisationObjet(pclContexte);
    // A set without a context counts as a success with no content record, so the sets after it are
    // still dumped.
    return pclContexte != nullptr ? pclContexte->veSauveDumpDebogageContenu(clDump) : 0;
  });
}

int CContexteGlobalClient::_eSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  return eSauveEnsemblesGlobaux(clDump, m_tabComposantGlobal, [&clDump](CEnsembleComposantExterneAutonome* p) {
    // The declaration goes before the frame record, inside the same section.
    clDump.SauveDeclarationObjet(p);
    return p->veSauveDumpDebogageTrame(clDump);
  });
}

// ---------------------------------------------------------------------------
// Execution-log records

CLogAudit& CContexteGlobalClient::clGetLogAudit() {
  // Made on first use, once even when threads ask together (the call
  // counter is reached from every thread that logs).
  static std::mutex s_clMutexCreation;
  // The mutex is static, so creations in different instances also wait for one another.
  const std::lock_guard<std::mutex> verrou(s_clMutexCreation);
  if (!m_pclLogAudit) m_pclLogAudit = std::make_unique<CLogAudit>();
  return *m_pclLogAudit;
}

bool CContexteGlobalClient::vbAvecLogExecution(void (*pfn)(CLogExecution*, void*), void* pContexte) {
  // In this class vpclGetLogExecution answers null, so pfn runs only for a derived class that
  // supplies a writer.
  CLogExecution* pclLog = vpclGetLogExecution();
  if (pclLog == nullptr) return false;
  pfn(pclLog, pContexte);
  return true;
}

// Asking for a number creates the holder if there is none, and from then on bAnalysePossible
// answers true.
u32 CContexteGlobalClient::nNouvelEvenementLog() { return clGetLogAudit().nNouvelAppel(); }

u32 CContexteGlobalClient::s_nOptionWarning(int nNiveau) {
  // Several levels can share one option: 0x10001 and 0x10005 both give 0x80000. The value for
  // 0x20001 has two bits, 0x10 and 0x1000000, the second being kOPTION_ERREUR, so a log that
  // selects errors takes these warnings too. The 0 for other levels makes __EcritEvenement write
  // nothing.
  switch (static_cast<u32>(nNiveau)) {
    case 0x10001:
    case 0x10005:
      return 0x80000;
    case 0x10002:
    case 0x10006:
      return 0x100000;
    case 0x10003:
      return 0x400000;
    case 0x10004:
      return 0x200000;
    case 0x20001:
      return 0x1000010;
    default:
      return 0;
  }
}

bool CContexteGlobalClient::bWarningDemande(u32 nBits) const {
  // Reads the holder without creating it, so a mere question does not switch bAnalysePossible on.
  return m_pclLogAudit != nullptr && m_pclLogAudit->bActifLogAudit(static_cast<int>(nBits));
}

void CContexteGlobalClient::__EcritEvenement(u8 nGenre, u32 nOptions, int nGenresEcriture, CXError* pclErreur,
                                             u32 nCode, const wchar_t* pszTexte, ILocalisation* piLocalisation,
                                             CContexteExecution* pclContexte, CThread* pclThread) {
  // Tested before anything is built, so an event nobody selects costs no record. It also
  // guarantees the holder that the last line dereferences, since bWarningDemande is false without
  // one.
  if (nOptions == 0 || !bWarningDemande(nOptions)) return;
  // The location's binary form is read through the location object the
  // machine made (CLocalisation); another location is written empty.
  const CLocalisation* pclLocalisation = dynamic_cast<const CLocalisation*>(piLocalisation);
  // A missing context or thread is recorded as id 0. The thread's id is cut to 16 bits: 0x10002
  // would be written as 2.
  const u16 nLID = pclContexte != nullptr ? pclContexte->vwGetLogID() : 0;
  const u16 nThread = pclThread != nullptr ? static_cast<u16>(pclThread->nGetLogID()) : 0;
  CCryptHomeMade* pclCle = pclContexte != nullptr ? &pclContexte->vclGetEncrypteur() : nullptr;
  CKLBIN clRecord;
  // The error pointer alone picks the form of the record: null gives the text form, used for
  // assertions and comments, and a null text is written as an empty one.
  if (pclErreur == nullptr) {
    formatlog::EvenementTexte(clRecord, pclCle, nLID, nThread, nGenre, formatlog::qwMaintenant(), pclLocalisation,
                              pszTexte != nullptr ? pszTexte : L"");
  } else {
    formatlog::EvenementErreur(clRecord, pclCle, nLID, nThread, nGenre, formatlog::qwMaintenant(), pclLocalisation,
                               *pclErreur, nCode);
  }
  // The callers in this class pass the same bits here as for the test at the top.
  m_pclLogAudit->EcritLogAudit(clRecord, nGenresEcriture, pclLocalisation, nullptr);
}

void CContexteGlobalClient::LogEcritAssertion(const wchar_t* pszMessage, ILocalisation* piLocalisation,
                                              CContexteExecution* pclContexte, CThread* pclThread) {
  __EcritEvenement(formatlog::kEVT_ASSERTION, kOPTION_ASSERTION, static_cast<int>(kOPTION_ASSERTION), nullptr, 0,
                   pszMessage, piLocalisation, pclContexte, pclThread);
}

void CContexteGlobalClient::LogEcritCommentaire(const wchar_t* pszTexte, ILocalisation* piLocalisation,
                                                CContexteExecution* pclContexte, CThread* pclThread) {
  // The null error selects the text form; the code 0 after it is then not used.
  __EcritEvenement(formatlog::kEVT_COMMENTAIRE, kOPTION_COMMENTAIRE, static_cast<int>(kOPTION_COMMENTAIRE), nullptr, 0,
                   pszTexte, piLocalisation, pclContexte, pclThread);
}

void CContexteGlobalClient::LogEcritWarning(CXError* pclErreur, ILocalisation* piLocalisation,
                                            CContexteExecution* pclContexte, CThread* pclThread) {
  // Needed here and in the two methods below: __EcritEvenement would take a null error for a text
  // event and write a record of the wrong form.
  if (pclErreur == nullptr) return;
  // The level decides whether the warning is written: 0x10003 gives 0x400000, which the log must
  // select, while an unlisted level gives 0 and stops there.
  const u32 nOptions = s_nOptionWarning(pclErreur->eGetErrorLevel());
  __EcritEvenement(formatlog::kEVT_WARNING, nOptions, static_cast<int>(nOptions), pclErreur, 0, nullptr,
                   piLocalisation, pclContexte, pclThread);
}

void CContexteGlobalClient::LogEcritErreur(CXError* pclErreur, ILocalisation* piLocalisation,
                                           CContexteExecution* pclContexte, CThread* pclThread) {
  if (pclErreur == nullptr) return;
  // The 1 is the code passed on with the error block; LogEcritException puts its own type in that
  // place.
  __EcritEvenement(formatlog::kEVT_ERREUR, kOPTION_ERREUR, static_cast<int>(kOPTION_ERREUR), pclErreur, 1, nullptr,
                   piLocalisation, pclContexte, pclThread);
}

void CContexteGlobalClient::LogEcritException(CXError* pclErreur, int nType, ILocalisation* piLocalisation,
                                              CContexteExecution* pclContexte, CThread* pclThread) {
  if (pclErreur == nullptr) return;
  __EcritEvenement(formatlog::kEVT_EXCEPTION, kOPTION_EXCEPTION, static_cast<int>(kOPTION_EXCEPTION), pclErreur,
                   static_cast<u32>(nType), nullptr, piLocalisation, pclContexte, pclThread);
}

}  // namespace vj
