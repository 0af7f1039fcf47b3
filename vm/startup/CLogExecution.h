// CLogExecution: the writer of one execution log or audit file (layout in
// FormatLog.h). Callers on any thread queue finished records into a ring of
// 2000 slots (at most 1999 wait); one writer thread of the file's own writes
// them as frames in queue order and flushes in batches (after 1002 records,
// after a quiet second with 501 or more unflushed, and whenever the ring is
// drained).
//
// A full ring asks the writer to drain it and the caller waits on a
// condition until it has: nothing is dropped, and the waiting caller's
// record follows the drained ones. A writer without a running thread (never
// started, failed to start, ended) refuses records instead, so that no
// caller ever waits for a drain that cannot come.
//
// Lifecycle: idle → open (bInit: file created mode 0600, typed header
// written, thread started) → ended (Termine: the thread writes what is
// pending, flushes and stops; the name is emptied) → destroyed (file
// closed). The state word (active, suspended, stopped) belongs to the
// holder (CLogAudit); the writer writes whatever it is given.
//
// Threads: the ring and its indexes are guarded by one mutex; the file is
// touched only by the writer thread (and by Termine/the destructor after it
// stopped).
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "util/files/CVJFile.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CTString.h"

namespace vj {

class CCodeTraitement;
class CLocalisation;
class CLogAudit;
class CXError;

class CLogExecution {
 public:
  // State bits set by the holder.
  static constexpr int kETAT_ACTIF = 1;
  static constexpr int kETAT_SUSPENDU = 2;

  CLogExecution(CLogAudit* pclProprietaire, int nGenre, u32 nTypeFichier);
  CLogExecution(const CLogExecution&) = delete;
  CLogExecution& operator=(const CLogExecution&) = delete;
  virtual ~CLogExecution();

  // Creates (or truncates) the file, owner-only, writes its typed header
  // and starts the writer thread. False with the error filled: the file's
  // error when it cannot be created, user error 2901 when the thread cannot
  // start (the file is then closed again).
  bool bInit(const wchar_t* pszChemin, CXError* pclErreur);
  // Queues a record and its extra (null: none). Waits while the ring is
  // full and the writer drains it. False when the record is refused: no
  // writer thread runs, or the record is longer than a frame can state.
  bool Ecrit(const CKLBIN& clRecord, const CKLBIN* pclExtra = nullptr);
  // The treatment record of the treatment of a treatment location, written
  // the first time a writer of this kind meets that treatment: the
  // treatment keeps one mark bit per writer kind (s_dwMarqueTraitement) in
  // its log flags, set here atomically, cleared by COpRazLog when a writer
  // of the kind is switched off; nothing for other locations.
  void AjouteTraitement(const CLocalisation* pclLocalisation, u16 nLID, class CCryptHomeMade* pclCle);
  void AjouteTraitement(const CCodeTraitement* pclTraitement, u16 nLID, class CCryptHomeMade* pclCle);
  // Stops the writer thread after it wrote everything pending and flushed;
  // empties the name. Records queued afterwards are refused.
  void Termine();

  int nGetGenre() const { return m_nGenre; }
  // The mark bit of a writer kind in a treatment's log flags: kind 1 (the
  // execution log) bit 0, kind 2 (the audit) bit 1.
  static constexpr u32 s_dwMarqueTraitement(int nGenre) { return nGenre == 2 ? 2u : 1u; }
  const wchar_t* pszGetNom() const { return m_strNom.pszGet(); }
  int m_nOptions = 0;  // record selection bits (CLogAudit)
  int m_nEtat = 0;     // bit 0 active, 2 suspended, 0 stopped (CLogAudit)

  // For the tests of the ring.
  int nGetEnAttente() const;
  bool bVidageDemande() const;

 protected:
  // Writes one frame into the file (writer thread only).
  virtual void _vEcritTrame(const CKLBIN& clRecord, const CKLBIN& clExtra);

 private:
  struct CAttente {
    CKLBIN clRecord;
    CKLBIN clExtra;
  };

  void __ThreadLog();
  bool __bPlein() const;
  void __Flush();

  CLogAudit* m_pclProprietaire;  // not owned
  int m_nGenre;
  CTString m_strNom;
  CVJFile m_clFichier;

  mutable std::mutex m_clMutex;
  std::condition_variable m_cvTravail;  // the writer waits for records or a stop
  std::condition_variable m_cvPlace;    // callers wait for a drain
  std::vector<CAttente> m_tabAttente;
  int m_nEcriture = 0;
  int m_nLecture = 0;
  int m_nEnAttente = 0;
  int m_nDepuisFlush = 0;  // writer thread only
  bool m_bVidage = false;
  bool m_bArret = false;
  bool m_bThreadActif = false;
  std::thread m_clThread;

};

}  // namespace vj
