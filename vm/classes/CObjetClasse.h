// CObjetClasse: a class instance seen as a counted object with an
// IObjetBase face (the value of a dynamic value of type 108). It holds its
// instance through an instance holder, which gives the instance's reference
// back when the object goes. Count 1 at creation; the last release deletes
// it. The classes' home adds the rest of its face.
#pragma once

#include "include/IObjetBase.h"
#include "util/platform/VJTypes.h"
#include "vm/classes/CManipuleInstance.h"

namespace vj {

class CObjetClasse final : public IObjetBase {
 public:
  CObjetClasse() = default;
  CObjetClasse(const CObjetClasse&) = delete;
  CObjetClasse& operator=(const CObjetClasse&) = delete;

  int vAddRef() override;
  int vRelease() override;
  CObjetClasse* vpclGetCObjetClasse() override { return this; }

  CManipuleInstance& clGetInstance() noexcept { return m_clInstance; }
  i32 nGetCompteur() const noexcept;

 private:
  ~CObjetClasse() = default;

  i32 m_nRef = 1;
  CManipuleInstance m_clInstance;
};

}  // namespace vj
