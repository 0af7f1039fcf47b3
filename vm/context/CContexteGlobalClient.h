// CContexteGlobalClient: what is global to a running application rather than
// to one execution context (the main machine is the one instance; every
// execution context reaches it): the execution log and audit holder and the
// records it writes for assertions, warnings, errors and exceptions of any
// machine, the global language and alphabet, the default date and time that
// replace the clock in tests, how text fields are handed over, the two words
// of analysis settings from which every run builds its call-analysis flags,
// and the table of global external components (loaded once for the whole
// application) with their termination, notifications and debug dumps.
//
// Event record (one execution-log record per assertion, warning, error or
// exception; the common head and event block are formatlog's):
//   u8 13, u8 4, u16 context log id, u16 thread log id,
//   u8 kind (2 assertion, 3 warning, 4 error, 5 exception)   <- enciphered
//   u32 block length, u32 1, u64 time (ms), the code location,  from here
//   then the assertion text (PX) or the error block, and u32 1 for an error
//   or u32 the exception's kind.
// The bytes from the kind on are enciphered with the context's log scrambler.
//
// Warnings are written only for their levels: 0x10001 and 0x10005 under
// option 0x80000, 0x10002 and 0x10006 under 0x100000, 0x10003 under
// 0x400000, 0x10004 under 0x200000, 0x20001 under 0x1000010 (either bit);
// any other level is never written.
//
// Threads: records are written from any thread (the holder serialises
// them); the table of global components changes only at load, unload and
// termination, on the thread that does them.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "vm/context/IGestionComposantGlobal.h"
#include "vm/types/CAlphabet.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContexteExecution;
class CLogExecution;
class CDateTimeBase;
class CDumpBuffer;
class CEnsembleComposantExterneAutonome;
class CIdentifiantEnsemble;
class CLogAudit;
class CThread;
class CVisiteurOperationContexte;
class CVM;
class CXError;
class ILocalisation;
struct STRechercheInterne;

class CContexteGlobalClient : public IGestionComposantGlobal {
 public:
  CContexteGlobalClient();
  CContexteGlobalClient(const CContexteGlobalClient&) = delete;
  CContexteGlobalClient& operator=(const CContexteGlobalClient&) = delete;
  // Ends the log holder (pending records written, end record, writers
  // stopped), then the table and the holder go.
  virtual ~CContexteGlobalClient();

  eLANGUE eGetLangueCourante() const { return m_eLangueCourante; }
  // The global alphabet: its character set (127, none, at creation) and
  // its language identifier (0 at creation).
  int nGetAlphabet() const { return m_clAlphabet.nGetCharset(); }
  int nGetSousAlphabet() const { return static_cast<int>(m_clAlphabet.nGetLangID()); }
  const CAlphabet& clGetAlphabet() const { return m_clAlphabet; }
  // Whether an alphabet was chosen (the character set is not 127).
  bool bAlphabetChoisi() const { return m_clAlphabet.nGetCharset() != CAlphabet::kCHARSET_SANS; }
  // The character set alone, the language identifier kept as it is.
  void SetAlphabet(int nAlphabet) { m_clAlphabet = CAlphabet(nAlphabet, m_clAlphabet.nGetLangID()); }
  // The analysis settings: the two words whose OR gives a run's flags.
  u32 nGetAnalyse(int i) const { return m_tabAnalyse[i]; }
  void SetAnalyse(u32 n0, u32 n1) {
    m_tabAnalyse[0] = n0;
    m_tabAnalyse[1] = n1;
  }

  // Changes the current language; its answer (true: changed).
  virtual bool vbChangeLangue(eLANGUE eLangue);
  // The global language: bChange is false only when the language is the
  // current one and it was changed before (the first call after creation
  // always reports a change); the language is stored. True.
  virtual bool vbChangeNationGlobale(eLANGUE eLangue, bool& bChange, CXError* pclErreur);
  // Changes the global alphabet (CAlphabet::Modifie: an identifier without
  // primary language becomes the one the character set implies), giving
  // the previous character set and identifier. True.
  virtual bool vbChangeAlphabet(int nCharset, unsigned int nLangue, int& nAncien, unsigned int& nAncienLangue,
                                CXError* pclErreur);
  // Fields whose values are taken without their trailing spaces.
  virtual void vSetChampSansEspace(bool bSansEspace) { m_bChampSansEspace = bSansEspace; }
  bool bGetChampSansEspace() const { return m_bChampSansEspace; }
  // Functions of the log and the audit switched on by name: not available.
  virtual bool vbActiveLogFonction(const wchar_t* pszNom, int nOption, CXError* pclErreur);
  virtual bool vbActiveAuditFonction(const wchar_t* pszNom, int nOption, CVM* pclVM, CXError* pclErreur);

  // ---- Default date and time.
  // Both cleared; a date given that does not begin with "*" is kept when it
  // is exactly eight digits (YYYYMMDD; any other text leaves no date); a
  // time given that does not begin with "*" is kept, at most nine
  // characters (HHMMSSmmm).
  void SetDateHeureDefaut(const wchar_t* pszDate, const wchar_t* pszHeure);
  void _InitDateHeureDefaut();
  const wchar_t* pszGetDateDefaut() const { return m_pszDate; }
  const wchar_t* pszGetHeureDefaut() const { return m_pszHeure; }
  u8 nGetFlagsDefaut() const { return m_byFlagsDefaut; }
  static constexpr u8 kDEFAUT_DATE = 1;
  static constexpr u8 kDEFAUT_HEURE = 2;
  // The first value of a new date or time: the clock, with the date and the
  // time replaced by the defaults of the machine's global client context.
  static void s_InitDateHeure(CDateTimeBase& clDateHeure, CVM* pclVM);

  // ---- Global components (owned; in registration order).
  // Appends the set unless its GUID is the null GUID.
  void AjouteComposantGlobal(CEnsembleComposantExterneAutonome* pclEnsemble);
  // The first set of that name (case and accents ignored) and GUID; none.
  CEnsembleComposantExterneAutonome* pclChercheComposantGlobal(const CIdentifiantEnsemble& clId) const;
  // The set found as above is deleted and leaves the table.
  void SupprimeComposantGlobal(const CIdentifiantEnsemble& clId);
  int nGetNbComposantGlobal() const { return static_cast<int>(m_tabComposantGlobal.size()); }
  CEnsembleComposantExterneAutonome* pclGetComposantGlobal(int i) const {
    return m_tabComposantGlobal[static_cast<std::size_t>(i)];
  }
  // Each set in order searches the element: the first answer other than 1.
  int veGetExecComposantGlobal(STRechercheInterne* pst, signed char b1, signed char b2, CXError* pclErreur) override;
  // The visitor's operation on the context of each set in order.
  // The visitor on the global context: its global components' contexts
  // (the main machine, which is also the project context, visits both).
  virtual void vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) { _nExecuteOperationSousElement(pclVisiteur); }
  void _nExecuteOperationSousElement(CVisiteurOperationContexte* pclVisiteur);
  // A notice given to the context of each global component in order, and
  // through it to that context's own sets
  // (CContexteExecution::__TransmetInformationREC).
  void TransmetInformationGlobal(unsigned int nCode, unsigned long nValeur);
  // Termination code of each global component, last to first; the first
  // failure stops.
  bool bExecuteTerminaisonGlobal(CXError* pclErreur);
  // Ends each set's context, last to first.
  void TermineGlobal();
  // Releases each set's context and deletes the set; the table is emptied.
  void LibereGlobal();

  // ---- Debug dumps: 0, else the code of the first set that failed (the
  // section ended). Each holds, in one marked section: an empty marked
  // section; per global set in order u32 the set's kind, then a marked
  // section; at the end u32 0.
  // Content: the set's section holds the use of the set's context and that
  // context's content record.
  int _eSauveDumpDebogageContenu(CDumpBuffer& clDump);
  // Frames: the set's section holds the declaration of the set and the
  // set's frame record.
  int _eSauveDumpDebogageTrame(CDumpBuffer& clDump);

  // ---- The execution log and audit.
  CLogAudit& clGetLogAudit();
  CLogAudit* pclGetLogAudit() const { return m_pclLogAudit.get(); }
  // Whether a run's log flags may be other than none: a log holder exists or
  // an analysis word is set (read inline before the flags are asked for).
  bool bAnalysePossible() const { return m_pclLogAudit != nullptr || (m_tabAnalyse[0] | m_tabAnalyse[1]) != 0; }
  // Option bits of the warning records.
  static constexpr u32 kOPTION_WARNING_ANOMALIE = 1u << 19;
  static constexpr u32 kOPTION_WARNING_PERFORMANCE = 1u << 20;
  static constexpr u32 kOPTION_WARNING_UAC = 1u << 22;
  static constexpr u32 kOPTION_WARNING_INTERNE = (1u << 4) | (1u << 24);
  static constexpr u32 kOPTION_COMMENTAIRE = 0x40000;
  static constexpr u32 kOPTION_ASSERTION = 0x800000;
  static constexpr u32 kOPTION_ERREUR = 0x1000000;
  static constexpr u32 kOPTION_EXCEPTION = 0x2000000;
  // The option bits that select a warning of that level; 0 for a level
  // that is never written.
  static u32 s_nOptionWarning(int nNiveau);
  // Whether a running execution log or audit selects records of those bits.
  bool bWarningDemande(u32 nBits) const;
  virtual void LogEcritErreur(CXError* pclErreur, ILocalisation* piLocalisation, CContexteExecution* pclContexte,
                              CThread* pclThread);
  virtual void LogEcritException(CXError* pclErreur, int nType, ILocalisation* piLocalisation,
                                 CContexteExecution* pclContexte, CThread* pclThread);
  virtual void LogEcritWarning(CXError* pclErreur, ILocalisation* piLocalisation, CContexteExecution* pclContexte,
                               CThread* pclThread);
  virtual void LogEcritAssertion(const wchar_t* pszMessage, ILocalisation* piLocalisation,
                                 CContexteExecution* pclContexte, CThread* pclThread);
  // The application's own comment (dbgEcritCommentaireAudit), when a
  // running log or audit selects comments (kOPTION_COMMENTAIRE).
  void LogEcritCommentaire(const wchar_t* pszTexte, ILocalisation* piLocalisation, CContexteExecution* pclContexte,
                           CThread* pclThread);

  // ---- The writer of the machines' treatment and element records: the
  // mutex of the list of runs whose start records are being built, the
  // event counter (numbers grow from 1, atomically), and the execution log
  // that receives the records (none: the log is off).
  std::mutex& clGetMutexLog() { return m_clMutexLog; }
  CZList& clGetListeAnalyse() { return m_clListeAnalyse; }
  // The next call number: the log and audit holder's counter, shared by
  // treatment calls and component function calls.
  u32 nNouvelEvenementLog();
  virtual CLogExecution* vpclGetLogExecution() { return nullptr; }
  // The machines' records go through here: pfn(writer, pContexte) runs
  // while no other thread can destroy the writer; false, without running
  // it, when no log runs. This one takes vpclGetLogExecution()'s writer as
  // it is (a writer that only its owner stops).
  virtual bool vbAvecLogExecution(void (*pfn)(CLogExecution*, void*), void* pContexte);
 protected:
  std::unique_ptr<CLogAudit> m_pclLogAudit;  // made on first use

 private:
  void __EcritEvenement(u8 nGenre, u32 nOptions, int nGenresEcriture, CXError* pclErreur, u32 nCode,
                        const wchar_t* pszTexte, ILocalisation* piLocalisation, CContexteExecution* pclContexte,
                        CThread* pclThread);

  eLANGUE m_eLangueCourante = LANGUE_ANGLAIS;  // 2 at creation
  bool m_bLangueNonChangee = true;  // the global language was never set
  CAlphabet m_clAlphabet;  // character set 127, language 0 at creation
  bool m_bChampSansEspace = false;
  u32 m_tabAnalyse[2] = {0, 0};
  std::mutex m_clMutexLog;
  CZList m_clListeAnalyse;  // head of the runs' records (CInfoAnalyseAppel)
  const wchar_t* m_pszDate = nullptr;  // m_szDate or none
  wchar_t m_szDate[9] = {};
  const wchar_t* m_pszHeure = nullptr;  // m_szHeure or none
  wchar_t m_szHeure[10] = {};
  u8 m_byFlagsDefaut = 0;
  std::vector<CEnsembleComposantExterneAutonome*> m_tabComposantGlobal;  // owned
};

}  // namespace vj
