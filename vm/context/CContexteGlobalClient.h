// CContexteGlobalClient: the global client context of an execution context,
// as far as the machine uses it so far: the current language and alphabet,
// the two words of analysis settings from which every run builds its
// call-analysis flags, the change of language, and the log writer as the
// warnings, assertions and exceptions reach it.
//
// Read and written by the machines of its context.
#pragma once

#include <atomic>
#include <mutex>

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContexteExecution;
class CLogExecution;
class CThread;
class CXError;
class ILocalisation;

class CContexteGlobalClient {
 public:
  CContexteGlobalClient() = default;
  CContexteGlobalClient(const CContexteGlobalClient&) = delete;
  CContexteGlobalClient& operator=(const CContexteGlobalClient&) = delete;
  virtual ~CContexteGlobalClient();

  eLANGUE eGetLangueCourante() const { return m_eLangueCourante; }
  int nGetAlphabet() const { return m_nAlphabet; }
  void SetAlphabet(int nAlphabet) { m_nAlphabet = nAlphabet; }
  // The analysis settings: the two words whose OR gives a run's flags.
  u32 nGetAnalyse(int i) const { return m_tabAnalyse[i]; }
  void SetAnalyse(u32 n0, u32 n1) {
    m_tabAnalyse[0] = n0;
    m_tabAnalyse[1] = n1;
  }

  // Changes the current language; its answer (true: changed).
  virtual bool vbChangeLangue(eLANGUE eLangue);
  // Changes the alphabet and its sub-value, giving the old ones (each out
  // pointer may be null); false refuses the change.
  virtual bool vbChangeAlphabet(int nAlphabet, int nSous, int* pnAncien, int* pnAncienSous, CXError* pclErreur);
  int nGetSousAlphabet() const { return m_nSousAlphabet; }
  // Fields whose values are taken without their trailing spaces.
  virtual void vSetChampSansEspace(bool bSansEspace) { m_bChampSansEspace = bSansEspace; }
  bool bGetChampSansEspace() const { return m_bChampSansEspace; }

  // ---- The log writer. Its execution log and its audit, each present or
  // not with a state byte whose bit 0 says it is running, and the option
  // word whose bits select the warnings (kOPTION_WARNING_*).
  struct STJournal {
    bool bPresent = false;
    u8 byEtat = 0;  // bit 0: running
    bool bActif() const { return bPresent && (byEtat & 1) != 0; }
  };
  static constexpr u32 kOPTION_WARNING_ANOMALIE = 1u << 19;
  static constexpr u32 kOPTION_WARNING_PERFORMANCE = 1u << 20;
  static constexpr u32 kOPTION_WARNING_UAC = 1u << 22;
  static constexpr u32 kOPTION_WARNING_INTERNE = (1u << 4) | (1u << 24);
  STJournal m_stJournal;   // the execution log
  STJournal m_stAudit;     // the audit
  u32 m_nOptionWarning = 0;
  // Whether warnings of a kind (its option bits) are wanted: the execution
  // log when it runs, else the audit when it runs; false with neither.
  bool bWarningDemande(u32 nBits) const;
  // The records. The writers of the execution log and the audit come with
  // them; here nothing is written.
  virtual void LogEcritErreur(CXError* pclErreur, ILocalisation* piLocalisation, CContexteExecution* pclContexte,
                              CThread* pclThread);
  virtual void LogEcritException(CXError* pclErreur, int nType, ILocalisation* piLocalisation,
                                 CContexteExecution* pclContexte, CThread* pclThread);
  virtual void LogEcritWarning(CXError* pclErreur, ILocalisation* piLocalisation, CContexteExecution* pclContexte,
                               CThread* pclThread);
  virtual void LogEcritAssertion(const wchar_t* pszMessage, ILocalisation* piLocalisation,
                                 CContexteExecution* pclContexte, CThread* pclThread);

  // ---- The writer of the machines' treatment and element records: the
  // mutex of the list of runs whose start records are being built, the
  // event counter (numbers grow from 1, atomically), and the execution log
  // that receives the records (none: the log is off).
  std::mutex& clGetMutexLog() { return m_clMutexLog; }
  CZList& clGetListeAnalyse() { return m_clListeAnalyse; }
  u32 nNouvelEvenementLog() { return m_nCompteurEvenementLog.fetch_add(1, std::memory_order_relaxed) + 1; }
  virtual CLogExecution* vpclGetLogExecution() { return nullptr; }

 private:
  eLANGUE m_eLangueCourante = LANGUE_AUCUNE;
  int m_nAlphabet = 0;
  int m_nSousAlphabet = 0;
  bool m_bChampSansEspace = false;
  u32 m_tabAnalyse[2] = {0, 0};
  std::mutex m_clMutexLog;
  CZList m_clListeAnalyse;  // head of the runs' records (CInfoAnalyseAppel)
  std::atomic<u32> m_nCompteurEvenementLog{0};
};

}  // namespace vj
