// CContexteQB: the database context of an execution context as the machine
// sees it. What the value model asks of it so far: a copy in a mode (for a
// class instance that runs with a context of its own), the release of the
// reference such a copy holds (with the machine, or none when the holder is
// being destroyed), the values of query parameters, and items fetched by
// file and item name. The context itself comes with the database
// engine's binding.
#pragma once

#include <atomic>
#include <cstdint>

#include "include/IContexteAssocieVM.h"
#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CTString;
class CDBGSourceQB;
class CDumpBuffer;
class CGeneriqueObjet;
class CObjetDINO;
class CRubrique;
class ILibShop;
class IQBManager;
struct STManipAUB;
class CExecContexteQB;
class IQBItemData;
class CThread;
class IInfoProjet;
class IKLLibrary;
class INAConnectionDescription;
class IObjetBase;
class IQBContext;
class IQBContextExtended;
class CSauveDumpObjetAutonome;
struct CDumpContexte;
class CVM;
class CXError;

// The database component's number.
inline constexpr int kCOMPOSANTE_QB = 7;

namespace CopieContexteQB {
// How an instance's context is copied from the machine's (the value of the
// class's attribute 4).
enum EMode : int { MODE_0 = 0, MODE_1 = 1, MODE_2 = 2 };
}  // namespace CopieContexteQB

class CContexteQB {
 public:
  // A new context copied from this one, one reference for the caller; null
  // with the error filled.
  virtual CContexteQB* vpclCopie(CopieContexteQB::EMode eMode, CVM* pclVM, CXError* pclErreur) = 0;
  // Gives back a reference taken by a copy.
  virtual void vLibere(CVM* pclVM) = 0;
  // The thread that owns the context (a context serves one thread); null
  // when any thread may use it.
  virtual CThread* vpclGetThread() const { return nullptr; }
  // The context as a machine's current database context; null when it
  // has no such face.
  virtual CExecContexteQB* vpclGetContexteExec() { return nullptr; }
  // The memory the context holds, as a memory dump records it.
  virtual unsigned long long vnGetTailleMemoire() const { return sizeof(CContexteQB); }
  // The value of a parameter of a query, written / read; false with the
  // error filled. Without the engine: false.
  virtual bool vbSetValeurParametre(const wchar_t* /*pszRequete*/, const wchar_t* /*pszParametre*/,
                                    const CAny& /*clValeur*/, CXError* /*pclErreur*/) {
    return false;
  }
  virtual bool vbGetValeurParametre(const wchar_t* /*pszRequete*/, const wchar_t* /*pszParametre*/,
                                    CAny& /*clValeur*/, CXError* /*pclErreur*/) {
    return false;
  }
  // A reference for a holder that must not outlive the context (the
  // database elements); given back with vLibereReference. Nothing here.
  virtual void vAjouteReference() {}
  virtual void vLibereReference(CVM* /*pclVM*/) {}
  // A property of a data source (file, query, view, connection; property 0
  // the source itself), written / read; false with the error filled.
  virtual bool bSetProprieteSource(const wchar_t* /*pszNom*/, int /*nPropriete*/, const CAny& /*clValeur*/,
                                    CVM* /*pclVM*/, CXError* /*pclErreur*/) {
    return false;
  }
  virtual bool bGetProprieteSource(const wchar_t* /*pszNom*/, int /*nPropriete*/, CAny& /*clValeur*/,
                                    CVM* /*pclVM*/, CXError* /*pclErreur*/) {
    return false;
  }
  // The item interface of an item of a file, fetched by names through the
  // engine context (under the engine's error assistance when a machine is
  // given): 0 with one external reference for the caller, 1 the file or
  // the item does not exist, 2 another failure (the error filled).
  virtual int eGetRubrique(const wchar_t* /*pszFichier*/, const wchar_t* /*pszRubrique*/, IQBItemData** ppiRubrique,
                           CVM* /*pclVM*/, CXError* /*pclErreur*/) {
    if (ppiRubrique != nullptr) *ppiRubrique = nullptr;
    return 1;
  }
  // The same item as a value: a new CRubrique over it (file name, item
  // name, this context) with one reference for the caller; the same
  // answers (null unless 0).
  int eGetRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique, CRubrique** ppclRubrique, CVM* pclVM,
                   CXError* pclErreur);
  // The item of that name of a data-source variable (one reference); null
  // with the error filled. Without the engine's data sources: 1130.
  virtual CGeneriqueObjet* pclGetRubriqueSDD(CGeneriqueObjet* pclSource, const wchar_t* pszRubrique, CVM* pclVM,
                                              CXError* pclErreur);
  // The current data source and the current data file of the running code
  // as value objects (one reference); null with the error filled. Without
  // the engine's data sources: 1130.
  virtual CGeneriqueObjet* pclGetMaSource(CVM* pclVM, CXError* pclErreur);
  virtual CGeneriqueObjet* pclGetMonFichier(CXError* pclErreur);

 protected:
  ~CContexteQB() = default;
};

// CExecContexteQB: the database context a machine runs with. It wraps one
// engine context (IQBContextExtended, object 72 of the database component)
// and is the engine context's associated machine-side object (at most one
// per engine context): through it the machine's loops, filters, saved
// positions, modes and directories reach the engine. Reference counted
// (atomic; 1 at creation); the last release ends it with the machine that
// released it. Once the engine announces the engine context's release the
// object holds none and its operations fail (bCloseDataSource answers false).
//
// Bracketed operations open the engine's error assistance for the machine
// given (over its window) around the call. On failure the engine's current
// error is copied into the error given ("level 3": its level set to 3).
//
// Read answers (veHLit...): 0 a record is current, 1 nothing more (the
// engine's error was a warning, below level 3), 2 an error (copied).
class CExecContexteQB : public CContexteQB, public IContexteAssocieVM {
 public:
  // The engine's object 72 of component 7 through the shop, wrapped; null
  // with the error filled by the shop.
  static CExecContexteQB* s_pclCreeContexteQB(ILibShop* piShop, CXError* pclErreur);
  // The machine-side object of an engine context, one reference for the
  // caller: the one it already has, else a new one (taking an external
  // reference on the engine context). Null for a null engine context.
  static CExecContexteQB* s_pclGetContexteQB(IQBContextExtended* piContexte);
  // Copies the engine context's current error into the error given; nothing
  // when either is missing.
  static void s_CopieErreur(IQBContextExtended* piContexte, CXError* pclErreur);
  // HPasse on the engine context (a null password: every file); false with
  // the engine's error copied into pclErreur.
  bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, CXError* pclErreur);
  // The engine manager that copies engine contexts for other threads (the
  // database component's object 76); set by who loads the component.

  virtual CContexteQB* vpclGetContexteQB() { return this; }
  CExecContexteQB* vpclGetContexteExec() override { return this; }
  // A reference taken and given back by a holder other than the machine (a
  // timer's context lent to a run).
  virtual void vAddRef() { AjouteReference_PourMacro(); }
  virtual void vRelease() { LibereReference_PourMacro(nullptr); }
  void AjouteReference_PourMacro() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  // One reference less; at 0 the context ends with that machine and goes.
  void LibereReference_PourMacro(CVM* pclVM);
  i32 nGetRef() const { return m_nRef.load(std::memory_order_relaxed); }

  IQBContextExtended* piGetIQBContextExtended() const { return m_piContexte; }
  IQBContext* piGetIQBContext() const;
  // Hands the engine context the language component object of the
  // database component / the project description.
  static void s_ComposanteInit(IQBContextExtended* piContexte, IKLLibrary* piLibrairie);
  void ComposanteInit(IKLLibrary* piLibrairie);
  void FixeInfo(IInfoProjet* piInfo);
  // The deferred saver of this context in a debug dump (kind 6): its
  // content is eSauveDumpDebogage.
  CSauveDumpObjetAutonome* vpclCreeSauveDumpObjetAutonome(const CDumpContexte& clContexte);
  // Forgets the engine context (its association cleared, its external
  // reference given back with the machine).
  void Termine(CVM* pclVM);
  std::uintptr_t vdwGetThread() const { return m_nThread; }

  // ---- CContexteQB.
  // A copy for another thread through the engine manager (options 32 for
  // mode 2, else 31), bracketed; null with the error filled.
  CContexteQB* vpclCopie(CopieContexteQB::EMode eMode, CVM* pclVM, CXError* pclErreur) override;
  void vLibere(CVM* pclVM) override { LibereReference_PourMacro(pclVM); }
  void vAjouteReference() override { AjouteReference_PourMacro(); }
  void vLibereReference(CVM* pclVM) override { LibereReference_PourMacro(pclVM); }
  // Bracketed.
  bool bSetProprieteSource(const wchar_t* pszNom, int nPropriete, const CAny& clValeur, CVM* pclVM,
                            CXError* pclErreur) override;
  bool bGetProprieteSource(const wchar_t* pszNom, int nPropriete, CAny& clValeur, CVM* pclVM,
                            CXError* pclErreur) override;
  bool vbSetValeurParametre(const wchar_t* pszRequete, const wchar_t* pszParametre, const CAny& clValeur,
                            CXError* pclErreur) override;
  bool vbGetValeurParametre(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny& clValeur,
                            CXError* pclErreur) override;
  using CContexteQB::eGetRubrique;
  int eGetRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppiRubrique, CVM* pclVM,
                   CXError* pclErreur) override;

  // ---- IContexteAssocieVM.
  int vnGetVersionIContexteAssocieVM() override { return IContexteAssocieVM::kVERSION; }
  void vNotifieLiberationContexte() override { m_piContexte = nullptr; }
  CContexteQB* vpclGetCContexteQB() override { return this; }

  // ---- Engine operations.
  bool bCloseDataSource(const wchar_t* pszNom);
  bool bRubriqueExiste(const wchar_t* pszFichier, const wchar_t* pszRubrique);
  int eGetObjectType(const wchar_t* pszNom, CVM* pclVM);
  // Whether a sub-element of a query is a parameter of it.
  bool bEstParametreRequete(const wchar_t* pszRequete, const wchar_t* pszParametre);
  // Every file ("*") into mode 1031 (multi-user) or 1030, lock method 1020.
  bool bHMode(bool bMulti, CXError* pclErreur);
  // The engine's answer, and its error on failure.
  bool bHGereRep(bool bActive, const wchar_t* pszTexte, CXError* pclErreur);
  // The analysis opened with its password (null: none); level 3.
  bool bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, CXError* pclErreur);
  // The engine's start in this context once its analysis is open: the
  // engine's language variables 50 (nValeur) and 51 (bDrapeau) written and
  // announced when the engine has them; then, unless bSansSurErreur, the
  // engine's error handling of every file ("*", case 32) with the machine.
  // Level 3 on failure.
  bool bInitialise(int nValeur, bool bDrapeau, bool bSansSurErreur, CVM* pclVM, CXError* pclErreur);
  // The directory substituted for "."; empty cancels it.
  bool bHSubstRep(const wchar_t* pszRepertoire, CXError* pclErreur);
  int nHErreur();
  bool bHSauvePosition(int* pnPosition, const wchar_t* pszFichier, CVM* pclVM, CXError* pclErreur);
  bool bHRetourPosition(int nPosition, CVM* pclVM, CXError* pclErreur);
  bool bHLiberePosition(int nPosition, CVM* pclVM, CXError* pclErreur);
  // With an item, a filter between the bounds (a missing low bound is the
  // one-character U+0000 string, a missing high bound the one-byte 0xFF
  // 8-bit string) and the condition; without, the condition alone.
  // *ppszFiltre receives the key item the filter uses (LibereChaine).
  bool bHFiltreBorneCondition(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclMin,
                              const CAny* pclMax, const STManipAUB& stCondition, wchar_t** ppszFiltre, CVM* pclVM,
                              CXError* pclErreur);
  bool bHDesactiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique, CVM* pclVM, CXError* pclErreur);
  bool bHConstruitValCle(const wchar_t* pszFichier, const wchar_t* pszRubrique, CAny* pclCle, const CAny* pclValeurs,
                         int nNb, CVM* pclVM, CXError* pclErreur);
  int veHLitPremier(bool bAvant, void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique, CVM* pclVM,
                    CXError* pclErreur);
  int veHLitRecherche(bool bAvant, bool bOption, void** ppParcours, const wchar_t* pszFichier,
                      const wchar_t* pszRubrique, const CAny* pclValeur, CVM* pclVM, CXError* pclErreur);
  int veHLitSuivant(bool bAvant, void** ppParcours, CVM* pclVM, CXError* pclErreur);
  void LibereContexteParcours(void*& pParcours);
  void LibereChaine(wchar_t*& psz);

  // A connection description of that name, one reference for the caller;
  // null when the engine gives none.
  INAConnectionDescription* pclCreeDescriptionConnexion(const wchar_t* pszNom);
  bool bSetProprieteConnexion(INAConnectionDescription* piDescription, int nPropriete, const CAny& clValeur,
                              CVM* pclVM, CXError* pclErreur);
  bool bGetProprieteConnexion(INAConnectionDescription* piDescription, int nPropriete, CAny& clValeur, CVM* pclVM,
                              CXError* pclErreur);
  // A parameter of a prepared query as a value (one reference); null with
  // the engine's error copied when the query has no such parameter.
  CGeneriqueObjet* pclGetParametreRequetePreparee(const wchar_t* pszRequete, const wchar_t* pszParametre, CVM* pclVM,
                                                  CXError* pclErreur);
  // Object mapping: the current record of a file into an object, and back.
  bool vbFichierVersObjet(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur);
  bool vbObjetVersFichier(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur);
  // The end of the machine's use of the context's analysis; bracketed.
  bool bHFermeAnalyse(CVM* pclVM, CXError* pclErreur);
  // The items of a file as object mapping lists them (the engine's text).
  bool bHListeRubriqueMapping(const wchar_t* pszFichier, CTString& strListe, CXError* pclErreur);
  // Level 3.
  bool bHCopieEnreg(const wchar_t* pszA, const wchar_t* pszB, CXError* pclErreur);
  bool bHVersFichier(const wchar_t* pszA, const wchar_t* pszB, CXError* pclErreur);
  // A block the engine allocated, freed (and cleared).
  void vFreeMemory(void** pp);
  // The state of the last operation: record number, out, found, error
  // number, error text (freed with LibereChaine).
  bool vbHNumEnr(long long* pnNumero);
  bool vbHEnDehors(bool* pbEnDehors);
  bool vbHTrouve(bool* pbTrouve);
  bool vbHErreur(int* pnErreur);
  bool vbHErreurInfo(wchar_t** ppszTexte);

  // ---- Elements as values (CContexteQBElement.cpp).
  // The file of the running trigger (a data-file element); 1152 without.
  CGeneriqueObjet* pclGetMonFichier(CXError* pclErreur) override;
  // The data source of the machine's current element: 1088 without an
  // element, 1087 when it names none; a name the engine does not know is a
  // control, else a query's parameter when the project names a query so,
  // else 1099.
  CGeneriqueObjet* pclGetMaSource(CVM* pclVM, CXError* pclErreur) override;
  // An item of a data-source variable; a name that is not an item is a
  // parameter of the query the variable designates.
  CGeneriqueObjet* pclGetRubriqueSDD(CGeneriqueObjet* pclSource, const wchar_t* pszRubrique, CVM* pclVM,
                                      CXError* pclErreur) override;

  // ---- The debugger's view (CDBGSourceQB.cpp). The engine's debugger
  // state brackets what the debugger reads.
  void vDebutDebogage();
  void vFinDebogage();
  // The sources: the engine's file list (option 0x40020), one new source
  // per name whose object type is not -1; nothing when the list fails.
  void vRemplitSource(CTTableauPtr_Release<CDBGSourceQB>& tabSource, CVM* pclVM);
  // The items of a source: the file opened (access 2) and listed (option
  // 160); when both succeed the source's list and count are rebuilt, and
  // its values read when asked and not read before.
  void vRemplitRubrique(const wchar_t* pszFichier, CDBGSourceQB& clSource, bool bValeurs);
  // The same open and list, the displayed list and count without values;
  // false when either fails. The second form lists the items of a native
  // record object's record (false without one).
  bool bHListeRubriqueDebogueur(const wchar_t* pszFichier, int& nNombre, CTString& strListe, CXError* pclErreur);
  bool bHListeRubriqueDebogueur(CObjetDINO* pclEnregistrement, int& nNombre, CTString& strListe, CXError* pclErreur);
  // The whole context in a debug dump: a section holding the state section
  // (u32 flags of the reads that succeeded: bit 0 record number, 1 out, 2
  // found, 3 error number, 4 error text; u64 record number; u32 out; u32
  // found; u32 error number; string error text), u32 the number of sources
  // and each source's record; the result of the last record.
  int eSauveDumpDebogage(CDumpBuffer& clDump);

 protected:
  // A context without engine context (for the tests' stand-ins).
  CExecContexteQB() = default;
  explicit CExecContexteQB(IQBContextExtended* piContexte);
  virtual ~CExecContexteQB();

 private:
  // A new object over the engine context, registered as its associated one.
  static CExecContexteQB* __s_pclCreeContexteQB(IQBContextExtended* piContexte);
  // The engine's error copied into pclErreur (level 3 when asked); false.
  bool __bEchec(CXError* pclErreur, bool bNiveau3 = false);
  // A read's answer: 0, or 1 / 2 by the engine's error level.
  int __eLecture(bool bLu, CXError* pclErreur);

  std::atomic<i32> m_nRef{1};
  IQBContextExtended* m_piContexte = nullptr;
  std::uintptr_t m_nThread = 0;
};

}  // namespace vj
