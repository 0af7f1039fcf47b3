// CObjetProcedure: a procedure value of the language (type 61): the list of
// delegates it calls, in order. A value built from one procedure holds one
// delegate; assignments and additions of procedures change the list.
// Running the value runs each delegate with the same parameters; the value
// of the last one is the value of the call.
//
// Reference counted (atomic): made with one reference; LibereReference
// drops one and deletes the value at 0. A thread-safe value changes and
// reads its list under its own recursive mutex; another belongs to the
// thread that made it.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "vm/code/CGeneriqueProcedure.h"

namespace vj {

class CDelegue;
class CXError;

class CObjetProcedure final : public CGeneriqueProcedure {
 public:
  // Delegates are kept in an array grown by this many entries.
  static constexpr std::size_t kPAS_AGRANDISSEMENT = 20;

  // Empty, one reference.
  explicit CObjetProcedure(signed char bThreadSafe);
  CObjetProcedure(const CObjetProcedure&) = delete;
  CObjetProcedure& operator=(const CObjetProcedure&) = delete;

  void AddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() override { LibereReference(nullptr); }
  void LibereReference(CVM* pclVM);
  int nGetRef() const { return m_nRef.load(std::memory_order_relaxed); }

  // Makes the value designate that one procedure (a reference taken on the
  // delegate; the previous ones released). Null empties it.
  void SetTraitement(CDelegue* pclDelegue, CVM* pclVM);
  // Whether the value designates a procedure.
  bool bEstValide() const;
  int nGetNbTraitement() const;
  // Its delegate when it holds exactly one (borrowed); otherwise null and
  // user error 1177 when an error object is given.
  CDelegue* pclGetTraitementUnique(CXError* pclErreur) const;

  // Runs each delegate in order on the machine with the n parameters from
  // pclParam (copied for each), the value of the last into pclRetour. An
  // empty value runs nothing (1); the first failure ends the run (2).
  int veExecuteInterne(CSLevel* pclParam, int nNbParam, CSLevel* pclRetour, IObjetAPCode* piObjet,
                       IObjetAPCode* piOrigine, unsigned int nOption, CVM* pclVM) override;

 private:
  ~CObjetProcedure();
  void __VideListe();

  std::atomic<int> m_nRef{1};
  std::vector<CDelegue*> m_tabDelegue;  // one reference each
  bool m_bThreadSafe;
  mutable std::recursive_mutex m_clMutex;
};

}  // namespace vj
