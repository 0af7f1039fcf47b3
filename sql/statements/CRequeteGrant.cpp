/*
 * Turns a GRANT or REVOKE held as a bit mask, object names and grantee names back into SQL text or
 * into short right codes, and decides where the statement is accepted. One table drives both
 * spellings: a single bit is looked up there, and the mask writers walk the bits in ascending
 * order, so the output follows bit numbers and not the order in which rights were added. The check
 * comes before execution, and execution ends in an error.
 */
#include "sql/statements/CRequeteGrant.h"

#include <cwchar>
#include <new>
#include <string>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"

namespace vj {

namespace {

constexpr unsigned kGR_FAMILLE = 16;
constexpr unsigned kGR_SERVEUR = 40;
// SQL error: outside the editor and the server.
constexpr int kGR_ERREUR_HORS_SERVEUR = 67;
// The rights, by bit: keyword text, code.
struct STDroit {
  int nBit;
  const wchar_t* pszTexte;
  const wchar_t* pszCode;
};
constexpr STDroit kGR_DROITS[] = {
    {0, L"INSERT", L"G#"},
    {1, L"LOCK", L"N#"},
    {2, L"MANAGE RIGHTS", L"Q#"},
    {3, L"REFERENCES", L"M#"},
    {4, L"OWNER", L"P#"},
    {5, L"MANAGE DUPLICATE", L"O#"},
    {6, L"SELECT", L"F#"},
    {7, L"MAINTENANCE", L"L#"},
    {8, L"ALTER", L"K#"},
    {9, L"UPDATE", L"H#"},
    {10, L"DELETE", L"I#"},
    {11, L"DROP TABLE", L"J#"},
    {12, L"DROP VIEW", L"AK#"},
    {20, L"CONNECT", L"C#"},
    {21, L"ENCRYPTED CONNECT", L"D#"},
    {22, L"CREATE TABLE", L"E#"},
    {23, L"CREATE VIEW", L"AJ#"},
    {24, L"DEBUG", L"AD#"},
    {25, L"RUN_PROCEDURE", L"AC#"},
    {26, L"MANAGE REFERENCES", L"X#"},
    {27, L"MANAGE PROCEDURE", L"AB#"},
    {28, L"MANAGE TRIGGER", L"AF#"},
    {29, L"FORBID ACCESS", L"W#"},
    {30, L"BACKUP", L"AE#"},
    {31, L"DELETE DATABASE", L"B#"},
    {40, L"STOP", L"S#"},
    {41, L"CHANGE PASSWORD", L"T#"},
    {42, L"CREATE DATABASE", L"A#"},
    {43, L"DISCONNECT", L"U#"},
    {44, L"SEND MESSAGE", L"V#"},
    {45, L"MANAGE TASK", L"AG#"},
    {46, L"MANAGE SERVER", L"Z#"},
    {47, L"MANAGE USER", L"R#"},
    {48, L"READ LOG", L"AH#"},
    {49, L"PRIORITY", L"AA#"},
    {50, L"REPLICATE", L"AI#"},
    {51, L"SEE USER", L"Y#"},
    {60, L"ALL", L"ALL#"},
    {61, L"ALL PRIVILEGES", L"ALL#"},
};
// Upper bound of the loops over single rights; bits 60 and 61 lie above it because the writers
// test them beforehand, as whole masks.
constexpr int kGR_DERNIER_BIT = 51;

// The one is widened to 64 bits before the shift, since bits such as 60 would overflow a plain
// int.
constexpr u64 GR_nBit(int n) { return u64{1} << n; }

// Compares for equality, not by masking: 0x40 finds SELECT, while 0x41 (INSERT and SELECT
// together) finds nothing and gives null.
const STDroit* GR_pstDroit(u64 nDroit) {
  for (const STDroit& st : kGR_DROITS)
    if (GR_nBit(st.nBit) == nDroit) return &st;
  return nullptr;
}

void GR_Ajoute(CXYString<wchar_t>* ps, const wchar_t* psz) {
  if (ps->nConcat(psz, static_cast<int>(std::wcslen(psz))) != 0) throw std::bad_alloc();
}

}  // namespace

CRequeteGrant::CRequeteGrant(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion)
    : CCommandeSql(bUnicode, clCompat, eVersion, 0) {
  m_eType = eRequeteGrant;
}

void CRequeteGrant::xAjouteObjet(const wchar_t* pszNom, const CInfoToken& clPosition) {
  m_tabObjets.emplace_back(pszNom, clPosition);
}

void CRequeteGrant::xAjouteBeneficiaire(const wchar_t* pszNom) {
  // A null name still adds an entry, as an empty string.
  m_tabBeneficiaires.emplace_back(pszNom != nullptr ? pszNom : L"");
}

bool CRequeteGrant::bVerification(CCorrecteurSql* pclCorrecteur) {
  // Without a corrector there is nowhere to report an error, so the statement passes, as it does
  // in the editor or on a server.
  if (pclCorrecteur == nullptr || pclCorrecteur->vbIsTypeEdit() || vbExecuteOnQuillbaseServer()) return true;
  CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur();
  return pclErreur != nullptr && pclErreur->bLeveErreur(kGR_ERREUR_HORS_SERVEUR, tagRECT{});
}

void CRequeteGrant::xExecute() {
  // Nothing here sends rights to a server: never reported as done.
  xThrowErrorSQL(kGR_FAMILLE, kGR_SERVEUR, ERRSQL_NON_SUPPORTE);
}

const wchar_t* CRequeteGrant::vpszGetGrantTableOrViewName(tagRECT& stPosition, int i) {
  if (m_eTypeObjet != 4 && m_eTypeObjet != 8 && m_eTypeObjet != kOBJET_TABLE_VUE) return nullptr;
  // The position is written only after this test, so a null result leaves the caller's rectangle
  // untouched.
  if (i < 0 || i >= nGetNbObjets()) return nullptr;
  stPosition = m_tabObjets[static_cast<std::size_t>(i)].stPosition;
  return m_tabObjets[static_cast<std::size_t>(i)].sNom.pszGet();
}

bool CRequeteGrant::_bDroit2String(u64 nDroit, std::wstring* ps) {
  const STDroit* pst = GR_pstDroit(nDroit);
  if (pst == nullptr) return false;
  *ps += pst->pszTexte;
  return true;
}

bool CRequeteGrant::_bDroit2StringQB(u64 nDroit, std::wstring* ps) {
  const STDroit* pst = GR_pstDroit(nDroit);
  if (pst == nullptr) return false;
  *ps += pst->pszCode;
  return true;
}

bool CRequeteGrant::_bGetSQL_Droit(std::wstring* ps) const {
  if (m_nDroits == GR_nBit(kDROIT_ALL) || m_nDroits == GR_nBit(kDROIT_ALL_PRIVILEGES)) {
    _bDroit2String(m_nDroits, ps);
    *ps += L" ";
    return true;
  }
  bool bPremier = true;
  for (int n = 0; n <= kGR_DERNIER_BIT; ++n) {
    const u64 nBit = GR_nBit(n);
    // Bit numbers have gaps (13 to 19, 32 to 39); a set bit with no table entry is skipped here,
    // whereas the code writer below reports it by returning false.
    if ((m_nDroits & nBit) == 0 || GR_pstDroit(nBit) == nullptr) continue;
    if (!bPremier) *ps += L", ";
    if (!_bDroit2String(nBit, ps)) return false;
    bPremier = false;
  }
  // Still true when no right was written, for instance with a zero mask: the text would have no
  // rights list, so it fails.
  if (bPremier) return false;
  *ps += L" ";
  return true;
}

// Codes are joined without a separator, each already ending in #: mask 0x41 gives G#F#. An unknown
// bit makes the result false, but the remaining codes are still appended.
bool CRequeteGrant::_bGetQBDroit(std::wstring* ps) const {
  if (m_nDroits == GR_nBit(kDROIT_ALL) || m_nDroits == GR_nBit(kDROIT_ALL_PRIVILEGES)) {
    *ps += L"ALL#";
    return true;
  }
  bool bOk = true;
  for (int n = 0; n <= kGR_DERNIER_BIT; ++n) {
    const u64 nBit = GR_nBit(n);
    if ((m_nDroits & nBit) != 0 && !_bDroit2StringQB(nBit, ps)) bOk = false;
  }
  return bOk;
}

bool CRequeteGrant::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (!bAjoute) psTexte->Vide();
  // Built in a local string, so a failure on the rights appends nothing to the caller's text,
  // though that text has already been emptied when bAjoute is zero. With mask 0x41, the TABLE
  // word, object T and grantee U, the result is GRANT INSERT, SELECT ON TABLE T TO U.
  std::wstring s = m_eTypeGrant == kREVOKE ? L"REVOKE " : L"GRANT ";
  if (!_bGetSQL_Droit(&s)) return false;
  if (m_eTypeObjet != kOBJET_AUCUN) {
    s += L"ON ";
    if (m_eTypeObjet == kOBJET_BASE) {
      s += L"DATABASE ";
    } else if (m_bMotTable) {
      s += L"TABLE ";
    }
    for (std::size_t i = 0; i < m_tabObjets.size(); ++i) {
      if (i > 0) s += L", ";
      s += m_tabObjets[i].sNom.pszGet();
    }
    s += L" ";
  }
  s += m_eTypeGrant == kREVOKE ? L"FROM " : L"TO ";
  for (std::size_t i = 0; i < m_tabBeneficiaires.size(); ++i) {
    if (i > 0) s += L", ";
    s += m_tabBeneficiaires[i].pszGet();
  }
  GR_Ajoute(psTexte, s.c_str());
  return true;
}

}  // namespace vj
