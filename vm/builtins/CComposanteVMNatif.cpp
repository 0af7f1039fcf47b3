// Calls of native functions of user libraries and the small built-ins
// around native code: open and close a library, the process identifier,
// raw memory copies, the process-wide options of the calls. A call is
// described by the built-in's own arguments (a temporary description with
// the process-wide options) or by an API description object; CAppelAPI
// makes it. These built-ins run without the language's critical section
// unless a description asks for it.
#include <unistd.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

#include "include/IKLLibrary.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAppelAPI.h"
#include "vm/objects/CGestionDLL.h"
#include "vm/objects/CObjetAPI.h"

namespace vj {

namespace {

constexpr int kERR_OUVERTURE = 2802;
constexpr unsigned int kERR_TRANSFERT_SOURCE = 2702;       // (size, source)
constexpr unsigned int kERR_TRANSFERT_DESTINATION = 2703;  // (size, destination)
constexpr unsigned int kERR_TRANSFERT_EXCEPTION = 2704;
constexpr u16 kTYPE_BOOL = 1;
constexpr u16 kTYPE_DSTRW = 16;
constexpr u16 kTYPE_DSTRA = 19;

// The first parameter position after one / two fixed arguments.
constexpr int kPREMIER_UN = 2;
constexpr int kPREMIER_DEUX = 3;

// An empty text of the calling machine's character mode.
CAny AnyTexteVide(CVM* pclVM) {
  CAny cl;
  if (pclVM != nullptr && pclVM->vbCompatibleAnsi16()) {
    const CXYString<char> s;
    cl.__SetType(kTYPE_DSTRA);
    cl.pclGetKind()->SetValue(&s);
  } else {
    const CXYString<wchar_t> s;
    cl.__SetType(kTYPE_DSTRW);
    cl.pclGetKind()->SetValue(&s);
  }
  cl.SetFlags(0);
  return cl;
}

CAny AnyBooleen(bool b) {
  CAny cl;
  const i32 n = b ? 1 : 0;
  cl.__SetType(kTYPE_BOOL);
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
  return cl;
}

// Holds a temporary description for one call.
struct STAPITemporaire {
  CObjetAPI* pcl;
  ~STAPITemporaire() { pcl->Release(); }
};

}  // namespace

CAny CComposanteVM::__AppelAPI(CObjetAPI& clAPI, void* pInterface, int nPremier) {
  STKLAppel* pstAppel = pstGetAppelCourant();
  CVM* pclVM = __pclVMAppel();
  const int nNbArgument = pstAppel != nullptr ? pstAppel->nNbParametre : 0;
  CAppelAPI clAppel(clAPI, pInterface, nPremier, nNbArgument, pclVM, pstAppel, pclGetError());
  // The result of the call is the integer 0 after a failure.
  clAppel.bAppelleAPI(static_cast<signed char>((clAPI.nGetOptionMot() & CObjetAPI::kOPTION_1) != 0 ? 1 : 0));
  return clAppel.clGetResultat();
}

CAny CComposanteVM::AppelDLL(const wchar_t* pszDLL, const wchar_t* pszFonction) {
  STAPITemporaire st{new CObjetAPI(CObjetAPI::ms_nOptionGlobal, pszDLL, pszFonction)};
  return __AppelAPI(*st.pcl, nullptr, kPREMIER_DEUX);
}

CAny CComposanteVM::AppelDLL(const wchar_t* pszDLL, int nOrdinal) {
  STAPITemporaire st{new CObjetAPI(CObjetAPI::ms_nOptionGlobal, pszDLL, nOrdinal)};
  return __AppelAPI(*st.pcl, nullptr, kPREMIER_DEUX);
}

CAny CComposanteVM::AppelDLL(long nAdresse) {
  STAPITemporaire st{new CObjetAPI(CObjetAPI::ms_nOptionGlobal, reinterpret_cast<void*>(nAdresse))};
  return __AppelAPI(*st.pcl, nullptr, kPREMIER_UN);
}

CAny CComposanteVM::AppelDLL(CObjetAPI* pclAPI) {
  if (pclAPI == nullptr) {
    STAPITemporaire st{new CObjetAPI(CObjetAPI::ms_nOptionGlobal)};
    return __AppelAPI(*st.pcl, nullptr, kPREMIER_UN);
  }
  return __AppelAPI(*pclAPI, nullptr, kPREMIER_UN);
}

CAny CComposanteVM::AppelInterface(long nInterface, int nMethode) {
  STAPITemporaire st{new CObjetAPI(CObjetAPI::ms_nOptionGlobal)};
  st.pcl->SetNumero(nMethode);
  return __AppelAPI(*st.pcl, reinterpret_cast<void*>(nInterface), kPREMIER_DEUX);
}

CAny CComposanteVM::AppelInterface(long nInterface, CObjetAPI* pclAPI) {
  if (pclAPI == nullptr) return AppelInterface(nInterface, -1);
  return __AppelAPI(*pclAPI, reinterpret_cast<void*>(nInterface), kPREMIER_DEUX);
}

std::uintptr_t CComposanteVM::ChargeDLL(const wchar_t* pszDLL) {
  return reinterpret_cast<std::uintptr_t>(CGestionDLL::s_hChargeDLL(pszDLL, kERR_OUVERTURE, pclGetError()));
}

void CComposanteVM::DechargeDLL(long nHandle) {
  if (nHandle != 0) dlclose(reinterpret_cast<void*>(nHandle));
}

std::uintptr_t CComposanteVM::Instance() { return static_cast<std::uintptr_t>(getpid()); }

void CComposanteVM::Transfert(long nDestination, long nSource, long nTaille) {
  if (nSource == 0) {
    RaiseError(&gstMyModuleInfo0, kERR_TRANSFERT_SOURCE, static_cast<long long>(nTaille),
               static_cast<long long>(nSource));
    return;
  }
  if (nDestination == 0) {
    RaiseError(&gstMyModuleInfo0, kERR_TRANSFERT_DESTINATION, static_cast<long long>(nTaille),
               static_cast<long long>(nDestination));
    return;
  }
  if (nTaille <= 0) return;
  try {
    std::memmove(reinterpret_cast<void*>(nDestination), reinterpret_cast<const void*>(nSource),
                 static_cast<std::size_t>(nTaille));
  } catch (...) {
    RaiseError(&gstMyModuleInfo0, kERR_TRANSFERT_EXCEPTION);
  }
}

CAny CComposanteVM::APIParametre(int nOption, const CAny* pclValeur) {
  if (nOption != CObjetAPI::kOPTION_1 && nOption != CObjetAPI::kOPTION_2 && nOption != CObjetAPI::kOPTION_4) {
    return AnyTexteVide(__pclVMAppel());
  }
  const CAny clAvant = AnyBooleen((CObjetAPI::ms_nOptionGlobal & nOption) != 0);
  if (pclValeur != nullptr) CObjetAPI::s_bSetOptionGlobal(nOption, *pclValeur, pclGetError());
  return clAvant;
}

CAny CComposanteVM::DotNetVersion(int nOption, const CAny*) {
  if (nOption == 2) return AnyBooleen(false);
  return AnyTexteVide(__pclVMAppel());
}

int CComposanteVM::DotNetDelegue(const wchar_t*, const wchar_t*) { return 0; }

namespace {

int nSyntaxe(const CAppelIntegre& cl) { return cl.pstAppel() != nullptr ? cl.pstAppel()->nSyntaxe : 0; }

const STMethodeIntegree gtabNatif[] = {
    {"AppelDLL",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       CAny& clResultat = cl.clResultat().clSetAny();
       switch (nSyntaxe(cl)) {
         case 0: clResultat = c.AppelDLL(cl.pszTexte(0), cl.pszTexte(1)); break;
         case 1: clResultat = c.AppelDLL(cl.pszTexte(0), cl.nEntier(1)); break;
         case 2: clResultat = c.AppelDLL(static_cast<long>(cl.nSysteme(0))); break;
         default: clResultat = c.AppelDLL(static_cast<CObjetAPI*>(cl.pPointeur(0))); break;
       }
     }},
    {"AppelInterface",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       CAny& clResultat = cl.clResultat().clSetAny();
       if (nSyntaxe(cl) == 0) {
         clResultat = c.AppelInterface(static_cast<long>(cl.nSysteme(0)), cl.nEntier(1));
       } else {
         clResultat = c.AppelInterface(static_cast<long>(cl.nSysteme(0)), static_cast<CObjetAPI*>(cl.pPointeur(1)));
       }
     }},
    {"ChargeDLL",
     [](CAppelIntegre& cl) { cl.clResultat().SetScalaire(cl.clComposante().ChargeDLL(cl.pszTexte(0)), 14); }},
    {"DechargeDLL", [](CAppelIntegre& cl) { cl.clComposante().DechargeDLL(static_cast<long>(cl.nSysteme(0))); }},
    {"Instance", [](CAppelIntegre& cl) { cl.clResultat().SetScalaire(cl.clComposante().Instance(), 14); }},
    {"Transfert",
     [](CAppelIntegre& cl) {
       cl.clComposante().Transfert(static_cast<long>(cl.nSysteme(0)), static_cast<long>(cl.nSysteme(1)),
                                   static_cast<long>(cl.nSysteme(2)));
     }},
    {"APIParametre",
     [](CAppelIntegre& cl) {
       cl.clResultat().clSetAny() = cl.clComposante().APIParametre(cl.nEntier(0), cl.pclAny(1));
     }},
    {"DotNetVersion",
     [](CAppelIntegre& cl) {
       cl.clResultat().clSetAny() = cl.clComposante().DotNetVersion(cl.nEntier(0), cl.pclAny(1));
     }},
    {"DotNetDelegue",
     [](CAppelIntegre& cl) {
       // No language result: the stub hands 0 with code 72.
       cl.clResultat().SetScalaire(static_cast<u64>(cl.clComposante().DotNetDelegue(cl.pszTexte(0), cl.pszTexte(1))),
                                   72);
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesNatif() { return gtabNatif; }

}  // namespace vj
