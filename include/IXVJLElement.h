// IXVJLElement: the virtual machine library's interface over one element
// inside a compiled library file. The engine reads data files stored inside
// a library file through it (CIXVJLElement makes a read-only stream of one).
//
// Reference counted: AddRef and Release; the last Release destroys the
// element. Every operation that can fail takes the caller's error object
// first and fills it on failure. The slot order is fixed; a stream over an
// element uses the operations up to bIsOpen only.
#pragma once

#include <cstddef>

#include "util/files/IXStream.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;
class CSimpleBuffer;

class IXVJLElement {
 public:
  virtual u32 Release() = 0;
  virtual u32 AddRef() = 0;
  virtual u32 dwGetVersion() = 0;
  virtual void RemplitContenu(CSimpleBuffer* pclContenu) = 0;
  // Makes the element readable from its start. False when it has no content
  // (user error 1109 of the machine library, with the element's name) or the
  // library file cannot be read.
  virtual bool bOpen(CXError* pclErreur, const wchar_t* pszNom, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                     IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char* pbCree) = 0;
  virtual void Close() = 0;
  virtual bool bReopen(CXError* pclErreur, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                       IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char* pbCree) = 0;
  // A read past the end is cut to what remains when pnLu is given (0 at the
  // end); without it, it fails (message 28003 of the machine library).
  virtual bool bRead(CXError* pclErreur, i64 nOffset, void* pBuffer, u32 n, u32* pnLu) = 0;
  virtual bool bRead(CXError* pclErreur, void* pBuffer, u32 n, u32* pnLu) = 0;
  virtual bool bSeek(CXError* pclErreur, i64 nOffset, IXStream::eSEEK eOrigine) = 0;
  // -1 when the element has no content.
  virtual i64 oGetSize(CXError* pclErreur) = 0;
  virtual i64 oGetSizeFast(CXError* pclErreur) = 0;
  // One wide line with the rules of the stream line reader; false at the end
  // of the data (the error stays at level 1) or on a failure.
  virtual bool bReadLine(CXError* pclErreur, wchar_t* pszSortie, std::size_t nCapacite, signed char* pbCoupe,
                         u32 nFlags) = 0;
  virtual const wchar_t* pszGetName() = 0;
  virtual i64 oGetOffset() = 0;
  virtual bool bIsOpen() = 0;
  virtual void vFermeVJL() = 0;
  virtual const wchar_t* vpszGetNomPhysique() = 0;

 protected:
  ~IXVJLElement() = default;
};

}  // namespace vj
