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
// engine writes the record; a cancelled write's entry is zeroed again.
// Adds past the end of a file go by series (below): their entries are
// written ahead, many in one sync. Commit has the engine sync the files it
// wrote, marks the transaction file committed (synced), frees the
// transaction mark of every record touched, has the files synced again,
// then empties the transaction file. Rollback marks it rolling back and
// puts the before-images back record after record through the context's
// transaction-buffer operations (what the engine registers meanwhile is not
// recorded), each record's mark freed and its file synced once its images
// are back; the transaction file tells how far it went, so that a rollback
// cut anywhere goes on from there at the next one. It is emptied at the
// end. The same replay undoes an interrupted transaction of another object
// or process; a damaged file is never replayed. Before an interrupted
// transaction is undone or its commit finished, the deleted places its
// writer's kill left out of a file's deleted chain go back into it.
//
// One engine context's thread uses it.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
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

  // A series of adds. Once an add of a file is validated in the
  // transaction, the next add past the end of that file (every number from
  // its own on is a record nobody has written yet) writes, with its entry
  // and in the same sync, the add entries of the numbers that follow it;
  // an add that later takes one of those numbers writes and syncs nothing,
  // its entry is on disk already. Each entry of a series fills a slot of
  // the same size (a power of two that divides a sector, so that a slot is
  // rewritten whole or not at all), after a filler entry that brings the
  // series to a slot's boundary. Only the series written last is open:
  // any other entry written first closes it, so that the entries stay in
  // the order of the writes they cover (a rollback undoes the records in
  // the order of their last entries). A slot whose number this transaction
  // did not take is given back before it could name another writer's
  // record to a commit or a rollback: rewritten in place as an add of a
  // number no file reaches (trs::kENREGISTREMENT_HORS_FICHIER; the filler
  // is one too), which both leave alone. Given back: the slots before the
  // one an add of ours takes (another writer took their numbers), every
  // free slot of a series that closes (before any other entry, before the
  // commit's point or a rollback), and a slot whose add was cancelled once
  // its series is closed.
  static constexpr u32 kSERIE_MIN = 16;  // the slots of a file's first series, doubled for the next ones
  static constexpr u32 kSERIE_MAX = 512;
  static constexpr u32 kCASE_MIN = 64;   // the smallest slot
  static constexpr u32 kSECTEUR = 512;   // the largest slot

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
  // back, before its record is written (once its mark is freed, for an
  // interrupted transaction's record; or, when the entry writes none, at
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

  // The order in which the commit frees the marks of tab's records: the
  // entries' order, but for each run of adds of one file at numbers that
  // follow each other (none of them written otherwise in tab), taken from
  // its last record back to its first.
  static std::vector<std::size_t> s_tabOrdreLiberation(const std::vector<trs::STEntreeTrs>& tab);
  // The same order in runs, each given by its first entry and its length:
  // a run of adds as above, whose records the commit frees in one call
  // (their locks given back together), or one entry alone.
  struct STSuite {
    std::size_t nPremiere = 0;
    std::size_t nNombre = 0;
  };
  static std::vector<STSuite> s_tabSuitesLiberation(const std::vector<trs::STEntreeTrs>& tab);
  // A record to free at the end, with the operation that touched it: the
  // commit's list, whose runs are those of the same entries.
  struct STTouche {
    const std::wstring* psFichier;  // the key of m_tabAjouts, which lives as long
    i64 llEnregistrement;
    u8 eOperation;
  };
  static std::vector<STSuite> s_tabSuitesLiberation(const std::vector<STTouche>& tab);

 private:
  // The steps below throw the component's error.
  void __xOuvre(const wchar_t* pszFichier);
  void __xEcritEntete(int fd, const std::string& sChemin, const trs::STEnteteTrs& st);
  static void __xSynchronise(int fd, const std::string& sChemin);
  static void __xSynchroniseDossier(const std::string& sChemin);
  // The before-images of the file put back through the context, record
  // after record, from where the progress *pstEntete says an earlier
  // rollback stopped; the progress is written to the file held by fd as
  // each record is done (its mark freed, its file synced). bTenus: the
  // context is the transaction's own, which holds its records' locks: each
  // record stays held until it is put back.
  void __xRejoue(IQBContextExtended* piContexte, const trs::STFichierTrs& st, int fd, const std::string& sChemin,
                 trs::STEnteteTrs* pstEntete, bool bTenus);
  void __xRejoueEntree(IQBContextExtended* piContexte, const trs::STEntreeTrs& st, std::size_t nEntree, bool bTenu);
  // tab: entries (trs::STEntreeTrs) or the records touched (STTouche).
  template <class E>
  void __xLibereMarques(IQBContextExtended* piContexte, const std::vector<E>& tab);
  // Whether the file reaches record n (its state in *peEtat, its mark, 1
  // or 0, in *peMarque, when given).
  bool __xbExiste(IQBContextExtended* piContexte, const std::wstring& sFichier, i64 n, int* peEtat = nullptr,
                  int* peMarque = nullptr);
  // The end of an interrupted transaction, before its records are undone
  // or their marks freed: the deleted places among its records that the
  // deleted chain left out (its writer killed between such a place's
  // record and the chain's head) put back into the chain, their files
  // synced, so that adds take them again.
  void __xRemetSupprimes(IQBContextExtended* piContexte, const std::vector<trs::STEntreeTrs>& tab);
  // The marks of a committed transaction's records freed, then their files
  // synced.
  template <class E>
  void __xFinitValidation(IQBContextExtended* piContexte, const std::vector<E>& tab);
  // The engine's writes of those files put on disk.
  template <class E>
  void __xSynchroniseFichiers(IQBContextExtended* piContexte, const std::vector<E>& tab);
  // s_tabSuitesLiberation over entries or records touched.
  template <class E>
  static std::vector<STSuite> s_tabSuites(const std::vector<E>& tab);
  // The commit of the running transaction.
  void __xValide();
  // Zeros over the entries' bytes from o to oFin (the room past stays);
  // false when a write failed.
  bool __bEfface(u64 o, u64 oFin);

  // ---- The series of adds (above).
  enum eCASE : u8 { CASE_LIBRE = 0, CASE_PRISE = 1, CASE_RENDUE = 2 };
  struct STSerie {
    i64 llPremier = 0;        // the number of the first slot
    u64 oPremier = 0;         // its offset, a multiple of nCase
    u32 nCase = 0;            // a slot's size
    u32 nSequence = 0;        // the first slot's sequence number
    std::vector<u8> tabEtats;  // eCASE of each slot
    std::size_t nLibres = 0;   // slots CASE_LIBRE
    std::size_t nDebut = 0;    // none before it is CASE_LIBRE
  };
  struct STAjoutsFichier {
    bool bAjoutValide = false;    // an add of the transaction in the file validated
    u32 nProchaine = kSERIE_MIN;  // the slots of its next series
    bool bSerie = false;          // stSerie written
    STSerie stSerie;
  };
  // A slot's bytes to write at o.
  struct STRendue {
    u64 o = 0;
    std::vector<u8> tab;
  };
  // The free slots of the file's series from slot i to iFin (excluded),
  // marked given back, their rewrites added to *pTab.
  static void s_RendCases(const std::wstring& sFichier, STAjoutsFichier& st, std::size_t i, std::size_t iFin,
                          std::vector<STRendue>* pTab);
  // The rewrites made (each slot within one sector); false when one failed.
  bool __bEcritRendues(const std::vector<STRendue>& tab);
  // The same, then synced; the file's error when either failed (nothing
  // done for none).
  void __xEcritRenduesSynchro(const std::vector<STRendue>& tab);
  // The open series' free slots marked given back, their rewrites added to
  // *pTab; no series open then.
  void __FermeSerie(std::vector<STRendue>* pTab);
  // Every free slot given back and synced (before the commit's point or a
  // rollback).
  void __xRendTout();
  // The rewrites, then tab written at the end of the entries (the room
  // grown when needed), then synced: on disk before the engine writes.
  void __xEcritEntrees(const std::vector<STRendue>& tabRendues, const std::vector<u8>& tab);
  // An add past the end of sFichier at n that opens a series (the slot of
  // n taken); false, nothing written, when the file's entries are too large
  // for a slot.
  bool __xbOuvreSerie(const std::wstring& sFichier, STAjoutsFichier& st, i64 n, std::vector<STRendue>* pRendues);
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
  std::vector<STTouche> m_tabTouches;  // records to free at the end, in order
  // The file of an entry or of a record touched.
  static const std::wstring& s_sFichier(const trs::STEntreeTrs& st) { return st.sFichier; }
  static const std::wstring& s_sFichier(const STTouche& st) { return *st.psFichier; }
  std::map<std::wstring, STAjoutsFichier> m_tabAjouts;      // the files' series, by file name
  STAjoutsFichier* m_pstCase = nullptr;  // the registration in hand took this file's slot m_nCase
  std::size_t m_nCase = 0;
  STAjoutsFichier* m_pstAjout = nullptr;  // the registration in hand is an add of this file
  // The series written last, the only one that may have free slots (any
  // other entry written gives them back), and its file's name.
  STAjoutsFichier* m_pstOuverte = nullptr;
  const std::wstring* m_psOuverte = nullptr;
  bool m_bRejeu = false;              // putting images back: what the engine registers is not recorded
};

}  // namespace vj
