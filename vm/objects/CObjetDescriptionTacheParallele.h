// CObjetDescriptionTacheParallele: the description of a parallel task
// before it starts, as the language builds it: the procedure to run (a
// counted reference, none at creation) and the task's parameters in an
// array of its own (one dimension, dynamic values, growing one element at
// a time). A component object of the machine's component, counted; it
// lives until its last context releases it (vReleaseContexte), which frees
// the parameters with that context's machine.
//
// CParametreValeurMultiple hands the values of a multi-value slot to a
// task as its parameters: it takes the slot's array of slots over (the
// slot is left empty) and gives it to the caller once.
#pragma once

#include <atomic>

#include "vm/objects/CObjetComposante.h"
#include "vm/startup/CParallelTask.h"

namespace vj {

class CCtxInfo;
class CDelegue;
class CObjetProcedure;
class CObjetTableau;
class CSLevel;
class CVM;
class CXError;

class CObjetDescriptionTacheParallele final : public CObjetComposante, public IConstruitParametreValeur {
 public:
  static constexpr int kFAMILLE = 5;

  // No procedure; an empty parameter array (size 0, growth mode 1).
  CObjetDescriptionTacheParallele();
  static CObjetDescriptionTacheParallele* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur);

  // The procedure to run: the held treatment is released; no procedure
  // leaves none (true); otherwise the procedure's single treatment is held
  // (one reference), false with the procedure's error (user error 1177)
  // when it has several overloads or none.
  bool __bSetProcedure(CObjetProcedure* pclProcedure, CXError* pclErreur);
  // A new procedure object designating the held treatment, one reference
  // for the caller; null when there is none.
  CObjetProcedure* GetProcedure(CCtxInfo* pclCtx, CXError* pclErreur);
  CObjetTableau* pclGetParametres() const { return m_pclParametres; }
  // The options the task is started with (-1 until set: none).
  i32 nGetOption() const { return m_nOption; }
  void SetOption(i32 n) { m_nOption = n; }
  // The class's type description, set when the class is declared.
  static inline ITypeDescription* ms_piType = nullptr;

  // One new slot per parameter, parameter i pushed into slot i; the number
  // of parameters, or -1 at the first failed push (the slots before it stay
  // filled, the error filled).
  int vnConstruitParametreValeur(CSLevel*& pclTableau, CVM* pclVM, CXError* pclErreur) override;
  // Drops one reference; the last frees the parameters with the context's
  // machine and destroys the object.
  void vReleaseContexte(CCtxInfo* pclCtx) override;
  void RAZObjet(CCtxInfo*, CXError*) {}
  void CopieObjet(CCtxInfo*, CXError*, const CObjetDescriptionTacheParallele*) {}

  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}
  int veGetFamille() override { return kFAMILLE; }
  int vnGetTypeAccesseur() override { return 0; }
  void* vpGetObjetC() override { return this; }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(CObjetDescriptionTacheParallele); }

 private:
  ~CObjetDescriptionTacheParallele() override;

  CDelegue* m_pclTraitement = nullptr;  // one reference
  CObjetTableau* m_pclParametres = nullptr;  // one reference
  i32 m_nOption = -1;
};

class CParametreValeurMultiple final : public IConstruitParametreValeur {
 public:
  // Takes over the slots of a multi-value slot (types 139 and 140); any
  // other slot gives none.
  explicit CParametreValeurMultiple(CSLevel& clNiveau);
  CParametreValeurMultiple(const CParametreValeurMultiple&) = delete;
  CParametreValeurMultiple& operator=(const CParametreValeurMultiple&) = delete;
  ~CParametreValeurMultiple();

  // The slots and their count to the caller (who frees them with
  // delete[]); nothing is kept.
  int vnConstruitParametreValeur(CSLevel*& pclTableau, CVM* pclVM, CXError* pclErreur) override;

 private:
  CSLevel* m_tabNiveau = nullptr;
  int m_nNiveau = 0;
};

}  // namespace vj
