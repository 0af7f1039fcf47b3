// CObjetProcedure: a procedure value of the language (type 61): the code a
// variable designates. It holds an ordered list of treatments (delegates),
// and optionally a value run before them and one run after them (its
// parts, owned, themselves procedure values), so that code can be added
// (+=) and removed (-=) and the whole runs as one call. The execution order
// is: the before part (recursively), the own delegates in order, the after
// part (recursively).
//
// Delegate identity: two delegates designate the same treatment when their
// element identifier, treatment number, description, element instance and
// class instance are equal. An addition skips a delegate identical to one
// held; a removal removes every identical one.
//
// Reference counted (atomic): made with one reference; Release /
// LibereReference drop one and delete the value at 0. A thread-safe value
// takes its recursive mutex for every read and change; another belongs to
// the thread that made it. Parts are walked from the outer value inward,
// each under its own mutex when it is thread-safe.
//
// The overloads of a control's events derive from it
// (vm/objects/CSurchargeTraitement.h) and are told of every addition and
// removal through the virtual bAjouteTraitement / bSupprimeTraitement.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "vm/code/CGeneriqueProcedure.h"

namespace vj {

class CDelegue;
class CXError;

class CObjetProcedure : public CGeneriqueProcedure {
 public:
  // Delegates are kept in an array grown by this many entries.
  static constexpr std::size_t kPAS_AGRANDISSEMENT = 20;
  // The type word of a procedure value, and the flag of an integer slot
  // that adds nothing.
  static constexpr unsigned short kTYPE_PROCEDURE = 61;
  static constexpr unsigned short kFLAG_NUL = 0x100;

  // What a walk shows each treatment to. An answer of 1 or 2 goes on, 3
  // stops the walk with 3, any other stops it with 0.
  class CVisiteurTraitement {
   public:
    virtual int veVisite(CDelegue* pclDelegue) = 0;

   protected:
    ~CVisiteurTraitement() = default;
  };
  // Counts the treatments.
  class CVisiteurNombreTraitement final : public CVisiteurTraitement {
   public:
    int veVisite(CDelegue*) override {
      ++m_nNombre;
      return 1;
    }
    int m_nNombre = 0;
  };
  // Stores each treatment with one reference, into an array of the size
  // counted before (see __ConstruitTableauTraitement). The destructor gives
  // the references back (LibereTout with a machine first, when one runs).
  class CVisiteurTableauTraitement final : public CVisiteurTraitement {
   public:
    CVisiteurTableauTraitement() = default;
    CVisiteurTableauTraitement(const CVisiteurTableauTraitement&) = delete;
    CVisiteurTableauTraitement& operator=(const CVisiteurTableauTraitement&) = delete;
    ~CVisiteurTableauTraitement() { LibereTout(nullptr); }
    int veVisite(CDelegue* pclDelegue) override;
    // Gives back every reference held (with the machine when given) and
    // frees the array.
    void LibereTout(CVM* pclVM);
    CDelegue** m_ppTableau = nullptr;
    int m_nNombre = 0;   // the array's size
    int m_nRempli = 0;   // entries stored
  };

  // Empty, one reference.
  explicit CObjetProcedure(signed char bThreadSafe);
  // A copy: one reference, not thread-safe whatever the source is, the
  // parts copied deeply, the own delegates shared (one reference more each).
  CObjetProcedure(const CObjetProcedure& clSource);
  CObjetProcedure& operator=(const CObjetProcedure&) = delete;
  // The copy made under the source's mutex when the source is thread-safe.
  CObjetProcedure* pclClone() const;

  void AddRef() override { vAddRef(); }
  void Release() override { vRelease(); }
  void vAddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  // One reference less; at 0 the value is deleted (everything it holds is
  // released without a machine).
  void vRelease();
  // One reference less; at 0 everything is released with that machine and
  // the value deleted.
  void LibereReference(CVM* pclVM);
  int nGetRef() const { return m_nRef.load(std::memory_order_relaxed); }
  bool bThreadSafe() const { return m_bThreadSafe; }

  // Replaces the content by what the slot designates: everything released
  // (with the machine), then the slot added through the virtual
  // bAjouteTraitement (an overload is told).
  bool bAffecteTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur);
  // Adds / removes what the slot designates: a procedure name (16, or 19
  // from Windows-1252), a procedure value (61, merged part by part), an
  // integer with the null flag 0x100 (nothing, true), a multi-type value
  // (its first procedure, string or integer). Any other type fails with the
  // invalid conversion to the procedure type.
  virtual bool bAjouteTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur);
  virtual bool bSupprimeTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur);
  // Makes the value designate that one delegate (a reference taken; every
  // part and delegate released). Null empties it.
  void SetTraitement(CDelegue* pclDelegue, CVM* pclVM);
  // Whether a part is valid or an own delegate designates a treatment.
  bool bEstValide() const;
  // The number of treatments, parts included.
  int nGetNbTraitement() const;
  // The single treatment (borrowed) when the parts are absent or empty and
  // there is exactly one own delegate; otherwise user error 1177 (when an
  // error object is given) and null.
  CDelegue* pclGetTraitementUnique(CXError* pclErreur) const;
  // The before and after parts; with bCree an absent one is made empty
  // (not thread-safe). Borrowed.
  CObjetProcedure* pclGetAvant(bool bCree);
  CObjetProcedure* pclGetApres(bool bCree);
  // The own delegates (borrowed; for the tests and the debugger).
  const std::vector<CDelegue*>& tabGetTraitement() const { return m_tabDelegue; }
  // Whether two delegates designate the same treatment.
  static bool s_bMemeTraitement(const CDelegue* a, const CDelegue* b);

  // Runs a snapshot of the treatments in execution order, without the
  // mutex held (a treatment may change the value). Each delegate runs on
  // the machine it chooses; the first failure ends the run. 0 when every
  // treatment ran (an empty value runs nothing), else 2.
  int veExecuteInterne(CSLevel* pclParam, int nNbParam, CSLevel* pclRetour, IObjetAPCode* piObjet,
                       IObjetAPCode* piOrigine, unsigned int nOption, CVM* pclVM) override;
  // Runs the value from outside the machine, under its mutex for the whole
  // run (thread-safe value): before part, own delegates, after part; false
  // at the first failure.
  bool vbExecuteExterne(CSLevel* pclRetour, int nNbParam, CSLevel* pclParam, unsigned int nOption);

  // ---- The steps (the caller holds the lock).
  bool __bEstVide_SSC() const;
  // Shows every treatment in execution order: 1 complete, 3 or 0 stopped.
  int __eParcourtTraitement_SSC(CVisiteurTraitement& clVisiteur) const;
  // Counts, sizes the visitor's array and fills it (one reference each).
  void __ConstruitTableauTraitement(CVisiteurTableauTraitement& clVisiteur) const;
  void __AjouteTraitement_SSC(const CObjetProcedure* pclAutre);
  void __SupprimeTraitement_SSC(const CObjetProcedure* pclAutre);
  bool __bAjouteProcedure_SSC(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  bool __bSupprimeProcedure_SSC(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // Appends the delegate (one reference) unless an identical one is held.
  void __AjouteDelegue_SSC(CDelegue* pclDelegue);
  // Removes every delegate identical to this one, from the end.
  void __Supprime_SSC(const CDelegue* pclDelegue, CVM* pclVM);
  void __SupprimeTout_SSC(CVM* pclVM);

 protected:
  virtual ~CObjetProcedure();
  // The lock of this value (taken only when thread-safe).
  class CVerrou {
   public:
    explicit CVerrou(const CObjetProcedure& cl) : m_pclMutex(cl.m_bThreadSafe ? &cl.m_clMutex : nullptr) {
      if (m_pclMutex != nullptr) m_pclMutex->lock();
    }
    ~CVerrou() {
      if (m_pclMutex != nullptr) m_pclMutex->unlock();
    }
    CVerrou(const CVerrou&) = delete;
    CVerrou& operator=(const CVerrou&) = delete;

   private:
    std::recursive_mutex* m_pclMutex;
  };

 private:
  // The slot's kind for an addition or removal: 0 a name (pszNom filled),
  // 1 a procedure value, 2 nothing to do, -1 invalid (error filled).
  static int __s_eAnalyseValeur(CSLevel* pclValeur, std::vector<wchar_t>& tabNom, CObjetProcedure*& pclProcedure,
                                CXError* pclErreur);
  static void __s_LiberePartie(CObjetProcedure*& pclPartie, CVM* pclVM);
  bool __bExecuteExterne_SSC(CSLevel* pclRetour, int nNbParam, CSLevel* pclParam, unsigned int nOption);

  std::atomic<int> m_nRef{1};
  CObjetProcedure* m_pclAvant = nullptr;  // owned
  std::vector<CDelegue*> m_tabDelegue;    // one reference each
  CObjetProcedure* m_pclApres = nullptr;  // owned
  bool m_bThreadSafe;
  mutable std::recursive_mutex m_clMutex;
};

}  // namespace vj
