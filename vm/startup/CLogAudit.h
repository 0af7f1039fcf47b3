// CLogAudit: the holder of the application's execution log and audit (one
// per application, held by the main machine's global client context). It
// switches each writer on and off, keeps their options, routes records to
// the files whose options select them, numbers the logged calls, enciphers
// the global records with its own key, and ends both files at the end of
// the run.
//
// Options (a writer's word; the holder's combined word is their OR):
//   bit 1   activation only: open suspended (state 2); never stored
//   bit 4   warnings of level 0x20001, like bit 24
//   16 "+P" parameters and results in call records
//   17 "+F" component function and native method calls
//   18 "+CA" comments, 19 "+WA", 20 "+WP", 21 "+WU", 22 "+UAC" warnings
//   23 "+EA" failed assertions (CMainVM::ms_bAssertActifInterne follows it)
//   24 "+ER" errors, 25 "+EX" exceptions
//   29 activation: adds 18 to 25; 31 activation: adds 16 and 17
// Stored options keep bit 4 and bits 16 to 31 (kMASQUE_OPTIONS).
//
// Both files are plain data to anyone holding a build (the scrambler's key
// "QVX" is fixed) and carry the command line and, with "+P", arguments and
// results: their files are created owner-only (mode 0600, CLogExecution).
//
// Threads: records come from every thread. The holder's recursive mutex
// guards the list of calls in progress and the writers' presence; the call
// counter is atomic; each writer's ring has its own mutex.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "util/crypto/CCryptHomeMade.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/startup/CLogExecution.h"

namespace vj {

class CAppelComposante;
class CGenBuffer;
class CContexteExecution;
class CContexteGlobalClient;
class CThread;
class CVM;
class CLocalisation;
class CXError;

// Context keys and passwords of the logs, shared with their readers.
class CLogExecCommun {
 public:
  // The password of a context's scrambler: a fixed pattern around the
  // context's GUID text, its log identifier (at least two upper-case hex
  // digits) and the project's name.
  static void s_ConstruitMotDePasse(CTString& strOut, const wchar_t* pszGUID, u32 nLID, const wchar_t* pszNom);
  // The context key: MD5 of the Windows-1252 bytes of another fixed pattern
  // (log identifier, GUID, name) as 32 upper-case hex characters and a zero.
  static void s_ConstruitCleContexte(char (&szOut)[33], const wchar_t* pszGUID, u32 nLID, const wchar_t* pszNom);
  // MD5 of the Windows-1252 bytes of the text, upper-case hex pairs, at most
  // nTaille / 2 digest bytes, then a zero; the characters written.
  // REQUIRES: pszOut holds nTaille + 1 characters.
  static int HashStringToString(const wchar_t* pszTexte, char* pszOut, int nTaille);

  // Record writers (the fields of FormatLog.h), each appending to the
  // record being built:
  // TIME: the time now in milliseconds (u64); 0.
  static int __s_nConcatTimeCount(CGenBuffer& clRecord);
  // PX: u16 byte count then the text in Windows-1252, at most 65,535
  // bytes (null: an empty text); 0.
  static int __s_nConcatPXSTR(CGenBuffer& clRecord, const wchar_t* pszTexte);
  // The error block: u32 length of the block, u32 2, u32 N, then the N
  // bytes of the error serialised and coded; an error that would not fit
  // a record is written with N = 0.
  static void __s_ConcatXError(CGenBuffer& clRecord, const CXError& clErreur);
};

class CLogAudit : public CCryptHomeMade {
 public:
  static constexpr const wchar_t* kMOT_DE_PASSE = L"QVX";
  static constexpr u32 kMASQUE_OPTIONS = 0xFFFF0010u;
  static constexpr u32 kOPTION_SUSPENDU = 0x2;
  static constexpr u32 kOPTION_PARAMETRES = 1u << 16;
  static constexpr u32 kOPTION_FONCTIONS = 1u << 17;
  static constexpr u32 kOPTION_ASSERTION = 1u << 23;
  static constexpr u32 kOPTION_EVENEMENTS = 1u << 29;  // adds 18 to 25
  static constexpr u32 kOPTION_APPELS = 1u << 31;      // adds 16 and 17
  static constexpr u32 kDEFAUT_LOG = 0x20000;
  static constexpr u32 kDEFAUT_AUDIT = 0x3FC0000;
  // The machine's current call kind while a logged component call runs
  // (set when it was 0).
  static constexpr int kGENRE_APPEL_FONCTION = 3;

  CLogAudit();
  CLogAudit(const CLogAudit&) = delete;
  CLogAudit& operator=(const CLogAudit&) = delete;
  ~CLogAudit() override;

  // 2 when that writer exists already; 0 with the file's error when the file
  // cannot be opened (the writer stays, stopped); 1 when switched on.
  int eActiveLog(const wchar_t* pszChemin, int nOptions, CXError* pclErreur);
  int eActiveAudit(const wchar_t* pszChemin, int nOptions, CXError* pclErreur);
  // The options masked, no defaults; the previous ones (0 without writer).
  int nSetOptionLog(int nOptions);
  int nSetOptionAudit(int nOptions);
  // The previous state (0 without writer). A state without bits 0 and 1
  // stops and destroys the writer (a later file writes treatments again).
  int nSetEtatLog(int nEtat, CContexteGlobalClient* pclContexte = nullptr);
  int nSetEtatAudit(int nEtat, CContexteGlobalClient* pclContexte = nullptr);
  bool bActifLogAudit(int nGenres) const;
  // Routes a record (kinds 0: any active file; -1: every writer; else the
  // files whose options share a bit). A treatment location makes the log
  // writer write its treatment record first.
  void EcritLogAudit(const CKLBIN& clRecord, int nGenres, const CLocalisation* pclLocalisation = nullptr,
                     const CKLBIN* pclExtra = nullptr);
  // The start record (call sub-kind 1) of a component function call: the
  // call is linked in the calls in progress while it is built; the caller's
  // line is the machine's current line (65535 without a machine or a
  // treatment); the next number of the counter becomes the machine's
  // current call number and the caller's (nNumeroAppel), and the machine's
  // current call kind 3 when it was 0; the start time is kept in the call.
  // The body is enciphered with the context's scrambler (plain without a
  // context), LID and THR are the context's and the thread's (0 without),
  // and the record goes to the execution log.
  void EcritDebutFonction(CVM* pclVM, CContexteExecution* pclContexte, CThread* pclThread, CAppelComposante& clAppel,
                          CKLBIN& clParametres, unsigned& nNumeroAppel);
  // The end record (sub-kind 2): nothing without an execution log writer or
  // for a call no longer logged (bit 0); the duration is measured once and
  // kept in the call.
  void EcritFinFonction(CVM* pclVM, CContexteExecution* pclContexte, CThread* pclThread, CAppelComposante& clAppel,
                        CKLBIN& clRetour, unsigned nNumeroAppel);
  // The end of both files: running calls unmarked, the end record to both,
  // both writers stopped (each writes what is pending first) and destroyed.
  void Termine();

  u32 nGetOptions() const { return m_nOptions.load(); }
  // The holder's two option words ORed, as a call analysis record takes
  // them: the execution log's options with bit 0 while it is active (state
  // bit 0), and the audit's options; 0 without writers.
  u32 nGetOptionsAnalyse() const;
  // The writers themselves: REQUIRES that no other thread stops them
  // meanwhile (a state of 0 destroys its writer); the readers below take
  // the holder's lock instead.
  CLogExecution* pclGetLog() const { return m_pclLog.get(); }
  CLogExecution* pclGetAudit() const { return m_pclAudit.get(); }
  // The state and the options words of each writer, read under the
  // holder's lock, as any thread may (0 without the writer).
  int nGetEtatLog() const;
  int nGetOptionLog() const;
  int nGetEtatAudit() const;
  int nGetOptionAudit() const;
  // Whether the execution log's writer exists, read without the lock: the
  // road of every call asks it first, and reads the state (under the lock)
  // only when there is a log.
  bool bLogPresent() const { return m_bLogPresent.load(std::memory_order_acquire); }
  // Runs pfn(writer, pContexte) with the execution log's writer under the
  // holder's lock, so that no other thread stops and destroys it meanwhile;
  // false, without running it, when there is no writer.
  bool bEcritAvecLog(void (*pfn)(CLogExecution*, void*), void* pContexte);
  u32 nNouvelAppel() { return m_nCompteurAppel.fetch_add(1) + 1; }

 protected:
  // The writer of a new file (tests put their own).
  virtual CLogExecution* _vpclCreeWriter(int nGenre, u32 nTypeFichier);

 private:
  int __eActive(std::unique_ptr<CLogExecution>& pcl, int nGenre, u32 nType, u32 nDefaut, const wchar_t* pszChemin,
                int nOptions, CXError* pclErreur);
  int __nSetEtat(std::unique_ptr<CLogExecution>& pcl, int nEtat, CContexteGlobalClient* pclContexte);
  void __RecalculeOptions();
  static bool __bSelectionne(const CLogExecution* pcl, int nGenres);

  std::atomic<u32> m_nCompteurAppel{0};
  mutable std::recursive_mutex m_clMutex;
  std::set<CAppelComposante*> m_setAppels;  // calls whose start record is being built
  std::atomic<u32> m_nOptions{0};
  std::atomic<bool> m_bLogPresent{false};  // m_pclLog is set, published under m_clMutex
  std::unique_ptr<CLogExecution> m_pclLog;
  std::unique_ptr<CLogExecution> m_pclAudit;
};

// Visitor of the contexts when a file is switched on while the application
// runs: every external component writes its component-loaded record (its
// name, the log identifier and key of its context) into the new file. It
// does not descend into machines.
class COpDemarreLog final : public CVisiteurOperationContexte {
 public:
  // pclCible: the one writer to write to (null: every active file).
  COpDemarreLog(CLogAudit& clLogAudit, CLogExecution* pclCible) : m_clLogAudit(clLogAudit), m_pclCible(pclCible) {}
  bool vbExecuteOperationVM() override { return false; }
  void vOperationComposant(CContexteExecution* pclContexte) override;
  int nGetNbComposants() const { return m_nComposants; }

 private:
  CLogAudit& m_clLogAudit;
  CLogExecution* m_pclCible;
  int m_nComposants = 0;
};

// Visitor of the contexts when a writer is switched off: every execution
// context clears that writer kind's marks in the treatment records of its
// code block, so that a later file of the kind writes each treatment's
// record again. It does not descend into machines.
class COpRazLog final : public CVisiteurOperationContexte {
 public:
  // nGenre: the writer kind (1 execution log, 2 audit).
  explicit COpRazLog(int nGenre) : m_nGenre(nGenre) {}
  bool vbExecuteOperationVM() override { return false; }
  void vOperationContextePrincipal(CContexteExecution* pclContexte) override { __Raz(pclContexte); }
  void vOperationComposant(CContexteExecution* pclContexte) override { __Raz(pclContexte); }
  void vOperationComposantInterne(CContexteExecution* pclContexte) override { __Raz(pclContexte); }
  void vOperationContexteExterne(CContexteExecution* pclContexte) override { __Raz(pclContexte); }
  void vOperationContexteService(CContexteExecution* pclContexte) override { __Raz(pclContexte); }
  void vOperationDatabase(CContexteExecution* pclContexte) override { __Raz(pclContexte); }
  int nGetNbContextes() const { return m_nContextes; }

 private:
  void __Raz(CContexteExecution* pclContexte);
  int m_nGenre;
  int m_nContextes = 0;
};

}  // namespace vj
