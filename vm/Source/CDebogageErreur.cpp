/*
 * Writes debugger records to a marked buffer and reads them back, and builds hashed names for
 * debugging projects and signals. An error record holds a position and a call stack, each stored
 * as a section that opens with its own length; writers bracket it with begin and end marks,
 * readers with bDebutSection and bFinSection. Reading must follow the writing order field by
 * field. A reader that fails returns false and may leave the members it had already read changed.
 */
#include "vm/Source/CDebogageErreur.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "util/crypto/CMD5.h"

namespace vj {

namespace {

constexpr unsigned int kCP_CHAINES = 1252;

void EcritChaine(CVJBufferMark& cl, const CTString& s) {
  cl.SaveString(s.pszGet(), CVJBuffer::MTS_UTF8_MARQUE, static_cast<int>(kCP_CHAINES));
}

bool bLitChaine(CVJBufferMark& cl, CTString& s) { return cl.bReadString(s, CVJBuffer::MTS_LECTURE, kCP_CHAINES); }

template <class T>
bool bLit(CVJBufferMark& cl, T& v) {
  return cl.Get(&v, sizeof(T));
}

// Opens the reading of a section at the cursor: its end, after checking
// that its length field fits, counts itself and ends inside the buffer.
bool bDebutSection(CVJBufferMark& cl, unsigned int& nFin) {
  // Taken before the read, as the length counts its own 4 bytes: a field at 100 holding 30 ends
  // the section at 130.
  const u64 nChamp = cl.dwGetOffset();
  u32 nLongueur = 0;
  if (!cl.Get(&nLongueur, sizeof(nLongueur))) {
    nFin = static_cast<unsigned int>(cl.dwGetSize());
    return false;
  }
  // The sum is made in 64 bits, so a huge length cannot wrap round and pass. On refusal nFin lies
  // just after the length field.
  if (nLongueur < 4 || nChamp + nLongueur > cl.dwGetSize()) {
    nFin = static_cast<unsigned int>(cl.dwGetOffset());
    return false;
  }
  nFin = static_cast<unsigned int>(nChamp + nLongueur);
  return true;
}

// Ends the reading of a section: the cursor to its end; false when what was
// read went past it.
bool bFinSection(CVJBufferMark& cl, unsigned int nFin) {
  // Checked before the cursor is moved, which would hide an overrun. Stopping short is accepted:
  // the fields left unread are skipped.
  const bool b = cl.dwGetOffset() <= nFin;
  CVJBufferMark::s_ReadEndMark(&cl, nFin);
  return b;
}

// A caller's format is used only when its one conversion takes the number
// (%d, %u, %x or %X; "%%" stands for itself); any other is taken as text.
bool bFormatNombre(const wchar_t* psz) {
  int nConversions = 0;
  for (; *psz != L'\0'; ++psz) {
    if (*psz != L'%') continue;
    ++psz;
    if (*psz == L'%') continue;
    // A lone % at the end is refused here too, before the loop could step past the terminator; so
    // is a width, as in %5d.
    if (*psz != L'd' && *psz != L'u' && *psz != L'x' && *psz != L'X') return false;
    ++nConversions;
  }
  return nConversions <= 1;
}

// The MD5 digest of a text taken as 32-bit little-endian units, in
// upper-case hexadecimal (32 characters and a terminator).
void HexMD5UTF32(const std::wstring& s, wchar_t (&sz)[33]) {
  std::vector<unsigned char> tab;
  tab.reserve(s.size() * 4);
  for (wchar_t c : s) {
    // L'A' gives the bytes 41 00 00 00 whether wchar_t has 16 or 32 bits, so the digest of such
    // text is the same on both.
    const u32 n = static_cast<u32>(c);
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<unsigned char>(n >> (8 * i)));
  }
  CMD5 clMD5;
  if (!tab.empty()) clMD5.AddData(tab.data(), static_cast<unsigned int>(tab.size()));
  clMD5.FinalDigest(sz, -1);
}

}  // namespace

// ---- Position --------------------------------------------------------------

void CPositionDebogueur::Serialise(CVJBufferMark& cl) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << kVERSION << m_qwIdObjet << m_dwIdCode << m_dwTypeFichier << m_wLigne;
  EcritChaine(cl, m_strNomCode);
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
}

bool CPositionDebogueur::bDeserialise(CVJBufferMark& cl) {
  unsigned int nFin = 0;
  if (!bDebutSection(cl, nFin)) {
    CVJBufferMark::s_ReadEndMark(&cl, nFin);
    return false;
  }
  const bool bLu = bLit(cl, m_nVersion) && bLit(cl, m_qwIdObjet) && bLit(cl, m_dwIdCode) &&
                   bLit(cl, m_dwTypeFichier) && bLit(cl, m_wLigne) && bLitChaine(cl, m_strNomCode);
  // bFinSection comes first so that the cursor reaches the section's end even when a field failed.
  return bFinSection(cl, nFin) && bLu;
}

bool CPositionDebogueur::operator==(const CPositionDebogueur& cl) const {
  // The version read with a record is left out: two positions naming the same place are equal
  // whatever their stored versions.
  return m_qwIdObjet == cl.m_qwIdObjet && m_dwIdCode == cl.m_dwIdCode && m_dwTypeFichier == cl.m_dwTypeFichier &&
         m_wLigne == cl.m_wLigne && std::wcscmp(m_strNomCode.pszGet(), cl.m_strNomCode.pszGet()) == 0;
}

// ---- Call stack --------------------------------------------------------------

void CPileDebogueur::Serialise(CVJBufferMark& cl, signed char bComplet) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  // When not full, only the 4-byte length field is written; bDeserialise takes it as an empty
  // stack because it is under 9 bytes.
  if (bComplet) {
    cl << kVERSION << static_cast<u32>(m_tab.size());
    for (const auto& pcl : m_tab) {
      const unsigned int nEntree = CVJBufferMark::s_dwWriteBeginMark(&cl);
      pcl->Serialise(cl);
      CVJBufferMark::s_WriteEndMark(&cl, nEntree);
    }
  }
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
}

bool CPileDebogueur::bDeserialise(CVJBufferMark& cl) {
  const u64 nChamp = cl.dwGetOffset();
  unsigned int nFin = 0;
  if (!bDebutSection(cl, nFin)) {
    CVJBufferMark::s_ReadEndMark(&cl, nFin);
    return false;
  }
  // Version and count only in a section of at least 5 bytes of content.
  if (nFin - nChamp >= 4 + 5) {
    u32 nNb = 0;
    if (!bLit(cl, m_nVersion) || !bLit(cl, nNb)) {
      CVJBufferMark::s_ReadEndMark(&cl, nFin);
      return false;
    }
    // Each entry takes at least its own length field and its position's.
    const u64 nReste = nFin > cl.dwGetOffset() ? nFin - cl.dwGetOffset() : 0;
    // Bounded before the reserve, or a damaged count could ask for a huge allocation: 80 bytes
    // left allow at most 10 entries.
    if (static_cast<u64>(nNb) > nReste / 8) {
      CVJBufferMark::s_ReadEndMark(&cl, nFin);
      return false;
    }
    // Entries are added to those already held, and the ones read before a failure stay.
    m_tab.reserve(m_tab.size() + nNb);
    for (u32 i = 0; i < nNb; ++i) {
      unsigned int nFinEntree = 0;
      // The entry's end is also held to the stack's section, since bDebutSection checks it against
      // the buffer only.
      if (!bDebutSection(cl, nFinEntree) || nFinEntree > nFin) {
        CVJBufferMark::s_ReadEndMark(&cl, nFin);
        return false;
      }
      auto pcl = std::make_unique<CPositionDebogueur>();
      const bool bLu = pcl->bDeserialise(cl);
      if (!bFinSection(cl, nFinEntree) || !bLu) {
        CVJBufferMark::s_ReadEndMark(&cl, nFin);
        return false;
      }
      m_tab.push_back(std::move(pcl));
    }
  }
  return bFinSection(cl, nFin);
}

// ---- Error record --------------------------------------------------------------

void CDebogageErreur::SerialiseDump(CVJBufferMark& cl) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << kVERSION_DUMP << m_nGenre << m_nMot2 << m_nMot3;
  EcritChaine(cl, m_strTexte);
  m_clErreur.Serialise(cl);
  m_clPosition.Serialise(cl);
  m_clPile.Serialise(cl, 1);
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
}

bool CDebogageErreur::bDeserialiseDump(CVJBufferMark& cl) {
  unsigned int nFin = 0;
  if (!bDebutSection(cl, nFin)) {
    CVJBufferMark::s_ReadEndMark(&cl, nFin);
    return false;
  }
  u32 nVersion = 0;
  // The version goes to a local, leaving m_nVersion as it was. The offset test catches an error
  // that ran past the section, before a position is read from beyond it.
  bool bOk = bLit(cl, nVersion) && bLit(cl, m_nGenre) && bLit(cl, m_nMot2) && bLit(cl, m_nMot3) &&
             bLitChaine(cl, m_strTexte) && m_clErreur.bDeserialise(cl) && cl.dwGetOffset() <= nFin;
  if (bOk) bOk = m_clPosition.bDeserialise(cl) && m_clPile.bDeserialise(cl);
  return bFinSection(cl, nFin) && bOk;
}

bool CDebogageErreur::bSerialise(CVJBufferMark& cl, signed char bComplet) const {
  cl << kVERSION_COMPLET << m_nGenre << m_nMot2 << m_nMot3;
  EcritChaine(cl, m_strTexte);
  if (bComplet) {
    // Serialised apart first, because its length has to be written before its bytes.
    CVJBufferMark clErreur;
    m_clErreur.Serialise(clErreur);
    cl << static_cast<u32>(clErreur.dwGetSize());
    if (clErreur.dwGetSize() > 0) cl.Set(clErreur.pGetBuffer(), static_cast<unsigned long>(clErreur.dwGetSize()));
  } else {
    cl << u32{0};
  }
  m_clPosition.Serialise(cl);
  m_clPile.Serialise(cl, bComplet);
  return true;
}

bool CDebogageErreur::bDeserialise(CVJBufferMark& cl) {
  u32 nLongueur = 0;
  if (!bLit(cl, m_nVersion) || !bLit(cl, m_nGenre) || !bLit(cl, m_nMot2) || !bLit(cl, m_nMot3) ||
      !bLitChaine(cl, m_strTexte) || !bLit(cl, nLongueur)) {
    return false;
  }
  if (nLongueur > 0) {
    if (nLongueur > cl.dwGetReste()) return false;
    // A buffer holding just these bytes keeps a damaged error from eating into the position that
    // follows.
    CVJBufferMark clErreur;
    clErreur.Set(cl.xpbyLit(nLongueur), nLongueur);
    clErreur.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (!m_clErreur.bDeserialise(clErreur)) return false;
  }
  if (!m_clPosition.bDeserialise(cl)) return false;
  // Older records end with the position; reading on would take whatever follows as a stack.
  if (m_nVersion < kVERSION_COMPLET) return true;
  return m_clPile.bDeserialise(cl);
}

// ---- Names ----------------------------------------------------------------------

void ConstruitGUIDProjetDebogage(CTString* pstrOut, const wchar_t* pszProjet) {
  if (pstrOut == nullptr) return;
  std::wstring s = L"DBG_";
  // A null project hashes DBG__PRJ, the same as an empty name.
  s += pszProjet != nullptr ? pszProjet : L"";
  s += L"_PRJ";
  wchar_t sz[33];
  HexMD5UTF32(s, sz);
  pstrOut->Set(sz);
}

void ConstruitNomSignalDebogage(wchar_t* pszOut, unsigned int nNumero, signed char bService, const wchar_t* pszFormat) {
  if (pszOut == nullptr) return;
  // A given format wins over bService. Number 7 with bService and no format gives DBGSVC7 before
  // hashing.
  const wchar_t* psz = pszFormat != nullptr ? pszFormat : (bService ? L"DBGSVC%d" : L"DBG%d");
  std::wstring s;
  if (bFormatNombre(psz)) {
    wchar_t szTexte[512];
    const int n = std::swprintf(szTexte, 512, psz, static_cast<int>(nNumero));
    if (n > 0) s.assign(szTexte, static_cast<std::size_t>(n));
  } else {
    // Hashed as it stands, so the number plays no part in the name.
    s = psz;
  }
  wchar_t sz[33];
  HexMD5UTF32(s, sz);
  std::wmemcpy(pszOut, sz, 33);
}

}  // namespace vj
