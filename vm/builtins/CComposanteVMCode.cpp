// Dynamic code and procedure built-ins: compile and run code given as text
// (the dynamic compiler, driven by the execution context), find procedures
// by name, run procedures and treatments by name (also in the main thread
// or on an object), load and unload procedures, and stop the automatic
// execution of a procedure. The runs are the calling machine's; the
// values that follow the fixed parameters are read from its stack.
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/Windows1252.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// Counts the values after the nFixe fixed parameters: 5 parameters with 2 fixed give 3. A missing
// call record, or fewer parameters than nFixe, gives 0 rather than a negative count.
int nNbValeur(const STKLAppel* pst, int nFixe) {
  const int n = pst != nullptr ? pst->nNbParametre - nFixe : 0;
  return n > 0 ? n : 0;
}

// A procedure value into a slot (owned by it); none gives an empty
// procedure value.
void EmpileProcedure(CSLevel* pcl, CObjetProcedure* pclProcedure, CVM* pclVM) {
  if (pcl == nullptr) {
    // The function takes over the caller's reference in every case. With no slot to hold it, the
    // reference is released here.
    if (pclProcedure != nullptr) pclProcedure->vRelease();
    return;
  }
  // A value the slot already owns has to be released before the type and pointer are overwritten,
  // or nothing would refer to it any more.
  if (pcl->bProprietaire()) pcl->Purge(pclVM);
  pcl->__Vide();
  if (pclProcedure == nullptr) {
    // The null flag is added to the procedure type, so the slot still holds a value of procedure
    // kind. It is marked as not owned, there being no object to release.
    pcl->SetTypeSimple(static_cast<u16>(CObjetProcedure::kTYPE_PROCEDURE | CObjetProcedure::kFLAG_NUL), false);
    pcl->SetPointeur(nullptr);
    return;
  }
  // From here the slot owns the reference, and the caller must not release the procedure
  // afterwards.
  pcl->SetTypeSimple(CObjetProcedure::kTYPE_PROCEDURE, true);
  pcl->SetPointeur(pclProcedure);
}

}  // namespace

// Returns nothing in C++: the results go straight to the calling machine's stack as a pair.
// Without a machine or a call record there is no place for them, and nothing is compiled.
void CComposanteVM::Compile(const wchar_t* pszNom, const CXYString<wchar_t>& strCode) {
  CVM* pclVM = __pclVMAppel();
  STKLAppel* pst = pstGetAppelCourant();
  if (pclVM == nullptr || pst == nullptr) return;
  CTString strMessage;
  CObjetProcedure* pclProcedure = nullptr;
  const int e = __Compile(pszNom != nullptr ? pszNom : L"", strCode.pszGet() != nullptr ? strCode.pszGet() : L"",
                          strMessage, &pclProcedure, pclVM, pclGetError());
  // Of the nonzero codes, only 1 has its error written here, with the compiler's message. For the
  // others the error object stays as __Compile left it.
  if (e == 1) {
    // Non-fatal: the calling code goes on with the compiler's text.
    CXError* pclErreur = pclGetError();
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPILATION_DYNAMIQUE, strMessage.pszGet() != nullptr ? strMessage.pszGet() : L"");
    pclErreur->SetErrorLevel(CXError::ERRORLEVEL_2);
  }
  // A procedure may have been handed out even though the code is nonzero. It is released and the
  // pointer set to null, so that the second result becomes an empty procedure value and no later
  // path releases it again.
  if (e != 0 && pclProcedure != nullptr) {
    pclProcedure->vRelease();
    pclProcedure = nullptr;
  }
  // Two results: the compiler's text, then the procedure.
  CSLevel* pclMulti = pclVM->vPrepareRetourMultiType(pst->nNbParametre, 2);
  if (pclMulti == nullptr) {
    // The procedure has not been given to a slot yet, so this early exit has to release it.
    if (pclProcedure != nullptr) pclProcedure->vRelease();
    return;
  }
  // The prepared cell points to an array of the two cells asked for above, hence the indexes 0 and
  // 1.
  auto* tab = static_cast<CSLevel*>(pclMulti->pGetPointeur());
  // On success the first result is empty, whatever strMessage holds; an empty text thus goes with
  // code 0.
  const wchar_t* pszMessage = e == 0 ? L"" : (strMessage.pszGet() != nullptr ? strMessage.pszGet() : L"");
  tab[0].Push_CodePage(pszMessage, pclVM->vbCompatibleAnsi16(), 1252);
  // Hands pclProcedure over to the second cell; it must not be used after this.
  EmpileProcedure(&tab[1], pclProcedure, pclVM);
}

void CComposanteVM::ChercheProcedure(const wchar_t* pszNom, int nOption) {
  CVM* pclVM = __pclVMAppel();
  STKLAppel* pst = pstGetAppelCourant();
  if (pclVM == nullptr || pst == nullptr) return;
  // The machine's search takes the option (8 and 9 its narrower searches);
  // a name it does not find gives an empty procedure value and level 2.
  CXError clErreur(&gstMyModuleInfo0);
  // The search reports into a local error, so its outcome can be examined before the component's
  // own error is either cleared or replaced.
  CObjetProcedure* pcl = pclVM->pclChercheProcedure(pszNom != nullptr ? pszNom : L"", nOption, 0, &clErreur);
  if (clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    RAZError();
  } else {
    RaiseErrorCopy(&clErreur);
  }
  // The result cell lies just beyond the parameters: with 2 parameters it is level 3. It is filled
  // after a failed search too, so the calling code finds a value there in both cases.
  EmpileProcedure(pclVM->pclGetNiveau(pst->nNbParametre + 1), pcl, pclVM);
}

void CComposanteVM::Execute(const wchar_t* pszNom) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  // The name is the one fixed parameter. A call with a name and two values has nNbParametre 3, so
  // 2 values are announced to the procedure.
  if (!pclVM->bFonctionExecute55(pszNom != nullptr ? pszNom : L"", nNbValeur(pstGetAppelCourant(), 1))) {
    // bFonctionExecute55 is given no error object; the failure is in the machine's own error,
    // which has to be copied to the component's.
    RaiseErrorCopy(pclVM->pclGetErreur());
  }
}

void CComposanteVM::ExecuteThreadPrincipal(const wchar_t* pszNom) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  // Unlike Execute, this call receives the component's error directly, so nothing is copied
  // afterwards.
  pclVM->bExecuteThreadPrincipal(pszNom != nullptr ? pszNom : L"", nNbValeur(pstGetAppelCourant(), 1), pclGetError());
}

void CComposanteVM::ExecuteTraitement(const wchar_t* pszElement, int nTraitement) {
  CVM* pclVM = __pclVMAppel();
  STKLAppel* pst = pstGetAppelCourant();
  if (pclVM == nullptr || pst == nullptr) return;
  const int n = nNbValeur(pst, 2);
  // The values are the topmost n cells of the stack, so the first is n cells below the top: with 5
  // parameters, 2 of them fixed, it is at top - 3. With n at 0 the pointer is the top itself and
  // designates no value.
  CSLevel* pclPremier = pclVM->pclGetSommetPile() - n;
  if (!pclVM->__bFonctionExecute(pszElement != nullptr ? pszElement : L"", static_cast<unsigned int>(nTraitement),
                                 pclPremier, n, pclVM->pclGetNiveau(pst->nNbParametre + 1), 0)) {
    RaiseErrorCopy(pclVM->pclGetErreur());
  }
}

// Same course as the overload by name, with the object given directly. The static_cast from void*
// adjusts nothing, so the pointer must have been an IObjetAPCode* when it became a void*.
void CComposanteVM::ExecuteTraitement(void* piObjetAPCode, int nTraitement) {
  CVM* pclVM = __pclVMAppel();
  STKLAppel* pst = pstGetAppelCourant();
  if (pclVM == nullptr || pst == nullptr) return;
  const int n = nNbValeur(pst, 2);
  CSLevel* pclPremier = pclVM->pclGetSommetPile() - n;
  if (!pclVM->__bFonctionExecute(static_cast<IObjetAPCode*>(piObjetAPCode), static_cast<unsigned int>(nTraitement),
                                 pclPremier, n, pclVM->pclGetNiveau(pst->nNbParametre + 1), 0)) {
    RaiseErrorCopy(pclVM->pclGetErreur());
  }
}

void CComposanteVM::ExecuteTraitement(CSLevel* pclObjet, const wchar_t* pszMethode) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  // The object's cell and the method are the two fixed parameters. The values stay on the stack
  // and only their number is passed, while the overloads with a treatment number pass the first
  // cell as well.
  pclVM->bFonctionExecuteMethode(pclObjet, pszMethode != nullptr ? pszMethode : L"",
                                 nNbValeur(pstGetAppelCourant(), 2), pclGetError());
}

void CComposanteVM::ExecuteTraitement(CSLevel* pclObjet, void* piDescription) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  // As with the method name, but the method is designated by its description; the pointer must
  // come from an ICDescriptionMethode*.
  pclVM->bFonctionExecuteDescription(pclObjet, static_cast<ICDescriptionMethode*>(piDescription),
                                     nNbValeur(pstGetAppelCourant(), 2), pclGetError());
}

bool CComposanteVM::ChargeProcedure(const wchar_t* pszNom, int nOption) {
  if (gpclMainVM == nullptr) return false;
  CXError* pclErreur = pclGetError();
  if (gpclMainVM->bChargeProcedure(pszNom != nullptr ? pszNom : L"", pclErreur)) return true;
  // The option decides how serious a failure is: level 3 when it is nonzero, otherwise level 2,
  // with which the calling code goes on. The level set by the main machine is replaced in both
  // cases.
  pclErreur->SetErrorLevel(nOption != 0 ? CXError::ERRORLEVEL_3 : CXError::ERRORLEVEL_2);
  return false;
}

bool CComposanteVM::DechargeProcedure(const wchar_t* pszNom, int nOption) {
  if (gpclMainVM == nullptr) return false;
  CXError* pclErreur = pclGetError();
  if (gpclMainVM->bDechargeProcedure(pszNom != nullptr ? pszNom : L"", pclErreur)) return true;
  // Here option 0 leaves the level the main machine gave, whereas ChargeProcedure then sets level
  // 2.
  if (nOption != 0) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
  return false;
}

void CComposanteVM::FinProcedure() {
  if (CVM* pclVM = __pclVMAppel()) pclVM->bFinAutomatismeProcedure(pclGetError());
}

void CComposanteVM::FinProcedure(const wchar_t* pszNom) {
  if (CVM* pclVM = __pclVMAppel()) pclVM->bFinAutomatismeProcedure(pszNom != nullptr ? pszNom : L"", pclGetError());
}

namespace {

// Number of the syntax the call was written with; without a call record it is 0, which
// ExecuteTraitement takes as the form by name.
int nSyntaxe(const CAppelIntegre& cl) { return cl.pstAppel() != nullptr ? cl.pstAppel()->nSyntaxe : 0; }

const STMethodeIntegree gtabCode[] = {
    {"Compile",
     [](CAppelIntegre& cl) {
       // Compile(code) or Compile(name, code).
       const bool bNom = cl.nNbArgument() >= 2;
       const wchar_t* pszCode = cl.pszTexte(bNom ? 1 : 0);
       cl.clComposante().Compile(bNom ? cl.pszTexte(0) : L"", CXYString<wchar_t>(pszCode != nullptr ? pszCode : L""));
     }},
    {"ExecuteCode",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       const wchar_t* psz = cl.pszTexte(0);
       // No result is set through cl: the call record and the machine are passed on with the code,
       // and the same holds for EvalueExpression below.
       c.ExecuteCode(psz != nullptr ? psz : L"", nullptr, cl.pstAppel(), cl.pclVM(), c.pclGetError());
     }},
    {"EvalueExpression",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       const wchar_t* psz = cl.pszTexte(0);
       c.EvalueExpression(psz != nullptr ? psz : L"", cl.pstAppel(), cl.pclVM(), c.pclGetError());
     }},
    {"ChercheProcedure",
     [](CAppelIntegre& cl) { cl.clComposante().ChercheProcedure(cl.pszTexte(0), cl.nEntier(1)); }},
    {"Execute", [](CAppelIntegre& cl) { cl.clComposante().Execute(cl.pszTexte(0)); }},
    {"ExecuteThreadPrincipal", [](CAppelIntegre& cl) { cl.clComposante().ExecuteThreadPrincipal(cl.pszTexte(0)); }},
    {"ExecuteTraitement",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       // Each syntax reads its arguments in its own way, and their C++ types then select the
       // overload. Cases 1 and 2 differ only in the second argument, a description pointer against
       // a method name, so swapping the readers would call the wrong overload.
       switch (nSyntaxe(cl)) {
         case 0: c.ExecuteTraitement(cl.pszTexte(0), cl.nEntier(1)); break;
         case 1: c.ExecuteTraitement(cl.pclNiveau(0), cl.pPointeur(1)); break;
         case 2: c.ExecuteTraitement(cl.pclNiveau(0), cl.pszTexte(1)); break;
         default: c.ExecuteTraitement(cl.pPointeur(0), cl.nEntier(1)); break;
       }
     }},
    {"ChargeProcedure",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ChargeProcedure(cl.pszTexte(0), cl.nEntier(1)) ? 1 : 0); }},
    {"DechargeProcedure",
     [](CAppelIntegre& cl) {
       cl.SetBooleen(cl.clComposante().DechargeProcedure(cl.pszTexte(0), cl.nEntier(1)) ? 1 : 0);
     }},
    {"FinProcedure",
     [](CAppelIntegre& cl) {
       // The call without a name needs its own overload, since the other one turns a null name
       // into an empty text and would look for that.
       if (cl.nNbArgument() == 0) {
         cl.clComposante().FinProcedure();
       } else {
         cl.clComposante().FinProcedure(cl.pszTexte(0));
       }
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesCode() { return gtabCode; }

}  // namespace vj
