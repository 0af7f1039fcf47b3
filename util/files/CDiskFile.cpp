#include "util/files/CDiskFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/files/CheminsInternes.h"
#include "util/files/CopieProjetee.h"
#include "util/files/ErreurFichier.h"
#include "util/files/ObservateurDisque.h"
#include "util/platform/WinTime.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

using fichiers::kViolationPartage;

// ---- The process's lock descriptors ------------------------------------------
//
// One descriptor per open file (device, inode) carries every share and
// byte-range lock that the disk files of this process take on it, as
// open-file-description locks: they conflict with other processes only, and
// no close of another descriptor releases them. The descriptor goes with the
// process's last disk file of the file. A child made by fork shares its
// parent's descriptions: it never uses the parent's entries (pid check).
// The process's identifier, asked of the kernel once, and once again in a
// child made by fork (a handler run in the child): every lock checks it.
std::atomic<pid_t> g_nProcessus{0};

void __ApresFork() { g_nProcessus.store(::getpid(), std::memory_order_relaxed); }

pid_t __nProcessus() {
  pid_t n = g_nProcessus.load(std::memory_order_relaxed);
  if (n != 0) return n;
  // Registered before the first identifier is kept, so that no fork after
  // it leaves a child with its parent's.
  static const bool sbInscrit = [] { return ::pthread_atfork(nullptr, nullptr, __ApresFork) == 0; }();
  n = ::getpid();
  if (sbInscrit) g_nProcessus.store(n, std::memory_order_relaxed);
  return n;
}

// The users' count is an atomic of its own, which a disk file keeps a hold
// on: its question "am I the only user" needs neither the table's lock nor
// a lookup (the answer may change right after it, with or without the lock).
struct STVerrouFichier {
  int nDescripteur;
  std::shared_ptr<std::atomic<int>> pnUtilisateurs;
  pid_t nProcessus;
};

class CTableVerrous {
 public:
  // Registers one more user of the file open on `fd`; false (errno set) when
  // no lock descriptor can be had.
  bool bInscrit(int fd, unsigned long long& nPeripherique, unsigned long long& nInode) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    nPeripherique = st.st_dev;
    nInode = st.st_ino;
    std::lock_guard<std::mutex> verrou(m_mutex);
    const pid_t nMoi = __nProcessus();
    auto it = m_table.find({nPeripherique, nInode});
    if (it != m_table.end() && it->second.nProcessus != nMoi) {
      ::close(it->second.nDescripteur);  // the parent's copy: never ours to lock with
      m_table.erase(it);
      it = m_table.end();
    }
    if (it != m_table.end()) {
      it->second.pnUtilisateurs->fetch_add(1);
      return true;
    }
    // A new description of the same inode, through the open descriptor (no
    // path lookup that a rename could divert), with every access it allows.
    const std::string sChemin = "/proc/self/fd/" + std::to_string(fd);
    int nVerrou = -1;
    for (int nAcces : {O_RDWR, O_RDONLY, O_WRONLY}) {
      nVerrou = ::open(sChemin.c_str(), nAcces | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (nVerrou >= 0) break;
    }
    if (nVerrou < 0) return false;
    m_table.emplace(std::make_pair(nPeripherique, nInode),
                    STVerrouFichier{nVerrou, std::make_shared<std::atomic<int>>(1), nMoi});
    return true;
  }

  void Desinscrit(unsigned long long nPeripherique, unsigned long long nInode) {
    std::lock_guard<std::mutex> verrou(m_mutex);
    auto it = m_table.find({nPeripherique, nInode});
    if (it == m_table.end() || it->second.nProcessus != __nProcessus()) return;
    if (it->second.pnUtilisateurs->fetch_sub(1) <= 1) {
      ::close(it->second.nDescripteur);
      m_table.erase(it);
    }
  }

  // The descriptor, and into *ppnUtilisateurs its users' count (null when
  // there is no descriptor).
  int nDescripteur(unsigned long long nPeripherique, unsigned long long nInode,
                   std::shared_ptr<const std::atomic<int>>* ppnUtilisateurs) {
    std::lock_guard<std::mutex> verrou(m_mutex);
    auto it = m_table.find({nPeripherique, nInode});
    if (it == m_table.end() || it->second.nProcessus != __nProcessus()) {
      ppnUtilisateurs->reset();
      return -1;
    }
    *ppnUtilisateurs = it->second.pnUtilisateurs;
    return it->second.nDescripteur;
  }

 private:
  std::mutex m_mutex;
  std::map<std::pair<unsigned long long, unsigned long long>, STVerrouFichier> m_table;
};

CTableVerrous& __TableVerrous() {
  static CTableVerrous* p = new CTableVerrous();  // outlives every disk file
  return *p;
}

int __nFlagsSysteme(int nFlags) {
  int n = nFlags & 3;
  if ((nFlags & CDiskFile::kOuvertureNonBloquant) != 0) n |= O_NONBLOCK;
  if ((nFlags & CDiskFile::kOuvertureCree) != 0) n |= O_CREAT;
  if ((nFlags & CDiskFile::kOuvertureTronque) != 0) n |= O_TRUNC;
  if ((nFlags & CDiskFile::kOuvertureExclusif) != 0) n |= O_EXCL;
  if ((nFlags & CDiskFile::kOuvertureSansLien) != 0) n |= O_NOFOLLOW;
  return n | O_CLOEXEC | O_NOCTTY;
}

bool __bConflit(int n) { return n == EACCES || n == EAGAIN || n == EDEADLK; }

}  // namespace

CDiskFile::CDiskFile() = default;

CDiskFile::~CDiskFile() {
  Close();
  XMALLOC_Del_(m_pszLigne);
}

const wchar_t* CDiskFile::pszGetNomAffiche() const {
  return m_pszNomErreur != nullptr ? m_pszNomErreur : m_clChemin.pszGet();
}

void CDiskFile::__DebutErreur(u32 nSysteme) const {
  fichiers::RemplitErreur(*m_pclXError, nSysteme, 0);
  m_pclXError->AddDebugMessagePrintf(L"##(IXStream)-Handle=<%p>##",
                                     reinterpret_cast<void*>(static_cast<std::intptr_t>(m_nDescripteur)));
}

void CDiskFile::__xFinErreur(int nErrno, unsigned int nMessage, ...) const {
  if (nMessage != 0) {
    va_list args;
    va_start(args, nMessage);
    m_pclXError->AddUserMessageListFirst(fichiers::pstModule(), nMessage, args);
    va_end(args);
  }
  m_pclXError->AddInfo(CXError::EIT_SRCFILE, pszGetNomAffiche());
  errno = nErrno;
  __xLanceErreur();
}

void CDiskFile::__xEchecDeplacement(int nErrno) const {
  errno = nErrno;
  __DebutErreur(static_cast<u32>(nErrno));
  __xFinErreur(nErrno, fichiers::MSG_DEPLACEMENT, pszGetNomAffiche());
}

// ---- opening and closing ---------------------------------------------------------

void CDiskFile::xOpen(const wchar_t* name, eACCESS access, eSHARE share, eCREATE create, eFLAG flag,
                      signed char* created) {
  const std::wstring sNom = chemins::sAvecSlashes(name);
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (created != nullptr) *created = 0;
  if (bIsOpen()) Close();  // a descriptor is never left behind
  if (!sNom.empty() && name != m_clChemin.pszGet()) m_clChemin.AssignAbsolutePath(sNom.c_str());

  int nAcces = access == ACCESS_AUCUN ? ACCESS_LECTURE : access;
  int nErrno = 0;
  if (nAcces < ACCESS_LECTURE || nAcces > ACCESS_LECTURE_ECRITURE) {
    nAcces = ACCESS_LECTURE;
    nErrno = EINVAL;
  }
  int nFlags = nAcces | kOuvertureNonBloquant | (flag == FLAG_SANS_LIEN ? kOuvertureSansLien : 0);
  bool bRepertoire = false;
  if (flag == FLAG_REPERTOIRE && bIsADirectory(m_clChemin.pszGet())) {
    nFlags = kOuvertureRepertoire;
    bRepertoire = true;
  }
  int fd = -1;
  bool bCree = false;
  bool bTronqueApres = false;
  if (nErrno == 0) {
    if (bRepertoire) {
      m_nFlagsOuverture = nFlags;
      fd = Unix_open(m_clChemin.pszGet(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else if (create == CREATE_OUVRE_OU_CREE) {
      m_nFlagsOuverture = nFlags;
      fd = Unix_open(m_clChemin.pszGet(), __nFlagsSysteme(nFlags), 0666);
      if (fd < 0) {
        m_nFlagsOuverture = nFlags | kOuvertureCree;
        fd = Unix_open(m_clChemin.pszGet(), __nFlagsSysteme(m_nFlagsOuverture), 0666);
        bCree = fd >= 0;
      }
    } else {
      m_nFlagsOuverture = nFlags | (create & (kOuvertureCree | kOuvertureTronque | kOuvertureExclusif));
      // A file shared under a lock is emptied once the lock is held, never
      // under the feet of a process the lock refuses.
      bTronqueApres = (m_nFlagsOuverture & kOuvertureTronque) != 0 && (share == SHARE_LECTURE || share == SHARE_EXCLUSIF);
      fd = Unix_open(m_clChemin.pszGet(),
                     __nFlagsSysteme(bTronqueApres ? m_nFlagsOuverture & ~kOuvertureTronque : m_nFlagsOuverture), 0666);
    }
    nErrno = errno;
  }
  m_nDescripteur = fd;
  if (fd >= 0 && !bRepertoire) {
    // The share lock: a mode the access cannot hold is a violation as well.
    bool bOk = true;
    if (share == SHARE_LECTURE || share == SHARE_EXCLUSIF) {
      const bool bLecture = nAcces != ACCESS_ECRITURE;
      const bool bEcriture = nAcces != ACCESS_LECTURE;
      // Length 0: the whole file, however long it grows.
      bOk = (share == SHARE_LECTURE ? bLecture : bEcriture) &&
            __bVerrou(share == SHARE_LECTURE ? F_RDLCK : F_WRLCK, 0, 0, false);
    }
    if (bOk && bTronqueApres && DisqueFtruncate(fd, 0) != 0) {
      nErrno = errno;
      __LibereVerrou();
      ::close(fd);
      m_nDescripteur = -1;
      fd = -1;
    }
    if (!bOk) {
      __LibereVerrou();
      ::close(fd);
      m_nDescripteur = -1;
      fd = -1;
      nErrno = static_cast<int>(kViolationPartage);
    }
  }
  if (fd < 0) {
    const u32 nSysteme = static_cast<u32>(nErrno);
    m_nFlagsOuverture = -1;
    errno = nErrno;
    __DebutErreur(nSysteme);
    switch (create) {
      case CREATE_OUVRE: __xFinErreur(nErrno, fichiers::MSG_OUVERTURE, pszGetNomAffiche());
      case CREATE_OUVRE_OU_CREE: __xFinErreur(nErrno, fichiers::MSG_OUVERTURE_CREATION, pszGetNomAffiche());
      case CREATE_CREE: __xFinErreur(nErrno, fichiers::MSG_CREATION, pszGetNomAffiche());
      default: __xFinErreur(nErrno, 0);
    }
  }
  if (created != nullptr && (bCree || create == CREATE_CREE)) *created = 1;
  m_nOffset = 0;
  if (create == CREATE_OUVRE_OU_CREE && !bCree) errno = EEXIST;  // the file was there
}

void CDiskFile::Close() {
  if (m_nAttente != 0) {
    // A close says no error: a block that cannot be written is lost, as
    // the bytes of a process killed before it.
    try {
      __xEcritAttente();
    } catch (...) {
    }
  }
  m_nAttente = 0;
  m_pAttente.reset();
  if (m_nDescripteur != -1) {
    __LibereVerrou();
    ::close(m_nDescripteur);  // a failing close is not reported
  }
  m_nDescripteur = -1;
  m_nOffset = 0;
  m_bTailleTenue = false;
  m_bEcrituresProjetees = false;
  m_bLecturesPartagees = false;
  m_bEcriturePartageeRefusee = false;
  m_nTailleConnue = 0;
  m_bTailleStable = false;
  m_nTailleStable = -1;
  __OublieBloc();
  __LacheFenetre();
  m_nFlagsOuverture = -1;
  std::free(m_pszNomErreur);
  m_pszNomErreur = nullptr;
  XMALLOC_Del_(m_pszLigne);
  m_pszLigne = nullptr;
  m_pszCurseurLigne = nullptr;
}

void CDiskFile::xReopen(eACCESS access, eSHARE share, eCREATE create, eFLAG flag) {
  Close();
  xOpen(nullptr, access, share, create, flag, nullptr);
}

void CDiskFile::xOpenExclusifReessais(const wchar_t* name, signed char byCount, unsigned n, eACCESS access,
                                      eCREATE create, eFLAG flag, signed char* created) {
  if (access == ACCESS_LECTURE) access = ACCESS_LECTURE_ECRITURE;
  const u32 nDebut = GetTickCount();
  u64 nEssais = 0;
  const u64 nMaxEssais = n == 0 ? (u64{1} << 32) : n;
  for (;;) {
    try {
      xOpen(name, access, SHARE_EXCLUSIF, create, flag, created);
      return;
    } catch (const CXError& cl) {
      if (cl.dwGetSystemErrorCode() != kViolationPartage) throw;
      ++nEssais;
      if (byCount) {
        if (nEssais >= nMaxEssais) throw;
        sched_yield();
      } else {
        const u32 nMaintenant = GetTickCount();
        if (nMaintenant < nDebut || nMaintenant - nDebut > n) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  }
}

// ---- transfers and positioning ----------------------------------------------------

// A read inside the block, or one that follows the last read (the block is
// read ahead from it): served from the block; false, the system is asked.
bool CDiskFile::__bLitDansLeBloc(void* buffer, u32 n, u32* got) {
  const bool bDedans = m_nLecture != 0 && m_nOffset >= m_oLecture && m_nOffset + n <= m_oLecture + m_nLecture;
  if (!bDedans) {
    if (m_nOffset != m_oFinLue) return false;
    if (m_tabLecture.size() != kTailleLectureSuivie) m_tabLecture.resize(kTailleLectureSuivie);
    ssize_t nLu;
    do {
      nLu = ::pread(m_nDescripteur, m_tabLecture.data(), kTailleLectureSuivie, static_cast<off_t>(m_nOffset));
    } while (nLu < 0 && errno == EINTR);
    m_nLecture = 0;
    if (nLu < static_cast<ssize_t>(n)) return false;  // a failure or the end: the plain read says it
    m_oLecture = m_nOffset;
    m_nLecture = static_cast<u32>(nLu);
  }
  std::memcpy(buffer, m_tabLecture.data() + (m_nOffset - m_oLecture), n);
  m_nOffset += n;
  m_oFinLue = m_nOffset;
  if (got != nullptr) *got = n;
  return true;
}

void CDiskFile::xRead(void* buffer, u32 n, u32* got) {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (n != 0) {
    // The mapping serves only the bytes the file holds (the owned size
    // without the adds kept): a read that reaches those goes on below.
    if (const u8* p = __pDansLaFenetre(n, false)) {
      std::memcpy(buffer, p, n);
      m_nOffset += n;
      m_oFinLue = m_nOffset;
      if (got != nullptr) *got = n;
      return;
    }
  }
  xEcritAttente();
  if (m_bTailleTenue && n != 0 && n <= kTailleLectureSuivie / 8 && __bLitDansLeBloc(buffer, n, got)) return;
  ssize_t nLu;
  do {
    nLu = ::pread(m_nDescripteur, buffer, n, static_cast<off_t>(m_nOffset));
  } while (nLu < 0 && errno == EINTR);
  if (nLu >= 0) {
    m_nOffset += nLu;
    m_oFinLue = m_nOffset;
    if (static_cast<u32>(nLu) == n) __Connu(m_nOffset);
    else m_nTailleConnue = std::min(m_nTailleConnue, m_nOffset);
    if (got != nullptr) {
      *got = static_cast<u32>(nLu);
      return;
    }
    if (static_cast<u32>(nLu) == n) return;
  }
  const int nErrno = nLu < 0 ? errno : 0;
  __DebutErreur(static_cast<u32>(nErrno));
  m_pclXError->AddDebugMessagePrintf(L"##(IXStream)-bExact=<%d>##", got == nullptr ? 1 : 0);
  m_pclXError->AddDebugMessagePrintf(L"##(IXStream)-A lire=<%u>, lu=<%u>##", n,
                                     static_cast<unsigned>(nLu < 0 ? 0 : nLu));
  __xFinErreur(nErrno, fichiers::MSG_LECTURE, pszGetNomAffiche());
}

u8* CDiskFile::__pDansLaFenetre(u32 n, bool bEcrire) {
  if (!m_bTailleTenue || m_bFenetreRefusee || m_nOffset < 0 || m_nOffset + static_cast<i64>(n) > m_nTailleTenue)
    return nullptr;
  if (bEcrire && !m_bEcrituresProjetees) return nullptr;
  const u64 nFin = static_cast<u64>(m_nOffset) + n;
  if (nFin > m_nFenetre || m_bFenetreEcrite != m_bEcrituresProjetees) {
    static const u64 nPage = static_cast<u64>(::sysconf(_SC_PAGESIZE));
    constexpr u64 kFenetreMin = u64{16} << 20;
    u64 nLongueur = std::max({kFenetreMin, 2 * static_cast<u64>(m_nTailleTenue), nFin});
    nLongueur = (nLongueur + nPage - 1) / nPage * nPage;
    // Grown with the same protection, the mapping is lengthened: the pages
    // it reaches already stay reached (a new mapping would fault each again).
    if (m_pFenetre != nullptr && m_bFenetreEcrite == m_bEcrituresProjetees) {
      void* p = ::mremap(m_pFenetre, static_cast<size_t>(m_nFenetre), static_cast<size_t>(nLongueur), MREMAP_MAYMOVE);
      if (p != MAP_FAILED) {
        m_pFenetre = static_cast<u8*>(p);
        m_nFenetre = nLongueur;
        return m_pFenetre + m_nOffset;
      }
    }
    __LacheFenetre();
    const int nProtection = m_bEcrituresProjetees ? PROT_READ | PROT_WRITE : PROT_READ;
    void* p = ::mmap(nullptr, static_cast<size_t>(nLongueur), nProtection, MAP_SHARED, m_nDescripteur, 0);
    if (p == MAP_FAILED) {
      m_bFenetreRefusee = true;
      return nullptr;
    }
    m_pFenetre = static_cast<u8*>(p);
    m_nFenetre = nLongueur;
    m_bFenetreEcrite = m_bEcrituresProjetees;
  }
  return m_pFenetre + m_nOffset;
}

void CDiskFile::__LacheFenetre() {
  if (m_pFenetre != nullptr) ::munmap(m_pFenetre, static_cast<size_t>(m_nFenetre));
  m_pFenetre = nullptr;
  m_nFenetre = 0;
  m_bFenetreRefusee = false;
  m_bFenetreEcrite = false;
}

void CDiskFile::SetMappedWrites(bool b) {
  // Without the guard of the copies (a handler of another library holds the
  // signal), a write into a page the disk cannot give would end the
  // process: the writes stay calls.
  if (b && !m_bEcrituresProjetees && !fichiers::bCopiesProjeteesPossibles()) b = false;
  if (b == m_bEcrituresProjetees) return;
  m_bEcrituresProjetees = b;
  // A refusal was for the other protection: the system is asked again.
  m_bFenetreRefusee = false;
}

// A page the disk has no room for faults the copy: the caller then writes
// by a call, which says why.
bool CDiskFile::__bCopieVersFenetre(u8* p, i64 offset, const void* data, u32 n) {
  if (offset + static_cast<i64>(n) <= m_nPlein) {
    std::memcpy(p, data, n);
    return true;
  }
  if (!fichiers::bCopieVersProjetee(p, data, n)) return false;
  __Rempli(offset, n);
  return true;
}

void CDiskFile::xWrite(const void* data, u32 n, u32* done) {
  xEcritAttente();
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (n == 0) {
    if (done != nullptr) *done = 0;
    return;
  }
  ssize_t nEcrit;
  int nErrnoReste = ENOSPC;  // why a short write stopped
  // A page the disk has no room for faults the copy: the call says why.
  u8* p = __pDansLaFenetre(n, true);
  const i64 oDebut = m_nOffset;
  if (p != nullptr && __bCopieVersFenetre(p, oDebut, data, n)) {
    nEcrit = static_cast<ssize_t>(n);
  } else {
    do {
      nEcrit = DisquePwrite(m_nDescripteur, data, n, static_cast<off_t>(m_nOffset));
    } while (nEcrit < 0 && errno == EINTR);
    // A short write: the rest is asked again, so that the failure, if any,
    // is the system's own (a full disk, the size limit), with its reason.
    while (nEcrit > 0 && static_cast<u32>(nEcrit) < n) {
      const ssize_t nSuite = DisquePwrite(m_nDescripteur, static_cast<const u8*>(data) + nEcrit,
                                          n - static_cast<u32>(nEcrit), static_cast<off_t>(m_nOffset + nEcrit));
      if (nSuite > 0) {
        nEcrit += nSuite;
      } else if (nSuite < 0 && errno == EINTR) {
        continue;
      } else {
        if (nSuite < 0) nErrnoReste = errno;
        break;
      }
    }
  }
  if (nEcrit >= 0) {
    if (m_nLecture != 0) {
      // The block read ahead stays the file's bytes.
      const i64 oDebut = std::max(m_nOffset, m_oLecture);
      const i64 oFin = std::min(m_nOffset + static_cast<i64>(nEcrit), m_oLecture + static_cast<i64>(m_nLecture));
      if (oDebut < oFin)
        std::memcpy(m_tabLecture.data() + (oDebut - m_oLecture), static_cast<const u8*>(data) + (oDebut - m_nOffset),
                    static_cast<size_t>(oFin - oDebut));
    }
    m_nOffset += nEcrit;
    if (m_bTailleTenue) {
      if (m_nOffset > m_nTailleTenue) m_nTailleTenue = m_nOffset;
      __Rempli(oDebut, nEcrit);
    }
    __Connu(m_nOffset);
    if (m_nTailleStable >= 0 && m_nOffset > m_nTailleStable) m_nTailleStable = m_nOffset;
    if (done != nullptr) *done = static_cast<u32>(nEcrit);
    if (static_cast<u32>(nEcrit) == n) return;
    errno = nErrnoReste;
  }
  const int nErrno = errno;
  __DebutErreur(static_cast<u32>(nErrno));
  m_pclXError->AddDebugMessagePrintf(L"##(IXStream)-Access=<%x>##", static_cast<unsigned>(m_nFlagsOuverture));
  __xFinErreur(nErrno, fichiers::MSG_ECRITURE, pszGetNomAffiche());
}

// A transfer at an offset that the mapping serves as it stands (a one-user
// file's node or zone) is the copy alone, as the move and the transfer
// below would make it, without their steps.
void CDiskFile::xRead(i64 offset, void* buffer, u32 n, u32* got) {
  if (bLitDejaProjete(offset, buffer, n)) {
    if (got != nullptr) *got = n;
    return;
  }
  if (m_bLecturesPartagees && !m_bTailleTenue && __bLitProjetePartage(offset, buffer, n)) {
    m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
    m_nOffset = offset + n;
    m_oFinLue = m_nOffset;
    if (got != nullptr) *got = n;
    return;
  }
  if (offset != m_nOffset) xSeek(offset, SEEK_DEBUT);
  xRead(buffer, n, got);
}

void CDiskFile::PrechargeProjetee(i64 offset, u32 n) const {
  if (m_pFenetre == nullptr || offset < 0 || n == 0 || static_cast<u64>(offset) + n > m_nFenetre) return;
  constexpr std::uintptr_t kLigne = 64;
  const auto nDebut = reinterpret_cast<std::uintptr_t>(m_pFenetre + offset) & ~(kLigne - 1);
  const auto nFin = reinterpret_cast<std::uintptr_t>(m_pFenetre + offset) + n;
  for (std::uintptr_t a = nDebut; a < nFin; a += kLigne) __builtin_prefetch(reinterpret_cast<const void*>(a), 0, 3);
}

void CDiskFile::SetSharedMappedReads(bool b) {
  if (b == m_bLecturesPartagees) return;
  m_bLecturesPartagees = b;
  if (!b && !m_bTailleTenue) __LacheFenetre();
}

bool CDiskFile::__bFenetrePartagee(u64 nFin, bool bEcrire) {
  if (m_pFenetre != nullptr && nFin <= m_nFenetre && (m_bFenetreEcrite || !bEcrire)) return true;
  if (m_bFenetreRefusee || (bEcrire && m_bEcriturePartageeRefusee)) return false;
  // Without the guard of the copies (a handler of another library holds
  // the signal), transfers stay calls.
  if (!fichiers::bCopiesProjeteesPossibles()) {
    m_bFenetreRefusee = true;
    return false;
  }
  static const u64 nPage = static_cast<u64>(::sysconf(_SC_PAGESIZE));
  constexpr u64 kFenetreMin = u64{16} << 20;
  u64 nLongueur = std::max({kFenetreMin, 2 * static_cast<u64>(m_nTailleConnue), nFin});
  nLongueur = (nLongueur + nPage - 1) / nPage * nPage;
  // Once written through, the mapping stays writable for the reads as well.
  const bool bEcrite = bEcrire || (m_pFenetre != nullptr && m_bFenetreEcrite);
  __LacheFenetre();
  const int nProtection = bEcrite ? PROT_READ | PROT_WRITE : PROT_READ;
  void* p = ::mmap(nullptr, static_cast<size_t>(nLongueur), nProtection, MAP_SHARED, m_nDescripteur, 0);
  if (p == MAP_FAILED) {
    // A writable mapping refused leaves the reads their own (mapped again
    // for reading at the next one); the writes stay calls until the close.
    if (bEcrite)
      m_bEcriturePartageeRefusee = true;
    else
      m_bFenetreRefusee = true;
    return false;
  }
  m_pFenetre = static_cast<u8*>(p);
  m_nFenetre = nLongueur;
  m_bFenetreEcrite = bEcrite;
  return true;
}

bool CDiskFile::__bLitProjetePartage(i64 offset, void* buffer, u32 n) {
  if (n == 0 || offset < 0 || offset + static_cast<i64>(n) > m_nTailleConnue || m_nDescripteur == -1) return false;
  const u64 nFin = static_cast<u64>(offset) + n;
  if ((m_pFenetre == nullptr || nFin > m_nFenetre) && !__bFenetrePartagee(nFin, false)) return false;
  if (fichiers::bCopieProjetee(buffer, m_pFenetre + offset, n)) return true;
  // Cut by another process: what the file holds is asked again.
  m_nTailleConnue = 0;
  return false;
}

bool CDiskFile::bEgalesProjetees(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2) {
  if (m_bTailleTenue || n1 == 0 || n2 == 0 || o1 < 0 || o2 < 0 || m_nDescripteur == -1) return false;
  const i64 nFin = std::max(o1 + static_cast<i64>(n1), o2 + static_cast<i64>(n2));
  if (nFin > m_nTailleConnue) return false;
  if ((m_pFenetre == nullptr || static_cast<u64>(nFin) > m_nFenetre) &&
      !__bFenetrePartagee(static_cast<u64>(nFin), false))
    return false;
  bool bEgales = false;
  if (fichiers::bCompareProjetees(m_pFenetre + o1, p1, n1, m_pFenetre + o2, p2, n2, &bEgales)) return bEgales;
  // Cut by another process: what the file holds is asked again.
  m_nTailleConnue = 0;
  return false;
}

u8* CDiskFile::__pPourEcriturePartagee(i64 offset, u32 n) {
  if (m_bTailleTenue || n == 0 || offset < 0 ||
      offset + static_cast<i64>(n) > m_nTailleConnue || m_nDescripteur == -1)
    return nullptr;
  const int nAcces = m_nFlagsOuverture & 3;
  if (nAcces != ACCESS_ECRITURE && nAcces != ACCESS_LECTURE_ECRITURE) return nullptr;
  if (!__bFenetrePartagee(static_cast<u64>(offset) + n, true)) return nullptr;
  return m_pFenetre + offset;
}

bool CDiskFile::__bApresEcriturePartagee(i64 offset, u32 n, bool bFaite) {
  if (!bFaite) {
    // Cut by another process, or no room: the call says it.
    m_nTailleConnue = 0;
    return false;
  }
  // The stores are seen before whatever this object writes next.
  std::atomic_thread_fence(std::memory_order_release);
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  m_nOffset = offset + n;
  return true;
}

bool CDiskFile::bEcritProjetee(i64 offset, const void* data, u32 n) {
  if (!m_bLecturesPartagees) return false;
  u8* p = __pPourEcriturePartagee(offset, n);
  return p != nullptr && __bApresEcriturePartagee(offset, n, fichiers::bCopieVersProjetee(p, data, n));
}

bool CDiskFile::bEcritProjeteeDeux(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2) {
  if (!m_bLecturesPartagees || n1 == 0 || n2 == 0 || o1 < 0 || o2 < o1 + static_cast<i64>(n1)) return false;
  const i64 nTotal = o2 + static_cast<i64>(n2) - o1;
  if (nTotal > static_cast<i64>(~u32{0})) return false;
  u8* p = __pPourEcriturePartagee(o1, static_cast<u32>(nTotal));
  return p != nullptr &&
         __bApresEcriturePartagee(o2, n2, fichiers::bCopiesVersProjetee(p, p1, n1, p + (o2 - o1), p2, n2));
}

namespace {

// A copy of 16 to 32 bytes (a node's header, an entry or two) by two moves
// of 16, the second overlapping the first, without the library's call;
// longer and shorter ones by the library's.
inline void CopieCourte(u8* pCible, const void* pSource, u32 n) {
  const u8* p = static_cast<const u8*>(pSource);
  if (n >= 16 && n <= 32) {
    u8 abDebut[16];
    u8 abFin[16];
    std::memcpy(abDebut, p, 16);
    std::memcpy(abFin, p + n - 16, 16);
    std::memcpy(pCible, abDebut, 16);
    std::memcpy(pCible + n - 16, abFin, 16);
    return;
  }
  std::memcpy(pCible, p, n);
}

}  // namespace

bool CDiskFile::bEcritDeuxDansFenetre(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2) {
  if (m_nLecture != 0 || m_nAttente != 0) return false;
  const i64 nFin1 = o1 + static_cast<i64>(n1);
  const i64 nFin2 = o2 + static_cast<i64>(n2);
  if (o1 >= 0 && n1 != 0 && n2 != 0 && nFin1 <= o2) {
    // The second piece after the first (a node's header, then its
    // entries): the mapping's tests of the span from the first's start to
    // the second's end are those of both pieces, and so is the disk's room
    // below the first hole.
    if (m_pFenetre == nullptr || !m_bTailleTenue || !m_bEcrituresProjetees || !m_bFenetreEcrite ||
        nFin2 > m_nTailleTenue || static_cast<u64>(nFin2) > m_nFenetre)
      return false;
    if (nFin2 <= m_nPlein) {
      CopieCourte(m_pFenetre + o1, p1, n1);
      CopieCourte(m_pFenetre + o2, p2, n2);
    } else if (!__bCopieVersFenetre(m_pFenetre + o1, o1, p1, n1) ||
               !__bCopieVersFenetre(m_pFenetre + o2, o2, p2, n2)) {
      return false;
    }
  } else {
    u8* pDest1 = __pDejaProjete(o1, n1, true);
    u8* pDest2 = pDest1 != nullptr ? __pDejaProjete(o2, n2, true) : nullptr;
    if (pDest2 == nullptr || !__bCopieVersFenetre(pDest1, o1, p1, n1) || !__bCopieVersFenetre(pDest2, o2, p2, n2))
      return false;
  }
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  m_nOffset = nFin2;
  return true;
}

bool CDiskFile::bStocke16Projetee(i64 offset, const void* data, bool bLignes) {
  u8* p = __pPourEcriturePartagee(offset, 16);
  if (p == nullptr || (!bLignes && reinterpret_cast<std::uintptr_t>(p) % 64 > 48)) return false;
  return __bApresEcriturePartagee(offset, 16, fichiers::bStocke16VersProjetee(p, data));
}

bool CDiskFile::bStocke1Projetee(i64 offset, u8 by) {
  u8* p = __pPourEcriturePartagee(offset, 1);
  return p != nullptr && __bApresEcriturePartagee(offset, 1, fichiers::bCopieVersProjetee(p, &by, 1));
}

void CDiskFile::xWrite(i64 offset, const void* data, u32 n, u32* done) {
  xEcritAttente();
  // The block read ahead, when there is one, follows the write below.
  u8* p = m_nLecture == 0 ? __pDejaProjete(offset, n, true) : nullptr;
  if (p != nullptr && __bCopieVersFenetre(p, offset, data, n)) {
    m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
    m_nOffset = offset + n;
    if (done != nullptr) *done = n;
    return;
  }
  if (offset != m_nOffset) xSeek(offset, SEEK_DEBUT);
  xWrite(data, n, done);
}

bool CDiskFile::xbAjouteEnAttente(i64 offset, const void* data, u32 n) {
  if (!m_bTailleTenue || offset != m_nTailleTenue + m_nAttente || n == 0 || n > kTailleAttente) return false;
  if (n > kTailleAttente - m_nAttente) __xEcritAttente();
  if (m_pAttente == nullptr) m_pAttente.reset(new u8[kTailleAttente]);
  std::memcpy(m_pAttente.get() + m_nAttente, data, n);
  m_nAttente += n;
  m_nOffset = offset + n;
  if (m_nTailleStable >= 0 && m_nOffset > m_nTailleStable) m_nTailleStable = m_nOffset;
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  return true;
}

void CDiskFile::__xEcritAttente() {
  // The block lies at the file's end: written by the call from there (the
  // mapping reaches only what the file holds), the position given back.
  const u32 n = m_nAttente;
  const i64 nPosition = m_nOffset;
  m_nAttente = 0;
  m_nOffset = m_nTailleTenue;
  try {
    xWrite(m_pAttente.get(), n, nullptr);
  } catch (...) {
    // The write's own account: the owned size is what it put in the file.
    m_nOffset = nPosition;
    throw;
  }
  m_nOffset = nPosition;
}

// The position is this object's own: transfers say it to the system (pread,
// pwrite), so only a move from the end asks the system.
void CDiskFile::__xDeplace(i64 offset, int whence) {
  if (whence != SEEK_END) {
    const i64 n = whence == SEEK_SET ? offset : m_nOffset + offset;
    if (n < 0) __xEchecDeplacement(EINVAL);
    m_nOffset = n;
    return;
  }
  if (m_bTailleTenue) {
    const i64 n = m_nTailleTenue + m_nAttente + offset;
    if (n < 0) __xEchecDeplacement(EINVAL);
    m_nOffset = n;
    return;
  }
  if (m_bTailleStable && m_nTailleStable >= 0) {
    const i64 n = m_nTailleStable + offset;
    if (n < 0) __xEchecDeplacement(EINVAL);
    m_nOffset = n;
    return;
  }
  const off_t n = ::lseek(m_nDescripteur, static_cast<off_t>(offset), whence);
  if (n < 0) __xEchecDeplacement(errno);
  m_nOffset = n;
  if (m_bTailleStable) m_nTailleStable = n - offset;
}

void CDiskFile::xSetSizeOwned(bool b) {
  if (!b || m_nDescripteur == -1) {
    if (m_nAttente != 0) {
      // The size is no longer this object's alone: the adds kept go first;
      // a failure ends the owned size all the same.
      try {
        __xEcritAttente();
      } catch (...) {
        m_nAttente = 0;
        m_bTailleTenue = false;
        m_bEcrituresProjetees = false;
        __OublieBloc();
        __LacheFenetre();
        throw;
      }
    }
    m_bTailleTenue = false;
    m_bEcrituresProjetees = false;
    __OublieBloc();
    __LacheFenetre();
    return;
  }
  if (m_bTailleTenue) return;
  const off_t n = ::lseek(m_nDescripteur, 0, SEEK_END);
  if (n < 0) __xEchecDeplacement(errno);
  m_nTailleTenue = n;
  // Up to the first hole (the end when there is none) the disk holds room.
  const off_t nTrou = ::lseek(m_nDescripteur, 0, SEEK_HOLE);
  m_nPlein = nTrou < 0 ? 0 : std::min<i64>(nTrou, n);
  m_bTailleTenue = true;
}

void CDiskFile::xSeek(i64 offset, eSEEK origin) {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  switch (origin) {
    case SEEK_DEBUT: __xDeplace(offset, SEEK_SET); break;
    case SEEK_COURANT: __xDeplace(offset, SEEK_CUR); break;
    case SEEK_FIN: __xDeplace(offset, SEEK_END); break;
    default: __xEchecDeplacement(EINVAL);
  }
}

i64 CDiskFile::xoGetSize() {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  // An owned size is the one the move to the end would give, and the move
  // back would leave the position as it is (an add asks it three times).
  if (m_bTailleTenue) return m_nTailleTenue + m_nAttente;
  const i64 nAvant = m_nOffset;
  __xDeplace(0, SEEK_END);
  const i64 nTaille = m_nOffset;
  __xDeplace(nAvant, SEEK_SET);
  return nTaille;
}

i64 CDiskFile::xoGetSizeFast() {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  __xDeplace(0, SEEK_END);
  return m_nOffset;
}

void CDiskFile::xFlush() {
  xEcritAttente();
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (DisqueFsync(m_nDescripteur) == 0) return;
  const int nErrno = errno;
  __DebutErreur(static_cast<u32>(nErrno));
  __xFinErreur(nErrno, fichiers::MSG_FLUSH, pszGetNomAffiche());
}

void CDiskFile::xSetSize(i64 size, eGROW grow) {
  xEcritAttente();
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  switch (grow) {
    case GROW_TAILLE: __xDeplace(size, SEEK_SET); break;
    case GROW_AJOUT: __xDeplace(size, SEEK_END); break;
    default: return;
  }
  __OublieBloc();
  if (DisqueFtruncate(m_nDescripteur, static_cast<off_t>(m_nOffset)) == 0) {
    if (m_bTailleTenue) {
      m_nTailleTenue = m_nOffset;
      m_nPlein = std::min(m_nPlein, m_nOffset);  // what a growth adds is a hole
    }
    m_nTailleConnue = std::min(m_nTailleConnue, m_nOffset);
    if (m_bTailleStable) m_nTailleStable = m_nOffset;
    return;
  }
  // A failed cut may have left any size: the system says it again.
  m_nTailleConnue = 0;
  m_nTailleStable = -1;
  m_bTailleTenue = false;
  m_bEcrituresProjetees = false;
  __LacheFenetre();
  const int nErrno = errno;
  __DebutErreur(static_cast<u32>(nErrno));
  __xFinErreur(nErrno, fichiers::MSG_TAILLE, pszGetNomAffiche());
}

void CDiskFile::xIncreaseSize(i64 n) {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (n <= 0) return;  // a write at the end - 1 would overwrite the last byte
  __xDeplace(n - 1, SEEK_END);
  const u8 byZero = 0;
  xWrite(&byZero, 1, nullptr);
}

void CDiskFile::xExtendFile(i64 size) {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  const i64 nAvant = xoGetSizeFast();
  xSetSize(size, GROW_TAILLE);
  // Only a grown file gets its last byte written (it is a new zero byte): an
  // existing byte is never overwritten.
  if (size > nAvant && size != 0) {
    const u8 byZero = 0;
    xWrite(size - 1, &byZero, 1, nullptr);
  }
}

// ---- locks -------------------------------------------------------------------------------

int CDiskFile::__nDescripteurVerrou() const {
  if (m_nDescripteur == -1) {
    errno = EBADF;
    return -1;
  }
  // The descriptor stays open while this file is one of its users, in the
  // process that registered it: kept here, no lookup per lock.
  const pid_t nMoi = __nProcessus();
  if (m_bVerrouInscrit && m_nVerrouProcessus == nMoi) return m_nVerrouDescripteur;
  if (!m_bVerrouInscrit) {
    if (!__TableVerrous().bInscrit(m_nDescripteur, m_nPeripherique, m_nInode)) return -1;
    m_bVerrouInscrit = true;
  }
  const int fd = __TableVerrous().nDescripteur(m_nPeripherique, m_nInode, &m_pnVerrouUtilisateurs);
  if (fd < 0) {
    errno = EBADF;
    return fd;
  }
  m_nVerrouDescripteur = fd;
  m_nVerrouProcessus = nMoi;
  return fd;
}

bool CDiskFile::bLocksAlone() const {
  // The count of the entry found in this process (a child made by fork
  // finds its own before it reads one).
  return m_bVerrouInscrit && m_nVerrouProcessus == __nProcessus() && m_pnVerrouUtilisateurs != nullptr &&
         m_pnVerrouUtilisateurs->load(std::memory_order_acquire) == 1;
}

void CDiskFile::__LibereVerrou() {
  if (!m_bVerrouInscrit) return;
  m_bVerrouInscrit = false;
  m_nVerrouProcessus = 0;
  m_pnVerrouUtilisateurs.reset();
  __TableVerrous().Desinscrit(m_nPeripherique, m_nInode);
}

bool CDiskFile::__bVerrou(short type, u64 offset, u64 length, bool bAttente) const {
  const int fd = __nDescripteurVerrou();
  if (fd < 0) return false;
  if (offset > static_cast<u64>(INT64_MAX) || length > static_cast<u64>(INT64_MAX)) {
    errno = EINVAL;
    return false;
  }
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required by open-file-description locks
  int n;
  do {
    n = ::fcntl(fd, bAttente ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (n < 0 && errno == EINTR && bAttente);
  return n == 0;
}

bool CDiskFile::bLock(u64 offset, u64 length) const {
  const int nAcces = m_nFlagsOuverture & 3;
  const bool bEcriture = m_nFlagsOuverture != -1 && (nAcces == ACCESS_ECRITURE || nAcces == ACCESS_LECTURE_ECRITURE);
  if (__bVerrou(bEcriture ? F_WRLCK : F_RDLCK, offset, length, false)) return true;
  if (__bConflit(errno)) errno = static_cast<int>(kViolationPartage);
  return false;
}

bool CDiskFile::bSeulAVerrouiller() const { return __nDescripteurVerrou() >= 0 && bLocksAlone(); }

bool CDiskFile::bLockShare(u64 offset, u64 length) const {
  if (__bVerrou(F_RDLCK, offset, length, false)) return true;
  if (__bConflit(errno)) errno = static_cast<int>(kViolationPartage);
  return false;
}

bool CDiskFile::bTestLock(u64 offset, u64 length, bool bWrite, bool* pbHeldElsewhere) const {
  const int fd = __nDescripteurVerrou();
  if (fd < 0) return false;
  if (offset > static_cast<u64>(INT64_MAX) || length > static_cast<u64>(INT64_MAX)) {
    errno = EINVAL;
    return false;
  }
  struct flock fl {};
  fl.l_type = bWrite ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  if (pbHeldElsewhere != nullptr) *pbHeldElsewhere = fl.l_type != F_UNLCK;
  return true;
}

bool CDiskFile::bUnlock(u64 offset, u64 length) const {
  if (__bVerrou(F_UNLCK, offset, length, false)) return true;
  errno = static_cast<int>(kViolationPartage);
  return false;
}

void CDiskFile::xLockFile(u64 offset, u64 length) const {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (bLock(offset, length)) return;
  const int nErrno = errno;
  __DebutErreur(static_cast<u32>(nErrno));
  __xFinErreur(nErrno, fichiers::MSG_VERROU, pszGetNomAffiche(), static_cast<u32>(offset), static_cast<u32>(length));
}

void CDiskFile::xUnlockFile(u64 offset, u64 length) const {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (bUnlock(offset, length)) return;
  const int nErrno = errno;
  __DebutErreur(kViolationPartage);
  __xFinErreur(nErrno, fichiers::MSG_DEVERROU, pszGetNomAffiche(), static_cast<u32>(offset),
               static_cast<u32>(length));
}

void CDiskFile::xLockFileEx(signed char lock, signed char exclusive) const {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  if (!lock) {
    const int nErrno = errno;
    __bVerrou(F_UNLCK, 0, 2, false);
    errno = nErrno;
    return;
  }
  if (__bVerrou(exclusive ? F_WRLCK : F_RDLCK, 0, 2, true)) return;
  const int nErrno = errno;
  __DebutErreur(static_cast<u32>(nErrno));
  __xFinErreur(nErrno, fichiers::MSG_VERROU, pszGetNomAffiche(), 0u, 1u);
}

// ---- names ------------------------------------------------------------------------------

void CDiskFile::vxSetNameForError(const wchar_t* name) {
  std::free(m_pszNomErreur);
  m_pszNomErreur = nullptr;
  if (name == nullptr) return;
  const std::size_t n = std::wcslen(name) + 1;
  m_pszNomErreur = static_cast<wchar_t*>(XXMALLOC_pNew_(n * sizeof(wchar_t)));
  std::wmemcpy(m_pszNomErreur, name, n);
}

// ---- copies -------------------------------------------------------------------------------

void CDiskFile::xExtract(IXStream* target, i64 count) {
  if (count < 0) count = xoGetSize() - m_nOffset;
  if (count <= 0 || target == nullptr) return;
  std::vector<u8> bloc(kTailleBlocCopie);  // freed on every path
  for (;;) {
    u32 nLu = 0;
    xRead(bloc.data(), kTailleBlocCopie, &nLu);
    u32 nGarde = nLu;
    if (static_cast<i64>(nLu) > count) {
      xSeek(-(static_cast<i64>(nLu) - count), SEEK_COURANT);
      nGarde = static_cast<u32>(count);
    }
    if (nGarde != 0) target->xWrite(bloc.data(), nGarde, nullptr);
    count -= nGarde;
    if (count <= 0 || nLu < kTailleBlocCopie) break;
  }
}

void CDiskFile::xExtract(const wchar_t* name, i64 offset, i64 count) {
  xSeek(offset, SEEK_DEBUT);
  CDiskFile clCible;
  clCible.dwAddRef();  // held here; never released to 0 by a callee
  clCible.xOpen(name, ACCESS_ECRITURE, SHARE_AUCUN, CREATE_CREE, FLAG_AUCUN, nullptr);
  try {
    xExtract(&clCible, count);
  } catch (...) {
    const std::wstring sNom(clCible.pszGetName());
    clCible.Close();
    Unix_unlink(sNom.c_str());
    throw;
  }
}

void CDiskFile::xExtractFromFile(const wchar_t* name, i64 offset, i64 count) {
  xSeek(0, SEEK_FIN);
  CDiskFile clSource;
  clSource.dwAddRef();
  clSource.xOpen(name, ACCESS_LECTURE, SHARE_AUCUN, CREATE_OUVRE, FLAG_AUCUN, nullptr);
  try {
    clSource.xSeek(offset, SEEK_DEBUT);
    clSource.xExtract(this, count);
  } catch (...) {
    clSource.Close();
    throw;
  }
}

// ---- line reader --------------------------------------------------------------------------

bool CDiskFile::__bRemplitLigne() {
  if (m_pszLigne == nullptr) {
    m_pszLigne = static_cast<wchar_t*>(XXMALLOC_pNew_((kCaracteresLigne + 1) * sizeof(wchar_t)));
  }
  u32 nLu = 0;
  xRead(m_pszLigne, kCaracteresLigne, &nLu);
  const u32 nPartiel = nLu % sizeof(wchar_t);
  if (nPartiel != 0) xSeek(-static_cast<i64>(nPartiel), SEEK_COURANT);  // read again with the next block
  const u32 nCaracteres = nLu / sizeof(wchar_t);
  m_pszLigne[nCaracteres] = L'\0';
  m_pszCurseurLigne = m_pszLigne;
  return nCaracteres != 0;
}

const wchar_t* CDiskFile::pszReadLine(wchar_t* out, std::size_t outSize, CTString* overflow,
                                      const wchar_t* separator) {
  if (out != nullptr && outSize > 0) out[0] = L'\0';
  if (m_pszLigne == nullptr) {
    if (!__bRemplitLigne()) return nullptr;
  } else if (m_pszLigne[0] == L'\0' && m_nOffset >= xoGetSize()) {
    return nullptr;
  }
  const bool bSeparateur = separator != nullptr && separator[0] != L'\0';
  const std::size_t nSeparateur = bSeparateur ? std::wcslen(separator) : 0;
  std::wstring sLigne;
  bool bCRPendant = false;  // a CR ended the last block: an LF may follow
  for (;;) {
    wchar_t* p = m_pszCurseurLigne;
    if (bCRPendant) {
      if (*p == L'\n') ++p;
      m_pszCurseurLigne = p;
      break;
    }
    const std::size_t nBloc = std::wcslen(p);
    if (bSeparateur) {
      const std::size_t nAvant = sLigne.size();
      sLigne.append(p, nBloc);
      const std::size_t nDepuis = nAvant >= nSeparateur ? nAvant - nSeparateur + 1 : 0;
      const std::size_t nTrouve = sLigne.find(separator, nDepuis);
      if (nTrouve != std::wstring::npos) {
        const std::size_t nReste = sLigne.size() - (nTrouve + nSeparateur);
        m_pszCurseurLigne = p + nBloc - nReste;
        sLigne.resize(nTrouve);
        break;
      }
      m_pszCurseurLigne = p + nBloc;
    } else {
      wchar_t* pFin = std::wcschr(p, L'\r');
      if (pFin == nullptr) pFin = std::wcschr(p, L'\n');
      if (pFin != nullptr) {
        sLigne.append(p, static_cast<std::size_t>(pFin - p));
        if (*pFin == L'\r' && pFin[1] == L'\0') {
          m_pszCurseurLigne = pFin + 1;
          bCRPendant = true;
          if (!__bRemplitLigne()) break;
          continue;
        }
        m_pszCurseurLigne = pFin + ((*pFin == L'\r' && pFin[1] == L'\n') ? 2 : 1);
        break;
      }
      sLigne.append(p, nBloc);
      m_pszCurseurLigne = p + nBloc;
    }
    if (!__bRemplitLigne()) break;  // the end: the line gathered so far
  }
  if (out != nullptr && sLigne.size() < outSize) {
    std::wmemcpy(out, sLigne.c_str(), sLigne.size() + 1);
    return out;
  }
  if (overflow != nullptr) {
    overflow->Set(sLigne.c_str(), static_cast<unsigned long>(sLigne.size()));
    return overflow->pszGet();
  }
  if (out != nullptr && outSize > 0) {
    chemins::CopieCoupee(out, sLigne.c_str(), sLigne.size(), outSize - 1);
    return out;
  }
  return nullptr;
}

// ---- times -------------------------------------------------------------------------------

bool CDiskFile::bGetTime(_stXFILETIME* creation, _stXFILETIME* access, _stXFILETIME* write) const {
  _FILETIME ft[3]{};
  if (GetFileTime(m_nDescripteur, &ft[0], &ft[1], &ft[2]) == 0) return false;
  _stXFILETIME* ap[3] = {creation, access, write};
  for (int i = 0; i < 3; ++i) {
    if (ap[i] != nullptr && !bFileTimeToSystemTime(&ft[i], ap[i])) return false;
  }
  return true;
}

bool CDiskFile::bSetTime(const _FILETIME* creation, const _FILETIME* access, const _FILETIME* write) const {
  return SetFileTime(m_clChemin.pszGet(), creation, access, write) != 0;
}

bool CDiskFile::bSetTime(const _stXFILETIME*, const _stXFILETIME* access, const _stXFILETIME* write) const {
  _FILETIME ftAcces{};
  _FILETIME ftEcriture{};
  if (access != nullptr && !bSystemTimeToFileTime(access, &ftAcces)) return false;
  if (write != nullptr && !bSystemTimeToFileTime(write, &ftEcriture)) return false;
  return SetFileTime(m_clChemin.pszGet(), nullptr, access != nullptr ? &ftAcces : nullptr,
                     write != nullptr ? &ftEcriture : nullptr) != 0;
}

// ---- the forms without exceptions ------------------------------------------------------

bool CDiskFile::bExtract(const wchar_t* name, i64 offset, i64 count) {
  return bSansException(m_pclXError, [&] { xExtract(name, offset, count); });
}
bool CDiskFile::bExtractFromFile(const wchar_t* name, i64 offset, i64 count) {
  return bSansException(m_pclXError, [&] { xExtractFromFile(name, offset, count); });
}
bool CDiskFile::bOpenExclusifReessais(const wchar_t* name, signed char byCount, unsigned n, eACCESS access,
                                      eCREATE create, eFLAG flag, signed char* created) {
  return bSansException(m_pclXError,
                        [&] { xOpenExclusifReessais(name, byCount, n, access, create, flag, created); });
}

}  // namespace vj
