// CActionClient: one action waiting for the engine manager to run it: a
// call that a database server makes to its client (a server call), or a
// window that a secondary thread asks the main thread to open (a window
// request, number kDEMANDE_FENETRE).
//
// A server call carries the five texts that describe the calling client
// (CClientInfo; copies share them) and its parameters. A window request
// carries the requesting context, the window's name and flag, a semaphore
// the main thread posts when the window is done, and a state that the
// requester and the main thread change only by compare-and-swap, so that
// exactly one of them deletes the request:
//   0 queued, 1 running (the main thread took it), 2 abandoned by the
//   requester (which timed out while it was queued), 3 done.
// The main thread posts the semaphore, then sets "done" as its last touch
// of the request; the requester deletes it only once it reads "done".
//
// Threads: made on the receiving (or requesting) thread, run on the main
// thread or a pool thread; the manager's server-call mutex guards the queue.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "db/manager/CThreadInfo.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

class CContext;
class CQBManager;

class CClientInfo {
 public:
  static constexpr int kNB_TEXTES = 5;
  CClientInfo() = default;
  // REQUIRES: n < kNB_TEXTES. An empty text when none was given.
  const wchar_t* pszGetTexte(int n) const { return m_tab[n].pszGet(); }
  // Throws std::bad_alloc when the text cannot be stored.
  void SetTexte(int n, const wchar_t* psz) {
    if (m_tab[n].nAffecteConversion(psz, -1) != STRMEM_OK) throw std::bad_alloc();
  }
  // The text's own storage (the engine context's language variables 72 to
  // 76 address it).
  CXYString<wchar_t>* psGetTexte(int n) { return &m_tab[n]; }
  // Whether two infos share the very same texts (a copy does).
  bool bPartage(const CClientInfo& cl) const {
    for (int i = 0; i < kNB_TEXTES; ++i)
      if (m_tab[i].pszGet() != cl.m_tab[i].pszGet()) return false;
    return true;
  }

 private:
  std::array<CXYString<wchar_t>, kNB_TEXTES> m_tab;
};

class CActionClient {
 public:
  // Numbers with a treatment of their own when no handler is registered.
  static constexpr unsigned int kAPPEL_COMPOSANTE = 0x40000000;
  static constexpr unsigned int kAPPEL_COMPOSANTE_DIRECT = 0x40000001;
  static constexpr unsigned int kDEMANDE_FENETRE = 0x40000002;
  enum eETAT : int { eETAT_ATTENTE = 0, eETAT_EN_COURS = 1, eETAT_ABANDON = 2, eETAT_FAIT = 3 };

  // A server call.
  explicit CActionClient(unsigned int nNumero) : m_nNumero(nNumero) {}
  // A window request of pclContexte.
  CActionClient(CContext* pclContexte, const wchar_t* pszFenetre, signed char bFlag)
      : m_nNumero(kDEMANDE_FENETRE), m_pclContexte(pclContexte), m_sFenetre(pszFenetre != nullptr ? pszFenetre : L""),
        m_bFlag(bFlag) {}
  CActionClient(const CActionClient&) = delete;
  CActionClient& operator=(const CActionClient&) = delete;

  unsigned int nGetNumero() const { return m_nNumero; }
  CClientInfo& clGetClientInfo() { return m_clClientInfo; }
  std::vector<CAny>& tabGetParametres() { return m_tabParametres; }

  CContext* pclGetContexte() const { return m_pclContexte; }
  const wchar_t* pszGetFenetre() const { return m_sFenetre.c_str(); }
  signed char bGetFlag() const { return m_bFlag; }
  // Moves the state from eAttendu to eNouveau; the state found (eAttendu
  // when it moved).
  int nChangeEtat(int eAttendu, int eNouveau) {
    m_nEtat.compare_exchange_strong(eAttendu, eNouveau);
    return eAttendu;
  }
  // Sets the state, answering the previous one.
  int nEchangeEtat(int eNouveau) { return m_nEtat.exchange(eNouveau); }
  int nGetEtat() const { return m_nEtat.load(); }
  std::binary_semaphore& clGetSemaphore() { return m_clSemaphore; }
  // The requester's side of a window request whose wait timed out: gives
  // it up. False when it was still queued: the main thread drops it, and
  // the requester touches it no more. Otherwise waits until the main
  // thread is done with it and answers true; the requester deletes it.
  bool bAbandonneOuAttendFin() {
    switch (nEchangeEtat(eETAT_ABANDON)) {
      case eETAT_ATTENTE:
        return false;
      case eETAT_FAIT:
        // Done since the timeout: the main thread touches it no more, and
        // the giving up must not hide that (the wait below would never
        // see "done" again).
        m_nEtat.store(eETAT_FAIT);
        return true;
      default:
        m_clSemaphore.acquire();
        AttendFait();
        return true;
    }
  }
  // The main thread's last touch of a request it took is "done".
  void AttendFait() const {
    while (nGetEtat() != eETAT_FAIT) std::this_thread::yield();
  }

 private:
  unsigned int m_nNumero;
  CClientInfo m_clClientInfo;
  std::vector<CAny> m_tabParametres;
  CContext* m_pclContexte = nullptr;
  std::wstring m_sFenetre;
  signed char m_bFlag = 0;
  std::atomic<int> m_nEtat{eETAT_ATTENTE};
  std::binary_semaphore m_clSemaphore{0};
};

// Runs a server call on a pool thread: the worker's argument is the action,
// which the manager deletes once run. Lives as long as its manager; holds
// no references of its own.
class CActionClientThread final : public IThreadExecutor {
 public:
  explicit CActionClientThread(CQBManager* pclManager) : m_pclManager(pclManager) {}
  void vExecuteThread(CThreadInfo* pclThread, CBufferCom* pclBuffer) override;
  void vAddRefExecutor() override {}
  void vReleaseExecutor(CThreadInfo* /*pclThread*/) override {}
  CBufferCom* vpclGetLoad() override { return nullptr; }

 private:
  CQBManager* m_pclManager;
};

}  // namespace vj
