// CObjetSource: the binding-source side that a value embeds (base
// IObjetSource). Its source link (ILiaisonSource) is made once, on first
// use, through the machine's global factory (vpiCreeLiaisonSource), and
// kept; SupprimeLiaison asks it to remove its links and releases it; the
// destructor releases it too. Its face answers the reference count and the
// object-base interface of the value that embeds it. Without a global
// factory no link is made.
#pragma once

#include "include/ILiaisonSource.h"
#include "include/IObjetSource.h"

namespace vj {

class CObjetSource : public IObjetSource {
 public:
  CObjetSource() = default;
  CObjetSource(const CObjetSource&) = delete;
  CObjetSource& operator=(const CObjetSource&) = delete;
  virtual ~CObjetSource() {
    if (m_piLiaison != nullptr) __LibereLiaison();
  }

  // The link, made on first use; null when none can be made.
  ILiaisonSource* _piCreeLiaisonSource();
  // The same with one reference for the caller.
  ILiaisonSource* vpiGetILiaisonSource();
  ILiaisonSource* piGetLiaisonSource() const noexcept { return m_piLiaison; }
  void SupprimeLiaison();

 private:
  // The link's reference given back (the object is going).
  void __LibereLiaison();

  ILiaisonSource* m_piLiaison = nullptr;
};

}  // namespace vj
