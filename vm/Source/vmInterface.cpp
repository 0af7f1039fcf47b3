// The slots of the machine interface that no other file of the machine
// serves: the fixed answers of the features this build does not carry
// (MCU, telemetry, tests, AJAX mode, page and server contexts), the obsolete
// forms forwarding to their successors, and the operations whose features
// are not built yet, which answer failure and say so on the error object
// they are given (user error 1130).
#include "vm/objects/CSurchargeTraitement.h"
#include "include/ComposanteImpression.h"
#include "vm/Source/CVM.h"
#include "vm/Source/CEnumerationElementExterne.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CContexteSecondaire.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/types/CAlphabet.h"
#include "include/IObjetAPCode.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "include/IInterfaceObjetIHM.h"

#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {
constexpr u32 kTRAITEMENT_FIN_SESSION = 0x3000B;  // the end-of-session treatment of element 0
constexpr int kPRODUIT_SITE = 30;                  // the product code of web sites
}  // namespace

void CVM::RemplitIndisponible(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ACTION_PRODUIT);
}


// 55
// 57
// 59
bool CVM::bExecuteCode_OBSOLETE(u64 a0, unsigned int a1, CXError* a2, int a3, signed char* a4) { return vbExecuteCode(a0, a1, nullptr, a2, a3, a4); }
// 60
bool CVM::bExecuteProcedure_OBSOLETE(const wchar_t*, CXError*, int) { return false; }
// 61
// 63
// 64
// 65
// 66
// 68
// 69
// 70
bool CVM::bOBJ_ExecuteFinSession() {
  // The end-of-session treatment: treatment 0x3000B of element 0, with the
  // machine's own error.
  CInfoProchainAppel clInfo;
  __PrendInfoProchainAppel(clInfo);
  CCodeAExecuter clCode;
  clCode.nIdElement = 0;
  clCode.nTraitement = kTRAITEMENT_FIN_SESSION;
  AddRef();
  const bool b = bExecuteCodeInterne_AddRefRelease(clInfo, clCode, nullptr, &m_clErreur, 0, nullptr);
  Release();
  return b;
}
// 71: vmCallbackLE.cpp
// 73
// 74
// 75
int CVM::eGetMode() { return static_cast<int>(eGetModeExecution()); }
// 79
void CVM::SetCode(int) {}
// 80
// 81
// 82
// 83
// 84
bool CVM::bPossedeCode_OBSOLETE(u64 a0, unsigned int a1) { return vbPossedeCode(a0, a1, nullptr); }
// 85
// 86
// 87
// 89
// 90
// 91
// 92
void CVM::SetUserContext_OBSOLETE(eCTE, void*) {}
// 93
void* CVM::pGetUserContext_OBSOLETE(eCTE) { return nullptr; }
// 94
// 95: vmCallbackLE.cpp
// 96
// 97
// 98
void CVM::SetPage(IPagePrincipale*) {}
// 99
void CVM::SetObjetPage(IObjetAPCodePage*) {}
// 106
// 107
unsigned long CVM::dwRetourUtilisateur(HWND__*, unsigned int) {
  // The user's return to the host, once: the action "##User##" goes to the
  // host's callback.
  if (m_bRetourUtilisateur == 0) return 0;
  AddRef();
  __KLEStockeAction(L"##User##");
  __KLECallbackExterne();
  m_bRetourUtilisateur = 0;
  Release();
  return 0;
}
// 108
// Only information 1 (whether the run is a test): bits 4 and 7 of the
// main machine's launch mode (test), else its bit 9 (automatic test).
unsigned long CVM::dwGetInformationModeTest(unsigned int nInformation) {
  if (nInformation != 1 || gpclMainVM == nullptr) return 0;
  const u32 nMode = gpclMainVM->m_nModeLancement;
  if ((nMode & (0x10u | 0x80u)) != 0) return 1;
  return (nMode >> 9) & 1u;
}
// 109
// 110
// 111
// 112
// 114
bool CVM::bMCUInterdit() { return true; }
// 115
bool CVM::bMCUSuggestion() { return false; }
// 116
const wchar_t* CVM::pszGetMCUEmail() { return nullptr; }
// 117
void CVM::ActiveMCU(signed char) {}
// 118
unsigned long CVM::dwGetInfoMCU(int, unsigned int) { return 0; }
// 119
unsigned long CVM::SetInfoMCU(int, unsigned long, unsigned int) { return 0; }
// 120
// 121
// The execution context settles the engine context's own context (project
// description, database start, data directory).
bool CVM::bOperationContexteQB(IQBContextExtended* piContexte, CXError* pclErreur, unsigned int nOption) {
  if (nOption != 0) return false;
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CExecContexteQB* pclExec = CExecContexteQB::s_pclGetContexteQB(piContexte);
  const bool b = pclContexte != nullptr && pclExec != nullptr && pclContexte->vbOperationContexteQB(pclExec, pclErreur);
  if (pclExec != nullptr) pclExec->LibereReference_PourMacro(this);
  return b;
}
// 122
void CVM::SetModeSpecial(unsigned int n) { m_nOptionGenerique = n; }
// 125
IQBContextExtended* CVM::piGetContexteQB_OBSOLETE() { return piGetContexteQB(&m_clErreur); }
// 128
void CVM::ActionDebogueur(unsigned int) {}
// 129
bool CVM::bRemplitBufferSiteMap_OBSOLETE(CVJBufferMark*, unsigned int) { return false; }
// 133
// 134
bool CVM::bMTEnCours() { return vj::bMTEnCours(); }
// 135
// 136
unsigned int CVM::uGetMessageMT_OBSOLETE() { return 0; }
// 138
IObjetAPCode* CVM::piGetCallingObject() {
  if (m_piObjetAPCode != nullptr) return m_piObjetAPCode;
  if (m_piObjetAPCodeOrigine != nullptr) return m_piObjetAPCodeOrigine;
  return gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_piObjetAppelant : nullptr;
}
// 139
void* CVM::hGetObjetCourant() { return nullptr; }
// 140
// The handle of the window that encloses the current object (the origin
// object when no code runs); 0 without either.
HWND__* CVM::hGetFenetreCourant() {
  IObjetAPCode* pi = m_piObjetAPCode != nullptr ? m_piObjetAPCode : m_piObjetAPCodeOrigine;
  IObjetAPCode* piFenetre = pi != nullptr ? pi->vpiGetFenetreEnglobante() : nullptr;
  if (piFenetre == nullptr) return nullptr;
  const unsigned int nHandle = piFenetre->vnGetHandleFenetre();
  piFenetre->vRelease();
  return reinterpret_cast<HWND__*>(static_cast<std::uintptr_t>(nHandle));
}
// 145
// 146
// 147
// 148
bool CVM::bParametreEmpile(int a0, int a1, IVM* a2) { return bParametreEmpile(a0, a1, static_cast<CVM*>(a2)); }
// 150
bool CVM::bEditeurTabulexInterdit() { return true; }
// 151
// 153
// 154
// 155
// The preview window's information of the execution context: 0 its name,
// 1 its style, 2 whether its buttons move.
const wchar_t* CVM::pszGetNomApercu() {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? reinterpret_cast<const wchar_t*>(pcl->vuGetInfoFenetreApercu(0)) : nullptr;
}
// 156
int CVM::nGetStyleApercu() {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? static_cast<int>(pcl->vuGetInfoFenetreApercu(1)) : 0;
}
// 157
bool CVM::bDeplacementBoutonApercu() {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr && pcl->vuGetInfoFenetreApercu(2) != 0;
}
// 158
// 159
// 160
// 161
bool CVM::bExecuteCodeAJAX_OBSOLETE(u64 a0, unsigned int a1, CXError* a2, int a3, unsigned int) { return vbExecuteCodeAJAX(a0, a1, nullptr, a2, a3); }
// 162
bool CVM::bExecuteProcedureAJAX(const wchar_t*, void*, CXError* a2, int, unsigned int) { RemplitIndisponible(a2); return false; }
// 163
bool CVM::bExecutionAJAXEnCours() { return false; }
// 164
bool CVM::bTraitementAJAX_OBSOLETE(u64 a0, unsigned int a1, int* a2) { (void)a2; return vbTraitementAJAX(a0, a1, nullptr); }
// 165
// 166: nothing stores predefined actions (README.md), so none is found.
CActionPredefinie* CVM::pclGetActionPredefinie(u64, unsigned int) { return nullptr; }
// 167
bool CVM::bPushString(const wchar_t* a0, CXError* a1) { return bPushStringW(a0, a1); }
// 169
bool CVM::bPushBoolean(signed char a0, CXError* a1) { return bPushBoolean(a0 != 0, a1); }
// 170
IListeTestVM* CVM::piCreeListeTest(IListeTest*) { return nullptr; }
// 171
IGroupeTestVM* CVM::piCreeGroupeTest(IGroupeTest*) { return nullptr; }
// 172
ITestVM* CVM::piCreeTest(ITest*) { return nullptr; }
// 173
void CVM::SetGroupeTestNext(IGroupeTest*, ITest*) {}
// 174
const wchar_t* CVM::pszGetNomTestElement(const wchar_t*, unsigned int, CXError*) { return L""; }
// 175
void CVM::SetContexteTest(STContexteTest*) {}
// 176
int CVM::nEmpileParametre(int a0, int a1, IVM* a2, CXError* a3) { return nEmpileParametre(a0, a1, static_cast<CVM*>(a2), a3); }
// 177
bool CVM::bSetModeAJAX(signed char) { return false; }
// 178
IParametreSessionWeb* CVM::piGetParametreSessionWeb() { return nullptr; }
// 179
// 180
// 181
// 182
// 183
// 184
// 186
void CVM::SetContexteVMServeurQB(IContexteVMServeurQB*) {}
// 187
// 188
// 190
// 191
IQBContextExtended* CVM::piGetContexteQB(CXError* pclErreur) {
  CExecContexteQB* pcl = pclCreeContexteQB(pclErreur);
  return pcl != nullptr ? pcl->piGetIQBContextExtended() : nullptr;
}
// 192
IQBContextExtended* CVM::piGetContexteQBDirect() {
  return m_pclContexteQB != nullptr ? m_pclContexteQB->piGetIQBContextExtended() : nullptr;
}
// 194
bool CVM::bCLED_DEPRECATED() { return (m_stCallbackExterne.nFlags & 1u) != 0; }
// 196
IKLTableau* CVM::piCreeTableauSansAgrandissement() { return piCreeTableau(static_cast<EModeAgrandissement>(0)); }
// 197
// 200
// 201
// 202
bool CVM::bTermineGroupeTest(IGroupeTestVM*, CXError*) { return true; }
// 203
bool CVM::bTermineListeTest(IListeTestVM*, CXError*) { return true; }
// 204
// 205
// 206
// 207
// 208
// 209
// 212
ITestVM* CVM::piSetTestEnCours(ITest*) { return nullptr; }
// 213
IInfoCtxCollecteur* CVM::piGetIInfoCtxCollecteur() { return this; }
// 24
IImageLoader* CVM::vpiAsImageLoader() { return &m_clChargeurImage; }
// 214
IThreadVM* CVM::piGetThreadCourant() {
  // Only the thread that runs the machine gets its record's face.
  if (m_pclThread == nullptr || !m_pclThread->bThreadAppelant()) return nullptr;
  return static_cast<IThread*>(m_pclThread);
}
// 223
bool CVM::vbParametreConstruitChaineW(const CXYString<wchar_t>& a0, int a1, int a2, CXYString<wchar_t>& a3, CXError* a4) { return vbParametreConstruitChaineW(a1, a2, a3, a0.pszGet(), a4); }
// 224
// 225
// 226
// 227
// 228
void CVM::vSetPlanAction(IPlanActionExec*) {}
// 229
// 230
bool CVM::vbEnModeFabrique() { return false; }
// 231
// 234
// 235
// 247
IEvenementProfiler* CVM::vpiCreeEvenementProfiler() { return nullptr; }
// 248
bool CVM::vbParametreConstruitChaineA(const CXYString<char>& a0, int a1, int a2, CXYString<char>& a3, CXError* a4) { return vbParametreConstruitChaineA(a1, a2, a3, a0.pszGet(), a4); }
// 252
// 253
// 254
// 255
// 256
// 257
// 258
// 259, 260: vmThread.cpp
// 261
// The user-rights component of the machine's context (a visible set, or the
// running component's own) loads every component its context describes.
bool CVM::vbChargeToutComposantTKX(CXError* pclErreur) {
  const wchar_t* pszNom = CContexteSecondaire::s_nCodeProduit() == kPRODUIT_SITE ? L"VJTKX_WB" : L"VJTKX";
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CEnsembleBase* pclEnsemble = pclContexte != nullptr ? pclContexte->pclChercheEnsemble(pszNom) : nullptr;
  if (pclEnsemble == nullptr || pclEnsemble->pclGetContexte() == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszNom);
    return false;
  }
  return pclEnsemble->pclGetContexte()->bChargeToutComposant(0, this, pclErreur);
}
// 264
bool CVM::bEnumereElement(IEnumerationElement* piEnumeration, const wchar_t* pszNom, int nFiltre) {
  // The project context's walk (the machine's context, else the main
  // machine's), with the names kept on the way.
  CContexteExecution* pclProjet = pclGetContexteExecution();
  if (pclProjet == nullptr) pclProjet = gpclMainVM;
  if (pclProjet == nullptr) return false;
  CEnumerationElementExterne clEnumeration(piEnumeration, nFiltre);
  return pclProjet->bParcoursElement(pszNom, clEnumeration, this, &m_clErreur);
}
// 268
ISurchargeTraitement* CVM::vpiDupliqueSurcharge(IObjetAPCode* piChamp, ISurchargeTraitement* piSource) {
  return CSurchargeTraitementChamp::s_pclDuplique(piSource, piChamp);
}
// 270
bool CVM::vbExecuteCodeAJAX(u64, unsigned int, ISurchargeTraitement*, CXError* a3, int) { RemplitIndisponible(a3); return false; }
// 272
bool CVM::vbTraitementAJAX(u64, unsigned int, ISurchargeTraitement*) { return false; }
// 274
void CVM::vSetValeurRetourMultiType(void* a0, int a1, void* a2, unsigned int a3) { vSetValeurRetourMultiType(static_cast<CSLevel*>(a0), a1, a2, a3); }
// 275
// 276
unsigned short CVM::vwGetTypeParametre(int a0, int a1, unsigned int a2) { (void)a2; return vwGetTypeParametre(a0, a1); }
// 280
// 281
// The end of printing drops the nation context the printing used.
void CVM::vFinImpression() {
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vRelease();
  m_pclContexteNation = nullptr;
}
bool CVM::bFirstWindow(const wchar_t* pszNom, const wchar_t* pszParametre, CXError* pclErreur) {
  m_nInfoElement = (m_nInfoElement & ~u64{0xFFFFFFFFu}) | 2u;
  IInterfaceObjetIHM* piIHM = gpclMainVM != nullptr ? gpclMainVM->m_piObjetIHM : nullptr;
  if (piIHM != nullptr &&
      piIHM->vbOuvrePremiereFenetre(this, pszNom, pszParametre, gpclMainVM->m_nTypePremierElement, &m_clErreur)) {
    return true;
  }
  if (pclErreur != nullptr) {
    if (pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
    pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_OUVERTURE_FENETRE, pszNom != nullptr ? pszNom : L"");
    pclErreur->AddDebugMessageNoFormat(L"Echec de __bAppelleFonctionKL() dans CVM::bFirstWindow()");
  }
  return false;
}

void CVM::IFinImprime() {
  const int nNiveau = nGetNbNiveaux();
  pclEmpileNiveau()->SetTypeSimple(0, false);  // the result slot
  int n = 0;
  _CXErrorModule0 clErreur;
  __bAppelleFonctionKL(impression::kCOMPOSANTE, impression::kFONCTION_FIN_IMPRESSION, 0, n, 0, nullptr, &clErreur);
  if (nGetNbNiveaux() > nNiveau) DepileVersNiveau(nNiveau);
}
// 288
// 290, 291: vmThread.cpp
// 294
// The locks of one or two component objects, held until the component
// gives them back (vRelease).
// 295
// Every function answers the carrier type (TypePARAM).
unsigned short CVM::vwGetTypeRetourFonctionKL(int, int, int) { return 50; }
// 296
// No check is made: the syntax is left to the call (255).
bool CVM::vbVerifieParametreFonctionKL(int, int, int, CAny*, int* pnSyntaxe, CXError*) {
  if (pnSyntaxe != nullptr) *pnSyntaxe = 255;
  return true;
}
// 297
// 298
// 299
// 300
// 301
// The machine-side object of the engine context becomes the machine's
// database context; the machine keeps one reference on it as the
// associated one (given back at the next association and at the end).
void CVM::vSetContexteQBObjetAssocie(IQBContextExtended* piContexte) {
  CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(piContexte);
  CExecContexteQB* pclAvant = m_pclContexteQBElement;
  m_pclContexteQBElement = pcl;
  // The current context never outlives the association that made it.
  if (pcl != nullptr || m_pclContexteQB == pclAvant) m_pclContexteQB = pcl;
  if (pclAvant != nullptr) pclAvant->LibereReference_PourMacro(this);
}
// 302
bool CVM::vbTelemetrieActive() { return false; }
// 303
int CVM::vnGetDelaiInactiviteTelemetrie_OBSOLETE() { return -1; }
// 304
void CVM::vAjouteTempsExecutionTraitement_OBSOLETE(IObjetAPCode*, unsigned int, u64) {}
// 305
void CVM::vAjouteTempsUtilisation_OBSOLETE(u64, u64) {}
// 306
const wchar_t* CVM::vpszGetNomProjet() {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr && pcl->vpclGetInfoProjet() != nullptr ? pcl->vpszGetNomLogique() : nullptr;
}
// 307: a project keeps only its configuration's number (README.md), so
// there is no name to give.
const wchar_t* CVM::vpszGetNomConfiguration() { return nullptr; }
// 308
ITelemetrie* CVM::vpiGetTelemetrieFenetre() { return nullptr; }
// 310
// 311
// 312
// 313
ITelemetrie* CVM::vpiGetTelemetrieEtat() { return nullptr; }
// 314
ITelemetrie* CVM::vpiGetTelemetrieRequete(const wchar_t*) { return nullptr; }
// 315
// Through the main machine, in this machine's current language.
bool CVM::vbLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer& clBuffer, EFacteurDPIImage& eFacteur,
                            CXError* pclErreur) {
  if (gpclMainVM == nullptr) {
    RemplitIndisponible(pclErreur);
    return false;
  }
  int nFacteur = static_cast<int>(eFacteur);
  const bool b = gpclMainVM->bLoadBufferImage(pszNom, &clBuffer, &nFacteur, eGetLangueCourante(), this, pclErreur);
  eFacteur = static_cast<EFacteurDPIImage>(nFacteur);
  return b;
}

// The image-loader face: the machine loads (through the main machine, in
// its language) and keeps the density factor.
bool CVM::CChargeurImageVM::vbLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, int* peFacteur,
                                               CXError* pclErreur) {
  if (pclBuffer == nullptr) return false;
  EFacteurDPIImage e = static_cast<EFacteurDPIImage>(peFacteur != nullptr ? *peFacteur : 0);
  const bool b = m_clVM.vbLoadBufferImage(pszNom, *pclBuffer, e, pclErreur);
  if (peFacteur != nullptr) *peFacteur = static_cast<int>(e);
  return b;
}
void CVM::CChargeurImageVM::vSetFacteurDPI(int nFacteur) { m_clVM.vSetFacteurDPI(static_cast<EFacteurDPIImage>(nFacteur)); }
int CVM::CChargeurImageVM::veGetFacteurDPI() { return static_cast<int>(m_clVM.veGetFacteurDPI()); }

}  // namespace vj
