// The main machine's faces of its versioned interfaces, as the libraries
// reach them: CIVMData (machine data, version 22 compatible since 19),
// CIImageLoader (image loader, version 3; not counted, the main machine
// lives as long as the library; it keeps the forced screen density factor,
// -1 until set) and CIMainVM (main-machine interface, version 26
// compatible since 1). Each face answers its own version slots, which the
// main machine, deriving from several of them, could not tell apart. The
// machine's library number is 0 on every face (the machine is component 0).
#pragma once

#include "include/IMainVM.h"
#include "include/IImageLoader.h"
#include "include/IVMData.h"
#include "util/platform/VJTypes.h"

namespace vj {

struct HINSTANCE__;
class CAny;
class CContexteElement;
class CContexteQB;
class CDumpBuffer;
class CEltProjetFile;
class CEnsembleBase;
class CParametreExecution;
class CTypeCommun;
class CVisiteurOperationContexte;
class CVJBuffer;
class IComposant;
class IEnumerationCombinaisonManager;
class IInfoProjet;
class IKLObjetComposante;
class ILiaisonCible;
class ILiaisonSource;
class IObjetCible;
class IObjetComposante;
class IObjetSource;
class IVJLFile;
struct STRechercheBlocRessource;
struct STRechercheMultiple;
struct STRechercheInterne;
struct _STInitLE;

// The primary table of the main machine goes on, after the slots of
// IVMData, with the main machine's own operations in the order below (part
// of the contract: libraries built against the machine reach them by slot).
// Most of them are also operations of the machine's other faces (the
// editor client, the global factory, the main-machine interface, the
// project and global contexts, the image loader): the main machine gives
// one answer for both slots. The two destructors sit between
// vbOperationContexteQB and vSetChampSansEspace.
class CIVMData : public IVMData {
 public:
  static constexpr int kVERSION = 22;
  static constexpr int kCOMPATIBLE_DEPUIS = 19;
  // The first slot of the continuation (after IVMData's 52).
  static constexpr int kPREMIER_SLOT_MAINVM = 52;
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPATIBLE_DEPUIS; }
  int nGetDllNum() override { return 0; }

  virtual bool bExecutionAJAXEnCours() = 0;
  virtual int nGetVersionEditeurClient() = 0;
  virtual unsigned long nActionGeneriqueEditeurClient(unsigned int nAction, unsigned long nParametre) = 0;
  virtual const wchar_t* pszGetNomEditeurTabulex() = 0;
  virtual const wchar_t* pszGetCheminFichierTabulex() = 0;
  virtual bool bExtraitTabulex(const wchar_t* pszFichier, const wchar_t* pszDestination) = 0;
  virtual const wchar_t* pszGetNomProjetTabulex() = 0;
  virtual CParametreExecution* piGetParametreProjet() = 0;
  virtual bool bOuvreEtatEditeurModeTest(const wchar_t* pszEtat) = 0;
  virtual void* hGetHWNDEditeurModeTest() = 0;
  virtual const CTypeCommun* vpiGetType(const wchar_t* pszNom, CXError* pclErreur) = 0;
  virtual IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante* piObjet) = 0;
  virtual ILiaisonSource* vpiCreeLiaisonSource(IObjetSource* piSource) = 0;
  virtual ILiaisonCible* vpiCreeLiaisonCible(IObjetCible* piCible) = 0;
  virtual CXYString<wchar_t> vcsRenommeLiaisonSource(const wchar_t* pszSource, const wchar_t* pszAncien,
                                                     const wchar_t* pszNouveau) = 0;
  virtual IEnumerationCombinaisonManager* vpiAlloueEnumerationCombinaisonManager() = 0;
  virtual bool vbRemplitErreur(CXError* pclErreur, int n1, int n2, int n3) = 0;
  virtual bool bInit_OBSOLETE() = 0;
  virtual bool bInitLinux() = 0;
  virtual void* piGetInterfaceExeBase() = 0;
  virtual bool bChargeProjetTest(const wchar_t* pszProjet, CXError* pclErreur) = 0;
  virtual bool bChargeProjetExec(const wchar_t* pszExe, CXError* pclErreur) = 0;
  virtual bool bExecuteInit(CXError* pclErreur) = 0;
  virtual bool bExecuteTerm(CXError* pclErreur) = 0;
  virtual void Term() = 0;
  virtual void SetRepertoireQB(const wchar_t* pszRepertoire) = 0;
  virtual void SetRepertoireWEB(const wchar_t* pszRepertoire) = 0;
  virtual void SetParametreSessionWeb(const wchar_t* pszParametre) = 0;
  virtual void ForcePremierePage(const wchar_t* pszPage) = 0;
  virtual int Nation() = 0;
  virtual int nGetNation() = 0;
  virtual void SetNation(int nNation) = 0;
  virtual void vSetLangueNation(int nLangue) = 0;
  virtual int nAfficheErreur(const CXError* pclErreur) = 0;
  virtual void SetCallBackErreur(void* pfn, void* pParametre) = 0;
  virtual void vSetCallBackFinProgramme(void (*pfn)(const wchar_t*, signed char, void*), void* pParametre) = 0;
  virtual unsigned long dwFinRequete() = 0;
  virtual void DeclareDllSupplementaire(const wchar_t* pszNom) = 0;
  virtual void* pclGetListeElementProjet() = 0;
  virtual int nRemplitTableauLangueProjet(int* ptabLangue, int nTaille) = 0;
  virtual void SansPremierePage() = 0;
  virtual unsigned long dwInformationSemiDynamique(unsigned int nInformation) = 0;
  virtual const wchar_t* pszGetPageAccueil_OBSOLETE() = 0;
  virtual unsigned long dwGetFlagOptimProjet_OBSOLETE() = 0;
  virtual bool bInitDotNet(CXError* pclErreur) = 0;
  virtual void* piCreeIUtiliseComposante() = 0;
  virtual void SetRepertoireTKX(const wchar_t* pszRepertoire, const wchar_t* pszRepertoireDroits) = 0;
  virtual void SetHistoriqueConnexion(bool bHistorique) = 0;
  virtual bool bActiveDebogage(CXError* pclErreur) = 0;
  virtual bool bInitWB() = 0;
  virtual IComposant* vpiGetComposantInterne(const wchar_t* pszNom) = 0;
  virtual bool vbExecuteProcedurePlanifiee(const wchar_t* pszProcedure, CXError* pclErreur) = 0;
  virtual void vForceCreationAutoFichierQB() = 0;
  virtual IInfoProjet* vpiGetInfoProjet() = 0;
  virtual IInfoProjet* vpiGetDeserialiseInfoProjet(CVJBuffer& clBuffer, CXError* pclErreur) = 0;
  virtual IInfoProjet* vpiGetDeserialiseInfoProjet(const void* pSession, CXError* pclErreur) = 0;
  virtual IVJLFile* vpiGetVJLPrincipale() = 0;
  virtual IVJLFile* vpiGetVJLAKP() = 0;
  virtual bool vbSetPageAKPPourFinInitDepuisSessionPrelancee(const wchar_t* pszPage) = 0;
  virtual void vGetInformationDebogageAKP(void* pInformation) = 0;
  virtual int __veInitialiseBlocCodeFichierNom(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, u32 nType,
                                               CEnsembleBase* pclEnsemble, CElementExecution*& pclElement,
                                               CXError* pclErreur) = 0;
  virtual int __veInitialiseBlocCodeFichierOuvert(CEltProjetFile& clFichier, STRechercheInterne* pst,
                                                  CEnsembleBase* pclEnsemble, signed char a, signed char c,
                                                  CXError* pclErreur) = 0;
  virtual bool vbOperationContexteQB(CContexteQB* pclContexte, CXError* pclErreur) = 0;

 protected:
  virtual ~CIVMData() = default;

 public:
  virtual void vSetChampSansEspace(bool bSansEspace) = 0;
  virtual bool vbSetAlphabet(int nAlphabet, int nSous) = 0;
  virtual bool vbChangeNationGlobale(eLANGUE eLangue, bool& bChange, CXError* pclErreur) = 0;
  virtual bool vbChangeAlphabet(int nAlphabet, int nSous, int* pnAncien, int* pnAncienSous, CXError* pclErreur) = 0;
  virtual int veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) = 0;
  virtual IVM* vpiInitialiseThreadExterne_OBSOLETE(IVM* piVM) = 0;
  virtual IVM* vpiInitialiseThreadExterne(IVM* piVM, unsigned int nFlags) = 0;
  virtual bool vbConstruitNomPhysiqueCPL(const wchar_t* pszNom, wchar_t* pszResultat, int nTaille) = 0;
  virtual bool _vbExecuteFermetureProjet(CXError* pclErreur) = 0;
  virtual bool __vbChargeVJLExterne(CVM* pclVM, CXError* pclErreur) = 0;
  // The whole element search of the project (0 found, 1 not found, 2 error).
  virtual int veGetExecContexte(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag, bool bParents,
                                CXError* pclErreur) = 0;
  virtual void vRechercheElementMultiple(STRechercheMultiple* pstRecherche) = 0;
  virtual bool vbRechercheNomTestElement(const wchar_t* pszNom) = 0;
  // The kind of an element by name (0 unknown).
  virtual u32 vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexte) = 0;
  virtual int veSauveDumpDebogageContenu(CDumpBuffer& clDump) = 0;
  virtual bool vbActiveLogFonction(const wchar_t* pszMotif, int nOptions, CXError* pclErreur) = 0;
  virtual bool vbActiveAuditFonction(const wchar_t* pszMotif, int nOptions, CVM* pclVM, CXError* pclErreur) = 0;
  virtual const wchar_t* vpszGetNomLogique() = 0;
  virtual const wchar_t* vpszGetNomLogiqueComplet() = 0;
  virtual void vGetGUID(CTString& strOut) = 0;
  virtual void vRemplitProjetInfo(u32 nCode, CAny* pclValeur, bool bAnsi) = 0;
  virtual void vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) = 0;
  virtual const wchar_t* vpszGetRepertoireDonnees() = 0;
  virtual const wchar_t* vpszGetRepertoireExecution() = 0;
  virtual IInfoProjet* vpclGetInfoProjet() = 0;
  virtual bool vbInitExterne(const _STInitLE* pstInit, CXError* pclErreur) = 0;
  virtual bool vbAjouteModuleExterne(int nNumero, const wchar_t* pszNom, bool bLangage, HINSTANCE__* hModule,
                                     CXError* pclErreur) = 0;
  virtual void vChargeComposantTKX(CVM* pclVM, const wchar_t* pszNom) = 0;
  virtual bool vbAutoriseElementTKX(const wchar_t* pszNom, u32 nType) = 0;
  virtual bool vbAutoriseElementContexteTKX(const wchar_t* pszNom, u32 nType) = 0;
  virtual bool vbLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, int* peFacteur,
                                 CXError* pclErreur) = 0;
  virtual void vSetFacteurDPI(int nFacteur) = 0;
  virtual int veGetFacteurDPI() = 0;
};

class CIImageLoader : public IImageLoader {
 public:
  static constexpr int kVERSION = 3;
  static constexpr int kFACTEUR_AUCUN = -1;
  int vnGetVersionIImageLoader() override { return kVERSION; }
  bool vbLoadBufferImage_OBSOLETE(const wchar_t*, void**, unsigned int*) override { return false; }
  void vAddRef() override {}
  void vRelease() override {}
  void vSetFacteurDPI(int nFacteur) override { m_nFacteurDPI = nFacteur; }
  int veGetFacteurDPI() override { return m_nFacteurDPI; }

 protected:
  ~CIImageLoader() = default;

 private:
  int m_nFacteurDPI = kFACTEUR_AUCUN;
};

class CIMainVM : public IMainVM {
 public:
  static constexpr int kVERSION = 26;
  static constexpr int kCOMPATIBLE_DEPUIS = 1;
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPATIBLE_DEPUIS; }
  int nGetDllNum() override { return 0; }

 protected:
  ~CIMainVM() = default;
};

}  // namespace vj
