// The parser's actions on LIKE and on the language's pattern comparators
// (starts with, contains, the loose forms), which are LIKE tests over a
// pattern made from their text.
//
// For the local engine (the execution option, outside CREATE VIEW) a text
// pattern without wildcards, or whose only wildcard is a trailing %, marks
// its LIKE node with the form an index can serve and that form's fixed
// text; so does a parameter pattern under the parameter pattern option.
// The node is still a LIKE: the binding turns it into = or a key range only
// where the tested column compares text as the LIKE does (COpLike).
#include <string>

#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLike.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpParametre.h"
#include "sql/parser/CParserSql.h"

namespace vj {

namespace {

// The escape character: the first one inside the ESCAPE string's quotes,
// else the backslash.
wchar_t cEchappementLike(const wchar_t* pszEchappement) {
  if (pszEchappement == nullptr || pszEchappement[0] == 0 || pszEchappement[1] == 0) return L'\\';
  const wchar_t c = pszEchappement[1];
  // '' is an empty string.
  if (c == L'\'' && pszEchappement[2] == 0) return L'\\';
  return c;
}

// The pattern's text between its quotes, as written.
std::wstring sEntreQuotesLike(const wchar_t* pszModele) {
  const std::wstring s = pszModele != nullptr ? pszModele : L"";
  return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::wstring();
}

// A fixed text as the comparisons' literal: Unicode, or an ANSI string in
// the current code page.
CAny clTexteFixeLike(const std::wstring& s, bool bUnicode) {
  CAny cl;
  cl.__SetType(110);
  cl.pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
  cl.SetFlags(0);
  if (!bUnicode) cl.__nCastTo(18, nullptr, 0);
  cl.SetFlags(0);
  return cl;
}

// A literal's value as a pattern's text, between quotes and with the
// wildcards asked around it: each quote written with a backslash before it,
// so that % and _ of the value stay wildcards. The backslashes just before
// a quote, or ending the text before its closing quote, are written twice:
// the text then reads back as written (the statements' scanner takes two
// backslashes as one character, and a backslash before a quote as a
// quote), a character of the pattern each.
std::wstring sModeleDeValeur(const CAny& cl, const wchar_t* pszAvant, const wchar_t* pszApres) {
  CXYString<wchar_t> sValeur;
  cl.__nFillString(&sValeur, nullptr);
  const wchar_t* p = sValeur.pszGet() != nullptr ? sValeur.pszGet() : L"";
  const int n = sValeur.nGetLongueur();
  std::wstring s = L"'";
  s += pszAvant;
  for (int i = 0; i < n;) {
    if (p[i] == L'\\') {
      int j = i;
      while (j < n && p[j] == L'\\') ++j;
      const bool bDouble = j < n ? p[j] == L'\'' : *pszApres == 0;
      s.append(static_cast<std::size_t>(j - i) * (bDouble ? 2 : 1), L'\\');
      i = j;
      continue;
    }
    if (p[i] == L'\'') s.push_back(L'\\');
    s.push_back(p[i++]);
  }
  s += pszApres;
  s += L"'";
  return s;
}

}  // namespace

void CParserSql::__PurgeEscape(std::wstring* ps, wchar_t cEchappement) {
  std::wstring& s = *ps;
  std::wstring t;
  t.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == cEchappement && i + 1 < s.size() &&
        (s[i + 1] == L'%' || s[i + 1] == L'_' || s[i + 1] == cEchappement)) {
      t.push_back(s[i + 1]);
      ++i;
      continue;
    }
    t.push_back(s[i]);
  }
  s = t;
}

signed char CParserSql::__byOptionLike(signed char by) {
  if (m_ptabOptionsLike == nullptr) return by;
  if (m_bEnregistreLike) {
    m_ptabOptionsLike->push_back(by);
    return by;
  }
  // Replayed in order; past the end of the array the byte given stands.
  if (m_nLectureLike < m_ptabOptionsLike->size()) return (*m_ptabOptionsLike)[m_nLectureLike++];
  return by;
}

COpExpression* CParserSql::TraiteOperateurLike(COpExpression* pclValeur, signed char bPositif,
                                               const wchar_t* pszModele, signed char bLarge,
                                               const wchar_t* pszEchappement, signed char byOptions,
                                               eOPEXPRESSION e) {
  if (pclValeur == nullptr) return nullptr;
  const wchar_t cE = cEchappementLike(pszEchappement);
  const std::wstring sEcrit = sEntreQuotesLike(pszModele);
  // The form an index can serve, for the local engine only.
  COpLike::eFORME eForme = COpLike::kFORME_AUCUNE;
  std::wstring sFixe;
  const CCommandeSql* pclPremiere = __PremiereRequete();
  if (bExecution() && (pclPremiere == nullptr || pclPremiere->eGetTypeRequete() != eRequeteCreateView)) {
    const std::wstring sCorps = COpLike::s_sMotifDuTexte(sEcrit, cE);
    const int nPourCent = __nGetPos(sCorps.c_str(), L'%', cE);
    if (__nGetPos(sCorps.c_str(), L'_', cE) < 0) {
      if (nPourCent < 0) {
        eForme = COpLike::kFORME_EGALITE;
        sFixe = sCorps;
      } else if (nPourCent >= 0 && static_cast<std::size_t>(nPourCent) + 1 == sCorps.size()) {
        eForme = COpLike::kFORME_PREFIXE;
        sFixe = sCorps.substr(0, static_cast<std::size_t>(nPourCent));
      }
    }
    if (eForme != COpLike::kFORME_AUCUNE) __PurgeEscape(&sFixe, cE);
  }
  const signed char by = pszEchappement == nullptr ? __byOptionLike(byOptions) : byOptions;
  COpLike* pcl = pszEchappement != nullptr
                     ? new COpLike(pclValeur, bPositif != 0, sEcrit.c_str(), cE, nullptr, by != 0, e)
                     : new COpLike(pclValeur, bPositif != 0, sEcrit.c_str(), nullptr, by != 0, e);
  if (eForme != COpLike::kFORME_AUCUNE) {
    const CAny clFixe = clTexteFixeLike(sFixe, bLarge != 0 || bUnicodeLitteraux());
    pcl->SetFormeIndexable(eForme, &clFixe);
  }
  return __pclNouveau(pcl, &pclValeur->clGetTokenExpression(), pclValeur);
}

COpExpression* CParserSql::TraiteOperateurLike(COpExpression* pclValeur, signed char bPositif,
                                               COpParametre* pclModele, const wchar_t* pszEchappement,
                                               signed char byOptions) {
  if (pclValeur == nullptr || pclModele == nullptr) return nullptr;
  const wchar_t cE = cEchappementLike(pszEchappement);
  COpLike* pcl = pszEchappement != nullptr
                     ? new COpLike(pclValeur, bPositif != 0, pclModele, cE, nullptr, byOptions != 0, op::kLIKE)
                     : new COpLike(pclValeur, bPositif != 0, pclModele, nullptr, byOptions != 0, op::kLIKE);
  if (bModeleParametres()) {
    switch (pclModele->nGetTypeParametre()) {
      case kPARAM_SIMPLE:
      case kPARAM_ANONYME:
        pcl->SetFormeIndexable(COpLike::kFORME_EGALITE, nullptr);
        break;
      case kPARAM_LIKE_DEBUT:
        // NOT LIKE {p}% stays a LIKE (the node knows it from its negation).
        pcl->SetFormeIndexable(COpLike::kFORME_PREFIXE, nullptr);
        break;
      default:
        break;
    }
  }
  return __pclNouveau(pcl, &pclValeur->clGetTokenExpression(), pclValeur, pclModele);
}

COpExpression* CParserSql::Like(COpExpression* pclValeur, signed char bPositif, const wchar_t* pszModele,
                                signed char bLarge, const wchar_t* pszEchappement, const CInfoToken* pclTokenModele,
                                const CInfoToken* pclTokenEchappement) {
  COpExpression* pcl = TraiteOperateurLike(pclValeur, bPositif, pszModele, bLarge, pszEchappement, 0, op::kLIKE);
  if (pcl == nullptr) return nullptr;
  CInfoToken clModele;
  clModele.CopieSimple(pclTokenModele);
  pcl->SetPositionFormat(&clModele);
  if (pclTokenEchappement != nullptr) {
    CInfoToken clEchappement = *pclTokenEchappement;
    pcl->SetPositionEscape(&clEchappement);
  }
  return pcl;
}

COpExpression* CParserSql::LikeParametre(COpExpression* pclValeur, signed char bPositif, COpParametre* pclModele,
                                         const wchar_t* pszEchappement, const CInfoToken* pclTokenEchappement) {
  COpExpression* pcl = TraiteOperateurLike(pclValeur, bPositif, pclModele, pszEchappement, 0);
  if (pcl != nullptr && pclTokenEchappement != nullptr) {
    CInfoToken clEchappement = *pclTokenEchappement;
    pcl->SetPositionEscape(&clEchappement);
  }
  return pcl;
}

// ---- The language's pattern comparators.

namespace {

// The pattern operand's literal, else null.
COpLitteral* pclLitteralModele(COpExpression* pcl) {
  return pcl != nullptr && pcl->eGetOperateur() == op::kLITTERAL ? dynamic_cast<COpLitteral*>(pcl) : nullptr;
}

bool bLitteralUnicode(COpLitteral* pcl) {
  const CAny* pclValeur = pcl->pclGetValeur();
  if (pclValeur == nullptr) return false;
  const int n = pclValeur->nGetTypeCode();
  return n == 16 || n == 110;
}

}  // namespace

COpExpression* CParserSql::_pclTraiteOperateurContient(eOPEXPRESSION e, COpExpression* pclValeur,
                                                       COpExpression* pclModele) {
  COpLitteral* pclLitteral = pclLitteralModele(pclModele);
  if (pclLitteral == nullptr || pclLitteral->pclGetValeur() == nullptr) {
    bLeveErreur(44);
    return nullptr;
  }
  const std::wstring s = sModeleDeValeur(*pclLitteral->pclGetValeur(), L"%", L"%");
  return TraiteOperateurLike(pclValeur, e == 18 ? 0 : 1, s.c_str(), bLitteralUnicode(pclLitteral) ? 1 : 0, nullptr,
                             e == 20 ? 0 : 1, op::kLIKE);
}

COpExpression* CParserSql::_pclTraiteOperateurCommencePar(eOPEXPRESSION e, COpExpression* pclValeur,
                                                          COpExpression* pclModele) {
  COpLitteral* pclLitteral = pclLitteralModele(pclModele);
  if (pclLitteral == nullptr || pclLitteral->pclGetValeur() == nullptr) {
    bLeveErreur(45);
    return pclValeur;
  }
  const bool bDebut = e == 15 || e == 16;
  const std::wstring s = sModeleDeValeur(*pclLitteral->pclGetValeur(), L"", bDebut ? L"%" : L"");
  return TraiteOperateurLike(pclValeur, e == 16 ? 0 : 1, s.c_str(), 0, nullptr, 0, op::kLIKE);
}

}  // namespace vj
