// The natives of the run-time and of engine contexts: loading and unloading
// the engine from Java, contexts handed out and freed through the checked
// table, the application's name and alphabet, the bridge's last error.
#include <clocale>
#include <string>

#include "include/ILibShop.h"
#include "include/IMainVM.h"
#include "include/IQBContextExtended.h"
#include "include/IQBManager.h"
#include "include/IVMProjet.h"
#include "java/callbacks/COnHErrorDelegateJava.h"
#include "java/jni/CJavaFichier.h"
#include "java/jni/Natives.h"
#include "java/loader/CQBLoad.h"
#include "java/module/ErrorDef11.h"
#include "util/errors/CXError.h"
#include "util/module/ModuleExports.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

constexpr int kCOMPOSANTE_VM = 0;
constexpr int kOBJET_PROJET = 3;
constexpr int kOBJET_MAINVM = 100;

// Contexts handed out from now on create missing data files (never cleared).
std::atomic<bool> gbCreationAutoFichierDonnees{false};

ILibShop* piShop() {
  CVerrou11 clVerrou;
  return CQBLoad::gpclQBLoad != nullptr ? CQBLoad::gpclQBLoad->piGetLibShop() : nullptr;
}

}  // namespace

// The natives: C entries, defined here beside what they use.

VJQB_NATIVE(jniLoadQB)(JNIEnv* env, jclass, jstring jsChemin) -> jboolean {
  CTString strChemin;
  CJavaUtil::ConversionChaine(env, &strChemin, jsChemin);
  const std::wstring sChemin = strChemin.pszGet();
  CVerrou11 clVerrou;
  if (!CMainCommun11::gbInitLibraryDone.load()) {
    std::setlocale(LC_ALL, "C");
    HINSTANCE__* h = CJavaUtil::hLoadLibrary(sChemin.c_str());
    // Without its own handle the bridge could not be registered with the machine.
    if (h == nullptr || !exports::bInitLibrary(h)) return JNI_FALSE;
  }
  const std::size_t n = sChemin.rfind(L'/');
  CQBLoad::gpclQBLoad->SetDLLPath(n == std::wstring::npos ? L"" : sChemin.substr(0, n).c_str());
  IQBManager* piManager = CQBLoad::gpclQBLoad->piGetQBManager(CMainCommun11::gpclLastError);
  if (piManager == nullptr) return JNI_FALSE;
  piManager->SetOnHErrorDelegate(COnHErrorDelegateJava::s_pclGet());
  return JNI_TRUE;
}

VJQB_NATIVE(jniUnLoadQB)(JNIEnv*, jclass) -> void {
  CVerrou11 clVerrou;
  if (!natives::bCharge()) return;
  // The file and item handles go with the engine, the engine objects they
  // keep given back first, and the replication contexts with the machine
  // whose component they hold (released while it is there); the contexts
  // went with it.
  for (const eGenreHandle e : {eGenreHandle::RUBRIQUE, eGenreHandle::FICHIER, eGenreHandle::CONTEXTE_RPL}) {
    for (void* p : CTableHandles::s_Get().tabRetireTout(e)) {
      auto* pcl = static_cast<CJavaHandle*>(p);
      pcl->LibereMoteur();
      pcl->Release();
    }
  }
  CQBLoad::gpclQBLoad->Term();
  CTableHandles::s_Get().Oublie(eGenreHandle::CONTEXTE);
}

VJQB_NATIVE(jniQBContext)(JNIEnv*, jclass) -> jlong {
  if (!natives::bCharge()) return 0;
  IQBContextExtended* pi =
      natives::AvecDerniereErreur([](CXError* pcl) { return CQBLoad::gpclQBLoad->piGetQBContext(pcl); });
  if (!pi) return 0;
  if (gbCreationAutoFichierDonnees.load()) pi->FixeAutoCreateMode(true);
  return CTableHandles::s_Get().nAjoute(eGenreHandle::CONTEXTE, pi);
}

VJQB_NATIVE(jniQBCopieContext)(JNIEnv* env, jclass, jlong nContexte) -> jlong {
  if (!natives::bCharge()) return 0;
  const natives::CContexteTenu piSource(env, nContexte, false);
  if (!piSource) return 0;
  IQBContextExtended* pi = natives::AvecDerniereErreur([&piSource](CXError* pcl) -> IQBContextExtended* {
    IQBManager* piManager = CQBLoad::gpclQBLoad->piGetQBManager(pcl);
    return piManager != nullptr ? piManager->piGetCopyOfContext(piSource.pi(), IQBManager::kCOPIE, pcl) : nullptr;
  });
  return pi != nullptr ? CTableHandles::s_Get().nAjoute(eGenreHandle::CONTEXTE, pi) : 0;
}

VJQB_NATIVE(jniFreeQBContext)(JNIEnv*, jclass, jlong nContexte) -> void {
  if (!natives::bCharge() || nContexte == 0) return;
  auto* pi = static_cast<IQBContextExtended*>(CTableHandles::s_Get().pRetire(nContexte, eGenreHandle::CONTEXTE));
  if (pi == nullptr) {
    natives::AvecDerniereErreur([nContexte](CXError* pcl) {
      CTableHandles::s_ErreurHandle(pcl, nContexte);
      return 0;
    });
    return;
  }
  pi->Release();
}

VJQB_NATIVE(jniSetCreationAutoFichierDonnees)(JNIEnv*, jclass) -> void { gbCreationAutoFichierDonnees.store(true); }

VJQB_NATIVE(jniSetInfoApplication)(JNIEnv* env, jclass, jstring jsNom) -> void {
  ILibShop* pi = piShop();
  if (!pi) return;
  const natives::CTexteJava clNom(env, jsNom);
  _CXErrorModule11 clErreur;
  auto* piProjet = static_cast<IVMProjet*>(pi->pGetInterface1(kOBJET_PROJET, kCOMPOSANTE_VM, L"VMProjet", &clErreur));
  if (piProjet == nullptr) return;
  piProjet->vForceNomProjet(clNom.psz());
  piProjet->Release();
}

VJQB_NATIVE(jniSetAlphabet)(JNIEnv*, jclass, jint nAlphabet) -> void {
  ILibShop* pi = piShop();
  if (!pi) return;
  _CXErrorModule11 clErreur;
  auto* piMain = static_cast<IMainVM*>(pi->pGetInterface1(kOBJET_MAINVM, kCOMPOSANTE_VM, L"MainVM", &clErreur));
  if (piMain != nullptr) piMain->vbSetAlphabet(nAlphabet, 0);
}

VJQB_NATIVE(jniMessageErreur)(JNIEnv* env, jclass) -> jstring {
  const CTString strTexte = natives::AvecDerniereErreur([](CXError* pcl) {
    CTString str;
    if (pcl != nullptr && pcl->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) pcl->StringDump(str, CXError::XEI_TOUT);
    return str;
  });
  return CJavaUtil::jstrConversionChaine(env, strTexte.pszGet(), -1);
}

}  // namespace vj
