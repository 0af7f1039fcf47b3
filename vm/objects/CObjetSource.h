// CObjetSource: the binding-source side that a value embeds. Its binding
// source (CLiaisonSource) is made once, on first use, through the factory
// of the data bindings, and kept; SupprimeLiaison asks it to remove its
// links and releases it; the destructor releases it too. Its face answers
// the reference count and the object-base interface of the value that
// embeds it. The data bindings themselves come with their home; until
// then no binding source is made.
#pragma once

namespace vj {

class CObjetSource;
class IObjetBase;

// The binding source of a value, as its value sees it.
class CLiaisonSource {
 public:
  // Removes the links of the source (their targets forget them).
  virtual void vSupprimeLiaison() = 0;
  virtual void vRelease() = 0;

 protected:
  ~CLiaisonSource() = default;
};

class CObjetSource {
 public:
  CObjetSource() = default;
  CObjetSource(const CObjetSource&) = delete;
  CObjetSource& operator=(const CObjetSource&) = delete;
  virtual ~CObjetSource();

  // The value's count and object-base face.
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  virtual IObjetBase* vpiGetObjetBase() = 0;

  // The binding source, made on first use; null when none can be made.
  CLiaisonSource* _piCreeLiaisonSource();
  CLiaisonSource* pclGetLiaisonSource() const noexcept { return m_pclLiaison; }
  void SupprimeLiaison();

  // The factory of binding sources (the bindings' home installs it).
  using PFN_CreeLiaisonSource = CLiaisonSource* (*)(CObjetSource* pclSource);
  static PFN_CreeLiaisonSource ms_pfnCreeLiaisonSource;

 private:
  CLiaisonSource* m_pclLiaison = nullptr;
};

}  // namespace vj
