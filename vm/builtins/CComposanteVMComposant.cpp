// Component and library-file built-ins: load and unload further library
// files while the application runs, load, locate and list components, ask
// for information on one, and list the run-time libraries in use. The
// calling machine's execution context and the main machine do the work.
#include <string>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// Option of ComposantChargeTout: work on the parent context.
constexpr int kOPTION_PARENT = 0x4;
constexpr u16 kTYPE_DSTRW = 16;
constexpr u16 kTYPE_DSTRA = 19;

// A null machine gives a null context. Callers therefore test the context alone, and a non-null
// one also proves that the machine is there.
CContexteExecution* pclContexte(CVM* pclVM) { return pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr; }

}  // namespace

i32 CComposanteVM::ChargeVJL(const wchar_t* pszChemin) {
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pcl = pclContexte(pclVM);
  CContexteExecution::STOuvreVJL st;
  st.pszNom = pszChemin != nullptr ? pszChemin : L"";
  // The slot number is the method's result, so -1 is what the caller gets unless the context
  // writes another value into st.
  st.nSlot = -1;
  CXError* pclErreur = pclGetError();
  // The order of the test matters: the null check on pcl comes first and guards the use of pclVM
  // in the arguments as well.
  if (pcl == nullptr || pcl->pclChargeInitialiseVJL(st, pclVM, pclVM->piGetIInfoCtxCollecteur(), pclErreur) == nullptr) {
    // Non-fatal whatever the context said.
    if (pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      // Gives the error a content when none was reported, for instance when there is no context at
      // all.
      pclErreur->SetUserError(&gstMyModuleInfo0, 0u);
    }
    // Set last, so that it also replaces a level the context may have put in the error.
    pclErreur->SetErrorLevel(CXError::ERRORLEVEL_2);
  }
  return st.nSlot;
}

void CComposanteVM::DechargeVJL(int nNumero) {
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pcl = pclContexte(pclVM);
  if (pcl == nullptr) return;
  // The unloading comes first in the condition and so takes place even without a main machine. The
  // treatment cache is emptied only once the file has been unloaded.
  if (pcl->bDechargeVJL(nNumero, pclVM, pclGetError()) && gpclMainVM != nullptr) gpclMainVM->VideCacheTraitement();
}

i32 CComposanteVM::ChargeComposant(const wchar_t* pszNom, const wchar_t* pszChemin, int nOption) {
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pcl = pclContexte(pclVM);
  // A null name becomes an empty text, but the path is passed as received, null included. Without
  // a context the result is 0.
  return pcl != nullptr ? pcl->nChargeComposant(pszNom != nullptr ? pszNom : L"", pszChemin,
                                                static_cast<u32>(nOption), pclVM, pclGetError())
                        : 0;
}

bool CComposanteVM::ComposantChargeTout(int nOptions) {
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pcl = pclContexte(pclVM);
  if (pcl == nullptr) return false;
  // Tests one bit among the options: 5 (binary 101) contains 4 and selects the parent. When there
  // is no parent context, or it is the current one, control falls through to the last line and the
  // current context is used.
  if ((nOptions & kOPTION_PARENT) != 0) {
    if (CContexteExecution* pclParent = pcl->vpclGetContexteRecherche(); pclParent != nullptr && pclParent != pcl) {
      // The parent's context with its own machine when it has one.
      CVM* pclVMParent = pclParent->pclGetVMProjet() != nullptr ? pclParent->pclGetVMProjet() : pclVM;
      // The options go on unchanged, with the parent bit still in them.
      return pclParent->bChargeToutComposant(static_cast<u32>(nOptions), pclVMParent, pclGetError());
    }
  }
  return pcl->bChargeToutComposant(static_cast<u32>(nOptions), pclVM, pclGetError());
}

i32 CComposanteVM::LocaliseComposant(const wchar_t* pszNom, const wchar_t* pszRepertoire) {
  CContexteExecution* pcl = pclContexte(__pclVMAppel());
  // Like the path in ChargeComposant, the directory is passed as received, and no context gives 0.
  return pcl != nullptr ? pcl->nLocaliseComposant(pszNom != nullptr ? pszNom : L"", pszRepertoire, pclGetError()) : 0;
}

CAny CComposanteVM::ComposantInfo(const wchar_t* pszNom, int nInfo, const wchar_t* pszExtra) {
  CVM* pclVM = __pclVMAppel();
  CAny cl;
  // An empty text of the calling machine's mode, which the machine fills.
  if (pclVM != nullptr && pclVM->vbCompatibleAnsi16()) {
    const CXYString<char> s;
    // The type has to be set before the value: pclGetKind is asked afterwards and works on the
    // type just chosen. SetValue receives only an address, so the text's character type must agree
    // with the code, here 8-bit.
    cl.__SetType(kTYPE_DSTRA);
    cl.pclGetKind()->SetValue(&s);
  } else {
    const CXYString<wchar_t> s;
    cl.__SetType(kTYPE_DSTRW);
    cl.pclGetKind()->SetValue(&s);
  }
  cl.SetFlags(0);
  // Without a machine the wide empty text prepared above is returned as it is.
  if (pclVM != nullptr) pclVM->bComposantInfo(pszNom != nullptr ? pszNom : L"", pszExtra, nInfo, &cl, pclGetError());
  return cl;
}

CXYString<wchar_t> CComposanteVM::ListeComposant() {
  CContexteExecution* pcl = pclContexte(__pclVMAppel());
  CTString s;
  // Without a context s stays empty, and so does the list returned.
  if (pcl != nullptr) pcl->ListeComposant(s);
  return CXYString<wchar_t>(s.pszGet());
}

CXYString<wchar_t> CComposanteVM::ListeDLL() {
  std::wstring s;
  // This list comes from the main machine rather than from the calling machine's context; without
  // a main machine it is empty.
  if (gpclMainVM != nullptr) gpclMainVM->ListeDLL(s);
  return CXYString<wchar_t>(s.c_str());
}

namespace {

const STMethodeIntegree gtabComposant[] = {
    {"ChargeVJL", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().ChargeVJL(cl.pszTexte(0))); }},
    {"DechargeVJL", [](CAppelIntegre& cl) { cl.clComposante().DechargeVJL(cl.nEntier(0)); }},
    {"ChargeComposant",
     [](CAppelIntegre& cl) {
       cl.SetEntier(cl.clComposante().ChargeComposant(cl.pszTexte(0), cl.pszTexte(1), cl.nEntier(2)));
     }},
    {"ComposantChargeTout",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ComposantChargeTout(cl.nEntier(0)) ? 1 : 0); }},
    {"LocaliseComposant",
     [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().LocaliseComposant(cl.pszTexte(0), cl.pszTexte(1))); }},
    {"ComposantInfo",
     [](CAppelIntegre& cl) {
       // The value is assigned whole to the result, because its type is known only at run time and
       // the typed setters used by the other entries would fix it.
       cl.clResultat().clSetAny() = cl.clComposante().ComposantInfo(cl.pszTexte(0), cl.nEntier(1), cl.pszTexte(2));
     }},
    {"ListeComposant", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().ListeComposant()); }},
    {"ListeDLL", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().ListeDLL()); }},
};

}  // namespace

// The span refers to the static table and copies nothing; it remains valid as long as the program
// runs.
std::span<const STMethodeIntegree> MethodesComposant() { return gtabComposant; }

}  // namespace vj
