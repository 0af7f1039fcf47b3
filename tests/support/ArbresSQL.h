// Expression trees of the SQL library built by hand, for the tests of the
// nodes until the parser builds them:
// - CCommandeScriptee: a statement whose answers the test sets (execution
//   mode, server, tables, columns, select list, collator, user);
// - COpColonneTest: a column leaf (kind 47) with the type, key type, table
//   and column numbers, collator, trailing-space setting, enumeration,
//   current value and count of evaluations the test gives it, for the
//   tests of the general node operations (typing, evaluation, rewriting,
//   analysis) whose items these stand for; the column node itself
//   (COpColonne) is tested over the engine's data access
//   (AccesMemoireMoteur.h);
// - CQBUtilMoteur: the engine's utility object (db/manager/CQBUtil) from a
//   library of its own, since the engine's core cannot be linked beside
//   this library's (both hold the module entry points and the item-type
//   table), counting the key forms asked;
// - CUnicodeCharge: the Unicode library loaded once for the process, whose
//   manager gives the collators;
// - CTestArbresSQL: the fixture (machine bound, item-type table, utility
//   object installed in the SQL manager, a French collator), which checks
//   that each test gives back every node it made.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "db/items/CInfoType.h"
#include "include/ILocale.h"
#include "include/IQBManager.h"
#include "include/IQBUtil.h"
#include "include/IStrMemAlloc.h"
#include "include/IUnicodeManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/optimizer/IOptionsFiltre.h"
#include "sql/expressions/CColonneAgregat.h"
#include "sql/expressions/CExpEvaluable.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/manager/CSQLManager.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/module/CXErrorModule28.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj::test {

class CCommandeScriptee final : public ICommandeForOp, public IOptionsFiltre {
 public:
  // The filters' options the test sets (statistics asked by default).
  STOptionsFiltre vstGetOptionsFiltre() const override { return m_stOptionsFiltre; }
  const IOptionsFiltre* vpiGetOptionsFiltre() const override { return this; }
  STOptionsFiltre m_stOptionsFiltre;
  bool vbModeExecution() const override { return m_bExecution; }
  bool vbExecuteOnQuillbaseServer() const override { return m_bServeur; }
  bool vbExecuteExternal() const override { return m_bExterne; }
  int vnGetNbTable() const override { return m_nTables; }
  int vnGetNbColonne() const override { return m_nColonnes; }
  int vnGetNumColonneSELECT(const COpExpression* pcl) const override {
    for (std::size_t i = 0; i < m_tabSelect.size(); ++i) {
      if (*m_tabSelect[i] == *pcl) return static_cast<int>(i);
    }
    return -1;
  }
  ILocale* piGetGlobalCollator() override { return m_piCollateur; }
  void vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const override {
    sNom = CXYString<wchar_t>(m_sUtilisateur.c_str());
  }
  INAConnectionDescription* vpiGetConnexion() const override { return m_piConnexion; }
  // FROM entries are found by their alias, else their name, case and
  // accents ignored.
  int vnNumTable(const wchar_t* psz) const override {
    for (std::size_t i = 0; i < m_tabFrom.size(); ++i) {
      if (bMemeNomLogique(m_tabFrom[i].sAlias.c_str(), psz)) return static_cast<int>(i);
    }
    return -1;
  }
  int vnNumTableParNom(const wchar_t* psz) const override {
    for (std::size_t i = 0; i < m_tabFrom.size(); ++i) {
      if (bMemeNomLogique(m_tabFrom[i].pclFrom->pszGetNom(), psz)) return static_cast<int>(i);
    }
    return -1;
  }
  CInfoFrom* vpclGetTable(int n) override {
    return n >= 0 && n < static_cast<int>(m_tabFrom.size()) ? m_tabFrom[n].pclFrom.get() : nullptr;
  }
  ICommandeForOp* vpclGetRequetePrincipale() const override { return m_piPrincipale; }
  const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t*) override { return nullptr; }
  int vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice, bool bPrincipale) override {
    m_tabAcces.push_back({pszAlias, pszColonne, nIndice, bPrincipale,
                          std::make_unique<CInfoAccesQB>(bPrincipale ? CInfoAccesQB::kTABLE_PAR_NOM : vnNumTable(pszAlias),
                                                         pszAlias, pszColonne, nIndice)});
    return static_cast<int>(m_tabAcces.size()) - 1;
  }
  // The road of names of the string cache: recorded as such, both names
  // kept as the pointers given.
  int vnAjouteAccesQBDuCache(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice,
                             bool bPrincipale) override {
    // The access of the same names before (case and accents aside), as a
    // statement's list answers it.
    if (m_bAccesRetrouves) {
      for (std::size_t i = 0; i < m_tabAcces.size(); ++i) {
        const stAcces& st = m_tabAcces[i];
        if (st.bDuCache && st.bPrincipale == bPrincipale && bMemeNomLogique(st.sAlias.c_str(), pszAlias) &&
            bMemeNomLogique(st.sColonne.c_str(), pszColonne))
          return static_cast<int>(i);
      }
    }
    const int n = vnAjouteAccesQB(pszAlias, pszColonne, nIndice, bPrincipale);
    m_tabAcces.back().bDuCache = true;
    m_tabAcces.back().pszAliasDonne = pszAlias;
    m_tabAcces.back().pszColonneDonnee = pszColonne;
    return n;
  }
  CInfoAccesQB* vpclGetAccesQB(int n) override {
    return n >= 0 && n < static_cast<int>(m_tabAcces.size()) ? m_tabAcces[n].pclInfo.get() : nullptr;
  }
  // The FROM entry of access n (-2 when none).
  int vnNumTableAccesQB(int n) const override {
    return n >= 0 && n < static_cast<int>(m_tabAcces.size()) ? m_tabAcces[n].pclInfo->nGetNumTable() : -2;
  }
  // The select list is m_tabEntrees (not owned); a column names an entry by
  // its alias, else as the same column.
  int vnGetNbColonneSELECT() const override { return static_cast<int>(m_tabEntrees.size()); }
  int vnGetNumColonneSELECT(const CColonne* pcl) const override {
    for (std::size_t i = 0; i < m_tabEntrees.size(); ++i) {
      const wchar_t* pszAlias = m_tabEntrees[i]->vpszGetNomAlias();
      if (pszAlias != nullptr && *pszAlias != 0 && bMemeNomLogique(pszAlias, pcl->pszGetNomColonne()))
        return static_cast<int>(i);
      if (m_tabEntrees[i]->pclGetColonne() != nullptr && m_tabEntrees[i]->pclGetColonne()->bMemeNomComplet(pcl))
        return static_cast<int>(i);
    }
    return -1;
  }
  CInfoSelect* vpclGetColonneSELECT(const wchar_t* pszNom, int* pnNumero) const override {
    for (std::size_t i = 0; i < m_tabEntrees.size(); ++i) {
      if (!bMemeNomLogique(m_tabEntrees[i]->pszGetNomRubrique(), pszNom)) continue;
      if (pnNumero != nullptr) *pnNumero = static_cast<int>(i);
      return m_tabEntrees[i];
    }
    return nullptr;
  }
  const wchar_t* vpszGetNomRequete() const override { return m_sNomRequete.empty() ? nullptr : m_sNomRequete.c_str(); }
  CInfoSelect* vpclGetInfoSelect(int n) const override {
    return n >= 0 && n < static_cast<int>(m_tabEntrees.size()) ? m_tabEntrees[n] : nullptr;
  }
  const wchar_t* vpszGetNomAlias(int n) const override {
    const CInfoSelect* pcl = vpclGetInfoSelect(n);
    return pcl != nullptr ? pcl->vpszGetNomAlias() : nullptr;
  }
  // The version of the select list as the test sets it (0: none kept).
  u64 vnGetVersionSelect() const override { return m_nVersionSelect; }
  u64 m_nVersionSelect = 0;
  // The aggregate columns kept in order, one reference each; a column is
  // found by its kind and its argument (the same node or an equal one).
  CColonneAgregat* vpclRechercheColonneAgregat(int eKind, const COpExpression* pclArgument) const override {
    for (std::size_t i = 0; i < m_tabAgregats.size(); ++i) {
      if (m_tabAgregats[i]->eGetOpExpression() != eKind) continue;
      const CColonneCalcAgregat* pclCalc = m_tabAgregats[i]->pclGetColonneCalc();
      const COpExpression* pcl =
          pclCalc != nullptr && pclCalc->pclGetEvaluateur() != nullptr ? pclCalc->pclGetEvaluateur()->pclGetExpression()
                                                                        : nullptr;
      if (pcl == pclArgument || (pcl != nullptr && pclArgument != nullptr && *pcl == *pclArgument))
        return m_tabAgregats[i];
    }
    return nullptr;
  }
  void vxAjouteColonneAgregat(CColonneAgregat* pcl) override {
    pcl->dwAddRef();
    m_tabAgregats.push_back(pcl);
  }
  void LibereAgregats() {
    for (CColonneAgregat* pcl : m_tabAgregats) pcl->dwRelease();
    m_tabAgregats.clear();
  }
  std::vector<CColonneAgregat*> m_tabAgregats;
  void vSetCorrelation() override { m_bCorrele = true; }
  IDataAccess* pclGetDataAccess() override { return m_piAccesDonnees; }
  bool vbAvecVerifQB() const override { return m_bVerifQB; }
  // Its kind, and what it says of a partial SELECT with ORDER BY (the key
  // of a one-entry ORDER BY and the composite keys of its order, empty:
  // none) and of its execution mode.
  int eGetType() const override { return m_eType; }
  int vePartiel() const override { return m_ePartiel; }
  bool vbPourCent() const override { return m_bPourCent; }
  bool vbOrderBy() const override { return m_bOrderBy; }
  bool vbColonneTri() const override { return m_bColonneTri; }
  int vnGetNbPartiel() const override { return m_nPartiel; }
  int vnGetOffsetPartiel() const override { return m_nOffsetPartiel; }
  bool vbGetClePourTri(IDataAccess*, CXYString<wchar_t>* ps) const override {
    if (m_sCleTri.empty()) return false;
    *ps = CXYString<wchar_t>(m_sCleTri.c_str());
    return true;
  }
  bool vbEnumClefCompPourTri(int n, IDataAccess*, CXYString<wchar_t>* ps) const override {
    if (n < 0 || n >= static_cast<int>(m_tabClesCompTri.size())) return false;
    *ps = CXYString<wchar_t>(m_tabClesCompTri[static_cast<std::size_t>(n)].c_str());
    return true;
  }
  unsigned vnGetModeExecution() const override { return m_nModeExecution; }
  // Its ORDER BY entries (the test's descriptions with their directions, 1
  // descending), and whether the rule-based optimiser is analysing it.
  IInfoRubrique* vpiEnumRubriqueOrderBy(int* peSens, bool bPremier) override {
    if (bPremier) m_nOrderBy = 0;
    if (m_nOrderBy >= m_tabOrderBy.size()) return nullptr;
    const auto& st = m_tabOrderBy[m_nOrderBy++];
    if (peSens != nullptr) *peSens = st.second;
    return st.first;
  }
  bool vbAnalyseAncienOptimiseur() const override { return m_bAnalyseAncien; }
  std::vector<std::pair<IInfoRubrique*, int>> m_tabOrderBy;
  std::size_t m_nOrderBy = 0;
  bool m_bAnalyseAncien = false;
  int m_eType = 0;
  int m_ePartiel = 0;
  bool m_bPourCent = false;
  bool m_bOrderBy = false;
  bool m_bColonneTri = false;
  int m_nPartiel = 0;
  int m_nOffsetPartiel = 0;
  std::wstring m_sCleTri;
  std::vector<std::wstring> m_tabClesCompTri;
  unsigned m_nModeExecution = 0;
  bool m_bCorrele = false;
  IDataAccess* m_piAccesDonnees = nullptr;
  bool m_bVerifQB = false;
  void vAddRef() override { ++m_nRefs; }
  void vRelease() override { --m_nRefs; }
  void ResetVM() override { ++m_nResetVM; }

  const wchar_t* vpszGetAliasFrom(int n) override {
    return n >= 0 && n < static_cast<int>(m_tabFrom.size()) ? m_tabFrom[n].sAlias.c_str() : nullptr;
  }
  // A select-list entry is a column given an alias when it is a column
  // entry (the binders look entries up by their aliases).
  bool vbIsAliasColonne(int n) const override {
    const CInfoSelect* pcl = vpclGetInfoSelect(n);
    return pcl != nullptr && pcl->eGetKind() == CInfoSelect::kCOLONNE;
  }
  bool vbIsTousLiterauxUnicode() const override { return m_bTousUnicode; }
  ITableManager* vpiGetTableManager() const override { return m_piTableManager; }
  ITableManager* m_piTableManager = nullptr;
  const CCompatAnsiUnicode& vclGetCompatAnsiUnicode() const override { return m_clCompat; }
  CCompatAnsiUnicode m_clCompat;
  bool vbUseTablePhysicalName() const override { return m_bNomsPhysiques; }
  bool m_bTousUnicode = false;
  bool m_bNomsPhysiques = false;
  // The join names m_sUsing in USING (case and accents ignored); its
  // columns are merged (a signed char set) when m_bFusionUsing, as outer
  // joins ask.
  bool vbIsColonneUtiliseParUsingouNatural(CCorrecteurSql*, const wchar_t*, const wchar_t* pszColonne,
                                           void* pFusion) override {
    const bool b = !m_sUsing.empty() && bMemeNomLogique(m_sUsing.c_str(), pszColonne);
    if (b && pFusion != nullptr) *static_cast<signed char*>(pFusion) = m_bFusionUsing ? 1 : 0;
    return b;
  }
  std::wstring m_sUsing;
  bool m_bFusionUsing = false;
  // vnAjouteAccesQBDuCache answers the access of the same names before.
  bool m_bAccesRetrouves = false;

  // A FROM entry: the table's name, the alias it is reached by.
  void AjouteFrom(const wchar_t* pszTable, const wchar_t* pszAlias = nullptr) {
    m_tabFrom.push_back({pszAlias != nullptr ? pszAlias : pszTable, std::make_unique<CInfoFrom>(pszTable, nullptr)});
  }
  struct stFrom {
    std::wstring sAlias;
    std::unique_ptr<CInfoFrom> pclFrom;
  };
  struct stAcces {
    std::wstring sAlias;
    std::wstring sColonne;
    int nIndice;
    bool bPrincipale;
    std::unique_ptr<CInfoAccesQB> pclInfo;
    bool bDuCache = false;  // given through vnAjouteAccesQBDuCache
    const wchar_t* pszAliasDonne = nullptr;
    const wchar_t* pszColonneDonnee = nullptr;
  };
  std::vector<stFrom> m_tabFrom;
  std::vector<stAcces> m_tabAcces;
  ICommandeForOp* m_piPrincipale = nullptr;

  bool m_bExecution = true;
  bool m_bServeur = false;
  bool m_bExterne = false;
  int m_nTables = 3;
  int m_nColonnes = 8;
  std::vector<const COpExpression*> m_tabSelect;
  std::vector<CInfoSelect*> m_tabEntrees;
  std::wstring m_sNomRequete;  // the name of a sub-query
  int m_nRefs = 0;  // the holders the statement has (it owns itself)
  int m_nResetVM = 0;
  ILocale* m_piCollateur = nullptr;
  std::wstring m_sUtilisateur = L"alice";
  INAConnectionDescription* m_piConnexion = nullptr;  // the test's
};

class COpColonneTest final : public COpExpression {
 public:
  COpColonneTest(const wchar_t* pszNom, u32 eType, int nTable, int nColonne, ICommandeForOp* piCommande)
      : COpExpression(op::kCOLONNE, nullptr, nullptr, piCommande), m_sNom(pszNom), m_nTable(nTable),
        m_nColonne(nColonne) {
    m_eTypeQB = eType;
    AjouteTable(nTable);
    AjouteColonne(nColonne);
    m_clValeur.SetNull(true);
  }

  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB; }
  u16 vwGetKLType(CCorrecteurSql*) override {
    const CInfoType* pst = nullptr;
    return TYPERUB_bGetType(m_eTypeQB, &pst) ? pst->wTypeKL : 0;
  }
  void Evalue(CAny* pclResultat) override {
    ++m_nEvaluations;
    *pclResultat = m_clValeur;
  }
  bool bEvalue() override { return false; }
  bool vbConstant(signed char) const override { return false; }
  bool vbTypeDynamique() const override { return m_bDynamique; }
  u16 wGetTypeCle() const override { return m_wCle; }
  u16 vwGetTypeCleColonne(CCorrecteurSql*) const override { return m_wCle; }
  const wchar_t* vpszGetNomComplet() const override { return m_sNom.c_str(); }
  ILocale* xpiGetCollator() override { return m_piCollateur; }
  IEnumerationVM* piGetEnumerationVM(const ICommandeForOp*, IDataAccessSqlOp*) override { return m_piEnumeration; }
  void vRecupTypeRubriqueEspace(signed char* pbGarde, signed char* pbAutre, int* pnTaille) const override {
    if (!(m_eTypeQB == 2 || m_eTypeQB == 10 || m_eTypeQB == 11 || m_eTypeQB == 14 || m_eTypeQB == 23)) return;
    if (m_nTailleEspaces > 0) {
      *pbGarde = 1;
      if (m_nTailleEspaces > *pnTaille) *pnTaille = m_nTailleEspaces;
    } else {
      *pbAutre = 1;
    }
  }
  bool bHasOuterJoinMark() const override { return m_bMarqueJointure; }
  const wchar_t* pszGetFileName() const override { return m_sFichier.empty() ? nullptr : m_sFichier.c_str(); }
  bool vbJointureMultiFichier(const wchar_t**) override { return m_bJointureMulti; }
  void SetJoinPlus(CCommandeSqlRub*, int nCote) override { m_nCoteJointure = nCote; }
  // The digits and the size are the item's, as the binding gives them.
  void InitializeIntegerAndDecimalPart(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override {
    if (m_nPartieEntiere < 0) _GetIntegerAndDecimalPart(m_eTypeQB, &m_nPartieEntiere, &m_nPartieDecimale);
  }
  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char bTerminateur) const override {
    if (!bTerminateur) return m_nTaille;
    return m_nTaille + (m_eTypeQB == 39 || m_eTypeQB == 40 ? 2 : 1);
  }
  bool operator==(const COpExpression& other) const override {
    return other.eGetOperateur() == op::kCOLONNE && m_sNom == static_cast<const COpColonneTest&>(other).m_sNom;
  }
  COpExpression* Duplique(signed char, signed char) const override {
    auto* pcl = new COpColonneTest(m_sNom.c_str(), m_eTypeQB, m_nTable, m_nColonne, m_piCommande);
    DuplicationVers(pcl);
    pcl->m_clValeur = m_clValeur;
    pcl->m_wCle = m_wCle;
    pcl->m_piCollateur = m_piCollateur;
    pcl->m_bDynamique = m_bDynamique;
    pcl->m_nTailleEspaces = m_nTailleEspaces;
    pcl->m_bMarqueJointure = m_bMarqueJointure;
    pcl->m_piEnumeration = m_piEnumeration;
    pcl->m_nTaille = m_nTaille;
    return pcl;
  }

  std::wstring m_sNom;
  int m_nTable;
  int m_nColonne;
  CAny m_clValeur;
  u16 m_wCle = 0;
  ILocale* m_piCollateur = nullptr;
  bool m_bDynamique = false;
  int m_nTailleEspaces = 0;  // > 0: a padded text item of that size that keeps its trailing spaces
  bool m_bMarqueJointure = false;
  IEnumerationVM* m_piEnumeration = nullptr;
  long m_nTaille = 0;  // bytes of the item's value, terminator excluded
  std::wstring m_sFichier;
  bool m_bJointureMulti = false;
  int m_nCoteJointure = -1;
  int m_nEvaluations = 0;
};

// A binder whose data-model answers the test sets: eRetrouveTable answers
// m_eRetrouve (m_eRetrouvePrincipale when asked in another statement) and,
// when found, sets the table and alias; vbGetInfo gives m_eType (with the
// size, digits and locale set) unless m_bInfoOk is false.
class CCorrecteurScripte final : public CCorrecteurSql {
 public:
  using CCorrecteurSql::CCorrecteurSql;
  int eAppartientColonne(const wchar_t*, CInfoFrom*, ICommandeForOp*, tagRECT, tagRECT, signed char) override {
    return m_eAppartient;
  }
  bool bIndiceColonneOk(const wchar_t*, const wchar_t*, int nIndice, ICommandeForOp*) override {
    return nIndice <= m_nIndiceMax;
  }
  int eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char) override {
    ++m_nRetrouve;
    const int e = piCommande == m_piPrincipale ? m_eRetrouvePrincipale : m_eRetrouve;
    if (e == kTROUVEE) {
      clColonne.SetNomTable(m_sTable.c_str());
      clColonne.SetNomAliasTable(m_sAlias.c_str());
    }
    return e;
  }
  bool vbGetInfo(const wchar_t*, CTableauView*, const wchar_t*, ICommandeForOp*, u32& eType, unsigned& nTaille,
                 int* pnEntiere, int* pnDecimale, CXYString<wchar_t>& sLocale, CAny*, IEnumerationVM**,
                 ICombinaisonVM**, signed char, tagRECT) override {
    ++m_nInfo;
    eType = m_eType;
    nTaille = m_nTaille;
    *pnEntiere = 7;
    *pnDecimale = 2;
    sLocale = CXYString<wchar_t>(L"fr-FR");
    return m_bInfoOk;
  }

  int m_eAppartient = 0;
  int m_nIndiceMax = 1000;
  int m_eRetrouve = kABSENTE;
  int m_eRetrouvePrincipale = kABSENTE;
  ICommandeForOp* m_piPrincipale = nullptr;
  std::wstring m_sTable = L"T";
  std::wstring m_sAlias = L"T";
  u32 m_eType = 4;
  unsigned m_nTaille = 4;
  bool m_bInfoOk = true;
  int m_nRetrouve = 0;
  int m_nInfo = 0;
};

// The tree as text, for tables of rewritings: a column by its name, a
// literal by its value as text (quoted when a text, "NULL", a prefix's
// upper bound followed by "+"), a node with two operands as
// "(a op b)", one with one operand as "op(a)", a negated node preceded by
// "~" (a column node by its column's name).
inline std::wstring TexteArbre(const COpExpression* pcl) {
  if (pcl == nullptr) return L"?";
  std::wstring s = pcl->bNegation() ? L"~" : L"";
  const eOPEXPRESSION e = pcl->eGetOperateur();
  if (e == op::kCOLONNE) {
    if (const auto* pclTest = dynamic_cast<const COpColonneTest*>(pcl)) return s + pclTest->m_sNom;
    const CColonne* pclColonne = static_cast<const COpColonne*>(pcl)->pclGetColonne();
    return s + (pclColonne != nullptr ? pclColonne->pszGetNomColonne() : L"?");
  }
  if (e == op::kLITTERAL) {
    CAny cl(*const_cast<COpExpression*>(pcl)->pclGetValeur());
    if (cl.bEstNull()) return s + L"NULL";
    const bool bTexte = cl.nGetTypeCode() == 16 || cl.nGetTypeCode() == 19 || cl.nGetTypeCode() == 18 ||
                        cl.nGetTypeCode() == 110;
    const wchar_t* psz = nullptr;
    cl.__nCastToString(&psz, nullptr);
    s += bTexte ? L"'" + std::wstring(psz != nullptr ? psz : L"") + L"'" : std::wstring(psz != nullptr ? psz : L"");
    return pcl->vbIsBorneSupLike() ? s + L"+" : s;
  }
  const COpExpression* pcl1 = pcl->pclGetOperande1();
  const COpExpression* pcl2 = pcl->pclGetOperande2();
  if (pcl2 != nullptr) return s + L"(" + TexteArbre(pcl1) + L" " + COpExpression::s_pszTexte(e) + L" " + TexteArbre(pcl2) + L")";
  return s + COpExpression::s_pszTexte(e) + L"(" + (pcl1 != nullptr ? TexteArbre(pcl1) : L"") + L")";
}

// Types every node of the tree (as the checks leave it), operands first.
inline void TypeArbre(COpExpression* pcl, ICommandeForOp* piCommande) {
  if (pcl == nullptr) return;
  unsigned int n = 0;
  while (COpExpression** ppcl = pcl->vppclGetOperande(n)) TypeArbre(*ppcl, piCommande);
  pcl->eGetTypeQB(nullptr, piCommande, nullptr);
}

// The engine's utility object, from a library of its own
// (vjtestutilmoteur.dylib) bound to this process's machine and allocator,
// seen through a holder that counts the key forms asked.
class CQBUtilMoteur final : public IQBUtil {
 public:
  // Loads the library once and binds it; false when it cannot.
  bool bLie(void* hMachine, IStrMemAlloc* piAllocateur) {
    static void* s_h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
    if (s_h == nullptr) return false;
    auto pfn = reinterpret_cast<IQBUtil* (*)(void*, IStrMemAlloc*)>(dlsym(s_h, "pVJUtilitaireMoteur"));
    auto pfnCache = reinterpret_cast<IQBManager* (*)()>(dlsym(s_h, "pVJCacheChainesMoteur"));
    m_pi = pfn != nullptr ? pfn(hMachine, piAllocateur) : nullptr;
    m_clCache.m_pi = pfnCache != nullptr ? pfnCache() : nullptr;
    m_pfnUnicodeCles = reinterpret_cast<void (*)(IUnicodeManager*)>(dlsym(s_h, "VJUnicodeClesMoteur"));
    return m_pi != nullptr && m_clCache.m_pi != nullptr && m_pfnUnicodeCles != nullptr;
  }
  // The Unicode manager of the key forms it makes, as the running engine's
  // gives them: a key ignoring accents or punctuation maps its texts.
  void DonneUnicodeDesCles(IUnicodeManager* pi) { m_pfnUnicodeCles(pi); }
  long nQB6PhysicalItemSize(unsigned int eType, unsigned short nTaille, int nPrecision) override {
    return m_pi->nQB6PhysicalItemSize(eType, nTaille, nPrecision);
  }
  void xCalculateGenericKeyValue(CAny* pclCle, CAny* pclValeur, unsigned int eType, unsigned short wCle,
                                 signed char b) override {
    ++m_nFormesCle;
    m_pi->xCalculateGenericKeyValue(pclCle, pclValeur, eType, wCle, b);
  }
  unsigned short wMergeKeyType(unsigned short a, unsigned short b) override { return m_pi->wMergeKeyType(a, b); }
  IQBManager* piGetQBManager() override { return &m_clCache; }
  // The engine's own new, empty descriptions.
  void* piGetQBItemDescription() override { return m_pi->piGetQBItemDescription(); }
  void* piGetQBDataSourceDescription() override { return m_pi->piGetQBDataSourceDescription(); }
  // The dynamic compiler the test gives (none: the error 28000011 naming
  // KL, as a missing compiler's).
  ICompilateur* piGetDynCompile(CXError* pclErreur) override {
    ++m_nCompilateurs;
    if (m_piCompilateur == nullptr && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo28, 28000011u, L"KL");
    return m_piCompilateur;
  }
  int m_nFormesCle = 0;
  // The current client machine it gives (null: none), and the times it was
  // given and handed back.
  IVM* piGetIVMCouranteClient(CXError*) override {
    if (m_piVMClient != nullptr) ++m_nVMPrises;
    return m_piVMClient;
  }
  void ReleaseIVMCouranteCliente() override { ++m_nVMRendues; }
  IVM* m_piVMClient = nullptr;
  int m_nVMPrises = 0;
  int m_nVMRendues = 0;
  ICompilateur* m_piCompilateur = nullptr;
  int m_nCompilateurs = 0;

  // The engine's case-sensitive string cache (a cache of the library's own
  // core), counting the references the SQL library holds, from any thread
  // (statements run on several at once).
  class CCacheChaines final : public IQBManager {
   public:
    const wchar_t* __vpszGetStringFromCaseSensitiveCache__(const wchar_t* psz) override {
      const wchar_t* pszCache = m_pi != nullptr ? m_pi->__vpszGetStringFromCaseSensitiveCache__(psz) : nullptr;
      if (pszCache != nullptr) ++m_nReferences;
      return pszCache;
    }
    void __vReleaseStringFromCaseSensitiveCache__(const wchar_t* psz) override {
      --m_nReferences;
      m_pi->__vReleaseStringFromCaseSensitiveCache__(psz);
    }
    void __vAddRefFromCaseSensitiveCache__(const wchar_t* psz) override {
      ++m_nReferences;
      m_pi->__vAddRefFromCaseSensitiveCache__(psz);
    }
    IQBContextExtended* piGetCopyOfContext(IQBContext*, int, CXError*) override { return nullptr; }
    IQBManager* m_pi = nullptr;
    std::atomic<long> m_nReferences = 0;
  };
  CCacheChaines m_clCache;

 private:
  IQBUtil* m_pi = nullptr;
  void (*m_pfnUnicodeCles)(IUnicodeManager*) = nullptr;
};

// Binds the machine library and the engine's utility object for SQL code run
// outside a test fixture (the benchmarks): null once both are bound, else
// what failed.
inline const char* pszLieMachineEtUtilMoteur(CMachineCalculTest& clMachine, CQBUtilMoteur& clUtil) {
  if (!clMachine.bLiee()) return "the machine library could not be bound";
  TYPERUB_Init();
  if (!clUtil.bLie(CMachineCalculTest::s_hMachine(), clMachine.piStrMemAlloc()))
    return "the engine's utility object could not be bound";
  CSQLManager::ms_piQBUtil.store(&clUtil);
  return nullptr;
}

class CUnicodeCharge {
 public:
  // The manager of the Unicode library (loaded once, never unloaded).
  static IUnicodeManager* s_piManager() {
    static IUnicodeManager* s_pi = [] () -> IUnicodeManager* {
      void* h = dlopen(VJ_UNI_PATH, RTLD_NOW | RTLD_LOCAL);
      if (h == nullptr) return nullptr;
      auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(h, "bInitLibrary"));
      auto pfnProxy = reinterpret_cast<void* (*)(int)>(dlsym(h, "pQueryProxy"));
      if (pfnInit == nullptr || pfnProxy == nullptr || !pfnInit(nullptr)) return nullptr;
      return static_cast<IUnicodeManager*>(pfnProxy(76));
    }();
    return s_pi;
  }
};

class CTestArbresSQL : public CTestMachineCalcul {
 protected:
  void SetUp() override {
    CTestMachineCalcul::SetUp();
    TYPERUB_Init();
    ASSERT_TRUE(m_clQBUtil.bLie(CMachineCalculTest::s_hMachine(), m_clMachine.piStrMemAlloc()));
    m_piQBUtilAvant = CSQLManager::ms_piQBUtil.exchange(&m_clQBUtil);
    IUnicodeManager* pi = CUnicodeCharge::s_piManager();
    ASSERT_NE(pi, nullptr);
    m_clQBUtil.DonneUnicodeDesCles(pi);
    m_piCollateur = pi->piGetLocale("FR\tFR\t", nullptr, 0, 0);
    ASSERT_NE(m_piCollateur, nullptr);
    m_nVivants = COpExpression::s_nGetNbVivants();
    m_nNoms = m_clQBUtil.m_clCache.m_nReferences;
  }
  void TearDown() override {
    m_clCommande.LibereAgregats();
    for (COpExpression* pcl : m_tabRefs) pcl->dwRelease();
    m_tabRefs.clear();
    m_clCommande.m_tabAcces.clear();  // their texts are the machine's blocks
    m_clCommande.m_tabFrom.clear();   // their names are the cache's
    EXPECT_EQ(COpExpression::s_nGetNbVivants(), m_nVivants);
    EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences.load(), m_nNoms) << "names of the string cache left held";
    if (m_piCollateur != nullptr) m_piCollateur->Release();
    CSQLManager::ms_piQBUtil.store(m_piQBUtilAvant);
    CTestMachineCalcul::TearDown();
  }

  // A node held by the fixture until the test ends (one reference).
  template <class T>
  T* Tient(T* pcl) {
    pcl->dwAddRef();
    m_tabRefs.push_back(pcl);
    return pcl;
  }
  COpColonneTest* Col(const wchar_t* pszNom, u32 eType, int nTable = 0, int nColonne = 0) {
    return new COpColonneTest(pszNom, eType, nTable, nColonne, &m_clCommande);
  }
  COpExpression* Lit(const CAny& cl) {
    auto* pcl = new COpLitteral(new CAny(cl), 0);
    pcl->SetRequete(&m_clCommande);
    return pcl;
  }
  COpExpression* Lit(int n) { return Lit(AnyEntier32(n)); }
  COpExpression* LitTexte(const wchar_t* psz) { return Lit(AnyTexte(CXYString<char>(std::string(psz, psz + wcslen(psz)).c_str()))); }
  COpExpression* LitNull() {
    CAny cl;
    cl.__SetType(1);
    cl.SetNull(true);
    return Lit(cl);
  }
  COpExpression* LitBool(bool b) { return Lit(AnyEntier(1, b ? 1 : 0)); }
  COpExpression* Op(eOPEXPRESSION e, COpExpression* a, COpExpression* b = nullptr) {
    return new COpExpression(e, a, b, &m_clCommande);
  }
  // The value of a tree for the current values of its columns.
  CAny Evalue(COpExpression* pcl) {
    CAny cl;
    pcl->Evalue(&cl);
    return cl;
  }

  CCommandeScriptee m_clCommande;
  CQBUtilMoteur m_clQBUtil;
  ILocale* m_piCollateur = nullptr;
  std::vector<COpExpression*> m_tabRefs;

 private:
  IQBUtil* m_piQBUtilAvant = nullptr;
  long m_nVivants = 0;
  long m_nNoms = 0;
};

}  // namespace vj::test
