/*
 * Keeps a table of the shared libraries that make up a virtual machine, loads each one when it is
 * first needed, and hands out the objects and entry points they provide. A request looks for a
 * registered descriptor, falls back on the built-in table of standard rows, registers the row
 * found, then loads the file, starts it and links it to the machine. Library numbers and component
 * numbers index two tables: the first owns the descriptors, the second points into it. A recursive
 * mutex guards both. Objects living in a library must be ended and released before that library is
 * unloaded.
 */
#include "vm/components/CLibShop.h"

#include "util/errors/CVJMFile.h"

#include <dlfcn.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <stdexcept>

#include "include/IKLLibrary.h"
#include "util/files/CDiskFileNoms.h"
#include "util/module/CBaseExecutionDLL.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/Conversion.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/ITypeManager.h"
#include "vm/components/ListeDLL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

// The shop built last by s_pclConstruitLibShopExecution. It does not own the shop; the destructor
// clears it when it still points to the shop being destroyed.
CLibShop* CLibShop::ms_pclLibShopExecution = nullptr;
// Optional replacement for the format check of the message file. While it is null, nSetFichierVJM
// uses CVJMFile::s_bVerifieFormat.
CLibShop::PFN_VerifieFichierVJM CLibShop::ms_pfnVerifieFichierVJM = nullptr;

// File names of the components outside this system are ours; 57 and 67
// share one file.
const STDescDllStd CLibShop::gstTabStdCompo[kNB_COMPOSANTE_STD] = {
    {L"vj210vm.dylib", 0, kDLL_LANGAGE},
    {L"vj210c01.dylib", 1, kDLL_LANGAGE | kDLL_COMPOSANTE_1},
    {L"vj210c02.dylib", 2, kDLL_LANGAGE},
    {L"vj210c03.dylib", 3, kDLL_LANGAGE},
    {L"vj210c04.dylib", 4, kDLL_LANGAGE},
    {L"vj210c05.dylib", 5, kDLL_ABSENTE},
    {L"vj210c06.dylib", 6, kDLL_LANGAGE},
    {L"vj210qb.dylib", 7, kDLL_LANGAGE},
    {L"vj210c08.dylib", 8, kDLL_LANGAGE},
    {L"vj210c09.dylib", 9, kDLL_LANGAGE},
    {L"vj210c10.dylib", 10, kDLL_LANGAGE},
    {L"vj210jav.dylib", 11, kDLL_LANGAGE},
    {L"vj210c12.dylib", 12, kDLL_ABSENTE},
    {L"vj210c13.dylib", 13, kDLL_ABSENTE},
    {L"vj210c14.dylib", 14, 0},
    {L"vj210c15.dylib", 15, kDLL_ABSENTE},
    {L"vj210c16.dylib", 16, kDLL_ABSENTE},
    {L"vj210c17.dylib", 17, kDLL_ABSENTE},
    {L"vj210c18.dylib", 18, kDLL_ABSENTE},
    {L"vj210c19.dylib", 19, kDLL_ABSENTE},
    {L"vj210c20.dylib", 20, kDLL_ABSENTE},
    {L"vj210c21.dylib", 21, kDLL_LANGAGE},
    {L"vj210c22.dylib", 22, kDLL_ABSENTE},
    {L"vj210c25.dylib", 25, kDLL_LANGAGE},
    {L"vj210c26.dylib", 26, 0},
    {L"vj210c27.dylib", 27, kDLL_ABSENTE},
    {L"vj210sql.dylib", 28, 0},
    {L"vj210c29.dylib", 29, kDLL_ABSENTE},
    {L"vj210c30.dylib", 30, kDLL_ABSENTE},
    {L"vj210c31.dylib", 31, kDLL_LANGAGE | kDLL_COMPOSANTE_31},
    {L"vj210c32.dylib", 32, 0},
    {L"vj210c33.dylib", 33, kDLL_ABSENTE},
    {L"vj210c34.dylib", 34, kDLL_ABSENTE},
    {L"vj210c35.dylib", 35, kDLL_ABSENTE},
    {L"vj210c37.dylib", 37, kDLL_LANGAGE},
    {L"vj210c38.dylib", 38, kDLL_ABSENTE},
    {L"vj210c39.dylib", 39, 0},
    {L"vj210c40.dylib", 40, kDLL_ABSENTE},
    {L"vj210c41.dylib", 41, kDLL_ABSENTE},
    {L"vj210c42.dylib", 42, kDLL_LANGAGE},
    {L"vj210c44.dylib", 44, kDLL_ABSENTE},
    {L"vj210c46.dylib", 46, kDLL_ABSENTE},
    {L"vj210c47.dylib", 47, kDLL_ABSENTE},
    {L"vj210c48.dylib", 48, kDLL_ABSENTE},
    {L"vj210c52.dylib", 52, kDLL_ABSENTE},
    {L"vj210c53.dylib", 53, kDLL_LANGAGE},
    {L"vj210c54.dylib", 54, kDLL_ABSENTE},
    {L"vj210c55.dylib", 55, kDLL_ABSENTE},
    {L"vj210c56.dylib", 56, kDLL_ABSENTE},
    {L"vj210c57.dylib", 57, kDLL_ABSENTE},
    {L"vj210c58.dylib", 58, kDLL_ABSENTE},
    {L"vj210uni.dylib", 59, 0},
    {L"vj210c60.dylib", 60, kDLL_LANGAGE},
    {L"vj210c61.dylib", 61, kDLL_LANGAGE},
    {L"vj210c62.dylib", 62, kDLL_ABSENTE},
    {L"vj210c63.dylib", 63, kDLL_ABSENTE},
    {L"vj210c64.dylib", 64, kDLL_ABSENTE},
    {L"vj210c65.dylib", 65, kDLL_ABSENTE},
    {L"vj210c57.dylib", 67, kDLL_ABSENTE},
    {L"vj210c68.dylib", 68, kDLL_ABSENTE},
    {L"vj210c69.dylib", 69, kDLL_ABSENTE},
    {L"vj210c70.dylib", 70, kDLL_ABSENTE},
    {L"vj210c73.dylib", 73, kDLL_ABSENTE},
    {L"vj210c74.dylib", 74, kDLL_ABSENTE},
    {L"vj210c75.dylib", 75, kDLL_ABSENTE},
    {L"vj210c76.dylib", 76, 0},
    {L"vj210c77.dylib", 77, kDLL_ABSENTE},
};

// Components 100 and 101, served by one access library of another product line.
const STDescDllStd CLibShop::gstTabStdCompo2[2] = {
    {L"vj210acces.dylib", 100, kDLL_LANGAGE},
    {L"vj210acces.dylib", 101, 0},
};

namespace {

// CommandeComposante: 3 forces the resource start, 1 hands the message file
// path, 2 the string loader.
constexpr long kCOMMANDE_RESSOURCE = 3;
constexpr long kCOMMANDE_FICHIER_VJM = 1;
constexpr long kCOMMANDE_CHARGEUR_CHAINE = 2;
// Object number that piNewLib asks of a library's query entry point to obtain its IKLLibrary.
constexpr int kOBJET_COMPOSANTE = 60;
// Spare entries added when a table grows: registering number 5 in an empty table gives 105
// entries, so index 5 is valid and numbers up to 104 need no further growth.
constexpr int kMARGE_TABLE = 100;
// Text GetNomDLL gives for a number that has no registered library.
constexpr wchar_t kNOM_INCONNU[] = L"<inconnue>";
constexpr unsigned int kERREUR_SYSTEME_INIT_DLL = 1114;  // a library's start-up routine failed
// Messages put before a loader's failure (the file name).
constexpr unsigned int MSG_VM_ECHEC_INIT_DLL = 25456;
constexpr unsigned int MSG_VM_ECHEC_DOTNET = 25535;
constexpr unsigned int MSG_VM_ECHEC_INTERFACE = 25771;

template <typename PFN>
PFN Entree(HINSTANCE__* h, const char* pszNom) {
  // The null test matters: on Linux a null handle means RTLD_DEFAULT, and dlsym would then search
  // the libraries already loaded in the process and could return another library's symbol. A
  // symbol that is not found gives null, so callers test the result before calling it.
  return h != nullptr ? reinterpret_cast<PFN>(dlsym(static_cast<void*>(h), pszNom)) : nullptr;
}

// Numbers 100 and 101 have errors of their own; other numbers share one. A null error object is
// accepted, because lookups that want no report pass null.
void ErreurNumeroInconnu(CXError* pclErreur, int nNumero) {
  if (pclErreur == nullptr) return;
  const unsigned int nErreur = nNumero == 100   ? ERR_VM_COMPOSANTE_100
                               : nNumero == 101 ? ERR_VM_COMPOSANTE_101
                                                : ERR_VM_COMPOSANTE_INCONNUE;
  pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, nNumero);
}

}  // namespace

// ---------------------------------------------------------------- CDllDesc

CDllDesc::CDllDesc(const wchar_t* pszNom, bool bAttache, int nNumero, CLibShop* pclLibShop, unsigned int nFlags)
    : m_sNom(pszNom != nullptr ? pszNom : L""),
      m_bAttache(bAttache),
      m_clErreurEchec(&gstMyModuleInfo0),
      m_nNumero(nNumero),
      m_pclLibShop(pclLibShop),
      m_nFlags(nFlags) {}

// The order is required: the instances and the main object run code that lives in the library, so
// they are released before __Decharge can unload it. The main object is only released here; its
// TermKLL call is made by the shop's end, before the descriptor is destroyed.
CDllDesc::~CDllDesc() {
  ReleaseInstances();
  if (m_piMainLib != nullptr) {
    m_piMainLib->Release();
    m_piMainLib = nullptr;
  }
  __Decharge();
}

// Puts the descriptor back to the state "not loaded". It can be called at any stage of a failed
// load, and a second call does nothing because the proxy is gone.
void CDllDesc::__Decharge() {
  if (m_pclProxy == nullptr) return;
  // A library opened by someone else is only forgotten; one unloaded here
  // is no longer read by the registry's reader of its component.
  if (!m_bAttache) {
    // This comes before Unload, since m_pfnInfoComposante points into the library's code and the
    // manager must let go of it while it is still mapped.
    if (ITypeManager* pi = m_pclLibShop->piGetTypeManager(); pi != nullptr && m_pfnInfoComposante != nullptr) {
      pi->vDetacheComposante(m_nNumero, m_pfnInfoComposante);
    }
    m_pclProxy->Unload();
  }
  // _vbCharge takes a non-null proxy to mean "loaded", and __PourChaqueChargee calls
  // m_pfnExecution when it is set, so both must go along with the library.
  m_pclProxy.reset();
  m_pfnExecution = nullptr;
  m_pfnInfoComposante = nullptr;
}

// Each message is put in front of those already there, so the one added last is read first. For
// component 20 failing with system error 1114, the reader sees the .NET message, then the start-up
// message, then the loader's own error.
void CDllDesc::__AjouteMessagesEchec(CXError& clErreur) const {
  // The libraries that run .NET assemblies and those that draw the
  // interface explain what they most often lack.
  if (clErreur.nGetUserErrorCode() == ERR_VM_CHARGEMENT_DLL &&
      (m_nNumero == 20 || m_nNumero == 56 || m_nNumero == 64)) {
    if (clErreur.dwGetSystemErrorCode() == kERREUR_SYSTEME_INIT_DLL) {
      clErreur.AddUserMessageFirst(&gstMyModuleInfo0, MSG_VM_ECHEC_INIT_DLL, m_sNom.c_str());
    }
    clErreur.AddUserMessageFirst(&gstMyModuleInfo0, MSG_VM_ECHEC_DOTNET, m_sNom.c_str());
  }
  // Unlike the .NET case, this message is added whatever the error code is.
  if (m_nNumero == 1 || m_nNumero == 61) {
    clErreur.AddUserMessageFirst(&gstMyModuleInfo0, MSG_VM_ECHEC_INTERFACE, m_sNom.c_str());
  }
}

// Answers without loading. A loaded library is available and one whose start failed is not;
// otherwise the disk is asked once and the answer is kept in m_eDisponible until ForceCheminDLL
// sets it back to unknown.
bool CDllDesc::bDLLDisponible(const wchar_t* pszRepertoireDLL, const wchar_t* pszRepertoireEXE) {
  if (bCharge()) return true;
  if (m_bEchec) return false;
  if (m_eDisponible == DISPONIBLE_INCONNU) {
    // A directory forced for this library replaces the shop's DLL directory. The conditional
    // yields a temporary string, which the const reference keeps alive to the end of the block.
    const std::wstring& sRepertoire = !m_sRepertoireForce.empty() ? m_sRepertoireForce : std::wstring();
    const bool b = CProxyDll::bDLLDisponible(
        m_sNom.c_str(), sRepertoire.empty() ? pszRepertoireDLL : sRepertoire.c_str(), pszRepertoireEXE);
    m_eDisponible = b ? DISPONIBLE_OUI : DISPONIBLE_NON;
  }
  return m_eDisponible == DISPONIBLE_OUI;
}

// Common exit for a library that was opened but could not be started or linked. From here on bLoad
// answers from m_bEchec and does not open the file again.
void CDllDesc::__Echec(CXError* pclErreur, int eOption) {
  // The library's code must not stay half-started: it is unloaded, and the
  // failure is remembered so that a later request reports it again instead
  // of taking the library as loaded.
  if (m_piMainLib != nullptr) {
    // Released before __Decharge, while the object's code is still in memory.
    m_piMainLib->Release();
    m_piMainLib = nullptr;
  }
  __Decharge();
  m_bEchec = true;
  if (pclErreur != nullptr) {
    // The copy is taken before the caller's error is cleared, so that a quiet lookup that fails
    // first still leaves the full error for a later normal lookup.
    m_clErreurEchec = *pclErreur;
    if (eOption != ILibShop::RECHERCHE_NORMALE) pclErreur->RAZ();
  }
}

// Runs in stages: open the file, read its declared tables, call its start-up, hand it the message
// file and string loader, link the conversion and calculation code, then, for a language library,
// declare it to the type manager and create its main object. A file that cannot be opened may be
// tried again; a failure in start-up, linking or declaration is final for this descriptor.
bool CDllDesc::bLoad(const wchar_t* pszRepertoire, int eOption, bool bCreeLib, CXError* pclErreur) {
  // A normal lookup gets the remembered error again; the other options get false with a cleared
  // error.
  if (m_bEchec) {
    if (pclErreur != nullptr) {
      if (eOption == ILibShop::RECHERCHE_NORMALE) {
        *pclErreur = m_clErreurEchec;
      } else {
        pclErreur->RAZ();
      }
    }
    return false;
  }
  m_pclProxy = std::make_unique<CProxyDll>();
  // The forced directory comes first, then the caller's. When both are empty, the proxy receives a
  // null directory.
  const std::wstring sRepertoire = !m_sRepertoireForce.empty() ? m_sRepertoireForce
                                   : pszRepertoire != nullptr  ? std::wstring(pszRepertoire)
                                                               : std::wstring();
  // One character more than the longest path, for the terminator; filled with zeros so that an
  // untouched buffer reads as an empty path.
  wchar_t szChemin[kTAILLE_CHEMIN_DLL + 1] = {};
  if (!m_pclProxy->bLoad(m_sNom.c_str(), pclErreur, sRepertoire.empty() ? nullptr : sRepertoire.c_str(), szChemin)) {
    // Options other than the normal one are trial lookups: they learn of the failure from the
    // return value alone, and the error is left clear.
    if (pclErreur != nullptr && eOption != ILibShop::RECHERCHE_NORMALE) {
      pclErreur->RAZ();
    } else if (pclErreur != nullptr) {
      __AjouteMessagesEchec(*pclErreur);
    }
    // The file may be put in place later: nothing is remembered.
    __Decharge();
    return false;
  }
  // The path really opened, which may differ from the one the directories suggest.
  // bGetEmplacementDLL and ListeDLL read it.
  if (szChemin[0] != L'\0') m_sCheminCharge = szChemin;
  HINSTANCE__* const hDll = m_pclProxy->hGetHandle();

  if (const PFN_DeclareProxy pfn = m_pclProxy->pfnGetDeclareProxy()) {
    pfn(&m_pstTable1, &m_nNbTable1, &m_pstTable2, &m_nNbTable2);
  }
  // Fills m_pfnExecution, the entry point later used for notifications and for the end of the
  // library.
  if (!CChargeurDLL::s_bInitDLLExecution(hDll, m_pfnExecution, m_pclLibShop)) {
    __Echec(pclErreur, eOption);
    return false;
  }
  if (const PFN_CommandeComposante pfn = m_pclProxy->pfnGetCommandeComposante()) {
    // The resource start is sent first, then the message file path and the string loader. An empty
    // path is passed as null.
    pfn(kCOMMANDE_RESSOURCE, 0);
    const std::wstring& sVJM = m_pclLibShop->sGetFichierVJMVerrouille();
    pfn(kCOMMANDE_FICHIER_VJM, reinterpret_cast<long>(sVJM.empty() ? nullptr : sVJM.c_str()));
    pfn(kCOMMANDE_CHARGEUR_CHAINE, reinterpret_cast<long>(m_pclLibShop->pGetChargeurChaine()));
  }
  void* const hVM = CChargeurDLL::s_hGetInstance();
  // Links the library to the conversion and calculation code of the machine's own module. Without
  // this link the library is refused, although its start-up succeeded.
  if (!bInitKLConvFromLoader(hVM, hDll) || !bInitKLCalcFromLoader(hVM, hDll)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_LIAISON_CALCUL, m_sNom.c_str());
    __Echec(pclErreur, eOption);
    return false;
  }
  // A library without the language flag has no component behind it, so it needs no type manager
  // and no main object: it is ready here.
  if (!bLangage()) return true;
  m_pfnInfoComposante = Entree<PFN_InfoComposante>(hDll, "InfoComposante");
  if (ITypeManager* pi = m_pclLibShop->piGetTypeManager()) {
    // The manager is told whether the lookup was limited to registered components. Its refusal
    // counts as a failed load and is remembered.
    if (!pi->vbChargeComposante(this, eOption == ILibShop::RECHERCHE_ENREGISTREE, pclErreur)) {
      __Echec(pclErreur, eOption);
      return false;
    }
  }
  // bGetInfoComposante passes false here, to read a component's description without creating its
  // main object.
  if (bCreeLib) {
    m_piMainLib = piNewLib(pclErreur);
    // When the main object cannot be made, the library stays loaded and is not marked as failed,
    // so __piGetComposante tries to create the object again at the next request.
    return m_piMainLib != nullptr;
  }
  return true;
}

// Creates one new IKLLibrary and returns it only if it finished its own initialisation. The caller
// owns the result; nothing is recorded here. A null result with no error set is possible, for
// example when the library has no query entry point.
IKLLibrary* CDllDesc::piNewLib(CXError* pclErreur) {
  if (m_pclProxy == nullptr || m_pclProxy->pfnGetQueryProxy() == nullptr) return nullptr;
  void* p = m_pclProxy->pfnGetQueryProxy()(kOBJET_COMPOSANTE);
  p = m_pclLibShop->pGetInterface3(p, 0, 3, true, L"KLLibrary", pclErreur);
  if (p == nullptr) return nullptr;
  auto* pi = static_cast<IKLLibrary*>(p);
  // The object receives its shop before bFinInitKLL runs, so the shop is already set while the
  // initialisation finishes.
  pi->SetLibShop_OBSOLETE(m_pclLibShop);
  if (pi->bFinInitKLL()) return pi;
  // The error belongs to the object, so it is copied before Release.
  if (pclErreur != nullptr && pi->pclGetError() != nullptr) *pclErreur = *pi->pclGetError();
  // The refused object is not kept by anyone: it is released here.
  pi->Release();
  return nullptr;
}

// Makes the main object at most once. A library without the language flag has none to make and
// counts as a success.
bool CDllDesc::bLoadLib(CXError* pclErreur) {
  if (!bLangage() || m_piMainLib != nullptr) return true;
  m_piMainLib = piNewLib(pclErreur);
  return m_piMainLib != nullptr;
}

// Adopts a library that is already open: the proxy is built around the given handle and then
// linked, and no file is loaded.
void CDllDesc::bLink(HINSTANCE__* hDll) {
  m_pfnInfoComposante = Entree<PFN_InfoComposante>(hDll, "InfoComposante");
  m_pclProxy = std::make_unique<CProxyDll>(hDll, nullptr, nullptr);
  m_pclProxy->Link();
}

// Tells the library that it is ending, without unloading it. The unload comes later, when the
// descriptor is destroyed, so all of its objects must be gone before this call.
void CDllDesc::TermineDLL() {
  if (m_pclProxy != nullptr) CChargeurDLL::s_TermDLLExecution(m_pfnExecution);
}

// Only gives up the reference. The shop's end calls TermKLL on the object just before this.
void CDllDesc::ReleaseMainLib() {
  if (m_piMainLib == nullptr) return;
  m_piMainLib->Release();
  m_piMainLib = nullptr;
}

void CDllDesc::ReleaseLib(IKLLibrary* piLib) {
  // The main object is shared by everyone who asked without bNouvelleInstance, so a user who gives
  // it back does not end it.
  if (piLib == nullptr || piLib == m_piMainLib) return;
  // Only an instance still out is ended: one this shop did not make (a
  // table filled through another machine's shop), or one already ended by
  // the shop's end, is not ended twice.
  auto it = std::find(m_tabInstances.begin(), m_tabInstances.end(), piLib);
  if (it == m_tabInstances.end()) return;
  // Taken off the list before TermKLL: if ending the object leads back here with the same pointer,
  // it is no longer found and is not released twice.
  m_tabInstances.erase(it);
  piLib->TermKLL();
  piLib->Release();
}

void CDllDesc::ReleaseInstances() {
  // Latest first, as their users would have given them back.
  while (!m_tabInstances.empty()) {
    IKLLibrary* pi = m_tabInstances.back();
    // Removed before it is ended, so the loop stays correct even if TermKLL gives back other
    // instances of this component.
    m_tabInstances.pop_back();
    pi->TermKLL();
    pi->Release();
  }
}

// Looks an identifier up in the first table the library declared at loading. The first match wins,
// and the two output values are left untouched when there is none.
bool CDllDesc::bInfoInterface(unsigned int nIdentifiant, unsigned int& nValeur1, unsigned int& nValeur2) const {
  for (u16 i = 0; m_pstTable1 != nullptr && i < m_nNbTable1; ++i) {
    // An entry is read as 32-bit words: word 0 is the identifier, words 1 and 2 are the two
    // values.
    const auto* pn = reinterpret_cast<const u32*>(&m_pstTable1[i]);
    if (pn[0] == nIdentifiant) {
      nValeur1 = pn[1];
      nValeur2 = pn[2];
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- CLibShop

CLibShop::CAppel::CAppel(CLibShop* pcl) : m_pcl(pcl) {
  // Held for a whole public call. The mutex is recursive because a library being loaded or
  // notified may call the shop again on the same thread; the counter records how deep such calls
  // are nested.
  m_pcl->m_clMutex.lock();
  ++m_pcl->m_nProfondeurAppel;
}

CLibShop::CAppel::~CAppel() {
  // With a call nested inside another, the counter goes 1, 2, 1, 0, and only the step to 0 is the
  // last. The result is kept in a local so that the shop is not touched after the unlock: a
  // requested end is carried out only once no call is in progress and the mutex is free.
  const bool bDernier = --m_pcl->m_nProfondeurAppel == 0;
  m_pcl->m_clMutex.unlock();
  if (bDernier) CChargeurDLL::s_bTermineSiDemande();
}

CLibShop::CLibShop(int nTypeDemarrage, int nCodeProduit, ITypeManager* piTypeManager)
    : m_piTypeManager(piTypeManager), m_nTypeDemarrage(nTypeDemarrage), m_nCodeProduit(nCodeProduit) {}

// Ends in three passes: all objects of all components, then the end notice to every library, then
// the unloading. No library is unloaded while another one still has objects to end.
CLibShop::~CLibShop() {
  {
    // The inner block releases the mutex before the shop's members, the mutex among them, are
    // destroyed.
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    for (CDllDesc* pcl : m_tabComposante) {
      if (pcl != nullptr) pcl->ReleaseInstances();
      if (pcl != nullptr && pcl->m_piMainLib != nullptr) {
        pcl->m_piMainLib->TermKLL();
        pcl->ReleaseMainLib();
      }
    }
    for (auto& pcl : m_tabDll) {
      if (pcl != nullptr) pcl->TermineDLL();
    }
    __Detruit();
  }
  // Tested because a shop built later may have taken the place; that one must stay registered.
  if (ms_pclLibShopExecution == this) ms_pclLibShopExecution = nullptr;
}

// The component table holds plain pointers to descriptors owned by m_tabDll, so it is emptied
// first and never points to destroyed ones.
void CLibShop::__Detruit() {
  m_tabComposante.clear();
  m_tabDll.clear();
}

// Replaces the current execution shop without deleting the previous one. The new shop is allocated
// here and must be deleted by its user.
CLibShop* CLibShop::s_pclConstruitLibShopExecution(int nTypeDemarrage, int nCodeProduit, ITypeManager* piTypeManager) {
  ms_pclLibShopExecution = new CLibShop(nTypeDemarrage, nCodeProduit, piTypeManager);
  return ms_pclLibShopExecution;
}

void CLibShop::SetCheminDLL(const wchar_t* pszRepertoire) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  m_sCheminDLL.assign(pszRepertoire != nullptr ? pszRepertoire : L"");
  // Cut to the length that the path buffers of kTAILLE_CHEMIN_DLL + 1 characters can hold.
  if (m_sCheminDLL.size() > kTAILLE_CHEMIN_DLL) m_sCheminDLL.resize(kTAILLE_CHEMIN_DLL);
}

void CLibShop::SetCheminEXE(const wchar_t* pszChemin, int nMode) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  m_sCheminEXE.assign(pszChemin != nullptr ? pszChemin : L"");
  // In mode 1 the argument is the path of a file and only its directory is kept, separator
  // included: "/opt/app/run" becomes "/opt/app/". A bare file name gives an empty directory.
  if (nMode == 1) {
    const std::size_t n = m_sCheminEXE.find_last_of(L"/\\");
    m_sCheminEXE.resize(n == std::wstring::npos ? 0 : n + 1);
  }
  if (m_sCheminEXE.size() > kTAILLE_CHEMIN_DLL) m_sCheminEXE.resize(kTAILLE_CHEMIN_DLL);
}

// Takes the small name mutex instead of the shop's, so a thread can read the path while another
// one is busy loading a library. The copy is made under the lock, hence the return by value.
std::wstring CLibShop::sGetFichierVJM() const {
  std::lock_guard<std::mutex> clNom(m_clMutexFichierVJM);
  return m_sFichierVJM;
}

// Returns 0 when the path is accepted, 1 when it is not a file and 2 when its format is refused. A
// null or empty path removes the current file and also returns 0.
int CLibShop::nSetFichierVJM(const wchar_t* pszChemin) {
  CAppel clAppel(this);
  // A name refused changes nothing: the file in use stays the shop's and
  // every library's alike (the libraries hear only of a change made).
  if (pszChemin != nullptr && pszChemin[0] != L'\0') {
    if (!CDiskFileNoms::bIsAFile(pszChemin)) return 1;
    const PFN_VerifieFichierVJM pfnVerifie =
        ms_pfnVerifieFichierVJM != nullptr ? ms_pfnVerifieFichierVJM : &CVJMFile::s_bVerifieFormat;
    if (!pfnVerifie(pszChemin)) return 2;
    // The name mutex is taken inside the shop's mutex, held by clAppel, and only for the
    // assignment. Keep that order, and do not call a library while holding the name mutex.
    std::lock_guard<std::mutex> clNom(m_clMutexFichierVJM);
    m_sFichierVJM = pszChemin;
  } else {
    std::lock_guard<std::mutex> clNom(m_clMutexFichierVJM);
    m_sFichierVJM.clear();
  }
  for (auto& pcl : m_tabDll) {
    if (pcl == nullptr || pcl->m_pclProxy == nullptr) continue;
    if (const PFN_CommandeComposante pfn = pcl->m_pclProxy->pfnGetCommandeComposante()) {
      // The pointer leads into the shop's own string, whose buffer may have moved with the
      // assignment, so each loaded library that has the entry point is handed the new one. The
      // read needs no name mutex, as the change above was made under the shop's mutex, still held.
      pfn(kCOMMANDE_FICHIER_VJM, reinterpret_cast<long>(m_sFichierVJM.empty() ? nullptr : m_sFichierVJM.c_str()));
    }
  }
  return 0;
}

// Makes room for component numbers 0 to 255 in advance. The entries are empty, and a table that is
// already larger is left alone.
void CLibShop::PrepareCompilationDynamique() {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (m_tabComposante.size() < 256) m_tabComposante.resize(256, nullptr);
}

// ---- registration

template <class TABLE>
bool CLibShop::__bAgranditTable(TABLE& tab, int nNumero, CXError* pclErreur) {
  // The table grows to the number plus the margin, its entry count a 32-bit
  // signed integer: a number whose sum with the margin passes the largest
  // one is refused, never wrapped; so is a table that cannot be allocated.
  int nTaille = 0;
  // Number 5 gives 105. Number 2147483600 would give 2147483700, above the largest int 2147483647,
  // so the builtin reports the overflow and the number is refused.
  bool bOk = !__builtin_add_overflow(nNumero, kMARGE_TABLE, &nTaille);
  if (bOk) {
    try {
      // Callers come here only when the number is outside the table, so the new size is always
      // larger and no entry is dropped.
      tab.resize(static_cast<std::size_t>(nTaille));
    } catch (const std::bad_alloc&) {
      bOk = false;
    } catch (const std::length_error&) {
      bOk = false;
    }
  }
  if (!bOk) {
    ErreurNumeroInconnu(pclErreur, nNumero);
    if (pclErreur != nullptr) pclErreur->AddDebugMessagePrintf(L"Table de %d entrees impossible", nNumero);
  }
  return bOk;
}

// Registers a library without opening its file. The library number and the component number may
// differ; the second is used only when the flags contain kDLL_LANGAGE. Negative numbers are
// refused before either serves as an index.
bool CLibShop::__bAddDll(const wchar_t* pszNom, unsigned int nFlags, int nLibrairie, int nComposante, bool bAttache,
                         bool bSautSiPresent, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nLibrairie < 0 || nComposante < 0) {
    ErreurNumeroInconnu(pclErreur, nLibrairie < 0 ? nLibrairie : nComposante);
    return false;
  }
  if (static_cast<std::size_t>(nLibrairie) >= m_tabDll.size() && !__bAgranditTable(m_tabDll, nLibrairie, pclErreur)) {
    return false;
  }
  if (m_tabDll[nLibrairie] != nullptr) {
    // Lets lists and external libraries meet a number already taken: the first registration stays
    // as it is and the call succeeds. Without this option a taken number is an error naming both
    // files.
    if (bSautSiPresent) return true;
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_NUMERO_PRIS, m_tabDll[nLibrairie]->m_sNom.c_str(),
                              pszNom != nullptr ? pszNom : L"", nLibrairie);
    }
    return false;
  }
  m_tabDll[nLibrairie] = std::make_unique<CDllDesc>(pszNom, bAttache, nLibrairie, this, nFlags);
  if ((nFlags & kDLL_LANGAGE) == 0) return true;
  if (static_cast<std::size_t>(nComposante) >= m_tabComposante.size() &&
      !__bAgranditTable(m_tabComposante, nComposante, pclErreur)) {
    return false;
  }
  if (m_tabComposante[nComposante] != nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_NUMERO_PRIS, m_tabComposante[nComposante]->m_sNom.c_str(),
                              pszNom != nullptr ? pszNom : L"", nComposante);
    }
    return false;
  }
  // A plain pointer: the descriptor stays owned by m_tabDll. Growing m_tabDll moves the owners,
  // not the descriptors, so this pointer stays valid.
  m_tabComposante[nComposante] = m_tabDll[nLibrairie].get();
  return true;
}

// Uses one number for both the library and the component.
bool CLibShop::bAdd(const wchar_t* pszNom, int nNumero, unsigned int nFlags, bool bAttache, bool bSautSiPresent,
                    CXError* pclErreur) {
  return __bAddDll(pszNom, nFlags, nNumero, nNumero, bAttache, bSautSiPresent, pclErreur);
}

bool CLibShop::bAddDllList(const void* pListe, std::size_t nTaille, CXError* pclErreur) {
  if (pListe == nullptr) return false;
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  return bLitListeDLL(
      pListe, nTaille,
      [&](const STEntreeListeDLL& st) {
        // Entries are added as not attached, so the shop unloads them itself, and a number already
        // registered is skipped, not reported.
        return __bAddDll(st.sNom.c_str(), st.nFlags, st.nLibrairie, st.nComposante, false, true, pclErreur);
      },
      pclErreur);
}

// Registers a module that is already running, with the entry points it supplies. It is marked as
// attached, so the shop forgets it at the end but does not unload it. The type manager and the
// main object are left to bLoadMyself.
bool CLibShop::bAddMyself(const wchar_t* pszNom, int nNumero, HINSTANCE__* hInstance, PFN_pQueryProxy pfnQueryProxy,
                          PFN_InfoComposante pfnInfoComposante, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  // A number already taken is an error here, so a second registration of the same module under
  // that number fails.
  if (!__bAddDll(pszNom, kDLL_LANGAGE, nNumero, nNumero, true, false, pclErreur)) return false;
  CDllDesc* pcl = m_tabDll[nNumero].get();
  pcl->m_pclProxy = std::make_unique<CProxyDll>(hInstance, pfnQueryProxy, nullptr);
  pcl->m_pclProxy->InitCommande();
  if (const PFN_DeclareProxy pfn = pcl->m_pclProxy->pfnGetDeclareProxy()) {
    pfn(&pcl->m_pstTable1, &pcl->m_nNbTable1, &pcl->m_pstTable2, &pcl->m_nNbTable2);
  }
  pcl->m_pfnInfoComposante = pfnInfoComposante;
  if (const PFN_CommandeComposante pfn = pcl->m_pclProxy->pfnGetCommandeComposante()) pfn(kCOMMANDE_RESSOURCE, 0);
  return true;
}

// Second step after bAddMyself: declares the component to the type manager, if there is one, then
// creates its main object. A number that is neither registered nor standard gives false without
// setting an error.
bool CLibShop::bLoadMyself(int nNumero, CXError* pclErreur) {
  CAppel clAppel(this);
  CDllDesc* pcl = pclGetDLLDirect(nNumero);
  if (pcl == nullptr) return false;
  if (m_piTypeManager != nullptr && !m_piTypeManager->vbChargeComposante(pcl, false, pclErreur)) return false;
  return pcl->bLoadLib(pclErreur);
}

// Attaches a library opened by someone else. The descriptor may already exist, for example from a
// list, and is then reused under its earlier name and flags.
bool CLibShop::bAddExterne(const wchar_t* pszNom, int nNumero, bool bLangage, HINSTANCE__* hDll, CXError* pclErreur) {
  CAppel clAppel(this);
  if (!__bAddDll(pszNom, bLangage ? kDLL_LANGAGE : 0, nNumero, nNumero, true, true, pclErreur)) return false;
  CDllDesc* pcl = m_tabDll[nNumero].get();
  // Repeated for a descriptor that existed before and was registered as not attached; otherwise
  // the shop would unload a library it did not open.
  pcl->m_bAttache = true;
  pcl->m_pfnExecution = Entree<PFN_Execution>(hDll, "Execution");
  pcl->bLink(hDll);
  // Numbers above 255 are linked but not declared to the type manager.
  if (nNumero > 255 || m_piTypeManager == nullptr) return true;
  return m_piTypeManager->vbChargeComposante(pcl, false, pclErreur);
}

// Takes number 1 for the simulator, so a later lookup of 1 finds this entry before the standard
// row vj210c01.dylib. If 1 is already registered, nothing changes and nothing is reported.
void CLibShop::DeclareOBJSimulateur() { __bAddDll(kNOM_SIMULATEUR, kDLL_LANGAGE, 1, 1, false, false, nullptr); }

// Starts and links a library for which the shop keeps no descriptor. It is therefore not reached
// by later notifications, and the shop neither ends nor unloads it.
bool CLibShop::bInitDLLExterne(HINSTANCE__* hDll, unsigned int nOptions, const void* /*pReserve*/) {
  CAppel clAppel(this);
  if ((nOptions & kINITDLL_SANS_EXECUTION) == 0) {
    // Needed only for the call: the entry point found is dropped afterwards.
    PFN_Execution pfnExecution = nullptr;
    if (!CChargeurDLL::s_bInitDLLExecution(hDll, pfnExecution, this)) return false;
  }
  if (const auto pfn = Entree<PFN_CommandeComposante>(hDll, "CommandeComposante")) {
    pfn(kCOMMANDE_FICHIER_VJM, reinterpret_cast<long>(m_sFichierVJM.empty() ? nullptr : m_sFichierVJM.c_str()));
    pfn(kCOMMANDE_CHARGEUR_CHAINE, reinterpret_cast<long>(m_pChargeurChaine));
  }
  void* const hVM = CChargeurDLL::s_hGetInstance();
  return bInitKLConvFromLoader(hVM, hDll) && bInitKLCalcFromLoader(hVM, hDll);
}

// ---- lookup

const STDescDllStd* CLibShop::__pstCherche(int nNumero, int nCodeProduit) {
  // A linear search by number, since the table has gaps (22 is followed by 25) and its position is
  // not the component number.
  for (const STDescDllStd& st : gstTabStdCompo) {
    if (st.nComposante != nNumero) continue;
    if (nCodeProduit != -1) {
      // Two rows depend on the product, and a refused row ends the search. Component 31 is found
      // for product 30 only; component 1 is hidden from product 30 unless bit 0 of ms_dwOptions is
      // set. Product code -1 turns both tests off.
      if ((st.nFlags & kDLL_COMPOSANTE_31) != 0 && nCodeProduit != 30) return nullptr;
      if ((st.nFlags & kDLL_COMPOSANTE_1) != 0 && nCodeProduit == 30 && (CInformationDLL::ms_dwOptions & 1) == 0) {
        return nullptr;
      }
    }
    return &st;
  }
  for (const STDescDllStd& st : gstTabStdCompo2) {
    if (st.nComposante == nNumero) return &st;
  }
  return nullptr;
}

const STDescDllStd* CLibShop::s_pstGetStdDesc(int nComposante, int nCodeProduit) {
  return __pstCherche(nComposante, nCodeProduit);
}

// True for a number with no standard row for this product and for a row marked as having no file.
// Registered libraries are not consulted.
bool CLibShop::bDLLFictive(int nComposante) const {
  const STDescDllStd* pst = __pstCherche(nComposante, m_nCodeProduit);
  return pst == nullptr || (pst->nFlags & kDLL_ABSENTE) != 0;
}

// Finds a descriptor by library number, registering the standard row at first use. On an empty
// shop, number 21 grows the tables to 121 entries and adds vj210c21.dylib; the next request
// returns that descriptor directly. Nothing is loaded here.
CDllDesc* CLibShop::__pclGetDLL(int nLibrairie, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nLibrairie >= 0 && static_cast<std::size_t>(nLibrairie) < m_tabDll.size() && m_tabDll[nLibrairie] != nullptr) {
    return m_tabDll[nLibrairie].get();
  }
  const STDescDllStd* pst = __pstCherche(nLibrairie, m_nCodeProduit);
  if (pst == nullptr) {
    ErreurNumeroInconnu(pclErreur, nLibrairie);
    return nullptr;
  }
  // The row exists but has no file on this system, so the error names the file and the product
  // instead of calling the number unknown.
  if ((pst->nFlags & kDLL_ABSENTE) != 0) {
    if (pclErreur != nullptr) {
      const std::wstring sLabel = m_sNomProduit + L" Linux";
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_ABSENTE, pst->pszNom, sLabel.c_str());
    }
    return nullptr;
  }
  if (!__bAddDll(pst->pszNom, pst->nFlags, nLibrairie, nLibrairie, false, false, pclErreur)) return nullptr;
  return m_tabDll[nLibrairie].get();
}

// Same search as __pclGetDLL, but silent: an unknown number or a row without file gives null and
// no error.
CDllDesc* CLibShop::pclGetDLLDirect(int nLibrairie) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nLibrairie >= 0 && static_cast<std::size_t>(nLibrairie) < m_tabDll.size() && m_tabDll[nLibrairie] != nullptr) {
    return m_tabDll[nLibrairie].get();
  }
  const STDescDllStd* pst = __pstCherche(nLibrairie, m_nCodeProduit);
  if (pst == nullptr || (pst->nFlags & kDLL_ABSENTE) != 0) return nullptr;
  return __pclGetDLL(nLibrairie, nullptr);
}

// Finds a descriptor by component number. It differs from __pclGetDLL in that the result must be a
// language library, and in that the option limits the search and its errors.
CDllDesc* CLibShop::__pclGetLib(int nComposante, int eOption, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nComposante >= 0 && static_cast<std::size_t>(nComposante) < m_tabComposante.size() &&
      m_tabComposante[nComposante] != nullptr) {
    return m_tabComposante[nComposante];
  }
  // This option stops at what is registered: the standard rows are neither read nor added.
  if (eOption == RECHERCHE_ENREGISTREE) return nullptr;
  // The number belongs to a registered library that is not a component, so there is nothing to
  // return and registering it again would only clash.
  if (nComposante >= 0 && static_cast<std::size_t>(nComposante) < m_tabDll.size() &&
      m_tabDll[nComposante] != nullptr && !m_tabDll[nComposante]->bLangage()) {
    return nullptr;
  }
  const STDescDllStd* pst = __pstCherche(nComposante, m_nCodeProduit);
  if (pst != nullptr && (pst->nFlags & kDLL_ABSENTE) != 0) {
    return __pclGetDLL(nComposante, pclErreur);  // the error of a row without file
  }
  // Number 14, for instance, has a standard row without the language flag: as a component it is
  // reported as unknown, except in a silent lookup.
  if (pst == nullptr || (pst->nFlags & kDLL_LANGAGE) == 0) {
    if (eOption != RECHERCHE_SILENCIEUSE) ErreurNumeroInconnu(pclErreur, nComposante);
    return nullptr;
  }
  if (!__bAddDll(pst->pszNom, pst->nFlags, nComposante, nComposante, false, false, pclErreur)) return nullptr;
  return m_tabDll[nComposante].get();
}

bool CLibShop::_vbCharge(int /*nNumero*/, CDllDesc* pclDesc, int eOption, bool bCreeLib, CXError* pclErreur) {
  // The proxy exists as long as the library is loaded. After a remembered failure it is null, so
  // the call goes on to bLoad, which answers with the stored failure.
  if (pclDesc->m_pclProxy != nullptr) return true;
  return pclDesc->bLoad(m_sCheminDLL.c_str(), eOption, bCreeLib, pclErreur);
}

// New instances obtained here are recorded in the descriptor, so ReleaseLib or the shop's end can
// end them.
IKLLibrary* CLibShop::piGetComposante(int nComposante, bool bNouvelleInstance, int eOption, CXError* pclErreur) {
  return __piGetComposante(nComposante, bNouvelleInstance, eOption, true, pclErreur);
}

IKLLibrary* CLibShop::__piGetComposante(int nComposante, bool bNouvelleInstance, int eOption, bool bGarde,
                                        CXError* pclErreur) {
  CAppel clAppel(this);
  CDllDesc* pcl = __pclGetLib(nComposante, eOption, pclErreur);
  if (pcl == nullptr || !_vbCharge(nComposante, pcl, eOption, true, pclErreur)) return nullptr;
  // The library may have been loaded by bGetInfoComposante without a main object, or its creation
  // may have failed earlier; it is made now.
  if (pcl->m_piMainLib == nullptr && pcl->bLangage()) {
    pcl->m_piMainLib = pcl->piNewLib(pclErreur);
    if (pcl->m_piMainLib == nullptr) return nullptr;
  }
  // The shared main object stays owned by the descriptor and is not to be released by the caller.
  if (!bNouvelleInstance) return pcl->m_piMainLib;
  IKLLibrary* pi = pcl->piNewLib(pclErreur);
  if (pi != nullptr && bGarde) pcl->m_tabInstances.push_back(pi);
  return pi;
}

// Like piGetComposante, but a new instance is not recorded: the shop will not end it, and
// ReleaseLib ignores it. Its user must end and release it before the library is unloaded.
IKLLibrary* CLibShop::piGetLib(int nComposante, bool bNouvelleInstance, int eOption, CXError* pclErreur) {
  return __piGetComposante(nComposante, bNouvelleInstance, eOption, false, pclErreur);
}

// Loads the library if needed but does not ask for its main object. A true result can still come
// with a null pfnInfo, when the library does not export InfoComposante.
bool CLibShop::bGetInfoComposante(int nComposante, int eOption, PFN_InfoComposante& pfnInfo, CXError* pclErreur) {
  CAppel clAppel(this);
  pfnInfo = nullptr;
  CDllDesc* pcl = __pclGetLib(nComposante, eOption, pclErreur);
  if (pcl == nullptr || !_vbCharge(nComposante, pcl, eOption, false, pclErreur)) return false;
  pfnInfo = pcl->m_pfnInfoComposante;
  return true;
}

// Takes a library number, not a component number, so it also serves libraries without the language
// flag. The file is loaded if needed.
void* CLibShop::piGetInterface(int nObjet, int nLibrairie, const wchar_t* /*pszNom*/, CXError* pclErreur) {
  CAppel clAppel(this);
  CDllDesc* pcl = __pclGetDLL(nLibrairie, pclErreur);
  if (pcl == nullptr || !_vbCharge(nLibrairie, pcl, RECHERCHE_NORMALE, true, pclErreur)) return nullptr;
  return __pGetInterface(pcl->m_pclProxy.get(), nObjet);
}

void* CLibShop::pGetInterface1(int nObjet, int nLibrairie, const wchar_t* pszNom, CXError* pclErreur) {
  return piGetInterface(nObjet, nLibrairie, pszNom, pclErreur);
}
void* CLibShop::pGetInterface2(int nObjet, int nLibrairie, int, bool, const wchar_t* pszNom, CXError* pclErreur) {
  return piGetInterface(nObjet, nLibrairie, pszNom, pclErreur);
}
// Returns the object as it was given; piNewLib passes each object through here before using it.
void* CLibShop::pGetInterface3(void* pObjet, int, int, bool, const wchar_t*, CXError*) { return pObjet; }
void* CLibShop::pGetInterface4(int nObjet, int nLibrairie, int, bool, const wchar_t* pszNom, int, CXError* pclErreur) {
  return piGetInterface(nObjet, nLibrairie, pszNom, pclErreur);
}

HINSTANCE__* CLibShop::hGetDllInstance(int nLibrairie, CXError* pclErreur) {
  CAppel clAppel(this);
  CDllDesc* pcl = __pclGetDLL(nLibrairie, pclErreur);
  if (pcl == nullptr || !_vbCharge(nLibrairie, pcl, RECHERCHE_NORMALE, true, pclErreur)) return nullptr;
  return pcl->vhGetInstance();
}

// Only looks: an unregistered number gives null and nothing is registered or loaded, unlike
// hGetDllInstance.
HINSTANCE__* CLibShop::hGetDllInstanceSansChargement(int nLibrairie) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nLibrairie < 0 || static_cast<std::size_t>(nLibrairie) >= m_tabDll.size() || m_tabDll[nLibrairie] == nullptr) {
    return nullptr;
  }
  return m_tabDll[nLibrairie]->vhGetInstance();
}

// Asks for both the library and its main object, so a component loaded only for its description is
// reported as not loaded.
bool CLibShop::bComposanteCharge(int nComposante) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nComposante < 0 || static_cast<std::size_t>(nComposante) >= m_tabComposante.size()) return false;
  const CDllDesc* pcl = m_tabComposante[nComposante];
  return pcl != nullptr && pcl->m_pclProxy != nullptr && pcl->m_piMainLib != nullptr;
}

bool CLibShop::bDLLDisponible(int nLibrairie, unsigned int /*nFlags*/) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  // May register the standard row, but does not load it. Unknown numbers and rows without file are
  // simply not available.
  CDllDesc* pcl = __pclGetDLL(nLibrairie, nullptr);
  return pcl != nullptr && pcl->bDLLDisponible(m_sCheminDLL.c_str(), m_sCheminEXE.c_str());
}

unsigned int CLibShop::nGetFlagDll(int nLibrairie) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nLibrairie < 0 || static_cast<std::size_t>(nLibrairie) >= m_tabDll.size() || m_tabDll[nLibrairie] == nullptr) {
    return 0;
  }
  return m_tabDll[nLibrairie]->m_nFlags;
}

// The size of the table, empty entries included, not the number of components. It serves as the
// upper bound for a walk over the numbers.
int CLibShop::nGetNbComposante() {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  return static_cast<int>(m_tabComposante.size());
}

void CLibShop::GetNomDLL(int nLibrairie, std::wstring& s) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nLibrairie < 0 || static_cast<std::size_t>(nLibrairie) >= m_tabDll.size() || m_tabDll[nLibrairie] == nullptr) {
    s = kNOM_INCONNU;
    return;
  }
  s = m_tabDll[nLibrairie]->m_sNom;
}

// Builds the path from the name and the shop's two directories, whether or not the library is
// loaded. For the path really opened, use bGetEmplacementDLL.
bool CLibShop::bGetNomDLL(int nLibrairie, wchar_t* pszBuffer, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  CDllDesc* pcl = __pclGetDLL(nLibrairie, pclErreur);
  if (pcl == nullptr || pszBuffer == nullptr) return false;
  CProxyDll::s_bConstruitCheminDLL(pszBuffer, pcl->m_sNom.c_str(), m_sCheminEXE.c_str(), m_sCheminDLL.c_str());
  return true;
}

// Affects a later load only; a library already loaded is not reopened under the new name.
void CLibShop::ChangeNom(int nLibrairie, const wchar_t* pszNom) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (CDllDesc* pcl = pclGetDLLDirect(nLibrairie)) pcl->m_sNom.assign(pszNom != nullptr ? pszNom : L"");
}

// Sets the directory that bLoad and bDLLDisponible prefer for this one library. A null or empty
// argument removes the preference. A library already loaded stays where it is.
bool CLibShop::ForceCheminDLL(int nLibrairie, const wchar_t* pszRepertoire, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  CDllDesc* pcl = __pclGetDLL(nLibrairie, pclErreur);
  if (pcl == nullptr) return false;
  pcl->m_sRepertoireForce.assign(pszRepertoire != nullptr ? pszRepertoire : L"");
  if (pcl->m_sRepertoireForce.size() > kTAILLE_CHEMIN_DLL) pcl->m_sRepertoireForce.resize(kTAILLE_CHEMIN_DLL);
  // The answer kept was for the former directory, so the disk must be asked again.
  pcl->m_eDisponible = CDllDesc::DISPONIBLE_INCONNU;
  return true;
}

void CLibShop::__ConstruitNomCompletDLL(wchar_t* pszBuffer, const wchar_t* pszNom) {
  if (pszBuffer == nullptr) return;
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  CProxyDll::s_bConstruitCheminDLL(pszBuffer, pszNom != nullptr ? pszNom : L"", m_sCheminEXE.c_str(),
                                   m_sCheminDLL.c_str());
}

// The proxy stays owned by the descriptor and is valid only until the library is unloaded.
CProxyDll* CLibShop::__pclGetProxyDll(int nLibrairie, CXError* pclErreur) {
  CAppel clAppel(this);
  CDllDesc* pcl = __pclGetDLL(nLibrairie, pclErreur);
  if (pcl == nullptr || !_vbCharge(nLibrairie, pcl, RECHERCHE_NORMALE, true, pclErreur)) return nullptr;
  return pcl->m_pclProxy.get();
}

void* CLibShop::__pGetInterface(const CProxyDll* pclProxy, int nObjet) {
  if (pclProxy == nullptr) return nullptr;
  // The extended entry point, which also receives the start type and product code, is tried first.
  // If it is missing or returns null, the plain one is asked for the same object.
  if (pclProxy->pfnGetQueryProxyEx() != nullptr) {
    if (void* p = pclProxy->pfnGetQueryProxyEx()(nObjet, static_cast<unsigned int>(m_nTypeDemarrage),
                                                 static_cast<unsigned int>(m_nCodeProduit), 0)) {
      return p;
    }
  }
  return pclProxy->pfnGetQueryProxy() != nullptr ? pclProxy->pfnGetQueryProxy()(nObjet) : nullptr;
}

bool CLibShop::bGetEmplacementDLL(int nLibrairie, wchar_t* pszBuffer, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  CDllDesc* pcl = __pclGetDLL(nLibrairie, pclErreur);
  if (pcl == nullptr || pszBuffer == nullptr) return false;
  // The caller's buffer must hold kTAILLE_CHEMIN_DLL + 1 characters. A longer path is cut, and
  // wstring::copy writes no terminator, so it is added below. A library not yet loaded gives an
  // empty string.
  const std::size_t n = std::min<std::size_t>(pcl->m_sCheminCharge.size(), kTAILLE_CHEMIN_DLL);
  pcl->m_sCheminCharge.copy(pszBuffer, n);
  pszBuffer[n] = L'\0';
  return true;
}

void CLibShop::s_RemplitNomStd(int nComposante, std::wstring& s) {
  // Product code -1 lifts the product tests, so the name does not depend on the current product.
  const STDescDllStd* pst = __pstCherche(nComposante, -1);
  if (pst == nullptr || nComposante == 31) {
    s = std::to_wstring(nComposante);
    return;
  }
  std::wstring sNom(pst->pszNom);
  const std::size_t n = sNom.find(L'.');
  // The extension is dropped: number 28, vj210sql.dylib, gives "Composante vj210sql". Component 31
  // and unknown numbers give just their digits.
  s = L"Composante " + (n == std::wstring::npos ? sNom : sNom.substr(0, n));
}

// Writes one entry for each named library, each followed by a tab, with a line break between
// entries. With bTout false, only library 0 and those flagged kDLL_LISTE appear.
void CLibShop::ListeDLL(std::wstring& s, bool bTout) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  s.clear();
  std::wstring sRepertoire;
  // The directory of library 0, separator included, is put before every name:
  // "/opt/lib/vj210vm.dylib" gives "/opt/lib/". While library 0 has no loaded path, the names
  // stand alone.
  if (!m_tabDll.empty() && m_tabDll[0] != nullptr) {
    const std::wstring& sChemin = m_tabDll[0]->m_sCheminCharge;
    const std::size_t n = sChemin.find_last_of(L"/\\");
    if (n != std::wstring::npos) sRepertoire = sChemin.substr(0, n + 1);
  }
  for (std::size_t i = 0; i < m_tabDll.size(); ++i) {
    const CDllDesc* pcl = m_tabDll[i].get();
    if (pcl == nullptr || pcl->m_sNom.empty()) continue;
    if (i != 0 && !bTout && (pcl->m_nFlags & kDLL_LISTE) == 0) continue;
    if (!s.empty()) s += L"\r\n";
    s += sRepertoire + pcl->m_sNom + L"\t";
  }
}

void CLibShop::ErreurVersion(int nLibrairie, CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  std::wstring s;
  GetNomDLL(nLibrairie, s);
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VERSION_DLL, s.c_str());
}

bool CLibShop::bDotNet() {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  for (int n : {20, 56, 64}) {
    // The numbers are in rising order, so a table too short for one is too short for those after
    // it, and the search can stop.
    if (static_cast<std::size_t>(n) >= m_tabDll.size()) return false;
    if (m_tabDll[n] != nullptr && (m_tabDll[n]->m_nFlags & kDLL_LISTE) != 0) return true;
  }
  return false;
}

// ---- notifications

template <typename F>
void CLibShop::__PourChaqueChargee(F&& f) {
  CAppel clAppel(this);
  // The loop goes by index and reads the size again each turn, because a library being notified
  // may call back and register another one, growing the table and breaking iterators. The
  // descriptor itself does not move.
  for (std::size_t i = 0; i < m_tabDll.size(); ++i) {
    CDllDesc* pcl = m_tabDll[i].get();
    // Libraries that are only registered, or were attached without an Execution entry point, are
    // passed over.
    if (pcl != nullptr && pcl->m_pclProxy != nullptr && pcl->m_pfnExecution != nullptr) f(pcl->m_pfnExecution);
  }
}

void CLibShop::ChangeLangue() { __ExecuteOperationComposante(EXEC_CHANGE_LANGUE, nullptr); }
void CLibShop::DesactiveApplication() { __ExecuteOperationComposante(EXEC_DESACTIVE_APPLICATION, nullptr); }
void CLibShop::ReactiveApplication() { __ExecuteOperationComposante(EXEC_REACTIVE_APPLICATION, nullptr); }
void CLibShop::ChangeInfoLocale(IInfoLocale* pi) {
  __PourChaqueChargee([&](PFN_Execution pfn) { CChargeurDLL::s_bChangeInfoLocale(pfn, pi); });
}
void CLibShop::DumpMemoire(IDumpMemoire* pi) {
  __PourChaqueChargee([&](PFN_Execution pfn) { CChargeurDLL::s_bDumpMemoire(pfn, pi); });
}
// Sends one operation code and its parameter to each loaded library in number order. The return
// values are not used, so one library cannot stop the round.
void CLibShop::__ExecuteOperationComposante(int nCode, void* pParametre) {
  __PourChaqueChargee([&](PFN_Execution pfn) { pfn(nCode, pParametre); });
}

// ---- end

void CLibShop::ReleaseLib(int nComposante, IKLLibrary* piLib) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (nComposante < 0 || static_cast<std::size_t>(nComposante) >= m_tabComposante.size()) return;
  if (CDllDesc* pcl = m_tabComposante[nComposante]) pcl->ReleaseLib(piLib);
}

// Ends everything while keeping the shop itself. All objects are ended in the first pass, before
// any library is told to end. Both tables are empty afterwards, so the destructor finds nothing
// left to do.
void CLibShop::TermineDLL() {
  std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  // A reference to the entry, so that setting it to null below changes the table: a ReleaseLib for
  // that component during the rest of the pass then finds nothing.
  for (CDllDesc*& pcl : m_tabComposante) {
    if (pcl != nullptr) pcl->ReleaseInstances();
    if (pcl != nullptr && pcl->m_piMainLib != nullptr) {
      pcl->m_piMainLib->TermKLL();
      pcl->ReleaseMainLib();
    }
    pcl = nullptr;
  }
  m_tabComposante.clear();
  // Each library is told, then unloaded at once, before the next one.
  for (auto& pcl : m_tabDll) {
    if (pcl == nullptr) continue;
    pcl->TermineDLL();
    // Destroying the descriptor unloads the library, unless it was attached.
    pcl.reset();
  }
  m_tabDll.clear();
}

}  // namespace vj
