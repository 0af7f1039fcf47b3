// CKLStructure: a structure of the language: a run-time class whose values
// live inside other memory (a variable, another structure, an array
// element) instead of in instances of their own, so its instance header
// size is 0. The class loader declares it with its description bytes kept
// unread and reads them on the first request (vbLoad): the class
// description, then the root handle; every member that is a dynamic array
// declared with dimensions gets bit 0 of its array description's flags.
//
// In a type element a structure refers to itself by name: u32 1 and the
// class name when it has no declared name of its own, else u32 2 and the
// declared name (vSave); u32 1 and the declared name (vSaveEtendu). The
// names are written in the automatic string mode, code page 1252.
#pragma once

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTString.h"
#include "vm/classes/CKLClass.h"

namespace vj {

class CElementExecution;
class CXError;

class CKLStructure : public CKLClass {
 public:
  CKLStructure();
  ~CKLStructure() override;

  // The options of a structure description in compiled code of a version:
  // bit 1 below 200, bit 9 below 510.
  static unsigned int s_nOptionsDescriptionCode(u32 nVersionCode) noexcept;
  // A structure described inline in compiled code: a new structure on the
  // element's class manager and the element, its description read from the
  // n bytes at pby with those options. One reference for the caller; null
  // when there is no element or the description cannot be read (the
  // reader's error, else the element's, in pclErreur).
  static CKLStructure* s_pclLitDescriptionCode(CElementExecution* pclElement, const u8* pby, u32 n,
                                              unsigned int nOptions, CXError* pclErreur);

  // The name the structure was declared under (empty: the class name).
  const CTString& clGetNomDeclare() const noexcept { return m_clNomDeclare; }
  void SetNomDeclare(const wchar_t* psz) { m_clNomDeclare.Set(psz); }
  // The unread description (emptied once read); its cursor at the start.
  CVJBufferMark& clGetDescription() noexcept { return m_clDescription; }
  // The description is being read (a request made meanwhile answers the
  // structure unread).
  bool bEnLecture() const noexcept { return m_bEnLecture; }
  void SetEnLecture(bool b) noexcept { m_bEnLecture = b; }
  // Whether its description is still to be read.
  bool bALire() const noexcept { return m_clDescription.dwGetSize() > 0; }

  bool vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) override;
  void vSave(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) const override;
  void vSaveEtendu(unsigned short wType, CVJBufferMark& buffer, unsigned int nOptions,
                   IGestType* piGestType) const override;
  // Bit 4 of the options.
  bool vbTypeEtendu(unsigned short wType, unsigned int nOptions) const override;

 private:
  CTString m_clNomDeclare;
  CVJBufferMark m_clDescription;
  bool m_bEnLecture = false;
};

}  // namespace vj
