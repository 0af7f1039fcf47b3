// The language's view of parallel tasks.
//
// CObjetTacheParallele: a task value, a component object of the machine
// that holds one reference to a task (or none: the value of the
// constructor without arguments, on which most operations fail with user
// error 2933). Read-only properties (Etat, EtatInterne, Terminee, Annulee,
// ValeurRenvoyee); a copy shares the source's task. Its section (a
// recursive mutex) guards which task it holds; the task's own mutex is
// taken inside. The count changes atomically; the last release gives the
// task reference back.
//
// gnTabEtat maps a task's external state (0 to 8) to the language's state:
// 0 not started, 1 waiting for preceding tasks, 2 waiting to run, 3
// running, 4 ended, 5 cancellation asked, 6 cancelled.
//
// CFonctionTacheParallele: the machine's language functions on tasks
// (TacheParallele...). Arrays of task values are given as lists of values.
// Every function but the waits and the cancellation makes the scheduler
// first. A function that gives no task value returns null with the error
// set; a value it made and could not use is released.
#pragma once

#include <mutex>
#include <vector>

#include "include/ITTableau.h"
#include "util/any/CAny.h"
#include "util/platform/VJTypes.h"
#include "vm/objects/CObjetComposante.h"

namespace vj {

class CCtxInfo;
class CDelegue;
class CObjetProcedure;
class CParallelTask;
class CResultatStub;
class CSLevel;
class CVM;
class IConstruitParametreValeur;
class IKLTableau;
struct STKLAppel;
class ITypeDescription;

inline constexpr i32 gnTabEtat[9] = {0, 0, 1, 2, 2, 3, 4, 5, 6};

class CObjetTacheParallele final : public CObjetComposante {
 public:
  // A value without task.
  static CObjetTacheParallele* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur);
  // A task of the procedure value's single treatment (else none, with
  // 1177), the parameters built by the builder, options -1 counting as 0;
  // no task: no value.
  static CObjetTacheParallele* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur, CObjetProcedure* pclProcedure,
                                              IConstruitParametreValeur& clParametres, int nOptions);
  // A value holding the task (both its counts raised by one).
  static CObjetTacheParallele* s_pclCreeObjet(CParallelTask* pclTache);

  int vAddRef() override { return CObjetComposante::vAddRef(); }
  // At 0 the task reference is given back, in a context naming the main
  // machine, and the value deleted.
  int vRelease() override;
  // At 0 the task reference is given back with the context's machine.
  void vReleaseContexte(CCtxInfo* pclCtx) override;
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  void* vpGetObjetC() override { return this; }
  int vnGetTypeAccesseur() override { return 0; }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return 24; }
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;
  static void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, CObjetTacheParallele* pclValeur,
                         const CObjetTacheParallele* pclSource);
  static void RAZObjet(CCtxInfo*, CXError*) {}

  // Under the value's section: its task, or 2933 and null.
  CParallelTask* GetTache(CXError* pclErreur);
  // Waits without limit for the end and copies the returned value (a
  // debugger's context copies it without waiting). 2933 without task.
  bool GetValeurRenvoyee(CCtxInfo* pclCtx, bool bDebogueur, CSLevel* pclResultat, CXError* pclErreur);
  i32 GetEtat();
  i32 GetEtatInterne();
  bool bTerminee();
  bool bAnnulee();
  std::recursive_mutex& clGetSection() const { return m_clSection; }
  CParallelTask* pclGetTacheSansSection() const { return m_pclTache; }

  // Chains the task after all of / the first of the tasks of the list's
  // values, with their sections held by the caller: a value without task
  // gives 2933 and false; after all of none starts the task at once; after
  // the first of none gives 2936.
  static bool s_bExecuteApresToutes_DansSection(ITTableau<CObjetTacheParallele*>& tab, CParallelTask* pclSuivante,
                                                CVM* pclVM, CXError* pclErreur);
  static bool s_bExecuteApresUne_DansSection(ITTableau<CObjetTacheParallele*>& tab, CParallelTask* pclSuivante,
                                             CVM* pclVM, CXError* pclErreur);

  static inline ITypeDescription* ms_piType = nullptr;  // set when the class is declared

 private:
  explicit CObjetTacheParallele(CParallelTask* pclTache) : m_pclTache(pclTache) {}
  ~CObjetTacheParallele() override = default;
  void __LibereTache(CVM* pclVM);

  mutable std::recursive_mutex m_clSection;
  CParallelTask* m_pclTache;
};

class CFonctionTacheParallele {
 public:
  // A list of task values: a language array seen through
  // CCollectionObjetTacheParallele, or a plain list (CListeObjetTacheParallele).
  using TabTache = ITTableau<CObjetTacheParallele*>;

  // (procedure[, parameters[, options]]): a new started task value.
  static CObjetTacheParallele* TacheParalleleExecute(CVM* pclVM, CObjetProcedure* pclProcedure,
                                                     IConstruitParametreValeur& clParametres, int nOptions,
                                                     CXError* pclErreur);
  // (task): the value's task started; the same value with one more
  // reference, whether or not the start succeeded (its error stands).
  static CObjetTacheParallele* TacheParalleleExecute(CVM* pclVM, CObjetTacheParallele* pclValeur, CXError* pclErreur);
  static CObjetTacheParallele* TacheParalleleExecuteApres(CVM* pclVM, CObjetTacheParallele* pclPrecedente,
                                                          CObjetProcedure* pclProcedure,
                                                          IConstruitParametreValeur& clParametres, int nOptions,
                                                          CXError* pclErreur);
  static CObjetTacheParallele* TacheParalleleExecuteApres(CVM* pclVM, CObjetTacheParallele* pclPrecedente,
                                                          CObjetTacheParallele* pclSuivante, CXError* pclErreur);
  // After all of / the first of the values; the procedure form and the
  // task form (pclSuivante). A list whose count is negative gives none.
  static CObjetTacheParallele* TacheParalleleExecuteApresToutes(CVM* pclVM, TabTache& tab,
                                                                CObjetProcedure* pclProcedure,
                                                                IConstruitParametreValeur& clParametres,
                                                                int nOptions, CXError* pclErreur);
  static CObjetTacheParallele* TacheParalleleExecuteApresToutes(CVM* pclVM, TabTache& tab,
                                                                CObjetTacheParallele* pclSuivante, CXError* pclErreur);
  static CObjetTacheParallele* TacheParalleleExecuteApresUne(CVM* pclVM, TabTache& tab, CObjetProcedure* pclProcedure,
                                                             IConstruitParametreValeur& clParametres, int nOptions,
                                                             CXError* pclErreur);
  static CObjetTacheParallele* TacheParalleleExecuteApresUne(CVM* pclVM, TabTache& tab,
                                                             CObjetTacheParallele* pclSuivante, CXError* pclErreur);
  static void TacheParalleleDemandeAnnulation(CVM* pclVM, CObjetTacheParallele* pclValeur, CXError* pclErreur);
  static void TacheParalleleDemandeAnnulation(CVM* pclVM, TabTache& tab, CXError* pclErreur);
  // Limits in hundredths of a second, -1 none.
  static bool TacheParalleleAttend(CVM* pclVM, CObjetTacheParallele* pclValeur, int nLimite, CXError* pclErreur);
  static bool TacheParalleleAttendToutes(CVM* pclVM, TabTache& tab, int nLimite, CXError* pclErreur);
  // (number[, value]): number 1 the maximum of busy workers (the previous
  // one as an integer; a value that converts sets it, 16 below 1); any
  // other number an empty string.
  static CAny TacheParalleleParametre(CVM* pclVM, int nParametre, const CAny* pclValeur);

  // The functions above called by the language (the machine component's
  // methods TacheParallele...): the syntax read from the call's parameters
  // on the calling machine's stack, a task value handed to it as an object
  // (an empty one for none), a boolean or a dynamic value in clResultat.
  // False for a method that is not one of them.
  static bool s_bAppelleMethode(const char* pszMethode, STKLAppel* pstAppel, CResultatStub& clResultat,
                                CXError* pclErreur);

  // ---- The same functions on language arrays of task values (viewed as
  // CCollectionObjetTacheParallele; an array that is not one of task values
  // gives none, false or nothing, with the array's error).
  static CObjetTacheParallele* TacheParalleleExecuteApresToutes(CVM* pclVM, IKLTableau* piTableau,
                                                                CObjetProcedure* pclProcedure,
                                                                IConstruitParametreValeur& clParametres,
                                                                int nOptions, CXError* pclErreur);
  static CObjetTacheParallele* TacheParalleleExecuteApresToutes(CVM* pclVM, IKLTableau* piTableau,
                                                                CObjetTacheParallele* pclSuivante, CXError* pclErreur);
  static CObjetTacheParallele* TacheParalleleExecuteApresUne(CVM* pclVM, IKLTableau* piTableau,
                                                             CObjetProcedure* pclProcedure,
                                                             IConstruitParametreValeur& clParametres, int nOptions,
                                                             CXError* pclErreur);
  static CObjetTacheParallele* TacheParalleleExecuteApresUne(CVM* pclVM, IKLTableau* piTableau,
                                                             CObjetTacheParallele* pclSuivante, CXError* pclErreur);
  static void TacheParalleleDemandeAnnulation(CVM* pclVM, IKLTableau* piTableau, CXError* pclErreur);
  static bool TacheParalleleAttendToutes(CVM* pclVM, IKLTableau* piTableau, int nLimite, CXError* pclErreur);

 private:
  static CObjetTacheParallele* __s_pclExecuteApresTab(CVM* pclVM, TabTache& tab, bool bToutes,
                                                      CObjetProcedure* pclProcedure,
                                                      IConstruitParametreValeur& clParametres, int nOptions,
                                                      CXError* pclErreur);
  static CObjetTacheParallele* __s_pclExecuteApresTab(CVM* pclVM, TabTache& tab, bool bToutes,
                                                      CObjetTacheParallele* pclSuivante, CXError* pclErreur);
};

}  // namespace vj
