// The SQL library's item enumeration of a query as the engine's tests see
// it, until the SQL library comes: the test scripts the item descriptions
// of the column enumerations and the union name (the other parts of a
// statement enumerate nothing); the walks are counted. The expressions of
// the SQL library (compiled by the query manager, or computing a valued
// column) are scripted here too: they count themselves, so that a test
// can check each one was given back, and write down their preparations.
//
//   test::CFakeEnumInfoRubrique clEnum;
//   clEnum.m_tabTous.push_back({L"CLIENT", L"NOM", nullptr, 0});
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "db/module/CXErrorModule7.h"
#include "include/IDataAccess.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IExpEvaluable.h"
#include "include/IInfoRubrique.h"
#include "sql/optimizer/CEnumInfoRubriqueNop.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {
class IDataAccessSqlOp;
}

namespace vj::test {

// What an expression answers.
struct STExpressionScriptee {
  bool bCompile = true;       // false: no expression (the error nErreur, when set)
  unsigned int nErreur = 0;   // user error of a failed compilation
  bool bDeterministe = true;
  bool bPrecise = true;
  int eTypeQB = 8;            // engine type of the result
  int nEntiers = 0;
  int nDecimales = 0;
  int nTaille = 4;
  bool bEvalue = true;        // false: evaluation fails
  unsigned int nErreurEvaluation = 0;  // the user error of that failure (0: none)
  // What an evaluation that does not fail gives (none: the integer 0),
  // with the data access the expression was compiled against.
  std::function<void(IDataAccessSqlOp*, CAny*)> fnValeur;
  bool bConstante = true;     // what vbConstant answers
  std::wstring sSQL;          // its text (empty: none)
  // Where each preparation is written down (null: nowhere): the data
  // access given, null for the form without one.
  std::vector<IDataAccess*>* ptabInits = nullptr;
};

// An expression of the SQL library; it evaluates to the integer 0.
class CFakeExpEvaluable final : public IExpEvaluable {
 public:
  // With the maker's reference, or (bSansReference) none: an item
  // information hands out its expressions without one, the engine taking
  // its own.
  CFakeExpEvaluable(const STExpressionScriptee& st, int* pnVivantes, IDataAccessSqlOp* piAcces = nullptr,
                    bool bSansReference = false)
      : m_st(st), m_pnVivantes(pnVivantes), m_piAcces(piAcces) {
    if (m_pnVivantes != nullptr) ++*m_pnVivantes;
    if (!bSansReference) dwAddRef();  // the maker's reference
  }
  u32 dwRelease() override {
    if (dwGetRefCount() == 1 && m_pnVivantes != nullptr) --*m_pnVivantes;
    return CVJUnknown::dwRelease();
  }
  // A copy answers as this one does, counted with the living ones.
  IExpEvaluable* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo*, unsigned) override {
    auto* pcl = new CFakeExpEvaluable(m_st, m_pnVivantes, m_piAcces);
    pcl->m_pclOriginal = this;
    if (pclCopies != nullptr) pclCopies->bAddElement(static_cast<IExpEvaluable*>(this), static_cast<IExpEvaluable*>(pcl));
    return pcl;
  }
  bool bGetInterfaceHashReference(IExpEvaluable** ppiCopie, CHashTableBounce* pclCopies, unsigned) override {
    void* p = nullptr;
    *ppiCopie = nullptr;
    if (pclCopies == nullptr || !pclCopies->bGetElement(static_cast<IExpEvaluable*>(this), &p, nullptr)) return false;
    *ppiCopie = static_cast<IExpEvaluable*>(p);
    return true;
  }
  // The expression this one was copied from (null: an original).
  const CFakeExpEvaluable* pclGetOriginal() const { return m_pclOriginal; }
  u32 nGetRef() const { return dwGetRefCount(); }
  bool bEvalue(CAny* pclResultat) override {
    if (!m_st.bEvalue) {
      if (m_st.nErreurEvaluation != 0) m_clErreur.SetUserError(&gstMyModuleInfo7, m_st.nErreurEvaluation);
      return false;
    }
    if (m_st.fnValeur) {
      m_st.fnValeur(m_piAcces, pclResultat);
      return true;
    }
    pclResultat->__SetType(8);
    const int n = 0;
    pclResultat->pclGetKind()->SetValue(&n, sizeof(n));
    pclResultat->SetFlags(0);
    return true;
  }
  const wchar_t* vpszGetNomFullText() override { return nullptr; }
  CXError* vpclGetEvaluationError() override { return &m_clErreur; }
  bool vbDeterministic() const override { return m_st.bDeterministe; }
  bool vbPrecise() const override { return m_st.bPrecise; }
  u32 eGetTypeQB() const override { return m_st.eTypeQB; }
  int vnGetIntegerPart() const override { return m_st.nEntiers; }
  int vnGetDecimalPart() const override { return m_st.nDecimales; }
  u32 vnGetTaillePhysique() const override { return m_st.nTaille; }
  IEnumerationVM* vpiGetEnumerationVM() const override { return nullptr; }
  ICombinaisonVM* vpiGetCombinaisonVM() const override { return nullptr; }
  bool vbConstant(signed char) const override { return m_st.bConstante; }
  bool vbGetSQL(CXYString<wchar_t>* psTexte) override {
    if (m_st.sSQL.empty()) return false;
    *psTexte = CXYString<wchar_t>(m_st.sSQL.c_str());
    return true;
  }
  void xInit() override {
    if (m_st.ptabInits != nullptr) m_st.ptabInits->push_back(nullptr);
  }
  void xInit(IDataAccessSqlOp* piAcces) override {
    if (m_st.ptabInits != nullptr) m_st.ptabInits->push_back(static_cast<IDataAccess*>(piAcces));
  }

 private:
  ~CFakeExpEvaluable() override = default;
  STExpressionScriptee m_st;
  int* m_pnVivantes;
  IDataAccessSqlOp* m_piAcces;
  _CXErrorModule7 m_clErreur;
  const CFakeExpEvaluable* m_pclOriginal = nullptr;
};

class CFakeInfoRubrique final : public IInfoRubrique {
 public:
  // Null names stay null.
  CFakeInfoRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszAlias, int eType)
      : m_bFichier(pszFichier != nullptr),
        m_bAlias(pszAlias != nullptr),
        m_sFichier(pszFichier != nullptr ? pszFichier : L""),
        m_sRubrique(pszRubrique != nullptr ? pszRubrique : L""),
        m_sAlias(pszAlias != nullptr ? pszAlias : L""),
        m_eType(eType) {}
  ~CFakeInfoRubrique() override = default;
  const wchar_t* pszGetNomFichier() const override { return m_bFichier ? m_sFichier.c_str() : nullptr; }
  const wchar_t* pszGetNomRubrique() const override { return m_sRubrique.c_str(); }
  const wchar_t* pszGetNomRubriqueOriginale() const override { return m_sOriginale.c_str(); }
  int nGetIndice() const override { return m_nIndice; }
  int nGetTaillePhysique(IDataAccess*) override { return m_nTaille; }
  int eGetTypeQB(IDataAccess*) override { return m_eTypeQB; }
  const wchar_t* vpszGetNomAlias() const override { return m_bAlias ? m_sAlias.c_str() : nullptr; }
  int eGetTypeRubrique() const override { return m_eType; }
  IInfoRubrique* piGetColonneAgregat() override { return m_pclAgregat; }
  CAny clGetValeurDefaut(IDataAccess*) const override { return {}; }
  int nGetTaillePhysique() const override { return m_nTaille; }
  int eGetTypeQB() const override { return m_eTypeQB; }
  CAny clGetValeurDefaut() const override { return {}; }
  const CAny* pclGetValeurDefaut() const override { return nullptr; }
  // A valued column with m_pnExpressions set computes through a new
  // scripted expression (counted there); any other column has none.
  IExpEvaluable* piGetNewColonneCalcule(IDataAccess* piAcces) override {
    m_tabAccesCalcul.push_back(piAcces);
    if (m_eType != IInfoRubrique::kRUBRIQUE_VALUEE || m_pnExpressions == nullptr) return nullptr;
    return new CFakeExpEvaluable(m_stExpression, m_pnExpressions, nullptr, true);
  }
  int eGetOpExpression() const override { return m_eOperateur; }
  const wchar_t* pszGetAliasColInterne() const override { return m_bAliasInterne ? m_sAliasInterne.c_str() : nullptr; }
  IExpOpExpression* piGetExpOpExpression() const override { return nullptr; }
  tagRECT stGetPosition() const override { return {}; }
  const wchar_t* pszGetNomFichierOriginal() const override { return m_bFichier ? m_sFichier.c_str() : nullptr; }
  int eGetOption() const override { return m_eOption; }
  void GetIntegerAndDecimalPart(IDataAccess*, int* pnEntiers, int* pnDecimales) const override {
    if (m_nEntiers >= 0) *pnEntiers = m_nEntiers;
    if (m_nDecimales >= 0) *pnDecimales = m_nDecimales;
  }
  const CAny* pclGetStringAggParameter() const override { return m_pclSeparateur; }
  const wchar_t* pszGetUnicodeLocale(IDataAccess*) const override {
    return m_sLocale.empty() ? nullptr : m_sLocale.c_str();
  }
  IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess*) const override { return nullptr; }
  ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess*) const override { return nullptr; }
  int vnGetIntegerPart() const override { return m_nEntiers; }
  int vnGetDecimalPart() const override { return m_nDecimales; }
  bool vbIsInvisible() const override { return m_bInvisible; }
  // An aggregate column (kind 2): its own description (the test's), whose
  // operator code, aggregated item (none: COUNT(*)) and separator it gives;
  // option 0 makes it DISTINCT.
  IInfoRubrique* m_pclAgregat = nullptr;
  int m_eOperateur = 0;
  bool m_bAliasInterne = false;
  std::wstring m_sAliasInterne;
  int m_eOption = 1;
  const CAny* m_pclSeparateur = nullptr;
  // What the column says of its item: the original name, size and engine
  // type, digits (-1: unknown), locale, element (from 1, -1: the whole
  // item), hidden flag, and its expression.
  int m_nIndice = -1;
  bool m_bInvisible = false;
  STExpressionScriptee m_stExpression;
  int* m_pnExpressions = nullptr;
  std::vector<IDataAccess*> m_tabAccesCalcul;  // the accesses its expression was asked for
  std::wstring m_sOriginale;
  int m_nTaille = 0;
  int m_eTypeQB = 0;
  int m_nEntiers = -1;
  int m_nDecimales = -1;
  std::wstring m_sLocale;

 private:
  bool m_bFichier;
  bool m_bAlias;
  std::wstring m_sFichier;
  std::wstring m_sRubrique;
  std::wstring m_sAlias;
  int m_eType;
};

class CFakeEnumInfoRubrique final : public CEnumInfoRubriqueNop {
 public:
  virtual ~CFakeEnumInfoRubrique() = default;
  // Those columns of the table as the SQL library enumerates a SELECT *
  // (each under its own original name).
  void AjouteColonnes(const wchar_t* pszTable, std::initializer_list<const wchar_t*> lst) {
    for (const wchar_t* psz : lst) {
      m_tabTous.push_back({pszTable, psz, nullptr, 0});
      m_tabTous.back().m_sOriginale = psz;
    }
  }
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override { return __piSuivant(m_tabOUT, &m_nOUT, bPremier); }
  IInfoRubrique* piEnumRubriqueHaving(signed char bPremier) override {
    return __piSuivant(m_tabHaving, &m_nHaving, bPremier);
  }
  IInfoRubrique* piEnumRubriqueGroupe(signed char bPremier) override {
    return __piSuivant(m_tabGroupe, &m_nGroupe, bPremier);
  }
  IInfoRubrique* piEnumRubriqueAll(signed char bPremier) override {
    return __piSuivant(m_tabTous, &m_nTous, bPremier);
  }
  int nGetNbRubriqueGroupe() override { return static_cast<int>(m_tabGroupe.size()); }
  const wchar_t* pszGetNomUnion() override { return m_sUnion.empty() ? nullptr : m_sUnion.c_str(); }
  int eGetOptionJointure() override { return m_eOptionJointure; }
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char bPremier) override {
    return __piSuivant(m_tabPartiel, &m_nPartiel, bPremier);
  }

  // Every column (piEnumRubriqueAll), the output ones (piEnumRubriqueOUT),
  // the invisible and output ones (piEnumRubriqueInvisibleEtOUT).
  std::vector<CFakeInfoRubrique> m_tabTous;
  std::vector<CFakeInfoRubrique> m_tabOUT;
  std::vector<CFakeInfoRubrique> m_tabPartiel;
  // The GROUP BY items and the columns HAVING reads.
  std::vector<CFakeInfoRubrique> m_tabGroupe;
  std::vector<CFakeInfoRubrique> m_tabHaving;
  std::wstring m_sUnion;
  int m_eOptionJointure = 0;  // the join option of a product or join node
  int m_nAppels = 0;

 private:
  IInfoRubrique* __piSuivant(std::vector<CFakeInfoRubrique>& tab, std::size_t* pn, signed char bPremier) {
    ++m_nAppels;
    if (bPremier) *pn = 0;
    return *pn < tab.size() ? &tab[(*pn)++] : nullptr;
  }
  std::size_t m_nTous = 0;
  std::size_t m_nOUT = 0;
  std::size_t m_nPartiel = 0;
  std::size_t m_nGroupe = 0;
  std::size_t m_nHaving = 0;
};

}  // namespace vj::test
