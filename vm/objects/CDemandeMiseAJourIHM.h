// Interface update requests: code of any language thread asks for a
// refresh of the interface objects of its element (their update treatment,
// number 234, with parameters) without running it at once. The request is
// queued in one process-wide list and run later by the main thread (its
// action 5); a request equal to a pending one merges into it, so that a
// burst of requests gives one refresh.
//
// CDemandeMiseAJourIHM is one pending request: its machine (one reference
// held), copies of the parameter slots and their count. Two requests merge
// when they are for the same machine, have the same count and, position by
// position, the same types (null flag aside) and equal values, except
// combinations (type 136), which may differ: the pending request then takes
// the union of both.
//
// CListeDemandeMiseAJourIHM is the queue. A recursive process-wide mutex
// guards it, including the merge comparisons; a drain holds it only while
// it takes the whole ring, so the update treatments run without it and may
// queue requests of their own, which the next drain runs.
#pragma once

#include <mutex>
#include <vector>

#include "vm/utilities/CZList.h"

namespace vj {

class CSLevel;
class CVM;

class CDemandeMiseAJourIHM final : public CZList {
 public:
  static constexpr unsigned int kTRAITEMENT_MISE_A_JOUR = 234;

  // Copies the n slots; one reference on the machine.
  CDemandeMiseAJourIHM(CVM* pclVM, const CSLevel* tabParametres, int nNbParametre);
  CDemandeMiseAJourIHM(const CDemandeMiseAJourIHM&) = delete;
  CDemandeMiseAJourIHM& operator=(const CDemandeMiseAJourIHM&) = delete;
  // Purges the slots still held, releases the machine.
  ~CDemandeMiseAJourIHM() override;

  // True when the new request merges into this one (combinations then
  // joined into this one's).
  bool bFusionne(CVM* pclVM, const CSLevel* tabParametres, int nNbParametre);
  // Runs the update treatment when the machine is still valid; the slots
  // are purged and freed either way.
  void Execute();

  CVM* pclGetVM() const noexcept { return m_pclVM; }
  int nGetNbParametre() const noexcept { return m_nNbParametre; }
  const CSLevel* pclGetParametres() const noexcept { return m_tabParametres; }

 private:
  void __LibereParametres();

  CVM* m_pclVM;
  CSLevel* m_tabParametres = nullptr;
  int m_nNbParametre;
};

class CListeDemandeMiseAJourIHM {
 public:
  CListeDemandeMiseAJourIHM() = delete;

  static void s_Init();
  // Deletes the pending requests without running them.
  static void s_Term();
  // Queues a request (merged into a pending equal one); always true.
  static bool s_bAjoute(CVM* pclVM, const CSLevel* tabParametres, int nNbParametre);
  // On the main thread: runs and deletes every pending request, in order.
  static void s_Execute();
  // Requests pending (for the tests and the debugger).
  static int s_nGetNbDemande();

 private:
  static CTZListDelete<CDemandeMiseAJourIHM>* ms_pclListeGlobale;
  static std::recursive_mutex ms_stSectionCritique;
};

}  // namespace vj
