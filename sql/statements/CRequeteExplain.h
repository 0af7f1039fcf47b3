// CRequeteExplain: EXPLAIN select. Its result is one row of one column,
// "EXPLAIN", whose value is an XML document telling how the engine would
// run the SELECT: the root element "explain" around the plan the engine's
// data accesses write (IDataAccess::vExplain).
//
// The SELECT is planned by the query manager with the execute-now option
// cleared, so that nothing of it runs and no record is read; the document
// comes from the XML component (component 4, object 10, through the library
// shop), and is written to text in one piece; the text is put in a one-row
// memory table, whose snapshot is the result.
//
// The statement describes its own single result column (IEnumInfoRubrique):
// the output enumerations give "EXPLAIN" once, every other one nothing.
//
// Threads: one statement belongs to one thread at a time; another thread
// works on its context copy.
#pragma once

#include "include/IDocumentXML.h"
#include "include/IInfoRubrique.h"
#include "sql/optimizer/CEnumInfoRubriqueNop.h"
#include "sql/statements/CCommandeSql.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

class CRequeteSelect;
class IDataAccess;

// A column description that describes nothing.
class CInfoRubriqueNop : public IInfoRubrique {
 public:
  const wchar_t* pszGetNomFichier() const override { return nullptr; }
  const wchar_t* pszGetNomRubrique() const override { return nullptr; }
  const wchar_t* pszGetNomRubriqueOriginale() const override { return nullptr; }
  int nGetIndice() const override { return -1; }
  int nGetTaillePhysique(IDataAccess*) override { return 0; }
  int eGetTypeQB(IDataAccess*) override { return 0; }
  const wchar_t* vpszGetNomAlias() const override { return nullptr; }
  int eGetTypeRubrique() const override { return kRUBRIQUE_VALUEE; }
  IInfoRubrique* piGetColonneAgregat() override { return nullptr; }
  CAny clGetValeurDefaut(IDataAccess*) const override { return CAny(); }
  int nGetTaillePhysique() const override { return 0; }
  int eGetTypeQB() const override { return 0; }
  CAny clGetValeurDefaut() const override { return CAny(); }
  const CAny* pclGetValeurDefaut() const override { return nullptr; }
  IExpEvaluable* piGetNewColonneCalcule(IDataAccess*) override { return nullptr; }
  int eGetOpExpression() const override { return kOP_AUCUN; }
  const wchar_t* pszGetAliasColInterne() const override { return nullptr; }
  IExpOpExpression* piGetExpOpExpression() const override { return nullptr; }
  tagRECT stGetPosition() const override { return tagRECT{}; }
  const wchar_t* pszGetNomFichierOriginal() const override { return nullptr; }
  int eGetOption() const override { return 0; }
  void GetIntegerAndDecimalPart(IDataAccess*, int*, int*) const override {}
  const CAny* pclGetStringAggParameter() const override { return nullptr; }
  const wchar_t* pszGetUnicodeLocale(IDataAccess*) const override { return nullptr; }
  IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess*) const override { return nullptr; }
  ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess*) const override { return nullptr; }
  int vnGetIntegerPart() const override { return -1; }
  int vnGetDecimalPart() const override { return -1; }
  bool vbIsInvisible() const override { return false; }

 private:
  static constexpr int kOP_AUCUN = 48;  // the expression kind of no operation
};

// Where the XML component writes a document: the 8-bit string given takes
// the bytes.
template <class S>
class CContenuXMLSortie final : public IDocumentXML::IContenuXMLSortie {
 public:
  explicit CContenuXMLSortie(S* ps) : m_ps(ps) {}
  bool vbContenuXML(const char* pOctets, int nLongueur, CXError*) override {
    m_ps->Vide();
    return nLongueur <= 0 || m_ps->nConcat(pOctets, nLongueur) == 0;
  }

 private:
  S* m_ps;
};

class CRequeteExplain final : public CCommandeSql, public CEnumInfoRubriqueNop {
 public:
  // The one result column.
  class CInfoRubriqueExplain final : public CInfoRubriqueNop {
   public:
    static constexpr int kTYPE_TEXTE = 29;
    const wchar_t* vpszGetNomAlias() const override { return L"EXPLAIN"; }
    int eGetTypeRubrique() const override { return kRUBRIQUE_NORMALE; }
    int eGetTypeQB() const override { return kTYPE_TEXTE; }
    using CInfoRubriqueNop::eGetTypeQB;
    // Held inside its statement: the last release deletes nothing.
    u32 dwRelease() override { return _dwDropRef(); }
  };

  // The name under which the SELECT is planned.
  static constexpr const wchar_t* kNOM_PLAN = L"__EXPLAIN__";

  CRequeteExplain(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion);
  // The form a context copy fills.
  CRequeteExplain();
  ~CRequeteExplain() override;

  // The SELECT explained: the statement takes the caller's reference (one
  // held before is released).
  void SetRequete(CRequeteSelect* pclRequete);
  CRequeteSelect* pclGetRequete() const { return m_pclRequete; }

  // The result, one reference for the caller: the SELECT planned through
  // the manager, its plan written into a document of the XML component, the
  // document's text in a one-row table whose snapshot is named pszNom.
  // Throws this library's error: the shop's when there is no XML
  // component, the writer's when the document cannot be written, the
  // manager's when the SELECT cannot be planned.
  IDataAccess* xpclCreeDataAccess(CRequeteManager* pclManager, const wchar_t* pszNom, int nModeRequete);

  // ---- CCommandeSql.
  void vTerm(signed char bComplet) override;
  bool bVerification(CCorrecteurSql* pclCorrecteur) override;
  bool bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclPlacement) override;
  IEnumInfoRubrique* piGetEnumInfoRubrique() override { return this; }
  // "EXPLAIN " and the SELECT's text.
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  ICommandeSql* piGetExplainSource() override;
  bool bRemplaceParamArbre(CParameterValueSet& clValeurs, CGestionErreur* pclErreur) override;
  void vSetTableManager(ITableManager* pi) override { m_piTableManager = pi; }
  CCommandeSql* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, CCommandeSql* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;

  // ---- IEnumInfoRubrique: the result column, when asked for the first.
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override { return bPremier ? &m_clColonne : nullptr; }
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char bPremier) override {
    return bPremier ? &m_clColonne : nullptr;
  }

  ITableManager* piGetTableManager() const { return m_piTableManager; }

 private:
  // The plan as XML text.
  CXYString<char> __xsGetExplain(IDataAccess* piPlan);
  // The one-row table of the text (one reference).
  IDataAccess* __xpiCreeSortie(const CXYString<char>& sTexte);

  ITableManager* m_piTableManager = nullptr;  // borrowed
  CRequeteSelect* m_pclRequete = nullptr;    // one reference
  CInfoRubriqueExplain m_clColonne;
};

}  // namespace vj
