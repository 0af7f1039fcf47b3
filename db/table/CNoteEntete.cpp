// The note of a data file's header rewritten in place: its bytes, its lock
// and the header put back after a rewrite that died.
#include "db/table/CNoteEntete.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "util/files/CDiskFileNoms.h"

namespace vj {

namespace {

constexpr std::size_t kNENT_TETE = 8 + 4 + 8;

u64 nNEntHash(const u8* p, std::size_t n) {
  u64 h = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001B3ull;
  }
  return h;
}

void NEntEcrit(std::string* ps, u64 v, int nOctets) {
  for (int i = 0; i < nOctets; ++i) ps->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

u64 nNEntLit(const std::string& s, std::size_t o, int nOctets) {
  u64 v = 0;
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
  if (s.size() < nGenre + kNENT_TETE || s.compare(0, nGenre, kLIGNE_GENRE) != 0) return false;
  const u64 o = nNEntLit(s, nGenre, 8);
  const u64 n = nNEntLit(s, nGenre + 8, 4);
  const u64 h = nNEntLit(s, nGenre + 12, 8);
  if (s.size() - nGenre - kNENT_TETE != n) return false;
  const u8* p = reinterpret_cast<const u8*>(s.data()) + nGenre + kNENT_TETE;
  if (nNEntHash(p, n) != h) return false;
  *po = o;
  ptab->assign(p, p + n);
  return true;
}

bool CNoteEntete::bGarde(const std::wstring& sFic, u64 o, const std::vector<u8>& tab) {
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

void CNoteEntete::Fin() {
  if (m_clNote.bOuverte()) m_clNote.Supprime();
  m_sFic.clear();
}

bool CNoteEntete::bReprend(const std::wstring& sFic) {
  const std::wstring sNote = sNom(sFic);
  CNoteCompaction clNote;
  bool bOccupee = false;
  if (!clNote.bOuvre(sNote, false, &bOccupee)) return !bOccupee && !CDiskFileNoms::bExist(sNote.c_str());
  std::string s;
  u64 o = 0;
  std::vector<u8> tab;
  if (!clNote.bLitOctets(&s, kTAILLE_MAX + 64) || !bLit(s, &o, &tab)) {
    // Cut while it was written: the data file was not touched yet.
    clNote.Supprime();
    return true;
  }
  const int fd = CDiskFileNoms::Unix_open(sFic.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool b = CNoteCompaction::s_bEcritTout(fd, tab.data(), tab.size(), o) && ::fsync(fd) == 0;
  ::close(fd);
  if (!b) return false;
  clNote.Supprime();
  return true;
}

}  // namespace vj
