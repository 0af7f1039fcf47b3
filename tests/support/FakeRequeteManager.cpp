#include "tests/support/FakeRequeteManager.h"

#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

class CFakeExpEvaluable final : public IExpEvaluable {
 public:
  CFakeExpEvaluable(const STExpressionScriptee& st, int* pnVivantes) : m_st(st), m_pnVivantes(pnVivantes) {
    ++*m_pnVivantes;
  }
  u32 dwRelease() override {
    --*m_pnVivantes;
    delete this;
    return 0;
  }
  bool bEvalue(CAny* pclResultat) override {
    if (!m_st.bEvalue) return false;
    pclResultat->__SetType(8);
    const int n = 0;
    pclResultat->pclGetKind()->SetValue(&n, sizeof(n));
    pclResultat->SetFlags(0);
    return true;
  }
  CXError* vpclGetEvaluationError() override { return &m_clErreur; }
  bool vbDeterministic() override { return m_st.bDeterministe; }
  bool vbPrecise() override { return m_st.bPrecise; }
  int eGetTypeQB() override { return m_st.eTypeQB; }
  int vnGetIntegerPart() override { return m_st.nEntiers; }
  int vnGetDecimalPart() override { return m_st.nDecimales; }
  int vnGetTaillePhysique() override { return m_st.nTaille; }
  IEnumerationVM* vpiGetEnumerationVM() override { return nullptr; }
  ICombinaisonVM* vpiGetCombinaisonVM() override { return nullptr; }
  bool vbConstant(bool) override { return m_st.bConstante; }

 private:
  ~CFakeExpEvaluable() = default;
  STExpressionScriptee m_st;
  int* m_pnVivantes;
  _CXErrorModule7 m_clErreur;
};

}  // namespace

CFakeRequeteManager::CFakeRequeteManager() { CQBManager::SetRequeteManager(this); }

CFakeRequeteManager::~CFakeRequeteManager() { CQBManager::SetRequeteManager(nullptr); }

IExpEvaluable* CFakeRequeteManager::vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription*,
                                                     IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion,
                                                     int nOptions, CXError* pclErreur) {
  ++m_nAppels;
  m_sTexte = sTexte.pszGet() != nullptr ? sTexte.pszGet() : L"";
  m_nOptions = nOptions;
  m_bAvecAcces = piAcces != nullptr;
  m_bAvecConnexion = piConnexion != nullptr;
  if (!m_stProchaine.bCompile) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, m_stProchaine.nErreur);
    return nullptr;
  }
  return new CFakeExpEvaluable(m_stProchaine, &m_nVivantes);
}

}  // namespace vj::test
