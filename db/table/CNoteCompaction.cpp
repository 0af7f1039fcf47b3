// The note of a memo compaction: its bytes, its lock and the recovery of
// the files it describes.
#include "db/table/CNoteCompaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "util/files/CDiskFileNoms.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

// A decimal number of 64 bits at the start of s (at least one digit); the
// rest after it.
bool bCNCNombre(const std::string& s, std::size_t* pn, u64* pValeur) {
  std::size_t n = *pn;
  u64 v = 0;
  const std::size_t nDebut = n;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
    const u64 c = static_cast<u64>(s[n] - '0');
    if (v > (UINT64_MAX - c) / 10) return false;
    v = v * 10 + c;
    ++n;
  }
  if (n == nDebut) return false;
  *pn = n;
  *pValeur = v;
  return true;
}

}  // namespace

std::string CNoteCompaction::sEcritBase(const std::wstring& sBase) {
  std::string sUTF8;
  plateforme::bWideVersUTF8(sBase.c_str(), sUTF8);
  return std::string(kLIGNE_GENRE) + kPREFIXE_BASE + sUTF8 + "\n";
}

std::string CNoteCompaction::sEcritFichiers(u64 nPeripherique, u64 nInodeFic, u64 nInodeMmo) {
  return std::string(kPREFIXE_FICHIERS) + std::to_string(nPeripherique) + " " + std::to_string(nInodeFic) + " " +
         std::to_string(nInodeMmo) + "\n" + kLIGNE_FIN;
}

bool CNoteCompaction::bLit(const std::string& s, STContenu* pst) {
  *pst = STContenu{};
  if (s.size() > kTAILLE_MAX) return false;
  const std::string sGenre = kLIGNE_GENRE;
  if (s.size() < sGenre.size()) return sGenre.compare(0, s.size(), s) == 0;  // cut in its first line
  if (s.compare(0, sGenre.size(), sGenre) != 0) return false;
  pst->bGenre = true;
  std::size_t n = sGenre.size();
  // The base line; a line cut short counts as not written.
  const std::size_t nFinBase = s.find('\n', n);
  if (nFinBase == std::string::npos) {
    const std::string sPrefixe = kPREFIXE_BASE;
    const std::size_t nReste = s.size() - n;
    return nReste <= sPrefixe.size() ? sPrefixe.compare(0, nReste, s, n, nReste) == 0
                                     : s.compare(n, sPrefixe.size(), sPrefixe) == 0;
  }
  const std::string sLigne = s.substr(n, nFinBase - n);
  const std::string sPrefixe = kPREFIXE_BASE;
  if (sLigne.compare(0, sPrefixe.size(), sPrefixe) != 0) return false;
  const std::string sNom = sLigne.substr(sPrefixe.size());
  // A file name of its own: no directory, no way out of the data file's.
  if (sNom.empty() || sNom == "." || sNom == ".." || sNom.find('/') != std::string::npos ||
      sNom.find('\\') != std::string::npos || sNom.find('\0') != std::string::npos)
    return false;
  // Well-formed UTF-8, as a compaction writes it: a malformed byte would
  // read as a replacement character naming another file, and the note
  // written again from it could grow past kTAILLE_MAX.
  std::wstring sBase = plateforme::swUTF8VersWide(sNom.c_str());
  std::string sReecrit;
  if (sBase.empty() || !plateforme::bWideVersUTF8(sBase.c_str(), sReecrit) || sReecrit != sNom) return false;
  pst->sBase = std::move(sBase);
  n = nFinBase + 1;
  // The identities and the end line, whole or not at all.
  const std::size_t nFinFichiers = s.find('\n', n);
  const std::string sFin = kLIGNE_FIN;
  if (nFinFichiers == std::string::npos || s.size() < nFinFichiers + 1 + sFin.size()) return true;
  const std::string sPrefixeF = kPREFIXE_FICHIERS;
  if (s.compare(n, sPrefixeF.size(), sPrefixeF) != 0) return false;
  std::size_t k = n + sPrefixeF.size();
  u64 a[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (k >= s.size() || s[k] != ' ') return false;
      ++k;
    }
    if (!bCNCNombre(s, &k, &a[i])) return false;
  }
  if (k != nFinFichiers) return false;
  if (s.compare(nFinFichiers + 1, std::string::npos, sFin) != 0) return false;
  pst->bFichiers = true;
  pst->nPeripherique = a[0];
  pst->nInodeFic = a[1];
  pst->nInodeMmo = a[2];
  return true;
}

std::wstring CNoteCompaction::sNom(const wchar_t* pszTable) {
  return std::wstring(pszTable != nullptr ? pszTable : L"") + L".xch";
}

bool CNoteCompaction::bOuvre(const std::wstring& sNote, bool bCree, bool* pbOccupee) {
  Ferme();
  *pbOccupee = false;
  const int fd = CDiskFileNoms::Unix_open(sNote.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | (bCree ? O_CREAT : 0), 0600);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    ::close(fd);
    *pbOccupee = true;
    return false;
  }
  // The note may have gone between the open and the lock (its compaction
  // ended): a note no longer under its name is none.
  struct stat stOuvert {};
  struct stat stNom {};
  if (::fstat(fd, &stOuvert) != 0 || CDiskFileNoms::Unix_stat(sNote.c_str(), &stNom, nullptr) != 0 ||
      stOuvert.st_ino != stNom.st_ino || stOuvert.st_dev != stNom.st_dev) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_sNote = sNote;
  return true;
}

bool CNoteCompaction::bContient() const {
  struct stat st {};
  return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && st.st_size > 0;
}

bool CNoteCompaction::bEfface() { return m_fd >= 0 && ::ftruncate(m_fd, 0) == 0 && ::fdatasync(m_fd) == 0; }

bool CNoteCompaction::bAjoute(const std::string& s) {
  if (m_fd < 0) return false;
  const off_t o = ::lseek(m_fd, 0, SEEK_END);
  if (o < 0 || !s_bEcritTout(m_fd, s.data(), s.size(), static_cast<u64>(o))) return false;
  return ::fdatasync(m_fd) == 0;
}

bool CNoteCompaction::s_bEcritTout(int fd, const void* p, std::size_t n, u64 o) {
  const char* pc = static_cast<const char*>(p);
  std::size_t nEcrits = 0;
  while (nEcrits < n) {
    const ssize_t r = ::pwrite(fd, pc + nEcrits, n - nEcrits, static_cast<off_t>(o + nEcrits));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    nEcrits += static_cast<std::size_t>(r);
  }
  return true;
}

bool CNoteCompaction::bLitContenu(STContenu* pst) const {
  *pst = STContenu{};
  std::string s;
  return bLitOctets(&s, kTAILLE_MAX) && bLit(s, pst);
}

bool CNoteCompaction::bLitOctets(std::string* ps, std::size_t nMax) const {
  ps->clear();
  if (m_fd < 0) return false;
  std::string& s = *ps;
  char ach[512];
  off_t o = 0;
  for (;;) {
    const ssize_t n = ::pread(m_fd, ach, sizeof ach, o);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    s.append(ach, static_cast<std::size_t>(n));
    o += n;
    if (s.size() > nMax) return false;
  }
  return true;
}

void CNoteCompaction::Supprime() {
  if (m_fd < 0) return;
  CDiskFileNoms::Unix_unlink(m_sNote.c_str());
  const std::size_t nSlash = m_sNote.find_last_of(L"/\\");
  SyncDossier(nSlash == std::wstring::npos ? std::wstring() : m_sNote.substr(0, nSlash + 1));
  Ferme();
}

void CNoteCompaction::Ferme() {
  if (m_fd >= 0) ::close(m_fd);  // the lock goes with the descriptor
  m_fd = -1;
  m_sNote.clear();
}

bool CNoteCompaction::bIdentite(const std::wstring& s, u64* pnPeripherique, u64* pnInode) {
  struct stat st {};
  if (CDiskFileNoms::Unix_stat(s.c_str(), &st, nullptr) != 0) return false;
  *pnPeripherique = static_cast<u64>(st.st_dev);
  *pnInode = static_cast<u64>(st.st_ino);
  return true;
}

void CNoteCompaction::SyncDossier(const std::wstring& sDossier) {
  const int fd = CDiskFileNoms::Unix_open(sDossier.empty() ? L"." : sDossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

void CNoteCompaction::SupprimeJeu(const std::wstring& sDossier, const std::wstring& sBase,
                                  const std::wstring& sSuffixeFic) {
  if (sBase.empty()) return;
  const std::wstring s = sDossier + sBase;
  for (const std::wstring& sSuffixe :
       {std::wstring(), sSuffixeFic, std::wstring(L".fic"), std::wstring(L".ndx"), std::wstring(L".mmo"),
        std::wstring(L".ftx"), sSuffixeFic + L"~", std::wstring(L".mmo~")})
    CDiskFileNoms::Unix_unlink((s + sSuffixe).c_str());
  SyncDossier(sDossier);
}

bool CNoteCompaction::bReprend(const STContenu& st, const std::wstring& sFic, const std::wstring& sMmo,
                               const std::wstring& sDossier, const std::wstring& sSuffixeFic) {
  // An exchange of three renames cut between them: the set's file waits
  // under its name with "~". Cut after its second rename (the table's name
  // empty) it is completed, after its first (the set's name empty) undone.
  for (const auto& [pNotre, sSuffixe] : {std::pair<const std::wstring*, std::wstring>{&sFic, sSuffixeFic},
                                         std::pair<const std::wstring*, std::wstring>{&sMmo, L".mmo"}}) {
    const std::wstring sJeu = sDossier + st.sBase + sSuffixe;
    const std::wstring sAttente = sJeu + L"~";
    if (st.sBase.empty() || !CDiskFileNoms::bExist(sAttente.c_str())) continue;
    const wchar_t* pszVers = !CDiskFileNoms::bExist(pNotre->c_str()) ? pNotre->c_str()
                             : !CDiskFileNoms::bExist(sJeu.c_str()) ? sJeu.c_str()
                                                                    : nullptr;
    if (pszVers == nullptr || !CDiskFileNoms::bRename(pszVers, sAttente.c_str())) return false;
    SyncDossier(sDossier);
  }
  if (st.bFichiers) {
    u64 nDevFic = 0;
    u64 nFic = 0;
    u64 nDevMmo = 0;
    u64 nMmo = 0;
    // A table without its data or memo file is not a state an exchange
    // leaves: nothing is touched, the set may hold the only copy.
    if (!bIdentite(sFic, &nDevFic, &nFic) || !bIdentite(sMmo, &nDevMmo, &nMmo)) return false;
    const bool bFicNouveau = nDevFic == st.nPeripherique && nFic == st.nInodeFic;
    const bool bMmoNouveau = nDevMmo == st.nPeripherique && nMmo == st.nInodeMmo;
    if (bFicNouveau != bMmoNouveau) {
      // One file exchanged and not the other: the memo file the data file
      // goes with is in the temporary set, under the memo name.
      const std::wstring sAutre = sDossier + st.sBase + L".mmo";
      u64 nDevAutre = 0;
      u64 nAutre = 0;
      if (!bIdentite(sAutre, &nDevAutre, &nAutre)) return false;
      const bool bAutreNouveau = nDevAutre == st.nPeripherique && nAutre == st.nInodeMmo;
      if (bAutreNouveau != bFicNouveau) return false;  // not the memo file it should be
      if (!CDiskFileNoms::bExchange(sMmo.c_str(), sAutre.c_str())) return false;
      SyncDossier(sDossier);
    }
  }
  SupprimeJeu(sDossier, st.sBase, sSuffixeFic);
  return true;
}

}  // namespace vj
