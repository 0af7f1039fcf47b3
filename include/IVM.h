// IVM: the face of a machine towards components. Every library and every
// run-time component that takes part in running language code holds an
// IVM* and calls its operations by slot: the order below is the contract
// between libraries. Slots 0 to 51 come from IVMData; IVM's own operations
// are slots 52 to 315, numbered in the comment above each one. A new
// operation is only ever appended; nothing moves. A caller that needs an
// operation added after some version compares nGetVersion first.
//
// Versions: nGetVersion 0x00740016, nGetCompatSince 0x00060013, nGetDllNum
// 0 (the machine library is component 0), from every kind of machine.
//
// Every operation is pure but the reserved ones (slots 25 to 51 of IVMData
// and slot 215 here), whose bodies do nothing. The machine (CVM) answers
// every slot; an operation whose feature this build does not carry keeps its
// slot and answers the fixed value its comment gives.
//
// Texts: pairs of A and W forms take 8-bit and wide text; the Latin, ACP and
// Cur forms of the wide-string push convert wide text to that code page
// first.
#pragma once

#include <cstdint>

#include "include/IInfoLangue.h"
#include "include/IKLTableau.h"
#include "include/IVMData.h"
#include "include/eLANGUE.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

class CActionPredefinie;
class CAny;
class CContexteElement;
class CCtxInfo;
class CMainVM;
class CSLevel;
class CSimpleBuffer;
class CVJUnknown;
class CXError;
class IAppelMethode;
class ICapturePile;
class IComposant;
class IContexteAlphabet;
class IContexteVMServeurQB;
class IElementMultiple;
class IEvenementProfiler;
class IFenPrincipale;
class IGroupeTest;
class IGroupeTestVM;
class IInfoCtxCollecteur;
class IInfoLangue;
class IInfoProjet;
class IInfoTraitement;
class IKLComposante;
class IKLLibrary;
class IKLTableau;
class IKLVariable;
class IListeTest;
class IListeTestVM;
class ILocalisation;
class IObjetAPCode;
class IObjetAPCodeETA;
class IObjetAPCodeOBJ;
class IObjetAPCodePage;
class IObjetBase;
class IObjetComposante;
class IPagePrincipale;
class IParametreExecution;
class IParametreSessionWeb;
class IPlanActionExec;
class IQBContextExtended;
class IQBItemData;
class ISectionCritiqueRelease;
class ISurchargeTraitement;
class ITelemetrie;
class ITest;
class ITestVM;
class IThreadVM;
class ITypeDescription;
struct HWND__;
struct STChercheTraitement;
struct STContexteTest;
struct STGetExecParam;
struct STKLAppel;
struct STOCAW;
struct STParamProjet;
struct STTabAny;
struct _stINFORESOURCE;
template <typename T>
class CXPtrObjet;
template <typename T>
class CXYString;

// Kinds of machines (values in CVM.h), thread identifiers of a machine,
// numbered information slots of a context, and the screen density factor
// of images: numbers that cross the interface.
enum eTYPEVM : int;
enum eCTE : int;
enum eINFOCONTEXTE : int;
enum EFacteurDPIImage : int;

class IVM : public IVMData {
 public:
  using u64 = std::uint64_t;

  static constexpr int kVERSION = 0x00740016;
  static constexpr int kCOMPATIBLE_DEPUIS = 0x00060013;

  // Growth mode of a dynamic language array (0, 1 or 2; stored in bits 1 and
  // 2 of the array's option word).
  enum EModeAgrandissement : int {};

  // What a component asks bAlloueObjetDynamique to make: a user class or a
  // structure of that name (type code 0 either, 37 a class, 36 a
  // structure), or with bit 0 of nFlags an array of that element type.
  struct STAlloueObjetDynamique {
    const wchar_t* pszNom = nullptr;
    int nType = 0;
    CAny* pclResultat = nullptr;  // receives the new object
    std::uint8_t nFlags = 0;      // bit 0: an array
  };

  // A component written in the language, loaded or found by its name
  // (vbChargeComposant); the machine fills the two values from the loaded
  // component for the caller's own use.
  struct STChargeComposant {
    int nComposante = -1;
    const wchar_t* pszNom = nullptr;
    CXError* pclErreur = nullptr;    // receives a failure (null: the machine's own error)
    void* pCode = nullptr;           // out: the component's code block
    void* pVJLPrincipale = nullptr;  // out: its main library file; null when it has none
  };

  // The receiver of bEnumereElement: each element's name, kind and flags.
  class IEnumerationElement {
   public:
    // 0 goes on; any other answer ends the enumeration with it.
    virtual int vEnumereElement(const wchar_t* pszNom, unsigned int nType, int nFlags) = 0;

   protected:
    ~IEnumerationElement() = default;
  };

  // 52: drops a reference
  virtual void Release() = 0;
  // 53: new machine of a kind with a new context element of the current project
  virtual IVM* piNouvelleVMContexteGlobal(IVM*, eTYPEVM) = 0;
  // 54: sets the execution mode
  virtual void ChangeMode(int) = 0;
  // 55: pushes a dynamic value as a parameter
  virtual bool bPushParam(const CAny*, CXError*) = 0;
  // 56: marks the pending call: its parameters are optional (flag bit 1 of the pending call information)
  virtual void ParamOptionnel() = 0;
  // 57: sets the calling object of the next call
  virtual void SetCallingObject(IObjetAPCode*) = 0;
  // 58: gives the dynamic value that receives the next return value
  virtual void SetCAnyForReturnValue(CAny*) = 0;
  // 59: obsolete: runs code by id through vbExecuteCode without overload
  virtual bool bExecuteCode_OBSOLETE(u64, unsigned int, CXError*, int, signed char*) = 0;
  // 60: obsolete: returns false
  virtual bool bExecuteProcedure_OBSOLETE(const wchar_t*, CXError*, int) = 0;
  // 61: runs a timer's code
  virtual bool bExecuteTimer(void*, CXError*, int, signed char*) = 0;
  // 62: obsolete id lookup of a procedure
  virtual bool bRecupereIdProcedureSeulement_OBSOLETE(const wchar_t*, const wchar_t*, u64*, unsigned int*, CXError*, signed char*) = 0;
  // 63: ends the program and starts another one
  virtual void OBJ_Utilise(const wchar_t*) = 0;
  // 64: ends the program (with or without a message)
  virtual void OBJ_FinProgramme(signed char, const wchar_t*) = 0;
  // 65: attaches the main window of a context
  virtual void SetFenetre(IFenPrincipale*) = 0;
  // 66: pushes a variant as a parameter
  virtual bool bPushVariant(void*, CXError*) = 0;
  // 67: gives the variant that receives the next return value
  virtual void SetVariantForReturnValue(void*) = 0;
  // 68: obsolete access to a component by number
  virtual IKLLibrary* piGetComposante_OBSOLETE(int) = 0;
  // 69: attaches a report (state) object
  virtual void SetEtat(IObjetAPCodeETA*) = 0;
  // 70: runs the end-of-session code
  virtual bool bOBJ_ExecuteFinSession() = 0;
  // 71: callback of an external language
  virtual void CallBackLE(const wchar_t*) = 0;
  // 72: direct call of a component function (Unicode)
  virtual bool bAppelDirectFonctionComposanteUnicode(int, int, int, int, CXError*) = 0;
  // 73: opens a window
  virtual int nOuvreFenetre(const wchar_t*, _stINFORESOURCE*, signed char, int, CXError*) = 0;
  // 74: opens a child window
  virtual int nOuvreFenetreFille(const wchar_t*, _stINFORESOURCE*, signed char, HWND__*, int, CXError*) = 0;
  // 75: returns the execution mode
  virtual int eGetMode() = 0;
  // 76: obsolete method id lookup
  virtual bool bRecupereIdMethode_OBSOLETE(const wchar_t*, const wchar_t*, void**, CXError*, signed char*) = 0;
  // 77: obsolete method run
  virtual bool bExecuteMethode_OBSOLETE(void*, CXError*, int, signed char*) = 0;
  // 78: cancels the execution
  virtual void AnnuleExecution(int) = 0;
  // 79: empty
  virtual void SetCode(int) = 0;
  // 80: a component by number
  virtual IKLLibrary* piGetComposante(int, CXError*) = 0;
  // 81: finds an object by name
  virtual IObjetAPCode* piChercheObjet(const wchar_t*) = 0;
  // 82: attaches an object of a separate program (OBJ)
  virtual void SetObjetOBJ(IObjetAPCodeOBJ*) = 0;
  // 83: handles an error by action code
  virtual int nTraiteErreur(CXError*, int) = 0;
  // 84: obsolete: whether code exists, through vbPossedeCode
  virtual bool bPossedeCode_OBSOLETE(u64, unsigned int) = 0;
  // 85: leaves the language critical section without checks
  virtual void FinSectionCritiqueSansVerification() = 0;
  // 86: enters the language critical section without checks
  virtual void DebutSectionCritiqueSansVerification() = 0;
  // 87: obsolete machine of a thread
  virtual IVM* piGetVMThread_OBSOLETE(eCTE, const wchar_t*, void**, CXError*) = 0;
  // 88: whether the machine is valid (marker and mode 10)
  virtual bool bValide() const = 0;
  // 89: creates the machine's thread
  virtual bool bCreeThread(eCTE, CXError*) = 0;
  // 90: a component for a thread
  virtual IKLLibrary* piGetComposanteThread(eCTE, int, CXError*) = 0;
  // 91: destroys the machine's thread
  virtual void DetruitThread(eCTE, CXError*) = 0;
  // 92: obsolete: empty
  virtual void SetUserContext_OBSOLETE(eCTE, void*) = 0;
  // 93: obsolete: returns null
  virtual void* pGetUserContext_OBSOLETE(eCTE) = 0;
  // 94: empties the object cache
  virtual void VideCacheOBJ() = 0;
  // 95: menu callback of an external language
  virtual void CallBackLEMenu(const wchar_t*, const wchar_t*, int) = 0;
  // 96: obsolete declaration of an external treatment
  virtual bool bDeclareTraitementExterne_OBSOLETE(const wchar_t*, CSimpleBuffer*, void**, CXError*) = 0;
  // 97: records the engine context of the next call
  virtual void SetQBContext(IQBContextExtended*) = 0;
  // 98: empty
  virtual void SetPage(IPagePrincipale*) = 0;
  // 99: empty
  virtual void SetObjetPage(IObjetAPCodePage*) = 0;
  // 100: new machine of a kind
  virtual IVM* piNewVMContexte(IVM*, eTYPEVM, void*) = 0;
  // 101: the context element
  virtual CContexteElement* pGetContexteVM() const = 0;
  // 102: a registered copy of the context element
  virtual CContexteElement* pGetCopieContexteVM() = 0;
  // 103: the component
  virtual IComposant* piGetComposant() const = 0;
  // 104: same execution context as another machine
  virtual bool bMemeComposant(IVM*) const = 0;
  // 105: belongs to a component
  virtual bool bAppartientComposant(IComposant*) const = 0;
  // 106: evaluates an indirection
  virtual bool bIndirection(const wchar_t*, unsigned int, CAny*, CXError*) = 0;
  // 107: stores the user's answer for the embedding host and runs the external callback
  virtual unsigned long dwRetourUtilisateur(HWND__*, unsigned int) = 0;
  // 108: test-mode information
  virtual unsigned long dwGetInformationModeTest(unsigned int) = 0;
  // 109: sets a component variable
  virtual bool bAffecteVariableComposante(int, int, int, const CAny*, CXError*) = 0;
  // 110: reads a component variable
  virtual bool bRecupereVariableComposante(int, int, int, CAny*, CXError*) = 0;
  // 111: a component by name
  virtual IComposant* piGetComposantNom(const wchar_t*) = 0;
  // 112: pushes a field of an object
  virtual bool bEmpileChamp(IObjetAPCode*, CXError*) = 0;
  // 113: takes a reference
  virtual void AddRef() = 0;
  // 114: MCU stub: returns true
  virtual bool bMCUInterdit() = 0;
  // 115: MCU stub: returns false
  virtual bool bMCUSuggestion() = 0;
  // 116: MCU stub: returns null
  virtual const wchar_t* pszGetMCUEmail() = 0;
  // 117: MCU stub: empty
  virtual void ActiveMCU(signed char) = 0;
  // 118: MCU stub: returns 0
  virtual unsigned long dwGetInfoMCU(int, unsigned int) = 0;
  // 119: MCU stub: returns 0
  virtual unsigned long SetInfoMCU(int, unsigned long, unsigned int) = 0;
  // 120: a variable by name
  virtual IKLVariable* piGetVariable(const wchar_t*, unsigned int, CXError*) = 0;
  // 121: operation of the execution context on an engine context
  virtual bool bOperationContexteQB(IQBContextExtended*, CXError*, unsigned int) = 0;
  // 122: sets the generic option flags
  virtual void SetModeSpecial(unsigned int) = 0;
  // 123: language information or null
  // The project's current language for LANGUE_AUCUNE; one reference held by
  // the caller, who gives it back with IInfoLangue::Release; null when the
  // project has no such language or when the second argument is not 0.
  virtual IInfoLangue* vpiGetInfoLangueOuNull(eLANGUE, unsigned int) = 0;
  // 124: a method by class and name
  virtual IAppelMethode* piGetMethode(const wchar_t*, const wchar_t*, CXError*) = 0;
  // 125: obsolete: the engine context, through piGetContexteQB
  virtual IQBContextExtended* piGetContexteQB_OBSOLETE() = 0;
  // 126: sets an information slot
  virtual void SetInfoContexte(eINFOCONTEXTE, CVJUnknown*, unsigned int) = 0;
  // 127: reads an information slot
  virtual CVJUnknown* pclGetInfoContexte(eINFOCONTEXTE, unsigned int) const = 0;
  // 128: debugger action
  virtual void ActionDebogueur(unsigned int) = 0;
  // 129: obsolete: returns false
  virtual bool bRemplitBufferSiteMap_OBSOLETE(CVJBufferMark*, unsigned int) = 0;
  // 130: project parameters
  virtual STParamProjet* pstGetParamProjet(unsigned int) const = 0;
  // 131: finds a treatment
  virtual IAppelMethode* piChercheTraitement(STChercheTraitement*, CXError*, int) = 0;
  // 132: runs a treatment
  virtual bool bExecuteTraitement(IAppelMethode*, int, CXError*, int) = 0;
  // 133: action for the main thread
  virtual void ActionThreadPrincipal(unsigned int, unsigned long) = 0;
  // 134: whether several threads run
  virtual bool bMTEnCours() = 0;
  // 135: whether the machine runs on the main thread
  virtual bool bThreadPrincipal() = 0;
  // 136: obsolete: returns 0
  virtual unsigned int uGetMessageMT_OBSOLETE() = 0;
  // 137: the main machine
  virtual CMainVM* piGetMainVM() const = 0;
  // 138: the calling object
  virtual IObjetAPCode* piGetCallingObject() = 0;
  // 139: returns null
  virtual void* hGetObjetCourant() = 0;
  // 140: handle of the current window
  virtual HWND__* hGetFenetreCourant() = 0;
  // 141: whether a parameter is null
  virtual bool bParametreNULL(int, int) = 0;
  // 142: whether a parameter is Unicode
  virtual bool bParametreUnicode(int, int) = 0;
  // 143: a parameter as a dynamic value
  virtual bool bParametreGetAny(int, int, CAny*, CXError*) = 0;
  // 144: address of a parameter
  virtual void* pParametreGetAdresse(int, int, unsigned int, CXError*) = 0;
  // 145: a parameter as a dynamic value, null allowed
  virtual bool bParametreGetAnyNULL(int, int, CAny*, CXError*) = 0;
  // 146: a parameter as a variable interface
  virtual bool bParametreGetIVariable(int, int, IKLVariable**, CXError*) = 0;
  // 147: obsolete id of a parameter
  virtual int nParametreGetID_OBSOLETE(int, int) = 0;
  // 148: pushes a parameter onto another machine
  virtual bool bParametreEmpile(int, int, IVM*) = 0;
  // 149: return of a component function
  virtual void RetourFonctionComposante(int, void*, unsigned int) = 0;
  // 150: returns true
  virtual bool bEditeurTabulexInterdit() = 0;
  // 151: project parameters object
  virtual IParametreExecution* piGetParametreProjet() = 0;
  // 152: end of the initialisation
  virtual void FinInitialisation() = 0;
  // 153: enters the language critical section with a time-out, without checks
  virtual bool bDebutSectionCritiqueExSansVerification(unsigned int, unsigned int) = 0;
  // 154: value of a parameter
  virtual bool bParametreGetValeur(int, int, CAny*) = 0;
  // 155: preview window name
  virtual const wchar_t* pszGetNomApercu() = 0;
  // 156: preview style
  virtual int nGetStyleApercu() = 0;
  // 157: preview button move
  virtual bool bDeplacementBoutonApercu() = 0;
  // 158: type of an element by name
  virtual bool bChercheTypeElement(const wchar_t*, unsigned int*, CXError*) = 0;
  // 159: a parameter's variable by name
  virtual bool bParametreGetIVariableNom(int, int, IKLVariable**, unsigned int, CXError*) = 0;
  // 160: a parameter's variable name
  virtual bool bParametreGetNomVariable(int, int, const wchar_t**, unsigned int, CXError*) = 0;
  // 161: obsolete: runs code through vbExecuteCodeAJAX
  virtual bool bExecuteCodeAJAX_OBSOLETE(u64, unsigned int, CXError*, int, unsigned int) = 0;
  // 162: runs a procedure for an AJAX request
  virtual bool bExecuteProcedureAJAX(const wchar_t*, void*, CXError*, int, unsigned int) = 0;
  // 163: whether an AJAX execution runs
  virtual bool bExecutionAJAXEnCours() = 0;
  // 164: obsolete: through vbTraitementAJAX
  virtual bool bTraitementAJAX_OBSOLETE(u64, unsigned int, int*) = 0;
  // 165: runs a test
  virtual bool bExecuteTest(u64, unsigned int, CXError*, int, unsigned int) = 0;
  // 166: the predefined action of a code id, following the chain of actions
  virtual CActionPredefinie* pclGetActionPredefinie(u64, unsigned int) = 0;
  // 167: pushes a string
  virtual bool bPushString(const wchar_t*, CXError*) = 0;
  // 168: pushes an integer
  virtual bool bPushInt(int, CXError*) = 0;
  // 169: pushes a boolean
  virtual bool bPushBoolean(signed char, CXError*) = 0;
  // 170: test stub: returns null
  virtual IListeTestVM* piCreeListeTest(IListeTest*) = 0;
  // 171: test stub: returns null
  virtual IGroupeTestVM* piCreeGroupeTest(IGroupeTest*) = 0;
  // 172: test stub: returns null
  virtual ITestVM* piCreeTest(ITest*) = 0;
  // 173: test stub: empty
  virtual void SetGroupeTestNext(IGroupeTest*, ITest*) = 0;
  // 174: returns an empty text
  virtual const wchar_t* pszGetNomTestElement(const wchar_t*, unsigned int, CXError*) = 0;
  // 175: test stub: empty
  virtual void SetContexteTest(STContexteTest*) = 0;
  // 176: pushes parameters onto another machine
  virtual int nEmpileParametre(int, int, IVM*, CXError*) = 0;
  // 177: AJAX stub: returns false
  virtual bool bSetModeAJAX(signed char) = 0;
  // 178: web session parameter
  virtual IParametreSessionWeb* piGetParametreSessionWeb() = 0;
  // 179: a parameter as an object with code
  virtual bool bGetObjetAPCodeParametre(int, int, IObjetAPCode**, CXError*) = 0;
  // 180: forces a parameter's value
  virtual bool bForceValeur(int, int, CXError*) = 0;
  // 181: prepares a procedure call (pushes the result slot)
  virtual void PrepareAppelProcedure() = 0;
  // 182: pushes a procedure parameter
  virtual bool bEmpileParametreProcedure(CAny*, signed char, signed char*) = 0;
  // 183: calls a procedure by id
  virtual bool bAppelleProcedure(u64, unsigned int, int) = 0;
  // 184: ends a procedure call
  virtual void TermineAppelProcedure(int) = 0;
  // 185: the machine's error (m_clErreur)
  virtual CXError* pclGetErreur() = 0;
  // 186: empty
  virtual void SetContexteVMServeurQB(IContexteVMServeurQB*) = 0;
  // 187: a parameter's variable value
  virtual bool bParametreGetIVariableValeur(int, int, IKLVariable**, CXError*) = 0;
  // 188: pushes a database item as a procedure parameter
  virtual bool bEmpileRubriqueProcedure(IQBItemData*, int) = 0;
  // 189: calls a language function of a component
  virtual bool bAppelleFonctionKL(int, int, int, int) = 0;
  // 190: switches the profiler off or on for the machine
  virtual void SetProfilerTemporairementInactif(signed char) = 0;
  // 191: the engine context (made on demand)
  virtual IQBContextExtended* piGetContexteQB(CXError*) = 0;
  // 192: the engine context if it exists
  virtual IQBContextExtended* piGetContexteQBDirect() = 0;
  // 193: signals a warning at the current code
  virtual void SignaleWarningExecutionCodeCourant(CXError*) = 0;
  // 194: bit 0 of the external-callback flags
  virtual bool bCLED_DEPRECATED() = 0;
  // 195: information of the execution context
  virtual unsigned long dwGetInfoContexte(unsigned int, unsigned long) const = 0;
  // 196: a new array that cannot grow (piCreeTableau with mode 0)
  virtual IKLTableau* piCreeTableauSansAgrandissement() = 0;
  // 197: pushes an array
  virtual bool bPushTableau(IKLTableau*, CXError*) = 0;
  // 198: pushes nothing (void)
  virtual bool bPushVoid(CXError*) = 0;
  // 199: information on a treatment
  virtual IInfoTraitement* piGetInfoTraitement(u64, unsigned int, CXError*) = 0;
  // 200: return of a component method
  virtual void RetourMethodeComposante(CCtxInfo*, void*, unsigned int) = 0;
  // 201: finds an element by name
  virtual IObjetAPCode* piChercheElement(const wchar_t*) = 0;
  // 202: test stub: returns true
  virtual bool bTermineGroupeTest(IGroupeTestVM*, CXError*) = 0;
  // 203: test stub: returns true
  virtual bool bTermineListeTest(IListeTestVM*, CXError*) = 0;
  // 204: address of a component object (from an object base)
  virtual bool vbGetAdresseObjetComposante(void*&, IObjetBase*, ITypeDescription*, int, CXError*) = 0;
  // 205: address of a component object (from a component object)
  virtual bool vbGetAdresseObjetComposante(void*&, IObjetComposante*, ITypeDescription*, int, CXError*) = 0;
  // 206: address of a component object (from a dynamic value)
  virtual bool vbGetAdresseObjetComposante(void*&, CAny*, ITypeDescription*, int, CXError*) = 0;
  // 207: address of a component object parameter
  virtual bool vbGetAdresseObjetComposanteParam(void*&, int, int, ITypeDescription*, int, CXError*) = 0;
  // 208: attaches a window
  virtual bool bAttacheFenetre(IFenPrincipale*, CXError*) = 0;
  // 209: opens a child window with an engine context
  virtual int nOuvreFenetreFilleEx(const wchar_t*, _stINFORESOURCE*, signed char, HWND__*, int, IQBContextExtended*, CXError*) = 0;
  // 210: project information
  virtual IInfoProjet* piGetInfoProjet(unsigned int) const = 0;
  // 211: the internal component
  virtual IComposant* piGetComposantInterne() const = 0;
  // 212: test stub: returns null
  virtual ITestVM* piSetTestEnCours(ITest*) = 0;
  // 213: the machine as topology-collector information (its IInfoCtxCollecteur part)
  virtual IInfoCtxCollecteur* piGetIInfoCtxCollecteur() = 0;
  // 214: the current thread's interface when called on the machine's thread, else null
  virtual IThreadVM* piGetThreadCourant() = 0;
  virtual void _METHODE_1_OBSOLETE() {}  // 215: reserved
  // 216: creates an array of the language (CObjetTableau, array type 2) holding one reference, with the given growth mode; returns its array interface
  // One reference held by the caller; null when it cannot be made.
  virtual IKLTableau* piCreeTableau(EModeAgrandissement) = 0;
  // 217: warning macro: anomaly
  virtual bool AppelMacro_bWarningAnomalie() = 0;
  // 218: warning macro: performance
  virtual bool AppelMacro_bWarningPerformance() = 0;
  // 219: warning macro: UAC
  virtual bool AppelMacro_bWarningUAC() = 0;
  // 220: warning macro: internal
  virtual bool AppelMacro_bWarningInterne() = 0;
  // 221: location of the current code
  virtual ILocalisation* piGetLocalisationCodeCourant() = 0;
  // 222: signals a warning at a location
  virtual void SignaleWarningExecutionLocalisation(CXError*, ILocalisation*) = 0;
  // 223: builds a wide string parameter
  virtual bool vbParametreConstruitChaineW(const CXYString<wchar_t>&, int, int, CXYString<wchar_t>&, CXError*) = 0;
  // 224: pushes a generic value
  virtual bool bPushGenerique(void*, unsigned int, CXError*) = 0;
  // 225: member-to-member copy
  virtual bool bCopieMembreAMembre(CAny&, const CAny&, CXError*) = 0;
  // 226: allocates a dynamic object
  virtual bool bAlloueObjetDynamique(STAlloueObjetDynamique&, CXError*) = 0;
  // 227: creates a component object
  virtual IObjetComposante* vpiCreeObjetComposante(ITypeDescription*, CXError*) = 0;
  // 228: empty
  virtual void vSetPlanAction(IPlanActionExec*) = 0;
  // 229: adds an empty element
  virtual int veAjouteElementVide(IObjetBase*, IObjetBase**, CXError*) = 0;
  // 230: returns false
  virtual bool vbEnModeFabrique() = 0;
  // 231: a parameter as an object value
  virtual bool vbParametreGetAnyObjet(int, int, CAny*, CXError*) = 0;
  // 232: creates a component object by id
  // The class given by its full type identifier, made with its default
  // constructor (its component loaded when needed); its component object
  // with one reference for the caller. Null when the type is unknown or not
  // such a class (the reason in the error object, when one is given).
  virtual IObjetComposante* vpiCreeObjetComposanteParID(const wchar_t*, CXError*) = 0;
  // 233: acknowledges an exception
  virtual void AcquitteException() = 0;
  // 234: a parameter as an 8-bit string
  virtual bool vbParametreGetCAString(int, int, CXYString<char>&, const STOCAW*, CXError*) = 0;
  // 235: a parameter as a wide string
  virtual bool vbParametreGetCWString(int, int, CXYString<wchar_t>&, const STOCAW*, CXError*) = 0;
  // 236: a parameter as an 8-bit string pointer
  virtual const char* vpszParametreGetPCASTR(int, int, const STOCAW*, CXError*) = 0;
  // 237: a parameter as a wide string pointer
  virtual const wchar_t* vpszParametreGetPCWSTR(int, int, const STOCAW*, CXError*) = 0;
  // 238: text compatibility in force
  virtual int veGetCompatAnsiUnicode() = 0;
  // 239: 16-bit algorithm compatibility
  virtual bool vbCompatibleAlgo16() = 0;
  // 240: compatibility option
  virtual int vnGetOptionCompatible() = 0;
  // 241: reads the compatibility pair
  virtual void vGetCompatAnsiUnicode(CCompatAnsiUnicode&) = 0;
  // 242: sets the second compatibility pair
  virtual void vSetCompatAnsiUnicode(const CCompatAnsiUnicode&) = 0;
  // 243: concatenates a wide string parameter
  virtual bool vbParametreConcateneChaineW(int, int, CXYString<wchar_t>&, const wchar_t*, CXError*) = 0;
  // 244: direct call of a component function
  virtual bool bAppelDirectFonctionComposante(int, int, int, int, CCompatAnsiUnicode::ECompatAnsiUnicode, CXError*) = 0;
  // 245: direct call of a component function with a compatibility pair
  virtual bool bAppelDirectFonctionComposanteCompat(int, int, int, int, const CCompatAnsiUnicode&, CXError*) = 0;
  // 246: 16-bit ANSI compatibility
  virtual bool vbCompatibleAnsi16() = 0;
  // 247: returns null
  virtual IEvenementProfiler* vpiCreeEvenementProfiler() = 0;
  // 248: builds an 8-bit string parameter
  virtual bool vbParametreConstruitChaineA(const CXYString<char>&, int, int, CXYString<char>&, CXError*) = 0;
  // 249: concatenates an 8-bit string parameter
  virtual bool vbParametreConcateneChaineA(int, int, CXYString<char>&, const char*, CXError*) = 0;
  // 250: pushes an 8-bit string
  virtual bool bPushStringA(const char*, CXError*) = 0;
  // 251: pushes a wide string
  virtual bool bPushStringW(const wchar_t*, CXError*) = 0;
  // 252: pushes a wide string as Latin text
  virtual bool bPushStringW_Latin(const wchar_t*, CXError*) = 0;
  // 253: pushes a wide string as Latin text, with an option
  virtual bool bPushStringW_Latin(const wchar_t*, signed char, CXError*) = 0;
  // 254: pushes a wide string in the ANSI code page
  virtual bool bPushStringW_ACP(const wchar_t*, CXError*) = 0;
  // 255: pushes a wide string in the ANSI code page, with an option
  virtual bool bPushStringW_ACP(const wchar_t*, signed char, CXError*) = 0;
  // 256: pushes a wide string in the current code page
  virtual bool bPushStringW_Cur(const wchar_t*, CXError*) = 0;
  // 257: pushes a wide string in the current code page, with an option
  virtual bool bPushStringW_Cur(const wchar_t*, signed char, CXError*) = 0;
  // 258: sets the child window of the next call
  virtual void SetFenetreFille(IObjetAPCode*) = 0;
  // 259: releases the language critical section for a call
  virtual void vLibereSectionCritique(STKLAppel*) = 0;
  // 260: retakes the language critical section for a call
  virtual void vReprendSectionCritique(STKLAppel*) = 0;
  // 261: loads every component of the user-rights feature
  virtual bool vbChargeToutComposantTKX(CXError*) = 0;
  // 262: pushes an 8-bit shared string
  virtual bool bPushDSTRA(const CXYString<char>&, CXError*) = 0;
  // 263: pushes a wide shared string
  virtual bool bPushDSTRW(const CXYString<wchar_t>&, CXError*) = 0;
  // 264: enumerates elements
  virtual bool bEnumereElement(IEnumerationElement*, const wchar_t*, int) = 0;
  // 265: puts user error 1153 (with the index and the count) on the given error when the index is positive, else 1129
  virtual void vRemplitErreurIndiceInvalide(CXError*, int, int) = 0;
  // 266: puts user error 1059 with the element's name on the given error
  virtual void vRemplitErreurElementInconnu(CXError*, const wchar_t*) = 0;
  // 267: puts user error 1151 on the given error
  virtual void vRemplitErreurElementIntrouvable(CXError*, const CAny&) = 0;
  // 268: duplicates a field's treatment overload for an object; returns its overload interface
  virtual ISurchargeTraitement* vpiDupliqueSurcharge(IObjetAPCode*, ISurchargeTraitement*) = 0;
  // 269: runs code by id
  virtual bool vbExecuteCode(u64, unsigned int, ISurchargeTraitement*, CXError*, int, signed char*) = 0;
  // 270: runs code by id for AJAX
  virtual bool vbExecuteCodeAJAX(u64, unsigned int, ISurchargeTraitement*, CXError*, int) = 0;
  // 271: whether code exists
  virtual bool vbPossedeCode(u64, unsigned int, ISurchargeTraitement*) = 0;
  // 272: whether AJAX code exists
  virtual bool vbTraitementAJAX(u64, unsigned int, ISurchargeTraitement*) = 0;
  // 273: prepares a return of several types
  virtual CSLevel* vPrepareRetourMultiType(int, int) = 0;
  // 274: sets a return value of several types
  virtual void vSetValeurRetourMultiType(void*, int, void*, unsigned int) = 0;
  // 275: the field of the current popup
  virtual IObjetAPCode* vpiGetMonChampPopup() = 0;
  // 276: type of a parameter
  virtual unsigned short vwGetTypeParametre(int, int, unsigned int) = 0;
  // 277: nation of the context
  virtual eLANGUE veGetNationContexte() const = 0;
  // 278: language information of the context's nation
  virtual IInfoLangue* vpiGetInfoLangueNationContexteOuNull() = 0;
  // 279: multi-language element of the context's nation
  virtual IElementMultiple* vpiGetElementMultipleNationContexte() = 0;
  // 280: compiled code by parameter record in the context's nation
  virtual CXError* vpclGetExecExNationContexte(STGetExecParam*) = 0;
  // 281: end of printing
  virtual void vFinImpression() = 0;
  // 282: prepares a non-fatal error
  virtual void vPrepareErreurNonFatale(CXError&) = 0;
  // 283: sets a non-fatal error
  virtual void vSetErreurNonFatale(const CXError&) = 0;
  // 284: the alphabet context
  virtual IContexteAlphabet* vpiGetContexteAlphabet() = 0;
  // 285: sets the alphabet context
  virtual void vSetContexteAlphabet(IContexteAlphabet*) = 0;
  // 286: warning macro: anomaly, once per code
  virtual bool AppelMacro_bWarningAnomalieUniqueCode(unsigned int) = 0;
  // 287: warning macro: performance, once per code
  virtual bool AppelMacro_bWarningPerformanceUniqueCode(unsigned int) = 0;
  // 288: builds a multiple value from parameters
  virtual bool vbConstruitMultiValeurParametre(int, int, CAny&, CXError*) = 0;
  // 289: refuses dynamic changes of the interface
  virtual bool vbInterditModificationDynamiqueIHM(CXError*) = 0;
  // 290: prepares an external thread
  virtual IVM* vpiInitialiseThreadExterne() = 0;
  // 291: ends an external thread
  virtual void vTermineThreadExterne() = 0;
  // 292: location of an element
  virtual ILocalisation* vpiGetLocalisationElement(const wchar_t*, u64) = 0;
  // 293: prepares a multiple return
  virtual CSLevel* vPrepareRetourMultiple(int, int) = 0;
  // 294: enters the critical section of a component object
  virtual ISectionCritiqueRelease* vpiEntreSectionCritiqueObjetComposante(IObjetComposante*, IObjetComposante*) = 0;
  // 295: return type of a language function
  virtual unsigned short vwGetTypeRetourFonctionKL(int, int, int) = 0;
  // 296: checks a parameter of a language function
  virtual bool vbVerifieParametreFonctionKL(int, int, int, CAny*, int*, CXError*) = 0;
  // 297: a parameter as an array interface
  virtual bool vbParametreGetIKLTableau(int, int, IKLTableau*&, unsigned short, ITypeDescription*, CXError*) = 0;
  // 298: a parameter as an array of dynamic values
  virtual bool vbParametreGetTabAny(int, int, STTabAny&, CXError*) = 0;
  // 299: machine of a thread by name
  virtual IVM* vpiGetVMThread(eCTE, const wchar_t*, CXPtrObjet<IAppelMethode>*, CXError*) = 0;
  // 300: declares an external treatment
  virtual bool vbDeclareTraitementExterne(const wchar_t*, CSimpleBuffer*, CXPtrObjet<IAppelMethode>*, CXError*) = 0;
  // 301: sets the associated engine context
  virtual void vSetContexteQBObjetAssocie(IQBContextExtended*) = 0;
  // 302: telemetry stub: returns false
  virtual bool vbTelemetrieActive() = 0;
  // 303: telemetry stub: returns -1
  virtual int vnGetDelaiInactiviteTelemetrie_OBSOLETE() = 0;
  // 304: obsolete timing record
  virtual void vAjouteTempsExecutionTraitement_OBSOLETE(IObjetAPCode*, unsigned int, u64) = 0;
  // 305: obsolete: empty
  virtual void vAjouteTempsUtilisation_OBSOLETE(u64, u64) = 0;
  // 306: project name
  virtual const wchar_t* vpszGetNomProjet() = 0;
  // 307: configuration name
  virtual const wchar_t* vpszGetNomConfiguration() = 0;
  // 308: telemetry stub: returns null
  virtual ITelemetrie* vpiGetTelemetrieFenetre() = 0;
  // 309: new machine of a kind with call information
  virtual IVM* vpiNewVMContexte(IVM*, eTYPEVM, void*, STKLAppel*) = 0;
  // 310: loads a component
  virtual bool vbChargeComposant(STChargeComposant&) = 0;
  // 311: a captured stack
  virtual ICapturePile* vpiGetCapturePile(int, CXError*) = 0;
  // 312: pushes a captured stack
  virtual int vnEmpileCapturePile(ICapturePile*) = 0;
  // 313: telemetry stub: returns null
  virtual ITelemetrie* vpiGetTelemetrieEtat() = 0;
  // 314: telemetry stub: returns null
  virtual ITelemetrie* vpiGetTelemetrieRequete(const wchar_t*) = 0;
  // 315: loads an image with its DPI factor
  virtual bool vbLoadBufferImage(const wchar_t*, CSimpleBuffer&, EFacteurDPIImage&, CXError*) = 0;

 protected:
  ~IVM() = default;
};

}  // namespace vj
