/*
 * Builds, checks, evaluates and writes back an aggregate call in an SQL expression tree, while the
 * accumulation is left to a column object of the owning statement. On a new node bVerifie has to
 * come first: it finds or registers that column, and both binding methods do nothing without one.
 * Binding then fetches item data by the column's item name or alias, and the evaluation methods
 * read its current value into m_pclValeur; an unbound node evaluates to NULL. The column is
 * reference-counted: the check, a duplicate and a context copy each take a reference, which
 * __LibereColonne gives back.
 */
#include "sql/functions/CFonctionAgregat.h"

#include <cwchar>
#include <new>
#include <string>

#include "db/items/CInfoType.h"
#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "sql/expressions/CColonneAgregat.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CExpEvaluable.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// kSTDDEV and kVAR_SAMP are the ends of a range: kinds 138 to 141 have no constant here and are
// reached by the range test in s_eTypeResultat.
constexpr eOPEXPRESSION kAVG = 27, kSUM = 28, kMIN = 29, kMAX = 30, kCOUNT = 31, kSTRING_AGG = 136, kSTDDEV = 137,
                        kVAR_SAMP = 142, kEVERY = 156;

void Concat(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

}  // namespace

CFonctionAgregat::CFonctionAgregat(eOPEXPRESSION eOp, COpExpression* pclArgument, int eOption,
                                   ICommandeForOp* piCommande)
    : COpExpression(eOp, pclArgument, nullptr, piCommande), m_eOption(eOption) {}

CFonctionAgregat::CFonctionAgregat(eOPEXPRESSION eOp, COpExpression* pclArgument, COpExpression* pclSeparateur,
                                   int eOption, ICommandeForOp* piCommande)
    : COpExpression(eOp, pclArgument, pclArgument != nullptr ? pclSeparateur : nullptr, piCommande),
      m_eOption(eOption) {}

CFonctionAgregat::~CFonctionAgregat() { __LibereColonne(); }

// The member is cleared before the release, so the node never points at a column it no longer
// holds. bVerifie calls this ahead of its lookup, so a node checked twice still holds one
// reference.
void CFonctionAgregat::__LibereColonne() {
  if (m_pclColonne == nullptr) return;
  CColonneAgregat* pcl = m_pclColonne;
  m_pclColonne = nullptr;
  pcl->dwRelease();
}

// ---- Typing and checks.

u32 CFonctionAgregat::s_eTypeResultat(eOPEXPRESSION e, u32 t) {
  // A result of 0 means that the kind has no type for this argument; bVerifie decides whether that
  // is an error. 11, 14 and 34 are the item types the CAST table gives to TIME, DATE and DATETIME.
  const bool bDate = t == 11 || t == 14 || t == 34;
  switch (e) {
    case kAVG:
      if (t > 40) return t == 41 ? 41 : 7;
      return bDate ? 0 : 7;
    case kSUM:
      // Sums widen: SMALLINT UNSIGNED (9) gives 27, INTEGER (5) gives 25 and VARCHAR (2) gives 7.
      // Types not listed pass through, such as NUMBER (41), and so does 0 for an unknown argument
      // type.
      switch (t) {
        case 2: case 6: case 7: case 12: case 28: case 29: case 30: case 39: case 40: return 7;
        case 3: case 4: case 5: case 24: case 25: case 37: case 38: return 25;
        case 8: case 9: case 26: case 27: case 36: case 42: return 27;
        case 11: case 14: case 34: return 0;
        default: return t;
      }
    case kMIN:
    case kMAX: return t == 24 ? 25 : t == 38 ? 5 : t;
    case kCOUNT: return 5;
    case kSTRING_AGG: return t == 39 || t == 40 ? 40 : 29;
    case kEVERY: return 37;
    default:
      if (e >= kSTDDEV && e <= kVAR_SAMP) return bDate ? 0 : 7;
      return 0;
  }
}

u32 CFonctionAgregat::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  if (m_eTypeQB != 0) return m_eTypeQB;
  // COUNT does not ask its argument for a type, as its result is 5 whatever is counted. A final
  // result of 0 counts as not yet known, so the next call works it out again.
  const u32 t = m_eOp == kCOUNT || m_pclOp1 == nullptr ? 0 : m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  m_eTypeQB = s_eTypeResultat(m_eOp, t);
  return m_eTypeQB;
}

bool CFonctionAgregat::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  CGestionErreur* pclErreur = pclCorrecteur != nullptr ? pclCorrecteur->pclGetErreur() : nullptr;
  const tagRECT stPosition = m_clTokenExpression.stGetPosition();
  const u8 byOptions = pclCorrecteur != nullptr ? pclCorrecteur->byGetOptions() : 0;
  // This returns before any column is looked up, so an aggregate refused in a GROUP BY term
  // registers nothing in the statement.
  if ((byOptions & kCHECK_GROUP_BY) != 0) {
    if (pclErreur != nullptr) pclErreur->bLeveErreur(32, stPosition);
    return false;
  }
  if (m_pclOp1 != nullptr) {
    if (s_bEstAgregat(m_pclOp1->eGetOperateur())) {
      if (pclErreur != nullptr) pclErreur->bLeveErreur(29, stPosition);
      return false;
    }
    if (!m_pclOp1->bVerifie(pclCorrecteur, bFlag)) return false;
  }
  if (m_pclOp2 != nullptr && !m_pclOp2->vbConstant(1)) {
    if (pclErreur != nullptr) pclErreur->bLeveErreur(49, stPosition);
    return false;
  }
  __LibereColonne();
  CColonneAgregat* pclColonne =
      m_piCommande != nullptr ? m_piCommande->vpclRechercheColonneAgregat(m_eOp, m_pclOp1) : nullptr;
  if (pclColonne == nullptr) {
    pclColonne = new CColonneAgregat(m_eOp, m_pclOp1, m_pclOp2, nullptr);
    pclColonne->dwAddRef();  // held while the statement takes it
    try {
      // On success the reference taken above becomes the node's own. If the registration throws,
      // it is released and m_pclColonne stays null.
      if (m_piCommande != nullptr) m_piCommande->vxAjouteColonneAgregat(pclColonne);
    } catch (...) {
      pclColonne->dwRelease();
      throw;
    }
    m_pclColonne = pclColonne;
  } else {
    pclColonne->dwAddRef();
    m_pclColonne = pclColonne;
  }
  // A result type of 0, as for SUM over a DATE (14), is still accepted when the node's type is
  // dynamic, or when the statement runs on the server and the client check is not asked for.
  // Otherwise error 70 carries the name of the argument's type, or an empty text when that type is
  // 0.
  if (eGetTypeQB(pclCorrecteur, m_piCommande, nullptr) != 0) return true;
  if (vbTypeDynamique()) return true;
  if (m_piCommande != nullptr && m_piCommande->vbExecuteOnQuillbaseServer() &&
      (byOptions & CCorrecteurSql::kOPTION_VERIFIE_CLIENT) == 0)
    return true;
  if (pclErreur != nullptr) {
    const u32 t = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr) : 0;
    const std::wstring sType = t != 0 ? TYPERUB_csGetNomTypeFromQBType(t) : std::wstring();
    pclErreur->bLeveErreur(70, stPosition, sType.c_str(), s_pszTexte(m_eOp));
  }
  return false;
}

bool CFonctionAgregat::vbVerifieGroupBy(CCorrecteurSql* pclCorrecteur) {
  if (pclCorrecteur != nullptr) pclCorrecteur->pclGetErreur()->bLeveErreur(32, m_clTokenExpression.stGetPosition());
  return false;
}

bool CFonctionAgregat::vbVerifieHaving(CCorrecteurSql* pclCorrecteur) {
  const u8 by = pclCorrecteur != nullptr ? pclCorrecteur->byGetOptions() : 0;
  const bool bOptions = (by & (CCorrecteurSql::kOPTION_HAVING_SELECT | CCorrecteurSql::kOPTION_HAVING_SELECT2)) != 0;
  // In HAVING the aggregate has to be one of the statement's SELECT columns, and one of the two
  // options has to allow it. Column number 0 is a match; a negative number means not found.
  if (bOptions && m_piCommande != nullptr && m_piCommande->vnGetNumColonneSELECT(this) >= 0) return true;
  if (pclCorrecteur != nullptr) pclCorrecteur->pclGetErreur()->bLeveErreur(60, m_clTokenExpression.stGetPosition());
  return false;
}

void CFonctionAgregat::InitAnalyse(signed char b1, COpExpression* pclRacine) {
  if (m_pclColonne != nullptr) m_pclColonne->InitAnalyse();
  COpExpression::InitAnalyse(b1, pclRacine);
}

// ---- Binding and evaluation.

IDataAccess* CFonctionAgregat::xpiInitItemData(IDataAccess* piAcces) {
  // Item data that is already bound is kept here. vxMiseAJourCAnyColonne instead replaces it on
  // each call that has an access, with whatever the query returns for the alias.
  if (piAcces != nullptr && m_piItemData == nullptr && m_pclColonne != nullptr)
    m_piItemData = piAcces->piGetItemData(m_pclColonne->pszGetNomRubrique());
  return piAcces;
}

void CFonctionAgregat::vxMiseAJourCAnyColonne(CExpEvaluable* pclEvaluable, CConditionSimple*) {
  if (pclEvaluable == nullptr || m_pclColonne == nullptr) return;
  IDataAccessSqlOp* piAcces = pclEvaluable->piGetAcces();
  if (piAcces != nullptr) m_piItemData = piAcces->vpiQuery_GetItemData(nullptr, m_pclColonne->vpszGetNomAlias(), 0);
}

u16 CFonctionAgregat::wGetTypeCle() const {
  if (m_piItemData != nullptr) {
    if (IItem* pi = m_piItemData->piGetItem()) return static_cast<u16>(pi->wGetKeyType() & 0xFFFF);
  }
  return COpExpression::wGetTypeCle();
}

void CFonctionAgregat::Evalue(CAny* pclResultat) {
  if (m_pclValeur == nullptr) m_pclValeur = new CAny();
  if (m_piItemData != nullptr) {
    m_piItemData->xGetValue(m_pclValeur, -1, 0);
  } else {
    // Not bound to a grouped result: no value to read.
    m_pclValeur->SetNull(true);
  }
  // bEvalue passes m_pclValeur itself as the result. The value is then already in place, and
  // copying it onto itself is skipped.
  if (pclResultat == m_pclValeur) return;
  *pclResultat = *m_pclValeur;
}

bool CFonctionAgregat::bEvalue() {
  Evalue(m_pclValeur != nullptr ? m_pclValeur : (m_pclValeur = new CAny()));
  return true;
}

CAny* CFonctionAgregat::pclEvalueAndGetValeurSupLike() {
  bEvalue();
  return m_pclValeur;
}

// ---- Text.

bool CFonctionAgregat::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  // COUNT without argument gives the name followed by "( * ) ". A false from an operand stops the
  // writing and leaves the text produced so far in pclSortie.
  Concat(pclSortie, s_pszTexte(m_eOp));
  Concat(pclSortie, L"( ");
  if (m_pclOp1 != nullptr) {
    if (m_eOption == kDISTINCT) Concat(pclSortie, L"DISTINCT ");
    if (!m_pclOp1->vbGetSQL(pclSortie, piAcces)) return false;
  } else if (m_eOp == kCOUNT) {
    Concat(pclSortie, L"* ");
  }
  if (m_pclOp2 != nullptr) {
    Concat(pclSortie, L", ");
    if (!m_pclOp2->vbGetSQL(pclSortie, piAcces)) return false;
  }
  Concat(pclSortie, L") ");
  return true;
}

void CFonctionAgregat::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  Concat(pclSortie, L" ");
  if (!s_bEstAgregat(m_eOp)) return;
  Concat(pclSortie, s_pszTexte(m_eOp));
  Concat(pclSortie, L"(");
  if (m_pclOp1 != nullptr) {
    if (m_eOption == kDISTINCT) Concat(pclSortie, L"DISTINCT ");
    m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  } else if (m_eOp == kCOUNT) {
    Concat(pclSortie, L"*");
  }
  if (m_pclOp2 != nullptr) {
    Concat(pclSortie, L",");
    m_pclOp2->vxNormalize(pclSortie, pclValeurs);
  }
  Concat(pclSortie, L" )");
}

// ---- Equality, merges and copies.

bool CFonctionAgregat::operator==(const COpExpression& other) const {
  if (!COpExpression::operator==(other)) return false;
  const auto* pcl = dynamic_cast<const CFonctionAgregat*>(&other);
  if (pcl == nullptr || pcl->m_eOption != m_eOption) return false;
  // With a column on one side only the pointers differ, so a node that has its column does not
  // equal one still without. Two null columns are equal, and two columns are compared by their own
  // operator, not by address.
  if (m_pclColonne == nullptr || pcl->m_pclColonne == nullptr) return m_pclColonne == pcl->m_pclColonne;
  return *m_pclColonne == *pcl->m_pclColonne;
}

COpExpression* CFonctionAgregat::pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) {
  for (COpExpression** ppcl : {&m_pclOp1, &m_pclOp2}) {
    if (*ppcl == nullptr) continue;
    COpExpression* pclNouveau = (*ppcl)->pclGetPatchAferMergeSubQuery(piExterne, piSousRequete);
    if (pclNouveau == nullptr) continue;
    COpExpression* pclAncien = *ppcl;
    *ppcl = pclNouveau;  // the replacement comes with its reference
    pclAncien->dwRelease();
  }
  // The column's computed column is given the operands as they now stand, so that it and the node
  // keep working over the same ones.
  if (m_pclColonne != nullptr && m_pclColonne->pclGetColonneCalc() != nullptr)
    m_pclColonne->pclGetColonneCalc()->PatchAferMergeSubQuery(m_pclOp1, m_pclOp2);
  return nullptr;
}

COpExpression* CFonctionAgregat::Duplique(signed char b1, signed char b2) const {
  COpExpression* pcl1 = m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr;
  COpExpression* pcl2 = nullptr;
  try {
    pcl2 = m_pclOp2 != nullptr ? m_pclOp2->Duplique(b1, b2) : nullptr;
  } catch (...) {
    delete pcl1;
    throw;
  }
  auto* pcl = new CFonctionAgregat(m_eOp, pcl1, pcl2, m_eOption, m_piCommande);
  // The duplicate shares the column under a reference of its own, so either node can be destroyed
  // first. Its item data stays null, so it evaluates to NULL until it is bound.
  if (m_pclColonne != nullptr) {
    m_pclColonne->dwAddRef();
    pcl->m_pclColonne = m_pclColonne;
  }
  DuplicationVers(pcl);
  return pcl;
}

void CFonctionAgregat::vxCopyContext(CContext* pclContexte, CFonctionAgregat* pclSource, CHashTableBounce* pclCopies,
                                     ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_eOption = pclSource->m_eOption;
  if (pclSource->m_pclColonne != nullptr) {
    void* pv = nullptr;
    CColonneAgregat* pcl = nullptr;
    // Nodes can share a column, so a copy already in the table is used again rather than made
    // twice. The table deals in void pointers: key and result both have to pass through
    // IInfoRubrique, because the address of that base part may differ from the address of the
    // CColonneAgregat.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<IInfoRubrique*>(pclSource->m_pclColonne), &pv, nullptr)) {
      pcl = static_cast<CColonneAgregat*>(static_cast<IInfoRubrique*>(pv));
    } else {
      pcl = pclSource->m_pclColonne->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      if (pcl == nullptr) throw std::bad_alloc();
    }
    // Found or new, the copy gets a reference for this node. The target has to be without a
    // column, since its old pointer is overwritten and not released.
    pcl->dwAddRef();
    m_pclColonne = pcl;
  }
  if (pclSource->m_piItemData != nullptr) {
    IItemData* pi = nullptr;
    if (!pclSource->m_piItemData->bGetInterfaceHashReference(&pi, pclCopies, nFlags) || pi == nullptr)
      pi = pclSource->m_piItemData->vxpiCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    m_piItemData = pi;
  }
}

COpExpression* CFonctionAgregat::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                  ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionAgregat>(this, new CFonctionAgregat(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
