// CREP: the location list of an analysis, the small text file (".rep")
// that says, for a table GUID and a logical name, which physical file
// serves it: a local path, or a path on a database server with the
// server's name, address and database.
//
// The file is 8-bit text, one entry a line, written with CR LF:
//
//   ;Talmor - Quill Base V7.00 - REP V7.00          three header lines, written
//   ;Do not edit. Please use specific tools.        once into an empty list
//   ANALYSISGUID=<guid>\t;Analysis GUID             open for writing
//   LOCALIZATION_UTF8=<guid>\t<logical>\t<path>
//   LOCALIZATION_CS_UTF8=<guid>\t<logical>\t<path>\t<server>\t<address>\t<database>
//
// "LOCALIZATION=" and "LOCALIZATION_CS=" (Windows-1252 fields) are read
// too. From the first ';' a line is comment; blanks are stripped at both
// ends; a line that begins otherwise is no entry. A line holds at most
// 1,023 bytes, CR LF included: an entry whose line would be longer is
// refused (72302) rather than written cut.
//
// By default the list lies beside the analysis file, named after it with
// its file name in lower case; the per-user file "QBREP.INI" (home
// directory, section the analysis GUID, key "REP") may name another one,
// read when the default list is missing and, at the end of a search or a
// browse, to go on in that other list.
//
// Locking. Every operation that reads or changes entries opens the file,
// locks it, works and closes it. The lock is a process-wide mutex of the
// list's path (two list objects of one process, one per engine context,
// exclude each other) and then a one-byte record lock at 0xFFFFFFF0
// (exclusive when open for writing, shared when read only), which orders
// processes; both are waited for without limit. A list object nests the
// lock by depth. Rewrites (a removal, a clean) write the new list to a
// temporary file of the list's directory and rename it over the list while
// the lock is held, so a list on disk is always whole, old or new; a
// process that was waiting on the replaced file notices, once it holds the
// lock, that its file is no longer the list's, and locks the new one. A
// removal of a line that a browse read re-reads it under the lock and
// removes it only when it is still there.
//
// One thread uses a list object at a time (the engine context's lock).
#pragma once

#include <mutex>
#include <string>

#include "db/manager/CInfoRepCS.h"
#include "util/files/CDiskFileCache.h"

namespace vj {

class CContext;
class CHashTableBounce;
class CTableQB;
class CConnecteurServeur;
class CVJDANALYSE;
class ICopyContextInfo;

class CREP : public CDiskFileCache {
 public:
  static constexpr u64 kOFFSET_VERROU = 0xFFFFFFF0u;
  static constexpr unsigned kTAILLE_LIGNE = 1024;      // a line and its terminator
  static constexpr unsigned kTAILLE_CHEMIN = 261;
  static constexpr unsigned kTAILLE_GUID = 33;
  static constexpr unsigned kTAILLE_SERVEUR = 1024;
  static constexpr unsigned kERREUR_PARAMETRE = 72302;  // an entry too long for its line
  static constexpr unsigned kERREUR_FILTRE = 72328;     // a file filter without a logical one
  static constexpr const wchar_t* kNOM_REDIRECTION = L"QBREP.INI";

  CREP();
  ~CREP() override;
  CREP(const CREP&) = delete;
  CREP& operator=(const CREP&) = delete;

  // ---- Set-up. The file name, once set, stays across Close, Term, xInit.
  void xInit(CVJDANALYSE* pclAnalyse);
  // What reaches the servers of server entries: a check asks the client
  // cache for a client of the entry's server, opened through it when none
  // is open (none: such entries fail the check).
  void SetConnecteurServeur(CConnecteurServeur* pcl) { m_pclConnecteur = pcl; }
  void Term();
  void SetManagement(u32 dw) { m_dwGestion = dw; }
  u32 dwGetManagement() const { return m_dwGestion; }
  // Lock depth 0, the file closed; a redirected file's name is forgotten.
  void Close() override;
  void CloseAndForgetName();
  // The list directory + name (or the analysis's base name) + ".rep"
  // becomes the current one, created with its header when missing; unless
  // the management mode is 3, recorded in "QBREP.INI" for the analysis.
  void xOpenSpecific(const wchar_t* pszRepertoire, const wchar_t* pszNom);
  // Opens an existing list for reading only and leaves it open.
  void xInitFromREPName(const wchar_t* pszChemin);
  // The list of that analysis, read only; failures leave it closed.
  void InitFromVJDName(const wchar_t* pszCheminAnalyse, const wchar_t* pszGUIDAnalyse);
  // The list file made again empty (with its header when writable), left open.
  void xCreate();
  void xDestroy();
  const std::wstring& sGetNomFichier() const { return m_sNom; }
  int nGetAcces() const { return m_nAcces; }
  int nGetProfondeur() const { return m_nProfondeur; }

  // ---- Entries. Nothing with management mode 0 or a list open read only;
  // nothing when an equal entry is listed (GUID exact, logical name without
  // case, path with '\' as '/' and without trailing blanks, server texts
  // without case). A line over 1,023 bytes, or a field that would not read
  // back as written (a CR, LF or ';' in it, a TAB but among the blanks that
  // end the last field), is refused (kERREUR_PARAMETRE, nothing written);
  // the table form leaves such an entry out without an error.
  void xAdd(const wchar_t* pszGUID, const wchar_t* pszLogique, const wchar_t* pszChemin);
  void xAdd(const wchar_t* pszGUID, const wchar_t* pszLogique, const wchar_t* pszChemin, const wchar_t* pszServeur,
            const wchar_t* pszAdresse, const wchar_t* pszBase);
  // The entry of a local table's data file: its description's GUID and
  // logical name, the data file's name.
  void xAdd(CTableQB* pclTable);
  // Removes a byte range of the list.
  void xDel(i64 oDebut, i64 oLongueur);
  // Removes the line that the handle read last, when it is still in the
  // list; the next read starts where that line was.
  void xDelLine(void** pHandle);
  // Rewrites the list with its valid entries, each once.
  void xClean();

  // ---- Reading. Output pointers may be null; buffers are cut and ended.
  // Without server information server entries are skipped.
  bool xbGetFirst(void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                  wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur, signed char bVerifie,
                  signed char bSupprimeInvalides);
  bool xbGetNext(void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                 wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur);
  static void GetClose(void** pHandle);
  // The text of the entries (logical name, base name, directory[, server,
  // database] a line), each line once; *ppszOut a new[] block.
  void xBuildListREP(wchar_t** ppszOut, const wchar_t* pszFiltreLogique, const wchar_t* pszFiltreFichier,
                     unsigned nFlags);
  // The list files that apply, one a line; a new[] block.
  static wchar_t* pszGetRepList(const wchar_t* pszCheminRepertoire, const wchar_t* pszCheminAnalyse,
                                const wchar_t* pszGUIDAnalyse);

  // ---- Copy for another engine context: the same file, analysis, modes
  // and parse name; the copy's file stays closed. The map gets the pair.
  virtual void vxCopyContext(CContext* pclContexte, const CREP* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, u32 nOptions);
  // A new list filled by vxCopyContext; null when that fails.
  virtual CREP* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 u32 nOptions) const;

  // ---- Pieces that callers and tests reach.
  // 0 an entry, 1 an entry that failed the check, 2 no entry. The line is
  // cut in place.
  int __xeParseLine(char* pszLigne, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                    wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur, signed char bVerifie);
  // The stream's 8-bit line reader (options 0): false at the end; `more`
  // when the line was cut to capacity - 1 bytes, the rest read next.
  bool _xbReadLine(char* pszOut, unsigned nCapacite, bool* pbSuite);
  // The default list name of an analysis, then the redirection.
  static std::wstring s_sBuildREPName(const wchar_t* pszCheminAnalyse, const wchar_t* pszGUIDAnalyse);
  static std::wstring s_sNomDansRepertoireAnalyse(const wchar_t* pszCheminAnalyse);
  // The path with its file name in lower case without accents.
  static std::wstring s_sMappeNom(const std::wstring& sChemin);
  static std::wstring s_sGetFromQBRep(const wchar_t* pszGUIDAnalyse);

 private:
  struct STHandle;

  void __xOpen(const wchar_t* pszChemin, bool bReouvre, bool bNomParse);
  // The file opened (or created as eCreation asks) read-write, else
  // read-only when it refuses writing.
  void __xOuvreFichier(const std::wstring& sChemin, eCREATE eCreation = CREATE_OUVRE_OU_CREE);
  void __xInitHeader();
  // A new file of the temporary folder for a clean's staging list, created
  // by this process under a name the name mapping keeps as it is.
  std::wstring __sxListeTemporaire();
  int __LockExclusive();
  void __UnlockExclusive();
  void __End();
  bool __bFichierEstLaListe();
  void __ReleaseMutex();
  bool __xbCheckValidity(const wchar_t* pszGUID, const wchar_t* pszChemin, const wchar_t* pszServeur,
                         const wchar_t* pszBase);
  bool __xbExist(const wchar_t* pszGUID, const wchar_t* pszLogique, const wchar_t* pszChemin, bool bServeur,
                 const wchar_t* pszServeur, const wchar_t* pszAdresse, const wchar_t* pszBase);
  void __xEcritLigne(const std::string& sLigne);
  bool __xbGetNext(STHandle* pst, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                   wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur);
  bool __bGoOnQBREPINI_REP();
  void __xDelSousVerrou(i64 oDebut, i64 oLongueur);
  // Replaces the list's content whole, the lock held.
  void __xRemplaceContenu(const std::string& sContenu);
  std::string __xLitTout();
  void __WriteToQBRep(const wchar_t* pszValeur);
  const wchar_t* __pszGUIDAnalyse() const;

  CVJDANALYSE* m_pclAnalyse = nullptr;  // not owned
  CConnecteurServeur* m_pclConnecteur = nullptr;  // not owned
  u32 m_dwGestion = 1;
  int m_nProfondeur = 0;
  int m_nAcces = -1;                    // -1 closed, 0 read only, 2 read and write
  bool m_bRedirige = false;
  bool m_bNomParse = false;
  bool m_bTemporaire = false;           // the temporary list of a clean
  std::wstring m_sNomParse;
  std::wstring m_sNom;                  // the list file; empty when forgotten
  std::mutex* m_pMutexTenu = nullptr;   // the path's mutex, while locked
};

}  // namespace vj
