// The note of a data file's header rewritten in place: its bytes, its lock
// and the header put back after a rewrite that died.
#include "db/table/CNoteEntete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/files/CDiskFileNoms.h"

namespace vj {

namespace {

// Bytes between the kind line and the kept bytes: offset, length and hash, 20 in all.
constexpr std::size_t kNENT_TETE = 8 + 4 + 8;

// Start of every hash here, and so also the hash of an empty range.
constexpr u64 kNENT_HASH_DEPART = 0xCBF29CE484222325ull;

// Continues from h, so slices fed in order give the same hash as one pass over the joined bytes.
// The product wraps modulo 2^64, which the hash relies on.
u64 nNEntHashSuite(u64 h, const u8* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001B3ull;
  }
  return h;
}

u64 nNEntHash(const u8* p, std::size_t n) { return nNEntHashSuite(kNENT_HASH_DEPART, p, n); }

// The move note's fixed part: kind line, state, then its numbers.
constexpr std::size_t kNENT_DEP_GENRE = 12;
constexpr std::size_t kNENT_DEP_ETAT = kNENT_DEP_GENRE;
// The state is at 12, the start of the records at 13, the end of the file at 21, the length of the
// first bytes at 29, their hash at 33 and the records' hash at 41. The kept bytes start at 49.
constexpr std::size_t kNENT_DEP_HASH_RECORDS = kNENT_DEP_ETAT + 1 + 8 + 8 + 4 + 8;
constexpr std::size_t kNENT_DEP_TETE = kNENT_DEP_HASH_RECORDS + 8;
// Recovery reads and copies through a buffer of this size, 1 MiB, whatever the length of the data
// file.
constexpr std::size_t kNENT_DEP_TRANCHE = 1u << 20;
static_assert(sizeof("VJQB move 1\n") - 1 == kNENT_DEP_GENRE, "the move note's kind line");

// Lowest byte first, whatever the machine: 0x0102 over 4 bytes is written 02 01 00 00. Bits above
// nOctets bytes are dropped.
void NEntPose(u8* p, u64 v, int nOctets) {
  for (int i = 0; i < nOctets; ++i) p[i] = static_cast<u8>((v >> (8 * i)) & 0xFF);
}

u64 nNEntPrend(const u8* p, int nOctets) {
  u64 v = 0;
  for (int i = 0; i < nOctets; ++i) v |= static_cast<u64>(p[i]) << (8 * i);
  return v;
}

bool bNEntLitTout(int fd, void* p, std::size_t n, u64 o) {
  char* pc = static_cast<char*>(p);
  std::size_t nLus = 0;
  while (nLus < n) {
    // pread may return fewer bytes than asked, hence the loop. Reaching the end of the file before
    // n bytes is a failure, like a read error.
    const ssize_t r = ::pread(fd, pc + nLus, n - nLus, static_cast<off_t>(o + nLus));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    nLus += static_cast<std::size_t>(r);
  }
  return true;
}

// The hash of n bytes of fd from o, read by slices.
bool bNEntHashFichier(int fd, u64 o, u64 n, std::vector<u8>* ptab, u64* ph) {
  u64 h = kNENT_HASH_DEPART;
  for (u64 i = 0; i < n;) {
    // The last slice is shorter. *ptab must not be empty, or i would never advance.
    const std::size_t m = static_cast<std::size_t>(n - i < ptab->size() ? n - i : ptab->size());
    if (!bNEntLitTout(fd, ptab->data(), m, o + i)) return false;
    h = nNEntHashSuite(h, ptab->data(), m);
    i += m;
  }
  *ph = h;
  return true;
}

void NEntEcrit(std::string* ps, u64 v, int nOctets) {
  for (int i = 0; i < nOctets; ++i) ps->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

u64 nNEntLit(const std::string& s, std::size_t o, int nOctets) {
  u64 v = 0;
  // The passage through u8 keeps a byte of 0x80 or more from spreading its sign over the higher
  // bytes. Nothing checks the range here: bLit tests the size first.
  for (int i = 0; i < nOctets; ++i) v |= static_cast<u64>(static_cast<u8>(s[o + i])) << (8 * i);
  return v;
}

std::wstring sNEntDossier(const std::wstring& s) {
  const std::size_t n = s.find_last_of(L"/\\");
  return n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
}

}  // namespace

std::string CNoteEntete::sEcrit(u64 o, const std::vector<u8>& tab) {
  std::string s = kLIGNE_GENRE;
  NEntEcrit(&s, o, 8);
  NEntEcrit(&s, tab.size(), 4);
  NEntEcrit(&s, nNEntHash(tab.data(), tab.size()), 8);
  s.append(reinterpret_cast<const char*>(tab.data()), tab.size());
  return s;
}

bool CNoteEntete::bLit(const std::string& s, u64* po, std::vector<u8>* ptab) {
  const std::size_t nGenre = std::strlen(kLIGNE_GENRE);
  // The size is tested first, which keeps the fixed fields within s and the subtraction below from
  // wrapping.
  if (s.size() < nGenre + kNENT_TETE || s.compare(0, nGenre, kLIGNE_GENRE) != 0) return false;
  const u64 o = nNEntLit(s, nGenre, 8);
  const u64 n = nNEntLit(s, nGenre + 8, 4);
  const u64 h = nNEntLit(s, nGenre + 12, 8);
  // The length must match exactly, so bytes after the kept ones are refused as well as missing
  // ones.
  if (s.size() - nGenre - kNENT_TETE != n) return false;
  const u8* p = reinterpret_cast<const u8*>(s.data()) + nGenre + kNENT_TETE;
  // *po and *ptab are set only once the hash matches; a refused note leaves them as they were.
  if (nNEntHash(p, n) != h) return false;
  *po = o;
  ptab->assign(p, p + n);
  return true;
}

bool CNoteEntete::bGarde(const std::wstring& sFic, u64 o, const std::vector<u8>& tab) {
  // A note still held by this object is deleted first: it keeps one rewrite at a time.
  Fin();
  bool bOccupee = false;
  if (!m_clNote.bOuvre(sNom(sFic), true, &bOccupee)) return false;
  if (!m_clNote.bEfface() || !m_clNote.bAjoute(sEcrit(o, tab))) {
    m_clNote.Supprime();
    return false;
  }
  CNoteCompaction::SyncDossier(sNEntDossier(sFic));
  m_sFic = sFic;
  return true;
}

// Without an open note only the name is cleared, so a second call does nothing more.
void CNoteEntete::Fin() {
  if (m_clNote.bOuverte()) m_clNote.Supprime();
  m_sFic.clear();
}

// First of three steps: bTranche then takes the records in file order, and bDeplacementGarde seals
// the note. Nothing may move in the data file before that last step has returned true.
bool CNoteEntete::bCommenceDeplacement(const std::wstring& sFic, u64 oRecords, u64 oFin,
                                       const std::vector<u8>& tabEntete) {
  Fin();
  bool bOccupee = false;
  // The first bytes must cover exactly 0 to oRecords, so that the note from its offset 49 on
  // mirrors the data file from its offset 0.
  if (oFin < oRecords || tabEntete.size() != oRecords || !m_clNote.bOuvre(sNom(sFic), true, &bOccupee)) return false;
  std::vector<u8> tab(kNENT_DEP_TETE);
  std::memcpy(tab.data(), kLIGNE_DEPLACEMENT, kNENT_DEP_GENRE);
  // In this state recovery throws the note away, which is right as long as records are still being
  // added to it.
  tab[kNENT_DEP_ETAT] = kDEPLACEMENT_ECRIT;
  NEntPose(&tab[kNENT_DEP_ETAT + 1], oRecords, 8);
  NEntPose(&tab[kNENT_DEP_ETAT + 9], oFin, 8);
  NEntPose(&tab[kNENT_DEP_ETAT + 17], tabEntete.size(), 4);
  NEntPose(&tab[kNENT_DEP_ETAT + 21], nNEntHash(tabEntete.data(), tabEntete.size()), 8);
  tab.insert(tab.end(), tabEntete.begin(), tabEntete.end());
  if (!m_clNote.bEfface() || !CNoteCompaction::s_bEcritTout(m_clNote.fd(), tab.data(), tab.size(), 0)) {
    m_clNote.Supprime();
    return false;
  }
  m_sFic = sFic;
  m_oEcrit = tab.size();
  m_nHashRecords = kNENT_HASH_DEPART;
  return true;
}

// The end and the hash advance only after the write succeeded. The order of the slices is not
// checked, so a wrong order would be kept as given.
bool CNoteEntete::bTranche(const u8* p, std::size_t n) {
  if (!m_clNote.bOuverte() || !CNoteCompaction::s_bEcritTout(m_clNote.fd(), p, n, m_oEcrit)) return false;
  m_oEcrit += n;
  m_nHashRecords = nNEntHashSuite(m_nHashRecords, p, n);
  return true;
}

bool CNoteEntete::bDeplacementGarde() {
  if (!m_clNote.bOuverte()) return false;
  u8 ab[8];
  // The records' hash is known only now that the last slice has passed; its place in the head held
  // zeros until here.
  NEntPose(ab, m_nHashRecords, 8);
  const u8 byEntier = kDEPLACEMENT_ENTIER;
  // The note whole on disk before it says so, and before any byte moves.
  if (!CNoteCompaction::s_bEcritTout(m_clNote.fd(), ab, sizeof ab, kNENT_DEP_HASH_RECORDS) ||
      ::fdatasync(m_clNote.fd()) != 0 || !CNoteCompaction::s_bEcritTout(m_clNote.fd(), &byEntier, 1, kNENT_DEP_ETAT) ||
      ::fdatasync(m_clNote.fd()) != 0)
    return false;
  CNoteCompaction::SyncDossier(sNEntDossier(m_sFic));
  return true;
}

// Everything is checked before the data file is opened. Lengths or hashes that do not match set
// *pbEndommagee, while a failed read, open or write only returns false; in both cases the note
// stays.
bool CNoteEntete::__bReprendDeplacement(CNoteCompaction* pclNote, const std::wstring& sFic, bool* pbEndommagee) {
  const int fdNote = pclNote->fd();
  u8 abTete[kNENT_DEP_TETE];
  if (!bNEntLitTout(fdNote, abTete, sizeof abTete, 0) || abTete[kNENT_DEP_ETAT] != kDEPLACEMENT_ENTIER) {
    // Cut while it was written: the data file was not touched yet.
    pclNote->Supprime();
    return true;
  }
  const u64 oRecords = nNEntPrend(&abTete[kNENT_DEP_ETAT + 1], 8);
  const u64 oFin = nNEntPrend(&abTete[kNENT_DEP_ETAT + 9], 8);
  const u64 nEntete = nNEntPrend(&abTete[kNENT_DEP_ETAT + 17], 4);
  const u64 hEntete = nNEntPrend(&abTete[kNENT_DEP_ETAT + 21], 8);
  const u64 hRecords = nNEntPrend(&abTete[kNENT_DEP_HASH_RECORDS], 8);
  const auto Endommagee = [&] {
    if (pbEndommagee != nullptr) *pbEndommagee = true;
    return false;
  };
  struct stat st {};
  if (::fstat(fdNote, &st) != 0) return false;
  // The order of the two offsets is tested because oFin - oRecords is unsigned below. With records
  // from 4096 to 10000, the note must hold 49 + 4096 + 5904 = 10049 bytes.
  if (oFin < oRecords || nEntete != oRecords || static_cast<u64>(st.st_size) != kNENT_DEP_TETE + oFin)
    return Endommagee();
  std::vector<u8> tab(kNENT_DEP_TRANCHE);
  u64 h = 0;
  if (!bNEntHashFichier(fdNote, kNENT_DEP_TETE, nEntete, &tab, &h)) return false;
  if (h != hEntete) return Endommagee();
  if (!bNEntHashFichier(fdNote, kNENT_DEP_TETE + nEntete, oFin - oRecords, &tab, &h)) return false;
  if (h != hRecords) return Endommagee();
  const int fd = CDiskFileNoms::Unix_open(sFic.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // The note's bytes are the file's first oFin bytes as they were.
  bool b = true;
  for (u64 i = 0; b && i < oFin;) {
    const std::size_t m = static_cast<std::size_t>(oFin - i < tab.size() ? oFin - i : tab.size());
    // The same bytes go to the same offsets at each try, so a kill in this loop is repaired by
    // starting again from the note.
    b = bNEntLitTout(fdNote, tab.data(), m, kNENT_DEP_TETE + i) && CNoteCompaction::s_bEcritTout(fd, tab.data(), m, i);
    i += m;
  }
  // The move may have made the file longer, so it is cut back to its former end, and synced before
  // the note that could repair it is deleted.
  b = b && ::ftruncate(fd, static_cast<off_t>(oFin)) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (!b) return false;
  pclNote->Supprime();
  return true;
}

bool CNoteEntete::bReprend(const std::wstring& sFic, bool* pbEndommagee) {
  if (pbEndommagee != nullptr) *pbEndommagee = false;
  const std::wstring sNote = sNom(sFic);
  CNoteCompaction clNote;
  bool bOccupee = false;
  if (!clNote.bOuvre(sNote, false, &bOccupee)) return !bOccupee && !CDiskFileNoms::bExist(sNote.c_str());
  // Both kinds of note share one name, and the first 12 bytes tell them apart. A note shorter than
  // that goes on to bLit, which refuses it.
  char achGenre[kNENT_DEP_GENRE];
  if (bNEntLitTout(clNote.fd(), achGenre, sizeof achGenre, 0) &&
      std::memcmp(achGenre, kLIGNE_DEPLACEMENT, kNENT_DEP_GENRE) == 0)
    return __bReprendDeplacement(&clNote, sFic, pbEndommagee);
  std::string s;
  u64 o = 0;
  std::vector<u8> tab;
  // The 64 bytes leave room for the kind line and the fixed fields, 14 + 20 = 34, beside the
  // largest block.
  if (!clNote.bLitOctets(&s, kTAILLE_MAX + 64) || !bLit(s, &o, &tab)) {
    // Cut while it was written: the data file was not touched yet.
    clNote.Supprime();
    return true;
  }
  const int fd = CDiskFileNoms::Unix_open(sFic.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // Only the kept bytes are put back, at their offset, and they are synced before the note goes.
  const bool b = CNoteCompaction::s_bEcritTout(fd, tab.data(), tab.size(), o) && ::fsync(fd) == 0;
  ::close(fd);
  if (!b) return false;
  clNote.Supprime();
  return true;
}

}  // namespace vj
