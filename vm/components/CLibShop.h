// CLibShop / CDllDesc: the library shop, which knows every run-time library
// by number, loads its file on first need, starts it, hands out its objects
// and its component object, notifies every loaded library, and ends and
// unloads them all at the end of an application.
//
// Two numbers name a library: the library number indexes every library the
// shop knows; the component number indexes the language components among
// them (flags bit 0: they declare to the language through InfoComposante and
// give a component object, object 60). They are equal for the standard table
// and for external registrations; a library list may set them apart.
//
// Loading one library (CDllDesc::bLoad): the file is opened in the forced
// or configured directory, else in the executable's directory (never the
// current directory), and bInitLibrary called; then DeclareProxy, the
// Execution start-up (CChargeurDLL), CommandeComposante 3, 1 and 2,
// bInitKLConvFromVM and bInitKLCalcFromVM, and for a language component the
// registration of its declarations by the type manager and its component
// object. A load that fails after the file was opened unloads it again and
// remembers the failure: a later request reports it without repeating the
// sequence (the library's code never ran half-started).
//
// Threads: every operation takes the shop's recursive mutex, so that a
// library may call back into the shop while it starts.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "include/IDllDesc.h"
#include "include/ILibShop.h"
#include "util/errors/CXError.h"
#include "util/module/CProxyDll.h"

namespace vj {

class CLibShop;
class ITypeManager;
class IDumpMemoire;
class IInfoLocale;

// Flag bits of a table row or list entry.
inline constexpr unsigned int kDLL_LANGAGE = 0x1;              // a language component
inline constexpr unsigned int kDLL_CHARGE_DEBUT = 0x2;          // loaded when the application starts
inline constexpr unsigned int kDLL_LISTE = 0x4;                // listed by ListeDLL
inline constexpr unsigned int kDLL_COMPOSANTE_1 = 0x20000000;  // the row of component 1 (product rule)
inline constexpr unsigned int kDLL_COMPOSANTE_31 = 0x40000000; // the row of component 31 (product rule)
inline constexpr unsigned int kDLL_ABSENTE = 0x80000000;       // no file for this platform

// A row of the standard tables.
struct STDescDllStd {
  const wchar_t* pszNom;
  int nComposante;
  unsigned int nFlags;
};

class CDllDesc final : public IDllDesc {
 public:
  // Availability of the file (cache of bDLLDisponible).
  enum eDISPONIBLE : int { DISPONIBLE_INCONNU = 0, DISPONIBLE_OUI = 1, DISPONIBLE_NON = 2 };

  CDllDesc(const wchar_t* pszNom, bool bAttache, int nNumero, CLibShop* pclLibShop, unsigned int nFlags);
  ~CDllDesc();
  CDllDesc(const CDllDesc&) = delete;
  CDllDesc& operator=(const CDllDesc&) = delete;

  int vnGetVersionIDllDesc() const override { return 1; }
  int vnGetNumero() const override { return m_nNumero; }
  // The loader's handle; null when not loaded.
  HINSTANCE__* vhGetInstance() const override {
    return m_pclProxy != nullptr ? m_pclProxy->hGetHandle() : nullptr;
  }
  PFN_InfoComposante vpfnGetInfoComposante() const override { return m_pfnInfoComposante; }
  PFN_Execution vpfnGetExecution() const override { return m_pfnExecution; }
  unsigned int vnGetOption() const override { return m_nFlags; }
  // True when loaded; else the cached answer; else the loader's test of the
  // file in the library directory and the executable's, whose answer is
  // kept. A load that failed for good answers false.
  bool bDLLDisponible(const wchar_t* pszRepertoireDLL, const wchar_t* pszRepertoireEXE);
  eDISPONIBLE eGetDisponible() const { return m_eDisponible; }
  bool bLangage() const { return (m_nFlags & kDLL_LANGAGE) != 0; }
  bool bCharge() const { return m_pclProxy != nullptr; }
  // A failed load is remembered here: its error is given again.
  bool bEchec() const { return m_bEchec; }
  const std::wstring& sGetNom() const { return m_sNom; }
  const std::wstring& sGetCheminCharge() const { return m_sCheminCharge; }
  IKLLibrary* piGetMainLib() const { return m_piMainLib; }
  CProxyDll* pclGetProxy() const { return m_pclProxy.get(); }

  // The load sequence (see the top of the file).
  bool bLoad(const wchar_t* pszRepertoire, int eOption, bool bCreeLib, CXError* pclErreur);
  // The component object: object 60 of the library, finished by bFinInitKLL;
  // null when the library gives none or refuses.
  IKLLibrary* piNewLib(CXError* pclErreur);
  bool bLoadLib(CXError* pclErreur);
  // Binds an already opened handle.
  void bLink(HINSTANCE__* hDll);
  // Sends 4875 to a loaded library.
  void TermineDLL();
  void ReleaseMainLib();
  // Gives back a new instance this library handed out through the shop
  // (TermKLL, then Release); the main object, or an object the shop did
  // not hand out, is left alone.
  void ReleaseLib(IKLLibrary* piLib);
  // Ends and releases the new instances not given back (the shop's end,
  // before the main object and the library's own end).
  void ReleaseInstances();
  bool bInfoInterface(unsigned int nIdentifiant, unsigned int& nValeur1, unsigned int& nValeur2) const;

  // The explanations put before a loader's failure for the libraries
  // that most often lack something (20, 56, 64; 1, 61).
  void __AjouteMessagesEchec(CXError& clErreur) const;
 private:
  friend class CLibShop;
  // Ends what bLoad started and records the failure.
  void __Echec(CXError* pclErreur, int eOption);
  void __Decharge();

  std::wstring m_sNom;
  std::wstring m_sRepertoireForce;
  std::wstring m_sCheminCharge;
  eDISPONIBLE m_eDisponible = DISPONIBLE_INCONNU;
  bool m_bAttache = false;  // opened by someone else, or the machine itself: never closed here
  bool m_bEchec = false;
  CXError m_clErreurEchec;  // the error of the failed load
  const STDeclareProxy* m_pstTable2 = nullptr;
  u16 m_nNbTable2 = 0;
  const STDeclareProxy* m_pstTable1 = nullptr;
  u16 m_nNbTable1 = 0;
  int m_nNumero;
  CLibShop* m_pclLibShop;
  PFN_InfoComposante m_pfnInfoComposante = nullptr;
  PFN_Execution m_pfnExecution = nullptr;
  std::unique_ptr<CProxyDll> m_pclProxy;
  unsigned int m_nFlags;
  IKLLibrary* m_piMainLib = nullptr;
  // The new instances handed to the machine's component users and not yet
  // given back: a user that ends without a main machine can only drop its
  // table, so the shop keeps what it made until its own end.
  std::vector<IKLLibrary*> m_tabInstances;
};

class CLibShop final : public ILibShop {
 public:
  static constexpr int kNB_COMPOSANTE_STD = 67;
  static const STDescDllStd gstTabStdCompo[kNB_COMPOSANTE_STD];
  static const STDescDllStd gstTabStdCompo2[2];

  CLibShop(int nTypeDemarrage, int nCodeProduit, ITypeManager* piTypeManager);
  ~CLibShop();
  CLibShop(const CLibShop&) = delete;
  CLibShop& operator=(const CLibShop&) = delete;

  static CLibShop* s_pclConstruitLibShopExecution(int nTypeDemarrage, int nCodeProduit, ITypeManager* piTypeManager);
  static CLibShop* ms_pclLibShopExecution;

  // ---- settings
  void SetCheminDLL(const wchar_t* pszRepertoire);
  void SetCheminEXE(const wchar_t* pszChemin, int nMode);
  void SetTypeManager(ITypeManager* pi) { m_piTypeManager = pi; }
  int nGetTypeDemarrage() const { return m_nTypeDemarrage; }
  int nGetCodeProduit() const { return m_nCodeProduit; }
  // 0, or 1 for a path that is no file; the path is handed to every loaded
  // library by CommandeComposante 1.
  // 2 for a file that the message file check refuses (s_SetVerificationVJM).
  int nSetFichierVJM(const wchar_t* pszChemin);
  // The check of a message file (opened read-only, its header and index
  // loaded): CVJMFile::s_bVerifieFormat unless another is set.
  using PFN_VerifieFichierVJM = bool (*)(const wchar_t* pszChemin);
  static void s_SetVerificationVJM(PFN_VerifieFichierVJM pfn) { ms_pfnVerifieFichierVJM = pfn; }
  void SetChargeurChaine(void* pChargeur) { m_pChargeurChaine = pChargeur; }
  // The product name ("Vornix" until set) and its version text ("21.0").
  void SetNomProduit(const wchar_t* pszNom) { m_sNomProduit = pszNom != nullptr ? pszNom : L""; }
  void SetVersion(const wchar_t* pszVersion) { m_sVersion = pszVersion != nullptr ? pszVersion : L""; }
  const std::wstring& sGetNomProduit() const { return m_sNomProduit; }
  // The product name and version of the native database access, kept for
  // the libraries that ask.
  void SetNomProduitAccesNatif(const wchar_t* psz) { m_sNomProduitAccesNatif = psz != nullptr ? psz : L""; }
  void SetVersionProduitAccesNatif(const wchar_t* psz) { m_sVersionProduitAccesNatif = psz != nullptr ? psz : L""; }
  const std::wstring& sGetNomProduitAccesNatif() const { return m_sNomProduitAccesNatif; }
  const std::wstring& sGetVersionProduitAccesNatif() const { return m_sVersionProduitAccesNatif; }
  const std::wstring& sGetVersion() const { return m_sVersion; }
  // The .NET runtime version of the project (filled by the main machine,
  // not read here).
  struct CVersionCLR {
    int nMajeur = 0;
    int nMineur = 0;
  };
  CVersionCLR& clGetVersionCLR() { return m_clVersionCLR; }
  void PrepareCompilationDynamique();

  // ---- registration (no file is loaded)
  bool __bAddDll(const wchar_t* pszNom, unsigned int nFlags, int nLibrairie, int nComposante, bool bAttache,
                 bool bSautSiPresent, CXError* pclErreur);
  bool bAdd(const wchar_t* pszNom, int nNumero, unsigned int nFlags, bool bAttache, bool bSautSiPresent,
            CXError* pclErreur);
  // The binary library list of nTaille bytes (ListeDLL.h).
  bool bAddDllList(const void* pListe, std::size_t nTaille, CXError* pclErreur);
  bool bAddMyself(const wchar_t* pszNom, int nNumero, HINSTANCE__* hInstance, PFN_pQueryProxy pfnQueryProxy,
                  PFN_InfoComposante pfnInfoComposante, CXError* pclErreur);
  bool bLoadMyself(int nNumero, CXError* pclErreur);
  bool bAddExterne(const wchar_t* pszNom, int nNumero, bool bLangage, HINSTANCE__* hDll, CXError* pclErreur);
  // Component 1 served by the simulator's object library (no error object).
  static constexpr const wchar_t* kNOM_SIMULATEUR = L"vj210simobj.dylib";
  void DeclareOBJSimulateur();
  // The start of a library that someone else loaded (InitDLLEx): unless
  // option bit 2 (4), the Execution start-up; CommandeComposante 1 and 2
  // when it has the entry; the conversion and calculation binding. The
  // library is not registered; no error object. The reserved argument is
  // not read.
  static constexpr unsigned int kINITDLL_SANS_EXECUTION = 0x4;
  bool bInitDLLExterne(HINSTANCE__* hDll, unsigned int nOptions, const void* pReserve);

  // ---- lookup and loading
  CDllDesc* __pclGetDLL(int nLibrairie, CXError* pclErreur);
  CDllDesc* pclGetDLLDirect(int nLibrairie);
  CDllDesc* __pclGetLib(int nComposante, int eOption, CXError* pclErreur);
  bool _vbCharge(int nNumero, CDllDesc* pclDesc, int eOption, bool bCreeLib, CXError* pclErreur);
  // The component object, or with bNouvelleInstance a new instance that
  // stays the shop's until given back (ReleaseLib) or the shop's end.
  IKLLibrary* piGetComposante(int nComposante, bool bNouvelleInstance, int eOption, CXError* pclErreur);
  bool bGetInfoComposante(int nComposante, int eOption, PFN_InfoComposante& pfnInfo, CXError* pclErreur);
  void* piGetInterface(int nObjet, int nLibrairie, const wchar_t* pszNom, CXError* pclErreur);
  bool bComposanteCharge(int nComposante);
  bool bDLLFictive(int nComposante) const;
  static const STDescDllStd* s_pstGetStdDesc(int nComposante, int nCodeProduit);
  unsigned int nGetFlagDll(int nLibrairie);
  void GetNomDLL(int nLibrairie, std::wstring& s);
  // Replaces the file name of a registered library (nothing for a number
  // without description).
  void ChangeNom(int nLibrairie, const wchar_t* pszNom);
  // The directory where this library only is looked for (__pclGetDLL
  // first: registers a row's library; false with its error otherwise).
  bool ForceCheminDLL(int nLibrairie, const wchar_t* pszRepertoire, CXError* pclErreur);
  // The full path that the shop builds for a file name (pszBuffer: room for
  // 261 characters): in the library directory when the file is there, else
  // in the executable's directory.
  void __ConstruitNomCompletDLL(wchar_t* pszBuffer, const wchar_t* pszNom);
  // The loader object of a library, loaded when needed; null on failure.
  CProxyDll* __pclGetProxyDll(int nLibrairie, CXError* pclErreur);
  // Object nObjet of a loader object, without any loading.
  void* __pGetInterface(const CProxyDll* pclProxy, int nObjet);
  static void s_RemplitNomStd(int nComposante, std::wstring& s);
  void ListeDLL(std::wstring& s, bool bTout);
  void ErreurVersion(int nLibrairie, CXError* pclErreur);
  int nGetNbComposante();

  // ---- notifications to every loaded library, in ascending library number
  void ChangeLangue();
  void DesactiveApplication();
  void ReactiveApplication();
  void ChangeInfoLocale(IInfoLocale* pi);
  void DumpMemoire(IDumpMemoire* pi);
  void __ExecuteOperationComposante(int nCode, void* pParametre);

  // ---- end
  void ReleaseLib(int nComposante, IKLLibrary* piLib);
  void TermineDLL();

  // Held by every operation that may call into a library: an early end
  // asked meanwhile (Execution 3052) is carried out once the outermost such
  // operation is over, when no library code is on the stack any more.
  class CAppel {
   public:
    explicit CAppel(CLibShop* pcl);
    ~CAppel();
    CAppel(const CAppel&) = delete;
    CAppel& operator=(const CAppel&) = delete;

   private:
    CLibShop* m_pcl;
  };

  // ---- ILibShop
  int nGetVersion() override { return 12; }
  int nGetCompatSince() override { return 3; }
  int nGetDllNum() override { return 0; }
  void Release_DEPRECATED() override {}
  void* pGetInterface1(int nObjet, int nLibrairie, const wchar_t* pszNom, CXError* pclErreur) override;
  void* pGetInterface2(int nObjet, int nLibrairie, int n, bool b, const wchar_t* pszNom, CXError* pclErreur) override;
  void* pGetInterface3(void* pObjet, int nLibrairie, int n, bool b, const wchar_t* pszNom, CXError* pclErreur) override;
  bool bAddDllListFromReg_1_OBSOLETE() override { return false; }
  HINSTANCE__* hGetDllInstance(int nLibrairie, CXError* pclErreur) override;
  bool bGetNomDLL(int nLibrairie, wchar_t* pszBuffer, CXError* pclErreur) override;
  void* pGetInterface4(int nObjet, int nLibrairie, int n, bool b, const wchar_t* pszNom, int n2,
                       CXError* pclErreur) override;
  IKLLibrary* piGetLib(int nComposante, bool bNouvelleInstance, int eOption, CXError* pclErreur) override;
  bool bDLLDisponible(int nLibrairie, unsigned int nFlags) override;
  bool bAddDllListFromReg_2_OBSOLETE() override { return false; }
  HINSTANCE__* hGetDllInstanceSansChargement(int nLibrairie) override;
  bool bGetEmplacementDLL(int nLibrairie, wchar_t* pszBuffer, CXError* pclErreur) override;
  int veGetProduitVersionSpeciale() override { return 15; }

  // For CDllDesc and CChargeurDLL.
  // The message file's name, as any thread may read it (the machine's
  // message loader reads it under its own lock): a copy taken under the
  // name's lock, which nSetFichierVJM holds while it writes the name.
  std::wstring sGetFichierVJM() const;
  // The name itself, whose text the libraries are handed. REQUIRES: the
  // shop's lock held (every writer of the name holds it too).
  const std::wstring& sGetFichierVJMVerrouille() const { return m_sFichierVJM; }
  void* pGetChargeurChaine() const { return m_pChargeurChaine; }
  ITypeManager* piGetTypeManager() const { return m_piTypeManager; }
  const std::wstring& sGetCheminDLL() const { return m_sCheminDLL; }
  // Library 20, 56 or 64 registered with flags bit 2 (information 6).
  bool bDotNet();

 private:
  static const STDescDllStd* __pstCherche(int nNumero, int nCodeProduit);
  template <typename F>
  void __PourChaqueChargee(F&& f);
  void __Detruit();
  // bGarde: a new instance is recorded as the shop's (the machine's road);
  // an instance asked through the library interface is its caller's.
  IKLLibrary* __piGetComposante(int nComposante, bool bNouvelleInstance, int eOption, bool bGarde,
                                CXError* pclErreur);
  // Grows a table to the number plus the margin; false, with the error of
  // an unknown number, when the size passes a 32-bit count or the memory.
  template <class TABLE>
  bool __bAgranditTable(TABLE& tab, int nNumero, CXError* pclErreur);

  static PFN_VerifieFichierVJM ms_pfnVerifieFichierVJM;

  CVersionCLR m_clVersionCLR;
  std::recursive_mutex m_clMutex;
  int m_nProfondeurAppel = 0;  // nested calls into libraries
  ITypeManager* m_piTypeManager;
  std::vector<std::unique_ptr<CDllDesc>> m_tabDll;  // by library number
  std::vector<CDllDesc*> m_tabComposante;           // by component number
  std::wstring m_sCheminDLL;
  std::wstring m_sCheminEXE;
  int m_nTypeDemarrage;
  int m_nCodeProduit;
  mutable std::mutex m_clMutexFichierVJM;  // the name's, taken last (nothing is called under it)
  std::wstring m_sFichierVJM;              // written under the shop's lock and the name's
  std::wstring m_sNomProduit = L"Vornix";
  std::wstring m_sNomProduitAccesNatif, m_sVersionProduitAccesNatif;
  std::wstring m_sVersion = L"21.0";
  void* m_pChargeurChaine = nullptr;
};

}  // namespace vj
