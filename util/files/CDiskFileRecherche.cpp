#include "util/files/CDiskFileRecherche.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "util/errors/CXError.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CheminsInternes.h"
#include "util/files/ErreurFichier.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

using chemins::CCheminUTF8;
constexpr std::size_t kMax = CDiskFileChemins::kLongueurCheminMax;

void __Copie(wchar_t* out, const std::wstring& s) { chemins::CopieCoupee(out, s.c_str(), s.size(), kMax); }

// A symbolic link (never descended into, never followed by a deletion).
bool __bLien(const std::wstring& s) {
  struct stat st {};
  return CDiskFileNoms::Unix_lstat(s.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

// ---- searches ---------------------------------------------------------------------------

bool CDiskFileRecherche::_bFindGoodFile(const wchar_t* name, unsigned attributes, _stXFINDDATA* data) {
  return !CDiskFileChemins::bIsAVirtualDirectory(name) && CDiskFileChemins::_bFiltreFileName(name, data->szMasque) &&
         (attributes & static_cast<unsigned>(data->nInclus)) == static_cast<unsigned>(data->nInclus) &&
         (attributes & static_cast<unsigned>(data->nExclus)) == 0;
}

bool CDiskFileRecherche::bFindFirst(const wchar_t* pattern, _stXFINDDATA* data, int include, int exclude,
                                    CXError* pclErreur) {
  if (data == nullptr) return false;
  if (data->pDir != nullptr) bFindClose(data, nullptr);
  data->nInclus = include;
  data->nExclus = exclude;
  const std::wstring s = chemins::sAvecSlashes(pattern);
  const std::size_t nSlash = s.rfind(L'/');
  std::wstring sRepertoire;
  std::wstring sMasque;
  if (nSlash == std::wstring::npos) {
    wchar_t sz[CDiskFileChemins::kTailleChemin];
    if (!CDiskFileChemins::Unix_getcwd(sz, CDiskFileChemins::kTailleChemin)) {
      if (pclErreur != nullptr) pclErreur->RAZ();
      return false;
    }
    sRepertoire = sz;
    sMasque = s;
  } else {
    sRepertoire = s.substr(0, nSlash + 1);
    sMasque = s.substr(nSlash + 1);
  }
  if (sRepertoire.size() > kMax || sMasque.size() > kMax) {
    errno = ENAMETOOLONG;
    return fichiers::bResultat(false, pclErreur, nullptr, nullptr, fichiers::MSG_RECHERCHE_OUVERTURE);
  }
  __Copie(data->szRepertoire, sRepertoire);
  __Copie(data->szMasque, sMasque);
  data->pDir = CDiskFileNoms::__Unix_opendir(data->szRepertoire);
  if (data->pDir == nullptr) {
    if (errno == ENOENT) {
      if (pclErreur != nullptr) pclErreur->RAZ();
      return false;  // nothing found is no error
    }
    return fichiers::bResultat(false, pclErreur, nullptr, nullptr, fichiers::MSG_RECHERCHE_OUVERTURE);
  }
  return bFindNext(data, pclErreur);
}

bool CDiskFileRecherche::bFindNext(_stXFINDDATA* data, CXError* pclErreur) {
  if (data == nullptr || data->pDir == nullptr) return false;
  for (;;) {
    errno = 0;
    const struct dirent* pEntree = ::readdir(data->pDir);
    if (pEntree == nullptr) break;
    const std::wstring sNom = plateforme::swUTF8VersWide(pEntree->d_name);
    if (CDiskFileChemins::bIsAVirtualDirectory(sNom.c_str()) || sNom.size() > kMax) continue;
    std::wstring sComplet(data->szRepertoire);
    if (!sComplet.empty() && sComplet.back() != L'/') sComplet.push_back(L'/');
    sComplet += sNom;
    int nAttributs = 0;
    i64 nTaille = 0;
    _FILETIME ft{};
    unsigned nErreur = 0;
    if (!CDiskFileNoms::__bGetFileAttributesAndSize(nAttributs, &nTaille, &ft, sComplet.c_str(), nErreur)) continue;
    if (!_bFindGoodFile(sNom.c_str(), static_cast<unsigned>(nAttributs), data)) continue;
    __Copie(data->szNom, sNom);
    data->nAttributs = nAttributs;
    data->nTaille = nTaille;
    CDiskFileTemps::_stXFILETIME st{};
    if (CDiskFileTemps::bFileTimeToSystemTime(&ft, &st)) data->stDate = st;
    if (pclErreur != nullptr) pclErreur->RAZ();
    return true;
  }
  const int nErrno = errno;
  if (pclErreur != nullptr) {
    pclErreur->RAZ();
    if (nErrno == EBADF) {
      errno = nErrno;
      fichiers::RemplitErreur(*pclErreur, static_cast<u32>(nErrno), fichiers::MSG_RECHERCHE_LECTURE);
    }
  }
  const bool bDejaErreur = pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE;
  bFindClose(data, bDejaErreur ? nullptr : pclErreur);
  return false;
}

bool CDiskFileRecherche::bFindClose(_stXFINDDATA* data, CXError* pclErreur) {
  if (data == nullptr || data->pDir == nullptr) return true;
  const bool b = ::closedir(data->pDir) == 0;
  data->pDir = nullptr;
  return fichiers::bResultat(b, pclErreur, nullptr, nullptr, fichiers::MSG_RECHERCHE_FERMETURE);
}

// ---- directories and trees -----------------------------------------------------------

bool CDiskFileRecherche::bCreateDirectory(const wchar_t* path, CXError* pclErreur) {
  if (path == nullptr || path[0] == L'\0') return false;
  const std::wstring s = chemins::sAvecSlashes(path);
  std::wstring sTravail = s.substr(0, kMax);
  chemins::SansSlashesFinaux(sTravail);
  for (std::size_t i = 1; i < sTravail.size(); ++i) {
    if (sTravail[i] != L'/') continue;
    const std::wstring sPrefixe = sTravail.substr(0, i);
    if (CDiskFileNoms::bExist(sPrefixe.c_str())) continue;
    if (CDiskFileNoms::__Unix_mkdir(sPrefixe.c_str(), 0777) != 0 && errno != EEXIST) {
      return fichiers::bResultat(false, pclErreur, sPrefixe.c_str(), nullptr, fichiers::MSG_CREATION_REPERTOIRE,
                                 sPrefixe.c_str());
    }
  }
  bool b = CDiskFileNoms::__Unix_mkdir(s.c_str(), 0777) == 0;
  if (!b && errno == EEXIST) b = CDiskFileNoms::bIsADirectory(s.c_str());
  if (!b && errno == 0) errno = EEXIST;
  return fichiers::bResultat(b, pclErreur, s.c_str(), nullptr, fichiers::MSG_CREATION_REPERTOIRE, s.c_str());
}

bool CDiskFileRecherche::bDeleteDirectory(const wchar_t* path, CXError* pclErreur) {
  const bool b = CDiskFileNoms::__Unix_rmdir(path) == 0;
  const wchar_t* pszNom = path != nullptr ? path : L"";
  return fichiers::bResultat(b, pclErreur, pszNom, nullptr, fichiers::MSG_SUPPRESSION_REPERTOIRE, pszNom);
}

bool CDiskFileRecherche::_bDeltree(const wchar_t* dir, CXError* pclErreur) {
  if (dir == nullptr || dir[0] == L'\0') return false;
  try {
    std::wstring sRepertoire = chemins::sAvecSlashes(dir);
    if (sRepertoire.back() != L'/') sRepertoire.push_back(L'/');
    // Entries are read with lstat: a link is removed as the link it is, an
    // entry whose target cannot be read is removed too.
    DIR* pDir = CDiskFileNoms::__Unix_opendir(sRepertoire.c_str());
    if (pDir == nullptr) {
      return fichiers::bResultat(false, pclErreur, sRepertoire.c_str(), nullptr, fichiers::MSG_RECHERCHE_OUVERTURE);
    }
    bool bOk = true;
    for (;;) {
      errno = 0;
      const struct dirent* pEntree = ::readdir(pDir);
      if (pEntree == nullptr) break;
      const std::wstring sNom = plateforme::swUTF8VersWide(pEntree->d_name);
      if (CDiskFileChemins::bIsAVirtualDirectory(sNom.c_str())) continue;
      // The entry's own bytes name it: a name that is not UTF-8 is reached as it is.
      std::wstring sComplet = sRepertoire + sNom;
      struct stat st {};
      std::string sUTF8;
      if (!plateforme::bWideVersUTF8(sRepertoire.c_str(), sUTF8)) {
        bOk = false;
        break;
      }
      sUTF8 += pEntree->d_name;
      if (::lstat(sUTF8.c_str(), &st) != 0) continue;  // gone meanwhile
      if (S_ISDIR(st.st_mode)) {
        bOk = _bDeltree(sComplet.c_str(), pclErreur) && bDeleteDirectory(sComplet.c_str(), pclErreur);
      } else {
        bOk = ::unlink(sUTF8.c_str()) == 0;
        if (!bOk) {
          fichiers::bResultat(false, pclErreur, sComplet.c_str(), nullptr, fichiers::MSG_SUPPRESSION, sComplet.c_str());
        }
      }
      if (!bOk) break;
    }
    const int nErrno = errno;
    ::closedir(pDir);
    errno = nErrno;
    if (bOk && pclErreur != nullptr) pclErreur->RAZ();
    return bOk;
  } catch (const std::bad_alloc&) {
    CDiskFileNoms::_OnMemoryError(pclErreur);
    return false;
  }
}

bool CDiskFileRecherche::bPurgeTree(const wchar_t* dir, CXError* pclErreur) { return _bDeltree(dir, pclErreur); }
bool CDiskFileRecherche::bForcePurgeTree(const wchar_t* dir, CXError* pclErreur) { return _bDeltree(dir, pclErreur); }

bool CDiskFileRecherche::bDeleteTree(const wchar_t* dir, CXError* pclErreur) {
  if (!_bDeltree(dir, pclErreur)) return false;
  std::wstring s = chemins::sAvecSlashes(dir);
  if (s.size() > 1) chemins::SansSlashesFinaux(s);
  return bDeleteDirectory(s.c_str(), pclErreur);
}

bool CDiskFileRecherche::bForceDeleteTree(const wchar_t* dir, CXError* pclErreur) {
  return bDeleteTree(dir, pclErreur);
}

bool CDiskFileRecherche::bDeleteTreeEvenReadOnly(const wchar_t* dir, CXError* pclErreur) {
  if (dir == nullptr || dir[0] == L'\0') return false;
  std::wstring s = chemins::sAvecSlashes(dir);
  if (s.back() != L'/') s.push_back(L'/');
  bDoOnFileTree(s.c_str(), L"*", &__bForceDeleteOnTree, reinterpret_cast<long>(pclErreur), false, true);
  return bDeleteTree(s.c_str(), pclErreur);
}

namespace {

// The shared walk of the two tree functions.
bool __bParcours(const std::wstring& sRepertoire, const std::wstring& sMasque,
                 CDiskFileRecherche::PFN_bSurFichier callback, long parameter, int nInclus, int nExclus,
                 bool bRecursif) {
  if (sRepertoire.size() + sMasque.size() > kMax || sRepertoire.size() + 1 > kMax) {
    errno = ENAMETOOLONG;  // never a cut name
    return false;
  }
  CDiskFileRecherche::_stXFINDDATA st{};
  for (bool b = CDiskFileRecherche::bFindFirst((sRepertoire + sMasque).c_str(), &st, nInclus, nExclus);
       b; b = CDiskFileRecherche::bFindNext(&st)) {
    const std::wstring sComplet = sRepertoire + st.szNom;
    if (sComplet.size() > kMax) {
      CDiskFileRecherche::bFindClose(&st);
      errno = ENAMETOOLONG;
      return false;
    }
    if (callback != nullptr && !callback(sComplet.c_str(), parameter)) {
      CDiskFileRecherche::bFindClose(&st);
      return false;
    }
  }
  if (!bRecursif) return true;
  for (bool b = CDiskFileRecherche::bFindFirst((sRepertoire + L"*").c_str(), &st, CDiskFileNoms::kAttributRepertoire, 0);
       b; b = CDiskFileRecherche::bFindNext(&st)) {
    const std::wstring sSous = sRepertoire + st.szNom;
    if (__bLien(sSous)) continue;  // never descend through a link
    if (!__bParcours(sSous + L"/", sMasque, callback, parameter, nInclus, nExclus, true)) {
      CDiskFileRecherche::bFindClose(&st);
      return false;
    }
  }
  return true;
}

}  // namespace

bool CDiskFileRecherche::bDoOnFileTree(const wchar_t* dir, const wchar_t* mask, PFN_bSurFichier callback,
                                       long parameter, signed char withDirectories, signed char recursive) {
  return __bParcours(chemins::sAvecSlashes(dir), chemins::sAvecSlashes(mask), callback, parameter, 0,
                     withDirectories ? 0 : CDiskFileNoms::kAttributRepertoire, recursive != 0);
}

bool CDiskFileRecherche::bDoOnDirectoryTree(const wchar_t* dir, const wchar_t* mask, PFN_bSurFichier callback,
                                            long parameter, signed char withDirectories, signed char recursive) {
  return __bParcours(chemins::sAvecSlashes(dir), chemins::sAvecSlashes(mask), callback, parameter,
                     CDiskFileNoms::kAttributRepertoire, withDirectories ? 0 : CDiskFileNoms::kAttributRepertoire,
                     recursive != 0);
}

bool CDiskFileRecherche::bForceDeleteOnFileTree(const wchar_t* dir, const wchar_t* mask, signed char recursive,
                                                CXError* pclErreur) {
  return bDoOnFileTree(dir, mask, &__bForceDeleteOnTree, reinterpret_cast<long>(pclErreur), false, recursive);
}

signed char CDiskFileRecherche::__bForceDeleteOnTree(const wchar_t* name, long) {
  return CDiskFileNoms::bForceDelete(name) ? 1 : 0;
}

// ---- temporary names ------------------------------------------------------------------

bool CDiskFileRecherche::bGetTempName(wchar_t* out, const wchar_t* dir, const wchar_t* prefix, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->RAZ();
  std::wstring s = chemins::sAvecSlashes(dir);
  if (s.empty() || s.back() != L'/') s.push_back(L'/');
  s += chemins::sAvecSlashes(prefix);
  s += L"XXXXXX";
  std::string sUTF8;
  bool b = s.size() <= kMax;
  if (!b) errno = ENAMETOOLONG;
  if (b && !plateforme::bWideVersUTF8(s.c_str(), sUTF8)) {
    errno = EILSEQ;
    b = false;
  }
  if (b) {
    const int fd = ::mkstemp(sUTF8.data());  // readable and writable by the owner only
    b = fd >= 0;
    if (b) ::close(fd);
  }
  if (b && out != nullptr) __Copie(out, plateforme::swUTF8VersWide(sUTF8.c_str()));
  const wchar_t* pszDir = dir != nullptr ? dir : L"";
  const wchar_t* pszPrefixe = prefix != nullptr ? prefix : L"";
  if (b || pclErreur == nullptr) return b;
  const int nErrno = errno;
  fichiers::RemplitErreur(*pclErreur, static_cast<u32>(nErrno), fichiers::MSG_NOM_TEMPORAIRE, pszDir, pszPrefixe);
  errno = nErrno;
  return false;
}

bool CDiskFileRecherche::bGetTempName(wchar_t* out, const wchar_t* prefix, CXError* pclErreur) {
  wchar_t szRepertoire[CDiskFileChemins::kTailleChemin];
  if (!bGetTempDirectory(szRepertoire, pclErreur)) return false;
  if (!CDiskFileNoms::bExist(szRepertoire) && !bCreateDirectory(szRepertoire, pclErreur)) return false;
  return bGetTempName(out, szRepertoire, prefix, pclErreur);
}

bool CDiskFileRecherche::bGetTempDirectory(wchar_t* out, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->RAZ();
  // TMPDIR when it names a directory the process may write in, else the
  // system's. The name stays in UTF-8 all the way, so that it names the same
  // directory when it goes back to the system.
  std::string s;
  const char* pszTmp = std::getenv("TMPDIR");
  struct stat st {};
  if (pszTmp != nullptr && pszTmp[0] != '\0' && ::stat(pszTmp, &st) == 0 && S_ISDIR(st.st_mode) &&
      ::access(pszTmp, W_OK | X_OK) == 0) {
    s = pszTmp;
  } else {
    s = P_tmpdir;
  }
  if (s.empty() || s.back() != '/') s.push_back('/');
  const std::wstring w = plateforme::swUTF8VersWide(s.c_str());
  if (w.size() > kMax) {
    errno = ENAMETOOLONG;
    if (pclErreur != nullptr) fichiers::RemplitErreur(*pclErreur, ENAMETOOLONG, fichiers::MSG_REPERTOIRE_TEMPORAIRE);
    return false;
  }
  if (out != nullptr) __Copie(out, w);
  return true;
}

}  // namespace vj
