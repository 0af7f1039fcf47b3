// Directory searches with wildcard masks and attribute filters, walks over
// directory trees, creation and deletion of directories and trees, and
// unique temporary files: class functions of CDiskFile, which derives from
// this class. CFindFile (one search) and CParseDir (a recursive walk) build
// on them.
//
// A search reads the entries in the order the system gives them, skips "."
// and "..", reads each entry's status (following links, so a link shows what
// it points to; an entry whose status cannot be read is skipped) and keeps
// those whose name matches the mask (CDiskFileChemins::_bFiltreFileName) and
// whose attribute word holds every include bit and no exclude bit. A missing
// directory is an empty search, not an error.
//
// Walks never descend through a symbolic link, so a cycle of links cannot
// make them loop, and deletions never follow one: a link met while deleting
// is removed as the link it is. A walk meets a path longer than 260
// characters as an error (ENAMETOOLONG) instead of handing on a cut name.
// No function locks; a search belongs to one thread at a time.
#pragma once

#include <dirent.h>

#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileTemps.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;

class CDiskFileRecherche {
 public:
  // The state of one search.
  struct _stXFINDDATA {
    DIR* pDir;                                           // null when no search is open
    wchar_t szMasque[CDiskFileChemins::kTailleChemin];    // the pattern after its last slash
    wchar_t szRepertoire[CDiskFileChemins::kTailleChemin];  // up to and including the last slash
    int nInclus;                                         // bits the attribute word must all have
    int nExclus;                                         // bits it must not have
    wchar_t szNom[CDiskFileChemins::kTailleChemin];       // the entry found last
    int nAttributs;
    i64 nTaille;
    CDiskFileTemps::_stXFILETIME stDate;                 // last modification, local time
  };

  // A tree callback: the entry's full name and the caller's parameter; false
  // stops the walk.
  using PFN_bSurFichier = signed char (*)(const wchar_t* name, long parameter);

  // ---- searches
  // False when nothing matches (error cleared) or the directory cannot be
  // read (message 28135).
  static bool bFindFirst(const wchar_t* pattern, _stXFINDDATA* data, int include, int exclude,
                         CXError* pclErreur = nullptr);
  // The next match; false at the end, the search then closed.
  static bool bFindNext(_stXFINDDATA* data, CXError* pclErreur = nullptr);
  static bool bFindClose(_stXFINDDATA* data, CXError* pclErreur = nullptr);
  static bool _bFindGoodFile(const wchar_t* name, unsigned attributes, _stXFINDDATA* data);

  // ---- directories and trees
  // Creates the directory and its missing parents (0777 less the umask).
  static bool bCreateDirectory(const wchar_t* path, CXError* pclErreur = nullptr);
  static bool bDeleteDirectory(const wchar_t* path, CXError* pclErreur = nullptr);
  // Empty a directory, which stays; the Delete forms then remove it.
  static bool bPurgeTree(const wchar_t* dir, CXError* pclErreur = nullptr);
  static bool bForcePurgeTree(const wchar_t* dir, CXError* pclErreur = nullptr);
  static bool bDeleteTree(const wchar_t* dir, CXError* pclErreur = nullptr);
  static bool bForceDeleteTree(const wchar_t* dir, CXError* pclErreur = nullptr);
  static bool bDeleteTreeEvenReadOnly(const wchar_t* dir, CXError* pclErreur = nullptr);
  static bool _bDeltree(const wchar_t* dir, CXError* pclErreur = nullptr);
  // Calls the callback for every match of the mask in `dir` (which ends
  // with a slash) and, when recursive, in its subdirectories: a directory's
  // matches first, then its subdirectories depth first.
  static bool bDoOnFileTree(const wchar_t* dir, const wchar_t* mask, PFN_bSurFichier callback, long parameter,
                            signed char withDirectories, signed char recursive);
  // The same shape over directories: the first search of each directory
  // includes directories and, unless withDirectories, also excludes them.
  static bool bDoOnDirectoryTree(const wchar_t* dir, const wchar_t* mask, PFN_bSurFichier callback, long parameter,
                                 signed char withDirectories, signed char recursive);
  // Deletes the files matching the mask (directories stay).
  static bool bForceDeleteOnFileTree(const wchar_t* dir, const wchar_t* mask, signed char recursive,
                                     CXError* pclErreur = nullptr);
  static signed char __bForceDeleteOnTree(const wchar_t* name, long parameter);

  // ---- temporary names
  // out (kTailleChemin characters) = dir + prefix + six unique characters: a
  // new empty file, readable and writable by its owner only, that stays.
  static bool bGetTempName(wchar_t* out, const wchar_t* dir, const wchar_t* prefix, CXError* pclErreur = nullptr);
  // The same in the temporary directory, created when missing.
  static bool bGetTempName(wchar_t* out, const wchar_t* prefix, CXError* pclErreur = nullptr);
  // TMPDIR when set and usable, else the system's, with a trailing slash.
  static bool bGetTempDirectory(wchar_t* out, CXError* pclErreur = nullptr);
};

}  // namespace vj
