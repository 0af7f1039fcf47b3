// IMainVM: the main-machine interface, as hosts, the editor and the other
// libraries reach the single main machine of the process. Slots in the
// machine's order (part of the contract between libraries): version,
// compatibility and library number, three reserved slots, the operations
// below, four reserved slots at the end.
//
// The main machine serves the slots whose work is built; a slot it does not
// serve keeps the answer given here (false, 0, null, nothing done), which
// is how a machine without that service answers.
#pragma once

namespace vj {

struct HINSTANCE__;
struct _STInitLE;
class CXError;
class IVM;
class IInfoProjet;
class IComposant;
class IKLLibrary;
class IVJLFile;
class CVJBuffer;

class IMainVM {
 public:
  virtual int nGetVersion() { return 0; }
  virtual int nGetCompatSince() { return 0; }
  virtual int nGetDllNum() { return 0; }
  virtual void vReserveIMainVM1() {}
  virtual void vReserveIMainVM2() {}
  virtual void vReserveIMainVM3() {}
  virtual bool bInit_OBSOLETE() { return false; }
  virtual void* piGetInterfaceExeBase() { return nullptr; }
  virtual bool bChargeProjetTest(const wchar_t* /*pszProjet*/, CXError* /*pclErreur*/) { return false; }
  virtual bool bChargeProjetExec(const wchar_t* /*pszExe*/, CXError* /*pclErreur*/) { return false; }
  virtual bool bExecuteInit(CXError* /*pclErreur*/) { return false; }
  virtual bool bExecuteTerm(CXError* /*pclErreur*/) { return false; }
  virtual void Term() {}
  virtual void SetRepertoireQB(const wchar_t* /*pszRepertoire*/) {}
  virtual int Nation() { return 0; }
  virtual int nAfficheErreur(const CXError* /*pclErreur*/) { return 0; }
  virtual void SetCallBackErreur(void* /*pfn*/, void* /*pParametre*/) {}
  virtual unsigned long dwFinRequete() { return 0; }
  virtual unsigned long dwActionGenerique(unsigned int /*nAction*/, unsigned long /*nParametre*/) { return 0; }
  virtual void DeclareDllSupplementaire(const wchar_t* /*pszNom*/) {}
  virtual int nGetNation() { return 0; }
  virtual void SetNation(int /*nNation*/) {}
  virtual void SansPremierePage() {}
  virtual void* pclGetListeElementProjet() { return nullptr; }
  virtual void SetRepertoireWEB(const wchar_t* /*pszRepertoire*/) {}
  virtual unsigned long dwInformationSemiDynamique(unsigned int /*nInformation*/) { return 0; }
  virtual int nRemplitTableauLangueProjet(int* /*ptabLangue*/, int /*nTaille*/) { return 0; }
  virtual const wchar_t* pszGetPageAccueil_OBSOLETE() { return nullptr; }
  virtual unsigned long dwGetFlagOptimProjet_OBSOLETE() { return 0; }
  virtual void ForcePremierePage(const wchar_t* /*pszPage*/) {}
  virtual bool bInitDotNet(CXError* /*pclErreur*/) { return false; }
  virtual void* piCreeIUtiliseComposante() { return nullptr; }
  virtual bool bInitLinux() { return false; }
  virtual bool bExecutionAJAXEnCours() { return false; }
  virtual void SetParametreSessionWeb(const wchar_t* /*pszParametre*/) {}
  // The user-rights directory and the rights directory.
  virtual void SetRepertoireTKX(const wchar_t* /*pszRepertoire*/, const wchar_t* /*pszRepertoireDroits*/) {}
  virtual bool bActiveDebogage(CXError* /*pclErreur*/) { return false; }
  virtual void SetHistoriqueConnexion(bool /*bHistorique*/) {}
  virtual bool bInitWB() { return false; }
  // The alphabet and its sub-value for the whole application; true when
  // they changed (false also on failure, the reason in the main error).
  virtual bool vbSetAlphabet(int /*nAlphabet*/, int /*nSous*/) { return false; }
  // A start without a program: the shop (the record's component
  // directory), the main thread and the contexts.
  virtual bool vbInitExterne(const _STInitLE* /*pstInit*/, CXError* /*pclErreur*/) { return false; }
  // A library loaded by the host made known to the shop under a component
  // number (a language component when bLangage).
  virtual bool vbAjouteModuleExterne(int /*nNumero*/, const wchar_t* /*pszNom*/, bool /*bLangage*/,
                                     HINSTANCE__* /*hModule*/, CXError* /*pclErreur*/) {
    return false;
  }
  // The end-of-program hook: called with (message, run closing code, its
  // parameter).
  virtual void vSetCallBackFinProgramme(void (*/*pfn*/)(const wchar_t*, signed char, void*), void* /*pParametre*/) {}
  // The interface of the project's internal component of that name; null.
  virtual IComposant* vpiGetComposantInterne(const wchar_t* /*pszNom*/) { return nullptr; }
  virtual bool vbExecuteProcedurePlanifiee(const wchar_t* /*pszProcedure*/, CXError* /*pclErreur*/) { return false; }
  virtual void vForceCreationAutoFichierQB() {}
  virtual IInfoProjet* vpiGetInfoProjet() { return nullptr; }
  virtual IVJLFile* vpiGetVJLPrincipale() { return nullptr; }
  virtual IVJLFile* vpiGetVJLAKP() { return nullptr; }
  virtual void vSetLangueNation(int /*nLangue*/) {}
  // A project description read from a buffer (product code 30), one
  // reference for the caller; null on failure.
  virtual IInfoProjet* vpiGetDeserialiseInfoProjet(CVJBuffer& /*clBuffer*/, CXError* /*pclErreur*/) { return nullptr; }
  // The same from a session record: null.
  virtual IInfoProjet* vpiGetDeserialiseInfoProjet(const void* /*pSession*/, CXError* /*pclErreur*/) { return nullptr; }
  // A foreign thread that wants to run language code: the machine given is
  // the one it starts from; the new machine of the thread comes back (null
  // when none). The obsolete form passes flags 0.
  virtual IVM* vpiInitialiseThreadExterne_OBSOLETE(IVM* /*piVM*/) { return nullptr; }
  virtual bool vbSetPageAKPPourFinInitDepuisSessionPrelancee(const wchar_t* /*pszPage*/) { return false; }
  virtual void vGetInformationDebogageAKP(void* /*pInformation*/) {}
  virtual IVM* vpiInitialiseThreadExterne(IVM* /*piVM*/, unsigned int /*nFlags*/) { return nullptr; }
  virtual bool vbConstruitNomPhysiqueCPL(const wchar_t* /*pszNom*/, wchar_t* /*pszResultat*/, int /*nTaille*/) {
    return false;
  }
  virtual void vReserveIMainVMFin1() {}
  virtual void vReserveIMainVMFin2() {}
  virtual void vReserveIMainVMFin3() {}
  virtual void vReserveIMainVMFin4() {}

 protected:
  ~IMainVM() = default;
};

}  // namespace vj
