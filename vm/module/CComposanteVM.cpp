#include "vm/module/CComposanteVM.h"

#include <array>
#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CObjetTacheParallele.h"

namespace vj {

namespace {

// Declared types by property number.
constexpr u32 kTypes[CComposanteVM::kNB_PROPRIETES] = {
    8,  8,  8,  8,  8,  8,  8,  24, 25, 121, 8,  8,  1,  1,  1,  1,  8, 1, 1, 1, 8, 121,
    8,  8,  1,  1,  8,  1,  13, 13, 13, 13,  9,  8,  1,  31, 61, 61, 31, 8, 8, 8, 8, 1,
};

constexpr std::array<STKLProprieteVM, CComposanteVM::kNB_PROPRIETES> kTable = [] {
  std::array<STKLProprieteVM, CComposanteVM::kNB_PROPRIETES> t{};
  for (u32 n = 0; n < CComposanteVM::kNB_PROPRIETES; ++n) {
    const bool bPolice = (n >= 10 && n <= 19) || n == 22;
    t[n] = {1042 + n, 0, 0, n == 9 ? 0u : (bPolice ? 0x00200000u : 0x01000000u), bPolice ? 0x80u : 0u, kTypes[n], n};
  }
  return t;
}();

}  // namespace

const STKLProprieteVM CComposanteVM::ms_pstTabPropriete[kNB_PROPRIETES] = {
    kTable[0],  kTable[1],  kTable[2],  kTable[3],  kTable[4],  kTable[5],  kTable[6],  kTable[7],  kTable[8],
    kTable[9],  kTable[10], kTable[11], kTable[12], kTable[13], kTable[14], kTable[15], kTable[16], kTable[17],
    kTable[18], kTable[19], kTable[20], kTable[21], kTable[22], kTable[23], kTable[24], kTable[25], kTable[26],
    kTable[27], kTable[28], kTable[29], kTable[30], kTable[31], kTable[32], kTable[33], kTable[34], kTable[35],
    kTable[36], kTable[37], kTable[38], kTable[39], kTable[40], kTable[41], kTable[42], kTable[43],
};

namespace {

const wchar_t kSEPARATEUR_LIGNE[] = L"\r\n";
const wchar_t kSEPARATEUR_COLONNE[] = L"\t";

}  // namespace

CComposanteVM::CComposanteVM() : CKLLibrary(&gstMyModuleInfo0) {}

bool CComposanteVM::vbAppelleMethode(const char* pszMethode, const STArgumentStub* ptabArgument, int nNbArgument,
                                     CResultatStub& clResultat, STKLAppel* pstAppel) {
  const STMethodeIntegree* pst = CTableMethodesIntegrees::s_pstCherche(pszMethode);
  if (pst == nullptr) {
    // The task functions read their syntax from the call's values.
    return CFonctionTacheParallele::s_bAppelleMethode(pszMethode, pstAppel, clResultat, pclGetError());
  }
  CAppelIntegre clAppel(*this, ptabArgument, nNbArgument, clResultat, pstAppel);
  pst->pfnMethode(clAppel);
  return true;
}

bool CComposanteVM::vbAppelleLiaison(int nLiaison, const STArgumentStub* ptabArgument, int nNbArgument,
                                     CResultatStub& clResultat, STKLAppel* pstAppel) {
  // The body of each binding, found once by its method's name (none for a
  // name that the families do not hold).
  const std::vector<CStubsComposanteVM::STLiaison>& tabLiaison = CStubsComposanteVM::s_clGet().tabLiaison();
  if (nLiaison < 0 || static_cast<std::size_t>(nLiaison) >= tabLiaison.size()) return false;
  const STMethodeIntegree* pst = tabLiaison[static_cast<std::size_t>(nLiaison)].pstCorps;
  if (pst == nullptr) {
    return vbAppelleMethode(tabLiaison[static_cast<std::size_t>(nLiaison)].sMethode.c_str(), ptabArgument, nNbArgument,
                            clResultat, pstAppel);
  }
  CAppelIntegre clAppel(*this, ptabArgument, nNbArgument, clResultat, pstAppel);
  pst->pfnMethode(clAppel);
  return true;
}

void* CComposanteVM::pGetVariableAdresse(int nVariable) {
  if (nVariable != 0) return nullptr;
  CVM* pclVM = __pclVMAppel();
  m_nVariable = pclVM != nullptr ? static_cast<i32>(static_cast<i8>(pclVM->bErreurNonFatale() ? 1 : 0)) : 0;
  return &m_nVariable;
}

void CComposanteVM::EcritVariable(int nVariable, int) {
  if (nVariable != 0) return;
  CVM* pclVM = __pclVMAppel();
  if (pclVM != nullptr) pclVM->SetErreurNonFatale(static_cast<u8>(m_nVariable & 0xFF) != 0);
}

namespace {
CContexteExecution* pclContexte(CVM* pclVM) { return pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr; }
}  // namespace

int CComposanteVM::__Compile(const wchar_t* pszNom, const wchar_t* pszCode, CTString& strMessage,
                             CObjetProcedure** ppclProcedure, CVM* pclVM, CXError* pclErreur) {
  CContexteExecution* pcl = pclContexte(pclVM);
  if (pcl == nullptr) {
    strMessage = L"ERR";
    return 2;
  }
  CCompatAnsiUnicode clCompat;
  pclVM->vGetCompatAnsiUnicode(clCompat);
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  CElementExecution* pclElement =
      pclFrame != nullptr && pclFrame->m_pclTraitement != nullptr ? pclFrame->m_pclTraitement->clGetElementExecution()
                                                                  : nullptr;
  return pcl->nCompilationDynamique(pszNom, pszCode, strMessage, clCompat, pclElement, ppclProcedure, pclVM,
                                    pclErreur);
}

bool CComposanteVM::ExecuteCode(const wchar_t* pszCode, const wchar_t* pszNom, STKLAppel* pstAppel, CVM* pclVM,
                                CXError* pclErreur) {
  CContexteExecution* pcl = pclContexte(pclVM);
  return pcl != nullptr && pcl->bExecuteCodeDynamique(pszCode, pszNom, pstAppel, pclVM, pclErreur);
}

bool CComposanteVM::EvalueExpression(const wchar_t* pszExpression, STKLAppel* pstAppel, CVM* pclVM,
                                     CXError* pclErreur) {
  CContexteExecution* pcl = pclContexte(pclVM);
  return pcl != nullptr && pcl->bEvalueExpressionDynamique(pszExpression, pstAppel, pclVM, pclErreur);
}

void CComposanteVM::ChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau) {
  const CXYString<wchar_t> strLigne(kSEPARATEUR_LIGNE), strColonne(kSEPARATEUR_COLONNE);
  vChaineVersTableau(strTexte, pTableau, strLigne, strColonne);
}

void CComposanteVM::ChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau,
                                      const CXYString<wchar_t>& strLigne) {
  const CXYString<wchar_t> strColonne(kSEPARATEUR_COLONNE);
  vChaineVersTableau(strTexte, pTableau, strLigne, strColonne);
}

CXYString<wchar_t> CComposanteVM::TableauVersChaine(void* pTableau) {
  const CXYString<wchar_t> strLigne(kSEPARATEUR_LIGNE), strColonne(kSEPARATEUR_COLONNE);
  return vTableauVersChaine(pTableau, strLigne, strColonne);
}

CXYString<wchar_t> CComposanteVM::TableauVersChaine(void* pTableau, const CXYString<wchar_t>& strLigne) {
  const CXYString<wchar_t> strColonne(kSEPARATEUR_COLONNE);
  return vTableauVersChaine(pTableau, strLigne, strColonne);
}

}  // namespace vj
