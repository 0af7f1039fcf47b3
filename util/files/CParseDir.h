// CParseDir: a recursive walk over a directory tree, one search per level.
//
// Results come in this order: a directory's own matches in directory order,
// then, depth first, each of its subdirectories in directory order; each as
// the level's directory followed by the entry's name. With the
// with-directories flag a matching directory is a result among the matches
// and is entered later among the subdirectories. The walk never descends
// through a symbolic link. A failure of an underlying search, or a result or
// directory longer than the caller's buffer or 260 characters, is thrown as
// the library's error. A walker serves one walk at a time, in one thread.
#pragma once

#include "util/files/CDiskFileRecherche.h"

namespace vj {

class CParseDir {
 public:
  struct _stPARSELEVEL {
    _stPARSELEVEL* pParent;  // null for the first level
    u8 bDescente;            // 0 listing its matches, 1 its subdirectories
    wchar_t szRepertoire[CDiskFileChemins::kTailleChemin];  // with a trailing slash
    CDiskFileRecherche::_stXFINDDATA stRecherche;
  };

  CParseDir() = default;
  ~CParseDir();
  CParseDir(const CParseDir&) = delete;
  CParseDir& operator=(const CParseDir&) = delete;

  // Starts a walk (closing one still open); true with the first result's full
  // name in out (outSize characters, terminator included).
  bool xbGetFirst(const wchar_t* dir, const wchar_t* mask, signed char recursive, wchar_t* out, unsigned outSize,
                  signed char withDirectories);
  // The next result; false at the end.
  bool xbGetNext(wchar_t* out, unsigned outSize);
  // Closes every open level.
  void xClose();

 private:
  // Walks on from the current level until a result or the end.
  bool __xbAvance(wchar_t* out, unsigned outSize, bool bDebutNiveau);
  void __xPousse(const wchar_t* pszRepertoire);
  void __xDepile();
  void __xResultat(const _stPARSELEVEL& st, wchar_t* out, unsigned outSize) const;
  // Throws the search's error, with the internal-error reference n1.n2.
  void __xVerifie(CXError& cl, unsigned nSecond) const;

  wchar_t* m_pszMasque = nullptr;  // owned
  u8 m_bRecursif = 0;
  _stPARSELEVEL* m_pNiveau = nullptr;
  u8 m_bAvecRepertoires = 0;
};

}  // namespace vj
