// CQBTransaction: one local transaction of an engine context, as the
// transaction component serves it (object 141). It owns a transaction file
// of its name's family while the transaction runs: "<name>.trs", else
// "<name>_1.trs" ... up to kFICHIERS files, the first one that no other
// transaction holds (its OFD lock) and that holds no interrupted
// transaction; the lock goes with the object or the process.
//
// Each registered write writes its entry (the before-images given just
// before it) after the last one, over room of zeros written ahead (grown by
// doubling, so that most syncs change no size), and syncs it before the
// engine writes the record; a cancelled write's entry is zeroed again. Commit has the engine sync the files it
// wrote, marks the transaction file committed (synced), frees the
// transaction mark of every record touched, has the files synced again,
// then empties the transaction file. Rollback marks it rolling back and
// puts the before-images back record after record through the context's
// transaction-buffer operations (what the engine registers meanwhile is not
// recorded), each record's mark freed and its file synced once its images
// are back; the transaction file tells how far it went, so that a rollback
// cut anywhere goes on from there at the next one. It is emptied at the
// end. The same replay undoes an interrupted transaction of another object
// or process; a damaged file is never replayed.
//
// One engine context's thread uses it.
#pragma once

#include <atomic>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "include/IQBTransaction.h"
#include "trs/fichier/FichierTransaction.h"
#include "util/errors/CXError.h"

namespace vj {

class CQBTransaction final : public IQBTransaction {
 public:
  static constexpr int kFICHIERS = 64;
  static constexpr const wchar_t* kFICHIER_DEFAUT = L"QBTransaction.trs";
  // The first room of zeros written ahead of the entries, and the largest
  // piece of zeros written at once.
  static constexpr u64 kPLACE_MIN = 64 * 1024;
  static constexpr u64 kPLACE_BLOC = 64 * 1024;

  CQBTransaction();
  ~CQBTransaction();
  CQBTransaction(const CQBTransaction&) = delete;
  CQBTransaction& operator=(const CQBTransaction&) = delete;

  bool vbRegisterOperation(int eOperation, const wchar_t* pszFichier, long long llRecord,
                           unsigned long long nOptions) override;
  bool vbValidateOperation() override;
  void vCancelOperation() override;
  void vSetRecordBeforeImage(const unsigned char* pbyDonnees, unsigned int nTaille, const unsigned char* pbyNull,
                             unsigned int nTailleNull) override;
  void vSetMemoBeforeImage(unsigned int nMemo, const void* pAdresse, unsigned int nTaille) override;
  const CXError* vpclGetError() override { return &m_clErreur; }
  bool vbParticipates(const wchar_t* pszFichier) override;
  void vSetBinaryMemoHeaderBeforeImage(unsigned int nMemo, const unsigned char* pby, unsigned int n) override;

  bool vbSetStation(const wchar_t* pszStation) override;
  bool vbStart(IQBContextExtended* piContexte, const wchar_t* pszFichier, const wchar_t* pszListe,
               int nReserve) override;
  bool vbCommit(int nReserve) override;
  bool vbRollback(int nReserve) override;
  bool vbRollbackInterrupted(IQBContextExtended* piContexte, const wchar_t* pszFichier) override;
  int vnQueryInterrupted(IQBContextExtended* piContexte, const wchar_t* pszFichier, wchar_t* pszTexte,
                         int nTaille) override;
  void vRelease() override { delete this; }

  // The folder of the default transaction file, for the process (empty:
  // the current directory).
  static void SetDossierDefaut(const std::wstring& s);
  // The files of a name's family, in the order they are taken.
  static std::vector<std::string> s_tabFamille(const wchar_t* pszFichier);
  // The path of the file the running transaction holds (empty: none).
  const std::string& sGetChemin() const { return m_sChemin; }
  // For the tests: called in every rollback with the entry about to be put
  // back, once its record's mark is freed (or, when the entry frees none, at
  // its start); false makes the rollback fail there. Null: none.
  using PFNCrochetRejeu = bool (*)(std::size_t nEntree);
  static void SetCrochetRejeu(PFNCrochetRejeu pfn);

  // Called at the points below of the transaction file's writes (null:
  // none), with the file's path; ordering tests record them beside the
  // data files' writes.
  enum ePOINT_DISQUE : int {
    POINT_ENTREE_ECRITE = 1,      // an operation's entry written, not yet synced
    POINT_ENTREE_SYNCHRONISEE,    // the same entry synced
  };
  using PFN_PointDisque = void (*)(int ePoint, const std::string& sChemin);
  static inline std::atomic<PFN_PointDisque> ms_pfnPointDisque{nullptr};

 private:
  // The steps below throw the component's error.
  void __xOuvre(const wchar_t* pszFichier);
  void __xEcritEntete(int fd, const std::string& sChemin, const trs::STEnteteTrs& st);
  static void __xSynchronise(int fd, const std::string& sChemin);
  static void __xSynchroniseDossier(const std::string& sChemin);
  // The before-images of the file put back through the context, record
  // after record, from where the progress *pstEntete says an earlier
  // rollback stopped; the progress is written to the file held by fd as
  // each record is done (its mark freed, its file synced).
  void __xRejoue(IQBContextExtended* piContexte, const trs::STFichierTrs& st, int fd, const std::string& sChemin,
                 trs::STEnteteTrs* pstEntete);
  void __xRejoueEntree(IQBContextExtended* piContexte, const trs::STEntreeTrs& st, std::size_t nEntree);
  void __xLibereMarques(IQBContextExtended* piContexte, const std::vector<trs::STEntreeTrs>& tab);
  // Whether the file reaches record n (its state in *peEtat, its mark, 1
  // or 0, in *peMarque, when given).
  bool __xbExiste(IQBContextExtended* piContexte, const std::wstring& sFichier, i64 n, int* peEtat = nullptr,
                  int* peMarque = nullptr);
  // The marks of a committed transaction's records freed, then their files
  // synced.
  void __xFinitValidation(IQBContextExtended* piContexte, const std::vector<trs::STEntreeTrs>& tab);
  // The engine's writes of those files put on disk.
  void __xSynchroniseFichiers(IQBContextExtended* piContexte, const std::vector<trs::STEntreeTrs>& tab);
  // The commit of the running transaction.
  void __xValide();
  // Zeros over the entries' bytes from o to oFin (the room past stays);
  // false when a write failed.
  bool __bEfface(u64 o, u64 oFin);
  // Empties and gives back the file held.
  void __xTermine();
  void __Ferme();
  [[noreturn]] void __xErreurMoteur(IQBContextExtended* piContexte, const std::wstring& sFichier, i64 n);
  // Runs f, its error kept as this object's; false when it threw.
  template <typename F>
  bool __bEssaie(F&& f);

  CXError m_clErreur;
  IQBContextExtended* m_piContexte = nullptr;
  std::wstring m_sPoste;
  std::set<std::wstring> m_setListe;  // the files taking part (empty: all)
  int m_fd = -1;                      // the file held, locked
  std::string m_sChemin;
  trs::STEnteteTrs m_stEntete;
  u64 m_oFin = 0;                     // end of the entries written
  u64 m_oPlace = 0;                   // end of the room of zeros written ahead of them
  u64 m_oDerniere = 0;                // start of the entry registered last
  bool m_bAValider = false;           // that entry not validated or cancelled yet
  u32 m_nSequence = 0;
  trs::STEntreeTrs m_stImages;        // the before-images given for the next registration
  std::vector<std::pair<std::wstring, i64>> m_tabTouches;  // records to free at the end, in order
  bool m_bRejeu = false;              // putting images back: what the engine registers is not recorded
};

}  // namespace vj
