/*
 * Reads and writes the link, connection and group records of an analysis, and turns a link's
 * cardinalities into codes. Fields follow one another without tags, so each Read and its Write
 * must keep the same order and widths. Write puts out one fixed record version, while Read of
 * connections and groups also takes lower ones and gives default values to the fields they lack.
 */
#include "db/analysis/CVJDInfoLiaison.h"

#include <cwchar>
#include <string>

#include "db/analysis/VJDFormat.h"
#include "util/crypto/EffaceSecret.h"

namespace vj {

// ---- Links.

i64 stVJDINFOLIAISON::s_ReadJeton(CVJBufferMutex* pBuffer, u16 wVersion) {
  // The byte is read only to step over it; otherwise the identifier and the fields after it would
  // be read one byte too early.
  if (wVersion >= vjd::kVERSION_OCTET_VERSION) pBuffer->xLitVJD<u8>();
  return pBuffer->xLitVJD<i64>();
}

void stVJDINFOLIAISON::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  hJeton = s_ReadJeton(pBuffer, wVersion);
  pBuffer->xLitChaine(&sFicSource, wVersion);
  hJetonFicSource = pBuffer->xLitVJD<i64>();
  pBuffer->xLitChaine(&sFicRelie, wVersion);
  hJetonFicRelie = pBuffer->xLitVJD<i64>();
  pBuffer->xLitChaine(&sRubSource, wVersion);
  hJetonRubSource = pBuffer->xLitVJD<i64>();
  pBuffer->xLitChaine(&sRubRelie, wVersion);
  hJetonRubRelie = pBuffer->xLitVJD<i64>();
  nCardMinSource = pBuffer->xLitVJD<i16>();
  nCardMaxSource = pBuffer->xLitVJD<i16>();
  nCardMinRelie = pBuffer->xLitVJD<i16>();
  nCardMaxRelie = pBuffer->xLitVJD<i16>();
  pBuffer->xLitChaine(&sNom, wVersion);
  nContrainte = pBuffer->xLitVJD<u32>();
}

// The version byte is written unconditionally, so the record reads back correctly only with a
// wVersion of at least kVERSION_OCTET_VERSION.
void stVJDINFOLIAISON::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << u8{1} << hJeton;
  pBuffer->SaveString(sFicSource.pszGet(), eMode, 1252);
  *pBuffer << hJetonFicSource;
  pBuffer->SaveString(sFicRelie.pszGet(), eMode, 1252);
  *pBuffer << hJetonFicRelie;
  pBuffer->SaveString(sRubSource.pszGet(), eMode, 1252);
  *pBuffer << hJetonRubSource;
  pBuffer->SaveString(sRubRelie.pszGet(), eMode, 1252);
  *pBuffer << hJetonRubRelie << nCardMinSource << nCardMaxSource << nCardMinRelie << nCardMaxRelie;
  pBuffer->SaveString(sNom.pszGet(), eMode, 1252);
  *pBuffer << nContrainte;
}

// The pair is matched exactly: (0, -1) gives 2 and (1, -1) gives 3, while a pair outside the four,
// such as (2, 5), gives 4.
int CVJDInfoLiaison::s_eCardSource(int nMin, int nMax) {
  if (nMin == 0 && nMax == 1) return 0;
  if (nMin == 1 && nMax == 1) return 1;
  if (nMin == 0 && nMax == -1) return 2;
  if (nMin == 1 && nMax == -1) return 3;
  return 4;
}

// Only two pairs have a code of their own on this side: (1, -1), which is 3 for the source, gives
// 4 here.
int CVJDInfoLiaison::s_eCardRelie(int nMin, int nMax) {
  if (nMin == 0 && nMax == 1) return 0;
  if (nMin == 1 && nMax == 1) return 1;
  return 4;
}

int CVJDInfoLiaison::eGetCardSource() const { return s_eCardSource(m_st.nCardMinSource, m_st.nCardMaxSource); }
int CVJDInfoLiaison::eGetCardRelie() const { return s_eCardRelie(m_st.nCardMinRelie, m_st.nCardMaxRelie); }

// ---- Connections.

void stVJDINFOCONNEXION::EffacePassword() noexcept {
  // Overwrites the characters in place up to the terminator; the length is turned into bytes
  // because wcslen counts wide characters.
  wchar_t* psz = sPassword.pszGet();
  if (psz != nullptr) EffaceSecret(psz, std::wcslen(psz) * sizeof(wchar_t));
}

void stVJDINFOCONNEXION::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  // Comes before Vide, while the old characters can still be reached through sPassword.
  EffacePassword();
  sPassword.Vide();
  // Content without the byte counts as version 0, so both version blocks below are skipped.
  const u8 byVersion = wVersion >= vjd::kVERSION_OCTET_VERSION ? pBuffer->xLitVJD<u8>() : u8{0};
  hJeton = pBuffer->xLitVJD<i64>();
  for (CTString* p : {&sDescription, &sUserName, &sPassword, &sDataBase, &sProvider}) pBuffer->xLitChaine(p, wVersion);
  // Set before the version tests, so an object read a second time does not keep values of its
  // former record.
  nConnectionTimeout = nCommandTimeout = nNumDLL = 0xFFFFFFFFu;
  eType = 1;
  sExtendedInfo.Vide();
  if (byVersion >= 2) {
    pBuffer->xLitChaine(&sExtendedInfo, wVersion);
    nConnectionTimeout = pBuffer->xLitVJD<u32>();
    nCommandTimeout = pBuffer->xLitVJD<u32>();
    eType = pBuffer->xLitVJD<u32>();
    nNumDLL = pBuffer->xLitVJD<u32>();
  }
  if (byVersion >= 3) {
    pBuffer->xLitChaine(&sNom, wVersion);
  } else {
    // The name is made from the low 32 bits taken as signed: hJeton 0x100000005 gives "Cnx5", and
    // low bits 0xFFFFFFFF give "Cnx-1". A later Write stores this name like any other.
    sNom = (L"Cnx" + std::to_wstring(static_cast<i32>(static_cast<u32>(hJeton)))).c_str();
  }
}

void stVJDINFOCONNEXION::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << u8{3} << hJeton;
  // sExtendedInfo may follow the five other strings in one loop because Read takes it first in its
  // version 2 block.
  for (const CTString* p : {&sDescription, &sUserName, &sPassword, &sDataBase, &sProvider, &sExtendedInfo})
    pBuffer->SaveString(p->pszGet(), eMode, 1252);
  *pBuffer << nConnectionTimeout << nCommandTimeout << eType << nNumDLL;
  pBuffer->SaveString(sNom.pszGet(), eMode, 1252);
}

// ---- Groups.

// A u32 count and that many identifiers; a count beyond the content is a
// short read, never an allocation of its size.
static void VJDGroupe_LitListe(CVJBufferMutex* pBuffer, std::vector<i64>* pTab) {
  pTab->clear();
  const u32 n = pBuffer->xLitVJD<u32>();
  // With 20 bytes left a count of 3 exceeds 20 / 8 = 2 and 21 bytes are asked for. Dividing the
  // rest, not multiplying n, leaves no product to overflow.
  if (n > pBuffer->dwGetReste() / 8) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
  pTab->resize(n);
  if (n != 0) pBuffer->xLitVJD(pTab->data(), n * 8ull);
}

static void VJDGroupe_EcritListe(CVJBuffer* pBuffer, const std::vector<i64>& tab) {
  *pBuffer << static_cast<u32>(tab.size());
  for (i64 ll : tab) *pBuffer << ll;
}

void stVJDGROUPE::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  // Unlike links and connections, a group has its version byte whatever wVersion is; wVersion only
  // serves the strings.
  const u8 byVersion = pBuffer->xLitVJD<u8>();
  hJeton = pBuffer->xLitVJD<i64>();
  pBuffer->xLitChaine(&sNom, wVersion);
  VJDGroupe_LitListe(pBuffer, &tabFichiers);
  // Version 1 records end after tabFichiers, so these are reset for an object that is read again.
  tabFils.clear();
  tabAutres.clear();
  llValeur = 0x7FFFFFFF;
  if (byVersion >= 2) {
    VJDGroupe_LitListe(pBuffer, &tabFils);
    llValeur = pBuffer->xLitVJD<i64>();
    VJDGroupe_LitListe(pBuffer, &tabAutres);
  }
}

// llValeur stands between the two last lists, as in Read; moving it would shift what follows.
void stVJDGROUPE::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << u8{2} << hJeton;
  pBuffer->SaveString(sNom.pszGet(), eMode, 1252);
  VJDGroupe_EcritListe(pBuffer, tabFichiers);
  VJDGroupe_EcritListe(pBuffer, tabFils);
  *pBuffer << llValeur;
  VJDGroupe_EcritListe(pBuffer, tabAutres);
}

}  // namespace vj
