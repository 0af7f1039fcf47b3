// CKLCommunArray: the description of an array type (element type, declared
// attributes, dimensions), linked from the type descriptor of an array
// (CTypeCommun, word 34 or 0x1022). The run-time array of the language
// derives from it, so a live array is its own description; it decides
// whether its type is written in the extended form (vbTypeEtendu).
//
// Simple stored form (vSave / vbLoad), inside a type element (TypeElement.h),
// little-endian, no section and no version:
//   u8        dimension count n, 0 to 10
//   i32 × n   dimension sizes; -1 a size left open (matches any size)
//   element   the element type (CTypeCommun::SerialiseTypeElement)
// A reader refuses a count above 10 (the description has ten slots), and a
// negative size unless option 0x8 allows it (user error 2329 into the type
// manager's error object, when it has one).
//
// Reference counted through CBaseTypeStructure; built before it is shared.
#pragma once

#include "vm/types/CAttributCommun.h"
#include "vm/types/CBaseTypeStructure.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CVM;

class CKLCommunArray : public CBaseTypeStructure {
 public:
  static constexpr int kNB_DIM_MAX = 10;
  static constexpr i32 kDIM_OUVERTE = -1;
  static constexpr unsigned int kOPT_DIM_NEGATIVE = 0x8;  // load option: negative sizes allowed

  CKLCommunArray() = default;

  // Counts and indexes beyond the ten slots are ignored.
  void SetNbDim(int n);
  void SetDim(int nIndice, int nTaille);
  void SetDim(int n, const int* pnTailles);
  void AddDim(int nTaille);
  int nGetNbDim() const { return m_nNbDim; }
  // REQUIRES: 0 <= i < 10.
  int nGetDim(int i) const { return m_anDim[i]; }
  // The sizes, first dimension first (nGetNbDim() of them meaningful).
  const i32* pnGetDims() const { return m_anDim; }

  // Element type (sharing its description), element size, count and sizes.
  void Duplique(const CKLCommunArray* pcl);
  // The element type; the element size follows it.
  void SetTypeElement(const CTypeCommun& cl);
  const CTypeCommun& clGetTypeElement() const { return m_clTypeElement; }
  int nGetTailleElement() const { return m_nTailleElement; }
  CListeAttributCommun& clGetAttributs() { return m_clAttributs; }
  const CListeAttributCommun& clGetAttributs() const { return m_clAttributs; }

  // The dimensions successive indexing reaches: 0 for an array of
  // associative arrays; the own count plus the nested array's for an array
  // of arrays (0 when a level gives 0 or lacks its description).
  int nGetNbDimAccessible() const;

  // Element size (resp. the element type's size on the platform) times the
  // product of the sizes; kept within the int range.
  int vnGetSize() const override;

  // ---- What a debugger dump reads of a live array; the run-time array
  // answers, a description alone has no elements. The array is taken for
  // reading with the dump's machine (false: absent or destroyed, nothing
  // taken) and given back after the walk.
  virtual bool vbDebutLectureDump(CVM* /*pclVM*/) { return false; }
  virtual void vFinLectureDump() {}
  virtual int vnGetGenreDump() const { return 0; }
  // Elements in storage order (the product of the sizes).
  virtual int vnGetNbElementDump() const { return 0; }
  virtual const unsigned char* vpbyGetElementDump(int /*i*/) const { return nullptr; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC ePlateforme, signed char bUnicode) const override;
  void vSave(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) const override;
  bool vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) override;
  bool vbIdentique(const CBaseTypeStructure& autre) const override;

  // The same dimension count and identical element types (sizes are not
  // compared).
  static bool s_bIdentique(const CKLCommunArray* a, const CKLCommunArray* b);

 private:
  void __CalculeTailleElement();

  CTypeCommun m_clTypeElement;
  CListeAttributCommun m_clAttributs;
  i32 m_nTailleElement = 0;
  i32 m_nNbDim = 0;
  i32 m_anDim[kNB_DIM_MAX] = {};
};

}  // namespace vj
