// CEKLElement: the element object of a language container (list, stack,
// queue) through which one element is read and written, whole, as one of
// its standard properties, or narrowed to a sub-element. Counted: its fourth
// operation adds a reference, its fifth gives one back. The slots between
// belong to the container's other uses (they come with the containers) and
// are kept in place here.
//
// Results: 0 done; 0x20001 failed, the error already reported; 0x20004 the
// element cannot be written; anything else a failure for the caller to
// report.
#pragma once

namespace vj {

class CSLevel;
class IKLSousElement;

class CEKLElement {
 public:
  static constexpr int kFAIT = 0;
  static constexpr int kERREUR_SIGNALEE = 0x20001;
  static constexpr int kNON_AFFECTABLE = 0x20004;

  virtual void vReserveEKL1() {}
  virtual void vReserveEKL2() {}
  virtual void vReserveEKL3() {}
  virtual void vAddRef() = 0;   // 4
  virtual void vRelease() = 0;  // 5
  virtual void vReserveEKL6() {}
  virtual void vReserveEKL7() {}
  virtual void vReserveEKL8() {}
  virtual void vReserveEKL9() {}
  virtual void vReserveEKL10() {}
  virtual void vReserveEKL11() {}
  virtual void vReserveEKL12() {}
  virtual void vReserveEKL13() {}
  virtual void vReserveEKL14() {}
  virtual void vReserveEKL15() {}
  virtual void vReserveEKL16() {}
  virtual void vReserveEKL17() {}
  virtual int vnLit(CSLevel* pclNiveau) = 0;                                                 // 18
  virtual int vnEcrit(CSLevel* pclNiveau) = 0;                                               // 19
  virtual int vnLitPropriete(int nPropriete, CSLevel* pclNiveau) = 0;                        // 20
  virtual int vnEcritPropriete(int nPropriete, CSLevel* pclNiveau) = 0;                      // 21
  virtual void vReserveEKL22() {}
  virtual void vReserveEKL23() {}
  virtual void vReserveEKL24() {}
  virtual void vReserveEKL25() {}
  virtual int vnLitSousElement(IKLSousElement* piSousElement, CSLevel* pclNiveau) = 0;        // 26
  virtual int vnEcritSousElement(IKLSousElement* piSousElement, CSLevel* pclNiveau) = 0;      // 27
  virtual int vnLitProprieteSousElement(IKLSousElement* piSousElement, int nPropriete,       // 28
                                        CSLevel* pclNiveau) = 0;
  virtual int vnEcritProprieteSousElement(IKLSousElement* piSousElement, int nPropriete,     // 29
                                          CSLevel* pclNiveau) = 0;

 protected:
  ~CEKLElement() = default;
};

}  // namespace vj
