// CContexteExecution: an execution context (the project's, a component's, a
// secondary one): its project machine, its information slots, the library
// files opened for its set and the code block into which their code is
// loaded, and the operations that machines forward to it. The operations
// not built yet answer as a context without that information: nothing
// found, nothing made; the derived kinds override them.
//
// Library files: slot 0 is the main library file (or an empty slot); each
// other file added takes the first empty slot from 1 on, else a new one at
// the end; unloading empties a slot. Every file is opened through the
// process-wide loader (CChargeurFichierVJL), so the same file is shared by
// every context that uses it. A library file whose header flags have bit 6
// set (a component file) is refused. Every change of the list empties the
// stored objects.
//
// Initialising a library (once per library of the context): its links
// are read for the context's class manager, the project elements of the
// context are loaded (once per context), and the classes and collections
// of the library are declared. Unloading it runs, with a machine, the
// termination code of its collections then of its classes; then its
// collections and classes end, its collection descriptions go, and its
// code leaves the code block.
//
// Threads: unloading a library takes the general critical section when
// several threads run; the list itself is used by the threads that own the
// context.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "include/eLANGUE.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CStockage.h"
#include "vm/context/CContexteClient.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/context/RechercheElement.h"
#include "vm/library/CTableauDescComposant.h"

namespace vj {

class CContexteQB;
class CEnumerationElementContexte;
class CDumpBuffer;
class CDumpMemoire;
class CAny;
class CContexteGlobalClient;
class CDescComposant;
class CIdentifiantEnsemble;
class CInfoComposant;
class CInfoProjet;
class CExecContexteQB;
class CVJLFile;
class CVisiteurOperationContexte;

class CChargeClasseCollectionEnsemble;
class CComposantExterneExec;
class CComposantInterneExec;
class CChercheTraitementInterne;
class CContexteElement;
class CCodeBlocExec;
class CCodeExec;
class CCodeInfo;
class CInfoProchainAppel;
class CKLCommunClass;
class CThread;
class CElementExecution;
class CEnsembleBase;
class CEltProjetFile;
class CGestPOO;
class CGestVar;
class CNomStandard;
struct STCleElementEnsemble;
class CInfoElementEnsemble;
class CInfoEnsemble;
class CVJLIndex;
class CGestRessourceML;
class CGetRessource;
class CSimpleBuffer;
class IInfoCtxCollecteur;
class CVJBufferMark;
class CVM;
class CTString;
class CCompatAnsiUnicode;
class CObjetProcedure;
struct STKLAppel;
struct STCompilationDynamique;
class CXError;
class IComposant;
class IElementMultiple;
struct CUnElementMultiple;
struct STRechercheMultiple;
class IInfoLangue;
class IInfoProjet;
struct STChargeCollection;
struct STCompile;
struct STParamProjet;

class CContexteExecution : public CContexteClient {
 public:
  // The open record of a library file of the context: a file name, or none
  // for a library kept as a module resource (then the module, its handle,
  // the resource's type name and identifier).
  struct STOuvreVJL {
    const wchar_t* pszNom = nullptr;
    const _stMyModuleInfo* pstModule = nullptr;
    HINSTANCE__* hModule = nullptr;
    const wchar_t* pszTypeRessource = nullptr;
    unsigned int nIdRessource = 0;
    u32 nReserve = 0;
    int nSlot = -1;  // out: the slot of the library, -1 until it has one
  };

  struct CContexteThread;  // one thread's record (below)

  CContexteExecution();
  CContexteExecution(const CContexteExecution&) = delete;
  CContexteExecution& operator=(const CContexteExecution&) = delete;
  virtual ~CContexteExecution();

  // The context's project machine (the machine of its project element).
  CVM* pclGetVMProjet() const { return m_pclVMProjet; }
  void SetVMProjet(CVM* pclVM) { m_pclVMProjet = pclVM; }
  // The element of the project machine (null before the machine exists):
  // the default element of code that has no element of its own.
  CElementExecution* pclGetElementVMProjet() const;
  // The context's information slots.
  CStockage& clGetStockage() { return m_clStockage; }
  // Finds a treatment by the lookup's name and element part in the
  // context's code block and fills its description and context; when
  // absent there, the contexts of the own sets are asked in order
  // (_vbGetInfoTraitementNom) and the first that knows it is marked as
  // found in a component. False when nobody knows it.
  virtual bool bGetInfoTraitementNom(CChercheTraitementInterne* pclRecherche);

  // The full logical name of the context; empty.
  virtual const wchar_t* vpszGetNomLogiqueComplet();
  // The fixed date (YYYYMMDD) and time (HHMMSSmmm) of the context's test
  // mode; null when the clock runs.
  virtual const wchar_t* vpszGetDateFixe();
  virtual const wchar_t* vpszGetHeureFixe();
  // The information on a language of the project, one reference for the
  // caller; null.
  virtual IInfoLangue* vpiGetInfoLangue(eLANGUE eLangue);
  // A new empty list of elements of this context in that language (a
  // CElementMultiple; its holder ends it with Release).
  virtual IElementMultiple* piCreeElementMultiple(eLANGUE eLangue);
  // Each library slot, in slot order, adds its entries of the kind asked.
  virtual void vRechercheElementMultiple(STRechercheMultiple* pstRecherche);
  // The execution part of an entry in that language; false with the
  // library's error copied into the given one (when any).
  virtual bool vbRemplitBufferElement(CUnElementMultiple* pclElement, CSimpleBuffer* pclBuffer, eLANGUE eLangue,
                                      CXError* pclErreur);
  // The kind of an element named in the context (the project description's,
  // else the first library entry's; 0 when unknown): true. A component's
  // name and a point first find the component (among the visible sets
  // without a machine, else loaded): false with 3103 when there is none.
  virtual bool bRechercheElement(const wchar_t* pszNom, unsigned int* pnType, CVM* pclVM, CXError* pclErreur);
  // Compiles a treatment; 0.
  virtual unsigned long dwCompileTraitement(STCompile* pstCompile, CXError* pclErreur);

  // ---- Code compiled while the application runs (CContexteExecutionDynamique.cpp).
  // A procedure compiled under a name (container.procedure): 0 compiled and
  // declared (ppclProcedure, when given, receives a procedure value over
  // it, one reference); 1 the compiler refused the text (strMessage its
  // text); 2 no compiler ("ERR") or a name that belongs to compiled code.
  int nCompilationDynamique(const wchar_t* pszNom, const wchar_t* pszCode, CTString& strMessage,
                            const CCompatAnsiUnicode& clCompat, CElementExecution* pclElement,
                            CObjetProcedure** ppclProcedure, CVM* pclVM, CXError* pclErreur);
  // Enters a compiled module under a name, replacing a dynamic procedure of
  // that name (without a module: removing it); the new code information,
  // null for a name of compiled code or a refused module.
  CCodeInfo* pclDeclareModuleDynCompile(const wchar_t* pszNom, void* pModule, const CCompatAnsiUnicode& clCompat,
                                        CXError* pclErreur);
  // Compiles a code text and runs it at once on the machine (name: message
  // 7013 when none); the call record of the built-in function gives up the
  // language's critical section for the run. False with the error filled
  // (1001 and the compiler's text for a refused text).
  bool bExecuteCodeDynamique(const wchar_t* pszCode, const wchar_t* pszNom, STKLAppel* pstAppel, CVM* pclVM,
                             CXError* pclErreur);
  // Evaluates an expression ("RENVOYER " and the expression, run as code):
  // its value in the machine's return slot; false with 1182 for no value
  // (unless the machine's thread was stopped: states 2, 3 and 5).
  bool bEvalueExpressionDynamique(const wchar_t* pszExpression, STKLAppel* pstAppel, CVM* pclVM, CXError* pclErreur);
  // The compile record of a host treatment from the host's record.
  static void __PrepareCompilationDeynamique(const STCompile* pstCompile, STCompilationDynamique* pstRequete);
  // The context's internal component, its project information and project
  // parameters; null.
  virtual IComposant* vpiGetComposantInterne();
  virtual IInfoProjet* vpclGetInfoProjet();
  virtual STParamProjet* vpstGetParamProjet();
  // An item of information of the context: item 1 (the automatic creation
  // of data files) is 1 when forced for every context, else the project
  // information's setting when the context has one; any other answer is
  // the parent's (0 without parent).
  virtual unsigned long vdwGetInfoContexte(unsigned int nInfo, unsigned long nParam);
  static inline bool ms_bForceCreationAutoFichierQB = false;
  // The context's number in the execution log records (taken at
  // construction from a process-wide counter).
  virtual u16 vwGetLogID() const { return m_wLogID; }
  // Reads the code information block (nLongueur bytes at the buffer's
  // cursor) of an element's code block into the element, declaring its
  // types with the class manager (InformationCode.h); an empty block is
  // accepted. False refuses the block (no error text).
  virtual bool bDeserialiseInformationCode(CVJBufferMark& clBuffer, u32 nLongueur, CElementExecution* pclElement,
                                           CXError* pclErreur);

  // ---- The context's own virtual operations, with the answers of a
  // context that is neither a component's nor the project's; the derived
  // kinds override them.
  // The parent component context of an internal component; none.
  virtual CContexteExecution* vpclGetParentComposantInterne() { return nullptr; }
  // The context searched after this one: the parent.
  virtual CContexteExecution* vpclGetContexteRecherche() { return m_pclParent; }
  virtual CComposantInterneExec* vpclGetCComposantInterneExec() { return nullptr; }
  virtual CComposantExterneExec* vpclGetCComposantExterneExec() { return nullptr; }
  // The global client context that manages this component context (the
  // one that loaded it and received its component-loaded record); null for
  // a context that is not a component or has no manager of its own.
  virtual CContexteGlobalClient* vpclGetGestionnaireComposant() { return nullptr; }
  virtual const wchar_t* vpszGetNomComposantInterne() { return nullptr; }
  // The GUID of the context's code as text; empty.
  virtual void vGetGUID(CTString& sSortie) { sSortie = L""; }
  // The data directory: the parent's, empty without parent.
  virtual const wchar_t* vpszGetRepertoireDonnees() {
    return m_pclParent != nullptr ? m_pclParent->vpszGetRepertoireDonnees() : L"";
  }
  virtual bool vbContexteServeurQB() { return true; }
  // The string compatibility setting of the context's code: Unicode.
  virtual void vGetCompatAnsiUnicode(CCompatAnsiUnicode& cl) { cl = CCompatAnsiUnicode::Unicode; }
  // Whether the context handles an error of its code itself; no.
  virtual bool vbTraiteErreur(CVM* /*pclVM*/, CXError* /*pclErreur*/) { return false; }
  // What an unhandled error or exception does: 2 (the default action).
  virtual int vnGetActionErreur() { return 2; }
  virtual int vnGetActionException() { return 2; }
  // A treatment of the context's own code by name, for a context that owns
  // this one as a set's; false.
  virtual bool _vbGetInfoTraitementNom(CChercheTraitementInterne* /*pclRecherche*/) { return false; }
  virtual bool _vbComposantEnCours() { return false; }
  virtual bool _vbChargementVolee() { return false; }
  // The context's scrambler of its execution-log records.
  virtual CCryptHomeMade& vclGetEncrypteur() { return m_clEncrypteur; }
  // Gives the scrambler its password, built from the context's GUID, its
  // log identifier and the name given (never stored).
  void _InitEncrypteur(const wchar_t* pszNom);
  // ---- Debug dump (CContexteExecutionDump.cpp); 0, else the code of the
  // first part that failed, the sections opened closed.
  // The frame: a section holding an empty section, the own sets of kinds
  // 201, 202, 301 and 302 (u32 kind, then a section with the set's frame
  // and its declaration), u32 0, u32 the number of library slots and a
  // section per slot (the library's frame and declaration; empty for an
  // empty slot or a library opened from a module resource), u32 the number
  // of execution elements and a section per element.
  virtual int veSauveDumpDebogageTrame(CDumpBuffer& clDump);
  // The content: a section holding an empty section, the collections, an
  // empty section and the classes.
  virtual int veSauveDumpDebogageContenu(CDumpBuffer& clDump);
  // A section holding the declaration of the context's main element.
  int _eSauveElementExecutionDumpDebogageTrame(CDumpBuffer& clDump);
  // The memory dump's part of the context: its own database context (its
  // size, no owner), then the memory of its collections and of its classes.
  void DumpMemoireContexte(CDumpMemoire& clDump);
  static constexpr int kZONE_CONTEXTE_QB = 7;  // a database context's memory
  // Loads the external library files of the list; nothing to load here.
  virtual bool __vbChargeVJLExterne(CVM* /*pclVM*/, CXError* /*pclErreur*/) { return true; }
  // User rights of a component and of elements: everything is allowed.
  virtual void vChargeComposantTKX(CVM* /*pclVM*/, const wchar_t* /*pszNom*/) {}
  virtual bool vbAutoriseElementTKX(const wchar_t* /*pszNom*/, u32 /*nType*/) { return true; }
  virtual bool vbAutoriseElementContexteTKX(const wchar_t* /*pszNom*/, u32 /*nType*/) { return true; }
  // An element of the main library file (0 found, 1 not found, 2 error):
  // 1 here; the contexts that keep a main library file search it.
  virtual int veGetElementVJLPrincipale(STRechercheInterne* /*pst*/, CEnsembleBase* /*pclEnsemble*/, int /*nFlag*/,
                                        CXError* /*pclErreur*/) {
    return 1;
  }
  virtual bool vbRechercheNomTestElement(const wchar_t* /*pszNom*/) { return false; }
  virtual bool vbEditeurTabulexInterdit() { return false; }
  // True when there is no project information or it does not allow the
  // Tabulex editor.
  bool bEditeurTabulexInterdit();
  // The preview window: 0 its name (a wide text; empty without project
  // information), 1 and 2 the two numbers of the project information that
  // go with it (0 without). Other kinds answer 0.
  std::uintptr_t vuGetInfoFenetreApercu(int nInfo);

  // ---- Further operations of the context's face, with the answers of a
  // context that is neither a component's nor the project's.
  // An element looked for by the search: the whole search (__eGetExec) with
  // the set given; 0 found, 1 not found, 2 error. bRechercheParent: a
  // component context asks its search context when it finds nothing.
  virtual int veGetExecContexte(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag,
                                bool bRechercheParent, CXError* pclErreur);
  // The kind of an element by name: the first entry of that name in the
  // library slots, under the context's internal component name (an entry
  // of kind 0 ends this pass), then, with an element context, under its
  // set's name; 0 when none.
  virtual u32 vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexteElement);
  // Lists the elements of that kind that the project description names
  // (their logical names), then asks the context of each own set the same.
  virtual void vParcourtElementContexte(CEnumerationElementContexte& clEnum, int nType, bool bOption);
  // A component integrated in one of the context's library files: the open
  // request of the reader (the container's file name and the component's
  // offset, or the container itself when it has no name) and true; false
  // when no library file holds it.
  virtual bool vbChercheComposantIntegre(const wchar_t* pszNom, vj::STOuvreVJL& st);
  bool __bGetComposantIntegreVJL(const wchar_t* pszNom, vj::STOuvreVJL& st);
  static bool s_bGetComposantIntegreUneVJL(const wchar_t* pszNom, vj::STOuvreVJL& st, CFichierVJLPhysique* pclFichier);
  // The database context a thread already uses: its record's, else the
  // first that an own set's context gives (asked without bCree); none.
  virtual CContexteQB* vpiUtiliseContexteQB_SansSC(CThread* pclThread, signed char bCree);
  // A new database context for a thread record (the derived kinds' rule;
  // _vpclCreeContexteQB_SansSC here).
  virtual CContexteQB* _vpiGetContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur);
  // Applies the context's project to a database context
  // (_bOperationContexteQB with the context's project description and data
  // directory).
  virtual bool vbOperationContexteQB(CContexteQB* pclContexte, CXError* pclErreur);
  // With a project description, the engine context receives it and the main
  // machine initialises the database context (false stops); with a data
  // directory, the main machine prepares it and the database context
  // substitutes it for ".", whose answer is the result.
  bool _bOperationContexteQB(CInfoProjet* pclInfo, CContexteQB* pclContexte, const wchar_t* pszRepertoire,
                             CXError* pclErreur);
  // The information on a language: the parent's, else the main machine's
  // project description's (its default language when that one is absent);
  // not counted for the caller; none without either.
  virtual IInfoLangue* vpiGetInfoLangueOuNull(eLANGUE eLangue);

  // ---- What the machine's lookups and calls of code ask of the context.
  // The execution context of the component of that name, loaded when
  // needed; null with user error 3103 (the name) when there is none. Here:
  // a context without components.
  virtual CContexteExecution* pclChargeComposant(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // The class of that name: the class manager's by standard name; a
  // component name, a dot and a class name: the class of that component
  // (3103 for an unknown component). Null with 2411 (the full name) when
  // there is none, the error filled when an error object is given.
  virtual CKLCommunClass* pclGetClasse(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // The context's machine for a thread: its record's; without one, the
  // context's own machine for the main thread (and for no thread), else a
  // machine made for the thread from the context's (CVM::pclCreeVMThread)
  // and kept in a new record until the thread's end. Null without a
  // machine of the context.
  virtual CVM* pclGetMainVMThread(CThread* pclThread);

  // ---- Library files.
  // The directory of the running code: the parent's, empty here (the main
  // machine gives the project's).
  virtual const wchar_t* vpszGetRepertoireExecution();
  // Loads a library file into the list (an existing record of the same full
  // path, or of the same physical file, is answered with its slot); none,
  // with the reason in the error given, when it cannot be opened, is a
  // component file (header flag bit 6) or its used-component descriptions
  // cannot be read. st.nSlot receives the slot.
  CFichierVJLContexte* __pclChargeVJL(STOuvreVJL& st, IInfoCtxCollecteur* pclCollecteur, CXError* pclErreur);
  // The same, then the library's initialisation; a library whose
  // initialisation fails is unloaded again (none).
  CFichierVJLContexte* pclChargeInitialiseVJL(STOuvreVJL& st, CVM* pclVM, IInfoCtxCollecteur* pclCollecteur,
                                              CXError* pclErreur);
  // Opens a library file through the loader under its full name, without
  // adding it to the list. The caller unloads it through the loader.
  CFichierVJLPhysique* pclChargeVJL(const wchar_t* pszNom, IInfoCtxCollecteur* pclCollecteur, CXError* pclErreur,
                                    u32 nMot);
  // The same with the automatic extraction mode (the context is handed to
  // the loader only with mode 0) and open options added to the request.
  enum EExtractionAutomatiqueVJL : int { EXTRACTION_AUCUNE = 0 };
  CFichierVJLPhysique* pclChargeVJL(const wchar_t* pszNom, int nMot, IInfoCtxCollecteur* pclCollecteur,
                                    EExtractionAutomatiqueVJL eExtraction, CXError* pclErreur, u32 nOptions);
  int __nAjouteNouvelleVJL(CFichierVJLPhysique* pclFichier, CEnsembleBase* pclEnsemble,
                           CFichierVJLContexte::ETypeVJL eType);
  // Takes a record made elsewhere (owned from then on).
  int __nAjouteVJL(CFichierVJLContexte* pclFichier);
  // An empty slot at the end (slot 0 of a project without main library).
  void __AjouteVJLFictive();
  // Slots below 1, beyond the list or empty answer true. False (the library
  // stays) when its code cannot be unloaded: user error 1139.
  bool bDechargeVJL(int nSlot, CVM* pclVM, CXError* pclErreur);
  // The record's slot, from the last to the first; a record not in the
  // list answers true.
  bool bDechargeVJL(CFichierVJLContexte* pclFichier, CVM* pclVM, CXError* pclErreur);
  int __nChercheVJL(const CFichierVJLPhysique* pclFichier) const;
  // This context's record for the same physical file, else the record given.
  CFichierVJLContexte* pclGetVJLContexte(CFichierVJLContexte* pclFichier) const;
  int __nChercheVJLRessource(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, const wchar_t* pszNom,
                             unsigned int nId) const;
  int nGetNbVJL() const {
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
    return static_cast<int>(m_tabVJL.size());
  }
  // The record of a slot; null for an empty or absent slot.
  CFichierVJLContexte* pclGetVJL(int nSlot) const;
  virtual CFichierVJLContexte* vpclGetVJLPrincipale() { return pclGetVJL(0); }

  // A name beginning with "." made absolute against the execution
  // directory (kept when that file exists); a name without directory looked
  // up in the execution directory; otherwise the name as given.
  void __ConstruitNomCompletVJL(const wchar_t* pszNom, CTString& sSortie);
  // "./" and "../" resolve against the component directory; any other
  // directory is appended to it with a "/" between.
  bool __bRelativiseRepertoireComposant(CTString& sSortie, const wchar_t* pszRepertoire) const;

  // ---- Treatments of the context (its code block).
  // The code block into which the context's elements are loaded (made on
  // first use, owned). (Inline: every call by name reads it.)
  CCodeBlocExec* pclGetBlocCode() { return m_pclBlocCode != nullptr ? m_pclBlocCode.get() : __pclCreeBlocCode(); }
  // The code block when one was made (null otherwise; none is made).
  CCodeBlocExec* pclGetBlocCodeExistant() const { return m_pclBlocCode.get(); }
  // The project's code block deleted (the end of the main run).
  void SupprimeBlocCode();
  // The description of an element's treatment by identifier and number: the
  // first form knows several codes per event (overloads), the second one
  // code; both ask the context's code block. Null when absent.
  virtual CCodeInfo* vpclGetInfoTraitementMulti(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo, CVM* pclVM,
                                                CXError* pclErreur);
  virtual CCodeInfo* vpclGetInfoTraitementMono(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo, CVM* pclVM,
                                               CXError* pclErreur);
  // A frame of the treatment (the code information given, or found by
  // identifier and kind): 1 when absent, else the code block's answer.
  virtual int veGetExecTraitement(CCodeInfo* pclInfo, u64 qwIdObjet, u32 dwIdCode, CCodeExec*& pclFrame,
                                  CXError* pclErreur);

  // ---- Classes and collections of the context.
  // The context's class manager (not owned here; its owner sets it).
  CGestPOO* pclGetGestPOO() const { return m_pclGestPOO; }
  void SetGestPOO(CGestPOO* pclGestPOO) { m_pclGestPOO = pclGestPOO; }
  // Dependency ordering of class initialisation (a class's bases, and a
  // class before its first instance, are initialised first): on by
  // default; a library file's context takes it from the file while the
  // file's classes are declared.
  bool bDependanceInitialisationClasse() const noexcept { return m_bDependanceInitialisationClasse; }
  void SetDependanceInitialisationClasse(bool b) noexcept { m_bDependanceInitialisationClasse = b; }
  // The link table of code that comes from no library file.
  CDynamicLinker& clGetDynamicLinker() { return m_clLinker; }
  // Collection descriptions: made for an element (owned by the context),
  // the first of a library's elements, and those of a library deleted
  // (last first); null when absent.
  CDescriptionCollectionProcedure* _pclCreeDescriptionCollection(CElementExecution* pclElement);
  CDescriptionCollectionProcedure* _pclGetDescriptionCollection(const CFichierVJLContexte* pclVJL) const;
  void _SupprimeDescriptionCollection(const CFichierVJLContexte* pclVJL);
  void __PurgeDescriptionCollection() { m_tabDescCollection.clear(); }
  int nGetNbDescriptionCollection() const { return static_cast<int>(m_tabDescCollection.size()); }
  // The description of the collection of that name as the user writes it
  // (compared in standard form); none.
  CDescriptionCollectionProcedure* _pclGetDescriptionCollectionUtilisateur(const wchar_t* pszNom) const;
  // The classes of a library (all without one) ended by the class manager;
  // their termination code run on a machine (the project's machine for
  // bExecuteTerminaisonClasse). True without a class manager.
  void __TermineClasse(CFichierVJLContexte* pclVJL);
  bool __bExecuteTerminaisonClasse(CFichierVJLContexte* pclVJL, CVM* pclVM, CXError* pclErreur);
  bool bExecuteTerminaisonClasse(CXError* pclErreur);

  // Initialises a library of the context (a library already initialised
  // answers true): its links read for the class manager (a link table
  // given reads them too), the project elements loaded, the classes and
  // collections declared; then it counts as initialised. False with the
  // reason in the error given.
  bool _bInitialiseVJL(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble, CDynamicLinker* pclLinker,
                       CVM* pclVM, CXError* pclErreur);
  // Loads the code of the project elements (kind 4097) of a library that
  // have code and no element in the context's code block yet, each with
  // its element context in the own set; once per context. An entry whose
  // code cannot be read is skipped; a code block refused answers false.
  bool __bChargeProjetVJL(CFichierVJLContexte* pclFichier, CXError* pclErreur);

  // ---- Loading of element code.
  // The code bytes into a buffer: as they are, or (bCrypte) as the coded
  // form of a block packed and enciphered under the link password. False
  // when the code is empty or cannot be decoded.
  static bool s_bPrepareBufferCode(CVJBufferMark* pclBuffer, const CSimpleBuffer* pclCode, bool bCrypte);
  // Loads an element's code into the context's code block as a new
  // execution element of the context (its names set, the library's link
  // table or the context's own); the element joins the context's elements.
  // None, with nothing kept, when the code is empty, cannot be decoded or
  // is refused by the code block.
  CElementExecution* __pclChargeElement(const CSimpleBuffer* pclCode, const wchar_t* pszNomLogique,
                                        const wchar_t* pszNomPhysique, bool bCrypte, CFichierVJLContexte* pclFichier,
                                        bool bOption = false);
  // The same, then the element context of the loaded element in the set
  // (registered with the main machine as unclaimed, when there is one).
  CElementExecution* __pclChargeElement(const CSimpleBuffer* pclCode, const wchar_t* pszNomLogique,
                                        const wchar_t* pszNomPhysique, bool bCrypte, CFichierVJLContexte* pclFichier,
                                        CEnsembleBase* pclEnsemble, CContexteElement*& pclContexteElement);

  // ---- Classes and collections from the project description, and the
  // lookups by name (CContexteExecutionClasse.cpp).
  // The description of a set (the own set's: the project's).
  CInfoEnsemble* __pclGetDescriptionEnsemble(CEnsembleBase* pclEnsemble);
  // The set's classes (collections): the execution elements of kind 4 (7)
  // its description lists; a set without description fails.
  bool bChargeClasseProjet(CEnsembleBase* pclEnsemble, CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                           CXError* pclErreur);
  bool bChargeCollectionProjet(CEnsembleBase* pclEnsemble, CChargeClasseCollectionEnsemble* pclCharge,
                               CXError* pclErreur);
  // One collection of the description: 1 found, 2 absent, 0 error (1082).
  int _eChargeCollectionProjet(STChargeCollection* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  // Each collection of the list through _eChargeCollectionProjet
  // (_eChargeCollectionVJL): a found one that no collection context of this
  // context has yet joins the record; false at the first error.
  bool __bChargeListeCollectionProjet(const std::vector<CTString>& tabNom, CEnsembleBase* pclEnsemble,
                                      CChargeClasseCollectionEnsemble* pclCharge, CXError* pclErreur);
  bool __bChargeListeCollectionVJL(CFichierVJLContexte* pclFichier, const std::vector<CTString>& tabNom,
                                   CEnsembleBase* pclEnsemble, CChargeClasseCollectionEnsemble* pclCharge,
                                   CVM* pclVM, CXError* pclErreur);
  // Loads the code of an element of the description from its element file:
  // 0 loaded (the element out), 1 not found, 2 failure.
  virtual int __veInitialiseBlocCodeFichierNom(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, u32 nType,
                                               CEnsembleBase* pclEnsemble, CElementExecution*& pclElement,
                                               CXError* pclErreur);
  // As _bDeclareClasseCollectionVJL, with the project forms.
  bool _bDeclareClasseCollectionProjet(const std::vector<CEnsembleBase*>& tabEnsemble,
                                       CEnsembleBase* pclEnsemblePropre, CVM* pclVM, CXError* pclErreur);
  // The variables of the collection of that name; a component name, a
  // point and a name: that component's (none, and true, for an unknown
  // component). True with none when there is no such collection.
  bool bGetGestVar(const CNomStandard& clNom, CGestVar*& pclGestVar, CVM* pclVM, CXError* pclErreur);

  // ---- Element search (CContexteExecutionRecherche.cpp; RechercheElement.h).
  // Results 0 found, 1 not found (error untouched), 2 error.
  // The whole search: libraries opened by name (with the direct searches
  // the launch mode asks first, then the physical name under its kind's
  // element-file extension), element files on disk, component sets and
  // the global component manager, libraries opened from module resources.
  int __eGetExec(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  int __eGetExecVJLClient(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  int __eGetExecVJLInterne(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  // One library file: the entry, its part read into the search's buffer,
  // and its code loaded for this context (once per code block).
  int eGetElementVJL(CFichierVJLContexte* pclVJL, STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                     signed char bSaute, CXError* pclErreur);
  // A library entry read whole (language 0); a failed read is 1024.
  int __eGetContenuComplet(CFichierVJLContexte* pclVJL, CVJLIndex* p, STRechercheInterne* pst, CXError* pclErreur);
  // The project description: 0 found in this set, 1 not described, 2 error
  // (1126 for an element absent from the current configuration), 3 found
  // in another set (that set in *ppclAutre when it is empty), 4 found in
  // this set but the caller's set differs (this set in *ppclAutre).
  int eRechercheElementEnsemble(const wchar_t* pszNom, CInfoElementEnsemble** ppclElement, CEnsembleBase* pclEnsemble,
                                CEnsembleBase** ppclAutre, CXError* pclErreur);
  // The same by the element's 64-bit identifier (its debug line names the
  // project and the identifier in hexadecimal).
  int _eRechercheElementEnsemble(u64 qwId, CInfoElementEnsemble** ppclElement, CEnsembleBase* pclEnsemble,
                                 CEnsembleBase** ppclAutre, CXError* pclErreur);
  // The kind of an element by name: the project description first, then
  // the library files (vdwGetTypeElement); 0 when unknown.
  u32 dwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexteElement);
  // The lookup shared by the name and identifier forms.
  int __eRechercheElementEnsemble(const STCleElementEnsemble* pstCle, CInfoElementEnsemble** ppclElement,
                                  CEnsembleBase* pclEnsemble, CEnsembleBase** ppclAutre, CXError* pclErreur);
  // The description of the own set (the project information's); none.
  virtual CInfoEnsemble* _vpclGetInfoEnsemble();
  // The visible set whose component description is that one; none.
  CEnsembleBase* pclChercheEnsembleVisible(const CInfoEnsemble* pclDescription) const;
  // Element files on disk. Relative names are resolved against the
  // execution directory, never the process's current directory.
  int __eGetExecDirect(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  int __eGetExecDirectLogique(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  int __eGetExecDirectPhysique(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  // An element file: its execution part, its code loaded once per save of
  // the file (a changed save counter unloads the old code first), its
  // resources; a, c are handed to the code loader, a set suppresses and d
  // set forces the reading of resources.
  int __eGetExecFichier(const wchar_t* pszNomLogique, STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                        signed char a, signed char b, signed char c, signed char d, CXError* pclErreur);
  int __eGetExecCEltProjetFile(CEltProjetFile& clFichier, const wchar_t* pszNomLogique, STRechercheInterne* pst,
                               CEnsembleBase* pclEnsemble, STInfoElementExecution* pstCache, signed char a,
                               signed char c, signed char d, CXError* pclErreur);
  // Loads the code part of an opened element file (what a derived context
  // does with it): 0 loaded, 1 a kind without code, 2 failure.
  virtual int __veInitialiseBlocCodeFichierOuvert(CEltProjetFile& clFichier, STRechercheInterne* pst,
                                                  CEnsembleBase* pclEnsemble, signed char a, signed char c,
                                                  CXError* pclErreur);
  int __eInitialiseBlocCodePartie(CEltProjetFile* pclFichier, u32 nType, CEnsembleBase* pclEnsemble,
                                  CContexteElement*& pclContexteElement, CElementExecution*& pclElement,
                                  CXError* pclErreur);
  // A whole file read raw into the search's buffer (a short read is an
  // error), reported with the source kind given.
  static int _s_eGetFichier(STRechercheInterne* pst, u32 nSource, CXError* pclErreur);
  // An element file read without the cache of loaded elements: its
  // execution part and its code (bSansRessource set: its resources are not
  // read). 0, 1 (kind 4, no name, no file), 2.
  int __eGetFichierExecution(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, signed char bSansRessource,
                             CXError* pclErreur);
  // The search's element file, or pszChemin when given (for that read only):
  // with a kind asked as an element file, else read raw (source kind 20).
  int __eGetFichier(const wchar_t* pszChemin, STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                    signed char bSansRessource, CXError* pclErreur);
  // A physical name under the component directory (secondary contexts):
  // resolved there first (a success ends with source kind 20), else read
  // as given; the search's physical name is restored.
  int __eGetExecDirectPhysique(const wchar_t* pszChemin, STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                               signed char bSansRessource, CXError* pclErreur);
  // The same for the search's physical name, then (on 1) with the kind's
  // element-file extension appended.
  int __eGetExecDirectPhysique(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, signed char bSansRessource,
                               CXError* pclErreur);
  // A compiled code file (no cipher) loaded as an element, with the element
  // context made for the set; an unreadable file clears the caller's error
  // and gives null.
  CElementExecution* __pclChargeElementFichier(const wchar_t* pszNomLogique, const wchar_t* pszChemin,
                                               CEnsembleBase* pclEnsemble, CContexteElement*& pclContexteElement,
                                               CXError* pclErreur);
  // Before a resource is extracted to pszChemin: 1 when the file exists;
  // otherwise its directory is made: 2 made, 0 failure.
  static int s_ePrepareExtractionRessource(const wchar_t* pszChemin, CXError* pclErreur);
  // Opens a user-rights element file (read, shared); false with the file's
  // error copied.
  static bool bOuvreCEltProjetFileTKW(CEltProjetFile& clFichier, const wchar_t* pszChemin, signed char bOption,
                                      STRechercheInterne* pst, CXError* pclErreur);

  // The (kind, sub-flag) pairs that an enumeration mask lists, in their
  // order: 0x2 kind 2, 0x20 kind 8, 0x100 kind 18, 0x10 kind 0x10002, 0x80
  // (only without 0x10) kind 0x10002 with sub-flag 1, 0x40 kind 0x10006,
  // 0x200 kind 0x10005, 0x4 kind 3, 0x400 kind 21, 0x8 kind 5. Their count;
  // at most nCapacite are written.
  static int __s_nDetermineFiltreElement(u32 nMasque, u32* pnGenre, u32* pnSousFlag, int nCapacite);
  // The elements of the kinds that the enumeration's mask (its options)
  // lists, in the order of __s_nDetermineFiltreElement, handed to the
  // enumeration: with a component name, those of that component's set
  // (the enumeration marked as within a component; false with the error
  // filled when there is no such component); without, those of this
  // context and of the contexts of its own sets. True otherwise.
  bool bParcoursElement(const wchar_t* pszComposant, CEnumerationElementContexte& clEnum, CVM* pclVM,
                        CXError* pclErreur);
  // The physical name of an element stored outside its library, by the
  // kind of its name: 2 and 5 the execution directory (2: none with
  // bSansRepertoire), 3 the data directory (else the execution one), 4 the
  // current directory; other kinds no directory.
  void ConstruitNomPhysiqueExecution(CTString& sSortie, const wchar_t* pszNom, u32 eType, bool bSansRepertoire);
  // The element-file cache: an entry by the file's name (ignoring case);
  // an entry added is a copy, kept as long as the context.
  STInfoElementExecution* __pclChercheFichierCache(const wchar_t* pszNom);
  STInfoElementExecution* __AjouteFichierCache(const STInfoElementExecution* pst);
  int nGetNbFichierCache() const { return static_cast<int>(m_tabCacheFichier.size()); }

  // ---- Sets of the context.
  // A set this context made (owned: it ends with the context); it is also
  // visible.
  void AjouteEnsemblePropre(CEnsembleBase* pclEnsemble);
  int nGetNbEnsemblePropre() const { return static_cast<int>(m_tabEnsemblePropre.size()); }
  CEnsembleBase* pclGetEnsemblePropre(int i) const { return m_tabEnsemblePropre[static_cast<std::size_t>(i)].get(); }
  // A set reachable by name from this context (not owned).
  void AjouteEnsembleVisible(CEnsembleBase* pclEnsemble) { m_tabEnsembleVisible.push_back(pclEnsemble); }
  // The visible set of that name (case and accents ignored); none.
  CEnsembleBase* pclChercheEnsembleVisible(const wchar_t* pszNom) const;

  // ---- Declaration of the classes and collections of a library file.
  // For every set of the table then the own set (the given set's library):
  // the classes are gathered, then the collections, then all are
  // initialised together (every class first). False at the first failure,
  // the reason in the error given.
  bool _bDeclareClasseCollectionVJL(const std::vector<CEnsembleBase*>& tabEnsemble, CEnsembleBase* pclEnsemblePropre,
                                    CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble, CVM* pclVM,
                                    CXError* pclErreur);
  // The library's classes (entries of kind 4) named for the set, loaded by
  // the class manager into the set's record. A context without class
  // manager has no classes to load.
  bool bChargeClasseVJL(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble,
                        CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM, CXError* pclErreur);
  // The library's collections (entries of kind 7) named for the set: each
  // found one that the context has not declared yet joins the record.
  bool bChargeCollectionVJL(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble,
                            CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM, CXError* pclErreur);
  // One collection of a library: 1 found (its description in the record),
  // 2 absent from the library, 0 error. A collection already supplied by
  // another library is skipped (warning 6005 when anomaly warnings are on
  // and neither library comes from a module resource), and so is one
  // defined again that may not be replaced (warning 6003).
  int _eChargeCollectionVJL(CFichierVJLContexte* pclFichier, STChargeCollection* pst, CEnsembleBase* pclEnsemble,
                            CVM* pclVM, CXError* pclErreur);
  // Call-backs of the declaration: the classes of a record initialised by
  // the class manager, the collections declared, on the thread's machine.
  bool bInitialiseClasse(CChargeClasseCollectionEnsemble* pclCharge, CThread* pclThread, CXError* pclErreur);
  bool bInitialiseCollection(CChargeClasseCollectionEnsemble* pclCharge, CThread* pclThread, CXError* pclErreur);
  // The description of the collection whose element has that standard
  // name; none.
  CDescriptionCollectionProcedure* _pclGetDescriptionCollectionStandard(const wchar_t* pszNomStandard) const;
  bool bProjetVJLCharge() const { return m_bCodeProjetCharge; }
  // The elements loaded by the context (owned).
  int nGetNbElementExecution() const { return static_cast<int>(m_tabElementExecution.size()); }
  CElementExecution* pclGetElementExecution(int i) const {
    return m_tabElementExecution[static_cast<std::size_t>(i)].get();
  }
  // ---- Multilingual resources of the context's elements: one manager per
  // element (by identifier and physical file; identifier 0 the project) or
  // per element file (by name), made on first use and owned.
  CGestRessourceML* pclGetGestRessourceML(u64 nIdElement, CFichierVJLContexte* pclFichier);
  CGestRessourceML* pclGetGestRessourceMLByName(const wchar_t* pszNom, signed char bParNom);
  // Hands a block read elsewhere (an element file) to the manager of that
  // name, unless it has a block of that language already.
  bool _bCreeGestionnaireRessource(const wchar_t* pszNom, const CSimpleBuffer* pclBloc, eLANGUE eLangue);
  // Requests: an element file's resource and the project's (numbers counted
  // from the block's first), an element's (absolute number).
  bool bGetRessourceMT(CGetRessource& clRecepteur, const wchar_t* pszNom, int nRessource, eLANGUE eLangue,
                       CXError* pclErreur);
  bool bGetRessourceProjetMT(CGetRessource& clRecepteur, int nRessource, eLANGUE eLangue, CXError* pclErreur);
  bool bEmpileRessourceGlobale(CGetRessource& clRecepteur, u64 nIdElement, int nRessource, eLANGUE eLangue,
                               CXError* pclErreur);
  // A resource block searched through the library slots in order: 0 found,
  // 1 not found, 2 error.
  virtual int veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur);
  int __eGetResVJL(STRechercheBlocRessource* pst, CXError* pclErreur);
  void RemplitRepertoireRessource(CTString& sSortie) { sSortie = vpszGetRepertoireExecution(); }
  int nGetNbGestRessourceML() const { return static_cast<int>(m_tabGestRessource.size()); }
  // Whether the context is that of an internal component (its component
  // object comes with the components of a project; none here).
  virtual bool vbComposantInterne() { return false; }

  // ---- The project's start and end code (CContexteExecutionProjet.cpp).
  // The machine runs the initialisation treatment (element 0, kind
  // 0x30000), then its deferred treatments of kind 2; false with the
  // machine's error copied into the error given.
  bool _bExecuteInitProjet(CXError* pclErreur);
  // The end of the initialisation: the external components' own end of
  // initialisation (a context without any: true).
  bool bExecuteFinInitContexte(CXError* pclErreur);
  // The termination code, once: the closing code, then the termination
  // code of the collections and of the classes. A second call answers true.
  bool bExecuteTerminaisonContexte(CXError* pclErreur);
  // The set's closing code (kind 0x30002, element identifier 0) on the
  // project machine; true without machine or without such code.
  virtual bool _vbExecuteFermetureProjet(CXError* pclErreur);
  // Ends the collections and classes without running application code;
  // re-entrance is ignored.
  void TermineContexte();
  bool bTerminaisonExecutee() const { return m_bTerminaisonExecutee; }
  // Unloads every library file of the context, the main one included, last
  // slot first (with a machine, their termination code runs first); the
  // list is then empty.
  void __DechargeToutVJL(CVM* pclVM);
  static constexpr u32 kTRAITEMENT_INITIALISATION = 0x30000;
  static constexpr u32 kTRAITEMENT_FERMETURE = 0x30002;
  static constexpr u32 kTRAITEMENT_FIN_INITIALISATION = 0x30012;

  // ---- Threads and their database contexts (CContexteExecutionThread.cpp).
  // One record per thread that used the context: its machine and its
  // database context, one reference each (none for a record made without).
  struct CContexteThread {
    CThread* pclThread = nullptr;
    CVM* pclVM = nullptr;
    CContexteQB* pclContexteQB = nullptr;
    // The log number of the thread that the record was added for and
    // counted on (CThread::nGetNbRecordContexte): a record left by an ended
    // thread whose address a later one took is not that one's to count off.
    i32 nLogIDThread = 0;
  };
  // The database context for a thread: its record's; else the one the
  // thread already uses here (vpiUtiliseContexteQB_SansSC, which becomes
  // the context's own too when it has none); else a copy of the nearest
  // ancestor thread's (in the thread's copy mode); else a new one
  // (_vpiGetContexteQB_SansSC), kept in its record. A thread without a
  // record gets the context's own (made when it has none). Null with the
  // error filled.
  CContexteQB* pclGetContexteQBContexte(CThread* pclThread, CVM* pclVM, CXError* pclErreur);
  // The record of the thread; without one, one taking a reference on the
  // machine. Expects the thread section held.
  CContexteThread* pstNouveauThread_SansSC(CThread* pclThread, CVM* pclVM);
  // The thread's record: the table's, else the one its run keeps in a post
  // (below); none.
  CContexteThread* __pclChercheContexteThread_SansSC(CThread* pclThread);
  // The index of the thread's record in the table, -1 without (a post's
  // record has none).
  int __nChercheContexteThread_SansSC(CThread* pclThread);
  // A task's run (one at a time on a thread record): its record here, with
  // a reference on the machine (not null), made without the thread section
  // in a post of the context that the run's system thread takes until the
  // run's end, where the table's would need the section twice a task, for
  // every thread that runs tasks here. A post's record is a record as the
  // table's are, one a thread: the look-ups, the thread ends and the
  // context's end read the posts under the section beside the table, and
  // one of them may take the record out before the run ends. It is not
  // counted on the thread (its run's end always takes it). A thread with
  // records counted in the tables, a system thread whose post already
  // holds a run (a run inside a run), and a process of one language thread
  // go by the table (pstNouveauThread_SansSC, the section taken when
  // several threads run), so that a thread never has two records here.
  CContexteThread* pstNouveauThreadTache(CThread* pclThread, CVM* pclVM);
  // That run's end: the record that holds the machine goes, from the
  // system thread's post (given back), else from the table
  // (__LibereContexteThread).
  void LibereThreadTache(CThread* pclThread, CVM* pclVM);
  // The posts: one a system thread that runs a task here at the same time
  // as others, pushed on a list that lasts as long as the context (a post
  // is reused by the next run that finds it free, never freed before).
  struct CPosteThread;
  // The database context of the nearest ancestor of the thread (from its
  // parent up) that has a record with one; none.
  CContexteQB* __piGetQBContext_SansSC(CThread* pclThread);
  // The context's own database context (one reference the context holds).
  CContexteQB* pclGetContexteQBPropre() const { return m_pclContexteQBPropre; }
  void SetContexteQBPropre(CContexteQB* pcl);
  // A thread ended: its records go, their contexts and machines released.
  // With pclVM, only a record that holds that machine goes (a run's end
  // taking out the record it made, not one the thread had before).
  void __LibereContexteThread(CThread* pclThread, CVM* pclVM = nullptr);
  // A notice given to the context and, recursively, to its own sets'
  // contexts (those first). Information 1: the thread pValeur ended, its
  // records go everywhere; others pass without effect.
  static constexpr unsigned int kINFORMATION_FIN_THREAD = 1;
  void __TransmetInformationREC(unsigned int nInformation, void* pValeur, signed char bRecursif);
  // Every record goes.
  void _LibereContexteThread();

  // ---- Components of the context (CContexteExecutionComposant.cpp).
  // Answers of eGetComposant: 0 found or loaded, 1 no such component, 2
  // failure (the error filled).
  // A component by name: "A.B" is component B of component A; a visible set
  // (or the own set when the name is the running component's); a component
  // loaded for the whole application (version-checked); else its library
  // file is loaded and its set made (shared or autonomous). Without force,
  // a component loaded after the end of the program was requested goes
  // again (2).
  int eGetComposant(const wchar_t* pszNom, const wchar_t* pszRepertoire, u32 nOptions, CEnsembleBase*& pclSortie,
                    signed char bForce, CVM* pclVM, CXError* pclErreur);
  // The state of a load: 5 loaded, 1 file missing, 2 file older than
  // required, 3 file too recent, 0 failure (no such component: 3103).
  int nChargeComposant(const wchar_t* pszNom, const wchar_t* pszRepertoire, u32 nOptions, CVM* pclVM,
                       CXError* pclErreur);
  // Every description in table order (option bit 0: their components'
  // components too); false at the first failure, level 2.
  bool bChargeToutComposant(u32 nOptions, CVM* pclVM, CXError* pclErreur);
  // The component's library file, located, opened and version-checked;
  // none with the error filled.
  CFichierVJLPhysique* pclChargeComposantPhysique(CDescComposant* pstDesc, const wchar_t* pszRepertoire,
                                                  IInfoCtxCollecteur* pclCollecteur, CXError* pclErreur);
  CEnsembleBase* __pclInitialiseComposantAutonome(CContexteGlobalClient* pclGlobal, CDescComposant* pstDesc,
                                                  CFichierVJLPhysique* pclFichier, u32 nOptions, CVM* pclVM,
                                                  CXError* pclErreur);
  CEnsembleBase* __pclInitialiseComposantPartage(CContexteGlobalClient* pclGlobal, CDescComposant* pstDesc,
                                                 CFichierVJLPhysique* pclFichier, CVM* pclVM, CXError* pclErreur);
  // The last visible set of that name leaves; the last own set of that
  // name is deleted, else the global component of that identity goes.
  void __SupprimeComposant(CContexteGlobalClient* pclGlobal, const CIdentifiantEnsemble& clId);
  // Visible sets emptied, own sets released and deleted, descriptions gone.
  void __PurgeComposant();
  // Looks for the component's library file through an ancestor that
  // describes it as integrated; none.
  CFichierVJLPhysique* __pclChargeComposantIntegreParent(const wchar_t* pszNom, IInfoCtxCollecteur* pclCollecteur,
                                                         CXError* pclErreur);
  // Locates the description's file: in the directory given, else the
  // description's, else the "Localisation" key of the section of the
  // settings file "<execution directory>/<file name>.ini".
  void __ChercheParametreExterne(CDescComposant* pstDesc, const wchar_t* pszRepertoire, const wchar_t* pszSection);
  // "name<TAB>path<TAB>" per description, lines separated by CR LF.
  void ListeComposant(CTString& sSortie);
  // Information of a component (kind 10: its state, as nLocaliseComposant;
  // other kinds answered by its context). True unless it fails; a missing
  // file answers true (kind 10: 1).
  bool bComposantInfo(const wchar_t* pszNom, const wchar_t* pszRepertoire, int nInfo, CAny* pclResultat, CVM* pclVM,
                      CXError* pclErreur);
  int nLocaliseComposant(const wchar_t* pszNom, const wchar_t* pszRepertoire, CXError* pclErreur);
  // A description from the host's record, from a project description's
  // known component, or every known component of a description. The host's
  // record (its own layout, the wide form; the 8-bit form has the same
  // fields): size, logical name, component file, version, load mode,
  // options. False for a null record.
  struct STAjouteComposant {
    u32 nTaille = sizeof(STAjouteComposant);
    const wchar_t* pszNom = nullptr;
    const wchar_t* pszFichier = nullptr;
    const wchar_t* pszVersion = nullptr;
    u32 nModeChargement = 0;
    u32 nOptions = 0;
  };
  struct STAjouteComposantA {
    u32 nTaille = sizeof(STAjouteComposantA);  // not read
    const char* pszNom = nullptr;
    const char* pszFichier = nullptr;
    const char* pszVersion = nullptr;
    u32 nModeChargement = 0;
    u32 nOptions = 0;
  };
  bool bAjouteComposant(const STAjouteComposant* pst);
  void _AjouteComposantConnu(const CInfoComposant* pclComposant);
  void _InitialiseListeComposant(CInfoProjet* pclInfo);
  CDescComposant* __pstGetDescComposant(const wchar_t* pszNom) const { return m_tabDescComposant.pstGetDescComposant(pszNom); }
  // The component face of the visible set of that name; none.
  IComposant* piChercheComposant(const wchar_t* pszNom);
  // A visible set of that name, or the own set when it is the running
  // component's; an own set by name.
  CEnsembleBase* pclChercheEnsemble(const wchar_t* pszNom);
  CEnsembleBase* _pclGetEnsemble(const wchar_t* pszNom) const;
  // The file's version against the description's: 3101 older than
  // required, 3102 required older than the file's compatible version.
  // Without an error object it only answers.
  static bool __s_bVerifieVersionComposant(const CVJLFile* pclFichier, const CDescComposant* pstDesc,
                                           CXError* pclErreur);
  // The descriptions, in test mode only.
  CTableauDescComposant* _pclGetTableauComposantModeTest();
  // The running component of that name is this context's own.
  virtual bool _vbComposantEnCoursNom(const wchar_t* /*pszNom*/) { return false; }
  // The logical name of the context (a component's name); empty.
  virtual const wchar_t* vpszGetNomLogique() { return L""; }
  // Answers an information kind for the language's component functions;
  // nothing here.
  virtual void vRemplitInformation(int /*nInfo*/, CAny* /*pclValeur*/, bool /*bAnsi*/) {}
  // Answers an item of the project's information (texts as 8-bit strings
  // in code page 1252 with bAnsi): the main machine knows the project, the
  // request goes to it; nothing without a main machine.
  virtual void vRemplitProjetInfo(u32 nInfo, CAny* pclValeur, bool bAnsi);
  int nGetNbEnsembleVisible() const { return static_cast<int>(m_tabEnsembleVisible.size()); }
  CEnsembleBase* pclGetEnsembleVisible(int i) const { return m_tabEnsembleVisible[static_cast<std::size_t>(i)]; }
  // The global client context of a machine (its context element's), else
  // the main machine's.
  static CContexteGlobalClient* s_pclGetContexteGlobalClient(CVM* pclVM);

  // ---- Project initialisation (CContexteExecutionInit.cpp).
  // Makes the sets of the description's selected internal components (one
  // per name), with their cross visibility; in test mode the parent's known
  // components become descriptions.
  bool _bInitialiseProjet(CInfoProjet* pclInfo, CInfoProjet* pclInfoParent, const wchar_t* pszRepertoire,
                          CFichierVJLContexte* pclFichier, CXError* pclErreur);
  // A library that carries its own project description (opened through
  // the embedding interface): its project element is read in the global
  // client context's language, becomes a new description whose internal
  // components are made (_bInitialiseProjet), each own set opens its
  // analysis (none asked), the library is initialised, the own sets bound
  // to it are told, and the library keeps the new description (releasing
  // the one it held). False, the new description released, at the first
  // failure.
  bool _bInitialiseVJLAvecCI(CContexteGlobalClient* pclGlobal, CFichierVJLContexte* pclFichier,
                             CEnsembleBase* pclEnsemble, CInfoProjet* pclInfoParent, CVM* pclVM, CXError* pclErreur);
  // Each own set loads its external components, then every description of
  // load mode 0 is loaded; the first failure stops.
  bool _bChargeComposantLancement(CVM* pclVM, CXError* pclErreur);
  bool bChargeComposantExterne(CVM* pclVM, CXError* pclErreur);
  // Each own set opens its analysis; the first failure stops.
  bool _bOuvreAnalyseComposantInterne(bool bAvecAnalyse, CXError* pclErreur);
  // The external library list: a block packed and enciphered under the
  // library-file password, u32 (unused), u32 count, then count times
  // {u32 (unused), string in Windows-1252}. Each name joins the context's
  // external library names; false (the names read before stay) for a list
  // that cannot be decoded.
  bool __bInitVJLExterne(const wchar_t* pszNomListe, const CSimpleBuffer* pclListe, CXError* pclErreur);
  int nGetNbVJLExterne() const { return static_cast<int>(m_tabVJLExterne.size()); }
  const wchar_t* pszGetVJLExterne(int i) const { return m_tabVJLExterne[static_cast<std::size_t>(i)].pszGet(); }
  const wchar_t* pszGetNomListeVJLExterne() const { return m_sNomListeVJLExterne.pszGet(); }
  void __PurgeVJLExterne() {
    m_tabVJLExterne.clear();
    m_sNomListeVJLExterne = L"";
  }

  // ---- Termination (CContexteExecutionProjet.cpp).
  bool bExecuteTerminaisonComposantExterne(CXError* pclErreur);
  bool bExecuteFinInitComposantExterne(CXError* pclErreur);
  void __TermineComposant();
  // Releases what the context holds: the database context, the components
  // and descriptions, the collection descriptions and resource managers,
  // the code block, the class manager's classes.
  void LibereCommun();
  void _TermContexteQB();
  void __PurgeGestionnaireRessource();
  // The execution mode of every machine of the tree of contexts: own
  // sets' contexts first, then this context's machine; a mode below 11
  // runs.
  void ChangeModeContexteRecursif(int nMode);
  // The visitor on the context (its kind's operation; none for a context
  // of no listed kind), its machines when the visitor walks them, then its
  // sub-contexts.
  virtual void vExecuteOperation(CVisiteurOperationContexte* pclVisiteur);
  // The sub-contexts: each own set's context.
  void _nExecuteOperationSousElement(CVisiteurOperationContexte* pclVisiteur);
  // The context's machine (and the machines below it) when the visitor
  // walks machines.
  void _ExecuteOperationVM(CVisiteurOperationContexte* pclVisiteur);

  CTableauDescComposant& clGetDescComposant() { return m_tabDescComposant; }
  CEnsembleBase* m_pclEnsemble = nullptr;           // the set whose code runs here; not owned
  CContexteExecution* m_pclParent = nullptr;        // the context that loaded this one
  CTString m_sRepertoireComposant;                  // base of relative component directories

 protected:
  // A new database context for a thread that has none and no ancestor
  // with one (the engine's, through the main machine). Here: none.
  virtual CContexteQB* _vpclCreeContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur);
  // Declares the classes and collections of a library for the context's
  // own component sets, its own set and the set given
  // (_bDeclareClasseCollectionVJL).
  virtual bool _vbDeclareClasseCollectionVJL(CFichierVJLContexte* pclFichier, CEnsembleBase* pclEnsemble, CVM* pclVM,
                                             CXError* pclErreur);

 private:
  int __eGetExecExtension(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, bool bInterne, CXError* pclErreur);
  int __eGetExecFichierExtension(const wchar_t* pszChemin, STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                 CXError* pclErreur);
  bool __bResoutNomExecution(const wchar_t* pszNom, CTString& sSortie);
  bool __bDechargeVJL(CFichierVJLContexte* pclFichier, CVM* pclVM, CXError* pclErreur);
  // A class looked for as an element of the context: 1 (not found) here.
  int __eGetExecClasse(STRechercheInterne* /*pst*/, CEnsembleBase* /*pclEnsemble*/, CXError* /*pclErreur*/) {
    return 1;
  }

  static inline std::atomic<u16> ms_nNextLogID{0};
  u16 m_wLogID = ms_nNextLogID.fetch_add(1, std::memory_order_relaxed);
  CVM* m_pclVMProjet = nullptr;
  std::vector<std::unique_ptr<CContexteThread>> m_tabContexteThread;  // under CMainVM::ms_stSectionCritiqueThread
  // The table's size, written in the section after every change of it and
  // read out of it: a thread's end finds a context without records there
  // without taking the section (__LibereContexteThread).
  std::atomic<i32> m_nNbContexteThread{0};
  // The posts, the last pushed first (pstNouveauThreadTache); the context's
  // number of its own, never given to another, tells a system thread's
  // post kept for its next run from a post of a context made since at the
  // same address.
  std::atomic<CPosteThread*> m_pclPostes{nullptr};
  static inline std::atomic<u64> ms_nNextSerie{1};
  const u64 m_nSerie = ms_nNextSerie.fetch_add(1, std::memory_order_relaxed);
  // A post for the thread's run: its system thread's last one when free,
  // else the first free one, else a new one pushed (std::bad_alloc).
  CPosteThread* __pclPrendPoste(CThread* pclThread);
  // A post's record taken out, under the section, by another than its run
  // (a thread's end, the context's end): its copy, or false when the run's
  // end took it first.
  static bool __s_bRetirePoste(CPosteThread* pcl, CContexteThread& stSortie);
  // The context's end: the posts freed.
  void __LiberePostes();
  CContexteQB* m_pclContexteQBPropre = nullptr;  // one reference
  CStockage m_clStockage;
  CTableauDescComposant m_tabDescComposant;
  std::unique_ptr<CCodeBlocExec> m_pclBlocCode;
  // pclGetBlocCode's first use: the block made.
  CCodeBlocExec* __pclCreeBlocCode();
  std::vector<std::unique_ptr<CFichierVJLContexte>> m_tabVJL;  // empty slots are null
  // The list's lock: the threads of the context load and unload through it.
  // Held while the list is read or changed and over a load's loader call
  // (the loader never comes back to a context), never over a library's
  // initialisation or termination code.
  mutable std::recursive_mutex m_clMutexVJL;
  std::vector<const CFichierVJLContexte*> m_tabVJLEnDechargement;  // records a thread unloads now
  bool __bEnDechargement(const CFichierVJLContexte* p) const;
  CGestPOO* m_pclGestPOO = nullptr;
  CDynamicLinker m_clLinker;
  std::vector<std::unique_ptr<CElementExecution>> m_tabElementExecution;
  std::vector<std::unique_ptr<CDescriptionCollectionProcedure>> m_tabDescCollection;
  bool m_bCodeProjetCharge = false;  // the project elements were loaded
  bool m_bTerminaisonExecutee = false;  // the termination code ran (never cleared)
  bool m_bFinEnCours = false;           // TermineContexte runs
  std::vector<std::unique_ptr<CGestRessourceML>> m_tabGestRessource;  // under the general section when MT
  CCryptHomeMade m_clEncrypteur;  // the scrambler of the context's log records
  std::vector<std::unique_ptr<CEnsembleBase>> m_tabEnsemblePropre;  // sets this context made
  std::vector<CEnsembleBase*> m_tabEnsembleVisible;                 // sets reachable by name
  std::vector<std::unique_ptr<STInfoElementExecution>> m_tabCacheFichier;  // element files read
  std::vector<CTString> m_tabVJLExterne;  // external library names
  CTString m_sNomListeVJLExterne;        // the name given with their list
  bool m_bDependanceInitialisationClasse = true;
};

}  // namespace vj
