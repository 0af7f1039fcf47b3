// A scripted query manager of the SQL library: each compilation answers the
// expression the test described (or fails with the error it gave), and
// records the text, the options and whether a table, an access and a
// connection were passed. Expressions count themselves, so that a test can
// check each one was given back. It is installed into the engine manager
// for the life of the object.
#pragma once

#include <string>

#include "include/IExpEvaluable.h"
#include "include/IRequeteManager.h"

namespace vj::test {

// What the next expression answers.
struct STExpressionScriptee {
  bool bCompile = true;       // false: no expression, the error filled
  unsigned int nErreur = 0;   // user error of a failed compilation
  bool bDeterministe = true;
  bool bPrecise = true;
  int eTypeQB = 8;            // engine type of the result
  int nEntiers = 0;
  int nDecimales = 0;
  int nTaille = 4;
  bool bEvalue = true;        // false: evaluation fails
  bool bConstante = true;     // what vbConstant answers
};

class CFakeRequeteManager final : public IRequeteManager {
 public:
  CFakeRequeteManager();
  ~CFakeRequeteManager();
  CFakeRequeteManager(const CFakeRequeteManager&) = delete;
  CFakeRequeteManager& operator=(const CFakeRequeteManager&) = delete;

  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int Release() override { return 0; }  // the test owns it
  IExpEvaluable* vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription* piTable,
                                  IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion, int nOptions,
                                  CXError* pclErreur) override;

  STExpressionScriptee m_stProchaine;
  // The last call.
  std::wstring m_sTexte;
  int m_nOptions = -1;
  bool m_bAvecAcces = false;
  bool m_bAvecConnexion = false;
  int m_nAppels = 0;
  // Expressions made and not yet given back.
  int m_nVivantes = 0;
};

}  // namespace vj::test
