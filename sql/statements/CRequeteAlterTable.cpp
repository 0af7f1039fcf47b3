/*
 * Records the actions of an ALTER TABLE, checks them and has the table manager carry them out. The
 * Add, Drop, Set and Rename methods append to one list whose order is kept throughout.
 * bVerification first compares the names added by the statement, then, if it has a table manager,
 * replays the list on a clone of the physical description. xExecute works from that clone and not
 * from the list, so a successful check with a table manager must come before it.
 */
#include "sql/statements/CRequeteAlterTable.h"

#include <cwchar>
#include <new>

#include "include/IQBItemDescription.h"
#include "include/IQBUtil.h"
#include "include/ITableDesc.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CLitteral.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "util/strings/StringCompare.h"
#include "util/containers/Croissance.h"

namespace vj {

namespace {

// Family and reference carried by the error xExecute throws when no check has passed.
constexpr unsigned kAT_FAMILLE = 16;
constexpr unsigned kAT_NON_VERIFIEE = 10;
// SQL error: a name added twice by one statement.
constexpr int kAT_ERREUR_DOUBLE = 52;
constexpr unsigned kAT_SANS_CASSE_ACCENTS = 3;

// A null name counts as empty, so two absent names are the same name. Prix and PRIX are the same
// too.
bool AT_bMemeNom(const wchar_t* a, const wchar_t* b) {
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", kAT_SANS_CASSE_ACCENTS) == 0;
}

}  // namespace

// An added column or index answers with the position held by its own description. The fallback
// also serves an action whose description has not been attached yet.
CInfoToken CRequeteAlterTable::CInfoAction::stGetPosition() const {
  if (eKind == kAJOUTE_COLONNE && pclColonne != nullptr) return pclColonne->clGetPosition();
  if (eKind == kAJOUTE_INDEX && pclIndex != nullptr) return pclIndex->clGetPosition();
  return clPosition;
}

CRequeteAlterTable::CRequeteAlterTable(signed char bUnicode, const CCompatAnsiUnicode& clCompat,
                                       eOptimizerVersion eVersion)
    : CCommandeSql(bUnicode, clCompat, eVersion, 0) {
  m_eType = eRequeteAlterTable;
}

CRequeteAlterTable::~CRequeteAlterTable() { __SetNouvelle(nullptr); }

// Takes over the caller's reference without adding one, and gives back the reference on the
// previous clone. A repeated check therefore keeps only its latest clone.
void CRequeteAlterTable::__SetNouvelle(ITableDesc* pi) {
  if (m_piNouvelle != nullptr) m_piNouvelle->dwRelease();
  m_piNouvelle = pi;
}

// The returned reference stays good when the list grows, because the vector moves the pointers and
// not the actions they hold. Callers use it to fill in the fields of their kind.
CRequeteAlterTable::CInfoAction& CRequeteAlterTable::__Ajoute(int eKind, const wchar_t* pszNom,
                                                              const CInfoToken& clPosition) {
  auto pcl = std::make_unique<CInfoAction>();
  pcl->eKind = eKind;
  pcl->sNom = CXYString<wchar_t>(pszNom != nullptr ? pszNom : L"");
  pcl->clPosition = clPosition;
  m_tabActions.push_back(std::move(pcl));
  return *m_tabActions.back();
}

void CRequeteAlterTable::AddColumn(CColonneDesc* pcl) {
  if (pcl == nullptr) return;
  // Room is made before Detache, so if this growth fails the description is still in the list that
  // held it.
  ReserveUnDePlus(m_tabActions);
  pcl->Detache();
  // The name and position are read from the description before the action takes ownership of it.
  CInfoAction& cl = __Ajoute(kAJOUTE_COLONNE, pcl->pszGetNom(), pcl->clGetPosition());
  cl.pclColonne.reset(pcl);
}

void CRequeteAlterTable::AddIndex(CIndexDesc* pcl) {
  if (pcl == nullptr) return;
  ReserveUnDePlus(m_tabActions);
  pcl->Detache();
  CInfoAction& cl = __Ajoute(kAJOUTE_INDEX, pcl->pszGetNom(), pcl->clGetPosition());
  cl.pclIndex.reset(pcl);
}

void CRequeteAlterTable::DropColumn(const wchar_t* pszNom, signed char bSiExiste, const CInfoToken& clPosition) {
  __Ajoute(kSUPPRIME_COLONNE, pszNom, clPosition).bSiExiste = bSiExiste != 0 ? 1 : 0;
}

void CRequeteAlterTable::DropIndex(const wchar_t* pszNom, signed char bSiExiste, const CInfoToken& clPosition) {
  __Ajoute(kSUPPRIME_INDEX, pszNom, clPosition).bSiExiste = bSiExiste != 0 ? 1 : 0;
}

void CRequeteAlterTable::SetTypeColumn(CAlterTypeDesc* pcl, const CInfoToken& clPosition) {
  if (pcl == nullptr) return;
  ReserveUnDePlus(m_tabActions);
  pcl->Detache();
  __Ajoute(kTYPE_COLONNE, pcl->pszGetNomColonne(), clPosition).pclType.reset(pcl);
}

void CRequeteAlterTable::SetDefaultColumn(const wchar_t* pszNom, const CLitteral* pclLitteral,
                                          const CInfoToken& clPosition) {
  // Without a literal the action is still recorded, and its value stays as CAny's default
  // constructor made it.
  CInfoAction& cl = __Ajoute(kDEFAUT_VALEUR, pszNom, clPosition);
  if (pclLitteral != nullptr) cl.clDefaut = pclLitteral->clGetValeur();
}

void CRequeteAlterTable::SetDefaultColumn(const wchar_t* pszNom, const CXYString<wchar_t>& sExpression,
                                          signed char bUnicode, const CInfoToken& clPosition) {
  CInfoAction& cl = __Ajoute(kDEFAUT_EXPRESSION, pszNom, clPosition);
  cl.sExpression = sExpression;
  cl.bExpressionUnicode = bUnicode != 0 ? 1 : 0;
}

void CRequeteAlterTable::DropDefaultColumn(const wchar_t* pszNom, const CInfoToken& clPosition) {
  CInfoAction& cl = __Ajoute(kSUPPRIME_DEFAUT, pszNom, clPosition);
  // The value is typed first and then made null, so that dropping a default can go through the
  // same engine call as setting one.
  cl.clDefaut.__SetType(1);
  cl.clDefaut.SetNull(true);
}

void CRequeteAlterTable::RenameColumn(const wchar_t* pszAncien, const wchar_t* pszNouveau,
                                      const CInfoToken& clPosition) {
  // The old name goes in sNom like that of the other actions; the new one has its own field.
  __Ajoute(kRENOMME_COLONNE, pszAncien, clPosition).sNouveauNom = CXYString<wchar_t>(pszNouveau != nullptr ? pszNouveau : L"");
}

const wchar_t* CRequeteAlterTable::vpszGetCreateAlterTableName(tagRECT& stPosition) {
  stPosition = m_clPositionNom.stGetPosition();
  return m_sNom.pszGet();
}

bool CRequeteAlterTable::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (!bAjoute) psTexte->Vide();
  const wchar_t* psz = m_clTexte.pszGetTexte();
  // The text is the one received from vSetTokenText, not one rebuilt from the actions. A non-zero
  // answer from nConcat is treated as a lack of memory.
  if (*psz != 0 && psTexte->nConcat(psz, static_cast<int>(std::wcslen(psz))) != 0) throw std::bad_alloc();
  return true;
}

bool CRequeteAlterTable::bVerification(CCorrecteurSql* pclCorrecteur) {
  // Cleared first, so a check that fails at any step also cancels the success of an earlier one.
  m_bVerifiee = false;
  if (pclCorrecteur == nullptr) return false;
  if (pclCorrecteur->eExisteTable(m_sNom.pszGet(), nullptr, m_clPositionNom.stGetPosition()) != 0) return false;
  if (!__bVerifieBase(pclCorrecteur)) return false;
  // Without a table manager the statement passes on its names alone, but m_bVerifiee stays false
  // and xExecute will refuse to run.
  if (m_piTableManager == nullptr) return true;
  return __bVerifieExecution(pclCorrecteur);
}

bool CRequeteAlterTable::__bVerifieBase(CCorrecteurSql* pclCorrecteur) const {
  // Reports the duplicate at the later action and gives false for the caller to return. Without an
  // error manager the check still fails, but silently.
  auto Double = [&](const CInfoAction& clJ, const wchar_t* pszArgument) {
    CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur();
    if (pclErreur != nullptr) pclErreur->bLeveErreur(kAT_ERREUR_DOUBLE, clJ.stGetPosition().stGetPosition(), pszArgument);
    return false;
  };
  for (std::size_t i = 0; i < m_tabActions.size(); ++i) {
    const CInfoAction& clI = *m_tabActions[i];
    const bool bColonneI = clI.eKind == kAJOUTE_COLONNE;
    const bool bIndexI = clI.eKind == kAJOUTE_INDEX;
    // Only additions can clash. Drops, renames and the other kinds are passed over here, and none
    // of the tests below accepts them as the later action.
    if (!bColonneI && !bIndexI) continue;
    // Starting after i looks at each pair once and makes clJ the later action in the text.
    for (std::size_t j = i + 1; j < m_tabActions.size(); ++j) {
      const CInfoAction& clJ = *m_tabActions[j];
      const bool bMeme = AT_bMemeNom(clI.sNom.pszGet(), clJ.sNom.pszGet());
      if (!bMeme) continue;
      if (clJ.eKind == kAJOUTE_COLONNE && bColonneI) return Double(clJ, clI.sNom.pszGet());
      if (clJ.eKind == kAJOUTE_INDEX && bIndexI) return Double(clJ, clI.sNom.pszGet());
      // Adding column a and then index a on (b, c) is refused at the index. With index a on (b)
      // alone the pair is accepted, since a one-column index may share a column's name.
      if (clJ.eKind == kAJOUTE_INDEX && bColonneI && clJ.pclIndex->nGetNbComposante() > 1)
        return Double(clJ, clI.sNom.pszGet());
      // The same rule with the index written first; the column is then the later action and takes
      // the error.
      if (clJ.eKind == kAJOUTE_COLONNE && bIndexI && clI.pclIndex->nGetNbComposante() > 1)
        return Double(clJ, clJ.sNom.pszGet());
    }
  }
  return true;
}

bool CRequeteAlterTable::__bVerifieExecution(CCorrecteurSql* pclCorrecteur) {
  CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur();
  // One error object serves all the engine calls below, and Refuse reports what the failing call
  // left in it.
  _CXErrorModule28 clErreur;
  auto Refuse = [&](const CInfoToken& clPosition) {
    if (pclErreur != nullptr) pclErreur->bLeveErreur(&clErreur, clPosition.stGetPosition());
    return false;
  };
  ITableDesc* piPhysique = m_piTableManager->vpiGetPhysicalTableDesc(m_sNom.pszGet(), &clErreur);
  if (piPhysique == nullptr) return Refuse(m_clPositionNom);
  ITableDesc* piClone = piPhysique->vpiGetClone(0, &clErreur);
  if (piClone == nullptr) {
    piPhysique->dwRelease();
    return Refuse(m_clPositionNom);
  }
  // The clone comes with its count taken: the statement's reference.
  __SetNouvelle(piClone);
  // The physical description was needed only as the source of the clone, so its reference goes
  // back before any action is applied.
  piPhysique->dwRelease();
  // Each action meets the clone as the earlier ones left it, so the order of the text matters.
  for (const std::unique_ptr<CInfoAction>& pcl : m_tabActions) {
    const CInfoAction& cl = *pcl;
    bool bOk = true;
    switch (cl.eKind) {
      case kAJOUTE_COLONNE: bOk = piClone->vbAlterAddItem(cl.pclColonne->piGetItem(), &clErreur); break;
      case kAJOUTE_INDEX: {
        IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
        auto* piItem = piUtil != nullptr ? static_cast<IQBItemDescription*>(piUtil->piGetQBItemDescription()) : nullptr;
        if (piItem == nullptr) throw std::bad_alloc();
        // A new item is filled from the index for this call alone. It is released below whether
        // the clone accepts the index or not, before bOk is tested.
        cl.pclIndex->SetItem(piItem);
        bOk = piClone->vbAlterAddIndex(piItem, &clErreur);
        piItem->nExternalRelease();
        break;
      }
      case kSUPPRIME_COLONNE: bOk = piClone->vbAlterDropItem(cl.sNom.pszGet(), cl.bSiExiste != 0, &clErreur); break;
      case kSUPPRIME_INDEX: bOk = piClone->vbAlterDropIndex(cl.sNom.pszGet(), cl.bSiExiste != 0, &clErreur); break;
      case kTYPE_COLONNE:
        bOk = piClone->vbAlterItemType(cl.pclType->pszGetNomColonne(), cl.pclType->eGetType(), cl.pclType->nGetTaille(),
                                       cl.pclType->nGetPrecision(),
                                       cl.pclType->bCollation() ? cl.pclType->pszGetCollation() : nullptr, &clErreur);
        break;
      case kDEFAUT_VALEUR:
      // Both kinds pass clDefaut: a value for one, the null prepared by DropDefaultColumn for the
      // other.
      case kSUPPRIME_DEFAUT: bOk = piClone->vbAlterSetDefault(cl.sNom.pszGet(), &cl.clDefaut, &clErreur); break;
      case kDEFAUT_EXPRESSION:
        bOk = piClone->vbAlterSetDefaultExpression(cl.sNom.pszGet(), cl.sExpression.pszGet(),
                                                   cl.bExpressionUnicode != 0, &clErreur);
        break;
      case kRENOMME_COLONNE:
        bOk = piClone->vbAlterRenameItem(cl.sNom.pszGet(), cl.sNouveauNom.pszGet(), &clErreur);
        break;
      default: break;
    }
    // The first refusal stops the loop. The partly altered clone stays in m_piNouvelle, but
    // m_bVerifiee is still false, so it cannot be run.
    if (!bOk) return Refuse(cl.stGetPosition());
  }
  // Set only here, after the last action succeeded; an empty list of actions gets here too.
  m_bVerifiee = true;
  return true;
}

void CRequeteAlterTable::xExecute() {
  // Only a clone that took every action of a passed check is handed over.
  if (!m_bVerifiee || m_piNouvelle == nullptr || m_piTableManager == nullptr)
    xThrowErrorSQL(kAT_FAMILLE, kAT_NON_VERIFIEE, ERRSQL_REQUETE, L"ALTER TABLE was not checked against the database");
  _CXErrorModule28 clErreur;
  // The manager receives the clone as a pointer, and the statement keeps its own reference until
  // the next check or its destruction. A refusal is thrown as the engine's own error.
  if (!m_piTableManager->vbAlterTable(m_sNom.pszGet(), m_piNouvelle, 66, &clErreur)) throw clErreur;
}

}  // namespace vj
