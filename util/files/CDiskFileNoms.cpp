#include "util/files/CDiskFileNoms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/files/CDiskFile.h"
#include "util/files/CheminsInternes.h"
#include "util/files/ErreurFichier.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CodePages.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

using chemins::CCheminUTF8;

constexpr u32 kBlocCopieUnix = 4096;
constexpr u32 kBlocConcat = 1048576;

// The process's file-creation mask, read without changing it.
mode_t __nMasqueCreation() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f != nullptr) {
    char ligne[256];
    unsigned nMasque = 0;
    bool bTrouve = false;
    while (std::fgets(ligne, sizeof(ligne), f) != nullptr) {
      if (std::sscanf(ligne, "Umask: %o", &nMasque) == 1) {
        bTrouve = true;
        break;
      }
    }
    std::fclose(f);
    if (bTrouve) return static_cast<mode_t>(nMasque);
  }
  return 022;
}

// Renames without replacing an existing name, atomically.
int __nRenommeSansRemplacer(const char* pszAncien, const char* pszNouveau) {
  if (::renameat2(AT_FDCWD, pszAncien, AT_FDCWD, pszNouveau, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the no-replace rename: a hard link refuses an
  // existing name just as atomically.
  if (::link(pszAncien, pszNouveau) == 0) {
    if (::unlink(pszAncien) == 0) return 0;
    const int nErrno = errno;
    ::unlink(pszNouveau);
    errno = nErrno;
    return -1;
  }
  if (errno != EPERM && errno != EXDEV) return -1;
  // Directories cannot be linked: the last resort tests, then renames.
  struct stat st {};
  if (::lstat(pszNouveau, &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(pszAncien, pszNouveau);
}

}  // namespace

// ---- system-call layer ------------------------------------------------------------

#define VJ_APPEL_CHEMIN(path, appel)  \
  do {                                \
    const CCheminUTF8 c(path);        \
    if (!c.bValide()) return -1;      \
    return appel;                     \
  } while (0)

int CDiskFileNoms::Unix_open(const wchar_t* path, int flags) { VJ_APPEL_CHEMIN(path, ::open(c.psz(), flags)); }
int CDiskFileNoms::Unix_open(const wchar_t* path, int flags, unsigned short mode) {
  VJ_APPEL_CHEMIN(path, ::open(c.psz(), flags, static_cast<mode_t>(mode)));
}
int CDiskFileNoms::Unix_ropen(const wchar_t* path, int flags, unsigned short mode) {
  return Unix_open(path, flags, mode);
}
std::FILE* CDiskFileNoms::Unix_fopen(const wchar_t* path, const char* mode) {
  const CCheminUTF8 c(path);
  if (!c.bValide()) return nullptr;
  return std::fopen(c.psz(), mode);
}
int CDiskFileNoms::Unix_stat(const wchar_t* path, struct stat* st, unsigned* error) {
  const CCheminUTF8 c(path);
  const int n = c.bValide() ? ::stat(c.psz(), st) : -1;
  if (error != nullptr) *error = n == 0 ? 0 : static_cast<unsigned>(errno);
  return n;
}
int CDiskFileNoms::Unix_lstat(const wchar_t* path, struct stat* st) { VJ_APPEL_CHEMIN(path, ::lstat(c.psz(), st)); }
int CDiskFileNoms::Unix_access(const wchar_t* path, int mode, unsigned* error) {
  const CCheminUTF8 c(path);
  const int n = c.bValide() ? ::access(c.psz(), mode) : -1;
  if (error != nullptr) *error = n == 0 ? 0 : static_cast<unsigned>(errno);
  return n;
}
int CDiskFileNoms::__Unix_statfs(const wchar_t* path, struct statfs* st) {
  VJ_APPEL_CHEMIN(path, ::statfs(c.psz(), st));
}
int CDiskFileNoms::Unix_chmod(const wchar_t* path, unsigned short mode) {
  VJ_APPEL_CHEMIN(path, ::chmod(c.psz(), static_cast<mode_t>(mode)));
}
int CDiskFileNoms::__Unix_chown(const wchar_t* path, unsigned uid, unsigned gid) {
  VJ_APPEL_CHEMIN(path, ::chown(c.psz(), static_cast<uid_t>(uid), static_cast<gid_t>(gid)));
}
int CDiskFileNoms::Unix_utime(const wchar_t* path, const struct utimbuf* times) {
  VJ_APPEL_CHEMIN(path, ::utime(c.psz(), times));
}
int CDiskFileNoms::Unix_unlink(const wchar_t* path) { VJ_APPEL_CHEMIN(path, ::unlink(c.psz())); }
int CDiskFileNoms::__Unix_rename(const wchar_t* from, const wchar_t* to) {
  const CCheminUTF8 cDe(from);
  const CCheminUTF8 cVers(to);
  if (!cDe.bValide() || !cVers.bValide()) return -1;
  return ::rename(cDe.psz(), cVers.psz());
}
int CDiskFileNoms::__Unix_mkdir(const wchar_t* path, unsigned short mode) {
  VJ_APPEL_CHEMIN(path, ::mkdir(c.psz(), static_cast<mode_t>(mode)));
}
int CDiskFileNoms::__Unix_rmdir(const wchar_t* path) { VJ_APPEL_CHEMIN(path, ::rmdir(c.psz())); }
int CDiskFileNoms::Unix_mkfifo(const wchar_t* path, unsigned short mode) {
  VJ_APPEL_CHEMIN(path, ::mkfifo(c.psz(), static_cast<mode_t>(mode)));
}
DIR* CDiskFileNoms::__Unix_opendir(const wchar_t* path) {
  const CCheminUTF8 c(path);
  if (!c.bValide()) return nullptr;
  return ::opendir(c.psz());
}
int CDiskFileNoms::Unix_chdir(const wchar_t* path) { VJ_APPEL_CHEMIN(path, ::chdir(c.psz())); }
int CDiskFileNoms::Unix_system(const wchar_t* command) {
  if (command == nullptr) return std::system(nullptr);
  std::string s;
  if (!plateforme::bWideVersUTF8(command, s)) {
    errno = EILSEQ;
    return -1;
  }
  return std::system(s.c_str());
}

#undef VJ_APPEL_CHEMIN

// ---- tests and status ----------------------------------------------------------------

bool CDiskFileNoms::bExist(const wchar_t* path, unsigned& error, CXError*) {
  return Unix_access(path, F_OK, &error) == 0;
}

bool CDiskFileNoms::bExist(const wchar_t* path, CXError*) { return Unix_access(path, F_OK, nullptr) == 0; }

bool CDiskFileNoms::bIsADirectory(const wchar_t* path, CXError*) {
  struct stat st {};
  return Unix_stat(path, &st, nullptr) == 0 && S_ISDIR(st.st_mode);
}

bool CDiskFileNoms::bIsAFile(const wchar_t* path, CXError*) {
  struct stat st {};
  return path != nullptr && Unix_stat(path, &st, nullptr) == 0 && S_ISREG(st.st_mode);
}

bool CDiskFileNoms::bGetFileStatus(const wchar_t* path, struct stat* st, CXError* pclErreur) {
  unsigned nErreur = 0;
  if (!bExist(path, nErreur, pclErreur)) return false;
  const bool b = Unix_stat(path, st, nullptr) == 0;
  return fichiers::bResultat(b, pclErreur, path, nullptr, fichiers::MSG_STATUT, path);
}

i64 CDiskFileNoms::s_oGetSize(const wchar_t* path, CXError* pclErreur) {
  struct stat st {};
  if (!bGetFileStatus(path, &st, pclErreur)) return -1;
  if ((st.st_mode & kAttributFichier) == 0) return -1;  // neither a regular file nor a socket
  return static_cast<i64>(st.st_size);
}

bool CDiskFileNoms::bGetLastModificationTime(const wchar_t* path, CDiskFileTemps::_stXFILETIME* st,
                                             CXError* pclErreur) {
  struct stat stat {};
  if (Unix_stat(path, &stat, nullptr) != 0 || stat.st_mtime < 0) {
    return fichiers::bResultat(false, pclErreur, path, nullptr, fichiers::MSG_STATUT, path);
  }
  std::tm tm{};
  const std::time_t t = stat.st_mtime;
  if (::localtime_r(&t, &tm) == nullptr) {
    return fichiers::bResultat(false, pclErreur, path, nullptr, fichiers::MSG_DATE_MODIFICATION, path);
  }
  if (st != nullptr) {
    *st = CDiskFileTemps::_stXFILETIME{static_cast<u16>(tm.tm_year + 1900), static_cast<u16>(tm.tm_mon + 1),
                                       static_cast<u16>(tm.tm_mday),         static_cast<u16>(tm.tm_hour),
                                       static_cast<u16>(tm.tm_min),          static_cast<u16>(tm.tm_sec),
                                       0};
  }
  return fichiers::bResultat(true, pclErreur, path, nullptr, 0);
}

int CDiskFileNoms::_nAttributs(unsigned mode, const wchar_t* path) {
  int n = static_cast<int>(mode & 0xE1FF);
  const wchar_t* pszNom = CDiskFileChemins::pszGetPtrToFileName(path);
  if (pszNom != nullptr && pszNom[0] == L'.') n |= kAttributCache;
  return n;
}

bool CDiskFileNoms::__bGetFileAttributesAndSize(int& attributes, i64* size, _FILETIME* modified, const wchar_t* path,
                                                unsigned& error, CXError* pclErreur) {
  struct stat st {};
  if (Unix_stat(path, &st, &error) != 0) {
    return fichiers::bResultat(false, pclErreur, path, nullptr, fichiers::MSG_ATTRIBUTS, attributes, path);
  }
  attributes = _nAttributs(st.st_mode, path);
  if (size != nullptr) *size = static_cast<i64>(st.st_size);
  if (modified != nullptr) TimeToFileTime(static_cast<long>(st.st_mtime), modified);
  return fichiers::bResultat(true, pclErreur, path, nullptr, 0);
}

bool CDiskFileNoms::bGetFileAttributes(const wchar_t* path, int& attributes, unsigned& error, CXError* pclErreur) {
  return __bGetFileAttributesAndSize(attributes, nullptr, nullptr, path, error, pclErreur);
}

bool CDiskFileNoms::bGetFileAttributes(int* attributes, const wchar_t* path, CXError* pclErreur) {
  int n = attributes != nullptr ? *attributes : 0;
  unsigned nErreur = 0;
  const bool b = __bGetFileAttributesAndSize(n, nullptr, nullptr, path, nErreur, pclErreur);
  if (b && attributes != nullptr) *attributes = n;
  return b;
}

// ---- changes ---------------------------------------------------------------------------

bool CDiskFileNoms::bSetFileAttributes(const wchar_t* path, int attributes, CXError* pclErreur) {
  const bool bLectureSeule = (attributes | 1) == -1;
  // Readable and writable by everyone the creation mask lets a new file be.
  const mode_t nMode = bLectureSeule ? 0444 : (0666 & ~__nMasqueCreation());
  return bSetFileAttributesUnix(path, static_cast<unsigned short>(nMode), pclErreur);
}

bool CDiskFileNoms::bSetFileAttributesUnix(const wchar_t* path, unsigned short mode, CXError* pclErreur) {
  const bool b = Unix_chmod(path, mode) == 0;
  return fichiers::bResultat(b, pclErreur, path, nullptr, fichiers::MSG_ATTRIBUTS, static_cast<int>(mode), path);
}

bool CDiskFileNoms::bSetFileOwnerUnix(const wchar_t* path, unsigned uid, unsigned gid, CXError* pclErreur) {
  const bool b = __Unix_chown(path, uid, gid) == 0;
  return fichiers::bResultat(b, pclErreur, path, nullptr, fichiers::MSG_PROPRIETAIRE, uid, gid, path);
}

bool CDiskFileNoms::bSetFileOwnerAttributes(const wchar_t* path, unsigned short mode, unsigned uid, unsigned gid,
                                            CXError* pclErreur) {
  return bSetFileOwnerUnix(path, uid, gid, pclErreur) && bSetFileAttributesUnix(path, mode, pclErreur);
}

bool CDiskFileNoms::bDelete(const wchar_t* path, CXError* pclErreur) {
  const bool b = Unix_unlink(path) == 0;
  return fichiers::bResultat(b, pclErreur, path, nullptr, fichiers::MSG_SUPPRESSION, path);
}

bool CDiskFileNoms::bForceDelete(const wchar_t* path, CXError*) { return Unix_unlink(path) == 0; }

bool CDiskFileNoms::bRename(const wchar_t* newName, const wchar_t* oldName, CXError* pclErreur) {
  const CCheminUTF8 cNouveau(newName);
  const CCheminUTF8 cAncien(oldName);
  const bool b = cNouveau.bValide() && cAncien.bValide() && __nRenommeSansRemplacer(cAncien.psz(), cNouveau.psz()) == 0;
  return fichiers::bResultat(b, pclErreur, oldName, newName, fichiers::MSG_RENOMMAGE, newName, oldName);
}

bool CDiskFileNoms::bExchange(const wchar_t* first, const wchar_t* second, CXError* pclErreur) {
  const CCheminUTF8 cPremier(first);
  const CCheminUTF8 cSecond(second);
  bool b = cPremier.bValide() && cSecond.bValide() &&
           ::renameat2(AT_FDCWD, cPremier.psz(), AT_FDCWD, cSecond.psz(), RENAME_EXCHANGE) == 0;
  if (!b && (errno == EINVAL || errno == ENOSYS)) errno = ENOTSUP;
  return fichiers::bResultat(b, pclErreur, first, second, fichiers::MSG_RENOMMAGE, second, first);
}

bool CDiskFileNoms::bMove(const wchar_t* newName, const wchar_t* oldName, CXError* pclErreur) {
  if (CDiskFileChemins::bSameFileName(newName, oldName)) {
    return fichiers::bResultat(true, pclErreur, nullptr, nullptr, 0);
  }
  const CCheminUTF8 cNouveau(newName);
  const CCheminUTF8 cAncien(oldName);
  bool b = cNouveau.bValide() && cAncien.bValide() && ::rename(cAncien.psz(), cNouveau.psz()) == 0;
  if (!b && errno == EXDEV) {
    // Another file system: a copy beside the new name, renamed over it (the
    // replacement stays atomic), then the old name goes.
    std::wstring sTemp = chemins::sAvecSlashes(newName);
    const std::size_t nSlash = sTemp.rfind(L'/');
    sTemp = (nSlash == std::wstring::npos ? std::wstring() : sTemp.substr(0, nSlash + 1)) + L".vjmoveXXXXXX";
    std::string sTempUTF8;
    if (plateforme::bWideVersUTF8(sTemp.c_str(), sTempUTF8)) {
      const int fd = ::mkstemp(sTempUTF8.data());
      if (fd >= 0) {
        ::close(fd);
        const std::wstring sTempLarge = plateforme::swUTF8VersWide(sTempUTF8.c_str());
        bool bCopie = true;
        try {
          _xsCopyUnix(sTempLarge.c_str(), oldName);
        } catch (const CXError&) {
          bCopie = false;
        }
        struct stat st {};
        if (bCopie && ::stat(cAncien.psz(), &st) == 0) ::chmod(sTempUTF8.c_str(), st.st_mode & 07777);
        b = bCopie && ::rename(sTempUTF8.c_str(), cNouveau.psz()) == 0 && ::unlink(cAncien.psz()) == 0;
        if (!b) {
          const int nErrno = errno;
          ::unlink(sTempUTF8.c_str());
          errno = nErrno;
        }
      }
    }
  }
  return fichiers::bResultat(b, pclErreur, oldName, newName, fichiers::MSG_RENOMMAGE, newName, oldName);
}

bool CDiskFileNoms::bCopy(const wchar_t* target, const wchar_t* source, CXError* pclErreur) {
  bool b = false;
  if (!CDiskFileChemins::bSameFileName(target, source)) {
    struct stat stSource {};
    struct stat stCible {};
    const bool bDeux = Unix_stat(source, &stSource, nullptr) == 0 && Unix_stat(target, &stCible, nullptr) == 0;
    if (!bDeux || stSource.st_dev != stCible.st_dev || stSource.st_ino != stCible.st_ino) {
      try {
        _xsCopyUnix(target, source);
        b = true;
      } catch (const CXError& cl) {
        errno = static_cast<int>(cl.dwGetSystemErrorCode());
      }
    } else {
      errno = EEXIST;  // two names of one file
    }
  } else {
    errno = EEXIST;
  }
  return fichiers::bResultat(b, pclErreur, source, target, fichiers::MSG_COPIE, target, source);
}

// ---- whole files and copies ---------------------------------------------------------

void CDiskFileNoms::_xsCopyUnix(const wchar_t* target, const wchar_t* source) {
  CDiskFile clSource;
  clSource.dwAddRef();
  clSource.xOpen(source, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                 IXStream::FLAG_AUCUN, nullptr);
  CDiskFile clCible;
  clCible.dwAddRef();
  clCible.xOpen(target, IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                IXStream::FLAG_AUCUN, nullptr);
  u8 abyBloc[kBlocCopieUnix];
  for (;;) {
    u32 nLu = 0;
    clSource.xRead(abyBloc, kBlocCopieUnix, &nLu);
    if (nLu != 0) clCible.xWrite(abyBloc, nLu, nullptr);
    if (nLu < kBlocCopieUnix) break;
  }
}

void CDiskFileNoms::xConcat(const wchar_t* target, const wchar_t* source) {
  CDiskFile clSource;
  clSource.dwAddRef();
  clSource.xOpen(source, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE,
                 IXStream::FLAG_AUCUN, nullptr);
  CDiskFile clCible;
  clCible.dwAddRef();
  clCible.xOpen(target, IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE,
                IXStream::FLAG_AUCUN, nullptr);
  clCible.xSeek(0, IXStream::SEEK_FIN);
  const i64 nTailleAvant = clCible.oGetOffset();
  std::vector<u8> bloc(kBlocConcat);
  try {
    for (;;) {
      u32 nLu = 0;
      clSource.xRead(bloc.data(), kBlocConcat, &nLu);
      if (nLu != 0) clCible.xWrite(bloc.data(), nLu, nullptr);
      if (nLu < kBlocConcat) break;
    }
  } catch (...) {
    clCible.bSetSize(nTailleAvant, IXStream::GROW_TAILLE);  // its own failure is not reported
    throw;
  }
}

void CDiskFileNoms::xExtract(const wchar_t* target, const wchar_t* source, i64 offset, i64 count) {
  CDiskFile clSource;
  clSource.dwAddRef();
  clSource.xOpen(source, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE,
                 IXStream::FLAG_AUCUN, nullptr);
  clSource.xExtract(target, offset, count);
}

void CDiskFileNoms::xChargeFichier(CKLBIN& buffer, const wchar_t* path) {
  CDiskFile clFichier;
  clFichier.dwAddRef();
  clFichier.xOpen(path, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN, nullptr);
  const i64 nTaille = clFichier.xoGetSize();
  if (nTaille <= 0) {
    buffer.Vide();
    return;
  }
  if (nTaille > STRMEM_LONGUEUR_MAX) {
    // More than a buffer can hold: refused rather than cut.
    errno = EFBIG;
    CXError cl(fichiers::pstModule());
    fichiers::RemplitErreur(cl, EFBIG, fichiers::MSG_LECTURE, clFichier.pszGetNomAffiche());
    cl.AddInfo(CXError::EIT_SRCFILE, clFichier.pszGetNomAffiche());
    fichiers::xLance(cl);
  }
  // Read aside, so that a failed read leaves the caller's buffer as it was.
  CKLBIN clLu;
  if (clLu.nSetSize(static_cast<int>(nTaille), 0) != STRMEM_OK) throw std::bad_alloc();
  clFichier.xRead(clLu.pbyGetBuffer(), static_cast<u32>(nTaille), nullptr);
  buffer = static_cast<CKLBIN&&>(clLu);
}

void CDiskFileNoms::xSauveFichier(const CKLBIN& buffer, const wchar_t* path) {
  CDiskFile clFichier;
  clFichier.dwAddRef();
  clFichier.xOpen(path, IXStream::ACCESS_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr);
  const int nTaille = buffer.nGetTaille();
  if (nTaille > 0) clFichier.xWrite(buffer.pbyGet(), static_cast<u32>(nTaille), nullptr);
}

bool CDiskFileNoms::xChargeTexteBOM(CXYString<wchar_t>& text, const wchar_t* path, unsigned codePage,
                                    etxType* kind) {
  text.Vide();
  if (kind != nullptr) *kind = etxANSI;
  CDiskFile clFichier;
  clFichier.dwAddRef();
  clFichier.xOpen(path, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN, nullptr);
  return xChargeTexteBOMFromIXStream(text, &clFichier, codePage, kind);
}

bool CDiskFileNoms::xChargeTexteBOMFromIXStream(CXYString<wchar_t>& text, IXStream* stream, unsigned codePage,
                                                etxType* kind) {
  const i64 nTaille = stream->xoGetSize();
  if (nTaille <= 0) return true;
  if (nTaille > 0x7FFFFFFF) {
    // More than a text buffer can hold: refused rather than cut.
    errno = EFBIG;
    CXError cl(fichiers::pstModule());
    fichiers::RemplitErreur(cl, EFBIG, fichiers::MSG_LECTURE, stream->pszGetName() != nullptr ? stream->pszGetName() : L"");
    fichiers::xLance(cl);
  }
  CSimpleBuffer clBuffer(static_cast<unsigned long>(nTaille));
  stream->xRead(clBuffer.pGetData(), static_cast<u32>(nTaille), nullptr);
  return xChargeTexteBOMFromBuffer(text, static_cast<unsigned char*>(clBuffer.pGetData()),
                                   static_cast<unsigned>(nTaille), codePage, kind);
}

bool CDiskFileNoms::xChargeTexteBOMFromBuffer(CXYString<wchar_t>& text, unsigned char* bytes, unsigned length,
                                              unsigned codePage, etxType* kind) {
  unsigned nMarque = 0;
  etxType eType;
  if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    eType = etxUTF16;
    nMarque = 2;
  } else if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    for (unsigned i = 0; i + 1 < length; i += 2) std::swap(bytes[i], bytes[i + 1]);
    eType = etxUTF16;
    nMarque = 2;
  } else if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    eType = etxUTF8;
    nMarque = 3;
  } else {
    eType = UTF8Valide(reinterpret_cast<const char*>(bytes), static_cast<long>(length)) ? etxUTF8 : etxANSI;
  }
  if (kind != nullptr) *kind = eType;
  const unsigned char* p = bytes + nMarque;
  const unsigned nReste = length - nMarque;
  text.Vide();
  if (nReste == 0) return true;
  std::vector<wchar_t> large;
  int nCaracteres = 0;
  if (eType == etxUTF16) {
    std::vector<unsigned short> unites(nReste / 2);  // an odd last byte is no character
    for (std::size_t i = 0; i < unites.size(); ++i) {
      unites[i] = static_cast<unsigned short>(p[2 * i] | (p[2 * i + 1] << 8));
    }
    if (unites.empty()) return true;
    large.resize(unites.size());
    nCaracteres = UTF16ToWideChar(unites.data(), static_cast<int>(unites.size()), large.data(),
                                  static_cast<int>(large.size()));
  } else {
    const unsigned nCodePage = eType == etxUTF8 ? kCodePageUTF8 : codePage;
    const char* psz = reinterpret_cast<const char*>(p);
    const int nBesoin = MultiByteToWideChar(nCodePage, 0, psz, static_cast<int>(nReste), nullptr, 0);
    if (nBesoin <= 0) return true;
    large.resize(static_cast<std::size_t>(nBesoin));
    nCaracteres = MultiByteToWideChar(nCodePage, 0, psz, static_cast<int>(nReste), large.data(), nBesoin);
  }
  if (nCaracteres > 0 && text.nAffecteConversion(large.data(), nCaracteres) != STRMEM_OK) throw std::bad_alloc();
  return true;
}

// ---- the same without exceptions ---------------------------------------------------

bool CDiskFileNoms::bChargeFichier(CKLBIN& buffer, const wchar_t* path, CXError* pclErreur) {
  return bSansException(pclErreur, [&] { xChargeFichier(buffer, path); });
}

bool CDiskFileNoms::bSauveFichier(const CKLBIN& buffer, const wchar_t* path, CXError* pclErreur) {
  return bSansException(pclErreur, [&] { xSauveFichier(buffer, path); });
}

bool CDiskFileNoms::bConcat(const wchar_t* target, const wchar_t* source) {
  return bSansException(nullptr, [&] { xConcat(target, source); });
}

bool CDiskFileNoms::bExtract(const wchar_t* target, const wchar_t* source, i64 offset, i64 count) {
  return bSansException(nullptr, [&] { xExtract(target, source, offset, count); });
}

bool CDiskFileNoms::_sbCopyUnix(const wchar_t* target, const wchar_t* source) {
  return bSansException(nullptr, [&] { _xsCopyUnix(target, source); });
}

bool CDiskFileNoms::bChargeTexteBOM(CXYString<wchar_t>& text, const wchar_t* path, unsigned codePage, etxType* kind) {
  return bSansException(nullptr, [&] { xChargeTexteBOM(text, path, codePage, kind); });
}

bool CDiskFileNoms::bChargeTexteBOMFromIXStream(CXYString<wchar_t>& text, IXStream* stream, unsigned codePage,
                                                etxType* kind) {
  return bSansException(nullptr, [&] { xChargeTexteBOMFromIXStream(text, stream, codePage, kind); });
}

bool CDiskFileNoms::bChargeTexteBOMFromBuffer(CXYString<wchar_t>& text, unsigned char* bytes, unsigned length,
                                              unsigned codePage, etxType* kind) {
  return bSansException(nullptr, [&] { xChargeTexteBOMFromBuffer(text, bytes, length, codePage, kind); });
}

// ---- disk space and error filling -----------------------------------------------------

bool CDiskFileNoms::bGetDiskSpace(const wchar_t* path, u64* total, u64* free, CXError* pclErreur) {
  struct statfs st {};
  const bool b = (path != nullptr ? __Unix_statfs(path, &st) : ::statfs(".", &st)) == 0;
  if (b) {
    if (total != nullptr) *total = static_cast<u64>(st.f_bsize) * st.f_blocks;
    if (free != nullptr) *free = static_cast<u64>(st.f_bsize) * st.f_bavail;
  }
  return fichiers::bResultat(b, pclErreur, path != nullptr ? path : L".", nullptr, fichiers::MSG_ESPACE_DISQUE,
                             path != nullptr ? path : L".");
}

bool CDiskFileNoms::bGetDiskFreeSpace(const wchar_t* path, u64* free, CXError* pclErreur) {
  return bGetDiskSpace(path, nullptr, free, pclErreur);
}

bool CDiskFileNoms::_bOnError(signed char succeeded, CXError* pclErreur) {
  if (pclErreur == nullptr) return false;
  const int nErrno = errno;
  pclErreur->RAZ();
  if (succeeded) return false;
  errno = nErrno;
  pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
  pclErreur->SetSystemErrorParam(static_cast<u32>(nErrno));
  errno = nErrno;
  return true;
}

void CDiskFileNoms::_OnMemoryError(CXError* pclErreur) { NoteErreurMemoire(pclErreur); }

}  // namespace vj
