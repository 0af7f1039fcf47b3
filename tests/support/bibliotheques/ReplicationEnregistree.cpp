// A stand-in replication component for the Java program's tests
// (vjtestrpl.dylib): the Java program loads it and has it register itself
// with the started machine as component 18 (vbAjouteModuleExterne), whose
// object 183 is then a recording IRPLExportFunction. Every slot the bridge
// calls writes one line in a journal, which the Java program reads. The
// values slot 6 receives are copied as what it keeps (their kinds and
// integers), never held.
//
// Java side: talmor.vjjava.tests.ReplicationEnregistree, its natives
// installe(machine library path) Z and journal() String.
#include <dlfcn.h>
#include <jni.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "include/IMainVM.h"
#include "include/IRPLExportFunction.h"
#include "util/any/CAny.h"

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex gmutex;
std::string gsJournal;

void Note(const std::string& s) {
  const std::lock_guard<std::mutex> verrou(gmutex);
  gsJournal += s + "\n";
}

std::string sArg(const wchar_t* psz) {
  if (psz == nullptr) return "null";
  if (*psz == 0) return "''";
  std::string s;
  for (; *psz != 0; ++psz) s += *psz < 0x80 ? static_cast<char>(*psz) : '?';
  return s;
}

class CReplication final : public vj::IRPLExportFunction {
 public:
  void Release() override { Note("Release"); }
  void Init(vj::IQBContextExtended* pi) override { Note(pi != nullptr ? "Init context" : "Init null"); }
  vj::CXError* pclGetLastError() override { return nullptr; }
  vj::CAny clReplicInfo(const wchar_t* psz, int n) override {
    Note("Info " + sArg(psz) + " " + std::to_string(n));
    vj::CAny cl;
    cl.__SetType(8);
    const int nValeur = 42;
    std::memcpy(cl.pGetValeur(), &nValeur, sizeof nValeur);
    return cl;
  }
  bool bReplicOuvre(const wchar_t* a, const wchar_t* b) override {
    Note("Ouvre " + sArg(a) + " " + sArg(b));
    return true;
  }
  bool bReplicOuvre(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d, const wchar_t* e) override {
    Note("Ouvre5 " + sArg(a) + " " + sArg(b) + " " + sArg(c) + " " + sArg(d) + " " + sArg(e));
    return false;
  }
  bool bReplicInitialise(const wchar_t* psz, int n, const vj::CAny* p) override {
    std::string s = "Initialise " + sArg(psz) + " " + std::to_string(n);
    m_tabGardes.clear();
    for (int i = 0; i < n; ++i) {
      int nEntier = 0;
      p[i].nGetINT(&nEntier);
      m_tabGardes.push_back({p[i].nGetTypeCode(), nEntier});
      s += " " + std::to_string(p[i].nGetTypeCode());
    }
    Note(s);
    return true;
  }
  bool bReplicSynchronise(const wchar_t* psz, int n, vj::IJNISablier* pi) override {
    Note("Synchronise " + sArg(psz) + " " + std::to_string(n) + (pi != nullptr ? " indicator" : " none"));
    return true;
  }
  bool bHCreeReplicaMaitre(const wchar_t* psz) override {
    Note("CreeMaitre " + sArg(psz));
    return true;
  }
  int nHCreeReplicaAbonne(const wchar_t*, const wchar_t*, const wchar_t*, long long ll, const wchar_t*) override {
    Note("CreeAbonne " + std::to_string(ll));
    return 3;
  }
  bool bHCreeReplicaTransportable(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override {
    Note("CreeTransportable");
    return false;
  }
  int nHGereReplication(int n) override { return n + 1; }
  int nHRecreeReplicaAbonne(const wchar_t*, const wchar_t*, const wchar_t*) override { return 0; }
  bool bHRplDeclareLiaison(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  void HRplPasse(const wchar_t* psz) override { Note("Passe " + sArg(psz)); }
  bool bHSynchroniseReplica(const wchar_t*, const wchar_t*, int, int) override { return false; }
  int nHRplGestionFichier(const wchar_t*, int n1, int n2) override { return n1 + n2; }
  int nHRplGestionRubrique(const wchar_t*, const wchar_t*, int n) override { return n; }
  const wchar_t* pszGetVariable18() override { return L"v18"; }
  int nGetVariable19() override { return 19; }
  int nGetVariable20() override { return 20; }
  int nGetVariable21() override { return 21; }
  const wchar_t* pszGetVariable22() override { return nullptr; }
  const wchar_t* pszGetVariable23() override { return L""; }
  int nGetVariable24() override {
    // The first kept value's integer, to show what slot 6 kept.
    return m_tabGardes.empty() ? -1 : m_tabGardes[0].second;
  }
  int nGetVariable25() override { return 25; }

 private:
  std::vector<std::pair<int, int>> m_tabGardes;
};

CReplication gclReplication;

}  // namespace

// The component's objects: 183 the replication functions.
VJ_TEST_EXPORT void* pQueryProxy(int nObjet) {
  return nObjet == 183 ? static_cast<vj::IRPLExportFunction*>(&gclReplication) : nullptr;
}

// (machine library path) Z: this library registered as component 18 with
// the started machine; false when the machine or this library is not found.
VJ_TEST_EXPORT jboolean JNICALL Java_talmor_vjjava_tests_ReplicationEnregistree_installe(JNIEnv* env, jclass,
                                                                                        jstring jsMachine) {
  const char* pszMachine = env->GetStringUTFChars(jsMachine, nullptr);
  void* hMachine = pszMachine != nullptr ? dlopen(pszMachine, RTLD_NOW | RTLD_NOLOAD) : nullptr;
  if (pszMachine != nullptr) env->ReleaseStringUTFChars(jsMachine, pszMachine);
  if (hMachine == nullptr) return JNI_FALSE;
  auto pfn = reinterpret_cast<void* (*)(int)>(dlsym(hMachine, "pQueryProxy"));
  auto* piMain = pfn != nullptr ? static_cast<vj::IMainVM*>(pfn(100)) : nullptr;
  Dl_info st{};
  void* hSoi = dladdr(reinterpret_cast<void*>(&pQueryProxy), &st) != 0 ? dlopen(st.dli_fname, RTLD_NOW | RTLD_NOLOAD) : nullptr;
  // The shop registers the module, then answers false for a component
  // that gives no component information (this one is no language
  // component): the registration is what counts, which the Java program's
  // replication context shows.
  const bool b = piMain != nullptr && hSoi != nullptr;
  if (b) piMain->vbAjouteModuleExterne(18, L"vjtestrpl.dylib", false, static_cast<vj::HINSTANCE__*>(hSoi), nullptr);
  dlclose(hMachine);
  return b ? JNI_TRUE : JNI_FALSE;
}

// () String: the calls received so far, one a line.
VJ_TEST_EXPORT jstring JNICALL Java_talmor_vjjava_tests_ReplicationEnregistree_journal(JNIEnv* env, jclass) {
  const std::lock_guard<std::mutex> verrou(gmutex);
  return env->NewStringUTF(gsJournal.c_str());
}
