// IManagerVMServeurQB: the machine pool that a database server uses to give
// its client threads language machines of their own (object 105 of the
// machine library). Slots in the machine's order: version, compatibility and
// library number, three reserved slots, then the operations below. Only the
// thread and pool operations do work in this system; the server-management
// operations keep the answers given here.
#pragma once

namespace vj {

class CXError;
class IVM;

class IManagerVMServeurQB {
 public:
  static constexpr int kOBJET = 105;

  virtual int nGetVersion() = 0;
  virtual int nGetCompatSince() = 0;
  virtual int nGetDllNum() = 0;
  virtual void vReserveManagerVMServeurQB1() {}
  virtual void vReserveManagerVMServeurQB2() {}
  virtual void vReserveManagerVMServeurQB3() {}
  virtual int InitAccesDLL(const wchar_t* /*pszChemin*/, CXError* /*pclErreur*/) { return 0; }
  virtual void DechargeTout() {}
  virtual void SetInfoLocale(void* /*piInfoLocale*/) {}
  virtual void StrMemAlloc(void* /*piAllocateur*/) {}
  virtual void* piGetDescriptionVJL(const wchar_t* /*pszNom*/, CXError* /*pclErreur*/) { return nullptr; }
  virtual bool bInitialiseVMServeurQB(void* /*piManagerQB*/, CXError* /*pclErreur*/) { return false; }
  virtual void* piCreeContexteClient(const wchar_t* /*pszNom*/, void* /*pSession*/) { return nullptr; }
  virtual void SupprimeDatabase(const wchar_t* /*pszNom*/) {}
  virtual void DechargeVJL(const wchar_t* /*pszNom1*/, const wchar_t* /*pszNom2*/) {}
  // Attaches a machine to the calling thread (once per thread) and gives it.
  virtual IVM* piInitThreadClient(IVM* piAppelant, int nNumero) = 0;
  // Detaches and recycles a machine that this pool gave; others are left alone.
  virtual void TermThread(IVM* piVM) = 0;
  virtual void MAJPoolThread() {}
  // The main machine's dynamic compiler, started when needed; null unless
  // it is ready.
  virtual void* piGetDynCompile(CXError* pclErreur) = 0;
  virtual void CommandeClient(void* /*pBuffer*/) {}
  virtual void TermineTout() {}
  virtual bool bUtiliseElement(const wchar_t* /*pszNom*/, void* /*p*/) { return false; }
  virtual int eMiseAJourPossibleElement(const wchar_t* /*pszNom*/, void* /*p*/) { return 0; }
  virtual bool bPrepareDebogage(void* /*p*/) { return false; }
  virtual IVM* piInitThreadServeur(void* /*pContexte*/) { return nullptr; }
  virtual void* piGetInfoLocaleBase() { return nullptr; }
  // The machine of the calling thread's language thread object, or null.
  virtual IVM* piGetThreadCourantClient() = 0;
  // TermThread on the calling thread's machine, when it has one.
  virtual void TermThreadCourantClient() = 0;

 protected:
  ~IManagerVMServeurQB() = default;
};

}  // namespace vj
